// The trend history service: request decoding, the back-end and ODBC roads that turn query
// results into series, the min/max reduction of long results and the reply encoding.
#include "web/server/gate/TrendHistoryService.h"

#include "web/server/gate/GateRoutines.h"
#include "web/server/gate/GateStrings.h"
#include "web/server/gate/NamedSqlParams.h"
#include "web/server/gate/SqlIdentifiers.h"
#include "web/server/gate/WebDataAccess.h"
#include "web/server/gate/WebServer.h"

#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"
#include "shared/services/db/LocalODBC.h"

#include <sqlext.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int FetchBlock = 64;
// Up to this many points per series are kept as read; a result with at least this many rows is
// sent in its reduced form instead.
constexpr int RawLimit = 10000;
constexpr long RowLimit = 10000000;
// A text keeps at most TextLimit bytes, cut between characters; the fetch buffer holds the
// character that the cut falls into, so that the cut can see where it ends.
constexpr size_t TextLimit = 63;
constexpr size_t FetchText = TextLimit + 4 + 1;

// Reads fields in turn from the first end bytes of the body. It keeps a reference, so the body
// must outlive it, and end must not exceed the body's size. A read that would pass the end fails
// without moving, so FPos never passes FEnd and Left() cannot wrap round.
class TBodyReader {
public:
    TBodyReader(const std::string &body, size_t end) : FBody(body), FEnd(end) {}
    bool Int(int32_t &v) { return Take(&v, 4); }
    bool Double(double &v) { return Take(&v, 8); }
    bool Text(int32_t length, std::string &out) {
        // The sign is tested first, since a negative length would turn into a huge size_t.
        if (length < 0 || static_cast<size_t>(length) > TrendTextLimit || static_cast<size_t>(length) > Left())
            return false;
        out.assign(FBody, FPos, static_cast<size_t>(length));
        FPos += static_cast<size_t>(length);
        return true;
    }
    size_t Left() const { return FEnd - FPos; }

private:
    bool Take(void *p, size_t n) {
        if (Left() < n)
            return false;
        // Copied bytewise, because a field after a text can start at any address.
        std::memcpy(p, FBody.data() + FPos, n);
        FPos += n;
        return true;
    }
    const std::string &FBody;
    size_t FEnd;
    size_t FPos = 0;
};

std::string FormatNumber(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.16g", value);
    return text;
}

void ReplaceAll(std::string &text, const std::string &what, const std::string &with) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Drops the fraction of a second by rounding down: 43200.5 seconds into a day are passed on as
// 43200.
SQL_TIMESTAMP_STRUCT ToTimestamp(double oleDate) {
    return CalendarToTimestamp(DecodeDateTime(std::floor(oleDate * 86400.0) / 86400.0));
}

bool IsTextType(SQLSMALLINT type) {
    // Long and wide text types too: bound as doubles their fetch would fail and end the rows.
    return type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_LONGVARCHAR || type == SQL_WCHAR ||
           type == SQL_WVARCHAR || type == SQL_WLONGVARCHAR;
}

// Asks whether the field as a whole is a number, not whether it is an integer: "12.5" passes,
// "12abc" and "12 " do not. A leading blank is refused here because strtod would skip it.
bool TryWholeNumber(const std::string &field, double &value) {
    if (field.empty() || std::isspace(static_cast<unsigned char>(field[0])))
        return false;
    char *end = nullptr;
    value = std::strtod(field.c_str(), &end);
    return end && *end == '\0';
}

// The structured form through ODBC: every name checked against the catalog and quoted.
bool TryStructuredOdbcSql(TWebServer &server, SQLHDBC dbc, const TTrendQuery &query, std::string &sql) {
    std::vector<std::string> wanted;
    std::vector<std::string> catalog;
    std::string table = PlainIdentifier(query.Table);
    if (!TrySplitSelectList(query.SelectList, wanted) || !TryOdbcTableColumns(dbc, table, catalog)) {
        server.Log(0, nullptr, "error Catalog::" + query.Table);
        return false;
    }
    // The time column joins the list so that it passes the same catalog check, and is taken off
    // again before the select list is built.
    wanted.push_back(PlainIdentifier(query.TimeColumn));
    std::vector<std::string> quoted;
    for (const std::string &name : wanted) {
        std::string found;
        if (!TryCatalogSpelling(catalog, name, found)) {
            server.Log(0, nullptr, "error Catalog::" + name);
            return false;
        }
        quoted.push_back(QuoteSqlIdentifier(found));
    }
    std::string timeColumn = quoted.back();
    quoted.pop_back();
    sql = "select ";
    // Columns A and B with time column T give: select A,B from the table where T >= ? and T <= ?
    // order by 1, each name quoted. The two markers are bound later as 1 = from and 2 = to.
    for (size_t i = 0; i < quoted.size(); ++i)
        sql += (i ? "," : "") + quoted[i];
    sql +=
        " from " + QuoteSqlIdentifier(table) + " where " + timeColumn + " >= ? and " + timeColumn + " <= ? order by 1";
    return true;
}

