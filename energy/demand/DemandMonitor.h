// The demand computation of the monitor: the value slots the demand service writes, the
// minute history of the current period, the target for the time of day and season, per-minute
// predictions, the alarm lines and whether they are violated, the alert count with its log,
// the adjustment power and the remaining time. It draws nothing: the form shows what it holds.
#pragma once

#include "energy/demand/DemandSettings.h"
#include "platform/system/DateTime.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Demand {

// Slots with a role.
enum TSlot : int {
    slSettingsChanged = 1, slPrediction = 2, slCurrent = 3, slAlertCount = 4, slFirstMinute = 8, slLastMinute = 36,
    slRemaining = 37, slClockSync = 38, slFirstLateMinute = 67, slLastLateMinute = 96, slTarget = 100,
    slPeriodTarget = 101
};

struct TSlotValue {
    std::int32_t Id = -1;
    double Value = -1;
    bool Bound() const { return Id >= 0; }
};

// One delivered value: the slot and the value.
struct TSlotEntry {
    std::int32_t Slot;
    double Value;
};

struct TChartPoint {
    double X = 0, Y = 0;
    // The alerting minutes of the per-minute predictions.
    bool Alerting = false;
};

// An alarm's values derived from the target.
struct TAlarmLine {
    int StartValue = 0, FinishValue = 0;
    double Value = 0;
    bool Active = false;
    // Computed for this target (all enabled ones, or alarm 1 alone with the alert count).
    bool Computed = false;
};

class TDemandMonitor {
public:
    static constexpr int HistorySize = 61;
    static constexpr double NoValue = -1;

    explicit TDemandMonitor(const TDemandSettings &settings) : FSettings(settings) { FHistory.fill(0); }

    // The clock and the millisecond tick counter; tests replace them.
    std::function<TDateTime()> Now = [] { return ::Now(); };
    std::function<std::int64_t()> Tick;
    // Called for every value of slot 1.
    std::function<void()> OnReload;
    // Where the alarm log is written.
    std::string LogFolder;

    std::array<TSlotValue, SlotCount> Slots;
    int ClockOffset = 0;

    // Resets the history and the slot values; Started from now on.
    void Start();
    bool Started() const { return FStarted; }
    bool Reloading() const { return FReloading; }

    double CurrentTargetDemand(bool force);
    // Stores the values; true when a redraw is due, which the caller runs with UpdateDemandView.
    bool TagValuesArrived(const TSlotEntry *entries, int count);
    // The alarm values for the current target (the chart's rebuild).
    void ComputeAlarmLines();
    void UpdateDemandView();
    void UpdateAdjustPower();
    void WriteAlarmLog(int count, int seconds);

    // --- what the form shows
    double Target() const { return FTarget; }
    double Prediction() const { return FPrediction; }
    double CurrentValue() const { return FCurrentValue; }
    int Remaining() const { return FRemaining; }
    int ClockSeconds() const { return FClockSeconds; }
    // The clock-display seconds as they change, for a display that follows them.
    const int &ClockSecondsRef() const { return FClockSeconds; }
    int AlertCount() const { return FAlertCount; }
    bool AnyAlarm() const { return FAnyAlarm; }
    double History(int minute) const { return FHistory[minute]; }
    const std::array<TAlarmLine, AlarmCount> &Lines() const { return FLines; }
    // The line of alarm a (0-based) at minute m.
    double LineAt(int a, double m) const;
    const std::vector<TChartPoint> &Actual() const { return FActual; }
    const std::vector<TChartPoint> &FinalPrediction() const { return FFinal; }
    const std::vector<TChartPoint> &PredictionLine() const { return FPredictionLine; }
    // Odometer values: -1 blanks the cells.
    int TargetCounter() const { return FTargetCounter; }
    // The target the chart and the alarm lines use (10 stands in for a huge one).
    double ChartTarget() const { return FChartTarget; }
    int CurrentCounter() const { return FCurrentCounter; }
    int PredictionCounter() const { return FPredictionCounter; }
    int AdjustCounter() const { return FAdjustCounter; }
    // Power to shed (shown red) rather than power still available (lime).
    bool AdjustToShed() const { return FAdjustToShed; }
    double AdjustPower() const { return FAdjust; }
    const std::string &RemainingText() const { return FRemainingText; }
    // Open alert: the time it opened (0 none) and its count.
    TDateTime AlertOpenTime() const { return FOpenTime; }

private:
    int Period() const;
    void OpenAlert();
    std::int64_t Ticks() const;

    const TDemandSettings &FSettings;
    std::array<double, HistorySize> FHistory;
    double FTarget = -1, FCachedTarget = -1, FPeriodKey = -1;
    double FPrediction = -1, FCurrentValue = 0;
    int FRemaining = 0, FClockSeconds = -1;
    int FAlertCount = 0, FPreviousAlertCount = 0;
    bool FAnyAlarm = false, FStarted = false, FReloading = false;
    std::array<TAlarmLine, AlarmCount> FLines;
    TDateTime FOpenTime = 0;
    std::int64_t FOpenTick = 0;
    int FOpenCount = 0;
    double FAdjust = 0;
    double FChartTarget = 0;
    int FTargetCounter = -1, FCurrentCounter = -1, FPredictionCounter = -1, FAdjustCounter = -1;
    bool FAdjustToShed = false;
    std::string FRemainingText = "01";
    std::vector<TChartPoint> FActual, FFinal, FPredictionLine;
};

// "mm:ss" of a second count.
std::string MinutesSeconds(int seconds);

} // namespace Demand
