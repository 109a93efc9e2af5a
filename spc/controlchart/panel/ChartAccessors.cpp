// Single settings and results of the chart read and written by the control surface: limits in
// force, statistics-line columns and query flags, pens, cut values and single records.
#include "spc/controlchart/panel/ControlChart.h"

#include "platform/system/CodePage.h"
#include "platform/system/DateTimeLabel.h"

namespace {

// In this pattern mm is the month and nn the minutes.
constexpr const char *KLabelTime = "yyyy/mm/dd hh:nn:ss";

// A column slot of the statistics-line CSV file: 1 CL, 2 UCL, 3 LCL, 4..10 standard lines.
std::string *CsvSlot(TCSVStatiParams &stati, int GCode, int LineNo) {
    // Both indexes are checked before any member is picked. A null result makes the getter report
    // -1 and the setter do nothing.
    if (GCode < KChartX || GCode > KChartS || LineNo < 1 || LineNo > 3 + KFreeLineCount)
        return nullptr;
    // The range check leaves only X, R and S, so the last branch can only be S.
    TCSVStatiParam &p = GCode == KChartX ? stati.CSVParamX : GCode == KChartR ? stati.CSVParamR : stati.CSVParamS;
    if (LineNo == 1)
        return &p.ColCL;
    if (LineNo == 2)
        return &p.ColUCL;
    if (LineNo == 3)
        return &p.ColLCL;
    return &p.Colkikaku[LineNo - 3];
}

// A query flag: 1 UCL, 2 LCL, 3 CL, 4..10 standard lines.
bool *QueryFlag(TDBStatiParams &stati, int GraphNo, int LineNo) {
    if (GraphNo < KChartX || GraphNo > KChartS || LineNo < 1 || LineNo > 3 + KFreeLineCount)
        return nullptr;
    TDBStatiParam &p = GraphNo == KChartX ? stati.DBParamX : GraphNo == KChartR ? stati.DBParamR : stati.DBParamS;
    // The numbering differs from CsvSlot: here 1 is UCL and 3 is CL, there 1 is CL and 3 is LCL. A
    // line number must not be carried from one function to the other.
    if (LineNo == 1)
        return &p.bUCL;
    if (LineNo == 2)
        return &p.bLCL;
    if (LineNo == 3)
        return &p.bCL;
    return &p.bKikaku[LineNo - 3];
}

// Turns a stored column text into a number, with -1 for "no column". "12" gives 12, while an empty
// text and "12a" both give -1.
int ColumnNumber(const std::string &text) {
    if (text.empty())
        return -1;
    size_t used = 0;
    try {
        const long v = std::stol(text, &used);
        // stol stops at the first character it cannot use, so a text counts as a number only when
        // it was consumed to its end.
        return used == text.size() ? static_cast<int>(v) : -1;
    } catch (const std::exception &) {
        // stol throws both for text without digits and for a number too large for long; either
        // means no column.
        return -1;
    }
}

// The inverse of ColumnNumber: any negative number is stored as an empty text, which reads back as
// -1.
std::string ColumnText(int col) {
    return col < 0 ? std::string() : std::to_string(col);
}

// The record's 256 wide characters hold 255 and the terminator.
std::string Cut255(const std::string &s) {
    return Utf8Prefix(s, 255);
}

} // namespace

// The key of a record follows the axis: its lot on a lot axis, otherwise its time. Histories, the
// alarm list and GetAlarmRule name records through this method.
std::string TControlChart::RecordLabel(const TDataRec &r) const {
    return FLotType ? r.mLot : FormatDateTimeLabel(KLabelTime, r.pTime);
}

// Reads the limits in force. An unknown chart or line gives 0, which a caller cannot tell from a
// limit that is really 0.
double TControlChart::GetControlLine(int GCode, int AType) const {
    if (AType < KLineCL || AType > KLineLCL)
        return 0;
    switch (GCode) {
    case KChartX:
        return AType == KLineCL ? FXAvl : AType == KLineUCL ? FXUCL : FXLCL;
    case KChartR:
        return AType == KLineCL ? FRAvl : AType == KLineUCL ? FRUCL : FRLCL;
    case KChartS:
        return AType == KLineCL ? FSAvl : AType == KLineUCL ? FSUCL : FSLCL;
    default:
        return 0;
    }
}

