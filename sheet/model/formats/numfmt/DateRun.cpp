// Date runs of a number-format section: the special era, weekday and month codes, the translation
// of d/m/y/h/s codes into the date pattern language, fractions of seconds, and elapsed time.
#include <cmath>

#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/numfmt/DateCodes.h"
#include "sheet/model/formats/numfmt/SectionRender.h"
#include "sheet/model/values/NumberText.h"

namespace sheet {

namespace {

// Renders one stretch of a section at st.Pos and returns the position after it; an unchanged
// position tells the caller that nothing there was a date or elapsed-time code. RenderDateRun
// first turns the codes into a TDateRunPlan and RenderTranslated then writes the value through
// AppendDatePattern, so a plan that depends on the text alone can be kept in st.DateRuns and used
// for other values. The two renderers share flags in the section state: an hour already read makes
// a following M mean minutes, and a date or time code already seen makes a dot start a fraction of
// a second.
const char16_t *const EnglishDays[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                       u"Thursday", u"Friday", u"Saturday"};
const char16_t *const EnglishShortDays[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
const char16_t *const JapaneseDays[] = {u"日曜日", u"月曜日", u"火曜日", u"水曜日", u"木曜日", u"金曜日", u"土曜日"};
const char16_t *const JapaneseShortDays[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
const char16_t *const EnglishMonths[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                         u"July",    u"August",   u"September", u"October", u"November", u"December"};
const char16_t *const EnglishShortMonths[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                              u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
const char16_t *const EraNames[] = {u"", u"令和", u"平成", u"昭和", u"大正", u"明治"};
const char16_t *const EraChars[] = {u"", u"令", u"平", u"昭", u"大", u"明"};
const char16_t *const EraLetters[] = {u"", u"R", u"H", u"S", u"T", u"M"};

// The index of a code is its number in SpecialCodeText, so both have to change together. The first
// match wins, which is why a longer code stands before its own prefix: with "ge" ahead of "gee"
// the second e would be left over.
constexpr std::u16string_view SpecialCodes[] = {u"gggee", u"ggge", u"ggee", u"gge",   u"gee",  u"ge", u"dddd",
                                                u"ddd",   u"aaaa", u"aaa",  u"mmmmm", u"mmmm", u"mmm"};

std::u16string PadYear(int year, bool twoDigits) {
    std::u16string s = IntToString(year);
    if (twoDigits && s.size() < 2)
        s.insert(s.begin(), u'0');
    return s;
}

std::u16string DefaultDesignatorText(int index) {
    return index == 2 ? u"AM" : u"PM";
}

std::u16string SpecialCodeText(int code, const TDateParts &d) {
    int era, year;
    switch (code) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {
        // Codes 0 to 5 differ in the form of the era and in the width of the year, the even ones
        // padding it to two digits. On 1 May 2019 "gggee" gives 令和01 and "ge" gives R1. A date
        // before the first era gives no text.
        JapaneseEraOf(d, era, year);
        if (era == 0)
            return {};
        const char16_t *name = code <= 1 ? EraNames[era] : code <= 3 ? EraChars[era] : EraLetters[era];
        bool two = code == 0 || code == 2 || code == 4;
        return name + PadYear(year, two);
    }
    case 6:
        return EnglishDays[d.DayOfWeek];
    case 7:
        return EnglishShortDays[d.DayOfWeek];
    case 8:
        return JapaneseDays[d.DayOfWeek];
    case 9:
        return JapaneseShortDays[d.DayOfWeek];
    case 10:
        return std::u16string(1, EnglishMonths[d.Month - 1][0]);
    case 11:
        return EnglishMonths[d.Month - 1];
    default:
        return EnglishShortMonths[d.Month - 1];
    }
}

// For a run of one or two M: minutes when an S comes before any other date or time code.
bool MinutesByLookahead(std::u16string_view upper, int from) {
    const int n = static_cast<int>(upper.size());
    for (int k = from; k < n; ++k) {
        char16_t c = upper[k];
        // Quoted and escaped characters are skipped, so an s inside a literal does not make
        // minutes. "mm:ss" reaches the S and means minutes, "mm/dd" meets the D first and means
        // the month, and an M with nothing after it is the month.
        if (c == u'"') {
            ++k;
            while (k < n && upper[k] != u'"')
                ++k;
            continue;
        }
        if (c == u'\\') {
            ++k;
            continue;
        }
        if (c == u'S')
            return true;
        if (c == u'[' || c == u']' || c == u'D' || c == u'M' || c == u'Y' || c == u'H')
            return false;
    }
    return false;
}

// The AM/PM code with the letter case of the settings' designators.
std::u16string DesignatorCode(std::u16string_view code, const TFormatSettingsRecord &s) {
    std::u16string r(code);
    // Without both designators there is no case to copy, so the code is put in upper case.
    if (s.TimeAMString.empty() || s.TimePMString.empty())
        return StrToUpperInvariant(r);
    auto caseOf = [](const std::u16string &designator, char16_t letter, int &mode) {
        mode = 0;
        for (char16_t c : designator)
            if (CharToUpper(c) == letter) {
                mode = c == letter ? 1 : 2; // 1 upper, 2 lower
                return;
            }
    };
    int am, pm;
    caseOf(s.TimeAMString, u'A', am);
    caseOf(s.TimePMString, u'P', pm);
    // The part before the slash follows the AM designator and the part after it the PM one, each
    // by the case of its first A or P. With "am" and "pm" the code AM/PM becomes am/pm; a
    // designator without that letter leaves its part as written.
    std::size_t slash = r.find(u'/');
    for (std::size_t k = 0; k < r.size(); ++k) {
        int mode = k < slash ? am : pm;
        if (r[k] == u'/' || mode == 0)
            continue;
        r[k] = mode == 1 ? CharToUpper(r[k]) : CharToLower(r[k]);
    }
    return r;
}

// The calendar date of a serial for a run; false when it is not representable.
bool RunDate(const TSectionState &st, double value, double &dateTime) {
    double v = value;
    // The 1904 system renders the magnitude of a negative serial, while the 1900 system has no
    // date for it and the caller shows the overflow text.
    if (st.Env.Dates1904 && v < 0)
        v = -v;
    if (!st.Env.Dates1904 && v < 0)
        return false;
    return TrySerialToDateTime(st.Env.Dates1904, dateTime, v);
}

bool IsDateScanStop(char16_t u) {
    return u == u'D' || u == u'Y' || u == u'M' || u == u'H' || u == u'S' || u == u'[';
}

// The date pattern a run is translated into, in a string whose storage the thread keeps from run
// to run; a run inside another takes a string of its own.
struct TPatternBuffer {
    // Moving the string out leaves the kept one without a claim on this storage, so a nested
    // buffer cannot write into it. A moved-from string has unspecified content, hence the clear.
    TPatternBuffer() : Text(std::move(Kept())) { Text.clear(); }
    ~TPatternBuffer() { Kept() = std::move(Text); }
    TPatternBuffer(const TPatternBuffer &) = delete;
    TPatternBuffer &operator=(const TPatternBuffer &) = delete;
    static std::u16string &Kept() {
        thread_local std::u16string kept;
        return kept;
    }
    std::u16string Text;
};

// The overflow text replaces the whole section text, so the fill and padding positions go as well;
// they would point into text that is no longer there.
void Overflow(TSectionState &st) {
    st.Out.Text = OverflowText;
    st.Out.Adaptive.Clear();
}

// The text of a translated run; returns the position after it.
int RenderTranslated(TSectionState &st, double value, const TDateRunPlan &run, const TWorkingSettings &settings) {
    const int n = static_cast<int>(st.Text.size());
    // The flags are set before the date is tested, so the rest of the section is read the same way
    // whether or not the value has a date.
    st.DateSeen = st.DateSeen || run.DateFlag;
    st.TimeSeen = st.TimeSeen || run.TimeFlag;
    st.HourJustRead = run.HourJustReadAfter;
    double dateTime = 0;
    if (!RunDate(st, value, dateTime)) {
        Overflow(st);
        // End can lie past the text, since a backslash, underscore or asterisk as the last
        // character still advances by two and an unclosed quote by one more.
        return std::min(run.End, n);
    }
    // One set of parts serves the whole run, so rounding to the shown fraction carries into its
    // minutes, hours and date as well.
    TDateParts parts = DecomposeDateTime(dateTime, run.FractionDigits);
    if (run.Special >= 0)
        st.Out.Text += SpecialCodeText(run.Special, parts);
    if (!run.Pattern.empty() || run.FractionDigits > 0) {
        const TFormatSettingsRecord &base = settings.Get();
        if (base.TimeAMString.empty() || base.TimePMString.empty()) {
            // The settings are copied just when a designator is missing, to fill it in without
            // changing the shared record.
            TFormatSettingsRecord s = base;
            if (s.TimeAMString.empty())
                s.TimeAMString = DefaultDesignatorText(2);
            if (s.TimePMString.empty())
                s.TimePMString = DefaultDesignatorText(3);
            AppendDatePattern(st.Out.Text, run.Pattern, s, dateTime, parts);
        } else {
            AppendDatePattern(st.Out.Text, run.Pattern, base, dateTime, parts);
        }
    }
    if (run.FractionDigits > 0) {
        // The fraction is a number without leading zeros, so 5 hundredths have to be padded to
        // "05". It can be appended last because a dot ends the run and the pattern already closes
        // with the decimal separator.
        std::u16string digits = IntToString(parts.Fraction);
        while (static_cast<int>(digits.size()) < run.FractionDigits)
            digits.insert(digits.begin(), u'0');
        st.Out.Text += digits;
    }
    return std::min(run.End, n);
}

} // namespace

int RenderDateRun(TSectionState &st, double value) {
    const std::u16string_view text = st.Text, upper = st.Upper;
    const int n = static_cast<int>(text.size());
    const int start = st.Pos;
    // The second test covers "[h]:mm": the run starts right behind the bracket, and its M has to
    // be minutes although no H is in the run.
    const bool hourBefore = st.HourJustRead || start == st.ElapsedHourEnd;
    const bool seenBefore = st.DateSeen || st.TimeSeen;
    if (st.DateRuns)
        for (const TDateRunPlan &kept : *st.DateRuns)
            if (kept.Start == start && kept.HourJustReadBefore == hourBefore && kept.SeenBefore == seenBefore)
                return RenderTranslated(st, value, kept, st.Settings);
    int pos = start;
    int special = -1;
    // The caller has to pass a position inside the text, since its character is read here. The
    // comparison uses the text as written, so special codes count in lower case only.
    const char16_t lead = text[pos];
    for (int k = 0; k < static_cast<int>(std::size(SpecialCodes)) &&
                    (lead == u'g' || lead == u'd' || lead == u'a' || lead == u'm');
         ++k) {
        std::u16string_view code = SpecialCodes[k];
        if (text.substr(pos, code.size()) == code) {
            special = k;
            pos += static_cast<int>(code.size());
            break;
        }
    }
    if (special < 0) {
        // Most sections hold no date code at all; find that out before building a pattern.
        // A plain loop: every section of every value passes here, and find_first_of tests
        // each character against the whole set.
        std::size_t first = pos;
        while (first < upper.size() && !IsDateScanStop(upper[first]))
            ++first;
        // A bracket is worth reading on for "[$" alone, the start of a currency or locale tag.
        // Letters inside literals also stop this scan; the loop below then finds no code and the
        // function still returns start.
        if (first == upper.size() || (upper[first] == u'[' && (first + 1 >= upper.size() || upper[first + 1] != u'$')))
            return start;
    }
    bool hourJustRead = hourBefore;
    // It turns false once the pattern takes in something from the settings, a locale tag or the
    // value; keeping such a plan would show that content for other values too.
    bool fromText = true; // the translation read the text alone: the section may keep it
    // A special code counts as a date code: "ge.m.d" keeps its dots.
    bool dateFlag = special >= 0, timeFlag = false, anyCode = special >= 0;
    int fractionDigits = 0;
    TPatternBuffer buffer;
    std::u16string &pattern = buffer.Text;
    double dateTime = 0;
    bool dateKnown = false, dateValid = false;
    // The date is worked out on first use and remembered, because most patterns can be built
    // without it.
    auto date = [&]() -> bool {
        if (!dateKnown) {
            dateKnown = true;
            dateValid = RunDate(st, value, dateTime);
        }
        return dateValid;
    };
    TWorkingSettings settings(st.Settings);
    int i = pos;
    while (i < n) {
        const char16_t c = text[i], u = upper[i];
        if (u == u'D' || u == u'Y' || u == u'H' || u == u'S' || u == u'M')
            anyCode = true;
        if (u == u'D' || u == u'Y')
            dateFlag = true;
        else if (u == u'H' || u == u'S')
            timeFlag = true;
        if (u == u'[') {
            int next = ReadCurrencyLocaleTag(text, i, pattern, true, settings, *st.Env.Current);
            // A bracket that is not read as a tag ends the run in front of it.
            if (next == i)
                break;
            fromText = false;
            i = next;
            continue;
        }
        if (u == u'M') {
            int r = 0;
            while (i + r < n && upper[i + r] == u'M')
                ++r;
            // An hour code makes the next M minutes whatever its length, and the M uses the flag
            // up: in "h:mm m" the last m is the month. Without an hour, only one or two letters
            // can be minutes, and only with seconds ahead.
            if (hourJustRead || (r <= 2 && MinutesByLookahead(upper, i + r))) {
                timeFlag = true;
                pattern.append(r, u'n');
                hourJustRead = false;
            } else {
                dateFlag = true;
                // The pattern language has no code for the initial alone, so the letter of this
                // value's month goes in, quoted because an M or D would otherwise be read as a
                // code. Without a valid date nothing is added, and RenderTranslated shows the
                // overflow text.
                if (r == 5) {
                    fromText = false;
                    if (date()) {
                        TDateParts parts = DecomposeDateTime(dateTime);
                        pattern += u'"';
                        pattern += settings.Get().LongMonthNames[parts.Month - 1].substr(0, 1);
                        pattern += u'"';
                    }
                } else {
                    pattern.append(r, u'm');
                }
            }
            i += r;
            continue;
        }
        if (u == u'H') {
            hourJustRead = true;
            pattern += u'H';
            ++i;
            continue;
        }
        if (u == u'A') {
            int len = upper.substr(i, 5) == u"AM/PM" ? 5 : upper.substr(i, 3) == u"A/P" ? 3 : 0;
            if (len) {
                // The last hour code, up to two letters of it, changes to lower case once a
                // designator follows. AppendDatePattern reads both cases alike and finds the
                // 12-hour clock by its own look ahead.
                std::size_t h = pattern.find_last_of(u"Hh");
                if (h != std::u16string::npos) {
                    pattern[h] = u'h';
                    if (h > 0 && pattern[h - 1] == u'H')
                        pattern[h - 1] = u'h';
                }
                pattern += DesignatorCode(text.substr(i, len), settings.Get());
                fromText = false;
                i += len;
                continue;
            }
        }
        switch (u) {
        case u'F':
        case u'Z':
        case u'T':
        case u'G':
            pattern += u'"';
            pattern += c;
            pattern += u'"';
            ++i;
            continue;
        case u'\\':
            if (i + 1 < n) {
                pattern += u'"';
                pattern += text[i + 1];
                // A quote inside a quoted literal has to be doubled: an escaped quote becomes four
                // quotes, which AppendDatePattern writes as one.
                if (text[i + 1] == u'"')
                    pattern += u'"';
                pattern += u'"';
            }
            i += 2;
            continue;
        case u'D':
        case u'Y':
        case u'S':
            pattern += CharToLower(c);
            ++i;
            continue;
        case u'"': {
            int close = i + 1;
            while (close < n && text[close] != u'"')
                ++close;
            std::u16string_view quoted = text.substr(i, std::min(close + 1, n) - i);
            pattern += quoted;
            // An unclosed literal gets its closing quote here, so that whatever is put after it in
            // the pattern is not taken into the literal.
            if (close >= n)
                pattern += u'"';
            i = close + 1;
            continue;
        }
        case u'.':
            // Before any date or time code a dot is plain text. After one it ends the run, with or
            // without zeros behind it, so "ge.m.d" is rendered in several runs.
            if (dateFlag || timeFlag || st.DateSeen || st.TimeSeen) {
                int zeros = 0;
                while (i + 1 + zeros < n && text[i + 1 + zeros] == u'0')
                    ++zeros;
                if (zeros > 0) {
                    pattern += u'"';
                    pattern += st.Env.Current->DecimalSeparator;
                    fromText = false;
                    pattern += u'"';
                } else {
                    pattern += u"\".\"";
                }
                // All zeros are consumed but at most three count: "ss.0000" shows three digits.
                fractionDigits = std::min(zeros, 3);
                i += 1 + zeros;
                goto done;
            }
            break;
        case u'_':
            // The underscore and the character after it become one blank.
            pattern += u' ';
            i += 2;
            continue;
        case u'*':
            if (i + 1 < n)
                pattern += text[i + 1];
            i += 2;
            continue;
        default:
            break;
        }
        pattern += c;
        ++i;
    }
done:
    // Nothing has been written to the section yet, so returning start leaves it as it was.
    if (!anyCode)
        return start;
    TDateRunPlan run;
    run.Start = start;
    run.HourJustReadBefore = hourBefore;
    run.SeenBefore = seenBefore;
    run.Special = special;
    run.End = i;
    run.FractionDigits = fractionDigits;
    run.DateFlag = dateFlag;
    run.TimeFlag = timeFlag;
    run.HourJustReadAfter = hourJustRead;
    if (fromText && st.DateRuns) {
        // The kept plan needs its own copy of the pattern, as the buffer is used again for the
        // next run.
        run.Pattern = pattern;
        st.DateRuns->push_back(run);
        return RenderTranslated(st, value, st.DateRuns->back(), settings);
    }
    // The plan borrows the buffer's string for this call and the second swap gives it back;
    // without that the storage would be freed with the plan.
    run.Pattern.swap(pattern);
    const int end = RenderTranslated(st, value, run, settings);
    run.Pattern.swap(pattern); // the buffer's storage stays with the thread
    return end;
}

int RenderElapsedTime(TSectionState &st, double value) {
    const std::u16string_view upper = st.Upper;
    const int n = static_cast<int>(upper.size());
    int i = st.Pos;
    if (i >= n || upper[i] != u'[')
        return i;
    int k = i + 1;
    char16_t letter = 0;
    while (k < n && upper[k] != u']') {
        char16_t c = upper[k];
        // One letter, repeated at will, is accepted: "[hh]" is an elapsed code, while "[hm]" and
        // "[]" are left to the caller by returning the old position.
        if ((c != u'H' && c != u'M' && c != u'S') || (letter && c != letter))
            return i;
        letter = c;
        ++k;
    }
    if (k >= n || !letter)
        return i;
    // The number of letters is the least number of digits, so 5 hours in "[hh]" show as 05.
    const int count = k - i - 1;
    double v = value * (letter == u'H' ? 24.0 : letter == u'M' ? 1440.0 : 86400.0);
    st.TimeSeen = true;
    if (!(std::fabs(v) < 9e18)) { // beyond any count of 64-bit digits, or not a number
        Overflow(st);
        return k + 1;
    }
    if (letter != u'S') {
        // A value a hair below a whole hour (or minute) whose shown minutes (seconds) read 00 counts as whole.
        double w = v + std::copysign(1.0 / 86400, v);
        // The nudge is taken over only if the clock time, rounded to milliseconds, agrees. For
        // "[h]:mm" a value of 0.99999999999 is 23.99999999976 hours and rounds to 00:00, so it
        // counts as 24; 0.9999999 still reads 23:59 and stays at 23.
        if (std::trunc(w) != std::trunc(v)) {
            double t = std::fabs(value);
            TDateParts parts = DecomposeDateTime(t - std::floor(t));
            if ((letter == u'H' ? parts.Minute : parts.Second) == 0)
                v = w;
        }
    }
    // Elapsed seconds may carry up to three decimals ("[s].00"); the whole count is rounded to
    // them once, so 106.996 s shows 107.00, never 106.100.
    int end = k + 1;
    int decimals = 0;
    if (letter == u'S' && end + 1 < n && upper[end] == u'.' && upper[end + 1] == u'0') {
        ++end;
        while (end < n && upper[end] == u'0') {
            if (decimals < 3)
                ++decimals;
            ++end;
        }
    }
    std::int64_t scale = 1;
    for (int d = 0; d < decimals; ++d)
        scale *= 10;
    // The scale can lift a count that passed the first test beyond 64 bits, so the scaled value is
    // tested again before the conversion.
    if (!(std::fabs(v) * static_cast<double>(scale) < 9e18)) {
        Overflow(st);
        return end;
    }
    // The 1904 system shows the count unsigned (the sign comes with the section); 1900 keeps it.
    const bool negative = !st.Env.Dates1904 && v < 0;
    // Without decimals the count is cut, not rounded: 106.9 seconds show as 106.
    const std::int64_t total = decimals > 0 ? std::llround(std::fabs(v) * static_cast<double>(scale))
                                            : static_cast<std::int64_t>(std::fabs(v));
    std::u16string digits = IntToString(total / scale);
    while (static_cast<int>(digits.size()) < count)
        digits.insert(digits.begin(), u'0');
    // The sign depends on the shown count, so a small negative value gives 0 and not -0. It goes
    // in after the padding, which makes -5 in "[hh]" read -05.
    if (negative && total > 0)
        st.Out.Text += u'-';
    st.Out.Text += digits;
    if (decimals > 0) {
        std::u16string tail = IntToString(total % scale);
        while (static_cast<int>(tail.size()) < decimals)
            tail.insert(tail.begin(), u'0');
        st.Out.Text += st.Env.Current->DecimalSeparator;
        st.Out.Text += tail;
    }
    // RenderDateRun compares its start with this position to read a directly following M as
    // minutes.
    if (letter == u'H')
        st.ElapsedHourEnd = k + 1;
    return end;
}

} // namespace sheet
