// Trend requests of the proxy. A statement the database rejects gets the error reply; a lost
// connection ends the program as for plain statements.
#include "web/server/dbproxy/TrendRequest.h"

#include "web/server/dbproxy/TrendReduce.h"

#include "shared/services/db/StampParameter.h"

#include "platform/system/DateTime.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace {

// Reads a number at from and sets end to the index of the character after it. std::from_chars
// takes no leading plus, so one is skipped first; it does read "inf" and "nan", which the isfinite
// test turns away. In ".TREND,45322.5,..." a read from 7 ends at 14, the comma.
bool ReadNumber(const std::string &text, size_t from, double &value, size_t &end) {
    if (from >= text.size())
        return false;
    const char *begin = text.data() + from;
    if (*begin == '+')
        ++begin;
    auto [stop, ec] = std::from_chars(begin, text.data() + text.size(), value);
    if (ec != std::errc() || !std::isfinite(value))
        return false;
    end = static_cast<size_t>(stop - text.data());
    return true;
}

bool NumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

// A limit to its second: a row at a limit must not fall outside it.
double LimitSecond(double value) {
    // The 1e-6 keeps a product that lands a hair below a whole second from dropping to the second
    // before. For 45322.5000001 the product is about 3915864000.00864, the floor 3915864000 and
    // the result 45322.5.
    return std::floor(value * 86400.0 + 1e-6) / 86400.0;
}

// A text appended to the list gets the next number; the numbers stop before the null marker.
constexpr size_t MaxTexts = 9999999;

} // namespace

// The first 7 characters, the length of ".TREND,", are skipped without being compared. Text must
// remain after both numbers, so ".TREND,1" is refused. On false the request may be partly filled.
bool TryParseTrendRequest(const std::string &text, TTrendRequestText &request) {
    size_t end1 = 0, end2 = 0;
    if (text.size() < 7 || !ReadNumber(text, 7, request.T1, end1) || end1 >= text.size() ||
        !ReadNumber(text, end1 + 1, request.T2, end2) || end2 >= text.size())
        return false;
    // The limits are kept as written too, because MarkTrendLimits looks for their text in the
    // statement, not for their value.
    request.T1Text = text.substr(7, end1 - 7);
    request.T2Text = text.substr(end1 + 1, end2 - end1 - 1);
    request.Statement = text.substr(end2 + 1);
    return true;
}

// Copies the statement in one pass and adds a value to limits at each "?" it writes, so limits[i]
// belongs to placeholder i + 1. Run relies on this order when it binds.
std::string MarkTrendLimits(const TTrendRequestText &request, std::vector<double> &limits) {
    const std::string &text = request.Statement;
    const double t1 = LimitSecond(request.T1), t2 = LimitSecond(request.T2);
    limits.clear();
    std::string result;
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            // Only the quote character that opened a section closes it. A doubled quote closes and
            // reopens at once, so the text after it still counts as quoted.
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            // A match may only start where no digit or point stands before it; otherwise "5322.5"
            // would be found inside "45322.5".
            quote = c;
        } else if (i == 0 || !NumberChar(text[i - 1])) {
            bool marked = false;
            for (const auto &[number, value] : {std::pair{&request.T1Text, t1}, std::pair{&request.T2Text, t2}}) {
                const size_t after = i + number->size();
                if (number->empty() || text.compare(i, number->size(), *number) != 0 ||
                    (after < text.size() && (NumberChar(text[after]) || text[after] == 'e' || text[after] == 'E')))
                    continue;
                result += '?';
                limits.push_back(value);
                // The loop's own increment then lands on the first character after the number.
                i = after - 1;
                marked = true;
                break;
            }
            if (marked)
                continue;
        }
        result += c;
    }
    return result;
}

std::string TrendCell(double value, const std::vector<std::string> &texts) {
    if (value < TTrendReducer::EmptyMarker) {
        char buffer[40];
        int n = std::snprintf(buffer, sizeof buffer, "%.16g", value);
        return std::string(buffer, static_cast<size_t>(n));
    }
    if (value >= TTrendReducer::TextUnit && value != TTrendReducer::NullMarker) {
        // Undoes the numbering made in Run: 2e201 gives about 2.1 and so text 2. The added 0.1
        // keeps a product slightly below 2 from being cut to 1.
        size_t k = static_cast<size_t>(value * 1e-201 + 0.1);
        return k < texts.size() ? texts[k] : std::string();
    }
    return std::string();
}

