/*
 * Drives TDemandMonitor without a window or a live source: tests set the settings, hand over slot
 * values and compare the targets, alarm lines, predictions, counters, texts and log lines that
 * come out. Time comes from the Now and Tick callbacks, so periods and durations pass without
 * waiting. The usual order is Start, ComputeAlarmLines, deliveries through TagValuesArrived, then
 * UpdateDemandView, after which the results are read. Two tests replay the same deliveries through
 * python scripts and compare the output as text.
 */
#include "energy/demand/DemandMonitor.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <random>
#include <sstream>

using namespace Demand;

namespace {

// The monitor reads the Settings object it was given, so a test may change Settings after
// construction and the monitor follows. Every slot begins with id -1, which means unbound; a test
// binds just the slots whose service values it wants used.
class DemandMonitorTest : public testing::Test {
protected:
    DemandMonitorTest() : Monitor(Settings) {
        Monitor.Now = [this] { return Clock; };
        Monitor.Tick = [this] { return Ticks; };
        for (int k = 0; k < SlotCount; ++k)
            Monitor.Slots[k].Id = -1;
    }

    // The id only has to differ from -1; slot plus 1000 keeps the ids distinct from each other and
    // from the slot numbers.
    void Bind(std::initializer_list<int> slots) {
        for (int k : slots)
            Monitor.Slots[k].Id = k + 1000;
    }
    // Delivers without redrawing, so a test calls UpdateDemandView itself where it needs the lines
    // and counters brought up to date.
    void Deliver(int slot, double value) {
        TSlotEntry entry{slot, value};
        Monitor.TagValuesArrived(&entry, 1);
    }
    // The minute's accumulated demand, as the demand service writes it.
    void Minute(int minute, double value) { Deliver(slFirstMinute + minute - 1, value); }

    // Declared before Monitor because members are built in this order and the monitor's
    // constructor takes it.
    TDemandSettings Settings;
    TDemandMonitor Monitor;
    // A summer day, ten minutes into the half hour that starts at 13:00. TDateTime counts in days,
    // so adding 30.0 / 1440 moves it on by thirty minutes.
    TDateTime Clock = EncodeDate(2026, 8, 3) + EncodeTime(13, 10, 0);
    std::int64_t Ticks = 0;
};

} // namespace

// A pattern entry reads time;summer target;other target, and the last entry whose time has come
// applies. On 3 August 12:59 is still under the 08:00 entry and gives 500, 13:10 gives 800, and
// 07:59 comes before the first entry and falls back to DemandValue, 300. Summer here runs from 1
// July to 30 September, so 1 October at 13:00 gives 600.
TEST_F(DemandMonitorTest, TargetsFollowTheSeasonAndTheTimeOfDay) {
    Settings.bPeriDemand = true;
    Settings.DemandValue = 300;
    Settings.Pattern = {"08:00;500;400", "13:00;800;600"};
    struct {
        TDateTime When;
        double Target;
    } cases[] = {
        {EncodeDate(2026, 8, 3) + EncodeTime(13, 10, 0), 800},
        {EncodeDate(2026, 8, 3) + EncodeTime(12, 59, 0), 500},
        {EncodeDate(2026, 8, 3) + EncodeTime(7, 59, 0), 300},
        {EncodeDate(2026, 9, 30) + EncodeTime(13, 0, 0), 800},
        {EncodeDate(2026, 10, 1) + EncodeTime(13, 0, 0), 600},
        {EncodeDate(2026, 6, 30) + EncodeTime(9, 0, 0), 400},
        {EncodeDate(2026, 7, 1) + EncodeTime(9, 0, 0), 500}, // the first day of summer is summer
    };
    for (const auto &c : cases) {
        Clock = c.When;
        EXPECT_EQ(Monitor.CurrentTargetDemand(true), c.Target) << DecodeDateTime(c.When).Month;
    }
    // An entry without a time ends the walk.
    Settings.Pattern = {"08:00;500;400", ";900;900", "13:00;800;600"};
    // At 14:00 the 13:00 entry would give 800, but the walk ends at the entry without a time and
    // the 08:00 target of 500 stands.
    Clock = EncodeDate(2026, 8, 3) + EncodeTime(14, 0, 0);
    EXPECT_EQ(Monitor.CurrentTargetDemand(true), 500);
}

