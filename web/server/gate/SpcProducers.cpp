// Key sums and time groups of the SPC data service: each of the client's statements runs on the
// request's ODBC statement with its range names bound, and the rows of all statements together
// make one data part.
#include "web/server/gate/SpcProducers.h"

#include "web/server/gate/DataStatement.h"
#include "web/server/gate/GateRoutines.h"
#include "web/server/gate/NamedSqlParams.h"
#include "web/server/gate/WebServer.h"

#include "platform/system/CodePage.h"
#include "shared/services/db/LocalODBC.h"

#include <sqlext.h>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Keys longer than this lose their excess.
constexpr size_t KeyLimit = 1023;

// One record of the reply. Sum2 stays 0 for kind 0, where it is never read or written to the data
// part.
struct TKeyRecord {
    std::string Key;
    double Sum1 = 0;
    double Sum2 = 0;
};

// Appends the value's bytes as they lie in memory, so the reply carries the machine's own byte
// order and no padding between fields.
template <typename T> void Put(std::string &out, T value) {
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

// Any non-zero answer of ReportSqlError counts as a failure. The callers here leave their work on
// true, so a return code must come straight from the call on the same stmt.
bool Failed(TWebServer &server, SQLRETURN rc, const char *label, SQLHSTMT stmt) {
    return ReportSqlError(server, rc, label, SQL_NULL_HENV, SQL_NULL_HDBC, stmt) != 0;
}

// Reads the cell as UTF-16 and cuts it after the conversion, because the limit counts encoded
// bytes: 600 two-byte letters pass the read but make 1200 bytes of UTF-8, which are then cut to at
// most 1023. On Null or Failed the key is left as it was.
TCellRead ReadKey(TWebServer &server, SQLHSTMT stmt, SQLUSMALLINT column, bool utf8, std::string &key) {
    std::u16string wide;
    TCellRead read = ReadWideCell(server, stmt, column, "GetData Key::", KeyLimit + 1, wide);
    if (read == TCellRead::Value) {
        key = utf8 ? Utf16ToUtf8(wide) : Utf16ToAnsi(wide);
        key.resize(CharacterCut(key, KeyLimit, utf8));
    }
    return read;
}

// Binds the range names of the converted statement and prepares it, or runs it at once.
bool Execute(TWebServer &server, SQLHSTMT stmt, const std::string &statement, bool utf8, bool direct,
             const char *executeLabel, SQL_TIMESTAMP_STRUCT &from, SQL_TIMESTAMP_STRUCT &to, SQLSMALLINT &columns) {
    std::string sql;
    std::vector<std::string> names;
    if (!TryConvertDataStatement(server, statement, false, sql, names))
        return false;
    // All statements of a request share this handle. Bindings left from the statement before would
    // still point at that call's slots, which are gone by now.
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    // The bound texts only need to live until the execution below.
    std::vector<TStampParameter> slots;
    if (!SQL_SUCCEEDED(BindRangeParameters(server, stmt, sql, names, from, to, slots)))
        return false;
    std::string driverSql = DriverText(sql, utf8);
    SQLRETURN rc;
    if (direct) {
        rc = SQLExecDirect(stmt, SqlText(driverSql), SQL_NTS);
    } else {
        // A failed prepare skips the execution, so rc keeps the first error for the report below.
        rc = SQLPrepare(stmt, SqlText(driverSql), SQL_NTS);
        if (SQL_SUCCEEDED(rc))
            rc = SQLExecute(stmt);
    }
    // Logged before rc is looked at, so the log also shows the text of a statement that failed.
    server.Log(0, nullptr, LogText(sql, utf8));
    if (Failed(server, rc, executeLabel, stmt))
        return false;
    columns = 0;
    return !Failed(server, SQLNumResultCols(stmt, &columns), "NumResultCols::", stmt);
}

// One fetched row of a key statement: false when a read failed; skip set for rows that add nothing.
bool ReadKeyRow(TWebServer &server, SQLHSTMT stmt, int32_t kind, SQLSMALLINT columns, bool utf8, TKeyRecord &row,
                bool &skip) {
    // Which column holds what depends on kind and column count. Kind 0 reads key and value. The
    // other kinds read key and two values, but with exactly two columns both are values and the
    // key is empty: a row (5, 7) of kind 1 gives key "", Sum1 5 and Sum2 7.
    bool pairs = kind != dkKeySums;
    // Set first, so that every early return of true below means a row without a contribution; it
    // is cleared once all needed cells have a value.
    skip = true;
    TCellRead read;
    // Cells are read in ascending column order, the one order that ODBC drivers must support for
    // SQLGetData.
    SQLUSMALLINT next = 1;
    if (columns == 2 && pairs) {
        row.Key.clear();
    } else {
        read = ReadKey(server, stmt, next++, utf8, row.Key);
        if (read == TCellRead::Failed)
            return false;
        // With exactly two columns an empty key of kind 0 is no key; otherwise it is one.
        if (read == TCellRead::Null || (columns == 2 && row.Key.empty()))
            return true;
    }
    // A NULL in a value column drops the whole row, key included; a failed read ends the request.
    read = ReadDoubleCell(server, stmt, next++, "GetData::", row.Sum1);
    if (read != TCellRead::Value)
        return read != TCellRead::Failed;
    if (pairs) {
        read = ReadDoubleCell(server, stmt, next, "GetData::", row.Sum2);
        if (read != TCellRead::Value)
            return read != TCellRead::Failed;
    }
    skip = false;
    return true;
}

} // namespace

