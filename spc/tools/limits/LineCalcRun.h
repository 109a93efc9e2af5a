// The calculation of the items' control lines by the embedded control chart: each enabled row's
// query and period go to the chart, which loads its data and computes the X and R/s lines; the
// lines it holds then come back into the row.
#pragma once

#include "spc/tools/limits/LineCalcData.h"

#include <functional>
#include <string>

class TKSPCCChartX;

struct TLineCalcSite {
    std::function<void(const std::string &text)> Status; // the status bar's first panel
    std::function<void(const std::string &text)> Error;  // an error box
    std::function<void()> Pump;                          // lets pending window messages run
};

// The row's query and the period to the chart; the chart then shows every subgroup it loaded.
void LoadRowData(TKSPCCChartX &chart, const TColData1 &row, const TLinePeriod &period, const TLineCalcSite &site);
// The lines the chart holds (fixed or computed) into the row; "NAN" when it loaded nothing.
void ReadControlLines(TKSPCCChartX &chart, TColData1 &row);
// The computed lines of the displayed chart: X from chart 1, R/s from the second chart shown.
void TakeComputedLines(TKSPCCChartX &chart, TColData1 &row);
// Every enabled data row (1 to Count() - 1): the chart settings file, the method, the row's data
// and lines, document being the settings document's path. A failing row shows its error and the
// run goes on.
void CalculateAllRows(TKSPCCChartX &chart, TDataObject &data, const TLinePeriod &period, const TLineCalcSite &site,
                      const std::string &document = {});
