// Bound times: the side of a marker is read from the operator next to it, the text written to
// the millisecond. See StampParameter.h for why the side matters.
#include "shared/services/db/StampParameter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Bytes from 0x80 up count as letters, so a UTF-8 name stays one word.
bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool IsOperatorChar(char c) {
    return c == '<' || c == '>' || c == '=' || c == '!';
}

// The statement as tokens: words upper-cased, comparison operators, "?" and single other
// characters; quoted texts and comments are left out.
std::vector<std::string> Tokens(std::string_view sql) {
    std::vector<std::string> tokens;
    for (size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            size_t end = sql.find(close, i + 1);
            i = end == std::string_view::npos ? sql.size() : end + 1;
            tokens.emplace_back("''");
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            size_t end = sql.find('\n', i);
            i = end == std::string_view::npos ? sql.size() : end + 1;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            size_t end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 2;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (IsWordChar(c)) {
            size_t end = i;
            while (end < sql.size() && IsWordChar(sql[end]))
                ++end;
            std::string word(sql.substr(i, end - i));
            std::transform(word.begin(), word.end(), word.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
            tokens.push_back(word);
            i = end;
        } else if (IsOperatorChar(c)) {
            size_t end = i;
            // Taking the whole run keeps ">=" apart from ">", which have opposite sides. "<>" and
            // "!=" come out as tokens that match no range operator and so count as Value.
            while (end < sql.size() && IsOperatorChar(sql[end]))
                ++end;
            tokens.emplace_back(sql.substr(i, end - i));
            i = end;
        } else {
            tokens.emplace_back(1, c);
            ++i;
        }
    }
    return tokens;
}

// The side of a bound on the right of the operator ("t op ?"), Value for no comparison.
TStampSide RightSide(const std::string &op) {
    // Suppose midnight is kept both as "2024-01-01 00:00:00" and with ".000". Bound without the
    // fraction, "t >= ?" takes both and "t < ?" leaves both out. With ".000" the shorter text
    // would sort below the bound, so ">=" would lose it and "<" would let it in.
    if (op == ">=" || op == "<")
        return TStampSide::Low;
    // The reverse case: with ".000" in the bound, "t <= ?" takes both forms and "t > ?" leaves
    // both out.
    if (op == "<=" || op == ">")
        return TStampSide::High;
    return TStampSide::Value;
}

// The side of a bound on the left of it ("? op t"): "? <= t" is "t >= ?".
TStampSide LeftSide(const std::string &op) {
    if (op == "<=" || op == ">")
        return TStampSide::Low;
    if (op == ">=" || op == "<")
        return TStampSide::High;
    return TStampSide::Value;
}

// The marker after this token (and brackets, when bracketed) is a function's argument.
bool IsArgument(const std::string &before, bool bracketed) {
    // In "f(a, ?) <= t" the comparison applies to the result of f, not to the marker, so the
    // marker must not take a side from it.
    if (before == ",")
        return true;
    if (!bracketed || before.empty() || !IsWordChar(before[0]))
        return false;
    // A word before a bracket is taken for a function name unless it is one of these: "DATETIME(?)
    // <= t" has an argument, "WHERE (? <= t)" a plain bound.
    for (const char *keyword : {"AND", "OR", "NOT", "WHERE", "ON", "HAVING", "WHEN", "THEN", "ELSE", "SELECT"})
        if (before == keyword)
            return false;
    return true;
}

} // namespace

// Walks the tokens once and looks at the neighbours of each marker. The operator before the marker
// decides first, then BETWEEN, and the operator after it only when neither applies. "t BETWEEN ?
// AND ? AND u > ?" gives Low, High, High.
std::vector<TStampSide> PlaceholderStampSides(std::string_view sql) {
    const std::vector<std::string> tokens = Tokens(sql);
    std::vector<TStampSide> sides;
    bool inBetween = false, afterBetweenAnd = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string &token = tokens[i];
        if (token == "BETWEEN") {
            inBetween = true;
            continue;
        }
        // Only the first AND after BETWEEN belongs to it; clearing inBetween makes the next one an
        // ordinary AND.
        if (token == "AND" && inBetween) {
            inBetween = false;
            afterBetweenAnd = true;
            continue;
        }
        if (token != "?") {
            // An opening bracket keeps the state, so the marker in "BETWEEN ? AND (?)" is still
            // the upper bound. Any other token means the marker no longer stands directly after
            // that AND.
            if (token != "(")
                afterBetweenAnd = false;
            continue;
        }
        // Brackets around the marker alone do not change the comparison: "t >= (?)".
        size_t back = i, ahead = i + 1;
        while (back > 0 && tokens[back - 1] == "(")
            --back;
        while (ahead < tokens.size() && tokens[ahead] == ")")
            ++ahead;
        const std::string &before = back > 0 ? tokens[back - 1] : std::string();
        TStampSide side = RightSide(before);
        if (before == "BETWEEN")
            side = TStampSide::Low;
        else if (afterBetweenAnd && before == "AND")
            side = TStampSide::High;
        else if (side == TStampSide::Value && ahead < tokens.size() && !IsArgument(before, back < i))
            side = LeftSide(tokens[ahead]);
        afterBetweenAnd = false;
        sides.push_back(side);
    }
    return sides;
}

