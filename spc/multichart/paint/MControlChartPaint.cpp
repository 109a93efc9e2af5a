// Page layout, frames, control-chart painting and the data list of the multi chart.
#include "spc/multichart/paint/MControlChartPaint.h"

#include "platform/system/DateTime.h"
#include "shared/remote/sql/SqlText.h"
#include "spc/controlchart/calc/SpcFactorTables.h"
#include "spc/controlchart/paint/SpcChartAxis.h"
#include "spc/controlchart/paint/SpcLabelFormat.h"
#include "spc/controlchart/paint/SpcScaleStep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// DrawFrame's caption number indexes this table, so the order is tied to the numbers SPCsize
// passes. A MaxRow of 1 picks X (1) and Rs (4), other values pick Xbar (2) and R (5), and entry 0
// draws an empty text for the side histogram.
const char *const KCaptions[] = {"", "X", "Xbar", "S", "Rs", "R", "Histogram"};

// The braces fill TGrapLineStyles by position, so this order has to follow the order of its
// fields.
TGrapLineStyles LineStyle(const TItemPen &pen) {
    return {pen.cl, static_cast<TPenStyle>(pen.st), pen.wi, pen.mcl, pen.ms};
}

// The control chart's painter numbers X-bar/s 1 and X-bar/R 2.
int PageButton(int chartType) {
    return chartType == KTypeXbarR ? KButtonXbarR : chartType == KTypeXbarS ? KButtonXbarS : chartType;
}

// The format must take two ints and then a double, as "%*.*f" does. snprintf cuts the result at 63
// characters instead of running past the buffer.
std::string Printf(const char *format, int width, int decimals, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, width, decimals, v);
    return text;
}

// Gives the page painter the shown item's records for one paint and takes them back after.
struct TLentRecords {
    // References, so the swap exchanges the two managers themselves without copying records. While
    // the loan lasts, the item's list holds whatever the page held before, and code that needs the
    // item's records must read them through the page.
    TDataManager &Page, &Item;
    TLentRecords(TDataManager &page, TDataManager &item) : Page(page), Item(item) { std::swap(Page, Item); }
    // Swapping back in the destructor also covers the early return in SPCGlaf when the lent list
    // is empty.
    ~TLentRecords() { std::swap(Page, Item); }
};

} // namespace

TMControlChartPaint::TMControlChartPaint() = default;

// Paints a plot's background and border and writes its caption above the frame. It leaves the font
// at size 10 without bold, but the brush stays black, so a later fill has to set its own colour.
void TMControlChartPaint::DrawFrame(const TRect &rect, int caption) {
    TCanvas &c = FBitmap.Canvas();
    c.Brush = TBrush{FBackColor, bsSolid};
    c.FillRect(rect);
    if (caption == 1 || caption == 2) {
        // The two X captions get a grey band 12 pixels high along the bottom edge. It is filled
        // before the border is drawn, which would otherwise be painted over.
        c.Brush.Color = clMedGray;
        c.FillRect({rect.Left, rect.Bottom - 12, rect.Right, rect.Bottom});
    }
    c.Brush.Color = clBlack;
    c.FrameRect(rect);
    c.SetBkMode(bkTransparent);
    c.Font.Color = clBlack;
    c.Font.SetSize(11);
    c.Font.Style = fsBold;
    // Measured after size 11 and bold are set, because the height serves both as the indent and as
    // the distance above the frame.
    const int h = c.TextHeight(KCaptions[caption]);
    c.TextOut(h + FormLeft, rect.Top - 2 * h, KCaptions[caption]);
    c.Font.SetSize(10);
    c.Font.Style = 0;
}

