// Control limits and zone lines (1, 2 and 4 sigma) of one chart, chart-wide or per subgroup,
// and the labels written right of each horizontal line.
#include "spc/controlchart/paint/ControlChartPaint.h"
#include "spc/controlchart/paint/SpcLabelFormat.h"

#include <cmath>

namespace {

// Zone line of a limit u around the centre line cl: 1 and 2 sigma inside, 4 sigma outside.
double Zone(double u, double cl, int sigma) {
    // For a limit of 13 and a centre of 10 the zones are 11, 12 and 14; a lower limit of 7 gives
    // 9, 8 and 6, as u - cl turns negative. Sigma 3 takes the default and returns the limit
    // itself.
    switch (sigma) {
    case 1:
        return u - 2 * (u - cl) / 3;
    case 2:
        return u - (u - cl) / 3;
    case 4:
        return u + (u - cl) / 3;
    default:
        return u;
    }
}

} // namespace

int TControlChartPaint::LabelRoom() const {
    int width = FBitmap.Width();
    int secondRight = (SecondIsS() ? FSRect : FRRect).Right;
    // The histogram bounds the room only while the X chart is drawn; the 5 is the gap ControlNum
    // leaves right of the chart.
    if (FHistob)
        return FXGrapDrow ? FHRect.Left - FXRect.Right - 5 : width - secondRight - 5;
    return FXGrapDrow ? width - FXRect.Right - 5 : width - secondRight - 5;
}

// Writes one label right of the chart at row AVLine, and nothing when that row lies outside ARect.
// The name, the value or both appear according to the two flags, and the font is left at size 8
// either way.
void TControlChartPaint::ControlNum(const TRect &ARect, int AVLine, double Value, const std::string &DataName,
                                    bool bValue, bool bDataName) {
    TCanvas &c = FBitmap.Canvas();
    int room = LabelRoom();
    c.Font.SetSize(FScale.XLineFontSize);
    c.SetBkMode(bkTransparent);
    double a = std::fabs(Value);
    int wd = a == 0 || std::log10(a) == 0 ? 1 : int(std::trunc(std::fabs(std::log10(a)))) + 1;
    // Without fixed decimals, values up to 1, negative ones included, get four places and larger
    // ones two.
    int decimals = FP.bcp ? FP.cpcnt : (Value <= 1 ? 4 : 2);
    if (ARect.Top <= AVLine && AVLine <= ARect.Bottom) {
        std::string prefix = bDataName && bValue ? DataName + " : " : bDataName ? DataName : std::string();
        if (bValue) {
            std::string text = prefix + FormatFixed(wd, decimals, Value);
            int size = FScale.XLineFontSize;
            // The first pass both rebuilds the number text and lowers the size; later passes only
            // shrink the font, down to size 1 at the least, so a label may still exceed the room.
            while (c.TextWidth(text) > room && size >= 2) {
                text = prefix + (!FP.bcp && NeedsShortForm(Value) ? FormatShort(Value)
                                 : bLineLabelsExponent          ? FormatExponent(decimals, Value)
                                                                : FormatFixed(0, decimals, Value));
                c.Font.SetSize(--size);
            }
            c.TextOut(ARect.Right + 5, bLineLabelsExponent ? AVLine - 5 : AVLine - c.TextHeight(text) / 2, text);
        } else {
            c.TextOut(ARect.Right + 5, AVLine - 5, prefix);
        }
    }
    c.Font.SetSize(8);
}