TEST_F(DemandMonitorTest, APeriodTargetHoldsUntilTheNextPeriod) {
    Settings.DemandValue = 300;
    Bind({slPeriodTarget});
    Monitor.Start();
    Deliver(slPeriodTarget, 700);
    EXPECT_EQ(Monitor.CurrentTargetDemand(false), 700);
    // The period has already taken 700 as its target, so 650 is held back, whichever argument the
    // target is asked with.
    Deliver(slPeriodTarget, 650);
    EXPECT_EQ(Monitor.CurrentTargetDemand(false), 700);
    EXPECT_EQ(Monitor.CurrentTargetDemand(true), 700);
    // Moves the clock to 13:40, in the next half hour. No new delivery is needed: the 650 that was
    // held back now applies.
    Clock += 30.0 / 1440;
    EXPECT_EQ(Monitor.CurrentTargetDemand(false), 650);
}

// Start and Finish are percentages of the target: 40 and 90 of 1000 give 400 and 900. The line
// between them is straight over the 30 minutes, so minute 15 lies at 400 + 500 * 15 / 30 = 650.
TEST_F(DemandMonitorTest, AlarmLinesRunFromStartToFinishOfTheTarget) {
    Settings.DemandValue = 1000;
    Settings.Alarms[0].Start = 40;
    Settings.Alarms[0].Finish = 90;
    Monitor.ComputeAlarmLines();
    EXPECT_EQ(Monitor.Lines()[0].StartValue, 400);
    EXPECT_EQ(Monitor.Lines()[0].FinishValue, 900);
    EXPECT_DOUBLE_EQ(Monitor.LineAt(0, 15), 650);
    EXPECT_EQ(Monitor.TargetCounter(), 1000);
    // Index 5 is alarm 6, which is off by default, and a disabled alarm gets no line.
    EXPECT_FALSE(Monitor.Lines()[5].Computed);
}

// Beyond the limit, which lies between 1e199 and 2e199, the target counter shows -1 and the chart
// uses a target of 10, so a finish of 90 percent becomes 9. At 1e199 the chart keeps the real
// target, while the integer counter and finish value stop at INT32_MAX instead of overflowing.
TEST_F(DemandMonitorTest, ATargetAboveTheLimitDrawsTheLinesOnTen) {
    Settings.Alarms[0].Start = 40;
    Settings.Alarms[0].Finish = 90;
    const struct {
        double Target;
        int Counter;
        double ChartTarget;
        int Finish;
    } cases[] = {{1e200, -1, 10, 9}, {2e199, -1, 10, 9}, {1e199, INT32_MAX, 1e199, INT32_MAX}, {1000, 1000, 1000, 900}};
    for (const auto &c : cases) {
        Settings.DemandValue = c.Target;
        Monitor.ComputeAlarmLines();
        EXPECT_EQ(Monitor.TargetCounter(), c.Counter) << c.Target;
        EXPECT_EQ(Monitor.ChartTarget(), c.ChartTarget) << c.Target;
        EXPECT_EQ(Monitor.Lines()[0].FinishValue, c.Finish) << c.Target;
    }
}