// One value column's fetch buffers and its two point lists.
struct TOdbcColumn {
    // The type decides which one of Bits, Texts and Numbers is sized and bound; the other two stay
    // empty.
    SQLSMALLINT Type = 0;
    std::vector<unsigned char> Bits;
    std::vector<char> Texts;
    std::vector<double> Numbers;
    // One entry per row of the block; SQL_NULL_DATA in it marks a NULL.
    std::vector<SQLLEN> Lengths = std::vector<SQLLEN>(FetchBlock);
    TTrendSeries Raw;
    std::unique_ptr<TTrendReduction> Reduced;
};

class TStatement {
public:
    // Owns the handle and frees it on every way out of RunOdbcQuery. Copying is deleted, as two
    // owners would free it twice.
    explicit TStatement(SQLHSTMT stmt) : FStmt(stmt) {}
    ~TStatement() {
        if (FStmt)
            SQLFreeHandle(SQL_HANDLE_STMT, FStmt);
    }
    TStatement(const TStatement &) = delete;
    TStatement &operator=(const TStatement &) = delete;
    SQLHSTMT Get() const { return FStmt; }

private:
    SQLHSTMT FStmt;
};

// Runs one query record; false only when a free-form binding failed.
bool RunOdbcQuery(TWebServer &server, SQLHDBC dbc, const TTrendRequest &request, const TTrendQuery &query, int interval,
                  std::vector<TTrendSeries> &series, TTrendStrings &strings) {
    SQLHSTMT handle = SQL_NULL_HSTMT;
    // True without a new series means that this query failed but the request goes on;
    // TrendQueryOdbc then puts empty series in its place.
    if (!dbc || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &handle)))
        return true;
    TStatement stmt(handle);
    // These and the slots are handed over for binding and must stay alive until SQLExecute, which
    // is when ODBC reads bound parameters.
    SQL_TIMESTAMP_STRUCT from = ToTimestamp(request.From), to = ToTimestamp(request.To);
    std::vector<TStampParameter> slots;
    std::string sql;
    if (!query.FreeForm) {
        if (!TryStructuredOdbcSql(server, dbc, query, sql))
            return true;
        ReportSqlError(server, SQLPrepare(handle, reinterpret_cast<SQLCHAR *>(sql.data()), SQL_NTS),
                       "Prepare::", SQL_NULL_HENV, dbc, handle);
        // The sides are worked out from the finished SQL text, one for each of its two markers, in
        // order.
        const std::vector<TStampSide> sides = PlaceholderStampSides(sql, 2);
        slots.resize(2);
        ReportSqlError(server, BindStampParameter(handle, 1, from, sides[0], slots[0]), "BindParam1::", SQL_NULL_HENV,
                       dbc, handle);
        ReportSqlError(server, BindStampParameter(handle, 2, to, sides[1], slots[1]), "BindParam2::", SQL_NULL_HENV,
                       dbc, handle);
    } else {
        std::string single, names;
        if (!TrySingleSelect(query.Sql, single)) {
            server.Log(0, nullptr, "error NotSelect::" + query.Sql);
            return true;
        }
        PrepareNamedSql(nullptr, sql, single, names);
        ReportSqlError(server, SQLPrepare(handle, reinterpret_cast<SQLCHAR *>(sql.data()), SQL_NTS),
                       "Prepare::", SQL_NULL_HENV, dbc, handle);
        // This failure alone returns false and so fails the whole request, not just the query.
        if (!SQL_SUCCEEDED(BindRangeParameters(server, handle, sql, SplitParamNames(names), from, to, slots)))
            return false;
    }
    // SQLExtendedFetch takes its block size from SQL_ROWSET_SIZE. It must match the FetchBlock
    // entries of every buffer bound below, or the driver would write past them.
    SQLSetStmtAttr(handle, SQL_ROWSET_SIZE, reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(FetchBlock)), 0);
    SQLRETURN rc = SQLExecute(handle);
    server.Log(0, nullptr, sql);
    if (ReportSqlError(server, rc, "Execute::", SQL_NULL_HENV, dbc, handle))
        return true;
    // Column 1 is the time, so fewer than two columns leave nothing to draw.
    SQLSMALLINT columnCount = 0;
    if (ReportSqlError(server, SQLNumResultCols(handle, &columnCount), "NumResultCols::", SQL_NULL_HENV, dbc, handle) ||
        columnCount < 2)
        return true;

    // Sized once and not grown afterwards, because the driver keeps the addresses of the buffers
    // inside. Result column n belongs to entry n - 2.
    std::vector<TOdbcColumn> columns(static_cast<size_t>(columnCount - 1));
    for (SQLSMALLINT n = 2; n <= columnCount; ++n) {
        TOdbcColumn &c = columns[static_cast<size_t>(n - 2)];
        SQLCHAR name[256];
        SQLSMALLINT nameLength = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        ReportSqlError(server,
                       SQLDescribeCol(handle, static_cast<SQLUSMALLINT>(n), name, sizeof name, &nameLength, &c.Type,
                                      &size, &digits, &nullable),
                       "DescribeCol::", SQL_NULL_HENV, dbc, handle);
        c.Raw.reserve(RawLimit + 1);
        c.Reduced = std::make_unique<TTrendReduction>(request.From, request.To);
        if (c.Type == SQL_BIT) {
            c.Bits.resize(FetchBlock);
            SQLBindCol(handle, static_cast<SQLUSMALLINT>(n), SQL_C_BIT, c.Bits.data(), 1, c.Lengths.data());
        } else if (IsTextType(c.Type)) {
            c.Texts.resize(FetchBlock * FetchText);
            // FetchText is also the distance between rows: the text of row k starts at k *
            // FetchText.
            SQLBindCol(handle, static_cast<SQLUSMALLINT>(n), SQL_C_CHAR, c.Texts.data(), FetchText, c.Lengths.data());
        } else {
            c.Numbers.resize(FetchBlock);
            SQLBindCol(handle, static_cast<SQLUSMALLINT>(n), SQL_C_DOUBLE, c.Numbers.data(), sizeof(double),
                       c.Lengths.data());
        }
    }
    std::vector<SQL_TIMESTAMP_STRUCT> times(FetchBlock);
    std::vector<SQLLEN> timeLengths(FetchBlock);
    SQLBindCol(handle, 1, SQL_C_TIMESTAMP, times.data(), sizeof(SQL_TIMESTAMP_STRUCT), timeLengths.data());

    SQLULEN fetched = 0;
    std::vector<SQLUSMALLINT> rowStatus(FetchBlock);
    long r = 0;
    // r counts every row of the result, the skipped ones included. A new block is fetched whenever
    // r is a multiple of FetchBlock: r = 130 is row 2 of the third block.
    for (; r < RowLimit; ++r) {
        size_t row = static_cast<size_t>(r % FetchBlock);
        if (row == 0) {
            fetched = 0;
            rc = SQLExtendedFetch(handle, SQL_FETCH_NEXT, 0, &fetched, rowStatus.data());
            // With info (a text cut by the fetch buffer) the block is still good: its rows are kept.
            if (!SQL_SUCCEEDED(rc)) {
                if (rc != SQL_NO_DATA)
                    ReportSqlError(server, rc, "SQLFTCH::", SQL_NULL_HENV, dbc, handle);
                break;
            }
        }
        // A block that is not full was the last: with 20 rows fetched the loop ends at row 20.
        if (fetched <= row)
            break;
        // Rows with a NULL or unusable time are left out of every series.
        if (timeLengths[row] == SQL_NULL_DATA)
            continue;
        double t = 0;
        if (!TryTimestampToDateTime(times[row], t))
            continue;
        // Thinning keeps rows whose time of day is a multiple of the interval. With 600, 10:20:00
        // (37200 s) stays and 10:20:01 goes; 0 keeps midnight alone, and a negative interval keeps
        // all.
        if (interval >= 0) {
            int s = times[row].hour * 3600 + times[row].minute * 60 + times[row].second;
            if (interval == 0 ? s != 0 : s % interval != 0)
                continue;
        }
        for (TOdbcColumn &c : columns) {
            float x;
            bool null = c.Lengths[row] == SQL_NULL_DATA;
            if (c.Type == SQL_BIT) {
                x = null ? TrendNoValue : (c.Bits[row] ? 1.0f : 0.0f);
            } else if (IsTextType(c.Type)) {
                std::string text;
                if (!null) {
                    // strnlen stops at the end of this row's part of the buffer. Trailing spaces
                    // are removed because CHAR columns come padded, and the same text must give
                    // the same index.
                    const char *p = c.Texts.data() + row * FetchText;
                    text = Utf8CutBytes(std::string_view(p, strnlen(p, FetchText - 1)), TextLimit);
                    while (!text.empty() && text.back() == ' ')
                        text.pop_back();
                }
                // Text columns carry indexes into the string table as their values; NULL and empty
                // text both give 0.
                x = static_cast<float>(text.empty() ? 0 : strings.Index(text));
            } else {
                x = null ? TrendNoValue : static_cast<float>(c.Numbers[row]);
            }
            // The number of rows is unknown until the end, so both lists are fed; Raw just stops
            // growing at its limit.
            if (c.Raw.size() < RawLimit)
                c.Raw.push_back({t, x});
            c.Reduced->Add(t, x);
        }
    }
    for (TOdbcColumn &c : columns) {
        // r is the number of rows read, not of points kept: a thinned result of 12000 rows is
        // reduced even if few of them passed.
        if (r >= RawLimit) {
            c.Raw.clear();
            c.Reduced->AppendTo(c.Raw);
        }
        series.push_back(std::move(c.Raw));
    }
    return true;
}

