// The painting of the X chart and the second chart into the page bitmap, in the fixed order:
// divisions, grid and labels, free lines, centre line, limits, data lines, rule labels, header.
#include "spc/controlchart/paint/ControlChartPaint.h"
#include "spc/controlchart/paint/SpcChartAxis.h"
#include "spc/controlchart/paint/SpcScaleStep.h"

#include <cmath>
#include <stdexcept>
#include <thread>

namespace {

constexpr double kDay = 86400;

// Sets only the pen; text colour is a separate canvas setting that callers choose themselves.
void ApplyPen(TCanvas &c, const TGrapLineStyles &s) {
    c.Pen = TPen{s.cl, s.wi, s.st};
}

} // namespace

TControlChartPaint::TControlChartPaint() {
    FXSTCStyle.cl = FRSTCStyle.cl = clBlue;
    FXSTStyle.cl = FRSTStyle.cl = clBlue;
    FXSTStyle.st = FRSTStyle.st = psDash;
}

int TControlChartPaint::XValueY(double v) const {
    return ValueToPixel(FXRect, v, FXGrapCenter, FXGrapValHight);
}

int TControlChartPaint::SecondValueY(double v) const {
    return ValueToPixel(FURect, v, FRGrapCenter, FRGrapValHight);
}

// Lets a caller tell a value that has no row from one that really lies on row 0, which XValueY
// cannot.
bool TControlChartPaint::TryXValueY(double v, int &y) const {
    return TryValueToPixel(FXRect, v, FXGrapCenter, FXGrapValHight, y);
}

bool TControlChartPaint::TrySecondValueY(double v, int &y) const {
    return TryValueToPixel(FURect, v, FRGrapCenter, FRGrapValHight, y);
}

// Graph 1 uses the X window and any other number the second chart's. The rectangle comes from the
// caller and has to match the graph.
int TControlChartPaint::ChartRowOf(int Graph, const TRect &r, double v) const {
    return Graph == 1 ? ValueToPixel(r, v, FXGrapCenter, FXGrapValHight)
                      : ValueToPixel(r, v, FRGrapCenter, FRGrapValHight);
}

// On a time axis this also sets FXWidth, the step in seconds that SPCGlaf passes on to ScalPrint,
// so it has to run first. On a lot axis FXWidth stays unchanged.
TControlChartPaint::TXDivision TControlChartPaint::XDivision(int width) {
    TXDivision d;
    if (FLotType) {
        d.LineCount = FLotCnt;
        // One interval more than there are slots, the same spacing LotToPixel uses, so that grid
        // lines and points line up.
        d.XScal = double(width) / (FLotCnt + 1);
    } else if (FScale.XLineCount != 0) {
        d.LineCount = FScale.XLineCount;
        FXWidth = FTimeWidth / d.LineCount;
        d.XScal = double(width) / d.LineCount;
    } else {
        int lines = width / XScalDot - 1;
        FXWidth = int32_t(renjiX(lines, FTimeWidth));
        d.LineCount = FXWidth <= 0 ? 1 : int(std::trunc(double(FTimeWidth) / FXWidth));
        d.XScal = FXWidth <= 0 ? width : width / (double(FTimeWidth) / FXWidth);
    }
    return d;
}

// Both references write to the chart's state: a zero height is replaced for good by 1.0, as rows
// are divided by it, and step becomes the distance the shift buttons move.
TControlChartPaint::TYDivision TControlChartPaint::YDivision(const TRect &r, double &span, double &step) {
    TYDivision d;
    int lines = r.Height() / YScalDot - 1;
    if (span == 0)
        span = 1.0;
    step = renjiY(lines, span);
    d.Step = step;
    d.LineCount = int(std::trunc(span / step));
    return d;
}

void TControlChartPaint::SPCScalLine(const TRect &ARect) {
    const bool x = ARect == FXRect;
    double span = 0, centre = 0;
    if (!x) {
        span = SecondIsS() ? FScale.SS : FScale.RS;
        // Half the span as centre makes the scale start at zero.
        centre = span / 2;
    } else if (FCStyle.bXYScaleFixed) {
        span = FXYScaleMaxValue - FXYScaleMinValue;
        centre = (FXYScaleMaxValue + FXYScaleMinValue) / 2;
    } else {
        span = FXGrapValHight;
        centre = FXGrapValHight / 2;
    }
    const int width = ARect.Width();
    int columns = 0;
    double timeStep = 0;
    if (FLotType) {
        // With no lot count set, the columns come from the pixel width instead.
        columns = FLotCnt != 0 ? FLotCnt : width / XScalDot;
    } else {
        timeStep = renjiX(width / XScalDot, FTimeWidth);
        columns = timeStep > 0 ? int(std::trunc(FTimeWidth / timeStep)) : 0;
    }
    // Leaves before the division by columns below, and with the stored grid step of the chart
    // unchanged.
    if (columns <= 0)
        return;
    const double step = renjiY(ARect.Height() / YScalDot - 1, span);
    (x ? FXGrapValRengi : FRGrapValRengi) = step;
    const int rows = step > 0 ? int(std::trunc(span / step)) : 0;
    ScalPrint(ARect, columns, rows, FTimeWidth, double(width) / columns, timeStep, step, span, centre);
}

