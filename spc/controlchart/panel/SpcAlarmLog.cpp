// The alarm log writers over the suite's SQL connections.
#include "spc/controlchart/panel/SpcAlarmLog.h"

#include "spc/controlchart/paint/SpcPaintStyles.h"

#include "platform/system/DebugLog.h"
#include "platform/system/MessageBox.h"
#include "platform/system/NumberText.h"
#include "platform/system/ProblemReport.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlStatement.h"

#include <cmath>

namespace {

// Upper bound of the loop in InsertAlarmLog. Each attempt opens a new connection and reads the
// maximum ID afresh, with no pause in between.
constexpr int KInsertAttempts = 100;

// A ctype other than the X and S codes comes out as "r"; no value is rejected here.
const char *ChartCode(int ctype) {
    return ctype == KAlarmChartX ? "x" : ctype == KAlarmChartS ? "s" : "r";
}

// Gives the yy part of an ID: a date in 2031 yields 31, so that year's IDs start above
// 310,000,000.
int TwoDigitYear(TDateTime t) {
    return DecodeDateTime(t).Year % 100;
}

} // namespace

// A table name cannot be bound as a value and is joined into the statement text, so it has to pass
// one of the two checks first. The web branch looks at the form of the name alone and does not
// touch db.
std::string EventTableName(TAbstractSQL &db, const std::string &name, bool inWeb) {
    if (!inWeb)
        return CheckedTableName(db, name);
    if (!IsPlainTableName(name))
        throw ESQLerror("not a table name: " + name);
    return name;
}

void ReadEventRows(TAbstractSQL &db, const std::string &table, bool lotAxis, TDateTime maxTime, double timeWidth,
                   const std::function<void(TEventRec &, const std::string &, const std::string &)> &take) {
    // TakeEventRows reads the fields by position, 0 for ID up to 5 for SUBCMT. A caller that runs
    // its own query and then calls TakeEventRows has to select the same columns in this order.
    std::string sql = "select ID, ETIME, ESTR, ETYPE, CMT, SUBCMT from " + table;
    std::vector<TSqlValue> values;
    if (!lotAxis) {
        sql += " where ETIME >= ? and ETIME <= ?";
        // timeWidth is in seconds while TDateTime counts days, hence the division: a width of 3600
        // starts the window 1/24 day before maxTime. Both ends belong to the window.
        values = {TSqlDateTime{maxTime - timeWidth / 86400.0}, TSqlDateTime{maxTime}};
    }
    ExecSqlStatement(db, TSqlStatement(sql, values));
    TakeEventRows(db, take);
}

void TakeEventRows(TAbstractSQL &db,
                   const std::function<void(TEventRec &, const std::string &, const std::string &)> &take) {
    while (db.FetchNext() == 0) {
        TEventRec e;
        double id = 0;
        if (!TryTextToFloat(db.FieldString(0), id))
            continue;
        // std::stoi throws on text without a leading number and on one out of range. The catch
        // sits inside the loop so that such a row is dropped and the rows after it are still read.
        try {
            e.eTime = db.FieldDateTime(1);
            e.eType = std::stoi(db.FieldString(3));
        } catch (const std::exception &) {
            continue;
        }
        e.id = id;
        e.eStr = db.FieldString(2);
        take(e, db.FieldString(4), db.FieldString(5));
    }
    db.Final();
}

std::unique_ptr<TAbstractSQL> TSpcAlarmLog::Open() {
    return OpenSqlConnection(FDB.DSN, FDB.UID, FDB.PWD, FRemotePort);
}

// On an empty table max(ID) is null, which does not read as a number and so becomes 0. NextID then
// starts the year's range, since 0 lies below its base.
double TSpcAlarmLog::MaxID(TAbstractSQL &db, const std::string &table) {
    const std::string text = QueryFirstField(db, TSqlStatement("select max(ID) from " + table));
    double m = 0;
    return TryTextToFloat(text, m) ? m : 0;
}

// Takes the table's maximum plus one, kept within the year's range. For 2031 the base is
// 310,000,000: a maximum of 300,000,007 from 2030 gives 310,000,001, one of 310,000,041 gives
// 310,000,042, and 319,999,999 would lead to 320,000,000, which is past the range and answers 0.
// The ID is not reserved: until the caller's insert is done, another writer can compute the same
// one.
double TSpcAlarmLog::NextID(TAbstractSQL &db, const std::string &table, TDateTime now, const char *overflowMessage) {
    const double base = TwoDigitYear(now) * KAlarmIdsPerYear;
    const double m = MaxID(db, table);
    if (m < base)
        return base + 1;
    // An ID column may hold a fraction, which is cut before the step to the next whole number.
    const double id = std::trunc(m) + 1;
    if (id >= base + KAlarmIdsPerYear) {
        KvMessageBox(overflowMessage, "Error", MB_OK | MB_ICONERROR);
        return 0;
    }
    return id;
}