// Fields of one back-end reply turned into series of one query.
void AppendBackEndSeries(const TBackEndReply &reply, int columns, std::vector<TTrendSeries> &series,
                         TTrendStrings &strings) {
    // Expects columns >= 2, the time and at least one value. The new series go behind those of
    // earlier queries, even when the reply has no lines.
    size_t rows = static_cast<size_t>(reply.Lines);
    size_t first = series.size();
    size_t values = static_cast<size_t>(columns - 1);
    series.resize(first + values);
    static const std::string empty;
    // Finds a field by the starts of its line and the next, so a short line gives empty text for
    // its missing columns instead of fields of the line after it.
    auto field = [&](size_t row, size_t column) -> const std::string & {
        size_t start = row < reply.LineStarts.size() ? reply.LineStarts[row] : reply.Fields.size();
        size_t end = row + 1 < reply.LineStarts.size() ? reply.LineStarts[row + 1] : reply.Fields.size();
        return start + column < end ? reply.Fields[start + column] : empty;
    };
    auto textIndex = [&](const std::string &text) {
        return static_cast<float>(text.empty() ? 0 : strings.Index(text));
    };
    // A column counts as numeric until its first field that is neither empty nor a number; from
    // then on it is text.
    std::vector<bool> text(values, false);
    for (size_t v = 0; v < values; ++v)
        series[first + v].reserve(rows);
    for (size_t row = 0; row < rows; ++row) {
        // The time is taken as a number; strtod gives 0 for a field that is not one.
        double t = std::strtod(field(row, 0).c_str(), nullptr);
        for (size_t v = 0; v < values; ++v) {
            const std::string &f = field(row, v + 1);
            TTrendSeries &s = series[first + v];
            if (!text[v]) {
                double number = 0;
                if (f.empty() || f == "\"\"") {
                    s.push_back({t, TrendNoValue});
                    continue;
                }
                if (TryWholeNumber(f, number)) {
                    s.push_back({t, static_cast<float>(number)});
                    continue;
                }
                // Turns the points already stored into text indexes: after "1", "2", "on", the
                // first two are rewritten as the indexes of "1" and "2". This works because each
                // row adds exactly one point to each series, so a point's place is its row number.
                text[v] = true;
                for (size_t earlier = 0; earlier < row; ++earlier)
                    s[earlier].Value = textIndex(field(earlier, v + 1));
            }
            s.push_back({t, textIndex(f)});
        }
    }
}