// Paints in two rounds: scales and reference lines of each enabled chart first, then the points,
// so that the data lies on top. A chart that is switched off is skipped in both rounds, and an
// empty list paints nothing.
void TControlChartPaint::SPCGlaf() {
    if (FChartData.Count() == 0) {
        std::this_thread::yield();
        return;
    }
    if (FVisibleGrap != KGrapS && FVisibleGrap != KGrapR)
        return;
    try {
        // Has to come before anything on the second chart, since SecondValueY and the calls below
        // work in FURect.
        FURect = SecondIsS() ? FSRect : FRRect;
        if (FXGrapDrow) {
            TXDivision xd = XDivision(FXRect.Width());
            TYDivision yd = YDivision(FXRect, FXGrapValHight, FXGrapValRengi);
            FHLineCnt = yd.LineCount;
            // The bounds follow YDivision, which may have replaced a zero height, and precede
            // DrowScaleSetSaveCheck, which may store them.
            FXYScaleMaxValue = FXGrapValHight / 2 + FXGrapCenter;
            FXYScaleMinValue = FXGrapCenter - FXGrapValHight / 2;
            DrowScaleSetSaveCheck();
            ScalPrint(FXRect, xd.LineCount, yd.LineCount, FTimeWidth, xd.XScal, FXWidth, yd.Step, FXGrapValHight,
                      FXGrapCenter);
            HistoRangeMarkers();
            FreeLines(FXVStyle, 0, FXRect);
            CentreLine(1, FXRect);
            if (LimitsPending(FXVStyle))
                LimitsNote(FXSTStyle, FXRect);
            else
                LineStract(FXVStyle, 1, FXRect);
        }
        if (FRSGrapDrow) {
            // The division is calculated again for this rectangle, so the second chart does not
            // depend on the X chart being switched on.
            TXDivision xd = XDivision(FURect.Width());
            TYDivision yd = YDivision(FURect, FRGrapValHight, FRGrapValRengi);
            ScalPrint(FURect, xd.LineCount, yd.LineCount, FTimeWidth, xd.XScal, FXWidth, yd.Step, FRGrapValHight,
                      FRGrapCenter);
            FreeLines(SecondStyle(), SecondIsS() ? 20 : 10, FURect);
            // Without a range to average the second chart has no centre line either.
            if (LimitsPending(SecondStyle())) {
                LimitsNote(FRSTStyle, FURect);
            } else {
                CentreLine(2, FURect);
                // A zero upper limit suppresses the limit lines but not the centre line.
                if ((SecondIsS() ? FSUCL : FRUCL) != 0)
                    LineStract(SecondStyle(), 2, FURect);
            }
        }
        if (FXGrapDrow) {
            // The X chart's bars and rule labels must follow this call directly, because DataLine
            // for the second chart overwrites the shared column xx.
            DataLine(1, FXRect);
            if (FbUseMinMax)
                MinMaxBars(FXRect);
            DrowRule(FBitmap.Canvas(), FXRect, 0);
        }
        if (FRSGrapDrow) {
            DataLine(2, FURect);
            DrowRule(FBitmap.Canvas(), FURect, SecondIsS() ? 1 : 2);
        }
        HeaderTexts();
    } catch (const std::exception &e) {
        // Puts the place in front of the message; an error from FreeLines arrives with both
        // prefixes. Whatever its type was, it leaves here as a runtime_error.
        throw std::runtime_error(std::string("SPCGlaf:") + e.what() + "\r\n");
    }
}

void TControlChartPaint::Gfnc0(const TRect &ARect, int xxfr, int xxto, int yyfr, int yyto, int Cnt, bool bLine) {
    if (!bLine)
        return;
    // The steps join into one path, so that a dashed pen keeps its pattern across them.
    if (Cnt == 0) {
        // The first step starts at the chart's left edge instead of its own, and assign discards
        // any path left over from before.
        FStepPath.assign({{ARect.Left, yyto}, {xxto, yyto}});
    } else {
        // Each further step adds a riser and a tread: going from row 50 to row 70 over x 100 to
        // 120 adds (100,50), (100,70) and (120,70).
        FStepPath.push_back({xxfr, yyfr});
        FStepPath.push_back({xxfr, yyto});
        FStepPath.push_back({xxto, yyto});
    }
}

