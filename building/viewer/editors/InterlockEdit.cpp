/*
 * Runs one edit of an interlock set at a time. A button click passes the right check, fetches the
 * set into the master's InterlockStream and docks the form's one editor on that same string; the
 * editor's callback then leads to EditDone, which stores the set on OK and drops it on Cancel. A
 * non-null FEditedButton marks the open edit, and FEditedSet is the index it is stored under.
 */
#include "building/viewer/editors/InterlockEdit.h"

#include "building/viewer/master/KClientMas.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/StdCtrls.h"
#include "shared/remote/security/KvGuard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

TFormInterlock::TFormInterlock(QWidget *owner, TKClientMas &master) : TForm(owner), FMaster(master) {
    auto *layout = new QVBoxLayout(this);
    // Docked in a host's panel the form keeps the application's font and covers the panel's caption.
    setFont(QApplication::font());
    setAutoFillBackground(true);
    Band = new QWidget(this);
    Band->setObjectName("Band");
    auto *band = new QHBoxLayout(Band);
    const char *captions[] = {"連動制御", "緊急停止制御", "移報制御", "システム連動"};
    for (int t = 0; t < 4; ++t) {
        LbButtons[size_t(t)] = new TButton(Band, "LbButton" + std::to_string(t + 1), captions[t]);
        LbButtons[size_t(t)]->OnClick = [this, t] { LbButton1Click(t); };
        band->addWidget(LbButtons[size_t(t)]);
    }
    band->addStretch(1);
    layout->addWidget(Band);
    FormPanel1 = new TFormPanel(this, "FormPanel1");
    layout->addWidget(FormPanel1, 1);
    SetClientSize(870, 640);
    FEditor = new TFormInterDes(this, rmInterlock);
    FEditor->hide();
}

void TFormInterlock::SetCaptions() {
    for (size_t t = 0; t < 4; ++t)
        LbButtons[t]->SetCaption(FMaster.Settings().InterlockCaption[t]);
}

void TFormInterlock::LbButton1Click(int tag) {
    if (Editing() || tag < 0 || tag > 3)
        return;
    const TBaSettings &s = FMaster.Settings();
    const size_t t = size_t(tag);
    // A first right of 0 or less means that the set opens without a user check.
    if (s.InterlockAuth1[t] > 0) {
        std::string comment;
        if (!KvGuardCheckUser(this, s.InterlockAuth1[t], s.InterlockAuth2[t], 3, 0, "", 0, 0, "連動制御", "設定",
                              s.InterlockCaption[t], nullptr, comment))
            return;
    }
    // The fetch comes before any state changes, so a failure leaves no half-open edit: the buttons
    // stay enabled and Editing() stays false.
    try {
        FMaster.FetchInterlockSet(tag);
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), "", MB_OK | MB_ICONERROR);
        return;
    }
    FEditedButton = LbButtons[t];
    FEditedSet = tag;
    FEditedButton->setStyleSheet("background-color: red;");
    Band->setEnabled(false);
    FEditor->Master = &FMaster;
    FormPanel1->Dock(FEditor);
    FEditor->Execute("", FMaster.InterlockStream, [this](std::string *stream) { EditDone(stream); });
}

void TFormInterlock::EditDone(std::string *stream) {
    if (!Editing())
        return;
    if (stream) {
        try {
            FMaster.StoreInterlockSet(FEditedSet);
        } catch (const std::exception &e) {
            // The edit stays open, so that the user's changes are not lost.
            KvMessageBox(e.what(), "", MB_OK | MB_ICONERROR);
            // FEditedButton, FEditedSet and the stream are still set here, so a second OK stores
            // the same set again.
            return;
        }
    }
    FormPanel1->Dock(nullptr);
    FEditor->hide();
    // The form becomes the editor's parent again, as in the constructor, because the same editor
    // serves the next set.
    FEditor->setParent(this);
    FEditedButton->setStyleSheet("");
    FEditedButton = nullptr;
    FEditedSet = -1;
    FMaster.InterlockStream.clear();
    Band->setEnabled(true);
}

void TFormInterlock::CancelEdit() {
    if (Editing())
        EditDone(nullptr);
}