// Overwrites one limit in force, copies the chart's three limits into its view style and rebuilds
// the plotted records.
void TControlChart::SetControlLine(int GCode, int AType, double Value) {
    if (GCode >= KChartX && GCode <= KChartS) {
        // Rows follow the chart codes and columns the line types, both counted from 1, hence the -
        // 1 in the two lookups. A new chart code or line type needs its place here.
        double *lines[3][3] = {
            {&FXAvl, &FXUCL, &FXLCL}, {&FRAvl, &FRUCL, &FRLCL}, {&FSAvl, &FSUCL, &FSLCL}};
        double **l = lines[GCode - 1];
        TGrapViewStyles &s = GCode == KChartX ? FXVStyle : GCode == KChartR ? FRVStyle : FSVStyle;
        s.At = false;
        if (AType >= KLineCL && AType <= KLineLCL)
            *l[AType - 1] = Value;
        // All three limits are copied, not just the changed one. With CL 10 and LCL 9.5 in force,
        // setting UCL to 10.5 leaves 10, 10.5 and 9.5 in the style.
        s.vCL = *l[0];
        s.vUCL = *l[1];
        s.vLCL = *l[2];
    }
    // This runs for an unknown chart code too; without a row cache XRangeChange returns at once.
    XRangeChange();
}

int TControlChart::GetCtrlLineCSV(int GCode, int LineNo) const {
    // The cast lets the getter share CsvSlot with the setter; the slot is only read here.
    const std::string *slot = CsvSlot(const_cast<TCSVStatiParams &>(FCSVStati), GCode, LineNo);
    return slot ? ColumnNumber(*slot) : -1;
}

void TControlChart::SetCtrlLineCSV(int GCode, int LineNo, int ColNo) {
    if (std::string *slot = CsvSlot(FCSVStati, GCode, LineNo))
        *slot = ColumnText(ColNo);
}

int TControlChart::GetCtrlLineCSVAxisCol() const {
    return ColumnNumber(FCSVStati.CSVHAxis);
}

void TControlChart::SetCtrlLineCSVAxisCol(int col) {
    FCSVStati.CSVHAxis = ColumnText(col);
}

int TControlChart::GetMarkerColor(int GCode) const {
    // Only the X and R charts are served; other codes, S included, read 0 and are ignored by the
    // setter.
    return GCode == KChartX ? FXLStyle.mcl : GCode == KChartR ? FRLStyle.mcl : 0;
}

void TControlChart::SetMarkerColor(int GCode, int color) {
    if (GCode == KChartX)
        FXLStyle.mcl = color;
    else if (GCode == KChartR)
        FRLStyle.mcl = color;
}

// The unnamed second argument has no effect. For an unknown chart the four outputs keep what the
// caller put in them.
void TControlChart::GetLinesStyle(int GraphNo, int, int &LineWidth, int &LineColor, int &MarkSize,
                                  int &MarkColor) const {
    if (GraphNo < KChartX || GraphNo > KChartS)
        return;
    const TGrapLineStyles &s = GraphNo == KChartX ? FXLStyle : FRLStyle;
    LineWidth = s.wi;
    LineColor = s.cl;
    MarkSize = s.ms;
    MarkColor = s.mcl;
}

void TControlChart::SetLinesStyle(int GraphNo, int, int LineWidth, int LineColor, int MarkSize, int MarkColor) {
    if (GraphNo < KChartX || GraphNo > KChartS)
        return;
    // R and S share one line style, so a change made for S also shows up when R is read, and the
    // other way round.
    TGrapLineStyles &s = GraphNo == KChartX ? FXLStyle : FRLStyle;
    s.wi = LineWidth;
    s.cl = LineColor;
    s.ms = MarkSize;
    s.mcl = MarkColor;
}

void TControlChart::SetAutoScale(bool b) {
    FAutoScale = b;
    AutoScaleCheck();
}

