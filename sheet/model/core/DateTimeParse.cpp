// The pattern-driven date-time parser of the spreadsheet component.
#include "sheet/model/core/DateTimeParse.h"

#include <array>
#include <cmath>

#include "platform/system/DateTime.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Reads date-time text by trying one pattern after another until one consumes the whole text.
// Lenient builds its candidates from the day, month and year order of the culture's short date,
// first dates with an optional time, then partial dates, then times with an optional date;
// TryParseDateTimeExact uses the caller's patterns instead. Both drive a TMatcher, whose Run
// collects fields step by step and lets Compose check them and build the value. The first match
// wins, so the order of the lists decides what an ambiguous text means. TDateTimeFormatInfo keeps
// pointers into the settings record, which must outlive it.
struct TDateTimeFormatInfo {
    std::u16string PatternA, PatternB, AM, PM;
    char16_t TimeSeparator, DateSeparator;
    const std::array<std::u16string, 12> *LongMonths, *ShortMonths;
    const std::array<std::u16string, 7> *LongDays, *ShortDays;

    explicit TDateTimeFormatInfo(const TFormatSettingsRecord &s)
        : PatternA(s.ShortDateFormat), PatternB(s.ShortDateFormat), AM(s.TimeAMString), PM(s.TimePMString),
          TimeSeparator(s.TimeSeparator), DateSeparator(s.DateSeparator), LongMonths(&s.LongMonthNames),
          ShortMonths(&s.ShortMonthNames), LongDays(&s.LongDayNames), ShortDays(&s.ShortDayNames) {}
};

// Built once on first use; it points into the record behind InvariantFormatSettings(), so that
// record has to stay in place.
const TDateTimeFormatInfo &InvariantInfo() {
    static const TDateTimeFormatInfo info(InvariantFormatSettings().Settings());
    return info;
}

using TPatterns = std::vector<std::u16string>;

// In these lists a slash accepts various separators, MMMM accepts a number or a name, and MMM
// accepts names only. A closing T is a literal that must be present in the text, so "2024/5/6"
// fails the first pattern and is read by "yyyy/MMMM/d".
const TPatterns YearMonthDay = {u"yyyy/M/dT",   u"M/yyyy/dT",   u"yyyy'\u5E74'M'\u6708'd'\u65E5'",
                                u"yyyy/MMMM/d", u"yyyy/d/MMM",  u"MMMM/d/yyyy",
                                u"d/MMM/yyyy",  u"MMMM/yyyy/d", u"d/yyyy/MMM",
                                u"yy/MMMM/d",   u"yy/d/MMM",    u"MMM/yy/d"};
const TPatterns YearDayMonth = {u"yyyy/M/dT",   u"M/yyyy/dT",   u"yyyy'\u5E74'M'\u6708'd'\u65E5'",
                                u"yyyy/d/MMMM", u"yyyy/MMM/d",  u"d/MMMM/yyyy",
                                u"MMM/d/yyyy",  u"d/yyyy/MMMM", u"MMM/yyyy/d",
                                u"yy/d/M"};
const TPatterns DayMonthYear = {u"yyyy/M/dT",   u"M/yyyy/dT",   u"yyyy'\u5E74'M'\u6708'd'\u65E5'",
                                u"yyyy/MMMM/d", u"yyyy/d/MMM",  u"d/MMMM/yyyy",
                                u"MMM/d/yyyy",  u"MMMM/yyyy/d", u"d/yyyy/MMM",
                                u"d/MMMM/yy",   u"yy/MMM/d",    u"d/yy/MMM",
                                u"yy/d/MMM",    u"MMM/d/yy",    u"MMM/yy/d"};
const TPatterns MonthDayYear = {u"yyyy/M/dT",   u"M/yyyy/dT",   u"yyyy'\u5E74'M'\u6708'd'\u65E5'",
                                u"yyyy/MMMM/d", u"yyyy/d/MMM",  u"MMMM/d/yyyy",
                                u"d/MMM/yyyy",  u"MMMM/yyyy/d", u"d/yyyy/MMM",
                                u"MMMM/d/yy",   u"MMM/yy/d",    u"d/MMM/yy",
                                u"yy/MMM/d",    u"d/yy/MMM",    u"yy/d/MMM"};
const TPatterns OtherOrder = {
    u"yyyy/M/dT",     u"yyyy/M/d",    u"M/yyyy/dT", u"M/yyyy/d", u"yyyy'\u5E74'M'\u6708'd'\u65E5'",
    u"yyyy'-'M'-'dT", u"yyyy'-'M'-'d"};