std::vector<TStampSide> PlaceholderStampSides(std::string_view sql, size_t count) {
    std::vector<TStampSide> sides = PlaceholderStampSides(sql);
    // The result has count entries in either case, so callers can index it by parameter.
    if (sides.size() != count)
        sides.assign(count, TStampSide::Value);
    return sides;
}

std::string StampParameterText(const SQL_TIMESTAMP_STRUCT &t, TStampSide side) {
    const unsigned millisecond = t.fraction / 1000000; // the fraction counts nanoseconds
    char buffer[48];
    int n = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour,
                          t.minute, t.second);
    // A Low bound drops only a zero fraction: 12:00:00 stays bare, while 250 ms is written as
    // ".250" on every side. The division above cuts off anything finer than a millisecond.
    if (millisecond != 0 || side != TStampSide::Low)
        n += std::snprintf(buffer + n, sizeof buffer - static_cast<size_t>(n), ".%03u", millisecond % 1000);
    return std::string(buffer, static_cast<size_t>(n));
}

std::string StampParameterText(TDateTime value, TStampSide side) {
    return StampParameterText(DateTimeToTimestamp(value), side);
}

SQL_TIMESTAMP_STRUCT CalendarToTimestamp(const TCalendarTime &t) {
    // The zeroed struct leaves the fraction at 0; DateTimeToTimestamp fills it in afterwards.
    SQL_TIMESTAMP_STRUCT ts{};
    ts.year = static_cast<SQLSMALLINT>(t.Year);
    ts.month = static_cast<SQLUSMALLINT>(t.Month);
    ts.day = static_cast<SQLUSMALLINT>(t.Day);
    ts.hour = static_cast<SQLUSMALLINT>(t.Hour);
    ts.minute = static_cast<SQLUSMALLINT>(t.Minute);
    ts.second = static_cast<SQLUSMALLINT>(t.Second);
    return ts;
}

SQL_TIMESTAMP_STRUCT DateTimeToTimestamp(TDateTime value) {
    const TCalendarTime t = DecodeDateTime(value);
    SQL_TIMESTAMP_STRUCT ts = CalendarToTimestamp(t);
    // Milliseconds become nanoseconds, the unit of this field: 250 gives 250000000.
    ts.fraction = static_cast<SQLUINTEGER>(t.Millisecond) * 1000000u;
    return ts;
}

SQLRETURN BindStampParameter(SQLHSTMT stmt, SQLUSMALLINT position, const SQL_TIMESTAMP_STRUCT &value,
                             TStampSide side, TStampParameter &slot) {
    const std::string text = StampParameterText(value, side);
    // Clearing the slot removes what an earlier, longer text left behind, and the copy stops one
    // byte short so that the terminator remains.
    std::memset(slot.Text, 0, sizeof slot.Text);
    std::memcpy(slot.Text, text.data(), std::min(text.size(), sizeof slot.Text - 1));
    slot.Length = static_cast<SQLLEN>(std::strlen(slot.Text));
    // Column size 23 with 3 decimals: the driver keeps the milliseconds.
    return SQLBindParameter(stmt, position, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_TYPE_TIMESTAMP, 23, 3, slot.Text,
                            sizeof slot.Text, &slot.Length);
}

SQLRETURN BindStampParameter(SQLHSTMT stmt, SQLUSMALLINT position, TDateTime value, TStampSide side,
                             TStampParameter &slot) {
    return BindStampParameter(stmt, position, DateTimeToTimestamp(value), side, slot);
}

SQLRETURN BindStampColumn(SQLHSTMT stmt, SQLUSMALLINT position, const std::vector<double> &values, TStampSide side,
                          TStampColumn &column) {
    // Both vectors get their full size before binding, since the driver is handed their addresses;
    // resizing them between bind and execution would leave it with stale pointers.
    column.Texts.assign(values.size() * TStampColumn::StampWidth, 0);
    column.Lengths.assign(values.size(), 0);
    for (size_t r = 0; r < values.size(); ++r) {
        const std::string text = StampParameterText(values[r], side);
        const size_t n = std::min(text.size(), static_cast<size_t>(TStampColumn::StampWidth - 1));
        // Row r starts at r * StampWidth, so row 2 starts at byte 64. The unused end of each cell
        // stays zero.
        std::memcpy(column.Texts.data() + r * TStampColumn::StampWidth, text.data(), n);
        column.Lengths[r] = static_cast<SQLLEN>(n);
    }
    // StampWidth is also the step from one row to the next for the driver. The number of rows is
    // not passed here; ODBC takes it from the statement's SQL_ATTR_PARAMSET_SIZE.
    return SQLBindParameter(stmt, position, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_TYPE_TIMESTAMP, 23, 3,
                            column.Texts.data(), TStampColumn::StampWidth, column.Lengths.data());
}
