// The plotted points of a chart: the data line with its markers, the minimum-maximum bars, the
// labels of violated run rules, and the triangles that bound the histogram's sampling range.
#include "spc/controlchart/paint/ControlChartPaint.h"
#include "spc/controlchart/paint/SpcChartAxis.h"

#include <cmath>

namespace {

// Chart 0 is the X chart, 1 the S chart and any other number the R chart; DataLine and DrowRule
// must pass the same numbering.
int RuleCode(const TDataRec &r, int chart) {
    return chart == 0 ? r.Xrule : chart == 1 ? r.Srule : r.Rrule;
}

} // namespace

// With kata 0 the tip points down and lies 8 pixels below yy; otherwise it points up and lies on
// yy. The canvas gets its own pen and brush back.
void TControlChartPaint::DrawSankaku(TCanvas &canvas, TColor cl, int xx, int yy, int kata) {
    TBrush saved = canvas.Brush;
    TPen pen = canvas.Pen;
    canvas.Brush = TBrush{cl, bsSolid};
    canvas.Pen = TPen{cl, 1, psSolid};
    if (kata == 0)
        canvas.Polygon({{xx + 1, yy}, {xx + 11, yy}, {xx + 6, yy + 8}});
    else
        canvas.Polygon({{xx + 6, yy}, {xx + 11, yy + 8}, {xx + 1, yy + 8}});
    canvas.Pen = pen;
    canvas.Brush = saved;
}

// A subgroup's own mark colour wins over the rule colour, and the style colour applies only when
// neither is present. The brush is left white, not restored.
void TControlChartPaint::DrawMarker(TCanvas &canvas, int X, int Y, int rule, TColor markColor,
                                    const TGrapLineStyles &style) {
    TColor fill = markColor >= 0 ? markColor : rule > 0 ? GetRuleColor(FRule, rule) : style.mcl;
    canvas.Brush = TBrush{fill, bsSolid};
    canvas.FillRect({X - style.ms, Y - style.ms, X + style.ms, Y + style.ms});
    canvas.Brush = TBrush{clWhite, bsSolid};
}

// Works in two passes, first the line and then the markers, so that no segment crosses a marker.
// The first pass also stores each point's position in its record, which the second pass,
// MinMaxBars and DrowRule read, so it has to run before them.
void TControlChartPaint::DataLine(int Graph, const TRect &ARect) {
    TCanvas &c = FBitmap.Canvas();
    bool s = SecondIsS();
    int chart = Graph == 1 ? 0 : s ? 1 : 2;
    TColor penColour = Graph == 1 ? XPenCo : RPenCo;
    TPenStyle penStyle = Graph == 1 ? XPenSt : RPenSt;
    int penWidth = Graph == 1 ? XPenWi : RPenWi;
    const TGrapLineStyles &style = Graph == 1 ? FXLStyle : FRLStyle;
    // An X pen width of zero hides the X line but keeps its markers; the second chart's line is
    // drawn whatever its width.
    bool drawLine = Graph != 1 || XPenWi > 0;

    int count = FChartData.Count();
    int first = FLotType ? FirstLotIndex(count, FLotCnt) : 0;
    c.SetClipRect(ARect);
    c.Brush = TBrush{penColour, bsSolid};
    bool started = false;
    TColor lastMark = -1;
    for (int i = first; i < count; ++i) {
        TDataRec &r = FChartData.Items(i);
        if (!r.Visible)
            continue;
        int x = FLotType ? LotToPixel(ARect, i - first + 1, count - first, FLotCnt, FXShift)
                         : TimeToPixel(ARect, r.pTime, FMaxTime, FTimeWidth);
        double v = Graph == 1 ? r.xave : s ? r.save : r.rave;
        int y = ChartRowOf(Graph, ARect, v);
        // Both charts share xx, while the rows are kept apart in xy and ry. Hidden subgroups keep
        // their old positions, so every reader must skip them.
        r.xx = x;
        (Graph == 1 ? r.xy : r.ry) = y;
        // A segment takes a marker colour only when it closes a pair of points of that colour.
        TColor segment = penColour;
        if (r.MarkColor != -1) {
            // Points without a colour do not reset lastMark: with red, plain, red, the second
            // segment is red.
            if (lastMark == r.MarkColor)
                segment = r.MarkColor;
            lastMark = r.MarkColor;
        }
        // With bLineDeficit the line breaks after a hidden subgroup; without it, the line runs
        // straight on to the next visible one.
        bool gap = i > 0 && !FChartData.Items(i - 1).Visible && FScale.bLineDeficit;
        if (!started || gap) {
            c.MoveTo(x, y);
            started = true;
        } else if (drawLine) {
            c.Pen = TPen{segment, penWidth, penStyle};
            c.LineTo(x, y);
        } else {
            c.MoveTo(x, y);
        }
    }
    for (int i = first; i < count; ++i) {
        const TDataRec &r = FChartData.Items(i);
        if (r.Visible)
            DrawMarker(c, r.xx, Graph == 1 ? r.xy : r.ry, RuleCode(r, chart), r.MarkColor, style);
    }
    c.RemoveClip();
}

