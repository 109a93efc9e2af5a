// The alarm list panel: hosts the form and loads SRC.
#include "spc/charts/alarmlist/activex/KorSPCAlarmList.h"

#include "platform/ui/Align.h"

TKorSPCAlarmList::TKorSPCAlarmList(QWidget *parent) : TPanel(parent, "KorSPCAlarmList") {
    SetBevelOuter(bvNone);
    FHost = new TFormPanel(this, "FormPanel1");
    SetAlign(FHost, alClient);
    FForm = new TKSAlarmListForm();
    FHost->Dock(FForm);
}

TKorSPCAlarmList::~TKorSPCAlarmList() {
    FClientSite.reset();
    delete FForm;
}

void TKorSPCAlarmList::SetSRC(const std::string &text) {
    FSRC = text;
    if (text.empty())
        FForm->Init();
    else
        FForm->LoadParams(text);
}
