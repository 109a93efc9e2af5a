// TControlChartPaint: the drawing half of the control chart over its statistics. It keeps the
// page bitmap, the chart rectangles, pens and scale windows, and paints the X chart and the
// second chart (R, Rs or s): grid, axis labels, event strip, lines, points, rule labels and the
// deviation header. The chart form derives from it and lays the page out (SPCsize).
#pragma once

#include "platform/ui/Bitmap.h"
#include "spc/controlchart/calc/ControlChartCalc.h"
#include "spc/controlchart/paint/SpcPaintStyles.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

class TControlChartPaint : public TControlChartCalc {
public:
    TControlChartPaint();

    // Page.
    TBitmap FBitmap;
    TRect FXRect, FRRect, FSRect, FURect, FHRect;
    int FormLeft = 0; // the form's Left, from which the header and label rooms are measured
    TColor FBackColor = clWhite;

    // Scale windows and grids.
    double FRGrapCenter = 0, FRGrapValHight = 0;
    double FXGrapValRengi = 0, FRGrapValRengi = 0;
    bool FAutoScale = false;
    int XScalDot = 70, YScalDot = 30;
    TScaleDrawStyle FScale; // the drawing half of the scale style FCStyle
    TSPCPoint FP;

    // Lot labels and the side histogram's grid.
    int FLotDif = 0, FLot1xx = 0, FLot2xx = 0, FLastxx = 0;
    // The multi chart keeps labels off the right edge whether or not it thins by overlap, and
    // spares only the last lot's label from that.
    bool bLotEdgeAlways = false;
    // The multi chart writes a line label that does not fit in the exponent form, and stands
    // every line label 5 pixels above its line.
    bool bLineLabelsExponent = false;
    // The multi chart draws value lines down to a chart's bottom, over the event strip, and
    // counts a run of event marks of one lot from the last mark drawn.
    bool bMultiChartGrid = false;
    std::array<double, 256> FMiniHistoVal{};
    std::array<int, 256> FMiniHistoPos{};
    int FHLineCnt = 0;

    // Event marks; FEventColorList maps an event type (as text) to its colour.
    TEventManager FEventData;
    std::map<std::string, TColor> FEventColorList;

    // Pens.
    TColor XPenCo = clBlack, RPenCo = clBlack;
    TPenStyle XPenSt = psSolid, RPenSt = psSolid;
    int XPenWi = 1, RPenWi = 1;
    TGrapLineStyles FXLStyle, FRLStyle;     // data lines and markers
    TGrapLineStyles FXSTCStyle, FRSTCStyle; // centre lines
    TGrapLineStyles FXSTStyle, FRSTStyle;   // limits and zone lines
    // Style and width of the free lines 1..7 (their colour is KikakuArrayLStyle).
    TOneBased<TGrapLineStyles, KFreeLineCount> FXKikakuPen{}, FRKikakuPen{}, FSKikakuPen{};
    int FpCL = 0, FpUCL = 0, FpLCL = 0;
    bool FbUseMinMax = false;
    bool FbOpenDiff = false;
    bool bRuleRDisp = false; // rule labels at the end of a run (FRuleParam's display switch)

    // Histogram sampling range and the side histogram.
    TDateTime FHistoStrTime = 0, FHistoFinTime = 0;
    double FHistoStrPos = 0, FHistoFinPos = 1;
    bool FHistob = false;