// "H:m:s tt" and "H:m tt" let "1:05:30 PM" and "12:30 AM" parse; nothing else reads those texts.
const TPatterns TimePatterns = {u"H:m:s.fff zzz",
                                u"H:m:s.fffffffzzz",
                                u"H:m:s.fffffff",
                                u"H:m:s.ffffff",
                                u"H:m:s.ffffffzzz",
                                u"H:m:s.fffff",
                                u"H:m:s.ffff",
                                u"H:m:s.fff",
                                u"H:m:s.ff",
                                u"H:m:s.f",
                                u"H:m:s tt zzz",
                                u"H:m:s tt",
                                u"H:m tt",
                                u"H:m:szzz",
                                u"H:m:s",
                                u"H:mzzz",
                                u"H:m",
                                u"H tt",
                                u"H'\u6642'm'\u5206's'\u79D2'"};

// Compares where the day, month and year letters first occur. "dd.MM.yyyy" has them at 0, 3 and 6
// and gives DayMonthYear, so "5/6/2024" is 5 June; "M/d/yyyy" gives MonthDayYear and 6 May. A
// missing letter, or an order with the year in the middle, falls back to OtherOrder.
const TPatterns &CandidateDatePatterns(std::u16string_view patternB) {
    auto at = [&](char16_t c) {
        auto p = patternB.find(c);
        return p == std::u16string_view::npos ? -1 : static_cast<int>(p);
    };
    int d = at(u'd'), m = at(u'M'), y = at(u'y');
    if (m < 0)
        m = at(u'm');
    if (d < 0 || m < 0 || y < 0)
        return OtherOrder;
    if (y < m && m < d)
        return YearMonthDay;
    if (y < d && d < m)
        return YearDayMonth;
    if (d < m && m < y)
        return DayMonthYear;
    if (m < d && d < y)
        return MonthDayYear;
    return OtherOrder;
}

// Decides how two-part texts read: "5/6" is 5 June when the day letter comes first and 6 May
// otherwise. A year with a month gets day 1 from Compose.
TPatterns PartialDatePatterns(std::u16string_view patternA) {
    auto d = patternA.find(u'd'), m = patternA.find(u'M');
    if (d != std::u16string_view::npos && (m == std::u16string_view::npos || d < m))
        return {u"d/MMMM", u"MMM/yy", u"yyyy/MMMM"};
    return {u"MMMM/d", u"d/MMM", u"yyyy/MMMM"};
}

