// Geometry of the control chart's axes: the pixel row of a value, the x of a subgroup on the
// time and the lot axis, the vertical grid lines of the time axis with their label times, and
// the value grid lines. Pure arithmetic, shared by the painting, the clicks and the readout.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/Types.h"

#include <vector>

// Row of value v in a chart rectangle whose middle shows center and whose height spans
// valHight; 0 when the row is outside the 32-bit range or cannot be computed.
int ValueToPixel(const TRect &r, double v, double center, double valHight);
// The same row; false, leaving y alone, when it cannot be computed or leaves the 32-bit range.
bool TryValueToPixel(const TRect &r, double v, double center, double valHight, int &y);

// x of a subgroup at time t on a time axis ending at maxTime and spanning timeWidth seconds.
int TimeToPixel(const TRect &r, TDateTime t, TDateTime maxTime, double timeWidth);
// x of the k-th (1-based) of the subgroups that take part on a lot axis of lotCnt slots,
// count subgroups in the list and shift xShift (right-aligned when fewer than lotCnt).
int LotToPixel(const TRect &r, int k, int count, int lotCnt, int xShift);
// Index of the first subgroup of the list that takes part on a lot axis (the newest lotCnt).
int FirstLotIndex(int count, int lotCnt);

// One vertical grid line of the time axis: its x and the time its label names.
struct TTimeGridLine {
    int X = 0;
    TDateTime LabelTime = 0;
};
enum class TTimeStepKind { Day, Hour, Minute };
struct TTimeGrid {
    TTimeStepKind Kind = TTimeStepKind::Minute;
    // Day steps: lines at whole days plus hrOffSet hours; the labels name the day before when
    // the alignment moved the lines one day back.
    bool DayBefore = false;
    std::vector<TTimeGridLine> Lines;
};
// Lines k = 1..lineCount, xScal pixels apart, for a step of step seconds on a time axis of
// dateSize seconds ending at maxTime.
TTimeGrid TimeGridLines(const TRect &r, int lineCount, double xScal, double step, double dateSize, TDateTime maxTime,
                        int hrOffSet);
// x of line k on a lot axis.
int LotGridLineX(const TRect &r, int k, double xScal);

// Index of the subgroup that lot grid line k labels, or -1 when the line has none.
int LotLabelIndex(int k, int count, int lineCount, int lotCnt, int xShift);

// First value of the value grid: the step below the window's bottom.
double ValueGridBase(double step, double center, double valHight);

// Horizontal extent of the per-subgroup step of subgroup i (centred on its point). Time axis:
// t_prev and t_next are the neighbours' times (the first's own, maxTime for the newest).
struct TStepSpan {
    int X1 = 0;
    int X2 = 0;
};
TStepSpan TimeStepSpan(const TRect &r, TDateTime t, TDateTime tPrev, TDateTime tNext, TDateTime maxTime,
                       double timeWidth);
// Lot axis: slot j of lotCnt + 1.
TStepSpan LotStepSpan(const TRect &r, int j, int lotCnt);
// Slot of subgroup i on the lot axis for the steps.
int LotStepSlot(int i, int count, int lotCnt, int xShift);
