// Row sets of the data-row service: field records typed by the driver's column descriptions on
// the ODBC road, text fields through the back end. Rows are assembled one at a time and copied
// into the preallocated data part only when they fit its 10 MiB, so a cut never splits a row.
#include "web/server/gate/RowSetProducers.h"

#include "web/server/gate/DataStatement.h"
#include "web/server/gate/GateRoutines.h"
#include "web/server/gate/NamedSqlParams.h"
#include "web/server/gate/SqlIdentifiers.h"
#include "web/server/gate/WebDataAccess.h"
#include "web/server/gate/WebServer.h"

#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"
#include "shared/services/db/LocalODBC.h"

#include <sqlext.h>
#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Counted by TRowSetWriter against the byte limit although these bytes are not part of its buffer.
constexpr size_t EnvelopeBytes = 12;
// Text cells are read through 511 UTF-16 units; ANSI texts keep at most 510 bytes of them.
constexpr size_t TextBufferUnits = 511;
constexpr size_t AnsiTextLimit = 510;
// ANSI texts beyond the record's length byte are cut to this many bytes.
constexpr size_t AnsiCutLength = 200;
// ANSI texts longer than this lose their trailing blanks.
constexpr size_t AnsiKeepBlanks = 16;

// A NotSent column keeps its place in the row as a null field, so the fields still line up with
// the column count.
enum class TColumnClass { Number, Date, Text, NotSent };

// Decides how AppendOdbcField reads a column. Type 0, which RowSetOdbc passes for a column it
// could not describe, ends in NotSent.
TColumnClass ClassOf(SQLSMALLINT type) {
    switch (type) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_BIGINT:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
        return TColumnClass::Number;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
        return TColumnClass::Date;
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
        return TColumnClass::Text;
    default:
        // The thirteen interval types.
        return type >= SQL_INTERVAL_YEAR && type <= SQL_INTERVAL_MINUTE_TO_SECOND ? TColumnClass::Number
                                                                                  : TColumnClass::NotSent;
    }
}

// Copies the value's bytes in host order, without alignment or padding; a double adds eight bytes.
template <typename T> void Put(std::string &out, T value) {
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

bool Failed(TWebServer &server, SQLRETURN rc, const char *label, SQLHSTMT stmt) {
    return ReportSqlError(server, rc, label, SQL_NULL_HENV, SQL_NULL_HDBC, stmt) != 0;
}

// A number of a date literal: leading white space and a sign, then decimal digits.
bool ReadLiteralNumber(const std::string &s, size_t &at, int &value) {
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at])))
        ++at;
    bool negative = at < s.size() && s[at] == '-';
    if (at < s.size() && (s[at] == '-' || s[at] == '+'))
        ++at;
    size_t start = at;
    long v = 0;
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) {
        // The cap keeps a long run of digits from overflowing while the loop still consumes all of
        // them.
        v = std::min(v * 10 + (s[at] - '0'), 1000000L);
        ++at;
    }
    value = static_cast<int>(negative ? -v : v);
    // A sign or blanks without a digit fail. The position has moved even then, so the caller must
    // give up the literal and not retry from it.
    return at > start;
}