// Lays out the page for the current FButtonNo and paints it: settings of the shown item first,
// then a fresh bitmap, title, rectangles and frames, and last the curves. SPCGlaf and the
// histogram painters work inside the rectangles set here, so they have to run after the layout.
// With no parameter records p stays null and the settings already in the members are used.
void TMControlChartPaint::SPCsize() {
    const int W = FPaintWidth, H = FPaintHeight;
    int shown = ShownItem();
    if (shown < 0 && FParams.Count() > 0)
        shown = 0;
    const PParamRec *p = shown >= 0 ? FParams.Items(shown) : nullptr;
    if (p) {
        FLotLabelHeight = p->LotItemHeight;
        bXValueVisible = p->bXValueVisible;
        XValueHeight = p->XValueHeight;
        FHistoDrow = p->HistoDrow;
    }
    // The canvas reference is taken after this assignment, so that it belongs to the new bitmap.
    FBitmap = TBitmap(W, H);
    TCanvas &c = FBitmap.Canvas();
    c.Brush = TBrush{FFormColor, bsSolid};
    c.FillRect({0, 0, W, H});
    c.Font.Name = "Tahoma";
    if (p) {
        FTitleText = p->Titol;
        FUnitText = p->Uni;
        // TimeWidths is indexed from 1. A selection outside 1 to KItemTimeWidths leaves the
        // present FTimeWidth in force.
        if (!p->LotType && p->TimeWidth >= 1 && p->TimeWidth <= KItemTimeWidths)
            FTimeWidth = p->TimeWidths[p->TimeWidth].STime;
        if (!p->LotType) {
            // The positions are fractions of the time window, FTimeWidth is in seconds and times
            // are in days. With a window of 7200 s and a position of 0.25 the start lies 0.75 *
            // 7200 = 5400 s, or 0.0625 day, before FMaxTime. Lot charts skip this, since PaintX
            // places their markers straight from the fractions.
            FHistoStrTime = FMaxTime - (1 - FHistoStrPos) * FTimeWidth / 86400.0;
            FHistoFinTime = FMaxTime - (1 - FHistoFinPos) * FTimeWidth / 86400.0;
        }
    }
    const bool title = !FTitleText.empty();
    c.Font.Style = fsBold;
    c.Font.Color = clBlack;
    c.Font.SetSize(10);
    if (title)
        c.TextOut((W - c.TextWidth(FTitleText)) / 2, 10, FTitleText);
    c.Font.Style = 0;

    // In automatic layout the plot ends 90 pixels short of the page edge: W = 800 gives x0 = 650
    // and right = 710.
    int x0 = W > 150 ? W - 150 : 10;
    int right = x0 + 60;
    const int valueRoom = bXValueVisible ? XValueHeight + 20 : 0;
    const int maxRow = p ? p->MaxRow : 0;
    // Takes 35 % of x0 off the plot's right edge and puts the small histogram into the space
    // gained. It changes right by reference, so it must run before the plot rectangle is built.
    // With W = 800 in automatic layout, right drops from 710 to 483 and the histogram spans 573 to
    // 743.
    auto sideHistogram = [&](bool automatic, int top, int bottom) {
        right -= static_cast<int>(std::trunc(0.35 * x0));
        if (automatic)
            FMiniHRect = {right + 90, top, right + 90 + static_cast<int>(std::trunc(0.35 * x0 * 150 / 200)), bottom};
        else
            FMiniHRect = {right + GraphFrameRight, top, W - 90, bottom};
        DrawFrame(FMiniHRect, 0);
        c.Font.SetSize(11);
        c.Font.Style = fsBold;
        c.TextOut(FMiniHRect.Left, FMiniHRect.Top - c.TextHeight("全変動(σt)"), "全変動(σt)");
        c.Font.SetSize(10);
        c.Font.Style = 0;
    };
    // Centres the text on FXRect, so it may be called only once that rectangle is set.
    auto unitText = [&] {
        if (!FUnitText.empty())
            FPage.TextOutTategaki(7, (FXRect.Top + FXRect.Bottom) / 2, 1, FUnitText);
    };

    if (FButtonNo == KTypeXbarR || FButtonNo == KTypeXbarS) {
        int left, top, bottom;
        if (FAutoLayout) {
            left = 60;
            top = title ? 65 : 45;
            // Both plots get the same height from what remains after margins, label rows, value
            // room and title. With H = 600 and none of the optional parts, h = (600 - 175) / 2 =
            // 212, so the upper plot runs from 45 to 257.
            const int h = (H - 175 - 2 * FLotLabelHeight - valueRoom - (title ? 20 : 0)) / 2;
            bottom = top + h;
        } else {
            right = W - GraphFrameRight;
            left = GraphFrameLeft;
            top = GraphFrameTop + 12;
            bottom = H / 2 - GraphFrameTop - GraphFrameBottom - FLotLabelHeight - 12 - valueRoom;
            // In manual layout the histogram's share is taken from the plot's right edge instead
            // of the page width less 150.
            x0 = right;
        }
        if (FHistoDrow)
            sideHistogram(FAutoLayout, top, bottom);
        FXRect = {left, top, right, bottom};
        if (FAutoLayout) {
            const int h = bottom - top;
            // The first two terms add up to the upper plot's bottom again. Continuing the example
            // with H = 600, the lower plot starts at 257 + 65 = 322 and ends at 534.
            const int top2 = h + (title ? 65 : 45) + valueRoom + FLotLabelHeight + 65;
            FURect = {left, top2, right, top2 + h};
        } else {
            const int top2 = bottom + FLotLabelHeight + 77 + valueRoom;
            FURect = {left, top2, right, H - GraphFrameBottom - FLotLabelHeight + 5};
        }
        unitText();
        DrawFrame(FXRect, maxRow != 1 ? 2 : 1);
        DrawFrame(FURect, FButtonNo == KTypeXbarR ? (maxRow == 1 ? 4 : 5) : 3);
    } else if (FButtonNo == KTypeHistogram) {
        const int top = title ? 80 : 60, bottom = H - 50;
        // The longest caption of the statistics table sizes it; the first of equal width wins.
        std::string longest;
        // Entry 0 is left out of the search. Widths are compared at the font size in force here,
        // before the sizing loop changes it.
        for (int i = 1; i < static_cast<int>(HistoParam.size()); ++i)
            if (c.TextWidth(HistoParam[static_cast<size_t>(i)]) > c.TextWidth(longest))
                longest = HistoParam[static_cast<size_t>(i)];
        int size = 1;
        c.Font.SetSize(size);
        int w2 = 2 * c.TextWidth(longest);
        // Enlarges the font until 17 text rows fill the plot's height less 20 pixels, or two
        // captions side by side take about 70 % of the page width. With H = 600 and no title the
        // room is 470 pixels, so growth goes on while a row is at most 27 high (17 * 27 = 459).
        while (17 * c.TextHeight(longest) < bottom - top - 20) {
            c.Font.SetSize(++size);
            if (w2 >= W - static_cast<int>(std::trunc(0.3 * W)))
                break;
            w2 = 2 * c.TextWidth(longest);
        }
        c.Font.SetSize(10);
        FHistoTableFont = size;
        FHistoTableWidth = w2;
        // The plot gets the width left beside the table, with a gap of 10 pixels.
        FHRect = {80, top, W - w2 - 10, bottom};
        DrawFrame(FHRect, 6);
        // The control-chart branch at the end of this method runs only while this flag is false.
        FHistoPage = true;
    } else {
        TRect r;
        if (FAutoLayout)
            r = {60, title ? 80 : 60, x0 + 60, H - 80};
        else
            r = {GraphFrameLeft, GraphFrameTop, W - GraphFrameRight, H - GraphFrameBottom - FLotLabelHeight};
        // sideHistogram works on right and not on r, so the edge is copied in before the call and
        // back after it.
        if (FButtonNo == KTypeXbar && FHistoDrow) {
            right = r.Right;
            sideHistogram(p ? p->bGraphFrameSize : FAutoLayout, r.Top, r.Bottom);
            r.Right = right;
        }
        FXRect = r;
        int caption = maxRow == 1 ? 1 : 2;
        if (FButtonNo == KTypeXbar) {
            unitText();
        } else {
            // An R or S page has one plot. PaintSecond draws in FURect and PaintHeader places its
            // text by FXRect, so both must name the same frame.
            FURect = FXRect;
            caption = FButtonNo == KTypeR ? (maxRow == 1 ? 4 : 5) : 3;
        }
        DrawFrame(FXRect, caption);
    }
    if (FXglaf && !FHistoPage && FButtonNo != KTypeHistogram) {
        SPCGlaf();
        // R and S pages reserve no room for the side histogram, so it is not painted there.
        if (FHistoDrow && FButtonNo != KTypeR && FButtonNo != KTypeS)
            HistoGrap();
    } else if (FXglaf && FButtonNo == KTypeHistogram) {
        SPCHGrap();
    }
}

