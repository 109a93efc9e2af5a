// Single selection in every list: the buttons act on the selected entry or do nothing.
#include "mail/batch/BatchAddressDialog.h"


#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Lays out the address book, the recipient lists and the copy buttons between them, and handles
// adding and changing entries. The lists and the moving, saving and accepting of their contents
// come from TAddressBookDialog; the buttons here only call them or edit list items directly.
// Entries are copied between lists as text, so changing or deleting one in the book later leaves
// the recipients as they are. Adding and changing share the one EditDialog.
TOKBottomDlg::TOKBottomDlg(std::string addressBookPath, QWidget *parent)
    : TAddressBookDialog(std::move(addressBookPath), parent) {
    EditDialog = new TOKBottomDlg1(this);
    auto *layout = new QVBoxLayout(this);
    auto *groups = new QHBoxLayout;
    layout->addLayout(groups);
    // The button is made without a parent; the layout it is added to gives it one. Passing this as
    // the context ends the connection together with the dialog.
    auto button = [this](const char *caption, auto handler) {
        auto *b = new QPushButton(caption);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    auto *book = new QGroupBox("アドレスリスト");
    auto *bookLayout = new QGridLayout(book);
    bookLayout->addWidget(AddressList, 0, 0, 1, 3);
    bookLayout->addWidget(button("追加", [this] { AddOrChange(false); }), 1, 0);
    bookLayout->addWidget(button("変更", [this] { AddOrChange(true); }), 1, 1);
    // Deleting a QListWidgetItem also takes it out of its list, and with nothing selected this
    // deletes a null pointer, which does nothing.
    bookLayout->addWidget(button("削除", [this] { delete AddressList->currentItem(); }), 1, 2);
    bookLayout->addWidget(button("▲", [this] { MoveAddress(false); }), 2, 0);
    bookLayout->addWidget(button("▼", [this] { MoveAddress(true); }), 2, 1);
    bookLayout->addWidget(button("登録", [this] { SaveWithMessage(); }), 2, 2);
    groups->addWidget(book);

    auto *copy = new QVBoxLayout;
    copy->addStretch();
    copy->addWidget(button("To に追加 >>>", [this] {
        if (AddressList->currentItem())
            ToList->addItem(AddressList->currentItem()->text());
    }));
    copy->addWidget(button("Bcc に追加 >>>", [this] {
        if (AddressList->currentItem())
            BccList->addItem(AddressList->currentItem()->text());
    }));
    // ActiveList is asked at each click, so the entry comes from the recipient list that is active
    // at that moment.
    copy->addWidget(button("<<< リストに追加", [this] {
        if (ActiveList()->currentItem())
            AddressList->addItem(ActiveList()->currentItem()->text());
    }));
    copy->addStretch();
    groups->addLayout(copy);

    auto *recipients = new QGroupBox("受信者");
    auto *recipientLayout = new QGridLayout(recipients);
    recipientLayout->addWidget(new QLabel("To"), 0, 0);
    recipientLayout->addWidget(ToList, 1, 0, 1, 2);
    recipientLayout->addWidget(new QLabel("Bcc"), 2, 0);
    recipientLayout->addWidget(BccList, 3, 0, 1, 2);
    recipientLayout->addWidget(button("削除", [this] { delete ActiveList()->currentItem(); }), 4, 0);
    // Empties both lists, whichever of them is active, unlike the button beside it.
    recipientLayout->addWidget(button("すべて削除",
                                      [this] {
                                          ToList->clear();
                                          BccList->clear();
                                      }),
                               4, 1);
    groups->addWidget(recipients);
    auto *buttons = MakeOkCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { SaveAndAccept(); });
    layout->addWidget(buttons);
}

// A change needs a selected entry; adding ignores the selection and appends at the end. The
// current item is fetched before the modal edit dialog opens and is still the one written to after
// it closes.
void TOKBottomDlg::AddOrChange(bool change) {
    QListWidgetItem *current = AddressList->currentItem();
    if (change && !current)
        return;
    EditDialog->setWindowTitle(change ? "変更" : "追加");
    // EditDialog is kept between uses, so its text is set each time; otherwise adding would start
    // with the text of the previous edit.
    EditDialog->Edit->setText(change ? current->text() : QString());
    if (EditDialog->exec() != QDialog::Accepted)
        return;
    if (change)
        current->setText(EditDialog->Edit->text());
    else
        AddressList->addItem(EditDialog->Edit->text());
}
