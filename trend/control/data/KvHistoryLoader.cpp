// LoadHistory of a trend chart: the window's points from a CSV folder, a loaded CSV table, the
// web trend service, a database (ODBC or the remote SQLite server), or the host's OnSetData.
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvChartPoints.h"
#include "trend/control/data/KvCsvFolder.h"
#include "trend/control/data/KvHistoryRows.h"
#include "trend/control/data/KvTrendWeb.h"

#include "platform/system/CodePage.h"
#include "platform/ui/Application.h"
#include "shared/remote/sql/RemoteSL3.h"
#include "shared/services/db/LocalODBC.h"

#include <QCoreApplication>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Drawing is suppressed for the load and restored to the host's setting however it ends.
class TStopDrawGuard {
public:
    explicit TStopDrawGuard(TKvChart &chart) : FChart(chart), FSaved(chart.FStopDraw) { chart.FStopDraw = true; }
    ~TStopDrawGuard() { FChart.FStopDraw = FSaved; }

private:
    TKvChart &FChart;
    bool FSaved;
};

std::string ReplaceNoCase(const std::string &text, const std::string &from, const std::string &to) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        bool match = i + from.size() <= text.size();
        for (size_t k = 0; match && k < from.size(); ++k)
            match = std::tolower(static_cast<unsigned char>(text[i + k])) ==
                    std::tolower(static_cast<unsigned char>(from[k]));
        if (match) {
            out += to;
            i += from.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string ReplaceFirst(const std::string &text, const std::string &from, const std::string &to) {
    size_t p = text.find(from);
    if (p == std::string::npos)
        return text;
    return text.substr(0, p) + to + text.substr(p + from.size());
}

std::string DaysText(double days) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", days);
    return buf;
}

// Thinning step in seconds for a fetch of d days; -1 none, 0 midnight rows only.
int ThinningStep(double d) {
    if (d <= 0.0625)
        return -1;
    if (d <= 0.625)
        return 10;
    if (d <= 3)
        return 60;
    if (d <= 35)
        return 600;
    if (d <= 200)
        return 3600;
    if (d <= 400)
        return 7200;
    return 0;
}

// ": the driver's reason" of a statement that failed, when the connection kept one.
std::string QueryError(TAbstractSQL &db) {
    auto *odbc = dynamic_cast<TLocalODBC *>(&db);
    return odbc && !odbc->fErrorInfo.ErrorMsg.empty() ? ": " + odbc->fErrorInfo.ErrorMsg : std::string();
}

} // namespace

int WindowCode(std::int64_t x, std::int64_t E, std::int64_t R) {
    if (x <= E - R)
        return -1;
    if (x >= E)
        return 1;
    return 0;
}

bool PenPassesMode(const TKvChart &chart, int pen, int mode) {
    if (mode == 1)
        return !chart.SeriesAttribute[pen].fbUpTime;
    if (mode == 2)
        return chart.SeriesAttribute[pen].fbUpTime;
    return true;
}

void TKvChartData::LoadTable(int mode, std::int64_t E, std::int64_t R, std::int64_t F1) {
    TKvChart &c = Chart;
    for (int n = 1; n <= KvPenCount; ++n)
        if (PenPassesMode(c, n, mode))
            AddXY(c, n, 0, 0, kvBeginLoad);
    const TKvCsvTable &rows = *FbDB;
    auto it =
        std::lower_bound(rows.begin(), rows.end(), F1, [](const TKvCsvRow &row, std::int64_t x) { return row.X < x; });
    std::int64_t lastX = 0;
    std::array<double, 17> last{};
    for (; it != rows.end(); ++it) {
        int code = WindowCode(it->X, E, R);
        for (int n = 1; n <= KvPenCount; ++n) {
            if (!PenPassesMode(c, n, mode))
                continue;
            double v = it->V[static_cast<size_t>(n - 1)];
            last[static_cast<size_t>(n)] = v;
            if (v >= KvTableNoValue)
                continue;
            AddXY(c, n, it->X, v, code);
        }
        lastX = it->X;
    }
    for (int n = 1; n <= KvPenCount; ++n)
        if (PenPassesMode(c, n, mode))
            AddXY(c, n, lastX, last[static_cast<size_t>(n)], kvEndLoad);
}

