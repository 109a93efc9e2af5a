// The dialogs of the trend chart, plugged into its hooks.
#include "trend/control/dialogs/KvTrendDialogs.h"

#include "trend/control/chart/KvChart.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvCsvExchange.h"
#include "trend/control/data/KvLiveBinding.h"
#include "trend/control/dialogs/DlgCSV.h"
#include "trend/control/dialogs/KvCDBDef.h"
#include "trend/control/dialogs/KvCLineA.h"
#include "trend/control/dialogs/KvChartD2.h"
#include "trend/control/dialogs/KvChartD6.h"
#include "trend/control/dialogs/KvChartDA.h"
#include "trend/control/dialogs/KvDateTime.h"
#include "trend/control/dialogs/KvOpenDB1.h"

#include "shared/services/net/InternetRequest.h"
#include "trend/control/data/KvChartPoints.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

// Connects the chart to its dialogs by filling its hooks with functions that open them, and
// provides the calls that start the other dialogs. The dialogs mostly work on copies or on
// attributes in place; after a confirmed change the functions here store the result, rebuild the
// queries and reload the data, in that order. Hooks that need the data object capture its pointer,
// so it must outlive their use.
void InstallTrendDialogs(TKvChart &chart, TKvChartData *data) {
    chart.FHooks.PickDateTime = [](TKvChart &c, TDateTime &dateTime) {
        TKvDateTime dialog(&c);
        return dialog.DoEdit(dateTime);
    };
    chart.FHooks.EditLineAttributes = [](TKvChart &c, int pen) { return TrendEditLineAttributes(c, pen); };
    chart.FHooks.EditSettings = [](TKvChart &c) { return TrendEditSettings(c); };
    if (data)
        chart.FHooks.EditPens = [data](TKvChart &c) { TrendEditPens(c, *data); };
    // The handler lives in data but captures the chart by reference, so the chart must still exist
    // when a password is asked for.
    if (data)
        data->AskReadPassword = [&chart, data](int code) {
            // One dialog per chart, reused for every request.
            auto *dialog = chart.findChild<TKvChartD6 *>(QString(), Qt::FindDirectChildrenOnly);
            // The chart owns the dialog as a Qt child and deletes it with itself, so no pointer is
            // kept here.
            if (!dialog)
                dialog = new TKvChartD6(&chart);
            // Disabling the chart disabled its child windows too; this one stays usable.
            dialog->setEnabled(true);
            dialog->DoDlg(code, [dialog, data](int entered) {
                // Hidden before the code is passed on, so the dialog is out of the way of whatever
                // the answer sets off, including a new request.
                dialog->hide();
                data->ReadPasswordEntered(entered);
            });
        };
}

void RemoveTrendDialogs(TKvChart &chart) {
    chart.FHooks.PickDateTime = nullptr;
    chart.FHooks.EditLineAttributes = nullptr;
    chart.FHooks.EditSettings = nullptr;
    chart.FHooks.EditPens = nullptr;
}

bool TrendCsvDialog(TKvChart &chart, TKvChartData &data, const std::string &caption) {
    // The dialog edits this copy, so cancelling leaves the chart's settings as they were.
    TCsvBinding values{chart.FCSVDir,      chart.FCSVWeb,      chart.FCSVPath,  chart.FCSVSpan,
                       chart.FCSVColCount, chart.FbConnectCSV, chart.fbCSVMsec, chart.fiCSVTime};
    std::unique_ptr<TDlgCSV> own;
    // An application-wide dialog is used when there is one; otherwise a temporary one is made and
    // freed on return.
    TDlgCSV *dialog = ApplicationDlgCSV();
    if (!dialog) {
        own = std::make_unique<TDlgCSV>(&chart);
        dialog = own.get();
    }
    if (!dialog->DoEdit(values, caption))
        return false;
    chart.FCSVDir = values.Folder1;
    chart.FCSVWeb = values.Folder2;
    chart.FCSVPath = values.path;
    chart.FCSVSpan = values.Interval;
    chart.FCSVColCount = values.ColCount;
    chart.fbCSVMsec = values.bMSec;
    chart.fiCSVTime = values.iTime;
    // Comes last, when the chart already holds the new folder, path and interval.
    ConnectCSV(data, values.bConnect);
    return true;
}

// The result tells whether a database was opened in this call: true from the dialog, false after a
// cancel and also after a plain disconnect with v false. In web mode it is true at once, with no
// dialog.
bool TrendConnectDB2(TKvChart &chart, TKvChartData &data, bool v) {
    data.DropCsvTable();
    if (chart.FbInWeb)
        return true;
    bool result = false;
    if (v) {
        // The holder is made on first use and kept afterwards, so a cancelled dialog can leave an
        // earlier connection in it.
        if (!data.FmDB)
            data.FmDB = std::make_unique<TKvChartDB>();
        TKvOpenDB1 dialog(&chart);
        result = dialog.DoSelect(chart.FODBCDSN, chart.FODBCUID, chart.FODBCPWD, *data.FmDB);
    } else if (data.FmDB) {
        data.FmDB->DisConnect();
    }
    // Done after a cancel as well, because the CSV table has already been dropped and the display
    // must follow.
    chart.UpdateTimeButtons();
    data.Reload();
    return result;
}

