// Filling test charts with subgroups.
#include "ChartBuilder.h"

// Lays out a record as the loaders do: reset it, mark all slots missing, then store values from
// slot 1, so {10, 12} fills slots 1 and 2.
TDataRec &AddGroup(TControlChartCalc &chart, const std::vector<double> &values, TDateTime time,
                   const std::string &lot) {
    TDataRec &r = chart.FChartData.AddRec();
    r = TDataRec();
    r.Visible = true;
    r.pTime = time;
    r.mLot = lot;
    r.rDat.fill(KMissingFill);
    for (size_t j = 0; j < values.size(); ++j)
        r.rDat[j + 1] = values[j];
    return r;
}

void AddIndividuals(TControlChartCalc &chart, const std::vector<double> &values, TDateTime start) {
    for (size_t i = 0; i < values.size(); ++i)
        AddGroup(chart, {values[i]}, start + i / 1440.0);
}