bool TKvChartData::RunQuery(const std::string &text, bool remote, const TSqlArgs &args) {
    // The reconnect below replaces the connection object: each try takes the current one.
    auto run = [&]() -> int {
        TAbstractSQL &db = *FmDB->fDatabase;
        db.fTimeOutSec = 1800;
        if (remote)
            return db.Exec(text, KvRemoteRowCap + 1);
        int r = db.ExecWP(text, args);
        // The ODBC connection answers 0 and keeps its failure in fbError.
        auto *odbc = dynamic_cast<TLocalODBC *>(&db);
        return odbc && odbc->fbError ? -1 : r;
    };
    // The remote client drops a link that failed; an ODBC connection stays open over a dead link.
    auto lost = [&]() {
        auto *odbc = dynamic_cast<TLocalODBC *>(FmDB->fDatabase.get());
        return !FmDB->Connected() || (odbc && odbc->ConnectionLost());
    };
    int result;
    try {
        result = run();
        if (result < 0 && lost())
            throw ESQLerror("connection lost");
    } catch (const std::exception &) {
        if (!lost())
            throw;
        // Lost connection: one reconnect and one more try.
        FmDB->DoConnect(Chart.FODBCDSN, Chart.FODBCUID, Chart.FODBCPWD);
        if (!FmDB->Connected())
            throw ESQLerror("database connection lost");
        result = run();
    }
    FLastResult = result;
    return result >= 0;
}