// Sends a reply without a body; CloseAfterSend is set before the send so that the mark is there
// when the reply goes out.
void SendStatus(TWebServer &server, const TWebConnectionRef &c, const char *status) {
    c->CloseAfterSend = true;
    server.SendResponse(c, std::string("HTTP/1.0 ") + status + "\r\nContent-Length: 0\r\n\r\n");
}

} // namespace

int TTrendStrings::Index(const std::string &text) {
    if (text.empty())
        return 0;
    // A new text gets the current size of FTexts as its number and is then appended, so number and
    // position agree. A repeated text returns its first number, and 0 is kept for the empty text.
    auto [it, added] = FIndex.try_emplace(text, static_cast<int>(FTexts.size()));
    if (added)
        FTexts.push_back(text);
    return it->second;
}

// The first entry is for the last point before the range, the last for the first point from the
// end on, and slot s has entries 2s + 1 and 2s + 2 between them. A time of 0.0 marks an entry as
// free.
TTrendReduction::TTrendReduction(double from, double to)
    : FFrom(from), FTo(to), FEntries(2 * Slots + 2, TTrendPoint{0.0, TrendNoValue}) {}

void TTrendReduction::Add(double t, float x) {
    double span = FTo - FFrom;
    // Scales the time to a slot number: a quarter of the way through the range gives Slots / 4.
    // trunc rounds towards zero, so a point less than one slot before FFrom still falls into slot
    // 0. An empty or reversed range avoids the division: only t equal to FFrom gets slot 0.
    double k = span > 0 ? std::trunc((t - FFrom) * Slots / span) : (t < FFrom ? -1 : t > FFrom ? Slots : 0);
    if (std::isnan(k))
        return;
    if (k < 0) {
        // Of the points before the range the latest is kept, whatever order they come in, so a
        // chart can draw the line that enters at the left edge.
        TTrendPoint &e = FEntries.front();
        if (e.Time == 0.0 || e.Time < t)
            e = {t, x};
        return;
    }
    if (k >= Slots) {
        // Likewise the earliest point at or after the end of the range.
        TTrendPoint &e = FEntries.back();
        if (e.Time == 0.0 || e.Time > t)
            e = {t, x};
        return;
    }
    size_t slot = static_cast<size_t>(k);
    TTrendPoint &a = FEntries[2 * slot + 1];
    TTrendPoint &b = FEntries[2 * slot + 2];
    // The first two points of a slot are kept as they are, in time order.
    if (a.Time == 0.0) {
        a = {t, x};
        return;
    }
    if (b.Time == 0.0) {
        if (a.Time < t) {
            b = {t, x};
        } else {
            b = a;
            a = {t, x};
        }
        return;
    }
    // With both entries taken, a point counts only if it lies above or below both, and then
    // replaces the larger or the smaller. With 3 and 5 held, 7 replaces the 5, 1 would replace the
    // 3, and 4 is dropped, so the pair stays the slot's minimum and maximum.
    if (x > a.Value && x > b.Value)
        (a.Value > b.Value ? a : b) = {t, x};
    else if (x < a.Value && x < b.Value)
        (a.Value < b.Value ? a : b) = {t, x};
    else
        return;
    // The replacement may be later or earlier than its partner; the pair must be in time order
    // again for AppendTo.
    if (a.Time > b.Time)
        std::swap(a, b);
}