// Returns the number of divisions and the pixels per division for a plot of the given width. On a
// time axis it also stores the seconds per division in FXWidth, which callers must then hand to
// FPage. The lot branch leaves FXWidth alone.
TMControlChartPaint::TDivision TMControlChartPaint::TimeDivision(const PParamRec &p, int width) {
    TDivision d;
    if (FLotType) {
        // One gap more than there are lots keeps the first and last lot off the frame: 5 lots over
        // 600 pixels stand 100 apart. PaintSeries divides by the same FLotCnt + 1, so points and
        // grid agree.
        d.N = std::max(FLotCnt, 0);
        d.XScal = double(width) / (d.N + 1);
    } else if (p.XLineCount != 0) {
        d.N = p.XLineCount;
        FXWidth = double(FTimeWidth) / d.N;
        d.XScal = double(width) / d.N;
    } else {
        // Starts from about one division per 70 pixels and lets renjiX choose the step, then
        // recounts the whole steps that fit. A 3900 s window with a 600 s step gives N = 6, while
        // XScal on 650 pixels is 650 / 6.5 = 100, so the remaining half step stays to scale. A
        // step of zero or less falls back to one division over the full width.
        d.N = width / 70 - 1;
        FXWidth = renjiX(d.N, FTimeWidth);
        d.N = FXWidth > 0 ? static_cast<int>(std::trunc(double(FTimeWidth) / FXWidth)) : 1;
        d.XScal = FXWidth > 0 ? width / (double(FTimeWidth) / FXWidth) : width;
    }
    return d;
}

// Copies the chart's state and one item's settings into the page painter, which draws axes and
// limit lines from its own fields. The caller must pass an index that is valid in FParams.
// PaintSeries later replaces the rule and chart-kind fields for each item it draws.
void TMControlChartPaint::LoadShownItem(int shown) {
    const PParamRec &p = *FParams.Items(shown);
    TControlChartPaint &g = FPage;
    g.FLotType = FLotType;
    g.FLotCnt = FLotCnt;
    g.FXShift = FXShift;
    g.FMaxTime = FMaxTime;
    g.FTimeWidth = FTimeWidth;
    // Still the value from before this paint's division; SPCGlaf sets it again after each
    // TimeDivision call.
    g.FXWidth = static_cast<int32_t>(FXWidth);
    g.FXVStyle = p.XVStyle;
    g.FRVStyle = p.RVStyle;
    g.FSVStyle = p.SVStyle;
    for (int i = 1; i <= KFreeLineCount; ++i) {
        g.FXKikakuPen[i] = LineStyle(p.XFreePens[i]);
        g.FRKikakuPen[i] = LineStyle(p.RFreePens[i]);
        g.FSKikakuPen[i] = LineStyle(p.SFreePens[i]);
    }
    g.FVisibleGrap = p.DrowGrap;
    g.FButtonNo = PageButton(FButtonNo);
    // The page painter is given a sample count of at least 1, even when the record says 0.
    g.FMaxRow = std::max(p.MaxRow, 1);
    g.f_PCL = p.RecLines;
    g.FRule = p.Rules;
    g.bRuleRDisp = p.RuleRDisp;
    g.FBackColor = FBackColor;
    g.FFormColor = FFormColor;
    g.FormLeft = FormLeft;
    g.FXRect = FXRect;
    // A page shows either R or S as its second chart, so both rectangles are the same one.
    g.FURect = g.FRRect = g.FSRect = FURect;
    g.FP.bcp = p.Cp;
    g.FP.cpcnt = p.Cpcnt;
    g.FXSTCStyle = LineStyle(p.XCLPen);
    g.FXSTStyle = LineStyle(p.XSTPen);
    g.FRSTCStyle = LineStyle(p.RCLPen);
    g.FRSTStyle = LineStyle(p.RSTPen);
    g.FXLStyle = LineStyle(p.XLine);
    g.FRLStyle = LineStyle(p.RLine);
    g.FScale.HrOffSet = p.HrOffSet;
    g.FScale.Uni = p.Uni;
    g.FScale.LotFontSize = p.LotFontSize;
    g.FScale.bLotFontReverse = FLotFontReverse;
    g.FScale.LotItemHeight = p.LotItemHeight;
    g.FScale.bLotThin = p.LotThin;
    g.bLotEdgeAlways = true;
    g.bLineLabelsExponent = true;
    g.bMultiChartGrid = true;
    g.FScale.LotThinCnt = p.LotThinCnt;
    g.FScale.XLineFontSize = p.XLineFontSize > 0 ? p.XLineFontSize : 9;
    g.FScale.XLineCount = p.XLineCount;
    // An empty format leaves the one the painter already has, which may come from an item shown
    // earlier.
    if (!p.DateFormat.empty())
        g.FScale.DateFormat = p.DateFormat;
    if (!p.TimeFormat.empty())
        g.FScale.TimeFormat = p.TimeFormat;
    g.FScale.bXValueVisible = p.bXValueVisible ? 1 : 0;
    g.FScale.XValueHeight = p.XValueHeight;
    g.FEventData = FEventData;
    g.FEventColorList = FEventColorList;
}

