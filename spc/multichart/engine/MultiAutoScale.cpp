// The multi chart's automatic scale: the shown item's X and second-chart windows fitted to its
// subgroup values, its limits or its shown free lines, with the overview values of all items.
#include "spc/multichart/engine/MControlChartCalc.h"

#include <algorithm>
#include <cmath>

namespace {

// A free line takes part in a fit when its line, its name or its value is switched on, so a label
// drawn without its line still gets room. Callers pass n from 1 to KFreeLineCount.
bool IsFreeLineShown(int n, const TGrapViewStyles &s) {
    return s.KikakuArrayVisible[n] || s.KikakuArrayNameVis[n] || s.KikakuArrayValueVis[n];
}

// The running top and bottom of one chart's fit.
struct TExtent {
    // Seed both ends with a value that belongs in the window: Take only widens, so an extent left
    // at the default 0 would drag zero into the fit.
    double T = 0, B = 0;
    void Take(double v) {
        T = std::max(T, v);
        B = std::min(B, v);
    }
};

} // namespace

// Works in stages. Gaps over all items give a first window, then the shown item's limits, free
// lines and subgroup values refine it as its bAtScale flags ask. Each later stage overwrites the
// window set before it, so their order decides the result.
void TMControlChartCalc::AutoScale() {
    if (FChartDataArray.Count() == 0)
        return;
    const bool s = FVisibleGrap == KGrapS;
    double G = 0, Q = 0, T = FXAvl, B = FXAvl;
    for (int k = 0; k < FChartDataArray.Count() && k < FParams.Count(); ++k) {
        const PParamRec &p = *FParams.Items(k);
        G = std::max(G, p.XMaxgap);
        T = std::max(T, p.XHigh);
        B = std::min(B, p.XLow);
        if (FVisibleGrap == KGrapS)
            Q = std::max(Q, p.SMaxgap);
        else if (FVisibleGrap == KGrapR)
            Q = std::max(Q, p.RMaxgap);
    }
    const int shown = ShownItem();
    if (shown < 0 || shown >= FChartDataArray.Count())
        return;
    PParamRec &e = *FParams.Items(shown);
    const TDataManager &list = FChartDataArray.Items(shown);
    if (list.Count() == 0 || !e.AutoScale)
        return;

    // G becomes the half span: the largest gap or the farther distance from CalcXCL to the overall
    // extremes. With CalcXCL 10, T 13, B 8 and a gap of 2, G is 3 and the span 6. Zero would give
    // an empty window, so the default span steps in.
    G = std::max({G, std::fabs(e.CalcXCL - T), std::fabs(e.CalcXCL - B)});
    e.CurXSpan = G == 0 ? e.XScalVal : 2 * G;
    FXGrapValHight = e.CurXSpan;
    FXGrapCenter = e.CurXCentre;
    if (FVisibleGrap == KGrapS || FVisibleGrap == KGrapR) {
        // The second chart stands on zero, so its centre is half its span: Q 2.5 gives span 5,
        // centre 2.5 and a window from 0 to 5.
        e.CurRSSpan = Q == 0 ? (s ? e.SScalVal : e.YScalVal) : 2 * Q;
        e.CurRSCentre = e.CurRSSpan / 2;
        FRGrapValHight = e.CurRSSpan;
        FRGrapCenter = e.CurRSCentre;
    }
    bool anyVisible = false;
    for (int i = 0; i < list.Count(); ++i)
        anyVisible = anyVisible || list.Items(i).Visible;
    // Without a visible record the stages below have nothing to measure; the window from the gaps
    // stays and SPCsize is not called.
    if (!anyVisible)
        return;

    const TGrapViewStyles &xs = e.XVStyle;
    const TGrapViewStyles &us = s ? e.SVStyle : e.RVStyle;
    auto second = [s](const TDataRec &r) { return s ? r.save : r.rave; };
    auto secondUpper = [s](const TDataRec &r) { return s ? r.sucl : r.rucl; };
    auto secondLower = [s](const TDataRec &r) { return s ? r.slcl : r.rlcl; };
    auto secondFree = [s](const TDataRec &r, int n) { return s ? r.skikaku[n] : r.rkikaku[n]; };
    auto eachVisible = [&](auto f) {
        for (int i = 0; i < list.Count(); ++i)
            if (list.Items(i).Visible)
                f(list.Items(i));
    };
    // The seeds are the centres just assigned, so this must follow the first window.
    TExtent x{FXGrapCenter, FXGrapCenter}, u{FRGrapCenter, FRGrapCenter};
    TExtent xFree{FXGrapCenter, FXGrapCenter}, uFree{FRGrapCenter, FRGrapCenter};
    auto takeXFree = [&] {
        eachVisible([&](const TDataRec &r) {
            for (int n = 1; n <= KFreeLineCount; ++n)
                if (IsFreeLineShown(n, xs))
                    xFree.Take(r.xkikaku[n]);
        });
        x.Take(xFree.T);
        x.Take(xFree.B);
    };
    auto takeUFree = [&] {
        eachVisible([&](const TDataRec &r) {
            for (int n = 1; n <= KFreeLineCount; ++n)
                if (IsFreeLineShown(n, us))
                    uFree.Take(secondFree(r, n));
        });
        u.Take(uFree.T);
        u.Take(uFree.B);
    };
    // Dividing by 0.8 leaves a tenth of the window free above and below: T 14 and B 6 give span 10
    // around 10, a window from 5 to 15.
    auto setX = [&] {
        e.CurXSpan = (x.T - x.B) / 0.8;
        e.CurXCentre = (x.T + x.B) / 2;
        FXGrapValHight = e.CurXSpan;
        FXGrapCenter = e.CurXCentre;
    };
    auto setSecond = [&](double span) {
        e.CurRSSpan = span;
        e.CurRSCentre = span / 2;
        FRGrapValHight = e.CurRSSpan;
        FRGrapCenter = e.CurRSCentre;
    };

    if (e.bAtScaleUCLLCL) {
        eachVisible([&](const TDataRec &r) {
            x.Take(r.xucl);
            x.Take(r.xlcl);
            u.Take(secondUpper(r));
            u.Take(secondLower(r));
        });
        setX();
        setSecond((u.T - u.B) / 0.8);
    }
    if (e.bAtScaleStVal) {
        takeXFree();
        if (e.bAtScaleUCLLCL)
            eachVisible([&](const TDataRec &r) {
                x.Take(r.xucl);
                x.Take(r.xlcl);
            });
        setX();
        takeUFree();
        if (e.bAtScaleUCLLCL)
            eachVisible([&](const TDataRec &r) {
                u.Take(secondUpper(r));
                u.Take(secondLower(r));
            });
        // The highest value lands at nine tenths of the height, as the window starts at zero: 9
        // gives span 10.
        setSecond(u.T / 0.9);
    }
    if (e.bAtScaleOutData) {
        // Restarting at a record's value drops what the earlier stages gathered in x; the list is
        // known not to be empty here.
        x.T = x.B = list.Items(0).xave;
        eachVisible([&](const TDataRec &r) {
            x.Take(r.xave);
            if (e.bAtScaleUCLLCL) {
                x.Take(r.xucl);
                x.Take(r.xlcl);
            }
        });
        takeXFree();
        setX();
        // Zero is the baseline of the second chart, so the restart there keeps it in the extent.
        u.T = u.B = 0;
        eachVisible([&](const TDataRec &r) { u.Take(second(r)); });
        if (e.bAtScaleUCLLCL) {
            u.Take(s ? FSUCL : FRUCL);
            u.Take(s ? FSLCL : FRLCL);
        }
        if (e.bAtScaleStVal)
            takeUFree();
        setSecond(u.T / 0.9);
    }
    // The item's own second span keeps negative lines in view; the view keeps the last fit.
    if (u.B >= 0) {
        // Without negative values the span rests on zero, and the default covers a top of 0, which
        // would give no height.
        e.CurRSSpan = u.T > 0 ? u.T / 0.9 : (s ? e.SScalVal : e.YScalVal);
        e.CurRSCentre = e.CurRSSpan / 2;
    } else {
        // Here the bottom edge sits exactly on u.B: T 6 and B -2 give span 10 and centre 3, a
        // window from -2 to 8.
        e.CurRSSpan = (u.T - u.B) / 0.8;
        e.CurRSCentre = e.CurRSSpan / 2 + u.B;
    }
    SPCsize();
}

