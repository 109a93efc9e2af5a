// The side histogram beside the X chart: the shown item's samples of the sampling range
// counted between the X chart's grid lines, with the chart's lines across it, and the
// histogram's statistics table under it.
#include "spc/multichart/paint/MControlChartPaint.h"

#include "spc/charts/common/ChartCountStep.h"
#include "spc/controlchart/paint/SpcLabelFormat.h"
#include "spc/controlchart/panel/ControlChart.h"

#include <algorithm>
#include <cmath>

// Counts the samples into bands, chooses a count scale that fits the width, then draws grid, bars
// and chart lines in that order, so that the limits lie over the bars.
void TMControlChartPaint::HistoGrap() {
    const int shown = ShownItem();
    if (shown < 0 || shown >= FChartDataArray.Count())
        return;
    const PParamRec &p = *FParams.Items(shown);
    const TDataManager &list = FChartDataArray.Items(shown);
    const std::array<double, 256> &grid = FPage.FMiniHistoVal;
    const std::array<int, 256> &rows = FPage.FMiniHistoPos;
    // One band more than there are sections, but no more than the last index of the grid arrays.
    const int B = std::min(FhSectionCount + 1, static_cast<int>(grid.size()) - 1);
    // The step is taken from grid values 1 and 2, so at least two are needed.
    if (B < 2)
        return;
    const TRect &A = FMiniHRect;
    // Band j lies below grid value j; the lowest band reaches one grid step under the first
    // line, so that values below zero count as well.
    const double lowest = grid[1] - (grid[2] - grid[1]);
    std::vector<int> counts(static_cast<size_t>(B) + 1, 0);
    for (int n = 0; n < list.Count(); ++n) {
        const TDataRec &r = list.Items(n);
        if (FLotType) {
            // On a lot axis the range is compared as a share of the record's place in the list, on
            // a time axis as a time. Both bounds belong to the range.
            const double h = LotFraction(n, list.Count());
            if (h < FHistoStrPos || h > FHistoFinPos)
                continue;
        } else if (r.pTime < FHistoStrTime || r.pTime > FHistoFinTime) {
            continue;
        }
        for (int j = 1; j <= r.nCount && j <= KMaxSamples; ++j) {
            const double v = r.rDat[j];
            if (!IsValidSample(v) || v < lowest)
                continue;
            for (int k = 1; k <= B; ++k)
                if (grid[static_cast<size_t>(k)] > v) {
                    ++counts[static_cast<size_t>(k)];
                    break;
                }
        }
    }
    TCanvas &c = FBitmap.Canvas();
    c.Font.SetSize(9);
    c.Font.Color = clBlack;
    c.SetBkMode(bkTransparent);
    const int W = A.Width();
    const int maxCount = *std::max_element(counts.begin(), counts.end());
    const int f = W / 50;
    // Each count line should get about 50 pixels, so x is the count that one such stretch must
    // hold. Areas narrower than 50 pixels use the whole maximum.
    const double x = f == 0 ? maxCount : static_cast<double>(maxCount) / f;
    // Without any sample the step is 10, since K is a divisor in the next line.
    const int K = x == 0 ? 10 : CountStep(x);
    // The next multiple of K above the maximum: 23 with K = 5 gives 25, and 25 gives 30. So m / K
    // is at least 1, and the longest bar keeps clear of the scale's end.
    const int m = K * (maxCount / K + 1);
    // Pixels for each step of K: a width of 200 with m = 25 and K = 5 gives 40.
    const int t = static_cast<int>(std::trunc(W / static_cast<double>(m / K) + 0.5));
    int u = 1;
    // Only every u-th line is labelled, so that the widest label fits: a text 25 wide with t = 10
    // gives u = 3. Without the test of t the loop would not end for a step of zero pixels.
    while (t > 0 && u * t < c.TextWidth(std::to_string(m)))
        ++u;
    c.Pen = TPen{clBlack, 1, psDot};
    for (int w = 1; w < m / K; ++w) {
        const int px = A.Left + w * t;
        c.Brush = TBrush{FBackColor, bsSolid};
        c.MoveTo(px, A.Top);
        c.LineTo(px, A.Bottom);
        c.Brush.Color = FFormColor;
        if (w % u == 0)
            c.TextOut(px - 5, A.Bottom + 5, std::to_string(w * K));
    }
    c.TextOut(A.Right, A.Bottom + 5, std::to_string(m));
    // Band lines with their values right of the area.
    const int d = p.Cp ? p.Cpcnt : grid[2] - grid[1] <= 0.01 ? 4 : 2;
    const int size = c.Font.Size();
    for (int i = 0; i <= B; ++i) {
        const int y = rows[static_cast<size_t>(i)];
        if (y <= A.Top || y >= A.Bottom)
            continue;
        c.Pen = TPen{clBlack, 1, psDot};
        c.MoveTo(A.Left, y);
        c.LineTo(A.Right, y);
        std::string text = FormatFixed(0, d, grid[static_cast<size_t>(i)]);
        if (c.TextWidth(text) > FXRect.Left - 5) {
            // A label that is too long changes to exponent form, and to a font two sizes smaller
            // if that still does not fit. The size is set back after each label.
            text = FormatExponent(d, grid[static_cast<size_t>(i)]);
            if (c.TextWidth(text) > FPaintWidth - A.Right - 5)
                c.Font.SetSize(size - 2);
        }
        c.TextOut(A.Right + 5, y - 5, text);
        c.Font.SetSize(size);
    }
    // Bars from the left.
    c.SetClipRect(A);
    c.Pen = TPen{clBlack, 1, psSolid};
    for (int j = 1; j <= B; ++j) {
        if (counts[static_cast<size_t>(j)] == 0)
            continue;
        // The outer bands run to the edges of the area, the others lie between their two grid
        // rows.
        const int top = j == B ? A.Top : rows[static_cast<size_t>(j)];
        const int bottom = j == 1 ? A.Bottom : rows[static_cast<size_t>(j - 1)];
        // With t = 40 and K = 5 a count of 12 gives 40 * 12 / 5 = 96 pixels, which agrees with the
        // count lines above.
        const TRect bar{A.Left, top, A.Left + static_cast<int>(std::trunc(t * counts[static_cast<size_t>(j)] / static_cast<double>(K))),
                        bottom};
        c.Brush = TBrush{clRed, bsSolid};
        c.FillRect(bar);
        c.Brush.Color = clBlack;
        c.FrameRect(bar);
    }
    c.RemoveClip();
    // The X chart's free lines, centre line and limits across the area.
    TControlChartPaint &g = FPage;
    // Names and values are switched off in a copy, so only the lines are drawn here and the item's
    // own style is unchanged.
    TGrapViewStyles lines = p.XVStyle;
    for (int i = 1; i <= KFreeLineCount; ++i)
        lines.KikakuArrayNameVis[i] = lines.KikakuArrayValueVis[i] = false;
    g.FreeLines(lines, 0, A);
    auto across = [&](bool shown, const TItemPen &pen, double v) {
        if (!shown)
            return;
        // The row comes from the X chart's own scale, so each line continues at the same height as
        // on the chart.
        const int y = g.XValueY(v);
        c.Pen = TPen{pen.cl, std::max(pen.wi, 1), static_cast<TPenStyle>(pen.st)};
        g.MoveToLine(y, y, A);
    };
    across(p.XVStyle.bCL, p.XCLPen, FXAvl);
    across(p.XVStyle.bUCL, p.XSTPen, FXUCL);
    across(p.XVStyle.bLCL, p.XSTPen, FXLCL);
    // Puts pen, brush and font back, since they were changed for bars and lines.
    c.Pen = TPen{clBlack, 1, psSolid};
    c.Brush = TBrush{FFormColor, bsSolid};
    c.Font.SetSize(10);
    if (p.HDataDrow)
        DrawminiHistData();
}