bool IsWhite(char16_t c) {
    return CharIsWhiteSpace(c);
}
bool IsDigitAscii(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// CleanBoundary means that the pattern is used up and text remains, but the cut doesn't split a
// number or a word. Lenient takes it as the sign that a second pattern may fit the remainder.
enum class TMatch { Ok, Fail, CleanBoundary };

// -1 marks a field as not read, which lets Set refuse a repeated field and Compose fill in
// defaults. YearDigits is kept because "24" and "0024" have the same value but only the first gets
// a century added.
struct TFields {
    int Year = -1, Month = -1, Day = -1, Hour = -1, Minute = -1, Second = -1;
    int YearDigits = 0;
    double Fraction = 0;
    int DayOfWeek = -1; // 0 = Sunday
    int AmPm = 0;       // 1 AM, 2 PM
    bool UsedH = false;
};

// One matcher serves many patterns over the same text, as Run resets the position and fields each
// time. It holds a view of the text and a reference to the format info, so both must outlive it.
class TMatcher {
public:
    TMatcher(std::u16string_view text, const TDateTimeFormatInfo &info, bool exact, int styles)
        : FText(text), FInfo(info), FExact(exact), FStyles(styles) {}

    // Matches the first pattern, then the second if there is one, against the whole text. The
    // value is written only when Compose is reached, so callers must not read it unless the result
    // is Ok.
    TMatch Run(std::u16string_view first, std::u16string_view second, double &value) {
        FFields = TFields();
        FPos = 0;
        std::u16string_view patterns[2] = {first, FExact ? std::u16string_view() : second};
        const bool firstEndsInT = !first.empty() && first.back() == u'T';
        int pi = 0;
        std::size_t pp = 0;
        bool atStart = true;
        for (;;) {
            std::u16string_view pat = patterns[pi];
            if (pp >= pat.size()) {
                if (pi == 0 && !patterns[1].empty()) {
                    pi = 1;
                    pp = 0;
                    atStart = true;
                    continue;
                }
                break;
            }
            if (!FExact && atStart) {
                // Lenient mode skips filler before each of the two patterns. After a date pattern
                // ending in T, designators and day names are not skipped, so the time has to
                // follow the T directly, apart from blanks, commas, Z or GMT.
                SkipNoise(!(pi == 1 && firstEndsInT));
                atStart = false;
            }
            // Step reads the character at FPos without a bounds check, so it must not be called
            // once the text is used up.
            if (FPos >= FText.size())
                break;
            if (!Step(pat, pp))
                return TMatch::Fail;
        }
        // Collects the part of the pattern that found no text, including all of a second pattern
        // not yet begun. The min is needed because an unclosed quote can move pp one past the end,
        // where substr would throw.
        std::u16string rest(patterns[pi].substr(std::min(pp, patterns[pi].size())));
        if (pi == 0)
            rest += patterns[1];
        if (!IgnorableTail(rest))
            return TMatch::Fail;
        if (!FExact)
            while (FPos < FText.size() && (IsWhite(FText[FPos]) || FText[FPos] == u','))
                ++FPos;
        if (FPos < FText.size()) {
            if (FPos == 0)
                return TMatch::Fail;
            // "2024/5/6 10:30" stops between a blank and a digit, a clean boundary. "2024/5/611"
            // stops between two digits, since the day takes at most two, and fails.
            char16_t a = FText[FPos - 1], b = FText[FPos];
            bool digits = IsDigitAscii(a) && IsDigitAscii(b), letters = CharIsLetter(a) && CharIsLetter(b);
            return digits || letters ? TMatch::Fail : TMatch::CleanBoundary;
        }
        return Compose(value) ? TMatch::Ok : TMatch::Fail;
    }

private:
    // A trailing optional fraction (".FFF") and offsets ("K") may be missing from the text.
    static bool IgnorableTail(std::u16string_view rest) {
        std::size_t i = 0;
        while (i < rest.size()) {
            // "2024-05-06T10:00:00" leaves the K of a pattern ending in "ssK" unmatched, and that
            // still counts as a full match.
            if (rest[i] == u'K') {
                ++i;
            } else if (rest[i] == u'.' && i + 1 < rest.size() && rest[i + 1] == u'F') {
                ++i;
                while (i < rest.size() && rest[i] == u'F')
                    ++i;
            } else {
                return false;
            }
        }
        return true;
    }

    bool NotFollowedByLetter(std::size_t end) const { return end >= FText.size() || !CharIsLetter(FText[end]); }

    // Compares without regard to case. An empty name must not match: de-DE has empty designators,
    // and SkipNoise would loop forever on a match that doesn't advance.
    bool MatchesAt(std::u16string_view name) const {
        if (name.empty() || FPos + name.size() > FText.size())
            return false;
        return StrToLowerInvariant(FText.substr(FPos, name.size())) == StrToLowerInvariant(name);
    }

    // Repeats until nothing more can be skipped, so the fillers may come in any order and number.
    // Designators and day names are skipped but not lost: they set AmPm and DayOfWeek, which
    // Compose uses.
    void SkipNoise(bool names) {
        for (;;) {
            if (FPos >= FText.size())
                return;
            if (FText[FPos] == u'Z' && NotFollowedByLetter(FPos + 1)) {
                ++FPos;
                continue;
            }
            if (FText.substr(FPos).starts_with(u"GMT") && NotFollowedByLetter(FPos + 3)) {
                FPos += 3;
                continue;
            }
            if (names && SkipDesignator())
                continue;
            if (names && SkipDayName())
                continue;
            if (IsWhite(FText[FPos]) || FText[FPos] == u',') {
                ++FPos;
                continue;
            }
            return;
        }
    }

    bool SkipDesignator() {
        const std::u16string *candidates[] = {&FInfo.PM, &FInfo.AM, &InvariantInfo().PM, &InvariantInfo().AM};
        for (int i = 0; i < 4; ++i) {
            const std::u16string &d = *candidates[i];
            if (MatchesAt(d) && NotFollowedByLetter(FPos + d.size())) {
                // The candidates alternate PM and AM, so an even index is PM (2) and an odd one AM
                // (1).
                FFields.AmPm = i % 2 == 0 ? 2 : 1;
                FPos += d.size();
                return true;
            }
        }
        return false;
    }

    // Tries long names before short ones, the culture's list before the invariant one. The name
    // must end at a non-letter, so "Mon" isn't taken out of "Month".
    bool SkipDayName() {
        for (auto lists : {std::pair{FInfo.LongDays, InvariantInfo().LongDays},
                           std::pair{FInfo.ShortDays, InvariantInfo().ShortDays}})
            for (const auto *list : {lists.first, lists.second})
                for (int i = 6; i >= 0; --i) {
                    const std::u16string &n = (*list)[i];
                    if (MatchesAt(n) && NotFollowedByLetter(FPos + n.size())) {
                        FFields.DayOfWeek = i;
                        FPos += n.size();
                        return true;
                    }
                }
        return false;
    }

    // Names from the last entry to the first; lenient mode also tries the invariant names.
    template <std::size_t N>
    int MatchName(const std::array<std::u16string, N> &local, const std::array<std::u16string, N> &invariant) {
        for (int i = static_cast<int>(N) - 1; i >= 0; --i) {
            // The longer of the two names goes first, or a shorter one could cut it off: for
            // "January" under de-DE, "Januar" would match and leave a stray "y".
            const std::u16string *first = &local[i], *second = FExact ? nullptr : &invariant[i];
            if (second && second->size() > first->size())
                std::swap(first, second);
            for (const std::u16string *n : {first, second})
                if (n && MatchesAt(*n)) {
                    FPos += n->size();
                    return i;
                }
        }
        return -1;
    }

    // Reads at most maxDigits digits; callers pass 4 at most, so the number can't overflow. With
    // dsAllowInnerWhite one digit is enough, so "7" passes where two are asked for. FPos has moved
    // even when the result is false, so a caller that tries something else must restore it.
    bool ReadDigits(int minDigits, int maxDigits, int &value, int *count = nullptr) {
        int n = 0;
        long v = 0;
        while (n < maxDigits && FPos < FText.size() && IsDigitAscii(FText[FPos])) {
            v = v * 10 + (FText[FPos] - u'0');
            ++FPos;
            ++n;
        }
        if (count)
            *count = n;
        value = static_cast<int>(v);
        if (FStyles & dsAllowInnerWhite)
            return n >= std::min(1, minDigits);
        return n >= minDigits;
    }

    // Symbols such as "-", "." and "/" all pass as date separators. The colon and the culture's
    // time separator are left out so that "10:30" isn't read as a day and month.
    bool IsLenientDateSeparator(char16_t c) const {
        return !CharIsLetter(c) && !IsDigitAscii(c) && c != FInfo.TimeSeparator && c != u':';
    }

    static bool Set(int &field, int value) {
        if (field >= 0)
            return false; // the same field twice
        field = value;
        return true;
    }

    // Checks the form of an offset such as "+09:00" or "+0900" and moves past it. The numbers are
    // not stored in FFields, so the resulting time is the one written in the text, not shifted.
    bool ReadOffset(int hourMin, int hourMax, bool minutes, bool optionalMinutes) {
        if (FPos >= FText.size() || (FText[FPos] != u'+' && FText[FPos] != u'-'))
            return false;
        ++FPos;
        int h;
        if (!ReadDigits(hourMin, hourMax, h))
            return false;
        if (!minutes)
            return true;
        if (FPos < FText.size() && (FText[FPos] == FInfo.TimeSeparator || FText[FPos] == u':'))
            ++FPos;
        int m, n;
        std::size_t save = FPos;
        if (!ReadDigits(2, 2, m, &n)) {
            FPos = save;
            return optionalMinutes && n == 0;
        }
        return true;
    }

    // Matches one pattern element at FPos and advances both positions. Quotes, escapes and "%"
    // come before the blank handling, so a quoted blank is compared exactly. On false the
    // positions may have moved, which is harmless because Run gives up on that pattern.
    bool Step(std::u16string_view pat, std::size_t &pp) {
        char16_t c = pat[pp];
        if (c == u'\'' || c == u'"') {
            std::size_t end = pat.find(c, pp + 1);
            if (end == std::u16string_view::npos)
                end = pat.size();
            std::u16string_view literal = pat.substr(pp + 1, end - pp - 1);
            if (FText.substr(FPos, literal.size()) != literal)
                return false;
            FPos += literal.size();
            pp = end + 1;
            return true;
        }
        if (c == u'\\') {
            if (pp + 1 >= pat.size() || FText[FPos] != pat[pp + 1])
                return false;
            ++FPos;
            pp += 2;
            return true;
        }
        if (c == u'%') {
            ++pp;
            return true;
        }
        char16_t t = FText[FPos];
        // In lenient mode a stretch of blanks and commas in the text matches whatever blanks the
        // pattern has here, even none. A comma starts such a stretch only where the pattern has a
        // slash or a blank.
        if (IsWhite(t) || (!FExact && t == u',' && (c == u'/' || IsWhite(c)))) {
            if (!FExact || (FStyles & dsAllowInnerWhite)) {
                while (FPos < FText.size() && (IsWhite(FText[FPos]) || FText[FPos] == u','))
                    ++FPos;
                while (pp < pat.size() && (IsWhite(pat[pp]) || pat[pp] == u','))
                    ++pp;
                // Blanks alone can stand for a date separator. In "May 6, 2024" against
                // "MMMM/d/yyyy" both slashes are dropped this way; in "6 - May" the slash stays,
                // to match the hyphen in the next step.
                if (pp < pat.size() && pat[pp] == u'/' && !(FPos < FText.size() && IsLenientDateSeparator(FText[FPos])))
                    ++pp;
                return true;
            }
            // In exact mode each blank in the text needs a blank in the pattern, one for one.
            if (!IsWhite(c))
                return false;
            ++FPos;
            ++pp;
            return true;
        }
        std::size_t n = 1;
        while (pp + n < pat.size() && pat[pp + n] == c)
            ++n;
        const int count = static_cast<int>(n);
        switch (c) {
        case u'd':
            pp += n;
            // One or two letters read the day number; longer runs read a day name, which doesn't
            // set the day but is checked against the date in Compose.
            if (count <= 2) {
                int v;
                return ReadDigits(count == 1 ? 1 : 2, 2, v) && Set(FFields.Day, v);
            } else {
                int i = count == 3 ? MatchName(*FInfo.ShortDays, *InvariantInfo().ShortDays)
                                   : MatchName(*FInfo.LongDays, *InvariantInfo().LongDays);
                return i >= 0 && Set(FFields.DayOfWeek, i);
            }
        case u'M': {
            pp += n;
            int v = -1;
            std::size_t save = FPos;
            if (FExact) {
                if (count <= 2) {
                    if (!ReadDigits(count, 2, v))
                        return false;
                } else {
                    int i = count == 3 ? MatchName(*FInfo.ShortMonths, *InvariantInfo().ShortMonths)
                                       : MatchName(*FInfo.LongMonths, *InvariantInfo().LongMonths);
                    if (i < 0)
                        return false;
                    v = i + 1;
                }
                return Set(FFields.Month, v);
            }
            if (count == 2)
                return false;
            // In lenient mode M takes digits only, MMMM digits or a name, and MMM a name only.
            // That is how "d/MMM/yyyy" in a month-first list accepts "6 May 2024" without reading
            // "13/5/2024" as 13 May.
            if (count == 1 || count == 4) {
                if (ReadDigits(1, 2, v))
                    return Set(FFields.Month, v);
                FPos = save;
                if (count == 1)
                    return false;
            }
            // Long names go first because MatchName doesn't check what follows: "Jan" would match
            // the start of "January" and leave "uary" behind.
            int i = MatchName(*FInfo.LongMonths, *InvariantInfo().LongMonths);
            if (i < 0)
                i = MatchName(*FInfo.ShortMonths, *InvariantInfo().ShortMonths);
            return i >= 0 && Set(FFields.Month, i + 1);
        }
        case u'y': {
            pp += n;
            int v, digits;
            // Lenient yyyy needs three digits at least, so "24/5/6" fails those patterns and is
            // left to the ones with yy. Exact mode wants all four unless dsAllowInnerWhite relaxes
            // it.
            int lo = count == 1 ? 1 : (count == 2 ? 2 : (FExact ? 4 : 3));
            int hi = count <= 2 ? 2 : 4;
            if (!ReadDigits(lo, hi, v, &digits))
                return false;
            FFields.YearDigits = digits;
            return Set(FFields.Year, v);
        }
        case u'h':
        case u'H': {
            pp += n;
            int v;
            if (!ReadDigits(count == 1 ? 1 : 2, 2, v))
                return false;
            // On the 12-hour clock 12 is stored as 0, so that adding 12 for PM gives 12 at noon
            // and leaves 0 at midnight.
            if (c == u'h') {
                if (v >= 13)
                    return false;
                if (v == 12)
                    v = 0;
            } else {
                // Exact mode doesn't combine a 24-hour field with a designator read before it; one
                // read afterwards is judged in Compose with the help of UsedH.
                if (v > 23 || (FExact && FFields.AmPm != 0))
                    return false;
                FFields.UsedH = true;
            }
            return Set(FFields.Hour, v);
        }
        case u'm':
        case u's': {
            pp += n;
            int v;
            if (!ReadDigits(count == 1 ? 1 : 2, 2, v) || v >= 60)
                return false;
            return Set(c == u'm' ? FFields.Minute : FFields.Second, v);
        }
        case u'f':
        case u'F': {
            pp += n;
            if (count > 7)
                return false;
            int digits = 0;
            double value = 0, scale = 1;
            while (digits < count && FPos < FText.size() && IsDigitAscii(FText[FPos])) {
                value = value * 10 + (FText[FPos] - u'0');
                scale *= 10;
                ++digits;
                ++FPos;
            }
            // Lower-case f needs as many digits as letters, unless dsAllowInnerWhite is set and
            // there is at least one; F accepts fewer, even none.
            if (c == u'f' && digits < count && !((FStyles & dsAllowInnerWhite) && digits > 0))
                return false;
            // Digits beyond the run are dropped, so ".f" would read ".25" as 0.2. This is why the
            // lists put longer fractions before shorter ones.
            while (FPos < FText.size() && IsDigitAscii(FText[FPos]))
                ++FPos;
            FFields.Fraction = value / scale;
            return true;
        }
        case u't': {
            pp += n;
            const std::u16string *candidates[] = {&FInfo.PM, &FInfo.AM, FExact ? nullptr : &InvariantInfo().PM,
                                                  FExact ? nullptr : &InvariantInfo().AM};
            for (int i = 0; i < 4; ++i) {
                const std::u16string *d = candidates[i];
                if (!d || d->empty())
                    continue;
                // A single t compares just the first character of the designator.
                std::u16string_view want = count == 1 ? std::u16string_view(*d).substr(0, 1) : std::u16string_view(*d);
                if (MatchesAt(want)) {
                    FPos += want.size();
                    FFields.AmPm = i % 2 == 0 ? 2 : 1;
                    return true;
                }
            }
            // Where the culture has no AM text, the element consumes nothing as long as no letter
            // follows. Exact mode then treats the hour as AM.
            if (FInfo.AM.empty() && !CharIsLetter(FText[FPos])) {
                if (FExact)
                    FFields.AmPm = 1;
                return true;
            }
            return false;
        }
        case u'z':
            pp += n;
            return count == 1 ? ReadOffset(1, 2, false, false)
                              : (count == 2 ? ReadOffset(2, 2, false, false) : ReadOffset(2, 2, true, false));
        case u'K':
            pp += n;
            if (FText[FPos] == u'Z') {
                ++FPos;
                return true;
            }
            if (FText[FPos] == u'+' || FText[FPos] == u'-')
                return ReadOffset(2, 2, true, false);
            return true;
        case u'Z':
            pp += n;
            if (FText[FPos] != u'Z')
                return false;
            ++FPos;
            return true;
        // GMT is matched as one unit; a G on its own is an ordinary literal.
        case u'G':
            if (pat.substr(pp).starts_with(u"GMT")) {
                pp += 3;
                if (!FText.substr(FPos).starts_with(u"GMT"))
                    return false;
                FPos += 3;
                return true;
            }
            ++pp;
            if (FText[FPos] != u'G')
                return false;
            ++FPos;
            return true;
        case u'/':
            ++pp;
            if (FExact ? t != FInfo.DateSeparator : !IsLenientDateSeparator(t))
                return false;
            ++FPos;
            return true;
        case u':':
            ++pp;
            if (t != FInfo.TimeSeparator && (FExact || t != u':'))
                return false;
            ++FPos;
            return true;
        case u'.':
            if (t == u'.') {
                ++FPos;
                ++pp;
                return true;
            }
            // An optional fraction is missing in mid-pattern, so the dot and its F letters are
            // passed over without consuming text.
            if (pp + 1 < pat.size() && pat[pp + 1] == u'F') {
                pp += 1;
                while (pp < pat.size() && pat[pp] == u'F')
                    ++pp;
                return true;
            }
            return false;
        default:
            ++pp;
            if (t != c)
                return false;
            ++FPos;
            return true;
        }
    }

    // Turns the collected fields into a value, or returns false if they don't form a real date and
    // time.
    bool Compose(double &value) {
        TFields &f = FFields;
        int hour = f.Hour < 0 ? 0 : f.Hour, minute = f.Minute < 0 ? 0 : f.Minute;
        int second = f.Second < 0 ? 0 : f.Second;
        TCalendarTime t;
        // A text with no date part gets today's date, unless dsNoCurrentDateDefault leaves t with
        // its initial date.
        if (f.Year < 0 && f.Month < 0 && f.Day < 0) {
            if (!(FStyles & dsNoCurrentDateDefault))
                t = DecodeDateTime(Date());
        } else {
            t.Day = f.Day < 0 ? 1 : f.Day;
            t.Month = f.Month < 0 ? 1 : f.Month;
            if (f.Year < 0)
                t.Year = DecodeDateTime(Date()).Year;
            else
                t.Year = f.YearDigits <= 2 ? f.Year + (f.Year < 30 ? 2000 : 1900) : f.Year;
        }
        // In lenient mode the H patterns also serve 12-hour texts: "12:30 AM" becomes 0:30 and
        // "1:05:30 PM" 13:05:30, while "15:00 PM" stays at 15. Exact mode rejects the first two
        // when the hour came from H.
        if (f.AmPm == 1) {
            if (hour > 11 && FExact && f.UsedH)
                return false;
            if (hour == 12)
                hour = 0;
        } else if (f.AmPm == 2 && hour < 12) {
            if (FExact && f.UsedH)
                return false;
            hour += 12;
        }
        // The month is checked before DaysInMonth is called with it. 2023/2/29 is rejected here
        // and not carried over into March.
        if (t.Year < 1 || t.Year > 9999 || t.Month < 1 || t.Month > 12 || t.Day < 1 ||
            t.Day > DaysInMonth(t.Year, t.Month) || hour > 23 || minute > 59 || second > 59)
            return false;
        // Rounds to the nearest millisecond, 0.1236 to 124, but cuts above 0.999, because rounding
        // 0.9996 would give 1000, which doesn't fit the field.
        double ms = f.Fraction > 0.999 ? std::trunc(f.Fraction * 1000) : std::nearbyint(f.Fraction * 1000);
        t.Hour = hour;
        t.Minute = minute;
        t.Second = second;
        t.Millisecond = static_cast<int>(ms);
        if (t.Millisecond > 999)
            t.Millisecond = 999;
        if (!TryEncodeDateTime(t, value))
            return false;
        // DecodeDateTime counts days from 1 for Sunday, the field from 0. "Monday 2024/5/6"
        // decodes to 2, less 1 is 1, which agrees; another day name makes the match fail.
        if (f.DayOfWeek >= 0 && DecodeDateTime(value).DayOfWeek - 1 != f.DayOfWeek)
            return false;
        return true;
    }

    std::u16string_view FText;
    const TDateTimeFormatInfo &FInfo;
    bool FExact;
    int FStyles;
    // Stays at or below FText.size(), which the substr calls rely on.
    std::size_t FPos = 0;
    TFields FFields;
};

// Returns a string of its own, which the callers keep in a local for as long as the matcher views
// it.
std::u16string ApplyTrimStyles(std::u16string_view text, int styles) {
    std::u16string s(text);
    if (styles & dsTrimLeading)
        s = StrTrimLeft(s);
    if (styles & dsTrimTrailing)
        s = StrTrimRight(s);
    return s;
}

// 0: parsed; otherwise the failure message.
const char16_t *Lenient(std::u16string_view input, const TFormatSettingsRecord &settings, int styles, double &value,
                        std::u16string &orderMessage) {
    // Set first so that every failing return leaves DateParseFailure in the output.
    value = DateParseFailure;
    std::u16string text = ApplyTrimStyles(input, styles);
    if (text.empty())
        return u"String was not recognized as a valid DateTime.";
    TDateTimeFormatInfo info(settings);
    const TPatterns &dates = CandidateDatePatterns(info.PatternB);
    if (dates.empty())
        return u"There is no valid date time format.";
    TMatcher m(text, info, false, styles);
    double v;
    for (const std::u16string &p : dates) {
        TMatch r = m.Run(p, u"", v);
        if (r == TMatch::Ok) {
            value = v;
            return nullptr;
        }
        // The date fitted and more text follows, so each time pattern is tried behind the same
        // date pattern, as for "2024/5/6 10:30".
        if (r == TMatch::CleanBoundary)
            for (const std::u16string &t : TimePatterns)
                if (m.Run(p, t, v) == TMatch::Ok) {
                    value = v;
                    return nullptr;
                }
    }
    // Texts such as "5/6" depend on the order of day and month, so a short date lacking either
    // ends the attempt before partial dates and times are tried. The message is built in the
    // caller's string because the returned pointer must stay valid after this function ends.
    const std::u16string &a = info.PatternA;
    if (a.find(u'd') == std::u16string::npos ||
        (a.find(u'M') == std::u16string::npos && a.find(u'm') == std::u16string::npos)) {
        orderMessage = u"Order of month and date is not defined by " + a;
        return orderMessage.c_str();
    }
    TPatterns partial = PartialDatePatterns(a);
    for (const std::u16string &p : partial)
        if (m.Run(p, u"", v) == TMatch::Ok) {
            value = v;
            return nullptr;
        }
    // Last come texts that begin with a time, alone or followed by a partial or a full date, such
    // as "10:30 2024/5/6".
    for (const std::u16string &t : TimePatterns) {
        TMatch r = m.Run(t, u"", v);
        if (r == TMatch::Ok) {
            value = v;
            return nullptr;
        }
        if (r != TMatch::CleanBoundary)
            continue;
        for (const std::u16string &p : partial)
            if (m.Run(t, p, v) == TMatch::Ok) {
                value = v;
                return nullptr;
            }
        for (const std::u16string &p : dates)
            if (p.back() != u'T' && m.Run(t, p, v) == TMatch::Ok) {
                // Patterns ending in T are left out, as that T introduces a time and here the date
                // comes last.
                value = v;
                return nullptr;
            }
    }
    return u"String was not recognized as a valid DateTime.";
}

} // namespace