// Flag 1 addresses the upper cut value and 2 the lower; other flags change nothing. The values are
// only stored, with no recalculation or redraw here.
void TControlChart::SetOutCatVal(int Flag, bool bUse, double Value) {
    if (Flag == 1) {
        FCutVal.bUper = bUse;
        FCutVal.vMax = Value;
    } else if (Flag == 2) {
        FCutVal.bUnder = bUse;
        FCutVal.vMin = Value;
    }
}

void TControlChart::GetOutCatVal(int Flag, bool &bUse, double &Value) const {
    if (Flag == 1) {
        bUse = FCutVal.bUper;
        Value = FCutVal.vMax;
    } else if (Flag == 2) {
        bUse = FCutVal.bUnder;
        Value = FCutVal.vMin;
    }
}

// Counts the plotted records, not the row cache, so the result depends on the visible window.
// Rules 0, 3, 3, 1 give 3: each subgroup in alarm counts, even within one run.
int TControlChart::GetAlarmCount(int GCode) const {
    if (GCode < KChartX || GCode > KChartS)
        return 0;
    int n = 0;
    for (int i = 0; i < FChartData.Count(); ++i) {
        const TDataRec &r = FChartData.Items(i);
        n += (GCode == KChartX ? r.Xrule : GCode == KChartR ? r.Rrule : r.Srule) > 0;
    }
    return n;
}

// Indexes outside the list read nothing and leave the outputs as they are.
void TControlChart::GetChartData(int GCode, int Index, std::string &Name, double &Data) const {
    if (Index < 0 || Index >= FChartData.Count())
        return;
    const TDataRec &r = FChartData.Items(Index);
    Name = FLotType ? Cut255(r.mLot) : FormatDateTimeLabel(KLabelTime, r.pTime);
    // Name is already set at this point; an unknown chart code leaves only Data as it was.
    if (GCode == KChartX)
        Data = r.xave;
    else if (GCode == KChartR)
        Data = r.rave;
    else if (GCode == KChartS)
        Data = r.save;
}

void TControlChart::GetEventData(int EvIndex, std::string &DateTime, int &etype, std::string &Cmt,
                                 std::string &SubCmt, std::string &str) const {
    // An index outside the event list leaves all five outputs as the caller set them.
    if (EvIndex < 0 || EvIndex >= FEventData.Count())
        return;
    const TEventRec &e = *FEventData.Items(EvIndex);
    DateTime = FormatDateTimeLabel(KLabelTime, e.eTime);
    str = Cut255(e.eStr);
    etype = e.eType;
    Cmt = EventCmt(e);
    SubCmt = EventSubCmt(e);
}

// An unknown chart reports false, but an unknown line of a known chart leaves Visible untouched,
// so callers should give it a starting value.
void TControlChart::GetDBControlVisible(int GraphNo, int LineNo, bool &Visible) const {
    if (GraphNo < KChartX || GraphNo > KChartS) {
        Visible = false;
        return;
    }
    if (const bool *flag = QueryFlag(const_cast<TDBStatiParams &>(FDBStati), GraphNo, LineNo))
        Visible = *flag;
}

void TControlChart::SetDBControlVisible(int GraphNo, int LineNo, bool Visible) {
    if (bool *flag = QueryFlag(FDBStati, GraphNo, LineNo))
        *flag = Visible;
}

// Starts a drag zoom. Only the left button on the histogram page counts; DatePos later turns the
// rectangle kept here into a value range.
void TControlChart::PaintBox1MouseDown(bool leftButton, int X, int Y) {
    if (!leftButton || FVisibleGrap != KGrapHisto)
        return;
    // The previous drag is wiped first, so a press outside the plot area leaves no old rectangle
    // behind.
    FDragZoomPT = {0, 0, 0, 0};
    // Both corners start at the pressed point, so the rectangle begins with no extent.
    if (X >= FHRect.Left && X <= FHRect.Right && Y >= FHRect.Top && Y <= FHRect.Bottom)
        FDragZoomPT = {X, Y, X, Y};
}