void TMControlChartPaint::DrawminiHistData() {
    const int shown = ShownItem();
    if (FButtonNo == KTypeXbar || shown < 0)
        return;
    // The table's run leaves the item's histogram settings and the chart's grid count as the
    // chart painted them.
    PParamRec &p = *FParams.Items(shown);
    const THistoGrapStyle kept = p.Histo;
    const int sections = FhSectionCount;
    SPCHGrap();
    p.Histo = kept;
    FhSectionCount = sections;
    TCanvas &c = FBitmap.Canvas();
    const TRect &A = FMiniHRect;
    int size = 1;
    c.Font.SetSize(size);
    // The font grows until sixteen rows are at least as high as the area, or size 40 is reached:
    // for a height of 240 it stops at the first size with a text height of 15 or more.
    while (16 * c.TextHeight("Ｈ") < A.Height() && size < 40)
        c.Font.SetSize(++size);
    const int height = c.TextHeight("Ｈ");
    int labels = 0, values = 0;
    for (int i = 1; i <= 16; ++i) {
        labels = std::max(labels, c.TextWidth(HistoParam[static_cast<size_t>(i)]));
        values = std::max(values, c.TextWidth(FHistoListData[static_cast<size_t>(i)]));
    }
    if (labels + values > A.Width())
        labels = std::max(0, A.Width() - values);
    c.SetBkMode(bkTransparent);
    for (int i = 1; i <= 16; ++i) {
        // Rows are one pixel apart and start below the count labels: with a height of 15 the first
        // is 56 pixels under the area and the second 72.
        const int y = A.Bottom + 40 + i + i * height;
        c.Font.Color = clBlack;
        c.TextOut(A.Left, y, HistoParam[static_cast<size_t>(i)]);
        TControlChart::StatisticsValueCell(c, {A.Left + labels, y, A.Right, y + height},
                                           FHistoListData[static_cast<size_t>(i)]);
        c.Brush = TBrush{FFormColor, bsSolid};
        // Clears the rest of the row up to the page's edge, so nothing that ran over the cell
        // stays visible.
        c.FillRect({A.Right, y, FPaintWidth, y + height});
    }
    c.Font.SetSize(10);
}
