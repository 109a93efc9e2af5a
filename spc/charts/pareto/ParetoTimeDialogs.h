// The Pareto chart's period dialogs: TPChartTime ("スポット表示期間設定画面", start and end with
// step buttons) and TStartTimeSet ("表示開始時刻設定", the period length before now).
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <string>

class TPChartTime : public TForm {
    Q_OBJECT
public:
    TPChartTime(TDateTime start, TDateTime end, QWidget *owner = nullptr);
    bool Execute(TDateTime &start, TDateTime &end);
    TEdit *StartBox() const { return FStart; }
    TEdit *EndBox() const { return FEnd; }

private:
    bool Confirm();
    TEdit *FStart, *FEnd;
    TDateTime FStartValue = 0, FEndValue = 0;
};

class TStartTimeSet : public TForm {
    Q_OBJECT
public:
    explicit TStartTimeSet(double offset, QWidget *owner = nullptr);
    bool Execute(double &offset);

private:
    TSpinEdit *FDays, *FHours, *FMinutes;
    double FValue = 0;
};
