// An XLS chart as XLSX chart records, for saving a binary workbook as a package: its chart groups
// in drawing order on their axis groups, each with its series' title, values and categories, the
// chart title and the legend. Formats stay the writer's defaults.
#pragma once

#include <memory>

#include "sheet/xlsx/writer/ChartRecords.h"

namespace sheet {

class TXlsChart;
class TExcelFile;

// sheetIndex (1-based) is the sheet that holds the chart; nil for a chart with no group a package
// can hold.
std::shared_ptr<TXlsxChartSpaceRecord> XlsxChartOfXlsChart(TXlsChart &chart, TExcelFile &file, int sheetIndex);

} // namespace sheet
