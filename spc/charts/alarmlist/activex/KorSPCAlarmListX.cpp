// The alarm list control's members: each forwards to the panel and its form.
#include "spc/charts/alarmlist/activex/KorSPCAlarmListX.h"

#include "spc/charts/common/ChartLanguage.h"

TKorSPCAlarmListX::TKorSPCAlarmListX() {
    SwitchChartLanguageOnce();
}

const TMemberTable &TKorSPCAlarmListX::Members() const {
    using T = TKorSPCAlarmListX;
    // Built once, on the first call, and shared by every instance. The lambda captures nothing and
    // the entries are member pointers, so the table can't depend on which control asked for it
    // first.
    static const TMemberTable table = [] {
        TMemberTable t("IKorSPCAlarmListX");
        t.Method("SetODBC", 201, &T::SetODBC)
            .Method("Init", 202, &T::Init)
            .Method("LoadParams", 203, &T::LoadParams, {"path"})
            .Method("SaveParams", 204, &T::SaveParams, {"path"})
            .Method("ReLoad", 205, &T::ReLoad)
            .Property("FromDate", 206, &T::GetFromDate, &T::SetFromDate)
            .Property("ToDate", 207, &T::GetToDate, &T::SetToDate)
            .Property("SQL", 208, &T::GetSQL, &T::SetSQL)
            .Property("ListIndex", 209, &T::GetListIndex, &T::SetListIndex)
            .Property("ParamsBar", 210, &T::GetParamsBar, &T::SetParamsBar);
        // The panel's members take their ids from 211, right after ParamsBar's 210. Raising this
        // start to make room for a new member would renumber Visible, SRC and the others, and the
        // control test checks those ids.
        AddPanelMembers(t, 211);
        return t;
    }();
    return table;
}

const TEventTable *TKorSPCAlarmListX::EventInterface() const {
    static const TEventTable events = TEventTable("IKorSPCAlarmListXEvents");
    return &events;
}

QWidget *TKorSPCAlarmListX::CreateControlWidget() {
    return new TKorSPCAlarmList();
}

TKorSPCAlarmList &TKorSPCAlarmListX::Panel() {
    // The cast is unchecked and relies on CreateControlWidget returning a TKorSPCAlarmList; change
    // the two together.
    return *static_cast<TKorSPCAlarmList *>(Widget());
}

void TKorSPCAlarmListX::SetSRC(const std::string &value) {
    // The site goes in first, so the panel already has it while SetSRC loads the file.
    Panel().SetClientSite(ClientSite());
    Panel().SetSRC(value);
}
