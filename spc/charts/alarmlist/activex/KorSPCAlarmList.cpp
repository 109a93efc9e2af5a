// The alarm list panel: hosts the form and loads SRC.
#include "spc/charts/alarmlist/activex/KorSPCAlarmList.h"

TKorSPCAlarmList::TKorSPCAlarmList(QWidget *parent) : TChartFormPanel(parent, "KorSPCAlarmList") {}

void TKorSPCAlarmList::SetSRC(const std::string &text) {
    FSRC = text;
    if (text.empty())
        FForm->Init();
    else
        FForm->LoadParams(text);
}
