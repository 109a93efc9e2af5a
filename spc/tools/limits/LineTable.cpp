/*
 * Builds the statements that create the control-line table and writes the enabled rows into it.
 * WriteRows drives the writer: for each row it reads the table's columns, takes the largest ID
 * plus one and calls InsertRow, whose answer ends the row or asks for another try with a newly
 * read ID. Values match columns by position, so RowValues and the table must keep the same order.
 */
#include "spc/tools/limits/LineTable.h"

#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlStatement.h"
#include "spc/tools/common/SpcToolStatement.h"

#include <cmath>
#include <cstdint>

namespace {

// Bounds the retries in WriteRows, so that an insert that keeps failing ends with a message
// instead of looping for ever.
constexpr int MaxAttempts = 101;

// A plain name goes in as it is. Other names, and one that already begins with a quote, pass
// through QuoteSqlIdentifier.
std::string ColumnName(const std::string &name) {
    return IsPlainTableName(name) && name.front() != '"' ? name : QuoteSqlIdentifier(name);
}

// Values of one insert, in the column order of the table.
std::vector<TSqlValue> RowValues(unsigned id, TDateTime stamp, const TColData1 &row, std::string &problem) {
    std::vector<TSqlValue> values{static_cast<long long>(id), TSqlDateTime{stamp}, row.NAME, row.CMT};
    const std::string *lines[] = {&row.XUCL, &row.XLCL, &row.XCL, &row.RSUCL, &row.RSLCL, &row.RSCL};
    const char *names[] = {"XUCL", "XLCL", "XCL", "RSUCL", "RSLCL", "RSCL"};
    for (size_t i = 0; i < std::size(lines); ++i) {
        double value = 0;
        // The null keeps the later values in their places. Only the first bad line is named: with
        // XLCL and RSCL both "NAN", the problem speaks of XLCL.
        if (!TryLineNumber(*lines[i], value)) {
            if (problem.empty())
                problem = std::string(names[i]) + " is not a number: \"" + *lines[i] + "\"";
            values.emplace_back(TSqlNull{});
        } else
            values.emplace_back(value);
    }
    for (const std::string &p : row.P)
        values.emplace_back(p);
    return values;
}

} // namespace

const std::array<std::string, LineTableColumns> &LineTableColumnNames() {
    static const std::array<std::string, LineTableColumns> names = {
        "ID", "PTIME", "NAME", "CMT", "XUCL", "XLCL", "XCL", "RSUCL", "RSLCL", "RSCL",
        "P1", "P2",    "P3",   "P4",  "P5",   "P6",   "P7",  "P8",    "P9",    "P10"};
    return names;
}

const std::array<std::string, LineTableColumns> &LineTableRowLabels() {
    static const std::array<std::string, LineTableColumns> labels = {
        "ID", "PTIME", "NAME", "CMT", "UCL", "LCL", "CL", "RSUCL", "RSLCL", "RSCL",
        "P1", "P2",    "P3",   "P4",  "P5",  "P6",  "P7", "P8",    "P9",    "P10"};
    return labels;
}

// The order follows TLineDialect, because the index of an item is the dialect passed to
// LineDialectTypes.
const std::vector<std::string> &LineDialectNames() {
    static const std::vector<std::string> names = {"MDB", "KvDB", "SQLServer", "その他", "Oracle"};
    return names;
}

// The index r is the table column: 1 (PTIME) takes the time type, 0 (ID) and 4 to 9 (XUCL to RSCL)
// the number type, the rest text. Dialect 2 thus gives ID FLOAT, PTIME DATETIME and NAME
// varchar(14). A dialect outside 0 to 4 counts as ldOther, whose types are blank.
std::array<std::string, LineTableColumns> LineDialectTypes(int dialect) {
    struct TTypes {
        const char *Number, *Time, *Text;
    };
    static const TTypes types[] = {{"DOUBLE", "DATETIME", "varchar(14)"},
                                   {"REAL", "REAL", "TEXT"},
                                   {"FLOAT", "DATETIME", "varchar(14)"},
                                   {"", "", ""},
                                   {"FLOAT", "DATE", "varchar2(14)"}};
    const TTypes &t = types[dialect >= 0 && dialect < 5 ? dialect : ldOther];
    std::array<std::string, LineTableColumns> result;
    for (int r = 0; r < LineTableColumns; ++r)
        result[static_cast<size_t>(r)] = r == 1 ? t.Time : (r == 0 || (r >= 4 && r <= 9)) ? t.Number : t.Text;
    return result;
}

