// Calendar parts, eras and the date pattern language of number-format date runs.
#include "sheet/model/formats/numfmt/DateCodes.h"

#include <cmath>
#include <iterator>

#include "sheet/model/core/DateTimeFormat.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/numfmt/SectionRender.h"

namespace sheet {

namespace {

// Days since 1899-12-30 to a proleptic Gregorian date (the civil-from-days method).
void CivilFromDays(std::int64_t days, int &year, int &month, int &day) {
    // Years are counted from 1 March, which puts the leap day at the end of a year. Serial 0 gives
    // z = 693899, era 4, day 109511 of that era, its year 299 and day 304 of the year, which is 30
    // December 1899.
    std::int64_t z = days - 25569 + 719468; // shift the epoch to 0000-03-01
    // An era is 400 years or 146097 days. Integer division truncates toward zero, so the
    // subtraction is needed to round down for a negative z.
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    // The leap days are taken out before the division by 365; otherwise the last days of an era
    // would land in a later year.
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = yoe + era * 400;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months run from 0 for March to 11 for February, and (153 * mp + 2) / 5 is the number of days
    // before month mp: 275 for December, so day 304 is the 30th.
    std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close a year that began in March, so they belong to the next calendar
    // year.
    year = static_cast<int>(y + (month <= 2 ? 1 : 0));
}

std::int64_t Pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The decimal text of v, zeros put before it up to width characters, appended to out.
void AppendPadded(std::u16string &out, std::int64_t v, std::size_t width) {
    char16_t buf[24];
    char16_t *const end = buf + std::size(buf);
    char16_t *p = end;
    // The magnitude is taken in unsigned arithmetic because the lowest 64-bit value has no
    // positive counterpart.
    std::uint64_t m = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    // Digits come out last first, so the buffer fills from its end; the body runs once even for
    // zero, which gives "0".
    do {
        *--p = static_cast<char16_t>(u'0' + m % 10);
        m /= 10;
    } while (m);
    if (v < 0)
        *--p = u'-';
    const std::size_t length = static_cast<std::size_t>(end - p);
    if (length < width)
        out.append(width - length, u'0');
    out.append(p, length);
}

// CharToUpper, with the ASCII letters of date codes folded here.
char16_t UpperCode(char16_t c) {
    if (c < 0x80)
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    return CharToUpper(c);
}

bool StartsWithNoCase(std::u16string_view text, std::size_t at, std::u16string_view what) {
    if (at + what.size() > text.size())
        return false;
    for (std::size_t k = 0; k < what.size(); ++k)
        if (CharToUpper(text[at + k]) != CharToUpper(what[k]))
            return false;
    return true;
}

// The hour is on the 12-hour clock when the next unquoted a/A after it (before any further h)
// starts AM/PM, A/P or AMPM.
bool TwelveHourClock(std::u16string_view p, std::size_t from) {
    char16_t quote = 0;
    for (std::size_t k = from; k < p.size(); ++k) {
        char16_t c = p[k];
        // Letters inside a quoted literal do not decide the clock.
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'h' || c == u'H') {
            return false;
        } else if (c == u'a' || c == u'A') {
            return StartsWithNoCase(p, k, u"AM/PM") || StartsWithNoCase(p, k, u"A/P") ||
                   StartsWithNoCase(p, k, u"AMPM");
        }
    }
    return false;
}

} // namespace