// Looks at the whole table, not at the current year's range, so the answer may be an ID of an
// earlier year.
double TSpcAlarmLog::SelectMaxAlarmID() {
    if (FDB.DSN.empty() || FDB.alog_Table.empty())
        return 0;
    try {
        std::unique_ptr<TAbstractSQL> db = Open();
        if (!db || !db->Connected())
            return 0;
        return MaxID(*db, CheckedTableName(*db, FDB.alog_Table));
    } catch (const std::exception &) {
        return 0;
    }
}

// Builds the statement for the axis and the extended columns, then inserts under the ID from
// NextID. An ESQLerror from the connection check, the table check or the insert leads to another
// attempt with a newly read maximum; that is how two writers that computed the same ID get apart
// where the table refuses duplicates. The last error is kept for the report after the loop.
double TSpcAlarmLog::InsertAlarmLog(int ctype, int etype, const std::string &eCmt, const TAlarmRowContext &row,
                                    TDateTime now) {
    if (FDB.DSN.empty() || FDB.alog_Table.empty())
        return 0;
    std::string lastError;
    for (int attempt = 0; attempt < KInsertAttempts; ++attempt) {
        std::unique_ptr<TAbstractSQL> db;
        try {
            db = Open();
        } catch (const std::exception &e) {
            // A connection that cannot be opened ends the call at once with a trace. Only errors
            // after Open are tried again.
            DebugTrace("alarm log: no connection to " + FDB.DSN + ": " + e.what());
            return 0;
        }
        if (!db)
            return 0;
        try {
            if (!db->Connected())
                throw ESQLerror("not connected to " + FDB.DSN);
            const std::string table = CheckedTableName(*db, FDB.alog_Table);
            const double id = NextID(*db, table, now, "AlarmTable Over Frow : ");
            // NextID has already shown its message box. Going on with the loop would show it again
            // on each attempt.
            if (id == 0)
                return 0;
            // The literal 1 in e_type marks the row as open; UpdateAlarmLog sets it to 2.
            std::string columns = "ID, E_DATE, c_type, ERROR_CODE, ERROR_CMT, e_type";
            std::string marks = "?, ?, ?, ?, ?, 1";
            // A lot-axis subgroup is identified by its lot, so E_DATE takes the time of insertion
            // there and the subgroup's own time on a time axis. The ID is a whole number far below
            // the limit of exact doubles, so the cast loses nothing.
            std::vector<TSqlValue> values = {static_cast<long long>(id), TSqlDateTime{row.LotAxis ? now : row.Time},
                                             std::string(ChartCode(ctype)), static_cast<long long>(etype), eCmt};
            // Columns, marks and values have to grow in step, as the values are matched to the
            // question marks by position. CONFIRM is written as a literal 0 and therefore adds no
            // value.
            if (row.LotAxis) {
                columns += ", E_STR";
                marks += ", ?";
                values.emplace_back(row.Lot);
            }
            if (FDB.bExAlarm) {
                columns += ", CONFIRM, TITLE, UNIT";
                marks += ", 0, ?, ?";
                values.emplace_back(row.Title);
                values.emplace_back(row.Unit);
            }
            ExecSqlStatement(
                *db, TSqlStatement("insert into " + table + " (" + columns + ") values (" + marks + ")", values));
            db->DisConnect();
            return id;
        } catch (const ESQLerror &e) {
            // A row another writer took in between, or a database that did not answer: read the
            // maximum again.
            lastError = e.what();
        }
    }
    // An alarm the log does not hold is said where the chart reports what it cannot reach.
    ReportProblem("data source " + DataSourceLabel(FDB.DSN) + ": alarm not logged in " + FDB.alog_Table + ": " +
                  lastError);
    return 0;
}

// Makes a single attempt, unlike InsertAlarmLog. Whatever is thrown is caught here and goes
// through ReportEventWriteFailure, so the caller sees a failure as an ID of 0.
double TSpcAlarmLog::InsertEventLog(const TEventRowValues &event, bool withTime, TDateTime now,
                                    const char *failureBox) {
    if (FDB.DSN.empty() || FDB.elog_Table.empty())
        return 0;
    try {
        std::unique_ptr<TAbstractSQL> db = Open();
        // Thrown rather than returned, so that a missing connection is reported in the same way as
        // a failing statement.
        if (!db || !db->Connected())
            throw ESQLerror("not connected to " + FDB.DSN);
        const std::string table = CheckedTableName(*db, FDB.elog_Table);
        const double id = NextID(*db, table, now, "EventTable Over Frow : ");
        if (id == 0)
            return 0;
        std::vector<TSqlValue> values = {static_cast<long long>(id)};
        if (withTime)
            values.emplace_back(TSqlDateTime{event.Time});
        // The order follows both column lists below: ETIME, when present, was added right after
        // the ID, and the other four come after it.
        values.insert(values.end(), {event.Key, static_cast<long long>(event.Type), event.Cmt, event.SubCmt});
        ExecSqlStatement(*db, TSqlStatement("insert into " + table +
                                                (withTime ? " (ID, ETIME, ESTR, ETYPE, CMT, SUBCMT) values (?, ?, ?, ?, ?, ?)"
                                                          : " (ID, ESTR, ETYPE, CMT, SUBCMT) values (?, ?, ?, ?, ?)"),
                                            values));
        db->DisConnect();
        return id;
    } catch (const std::exception &e) {
        ReportEventWriteFailure("event log: no row written: ", e, failureBox);
        return 0;
    }
}