// Takes the columns and marker rows that DataLine stored for the X chart. The rows of the bar ends
// come from XValueY, which uses FXRect, so ARect has to be that rectangle.
void TControlChartPaint::MinMaxBars(const TRect &ARect) {
    TCanvas &c = FBitmap.Canvas();
    int count = FChartData.Count();
    int first = FLotType ? FirstLotIndex(count, FLotCnt) : 0;
    c.SetClipRect(ARect);
    for (int i = first; i < count; ++i) {
        const TDataRec &r = FChartData.Items(i);
        if (!r.Visible)
            continue;
        int top = XValueY(r.xmax), bottom = XValueY(r.xmin);
        c.Pen = TPen{XPenCo, XPenWi, psSolid};
        c.MoveTo(r.xx, bottom);
        c.LineTo(r.xx, top);
        c.MoveTo(r.xx - 4, top);
        c.LineTo(r.xx + 3, top);
        c.MoveTo(r.xx - 4, bottom);
        c.LineTo(r.xx + 3, bottom);
        // The bar runs over the marker that DataLine painted, so the marker is painted again on
        // top.
        DrawMarker(c, r.xx, r.xy, r.Xrule, r.MarkColor, FXLStyle);
    }
    c.RemoveClip();
}

// Labels each run of equal rule codes once, at its first point or, with bRuleRDisp, at its last.
// For the codes 0, 2, 2, 0, 3 the first way labels points 2 and 5, the second points 3 and 5.
// Hidden subgroups neither end nor start a run.
void TControlChartPaint::DrowRule(TCanvas &canvas, const TRect &Rect, int FVisibleGrap0) {
    int count = FChartData.Count();
    int first = FLotType ? FirstLotIndex(count, FLotCnt) : 0;
    canvas.SetBkMode(bkTransparent);
    canvas.Font.SetSize(9);
    int h = canvas.TextHeight("H");
    int middle = (Rect.Top + Rect.Bottom) / 2;
    auto label = [&](const TDataRec &r) {
        int code = RuleCode(r, FVisibleGrap0);
        std::string text = GetRuleSubCmt(FRule, code);
        int y = FVisibleGrap0 == 0 ? r.xy : r.ry;
        int x = r.xx;
        if (bRuleRDisp && r.xx > Rect.Right - Rect.Left)
            x = r.xx + 10 - canvas.TextWidth(text);
        canvas.Font.Color = GetRuleColor(FRule, code);
        // Labels go away from the middle of the chart, above a point in the upper half and below
        // one in the lower half, with 10 pixels between. TextOut takes the top of the text, so the
        // upper case subtracts the text height too.
        canvas.TextOut(x, y < middle ? y - (h + 10) : y + 10, text);
    };
    const TDataRec *p = nullptr;
    for (int i = first; i < count; ++i) {
        const TDataRec &r = FChartData.Items(i);
        if (!r.Visible)
            continue;
        const TDataRec &prev = p ? *p : r;
        int code = RuleCode(r, FVisibleGrap0);
        int prevCode = RuleCode(prev, FVisibleGrap0);
        if (!bRuleRDisp) {
            if (code != 0 && (i == 0 || prevCode != code))
                label(r);
        } else if (&prev != &r && prevCode != 0 && prevCode != code) {
            label(prev);
        }
        p = &r;
    }
    // A run that lasts to the newest point ends there.
    if (bRuleRDisp && p && RuleCode(*p, FVisibleGrap0) != 0)
        label(*p);
    canvas.Font.Color = clBlack;
}

void TControlChartPaint::HistoRangeMarkers() {
    TCanvas &c = FBitmap.Canvas();
    const TRect &r = FXRect;
    int w = r.Width();
    // The font size has to be set before the widths are measured, since they centre the triangles
    // and place the end time.
    c.Font.SetSize(9);
    c.Font.Color = clRed;
    c.SetBkMode(bkTransparent);
    int halfDown = c.TextWidth("▼") / 2;
    int halfUp = c.TextWidth("▲") / 2;
    if (FLotType) {
        // On the lot axis the range ends are fractions of the chart width, and no times are
        // written beside them.
        DrawSankaku(c, clRed, int(std::trunc(w * FHistoStrPos)) + r.Left - halfDown, r.Top - 12, 0);
        DrawSankaku(c, clRed, int(std::trunc(w * FHistoFinPos)) + r.Left - halfUp, r.Bottom, 1);
    } else {
        int x0 = TimeToPixel(r, FHistoStrTime, FMaxTime, FTimeWidth);
        int x = x0 - halfDown;
        DrawSankaku(c, clRed, x, r.Top - 12, 0);
        c.TextOut(x + 14, r.Top - 12, DateTimeToText(FHistoStrTime));
        std::string fin = DateTimeToText(FHistoFinTime);
        int wt = c.TextWidth(fin);
        int xf = TimeToPixel(r, FHistoFinTime, FMaxTime, FTimeWidth) - wt;
        // xf is the left edge of a text that ends at the range end. The two limits keep that end
        // between halfUp pixels left of the chart and its right edge; the text and the triangle
        // both follow the limited position.
        xf = std::max(xf, r.Left - wt - halfUp);
        xf = std::min(xf, r.Right - wt);
        c.TextOut(xf - 14, r.Bottom, fin);
        DrawSankaku(c, clRed, xf + wt - 7, r.Bottom, 1);
    }
    c.Font.Color = clBlack;
}
