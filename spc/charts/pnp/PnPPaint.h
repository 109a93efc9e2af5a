// Painting the p or np chart of the window on a canvas: plot area, grid, key labels, axis
// figures and unit, centre line and control limits, the data line and the markers coloured by
// the rule they break. Each point of the store receives its marker's position.
#pragma once

#include "platform/ui/Canvas.h"
#include "spc/charts/pnp/PnPScale.h"
#include "spc/charts/pnp/PnPSettings.h"

#include <string>
#include <vector>

// Pixels per grid step for a value range over height pixels with at least minPixels a step;
// steps receives the number of whole steps. The p chart's steps may be fractions, the np
// chart's never fall below 1. A range or height of 0 or below gives 0 steps.
double PnPAxisStep(int minPixels, int height, double range, bool pChart, int &steps);
// The unit factor and text of the p chart (UnitType 0 %, 1 ppm, 2 ppb).
double PnPUnitFactor(int unitType);
const char *PnPUnitText(int unitType);
// A p-chart figure: value times the unit factor with PointCnt decimals.
std::string PnPFigure(const TProps &props, double value);

// The key under a slot in pieces of six characters (a double-byte character counts as one):
// c characters give c / 6 + 1 pieces, the last of them empty when c is a multiple of six.
std::vector<std::string> PnPKeyPieces(const std::string &key);

struct TPnPPaintInput {
    const TProps &Props;
    const TPnPRuleTable &Rules;
    TDataManager &Store;
    const TPnPStatistics &Stats;
    const TPnPView &View;
    bool DrawData = false; // a source is connected or samples were added
};

// Paints the chart at width x height; answers the grid step value of the drawing (0 when the
// data part was not drawn).
double PaintPnPChart(TCanvas &canvas, int width, int height, const TPnPPaintInput &input);
