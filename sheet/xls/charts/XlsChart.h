// The chart model of an XLS chart: series, chart groups, axes, legend, title and labels read from
// the chart's records on demand. Only series deletion and legend removal change the records; the
// plain settings live in this object, and what the XLS records cannot take is refused.
#pragma once

#include <vector>

#include "sheet/model/charts/ChartAxes.h"
#include "sheet/model/charts/ChartElements.h"
#include "sheet/model/charts/ChartSeries.h"
#include "sheet/model/charts/ChartTypeOptions.h"
#include "sheet/xls/charts/ChartDef.h"
#include "sheet/xls/charts/SeriesData.h"

namespace sheet {

enum TPlotEmptyCells : int { pecGaps = 0, pecZero = 1, pecInterpolate = 2 };

class TXlsChart : public TZoduVerObject {
public:
    // The chart and its series data stay the caller's and outlive this object; trailing holds
    // the records after the chart's series data (nil: none).
    TXlsChart(TChartDef &chart, TSeriesData *seriesData, TChartFormulaContext context,
              const TMiscRecordList *trailing = nullptr);
    std::u16string ClassName() const override { return u"TXlsChart"; }

    int FileKind() const { return 0; }
    int SubchartCount() const { return 1; }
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
    void RemoveLegend() { FChart.RemoveLegends(); }
    IChart3DOptions Chart3DOptions() const; // null without one
    const IDataLabel &Title() const { return FTitle; }
    const std::vector<IDataLabel> &DataLabels() const { return FDataLabels; }
    void SetDataLabels(std::vector<IDataLabel> labels) { FDataLabels = std::move(labels); }
    bool AreaChartOnly() const;

    int ChartStyle() const { return FChartStyle; }
    void SetChartStyle(int style) { FChartStyle = style; }
    int PlotEmptyCells() const;
    // Both settings are kept in the chart's SHTPROPS record, made when the chart has none, so that
    // they are saved.
    void SetPlotEmptyCells(int mode);
    bool ShowHiddenData() const { return FShowHiddenData; }
    void SetShowHiddenData(bool show);
    double HorizontalGrowth() const { return FHorizontalGrowth; }
    double VerticalGrowth() const { return FVerticalGrowth; }

    // The settings the records cannot take: each raises its message and changes nothing.
    [[noreturn]] void SetTitle(const IDataLabel &title);
    [[noreturn]] void SetLegend(const IChartLegend &legend);
    [[noreturn]] void SetChartAxis(const IChartAxis &axis);
    [[noreturn]] void SetChartOptions(int index, const IChartOptions &options);

private:
    void ReadChart(const TMiscRecordList *trailing);
    // The 0-based place of a top-level series among the SERIES records of the CHART block, which
    // is its column in the series data.
    int FileSeriesIndex(const TChartSeriesRecord &series) const;
    std::vector<TCellValue> CachedValues(int kind, int column, int count) const;
    void CheckSeriesIndex(int index) const;
    TChartShtPropsRecord &SheetProperties();

    TChartDef &FChart;
    TSeriesData *FSeriesData;
    TChartFormulaContext FContext;
    IDataLabel FTitle;
    std::vector<IDataLabel> FDataLabels;
    int FChartStyle = 2;
    int FEmptyCellMode = 0;
    int FEmptyCellSetting = -1; // -1: not set
    bool FShowHiddenData = false;
    double FHorizontalGrowth = 1, FVerticalGrowth = 1;
};

} // namespace sheet
