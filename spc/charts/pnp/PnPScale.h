// The window moves and the vertical scale of the p/np chart: scroll offsets, zoom and scroll
// of the shown chart's scale, the two resets, the initial scales of LeftAxisScale, and the
// switch between the p and np charts with the scale each one remembers.
#pragma once

#include "spc/charts/pnp/PnPSettings.h"
#include "spc/charts/pnp/PnPStatistics.h"

inline constexpr const char *PnPSampleSizeVariesText = "サンプルの大きさが一定でありません";

// Buttons "<", ">", "<<", ">>".
enum class TPnPMove { Back, Forward, PageBack, PageForward };
int MovePnPOffset(int offset, TPnPMove move, int drowDataCnt);

// The scale state of the chart form: the shown chart's scale and the one of the other chart.
struct TPnPView {
    TPnPScale Current;
    TPnPScale RememberedP{1.0, 0.0};
    TPnPScale RememberedNP{100, 0};
    // The line-shown flags of the shown chart, copied from its settings on every switch.
    bool CLShown = true, UCLShown = true, LCLShown = true;
};

// The initial scale of a chart from the settings.
TPnPScale PnPInitialScale(const TProps &props, int graph);

// "拡大", "縮小", the arrows (step: the grid step of the last drawing); with bScale the result
// becomes the initial scale of the shown chart.
void PnPZoomIn(TProps &props, TPnPView &view);
void PnPZoomOut(TProps &props, TPnPView &view);
void PnPScrollUp(TProps &props, TPnPView &view, double step);
void PnPScrollDown(TProps &props, TPnPView &view, double step);
// The resets turn auto scale off: beside the zoom buttons the initial span at the current
// minimum, beside the arrows the current span at the initial minimum.
void PnPResetSpan(TProps &props, TPnPView &view);
void PnPResetMinimum(TProps &props, TPnPView &view);

// LeftAxisScale: the p chart takes percent whatever the unit; then SetInitialScale.
void PnPLeftAxisScale(TProps &props, TPnPView &view, int max, int min);
void PnPSetInitialScale(const TProps &props, TPnPView &view);

// GraphChange: false (with the chart left at p) when the np chart is asked for while the sample
// sizes of the window differ; the caller then shows PnPSampleSizeVariesText.
bool PnPGraphChange(TProps &props, TPnPView &view, int graph, const TPnPStatistics &stats);
