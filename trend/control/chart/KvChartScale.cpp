// The twelve value-scale buttons: move and zoom the common percent axis or the selected
// pen's own scale, with power-factor pens folded onto a continuous line while they change.
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvGrid.h"

#include <cmath>

namespace {

// Moves or zooms one scale per button click: the common axis for groups 0 and 1, otherwise the
// selected pen, or the common axis again when no pen is selected. Even groups move and odd groups
// zoom, working on a top value and a span. Power-factor limits are folded by PfToAxis before the
// arithmetic and turned back by Unfold, and a pen's new limits are copied to its neighbours in the
// same bar stack.
bool Usable(double e) {
    return e > 1e-20 && e < 1e20;
}

// PfToAxis serves in both directions; this is the way back from line position to stored limit. A
// negative type 2 position that comes out within 1e-8 of 1 is stored as exactly 1.
double Unfold(int type, double v) {
    double r = PfToAxis(type, v);
    if (type == 2 && v < 0 && std::fabs(r - 1) < 1e-8)
        return 1;
    return r;
}

} // namespace

void TKvChart::ScaleButtonClick(int tag) {
    const int g = tag / 100, b = tag % 100;
    auto resetAll = [this] {
        FVAxisMAX = 100;
        FVAxisRange = 100;
        for (int n = 1; n <= KvPenCount; ++n) {
            SeriesAttribute[n].MaxValueC = SeriesAttribute[n].maxValue0;
            SeriesAttribute[n].MinValueC = SeriesAttribute[n].minValue0;
        }
    };
    if (fPanelMode == 1 && (tag == 201 || tag == 301)) {
        resetAll();
        RefreshPlot();
        return;
    }
    const int row = SelectedPenRow();
    const int pen = row ? RowToIndex(row) : -1;
    if (g <= 1 || (pen > 0)) {
        double c, e, t0, s0;
        int pf = 0;
        if (g <= 1) {
            c = FVAxisMAX;
            e = FVAxisRange;
            t0 = 100;
            s0 = 100;
        } else {
            const TKvSeriresAttibutes &sa = SeriesAttribute[pen];
            pf = sa.FbPowerFactor == 1 || sa.FbPowerFactor == 2 ? sa.FbPowerFactor : 0;
            auto fold = [pf](double v) { return pf ? PfToAxis(pf, v) : v; };
            c = fold(sa.MaxValueC);
            e = c - fold(sa.MinValueC);
            t0 = fold(sa.maxValue0);
            s0 = t0 - fold(sa.minValue0);
        }
        // Zero, negative and NaN spans fail this test too; nothing has been stored yet, so the
        // scale stays as it was.
        if (!Usable(e))
            return;
        if (g % 2 == 0) {
            // Button 1 recentres on the default middle and keeps the span: with defaults 0 to 100
            // and a span of 40 the top becomes 100 - 50 + 20 = 70.
            if (b == 0)
                c += e / 4;
            else if (b == 1)
                c = t0 - s0 / 2 + e / 2;
            else if (b == 2)
                c -= e / 4;
        } else {
            double ne = e;
            if (b == 0)
                ne = e / 1.5;
            else if (b == 1)
                ne = s0;
            else if (b == 2)
                ne = e * 1.5;
            if (!Usable(ne))
                return;
            // Half the change goes to the top so that the centre holds: 0 to 100 zoomed in gets a
            // span of 66.67 and a top of 83.33.
            c += (ne - e) / 2;
            e = ne;
        }
        if (g <= 1) {
            FVAxisMAX = c;
            FVAxisRange = e;
        } else {
            // Folded limits must stay strictly inside the ends of the line; a step that would
            // touch either end is dropped whole.
            if (pf == 1 && !(c < 100 && c - e > -100))
                return;
            if (pf == 2 && !(c < 1 && c - e > -1))
                return;
            TKvSeriresAttibutes &sa = SeriesAttribute[pen];
            sa.MaxValueC = pf ? Unfold(pf, c) : c;
            sa.MinValueC = pf ? Unfold(pf, c - e) : c - e;
        }
    } else {
        if (b == 1) {
            resetAll();
        } else if (g == 2) {
            FVAxisMAX += (b == 0 ? 0.2 : -0.2) * FVAxisRange;
        } else if (g == 3) {
            double ne = FVAxisRange * (b == 0 ? 0.9 : 1.1);
            FVAxisMAX += (ne - FVAxisRange) / 2;
            FVAxisRange = ne;
        }
    }
    RefreshPlot();
    if (pen > 0 && g >= 2) {
        const TKvSeriresAttibutes &sa = SeriesAttribute[pen];
        if (sa.MarkerStyle == mkBar && sa.FbStacked) {
            auto follows = [&](int k) {
                const TKvSeriresAttibutes &o = SeriesAttribute[k];
                return o.MarkerStyle == mkBar && o.FbStacked && o.fBGOffset == sa.fBGOffset;
            };
            // Only an unbroken run follows: with pens 3 to 5 in one stack and pen 6 a line, a
            // change to pen 4 reaches 3 and 5 but not 7.
            for (int k = pen - 1; k >= 1 && follows(k); --k) {
                SeriesAttribute[k].MinValueC = sa.MinValueC;
                SeriesAttribute[k].MaxValueC = sa.MaxValueC;
            }
            for (int k = pen + 1; k <= KvPenCount && follows(k); ++k) {
                SeriesAttribute[k].MinValueC = sa.MinValueC;
                SeriesAttribute[k].MaxValueC = sa.MaxValueC;
            }
        }
    }
}
