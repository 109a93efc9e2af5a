// The shown item's operator events: loaded from its event table for the window, written and
// rewritten through the control chart's log writer (bound values, checked table names; a failed
// write shows its error box), and the purge of old alarm and event rows.
#include "spc/multichart/engine/MControlChartCalc.h"

#include "platform/system/NumberText.h"
#include "shared/remote/sql/WebDB.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlStatement.h"
#include "spc/charts/common/ChartEventColors.h"
#include "spc/controlchart/panel/SpcAlarmLog.h"

#include <algorithm>

namespace {

// Alarm and event tables share the item's one event connection, so a single record serves inserts,
// updates and purges alike.
TAlarmEventDB EventDB(const PParamRec &p) {
    TAlarmEventDB db;
    db.DSN = p.eDSN, db.UID = p.eUID, db.PWD = p.ePWD;
    db.alog_Table = p.aTable, db.acol_Table = p.acolTable;
    db.elog_Table = p.eTable, db.ecol_Table = p.ecolTable, db.ecmt_Table = p.ecmtTable;
    db.aTime = p.aTime, db.eTime = p.eTime;
    return db;
}

} // namespace

void TMControlChartCalc::LoadEventLog(int item) {
    // When the selector matches no item, item 0 counts as shown, the same fallback SelectedItem
    // uses.
    const int shown = std::max(ShownItem(), 0);
    if (item != shown || item >= FParams.Count())
        return;
    const PParamRec &p = *FParams.Items(item);
    // Emptied before the exits below, so an item without a table or connection does not keep
    // showing another item's events.
    FEventData.Clear();
    FeCmtList.clear();
    FsubCmtList.clear();
    if (p.eDSN.empty() || p.eTable.empty())
        return;
    std::unique_ptr<TAbstractSQL> db;
    try {
        if (FbInWeb) {
            auto web = std::make_unique<TWebDB>();
            web->fClientSite = FClientSite;
            web->fServiceName = "VuRIZIRIZ";
            web->Connect(FDataHttpServer);
            db = std::move(web);
        } else {
            db = OpenSqlConnection(p.eDSN, p.eUID, p.ePWD, FRemotePort);
        }
    } catch (const std::exception &) {
        return;
    }
    if (!db || !db->Connected())
        return;
    if (!FEventColorsRead && !p.ecolTable.empty()) {
        // Set before the read, so a failed read is not repeated on each load; the colours of the
        // first item that gets here then serve the other items too.
        FEventColorsRead = true;
        try {
            FEventColorList = ReadEventColors(*db, EventTableName(*db, p.ecolTable, FbInWeb));
        } catch (const std::exception &) {
        }
    }
    // Both texts are appended for each event, even when empty, so the two lists stay in step: the
    // first event gets index 0 in both, the second 1. The indexes must be set before the record is
    // copied into FEventData.
    auto take = [this](TEventRec &e, const std::string &cmt, const std::string &subCmt) {
        FeCmtList.push_back(cmt);
        e.eCmt = static_cast<int>(FeCmtList.size()) - 1;
        FsubCmtList.push_back(subCmt);
        e.subCmt = static_cast<int>(FsubCmtList.size()) - 1;
        *FEventData.AddRec() = e;
        FEventData.Sort(FLotType, FEventData.Count() - 1);
    };
    try {
        const std::string table = EventTableName(*db, p.eTable, FbInWeb);
        // FTimeWidth is in seconds and TDateTime counts days, hence 86400: a width of 3600 starts
        // the window 1/24 day before FMaxTime. On a lot axis the query has no time condition.
        if (auto *web = dynamic_cast<TWebDB *>(db.get())) {
            // The web service binds the window of its request to the query's tfrom and tto.
            web->ExecInWindow("select ID, ETIME, ESTR, ETYPE, CMT, SUBCMT from " + table +
                                  (FLotType ? ";" : " where ETIME >= :tfrom and ETIME <= :tto"),
                              FMaxTime - FTimeWidth / 86400.0, FMaxTime);
            TakeEventRows(*web, take);
        } else {
            ReadEventRows(*db, table, FLotType, FMaxTime, FTimeWidth, take);
        }
    } catch (const std::exception &) {
        // The strip shows what was read.
    }
    // Reached after a failed read as well, since the handler above swallows the exception.
    db->DisConnect();
}

