/*
 * Edits a time of day together with an operation setting and reports which button ended the
 * dialog. Time is held as minutes since midnight in the clock, and the two spins and the optional
 * drop-down lists mirror it. A move of the clock is written to the spins, and a change in a spin
 * is written to the clock, with FInClockChange breaking the loop between them. Both paths, like a
 * change on the panel, end in UpdateOkButton, which compares the present state with what Execute
 * was given.
 */
#include "building/viewer/operation/ScheduleDialog.h"

#include "building/viewer/operation/OperationPanel.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/StdCtrls.h"
#include "schedule/scheduler/forms/InputClock.h"
#include "shared/services/widgets/FormShowModalNested.h"
#include "shared/services/widgets/SpinHexEdit.h"

#include <QFont>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cstdlib>

// Looked at each time Execute runs, so a change takes effect at the next opening of a dialog, not
// in one already open.
bool CalendarMode = false;

namespace {

// The spin's text as a decimal whole number; -999 for anything else.
int TextValue(const TSpinHexEdit *spin) {
    const std::string t = spin->Text();
    if (t.empty())
        return -999;
    char *end = nullptr;
    long v = std::strtol(t.c_str(), &end, 10);
    // The whole text must be used up: "12a" stops at the "a" and gives -999, as does a lone "-".
    // Base 10 makes "08" read as 8.
    return *end || v < -100000 || v > 100000 ? -999 : int(v);
}

} // namespace

TFormTime::TFormTime(QWidget *owner) : TForm(owner) {
    SetCaption("スケジュール設定");
    SetBorderStyle(bsDialog);
    Position = poOwnerFormCenter;
    SetClientSize(455, 532);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);
    auto *layout = new QVBoxLayout(this);
    FTopBand = new QWidget(this);
    FTopBand->setMinimumHeight(121);
    auto *top = new QHBoxLayout(FTopBand);
    InputClock1 = new TInputClock(FTopBand, "InputClock1");
    InputClock1->setFixedSize(113, 113);
    top->addWidget(InputClock1);
    QFont big(QStringLiteral("Arial"));
    big.setPixelSize(16);
    SpinEdit1 = new TSpinHexEdit(FTopBand, "SpinEdit1");
    SpinEdit2 = new TSpinHexEdit(FTopBand, "SpinEdit2");
    for (TSpinHexEdit *s : {SpinEdit1, SpinEdit2}) {
        s->setFont(big);
        s->SetMaxLength(2);
        s->setFixedWidth(s->fontMetrics().horizontalAdvance("000") + 30);
        s->OnChange = [this] { ApplySpins(); };
    }
    SpinEdit1->SetMaxValue(23);
    SpinEdit2->SetMaxValue(59);
    SpinEdit2->setProperty("kvTag", 1);
    top->addWidget(SpinEdit1);
    top->addWidget(new TLabel(FTopBand, "lbColon", ":"));
    top->addWidget(SpinEdit2);
    top->addStretch(1);
    layout->addWidget(FTopBand);
    FormPanel1 = new TFormPanel(this, "FormPanel1");
    layout->addWidget(FormPanel1, 1);
    FPanel = new TFormConfigSub(this);
    FormPanel1->Dock(FPanel);
    FormPanel1->setMinimumSize(FPanel->sizeHint());
    auto *buttons = new QHBoxLayout;
    btnOK = new TButton(this, "btnOK", "OK");
    Button2 = new TButton(this, "Button2", "Cancel", mrCancel);
    btnDelete = new TButton(this, "btnDelete", "Delete", 6);
    // Stays disabled until UpdateOkButton finds something worth saving.
    btnOK->setEnabled(false);
    btnOK->SetDefault(true);
    Button2->Cancel = true;
    buttons->addWidget(btnDelete);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    btnOK->OnClick = [this] { btnOKClick(); };
    InputClock1->TimeChange = [this] { ClockChanged(); };
}

// Returns the modal result. An empty setting stands for a new entry: Delete is then disabled, and
// OK needs no more than a setting made on the panel.
int TFormTime::Execute(const std::string &, int &time, std::string &setting,
                       const std::vector<std::string> *stateNames, const std::string &runCaption,
                       const std::string &stopCaption) {
    // Keeps the time as passed, before clamping. An existing entry with time 1500 is shown as
    // 1439, which differs from 1500, so OK is available at once.
    FInitialTime = time;
    FPanel->OnChange = [this](QObject *) { UpdateOkButton(); };
    if (!runCaption.empty() && !stopCaption.empty())
        FPanel->SetRunStopCaptions(runCaption, stopCaption);
    FPanel->LoadFromText(setting, stateNames);
    FInitialSetting = setting;
    // 1439 is 23:59, the last minute of the day.
    const int t = std::max(0, std::min(time, 1439));
    // The spins are set one after the other. Without the flag, a change event from the hour would
    // make ApplySpins write the new hour with the old minute to the clock.
    FInClockChange = true;
    InputClock1->SetTime(t);
    SpinEdit1->SetValue(t / 60);
    SpinEdit2->SetValue(t % 60);
    FInClockChange = false;
    // Needed after the loading above, as a panel change during LoadFromText could be judged
    // against the earlier FInitialSetting.
    UpdateOkButton();
    btnDelete->setEnabled(!setting.empty());
    // Must follow the setting of the spins, whose text is copied into the lists.
    AttachCalendarCombo(SpinEdit1, FHourList);
    AttachCalendarCombo(SpinEdit2, FMinuteList);
    SyncCalendarCombos();
    const int result = FormShowModalNested(this);
    if (result == mrOk) {
        setting = FPanel->SaveToText();
        time = InputClock1->Time();
    }
    return result;
}