// On failure the value is DateParseFailure and the message is dropped.
bool TryParseDateTime(std::u16string_view text, const TFormatSettingsRecord &settings, int styles, double &value) {
    std::u16string message;
    return Lenient(text, settings, styles, value, message) == nullptr;
}

// The error may point into message, so message has to live until the exception is built.
double ParseDateTime(std::u16string_view text, const TFormatSettingsRecord &settings, int styles) {
    std::u16string message;
    double value;
    if (const char16_t *error = Lenient(text, settings, styles, value, message))
        throw EConvertError(error);
    return value;
}

// Tries the patterns in the caller's order and skips blank ones. Text left over after a pattern is
// a failure here, even at a clean boundary.
bool TryParseDateTimeExact(std::u16string_view input, std::span<const std::u16string> patterns,
                           const TFormatSettingsRecord &settings, double &value, int styles) {
    value = DateParseFailure;
    std::u16string text = ApplyTrimStyles(input, styles);
    if (text.empty())
        return false;
    TDateTimeFormatInfo info(settings);
    TMatcher m(text, info, true, styles);
    for (const std::u16string &p : patterns) {
        if (StrTrim(p).empty())
            continue;
        double v;
        if (m.Run(p, u"", v) == TMatch::Ok) {
            value = v;
            return true;
        }
    }
    return false;
}

