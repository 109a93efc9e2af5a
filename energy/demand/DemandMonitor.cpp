/*
 * Turns delivered slot values into what the demand panel shows. TagValuesArrived stores each value
 * and returns true when a redraw is due; the caller then runs UpdateDemandView, which rebuilds the
 * curves, alarm states, alert log and remaining time from the stored state. ComputeAlarmLines has
 * to run before that, and again after a change of target or settings, because UpdateDemandView and
 * UpdateAdjustPower read the line values it leaves in FLines. CurrentTargetDemand picks the target
 * and caches it for the running period.
 */
#include "energy/demand/DemandMonitor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>

#include <fcntl.h>
#include <stdio.h>

namespace Demand {

namespace {

constexpr double Huge = 1e200;

int Whole(double value) {
    if (!(value > -2147483648.0))
        return INT32_MIN;
    if (value >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int>(value);
}

} // namespace

std::string MinutesSeconds(int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.02d:%.02d", seconds / 60, seconds % 60);
    return text;
}

// The steady clock keeps alert durations right when the wall clock is set.
std::int64_t TDemandMonitor::Ticks() const {
    if (Tick)
        return Tick();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int TDemandMonitor::Period() const {
    // The history holds minutes 0 to 60.
    return std::clamp(FSettings.TimeRange, 1, HistorySize - 1);
}

void TDemandMonitor::Start() {
    FHistory.fill(NoValue);
    // Minute 0 is a real zero, so the curve begins at the origin; the other minutes stay out of it
    // until their slots arrive.
    FHistory[0] = 0;
    for (TSlotValue &slot : Slots)
        slot.Value = -1;
    FStarted = true;
}

// Sources in order: the direct target slot, the period's cache, the per-period slot, the settings.
// force skips the cache so that changed settings count at once, yet a bound per-period slot with a
// value still keeps the target cached for this period.
double TDemandMonitor::CurrentTargetDemand(bool force) {
    const TSlotValue &direct = Slots[slTarget];
    if (FStarted && direct.Bound() && direct.Value > 0)
        return FTarget = direct.Value;
    const int n = FSettings.TimeRange == 30 ? 48 : 24;
    // Numbers the periods in half hours or hours. With TimeRange 30, 13:40 is 0.569 of a day,
    // times 48 gives 27.3, so period 27 of that day, which starts at 13:30.
    const double key = std::floor((Now() + ClockOffset / 86400.0) * n);
    if (!force && key == FPeriodKey)
        return FTarget = FCachedTarget;
    const TSlotValue &perPeriod = Slots[slPeriodTarget];
    if (perPeriod.Bound() && perPeriod.Value > 0) {
        double target = key != FPeriodKey ? perPeriod.Value : FCachedTarget;
        FPeriodKey = key;
        return FTarget = FCachedTarget = target;
    }
    FPeriodKey = key;
    double target = FSettings.DemandValue;
    if (FSettings.bPeriDemand) {
        TCalendarTime start = DecodeDateTime(key / n);
        const int day = start.Month * 100 + start.Day;
        // With 7, 1, 10, 1 the test is 701 <= day < 1001: 1 July to 30 September.
        const bool summer = FSettings.PeriDemand0 * 100 + FSettings.PeriDemand1 <= day &&
                            day < FSettings.PeriDemand2 * 100 + FSettings.PeriDemand3;
        const int t = start.Hour * 100 + (FSettings.TimeRange == 30 && start.Minute >= 30 ? 30 : 0);
        for (const std::string &text : FSettings.Pattern) {
            TPatternEntry entry = SplitPatternEntry(text);
            int time = PatternTime(entry.Time);
            // The last entry not later than the period's start wins, so entries must ascend: at t
            // = 1330 the 13:00 entry is taken and 16:00 ends the search. An empty time ends it
            // too.
            if (time < 0 || time > t)
                break;
            target = PatternValue(summer ? entry.Summer : entry.Other);
        }
    }
    return FTarget = FCachedTarget = target;
}

bool TDemandMonitor::TagValuesArrived(const TSlotEntry *entries, int count) {
    bool redraw = false;
    for (int e = 0; e < count; ++e) {
        const int k = entries[e].Slot;
        const double v = entries[e].Value;
        // Indexes come from the wire: only the list's slots exist.
        if (k < 0 || k >= SlotCount)
            continue;
        TSlotValue &slot = Slots[k];
        // Huge markers and NaN are stored as -1, no value.
        slot.Value = v < 1e100 ? v : -1;
        if (k == slSettingsChanged) {
            FReloading = true;
            if (OnReload)
                OnReload();
            FReloading = false;
            redraw = true;
        } else if (k == slRemaining) {
            FRemaining = Whole(slot.Value);
            // -1 is no value, not a time: the panel keeps what it showed.
            if (FRemaining >= 0)
                FRemainingText = MinutesSeconds(FRemaining);
            UpdateAdjustPower();
        } else if (k == slPrediction) {
            FPrediction = slot.Value;
            int shown = Whole(FPrediction + 0.5);
            if (shown != FPredictionCounter) {
                FPredictionCounter = shown;
                redraw = true;
            }
        } else if (k == slAlertCount) {
            FAlertCount = Whole(slot.Value + 0.5);
            redraw = true;
        } else if (k == slCurrent) {
            FCurrentValue = slot.Value;
            FCurrentCounter = Whole(FCurrentValue + 0.5);
        } else if (k >= slFirstMinute && k <= slLastMinute) {
            // Slot 8 is minute 1 and slot 36 minute 29; the later range goes on with slot 67 as
            // minute 30, up to slot 96 as minute 59.
            FHistory[k - 7] = slot.Value;
            redraw = true;
        } else if (FSettings.TimeRange == 60 && k >= slFirstLateMinute && k <= slLastLateMinute) {
            FHistory[k - 37] = slot.Value;
            redraw = true;
        }
        if (k == slRemaining) {
            // Puts the raw value back, because UpdateDemandView tells a huge marker from -1 by it.
            slot.Value = v;
            FClockSeconds = Whole(v);
        }
    }
    return redraw;
}

double TDemandMonitor::LineAt(int a, double m) const {
    const TAlarmLine &line = FLines[a];
    // The cast prevents integer division: from 40 to 70 over 30 minutes, minute 10 lies at 50.
    return line.StartValue + double(line.FinishValue - line.StartValue) / FSettings.TimeRange * m;
}

void TDemandMonitor::ComputeAlarmLines() {
    double target = CurrentTargetDemand(true);
    FTargetCounter = target > 1e199 ? -1 : Whole(target + 0.5);
    FChartTarget = target > 1e199 ? 10 : target;
    const bool alarmOneOnly = FSettings.AlertCount || FSettings.VelnorMode;
    for (int a = 0; a < AlarmCount; ++a) {
        TAlarmLine &line = FLines[a];
        line.Computed = alarmOneOnly ? a == 0 : FSettings.Alarms[a].Enable;
        if (!alarmOneOnly)
            line.Active = false;
        if (!line.Computed)
            continue;
        // Start and Finish are percentages of the target: for a target of 200, 4 and 68 give 8 and
        // 136.
        line.StartValue = Whole(FChartTarget * FSettings.Alarms[a].Start / 100 + 0.5);
        line.FinishValue = Whole(FChartTarget * FSettings.Alarms[a].Finish / 100 + 0.5);
    }
}

void TDemandMonitor::OpenAlert() {
    FOpenTime = Now();
    FOpenTick = Ticks();
    FOpenCount = FAlertCount;
}

void TDemandMonitor::UpdateDemandView() {
    const TDemandSettings &s = FSettings;
    const int P = Period();
    int pos = -1;
    // Outside the special mode the alerts are counted anew from the history below; within it the
    // count delivered by its slot stands.
    if (!s.VelnorMode) {
        FPreviousAlertCount = FAlertCount;
        FAlertCount = 0;
    }
    const TSlotValue &remainingSlot = Slots[slRemaining];
    const TSlotValue &predictionSlot = Slots[slPrediction];
    if (FStarted) {
        FPrediction = -1;
        FRemaining = 0;
        if (remainingSlot.Bound())
            FRemaining = remainingSlot.Value < Huge ? Whole(remainingSlot.Value) : (P + 1) * 60;
        if (predictionSlot.Bound() && predictionSlot.Value < Huge)
            FPrediction = Whole(predictionSlot.Value);
    }
    FAnyAlarm = false;
    FFinal.clear();
    FActual.clear();

    int b = -1;
    double offset = 0;
    if (s.VelnorMode && s.DrawSec != 60 && s.DrawSec > 0 && FRemaining > 0) {
        // Shifts the newest minute's point back to the time really elapsed, in DrawSec steps. With
        // P 30, DrawSec 10 and 754 s left, r is 750, b is 18 and offset -0.5, so the point is
        // drawn at 17.5.
        int r = (FRemaining + 4) - ((FRemaining + 4) % s.DrawSec);
        b = P - r / 60;
        offset = -(((r % 60) / s.DrawSec) * s.DrawSec) / 60.0;
    }
    const TDemandAlarm &first = s.Alarms[0];
    const TAlarmLine &firstLine = FLines[0];
    for (int i = 0; i <= P; ++i) {
        const double h = FHistory[i];
        if (h < 0)
            continue;
        FActual.push_back({i + (i == b ? offset : 0), h, false});
        pos = i;
        if (!(first.PosStart <= i && i < first.PosFinish))
            continue;
        double p = -1;
        // The prediction extends the mean slope of the last AveCount - 1 minutes to the period's
        // end: with 5, minute 10 at 100 and minute 6 at 60, the slope is 10 and p = 100 + 10 * 20
        // = 300 for P 30.
        const int ave = s.AveCount;
        // A minute without a value (-1) is no demand of -1: it gives no prediction.
        if (!(s.VelnorMode && FStarted) && ave > 1 && ave <= i && FHistory[i - ave + 1] >= 0 &&
            FHistory[i - ave + 1] < Huge)
            p = h + (h - FHistory[i - ave + 1]) / (ave - 1) * (P - i);
        bool alerting = false;
        if (s.AlertCount && !s.VelnorMode && (p > firstLine.FinishValue || h > LineAt(0, i))) {
            alerting = true;
            ++FAlertCount;
        }
        if (s.FPGraphVisible && p >= 0)
            FFinal.push_back({double(i), p, alerting});
    }

    // A log line covers a stretch of constant alert count, written when the count changes. It must
    // be written before OpenAlert, which overwrites the old count and start tick. FOpenTime 0
    // means no alert is open.
    if (!s.LogKey.empty()) {
        if (FOpenTime == 0) {
            if (FAlertCount > 0)
                OpenAlert();
        } else if (FOpenCount != FAlertCount) {
            WriteAlarmLog(FOpenCount, static_cast<int>((Ticks() - FOpenTick + 500) / 1000));
            if (FAlertCount == 0) {
                FOpenTime = 0;
                FOpenTick = 0;
                FOpenCount = 0;
            } else {
                OpenAlert();
            }
        }
    }

    FPredictionLine.clear();
    if (pos >= 0) {
        FPredictionLine.push_back({pos + (pos == b ? offset : 0), FHistory[pos], false});
        if (FPrediction > 0)
            FPredictionLine.push_back({double(P), FPrediction, false});
    }

    if (!s.AlertCount && !s.VelnorMode)
        for (int a = 0; a < AlarmCount; ++a) {
            TAlarmLine &line = FLines[a];
            line.Active = false;
            const TDemandAlarm &alarm = s.Alarms[a];
            if (!line.Computed || !alarm.Enable || !(alarm.PosStart <= pos && pos < alarm.PosFinish))
                continue;
            // Either a prediction above the line's end or a latest value above the line at that
            // minute raises the alarm.
            if (line.FinishValue < FPrediction)
                line.Active = FAnyAlarm = true;
            line.Value = LineAt(a, pos);
            if (FHistory[pos] > line.Value)
                line.Active = FAnyAlarm = true;
        }

    FPredictionCounter = static_cast<int>(std::trunc(FPrediction + 0.5));
    if (FPrediction >= 0 || FRemaining > 0)
        UpdateAdjustPower();
    else
        FAdjustCounter = -1;

    if (remainingSlot.Bound()) {
        // Before the service's first value (and after a fault marker) the slot holds no time.
        FRemaining =
            remainingSlot.Value >= 0 && remainingSlot.Value < Huge ? Whole(remainingSlot.Value) : (P - pos) * 60;
        FRemainingText = MinutesSeconds(FRemaining);
    } else {
        char text[16];
        std::snprintf(text, sizeof text, "%.02d", P - pos);
        FRemainingText = text;
    }
}

void TDemandMonitor::UpdateAdjustPower() {
    const int P = Period();
    // Spreads the excess over alarm 1's finish value across the time left: a prediction of 320
    // against 300 with P 30 and 600 s left gives 20 * 1800 / 600 = 60 to shed. The counter shows
    // the magnitude; FAdjustToShed carries the sign.
    FAdjust = FRemaining <= 0 ? 0 : (FPrediction - FLines[0].FinishValue) * (P * 60.0) / FRemaining;
    FAdjustToShed = FAdjust > 0;
    FAdjustCounter = FAdjustToShed ? Whole(FAdjust + 0.5) : Whole(0.5 - FAdjust);
}

void TDemandMonitor::WriteAlarmLog(int count, int seconds) {
    if (FSettings.LogKey.empty() || LogFolder.empty())
        return;
    const std::string log = LogFolder + "/Demand1AlarmLog.log";
    const std::string temp = log + ".temp";
    {
        // The inner block closes the stream, so the line is written out before the rename. If the
        // log still exists, the rename fails and the next call appends to the same temporary file.
        std::ofstream out(temp, std::ios::app | std::ios::binary);
        if (!out)
            return;
        TCalendarTime t = DecodeDateTime(Now());
        char line[512];
        std::snprintf(line, sizeof line, "%04d/%02d/%02d %02d:%02d:%02d\t%s\t%d\t%d\t%d\r\n", t.Year, t.Month, t.Day,
                      t.Hour, t.Minute, t.Second, FSettings.LogKey.c_str(), count, ClockOffset, seconds);
        out << line;
    }
    // The reader takes the log away; until it has, the lines gather in the temporary file.
    renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, log.c_str(), RENAME_NOREPLACE);
}

} // namespace Demand
