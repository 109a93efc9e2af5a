// The period dialogs of the SPC charts.
#include "spc/charts/common/ChartPeriodDialogs.h"

#include "platform/system/CheckedNumber.h"
#include "shared/remote/sql/SqlText.h"
#include "spc/charts/common/ChartQuery.h"
#include "spc/charts/common/ChartTimeStep.h"

#include <cmath>

namespace {

// Asks for a chart's period, either as a start and an end time or as a span back from the present.
// In the period dialog the step, zero and now buttons only rewrite the text of a box, and Confirm
// parses both boxes on OK. The span dialog works in days, hours and minutes and joins them into a
// fraction of days. Both keep the accepted result in members, which Execute copies out only after
// OK.
TEdit *TimeBox(TForm *form, const std::string &name, const std::string &heading, const std::string &caption, int y,
               TDateTime value) {
    int x = 8;
    if (!heading.empty()) {
        auto *head = new TLabel(form, "H" + name, heading);
        head->setGeometry(x, y, 100, 20);
        x += 104;
    }
    auto *label = new TLabel(form, "L" + name, caption);
    label->setGeometry(x, y, 100, 20);
    auto *box = new TEdit(form, name, FormatSlashDateTime(value));
    QFont font = box->font();
    font.setPointSize(16);
    box->setFont(font);
    box->setGeometry(8, y + 22, 300, 36);
    return box;
}

} // namespace

// --- TChartPeriodDialog

TChartPeriodDialog::TChartPeriodDialog(TDateTime start, TDateTime end, std::string badText, QWidget *owner,
                                       const std::string &heading)
    : TForm(owner), FBadText(std::move(badText)) {
    setObjectName("PChartTime");
    SetCaption("スポット表示期間設定画面");
    resize(560, 240);
    FStart = TimeBox(this, "StartTime", heading, "開始時刻", 8, start);
    FEnd = TimeBox(this, "EndTime", heading, "終了時刻", 100, end);
    static constexpr const char *Units[] = {"Sec", "Min", "Hour", "Day", "Month", "Year"};
    for (TEdit *box : {FStart, FEnd}) {
        const std::string prefix = box == FStart ? "S" : "E";
        for (int kind = 0; kind < 6; ++kind)
            for (int up = 1; up >= 0; --up) {
                // Numbers the step commands in pairs from seconds to years, up odd and down even:
                // seconds up is 1, minutes down is 4, years down is 12. StepChartTime is called
                // with this number, so the order of Units matters.
                const int number = kind * 2 + (up ? 1 : 2);
                auto *b = new TButton(this, prefix + Units[kind] + (up ? "Up" : "Down"), up ? "▲" : "▼");
                // Kinds run from right to left, so the buttons read year to second: years at x =
                // 316, seconds at 496.
                b->setGeometry(316 + (5 - kind) * 36, box->y() + (up ? 0 : 18), 34, 18);
                b->OnClick = [box, number] { box->SetText(StepChartTime(box->Text(), number)); };
            }
        // Only the first three kinds, seconds, minutes and hours, get a "00" button.
        for (int kind = 0; kind < 3; ++kind) {
            auto *b = new TButton(this, prefix + Units[kind] + "Zero", "00");
            b->setGeometry(316 + (5 - kind) * 36, box->y() + 38, 34, 20);
            b->OnClick = [box, kind] { box->SetText(ZeroChartTime(box->Text(), kind)); };
        }
    }
    auto *now = new TButton(this, "Now", "現時点");
    now->setGeometry(8, 200, 85, 28);
    now->OnClick = [this] { FEnd->SetText(FormatSlashDateTime(Now())); };
    auto *ok = new TButton(this, "OK", "OK");
    ok->setGeometry(370, 200, 85, 28);
    ok->OnClick = [this] {
        if (Confirm())
            SetModalResult(mrOk);
    };
    auto *cancel = new TButton(this, "Cancel", "Cancel", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(465, 200, 85, 28);
}

bool TChartPeriodDialog::Confirm() {
    if (!TryTextToDateTime(FStart->Text(), FStartValue) || !TryTextToDateTime(FEnd->Text(), FEndValue)) {
        ChartError(FBadText);
        return false;
    }
    // A start later than the end is not refused but moved to the end, which gives a period of zero
    // length.
    if (FStartValue > FEndValue)
        FStartValue = FEndValue;
    return true;
}

bool TChartPeriodDialog::Execute(TDateTime &start, TDateTime &end) {
    if (ShowModal() != mrOk)
        return false;
    start = FStartValue;
    end = FEndValue;
    return true;
}

// --- TChartSpanDialog

TChartSpanDialog::TChartSpanDialog(double offset, std::string badText, int maxHours, int maxMinutes, QWidget *owner)
    : TForm(owner) {
    setObjectName("StartTimeSet");
    SetCaption("表示開始時刻設定");
    resize(360, 200);
    auto *from = new TLabel(this, "Label1", "現時点から");
    from->setGeometry(8, 8, 200, 20);
    // Whole days, the whole hours of the fraction, then the remaining minutes (rounded).
    // A settings file may give any number: held within what the fields show.
    const int totalMinutes = ClampTruncated(std::round(offset * 1440), 0, 9999 * 1440 + 1439);
    // An offset of 1.53125 days is 2205 minutes, which splits into 1 day, 12 hours and 45 minutes.
    const int values[] = {totalMinutes / 1440, totalMinutes % 1440 / 60, totalMinutes % 60};
    const char *names[] = {"Days", "Hours", "Minutes"}, *captions[] = {"日前", "時間前", "分前"};
    TSpinEdit **fields[] = {&FDays, &FHours, &FMinutes};
    for (int i = 0; i < 3; ++i) {
        *fields[i] = new TSpinEdit(this, names[i], 0, i == 0 ? 9999 : i == 1 ? maxHours : maxMinutes);
        (*fields[i])->SetValue(values[i]);
        (*fields[i])->setGeometry(8, 34 + i * 34, 90, 26);
        auto *label = new TLabel(this, std::string("L") + names[i], captions[i]);
        label->setGeometry(104, 36 + i * 34, 80, 20);
    }
    auto *ok = new TButton(this, "OK", "OK");
    ok->setGeometry(170, 160, 85, 28);
    ok->OnClick = [this, badText] {
        // The reverse of the split in the constructor: 1 day, 12 hours and 45 minutes give 1 + 0.5
        // + 0.03125 = 1.53125.
        FValue = FDays->Value() + FHours->Value() / 24.0 + FMinutes->Value() / 1440.0;
        // The fields start at 0, so this refuses only a span with all three at zero, and the
        // dialog stays open.
        if (FValue > 0)
            SetModalResult(mrOk);
        else
            ChartError(badText);
    };
    auto *cancel = new TButton(this, "Cancel", "Cancel", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(265, 160, 85, 28);
}

// On cancel offset keeps the caller's value.
bool TChartSpanDialog::Execute(double &offset) {
    if (ShowModal() != mrOk)
        return false;
    offset = FValue;
    return true;
}
