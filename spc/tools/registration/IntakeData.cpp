/*
 * Turns entered rows into SQL and runs it on either a local ODBC database or the remote SQLite
 * server. RegisterIntakeEntry drops rows that are too old, takes the next ID, reads the table's
 * column names and inserts by position. WriteRowsToTable asks IntakeColumnKinds how the columns
 * take their values, converts all the cells with TryIntakeValue and then replaces the rows. Both
 * send their inserts through Execute, which binds values to "?" marks; table and column names go
 * into the statement text itself, so these two check the table name first.
 */
#include "spc/tools/registration/IntakeData.h"

#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/LocalODBC.h"
#include "spc/tools/common/SpcToolStatement.h"

#include <cctype>
#include <cmath>

// A kind outside 0 to 3 falls back to the first row, so kind 7 proposes the same types as kind 0.
TIntakeTypes IntakeKindTypes(int kind) {
    static const TIntakeTypes types[] = {{"DATETIME", "INTEGER", "DOUBLE", "varchar(14)"},
                                         {"DATETIME", "INTEGER", "FLOAT", "varchar(14)"},
                                         {"DATE", "number(8)", "FLOAT", "varchar2(14)"},
                                         {"REAL", "INTEGER", "REAL", "TEXT"}};
    return types[kind >= 0 && kind <= 3 ? kind : 0];
}

// The order is a contract with RegisterIntakeEntry, which writes by position: 0 is ID, 1 PTIME, 2
// LOT, 3 to 7 the masters, 8 to 17 DATA1 to DATA10, 18 and 19 the comments. ID takes the Number
// type, not Whole, so for kind 0 it is a DOUBLE.
std::vector<std::pair<std::string, std::string>> IntakeDataLayout(int kind) {
    const TIntakeTypes t = IntakeKindTypes(kind);
    std::vector<std::pair<std::string, std::string>> columns = {
        {"ID", t.Number},    {"PTIME", t.Date},     {"LOT", t.Text},        {"ITEM", t.Text},
        {"PROCESS", t.Text}, {"EQUIPMENT", t.Text}, {"INSPECTION", t.Text}, {"CHARGE", t.Text}};
    for (int n = 1; n <= 10; ++n)
        columns.emplace_back("DATA" + std::to_string(n), t.Number);
    columns.emplace_back("CMT1", t.Text);
    columns.emplace_back("CMT2", t.Text);
    return columns;
}

std::vector<std::pair<std::string, std::string>> IntakeMasterLayout(int kind) {
    const TIntakeTypes t = IntakeKindTypes(kind);
    return {{"ID", t.Text}, {"DATA", t.Text}};
}

// The columns {ID, TEXT} and {DATA, TEXT} for a table T give "Create Table T( ID TEXT, DATA
// TEXT);", and the same without the semicolon when remote.
std::string IntakeCreateStatement(const std::string &table,
                                  const std::vector<std::pair<std::string, std::string>> &columns, bool remote) {
    std::string sql = "Create Table " + table + "( ";
    for (size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", " : "") + columns[i].first + " " + columns[i].second;
    return sql + (remote ? ")" : ");");
}

std::string IntakeSubgroupText(const TIntakeSettings &settings, const TIntakeEntry &entry, bool batchKey) {
    std::string text;
    for (int i = 0; i < IntakeColumns; ++i) {
        const TIntakeColumn &c = settings.Columns[static_cast<size_t>(i)];
        // Column 0, PTIME, has no text here and so drops out even with its rule flag set. Index 2
        // is Data[0] and index 12 is Cmt[0].
        std::string value = i == 1              ? entry.Lot
                            : i >= 2 && i <= 11 ? entry.Data[static_cast<size_t>(i - 2)]
                            : i >= 12           ? entry.Cmt[static_cast<size_t>(i - 12)]
                                                : std::string();
        if (!c.Rule || value.empty())
            continue;
        text += (text.empty() ? "" : ",") + value;
    }
    // With the rule flag on DATA1 to DATA3 and the boxes "5.1", "" and "5.3" the text is
    // "5.1,5.3"; for the lot "A7" the batch key makes it "A7,5.1,5.3". The lot and its comma are
    // put first whatever the lot's own rule flag says.
    return batchKey ? entry.Lot + "," + text : text;
}