// Minute by minute over a scripted load curve, the per-minute predictions and alert counts
// agree with an independent computation in python.
TEST_F(DemandMonitorTest, PredictionsAndAlertsMatchAnIndependentComputation) {
    for (int ave : {2, 5}) {
        SCOPED_TRACE(ave);
        Settings.DemandValue = 1000;
        Settings.AveCount = ave;
        Settings.AlertCount = true;
        Settings.Alarms[0] = {true, "a", 10, 80, 3, 27, 0};
        // A new monitor for each averaging count, so that no history or alert count carries over
        // from the round before.
        TDemandMonitor monitor(Settings);
        monitor.Now = [this] { return Clock; };
        monitor.Start();
        monitor.ComputeAlarmLines();
        std::ostringstream script;
        script << "P 30\nAVE " << ave << "\nTARGET 1000\nSTART 10\nFINISH 80\nPOSSTART 3\nPOSFINISH 27\n";
        std::vector<std::string> steps;
        for (int m = 1; m <= 29; ++m) {
            // A steady load with a surge in the middle of the period.
            double value = 20 * m + (m > 10 && m < 18 ? 9.5 * (m - 10) * (m - 10) : 0) + std::sin(m) * 3;
            // Seventeen significant digits bring a double through text unchanged, so both sides
            // compute from the same number.
            script << "H " << m << " " << std::setprecision(17) << value << "\n";
            TSlotEntry entry{slFirstMinute + m - 1, value};
            // The return value says whether the delivery calls for a redraw.
            if (monitor.TagValuesArrived(&entry, 1))
                monitor.UpdateDemandView();
            std::ostringstream step;
            // The text "active 0" is fixed and only keeps the line in the script's layout; the
            // comparison below cuts that field out.
            step << "step " << m << " alerts " << monitor.AlertCount() << " active 0 points";
            for (const TChartPoint &p : monitor.FinalPrediction())
                step << " " << p.X << ":" << std::fixed << std::setprecision(9) << p.Y << std::defaultfloat;
            steps.push_back(step.str());
        }
        TTempFolder temp;
        temp.Write("curve.txt", script.str());
        std::string output;
        // Run through a shell because the script reads its steps from standard input by
        // redirection.
        ASSERT_EQ(RunProgram({"/bin/sh", "-c", "/usr/bin/python3 " KV_TEST_DATA "/demand_predict.py < " + temp.File("curve.txt")},
                             &output),
                  0);
        std::istringstream lines(output);
        int alerting = 0;
        for (const std::string &mine : steps) {
            std::string theirs;
            ASSERT_TRUE(std::getline(lines, theirs));
            // The python side also says whether the line is crossed; compare the rest.
            std::string theirsPoints = theirs.substr(theirs.find(" points"));
            std::string theirsHead = theirs.substr(0, theirs.find(" active"));
            EXPECT_EQ(mine.substr(0, mine.find(" active")), theirsHead);
            EXPECT_EQ(mine.substr(mine.find(" points")), theirsPoints);
            // Counts the minutes with a nonzero alert count. The bounds after the loop make sure
            // that the curve has both quiet and alerting minutes, as agreement on zeros alone
            // would prove little.
            alerting += theirsHead.find("alerts 0") == std::string::npos;
        }
        EXPECT_GT(alerting, 3);
        EXPECT_LT(alerting, 29);
    }
}

