// Pattern formatting of date-time values for the spreadsheet component.
#include "sheet/model/core/DateTimeFormat.h"

#include "platform/system/DateTime.h"

namespace sheet {

namespace {

// Renders a date-time value as text by walking the pattern once from left to right. The value is
// decoded into calendar parts up front; then quoted text, backslash escapes and runs of one
// repeated character are handled in turn. The length of a run chooses the width or the name list,
// and names, designators and separators come from the settings record.
std::u16string Padded(int value, int width) {
    return StrPadLeft(IntToString(value), width, u'0');
}

} // namespace

std::u16string FormatDateTimePattern(std::u16string_view pattern, const TFormatSettingsRecord &settings, double value) {
    TCalendarTime t = DecodeDateTime(value);
    std::u16string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        char16_t c = pattern[i];
        if (c == u'\'' || c == u'"') {
            // An unclosed quote takes the rest of the pattern as literal text; i then passes the
            // end, which stops the loop.
            std::size_t end = pattern.find(c, i + 1);
            if (end == std::u16string_view::npos)
                end = pattern.size();
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < pattern.size())
                out += pattern[i + 1];
            i += 2;
            continue;
        }
        std::size_t n = 1;
        while (i + n < pattern.size() && pattern[i + n] == c)
            ++n;
        int count = static_cast<int>(n);
        switch (c) {
        case u'd':
            if (count <= 2)
                out += Padded(t.Day, count);
            else
                out += (count == 3 ? settings.ShortDayNames : settings.LongDayNames)[t.DayOfWeek - 1];
            break;
        case u'M':
            if (count <= 2)
                out += Padded(t.Month, count);
            else
                out += (count == 3 ? settings.ShortMonthNames : settings.LongMonthNames)[t.Month - 1];
            break;
        case u'y':
            // For 2005, "yy" gives "05", while three or more letters give at least four digits.
            out += count <= 2 ? Padded(t.Year % 100, count) : Padded(t.Year, std::max(count, 4));
            break;
        case u'H':
            out += Padded(t.Hour, std::min(count, 2));
            break;
        case u'h':
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            out += Padded(t.Hour % 12 == 0 ? 12 : t.Hour % 12, std::min(count, 2));
            break;
        case u'm':
            out += Padded(t.Minute, std::min(count, 2));
            break;
        case u's':
            out += Padded(t.Second, std::min(count, 2));
            break;
        case u'z':
            out += Padded(t.Millisecond, count >= 3 ? 3 : count);
            break;
        case u'f':
        case u'F':
            // These are digits after the decimal point, cut and not rounded: 7 ms is "007", so
            // "ff" gives "00" and "fffff" gives "00700".
            out += Padded(t.Millisecond, 3).substr(0, std::min(count, 3)) +
                   std::u16string(count > 3 ? count - 3 : 0, u'0');
            break;
        case u't': {
            const std::u16string &d = t.Hour < 12 ? settings.TimeAMString : settings.TimePMString;
            out += count == 1 ? d.substr(0, 1) : d;
            break;
        }
        case u'/':
            out.append(count, settings.DateSeparator);
            break;
        case u':':
            out.append(count, settings.TimeSeparator);
            break;
        default:
            out.append(count, c);
        }
        i += n;
    }
    return out;
}

} // namespace sheet
