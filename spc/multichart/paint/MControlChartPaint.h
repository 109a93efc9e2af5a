// TMControlChartPaint: the drawing half of the multi chart. It lays the page out for the chart
// type, frames the chart areas, and paints the control charts: the shown item's grid, labels,
// free lines, centre line and limits through the control chart's own painter, then the series of
// every item over one another, each in its own pens, markers and rule labels. It also fills the
// data list of the shown item.
#pragma once

#include "platform/ui/Bitmap.h"
#include "spc/controlchart/paint/ControlChartPaint.h"
#include "spc/charts/common/SpreadsheetSink.h"
#include "spc/multichart/engine/MControlChartCalc.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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

    // The readout balloon: hidden, or the title and lines at (X, Y), opening to the left of
    // the point when Left; Error for the error look.
    struct TBalloonState {
        bool Visible = false;
        bool Error = false;
        bool Left = false;
        int X = 0, Y = 0;
        std::string Title;
        std::vector<std::string> Text;
    };
    TBalloonState FBalloon;
    // The popup menu ("イベント入力") is attached to the paint box.
    bool FPopupAttached = false;
    double FEventPos = 0; // x of the last click in a chart area, as a fraction of the X chart's width
    // The histogram's drag zoom: 0 none, 1 dragging, 2 band chosen; the band in pixels and values.
    int FDragZoomStatus = 0;
    TRect FDragZoomPT{};
    double FDragZoomHMaxVal = 0, FDragZoomHMinVal = 0;
    bool FCrossCursor = false;

    // Mouse on the paint box: readout and drag band, button down (drag start) and up (point
    // jump, popup menu, event marks, drag end, sampling range).
    void PaintBox1MouseMove(bool leftButton, int X, int Y);
    void PaintBox1MouseDown(bool leftButton, int X, int Y);
    void DatePos(int X, int Y);
    // "イベント入力": a new event at the click; on OK it is stored and marked.
    void InputEventExecute();
    // The readout of record r of item k: X chart, or the second chart.
    TBalloonState Readout(int k, const TDataRec &r, bool xChart) const;

    // Zoom and shift of the X chart ("拡大", "縮小", "リセット", up, down, lower "リセット") and of
    // the second chart.
    void Button16Click();
    void Button17Click();
    void Button18Click();
    void Button5Click();
    void Button6Click();
    void Button14Click();
    void Button19Click();
    void Button20Click();
    void Button21Click();
    void Button8Click();
    void Button9Click();
    void Button15Click();

    // The histogram of the shown item: counts per section (1-based), boundary pixels
    // (0..FhSectionCount), the count axis's top, the smallest and largest value used, the
    // statistics table (rows 1..16) and the samples left out (at most KOutDataMax).
    std::vector<int> FSSCnt, FBdPoint;
    int FhCntHight = 0;
    double FHMaxVal = 0, FHMinVal = 0;
    std::vector<std::string> FHistoListData = std::vector<std::string>(17);
    static constexpr int KOutDataMax = 1000;
    int FOutCnt = 0;
    std::vector<TOD> FOutData;
    bool FbOutDataDiv = false;
    bool FOutListVisible = false; // the "一覧" button
    int FHistoTableFont = 10, FHistoTableWidth = 0; // the table's font and width, from the layout
    // Computes the shown item's histogram and, on the histogram page, paints it.
    void SPCHGrap();
    // The side histogram beside the X chart, and the statistics table under it.
    void HistoGrap();
    void DrawminiHistData();
    // A histogram label: "%.2g" for very large or small values unless the item fixes its
    // decimals, else decimals places, the exponent form when that is narrower than a wide text.
    std::string Hfnc2(const PParamRec &p, int decimals, int width, double value);
    // "一覧": the samples the histogram left out.
    void OutData();

    // Output: the page on the printer; the shown item's records and the page's picture into a
    // spreadsheet (a workbook file the user names when SpreadsheetSink is not set).
    void BitmapHardCopy();
    void BitmapCopy();
    std::function<std::unique_ptr<TSpreadsheetSink>()> SpreadsheetSink;

    void SPCsize() override;
    void DrawFrame(const TRect &rect, int caption);
    void SPCGlaf();
    // The two texts of the sigma header over the X chart (within and between subgroups) for an
    // item and its records; none when the item has one value a subgroup or fewer than two
    // visible records.
    static std::optional<std::pair<std::string, std::string>> SigmaHeader(const PParamRec &p,
                                                                          const TDataManager &list);
    void FileLoad(int item) override;
    void ReSize() override { SPCsize(); }

protected:
    // The event dialog (mode 0 a new event, 1 an existing one); true on OK.
    virtual bool EventDialog(TEventDataRec & /*data*/, bool & /*btime*/, int /*mode*/) { return false; }
    // The list of left-out samples; the split choice comes back in divided.
    virtual void OutDataDialog(const PParamRec & /*p*/, bool & /*divided*/) {}
    // The data list shows column col and takes the focus.
    virtual void FocusDataList(int /*col*/) {}

private:
    void EditEventAt(int X);
    // The histogram's records: indexes of the shown item's records in the sampling range,
    // newest first.
    std::vector<int> HistogramRecords(const TDataManager &list) const;
    // Record n of N as a fraction of the lot axis (its slot over the slots plus one).
    double LotFraction(int n, int N) const;
    void Hfnc0(const PParamRec &p, const std::string &from, const std::string &to);
    void Hfnc1(const PParamRec &p, const THistoLine &pen, const std::string &label, int offset, int position);
    void DragBand(int X, int Y);
    void LoadShownItem(int shown);
    void PaintX(const PParamRec &p, int N, double xScal);
    void PaintSecond(const PParamRec &p, int N, double xScal);
    void PaintSeries(int k, bool xChart, bool second);
    void PaintHeader(const PParamRec &p, const TDataManager &list);
    // The per-record centre line's steps, each centred on its record, at the rows given; a record
    // whose row cannot be computed keeps the previous step's row (startY for the first).
    std::vector<TPoint> CentreSteps(const TRect &rect, int startY,
                                    const std::function<std::optional<int>(const TDataRec &)> &row) const;
    struct TDivision {
        int N = 0;
        double XScal = 0;
    };
    TDivision TimeDivision(const PParamRec &p, int width);
};