TDateParts DecomposeDateTime(double dateTime, int fractionDigits) {
    TDateParts r;
    // Rounding down instead of toward zero keeps the time of day positive before the epoch: -0.25
    // becomes day -1 at 18:00.
    double whole = std::floor(dateTime);
    double frac = dateTime - whole;
    std::int64_t days = static_cast<std::int64_t>(whole);
    std::int64_t perSecond = fractionDigits > 0 ? Pow10(fractionDigits) : 1000;
    std::int64_t perDay = 86400 * perSecond;
    // The time is rounded once, as a single count of units, so that a carry passes through all the
    // parts. With two fraction digits 10:59:59.996 becomes 11:00:00.00, where rounding the seconds
    // alone would show 60.
    std::int64_t units = std::llround(frac * static_cast<double>(perDay));
    // A time that rounds up to midnight is 00:00 of the next day.
    if (units >= perDay) {
        units -= perDay;
        ++days;
    }
    std::int64_t seconds = units / perSecond;
    std::int64_t sub = units % perSecond;
    r.Hour = static_cast<int>(seconds / 3600);
    r.Minute = static_cast<int>(seconds / 60 % 60);
    r.Second = static_cast<int>(seconds % 60);
    r.Fraction = fractionDigits > 0 ? sub : 0;
    // With two digits a sub of 25 is 250 milliseconds; digits past the third are cut.
    r.Millisecond = fractionDigits > 0 ? static_cast<int>(sub * 1000 / perSecond) : static_cast<int>(sub);
    r.HasTime = units != 0;
    CivilFromDays(days, r.Year, r.Month, r.Day);
    // Day 0 was a Saturday, number 6. Adding 7 keeps the remainder from being negative for earlier
    // days: day -1 gives 5, a Friday.
    r.DayOfWeek = static_cast<int>(((days % 7) + 7 + 6) % 7);
    return r;
}

void JapaneseEraOf(const TDateParts &date, int &era, int &yearInEra) {
    struct TEraStart {
        int Year, Month, Day, Number, Offset;
    };
    // Newest first, because the first start that is not after the date wins. Offset is the
    // calendar year before year 1 of the era: 30 April 2019 has the key 20190430, below 20190501,
    // and so gives era 2, year 2019 - 1988 = 31. The last row starts in 1873, which is already
    // year 6 of its era.
    static constexpr TEraStart Eras[] = {
        {2019, 5, 1, 1, 2018},  {1989, 1, 8, 2, 1988}, {1926, 12, 25, 3, 1925},
        {1912, 7, 30, 4, 1911}, {1873, 1, 1, 5, 1867},
    };
    const int key = date.Year * 10000 + date.Month * 100 + date.Day;
    for (const TEraStart &e : Eras)
        if (key >= e.Year * 10000 + e.Month * 100 + e.Day) {
            era = e.Number;
            yearInEra = date.Year - e.Offset;
            return;
        }
    era = 0;
    yearInEra = 0;
}

