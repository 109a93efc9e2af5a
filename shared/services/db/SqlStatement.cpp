// Typed statements of the controls over ODBC and the remote SQLite server.
#include "shared/services/db/SqlStatement.h"

#include "shared/remote/sql/RemoteSL3.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/LocalODBC.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {

// Writes 17 significant digits, enough for any double to read back as the same value: 0.1 becomes
// 0.10000000000000001. std::to_chars ignores the locale, so the decimal separator stays a point,
// as SQL needs.
std::string NumberLiteral(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

bool IsIdentifierByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c >= 0x80;
}

} // namespace

// Tries each type of the variant in turn; TSqlNull matches none of them and reaches the final
// NULL. NaN and infinities have no SQL literal, so they become NULL as well.
std::string SqlLiteral(const TSqlValue &value) {
    if (const long long *i = std::get_if<long long>(&value))
        return std::to_string(*i);
    if (const double *d = std::get_if<double>(&value))
        return std::isfinite(*d) ? NumberLiteral(*d) : "NULL";
    if (const std::string *s = std::get_if<std::string>(&value)) {
        std::string quoted = "'";
        // A quote inside the text is doubled so that it cannot end the literal: O'Brien becomes
        // 'O''Brien'.
        for (char c : *s)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        return quoted + "'";
    }
    if (const TSqlDateTime *t = std::get_if<TSqlDateTime>(&value))
        return FloatToFixed16(t->fValue);
    return "NULL";
}

// Cuts the text at each "?" into alternating text and value parts. "a=? and b=?" gives five parts,
// the last an empty text. The search does not look at quotes, so a "?" inside a quoted SQL literal
// takes a value too. Values are stored apart from the text, so a "?" within a value is not
// scanned.
TSqlStatement::TSqlStatement(const std::string &sql, const std::vector<TSqlValue> &values) {
    size_t next = 0, at = 0;
    for (size_t mark = sql.find('?'); mark != std::string::npos; mark = sql.find('?', at)) {
        if (next >= values.size())
            throw std::logic_error("statement has more markers than values: " + sql);
        FParts.push_back({sql.substr(at, mark - at), false, TSqlNull{}});
        FParts.push_back({{}, true, values[next++]});
        at = mark + 1;
    }
    if (next != values.size())
        throw std::logic_error("statement has fewer markers than values: " + sql);
    FParts.push_back({sql.substr(at), false, TSqlNull{}});
}

std::string TSqlStatement::LiteralText() const {
    std::string text;
    for (const TPart &part : FParts)
        text += part.fbValue ? SqlLiteral(part.fValue) : part.fSql;
    return text;
}

// Bound values are numbered by the pairs already in args, two entries each, so values written as
// literals use up no number. The values 5, 1.5 and 'x' give ":P1 ", the literal 1.5 and ":P2 ",
// with four entries in args. Whatever args held before is dropped.
std::string TSqlStatement::MarkedText(TSqlArgs &args) const {
    std::string text;
    args.clear();
    for (const TPart &part : FParts) {
        if (!part.fbValue) {
            text += part.fSql;
            continue;
        }
        // ODBC binds integers, texts and date-times; numbers and NULL stay literals.
        std::string name = "P" + std::to_string(args.size() / 2 + 1);
        if (const long long *i = std::get_if<long long>(&part.fValue))
            args.insert(args.end(), {name, *i});
        else if (const std::string *s = std::get_if<std::string>(&part.fValue))
            args.insert(args.end(), {name, *s});
        else if (const TSqlDateTime *t = std::get_if<TSqlDateTime>(&part.fValue))
            args.insert(args.end(), {name, t->fValue});
        else {
            text += SqlLiteral(part.fValue);
            continue;
        }
        // The space ends the marker's name, so SQL text that follows directly cannot run into it.
        text += ":" + name + " ";
    }
    return text;
}

TSqlValue NumberOrNull(double value, double limit) {
    // The finite test is still needed after the limit test, because minus infinity is below any
    // finite limit. A value equal to the limit becomes NULL.
    if (std::isnan(value) || !(value < limit) || !std::isfinite(value))
        return TSqlNull{};
    return value;
}

TSqlValue DateOrNull(TDateTime value) {
    // NaN fails this comparison too and becomes NULL.
    if (value > 0)
        return TSqlDateTime{value};
    return TSqlNull{};
}

void ThrowOnOdbcError(TAbstractSQL &db) {
    if (auto *odbc = dynamic_cast<TLocalODBC *>(&db); odbc && odbc->fbError)
        throw ESQLerror(odbc->fErrorInfo.ErrorMsg.empty() ? "ODBC Exec error" : odbc->fErrorInfo.ErrorMsg);
}

// ODBC reports a failure by a flag, so it is tested right after the run, before another statement
// can change it. Other connections get one text with every value written in.
void ExecSqlStatement(TAbstractSQL &db, const TSqlStatement &statement) {
    if (auto *odbc = dynamic_cast<TLocalODBC *>(&db)) {
        TSqlArgs args;
        std::string text = statement.MarkedText(args);
        odbc->ExecWP(text, args);
        ThrowOnOdbcError(db);
        return;
    }
    db.Exec(statement.LiteralText(), 0);
}

std::string QueryFirstField(TAbstractSQL &db, const TSqlStatement &statement) {
    ExecSqlStatement(db, statement);
    std::string value;
    if (db.FetchNext() == 0)
        value = db.FieldString(0);
    // The field is copied into value before the statement is closed.
    db.Final();
    return value;
}

bool IsPlainTableName(const std::string &name) {
    // The first quote after the opening one must be the last character, which rules out quotes
    // inside; the size test rejects an empty "" pair.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        return name.find('"', 1) == name.size() - 1 && name.size() > 2;
    if (name.empty() || name.front() == '.' || name.back() == '.')
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        // Reading name[i + 1] stays in range because a name ending in "." was refused above. "a.b"
        // passes, "a..b" does not.
        if (c == '.' ? name[i + 1] == '.' : !IsIdentifierByte(c))
            return false;
    }
    return true;
}

std::unique_ptr<TAbstractSQL> OpenSqlConnection(const std::string &DSN, const std::string &UID, const std::string &PWD,
                                                int remotePort) {
    // The caller has to test the pointer before it asks for Connected.
    if (DSN.empty())
        return nullptr;
    if (DSN[0] == '*') {
        auto remote = std::make_unique<TRemoteSQLite3>();
        remote->fServerPort = remotePort;
        remote->Connect(DSN);
        return remote;
    }
    auto odbc = std::make_unique<TLocalODBC>();
    // Document texts go in as attribute values that cannot add attributes of their own.
    odbc->Connect("dsn=" + OdbcAttributeValue(DSN) + ";uid=" + OdbcAttributeValue(UID) +
                  ";pwd=" + OdbcAttributeValue(PWD));
    return odbc;
}

// The result is built from the name the catalogue returned, not from the text passed in, so only a
// name the database itself lists gets into a statement. Case is ignored for ASCII letters, and the
// first match wins.
std::string CheckedTableName(TAbstractSQL &db, const std::string &table) {
    if (!IsPlainTableName(table))
        throw ESQLerror("not a table name: " + table);
    const std::string bare = table.front() == '"' ? table.substr(1, table.size() - 2) : table;
    TStringList names;
    db.GetTableNames(names);
    for (const std::string &name : names)
        if (SameTextAscii(name, bare))
            return QuoteSqlIdentifier(name);
    throw ESQLerror("no table " + table + " in the database");
}
