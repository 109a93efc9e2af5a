// A chart for the painting tests: a fixed page layout in place of the form's (background,
// frames, the event strip), fixed data sets for X-bar/R, X-bar/s and X/Rs, and pixel checks.
#pragma once

#include "spc/controlchart/paint/ControlChartPaint.h"

#include <string>

class TTestChart : public TControlChartPaint {
public:
    TTestChart();

    // Subgroups one minute apart from 10:00, size n, with subgroup 7 high and 18 low.
    void LoadSubgroups(int count, int n);
    // Lot mode: count subgroups named L01, L02, ...
    void LoadLots(int count, int n);
    // Shows the lines, names and values of the X and the second chart.
    void ShowLines();
    // Sets the rule code of subgroup i on the X chart (the run rules' result) and repaints.
    void SetXRule(int i, int code);

    int Layouts = 0;
    using TControlChartPaint::AutoScaleCheck;
    // The page layout, then the painting.
    void SPCsize() override;

    // Pixels of colour c in r; with a tolerance, those within it on each channel (text is smoothed).
    int Count(const TRect &r, TColor c, int tolerance = 0);
    // Pixels of r that are neither the chart background nor grid grey.
    int Ink(const TRect &r);
    TColor Pixel(int x, int y) { return FBitmap.Canvas().Pixel(x, y); }
};

constexpr TColor kStripColour = clMedGray;
