// What the windows of both mail programs share: memo fields as lists of lines, the log pane
// (newest line first, bounded), the caption made from a job's file name, and the base of the
// address dialogs (the address book with the To and Bcc lists of a job).
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QDialogButtonBox;
class QLineEdit;
class QListWidget;
class QMainWindow;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

std::vector<std::string> MemoLines(const QPlainTextEdit *memo);
void SetMemoLines(QPlainTextEdit *memo, const std::vector<std::string> &lines);
// A memo three lines high.
QPlainTextEdit *SmallMemo();
// Inserts the line at the top and drops the oldest lines beyond the pane's bound.
void InsertLogLine(QPlainTextEdit *pane, const std::string &line);
// "KvPostman - " and the part of the path after its last separator; "KvPostman" when that is empty.
std::string MailCaption(const std::string &path);

// The group "処理": the three run modes and "ダイアルアップを使用する".
struct TRunModeGroup {
    QGroupBox *Group = nullptr;
    QRadioButton *Normal = nullptr, *DialupOnly = nullptr, *HangupOnly = nullptr;
    QCheckBox *UseDialup = nullptr;
    int Mode() const;
    void SetMode(int mode);
};
// onChosen runs whenever a mode is chosen, by the user or by SetMode.
TRunModeGroup MakeRunModeGroup(QObject *context, std::function<void()> onChosen);
// The run button and the menu item named after the mode.
void ShowRunModeCaptions(QPushButton *run, QAction *menuItem, int mode);

// A list of file paths on rows `row` of the grid: a button that appends a chosen file (dialog
// title and filter given), "送信後ファイル削除" under it, and the memo beside them. Answers the button.
QPushButton *AddFileListRow(QGridLayout *layout, int row, const char *caption, const char *title, const char *filter,
                            QPlainTextEdit *memo, QCheckBox *&deleteAfter);

// Shows the window and runs the program's event loop; with a snapshot path the window is rendered
// into it once and closed. openFailed set by then (the job named on the command line could not be
// opened, said on stderr already) leaves the picture unwritten. Answers 1 when the picture was not
// written, else 0.
int RunMailWindow(QMainWindow &window, const std::string &snapshot, const char *program,
                  const std::function<void()> &beforeClose, const bool &openFailed);
// True when there is no display for a window: the program then says so and ends.
bool NoDisplay(const std::string &snapshot);

// "OK" and "キャンセル"; キャンセル rejects the dialog, OK is the caller's to connect.
QDialogButtonBox *MakeOkCancel(QDialog *dialog);

// The one-line dialog that adds or changes an address (caption "追加" or "変更").
class TAddressEditDialog : public QDialog {
public:
    explicit TAddressEditDialog(QWidget *parent = nullptr);
    QLineEdit *Edit = nullptr;
};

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
