// Values one paint of the trend chart computes once and shares between the frame, the axes
// and the pens (private to the chart's drawing files).
#pragma once

#include "trend/control/chart/KvChart.h"

#include <array>

struct TKvChart::TPaintContext {
    int h0 = 0; // text height of "Ag"
    int h = 0;  // text height of "HH"
    int w = 0;  // width of one value-axis label column
    bool valueAxisLeft = false;
    int selectedPen = 1; // the pen of the selected grid row, pen 1 without one
    bool penRowSelected = false;
    std::int64_t G = 0; // gap threshold in ms, below 1 for none
    int groups = 1;
    struct TAnchor {
        bool set = false;
        int x = 0, y = 0;
    };
    std::array<TAnchor, KvPenCount + 1> anchors{};
};
