// The query runs once, on the first read of the table; its rows are kept as typed cell values
// (NULL as empty, dates as date-times) and the connection is closed again.
#include "sheet/report/engine/OdbcDataTable.h"

#include "platform/system/CodePage.h"
#include "shared/services/db/LocalODBC.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"

namespace sheet {

namespace {

// Runs a query over ODBC and turns its result into the rows of an in-memory table. RunOdbcQuery
// connects, executes, collects names and rows and disconnects, while TOdbcDataTable::Load hands
// that result to the base class. Failures while connecting, executing or fetching end in one
// exception naming the table and the reason.
[[noreturn]] void RaiseReadError(const std::u16string &table, const std::string &reason) {
    throw EZoduVerException(
        FormatMessageTextInvariant(u"The data table \"{0}\" could not be read: {1}", {table, Utf8ToUtf16(reason)}));
}

} // namespace

// The base starts with no columns; their names are known only once Load has run the query.
TOdbcDataTable::TOdbcDataTable(std::u16string tableName, std::string connectionText, std::string sql,
                               TSqlArgs parameters)
    : TMemoryDataTable(std::move(tableName), {}), FConnectionText(std::move(connectionText)), FSql(std::move(sql)),
      FParameters(std::move(parameters)) {}

TOdbcQueryResult RunOdbcQuery(const std::u16string &what, const std::string &connectionText, const std::string &sql,
                              const TSqlArgs &parameters) {
    TLocalODBC db;
    std::string notified;
    // Keeps the last message the connection reports, used below when there is no more specific
    // error text.
    db.fDbNotify = [&notified](const std::string &msg) { notified = msg; };
    try {
        db.Connect(connectionText);
    } catch (const std::exception &e) {
        RaiseReadError(what, e.what());
    }
    // Connect can also fail without throwing, so the state is checked separately.
    if (!db.Connected())
        RaiseReadError(what, notified.empty() ? std::string("the connection failed") : notified);
    db.ExecWP(sql, parameters);
    if (db.fbError)
        RaiseReadError(what, db.fErrorInfo.ErrorMsg.empty() ? notified : db.fErrorInfo.ErrorMsg);
    TOdbcQueryResult result;
    for (int i = 0; i < db.FieldCount(); ++i)
        result.Names.push_back(Utf8ToUtf16(db.Colname(i)));
    for (;;) {
        const int rc = db.FetchNext();
        // Codes 0 and 1 both deliver a row; anything else ends the loop, whether the data ran out
        // or the fetch failed. The fbError check after the loop tells the two apart, so a partial
        // result is not returned as complete.
        if (rc != 0 && rc != 1)
            break;
        std::vector<TCellValue> row;
        for (int i = 0; i < db.FieldCount(); ++i) {
            switch (db.FieldType(i)) {
            case fdtInteger:
            case fdtDouble:
                row.push_back(TCellValue::FromNumber(db.FieldDouble(i)));
                break;
            case fdtBoolean:
                row.push_back(TCellValue::FromBoolean(db.FieldDouble(i) != 0));
                break;
            case fdtDate:
                row.push_back(TCellValue::FromDateTime(db.FieldDateTime(i)));
                break;
            case fdtString:
                row.push_back(TCellValue::FromText(Utf8ToUtf16(db.FieldString(i))));
                break;
            // Other field types still add a cell, so that each cell stays at the index of its
            // column name.
            default:
                row.push_back(TCellValue::Empty());
            }
        }
        result.Rows.push_back(std::move(row));
    }
    if (db.fbError)
        RaiseReadError(what, db.fErrorInfo.ErrorMsg);
    db.DisConnect();
    return result;
}

// The whole result is read before the table is changed, so a failed query leaves no rows behind
// and a later retry does not double them. SetColumns must come first: AddRow cuts rows to the
// column count, which is 0 until then.
void TOdbcDataTable::Load() {
    TOdbcQueryResult result = RunOdbcQuery(TableName, FConnectionText, FSql, FParameters);
    SetColumns(std::move(result.Names));
    for (auto &row : result.Rows)
        AddRow(std::move(row));
}

} // namespace sheet