    // Painting. The paint box only shows the page.
    void SPCGlaf();
    // The grid of the X frame or of the second chart's frame when there is nothing to plot.
    void SPCScalLine(const TRect &ARect);
    void PaintBox1Paint(TCanvas &target) { target.Draw(0, 0, FBitmap); }
    void ScalPrint(const TRect &ARect, int XLCount, int YLCount, double DateSize, double XScal, double Xrenji,
                   double Yrenji, double ValHight, double GrapCenter);
    void Gfnc1(const std::string &Cmt, int xx, int yy, int wi, const std::string &Val);
    void LineStract(TGrapViewStyles &GVS, int Graph, const TRect &ARect);
    // Computed limits with fewer subgroups than they need: the chart says so instead of drawing them.
    bool LimitsPending(const TGrapViewStyles &GVS) const;
    void LimitsNote(const TGrapLineStyles &pen, const TRect &ARect);
    // One step of a per-subgroup line, added to the path that StepLine draws.
    void Gfnc0(const TRect &ARect, int xxfr, int xxto, int yyfr, int yyto, int Cnt, bool bLine);
    void ControlNum(const TRect &ARect, int AVLine, double Value, const std::string &DataName, bool bValue,
                    bool bDataName);
    void MoveToLine(int Num1, int Num2, const TRect &ARect);
    double GetOpenDiffValue(int Graph, double Data) const;
    void DrowRule(TCanvas &canvas, const TRect &Rect, int FVisibleGrap0);
    static void DrawSankaku(TCanvas &canvas, TColor cl, int xx, int yy, int kata);
    void DrawMarker(TCanvas &canvas, int X, int Y, int rule, TColor markColor, const TGrapLineStyles &style);
    // Free lines 1..7 of the X chart (base 0), the R chart (base 10) or the s chart (base 20).
    void FreeLines(const TGrapViewStyles &GVS, int base, const TRect &ARect);
    void TextOutTategaki(int X, int Y, int quarterTurns, const std::string &text);
    void DrowScaleSetSaveCheck();
    // Within-group and between-group deviations of the header; false when they are not shown.
    bool GroupDeviations(double &sigmaW, double &sigmaB) const;

    // Row of a value on the X chart and on the second chart.
    int XValueY(double v) const;
    int SecondValueY(double v) const;
    // False when the row of v cannot be computed (see TryValueToPixel).
    bool TryXValueY(double v, int &y) const;
    bool TrySecondValueY(double v, int &y) const;

    // Automatic scale and the toolbar's zoom and shift buttons.
    void AutoScale();
    void AutoScaleCheck() override;
    void SpbtnAutoScaleClick();
    bool AutoScaleButtonDown() const { return FAutoScaleDown; }
    void Button30Click();
    void Button31Click();
    void Button32Click();
    void Button33Click();
    void Button34Click();
    void Button35Click();
    void Button36Click();
    void Button37Click();
    void Button38Click();
    void Button39Click();
    void Button40Click();
    void Button41Click();

protected:
    // The rebuild of the data window after the automatic scale changed (the navigation's).
    virtual void XRangeChange() { SPCDataCalc(); }
    double XRectRight() const override { return FXRect.Right; }

private:
    struct TXDivision {
        int LineCount = 1;
        double XScal = 0;
    };
    TXDivision XDivision(int width);
    struct TYDivision {
        int LineCount = 1;
        double Step = 1;
    };
    TYDivision YDivision(const TRect &r, double &span, double &step);
    bool SecondIsS() const { return FVisibleGrap == KGrapS; }
    TGrapViewStyles &SecondStyle() { return SecondIsS() ? FSVStyle : FRVStyle; }
    void VerticalGrid(const TRect &ARect, int XLCount, double DateSize, double XScal, double Xrenji);
    void HorizontalGrid(const TRect &ARect, int YLCount, double Yrenji, double ValHight, double GrapCenter);
    void EventStrip();
    void CentreLine(int Graph, const TRect &ARect);
    // A per-subgroup line, one step centred on each subgroup with a defined value.
    struct TStepResult {
        bool Drawn = false;
        double Value = 0; // of the newest step
        int Y = 0;
    };
    TStepResult StepLine(const TRect &ARect, const std::function<double(const TDataRec &)> &value, int Graph,
                         bool bLine);
    void DataLine(int Graph, const TRect &ARect);
    void MinMaxBars(const TRect &ARect);
    void HistoRangeMarkers();
    void HeaderTexts();
    int LabelRoom() const;
    int ChartRowOf(int Graph, const TRect &r, double v) const;

    bool FAutoScaleDown = false;
    std::vector<TPoint> FStepPath; // the per-subgroup line being built by Gfnc0
};
