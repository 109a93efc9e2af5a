// The item's records and lines: the rows of its window read from the item file, then the
// control chart's statistics pass on a calculator set up from the item, its results copied back.
#include "spc/multichart/engine/StatiCalculat.h"

#include "platform/system/NumberText.h"
#include "platform/system/ProblemReport.h"
#include "shared/remote/sql/RemoteSL3.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/remote/sql/WebDB.h"
#include "shared/services/db/LocalODBC.h"
#include "spc/controlchart/calc/ControlChartCalc.h"
#include "spc/multichart/engine/DBInsert.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <utility>

namespace {

void ReadRecords(TDataManager &list, const PParamRec &p, const TItemCalcWindow &window, TBinaryVozoFeeder &file,
                 int spanSeconds) {
    list.Clear();
    const int rows = file.RecordCount();
    const int maxRow = std::clamp(p.MaxRow, 0, KMaxSamples);
    const int acc = std::clamp(p.accCnt, 0, KAccCount);
    const TDateTime from = window.EndTime - spanSeconds / 86400.0;
    int c = 0;
    for (file.First(); !file.Eof(); file.Next()) {
        ++c;
        std::string lot;
        TDateTime t = 0;
        if (p.LotType) {
            const int back = rows + window.LotOffset - c;
            if (back < 0 || back >= p.LotCnt)
                continue;
            lot = file.Fields(0).AsString();
        } else {
            t = file.Fields(0).AsDateTime();
            if (t <= from)
                continue;
            if (t > window.EndTime)
                break;
        }
        TDataRec &r = list.AddRec();
        r = TDataRec();
        r.pTime = t;
        r.mLot = std::move(lot);
        r.MarkColor = -1;
        r.Xrule = r.Rrule = r.Srule = 0;
        r.Visible = false;
        r.rDat.fill(KMissingFill);
        for (int i = 1; i <= maxRow; ++i) {
            r.rDat[i] = file.Fields(i).AsFloat();
            r.Visible = r.Visible || IsValidSample(r.rDat[i]);
        }
        for (int j = 1; j <= acc && KItemSlots + j < file.FieldCount(); ++j)
            r.accDat[j] = file.Fields(KItemSlots + j).AsString();
        if (p.LotType && list.Count() >= p.LotCnt)
            break;
    }
}

// The largest and smallest subgroup value of the visible records, starting from the centre line.
void HighLow(const TDataManager &list, double TDataRec::*field, double start, double &high, double &low) {
    high = low = start;
    for (int i = 0; i < list.Count(); ++i) {
        const TDataRec &r = list.Items(i);
        if (!r.Visible)
            continue;
        high = std::max(high, r.*field);
        low = std::min(low, r.*field);
    }
}

void CopyCarried(const TGrapViewStyles &from, TGrapViewStyles &to) {
    to.vLastCL = from.vLastCL;
    to.vLastUCL = from.vLastUCL;
    to.vLastLCL = from.vLastLCL;
    to.KikakuArrayLastValue = from.KikakuArrayLastValue;
}

// One history row: the time, then the lines the query selects, in their order.
TDB_Control1 HistoryRow(const TDBStatiParam &param, TDateTime time, const std::function<double(int)> &number) {
    TDB_Control1 row;
    row.PTIME = time;
    int col = 1;
    if (param.bUCL)
        row.ucl = number(col++);
    if (param.bLCL)
        row.lcl = number(col++);
    if (param.bCL)
        row.cl = number(col++);
    for (int k = 1; k <= KFreeLineCount; ++k)
        if (param.bKikaku[k])
            row.stdArray[k] = number(col++);
    return row;
}

double TextNumber(const std::string &text) {
    double v = 0;
    if (!TryTextToFloat(text, v))
        throw EConvertError("'" + text + "' is not a valid floating point value");
    return v;
}

// The item's history: the web service gets the text as it stands with the window in its request
// (a number that does not read raises); the remote server gets the window written into the text
// and gives day numbers, cut to whole seconds; ODBC binds the window to the text's tto and tfrom
// in any case. A failing remote or ODBC read keeps the rows read so far.
class TItemChartCalc : public TControlChartCalc {
public:
    TControlLineList LoadHistoryLines(TAbstractSQL &db, const TDBStatiParam &param, TDateTime tfrom,
                                      TDateTime tto) override {
        TControlLineList rows;
        if (auto *web = dynamic_cast<TWebDB *>(&db)) {
            try {
                web->ExecInWindow(param.SQL, tfrom, tto);
            } catch (const ESQLerror &) {
                return rows; // the service gave no result
            }
            while (web->FetchNext() == 0)
                rows.push_back(HistoryRow(param, TextToDateTime(web->FieldString(0)),
                                          [&](int col) { return TextNumber(web->FieldString(col)); }));
        } else if (dynamic_cast<TRemoteSQLite3 *>(&db)) {
            try {
                db.Exec(ReplaceControlLineTimes(param.SQL, tto, tfrom), 0);
                while (db.FetchNext() == 0) {
                    const double day = TextNumber(db.FieldString(0));
                    rows.push_back(HistoryRow(param, std::trunc(day * 86400) / 86400,
                                              [&](int col) { return TextNumber(db.FieldString(col)); }));
                }
            } catch (const std::exception &) {
            }
        } else {
            try {
                db.ExecWP(param.SQL, {std::string("TTO"), tto, std::string("TFROM"), tfrom});
                if (auto *odbc = dynamic_cast<TLocalODBC *>(&db); odbc && odbc->fbError)
                    throw ESQLerror(odbc->fErrorInfo.ErrorMsg);
                for (int fetch = db.FetchNext(); fetch == 0 || fetch == 1; fetch = db.FetchNext())
                    rows.push_back(HistoryRow(param, db.FieldDateTime(0),
                                              [&](int col) { return TextNumber(db.FieldString(col)); }));
            } catch (const std::exception &e) {
                ReportProblem(std::string("control line history: ") + e.what());
            }
            db.Final();
        }
        std::stable_sort(rows.begin(), rows.end(),
                         [](const TDB_Control1 &a, const TDB_Control1 &b) { return a.PTIME < b.PTIME; });
        return rows;
    }
};

} // namespace