TExecOutcome TTrendRequest::Run(const std::string &text, bool utf8, TReplyBuffer &reply) {
    // The error reply is set first, so every early return below leaves it standing; only the end
    // of the method replaces it.
    reply.SetError();
    TTrendRequestText request;
    if (!TryParseTrendRequest(text, request))
        return TExecOutcome::Answered;
    // The limits are bound, each on the side its comparison gives it, to the second.
    std::vector<double> limits;
    const std::string statement = MarkTrendLimits(request, limits);

    TOdbcStatement stmt(FLink);
    if (!stmt.Valid())
        return TExecOutcome::Fatal;
    SQLRETURN rc = stmt.Prepare(statement, utf8);
    if (!OdbcOk(rc))
        return stmt.ConnectionLost(rc) ? TExecOutcome::Fatal : TExecOutcome::Answered;
    const std::vector<TStampSide> sides = PlaceholderStampSides(statement, limits.size());
    // ODBC reads bound parameter buffers at SQLExecute, not when they are bound. The slots are
    // therefore sized once, before the first bind, and must neither move nor go away until then.
    std::vector<TStampParameter> slots(limits.size());
    for (size_t i = 0; i < limits.size(); ++i) {
        rc = BindStampParameter(stmt.Handle(), static_cast<SQLUSMALLINT>(i + 1), limits[i], sides[i], slots[i]);
        if (!OdbcOk(rc))
            return stmt.ConnectionLost(rc) ? TExecOutcome::Fatal : TExecOutcome::Answered;
    }
    rc = SQLExecute(stmt.Handle());
    if (OdbcFailed(rc))
        return stmt.ConnectionLost(rc) ? TExecOutcome::Fatal : TExecOutcome::Answered;
    // A code that counts neither as failed nor as ok gets the error reply without a look at the
    // connection.
    if (!OdbcOk(rc))
        return TExecOutcome::Answered;

    SQLSMALLINT count = 0;
    // A statement without result columns has already been executed by now, yet is answered with
    // the error reply.
    if (!OdbcOk(SQLNumResultCols(stmt.Handle(), &count)) || count <= 0)
        return TExecOutcome::Answered;
    // Columns after the first 32 are neither read nor answered.
    size_t columns = std::min<size_t>(static_cast<size_t>(count), MaxColumns);
    std::vector<TColumnClass> classes(columns);
    for (size_t c = 0; c < columns; ++c) {
        std::string name;
        SQLSMALLINT sqlType = 0;
        if (!stmt.Describe(static_cast<SQLUSMALLINT>(c + 1), utf8, name, sqlType))
            return TExecOutcome::Answered;
        classes[c] = ClassifySqlType(sqlType);
    }

    TTrendReducer reducer(columns, request.T1, request.T2);
    // Text 0 is the empty one, so real texts start at 1; a number 0 would give the cell 0.0, a
    // plain number.
    std::vector<std::string> texts{std::string()};
    std::unordered_map<std::string, size_t> textNumbers;
    std::vector<double> row(columns);
    for (;;) {
        rc = SQLFetch(stmt.Handle());
        if (rc == SQL_NO_DATA)
            break;
        if (!OdbcOk(rc))
            return stmt.ConnectionLost(rc) ? TExecOutcome::Fatal : TExecOutcome::Answered;
        for (size_t c = 0; c < columns; ++c) {
            SQLUSMALLINT column = static_cast<SQLUSMALLINT>(c + 1);
            double &cell = row[c];
            // The Other class reads nothing, so rc needs a value for the check after the switch.
            rc = SQL_SUCCESS;
            switch (classes[c]) {
            case TColumnClass::Number:
                // Both markers print as an empty cell, but when the reducer folds rows, a later
                // number replaces a null marker in a bucket's high row and not an empty marker.
                if (!stmt.GetDouble(column, cell, rc))
                    cell = TTrendReducer::NullMarker;
                break;
            case TColumnClass::DateTime:
                if (!stmt.GetDateTime(column, cell, rc))
                    cell = TTrendReducer::EmptyMarker;
                break;
            case TColumnClass::Text: {
                std::string value;
                stmt.GetText(column, utf8, value, rc);
                // Tabs and line feeds divide the reply's cells and rows, so they must not survive
                // in a text. Cleaning before the lookup also gives texts that clean to the same
                // form one number.
                value = CleanCell(value);
                cell = TTrendReducer::EmptyMarker;
                if (value.empty())
                    break;
                auto found = textNumbers.find(value);
                if (found != textNumbers.end()) {
                    cell = static_cast<double>(found->second) * TTrendReducer::TextUnit;
                } else if (texts.size() <= MaxTexts) {
                    // The number is the list's size before the text is appended, and the map takes
                    // its copy before the text is moved away. Once the list is full, a new text
                    // leaves its cell empty.
                    textNumbers.emplace(value, texts.size());
                    cell = static_cast<double>(texts.size()) * TTrendReducer::TextUnit;
                    texts.push_back(std::move(value));
                }
                break;
            }
            case TColumnClass::Other:
                cell = TTrendReducer::EmptyMarker;
                break;
            }
            // A failure in the middle of a row drops all rows gathered so far; no partial reply is
            // sent.
            if (OdbcFailed(rc))
                return stmt.ConnectionLost(rc) ? TExecOutcome::Fatal : TExecOutcome::Answered;
        }
        reducer.Add(row.data());
    }
    // Must come before RowCount and Row, which see only what Finish gathered.
    reducer.Finish();

    TReplyBuffer body;
    std::string line;
    for (size_t r = 0; r < reducer.RowCount(); ++r) {
        const double *cells = reducer.Row(r);
        line.clear();
        for (size_t c = 0; c < columns; ++c) {
            line += TrendCell(cells[c], texts);
            line += c + 1 < columns ? '\t' : '\n';
        }
        // A body over the reply's ceiling is not cut short: the error reply set at the start
        // remains.
        if (!body.Append(line))
            return TExecOutcome::Answered;
    }
    // The preset error reply has to go before the header is written. A body that fitted alone can
    // still be too long together with its header, hence the second check.
    reply.Clear();
    if (!reply.Append("0\t" + std::to_string(reducer.RowCount()) + "\n") || !reply.Append(body.Text()))
        reply.SetError();
    return TExecOutcome::Answered;
}
