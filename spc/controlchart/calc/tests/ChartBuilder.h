// Test support: a calculation chart filled with subgroups the way the data loaders fill it
// (valid values first, missing slots behind), and a chart that records the form's steps.
#pragma once

#include "spc/controlchart/calc/ControlChartCalc.h"

#include <string>
#include <vector>

// Records which of the form's steps the recomputation reached.
class TTestChart : public TControlChartCalc {
public:
    int FSizeCalls = 0;
    bool FPickColor = false;
    TColor FPickedColor = 0;

protected:
    void SPCsize() override { ++FSizeCalls; }
    bool ChooseMarkColor(TColor &colour) override {
        colour = FPickedColor;
        return FPickColor;
    }
};

// Appends a visible subgroup; values at or above 1e100 are missing.
TDataRec &AddGroup(TControlChartCalc &chart, const std::vector<double> &values, TDateTime time = 0,
                   const std::string &lot = "");
// Appends one subgroup per value (individuals), one minute apart from the time.
void AddIndividuals(TControlChartCalc &chart, const std::vector<double> &values, TDateTime start = 0);
