// Statement text rewriting shared by the remote, web and ODBC connections. Number output
// goes through std::to_chars, which ignores the C locale.
#include "shared/remote/sql/SqlText.h"

#include "platform/system/CodePage.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

// The list is emptied and refilled, and it holds at least one piece on return, so GetSQLColumns
// may read fields[0] unchecked. With a tab as separator, "0", tab, "5" gives "0" and "5"; a text
// ending in a tab gives a last empty piece.
void SplitText(std::string_view text, std::vector<std::string> &list, char separator) {
    list.clear();
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            list.emplace_back(Utf8Prefix(text.substr(start), 9999)); // characters, not bytes
            return;
        }
        list.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

void GetSqlParamNames(std::string_view sql, std::vector<std::string> &list) {
    list.clear();
    constexpr std::string_view Enders = "\t\n\r \"'(),";
    for (size_t i = 0; i < sql.size(); ++i) {
        if (sql[i] != ':')
            continue;
        // The name runs up to the first ender, so "a = :ID, b" yields "ID".
        size_t end = sql.find_first_of(Enders, i + 1);
        if (end == std::string_view::npos) {
            // A colon that is the last character of the statement adds no name.
            if (i + 1 < sql.size())
                list.emplace_back(sql.substr(i + 1));
        } else {
            list.emplace_back(sql.substr(i + 1, end - i - 1));
        }
    }
}

// Each pair uses up one marker. Names listed twice, as GetSqlParamNames gives them, therefore fill
// successive markers, as long as the inserted value does not itself hold the marker. Surplus names
// or values are ignored.
void ReplaceSqlParams(std::string &sql, const std::vector<std::string> &names, const std::vector<std::string> &values) {
    for (size_t i = 0; i < names.size() && i < values.size(); ++i) {
        std::string marker = ":" + names[i];
        size_t at = sql.find(marker);
        if (at != std::string::npos)
            sql.replace(at, marker.size(), values[i]);
    }
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
    // Equal lengths keep b[i] in range below.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string ReplaceTextNoCase(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern would match at start again and again without moving on, and the loop would
    // not end.
    if (from.empty())
        return std::string(text);
    // Matches are sought in the upper-cased copies but cut from the original by the same offsets,
    // so text outside the matches keeps its case. Inserted text goes to out and is not searched
    // again.
    std::string upperText = UpperAscii(text), upperFrom = UpperAscii(from), out;
    size_t start = 0, at;
    while ((at = upperText.find(upperFrom, start)) != std::string::npos) {
        out.append(text.substr(start, at - start));
        out.append(to);
        start = at + from.size();
    }
    out.append(text.substr(start));
    return out;
}

std::string ConvertTimestampEscapes(std::string_view text) {
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t open = text.find("{ts ", start);
        // A missing opening carries npos on, so the one test below ends the loop for an absent or
        // unclosed escape alike.
        size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) {
            out.append(text.substr(start));
            return out;
        }
        out.append(text.substr(start, open - start));
        std::string_view escape = text.substr(open, close - open);
        std::string_view inner;
        size_t q1 = escape.find('\'');
        size_t q2 = q1 == std::string_view::npos ? q1 : escape.find('\'', q1 + 1);
        if (q2 != std::string_view::npos)
            inner = escape.substr(q1 + 1, q2 - q1 - 1);
        int parts[6] = {0, 0, 0, 0, 0, 0};
        size_t pos = 0;
        // Any single character ends a number: "2024-01-02 03:04:05" reads as 2024, 1, 2, 3, 4, 5.
        // Parts not given stay 0, so a date alone means midnight. The bound on value stops at six
        // digits, before an int could overflow.
        for (int k = 0; k < 6 && pos < inner.size(); ++k) {
            int value = 0;
            while (pos < inner.size() && std::isdigit(static_cast<unsigned char>(inner[pos])) && value < 100000)
                value = value * 10 + (inner[pos++] - '0');
            parts[k] = value;
            ++pos; // the character that ended the number
        }
        TDateTime day, time;
        // Escapes already converted into out are given up as well: the caller gets all or nothing.
        if (!TryEncodeDate(parts[0], parts[1], parts[2], day) || !TryEncodeTime(parts[3], parts[4], parts[5], 0, time))
            return std::string(text);
        out += " " + FloatToText16(day + time) + " ";
        start = close + 1;
    }
}

std::string FloatToFixed16(double value) {
    // The largest double has 309 digits before the point; with sign, point and 16 decimals that is
    // 327 characters, which fits.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 16);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string FloatToText(double value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    char buffer[64];
    // Fifteen digits hide binary rounding: 0.1 + 0.2 comes out as "0.3". to_chars writes no
    // terminating zero, so the string is built from the range.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, end);
}

std::string FloatToText16(double value) {
    std::string text = FloatToText(value);
    // 1.5 gets 13 spaces in front; a text of 16 or more characters is left whole.
    if (text.size() < 16)
        text.insert(0, 16 - text.size(), ' ');
    return text;
}

namespace {
std::string FormatDateTime(TDateTime value, char dateSeparator) {
    TCalendarTime t = DecodeDateTime(value); // milliseconds are not shown
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d%c%02d%c%02d %02d:%02d:%02d", t.Year, dateSeparator, t.Month,
                  dateSeparator, t.Day, t.Hour, t.Minute, t.Second);
    return buffer;
}
} // namespace

// ReplaceDatetime of the remote connection puts this form between "#" marks.
std::string FormatSlashDateTime(TDateTime value) {
    return FormatDateTime(value, '/');
}
std::string FormatIsoDateTime(TDateTime value) {
    return FormatDateTime(value, '-');
}
