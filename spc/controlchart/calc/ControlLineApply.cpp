// Step 8 of the recomputation: each subgroup takes the X, R and s lines in force at its time or
// for its lot from the control-line history, or the chart's computed lines where none applies.
#include "spc/controlchart/calc/ControlChartCalc.h"

#include "shared/remote/sql/WebDB.h"
#include "shared/services/db/SqlStatement.h"

#include <cmath>
#include <memory>

namespace {

// The lines of one chart: its style, the query or CSV columns, the chart lines in force and
// the subgroup fields.
struct TChartLines {
    TGrapViewStyles &S;
    const TDBStatiParam &DB;
    const TCSVStatiParam &CSV;
    int CsvKind;
    double U, CL, L;
    double TDataRec::*ucl;
    double TDataRec::*lcl;
    double TDataRec::*cl;
    TFreeLines TDataRec::*kikaku;
    // The chart's free lines as set, shared by the subgroups that take them (none: all 0).
    std::shared_ptr<const TFreeLines::TArray> Set = nullptr;
};

std::shared_ptr<const TFreeLines::TArray> SharedFreeLines(const TFreeLines::TArray &values) {
    for (int k = 1; k <= KFreeLineCount; ++k)
        if (values[k] != 0 || std::signbit(values[k]))
            return std::make_shared<const TFreeLines::TArray>(values);
    return nullptr;
}

void TakeChartLines(TDataRec &r, const TChartLines &c) {
    r.*c.ucl = c.U;
    r.*c.cl = c.CL;
    r.*c.lcl = c.L;
    (r.*c.kikaku).Share(c.Set);
}

void TakeCarried(TDataRec &r, const TChartLines &c) {
    r.*c.ucl = c.S.vLastUCL;
    r.*c.cl = c.S.vLastCL;
    r.*c.lcl = c.S.vLastLCL;
    (r.*c.kikaku).Assign(c.S.KikakuArrayLastValue);
}

void Carry(const TDataRec &r, const TChartLines &c) {
    c.S.vLastUCL = r.*c.ucl;
    c.S.vLastCL = r.*c.cl;
    c.S.vLastLCL = r.*c.lcl;
    for (int k = 1; k <= KFreeLineCount; ++k)
        c.S.KikakuArrayLastValue[k] = (r.*c.kikaku)[k];
}

// The carried values start from the chart's computed lines, so that nothing of an earlier
// data set reaches the subgroups before the first history row.
void StartCarry(const TChartLines &c) {
    c.S.vLastUCL = c.U;
    c.S.vLastCL = c.CL;
    c.S.vLastLCL = c.L;
    for (int k = 1; k <= KFreeLineCount; ++k)
        c.S.KikakuArrayLastValue[k] = c.S.KikakuArrayValue[k];
}

} // namespace

std::unique_ptr<TAbstractSQL> TControlChartCalc::OpenHistoryConnection() {
    if (FbInWeb) {
        auto web = std::make_unique<TWebDB>();
        web->fClientSite = FClientSite;
        web->fServiceName = "VuRIZIRIZ";
        web->Connect(FDataHttpServer.empty() ? Fsrc : FDataHttpServer);
        return web;
    }
    try {
        return OpenSqlConnection(FDBP.DataSource, FDBP.Name, FDBP.Pass, FRemotePort);
    } catch (const std::exception &) {
        return nullptr; // no connection: the subgroups take the carried lines
    }
}

TControlLineList TControlChartCalc::LoadHistoryLines(TAbstractSQL &db, const TDBStatiParam &param, TDateTime tfrom,
                                                     TDateTime tto) {
    return LoadDBControlLines(db, ReplaceControlLineTimes(param.SQL, tto, tfrom), param);
}

