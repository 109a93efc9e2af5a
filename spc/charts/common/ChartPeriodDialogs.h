// The period dialogs of the SPC charts: the period ("スポット表示期間設定画面": start and end as
// "yyyy/mm/dd hh:nn:ss" texts with step buttons and "現時点") and the period length before now
// ("表示開始時刻設定": days, hours and minutes). Each chart names the message of a bad entry.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <string>

class TChartPeriodDialog : public TForm {
    Q_OBJECT
public:
    // heading: a word put before each of the two captions ("" for none).
    TChartPeriodDialog(TDateTime start, TDateTime end, std::string badText, QWidget *owner = nullptr,
                       const std::string &heading = "");
    // A start after the end is taken as the end.
    bool Execute(TDateTime &start, TDateTime &end);
    TEdit *StartBox() const { return FStart; }
    TEdit *EndBox() const { return FEnd; }

private:
    bool Confirm();
    std::string FBadText;
    TEdit *FStart, *FEnd;
    TDateTime FStartValue = 0, FEndValue = 0;
};

class TChartSpanDialog : public TForm {
    Q_OBJECT
public:
    // maxHours, maxMinutes: the limits of the hour and minute fields (days go to 9999).
    TChartSpanDialog(double offset, std::string badText, int maxHours, int maxMinutes, QWidget *owner = nullptr);
    bool Execute(double &offset);

private:
    TSpinEdit *FDays, *FHours, *FMinutes;
    double FValue = 0;
};
