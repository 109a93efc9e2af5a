// The address dialog of KvBatchMailer: the address book on the left, To and Bcc on the right;
// every button works on the one selected entry of its list.
#pragma once

#include "mail/forms/MailForms.h"

using TOKBottomDlg1 = TAddressEditDialog;

class TOKBottomDlg : public TAddressBookDialog {
public:
    explicit TOKBottomDlg(std::string addressBookPath, QWidget *parent = nullptr);

    TOKBottomDlg1 *EditDialog = nullptr;

private:
    void AddOrChange(bool change);
};
