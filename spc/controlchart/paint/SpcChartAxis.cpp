// Axis arithmetic of the control chart. Positions truncate toward zero; the + 0.5 terms round
// the positive positions half up, as the chart has always placed its lines.
#include "spc/controlchart/paint/SpcChartAxis.h"

#include <climits>
#include <cmath>

namespace {

constexpr double kDay = 86400;
// Lines that land within this much of the window's left edge count as on it (a tenth of a
// millisecond, far below a pixel on any span the chart shows).
constexpr double kTimeEpsilon = 1e-9;

// Converting a double outside the int range is undefined, so such values, infinities and NaN give
// 0. The limits lie one beyond the int range because 2147483647.9 still truncates to a valid int.
int Trunc(double v) {
    if (!std::isfinite(v) || v >= double(INT_MAX) + 1.0 || v <= double(INT_MIN) - 1.0)
        return 0;
    return int(std::trunc(v));
}

double Frac(double v) {
    return v - std::trunc(v);
}

} // namespace

// The middle row comes from an integer division, and larger values get smaller rows. With Top 0,
// Bottom 200, center 50 and valHight 100, the value 75 lands on row 50.
int ValueToPixel(const TRect &r, double v, double center, double valHight) {
    double h = r.Bottom - r.Top;
    return Trunc(r.Top + (r.Bottom - r.Top) / 2 - (v - center) * h / valHight);
}

// Must keep the same formula as ValueToPixel; it exists because there a result of 0 can mean
// either row 0 or a failure.
bool TryValueToPixel(const TRect &r, double v, double center, double valHight, int &y) {
    double h = r.Bottom - r.Top;
    const double row = r.Top + (r.Bottom - r.Top) / 2 - (v - center) * h / valHight;
    if (!std::isfinite(row) || row >= double(INT_MAX) + 1.0 || row <= double(INT_MIN) - 1.0)
        return false;
    y = int(std::trunc(row));
    return true;
}

// Times count in days and timeWidth in seconds, hence the division by kDay. On a one-day axis 1000
// pixels wide, a point six hours before maxTime lies 750 pixels from the left edge.
int TimeToPixel(const TRect &r, TDateTime t, TDateTime maxTime, double timeWidth) {
    return Trunc((1 - (maxTime - t) / (timeWidth / kDay)) * r.Width()) + r.Left;
}

// The axis has lotCnt + 1 intervals, so no point sits on an edge. With lotCnt 7, width 800 and 3
// subgroups the points lie at 500, 600 and 700; a shift of 2 moves them to 300, 400 and 500.
int LotToPixel(const TRect &r, int k, int count, int lotCnt, int xShift) {
    double w = r.Width();
    if (count >= lotCnt)
        return Trunc(double(k) / (lotCnt + 1) * w) + r.Left;
    int s = xShift > 0 ? xShift : 0;
    return Trunc(double(lotCnt + k - count - s) / (lotCnt + 1) * w) + r.Left;
}

int FirstLotIndex(int count, int lotCnt) {
    // Subgroup i takes part unless lotCnt < count - i.
    return count > lotCnt ? count - lotCnt : 0;
}

TTimeGrid TimeGridLines(const TRect &r, int lineCount, double xScal, double step, double dateSize, TDateTime maxTime,
                        int hrOffSet) {
    TTimeGrid grid;
    double w = r.Width();
    double days = dateSize / kDay;
    double ls = maxTime - days;
    double s = ls + step / kDay;
    double offset = 0;
    TDateTime first = 0;
    if (step >= kDay) {
        grid.Kind = TTimeStepKind::Day;
        offset = (std::trunc(s) + hrOffSet / 24.0 - s) / days * w;
    } else if (step >= 3600) {
        grid.Kind = TTimeStepKind::Hour;
        offset = (std::trunc(s) + std::trunc(Frac(s) * 24) / 24 - s) / days * w;
    } else {
        grid.Kind = TTimeStepKind::Minute;
        // Minute lines count from the whole hour at or before the left edge, and the first must
        // lie past that edge: with the edge at 10:07 and a ten-minute step it is 10:10. The d > 0
        // tests keep a zero step from dividing by zero or looping forever.
        double hour = std::trunc(ls) + std::trunc(Frac(ls) * 24) / 24;
        double d = step / kDay;
        long n = d > 0 ? long(std::floor((ls - hour) / d)) : 0;
        first = hour + n * d;
        while (d > 0 && first <= ls + kTimeEpsilon)
            first = hour + ++n * d;
        offset = (first - s) / days * w;
    }
    int shift = Trunc(offset);
    int dayPixels = shift > 0 ? Trunc(w / days + 0.5) : 0;
    grid.DayBefore = grid.Kind == TTimeStepKind::Day && shift > 0;
    for (int k = 1; k <= lineCount; ++k) {
        TTimeGridLine line;
        line.X = Trunc(xScal * k + 0.5) + r.Left + shift - dayPixels;
        if (grid.Kind == TTimeStepKind::Minute)
            line.LabelTime = first + (k - 1) * step / kDay;
        else
            line.LabelTime = ls + k * step / kDay - (grid.DayBefore ? 1 : 0);
        grid.Lines.push_back(line);
    }
    return grid;
}

int LotGridLineX(const TRect &r, int k, double xScal) {
    return Trunc(xScal * k + 0.5) + r.Left;
}

int LotLabelIndex(int k, int count, int lineCount, int lotCnt, int xShift) {
    if (count >= lineCount)
        return count - lineCount + k - 1;
    if (xShift < 1) {
        int i = count + k - lineCount - 1;
        return i >= 0 ? i : -1;
    }
    int i = count + k + xShift - lineCount - 1;
    if (i >= 0 && i < count && k > lotCnt - count - xShift)
        return i;
    return -1;
}

double ValueGridBase(double step, double center, double valHight) {
    return step * std::trunc((center - valHight / 2) / step);
}

// The step runs from halfway to the previous time to halfway to the next, so neighbouring steps
// meet. When tPrev equals t, it starts at the point itself.
TStepSpan TimeStepSpan(const TRect &r, TDateTime t, TDateTime tPrev, TDateTime tNext, TDateTime maxTime,
                       double timeWidth) {
    double w = r.Width();
    double days = timeWidth / kDay;
    double pos = (1 - (maxTime - t) / days) * w + 0.5;
    TStepSpan span;
    span.X1 = Trunc(pos + r.Left - (t - tPrev) / 2 / days * w);
    span.X2 = Trunc(r.Left + pos + (tNext - t) / 2 / days * w);
    return span;
}

// Slot j surrounds the point that LotToPixel places at j + 1: with width 800 and lotCnt 7, slot 0
// runs from 50 to 150 around 100.
TStepSpan LotStepSpan(const TRect &r, int j, int lotCnt) {
    double w = r.Width();
    return {r.Left + Trunc((j + 0.5) / (lotCnt + 1) * w + 0.5), r.Left + Trunc((j + 1.5) / (lotCnt + 1) * w + 0.5)};
}

int LotStepSlot(int i, int count, int lotCnt, int xShift) {
    if (count >= lotCnt)
        return i;
    int s = xShift > 0 ? xShift : 0;
    return i + lotCnt - count - s;
}
