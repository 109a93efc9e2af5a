// The address dialog of KvPostman: the address book on the left, the job's To and Bcc
// recipients on the right; OK writes the recipients back to the job and saves the book. The
// lists are multi-select: the copy buttons take every selected entry in list order.
#pragma once

#include "mail/forms/MailForms.h"

using TFrmAddAddressDlg = TAddressEditDialog;

class TFrmSetAddressDlg : public TAddressBookDialog {
public:
    explicit TFrmSetAddressDlg(std::string addressBookPath, QWidget *parent = nullptr);

    int FiBut = 0; // 0 add, 1 change
    TFrmAddAddressDlg *AddDialog = nullptr;

private:
    void AddOrChange(bool change);
    void CopySelected(QListWidget *to);
};
