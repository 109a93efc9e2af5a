// The Pareto chart's period dialogs: TPChartTime ("スポット表示期間設定画面", start and end with
// step buttons) and TStartTimeSet ("表示開始時刻設定", the period length before now).
#pragma once

#include "spc/charts/common/ChartPeriodDialogs.h"

class TPChartTime : public TChartPeriodDialog {
public:
    TPChartTime(TDateTime start, TDateTime end, QWidget *owner = nullptr)
        : TChartPeriodDialog(start, end, "日付時刻が不正です", owner) {}
};

class TStartTimeSet : public TChartSpanDialog {
public:
    explicit TStartTimeSet(double offset, QWidget *owner = nullptr)
        : TChartSpanDialog(offset, "日付時刻の指定が不正です。", 9999, 9999, owner) {}
};
