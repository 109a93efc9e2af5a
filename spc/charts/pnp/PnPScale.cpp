// Scale and window moves of the p/np chart; they change what is drawn, never the statistics.
#include "spc/charts/pnp/PnPScale.h"

#include <cmath>

namespace {

bool IsP(const TProps &props) {
    return props.DrowGraph == PnPGraphP;
}

void StoreScale(TProps &props, const TPnPView &view) {
    if (!props.bScale)
        return;
    if (IsP(props)) {
        props.PMaxVal = view.Current.Max;
        props.PMinVal = view.Current.Min;
    } else {
        // The np settings are whole numbers, so a maximum of 12.5 is stored as 13 while the view
        // keeps 12.5.
        props.DefaultMaxVal = static_cast<int>(std::floor(view.Current.Max + 0.5));
        props.DefaultMinVal = static_cast<int>(std::floor(view.Current.Min + 0.5));
    }
}

} // namespace

// Applies no bounds, so the result can be negative. Pages move by half the shown points, rounded
// down: 15 points move 7.
int MovePnPOffset(int offset, TPnPMove move, int drowDataCnt) {
    switch (move) {
    case TPnPMove::Back:
        return offset - 1;
    case TPnPMove::Forward:
        return offset + 1;
    case TPnPMove::PageBack:
        return offset - drowDataCnt / 2;
    case TPnPMove::PageForward:
        return offset + drowDataCnt / 2;
    }
    return offset;
}

TPnPScale PnPInitialScale(const TProps &props, int graph) {
    if (graph == PnPGraphP)
        return {props.PMaxVal, props.PMinVal};
    return {static_cast<double>(props.DefaultMaxVal), static_cast<double>(props.DefaultMinVal)};
}

// Halves the span above a fixed minimum, 0..100 becoming 0..50. The threshold keeps repeated
// zooming from collapsing the span to nothing.
void PnPZoomIn(TProps &props, TPnPView &view) {
    const double h = (view.Current.Max - view.Current.Min) / 2;
    if (h > 1e-10)
        view.Current.Max -= h;
    StoreScale(props, view);
}

// Grows the span by half, so it does not undo one zoom in: 100 goes to 50, then 75. A negative
// minimum is shifted up to 0 with the new span kept.
void PnPZoomOut(TProps &props, TPnPView &view) {
    TPnPScale &s = view.Current;
    s.Max += (s.Max - s.Min) / 2;
    if (s.Min < 0) {
        s.Max -= s.Min;
        s.Min = 0;
    }
    StoreScale(props, view);
}

void PnPScrollUp(TProps &props, TPnPView &view, double step) {
    view.Current.Max += step;
    view.Current.Min += step;
    StoreScale(props, view);
}

void PnPScrollDown(TProps &props, TPnPView &view, double step) {
    TPnPScale &s = view.Current;
    if (s.Min <= 0)
        return;
    if (s.Min - step >= 0) {
        s.Max -= step;
        s.Min -= step;
    } else {
        // Moves only the distance left to 0, keeping the span: 0.05..0.55 with step 0.1 becomes
        // 0..0.50. Max must change before Min is cleared.
        s.Max -= s.Min;
        s.Min = 0;
    }
    StoreScale(props, view);
}

// With initial 0..100, a current 20..45 becomes 20..120. The stored initial scale is not touched,
// even with bScale on.
void PnPResetSpan(TProps &props, TPnPView &view) {
    props.AutoScale = false;
    const TPnPScale initial = PnPInitialScale(props, props.DrowGraph);
    view.Current.Max = view.Current.Min + (initial.Max - initial.Min);
}

void PnPResetMinimum(TProps &props, TPnPView &view) {
    props.AutoScale = false;
    const TPnPScale initial = PnPInitialScale(props, props.DrowGraph);
    // The old span is read before the assignment, so 20..45 with initial minimum 0 becomes 0..25.
    view.Current = {initial.Min + (view.Current.Max - view.Current.Min), initial.Min};
}

void PnPLeftAxisScale(TProps &props, TPnPView &view, int max, int min) {
    if (IsP(props)) {
        props.PMaxVal = max / 100.0;
        props.PMinVal = min / 100.0;
    } else {
        props.DefaultMaxVal = max;
        props.DefaultMinVal = min;
    }
    // Replaces the remembered scales of both charts, so the hidden chart also loses its zoom and
    // scroll position.
    PnPSetInitialScale(props, view);
}

void PnPSetInitialScale(const TProps &props, TPnPView &view) {
    view.RememberedP = PnPInitialScale(props, PnPGraphP);
    view.RememberedNP = PnPInitialScale(props, PnPGraphNP);
    view.Current = PnPInitialScale(props, props.DrowGraph);
}

bool PnPGraphChange(TProps &props, TPnPView &view, int graph, const TPnPStatistics &stats) {
    const bool refused = graph == PnPGraphNP && !stats.SameN;
    // A refused request still runs the switch below, so a window showing np moves to p.
    if (refused)
        graph = PnPGraphP;
    // The old scale must be saved before Current is overwritten, and DrowGraph changed last,
    // because IsP reads it to pick the slot.
    if (graph != props.DrowGraph) {
        (IsP(props) ? view.RememberedP : view.RememberedNP) = view.Current;
        view.Current = graph == PnPGraphP ? view.RememberedP : view.RememberedNP;
        props.DrowGraph = graph;
    }
    // Runs even without a switch, so changed line flags in the settings reach the view.
    if (IsP(props))
        view.CLShown = props.PCLFlg, view.UCLShown = props.PUCLFlg, view.LCLShown = props.PLCLFlg;
    else
        view.CLShown = props.NPCLFlg, view.UCLShown = props.NPUCLFlg, view.LCLShown = props.NPLCLFlg;
    return !refused;
}