// Draws the shown limits and zones of chart Graph, where 1 is the X chart and other values mean R
// or S by SecondIsS. At least one record must exist, because the newest one supplies the centre
// line.
void TControlChartPaint::LineStract(TGrapViewStyles &GVS, int Graph, const TRect &ARect) {
    TCanvas &c = FBitmap.Canvas();
    c.Brush.Color = FBackColor;
    const TGrapLineStyles &pen = Graph == 1 ? FXSTStyle : FRSTStyle;
    bool s = SecondIsS();
    int count = FChartData.Count();
    const TDataRec &newest = FChartData.Items(count - 1);
    double cln = Graph == 1 ? newest.xcl : s ? newest.scl : newest.rcl;

    struct TLine {
        bool show;
        int sigma;
        const char *name;
    };
    // A null name marks the limit itself, whose text and visibility flags come from GVS.
    const TLine upper[] = {{GVS.bUCL1, 1, "1σ"}, {GVS.bUCL2, 2, "2σ"}, {GVS.bUCL, 3, nullptr}, {GVS.bUCL4, 4, "4σ"}};
    const TLine lower[] = {{GVS.bLCL1, 1, "1σ"}, {GVS.bLCL2, 2, "2σ"}, {GVS.bLCL, 3, nullptr}, {GVS.bLCL4, 4, "4σ"}};

    auto limitOf = [Graph, s](const TDataRec &r, bool up) {
        if (Graph == 1)
            return up ? r.xucl : r.xlcl;
        if (s)
            return up ? r.sucl : r.slcl;
        return up ? r.rucl : r.rlcl;
    };
    auto centreOf = [Graph, s](const TDataRec &r) { return Graph == 1 ? r.xcl : s ? r.scl : r.rcl; };

    auto side = [&](const TLine(&lines)[4], bool up) {
        double chartLimit = up ? GVS.vUCL : GVS.vLCL;
        for (const TLine &l : lines) {
            if (!l.show)
                continue;
            c.Pen = TPen{pen.cl, pen.wi, pen.st};
            double value = 0;
            int y = 0;
            if (f_PCL && GVS.At) {
                // Each subgroup's zone lies between its own limit and its own centre line.
                auto get = [&](const TDataRec &r) {
                    double u = limitOf(r, up);
                    // An undefined limit goes to StepLine unchanged rather than through the zone
                    // arithmetic.
                    return IsValidSample(u) ? Zone(u, centreOf(r), l.sigma) : u;
                };
                TStepResult last = StepLine(ARect, get, Graph, true);
                if (!last.Drawn)
                    continue;
                value = last.Value;
                y = last.Y;
            } else {
                if (!IsValidSample(chartLimit))
                    continue;
                value = Zone(chartLimit, cln, l.sigma);
                y = ChartRowOf(Graph, ARect, value);
                MoveToLine(y, y, ARect);
            }
            // Only the printed number becomes a distance from the newest centre line: value 13
            // with centre 10 prints 3, while the row stays that of 13.
            double shown = FbOpenDiff ? value - cln : value;
            c.Font.Color = pen.cl;
            if (l.name)
                ControlNum(ARect, y, shown, l.name, true, true);
            else if (up)
                ControlNum(ARect, y, shown, GVS.nUCL, GVS.bUCLVal, GVS.bnUCL);
            else
                ControlNum(ARect, y, shown, GVS.nLCL, GVS.bLCLVal, GVS.bnLCL);
            if (l.sigma == 3 && ARect.Top == FHRect.Top)
                (up ? FpUCL : FpLCL) = y;
        }
    };

    // Upper and lower limits are searched separately, so they may come from different subgroups;
    // when none is defined GVS keeps its earlier value. GVS belongs to the caller, which sees the
    // result.
    if (f_PCL && GVS.At) {
        // The newest subgroup with a defined limit gives the chart-wide values.
        for (int i = count - 1; i >= 0; --i)
            if (IsValidSample(limitOf(FChartData.Items(i), true))) {
                GVS.vUCL = limitOf(FChartData.Items(i), true);
                break;
            }
        for (int i = count - 1; i >= 0; --i)
            if (IsValidSample(limitOf(FChartData.Items(i), false))) {
                GVS.vLCL = limitOf(FChartData.Items(i), false);
                break;
            }
    }
    side(upper, true);
    side(lower, false);
    c.Pen = TPen{clBlack, 1, psSolid};
    c.Font.Color = clBlack;
}
