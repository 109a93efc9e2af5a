/*
 * Builds three modal dialogs in code, each run by one method that fills the fields, shows the form
 * and writes the caller's variables after OK; Cancel leaves them untouched. The shared OkCancel
 * makes the closing buttons, with OK ending the dialog once an optional check passes. The time
 * dialog has such a check: Confirm parses the text into FValue, which TimeSet then hands out. Its
 * step and zero buttons rewrite the text itself through StepChartTime and ZeroChartTime, so no
 * parsed time has to be kept in step between clicks.
 */
#include "spc/charts/common/ChartTimeSet.h"

#include "platform/system/MessageBox.h"
#include "spc/charts/common/ChartTimeStep.h"

namespace {

TButton *AddButton(QWidget *parent, const std::string &name, const std::string &caption, int x, int y, int w, int h) {
    auto *button = new TButton(parent, name, caption);
    button->setGeometry(x, y, w, h);
    return button;
}

// OK gets no modal result of its own: the handler sets it, so a confirm that returns false keeps
// the form open for another try. An empty confirm accepts whatever was entered.
void OkCancel(TForm *form, int x, int y, const std::function<bool()> &confirm) {
    auto *ok = AddButton(form, "OK", "OK", x, y, 85, 28);
    ok->SetDefault(true);
    // confirm is captured by value because the handler runs long after the caller's function
    // object is gone.
    ok->OnClick = [form, confirm] {
        if (!confirm || confirm())
            form->SetModalResult(mrOk);
    };
    auto *cancel = new TButton(form, "Cancel", "Cancel", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(x + 95, y, 85, 28);
}

} // namespace

TChartTimeSet::TChartTimeSet(QWidget *owner) : TForm(owner) {
    setObjectName("ChartTimeSet");
    SetCaption("時刻指定");
    SetBorderStyle(bsDialog);
    resize(420, 230);
    FTime = new TEdit(this, "EdTime");
    QFont font = FTime->font();
    font.setPointSize(16);
    FTime->setFont(font);
    FTime->setGeometry(8, 30, 300, 36);
    // Parts from the left: year, month, day, hour, minute, second; buttons 11/12 .. 1/2.
    const char *parts[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
    const int x[] = {8, 68, 108, 150, 190, 232};
    for (int p = 0; p < 6; ++p) {
        // Matches the button numbers of StepChartTime: the year column (p = 0) gets 11 for up and
        // 12 for down, the second column (p = 5) gets 1 and 2.
        const int up = 11 - 2 * p;
        AddButton(this, std::string("Btn") + parts[p] + "Up", "▲", x[p], 8, 36, 20)->OnClick = [this, up] {
            FTime->SetText(StepChartTime(FTime->Text(), up));
        };
        AddButton(this, std::string("Btn") + parts[p] + "Down", "▼", x[p], 70, 36, 20)->OnClick = [this, up] {
            FTime->SetText(StepChartTime(FTime->Text(), up + 1));
        };
        if (p >= 3) {
            const int zero = 5 - p; // 2 hours, 1 minutes, 0 seconds
            AddButton(this, std::string("Btn") + parts[p] + "Zero", "00", x[p], 94, 36, 20)->OnClick = [this, zero] {
                FTime->SetText(ZeroChartTime(FTime->Text(), zero));
            };
        }
    }
    AddButton(this, "BtnNow", "現時点", 316, 34, 96, 28)->OnClick = [this] { FTime->SetText(DateTimeToText(Now())); };
    FRight = new TRadioButton(this, "RbRight", "右端時刻");
    FRight->setGeometry(8, 130, 120, 22);
    FLeft = new TRadioButton(this, "RbLeft", "左端時刻");
    FLeft->setGeometry(140, 130, 120, 22);
    OkCancel(this, 230, 192, [this] { return Confirm(); });
}

// Runs from the OK button while the dialog is still shown; false leaves the bad text in the box to
// be corrected.
bool TChartTimeSet::Confirm() {
    if (!TryTextToDateTime(FTime->Text(), FValue)) {
        KvMessageBox("日付時刻が不正です", Caption(), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

bool TChartTimeSet::TimeSet(TDateTime &dt, bool &rightEnd) {
    FTime->SetText(DateTimeToText(dt));
    FRight->SetChecked(true);
    if (ShowModal() != mrOk)
        return false;
    // FValue was set by Confirm, without which the dialog cannot end with mrOk.
    dt = FValue;
    rightEnd = FRight->Checked();
    return true;
}

TChartLotSet::TChartLotSet(QWidget *owner) : TForm(owner) {
    setObjectName("ChartLotSet");
    SetCaption("ロット指定");
    SetBorderStyle(bsDialog);
    resize(340, 130);
    FLot = new TComboBox(this, "CbLot", csDropDown);
    FLot->setGeometry(8, 8, 324, 26);
    auto where = [this](const std::string &name, const std::string &caption, int x) {
        auto *button = new TSpeedButton(this, name, caption);
        // The common group index ties the three buttons together as one choice, which LotSet
        // relies on when it reads their state.
        button->SetGroupIndex(1);
        button->setGeometry(x, 44, 100, 28);
        return button;
    };
    FLatest = where("BtnLatest", "現時点", 8);
    FLeft = where("BtnLeft", "左端", 116);
    FRight = where("BtnRight", "右端", 224);
    OkCancel(this, 150, 94, nullptr);
}

bool TChartLotSet::LotSet(const std::vector<std::string> &lots, std::string &lotName, int &where) {
    FLot->SetItems(lots);
    FLot->SetText(lotName);
    // The left end is preselected at each call, whatever was chosen before.
    FLeft->SetDown(true);
    if (ShowModal() != mrOk)
        return false;
    lotName = FLot->Text();
    where = FLatest->Down() ? 0 : FLeft->Down() ? 1 : 2;
    return true;
}

TDataNameSetDlg::TDataNameSetDlg(QWidget *owner) : TForm(owner) {
    setObjectName("DataNameSetDlg");
    SetCaption("ﾃﾞｰﾀ名称変更画面");
    SetBorderStyle(bsDialog);
    resize(300, 90);
    FName = new TEdit(this, "EdName");
    FName->setMaxLength(24);
    FName->setGeometry(8, 8, 284, 24);
    OkCancel(this, 110, 54, nullptr);
}

bool TDataNameSetDlg::DataName(std::string &name) {
    FName->SetText(name);
    if (ShowModal() != mrOk)
        return false;
    name = FName->Text();
    return true;
}