// The ID is bound last because its question mark stands in the where clause at the end. An ID that
// matches no row changes nothing and is not reported.
void TSpcAlarmLog::UpdateEventLog(const TEventRowValues &event, double ID, bool withTime, const char *failureBox) {
    if (FDB.DSN.empty() || FDB.elog_Table.empty())
        return;
    try {
        std::unique_ptr<TAbstractSQL> db = Open();
        if (!db || !db->Connected())
            throw ESQLerror("not connected to " + FDB.DSN);
        const std::string table = CheckedTableName(*db, FDB.elog_Table);
        std::vector<TSqlValue> values;
        if (withTime)
            values.emplace_back(TSqlDateTime{event.Time});
        values.insert(values.end(), {event.Key, static_cast<long long>(event.Type), event.Cmt, event.SubCmt,
                                     static_cast<long long>(ID)});
        ExecSqlStatement(*db, TSqlStatement("update " + table + " set " + (withTime ? "ETIME = ?, " : "") +
                                                "ESTR = ?, ETYPE = ?, CMT = ?, SUBCMT = ? where ID = ?",
                                            values));
        db->DisConnect();
    } catch (const std::exception &e) {
        ReportEventWriteFailure("event log: row not updated: ", e, failureBox);
    }
}

// The trace is written in either case. A null failureBox keeps the failure from the operator, for
// callers that must not stop at a box.
void TSpcAlarmLog::ReportEventWriteFailure(const char *trace, const std::exception &e, const char *failureBox) {
    DebugTrace(trace + std::string(e.what()));
    if (!failureBox)
        return;
    // A remote server's error goes out as it came, the way an unhandled one would be shown.
    const bool remote = !FDB.DSN.empty() && FDB.DSN[0] == '*';
    KvMessageBox(remote ? std::string(e.what()) : std::string(failureBox), "Error", MB_OK | MB_ICONERROR);
}

// On a time axis R_STR is left as it is and str is not used. An exception, such as one for an
// unknown table, goes to ReportProblem, while a connection that is not up ends the call quietly.
void TSpcAlarmLog::UpdateAlarmLog(const std::string &str, double ID, bool lotAxis, TDateTime now) {
    if (FDB.DSN.empty() || FDB.alog_Table.empty())
        return;
    try {
        std::unique_ptr<TAbstractSQL> db = Open();
        if (!db || !db->Connected())
            return;
        const std::string table = CheckedTableName(*db, FDB.alog_Table);
        if (lotAxis)
            ExecSqlStatement(*db,
                             TSqlStatement("update " + table + " set R_DATE = ?, R_STR = ?, e_type = 2 where ID = ?",
                                           {TSqlDateTime{now}, str, static_cast<long long>(ID)}));
        else
            ExecSqlStatement(*db, TSqlStatement("update " + table + " set R_DATE = ?, e_type = 2 where ID = ?",
                                                {TSqlDateTime{now}, static_cast<long long>(ID)}));
        db->DisConnect();
    } catch (const std::exception &e) {
        ReportProblem("data source " + DataSourceLabel(FDB.DSN) + ": alarm not closed in " + FDB.alog_Table + ": " +
                      e.what());
    }
}

// The table comes from the caller and not from FDB, and ColFlag has to fit it: 0 compares E_DATE,
// another value ETIME. The comparison is strict, so a row exactly at DelTime stays, and so does
// one whose date is null.
void TSpcAlarmLog::DeleteDBLog(const std::string &TableName, int ColFlag, TDateTime DelTime) {
    if (FDB.DSN.empty())
        return;
    try {
        std::unique_ptr<TAbstractSQL> db = Open();
        if (!db || !db->Connected())
            return;
        const std::string table = CheckedTableName(*db, TableName);
        ExecSqlStatement(
            *db, TSqlStatement("delete from " + table + (ColFlag == 0 ? " where E_DATE < ?" : " where ETIME < ?"),
                               {TSqlDateTime{DelTime}}));
        db->DisConnect();
    } catch (const std::exception &e) {
        DebugTrace(std::string("alarm log: old rows not purged: ") + e.what());
    }
}