TEST_F(DemandMonitorTest, PerLineAlarmsAreRaisedAndClearedAtTheirMinutes) {
    Settings.DemandValue = 1000;
    Settings.Alarms[0] = {true, "a1", 10, 50, 5, 25, 0};
    Settings.Alarms[1] = {true, "a2", 0, 30, 10, 20, 0};
    Monitor.Start();
    Monitor.ComputeAlarmLines();
    // line 1: 100 + 400/30 m over minutes 5 to 24; line 2: 10 m over minutes 10 to 19.
    double curve[30] = {0};
    for (int m = 1; m < 30; ++m)
        curve[m] = m <= 8 ? 10 * m : m <= 15 ? 400 + 10 * (m - 9) : 300 + (m - 16);
    std::vector<std::string> seen, expected;
    for (int m = 1; m <= 29; ++m) {
        Minute(m, curve[m]);
        Monitor.UpdateDemandView();
        // One digit for each line, first alarm first; the entry for minute m has index m - 1.
        seen.push_back(std::to_string(Monitor.Lines()[0].Active) + std::to_string(Monitor.Lines()[1].Active));
        // The window includes its start minute but not its finish minute, and a value equal to the
        // line is no violation.
        bool a1 = m >= 5 && m < 25 && curve[m] > 100 + 400.0 / 30 * m;
        bool a2 = m >= 10 && m < 20 && curve[m] > 10.0 * m;
        expected.push_back(std::to_string(a1) + std::to_string(a2));
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(seen[7], "00");
    EXPECT_EQ(seen[8], "10");  // raised at minute 9
    EXPECT_EQ(seen[9], "11");
    EXPECT_EQ(seen[15], "01"); // alarm 1 cleared at minute 16
    EXPECT_EQ(seen[19], "00"); // alarm 2 ends with its window at minute 20
    EXPECT_FALSE(Monitor.AnyAlarm());
}

// Either of two things violates a line: the history above the line's value at that minute, or the
// prediction above the line's finish. At minute 10 the line is at 100 and finishes at 300, so 100
// with 300 is quiet, while 100.5 or a prediction of 301 raises it.
TEST_F(DemandMonitorTest, ALineIsViolatedOnlyAboveItsValueOrBelowThePrediction) {
    Settings.DemandValue = 1000;
    Settings.Alarms[0] = {true, "a", 0, 30, 0, 30, 0}; // 10 m, finishing at 300
    Bind({slPrediction});
    Monitor.Start();
    Monitor.ComputeAlarmLines();
    const struct {
        double History, Prediction;
        bool Active;
    } cases[] = {{100, 300, false}, {100.5, 300, true}, {100, 301, true}, {99, 299, false}};
    // The cases share one monitor and rewrite the same minute, so the last one also shows that a
    // raised alarm clears again.
    for (const auto &c : cases) {
        Minute(10, c.History);
        Deliver(slPrediction, c.Prediction);
        Monitor.UpdateDemandView();
        EXPECT_DOUBLE_EQ(Monitor.Lines()[0].Value, 100) << c.History << " " << c.Prediction;
        EXPECT_EQ(Monitor.Lines()[0].Active, c.Active) << c.History << " " << c.Prediction;
    }
}

// A nonzero count opens a log line, and a change of the count closes it with its duration. The
// repeated 2 opens nothing new: that line runs from tick 10000 to 30500, and the line for 3 from
// there to 40000.
TEST_F(DemandMonitorTest, AlertCountsOpenAndCloseLogLines) {
    TTempFolder temp;
    Settings.LogKey = "K1";
    Settings.AlertCount = true;
    Monitor.LogFolder = temp.Path();
    Monitor.ClockOffset = -5;
    Bind({slAlertCount});
    Settings.VelnorMode = true; // the service's alert count is shown as delivered
    const int counts[] = {0, 2, 2, 3, 0};
    // The durations are 20.5 s and 9.5 s: half a second rounds up.
    for (int i = 0; i < 5; ++i) {
        // Ticks are milliseconds; the extra 500 on the fourth step puts the half second into both
        // durations.
        Ticks = i * 10000 + (i == 3 ? 500 : 0);
        Deliver(slAlertCount, counts[i]);
        Monitor.UpdateDemandView();
    }
    // The first line moved to the log; the log was not taken away, so the second waits.
    auto fields = [](const std::string &text) {
        std::vector<std::string> out;
        std::istringstream lines(text);
        // Drops everything up to the first tab, which is not compared, leaving key, count, clock
        // offset and seconds. The log ends its lines with CR LF and getline takes only the LF,
        // hence the \r in the expected text.
        for (std::string line; std::getline(lines, line);)
            out.push_back(line.substr(line.find('\t') + 1));
        return out;
    };
    EXPECT_EQ(fields(temp.Read("Demand1AlarmLog.log")), (std::vector<std::string>{"K1\t2\t-5\t21\r"}));
    EXPECT_EQ(fields(temp.Read("Demand1AlarmLog.log.temp")), (std::vector<std::string>{"K1\t3\t-5\t10\r"}));
}

TEST_F(DemandMonitorTest, AdjustmentPowerAndRemainingTime) {
    Settings.DemandValue = 1000;
    Monitor.ComputeAlarmLines(); // alarm 1 finishes at 68 % = 680
    Bind({slRemaining, slPrediction});
    Monitor.Start();
    Deliver(slPrediction, 800);
    Deliver(slRemaining, 600);
    Monitor.UpdateDemandView();
    // The prediction of 800 passes the first alarm's finish of 680 by 120, so load has to be shed.
    EXPECT_TRUE(Monitor.AdjustToShed());
    // The excess is scaled from the whole period of 1800 seconds to the 600 that remain: the less
    // time is left, the more power must go.
    EXPECT_EQ(Monitor.AdjustCounter(), 360); // 120 * 1800 / 600
    EXPECT_EQ(Monitor.RemainingText(), "10:00");
    EXPECT_EQ(Monitor.PredictionCounter(), 800);
    // With no time left there is nothing to divide by; the power becomes 0 and the shed flag goes
    // off.
    Deliver(slRemaining, 0);
    Monitor.UpdateAdjustPower();
    EXPECT_FALSE(Monitor.AdjustToShed());
    EXPECT_EQ(Monitor.AdjustCounter(), 0);

    // With the remaining time unbound, the text is the bare count of minutes left after the last
    // one in the history: 30 - 3 = 27, without seconds.
    TDemandMonitor unbound(Settings);
    unbound.Start();
    TSlotEntry entry{slFirstMinute + 2, 50};
    unbound.TagValuesArrived(&entry, 1);
    unbound.UpdateDemandView();
    EXPECT_EQ(unbound.RemainingText(), "27");
    EXPECT_EQ(unbound.PredictionCounter(), 0);
}

// Until the service has said the remaining time, and after it sent a fault marker, the panel
// counts the minutes left of the history instead of showing "00:-01".
TEST_F(DemandMonitorTest, TheRemainingTimeWithoutAValueIsNoTime) {
    Settings.DemandValue = 1000;
    Bind({slRemaining});
    Monitor.Start();
    Minute(3, 50);
    Monitor.UpdateDemandView();
    EXPECT_EQ(Monitor.RemainingText(), "27:00");
    // A value this large is a fault marker and counts as none, so the text returns to the minutes
    // left of the history. No redraw is needed in between, as the text follows the delivery
    // directly.
    Deliver(slRemaining, 1e150);
    EXPECT_EQ(Monitor.RemainingText(), "27:00");
    Deliver(slRemaining, 95);
    EXPECT_EQ(Monitor.RemainingText(), "01:35");
}

// Valid slots run from 0 to 102, so -1 and 103 must be passed over without touching memory outside
// the array. The two oversized values land in valid slots but read back as -1, the mark for no
// value.
TEST_F(DemandMonitorTest, WireValuesOutsideTheSlotsOrTooLargeAreNoValues) {
    TSlotEntry entries[] = {{-1, 5}, {103, 5}, {slCurrent, 2e100}, {slFirstMinute, 1e300}};
    Monitor.Start();
    Monitor.TagValuesArrived(entries, 4);
    EXPECT_EQ(Monitor.Slots[slCurrent].Value, -1);
    EXPECT_EQ(Monitor.History(1), -1);
    int reloads = 0;
    // Adds the flag rather than 1, so the count also proves that Reloading() is already true while
    // the callback runs.
    Monitor.OnReload = [&] { reloads += Monitor.Reloading(); };
    Deliver(slSettingsChanged, 1);
    EXPECT_EQ(reloads, 1);
}

// Random periods against a reference in python written from the formulas alone: minutes that
// arrive with gaps, fault markers and late corrections, the service's prediction and remaining
// time bound or not, both alarm modes, up to the last minute of a 30 or 60 minute period. Every
// redraw's alert count, line states, final predictions, prediction line, odometers and remaining
// time are compared.
TEST(DemandMonitorPeer, RandomPeriodsAgreeWithAReferenceInPython) {
    // A fixed seed repeats the same periods on each run. The standard leaves the distribution's
    // algorithm open, so another library may draw other numbers; the comparison still holds,
    // because the script carries the values actually used.
    std::mt19937 random(20261231);
    // Both bounds are included.
    auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto fmt = [](double v) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", v);
        return std::string(text);
    };
    std::ostringstream script;
    std::vector<std::string> mine;
    for (int scenario = 0; scenario < 120; ++scenario) {
        TDemandSettings settings;
        settings.TimeRange = uniform(0, 2) ? 30 : 60;
        settings.AveCount = uniform(2, 20);
        settings.AlertCount = uniform(0, 2) == 0;
        settings.FPGraphVisible = uniform(0, 3) != 0;
        settings.DemandValue = uniform(1, 40) * 50;
        const bool bound37 = uniform(0, 1), bound2 = uniform(0, 1);
        const int P = settings.TimeRange;
        const int alarms = uniform(1, 4);
        // Four alarms are on by default and would add lines that the script knows nothing of.
        for (int a = 0; a < AlarmCount; ++a)
            settings.Alarms[a].Enable = false;
        script << "S " << P << " " << settings.AveCount << " " << settings.AlertCount << " " << settings.FPGraphVisible
               << " " << fmt(settings.DemandValue) << " " << bound37 << " " << bound2 << "\n";
        for (int a = 0; a < alarms; ++a) {
            TDemandAlarm &alarm = settings.Alarms[a];
            alarm.Enable = true;
            alarm.Start = uniform(0, 60);
            // Finish is never below Start, and the window drawn next holds at least one minute but
            // may reach past the end of the period.
            alarm.Finish = alarm.Start + uniform(0, 60);
            alarm.PosStart = uniform(0, P - 1);
            alarm.PosFinish = uniform(alarm.PosStart + 1, P + 1);
            script << "A " << fmt(alarm.Start) << " " << fmt(alarm.Finish) << " " << alarm.PosStart << " "
                   << alarm.PosFinish << "\n";
        }
        TDemandMonitor monitor(settings);
        monitor.Now = [] { return EncodeDate(2026, 8, 3) + EncodeTime(13, 10, 0); };
        monitor.Start();
        monitor.Slots[slRemaining].Id = bound37 ? 37 : -1;
        monitor.Slots[slPrediction].Id = bound2 ? 2 : -1;
        monitor.ComputeAlarmLines();
        // Gives each value to the monitor and writes it to the script in the same order, M for a
        // minute, R for the remaining time and Q for the prediction, so both sides see one
        // sequence.
        auto deliver = [&](int slot, double value, const char *kind, const std::string &minute) {
            TSlotEntry entry{slot, value};
            monitor.TagValuesArrived(&entry, 1);
            script << kind << " " << minute << (minute.empty() ? "" : " ") << fmt(value) << "\n";
        };
        double load = 0;
        // With the factor of 0.5 to 1.5 applied each minute, a period can end almost empty or at
        // close to three times the target, so alarms are both missed and raised.
        const double rate = uniform(1, 2 * static_cast<int>(settings.DemandValue)) / double(P);
        for (int m = 1; m < P; ++m) {
            load += rate * (0.5 + uniform(0, 100) / 100.0);
            // Minutes 1 to 29 and those from 30 on lie in two separate slot ranges; minute 30 is
            // the first of the later range.
            auto slotOf = [](int minute) {
                return minute <= 29 ? slFirstMinute + minute - 1 : slFirstLateMinute + minute - 30;
            };
            const int slot = slotOf(m);
            const int roll = uniform(0, 19);
            // Skips the redraw as well, so neither the script nor the expected lines get an entry
            // for this minute.
            if (roll == 0)
                continue; // the minute never arrives
            deliver(slot, roll == 1 ? 1e150 : load, "M", std::to_string(m));
            if (roll == 2 && m > 2) // a late correction of an earlier minute, once a fault marker
                deliver(slotOf(m - 2), uniform(0, 1) ? 1e300 : load * 0.9, "M", std::to_string(m - 2));
            // Sent in about three of four minutes, so the monitor must also work from an older
            // value; one in ten is a fault marker.
            if (bound37 && uniform(0, 3))
                deliver(slRemaining, uniform(0, 9) ? (P - m) * 60 - uniform(0, 59) : 1e250, "R", "");
            // A straight extrapolation of the load so far to the whole period, moved by up to
            // about 71 either way.
            if (bound2 && uniform(0, 3))
                deliver(slPrediction, uniform(0, 9) ? load / m * P + uniform(-500, 500) / 7.0 : 5e200, "Q", "");
            monitor.UpdateDemandView();
            // Asks the reference for one output line, matching the one pushed to mine below; the
            // two lists are paired by position.
            script << "V\n";
            std::ostringstream line;
            line << "alerts " << monitor.AlertCount() << " any " << monitor.AnyAlarm() << " active ";
            for (int a = 0; a < alarms; ++a)
                line << monitor.Lines()[a].Active;
            line << " final";
            for (const TChartPoint &p : monitor.FinalPrediction())
                line << " " << p.X << ":" << fmt(p.Y) << ":" << p.Alerting;
            // Whole lines are compared as text, so the blank after an empty list of points has to
            // be there too.
            if (monitor.FinalPrediction().empty())
                line << " ";
            line << " line";
            for (const TChartPoint &p : monitor.PredictionLine())
                line << " " << p.X << ":" << fmt(p.Y);
            // With a negative adjustment counter the shed flag is written as 0 without asking the
            // monitor.
            line << " pc " << monitor.PredictionCounter() << " adj " << monitor.AdjustCounter() << " shed "
                 << (monitor.AdjustCounter() >= 0 && monitor.AdjustToShed()) << " rem " << monitor.RemainingText();
            mine.push_back(line.str());
        }
    }
    TTempFolder temp;
    temp.Write("periods.txt", script.str());
    std::string output;
    ASSERT_EQ(RunProgram({"/bin/sh", "-c",
                          "/usr/bin/python3 " KV_TEST_DATA "/demand_reference.py < " + temp.File("periods.txt")},
                         &output),
              0);
    std::istringstream lines(output);
    int differing = 0;
    for (size_t i = 0; i < mine.size(); ++i) {
        std::string theirs;
        ASSERT_TRUE(std::getline(lines, theirs)) << i;
        // Counts each difference but prints only the first five, so that one wrong formula does
        // not bury the log.
        if (theirs != mine[i] && ++differing <= 5)
            ADD_FAILURE() << "redraw " << i << "\n  mine:   " << mine[i] << "\n  theirs: " << theirs;
    }
    EXPECT_EQ(differing, 0) << "of " << mine.size() << " redraws";
}