void AppendDatePattern(std::u16string &out, std::u16string_view p, const TFormatSettingsRecord &settings,
                       double dateTime, const TDateParts &d) {
    const std::size_t n = p.size();
    std::size_t i = 0;
    auto runOf = [&](char16_t upper) {
        std::size_t k = i;
        while (k < n && UpperCode(p[k]) == upper)
            ++k;
        return k - i;
    };
    while (i < n) {
        char16_t c = p[i];
        char16_t u = UpperCode(c);
        if (c == u'"' || c == u'\'') {
            std::size_t k = i + 1;
            for (;;) {
                // A literal without a closing quote runs to the end of the pattern; i then lands
                // past n and ends the loop.
                if (k >= n)
                    break;
                if (p[k] == c) {
                    if (k + 1 < n && p[k + 1] == c) { // a doubled quote stands for itself
                        out += c;
                        k += 2;
                        continue;
                    }
                    break;
                }
                out += p[k++];
            }
            i = k + 1;
            continue;
        }
        std::size_t r;
        switch (u) {
        case u'D':
            r = runOf(u'D');
            if (r == 1)
                AppendPadded(out, d.Day, 1);
            else if (r == 2)
                AppendPadded(out, d.Day, 2);
            else if (r == 3)
                out += settings.ShortDayNames[d.DayOfWeek];
            else if (r == 4)
                out += settings.LongDayNames[d.DayOfWeek];
            else if (r == 5)
                out += FormatDateTimePattern(settings.ShortDateFormat, settings, dateTime);
            else
                out += FormatDateTimePattern(settings.LongDateFormat, settings, dateTime);
            i += r;
            continue;
        case u'M':
            r = runOf(u'M');
            if (r == 1)
                AppendPadded(out, d.Month, 1);
            else if (r == 2)
                AppendPadded(out, d.Month, 2);
            else if (r == 3)
                out += settings.ShortMonthNames[d.Month - 1];
            else
                out += settings.LongMonthNames[d.Month - 1];
            i += r;
            continue;
        case u'Y':
            r = runOf(u'Y');
            // One or two letters give the last two digits, 2005 as 05; three or more give at least
            // four digits.
            AppendPadded(out, r <= 2 ? d.Year % 100 : d.Year, r <= 2 ? 2 : 4);
            i += r;
            continue;
        case u'E':
            r = runOf(u'E');
            AppendPadded(out, d.Year, 1);
            i += r;
            continue;
        case u'H': {
            r = runOf(u'H');
            int h = d.Hour;
            // The search starts behind this hour code, so each hour code is judged by what follows
            // it. On the 12-hour clock hours 0 and 12 both show 12, and 13 shows 1.
            if (TwelveHourClock(p, i + r)) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            AppendPadded(out, h, r == 1 ? 1 : 2);
            i += r;
            continue;
        }
        // Minutes have a letter of their own because M is the month throughout this language;
        // RenderDateRun settles which one an M means before it builds the pattern.
        case u'N':
            r = runOf(u'N');
            AppendPadded(out, d.Minute, r == 1 ? 1 : 2);
            i += r;
            continue;
        case u'S':
            r = runOf(u'S');
            AppendPadded(out, d.Second, r == 1 ? 1 : 2);
            i += r;
            continue;
        case u'A':
            if (StartsWithNoCase(p, i, u"AM/PM")) {
                // The text is cut from the pattern itself, so the pattern's letter case shows:
                // "am/pm" writes am or pm. The AMPM code below takes the designators of the
                // settings instead.
                out += d.Hour < 12 ? p.substr(i, 2) : p.substr(i + 3, 2);
                i += 5;
                continue;
            }
            if (StartsWithNoCase(p, i, u"A/P")) {
                out += d.Hour < 12 ? p[i] : p[i + 2];
                i += 3;
                continue;
            }
            if (StartsWithNoCase(p, i, u"AMPM")) {
                out += d.Hour < 12 ? settings.TimeAMString : settings.TimePMString;
                i += 4;
                continue;
            }
            // An "a" that starts none of the three codes is copied like other text.
            break;
        case u'C':
            out += FormatDateTimePattern(settings.ShortDateFormat, settings, dateTime);
            if (d.HasTime) {
                out += u' ';
                out += FormatDateTimePattern(settings.LongTimeFormat, settings, dateTime);
            }
            ++i;
            continue;
        default:
            break;
        }
        // An unquoted slash or colon stands for the separator of the settings; a pattern that
        // wants the character itself has to quote it.
        if (c == u'/')
            out += settings.DateSeparator;
        else if (c == u':')
            out += settings.TimeSeparator;
        else
            out += c;
        ++i;
    }
}

namespace {

// The long date pattern up to its first time code: some settings (the invariant ones) append a time
// to their long date, and the system long date shows the date alone.
std::u16string_view DatePartOf(std::u16string_view pattern) {
    const std::size_t n = pattern.size();
    std::size_t i = 0;
    while (i < n) {
        const char16_t c = pattern[i];
        if (c == u'"' || c == u'\'') {
            std::size_t close = pattern.find(c, i + 1);
            i = close == std::u16string_view::npos ? n : close + 1;
            continue;
        }
        // M is not among the stops, since in the date part it is the month. An "a" stops the scan
        // when a slash or an m follows, so other words with an "a" pass.
        const char16_t u = UpperCode(c);
        const bool ampm = u == u'A' && i + 2 < n && (pattern[i + 1] == u'/' || UpperCode(pattern[i + 1]) == u'M');
        if (u == u'H' || u == u'N' || u == u'S' || u == u'T' || u == u'Z' || ampm)
            break;
        ++i;
    }
    // The blanks and commas that stood between date and time go too: "dddd, dd MMMM yyyy HH:mm:ss"
    // ends after yyyy.
    std::size_t end = i;
    while (end > 0 && (pattern[end - 1] == u' ' || pattern[end - 1] == u','))
        --end;
    // A pattern that opens with a time code would leave nothing, so it is used whole.
    return end > 0 ? pattern.substr(0, end) : pattern;
}

} // namespace

