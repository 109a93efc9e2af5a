/*
 * Asks for passwords in two ways. CPasswordDialog runs modally through AskPassword and compares
 * digests; CDocPasswordDialog lies over the control, compares the text itself and reports through
 * callbacks. Both keep asking after a wrong entry. The accepted digests are process-wide values
 * that callers read and set through the returned references.
 */
#include "web/viewer/control/PasswordDialog.h"

#include "platform/system/CodePage.h"
#include "web/viewer/control/ShadeButton.h"
#include "web/viewer/control/ViewerStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

int32_t EntryPasswordDigest(const std::string &text) {
    const std::string ansi = Utf8ToAnsi(text);
    // Unsigned arithmetic lets long entries wrap without undefined behaviour. "AB" gives 65 * 4 +
    // 66 = 326, plus the length 2 makes 328; an empty text gives 0. The signed cast matters for
    // bytes from 0x80 up: 0x82 adds -126.
    uint32_t h = 0;
    for (char c : ansi)
        h = h * 4u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return static_cast<int32_t>(h + static_cast<uint32_t>(ansi.size()));
}

CPasswordDialog::CPasswordDialog(QWidget *parent, int mode, int32_t digest) : TForm(parent), FDigest(digest) {
    SetCaption("Korvane Web");
    auto *layout = new QVBoxLayout(this);
    FPrompt = new QLabel(mode == 0 ? "読込パスワードを入力してください" : "書き込み権限が必要です。", this);
    FPrompt->setObjectName("Prompt");
    layout->addWidget(FPrompt);
    FEdit = new QLineEdit(this);
    FEdit->setObjectName("Password");
    FEdit->setEchoMode(QLineEdit::Password);
    layout->addWidget(FEdit);
    auto *buttons = new QHBoxLayout();
    auto *ok = new CShadeButton("OK", this);
    ok->setObjectName("OK");
    ok->setDefault(true);
    auto *cancel = new CShadeButton("Cancel", this);
    cancel->setObjectName("Cancel");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, this, [this] {
        // A mismatch falls through without calling done, which keeps the modal loop running for
        // another try.
        if (EntryPasswordDigest(FEdit->text().toStdString()) == FDigest) {
            done(mrOk);
            return;
        }
        FEdit->clear();
        FPrompt->setText("再入力してください");
        FEdit->setFocus();
    });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Focus is set on showing, as the edit is not yet visible while the constructor runs.
    OnShow = [this] { FEdit->setFocus(); };
}

CDocPasswordDialog::CDocPasswordDialog(QWidget *control, const std::string &expected, bool canGoBack)
    : QWidget(control), FExpected(expected) {
    setObjectName("Password Dialog");
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->addStretch();
    auto *row = new QHBoxLayout();
    row->addStretch();
    auto *box = new QVBoxLayout();
    FPrompt = new QLabel(QString::fromStdString(ViewerString(StrReadPassword)), this);
    FPrompt->setObjectName("Prompt");
    box->addWidget(FPrompt);
    FEdit = new QLineEdit(this);
    FEdit->setObjectName("Password");
    FEdit->setEchoMode(QLineEdit::Password);
    box->addWidget(FEdit);
    auto *buttons = new QHBoxLayout();
    auto *ok = new CShadeButton("OK", this);
    ok->setObjectName("OK");
    auto *back = new CShadeButton("Cancel", this);
    back->setObjectName("Cancel");
    back->setVisible(canGoBack);
    buttons->addWidget(ok);
    buttons->addWidget(back);
    box->addLayout(buttons);
    row->addLayout(box);
    row->addStretch();
    outer->addLayout(row);
    outer->addStretch();
    QObject::connect(ok, &QPushButton::clicked, this, [this] { Accept(); });
    QObject::connect(FEdit, &QLineEdit::returnPressed, this, [this] { Accept(); });
    // The callback is looked up at the click, so the owner can assign it after construction.
    QObject::connect(back, &QPushButton::clicked, this, [this] {
        if (OnGoBack)
            OnGoBack();
    });
    // The control must not be null: its current size is read here, once, to cover it.
    setGeometry(0, 0, control->width(), control->height());
    // A child created after its parent is visible stays hidden until shown, and raise puts it
    // above its siblings.
    show();
    raise();
    FEdit->setFocus();
}

void CDocPasswordDialog::Accept() {
    // toStdString gives UTF-8, so the expected password must be UTF-8 too; letter case counts.
    const std::string entered = FEdit->text().toStdString();
    if (entered != FExpected) {
        FEdit->clear();
        FPrompt->setText(QString::fromStdString(ViewerString(StrReinput)));
        FEdit->setFocus();
        return;
    }
    // Hidden before the callback, so the prompt no longer covers the control while the owner
    // continues.
    hide();
    if (OnAccepted)
        OnAccepted(entered);
}

bool AskPassword(QWidget *parent, int mode, int32_t digest) {
    CPasswordDialog dialog(parent, mode, digest);
    return dialog.ShowModal() == mrOk;
}

int32_t &AcceptedReadDigest() {
    // Created on the first call and kept until the process ends, so the returned reference stays
    // valid.
    static int32_t digest = 0;
    return digest;
}

int32_t &AcceptedWriteDigest() {
    static int32_t digest = 0;
    return digest;
}