// Draws the axes and limit lines of the shown item, then the points of all items on that one
// scale, then the header, and last picks the page colour. With no item shown the first one stands
// in. SPCsize has already filled the bitmap when it calls here, so a colour chosen now does not
// change that fill.
void TMControlChartPaint::SPCGlaf() {
    if (FComboItems.empty() || FParams.Count() == 0)
        return;
    int shown = ShownItem();
    if (shown < 0)
        shown = 0;
    // Parameters and data are separate lists and may differ in length, so the index is checked
    // against the data as well.
    if (shown >= FChartDataArray.Count())
        return;
    PParamRec &p = *FParams.Items(shown);
    TDataManager &list = FChartDataArray.Items(shown);
    const bool xChart = FButtonNo == KTypeXbarR || FButtonNo == KTypeXbarS || FButtonNo == KTypeXbar;
    const bool second = FButtonNo == KTypeXbarR || FButtonNo == KTypeXbarS || FButtonNo == KTypeR || FButtonNo == KTypeS;

    LoadShownItem(shown);
    {
        // The block ends the loan before PaintSeries runs, because that method reads the records
        // from FChartDataArray and lends them anew. An empty list ends the whole paint here, with
        // the other items undrawn too.
        TLentRecords lent(FPage.FChartData, list);
        if (FPage.FChartData.Count() == 0)
            return;
        if (xChart) {
            const TDivision d = TimeDivision(p, FXRect.Width());
            FPage.FXWidth = static_cast<int32_t>(FXWidth);
            PaintX(p, d.N, d.XScal);
        }
        if (second) {
            // Divided again for the lower plot's own width, which also refreshes FXWidth.
            const TDivision d = TimeDivision(p, FURect.Width());
            FPage.FXWidth = static_cast<int32_t>(FXWidth);
            PaintSecond(p, d.N, d.XScal);
        }
    }
    // The marks' positions, for clicks on the event strip.
    if (FPage.FEventData.Count() == FEventData.Count())
        for (int i = 0; i < FEventData.Count(); ++i)
            FEventData.Items(i)->ex = FPage.FEventData.Items(i)->ex;
    for (int k = 0; k < FParams.Count() && k < FChartDataArray.Count(); ++k)
        PaintSeries(k, xChart, second);
    PaintHeader(p, list);

    // The page takes the colour of the newest rule hit of the first item that has one.
    if (!FbAlarmVisible) {
        FFormColor = p.FormColor;
        return;
    }
    for (int k = 0; k < FChartDataArray.Count(); ++k) {
        const TDataManager &l = FChartDataArray.Items(k);
        if (l.Count() == 0 || !p.RuleBkChange)
            continue;
        // The last record alone decides for an item; a hit in an older record does not colour the
        // page.
        const TDataRec &r = l.Items(l.Count() - 1);
        if (p.XGrapDrow && r.Xrule != 0) {
            FFormColor = GetRuleColor(p.Rules, r.Xrule);
            return;
        }
        if (!p.RSGrapDrow) {
            FFormColor = p.FormColor;
            continue;
        }
        const int rule = FVisibleGrap == KGrapS ? r.Srule : r.Rrule;
        if (rule != 0) {
            FFormColor = GetRuleColor(p.Rules, rule);
            return;
        }
        FFormColor = p.FormColor;
    }
}

// Builds the corner points of a stepped centre line, two per record, so that joining them also
// draws the vertical jumps. It reads the page's records and therefore works only while they are
// lent. A record for which row gives nothing keeps the level of the one before, and startY serves
// until a first level is found.
std::vector<TPoint>
TMControlChartPaint::CentreSteps(const TRect &rect, int startY,
                                 const std::function<std::optional<int>(const TDataRec &)> &row) const {
    std::vector<TPoint> steps;
    int y = startY;
    const TDataManager &l = FPage.FChartData;
    for (int j = 0; j < l.Count(); ++j) {
        const TDataRec &r = l.Items(j);
        // The first record stands in as its own predecessor, and FMaxTime as the successor of the
        // last, so neither lookup leaves the list.
        const TStepSpan span = FLotType ? LotStepSpan(rect, LotStepSlot(j, l.Count(), FLotCnt, FXShift), FLotCnt)
                                        : TimeStepSpan(rect, r.pTime, l.Items(std::max(j - 1, 0)).pTime,
                                                       j + 1 < l.Count() ? l.Items(j + 1).pTime : FMaxTime,
                                                       FMaxTime, FTimeWidth);
        y = row(r).value_or(y);
        steps.push_back({span.X1, y});
        steps.push_back({span.X2, y});
    }
    return steps;
}