// The literal whose "#" stands at s[at]; end receives the position after its closing "#".
bool ParseDateLiteral(const std::string &s, size_t at, size_t &end, SQL_TIMESTAMP_STRUCT &stamp) {
    // The time fields start at zero, so "#2024/3/1#" means midnight of that day.
    int f[6] = {};
    size_t p = at + 1;
    auto expect = [&](char c) {
        if (p >= s.size() || s[p] != c)
            return false;
        ++p;
        return true;
    };
    if (!ReadLiteralNumber(s, p, f[0]) || !expect('/') || !ReadLiteralNumber(s, p, f[1]) || !expect('/') ||
        !ReadLiteralNumber(s, p, f[2]))
        return false;
    // Without a closing "#" right after the day, white space and a full h:n:s must follow.
    // "#2024/3/1 #" fails here because no hour is found.
    if (!expect('#')) {
        if (p >= s.size() || !std::isspace(static_cast<unsigned char>(s[p])) || !ReadLiteralNumber(s, p, f[3]) ||
            !expect(':') || !ReadLiteralNumber(s, p, f[4]) || !expect(':') || !ReadLiteralNumber(s, p, f[5]) ||
            !expect('#'))
            return false;
    }
    // Each number is kept as the 16-bit field of the timestamp.
    stamp = SQL_TIMESTAMP_STRUCT{};
    stamp.year = static_cast<SQLSMALLINT>(f[0]);
    stamp.month = static_cast<SQLUSMALLINT>(f[1]);
    stamp.day = static_cast<SQLUSMALLINT>(f[2]);
    stamp.hour = static_cast<SQLUSMALLINT>(f[3]);
    stamp.minute = static_cast<SQLUSMALLINT>(f[4]);
    stamp.second = static_cast<SQLUSMALLINT>(f[5]);
    end = p;
    return true;
}

std::string BackEndDate(double oleDate) {
    // Cuts the value to a whole second before decoding: 1.50001 days are 129600.864 seconds, cut
    // to 129600, which is 1.5 or noon exactly.
    TCalendarTime t = DecodeDateTime(std::floor(oleDate * 86400.0) / 86400.0);
    char text[64];
    std::snprintf(text, sizeof text, "#%04d/%02d/%02d %02d:%02d:%02d#", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                  t.Second);
    return text;
}

void ReplaceAll(std::string &text, const std::string &what, const std::string &with) {
    // The search resumes behind the inserted text, so a replacement is not scanned again and the
    // loop ends even if it contains the searched text.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Binds the literal markers of the statement to their timestamps; the range names go through
// BindRangeParameters.
bool BindDateLiterals(TWebServer &server, SQLHSTMT stmt, const std::string &sql, const std::vector<std::string> &names,
                      const std::vector<SQL_TIMESTAMP_STRUCT> &stamps, std::vector<TStampParameter> &slots) {
    const std::vector<TStampSide> sides = PlaceholderStampSides(sql, names.size());
    // Sized once before the first bind: ODBC reads bound buffers by address at execution, and a
    // vector growing in the loop would move them.
    slots.assign(names.size(), TStampParameter());
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string &name = names[i];
        // Names that are not markers are left unbound here, for BindRangeParameters.
        if (name.size() < 10 || strncasecmp(name.c_str(), "TIME_PARAM", 10) != 0)
            continue;
        char *end = nullptr;
        // The number behind the prefix is the literal's position in stamps, as ConvertDateLiterals
        // wrote it: TIME_PARAM2 takes stamps[2].
        unsigned long index = std::strtoul(name.c_str() + 10, &end, 10);
        // A marker the client wrote itself has no literal behind it.
        if (end == name.c_str() + 10 || *end || index >= stamps.size()) {
            server.Log(0, nullptr, "error BindParam1::" + name);
            return false;
        }
        // ODBC numbers parameters from 1, hence i + 1, while sides and slots are indexed from 0.
        if (Failed(server, BindStampParameter(stmt, static_cast<SQLUSMALLINT>(i + 1), stamps[index], sides[i], slots[i]),
                   "BindParam1::", stmt))
            return false;
    }
    return true;
}