std::string ResolveInFolder(const std::string &folder, const std::string &path) {
    const std::filesystem::path given(path);
    return !path.empty() && given.is_relative() && !folder.empty() ? (std::filesystem::path(folder) / given).string()
                                                                   : path;
}

int ItemSpanSeconds(const PParamRec &p) {
    return p.TimeWidth >= 1 && p.TimeWidth <= KItemTimeWidths ? p.TimeWidths[p.TimeWidth].STime : 0;
}

void TStatiCalculat::SPCDataCalc(TDataManager &list, PParamRec &p, const TItemCalcWindow &window,
                                 TBinaryVozoFeeder *file) {
    if (!file || !file->Active() || file->RecordCount() == 0)
        return;
    const int span = ItemSpanSeconds(p);

    TItemChartCalc c;
    ReadRecords(c.FChartData, p, window, *file, span);
    c.FMaxRow = std::clamp(p.MaxRow, 0, KMaxSamples);
    c.FVisibleGrap = p.DrowGrap;
    c.FCalcType = p.CalcType;
    c.FCtrlLineType = p.CtrlLineType;
    c.FCutVal = {p.UperCut, p.UnderCut, p.UperVal, p.UnderVal};
    c.FXVStyle = p.XVStyle;
    c.FRVStyle = p.RVStyle;
    c.FSVStyle = p.SVStyle;
    c.FCStyle.bXYScaleFixed = p.bXYScaleFixed;
    c.FXYScaleMaxValue = p.XYScaleMaxValue;
    c.FXYScaleMinValue = p.XYScaleMinValue;
    c.FXGrapValHight = p.CurXSpan;
    c.FXGrapCenter = p.CurXCentre;
    c.FDBStati = p.DBStati;
    c.FCSVStati = p.CSVStati;
    c.FCSVStati.CSVFile = ResolveInFolder(window.ListFolder, p.CSVStati.CSVFile);
    c.FCSVLotList = p.CSVLotList;
    // The history comes from the item's own control-line source, else the chart's database.
    const bool own = !p.DBStati.DSN.empty();
    c.FDBP.DataSource = own ? p.DBStati.DSN : window.MainDSN;
    c.FDBP.Name = own ? p.DBStati.USER : window.MainUID;
    c.FDBP.Pass = own ? p.DBStati.PWD : window.MainPWD;
    c.FMaxTime = window.EndTime;
    c.FTimeWidth = span;
    c.FXWidth = window.LookBackSeconds;
    c.FLotType = p.LotType;
    c.FLotCnt = p.LotCnt;
    c.FXShift = window.LotOffset;
    c.FbInWeb = window.bInWeb;
    c.FDataHttpServer = window.DataHttpServer;
    c.FClientSite = window.ClientSite;
    c.FRemotePort = window.RemotePort;
    // Fixed lines are the chart's lines in force from the start.
    if (!p.XVStyle.At)
        c.FXAvl = p.XVStyle.vCL, c.FXUCL = p.XVStyle.vUCL, c.FXLCL = p.XVStyle.vLCL;
    if (!p.RVStyle.At)
        c.FRAvl = p.RVStyle.vCL, c.FRUCL = p.RVStyle.vUCL, c.FRLCL = p.RVStyle.vLCL;
    if (!p.SVStyle.At)
        c.FSAvl = p.SVStyle.vCL, c.FSUCL = p.SVStyle.vUCL, c.FSLCL = p.SVStyle.vLCL;
    // The multi chart runs the rules of all items itself, after every item is computed.
    c.FbAlarmVisible = false;

    c.SPCDataCalc();

    p.CalcXCL = c.FXAvl, p.CalcXUCL = c.FXUCL, p.CalcXLCL = c.FXLCL;
    p.CalcRCL = c.FRAvl, p.CalcRUCL = c.FRUCL, p.CalcRLCL = c.FRLCL;
    p.CalcSCL = c.FSAvl, p.CalcSUCL = c.FSUCL, p.CalcSLCL = c.FSLCL;
    p.XGrpAve = c.FXGrpAve, p.RGrpAve = c.FRGrpAve, p.SGrpAve = c.FSGrpAve;
    p.MaxXVal = c.FMaxXVal, p.MinXVal = c.FMinXVal;
    p.XMaxgap = c.FXMaxgap, p.RMaxgap = c.FRMaxgap, p.SMaxgap = c.FSMaxgap;
    p.RecLines = c.f_PCL;
    p.CurXSpan = c.FXGrapValHight;
    p.CurXCentre = c.FXGrapCenter;
    CopyCarried(c.FXVStyle, p.XVStyle);
    CopyCarried(c.FRVStyle, p.RVStyle);
    CopyCarried(c.FSVStyle, p.SVStyle);
    std::swap(list, c.FChartData);

    HighLow(list, &TDataRec::xave, p.CalcXCL, p.XHigh, p.XLow);
    HighLow(list, &TDataRec::rave, p.CalcRCL, p.RHigh, p.RLow);
    HighLow(list, &TDataRec::save, p.CalcSCL, p.SHigh, p.SLow);
}
