// The shared window pieces of the mail programs.
#include "mail/forms/MailForms.h"

#include "mail/common/MailAddressBook.h"
#include "mail/common/MailJob.h"
#include "platform/ui/Snapshot.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

namespace {

const int LogPaneLines = 1000;

std::vector<std::string> Items(const QListWidget *list) {
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i)
        items.push_back(list->item(i)->text().toStdString());
    return items;
}

void Fill(QListWidget *list, const std::vector<std::string> &items) {
    list->clear();
    for (const std::string &item : items)
        list->addItem(QString::fromStdString(item));
}

} // namespace

std::vector<std::string> MemoLines(const QPlainTextEdit *memo) {
    std::vector<std::string> lines;
    const QString text = memo->toPlainText();
    if (text.isEmpty())
        return lines;
    for (const QString &line : text.split('\n'))
        lines.push_back(line.toStdString());
    return lines;
}

void SetMemoLines(QPlainTextEdit *memo, const std::vector<std::string> &lines) {
    QStringList list;
    for (const std::string &line : lines)
        list << QString::fromStdString(line);
    memo->setPlainText(list.join('\n'));
}

QPlainTextEdit *SmallMemo() {
    auto *memo = new QPlainTextEdit;
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 3 + 12);
    return memo;
}

void InsertLogLine(QPlainTextEdit *pane, const std::string &line) {
    pane->moveCursor(QTextCursor::Start);
    pane->insertPlainText(QString::fromStdString(line) + "\n");
    while (pane->document()->blockCount() > LogPaneLines + 1) {
        QTextCursor cursor(pane->document()->lastBlock());
        cursor.select(QTextCursor::BlockUnderCursor);
        cursor.removeSelectedText();
    }
}

std::string MailCaption(const std::string &path) {
    size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.empty() ? "KvPostman" : "KvPostman - " + name;
}

int TRunModeGroup::Mode() const {
    return DialupOnly->isChecked() ? ekDialupOnly : HangupOnly->isChecked() ? ekHangupOnly : ekNormal;
}

void TRunModeGroup::SetMode(int mode) {
    (mode == ekDialupOnly ? DialupOnly : mode == ekHangupOnly ? HangupOnly : Normal)->setChecked(true);
}

TRunModeGroup MakeRunModeGroup(QObject *context, std::function<void()> onChosen) {
    TRunModeGroup g;
    g.Group = new QGroupBox("処理");
    auto *layout = new QHBoxLayout(g.Group);
    g.Normal = new QRadioButton("通常");
    g.DialupOnly = new QRadioButton("ダイアルアップのみ");
    g.HangupOnly = new QRadioButton("切断のみ");
    g.UseDialup = new QCheckBox("ダイアルアップを使用する");
    g.Normal->setChecked(true);
    for (QRadioButton *radio : {g.Normal, g.DialupOnly, g.HangupOnly}) {
        layout->addWidget(radio);
        QObject::connect(radio, &QRadioButton::toggled, context, [onChosen](bool on) {
            if (on)
                onChosen();
        });
    }
    layout->addWidget(g.UseDialup);
    layout->addStretch();
    return g;
}

void ShowRunModeCaptions(QPushButton *run, QAction *menuItem, int mode) {
    run->setText(mode == ekDialupOnly ? "ダイアルアップ" : mode == ekHangupOnly ? "切断" : "メール送信");
    menuItem->setText(mode == ekDialupOnly ? "ダイアルアップ(&D)" : mode == ekHangupOnly ? "切断(&H)" : "送信(&S)");
}

QPushButton *AddFileListRow(QGridLayout *layout, int row, const char *caption, const char *title, const char *filter,
                            QPlainTextEdit *memo, QCheckBox *&deleteAfter) {
    auto *button = new QPushButton(caption);
    deleteAfter = new QCheckBox("送信後ファイル削除");
    auto *column = new QVBoxLayout;
    column->addWidget(button);
    column->addWidget(deleteAfter);
    column->addStretch();
    layout->addLayout(column, row, 0);
    layout->addWidget(memo, row, 1);
    QObject::connect(button, &QPushButton::clicked, memo, [memo, title, filter] {
        QString path = QFileDialog::getOpenFileName(memo->window(), title, QString(), filter);
        if (!path.isEmpty())
            memo->appendPlainText(path);
    });
    return button;
}

