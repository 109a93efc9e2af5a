// The chart model of a chart held as XLSX chart records: every query reads the records and every
// change edits them in place, so two objects over one chart see each other's changes and the
// writer saves what was changed. Subcharts are the chart-type groups of the plot area, numbered
// 1.. in file order; series are numbered 1.. over all subcharts in order.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "sheet/model/charts/ChartAxes.h"
#include "sheet/model/charts/ChartElements.h"
#include "sheet/model/charts/ChartSeries.h"
#include "sheet/model/charts/ChartTypeOptions.h"
#include "sheet/workbook/charts/ChartReferences.h"
#include "sheet/workbook/charts/XlsBaseChart.h"
#include "sheet/xlsx/writer/ChartRecords.h"
#include "sheet/xlsx/writer/XlsxChartFormats.h"

namespace sheet {

class TXlsxChart : public TXlsBaseChart {
public:
    // context evaluates and names the formulas on the chart's sheet; sheetIndex gives that sheet's
    // 1-based index (0 once it is gone); changed is told after every edit.
    TXlsxChart(std::shared_ptr<TXlsxChartSpaceRecord> space, TChartFormulaContext context,
               std::function<int()> sheetIndex, std::function<void()> changed);
    std::u16string ClassName() const override { return u"TXlsxChart"; }

    bool IsXlsxChart() const { return true; }
    TXlsxChartSpaceRecord &Space() const { return *FSpace; }

    // 1..48, or 101..148 for an extended style; any other stored value reads as 2.
    int ChartStyle() const;
    void SetChartStyle(int style);

    int SubchartCount() const;
    // SubchartPos 1..SubchartCount (core error 5 or 6); 0 for a chart without a plot area.
    int SubchartSeriesCount(int subchartPos) const;
    int SeriesCount() const;
    // One per subchart, in order: bar, area, line, pie (doughnut too), scatter and bubble options;
    // the other kinds answer unknown options.
    std::vector<IChartOptions> ChartOptions() const;
    // The subchart takes the options of its type (adapter error 102 for another type's, 103 and
    // 104 between pie and doughnut; a 3-D area, bar or line subchart raises an invalid cast).
    // Subcharts of other types keep what they have.
    void SetChartOptions(int subchartPos, const IChartOptions &options);

    int PlotEmptyCells() const;
    void SetPlotEmptyCells(int mode);
    bool PlotHiddenCells() const;
    void SetPlotHiddenCells(bool plot);

    // SeriesIndex 1..SeriesCount (core error 5, or 6 without series). Formulas come without the
    // leading "="; values are evaluated on the chart's sheet. Once that sheet is gone: #REF!.
    IChartSeries GetSeries(int seriesIndex, bool withFormulas, bool withValues, bool withOptions) const;
    IChartSeries GetSubchartSeries(int subchartPos, int index, bool withFormulas, bool withValues,
                                   bool withOptions) const;
    // The series takes the definition's formulas: a title starting with "=" becomes a reference,
    // another a literal title; values and categories become references, or literal data when the
    // definition has no formula for them (values as numbers, categories as numbers when they all
    // are, else as texts; each with its format). The point options and error bars replace the
    // series'. Nothing changes once the chart's sheet is gone.
    void SetSeries(int seriesIndex, const TChartSeries &definition);
    void SetSubchartSeries(int subchartPos, int index, const TChartSeries &definition);
    // A new series at the end of the last subchart, its idx and order one above the largest; its
    // SeriesIndex.
    int AddSeries(const TChartSeries &definition);
    // Deleting the only series of a subchart removes the subchart and the axes no other subchart
    // uses.
    void DeleteSeries(int seriesIndex);
    // The whole series' formatting (SeriesIndex checked as for GetSeries): fill, line and what the
    // series' family keeps of marker, smooth line, 3-D bubble, explosion and invert if negative.
    std::unique_ptr<TChartSeriesOptions> GetSeriesOptions(int seriesIndex) const;
    void SetSeriesOptions(int seriesIndex, const TChartSeriesOptions &options);
    // Line and scatter series have a smooth line; bubbles never, the other families always.
    bool GetSmooth(int seriesIndex) const;
    // Only line and scatter series keep it.
    void SetSmooth(int seriesIndex, bool value);

    // A new empty subchart of the chart type (1 area, 2 bar, 3 line, 4 pie, 5 radar, 6 scatter,
    // 8 stock, 9 bubble) on the axis pair axisIndex (0..1, core error 5), after the empty last
    // subcharts are removed.
    void AddSubchart(int chartType, int axisIndex);

    // One pair per axis record that comes first in a chart definition, in axis-list order, with
    // the axis it crosses (core error 182 when that axis is missing).
    std::vector<IChartAxis> Axes() const;
    // The two records of the pair of the axis's group (0 or 1, core error 5; adapter error 106
    // when the chart has no such pair): scale, crossing, position, format, lines, ticks, title.
    void SetChartAxis(const IChartAxis &axis);

    // Null without a title. The text is its formula (with "=") or its literal text as one value.
    IDataLabel Title() const;
    // Null removes the title and keeps the automatic one away.
    void SetTitle(const IDataLabel &title);
    bool HasLegend() const;
    void DeleteLegend();
    // Null without a legend. Setting replaces the legend; null removes it.
    IChartLegend GetChartLegend() const;
    void SetChartLegend(const IChartLegend &legend);

