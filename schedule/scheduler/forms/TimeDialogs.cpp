// The time dialogs: spin edits and clocks kept together, and the checks of OK.
#include "schedule/scheduler/forms/TimeDialogs.h"

#include "platform/system/DebugLog.h"

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "schedule/scheduler/forms/InputClock.h"
#include "schedule/scheduler/forms/TimeEntryCombo.h"
#include "shared/services/widgets/FormShowModalNested.h"
#include "shared/services/widgets/SpinHexEdit.h"

namespace {

// Builds two modal dialogs that edit times held as minutes since midnight. Execute fills the spin
// edits and clocks, shows the dialog and returns FResult, which the handlers set just before
// closing it. While it is open, a changed spin edit goes through EditChanged to its clock, and a
// moved clock through ClockChanged to its spin edits and their drop-down lists; FUpdating stops
// the second path from starting the first. The spin edits hold the values that OkClick checks and
// Execute hands back, even when drop-down lists replace them on screen.
const char InvalidTime[] = "時刻の設定が無効です";

TSpinHexEdit *MakeSpin(QWidget *parent, const char *name, int left, int top, int max, int tag = 0) {
    auto *spin = new TSpinHexEdit(parent, name);
    spin->SetMinValue(0);
    spin->SetMaxValue(max);
    spin->SetMaxLength(2);
    spin->setGeometry(left, top, 49, 24);
    spin->setProperty("Tag", tag);
    QFont font = spin->font();
    font.setPixelSize(15);
    spin->setFont(font);
    return spin;
}

// The edit's text read as the number it holds; -999 for text that is not one.
int TextNumber(const TSpinHexEdit *spin) {
    // toInt reads decimal, so "07" gives 7, while an emptied field fails and gives -999, a number
    // outside the ranges set through MakeSpin.
    bool ok = false;
    int value = QString::fromStdString(spin->Text()).trimmed().toInt(&ok);
    return ok ? value : -999;
}

// The times are computed from Value, not from the text the user sees, so OK must refuse a field
// where the two disagree.
bool HoldsItsNumber(const TSpinHexEdit *spin) {
    return TextNumber(spin) == spin->Value();
}

TButton *MakeButton(QWidget *parent, const char *name, const char *caption, int left, int top) {
    auto *button = new TButton(parent, name, caption);
    button->setGeometry(left, top, 73, 25);
    return button;
}

} // namespace

TDialogEdit1::TDialogEdit1(QWidget *owner) : TForm(owner) {
    setObjectName("DialogEdit1");
    SetCaption("パターン時刻設定");
    SetBorderStyle(bsToolWindow);
    Position = poOwnerFormCenter;
    // Wherever it is moved, the dialog stays above the other windows.
    SetFormStyle(fsStayOnTop);
    SetClientSize(214, 191);
    QFont f = font();
    f.setFamily("ＭＳ Ｐゴシック");
    f.setPixelSize(12);
    setFont(f);
    Label1 = new TLabel(this, "Label1");
    Label1->move(8, 8);
    InputClock1 = new TInputClock(this, "InputClock1");
    InputClock1->setGeometry(8, 24, 105, 97);
    SpinEdit1 = MakeSpin(this, "SpinEdit1", 8, 128, 23);
    SpinEdit2 = MakeSpin(this, "SpinEdit2", 64, 128, 59, 1);
    Label2 = new TLabel(this, "Label2");
    Label2->setGeometry(8, 160, 200, 16);
    Button1 = MakeButton(this, "Button1", "OK", 128, 8);
    Button1->SetDefault(true);
    Button2 = MakeButton(this, "Button2", "Cancel", 128, 40);
    Button3 = MakeButton(this, "Button3", "Delete", 128, 72);
    SpinEdit1->OnChange = [this] { EditChanged(); };
    SpinEdit2->OnChange = [this] { EditChanged(); };
    InputClock1->TimeChange = [this] { ClockChanged(); };
    Button1->OnClick = [this] { OkClick(); };
    Button2->OnClick = [this] {
        FResult = 0;
        SetModalResult(mrCancel);
    };
    Button3->OnClick = [this] {
        FResult = 2;
        SetModalResult(mrAbort);
    };
}

void TDialogEdit1::EditChanged() {
    if (FUpdating)
        return;
    InputClock1->SetTime(SpinEdit1->Value() * 60 + SpinEdit2->Value());
}

void TDialogEdit1::ClockChanged() {
    // Hours and minutes are set one after the other; without the flag a step from 9:59 to 10:00
    // could send the mixed time 10:59 back to the clock.
    FUpdating = true;
    SpinEdit1->SetValue(InputClock1->Time() / 60);
    SpinEdit2->SetValue(InputClock1->Time() % 60);
    SyncSpinCombos(Combo1, Combo2);
    FUpdating = false;
}