// The mode selects the settings; a text with only a time is not tied to today's date.
double TextToDateTime(std::u16string_view text, int mode) {
    return ParseDateTime(text, SettingsForMode(mode), dsNoCurrentDateDefault);
}

bool TryTextToDateTime(std::u16string_view text, double &value) {
    return TryParseDateTime(text, CurrentFormatSettings().Settings(), dsNoCurrentDateDefault, value);
}

bool TryTextToDateTimeExact(std::u16string_view text, std::span<const std::u16string> patterns, double &value) {
    return TryParseDateTimeExact(text, patterns, CurrentFormatSettings().Settings(), value, dsNoCurrentDateDefault);
}

// Patterns run from the longest fraction to none, so for "2024-05-06T10:30:00.25Z" the longer ones
// fail for lack of digits and "ss.ffK" gives 250 ms. The K also accepts an offset or nothing.
// Invariant settings keep the result independent of the current culture.
double ParseIso8601Date(std::u16string_view text) {
    static const std::u16string patterns[] = {u"yyyy-MM-ddTHH:mm:ss.fffffffK",
                                              u"yyyy-MM-ddTHH:mm:ss.ffffffK",
                                              u"yyyy-MM-ddTHH:mm:ss.fffffK",
                                              u"yyyy-MM-ddTHH:mm:ss.ffffK",
                                              u"yyyy-MM-ddTHH:mm:ss.fffK",
                                              u"yyyy-MM-ddTHH:mm:ss.ffK",
                                              u"yyyy-MM-ddTHH:mm:ss.fK",
                                              u"yyyy-MM-ddTHH:mm:ssK",
                                              u"yyyy-MM-ddTHH:mmK",
                                              u"yyyy-MM-dd"};
    double value;
    if (!TryParseDateTimeExact(text, patterns, InvariantFormatSettings().Settings(), value, dsNoCurrentDateDefault))
        throw Exception(u"Can't parse the ISO8601 Date \"" + std::u16string(text) + u"\"");
    return value;
}

} // namespace sheet