// Draws the X chart's scale, range markers and limit lines for the shown item, with N divisions of
// xScal pixels each. The points follow in PaintSeries, which relies on the value range settled
// here.
void TMControlChartPaint::PaintX(const PParamRec &p, int N, double xScal) {
    TControlChartPaint &g = FPage;
    TCanvas &c = FBitmap.Canvas();
    const int H = FXRect.Height();
    // Automatic lines come from the calculated values, otherwise the fixed ones of the style
    // apply.
    const bool automatic = p.XVStyle.At;
    FXAvl = automatic ? p.CalcXCL : p.XVStyle.vCL;
    FXUCL = automatic ? p.CalcXUCL : p.XVStyle.vUCL;
    FXLCL = automatic ? p.CalcXLCL : p.XVStyle.vLCL;
    // A zero range would divide by zero when the sections are counted below.
    if (FXGrapValHight == 0)
        FXGrapValHight = 1.0;
    // Aims at about one section per 30 pixels, lets renjiY choose the step and then counts the
    // whole steps in the range. A range of 1.0 with a step of 0.3 gives M = 3.
    int M = H / 30 - 1;
    FXGrapValRengi = renjiY(M, FXGrapValHight);
    M = static_cast<int>(std::trunc(FXGrapValHight / FXGrapValRengi));
    FhSectionCount = M;
    // The range lies evenly about its centre: centre 10 and height 4 run from 8 to 12.
    FXYScaleMaxValue = FXGrapCenter + FXGrapValHight / 2;
    FXYScaleMinValue = FXGrapCenter - FXGrapValHight / 2;
    StoreScale(*FParams.Items(ShownItem() < 0 ? 0 : ShownItem()));

    g.FXAvl = FXAvl, g.FXUCL = FXUCL, g.FXLCL = FXLCL;
    // The painter's limit lines take the chart's lines in force from the style.
    g.FXVStyle.vCL = FXAvl, g.FXVStyle.vUCL = FXUCL, g.FXVStyle.vLCL = FXLCL;
    g.FXGrapValHight = FXGrapValHight;
    g.FXGrapCenter = FXGrapCenter;
    g.ScalPrint(FXRect, N, M, FTimeWidth, xScal, FXWidth, FXGrapValRengi, FXGrapValHight, FXGrapCenter);

    // The sampling range's start and end markers; on a time axis each says its time, the end's
    // text standing left of its triangle so that it stays inside the chart.
    const double span = FTimeWidth / 86400.0;
    // Turns a time into a pixel column by its share of the window, so a time half an hour before
    // the end of a two-hour window lands at 0.75 of the width. An empty window yields the left
    // edge.
    auto timeX = [&](TDateTime t) {
        return static_cast<int>(std::trunc(span > 0 ? (t - (FMaxTime - span)) / span * FXRect.Width() : 0)) +
               FXRect.Left;
    };
    c.Font.SetSize(9);
    c.SetBkMode(bkTransparent);
    const int half = c.TextWidth("▼") / 2;
    const int halfUp = c.TextWidth("▲") / 2;
    int xs = FLotType ? static_cast<int>(std::trunc(FXRect.Width() * FHistoStrPos)) + FXRect.Left - half
                      : timeX(FHistoStrTime) - half;
    // Keeps the marker's middle between the frame's edges when the start lies outside the window.
    // The bounds are valid as long as Right is not less than Left.
    xs = std::clamp(xs, FXRect.Left - half, FXRect.Right - half);
    c.Font.Color = clRed;
    TControlChartPaint::DrawSankaku(c, clRed, xs, FXRect.Top - 12, 0);
    if (!FLotType)
        c.TextOut(xs + 14, FXRect.Top - 14, DateTimeToText(FHistoStrTime));
    c.Font.Color = clBlack;
    if (FLotType) {
        c.Font.Color = clRed;
        const int xf = static_cast<int>(std::trunc(FXRect.Width() * FHistoFinPos)) + FXRect.Left - halfUp;
        TControlChartPaint::DrawSankaku(c, clRed, xf, FXRect.Bottom, 1);
    } else {
        const std::string fin = DateTimeToText(FHistoFinTime);
        const int w = c.TextWidth(fin);
        // xf is the left end of the text, set so that the text ends at the marked time. The two
        // limits below keep that end between just left of the frame and its right edge.
        int xf = timeX(FHistoFinTime) - w;
        xf = std::max(xf, FXRect.Left - w - halfUp);
        xf = std::min(xf, FXRect.Right - w);
        c.Font.Color = clRed;
        c.TextOut(xf - 14, FXRect.Bottom, fin);
        TControlChartPaint::DrawSankaku(c, clRed, xf + w - 7, FXRect.Bottom, 1);
    }
    c.Font.Color = clBlack;

    g.FreeLines(g.FXVStyle, 0, FXRect);

    // Centre line: one line, or a step per record when the records carry their own lines.
    c.Pen = TPen{p.XCLPen.cl, std::max(p.XCLPen.wi, 1), static_cast<TPenStyle>(p.XCLPen.st)};
    c.Font.Color = p.XCLPen.cl;
    int y = g.XValueY(FXAvl);
    if (p.RecLines) {
        // A centre line that TryXValueY cannot place is logged with the scale in use, and the step
        // before it is carried on.
        const std::vector<TPoint> steps = CentreSteps(FXRect, y, [&](const TDataRec &r) -> std::optional<int> {
            int row = 0;
            if (g.TryXValueY(r.xcl, row))
                return row;
            AppendLog(FloatToText(r.xcl) + "/" + FloatToText(FXGrapCenter) + "/" + FloatToText(FXGrapValHight));
            return std::nullopt;
        });
        if (!steps.empty()) {
            // The label drawn by ControlNum should match the end of the stepped line, so row and
            // value are taken from the last record. This holds even when the line itself is
            // switched off.
            y = steps.back().Y;
            FXAvl = g.FChartData.Items(g.FChartData.Count() - 1).xcl;
        }
        if (p.XVStyle.bCL && !steps.empty()) {
            // Steps may lie outside the value range, and the clip keeps them from running over the
            // rest of the page.
            c.SetClipRect(FXRect);
            c.Polyline(steps);
            c.RemoveClip();
        }
    } else if (p.XVStyle.bCL) {
        g.MoveToLine(y, y, FXRect);
    }
    c.Pen = TPen{clBlack, 1, psSolid};
    g.ControlNum(FXRect, y, FXAvl, p.XVStyle.nCL, p.XVStyle.bCLVal, p.XVStyle.bnCL);
    if (p.DrowGrap == KGrapS || p.DrowGrap == KGrapR)
        g.LineStract(g.FXVStyle, 1, FXRect);
    c.Pen = TPen{clBlack, 1, psSolid};
}

