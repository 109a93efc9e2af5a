// The address dialog of KvPostman: the address book on the left, the job's To and Bcc
// recipients on the right; OK writes the recipients back to the job and saves the book. The
// lists are multi-select: the copy buttons take every selected entry in list order.
#pragma once

#include "mail/forms/MailForms.h"

class QLineEdit;

// The one-line dialog that adds or changes an address ("追加" or "変更").
class TFrmAddAddressDlg : public QDialog {
public:
    explicit TFrmAddAddressDlg(QWidget *parent = nullptr);
    QLineEdit *Edit = nullptr;
};

class TFrmSetAddressDlg : public TAddressBookDialog {
public:
    explicit TFrmSetAddressDlg(std::string addressBookPath, QWidget *parent = nullptr);

    int FiBut = 0; // 0 add, 1 change
    TFrmAddAddressDlg *AddDialog = nullptr;

private:
    void AddOrChange(bool change);
    void CopySelected(QListWidget *to);
};