// One ODBC cell as its field record; false when a number could not be read.
bool AppendOdbcField(TWebServer &server, SQLHSTMT stmt, SQLUSMALLINT column, TColumnClass kind, bool utf8,
                     std::string &row) {
    switch (kind) {
    case TColumnClass::Number: {
        double value = 0;
        TCellRead read = ReadDoubleCell(server, stmt, column, "GetData::", value);
        // Only a failed number read ends the whole row set; a date or text that cannot be read
        // becomes a null field.
        if (read == TCellRead::Failed)
            return false;
        if (read == TCellRead::Null)
            AppendNullField(row);
        else
            AppendNumberField(row, value);
        return true;
    }
    case TColumnClass::Date: {
        SQL_TIMESTAMP_STRUCT stamp;
        double value = 0;
        // A null cell, a failed read and a timestamp that does not convert all give the same null
        // field.
        if (ReadTimestampCell(server, stmt, column, "GetData::", stamp) == TCellRead::Value &&
            TryTimestampToDateTime(stamp, value))
            AppendDateField(row, value);
        else
            AppendNullField(row);
        return true;
    }
    case TColumnClass::Text: {
        std::u16string wide;
        // An empty text is sent as null too, so the client cannot tell the two apart.
        if (ReadWideCell(server, stmt, column, "GetData::", TextBufferUnits, wide) != TCellRead::Value ||
            wide.empty()) {
            AppendNullField(row);
            return true;
        }
        std::string text;
        if (utf8) {
            // A cell of one blank keeps it. A longer cell of blanks only becomes an empty text:
            // find_last_not_of gives npos, and npos + 1 is 0.
            if (wide.size() > 1)
                wide.erase(wide.find_last_not_of(u' ') + 1);
            text = Utf16ToUtf8(wide);
            // The cut follows the trim, so trailing blanks do not use up room that the length byte
            // allows.
            text.resize(CharacterCut(text, RowSetTextLimit, true));
        } else {
            text = Utf16ToAnsi(wide);
            if (text.size() > AnsiTextLimit)
                text.resize(AnsiTextLimit);
            // Sixteen bytes or fewer keep their blanks. What remains is then sent whole up to 239
            // bytes, while 240 bytes shrink to 200, not to 239.
            if (text.size() > AnsiKeepBlanks)
                text.erase(text.find_last_not_of(' ') + 1);
            // A text of 240 bytes would overflow the length byte as well.
            if (text.size() > RowSetTextLimit)
                text.resize(AnsiCutLength);
        }
        AppendTextField(row, text);
        return true;
    }
    case TColumnClass::NotSent:
        break;
    }
    AppendNullField(row);
    return true;
}

} // namespace

// Nine bytes in all: the tag and the double, with no terminator.
void AppendNumberField(std::string &row, double value) {
    row += '\0';
    Put<double>(row, value);
}

void AppendDateField(std::string &row, double oleDate) {
    row += '\1';
    Put<double>(row, oleDate);
}

void AppendNullField(std::string &row) {
    row += '\2';
}

// The first byte carries both tag and length: 239 bytes give 255, the largest it can hold, and 240
// would wrap to 0, the number tag. The closing zero is not counted, so "AB" is stored as 18, 'A',
// 'B', 0.
void AppendTextField(std::string &row, const std::string &text) {
    row += static_cast<char>(16 + text.size());
    row += text;
    row += '\0';
}

TRowSetWriter::TRowSetWriter() {
    // TryAppend keeps the buffer below this size, so it does not reallocate while rows are added.
    FData.reserve(RowSetByteLimit);
    // Holds the place of the column and row counts, which are known only at the end and written by
    // Finish.
    FData.assign(8, '\0');
}

bool TRowSetWriter::TryAppend(const std::string &row) {
    // The sum must stay below the limit: with 10485700 bytes held, a row of 47 brings it to
    // 10485759 and fits, while one of 48 is refused.
    if (EnvelopeBytes + FData.size() + row.size() >= RowSetByteLimit)
        return false;
    FData += row;
    ++FRows;
    return true;
}

// Fills in the two counts in host byte order and moves the buffer out, so this is the last call on
// a writer.
std::string TRowSetWriter::Finish(int32_t columns) {
    std::memcpy(FData.data(), &columns, 4);
    std::memcpy(FData.data() + 4, &FRows, 4);
    return std::move(FData);
}