// Draws the scale and limit lines of the R or S chart in FURect, with p.DrowGrap choosing between
// them. Any other kind gets its scale and no lines.
void TMControlChartPaint::PaintSecond(const PParamRec &p, int N, double xScal) {
    TControlChartPaint &g = FPage;
    TCanvas &c = FBitmap.Canvas();
    auto lines = [](const TGrapViewStyles &v, double cl, double u, double l, double &acl, double &au, double &al) {
        acl = v.At ? cl : v.vCL;
        au = v.At ? u : v.vUCL;
        al = v.At ? l : v.vLCL;
    };
    // Both sets are settled whichever chart is shown, since both are passed on to the page painter
    // further down.
    lines(p.RVStyle, p.CalcRCL, p.CalcRUCL, p.CalcRLCL, FRAvl, FRUCL, FRLCL);
    lines(p.SVStyle, p.CalcSCL, p.CalcSUCL, p.CalcSLCL, FSAvl, FSUCL, FSLCL);
    if (FRGrapValHight == 0)
        FRGrapValHight = 1.0;
    int M = FURect.Height() / 30 - 1;
    FRGrapValRengi = renjiY(M, FRGrapValHight);
    M = static_cast<int>(std::trunc(FRGrapValHight / FRGrapValRengi));
    g.FRGrapValHight = FRGrapValHight;
    g.FRGrapCenter = FRGrapCenter;
    g.ScalPrint(FURect, N, M, FTimeWidth, xScal, FXWidth, FRGrapValRengi, FRGrapValHight, FRGrapCenter);

    const bool s = p.DrowGrap == KGrapS;
    if (p.DrowGrap != KGrapS && p.DrowGrap != KGrapR)
        return;
    c.Pen.Color = clBlue;
    g.FreeLines(s ? g.FSVStyle : g.FRVStyle, s ? 20 : 10, FURect);
    const TGrapViewStyles &v = s ? p.SVStyle : p.RVStyle;
    const double cl = s ? FSAvl : FRAvl, ucl = s ? FSUCL : FRUCL;
    g.FRAvl = FRAvl, g.FRUCL = FRUCL, g.FRLCL = FRLCL;
    g.FSAvl = FSAvl, g.FSUCL = FSUCL, g.FSLCL = FSLCL;
    g.FRVStyle.vCL = FRAvl, g.FRVStyle.vUCL = FRUCL, g.FRVStyle.vLCL = FRLCL;
    g.FSVStyle.vCL = FSAvl, g.FSVStyle.vUCL = FSUCL, g.FSVStyle.vLCL = FSLCL;

    c.Pen = TPen{p.RCLPen.cl, std::max(p.RCLPen.wi, 1), static_cast<TPenStyle>(p.RCLPen.st)};
    const int y = g.SecondValueY(cl);
    if (v.bCL) {
        if (p.RecLines) {
            // A record's own centre line counts only with automatic lines; fixed ones hold throughout.
            const bool own = s ? p.SVStyle.At : p.RVStyle.At;
            const std::vector<TPoint> steps = CentreSteps(FURect, y, [&](const TDataRec &r) -> std::optional<int> {
                int row = 0;
                if (g.TrySecondValueY(own ? (s ? r.scl : r.rcl) : cl, row))
                    return row;
                return std::nullopt;
            });
            c.SetClipRect(FURect);
            c.Polyline(steps);
            c.RemoveClip();
        } else {
            g.MoveToLine(y, y, FURect);
        }
    }
    c.Pen = TPen{clBlack, 1, psSolid};
    // Unlike the X chart, the label keeps the chart's own centre line even when the records carry
    // theirs.
    g.ControlNum(FURect, y, cl, v.nCL, v.bCLVal, v.bnCL);
    // An upper limit of exactly 0 counts as having no limits to draw.
    if (ucl != 0)
        g.LineStract(s ? g.FSVStyle : g.FRVStyle, 2, FURect);
    c.Pen = TPen{clBlack, 1, psSolid};
}