// Collects one value per subgroup into a stepped line, draws it with the pen the caller has set,
// and returns the last valid value with its row. The result is filled in even when bLine is false,
// so a label can appear without its line. Hidden subgroups take part as well.
TControlChartPaint::TStepResult TControlChartPaint::StepLine(const TRect &ARect,
                                                             const std::function<double(const TDataRec &)> &value,
                                                             int Graph, bool bLine) {
    TStepResult result;
    int count = FChartData.Count();
    int first = FLotType ? FirstLotIndex(count, FLotCnt) : 0;
    int drawn = 0;
    int yPrev = 0;
    for (int i = first; i < count; ++i) {
        const TDataRec &r = FChartData.Items(i);
        double v = value(r);
        // Invalid values add no step and do not count as drawn; the next valid one rises from the
        // last valid row.
        if (!IsValidSample(v))
            continue;
        TStepSpan span;
        if (FLotType) {
            span = LotStepSpan(ARect, LotStepSlot(i - first, count - first, FLotCnt, FXShift), FLotCnt);
        } else {
            TDateTime prev = i > 0 ? FChartData.Items(i - 1).pTime : r.pTime;
            TDateTime next = i + 1 < count ? FChartData.Items(i + 1).pTime : FMaxTime;
            span = TimeStepSpan(ARect, r.pTime, prev, next, FMaxTime, FTimeWidth);
        }
        // The newest subgroup's step reaches the right edge, so the line does not stop short of
        // it.
        if (i == count - 1)
            span.X2 = ARect.Right;
        int y = ChartRowOf(Graph, ARect, v);
        Gfnc0(ARect, span.X1, span.X2, yPrev, y, drawn, bLine);
        yPrev = y;
        ++drawn;
        result.Drawn = true;
        result.Value = v;
        result.Y = y;
    }
    if (bLine && FStepPath.size() > 1) {
        TCanvas &c = FBitmap.Canvas();
        c.SetClipRect(ARect);
        c.Polyline(FStepPath);
        c.RemoveClip();
    }
    // The path is a member shared by successive lines, so it is emptied before the next one
    // starts.
    FStepPath.clear();
    return result;
}

// Draws either a stepped line from the values of the subgroups or one flat line, then writes the
// value beside it. It reads the newest record, so the list must not be empty; SPCGlaf returns
// early in that case.
void TControlChartPaint::CentreLine(int Graph, const TRect &ARect) {
    TCanvas &c = FBitmap.Canvas();
    const TGrapLineStyles &pen = Graph == 1 ? FXSTCStyle : FRSTCStyle;
    ApplyPen(c, pen);
    c.Font.Color = pen.cl;
    TGrapViewStyles &gvs = Graph == 1 ? FXVStyle : SecondStyle();
    bool s = SecondIsS();
    int count = FChartData.Count();
    const TDataRec &newest = FChartData.Items(count - 1);
    double value = 0;
    int y = 0;
    bool steps = Graph == 1 ? f_PCL && FXVStyle.At : f_PCL;
    if (steps) {
        std::function<double(const TDataRec &)> get;
        if (Graph == 1)
            get = [](const TDataRec &r) { return r.xcl; };
        else if (gvs.At)
            get = s ? [](const TDataRec &r) { return r.scl; } : [](const TDataRec &r) { return r.rcl; };
        else {
            double fixed = s ? FSAvl : FRAvl;
            // Without At the same value is used for each subgroup, so the steps form a level line.
            get = [fixed](const TDataRec &) { return fixed; };
        }
        bool bLine = Graph == 1 ? FXVStyle.bCL : FRVStyle.bCL;
        TStepResult last = StepLine(ARect, get, Graph, bLine);
        // The newest centre value becomes the X average, which AutoScale and Button38Click then
        // centre the window on.
        if (Graph == 1 && last.Drawn)
            FXAvl = last.Value;
        // If no subgroup had a valid value, the stored average stands in for the label.
        value = last.Drawn ? last.Value : (Graph == 1 ? FXAvl : (s ? FSAvl : FRAvl));
        y = ChartRowOf(Graph, ARect, value);
    } else {
        if (Graph == 1)
            value = FXAvl;
        else if (gvs.At)
            value = s ? newest.scl : newest.rcl;
        else
            value = s ? FSAvl : FRAvl;
        y = ChartRowOf(Graph, ARect, value);
        if (gvs.bCL && IsValidSample(value))
            MoveToLine(y, y, ARect);
        if (Graph == 1)
            FpCL = y;
    }
    if (IsValidSample(value))
        ControlNum(ARect, y, value, gvs.nCL, gvs.bCLVal, gvs.bnCL);
    c.Pen = TPen{clBlack, 1, psSolid};
}

