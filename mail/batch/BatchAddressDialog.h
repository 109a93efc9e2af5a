// The address dialog of KvBatchMailer: the address book on the left, To and Bcc on the right;
// every button works on the one selected entry of its list.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
class QListWidget;

// The one-line dialog that adds or changes an address.
class TOKBottomDlg1 : public QDialog {
public:
    explicit TOKBottomDlg1(QWidget *parent = nullptr);
    QLineEdit *Edit1 = nullptr;
};

class TOKBottomDlg : public QDialog {
public:
    TOKBottomDlg(std::string addressBookPath, QWidget *parent = nullptr);

    // Fills the lists; false with the reason when the book cannot be read.
    bool Prepare(const std::vector<std::string> &to, const std::vector<std::string> &bcc, std::string &error);
    std::vector<std::string> To() const;
    std::vector<std::string> Bcc() const;
    std::vector<std::string> Addresses() const;
    bool SaveAddress(std::string &error);
    void MoveAddress(bool down);

    std::string FAdd;
    bool RecipientSideBcc = false;
    QListWidget *ListBox1 = nullptr, *ListBox2 = nullptr, *ListBox3 = nullptr;
    TOKBottomDlg1 *EditDialog = nullptr;

private:
    QListWidget *RecipientList() const { return RecipientSideBcc ? ListBox3 : ListBox2; }
    void AddOrChange(bool change);
};