// Gathers the rows of all statements in one list and writes data after the last statement has
// succeeded, so on false data is untouched. Merging works across statements: a key met in the
// first and the third still gives one record.
bool SpcKeySums(TWebServer &server, const TDataRequest &request, SQLHSTMT stmt, SQL_TIMESTAMP_STRUCT &from,
                SQL_TIMESTAMP_STRUCT &to, std::string &data) {
    // The request is const, so the marker is taken from a copy, and the copy is what gets split.
    std::string text = request.Text;
    bool utf8 = TakeUtf8Marker(text);
    std::vector<std::string> statements;
    if (!TrySplitDataStatements(server, text, statements))
        return false;
    bool pairs = request.Kind != dkKeySums;
    bool merge = request.Kind != dkKeyPairs;
    std::vector<TKeyRecord> records;
    std::unordered_map<std::string, size_t> index;
    for (const std::string &statement : statements) {
        SQLSMALLINT columns = 0;
        if (!Execute(server, stmt, statement, utf8, true, "GetSPCKFF Execute::", from, to, columns))
            return false;
        // Errors inside the fetch loop set this flag instead of returning, so that the cursor is
        // closed first.
        bool ok = true;
        for (;;) {
            SQLRETURN rc = SQLFetch(stmt);
            if (rc == SQL_NO_DATA)
                break;
            TKeyRecord row;
            bool skip = false;
            if (Failed(server, rc, "Fetch::", stmt) ||
                !ReadKeyRow(server, stmt, request.Kind, columns, utf8, row, skip)) {
                ok = false;
                break;
            }
            if (skip)
                continue;
            // Kind 3 keeps rows with equal keys apart and leaves the index empty.
            if (!merge) {
                records.push_back(std::move(row));
                continue;
            }
            // The index maps a key to its place in records; a new key gets the place that the
            // push_back below fills. Rows A 2, B 5, A 3 give A at 0 with 5 and B at 1 with 5. The
            // map copies the key, so the row can be moved afterwards.
            auto [it, added] = index.try_emplace(row.Key, records.size());
            if (added) {
                records.push_back(std::move(row));
            } else {
                records[it->second].Sum1 += row.Sum1;
                records[it->second].Sum2 += row.Sum2;
            }
        }
        // The next statement cannot execute on this handle while a cursor is open on it.
        SQLFreeStmt(stmt, SQL_CLOSE);
        if (!ok)
            return false;
    }
    data.clear();
    // Layout: record count, then per record the key length including its closing zero byte, the
    // key, the zero byte and one or two doubles. Key "AB" of kind 0 takes 4 + 3 + 8 = 15 bytes.
    Put<int32_t>(data, static_cast<int32_t>(records.size()));
    for (const TKeyRecord &r : records) {
        Put<int32_t>(data, static_cast<int32_t>(r.Key.size() + 1));
        data += r.Key;
        data += '\0';
        Put<double>(data, r.Sum1);
        if (pairs)
            Put<double>(data, r.Sum2);
    }
    return true;
}