int RunMailWindow(QMainWindow &window, const std::string &snapshot, const char *program,
                  const std::function<void()> &beforeClose, const bool &openFailed) {
    window.show();
    int failed = 0;
    if (!snapshot.empty())
        QTimer::singleShot(300, &window, [&] {
            std::string error;
            if (openFailed) {
                failed = 1;
            } else if (!TryRenderWidgetToPng(&window, snapshot, &error)) {
                std::fprintf(stderr, "%s: %s\n", program, error.c_str());
                failed = 1;
            }
            if (beforeClose)
                beforeClose();
            window.close();
        });
    QApplication::exec();
    return failed;
}

bool NoDisplay(const std::string &snapshot) {
    return snapshot.empty() && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
           !std::getenv("WAYLAND_DISPLAY");
}

QDialogButtonBox *MakeOkCancel(QDialog *dialog) {
    auto *buttons = new QDialogButtonBox;
    buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("キャンセル", QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

TAddressEditDialog::TAddressEditDialog(QWidget *parent) : QDialog(parent) {
    setWindowTitle("追加");
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel("アドレス"));
    Edit = new QLineEdit;
    Edit->setMinimumWidth(Edit->fontMetrics().horizontalAdvance(QString(36, 'x')));
    row->addWidget(Edit);
    layout->addLayout(row);
    QDialogButtonBox *buttons = MakeOkCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

TAddressBookDialog::TAddressBookDialog(std::string addressBookPath, QWidget *parent)
    : QDialog(parent), FAdd(std::move(addressBookPath)) {
    setWindowTitle("宛先の設定");
    AddressList = new QListWidget;
    ToList = new QListWidget;
    BccList = new QListWidget;
    connect(ToList, &QListWidget::itemPressed, this, [this] {
        BccActive = false;
        BccList->clearSelection();
        BccList->setCurrentItem(nullptr);
    });
    connect(BccList, &QListWidget::itemPressed, this, [this] {
        BccActive = true;
        ToList->clearSelection();
        ToList->setCurrentItem(nullptr);
    });
}

bool TAddressBookDialog::Prepare(const std::vector<std::string> &to, const std::vector<std::string> &bcc,
                                 std::string &error) {
    Fill(ToList, to);
    Fill(BccList, bcc);
    std::vector<std::string> addresses = Addresses();
    try {
        EnsureAddressFile(FAdd);
        LoadAddressFile(FAdd, addresses);
    } catch (const EMailJob &e) {
        error = e.what();
        return false;
    }
    Fill(AddressList, addresses);
    if (AddressList->count())
        AddressList->setCurrentRow(0);
    if (ToList->count()) {
        BccActive = false;
        ToList->setCurrentRow(0);
    } else if (BccList->count()) {
        BccActive = true;
        BccList->setCurrentRow(0);
    }
    return true;
}

std::vector<std::string> TAddressBookDialog::To() const { return Items(ToList); }
std::vector<std::string> TAddressBookDialog::Bcc() const { return Items(BccList); }
std::vector<std::string> TAddressBookDialog::Addresses() const { return Items(AddressList); }

bool TAddressBookDialog::SaveAddress(std::string &error) {
    try {
        SaveAddressFile(FAdd, Addresses());
        return true;
    } catch (const EMailJob &e) {
        error = e.what();
        return false;
    }
}

void TAddressBookDialog::SaveWithMessage() {
    std::string error;
    if (!SaveAddress(error))
        QMessageBox::warning(this, "宛先の設定", QString::fromStdString(error));
}

void TAddressBookDialog::SaveAndAccept() {
    SaveWithMessage();
    accept();
}

void TAddressBookDialog::MoveAddress(bool down) {
    int row = AddressList->currentRow();
    int target = down ? row + 1 : row - 1;
    if (row < 0 || target < 0 || target >= AddressList->count())
        return;
    QListWidgetItem *item = AddressList->takeItem(row);
    AddressList->insertItem(target, item);
    AddressList->setCurrentRow(target);
}