// Plots one item's points and rule marks on the scale set for the shown item, so PaintX and
// PaintSecond must have run for the plots in use. It switches the page painter to this item's
// rules and chart kind and leaves them so.
void TMControlChartPaint::PaintSeries(int k, bool xChart, bool second) {
    const PParamRec &q = *FParams.Items(k);
    TDataManager &list = FChartDataArray.Items(k);
    TCanvas &c = FBitmap.Canvas();
    const double span = FTimeWidth / 86400.0;
    const int count = list.Count();
    FPage.FRule = q.Rules;
    FPage.bRuleRDisp = q.RuleRDisp;
    FPage.FVisibleGrap = q.DrowGrap;

    // Runs once per plot: joined points with their markers, then the optional min-max bars, then
    // the rule marks. It stores pixel positions in the records, which the later steps need.
    auto walk = [&](const TRect &rect, const TItemPen &pen, bool x, bool lineAlways) {
        const TGrapLineStyles style = LineStyle(pen);
        c.SetClipRect(rect);
        int P = 0, drawn = 0;
        TColor last = -1;
        for (int j = 0; j < count; ++j) {
            TDataRec &r = list.Items(j);
            // Drops the oldest records when there are more than the lots shown. With 25 records
            // and FLotCnt 20, j = 0 to 4 are skipped.
            if (FLotType && FLotCnt < count - j)
                continue;
            // Counted before the visibility check, so a hidden record still occupies its place on
            // the lot axis.
            ++P;
            if (!r.Visible)
                continue;
            int px;
            if (FLotType) {
                int slot = P;
                // Too few records are set against the right end: with 3 records and 10 lots the
                // first takes slot 10 + 1 - 3 = 8. A positive FXShift of 2 moves it on to slot 6;
                // a negative one has no effect here.
                if (count < FLotCnt)
                    slot = FXShift > 0 ? FLotCnt + P - count - FXShift : FLotCnt + P - count;
                px = static_cast<int>(std::trunc(double(slot) / (FLotCnt + 1) * rect.Width())) + rect.Left;
            } else {
                px = static_cast<int>(std::trunc(span > 0 ? (1 - (FMaxTime - r.pTime) / span) * rect.Width() : 0)) +
                     rect.Left;
            }
            const double value = x ? r.xave : (q.DrowGrap == KGrapR ? r.rave : r.save);
            const int py = x ? ValueToPixel(rect, value, FXGrapCenter, FXGrapValHight)
                             : ValueToPixel(rect, value, FRGrapCenter, FRGrapValHight);
            r.xx = px;
            (x ? r.xy : r.ry) = py;
            TColor colour = pen.cl;
            // A line takes the mark colour only when the marked record before it had the same one.
            // Marks of red, red, blue give pen colour, red, pen colour. Unmarked records leave the
            // remembered colour as it is.
            if (r.MarkColor != -1) {
                if (r.MarkColor == last)
                    colour = r.MarkColor;
                last = r.MarkColor;
            }
            c.Pen = TPen{colour, pen.wi, static_cast<TPenStyle>(pen.st)};
            c.Brush = TBrush{pen.cl, bsSolid};
            if (lineAlways || pen.wi > 0) {
                // With LineDeficit set, a hidden neighbour breaks the line; without it the line
                // bridges the gap. The first point drawn always starts a new line, having nothing
                // to connect to.
                const bool joined = j > 0 && (list.Items(j - 1).Visible || !q.LineDeficit);
                if (drawn == 0 || !joined)
                    c.MoveTo(px, py);
                else
                    c.LineTo(px, py);
            }
            const int rule = x ? r.Xrule : (q.DrowGrap == KGrapS ? r.Srule : r.Rrule);
            if (x || q.DrowGrap == KGrapS || q.DrowGrap == KGrapR)
                FPage.DrawMarker(c, px, py, rule, r.MarkColor, style);
            ++drawn;
        }
        // A second pass, because it uses the columns stored by the first. The bars cross the
        // markers, so each marker is drawn again on top.
        if (x && q.UseMinMaxLine) {
            c.Pen = TPen{pen.cl, 2, psSolid};
            for (int j = 0; j < count; ++j) {
                const TDataRec &r = list.Items(j);
                // A hidden record was given no place in this paint.
                if ((FLotType && FLotCnt < count - j) || !r.Visible)
                    continue;
                const int top = ValueToPixel(rect, r.xmax, FXGrapCenter, FXGrapValHight);
                const int bottom = ValueToPixel(rect, r.xmin, FXGrapCenter, FXGrapValHight);
                c.Polyline({{r.xx, top}, {r.xx, bottom}});
                c.Polyline({{r.xx - 4, top}, {r.xx + 3, top}});
                c.Polyline({{r.xx - 4, bottom}, {r.xx + 3, bottom}});
                FPage.DrawMarker(c, r.xx, r.xy, r.Xrule, r.MarkColor, style);
            }
        }
        // Has to follow the loops above, since the swap takes the records out of list. The loan
        // ends with this call of walk, so the second plot finds them in place again.
        TLentRecords lent(FPage.FChartData, list);
        FPage.DrowRule(c, rect, x ? 0 : q.DrowGrap);
        c.RemoveClip();
    };
    // The X line is left out when its pen width is 0, while the second chart's line is drawn
    // regardless.
    if (xChart)
        walk(FXRect, q.XLine, true, false);
    if (second)
        walk(FURect, q.RLine, false, true);
    c.Pen = TPen{clBlack, 1, psSolid};
}

// Works out the spread within and between groups and returns both as finished texts. There is no
// result with a single sample per group or fewer than two visible records, which also keeps the
// division by visible - 1 valid.
std::optional<std::pair<std::string, std::string>> TMControlChartPaint::SigmaHeader(const PParamRec &p,
                                                                                     const TDataManager &list) {
    int visible = 0;
    for (int i = 0; i < list.Count(); ++i)
        visible += list.Items(i).Visible ? 1 : 0;
    if (p.MaxRow <= 1 || list.Count() <= 1 || visible <= 1)
        return std::nullopt;
    double sw = 0, sb = 0;
    if (p.DrowGrap == KGrapR) {
        // The mean range over d2 estimates the spread within groups: a mean range of 2.326 with 5
        // samples gives 1.0. If the group averages then have a variance of 0.45, the between part
        // is sqrt(0.45 - 1.0 / 5) = 0.5.
        sw = p.RGrpAve / SpcD2(p.MaxRow);
        double v = 0;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Items(i).Visible)
                v += (list.Items(i).xave - p.XGrpAve) * (list.Items(i).xave - p.XGrpAve);
        v /= visible - 1;
        // The within part can exceed the variance of the averages, and the absolute value keeps
        // the root real.
        sb = std::sqrt(std::fabs(v - sw * sw / p.MaxRow));
    } else {
        // Up to 20 samples the factor comes from the table, beyond that from the approximation 1 -
        // 1/(4n), which is 0.99 for 25.
        sw = p.SGrpAve / (p.MaxRow <= 20 ? SpcC4(p.MaxRow) : 1 - 1.0 / (4 * p.MaxRow));
        double v = 0;
        int n = 0;
        for (int i = 0; i < list.Count(); ++i) {
            const TDataRec &r = list.Items(i);
            // This variance is taken over single samples and not group averages, so the within
            // part is subtracted below without dividing by the group size.
            for (int j = 1; j <= KMaxSamples; ++j)
                if (IsValidSample(r.rDat[j]) && j <= p.MaxRow) {
                    v += (r.rDat[j] - p.XGrpAve) * (r.rDat[j] - p.XGrpAve);
                    ++n;
                }
        }
        v = n > 1 ? v / (n - 1) : 0;
        sb = std::sqrt(std::fabs(v - sw * sw));
    }
    // A document's count beyond what a double shows only costs time.
    const int decimals = p.Sp ? std::clamp(p.Spcnt, 0, 30) : 3;
    // Gives a minimum field width from the size of the exponent: 250 and 0.004 both give 3, while
    // 0 and 1 give 0. Printf pads to it but never cuts a longer number.
    auto digits = [](double v) {
        const double m = v == 0 ? 0 : std::fabs(std::log10(std::fabs(v)));
        return m > 0 ? 1 + static_cast<int>(std::trunc(m)) : 0;
    };
    // The last record's average decides the notation for both figures, so they appear in the same
    // form.
    const double last = list.Items(list.Count() - 1).xave;
    const bool shortForm = !p.Cp && NeedsShortForm(last);
    return std::pair{std::string("群内変動(σw)") + " : " +
                         (shortForm ? FormatShort(sw) : Printf("%*.*f", digits(sw), decimals, sw)),
                     std::string("群間変動(σb)") + " : " +
                         (shortForm ? FormatShort(sb) : Printf("%*.*f", digits(sb), decimals, sb))};
}