void TMControlChartCalc::InsertEventLog(TEventDataRec &Data, bool btime) {
    const PParamRec *p = SelectedItem();
    if (!p || p->eDSN.empty() || p->eTable.empty())
        return;
    const TAlarmEventDB db = EventDB(*p);
    const double id = TSpcAlarmLog(db, FRemotePort)
                          .InsertEventLog({Data.dt, Data.eStr, Data.cmttype, Data.cmt, Data.subcmt}, btime, FNow(),
                                          "EventTable Insert error : ");
    // An ID of 0 leaves Data.idx as the caller had it.
    if (id != 0)
        Data.idx = id;
}

void TMControlChartCalc::UpdateEventLog(const TEventDataRec &Data, bool btime) {
    const PParamRec *p = SelectedItem();
    if (!p || p->eDSN.empty() || p->eTable.empty())
        return;
    const TAlarmEventDB db = EventDB(*p);
    TSpcAlarmLog(db, FRemotePort)
        .UpdateEventLog({Data.dt, Data.eStr, Data.cmttype, Data.cmt, Data.subcmt}, Data.idx, btime,
                        "EventTable UpDate error : ");
}

void TMControlChartCalc::DeleteDBLog(const PParamRec &item, const std::string &TableName, int ColFlag,
                                     TDateTime DelTime) {
    const TAlarmEventDB db = EventDB(item);
    TSpcAlarmLog(db, FRemotePort).DeleteDBLog(TableName, ColFlag, DelTime);
}

void TMControlChartCalc::DBSavePeriodTimerTimer() {
    if (FbInWeb) {
        SetPurgeTimer(false, 0);
        return;
    }
    // Armed before the deletes, so the next purge is already scheduled if one of them raises.
    SetPurgeTimer(true, KPurgeInterval);
    // Read once, so every item's age limit counts from the same moment.
    const TDateTime now = Now();
    for (int k = 0; k < FChartDataArray.Count() && k < FParams.Count(); ++k) {
        const PParamRec &p = *FParams.Items(k);
        // The periods are in days: with aTime 30, rows older than 30 days go. A period of 0 or
        // less keeps the rows for good.
        if (p.aTime > 0 && !p.aTable.empty())
            DeleteDBLog(p, p.aTable, 0, now - p.aTime);
        if (p.eTime > 0 && !p.eTable.empty())
            DeleteDBLog(p, p.eTable, 1, now - p.eTime);
    }
}

// Auto update starts pressed whenever the shown item has an interval. The interval is in seconds
// and the timer takes milliseconds, so 5 arms it with 5000.
void TMControlChartCalc::SetRefTimer() {
    ArmRefTimer(0);
    const PParamRec *p = SelectedItem();
    const bool on = p && p->RefreshInterval > 0;
    FAutoUpdateToggle = on;
    FAutoUpdateDown = on;
    if (on)
        ArmRefTimer(p->RefreshInterval * 1000);
}

void TMControlChartCalc::SpeedButton9Click(bool down) {
    if (FParams.Count() == 0)
        return;
    // Without an interval the button does not stay down; a click then just moves the window to the
    // present once.
    FAutoUpdateDown = FAutoUpdateToggle && down;
    // Runs on release too, so switching auto update off still brings the window up to now.
    NowTimeSet();
    ArmRefTimer(0);
    if (!FAutoUpdateDown)
        return;
    const PParamRec *p = SelectedItem();
    if (!p || p->RefreshInterval < 1)
        FAutoUpdateDown = false;
    else
        ArmRefTimer(p->RefreshInterval * 1000);
}

// Works as a single shot: the timer is stopped during the reload and armed again afterwards, so a
// slow load cannot overlap the next tick and the interval counts from the end of the load.
void TMControlChartCalc::RefTimerTimer() {
    ArmRefTimer(0);
    if (!FAutoUpdateDown)
        return;
    NowTimeSet();
    // The item is looked up again after the reload, so a changed interval applies from the next
    // tick, and one of 0 ends the cycle.
    const PParamRec *p = SelectedItem();
    if (p && p->RefreshInterval > 0)
        ArmRefTimer(p->RefreshInterval * 1000);
}
