// The automatic value windows of the X chart and the second chart, and the toolbar buttons that
// zoom, shift and reset them.
#include "spc/controlchart/paint/ControlChartPaint.h"

#include <algorithm>
#include <optional>

namespace {

// Smallest and largest of the values taken in so far.
struct TExtent {
    std::optional<double> lo, hi;
    void Take(double v) {
        if (!IsValidSample(v))
            return;
        lo = lo ? std::min(*lo, v) : v;
        hi = hi ? std::max(*hi, v) : v;
    }
    // Both bounds are set together, so testing lo is enough, and merging an extent that has taken
    // no value changes nothing.
    void Take(const TExtent &other) {
        if (other.lo) {
            Take(*other.lo);
            Take(*other.hi);
        }
    }
};

bool FreeLineShown(const TGrapViewStyles &s, int n) {
    return s.KikakuArrayVisible[n] || s.KikakuArrayNameVis[n] || s.KikakuArrayValueVis[n];
}

constexpr double kTinyHeight = 1e-12;

} // namespace

// Sets default windows first and then widens or replaces them from the visible subgroups, so every
// early return after the defaults still leaves a usable centre and height for both charts.
void TControlChartPaint::AutoScale() {
    int count = FChartData.Count();
    if (count == 0 || !FAutoScale)
        return;
    bool s = SecondIsS();
    const TGrapViewStyles &second = SecondStyle();

    // Twice FXMaxgap reaches equally far above and below FXAvl. A zero result falls back to the
    // stored height, because ValueToPixel divides by it.
    FXGrapValHight = 2 * FXMaxgap;
    if (FXGrapValHight == 0)
        FXGrapValHight = FScale.XS;
    FXGrapCenter = FXAvl;
    double secondDefault = s ? FScale.SS : FScale.RS;
    FRGrapValHight = 2 * (s ? FSMaxgap : FRMaxgap);
    if (FRGrapValHight == 0)
        FRGrapValHight = secondDefault;
    // A centre at half the height puts the bottom of the second chart's window at zero.
    FRGrapCenter = FRGrapValHight / 2;
    if (FChartData.VisibleCount() == 0)
        return;

    TExtent x, lim, values, free;
    free.Take(FRGrapCenter); // the free-line extremes start at the default middle
    for (int i = 0; i < count; ++i) {
        const TDataRec &r = FChartData.Items(i);
        if (!r.Visible)
            continue;
        if (FScale.bAtScaleUCLLCL) {
            x.Take(r.xucl);
            x.Take(r.xlcl);
            lim.Take(s ? r.sucl : r.rucl);
            lim.Take(s ? r.slcl : r.rlcl);
        }
        if (FScale.bAtScaleStVal)
            for (int n = 1; n <= KFreeLineCount; ++n) {
                if (FreeLineShown(FXVStyle, n))
                    x.Take(r.xkikaku[n]);
                if (FreeLineShown(second, n))
                    free.Take(s ? r.skikaku[n] : r.rkikaku[n]);
            }
        // Every shown subgroup stays inside the window, those beyond the limits too.
        x.Take(r.xave);
        values.Take(s ? r.save : r.rave);
    }
    bool taken = FScale.bAtScaleUCLLCL || FScale.bAtScaleStVal || FScale.bAtScaleOutData;
    // FXAvl is left out only when bAtScaleOutData is set without bAtScaleStVal.
    if (FScale.bAtScaleStVal || !FScale.bAtScaleOutData)
        x.Take(FXAvl);
    if (taken && x.lo) {
        // The values fill 80 percent of the window, with a tenth free at each end: 10 to 18 gives
        // height 10 and centre 14, so 9 to 19. Equal values give height 0, which YDivision later
        // turns into 1.
        FXGrapValHight = (*x.hi - *x.lo) / 0.8;
        FXGrapCenter = (*x.hi + *x.lo) / 2;
    }

    double g = FRGrapCenter, h = FRGrapCenter;
    auto take = [&](const TExtent &e) {
        if (e.lo) {
            g = std::max(g, *e.hi);
            h = std::min(h, *e.lo);
        }
    };
    take(lim);
    if (FScale.bAtScaleStVal)
        take(free);
    if (taken)
        take(values);
    // Starting again from zero drops the default middle, so small values can enlarge the chart,
    // while zero itself stays in the window.
    if (FScale.bAtScaleOutData) {
        g = h = 0;
        take(values);
        take(lim);
        if (FScale.bAtScaleStVal)
            take(free);
    }
    // With a negative minimum the window's bottom lies exactly on it and all the spare room is
    // above: h = -2 and g = 6 give height 10 and centre 3, so -2 to 8.
    if (h < 0) {
        FRGrapValHight = (g - h) / 0.8;
        FRGrapCenter = h + FRGrapValHight / 2;
    } else if (g <= 0) {
        FRGrapValHight = secondDefault;
        FRGrapCenter = FRGrapValHight / 2;
    } else {
        // The bottom stays at zero and a tenth stays free at the top: g = 9 gives height 10 and
        // centre 5.
        FRGrapValHight = g / 0.9;
        FRGrapCenter = FRGrapValHight / 2;
    }
}