bool ConvertDateLiterals(std::string &statement, std::vector<SQL_TIMESTAMP_STRUCT> &stamps) {
    stamps.clear();
    std::string out;
    char quote = 0;
    size_t i = 0;
    // A "#" inside a quoted text is part of that text.
    for (; i < statement.size(); ++i) {
        char c = statement[i];
        if (quote) {
            // A doubled quote closes and reopens the text at once, so 'it''s #1' is still skipped
            // as quoted.
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '#') {
            size_t end = 0;
            SQL_TIMESTAMP_STRUCT stamp;
            if (!ParseDateLiteral(statement, i, end, stamp))
                break;
            // The 134th literal is still taken and the next one fails. The statement is then
            // unchanged, but stamps already holds the earlier values.
            if (stamps.size() >= DateLiteralLimit)
                return false;
            // The index is the size before the push, so it matches the stamp's position. The blank
            // keeps the marker apart from what follows: "#2024/3/1#AND" becomes ":TIME_PARAM0
            // AND".
            out += ":TIME_PARAM" + std::to_string(stamps.size()) + " ";
            stamps.push_back(stamp);
            // The loop's own increment then lands on the character after the closing "#".
            i = end - 1;
            continue;
        }
        out += c;
    }
    // Copies the rest unchanged from the "#" that stopped the scan, including any complete
    // literals after it; after a full scan nothing is left to add.
    out.append(statement, i, std::string::npos);
    statement = std::move(out);
    return true;
}

// Runs the statements in turn on one handle and collects their rows in one writer. data is
// assigned only at the end, so a failure leaves it untouched and drops the rows already read.
bool RowSetOdbc(TWebServer &server, const TDataRequest &request, SQLHSTMT stmt, SQL_TIMESTAMP_STRUCT &from,
                SQL_TIMESTAMP_STRUCT &to, std::string &data) {
    TRowSetWriter writer;
    std::string text = request.Text;
    bool utf8 = TakeUtf8Marker(text);
    std::vector<std::string> statements;
    if (!TrySplitDataStatements(server, text, statements))
        return false;
    int32_t lastColumns = 0;
    // A copy, because ConvertDateLiterals rewrites the statement in place.
    for (std::string statement : statements) {
        std::vector<SQL_TIMESTAMP_STRUCT> stamps;
        // Must come before TryConvertDataStatement, so that the markers put in here are among the
        // names it returns for binding.
        if (!ConvertDateLiterals(statement, stamps)) {
            server.Log(0, nullptr, "error more than " + std::to_string(DateLiteralLimit) + " date literals");
            return false;
        }
        std::string sql;
        std::vector<std::string> names;
        if (!TryConvertDataStatement(server, statement, request.Updates, sql, names))
            return false;
        // Removes the bindings of the previous statement, whose buffers ended with its pass
        // through the loop.
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        // Bound buffers: they must live until the execution below.
        std::vector<TStampParameter> literalSlots, rangeSlots;
        if (!BindDateLiterals(server, stmt, sql, names, stamps, literalSlots) ||
            !SQL_SUCCEEDED(BindRangeParameters(server, stmt, sql, names, from, to, rangeSlots)))
            return false;
        std::string driverSql = DriverText(sql, utf8);
        SQLRETURN rc = SQLPrepare(stmt, SqlText(driverSql), SQL_NTS);
        if (SQL_SUCCEEDED(rc))
            rc = SQLExecute(stmt);
        // Logged before rc is examined, so a statement that failed to prepare or execute is in the
        // log as well.
        server.Log(0, nullptr, LogText(sql, utf8));
        SQLSMALLINT columns = 0;
        if (Failed(server, rc, "Execute::", stmt) ||
            Failed(server, SQLNumResultCols(stmt, &columns), "NumResultCols::", stmt))
            return false;
        // The data part has a single column count, that of the last statement.
        lastColumns = columns;
        std::vector<TColumnClass> classes;
        for (SQLSMALLINT n = 1; n <= columns; ++n) {
            SQLCHAR name[256];
            SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            // A failed description does not end the row set: type 0 makes the column NotSent, and
            // classes keeps one entry per column, as the fetch loop indexes it.
            if (Failed(server,
                       SQLDescribeCol(stmt, static_cast<SQLUSMALLINT>(n), name, sizeof name, &nameLength, &type, &size,
                                      &digits, &nullable),
                       "DescribeCol::", stmt))
                type = 0;
            classes.push_back(ClassOf(type));
        }
        std::string row;
        bool ok = true;
        // The row count runs over all statements: once 14001 rows are written, later statements
        // are still executed but not fetched. A fetch error ends the loop just as the end of the
        // rows does.
        while (writer.Rows() < RowSetOdbcRowLimit && SQL_SUCCEEDED(SQLFetch(stmt))) {
            row.clear();
            // Columns are read in ascending order, which many drivers require of SQLGetData.
            for (SQLSMALLINT n = 1; ok && n <= columns; ++n)
                ok = AppendOdbcField(server, stmt, static_cast<SQLUSMALLINT>(n), classes[static_cast<size_t>(n - 1)],
                                     utf8, row);
            // A row that does not fit ends only this statement; a smaller row of the next one may
            // still be added.
            if (!ok || !writer.TryAppend(row))
                break;
        }
        // Discards unread rows and closes the cursor, without which the handle could not prepare
        // the next statement; done before the failure return too.
        SQLFreeStmt(stmt, SQL_CLOSE);
        if (!ok)
            return false;
    }
    data = writer.Finish(lastColumns);
    return true;
}