// The entries already run from before the range through the slots to its end, so copying the used
// ones gives them in time order, at most 2 * Slots + 2 points.
void TTrendReduction::AppendTo(TTrendSeries &series) const {
    for (const TTrendPoint &e : FEntries)
        if (e.Time != 0.0)
            series.push_back(e);
}

// The span is in days, the result in seconds: up to 0.0625 days (1.5 hours) -1 keeps every row, a
// week gives 600, and more than 400 days gives 0, which keeps midnight rows only.
int TrendThinningInterval(double span) {
    if (span <= 0.0625)
        return -1;
    if (span <= 0.625)
        return 10;
    if (span <= 3)
        return 60;
    if (span <= 35)
        return 600;
    if (span <= 200)
        return 3600;
    if (span <= 400)
        return 7200;
    return 0;
}

// Counts the columns between the first SELECT and the FROM after it, without regard to case; 0
// when either is missing. "select t,max(a,b),c from x" gives 3.
int CountSelectColumns(const std::string &statement) {
    std::string upper = statement;
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    size_t select = upper.find("SELECT");
    if (select == std::string::npos)
        return 0;
    size_t from = upper.find("FROM", select + 6);
    if (from == std::string::npos)
        return 0;
    // Commas inside calls and quotes separate arguments, not columns.
    int columns = 1, depth = 0;
    char quote = 0;
    for (size_t i = select + 6; i < from; ++i) {
        char c = upper[i];
        // Inside a quote everything but the matching quote is passed over; a closing parenthesis
        // without an opening one leaves the depth at 0.
        if (quote)
            quote = c == quote ? 0 : quote;
        else if (c == '\'' || c == '"')
            quote = c;
        else if (c == '(')
            ++depth;
        else if (c == ')')
            depth = depth > 0 ? depth - 1 : 0;
        else if (c == ',' && depth == 0)
            ++columns;
    }
    return columns;
}

