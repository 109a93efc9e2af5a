// The records of a chart made from scratch, as an embedded chart's substream carries them from
// BOF to EOF: automatic chart and plot area frames, a category and a value axis (two value axes
// for scatter charts, none for pie charts), one chart group of the kind and a legend on the right.
// It has no series: they go in before its SHTPROPS record (NewChartSeriesPlace).
#pragma once

#include <vector>

#include "sheet/workbook/charts/ChartDef.h"

namespace sheet {

// Area, bar, line, pie and scatter charts (TChartType) can be made.
bool CanMakeChart(int chartType);
std::vector<TRawChartRecord> NewChartRecords(int chartType);
// The place in the CHART block where the series of a new chart go: before SHTPROPS.
int NewChartSeriesPlace(const TChartRecordList &chartBlock);

} // namespace sheet
