// The alarm and event log writers of the control chart: an alarm row opened when a subgroup
// starts to break a rule and closed when its rule changes, an operator's event row, and the purge
// of old alarm and event rows. Each call opens its own connection (ODBC, or the remote SQLite server for a source
// "*host") and closes it; values are bound (or written as literals where the connection binds
// nothing), table names are taken only when the database's catalogue has them.
#pragma once

#include "platform/system/DateTime.h"
#include "spc/controlchart/panel/ChartFormTypes.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

class TAbstractSQL;
struct TEventRec;

// The chart's side of an alarm row: the subgroup it starts at and the chart's texts.
struct TAlarmRowContext {
    bool LotAxis = false;
    TDateTime Time = 0; // of the subgroup (time axis)
    std::string Lot;    // of the subgroup (lot axis)
    std::string Title, Unit;
};

// The columns of an event row.
struct TEventRowValues {
    TDateTime Time = 0;
    std::string Key;
    int32_t Type = 0;
    std::string Cmt, SubCmt;
};

// Chart codes of the c_type column: 1 X ('x'), 2 S ('s'), 3 R ('r').
constexpr int KAlarmChartX = 1;
constexpr int KAlarmChartS = 2;
constexpr int KAlarmChartR = 3;

// IDs run yy * 10,000,000 + n within the year of insertion.
constexpr double KAlarmIdsPerYear = 10000000;

// The event table's name as a statement may use it: a table of the database's catalogue, or for
// the web service (which checks its own) a plain name. Throws ESQLerror otherwise.
std::string EventTableName(TAbstractSQL &db, const std::string &name, bool inWeb);

// Reads the rows of an event table (a lot-axis chart all of them, a time-axis chart those of the
// window ending at maxTime) and hands each well-formed one to take with its comment and sub-comment;
// rows whose ID, time or type do not read are skipped. Throws on a failing statement.
void ReadEventRows(TAbstractSQL &db, const std::string &table, bool lotAxis, TDateTime maxTime, double timeWidth,
                   const std::function<void(TEventRec &, const std::string &, const std::string &)> &take);
// Hands each well-formed row of an event query already run on db to take, as ReadEventRows does.
void TakeEventRows(TAbstractSQL &db,
                   const std::function<void(TEventRec &, const std::string &, const std::string &)> &take);

class TSpcAlarmLog {
public:
    TSpcAlarmLog(const TAlarmEventDB &db, int remotePort) : FDB(db), FRemotePort(remotePort) {}

    // Opens a row and answers its ID; 0 when nothing was written (no source or table, the year's
    // IDs used up, no connection, or every attempt failed).
    double InsertAlarmLog(int ctype, int etype, const std::string &eCmt, const TAlarmRowContext &row, TDateTime now);
    // Writes one event row and answers its ID (IDs as for alarms); 0 when nothing was written
    // (no source or table, the year's IDs used up after a message, no connection or a failure).
    // Without withTime the row has no ETIME. A failure goes to the debug log and, given a
    // failureBox, to an error box: that text for ODBC, the server's error for a remote source.
    double InsertEventLog(const TEventRowValues &event, bool withTime, TDateTime now, const char *failureBox = nullptr);
    // Rewrites event row ID (its time only with withTime). Failures are reported as for inserts.
    void UpdateEventLog(const TEventRowValues &event, double ID, bool withTime, const char *failureBox = nullptr);
    // Closes row ID: R_DATE now, R_STR str on lot-axis charts, e_type 2. Failures are ignored.
    void UpdateAlarmLog(const std::string &str, double ID, bool lotAxis, TDateTime now);
    // Deletes the rows older than DelTime: by E_DATE (ColFlag 0) or ETIME (1). Failures are ignored.
    void DeleteDBLog(const std::string &TableName, int ColFlag, TDateTime DelTime);
    // The largest ID of the alarm table; 0 when it is empty or cannot be read.
    double SelectMaxAlarmID();

private:
    std::unique_ptr<TAbstractSQL> Open();
    double MaxID(TAbstractSQL &db, const std::string &table);
    // The next free ID of table in the year of now; 0 after the overflow message.
    double NextID(TAbstractSQL &db, const std::string &table, TDateTime now, const char *overflowMessage);
    void ReportEventWriteFailure(const char *trace, const std::exception &e, const char *failureBox);

    const TAlarmEventDB &FDB;
    int FRemotePort;
};