// A new entry needs a setting that is not empty. An existing one must also differ from the start
// in setting or time, so changing 10:05 to 10:06 and back disables OK again.
void TFormTime::UpdateOkButton() {
    const std::string s = FPanel->SaveToText();
    if (FInitialSetting.empty())
        btnOK->setEnabled(!s.empty());
    else
        btnOK->setEnabled(!s.empty() && (s != FInitialSetting || InputClock1->Time() != FInitialTime));
}

void TFormTime::ClockChanged() {
    FInClockChange = true;
    // 1440 would show as hour 24, beyond the spin's maximum of 23, so the end of the day becomes
    // 23:59.
    if (InputClock1->Time() >= 1440)
        InputClock1->SetTime(1439);
    SpinEdit1->SetValue(InputClock1->Time() / 60);
    SpinEdit2->SetValue(InputClock1->Time() % 60);
    SyncCalendarCombos();
    UpdateOkButton();
    FInClockChange = false;
}

// Carries the spins over to the clock: 10 and 5 become 605. It does nothing while the clock or
// Execute is itself writing the spins.
void TFormTime::ApplySpins() {
    if (FInClockChange)
        return;
    // Value() reads a text that is no number as the minimum and clamps the rest into range.
    InputClock1->SetTime(SpinEdit1->Value() * 60 + SpinEdit2->Value());
    SyncCalendarCombos();
    UpdateOkButton();
}

// Shows either the spin or a drop-down list in its place. The list is made on first use and kept
// in the member passed by reference; the spin, even when hidden, goes on holding the value.
void TFormTime::AttachCalendarCombo(TSpinHexEdit *spin, TComboBox *&companion) {
    if (!CalendarMode) {
        spin->show();
        if (companion)
            companion->hide();
        return;
    }
    if (!companion) {
        companion = new TComboBox(spin->parentWidget(), spin == SpinEdit1 ? "cbxHour" : "cbxMinute");
        companion->setFont(spin->font());
        for (int i = spin->MinValue(); i <= spin->MaxValue(); ++i)
            companion->AddItem(std::to_string(i));
        companion->setMinimumWidth(spin->width());
        // Inserted at the spin's own index, so the list takes its place beside the colon.
        if (auto *l = qobject_cast<QHBoxLayout *>(spin->parentWidget()->layout()))
            l->insertWidget(l->indexOf(spin), companion);
        // The capture copies the pointer that companion refers to at this moment, so this must
        // come after the list is created.
        companion->OnChange = [spin, companion] {
            if (companion->ItemIndex() >= 0)
                spin->SetText(companion->Text());
        };
    }
    companion->SetText(spin->Text());
    companion->show();
    spin->hide();
}

// The lists stay null until calendar mode has been used, hence the tests.
void TFormTime::SyncCalendarCombos() {
    if (FHourList)
        FHourList->SetText(SpinEdit1->Text());
    if (FMinuteList)
        FMinuteList->SetText(SpinEdit2->Text());
}

bool TFormTime::CheckTimeEdit(TSpinHexEdit *spin, TComboBox *companion) {
    // Checks the typed text and not Value(), which would clamp: "75" minutes would pass as 59
    // instead of being refused.
    const int v = TextValue(spin);
    if (v >= spin->MinValue() && v <= spin->MaxValue())
        return true;
    KvMessageBox("時刻の設定が無効です", Caption(), MB_OK | MB_ICONERROR);
    // Focus goes to the control the operator can see; the spin is hidden while its list stands in
    // for it.
    if (spin->isHidden() && companion)
        companion->setFocus();
    else
        spin->setFocus();
    return false;
}

void TFormTime::btnOKClick() {
    // The checks stop at the first failure, so a bad hour is reported before the minute is looked
    // at.
    if (!CheckTimeEdit(SpinEdit1, FHourList) || !CheckTimeEdit(SpinEdit2, FMinuteList) ||
        !FPanel->CheckTextValues())
        return;
    // Judges the state again at the moment of the click, and closes only if OK is still allowed.
    UpdateOkButton();
    if (btnOK->isEnabled())
        SetModalResult(mrOk);
}
