// Single selection in every list: the buttons act on the selected entry or do nothing.
#include "mail/batch/BatchAddressDialog.h"

#include "mail/common/MailAddressBook.h"
#include "mail/common/MailJob.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Q(const std::string &text) { return QString::fromStdString(text); }

std::vector<std::string> Items(const QListWidget *list) {
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i)
        items.push_back(list->item(i)->text().toStdString());
    return items;
}

void Fill(QListWidget *list, const std::vector<std::string> &items) {
    list->clear();
    for (const std::string &item : items)
        list->addItem(Q(item));
}

QDialogButtonBox *OkCancel(QDialog *dialog) {
    auto *buttons = new QDialogButtonBox;
    buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("キャンセル", QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

TOKBottomDlg1::TOKBottomDlg1(QWidget *parent) : QDialog(parent) {
    setWindowTitle("追加");
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel("アドレス"));
    Edit1 = new QLineEdit;
    Edit1->setMinimumWidth(Edit1->fontMetrics().horizontalAdvance(QString(36, 'x')));
    row->addWidget(Edit1);
    layout->addLayout(row);
    auto *buttons = OkCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

TOKBottomDlg::TOKBottomDlg(std::string addressBookPath, QWidget *parent)
    : QDialog(parent), FAdd(std::move(addressBookPath)) {
    setWindowTitle("宛先の設定");
    EditDialog = new TOKBottomDlg1(this);
    auto *layout = new QVBoxLayout(this);
    auto *groups = new QHBoxLayout;
    layout->addLayout(groups);
    auto button = [this](const char *caption, auto handler) {
        auto *b = new QPushButton(caption);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    auto *book = new QGroupBox("アドレスリスト");
    auto *bookLayout = new QGridLayout(book);
    ListBox1 = new QListWidget;
    bookLayout->addWidget(ListBox1, 0, 0, 1, 3);
    bookLayout->addWidget(button("追加", [this] { AddOrChange(false); }), 1, 0);
    bookLayout->addWidget(button("変更", [this] { AddOrChange(true); }), 1, 1);
    bookLayout->addWidget(button("削除", [this] { delete ListBox1->currentItem(); }), 1, 2);
    bookLayout->addWidget(button("▲", [this] { MoveAddress(false); }), 2, 0);
    bookLayout->addWidget(button("▼", [this] { MoveAddress(true); }), 2, 1);
    bookLayout->addWidget(button("登録",
                                 [this] {
                                     std::string error;
                                     if (!SaveAddress(error))
                                         QMessageBox::warning(this, "宛先の設定", Q(error));
                                 }),
                          2, 2);
    groups->addWidget(book);

    auto *copy = new QVBoxLayout;
    copy->addStretch();
    copy->addWidget(button("To に追加 >>>", [this] {
        if (ListBox1->currentItem())
            ListBox2->addItem(ListBox1->currentItem()->text());
    }));
    copy->addWidget(button("Bcc に追加 >>>", [this] {
        if (ListBox1->currentItem())
            ListBox3->addItem(ListBox1->currentItem()->text());
    }));
    copy->addWidget(button("<<< リストに追加", [this] {
        if (RecipientList()->currentItem())
            ListBox1->addItem(RecipientList()->currentItem()->text());
    }));
    copy->addStretch();
    groups->addLayout(copy);

    auto *recipients = new QGroupBox("受信者");
    auto *recipientLayout = new QGridLayout(recipients);
    ListBox2 = new QListWidget;
    ListBox3 = new QListWidget;
    recipientLayout->addWidget(new QLabel("To"), 0, 0);
    recipientLayout->addWidget(ListBox2, 1, 0, 1, 2);
    recipientLayout->addWidget(new QLabel("Bcc"), 2, 0);
    recipientLayout->addWidget(ListBox3, 3, 0, 1, 2);
    recipientLayout->addWidget(button("削除", [this] { delete RecipientList()->currentItem(); }), 4, 0);
    recipientLayout->addWidget(button("すべて削除",
                                      [this] {
                                          ListBox2->clear();
                                          ListBox3->clear();
                                      }),
                               4, 1);
    connect(ListBox2, &QListWidget::itemPressed, this, [this] {
        RecipientSideBcc = false;
        ListBox3->setCurrentItem(nullptr);
    });
    connect(ListBox3, &QListWidget::itemPressed, this, [this] {
        RecipientSideBcc = true;
        ListBox2->setCurrentItem(nullptr);
    });
    groups->addWidget(recipients);
    auto *buttons = OkCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        std::string error;
        if (!SaveAddress(error))
            QMessageBox::warning(this, "宛先の設定", Q(error));
        accept();
    });
    layout->addWidget(buttons);
}

bool TOKBottomDlg::Prepare(const std::vector<std::string> &to, const std::vector<std::string> &bcc,
                           std::string &error) {
    Fill(ListBox2, to);
    Fill(ListBox3, bcc);
    std::vector<std::string> addresses = Addresses();
    try {
        EnsureAddressFile(FAdd);
        LoadAddressFile(FAdd, addresses);
    } catch (const EMailJob &e) {
        error = e.what();
        return false;
    }
    Fill(ListBox1, addresses);
    if (ListBox1->count())
        ListBox1->setCurrentRow(0);
    if (ListBox2->count()) {
        ListBox2->setCurrentRow(0);
        RecipientSideBcc = false;
    } else if (ListBox3->count()) {
        ListBox3->setCurrentRow(0);
        RecipientSideBcc = true;
    }
    return true;
}

std::vector<std::string> TOKBottomDlg::To() const { return Items(ListBox2); }
std::vector<std::string> TOKBottomDlg::Bcc() const { return Items(ListBox3); }
std::vector<std::string> TOKBottomDlg::Addresses() const { return Items(ListBox1); }

bool TOKBottomDlg::SaveAddress(std::string &error) {
    try {
        SaveAddressFile(FAdd, Addresses());
        return true;
    } catch (const EMailJob &e) {
        error = e.what();
        return false;
    }
}

void TOKBottomDlg::MoveAddress(bool down) {
    int row = ListBox1->currentRow();
    int target = down ? row + 1 : row - 1;
    if (row < 0 || target < 0 || target >= ListBox1->count())
        return;
    QListWidgetItem *item = ListBox1->takeItem(row);
    ListBox1->insertItem(target, item);
    ListBox1->setCurrentRow(target);
}

void TOKBottomDlg::AddOrChange(bool change) {
    QListWidgetItem *current = ListBox1->currentItem();
    if (change && !current)
        return;
    EditDialog->setWindowTitle(change ? "変更" : "追加");
    EditDialog->Edit1->setText(change ? current->text() : QString());
    if (EditDialog->exec() != QDialog::Accepted)
        return;
    if (change)
        current->setText(EditDialog->Edit1->text());
    else
        ListBox1->addItem(EditDialog->Edit1->text());
}
