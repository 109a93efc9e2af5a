// Trend requests of the proxy. A statement the database rejects gets the error reply; a lost
// connection ends the program as for plain statements.
#include "web/server/dbproxy/TrendRequest.h"

#include "web/server/dbproxy/TrendReduce.h"

#include "platform/system/DateTime.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace {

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

// Every occurrence of the number text that stands as a whole number, so that "45292" is not
// found inside "45292.5".
std::string ReplaceNumber(const std::string &text, const std::string &number, const std::string &to) {
    if (number.empty())
        return text;
    std::string result;
    size_t start = 0, from = 0;
    for (size_t found; (found = text.find(number, from)) != std::string::npos;) {
        size_t after = found + number.size();
        bool whole = (found == 0 || !NumberChar(text[found - 1])) &&
                     (after == text.size() || !(NumberChar(text[after]) || text[after] == 'e' || text[after] == 'E'));
        if (!whole) {
            from = found + 1;
            continue;
        }
        result.append(text, start, found - start).append(to);
        start = from = after;
    }
    return result.append(text, start, std::string::npos);
}

// A text appended to the list gets the next number; the numbers stop before the null marker.
constexpr size_t MaxTexts = 9999999;

} // namespace

bool TryParseTrendRequest(const std::string &text, TTrendRequestText &request) {
    size_t end1 = 0, end2 = 0;
    if (text.size() < 7 || !ReadNumber(text, 7, request.T1, end1) || end1 >= text.size() ||
        !ReadNumber(text, end1 + 1, request.T2, end2) || end2 >= text.size())
        return false;
    request.T1Text = text.substr(7, end1 - 7);
    request.T2Text = text.substr(end1 + 1, end2 - end1 - 1);
    request.Statement = text.substr(end2 + 1);
    return true;
}

std::string TrendTimestampLiteral(double value) {
    TCalendarTime time = DecodeDateTime(std::floor(value * 86400.0 + 1e-6) / 86400.0);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "{ts '%04d-%02d-%02d %02d:%02d:%02d'}", time.Year, time.Month, time.Day,
                  time.Hour, time.Minute, time.Second);
    return buffer;
}

std::string TrendCell(double value, const std::vector<std::string> &texts) {
    if (value < TTrendReducer::EmptyMarker) {
        char buffer[40];
        int n = std::snprintf(buffer, sizeof buffer, "%.16g", value);
        return std::string(buffer, static_cast<size_t>(n));
    }
    if (value >= TTrendReducer::TextUnit && value != TTrendReducer::NullMarker) {
        size_t k = static_cast<size_t>(value * 1e-201 + 0.1);
        return k < texts.size() ? texts[k] : std::string();
    }
    return std::string();
}

TExecOutcome TTrendRequest::Run(const std::string &text, bool utf8, TReplyBuffer &reply) {
    reply.SetError();
    TTrendRequestText request;
    if (!TryParseTrendRequest(text, request))
        return TExecOutcome::Answered;
    std::string statement = ReplaceNumber(request.Statement, request.T1Text, TrendTimestampLiteral(request.T1));
    statement = ReplaceNumber(statement, request.T2Text, TrendTimestampLiteral(request.T2));

    TOdbcStatement stmt(FLink);
    if (!stmt.Valid())
        return TExecOutcome::Fatal;
    SQLRETURN rc = stmt.Prepare(statement, utf8);
    if (!OdbcOk(rc))
        return stmt.ConnectionLost(rc) ? TExecOutcome::Fatal : TExecOutcome::Answered;
    rc = SQLExecute(stmt.Handle());
    if (OdbcFailed(rc))
        return stmt.ConnectionLost(rc) ? TExecOutcome::Fatal : TExecOutcome::Answered;
    if (!OdbcOk(rc))
        return TExecOutcome::Answered;

    SQLSMALLINT count = 0;
    if (!OdbcOk(SQLNumResultCols(stmt.Handle(), &count)) || count <= 0)
        return TExecOutcome::Answered;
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
            rc = SQL_SUCCESS;
            switch (classes[c]) {
            case TColumnClass::Number:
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
                value = CleanCell(value);
                cell = TTrendReducer::EmptyMarker;
                if (value.empty())
                    break;
                auto found = textNumbers.find(value);
                if (found != textNumbers.end()) {
                    cell = static_cast<double>(found->second) * TTrendReducer::TextUnit;
                } else if (texts.size() <= MaxTexts) {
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
            if (OdbcFailed(rc))
                return stmt.ConnectionLost(rc) ? TExecOutcome::Fatal : TExecOutcome::Answered;
        }
        reducer.Add(row.data());
    }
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
        if (!body.Append(line))
            return TExecOutcome::Answered;
    }
    reply.Clear();
    if (!reply.Append("0\t" + std::to_string(reducer.RowCount()) + "\n") || !reply.Append(body.Text()))
        reply.SetError();
    return TExecOutcome::Answered;
}