namespace {

// Runs a select just for its field names and fetches no row. A failure is swallowed and gives a
// short or empty list, which the caller's column count then reports.
std::vector<std::string> TableColumns(TAbstractSQL &db, const std::string &table) {
    std::vector<std::string> names;
    try {
        RunToolStatement(db, "select * from " + table, {});
        for (int i = 0; i < db.FieldCount(); ++i)
            names.push_back(db.Colname(i));
    } catch (const std::exception &) {
    }
    db.Final();
    return names;
}

std::string Joined(const std::vector<std::string> &names, const std::string &separator) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i ? separator : "") + names[i];
    return text;
}

std::string Marks(size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i)
        text += i ? ", ?" : "?";
    return text;
}

// Final runs on success and on failure alike, so the connection is ready for the next statement.
// The error is thrown again with the statement and its values on a new line, for the message the
// user sees.
void Execute(TAbstractSQL &db, const std::string &sql, const std::vector<TSqlValue> &values) {
    try {
        RunToolStatement(db, sql, values);
        db.Final();
    } catch (const std::exception &e) {
        db.Final();
        throw ESQLerror(std::string(e.what()) + "\r\n" + RemoteStatementText(sql, values));
    }
}

} // namespace

void RegisterIntakeEntry(TAbstractSQL &db, const TIntakeSettings &s, const TIntakeEntry &entry, TDateTime now,
                         const std::function<void(const std::string &)> &warning) {
    const std::string &table = s.Tables[0];
    if (!IsPlainTableName(table))
        throw ESQLerror("not a table name: " + table);
    // The period is in days: 30 passes the moment 30 days before now as the limit. Zero or a
    // negative period keeps all rows.
    if (s.DataPeriod > 0)
        DeleteRowsBefore(db, table, now - s.DataPeriod);
    // The ID stays 1 when the query fails or its result does not read as a number of zero or more.
    // Otherwise it is the whole part of the maximum plus one, so 41 gives 42.
    long long id = 1;
    try {
        RunToolStatement(db, "Select MAX(ID) from " + table + (IsRemoteConnection(db) ? "" : ";"), {});
        double max = 0;
        if (db.FetchNext() == 0 && TryTextToFloat(db.FieldString(0), max) && max >= 0)
            id = static_cast<long long>(max) + 1;
    } catch (const std::exception &) {
    }
    db.Final();
    // This is a warning and no refusal: the row is still written with that ID.
    if (id >= 100000000)
        warning("ID 100000000 Over : ");
    // The names come from the table itself, so its columns may be called something else as long as
    // their order is that of IntakeDataLayout. Columns beyond the twentieth are left out of the
    // insert.
    const std::vector<std::string> columns = TableColumns(db, table);
    if (columns.size() < 20)
        throw ESQLerror("the table " + table + " has " + std::to_string(columns.size()) + " columns, not 20");
    std::vector<std::string> names{columns[0], columns[1]};
    std::vector<TSqlValue> values{id, TSqlDateTime{entry.PTime}};
    // Adds name and value together. The two lists must stay the same length, as the number of "?"
    // marks is taken from the names and the values are bound in that order.
    auto text = [&](size_t column, const std::string &value) {
        names.push_back(columns[column]);
        values.emplace_back(value);
    };
    if (!entry.Lot.empty())
        text(2, entry.Lot);
    // Master 0 goes to table column 3 and master 4 to column 7. An empty or not offered master is
    // left out of the statement, so the database fills in the column's default.
    for (size_t m = 0; m < IntakeMasters; ++m)
        if (s.Masters[m].Offered && !entry.Masters[m].empty())
            text(3 + m, entry.Masters[m]);
    // A bad number does not stop the loop: the first one is remembered and its text kept among the
    // values, so that the error can show the whole statement as it would have been sent.
    std::string problem;
    for (size_t d = 0; d < 10; ++d) {
        const std::string &value = entry.Data[d];
        // Two numberings meet here. The settings count from PTIME and LOT, so DATA1 is their
        // column 2; the table also has ID and five masters in front, so there DATA1 is column 8.
        if (!s.Columns[2 + d].Input || value.empty())
            continue;
        double number = 0;
        if (!TryTextToFloat(value, number) || !std::isfinite(number)) {
            if (problem.empty())
                problem = IntakeColumnName(static_cast<int>(2 + d)) + " is not a number: \"" + value + "\"";
            values.emplace_back(value);
        } else
            values.emplace_back(number);
        names.push_back(columns[8 + d]);
    }
    for (size_t c = 0; c < 2; ++c)
        if (s.Columns[12 + c].Input && !entry.Cmt[c].empty())
            text(18 + c, entry.Cmt[c]);
    const std::string sql =
        "INSERT INTO " + table + " ( " + Joined(names, ", ") + ") VALUES (" + Marks(names.size()) + ")";
    // Thrown before Execute, so an entry with a bad number inserts nothing.
    if (!problem.empty())
        throw ESQLerror(problem + "\r\n" + RemoteStatementText(sql, values));
    Execute(db, sql, values);
}