void TKvChartData::LoadQuery(const TKvQuery &query, int mode, std::int64_t E, std::int64_t R, std::int64_t F1,
                             std::int64_t F2) {
    TKvChart &c = Chart;
    for (int n = 1; n <= KvPenCount; ++n)
        if (query.Pens[n] && PenPassesMode(c, n, mode))
            AddXY(c, n, 0, 0, kvBeginLoad);
    std::array<std::int64_t, 17> lastX{};
    std::array<double, 17> lastV{};
    auto endLoad = [&]() {
        for (int n = 1; n <= KvPenCount; ++n)
            if (query.Pens[n] && PenPassesMode(c, n, mode))
                AddXY(c, n, lastX[static_cast<size_t>(n)], lastV[static_cast<size_t>(n)], kvEndLoad);
    };
    if (query.SqlText.empty()) {
        Note("query over " + query.TableText + " not run: its names were not found in the database");
        endLoad();
        return;
    }
    bool direct = IsDirectSQL(c);
    if (direct && (fbDocFromWeb || c.FbInWeb)) {
        Note("direct SQL of a definition from a web page is not run");
        endLoad();
        return;
    }
    TDateTime d1 = MsToDt(F1), d2 = MsToDt(F2);
    if (R < 10000)
        d2 += 1.0 / 86400;
    if (c.fbSelectRange0 && c.FXValueMax640 > 0 && c.FXValueMin640 > 0 && c.FXValueMax640 > c.FXValueMin640) {
        d1 = MsToDt(c.FXValueMin640);
        d2 = MsToDt(c.FXValueMax640);
    }
    // A lost link is mended by a new connection object: never hold the old one across a query.
    auto db = [this]() -> TAbstractSQL & { return *FmDB->fDatabase; };
    bool remote = FmDB->IsRemote();
    std::string text;
    TSqlArgs args;
    if (remote) {
        // Values of the remote protocol are written into the text; they are numbers formatted
        // here, never text from outside.
        if (direct)
            text = ReplaceNoCase(ReplaceNoCase(query.SqlText, ":tfrom", DaysText(d1)), ":tto", DaysText(d2));
        else
            text = ReplaceFirst(ReplaceFirst(query.SqlText, "?", DaysText(d1)), "?", DaysText(d2));
        double a, b;
        if (mode == 2) {
            a = MsToDt(c.FXValueMAX64U) - MsToDt(c.FXValueRange64);
            b = MsToDt(c.FXValueMAX64U);
        } else {
            a = c.XValueMax() - 1.1 * c.XValueRange();
            b = c.XValueMax() + 0.1 * c.XValueRange();
        }
        char head[96];
        std::snprintf(head, sizeof head, c.fbSimpleCull ? ".tREND,%.15g,%.15g," : ".TREND,%.15g,%.15g,", a, b);
        text = head + text;
    } else {
        if (direct)
            text = ReplaceNoCase(ReplaceNoCase(query.SqlText, ":tfrom", ":T1"), ":tto", ":T2");
        else
            text = ReplaceFirst(ReplaceFirst(query.SqlText, "?", ":T1"), "?", ":T2");
        args = {std::string("T1"), d1, std::string("T2"), d2};
    }
    int step = !remote && c.fbSimpleCull ? ThinningStep(d2 - d1) : -1;
    bool twoX = query.XColText.find(',') != std::string::npos;
    int rows = 0;
    // Reads the rows of the statement just run; answers how many it delivered.
    auto readRows = [&]() -> int {
        int read = 0;
        if (FLastResult == 1 || FLastResult == 100)
            return read;
        while (true) {
            int f = db().FetchNext();
            if (f != 0 && f != 1)
                break;
            if (remote && rows >= KvRemoteRowCap) {
                Note("query over " + query.TableText + " cut at " + std::to_string(KvRemoteRowCap) + " rows");
                break;
            }
            ++rows;
            ++read;
            TDateTime t;
            if (!TryRowTime(db(), remote, t))
                continue; // a row without a readable time has no place on the axis
            if (step >= 0) {
                TCalendarTime ct = DecodeDateTime(t);
                int sec = ct.Hour * 3600 + ct.Minute * 60 + ct.Second;
                if (step == 0 ? sec != 0 : sec % step != 0)
                    continue;
            }
            std::int64_t x = DtToMs(t);
            int code = WindowCode(x, E, R);
            int col = twoX ? 2 : 1;
            for (int n = 1; n <= KvPenCount; ++n) {
                if (!query.Pens[n])
                    continue;
                int field = col++;
                if (!PenPassesMode(c, n, mode))
                    continue;
                TKvSeriresAttibutes &sa = c.SeriesAttribute[n];
                double v = KvNoValue;
                lastX[static_cast<size_t>(n)] = x;
                // Numeric ODBC columns are taken as numbers, without a trip through text.
                int kind = remote ? -1 : db().FieldType(field);
                if (sa.fDataType != dtString && (kind == fdtDouble || kind == fdtInteger)) {
                    v = db().FieldDouble(field);
                    if (std::isnan(v))
                        v = KvNoValue;
                    AddXY(c, n, x, v, code);
                    lastV[static_cast<size_t>(n)] = v;
                    continue;
                }
                std::string s = db().FieldString(field);
                if (sa.fDataType == dtString) {
                    if (IsBlankText(s)) {
                        AddXY(c, n, x, 0, code);
                        v = 0;
                    } else {
                        v = StringIndex(c, s);
                        AddXY(c, n, x, v, code);
                    }
                } else {
                    if (!TryRowValue(s, !remote, v))
                        v = KvNoValue;
                    AddXY(c, n, x, v, code);
                }
                lastV[static_cast<size_t>(n)] = v;
            }
        }
        return read;
    };
    try {
        if (remote || direct || FSliceRows <= 0 || query.SliceSqlText.empty()) {
            if (!RunQuery(text, remote, args)) {
                NoteFailure(SourceText() + "query over " + query.TableText + " failed" + QueryError(db()));
                endLoad();
                return;
            }
            readRows();
            db().Final();
        } else {
            // Slices [from, from + width) in whole seconds, the last one closed at d2 as the
            // statement is; the width follows the rows the previous slice delivered.
            std::string open = ReplaceFirst(ReplaceFirst(query.SliceSqlText, "?", ":T1"), "?", ":T2");
            std::int64_t first = DtToMs(d1) / 1000, last = DtToMs(d2) / 1000;
            std::int64_t width = std::max<std::int64_t>((last - first) / 64, 1);
            TDateTime from = d1;
            std::int64_t fromSec = first;
            while (true) {
                bool inner = fromSec + width < last;
                std::int64_t toSec = fromSec + width;
                TDateTime to = inner ? static_cast<double>(toSec) / 86400 : d2;
                if (!RunQuery(inner ? open : text, false, {std::string("T1"), from, std::string("T2"), to})) {
                    NoteFailure(SourceText() + "query over " + query.TableText + " failed" + QueryError(db()));
                    endLoad();
                    return;
                }
                int n = readRows();
                db().Final();
                if (!inner)
                    break;
                from = to;
                fromSec = toSec;
                std::int64_t next = n > 0 ? width * FSliceRows / n : width * 2;
                width = std::clamp<std::int64_t>(next, std::max<std::int64_t>(width / 8, 1), width * 2);
            }
        }
    } catch (const std::exception &e) {
        NoteFailure(SourceText() + "query over " + query.TableText + " failed: " + e.what());
    }
    endLoad();
}