std::string CreateLineTableStatement(const std::string &table, const std::array<std::string, LineTableColumns> &types,
                                     bool remote) {
    std::string sql = "Create Table " + table + "( ";
    for (int r = 0; r < LineTableColumns; ++r)
        sql += LineTableColumnNames()[static_cast<size_t>(r)] + " " + types[static_cast<size_t>(r)] + ",";
    while (!sql.empty() && sql.back() == ' ')
        sql.pop_back();
    // The loop leaves a comma after the last column, which must go before the bracket closes.
    if (!sql.empty() && sql.back() == ',')
        sql.pop_back();
    sql += ");";
    if (remote)
        sql.pop_back();
    return sql;
}

std::string CreateLineIndexStatement(const std::string &table) {
    return "create unique index " + table + "_IDX" + " on " + table + "( ID )";
}

std::string LineTableNameProblem(const std::string &table) {
    if (table.empty())
        return "no table name is set";
    return IsPlainTableName(table) ? std::string() : "not a table name: " + table;
}

// The finite test stops a text that converts to infinity or to no number, since neither can stand
// as a line value.
bool TryLineNumber(const std::string &text, double &value) {
    return TryTextToFloat(text, value) && std::isfinite(value);
}

// The connection is kept by reference and must outlive the writer. The table name goes into
// statements as text, so it should be one for which LineTableNameProblem answers "".
TLineTableWriter::TLineTableWriter(TAbstractSQL &db, std::string table, TNotify error, TNotify warning,
                                   std::function<TDateTime()> now)
    : FDb(db), FTable(std::move(table)), FError(std::move(error)), FWarning(std::move(warning)), FNow(std::move(now)) {}

bool TLineTableWriter::Remote() const {
    return IsRemoteConnection(FDb);
}

unsigned TLineTableWriter::ReadMaxId() {
    try {
        std::string text = QueryFirstField(FDb, TSqlStatement("Select MAX(ID) from " + FTable + (Remote() ? "" : ";")));
        double value = 0;
        // The ID column may be a floating type, so the text is read as a double and then checked
        // against the 32-bit range. "41" gives 41, and the next row gets 42; a value outside the
        // range gives 0.
        return TryTextToFloat(text, value) && value > 0 && value < 4294967296.0 ? static_cast<uint32_t>(value) : 0;
    } catch (const std::exception &) {
        FDb.Final();
        return 0;
    }
}

void TLineTableWriter::DeleteOldRows(int days) {
    // A TDateTime counts in days: at noon on 20 July, 30 days lead back to noon on 20 June.
    if (days > 0)
        DeleteRowsBefore(FDb, FTable, FNow() - days);
}

std::vector<std::string> TLineTableWriter::ListColumns() {
    std::vector<std::string> columns;
    try {
        ExecSqlStatement(FDb, TSqlStatement("select * from " + FTable));
        for (int i = 0; i < FDb.FieldCount(); ++i)
            columns.push_back(FDb.Colname(i));
    } catch (const std::exception &) {
    }
    FDb.Final();
    return columns;
}