// Counts hidden subgroups too, because it uses Count and not VisibleCount. Without At the limits
// never wait for more subgroups.
bool TControlChartPaint::LimitsPending(const TGrapViewStyles &GVS) const {
    return GVS.At && FChartData.Count() < LimitSubgroups();
}

// Stands in for the limit lines and says how many subgroups the control limits need. It leaves the
// canvas with transparent text, black and size 8.
void TControlChartPaint::LimitsNote(const TGrapLineStyles &pen, const TRect &ARect) {
    TCanvas &c = FBitmap.Canvas();
    c.Font.SetSize(FScale.XLineFontSize);
    c.Font.Color = pen.cl;
    // On the chart's own background, so that a centre line through it leaves it readable.
    c.Brush.Color = FBackColor;
    c.SetBkMode(bkOpaque);
    c.TextOut(ARect.Left + 5, ARect.Top + 3, "管理限界には " + std::to_string(LimitSubgroups()) + " 群が必要です");
    c.SetBkMode(bkTransparent);
    c.Font.Color = clBlack;
    c.Font.SetSize(8);
}

// Only Num1, the row at the right edge, decides whether the line is drawn; rows exactly on the top
// or bottom border do not count as inside.
void TControlChartPaint::MoveToLine(int Num1, int Num2, const TRect &ARect) {
    if (!(ARect.Top < Num1 && Num1 < ARect.Bottom))
        return;
    TCanvas &c = FBitmap.Canvas();
    c.MoveTo(ARect.Left, Num2);
    c.LineTo(ARect.Right, Num1);
}

// Gives the distance from the newest subgroup's centre line: 10.5 with a centre of 10 becomes 0.5.
// With an empty list or another graph number the value comes back unchanged.
double TControlChartPaint::GetOpenDiffValue(int Graph, double Data) const {
    int count = FChartData.Count();
    if (count == 0)
        return Data;
    const TDataRec &newest = FChartData.Items(count - 1);
    if (Graph == 1)
        return Data - newest.xcl;
    if (Graph == 2 && FVisibleGrap == KGrapS)
        return Data - newest.scl;
    if (Graph == 2 && FVisibleGrap == KGrapR)
        return Data - newest.rcl;
    return Data;
}

// The base selects pens and record values together: 0 for the X chart, 10 for R and 20 for S. Line
// numbers start at 1, so element 0 of the arrays is not read.
void TControlChartPaint::FreeLines(const TGrapViewStyles &GVS, int base, const TRect &ARect) {
    try {
        TCanvas &c = FBitmap.Canvas();
        int Graph = base == 0 ? 1 : 2;
        const auto &pens = base == 0 ? FXKikakuPen : base == 10 ? FRKikakuPen : FSKikakuPen;
        for (int n = 1; n <= KFreeLineCount; ++n) {
            bool line = GVS.KikakuArrayVisible[n];
            bool name = GVS.KikakuArrayNameVis[n];
            bool val = GVS.KikakuArrayValueVis[n];
            if (!line && !name && !val)
                continue;
            auto get = [base, n](const TDataRec &r) {
                return base == 0 ? r.xkikaku[n] : base == 10 ? r.rkikaku[n] : r.skikaku[n];
            };
            c.Pen = TPen{TColor(GVS.KikakuArrayLStyle[n]), pens[n].wi, pens[n].st};
            // Runs even when only the name or value is shown, because the label needs the last
            // value and its row.
            TStepResult last = StepLine(ARect, get, Graph, line);
            // The label gets a thin solid pen in the line's colour, so the line's own width and
            // dash pattern do not carry over.
            c.Pen = TPen{TColor(GVS.KikakuArrayLStyle[n]), 1, psSolid};
            if (!last.Drawn)
                continue;
            // Only the printed number becomes a difference; the label's row still comes from the
            // real value.
            double shown = FbOpenDiff ? GetOpenDiffValue(Graph, last.Value) : last.Value;
            ControlNum(ARect, last.Y, shown, GVS.KikakuArrayName[n], val, name);
        }
    } catch (const std::exception &e) {
        throw std::runtime_error(std::string("FreeLines:") + e.what() + "\r\n");
    }
}
