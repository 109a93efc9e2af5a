// Regional date formats of the built-in number formats.
#include "sheet/workbook/formats/RegionalFormats.h"

#include <algorithm>
#include <cctype>

#include "sheet/model/core/FormatSettings.h"

namespace sheet {

namespace {

// Builds date and time formats from the current regional settings, reducing the regional pattern
// to the order of its fields and their widths. The date comes from counting the letters d, m and
// y; the date with time appends hours and minutes to it.
int CountOf(const std::u16string &pattern, char16_t letter) {
    return static_cast<int>(std::count_if(pattern.begin(), pattern.end(), [letter](char16_t c) {
        return c < 128 && std::tolower(static_cast<int>(c)) == letter;
    }));
}

} // namespace

std::u16string RegionalShortDateFormat() {
    const TFormatSettingsRecord &s = CurrentFormatSettings().Settings();
    const std::u16string &pattern = s.ShortDateFormat;
    const int d = CountOf(pattern, u'd'), m = CountOf(pattern, u'm'), y = CountOf(pattern, u'y');
    if (d == 0 && m == 0 && y == 0)
        return u"mm/dd/yyyy";
    // Three or more d or m count as two. The pattern "yyyy-MMM-d" with separator "-" gives
    // "yyyy-mm-d". A letter absent from the pattern still gets its shortest form.
    const std::u16string day = d >= 2 ? u"dd" : u"d", month = m >= 2 ? u"mm" : u"m", year = y >= 4 ? u"yyyy" : u"yy";
    // Day first, month first or year first, as the pattern starts.
    std::u16string order = u"mdy";
    for (char16_t c : pattern) {
        const int l = c < 128 ? std::tolower(static_cast<int>(c)) : 0;
        if (l == 'd' || l == 'm' || l == 'y') {
            order = l == 'd' ? u"dmy" : l == 'm' ? u"mdy" : u"ymd";
            break;
        }
    }
    std::u16string out;
    for (char16_t l : order) {
        if (!out.empty())
            out += s.DateSeparator;
        out += l == u'd' ? day : l == u'm' ? month : year;
    }
    return out;
}

std::u16string RegionalDateTimeFormat() {
    const TFormatSettingsRecord &s = CurrentFormatSettings().Settings();
    const std::u16string &time = s.ShortTimeFormat;
    // Only the first two characters decide: "HH:mm" gives "hh", "H:mm" gives "h". Characters past
    // ASCII become 0 because tolower accepts only a limited range.
    const bool leadingZero = time.size() >= 2 && std::tolower(static_cast<int>(time[0] < 128 ? time[0] : 0)) == 'h' &&
                             std::tolower(static_cast<int>(time[1] < 128 ? time[1] : 0)) == 'h';
    return RegionalShortDateFormat() + u" " + (leadingZero ? u"hh" : u"h") + s.TimeSeparator + u"mm";
}

} // namespace sheet
