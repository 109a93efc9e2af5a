// The formatting of chart series records as the chart API's series options, both ways: the whole
// series, its data points, its smooth line, and the number literals that literal API values become.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/model/charts/ChartSeriesOptions.h"
#include "sheet/model/values/CellValue.h"
#include "sheet/xlsx/writer/ChartRecords.h"

namespace sheet {

// The whole series (point index -1, automatic): fill and line from its shape properties and what
// its family (TXlsxChartFamily) adds: marker, smooth line, 3-D bubble, explosion, invert if negative.
std::unique_ptr<TChartSeriesOptions> XlsxSeriesOptions(const TXlsxChartSer &series, int family);
// Fill and line into the series' shape properties, then what the family takes of the options.
void SetXlsxSeriesOptions(TXlsxChartSer &series, int family, const TChartSeriesOptions &options);

// Line and scatter: their smooth flag; bubble: false; every other family: true.
bool XlsxSeriesSmooth(const TXlsxChartSer &series, int family);
// Kept by line and scatter series only.
void SetXlsxSeriesSmooth(TXlsxChartSer &series, int family, bool value);

// One data point of the series as options (its index as the point index); the miscellaneous
// options carry the series' smooth flag.
std::unique_ptr<TChartSeriesOptions> XlsxPointOptions(const TXlsxChartDPt &point, const TXlsxChartSer &series,
                                                      int family);
// A data point from options; their smoothed flag goes to the series.
TXlsxChartDPt XlsxDataPoint(const TChartSeriesOptions &options, TXlsxChartSer &series, int family);

// A number literal of the values, one point per value: date-times as serial numbers of the date
// system, formulas as their results, anything else that is no number as 0; a point's format code
// is the format at its position when there is one.
TXlsxChartNumData XlsxNumberLiteral(const std::vector<TCellValue> &values, const std::vector<std::u16string> &formats,
                                    bool dates1904);
// Categories: a number literal when every value is empty or a number (empty ones stay out), else
// a string literal of their texts.
void SetXlsxLiteralCategories(const std::vector<TCellValue> &values, const std::vector<std::u16string> &formats,
                              TXlsxChartAxDataSource &target);

} // namespace sheet