bool TryParseTrendRequest(const std::string &body, TTrendRequest &request, std::string &error) {
    request = TTrendRequest();
    int32_t total = 0;
    TBodyReader head(body, body.size());
    // The length field counts itself, and 8 bytes are the least that hold it and the label length.
    // Bytes behind the stated length are ignored.
    if (!head.Int(total) || total < 8 || static_cast<size_t>(total) > body.size()) {
        error = "body shorter than its length field";
        return false;
    }
    TBodyReader r(body, static_cast<size_t>(total));
    int32_t skip, length, count;
    // Steps over the length field already read through head; it cannot fail, as total is at least
    // 8.
    r.Int(skip);
    if (!r.Int(length) || !r.Text(length, request.Label) || !r.Double(request.From) || !r.Double(request.To) ||
        !r.Int(count) || count < 0) {
        error = "bad label, time range or query count";
        return false;
    }
    // Each record takes at least 12 bytes, so the count cannot claim more than the body holds.
    if (static_cast<size_t>(count) > r.Left() / 12) {
        error = "query count runs past the body";
        return false;
    }
    for (int32_t q = 0; q < count; ++q) {
        TTrendQuery query;
        int32_t a, b, c;
        if (!r.Int(a)) {
            error = "query record runs past the body";
            return false;
        }
        // A record is three length-prefixed texts. A positive first length means select list,
        // table and time column. With zero or less no first text follows, the second is the SQL,
        // and the third is read and dropped so that the next record starts in the right place.
        query.FreeForm = a <= 0;
        std::string skipped;
        if ((!query.FreeForm && !r.Text(a, query.SelectList)) || !r.Int(b) ||
            !r.Text(b, query.FreeForm ? query.Sql : query.Table) || !r.Int(c) ||
            !r.Text(c, query.FreeForm ? skipped : query.TimeColumn)) {
            error = "query text longer than 1023 bytes or past the body";
            return false;
        }
        request.Queries.push_back(std::move(query));
    }
    return true;
}

// Works in two passes: the size is added up in 64 bits, where it cannot wrap, and checked; then a
// body of exactly that size is filled. One series of two points without a table takes 16 + 4 + 24
// = 44 bytes. Every byte counted in the first pass must be written or skipped in the second.
bool TryEncodeTrendReply(int32_t readDigest, const std::vector<TTrendSeries> &series, const TTrendStrings &strings,
                         bool writeEmptyTable, std::string &body) {
    uint64_t size = 16 + 4 * static_cast<uint64_t>(series.size());
    for (const TTrendSeries &s : series)
        size += 12 * static_cast<uint64_t>(s.size());
    bool table = writeEmptyTable || strings.Count() > 0;
    if (table) {
        // The table stores its count and each text's length, closing zero included, in 16 bits.
        if (strings.Count() > 0xFFFF)
            return false;
        size += 2;
        for (size_t i = 1; i <= strings.Count(); ++i) {
            if (strings.Text(i).size() + 1 > 0xFFFF)
                return false;
            size += 3 + strings.Text(i).size();
        }
    }
    if (size > INT32_MAX)
        return false;
    body.assign(static_cast<size_t>(size), '\0');
    char *p = body.data();
    auto put32 = [&](int32_t v) {
        std::memcpy(p, &v, 4);
        p += 4;
    };
    auto put16 = [&](uint16_t v) {
        std::memcpy(p, &v, 2);
        p += 2;
    };
    // The header: total size, a zero, the digest and the number of series.
    put32(static_cast<int32_t>(size));
    put32(0);
    put32(readDigest);
    put32(static_cast<int32_t>(series.size()));
    for (const TTrendSeries &s : series) {
        put32(static_cast<int32_t>(s.size()));
        // Copies the points' memory as it is, which counts on TTrendPoint having exactly 12 bytes,
        // without padding.
        if (!s.empty())
            std::memcpy(p, s.data(), 12 * s.size());
        p += 12 * s.size();
    }
    if (table) {
        put16(static_cast<uint16_t>(strings.Count()));
        for (size_t i = 1; i <= strings.Count(); ++i) {
            const std::string &text = strings.Text(i);
            put16(static_cast<uint16_t>(text.size() + 1));
            std::memcpy(p, text.data(), text.size());
            // Steps over the closing zero as well, which is there because the body was filled with
            // zeros.
            p += text.size() + 1;
        }
    }
    return true;
}

