#include "sheet/xlsx/writer/ChartRecords.h"

namespace sheet {

TXlsxChartPlotArea::TXlsxChartPlotArea(TRandomSource random) : FRandom(std::move(random)) {}

} // namespace sheet