std::u16string FormatSystemDateTime(int type, double dateTime, const TFormatSettingsRecord &settings) {
    if (type == 1)
        return FormatDateTimePattern(DatePartOf(settings.LongDateFormat), settings, dateTime);
    if (type == 2)
        return FormatDateTimePattern(settings.LongTimeFormat, settings, dateTime);
    return OverflowText;
}

std::u16string ShortDatePattern(const TFormatSettingsRecord &settings) {
    const std::u16string &f = settings.ShortDateFormat;
    auto isDateLetter = [](char16_t c) {
        c = CharToUpper(c);
        return c == u'D' || c == u'M' || c == u'Y';
    };
    // The separator is the character after the first run of date letters. Anything but a slash is
    // written with a backslash, so that it stays literal in the number format: dd.MM.yyyy gives
    // dd\.mm\.yyyy.
    std::size_t k = 0;
    while (k < f.size() && !isDateLetter(f[k]))
        ++k;
    while (k < f.size() && isDateLetter(f[k]))
        ++k;
    std::u16string sep = u"/";
    if (k < f.size() && f[k] != u'/')
        sep = std::u16string(u"\\") + f[k];
    int years = 0, months = 0, days = 0;
    char16_t first = 0;
    for (char16_t c : f) {
        char16_t u = CharToUpper(c);
        if (u == u'Y' || u == u'M' || u == u'D') {
            if (!first)
                first = u;
            (u == u'Y' ? years : u == u'M' ? months : days)++;
        }
    }
    // Each part comes out in one of two widths, whatever the settings hold: three day letters
    // still give dd, and fewer than four year letters give yy.
    std::u16string y = years < 4 ? u"yy" : u"yyyy";
    std::u16string m = months < 2 ? u"m" : u"mm";
    std::u16string d = days < 2 ? u"d" : u"dd";
    // The first date letter alone fixes the order of all three parts; a setting without date
    // letters gets the fixed pattern.
    switch (first) {
    case u'D':
        return d + sep + m + sep + y;
    case u'M':
        return m + sep + d + sep + y;
    case u'Y':
        return y + sep + m + sep + d;
    default:
        return u"mm/dd/yyyy";
    }
}

std::u16string ShortDateTimePattern(const TFormatSettingsRecord &settings) {
    const std::u16string &t = settings.LongTimeFormat;
    // The long time supplies just the hour's width and the character after it. The minutes are
    // written as mm and no AM/PM code is added: H.mm.ss yields h\.mm after the date.
    std::size_t h = 0;
    while (h < t.size() && CharToUpper(t[h]) != u'H')
        ++h;
    std::u16string hour = u"hh";
    std::u16string sep;
    if (h < t.size()) {
        if (!(h + 1 < t.size() && CharToUpper(t[h + 1]) == u'H'))
            hour = u"h";
        std::size_t k = h;
        while (k < t.size() && CharToUpper(t[k]) == u'H')
            ++k;
        if (k < t.size()) {
            char16_t c = t[k];
            char16_t u = CharToUpper(c);
            // A time letter directly after the hour means that the setting has no separator there.
            if (u == u'H' || u == u'M' || u == u'S' || u == u'T')
                sep.clear();
            else if (c == u':')
                sep = u":";
            else
                sep = std::u16string(u"\\") + c;
        }
    }
    return ShortDatePattern(settings) + u" " + hour + sep + u"mm";
}

std::u16string ShortDatePattern() {
    return ShortDatePattern(CurrentFormatSettings().Settings());
}

std::u16string ShortDateTimePattern() {
    return ShortDateTimePattern(CurrentFormatSettings().Settings());
}

} // namespace sheet
