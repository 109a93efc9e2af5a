// The address dialog of KvPostman: the address book on the left, the job's To and Bcc
// recipients on the right; OK writes the recipients back to the job and saves the book.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
class QListWidget;

// The one-line dialog that adds or changes an address ("追加" or "変更").
class TFrmAddAddressDlg : public QDialog {
public:
    explicit TFrmAddAddressDlg(QWidget *parent = nullptr);
    QLineEdit *Edit = nullptr;
};

class TFrmSetAddressDlg : public QDialog {
public:
    TFrmSetAddressDlg(std::string addressBookPath, QWidget *parent = nullptr);

    // Fills the lists from the job's recipients and the book; false when the book cannot be read
    // (error says why).
    bool Prepare(const std::vector<std::string> &to, const std::vector<std::string> &bcc, std::string &error);
    std::vector<std::string> To() const;
    std::vector<std::string> Bcc() const;
    std::vector<std::string> Addresses() const;
    // Writes the book; error says why it could not.
    bool SaveAddress(std::string &error);
    void MoveAddress(bool down);

    std::string FAdd;
    int FList = 0; // 0 To, 1 Bcc
    int FiBut = 0; // 0 add, 1 change
    QListWidget *AddressList = nullptr, *ToList = nullptr, *BccList = nullptr;
    TFrmAddAddressDlg *AddDialog = nullptr;

private:
    QListWidget *ActiveList() const { return FList == 0 ? ToList : BccList; }
    void AddOrChange(bool change);
    void CopySelected(QListWidget *to);
};
