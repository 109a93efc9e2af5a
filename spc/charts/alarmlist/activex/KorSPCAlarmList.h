// TKorSPCAlarmList: the panel that owns the SPC alarm list form and forwards to it; the ActiveX
// control wraps it and the alarm list program links it. SRC takes a local path only.
#pragma once

#include "spc/charts/common/ChartFormPanel.h"
#include "spc/charts/alarmlist/KSAlarmListFormU.h"

#include <string>

class TKorSPCAlarmList : public TChartFormPanel<TKSAlarmListForm> {
    Q_OBJECT
public:
    explicit TKorSPCAlarmList(QWidget *parent = nullptr);

    // A settings file for LoadParams; an empty text resets the list (Init).
    void SetSRC(const std::string &text);
};
