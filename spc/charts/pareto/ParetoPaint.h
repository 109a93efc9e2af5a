// Painting the Pareto chart on a canvas: title, walls (with the three-dimensional view), bars,
// the cumulative line on the right axis, axis labels and the item names under the bars. The
// geometry it used is returned so that the pointer can be turned back into axis values.
#pragma once

#include "platform/ui/Canvas.h"
#include "spc/charts/pareto/ParetoPlot.h"

// Where the plot went: the inner rectangle and the axis ranges it maps.
struct TParetoGeometry {
    TRect Plot;
    double BottomMin = -0.5, BottomMax = 0.5;
    double LeftMax = 1, RightMax = 100;
    int Depth = 0; // the three-dimensional offset in pixels

    int XPixel(double x) const;      // a bottom-axis value
    int YPixel(double y) const;      // a left-axis value
    int YRightPixel(double y) const; // a right-axis value
    double XValue(int px) const;
    double YValue(int py) const;
    // The left edge and the width of the slot of bar x.
    int SlotLeft(double x) const { return XPixel(x - 0.5); }
    int SlotWidth() const;
};

// The colour of bar k when each bar has its own.
TColor ParetoPaletteColor(int k);

// Where the w × h percentage mark of a line point goes: above the point when that is free, else
// above a bar's top face of the given depth or beside the point, inside room. Labels must stay
// clear; a bar may be covered when no free place is left.
TRect ParetoMarkPlace(const TPoint &at, int w, int h, int depth, const TRect &room, const std::vector<TRect> &labels,
                      const std::vector<TRect> &bars);

TParetoGeometry PaintParetoChart(TCanvas &canvas, const TRect &area, const TParetoPlot &plot, const TFormat1 &settings);