namespace {

// The remote server gives no field types: the table's declared types tell them. PTIME holds the
// serial of a date-time in a REAL column, as the tools write it; a column of text affinity (its
// type holds CHAR, CLOB or TEXT) takes texts, every other column numbers. A table the pragma says
// nothing of (a view, say) takes texts but for PTIME.
std::vector<TIntakeKind> RemoteColumnKinds(TAbstractSQL &db, const std::string &table,
                                           const std::vector<std::string> &names) {
    std::vector<std::pair<std::string, std::string>> declared;
    try {
        RunToolStatement(db, "Pragma table_info (" + table + ")", {});
        // In a row of table_info, field 1 is the column's name and field 2 its declared type. The
        // limit of 1000 ends the loop even if the server keeps sending rows.
        while (declared.size() < 1000 && db.FetchNext() == 0)
            declared.emplace_back(db.FieldString(1), db.FieldString(2));
    } catch (const std::exception &) {
        // A list read halfway counts as none; otherwise the columns missing from it would be taken
        // for numbers.
        declared.clear();
    }
    db.Final();
    std::vector<TIntakeKind> kinds;
    for (const std::string &name : names) {
        if (SameTextAscii(name, "PTIME")) {
            kinds.push_back(ikDate);
            continue;
        }
        TIntakeKind kind = declared.empty() ? ikText : ikNumber;
        for (const auto &[column, type] : declared) {
            if (!SameTextAscii(column, name))
                continue;
            std::string upper = type;
            for (char &c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // "varchar(14)" is compared as "VARCHAR(14)", holds CHAR and is text; "REAL" holds
            // none of the three and stays a number.
            if (upper.find("CHAR") != std::string::npos || upper.find("CLOB") != std::string::npos ||
                upper.find("TEXT") != std::string::npos)
                kind = ikText;
            break;
        }
        kinds.push_back(kind);
    }
    return kinds;
}

} // namespace

// Refills names with the table's columns, in step with the returned kinds. Unlike TableColumns it
// lets a failing select throw.
std::vector<TIntakeKind> IntakeColumnKinds(TAbstractSQL &db, const std::string &table,
                                           std::vector<std::string> &names) {
    std::vector<TIntakeKind> kinds;
    names.clear();
    RunToolStatement(db, "select * from " + table, {});
    auto *odbc = dynamic_cast<TLocalODBC *>(&db);
    if (!odbc) {
        for (int i = 0; i < db.FieldCount(); ++i)
            names.push_back(db.Colname(i));
        db.Final();
        return RemoteColumnKinds(db, table, names);
    }
    for (int i = 0; i < db.FieldCount(); ++i) {
        names.push_back(db.Colname(i));
        const int type = odbc->ColumnSqlType(i);
        // Date columns are recognised by the ODBC 3 type codes and by the older ODBC 2 ones, since
        // a driver may report either. Types not listed count as numbers.
        kinds.push_back(type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_LONGVARCHAR || type == SQL_WCHAR ||
                                type == SQL_WVARCHAR || type == SQL_WLONGVARCHAR
                            ? ikText
                        : type == SQL_TYPE_TIMESTAMP || type == SQL_TYPE_DATE || type == SQL_TIMESTAMP ||
                                type == SQL_DATE
                            ? ikDate
                            : ikNumber);
    }
    db.Final();
    return kinds;
}

// An empty cell stays an empty string in a text column but becomes NULL in a date or number
// column. On false, value is left as it was.
bool TryIntakeValue(const std::string &text, TIntakeKind kind, TSqlValue &value) {
    if (kind == ikText) {
        value = text;
        return true;
    }
    if (text.empty()) {
        value = TSqlNull{};
        return true;
    }
    if (kind == ikDate) {
        std::string t = text;
        // Takes off the # signs around a date literal, so "#2020/01/31#" is read as "2020/01/31".
        if (t.size() > 2 && t.front() == '#' && t.back() == '#')
            t = t.substr(1, t.size() - 2);
        TDateTime date = 0;
        if (!TryTextToDateTime(t, date))
            return false;
        value = TSqlDateTime{date};
        return true;
    }
    double number = 0;
    if (!TryTextToFloat(text, number) || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

void WriteRowsToTable(TAbstractSQL &db, const std::string &table, const std::vector<std::string> &columns,
                      const std::vector<std::vector<std::string>> &rows) {
    if (!IsPlainTableName(table))
        throw ESQLerror("not a table name: " + table);
    std::vector<std::string> names;
    const std::vector<TIntakeKind> kinds = IntakeColumnKinds(db, table, names);
    // Kinds are matched to the given columns by position, so these must be the table's leading
    // columns in table order; there may be fewer of them than the table has.
    if (columns.empty() || columns.size() > kinds.size())
        throw ESQLerror("the table " + table + " has " + std::to_string(kinds.size()) + " columns, the rows " +
                        std::to_string(columns.size()));
    for (const std::string &c : columns)
        if (!IsPlainTableName(c))
            throw ESQLerror("not a column name: " + c);
    // Every value is read before the first statement: the remote server has no transaction to undo
    // the rows already replaced.
    std::vector<std::vector<TSqlValue>> all(rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < columns.size(); ++c) {
            TSqlValue v;
            // A row shorter than the column list is filled up with empty cells, and cells beyond
            // the list are ignored.
            const std::string text = c < rows[r].size() ? rows[r][c] : std::string();
            if (!TryIntakeValue(text, kinds[c], v))
                throw ESQLerror("row " + std::to_string(r + 1) + ": " + columns[c] + " does not read as " +
                                (kinds[c] == ikDate ? "a date" : "a number") + ": \"" + text + "\"");
            all[r].push_back(v);
        }
    auto *odbc = dynamic_cast<TLocalODBC *>(&db);
    if (odbc)
        odbc->StartTransaction();
    // Declared outside the try so that the handler can still put the row's number in its message.
    size_t r = 0;
    try {
        for (r = 0; r < rows.size(); ++r) {
            const std::vector<TSqlValue> &values = all[r];
            // The first column acts as the key, and the delete removes all rows holding it. If two
            // given rows share a key, the later one replaces the earlier.
            Execute(db, "delete from " + table + " Where " + columns[0] + " = ?", {values[0]});
            Execute(db,
                    "insert into " + table + "(" + Joined(columns, ", ") + ") Values (" + Marks(columns.size()) + ")",
                    values);
        }
        if (odbc)
            odbc->Commit();
    } catch (const std::exception &e) {
        if (odbc)
            odbc->Rollback();
        throw ESQLerror("row " + std::to_string(r + 1) + ": " + e.what());
    }
}