void TMControlChartPaint::PaintHeader(const PParamRec &p, const TDataManager &list) {
    TCanvas &c = FBitmap.Canvas();
    c.Font.Color = clBlack;
    c.Font.SetSize(11);
    c.Font.Style = fsBold;
    c.SetBkMode(bkTransparent);
    c.TextOut(FormLeft + 60, FXRect.Top - 30, "n : " + std::to_string(p.MaxRow));
    if (const auto texts = SigmaHeader(p, list)) {
        c.TextOut(FXRect.Left + 90, FXRect.Top - 30, texts->first);
        // The offset is measured in the bold size 11 font still in force, which leaves 30 pixels
        // between the two texts.
        c.TextOut(c.TextWidth(texts->first) + FXRect.Left + 120, FXRect.Top - 30, texts->second);
    }
    c.Font.SetSize(10);
    c.Font.Style = 0;
}

// Fills FDataList as columns of cells: column 0 holds the headings, the others one record apiece
// with the newest first. Rows 0 to 2 are name or time, average and spread, followed by the samples
// and then the additional values. An index outside the items leaves the present list untouched.
void TMControlChartPaint::FileLoad(int k) {
    if (FComboItems.empty() || k < 0 || k >= FParams.Count())
        return;
    FComboIndex = std::min(k, static_cast<int>(FComboItems.size()) - 1);
    const PParamRec &p = *FParams.Items(k);
    const int acc = std::clamp(p.accCnt, 0, KAccCount);
    FDataListRows = p.MaxRow + acc + 3;
    const TDataManager *list = k < FChartDataArray.Count() ? &FChartDataArray.Items(k) : nullptr;
    const int n = list ? list->Count() : 0;
    // At most the 1000 newest records are listed, plus the heading column. Without data this is 1,
    // so the loop that uses list never starts and a null pointer is not followed.
    const int columns = std::min(n, 1000) + 1;
    FDataList.assign(static_cast<size_t>(columns), std::vector<std::string>(static_cast<size_t>(FDataListRows)));
    std::vector<std::string> &head = FDataList[0];
    for (int j = 1; j <= p.MaxRow; ++j) {
        // Samples past the end of the name table share its last entry.
        const std::string &name = p.DataNames[std::min(j, KItemDataNames)];
        head[static_cast<size_t>(j + 2)] = name.empty() ? "Data" + std::to_string(j) : name;
    }
    for (int j = 1; j <= acc; ++j) {
        // These names follow the sample names directly: with MaxRow 5 the second additional value
        // reads DataNames[7] and goes to row 9.
        const int at = p.MaxRow + j;
        const std::string &name = at <= KItemDataNames ? p.DataNames[at] : std::string();
        head[static_cast<size_t>(p.MaxRow + 2 + j)] = name.empty() ? "Inf" + std::to_string(j) : name;
    }
    head[0] = FLotType ? "Name" : "Time";
    head[1] = p.MaxRow < 2 ? "X" : "Xbar";
    head[2] = p.DrowGrap == KGrapR ? (p.MaxRow < 2 ? "Rs" : "R") : "S";
    try {
        for (int col = 1; col < columns; ++col) {
            const TDataRec &r = list->Items(n - col);
            std::vector<std::string> &cells = FDataList[static_cast<size_t>(col)];
            // A record outside the time window keeps its column, which stays blank, so later
            // columns do not move up.
            if (!FLotType && (r.pTime < FMaxTime - FTimeWidth / 86400.0 || r.pTime > FMaxTime))
                continue;
            if (FLotType) {
                cells[0] = r.mLot;
            } else {
                const TCalendarTime t = DecodeDateTime(r.pTime);
                char text[32];
                std::snprintf(text, sizeof text, "%02d/%02d %02d:%02d:%02d", t.Month, t.Day, t.Hour, t.Minute,
                              t.Second);
                cells[0] = text;
            }
            const double second = FVisibleGrap == KGrapS ? r.save : r.rave;
            // The record's average decides between short and plain form, so the number cells of a
            // column share one notation.
            auto put = [&](int row, double v, int width, int decimals) {
                cells[static_cast<size_t>(row)] = !p.Cp && NeedsShortForm(r.xave) ? FormatShort(v)
                                                                                    : Printf("%*.*f", width, decimals, v);
            };
            int w = 0, d = 0;
            ValueWidth(w, d, p, r.xave, 1);
            put(1, r.xave, w, d);
            ValueWidth(w, d, p, second, 1);
            put(2, second, w, d);
            for (int j = 1; j <= p.MaxRow; ++j) {
                // Invalid samples leave an empty cell. Valid ones use the width and decimals last
                // worked out for the spread value above.
                if (IsValidSample(r.rDat[j]))
                    put(j + 2, r.rDat[j], w, d);
            }
            for (int j = 1; j <= acc; ++j)
                cells[static_cast<size_t>(p.MaxRow + 2 + j)] = r.accDat[j];
        }
    } catch (const std::exception &) {
        // What was filled stands.
    }
}