void WriteTrendReply(TWebServer &server, const TWebConnectionRef &c, std::vector<TTrendSeries> &series,
                     const TTrendStrings &strings, bool writeEmptyTable) {
    // Sorts the caller's series in place, since neither a free-form SELECT nor the reduction's
    // source has to deliver rows by time. Points of equal time may change places.
    for (TTrendSeries &s : series)
        std::sort(s.begin(), s.end(),
                  [](const TTrendPoint &a, const TTrendPoint &b) { return CompareTimeRecords(&a, &b) < 0; });
    std::string body;
    if (!TryEncodeTrendReply(server.Config().ReadDigest, series, strings, writeEmptyTable, body)) {
        server.Log(0, c.get(), "error trend reply too large");
        SendStatus(server, c, "500 Internal Server Error");
        return;
    }
    char header[96];
    std::snprintf(header, sizeof header, "HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n",
                  static_cast<int>(body.size()));
    c->CloseAfterSend = true;
    server.SendResponse(c, header + body);
}

bool TrendQueryBackEnd(TWebServer &server, const sockaddr_in &address, const TTrendRequest &request, bool thinned,
                       std::vector<TTrendSeries> &series, TTrendStrings &strings) {
    // This road has no parameters to bind, so the range goes into the text of the statements as
    // day numbers.
    std::string from = FormatNumber(request.From), to = FormatNumber(request.To);
    for (const TTrendQuery &query : request.Queries) {
        std::string statement;
        bool usable = true;
        if (!query.FreeForm) {
            std::vector<std::string> columns;
            // An unusable query is not sent, but its statement is still built, for the log and for
            // counting its columns.
            usable = TrySplitSelectList(query.SelectList, columns);
            std::string time = QuoteSqlIdentifier(PlainIdentifier(query.TimeColumn));
            statement = "select ";
            for (size_t i = 0; i < columns.size(); ++i)
                statement += (i ? "," : "") + QuoteSqlIdentifier(columns[i]);
            statement += " from " + QuoteSqlIdentifier(PlainIdentifier(query.Table)) + " where " + time +
                         " >= " + from + " and " + time + " <= " + to + " order by 1;";
        } else {
            std::string single;
            usable = TrySingleSelect(query.Sql, single);
            ReplaceAll(single, ":tfrom", from);
            ReplaceAll(single, ":tto", to);
            // TrySingleSelect has removed any trailing ";", so exactly one is put back; a refused
            // query keeps its own text for the log.
            statement = (usable ? single : query.Sql) + ";";
        }
        TBackEndReply reply;
        if (usable) {
            // A statement the service refuses adds no series, as on the ODBC road; a service that
            // does not answer whole fails the request.
            int result = BackEndQuery(
                address, std::string(thinned ? ".tREND," : ".TREND,") + from + "," + to + "," + statement, reply);
            if (result != 0) {
                server.Log(0, nullptr, "error BackEnd::" + BackEndFailure(result, reply) + ": " + statement);
                return false;
            }
        } else {
            server.Log(0, nullptr, "error NotSelect::" + statement);
        }
        int columns = reply.Columns;
        // Without columns in the reply the number comes from the statement: "select t,a,b from x"
        // counts 3 and adds two empty series, so the queries after it keep their places.
        if (reply.Columns == 0 && reply.Lines == 0)
            columns = CountSelectColumns(statement);
        server.Log(0, nullptr, statement);
        if (columns >= 2)
            AppendBackEndSeries(reply, columns, series, strings);
    }
    return true;
}

