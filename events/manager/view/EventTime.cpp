// Formats the raise and recovery times of the summary grids by the document's date patterns.
#include "events/manager/view/EventTime.h"

#include <cctype>
#include <cstdio>

namespace {

// Builds a time text by walking the pattern in runs of the same letter, upper and lower case
// alike, and writing the calendar part for each run. Padded supplies the leading zeros; a value
// wider than the width is not cut.
std::string Padded(int value, size_t width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", static_cast<int>(width), value);
    return buffer;
}

} // namespace

std::string FormatEventTime(const std::string &pattern, TDateTime value) {
    const TCalendarTime t = DecodeDateTime(value);
    std::string out;
    bool afterHour = false;
    for (size_t i = 0; i < pattern.size();) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(pattern[i])));
        size_t n = 1;
        while (i + n < pattern.size() && std::toupper(static_cast<unsigned char>(pattern[i + n])) == c)
            ++n;
        switch (c) {
        case 'Y':
            out += n <= 2 ? Padded(t.Year % 100, 2) : Padded(t.Year, 4);
            break;
        case 'M':
            out += Padded(afterHour ? t.Minute : t.Month, n >= 2 ? 2 : 1);
            break;
        case 'D':
            out += Padded(t.Day, n >= 2 ? 2 : 1);
            break;
        case 'H':
            out += Padded(t.Hour, n >= 2 ? 2 : 1);
            break;
        case 'N':
            out += Padded(t.Minute, n >= 2 ? 2 : 1);
            break;
        case 'S':
            out += Padded(t.Second, n >= 2 ? 2 : 1);
            break;
        case 'Z':
            out += Padded(t.Millisecond, n >= 3 ? 3 : 1);
            break;
        default:
            // Copied from the pattern, not from c, so the case of other letters survives.
            out.append(pattern, i, n);
            break;
        }
        // The colon in HH:MM is no letter and leaves the mark set, so MM gives minutes; another
        // letter run clears it, and a later MM gives the month.
        if (c == 'H')
            afterHour = true;
        else if (std::isalpha(static_cast<unsigned char>(c)))
            afterHour = false;
        i += n;
    }
    return out;
}
