// TRuleMonitor: the live rule monitor's poll. Each tick reads the rows that arrived since the
// last charted one from an ODBC data source, gives the newest to the control chart (AddData,
// by dispatch id), logs the chart's verdicts and, when mail is on, runs the command line of
// each violated rule through the mail control (Execute, by dispatch id).
#pragma once

#include "platform/com/AutoObject.h"
#include "platform/system/DateTime.h"
#include "samples/rulemonitor/MonitorSettings.h"

#include <QTimer>

#include <functional>
#include <string>

// The log list the monitor writes to.
class TMonitorLog {
public:
    virtual ~TMonitorLog() = default;
    virtual int Count() const = 0;
    virtual void Clear() = 0;
    virtual void Add(const std::string &line) = 0;
};

inline constexpr TDispId ChartLoadParamId = 203;
inline constexpr TDispId ChartAddDataId = 237;
inline constexpr TDispId MailExecuteId = 35;

class TRuleMonitor {
public:
    // The settings are read at every tick; clock gives the current date-time.
    TRuleMonitor(const TMonitorSettings &settings, TAutoObject &chart, TAutoObject &mail, TMonitorLog &log,
                 std::function<TDateTime()> clock = Now);

    bool Running() const { return FRunning; }
    TDateTime WindowStart() const { return FWindowStart; }
    int Interval() const { return FTimer.interval(); }

    // Loads the chart settings and arms the timer; nothing when running or without a chart
    // settings file. False when it did not start.
    bool Start();
    void Stop();
    // One poll, as the timer runs it.
    void Tick();

    // "DSN=..." with the user and password when a user is set.
    static std::string ConnectionText(const TMonitorSettings &settings);
    // The poll's statement with the two bounds as "?".
    static std::string StatementText(const TMonitorSettings &settings);
    // Why the table, the date-time column or the data columns cannot make a statement, or "".
    static std::string NamesProblem(const TMonitorSettings &settings);
    // A number as the chart reads it: invariant, a blank before a value that is not negative.
    static std::string NumberText(double value);
    // "2026/12/28 9:05:03"; the date or the time left out when it is zero.
    static std::string GeneralDateTimeText(TDateTime value);

private:
    void RunCommand(int rule, const char *label);

    const TMonitorSettings &FSettings;
    TAutoObject &FChart;
    TAutoObject &FMail;
    TMonitorLog &FLog;
    std::function<TDateTime()> FClock;
    QTimer FTimer;
    bool FRunning = false;
    TDateTime FWindowStart = 0;
};
