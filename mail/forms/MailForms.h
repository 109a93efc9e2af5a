// What the windows of both mail programs share: memo fields as lists of lines, the log pane
// (newest line first, bounded), the caption made from a job's file name, and the base of the
// address dialogs (the address book with the To and Bcc lists of a job).
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QPlainTextEdit;

std::vector<std::string> MemoLines(const QPlainTextEdit *memo);
void SetMemoLines(QPlainTextEdit *memo, const std::vector<std::string> &lines);
// A memo three lines high.
QPlainTextEdit *SmallMemo();
// Inserts the line at the top and drops the oldest lines beyond the pane's bound.
void InsertLogLine(QPlainTextEdit *pane, const std::string &line);
// "KvPostman - " and the part of the path after its last separator; "KvPostman" when that is empty.
std::string MailCaption(const std::string &path);

class TAddressBookDialog : public QDialog {
public:
    TAddressBookDialog(std::string addressBookPath, QWidget *parent);

    // Fills the lists from the job's recipients and the book and selects their first entries;
    // false with the reason when the book cannot be read.
    bool Prepare(const std::vector<std::string> &to, const std::vector<std::string> &bcc, std::string &error);
    std::vector<std::string> To() const;
    std::vector<std::string> Bcc() const;
    std::vector<std::string> Addresses() const;
    bool SaveAddress(std::string &error);
    // Swaps the focused address with its neighbour; nothing at the ends or without one.
    void MoveAddress(bool down);

    std::string FAdd;
    bool BccActive = false;
    QListWidget *AddressList = nullptr, *ToList = nullptr, *BccList = nullptr;

protected:
    QListWidget *ActiveList() const { return BccActive ? BccList : ToList; }
    // The address dialog's "OK": the book saved (a failure said in a message), then accepted.
    void SaveAndAccept();
    void SaveWithMessage();
};