void TDialogEdit1::OkClick() {
    // Hours come before minutes, and the first field that fails gets the focus while the dialog
    // stays open. A combo is null until drop-down entry has been used.
    for (auto [spin, combo] : {std::pair{SpinEdit1, Combo1}, std::pair{SpinEdit2, Combo2}})
        if (!HoldsItsNumber(spin)) {
            Label2->SetCaption(InvalidTime);
            FocusTimeEntry(combo, spin);
            return;
        }
    FResult = 1;
    SetModalResult(mrOk);
}

// minutes is written only on OK; cancel and delete leave it alone. 545 is shown as 9 and 5 and
// comes back as 9 * 60 + 5. The hour spin edit ends at 23, so the value passed in should lie
// between 0 and 1439.
int TDialogEdit1::Execute(const std::string &caption, int &minutes, bool showDelete) {
    Label2->SetCaption("");
    Button3->setVisible(showDelete);
    Label1->SetCaption(caption);
    Label1->adjustSize();
    FUpdating = true;
    SpinEdit1->SetValue(minutes / 60);
    SpinEdit2->SetValue(minutes % 60);
    FUpdating = false;
    InputClock1->SetTime(minutes);
    // The lists copy the spin edits' texts, so this has to follow the setting of the values.
    ShowSpinAsCombo(Combo1, SpinEdit1);
    ShowSpinAsCombo(Combo2, SpinEdit2);
    // Clears the answer of an earlier run, so that closing the dialog without one of its buttons
    // counts as cancel.
    FResult = 0;
    FormShowModalNested(this);
    if (FResult == 1)
        minutes = SpinEdit1->Value() * 60 + SpinEdit2->Value();
    return FResult;
}

void TDialogEdit1::moveEvent(QMoveEvent *e) {
    TForm::moveEvent(e);
    DebugTrace("DEBUG2020 WMWindowPosChanging");
}

TDialogEdit2::TDialogEdit2(QWidget *owner) : TForm(owner) {
    setObjectName("DialogEdit2");
    SetCaption("時刻設定");
    SetBorderStyle(bsToolWindow);
    Position = poOwnerFormCenter;
    SetFormStyle(fsStayOnTop);
    SetClientSize(351, 188);
    Label1 = new TLabel(this, "Label1");
    Label1->move(8, 8);
    InputClock1 = new TInputClock(this, "InputClock1");
    InputClock1->setGeometry(8, 24, 105, 97);
    SpinEdit1 = MakeSpin(this, "SpinEdit1", 8, 128, 23);
    SpinEdit2 = MakeSpin(this, "SpinEdit2", 64, 128, 59, 1);
    InputClock2 = new TInputClock(this, "InputClock2");
    InputClock2->setGeometry(136, 24, 113, 97);
    // Only the end may be 24:00: its hour spin edit goes up to 24, while the one for the start
    // stops at 23.
    InputClock2->Allow2400 = true;
    SpinHexEdit1 = MakeSpin(this, "SpinHexEdit1", 144, 128, 24, 2);
    SpinHexEdit2 = MakeSpin(this, "SpinHexEdit2", 200, 128, 59, 3);
    Label4 = new TLabel(this, "Label4");
    Label4->setGeometry(8, 160, 330, 16);
    Button1 = MakeButton(this, "Button1", "OK", 264, 8);
    Button1->SetDefault(true);
    Button2 = MakeButton(this, "Button2", "Cancel", 264, 40);
    Button3 = MakeButton(this, "Button3", "Delete", 264, 72);
    Panel1 = new TPanel(this, "Panel1");
    Panel1->setGeometry(24, 32, 305, 105);
    Label2 = new TLabel(Panel1, "Label2");
    Label2->move(16, 24);
    Button4 = MakeButton(Panel1, "Button4", "OK", 128, 64);
    Button5 = MakeButton(Panel1, "Button5", "Cancel", 216, 64);
    Panel1->hide();
    SpinEdit1->OnChange = [this] { EditChanged(false); };
    SpinEdit2->OnChange = [this] { EditChanged(false); };
    SpinHexEdit1->OnChange = [this] { EditChanged(true); };
    SpinHexEdit2->OnChange = [this] { EditChanged(true); };
    InputClock1->TimeChange = [this] { ClockChanged(false); };
    InputClock2->TimeChange = [this] { ClockChanged(true); };
    Button1->OnClick = [this] { OkClick(); };
    Button2->OnClick = [this] {
        FResult = 0;
        SetModalResult(mrCancel);
    };
    Button3->OnClick = [this] {
        FResult = 2;
        SetModalResult(mrAbort);
    };
    // The times need no second check here: OkClick passed them before it showed the panel, and the
    // fields have been disabled since.
    Button4->OnClick = [this] {
        FResult = 1;
        SetModalResult(mrOk);
    };
    Button5->OnClick = [this] {
        Panel1->hide();
        SetControlsEnabled(true);
    };
}