void TKvChartData::LoadHistory(int mode) {
    FLoadNotes.clear();
    FLoadFailure.clear();
    FLoading = true;
    bool loaded = false;
    try {
        loaded = LoadWindow(mode);
    } catch (...) {
        FLoading = false;
        throw;
    }
    FLoading = false;
    // A load of mode 0 is the whole chart; modes 1 and 2 are the two windows of comparison mode.
    if (mode == 0)
        FLoadFailures = {FLoadFailure, std::string(), std::string()};
    else {
        FLoadFailures[0].clear();
        FLoadFailures[mode == 2 ? 2 : 1] = FLoadFailure;
    }
    ShowFailures();
    if (loaded)
        NoteIfNoData(mode, mode == 2 ? Chart.FXValueMAX64U : Chart.FXValueMAX64D, Chart.FXValueRange64);
    if (OnLoadNotes)
        OnLoadNotes(FLoadNotes);
}

// A window whose source failed, or a chart whose runtime does not answer, is said over the plot,
// not taken for one without data; the text goes when the source answers again, and a message of
// another cause is left alone.
void TKvChartData::ShowFailures() {
    std::string shown;
    for (const std::string &failure : FLoadFailures)
        if (!failure.empty())
            shown += (shown.empty() ? "" : "; ") + failure;
    if (!FLiveFailure.empty())
        shown += (shown.empty() ? "" : "; ") + FLiveFailure;
    if (!shown.empty()) {
        Chart.FErrMsg = Utf8ToUtf16(shown);
        FShowsFailures = true;
    } else if (FShowsFailures) {
        Chart.FErrMsg.clear();
        FShowsFailures = false;
    } else {
        return;
    }
    Chart.RefreshPlot();
}

void TKvChartData::SetLiveFailure(const std::string &text) {
    if (text == FLiveFailure)
        return;
    FLiveFailure = text;
    ShowFailures();
}

void TKvChartData::NoteIfNoData(int mode, std::int64_t E, std::int64_t R) {
    // A source that failed has said so already.
    if (!FLoadNotes.empty())
        return;
    for (int n = 1; n <= KvPenCount; ++n) {
        const TKvDataSeries *d = Chart.SeriesAttribute[n].Data.get();
        if (PenPassesMode(Chart, n, mode) && d && d->fUsedRec > 0)
            return;
    }
    Note("no data between " + DateTimeToText(MsToDt(E - R)) + " and " + DateTimeToText(MsToDt(E)));
}

bool TKvChartData::LoadWindow(int mode) {
    TKvChart &c = Chart;
    std::int64_t E = mode == 2 ? c.FXValueMAX64U : c.FXValueMAX64D;
    std::int64_t R = c.FXValueRange64;
    auto fireSetData = [&]() {
        if (c.FOnSetData)
            c.FOnSetData(&c, MsToDt(E - R), MsToDt(E));
    };
    if (c.FbConnectCSV) {
        {
            TStopDrawGuard guard(c);
            // The folder's spans follow the chart's layout: lay it out again first (a chart not
            // shown yet is laid out when it first is).
            if (c.FbInit) {
                QResizeEvent relayout(c.size(), c.size());
                QCoreApplication::sendEvent(&c, &relayout);
            }
            TWaitCursor wait;
            try {
                LoadCsvFiles(*this, mode);
            } catch (const std::exception &e) {
                NoteFailure(std::string("CSV folder: ") + e.what());
            }
        }
        c.UpdateDigitalGrid();
        return true;
    }
    bool db = IsConnectDB();
    if (!db && !FbDB && c.FOnSetData) {
        fireSetData();
        c.RefreshPlot();
        return false;
    }
    bool asked = false;
    {
        TStopDrawGuard guard(c);
        TWaitCursor wait;
        c.fStrList.clear();
        c.fStrList.emplace_back();
        for (int n = 1; n <= KvPenCount; ++n)
            if (PenPassesMode(c, n, mode))
                ClearSeries(c, n);
        std::int64_t F1 = E - (R * 11 / 10), F2 = E + R / 10;
        try {
            if (c.FbInWeb && !c.FbConnectCSV2) {
                asked = m_Que.Count > 0;
                if (asked)
                    LoadWebHistory(*this, mode, F1, F2);
            } else if (FbDB) {
                asked = true;
                LoadTable(mode, E, R, F1);
            } else if (db) {
                asked = m_Que.Count > 0;
                for (int q = 0; q < m_Que.Count; ++q)
                    LoadQuery(m_Que.Items[static_cast<size_t>(q)], mode, E, R, F1, F2);
            } else {
                c.RefreshPlot();
                return false;
            }
        } catch (const std::exception &e) {
            NoteFailure(SourceText() + "history: " + e.what());
        }
        fireSetData();
    }
    c.UpdateDigitalGrid();
    c.RefreshPlot();
    return asked;
}
