// The chart model of an XLS chart: series with their formatting and error bars, chart groups,
// axes, legend, plot area, background, title and labels read from the chart's records on demand.
// Series changes, legend removal and the empty-cell and hidden-data settings change the records;
// the chart style and data labels live in this object, and what the records cannot take is refused.
#pragma once

#include <functional>
#include <vector>

#include "sheet/model/charts/ChartAxes.h"
#include "sheet/model/charts/ChartElements.h"
#include "sheet/model/charts/ChartSeries.h"
#include "sheet/model/charts/ChartTypeOptions.h"
#include "sheet/workbook/charts/ChartDef.h"
#include "sheet/workbook/charts/ChartSubstream.h"
#include "sheet/workbook/charts/SeriesData.h"
#include "sheet/workbook/charts/XlsBaseChart.h"

namespace sheet {

enum TPlotEmptyCells : int { pecGaps = 0, pecZero = 1, pecInterpolate = 2 };

class TXlsChart;
using IExcelChart = std::shared_ptr<TXlsChart>;

class TXlsChart : public TXlsBaseChart {
public:
    // The chart and its series data stay the caller's and outlive this object; trailing holds
    // the records after the chart's series data (nil: none).
    TXlsChart(TChartDef &chart, TSeriesData *seriesData, TChartFormulaContext context,
              const TMiscRecordList *trailing = nullptr);
    // A chart of its own substream, as a workbook hands it out: sheetIndex gives the 1-based index
    // of the sheet that holds it (0 once that sheet is gone), and store takes the substream back
    // after every change of its records.
    TXlsChart(std::unique_ptr<TChartSubstream> substream, TChartFormulaContext context,
              std::function<int()> sheetIndex, std::function<void(TChartSubstream &)> store);
    std::u16string ClassName() const override { return u"TXlsChart"; }

    int FileKind() const { return 0; }
    // An XLS chart is one subchart; its series are not counted per subchart.
    int SubchartCount() const { return 1; }
    int SubchartSeriesCount(int) const { return 0; }
    int SeriesCount() const;
    // index is 1-based: core error 5 (SeriesIndex) outside 1..count.
    IChartSeries GetSeries(int index, bool withFormulas, bool withOptions, bool withValues) const;
    // A new series after the last one, made from the definition's references; the new count.
    int AddSeries(const TChartSeries &definition);
    // New references for series index (1-based, checked as for GetSeries).
    void SetSeries(int index, const TChartSeries &definition);
    // Drops the series from the records and its column from the series data.
    void DeleteSeries(int index);

    // The chart groups in drawing order.
    std::vector<IChartOptions> ChartOptions() const;
    std::vector<IChartAxis> Axes() const { return FChart.GetAxes(FContext); }
    IChartLegend Legend() const; // null without one
    void RemoveLegend();
    IChart3DOptions Chart3DOptions() const; // null without one
    // The walls and floor of a 3-D chart, read on first use; nil when the chart formats none.
    const TChartWallOptions *FloorOptions() const { return Wall(1); }
    const TChartWallOptions *SideWallOptions() const { return Wall(2); }
    const TChartWallOptions *BackWallOptions() const { return Wall(0); }
    // The chart area's frame, null when the chart has none.
    const IChartFrameOptions &Background() const { return FBackground; }
    // Computed on the first call.
    IChartPlotArea PlotArea() const;
    const IDataLabel &Title() const { return FTitle; }
    const std::vector<IDataLabel> &DataLabels() const { return FDataLabels; }
    void SetDataLabels(std::vector<IDataLabel> labels) { FDataLabels = std::move(labels); }
    bool AreaChartOnly() const;

    // The default font stays as read.
    [[noreturn]] void SetDefaultFont(const TZvChartFont &font);

    int ChartStyle() const { return FChartStyle; }
    void SetChartStyle(int style) { FChartStyle = style; }
    int PlotEmptyCells() const;
    // Both settings are kept in the chart's SHTPROPS record, made when the chart has none, so that
    // they are saved.
    void SetPlotEmptyCells(int mode);
    bool ShowHiddenData() const { return FShowHiddenData; }
    void SetShowHiddenData(bool show);

    // The settings the records cannot take: each raises its message and changes nothing.
    [[noreturn]] void SetBackground(const IChartFrameOptions &frame);
    [[noreturn]] void SetPlotArea(const IChartPlotArea &plotArea);
    [[noreturn]] void SetTitle(const IDataLabel &title);
    [[noreturn]] void SetLegend(const IChartLegend &legend);
    [[noreturn]] void SetChartAxis(const IChartAxis &axis);
    [[noreturn]] void SetChartOptions(int index, const IChartOptions &options);
    [[noreturn]] void AddSubchart(const IChartOptions &options);
    [[noreturn]] IChartSeries GetSubchartSeries(int subchart, int index, bool withFormulas, bool withOptions,
                                                bool withValues) const;
    [[noreturn]] void SetSubchartSeries(int subchart, int index, const TChartSeries &definition);

private:
    void ReadChart(const TMiscRecordList *trailing);
    void CompleteFonts();
    bool SheetExists() const { return !FSheetIndex || FSheetIndex() > 0; }
    void RecordsChanged();
    IChartOptions GroupOptions(const TChartAxisParentRecord &parent, const TChartChartFormatRecord &format) const;
    void AddErrorBars(TChartSeries &series, const TChartSeriesRecord &linked) const;
    // The 0-based place of a top-level series among the SERIES records of the CHART block, which
    // is its column in the series data.
    int FileSeriesIndex(const TChartSeriesRecord &series) const;
    std::vector<TCellValue> CachedValues(int kind, int column, int count) const;
    void CheckSeriesIndex(int index) const;
    TChartShtPropsRecord &SheetProperties();
    const TChartWallOptions *Wall(int axisKind) const;

    std::unique_ptr<TChartSubstream> FSubstream; // nil when the chart is the caller's
    std::function<void(TChartSubstream &)> FStore;
    TChartDef &FChart;
    TSeriesData *FSeriesData;
    TChartFormulaContext FContext;
    IDataLabel FTitle;
    std::vector<IDataLabel> FDataLabels;
    int FChartStyle = 2;
    int FEmptyCellMode = 0;
    int FEmptyCellSetting = -1; // -1: not set
    bool FShowHiddenData = false;
    bool FPlotAreaAlwaysAutomatic = false;
    bool FXYAutomatic = false;
    bool FHasCrtLayout12A = false;
    IChartFrameOptions FBackground;
    mutable IChartPlotArea FPlotArea;
    mutable std::unique_ptr<TChartWallOptions> FWalls[3];
    mutable bool FWallsRead[3] = {false, false, false};
};

} // namespace sheet