std::string TLineTableWriter::InsertText(const std::vector<std::string> &columns, unsigned id, TDateTime stamp,
                                         const TColData1 &row) const {
    std::string problem;
    std::vector<TSqlValue> values = RowValues(id, stamp, row, problem);
    std::string names, marks;
    for (size_t i = 0; i < columns.size(); ++i) {
        names += (i ? ", " : "") + ColumnName(columns[i]);
        marks += i ? ", ?" : "?";
    }
    // Fits the values to the marks, so that a statement can be shown for a table of the wrong
    // width too: 18 columns drop the last two values, 22 add two nulls.
    values.resize(columns.size(), TSqlNull{});
    return RemoteStatementText("INSERT INTO " + FTable + " ( " + names + ") VALUES (" + marks + ")", values);
}

// Tries one insert. atDone and atGiveUp end the row, and atGiveUp has already shown its error.
// atRetry shows nothing yet and leaves the text in FLastError for WriteRows.
TLineTableWriter::TAttempt TLineTableWriter::InsertRow(const std::vector<std::string> &columns, unsigned id,
                                                       TDateTime stamp, const TColData1 &row) {
    std::string problem;
    std::vector<TSqlValue> values = RowValues(id, stamp, row, problem);
    const std::string shown = InsertText(columns, id, stamp, row);
    // A line that is no number is refused before the database sees the row.
    if (!problem.empty()) {
        FError(problem + "\r\n" + shown);
        return atGiveUp;
    }
    // Values bind by position, so a different width would shift or lose some. A table whose
    // columns could not be read also ends here, with 0 columns instead of 20.
    if (columns.size() != values.size()) {
        FError("the table " + FTable + " has " + std::to_string(columns.size()) + " columns, not " +
               std::to_string(values.size()) + "\r\n" + shown);
        return atGiveUp;
    }
    std::string names, marks;
    for (size_t i = 0; i < columns.size(); ++i) {
        names += (i ? ", " : "") + ColumnName(columns[i]);
        marks += i ? ", ?" : "?";
    }
    const std::string sql = "INSERT INTO " + FTable + " ( " + names + ") VALUES (" + marks + ")";
    if (Remote()) {
        try {
            // The remote server gets the values as literals inside the text. Each failure here
            // asks for a retry, as the cause is not told apart.
            FDb.Exec(RemoteStatementText(sql, values), 0);
            FDb.Final();
            return atDone;
        } catch (const std::exception &e) {
            FDb.Final();
            FLastError = std::string(e.what()) + "\r\n" + shown;
            return atRetry;
        }
    }
    // A connection that is not remote is taken to be a TLocalODBC, because its error details tell
    // an existing key from other failures.
    auto &odbc = static_cast<TLocalODBC &>(FDb);
    try {
        ExecSqlStatement(FDb, TSqlStatement(sql, values));
        FDb.Final();
        return atDone;
    } catch (const std::exception &e) {
        FDb.Final();
        FLastError = std::string(e.what()) + "\r\n" + shown;
        // An existing key: "23000" by the ODBC standard, "23505" as PostgreSQL names it.
        if (odbc.fErrorInfo.NativeError == "23000" || odbc.fErrorInfo.NativeError == "23505")
            return atRetry;
        FError(std::string(e.what()) + "\r\n" + shown);
        return atGiveUp;
    }
}

int TLineTableWriter::WriteRows(const TDataListRecord &rows) {
    int written = 0;
    for (int r = 1; r < rows.Count(); ++r) {
        const TColData1 &row = rows.Items(r);
        if (row.Enable != '1')
            continue;
        // The columns and the time are taken once per row, so the attempts for a row share one
        // stamp and differ only in the ID.
        const std::vector<std::string> columns = ListColumns();
        const TDateTime stamp = FNow();
        for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
            // Read again at each attempt, since another writer may have taken the ID in between.
            const unsigned id = ReadMaxId() + 1u;
            if (id == 4294967295u)
                FWarning("ID 4294967295 Over : ");
            TAttempt result = InsertRow(columns, id, stamp, row);
            if (result == atDone)
                ++written;
            if (result != atRetry)
                break;
            // Reached only after a retry answer, so FLastError holds the reason of the last
            // attempt.
            if (attempt + 1 == MaxAttempts)
                FError(FLastError);
        }
    }
    return written;
}