// Button4 and Button5 are left out because they must keep working while Panel1 is open and the
// rest is locked.
void TDialogEdit2::SetControlsEnabled(bool enabled) {
    for (QWidget *w : std::initializer_list<QWidget *>{InputClock1, InputClock2, SpinEdit1, SpinEdit2, SpinHexEdit1,
                                                       SpinHexEdit2, Button1, Button2, Button3})
        w->setEnabled(enabled);
}

void TDialogEdit2::EditChanged(bool endTime) {
    if (FUpdating)
        return;
    TSpinHexEdit *hours = endTime ? SpinHexEdit1 : SpinEdit1;
    TSpinHexEdit *minutes = endTime ? SpinHexEdit2 : SpinEdit2;
    // Hour 24 is valid only with minute 0, so an end of 24:30 turns into 24:00 and the clock gets
    // 1440. The flag keeps this correction from entering the method again.
    if (hours->Value() == 24 && minutes->Value() != 0) {
        FUpdating = true;
        minutes->SetValue(0);
        FUpdating = false;
    }
    (endTime ? InputClock2 : InputClock1)->SetTime(hours->Value() * 60 + minutes->Value());
}

void TDialogEdit2::ClockChanged(bool endTime) {
    TInputClock *clock = endTime ? InputClock2 : InputClock1;
    FUpdating = true;
    (endTime ? SpinHexEdit1 : SpinEdit1)->SetValue(clock->Time() / 60);
    (endTime ? SpinHexEdit2 : SpinEdit2)->SetValue(clock->Time() % 60);
    SyncSpinCombos(Combo1, Combo2);
    SyncSpinCombos(Combo3, Combo4);
    FUpdating = false;
    // A new time makes an open 24:00 question and any earlier message out of date, so the dialog
    // returns to plain entry.
    Panel1->hide();
    Label4->SetCaption("");
    SetControlsEnabled(true);
}

void TDialogEdit2::OkClick() {
    for (auto [spin, combo] : {std::pair{SpinEdit1, Combo1}, std::pair{SpinEdit2, Combo2},
                               std::pair{SpinHexEdit1, Combo3}, std::pair{SpinHexEdit2, Combo4}})
        if (!HoldsItsNumber(spin)) {
            Label4->SetCaption(InvalidTime);
            FocusTimeEntry(combo, spin);
            return;
        }
    int startHour = SpinEdit1->Value(), endHour = SpinHexEdit1->Value();
    if (startHour < 0 || startHour > 23)
        return;
    if (endHour < 0 || endHour > 24) {
        Label4->SetCaption(InvalidTime);
        return;
    }
    int start = startHour * 60 + SpinEdit2->Value(), end = endHour * 60 + SpinHexEdit2->Value();
    // Equal times are refused too: 9:00 to 9:00 gives 540 >= 540, so an accepted span lasts at
    // least one minute.
    if (start >= end) {
        Label4->SetCaption("開始時刻 と 終了時刻が逆転しています");
        return;
    }
    if (start == 1440) {
        Label4->SetCaption("開始時刻 24:00は無効です");
        return;
    }
    // An end of 24:00 needs a confirmation, because no OFF event is processed for it. FResult
    // stays 0 until Button4 accepts; Button5 returns to the fields.
    if (end == 1440) {
        Label2->SetCaption("終了時刻 24:00はOFFイベントの処理を行ないません");
        Label2->adjustSize();
        SetControlsEnabled(false);
        Panel1->show();
        Panel1->raise();
        return;
    }
    FResult = 1;
    SetModalResult(mrOk);
}

// start and end may come in either order: 1020 and 540 are shown as 9:00 and 17:00. On OK the
// earlier time is stored in start; on cancel or delete both arguments keep their values and order.
int TDialogEdit2::Execute(const std::string &caption, int &start, bool showDelete, int &end) {
    // Confirming 24:00 closes the dialog with Panel1 open and the controls disabled, so a dialog
    // that is used again must be put back first.
    SetControlsEnabled(true);
    Panel1->hide();
    Label4->SetCaption("");
    Button3->setVisible(showDelete);
    Label1->SetCaption(caption);
    Label1->adjustSize();
    int first = std::min(start, end), last = std::max(start, end);
    FUpdating = true;
    SpinEdit1->SetValue(first / 60);
    SpinEdit2->SetValue(first % 60);
    SpinHexEdit1->SetValue(last / 60);
    SpinHexEdit2->SetValue(last % 60);
    FUpdating = false;
    InputClock1->SetTime(first);
    InputClock2->SetTime(last);
    ShowSpinAsCombo(Combo1, SpinEdit1);
    ShowSpinAsCombo(Combo2, SpinEdit2);
    ShowSpinAsCombo(Combo3, SpinHexEdit1);
    ShowSpinAsCombo(Combo4, SpinHexEdit2);
    FResult = 0;
    FormShowModalNested(this);
    if (FResult == 1) {
        start = SpinEdit1->Value() * 60 + SpinEdit2->Value();
        end = SpinHexEdit1->Value() * 60 + SpinHexEdit2->Value();
    }
    return FResult;
}