    // The series' labels of every subchart in order: per series its own labels (point index -1)
    // followed by those of its points.
    std::vector<IDataLabel> GetDataLabels() const;
    // Every label is removed, then the series labels (kind 4) given are added; none given leaves
    // the chart without labels. A label whose series is out of range stops the work there.
    void SetDataLabels(const std::vector<IDataLabel> *labels);

    // The chart area's frame; with no frame only the rounded corners are cleared.
    IChartFrameOptions GetBackground() const;
    void SetBackground(const IChartFrameOptions &frame);
    // Null without a plot area; setting null changes nothing.
    IChartPlotArea GetPlotArea() const;
    void SetPlotArea(const IChartPlotArea &area);
    // Null when the wall has no shape properties.
    std::shared_ptr<TChartWallOptions> GetSideWall() const;
    std::shared_ptr<TChartWallOptions> GetBackWall() const;
    std::shared_ptr<TChartWallOptions> GetFloor() const;

    // The chart's fonts: what the chart space's text says over the chart's base fonts.
    TZvChartFont GetDefaultFont() const;
    TZvChartFont GetDefaultLabelFont() const;
    TZvChartFont GetDefaultAxisLabelFont() const;
    TZvChartFont GetDefaultAxisTitleFont() const;
    TZvChartFont GetDefaultTitleFont() const;
    // An empty font clears the chart space's text properties first.
    void SetDefaultFont(const TZvChartFont &font);

    // The embedded shapes are the chart's user shapes: one entry each, whose corners give the
    // anchor an object answers (fractions of the chart area times 4000, truncated).
    int ObjectCount() override;
    std::shared_ptr<TObjectProperties> ObjectPropertiesAt(int objectIndex, bool withShapeOptions) override;

protected:
    // A new object stands by two corners, its anchor's chart units over 4000.
    void ObjectAdded(int object, const TClientAnchor &anchor) override;
    void ObjectDeleted(int object) override;

private:
    TXlsxChartPlotArea *PlotArea() const;
    TXlsxChartDefinition &Subchart(int subchartPos) const;
    // 0 for the primary axis pair, 1 for the secondary: the place of the definition's first axis
    // among the plot area's axes that come first in a definition.
    int AxisIndexOf(const TXlsxChartDefinition &d) const;
    // The API axis of a record; other is the other record of its pair, first says which it is.
    std::unique_ptr<TBaseAxis> AxisOf(const TXlsxChartAxis &record, const TXlsxChartAxis &other, bool first) const;
    void ReadAxisCommon(const TXlsxChartAxis &record, int titleKind, TBaseAxis &axis) const;
    // The axis's title, which it must have, as a label of the kind.
    IDataLabel AxisTitleOf(const TXlsxChartAxis &record, int titleKind) const;
    // The API axis into its record; other is the other API axis of the pair (may be absent).
    void WriteAxis(const TBaseAxis &axis, const TBaseAxis *other, TXlsxChartAxis &record) const;
    void CheckSeriesIndex(int seriesIndex) const;
    bool SheetExists() const { return !FSheetIndex || FSheetIndex() > 0; }
    IChartSeries BuildSeries(const TXlsxChartSer &series, int subchart, bool withFormulas, bool withValues,
                             bool withOptions) const;
    // family is the series' definition's type.
    void WriteSeries(TXlsxChartSer &series, int family, const TChartSeries &definition, std::int64_t newIndex);
    TXlsxChartErrBars ErrorBarsRecord(const TChartErrorBars &bars, bool vertical) const;
    std::unique_ptr<TChartErrorBars> ErrorBarsOf(const TXlsxChartErrBars &bars, bool withFormulas,
                                                 bool withValues) const;
    bool Dates1904() const;
    std::int64_t NextSeriesIndex() const;
    void RemoveSubchart(int position);
    std::u16string FormulaText(const TXlsxChartFormulaRecord &ref) const;
    TXlsxChartFormulaRecord ParseFormula(const std::u16string &text) const;
    // The reference a series title's text names, or none for a literal title.
    std::optional<TXlsxChartFormulaRecord> TitleReference(const std::u16string &text) const;
    std::vector<TCellValue> Evaluate(const TXlsxChartFormulaRecord &ref) const;
    TZvChartFont SpaceFont(const TZvChartFont &base) const;
    IDataLabel LabelOf(const TXlsxChartLabelSettings &settings, bool pie, IDataLabel label) const;
    void WriteLabelSettings(const TDataLabel &label, bool withText, bool pie, TXlsxChartLabelSettings &settings) const;
    void Changed() const {
        if (FChanged)
            FChanged();
    }

    // Null without a workbook.
    const IRichTextWorkbook *TextWorkbook() const { return FTextWorkbook.get(); }

    std::shared_ptr<TXlsxChartSpaceRecord> FSpace;
    TChartFormulaContext FContext;
    std::unique_ptr<TChartTextWorkbook> FTextWorkbook;
    TZvChartFont FLabelFont, FAxisLabelFont, FAxisTitleFont;
    std::function<void()> FChanged;
};

using IXlsxChart = std::shared_ptr<TXlsxChart>;

} // namespace sheet