void TMControlChartCalc::AutoScaleCheck() {
    const int shown = ShownItem();
    if (shown >= 0 && FParams.Items(shown)->AutoScale)
        AutoScale();
}

// Switching off leaves the last fitted window in place, because AutoScaleCheck then does nothing;
// ReSize runs in either state.
void TMControlChartCalc::SpBtnAutoScaleClick() {
    const int shown = ShownItem();
    if (shown >= 0) {
        PParamRec &p = *FParams.Items(shown);
        p.AutoScale = !p.AutoScale;
        FAutoScaleDown = p.AutoScale;
    }
    AutoScaleCheck();
    ReSize();
}

// The spans come from the view fields, not from the item's Cur values. XScalVal, SScalVal and
// YScalVal are also what AutoScale falls back on when it finds no spread. DrowGrap selects which
// second default is replaced; with another value both stay.
void TMControlChartCalc::StoreScale(PParamRec &p) {
    if (p.DrowScaleSet != 1)
        return;
    p.XScalVal = FXGrapValHight;
    p.XYScaleMaxValue = FXYScaleMaxValue;
    p.XYScaleMinValue = FXYScaleMinValue;
    if (p.DrowGrap == KGrapS)
        p.SScalVal = FRGrapValHight;
    else if (p.DrowGrap == KGrapR)
        p.YScalVal = FRGrapValHight;
}