bool TrendQueryOdbc(TWebServer &server, SQLHDBC dbc, const TTrendRequest &request, bool thinned,
                    std::vector<TTrendSeries> &series, TTrendStrings &strings) {
    // Worked out once from the range, so all queries of a request are thinned alike; -1 switches
    // thinning off.
    int interval = thinned ? TrendThinningInterval(request.To - request.From) : -1;
    for (const TTrendQuery &query : request.Queries) {
        size_t before = series.size();
        if (!RunOdbcQuery(server, dbc, request, query, interval, series, strings))
            return false;
        // A query that gave no series keeps its pens' places, as on the back-end road: the
        // series of the queries after it must not move onto its pens.
        if (series.size() == before) {
            // CountSelectColumns needs a FROM to know where the list ends, so one is added to the
            // bare select list. "select t,a" counts 2 and gives one empty series; a count of 0
            // must not become a negative size.
            int columns = CountSelectColumns(query.FreeForm ? query.Sql : query.SelectList + " from");
            series.resize(before + static_cast<size_t>(std::max(columns - 1, 0)));
        }
    }
    return true;
}

namespace {

// Runs on a worker with the data access's use lock held by the caller. Each way through sends
// exactly one reply.
void RunTrendRequest(TWebServer &server, const TWebConnectionRef &c, const TTrendRequest &request, bool thinned) {
    TWebDataAccess &data = server.DataAccess();
    data.PrepareForUse();
    std::vector<TTrendSeries> series;
    TTrendStrings strings;
    if (data.OdbcMode() && !data.Open()) {
        // The database did not open ("DBOpen Faild" is logged): said, not sent as a range without data.
        SendStatus(server, c, "503 Service Unavailable");
        return;
    }
    if (data.OdbcMode()) {
        if (!TrendQueryOdbc(server, data.Dbc(), request, thinned, series, strings)) {
            // A marker that cannot be bound: an error status rather than leaving the chart waiting.
            SendStatus(server, c, "500 Internal Server Error");
            return;
        }
        // The two roads differ in the last argument: here an empty string table is left out of the
        // reply, while the back-end road writes it even when empty.
        WriteTrendReply(server, c, series, strings, false);
    } else {
        sockaddr_in none{};
        // If the source does not open, the zeroed address is used instead; any failed back-end
        // query then ends in the 503 below.
        if (!TrendQueryBackEnd(server, data.Open() ? data.BackEndAddress() : none, request, thinned, series, strings)) {
            // A chart must not show a source that did not answer as a range without data.
            SendStatus(server, c, "503 Service Unavailable");
            return;
        }
        WriteTrendReply(server, c, series, strings, true);
    }
}

} // namespace

// Decodes the request on the calling thread, so a malformed one is answered at once with 400, and
// leaves the database work to a worker. An empty body changes nothing and sends no reply.
void HandleTrendRequest(TWebServer &server, const TWebConnectionRef &c, bool thinned) {
    if (c->Body.empty())
        return;
    c->State = csTrendRequest;
    TTrendRequest request;
    std::string error;
    if (!TryParseTrendRequest(c->Body, request, error)) {
        server.Log(0, c.get(), "error KvTREND00: " + error);
        SendStatus(server, c, "400 Bad Request");
        return;
    }
    server.Log(0, c.get(), GateString(TGateString::LoadTrend) + request.Label);
    // Set before the worker starts, so that the mark is in place by the time the worker uses the
    // connection.
    c->WorkerOwned = true;
    TWebServer *at = &server;
    // The worker holds its own connection reference and the moved request, but just a pointer to
    // the server, which must therefore outlive it.
    server.RunWorker([at, c, request = std::move(request), thinned] {
        // Requests that share the data access run one after another; the lock is held until the
        // reply has been handed over.
        std::lock_guard<std::mutex> use(at->DataAccess().UseLock());
        RunTrendRequest(*at, c, request, thinned);
    });
}
