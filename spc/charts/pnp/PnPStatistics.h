// The statistics of the p/np chart: samples merged into groups by key, the window of
// DrowDataCnt slots cut out of the groups, the centre line and control limits of the p or np
// chart over that window, and the vertical scale that follows the data.
#pragma once

#include "spc/charts/pnp/PnPData.h"
#include "spc/charts/pnp/PnPSettings.h"

#include <string>
#include <vector>

// One sample, or one merged group of the aggregated set. -1 in n or np marks an invalid sample.
struct TPnPSample {
    std::string Key;
    int SampleCnt = 0;
    int OutCnt = 0;

    bool operator==(const TPnPSample &) const = default;
};
using TPnPSamples = std::vector<TPnPSample>;

// Groups of equal consecutive keys with summed n and np; a sample with an empty key joins the
// group that follows it; groups holding an invalid sample are left out.
TPnPSamples MergePnPSamples(const TPnPSamples &samples);

// The vertical scale of the shown chart.
struct TPnPScale {
    double Max = 100;
    double Min = 0;
};

// Values computed over the window.
struct TPnPStatistics {
    double PAve = 0;  // p̄ as a fraction
    double NPAve = 0; // n̄p̄
    double NPUCL = 0, NPLCL = 0;
    bool SameN = true; // every non-empty slot has the same n
    // False when the np chart has no limits: no slot of the window holds a sample.
    bool HasLimits = false;
};

// Fills the store with DrowDataCnt slots from the groups at the scroll offset (0: the newest
// group at the right edge; negative moves back) and computes the limits of the shown chart.
// True when the window holds a group and its limits were computed, so the rules are to run;
// otherwise the previous limit values in stats stay.
bool CalcPnPWindow(const TProps &props, const TPnPSamples &groups, int offset, TDataManager &store,
                   TPnPStatistics &stats, TPnPScale &scale);