bool RowSetBackEnd(TWebServer &server, const TDataRequest &request, const sockaddr_in &address, std::string &data) {
    TRowSetWriter writer;
    std::string text = request.Text;
    // The whole text is UTF-8: every statement tells the back end so, not only the first.
    bool utf8 = TakeUtf8Marker(text);
    std::vector<std::string> statements;
    if (!TrySplitDataStatements(server, text, statements))
        return false;
    // Written once, so every statement sees the same range.
    std::string from = BackEndDate(request.From), to = BackEndDate(request.To);
    int32_t lastColumns = 0;
    for (const std::string &statement : statements) {
        std::string single;
        if (!TryRowSetStatement(statement, request.Updates, single)) {
            server.Log(0, nullptr, "error NotSelect::" + LogText(statement, utf8));
            return false;
        }
        // The back end gets no bound parameters: the names are replaced in the text itself,
        // case-sensitively, by literals such as #2024/03/01 06:00:00#.
        ReplaceAll(single, ":tfrom", from);
        ReplaceAll(single, ":tto", to);
        single += ";";
        TBackEndReply reply;
        std::string failure = BackEndFailure(BackEndQuery(address, (utf8 ? "UTF8::" : "") + single, reply), reply);
        // A failed query ends the whole request with false, and rows of earlier statements are not
        // handed over.
        if (!failure.empty()) {
            server.Log(0, nullptr, "error BackEnd::" + failure + ": " + LogText(single, utf8));
            return false;
        }
        size_t columns = static_cast<size_t>(reply.Columns);
        // Takes the smaller of the announced lines and those the fields can fill, so the index
        // below stays in range: 3 columns, 5 lines and 12 fields give 4 lines, of which 3 are
        // data. Zero columns skip the division.
        size_t lines = columns ? std::min(static_cast<size_t>(reply.Lines), reply.Fields.size() / columns) : 0;
        server.Log(0, nullptr, LogText(single, utf8));
        lastColumns = reply.Columns;
        // Line 0 names the columns.
        std::string row;
        // Only the byte limit ends these rows; RowSetOdbcRowLimit is not applied on this road.
        for (size_t line = 1; line < lines; ++line) {
            row.clear();
            for (size_t k = 0; k < columns; ++k) {
                const std::string &field = reply.Fields[line * columns + k];
                // Blanks are kept and an empty field stays a text of length 0, where the ODBC road
                // would send null.
                AppendTextField(row, field.substr(0, CharacterCut(field, RowSetTextLimit, utf8)));
            }
            if (!writer.TryAppend(row))
                break;
        }
    }
    data = writer.Finish(lastColumns);
    return true;
}
