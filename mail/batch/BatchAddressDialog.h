// The address dialog of KvBatchMailer: the address book on the left, To and Bcc on the right;
// every button works on the one selected entry of its list.
#pragma once

#include "mail/forms/MailForms.h"

class QLineEdit;

// The one-line dialog that adds or changes an address.
class TOKBottomDlg1 : public QDialog {
public:
    explicit TOKBottomDlg1(QWidget *parent = nullptr);
    QLineEdit *Edit1 = nullptr;
};

class TOKBottomDlg : public TAddressBookDialog {
public:
    explicit TOKBottomDlg(std::string addressBookPath, QWidget *parent = nullptr);

    TOKBottomDlg1 *EditDialog = nullptr;

private:
    void AddOrChange(bool change);
};
