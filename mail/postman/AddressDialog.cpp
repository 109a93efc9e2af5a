// Both lists are multi-select: the copy buttons take every selected entry in list order.
#include "mail/postman/AddressDialog.h"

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

void FocusFirst(QListWidget *list) {
    if (list->count() > 0)
        list->setCurrentRow(0);
}

void RemoveSelected(QListWidget *list) {
    for (QListWidgetItem *item : list->selectedItems())
        delete item;
}

} // namespace

TFrmAddAddressDlg::TFrmAddAddressDlg(QWidget *parent) : QDialog(parent) {
    setWindowTitle("追加");
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel("アドレス"));
    Edit = new QLineEdit;
    Edit->setMinimumWidth(Edit->fontMetrics().horizontalAdvance(QString(36, 'x')));
    row->addWidget(Edit);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("キャンセル", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

TFrmSetAddressDlg::TFrmSetAddressDlg(std::string addressBookPath, QWidget *parent)
    : QDialog(parent), FAdd(std::move(addressBookPath)) {
    setWindowTitle("宛先の設定");
    AddDialog = new TFrmAddAddressDlg(this);
    auto *layout = new QVBoxLayout(this);
    auto *groups = new QHBoxLayout;
    layout->addLayout(groups);

    auto *book = new QGroupBox("アドレスリスト");
    auto *bookLayout = new QGridLayout(book);
    AddressList = new QListWidget;
    AddressList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    bookLayout->addWidget(AddressList, 0, 0, 1, 4);
    auto button = [this](const char *caption, auto handler) {
        auto *b = new QPushButton(caption);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    bookLayout->addWidget(button("追加", [this] { AddOrChange(false); }), 1, 0);
    bookLayout->addWidget(button("削除", [this] { RemoveSelected(AddressList); }), 1, 1);
    bookLayout->addWidget(button("変更", [this] { AddOrChange(true); }), 1, 2);
    bookLayout->addWidget(button("保存",
                                 [this] {
                                     std::string error;
                                     if (!SaveAddress(error))
                                         QMessageBox::warning(this, "宛先の設定", Q(error));
                                 }),
                          2, 0);
    bookLayout->addWidget(button("▲", [this] { MoveAddress(false); }), 2, 1);
    bookLayout->addWidget(button("▼", [this] { MoveAddress(true); }), 2, 2);
    groups->addWidget(book);

    auto *copy = new QVBoxLayout;
    copy->addStretch();
    copy->addWidget(button("宛先に追加 ->", [this] { CopySelected(ToList); }));
    copy->addWidget(button("Bccに追加 ->", [this] { CopySelected(BccList); }));
    copy->addWidget(button("リストに登録", [this] {
        if (ActiveList()->currentItem())
            for (int i = 0; i < ActiveList()->count(); ++i)
                if (ActiveList()->item(i)->isSelected())
                    AddressList->addItem(ActiveList()->item(i)->text());
    }));
    copy->addStretch();
    groups->addLayout(copy);

    auto *recipients = new QGroupBox("受信者");
    auto *recipientLayout = new QGridLayout(recipients);
    ToList = new QListWidget;
    BccList = new QListWidget;
    for (QListWidget *list : {ToList, BccList})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    recipientLayout->addWidget(new QLabel("To"), 0, 0);
    recipientLayout->addWidget(ToList, 1, 0, 1, 2);
    recipientLayout->addWidget(new QLabel("Bcc"), 2, 0);
    recipientLayout->addWidget(BccList, 3, 0, 1, 2);
    recipientLayout->addWidget(button("削除", [this] { RemoveSelected(ActiveList()); }), 4, 0);
    recipientLayout->addWidget(button("すべて削除",
                                      [this] {
                                          ToList->clear();
                                          BccList->clear();
                                      }),
                               4, 1);
    connect(ToList, &QListWidget::itemPressed, this, [this] {
        FList = 0;
        BccList->clearSelection();
        BccList->setCurrentItem(nullptr);
    });
    connect(BccList, &QListWidget::itemPressed, this, [this] {
        FList = 1;
        ToList->clearSelection();
        ToList->setCurrentItem(nullptr);
    });
    groups->addWidget(recipients);

    auto *buttons = new QDialogButtonBox;
    buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("キャンセル", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        std::string error;
        if (!SaveAddress(error))
            QMessageBox::warning(this, "宛先の設定", Q(error));
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool TFrmSetAddressDlg::Prepare(const std::vector<std::string> &to, const std::vector<std::string> &bcc,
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
    FocusFirst(AddressList);
    if (ToList->count() > 0) {
        FList = 0;
        FocusFirst(ToList);
    } else if (BccList->count() > 0) {
        FList = 1;
        FocusFirst(BccList);
    }
    return true;
}

std::vector<std::string> TFrmSetAddressDlg::To() const { return Items(ToList); }
std::vector<std::string> TFrmSetAddressDlg::Bcc() const { return Items(BccList); }
std::vector<std::string> TFrmSetAddressDlg::Addresses() const { return Items(AddressList); }

bool TFrmSetAddressDlg::SaveAddress(std::string &error) {
    try {
        SaveAddressFile(FAdd, Addresses());
        return true;
    } catch (const EMailJob &e) {
        error = e.what();
        return false;
    }
}

void TFrmSetAddressDlg::MoveAddress(bool down) {
    int row = AddressList->currentRow();
    int target = down ? row + 1 : row - 1;
    if (row < 0 || target < 0 || target >= AddressList->count())
        return;
    QListWidgetItem *item = AddressList->takeItem(row);
    AddressList->insertItem(target, item);
    AddressList->setCurrentRow(target);
}

void TFrmSetAddressDlg::AddOrChange(bool change) {
    FiBut = change ? 1 : 0;
    AddDialog->setWindowTitle(change ? "変更" : "追加");
    QListWidgetItem *current = AddressList->currentItem();
    if (change && !current)
        return;
    AddDialog->Edit->setText(change ? current->text() : QString());
    if (AddDialog->exec() != QDialog::Accepted)
        return;
    if (change)
        current->setText(AddDialog->Edit->text());
    else
        AddressList->addItem(AddDialog->Edit->text());
}

void TFrmSetAddressDlg::CopySelected(QListWidget *to) {
    if (!AddressList->currentItem())
        return;
    for (int i = 0; i < AddressList->count(); ++i)
        if (AddressList->item(i)->isSelected())
            to->addItem(AddressList->item(i)->text());
}
