// The chart part of a drawing's graphic frame read into the chart records that the chart writer
// writes back: chart space, chart, plot area, chart-type groups with their series, data sources,
// caches and formulas, axes, titles, legend, data labels, walls and 3-D view. Extension lists are
// kept whole. Shape and text properties (fills, lines, effects, fonts) go through the DrawingML
// reader.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sheet/workbook/document/XlsxSheetCharts.h"
#include "sheet/xlsx/writer/ChartRecords.h"

namespace sheet {

class TExcelFile;
class TObjectProperties;
class TOpenXmlReader;
class TSheet;
class TXlsxDrawingML;

class TXlsxChartReader {
public:
    // sheetIndex (1-based) is the sheet the chart's formulas are relative to.
    TXlsxChartReader(TOpenXmlReader &reader, TExcelFile &file, int sheetIndex);
    ~TXlsxChartReader();

    // The chart part the current part's relationship names; nil when the id names none or the part
    // is missing or holds no chart. Errors of a damaged part propagate: the caller drops that chart.
    std::shared_ptr<TXlsxChartSpaceRecord> ReadChartPart(const std::u16string &relationshipId);
    // On a drawing's "graphicFrame": its names, locks and web extension, and into chart the chart
    // of its chart part. A frame that holds no chart, or whose chart part is damaged, gives no
    // chart. readTransform, when given, reads the frame's "xfrm".
    TXlsxSheetChart ReadGraphicFrame(std::shared_ptr<TXlsxChartSpaceRecord> &chart,
                                     const std::function<void()> &readTransform = {});
    // The current part read as a chart part (its root "chartSpace"), with the chart namespace as
    // the default one.
    void ReadChartSpaceRoot(TXlsxChartSpaceRecord &space);

private:
    void ReadFrameProperties(TXlsxSheetChart &frame);
    void ReadGraphicData(TXlsxSheetChart &frame, std::shared_ptr<TXlsxChartSpaceRecord> &chart);
    void ReadChartSpace(TXlsxChartSpaceRecord &space);
    void ReadChart(TXlsxChartChartRecord &chart);
    void ReadPlotArea(TXlsxChartPlotArea &plot);
    void ReadDefinition(TXlsxChartDefinition &d);
    bool ReadFamilyChild(TXlsxChartDefinition &d, const std::u16string &name);
    void ReadSeries(TXlsxChartSer &s, int family);
    void ReadSeriesExtensions(TXlsxChartSer &s);
    void ReadAxis(TXlsxChartAxis &axis);
    void ReadTitle(TXlsxChartTitle &title);
    void ReadTx(TXlsxChartTx &tx);
    void ReadSeriesTx(TXlsxChartSer &s);
    void ReadLayout(TOwned<TXlsxChartLayout> &layout);
    void ReadLegend(TXlsxChartLegend &legend);
    void ReadLabels(TXlsxChartDLbls &labels);
    void ReadLabel(TXlsxChartDLbl &label);
    void ReadPivotFormats(std::vector<TXlsxChartPivotFmt> &formats);
    void ReadColorMapOverride(TXlsxChartSpaceRecord &space);
    bool ReadLabelSetting(TXlsxChartLabelSettings &s, const std::u16string &name);
    void ReadMarker(TXlsxChartMarker &marker);
    void ReadDataPoint(TXlsxChartDPt &point);
    void ReadPictureOptions(TXlsxChartPictureOptions &options);
    void ReadTrendline(TXlsxChartTrendline &trendline);
    void ReadErrorBars(TXlsxChartErrBars &bars);
    void ReadSurface(TXlsxChartSurface &surface);
    void ReadView3D(TXlsxChartView3D &view);
    void ReadCategories(TXlsxChartAxDataSource &source);
    void ReadNumSource(TXlsxChartNumDataSource &source);
    // levels receives a multi-level cache, whose first level also goes into strCache.
    void ReadReference(TXlsxChartFormulaRecord &ref, TXlsxChartStrData *strCache, TXlsxChartNumData *numCache,
                       std::optional<TXlsxChartMultiLvlStrData> *levels = nullptr);
    // Nil for an empty element; pointCount takes its point count.
    void ReadMultiLevelCache(std::optional<TXlsxChartMultiLvlStrData> &cache, std::int64_t &pointCount);
    TXlsxChartFormulaRecord ReadFormula();
    void ReadStrCache(TXlsxChartStrData &data);
    void ReadNumCache(TXlsxChartNumData &data);
    std::optional<TXlsxChartNumFmt> ReadNumFmt();

    // Values of "val" attributes; the element is consumed.
    bool BoolVal();
    std::int64_t Int64Val(std::int64_t defaultValue);
    double DoubleVal(double defaultValue);
    double PercentVal(double defaultValue); // "150" or "150%" as 1.5
    std::u16string TextVal();
    void Keep(TKeptXml &kept);
    // "spPr" into shape and "txPr" into text where the caller gives them; false for other names.
    bool ReadFormatting(const std::u16string &name, TXlsxChartShapePropsPtr *shape, std::optional<TTxPr> *text);
    // An element that holds only shape properties (gridlines, drop lines, up bars ...).
    void ReadShapeElement(TXlsxChartShapePropsPtr &props);
    void ReadShapeProps(TXlsxChartShapePropsPtr &props);
    void ReadHiddenFormatting(TXlsxChartShapeProps &props);

    TOpenXmlReader &FReader;
    TExcelFile &FFile;
    int FSheetIndex;
    std::unique_ptr<TXlsxDrawingML> FDrawingML;
};

// A slicer's or timeline's frame as a shape that keeps the frame's graphic data; readers without
// slicers see the shape.
void DescribeKeptFrame(const TXlsxSheetChart &frame, TObjectProperties &object);
// The frame's names, flags and chart into object, which becomes the description of an embedded
// chart whose definition will hold the chart space.
void DescribeChartFrame(const TXlsxSheetChart &frame, std::shared_ptr<TXlsxChartSpace> chart,
                        TObjectProperties &object);
// The frame's chart becomes the chart sheet's own, at anchor.
void SetChartSheetChart(const TXlsxSheetChart &frame, std::shared_ptr<TXlsxChartSpace> chart,
                        const TClientAnchor &anchor, TSheet &sheet);

} // namespace sheet
