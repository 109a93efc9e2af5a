// The item's records and lines: the rows of its window read from the item file, then the
// control chart's statistics pass on a calculator set up from the item, its results copied back.
#include "spc/multichart/engine/StatiCalculat.h"

#include "spc/controlchart/calc/ControlChartCalc.h"
#include "spc/multichart/engine/DBInsert.h"

#include <algorithm>
#include <filesystem>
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
        for (int i = 1; i <= KMaxSamples; ++i) {
            r.rDat[i] = i <= maxRow ? file.Fields(i).AsFloat() : KMissingFill;
            r.Visible = r.Visible || (i <= maxRow && IsValidSample(r.rDat[i]));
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

    TControlChartCalc c;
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