void TControlChartCalc::ApplyControlLineHistory() {
    const TDateTime tfrom = FMaxTime - (FTimeWidth + FXWidth) / 86400.0;
    const TDateTime tto = FMaxTime;
    TChartLines charts[] = {
        {FXVStyle, FDBStati.DBParamX, FCSVStati.CSVParamX, KCsvKindX, FXUCL, FXAvl, FXLCL, &TDataRec::xucl,
         &TDataRec::xlcl, &TDataRec::xcl, &TDataRec::xkikaku},
        {FRVStyle, FDBStati.DBParamR, FCSVStati.CSVParamR, KCsvKindR, FRUCL, FRAvl, FRLCL, &TDataRec::rucl,
         &TDataRec::rlcl, &TDataRec::rcl, &TDataRec::rkikaku},
        {FSVStyle, FDBStati.DBParamS, FCSVStati.CSVParamS, KCsvKindS, FSUCL, FSAvl, FSLCL, &TDataRec::sucl,
         &TDataRec::slcl, &TDataRec::scl, &TDataRec::skikaku},
    };
    const int count = FChartData.Count();
    for (TChartLines &c : charts)
        c.Set = SharedFreeLines(c.S.KikakuArrayValue);

    for (const TChartLines &c : charts) {
        if (FCtrlLineType == 0 || FCtrlLineType == 1) {
            if (c.DB.SQL.empty() || !c.S.At) {
                for (int i = 0; i < count; ++i)
                    TakeChartLines(FChartData.Items(i), c);
                continue;
            }
            f_PCL = true;
            StartCarry(c);
            TControlLineList rows;
            if (std::unique_ptr<TAbstractSQL> db = OpenHistoryConnection(); db && db->Connected()) {
                rows = LoadHistoryLines(*db, c.DB, tfrom, tto);
                db->DisConnect();
            }
            for (int i = 0; i < count; ++i) {
                TDataRec &r = FChartData.Items(i);
                const TDB_Control1 *row = FindControlLine(r, rows, FLotType, nullptr);
                if (!row) {
                    TakeCarried(r, c);
                    continue;
                }
                r.*c.ucl = c.DB.bUCL ? row->ucl : c.U;
                r.*c.lcl = c.DB.bLCL ? row->lcl : c.L;
                r.*c.cl = c.DB.bCL ? row->cl : c.CL;
                for (int k = 1; k <= KFreeLineCount; ++k)
                    (r.*c.kikaku)[k] = c.DB.bKikaku[k] ? row->stdArray[k] : c.S.KikakuArrayValue[k];
                Carry(r, c);
            }
            FreeControlLines(rows);
        } else if (FCtrlLineType == 2) {
            f_PCL = true;
            if (!c.S.At) {
                for (int i = 0; i < count; ++i)
                    TakeChartLines(FChartData.Items(i), c);
                continue;
            }
            StartCarry(c);
            TControlLineList rows = LoadCSVControlLines(FCSVStati, c.CsvKind, FLotType);
            for (int i = 0; i < count; ++i) {
                TDataRec &r = FChartData.Items(i);
                const TDB_Control1 *row = FindControlLine(r, rows, FLotType, &FCSVLotList);
                TakeCarried(r, c);
                if (row) {
                    if (!c.CSV.ColUCL.empty())
                        r.*c.ucl = row->ucl;
                    if (!c.CSV.ColCL.empty())
                        r.*c.cl = row->cl;
                    if (!c.CSV.ColLCL.empty())
                        r.*c.lcl = row->lcl;
                    for (int k = 1; k <= KFreeLineCount; ++k)
                        if (!c.CSV.Colkikaku[k].empty())
                            (r.*c.kikaku)[k] = row->stdArray[k];
                    Carry(r, c);
                }
            }
            FreeControlLines(rows);
        } else {
            // Without a history source the limits stay as computed; nothing else gives the free
            // lines a value, so they stand where they are set.
            for (int i = 0; i < count; ++i)
                (FChartData.Items(i).*c.kikaku).Share(c.Set);
        }
    }
}
