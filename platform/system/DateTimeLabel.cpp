// Date-time labels in the charts' patterns.
#include "platform/system/DateTimeLabel.h"

#include <cctype>

namespace {

// Counts how often the letter at i repeats without regard to case, so "Yyyy" is one run of 4. i
// must lie inside s.
int RunLength(const std::string &s, std::size_t i) {
    char u = char(std::toupper(static_cast<unsigned char>(s[i])));
    std::size_t j = i;
    while (j < s.size() && std::toupper(static_cast<unsigned char>(s[j])) == u)
        ++j;
    return int(j - i);
}

bool StartsNoCase(const std::string &text, std::size_t at, const char *word) {
    for (std::size_t k = 0; word[k]; ++k)
        if (at + k >= text.size() ||
            std::toupper(static_cast<unsigned char>(text[at + k])) != std::toupper(static_cast<unsigned char>(word[k])))
            return false;
    return true;
}

// Pads with zeros on the left but never shortens: 7 with two digits gives "07", 123 stays "123".
void AppendNumber(std::string &out, int value, int digits) {
    std::string text = std::to_string(value);
    if (int(text.size()) < digits)
        out.append(std::size_t(digits) - text.size(), '0');
    out += text;
}

} // namespace

std::string FormatDateTimeLabel(const std::string &pattern, TDateTime value) {
    TCalendarTime t = DecodeDateTime(value);
    std::string out;
    bool afterHour = false;
    for (std::size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        if (c == '"' || c == '\'') {
            std::size_t end = pattern.find(c, i + 1);
            // An unclosed quote takes the rest of the pattern. i then passes the end, which stops
            // the loop.
            if (end == std::string::npos)
                end = pattern.size();
            out.append(pattern, i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // Must come before the single letters, or the M of "AM/PM" would be replaced by the month
        // or the minutes.
        if (StartsNoCase(pattern, i, "AM/PM")) {
            out += t.Hour < 12 ? "AM" : "PM";
            i += 5;
            continue;
        }
        int n = RunLength(pattern, i);
        switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'Y':
            if (n >= 3)
                AppendNumber(out, t.Year, 4);
            else
                AppendNumber(out, t.Year % 100, 2);
            break;
        case 'M':
            // In "yyyy/mm/dd hh:mm" the first "mm" is the month and the second the minutes,
            // because only the second follows an hour.
            AppendNumber(out, afterHour ? t.Minute : t.Month, n >= 2 ? 2 : 1);
            break;
        case 'D':
            AppendNumber(out, t.Day, n >= 2 ? 2 : 1);
            break;
        case 'H':
            AppendNumber(out, t.Hour, n >= 2 ? 2 : 1);
            afterHour = true;
            // Leaves through continue so that the reset of afterHour below is skipped.
            i += std::size_t(n);
            continue;
        case 'N':
            AppendNumber(out, t.Minute, n >= 2 ? 2 : 1);
            break;
        case 'S':
            AppendNumber(out, t.Second, n >= 2 ? 2 : 1);
            break;
        case 'Z':
            AppendNumber(out, t.Millisecond, n >= 3 ? 3 : 1);
            break;
        default:
            // Copied from the pattern itself, which keeps the case of the letters.
            out.append(pattern, i, std::size_t(n));
            // Separators between the hour and the minutes keep "mm" meaning minutes.
            i += std::size_t(n);
            continue;
        }
        // Any field other than the hour ends its effect: in "hh:nn mm" the "mm" is the month
        // again.
        afterHour = false;
        i += std::size_t(n);
    }
    return out;
}
