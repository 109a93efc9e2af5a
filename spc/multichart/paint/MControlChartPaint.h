// TMControlChartPaint: the drawing half of the multi chart. It lays the page out for the chart
// type, frames the chart areas, and paints the control charts: the shown item's grid, labels,
// free lines, centre line and limits through the control chart's own painter, then the series of
// every item over one another, each in its own pens, markers and rule labels. It also fills the
// data list of the shown item.
#pragma once

#include "platform/ui/Bitmap.h"
#include "spc/controlchart/paint/ControlChartPaint.h"
#include "spc/multichart/engine/MControlChartCalc.h"

#include <functional>
#include <string>
#include <vector>

class TMControlChartPaint : public TMControlChartCalc {
public:
    TMControlChartPaint();

    // Size of the paint box; the page is laid out to it.
    int FPaintWidth = 916 - 167, FPaintHeight = 627 - 70;
    int FormLeft = 0;

    // The painter of the shown item's scales and lines; its bitmap is the page.
    TControlChartPaint FPage;
    TBitmap &FBitmap = FPage.FBitmap;
    TRect FXRect, FURect, FMiniHRect, FHRect;
    int FLotLabelHeight = 0;
    std::string FTitleText, FUnitText;
    TDateTime FHistoStrTime = 0, FHistoFinTime = 0;
    double FHistoStrPos = 0, FHistoFinPos = 1;
    double FXGrapValRengi = 0, FRGrapValRengi = 0;
    int FhSectionCount = 0;

    // The data list: cells by column, then row.
    std::vector<std::vector<std::string>> FDataList;
    int FDataListRows = 0;

    void SPCsize() override;
    void DrawFrame(const TRect &rect, int caption);
    void SPCGlaf();
    void FileLoad(int item) override;
    void ReSize() override { SPCsize(); }

private:
    void LoadShownItem(int shown);
    void PaintX(const PParamRec &p, int N, double xScal);
    void PaintSecond(const PParamRec &p, int N, double xScal);
    void PaintSeries(int k, bool xChart, bool second);
    void PaintHeader(const PParamRec &p, const TDataManager &list);
    // The per-record centre line's steps, each centred on its record, at the rows given.
    std::vector<TPoint> CentreSteps(const TRect &rect, const std::function<int(const TDataRec &)> &row) const;
    struct TDivision {
        int N = 0;
        double XScal = 0;
    };
    TDivision TimeDivision(const PParamRec &p, int width);
};
