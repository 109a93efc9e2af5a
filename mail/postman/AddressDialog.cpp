// Both lists are multi-select: the copy buttons take every selected entry in list order.
#include "mail/postman/AddressDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void RemoveSelected(QListWidget *list) {
    for (QListWidgetItem *item : list->selectedItems())
        delete item;
}

} // namespace

TFrmSetAddressDlg::TFrmSetAddressDlg(std::string addressBookPath, QWidget *parent)
    : TAddressBookDialog(std::move(addressBookPath), parent) {
    AddDialog = new TFrmAddAddressDlg(this);
    auto *layout = new QVBoxLayout(this);
    auto *groups = new QHBoxLayout;
    layout->addLayout(groups);

    auto *book = new QGroupBox("アドレスリスト");
    auto *bookLayout = new QGridLayout(book);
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
    bookLayout->addWidget(button("保存", [this] { SaveWithMessage(); }), 2, 0);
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
    groups->addWidget(recipients);

    QDialogButtonBox *buttons = MakeOkCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { SaveAndAccept(); });
    layout->addWidget(buttons);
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