// Collects (time, value) pairs over all statements, sorts them and writes one group per distinct
// time. The limit counts the values of all statements together, and data is written only when
// every statement run has succeeded.
bool SpcTimeGroups(TWebServer &server, const TDataRequest &request, SQLHSTMT stmt, SQL_TIMESTAMP_STRUCT &from,
                   SQL_TIMESTAMP_STRUCT &to, std::string &data) {
    std::vector<std::string> statements;
    if (!TrySplitDataStatements(server, request.Text, statements))
        return false;
    std::vector<std::pair<double, double>> values;
    values.reserve(SpcTimeGroupLimit);
    for (const std::string &statement : statements) {
        // Once the limit is reached, the remaining statements are not run at all.
        if (values.size() >= SpcTimeGroupLimit)
            break;
        SQLSMALLINT columns = 0;
        if (!Execute(server, stmt, statement, false, false, "Execute::", from, to, columns))
            return false;
        bool ok = true;
        while (ok && values.size() < SpcTimeGroupLimit) {
            SQLRETURN rc = SQLFetch(stmt);
            if (rc == SQL_NO_DATA)
                break;
            SQL_TIMESTAMP_STRUCT stamp;
            // Starts as Failed, so a failed fetch takes the same way out as a failed read of the
            // time cell.
            TCellRead read = TCellRead::Failed;
            if (!Failed(server, rc, "Fetch::", stmt))
                read = ReadTimestampCell(server, stmt, 1, "GetData::", stamp);
            // A row whose time is NULL or cannot be converted adds nothing, but the loop goes on.
            double time = 0;
            if (read == TCellRead::Failed) {
                ok = false;
            } else if (read == TCellRead::Value && TryTimestampToDateTime(stamp, time)) {
                // The limit is checked per value, so it can fall inside a row: with 59999 values
                // held, a row of three adds just its first non-NULL one.
                for (SQLUSMALLINT n = 2; n <= columns && values.size() < SpcTimeGroupLimit; ++n) {
                    double value = 0;
                    read = ReadDoubleCell(server, stmt, n, "GetData::", value);
                    if (read == TCellRead::Failed) {
                        ok = false;
                        break;
                    }
                    if (read == TCellRead::Value)
                        values.emplace_back(time, value);
                }
            }
        }
        SQLFreeStmt(stmt, SQL_CLOSE);
        if (!ok)
            return false;
    }
    // A stable sort keeps values of equal time in the order they were read: by statement, then
    // row, then column.
    std::stable_sort(values.begin(), values.end(),
                     [](const auto &a, const auto &b) { return CompareTimeRecords(&a.first, &b.first) < 0; });
    // The group count stands at the head of the data, so it is found before anything is written.
    // Equal times are neighbours after the sort.
    int32_t groups = 0;
    for (size_t i = 0; i < values.size(); ++i)
        if (i == 0 || values[i].first != values[i - 1].first)
            ++groups;
    data.clear();
    // 8 bytes for the two counts, 12 per group (its size and time) and 8 per value: three values
    // at two times take 8 + 24 + 24 = 56 bytes.
    data.reserve(8 + 12 * static_cast<size_t>(groups) + 8 * values.size());
    Put<int32_t>(data, groups);
    Put<int32_t>(data, static_cast<int32_t>(values.size()));
    // There is no step in the loop head: the inner loop that writes the values moves i on to the
    // start of the next group.
    for (size_t i = 0; i < values.size();) {
        size_t end = i;
        while (end < values.size() && values[end].first == values[i].first)
            ++end;
        Put<int32_t>(data, static_cast<int32_t>(end - i));
        Put<double>(data, values[i].first);
        for (; i < end; ++i)
            Put<double>(data, values[i].second);
    }
    return true;
}