bool TrendConnectDB(TKvChart &chart, TKvChartData &data) {
    TrendConnectDB2(chart, data, true);
    // Asks for the present state instead of using the dialog's result: after a cancel, a
    // connection that was open before still counts.
    return data.IsConnectDB();
}

bool TrendSelectCOL(TKvChart &chart, TKvChartData &data) {
    if (!data.FmDB || !data.FmDB->Connected())
        return false;
    TKvChartD2 dialog(&chart);
    if (!dialog.DOSelect(*data.FmDB, chart.SeriesAttribute, chart.FsDirectSQL, chart.FbDirectSQL))
        return false;
    chart.UpdateTimeButtons();
    // The queries depend on the pens just chosen, so they are rebuilt before the reload runs them.
    data.BuildQueries();
    data.Reload();
    chart.RefreshControl();
    return true;
}

void TrendSetDef(TKvChart &chart, TKvChartData &data) {
    ShowCatalogEditor(&chart, data.FmDB.get());
}

void TrendConnectRuntime(TKvChart &, TKvChartData &data, bool connect) {
    data.Live().ConnectKorvane(connect);
}

bool TrendSelectRTCol(TKvChart &, TKvChartData &data) {
    return data.Live().SelectRTCol();
}

bool TrendEditLineAttributes(TKvChart &chart, int pen) {
    TKvCLineA dialog(&chart);
    // Pens count from 1. A number outside 1 to KvPenCount, such as 0, opens the dialog on the
    // whole set of pens instead of a single one.
    if (pen < 1 || pen > KvPenCount)
        return dialog.DoEdit(chart.SeriesAttribute);
    TKvSeriresAttibutes &sa = chart.SeriesAttribute[pen];
    return dialog.DoEdit(sa.LineColor, sa.MarkerStyle, sa.LineStyle, sa.LineWidth, sa.MarkerSize, sa.Zerop, sa.Caption,
                         sa.szUnit, sa.minValue0, sa.maxValue0, sa.FbControlLine, sa.FstrControlLine, sa.FGrapMode,
                         sa.FBitGrapPos, sa.FBitGrapHeight, sa.FbPowerFactor, sa.fBGWidth, sa.fBGOffset, sa.fbUpTime,
                         sa.fbSame, sa.fbLeftY, sa.FbStacked);
}

namespace {

// The name with its extension (after the last dot of the last part) replaced.
std::string WithExtension(const std::string &name, const std::string &ext) {
    std::size_t slash = name.find_last_of("/\\");
    std::size_t dot = name.rfind('.');
    // A dot before the last separator belongs to a folder: "data.v1/trend" becomes
    // "data.v1/trend.txt", while "data.v1/trend.abc" has its ending replaced.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name + ext;
    return name.substr(0, dot) + ext;
}

} // namespace

bool TrendEditPens(TKvChart &chart, TKvChartData &data) {
    bool inWeb = chart.FbInWeb;
    // Kept apart from the list's content because an empty list and no list differ: the dialog gets
    // a null pointer only when no source applies.
    bool haveList = false;
    std::string list;
    if (inWeb) {
        bool inBrowser = false;
        std::string url = chart.fbSepMasterFile ? WithExtension(chart.fWebFilePath, ".txt") : "@@@TREND001";
        list = LoadUrlToStream(inBrowser, data.FSite, url);
        haveList = true;
    } else if (chart.fbSepMasterFile) {
        // A missing companion gives an empty list, not the default one.
        std::ifstream file(WithExtension(chart.fFilename, ".txt"), std::ios::binary);
        if (file)
            list.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        haveList = true;
    }
    // In web mode there is no local connection to test, so both kinds of pen source are offered.
    bool db = inWeb || data.IsConnectDB();
    bool live = inWeb || chart.FbConnectKv;
    TKvChartDA dialog(&chart);
    if (!dialog.DoEDit(haveList ? &list : nullptr, chart.SeriesAttribute, db, live))
        return false;
    chart.fStrList.clear();
    for (int n = 1; n <= KvPenCount; ++n) {
        // The collected points belong to the pen's former definition, so they are dropped before
        // the new one is used.
        ClearSeries(chart, n);
        TKvSeriresAttibutes &sa = chart.SeriesAttribute[n];
        // Equal limits leave no range to scale, and this marks a string pen: 0 and 0 gives
        // dtString with mode 1. Other pens become dtFloat and keep their mode.
        if (sa.maxValue0 == sa.minValue0) {
            sa.fDataType = dtString;
            sa.FGrapMode = 1;
        } else {
            sa.fDataType = dtFloat;
        }
    }
    // The hook is optional. It runs after the data types are set, so live values are bound to the
    // final pen definitions.
    if (chart.FHooks.RebindLive)
        chart.FHooks.RebindLive(chart);
    chart.UpdateTimeButtons();
    // Without a database there is nothing to query, and only the redraw below remains.
    if (data.IsConnectDB() || inWeb) {
        data.BuildQueries();
        data.Reload();
    }
    chart.RefreshControl();
    return true;
}