// Switching the automatic scale off leaves the current windows as they are; only switching it on
// recalculates them.
void TControlChartPaint::AutoScaleCheck() {
    FAutoScaleDown = FAutoScale;
    if (FAutoScale)
        AutoScale();
}

void TControlChartPaint::SpbtnAutoScaleClick() {
    FAutoScale = !FAutoScale;
    AutoScaleCheck();
    XRangeChange();
}

// With bDS at 1 the current heights overwrite the stored ones, so a zoom also changes the height
// that Button32Click, Button35Click and the fallbacks in AutoScale return to.
void TControlChartPaint::DrowScaleSetSaveCheck() {
    if (FScale.bDS != 1)
        return;
    FScale.XS = FXGrapValHight;
    FScale.XYScaleMaxValue = FXYScaleMaxValue;
    FScale.XYScaleMinValue = FXYScaleMinValue;
    (SecondIsS() ? FScale.SS : FScale.RS) = FRGrapValHight;
}

void TControlChartPaint::Button30Click() {
    // The floor keeps repeated halving from ever reaching a zero height.
    if (FXGrapValHight / 2 > kTinyHeight)
        FXGrapValHight /= 2;
    DrowScaleSetSaveCheck();
    SPCsize();
}

void TControlChartPaint::Button31Click() {
    FXGrapValHight *= 2;
    DrowScaleSetSaveCheck();
    SPCsize();
}

void TControlChartPaint::Button32Click() {
    FXGrapValHight = FCStyle.bXYScaleFixed ? FScale.XYScaleMaxValue - FScale.XYScaleMinValue : FScale.XS;
    FAutoScale = false;
    FAutoScaleDown = false;
    SPCsize();
}

// Moves the window up by one value grid step, the one the last grid calculation left in
// FXGrapValRengi, so the points move down.
void TControlChartPaint::Button36Click() {
    FXGrapCenter += FXGrapValRengi;
    SPCsize();
}

void TControlChartPaint::Button37Click() {
    FXGrapCenter -= FXGrapValRengi;
    SPCsize();
}

void TControlChartPaint::Button38Click() {
    FXGrapCenter = FCStyle.bXYScaleFixed ? (FScale.XYScaleMaxValue + FScale.XYScaleMinValue) / 2 : FXAvl;
    SPCsize();
}

void TControlChartPaint::Button33Click() {
    if (FRGrapValHight / 2 <= kTinyHeight)
        return;
    // Halving height and centre together halves both window edges, so a bottom at zero stays
    // there: 0 to 10 becomes 0 to 5, and -2 to 8 becomes -1 to 4.
    FRGrapValHight /= 2;
    FRGrapCenter /= 2;
    DrowScaleSetSaveCheck();
    SPCsize();
}

void TControlChartPaint::Button34Click() {
    FRGrapValHight *= 2;
    FRGrapCenter *= 2;
    DrowScaleSetSaveCheck();
    SPCsize();
}

void TControlChartPaint::Button35Click() {
    // The bottom is taken before the height changes, so the reset moves only the top edge.
    double bottom = FRGrapCenter - FRGrapValHight / 2;
    FRGrapValHight = SecondIsS() ? FScale.SS : FScale.RS;
    FRGrapCenter = bottom + FRGrapValHight / 2;
    FAutoScale = false;
    FAutoScaleDown = false;
    SPCsize();
}

void TControlChartPaint::Button39Click() {
    FRGrapCenter += FRGrapValRengi;
    SPCsize();
}

void TControlChartPaint::Button40Click() {
    FRGrapCenter -= FRGrapValRengi;
    SPCsize();
}

void TControlChartPaint::Button41Click() {
    FRGrapCenter = FRGrapValHight / 2;
    SPCsize();
}
