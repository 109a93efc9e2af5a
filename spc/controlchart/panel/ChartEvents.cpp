// The chart's event entry: the event dialog at the clicked subgroup or time, the event row it
// stores and the mark it adds.
#include "spc/controlchart/panel/ControlChart.h"

#include "spc/controlchart/panel/EventDlg.h"
#include "spc/controlchart/panel/SpcAlarmLog.h"

#include "platform/system/NumberText.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlStatement.h"
#include "spc/charts/common/ChartEventColors.h"

#include <algorithm>

namespace {

// Adds an event at the clicked place and reloads the events of the view from the database. A new
// event goes through the dialog, then into the log table, then into FEventData, so that the record
// in memory can carry the id the log gave it. Comment texts live in FeCmtList and FsubCmtList, and
// a record holds just its indexes into them; loading therefore clears the records and both lists
// together. An index outside its list reads as empty text.
std::string Entry(const std::vector<std::string> &list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : std::string();
}

} // namespace

std::string TControlChart::EventCmt(const TEventRec &e) const {
    return Entry(FeCmtList, e.eCmt);
}

std::string TControlChart::EventSubCmt(const TEventRec &e) const {
    return Entry(FsubCmtList, e.subCmt);
}

// Texts are appended without a search for duplicates, because an index already handed out must
// keep pointing at the same entry.
void TControlChart::SetEventTexts(TEventRec &e, const std::string &cmt, const std::string &subcmt) {
    FeCmtList.push_back(cmt);
    e.eCmt = static_cast<int>(FeCmtList.size()) - 1;
    FsubCmtList.push_back(subcmt);
    e.subCmt = static_cast<int>(FsubCmtList.size()) - 1;
}

void TControlChart::InputEventExecute() {
    if (FbInWeb || mAlEvDB.DSN.empty() || mAlEvDB.elog_Table.empty())
        return;
    TEventDataRec data;
    bool btime = true;
    int x = 0;
    if (FLotType) {
        const int count = FChartData.Count();
        if (count == 0)
            return;
        int found = 0;
        if (count > 1) {
            const double T = FXRect.Left + (FXRect.Right - FXRect.Left) * FEventPos;
            // One halving shortens the search and needs xx to rise with the index: of 10
            // subgroups, n is 5, and item 4 decides between 0 to 4 and 5 to 9. A click to the
            // right of the last subgroup finds none and leaves the lot empty and x at 0.
            const int n = (count + 1) / 2;
            const int first = FChartData.Items(n - 1).xx >= T ? 0 : n;
            const int last = first == 0 ? n - 1 : count - 1;
            found = -1;
            for (int i = first; i <= last && found < 0; ++i)
                if (FChartData.Items(i).xx >= T)
                    found = i;
        }
        if (found >= 0) {
            data.eStr = FChartData.Items(found).mLot;
            x = FChartData.Items(found).xx;
        }
        data.dt = FNow();
    } else {
        const double w = FTimeWidth / 86400.0;
        // FEventPos is a share of the window: 0.25 in a window of 3600 s ending at 12:00 gives
        // 11:15.
        data.dt = FMaxTime - w + w * FEventPos;
    }
    data.cmttype = 0;
    data.idx = -1;
    data.dsn = mAlEvDB.DSN;
    data.uid = mAlEvDB.UID;
    data.pwd = mAlEvDB.PWD;
    data.ecmt_Table = mAlEvDB.ecmt_Table;
    data.elog_Table = mAlEvDB.elog_Table;
    const std::string lot = data.eStr;

    TEventDlgSite site;
    site.InWeb = FbInWeb;
    site.ClientSite = FClientSite;
    site.DataHttpServer = FDataHttpServer;
    site.Src = Fsrc;
    site.RemotePort = FRemotePort;
    if (!TEventDlg::SetEventCmt(data, FChartData, FLotType, btime, site, 0))
        return;
    // Has to run before the record is built, since it may replace the -1 in data.idx with the
    // stored id.
    InsertEventLog(data, btime);

    TEventRec e;
    e.eTime = data.dt;
    e.eType = data.cmttype;
    SetEventTexts(e, data.cmt, data.subcmt);
    e.id = data.idx;
    e.eStr = data.eStr;
    e.ex = x;
    // The dialog can return another lot than the clicked one, so the mark moves to that lot's
    // subgroup. If the chart has no such lot, the clicked position stays.
    if (FLotType && data.eStr != lot)
        for (int i = 0; i < FChartData.Count(); ++i)
            if (FChartData.Items(i).mLot == data.eStr) {
                e.ex = FChartData.Items(i).xx;
                break;
            }
    *FEventData.AddRec() = e;
    FEventData.Sort(FLotType, FEventData.Count() - 1);
    FStyle();
}

void TControlChart::InsertEventLog(TEventDataRec &Data, bool btime) {
    TSpcAlarmLog log(mAlEvDB, FRemotePort);
    const double id =
        log.InsertEventLog({Data.dt, Data.eStr, Data.cmttype, Data.cmt, Data.subcmt}, btime, FNow());
    // An id of 0 means no row number came back, and idx keeps its value.
    if (id != 0)
        Data.idx = id;
}

// The old events go before the connection is tried, so a failed load leaves an empty list and not
// the events of an earlier window.
void TControlChart::LoadEventLog() {
    FEventData.Clear();
    FeCmtList.clear();
    FsubCmtList.clear();
    if (mAlEvDB.DSN.empty() || mAlEvDB.elog_Table.empty())
        return;
    std::unique_ptr<TAbstractSQL> db;
    if (FbInWeb) {
        db = OpenWebConnection();
        if (!db)
            return;
    } else {
        try {
            db = OpenSqlConnection(mAlEvDB.DSN, mAlEvDB.UID, mAlEvDB.PWD, FRemotePort);
        } catch (const std::exception &) {
            return;
        }
        if (!db || !db->Connected())
            return;
    }
    // Colours are read while the list is still empty, and an error here does not stop the events
    // from loading.
    if (!mAlEvDB.ecol_Table.empty() && FEventColorList.empty()) {
        try {
            FEventColorList = ReadEventColors(*db, EventTableName(*db, mAlEvDB.ecol_Table, FbInWeb));
        } catch (const std::exception &) {
        }
    }
    try {
        ReadEventRows(*db, EventTableName(*db, mAlEvDB.elog_Table, FbInWeb), FLotType, FMaxTime, FTimeWidth,
                      [this](TEventRec &e, const std::string &cmt, const std::string &subCmt) {
                          // Writes the text indexes into e, so it must come before the copy into
                          // FEventData.
                          SetEventTexts(e, cmt, subCmt);
                          *FEventData.AddRec() = e;
                          FEventData.Sort(FLotType, FEventData.Count() - 1);
                      });
    } catch (const std::exception &) {
    }
    // Only what the view can place stays: events of the window, or events that name a lot.
    FEventData.UpDate(FMaxTime - FTimeWidth / 86400.0, FMaxTime, FLotType);
    db->DisConnect();
}
