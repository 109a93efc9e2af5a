// Number and date texts of cells, date serials and file times.
#include "sheet/model/values/NumberText.h"

#include <cmath>
#include <limits>

#include "platform/system/DateTime.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/DateTimeFormat.h"
#include "sheet/model/core/DateTimeParse.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Converts between cell text, date values and the serials of spreadsheet files, and holds a few
// array comparisons and file time conversions. Number text first loses its parentheses, percent
// sign and currency, and only the remainder is converted; the flags found on the way are applied
// afterwards. Date text becomes a date value, which the serial functions then shift into the 1900
// or 1904 system, with DateOutOfRange as their common range check. Reading date text follows the
// current format settings, while the texts for files use the invariant ones.
bool OnlyChars(std::u16string_view text, std::u16string_view allowed) {
    // An empty text passes. The currency tests rely on this, as "$5" has nothing before its
    // symbol; IsDigitText excludes it itself.
    return text.find_first_not_of(allowed) == std::u16string_view::npos;
}

bool IsDigitText(std::u16string_view text) {
    return !text.empty() && OnlyChars(text, u"0123456789");
}

// An integer text; longer than two digits it may not start with "0".
bool ReadTimeInteger(std::u16string_view text, int &value) {
    // Nine digits at most keep the value within a 32-bit int. "05" passes and "005" does not.
    if (!IsDigitText(text) || (text.size() > 2 && text[0] == u'0') || text.size() > 9)
        return false;
    value = TextToInt(text);
    return true;
}

constexpr double FileTimeEpoch = -109205.0; // 1601-01-01
constexpr std::int64_t MsPerDay = 86400000;

// Expects msOfDay from 0 to 86399999. The time is split with integer arithmetic, so 3723004
// becomes 1:02:03.004 with no rounding of a day fraction.
double DateFromDayNumber(double dayNumber, std::int64_t msOfDay) {
    TCalendarTime t = DecodeDateTime(dayNumber);
    t.Hour = static_cast<int>(msOfDay / 3600000);
    t.Minute = static_cast<int>(msOfDay / 60000 % 60);
    t.Second = static_cast<int>(msOfDay / 1000 % 60);
    t.Millisecond = static_cast<int>(msOfDay % 1000);
    return EncodeDateTime(t);
}

// Length decides before content, so {9} sorts before {1, 2}; for equal lengths the first differing
// element decides.
template <class T, class C>
int CompareArrays(const std::optional<std::vector<T>> &a, const std::optional<std::vector<T>> &b, C compare) {
    // At least one side is missing here, so a present a means that b is the missing one.
    if (!a || !b)
        return a ? 1 : (b ? -1 : 0);
    if (int c = CompareInt(static_cast<std::int64_t>(a->size()), static_cast<std::int64_t>(b->size())))
        return c;
    for (std::size_t i = 0; i < a->size(); ++i)
        if (int c = compare((*a)[i], (*b)[i]))
            return c;
    return 0;
}

} // namespace

// The order of the steps matters, since each works on what the one before left: "($5%)" becomes
// "$5%" with Negative, then "$5" with Percent, then "5" with Currency.
TNumberDecorations ParseNumberDecorations(std::u16string_view text, const TFormatSettingsRecord &settings,
                                          std::u16string &cleaned) {
    TNumberDecorations flags;
    std::u16string lower = StrToLowerInvariant(text);
    std::size_t e = lower.find(u'e');
    // Set by any "e" after the first character, so it means something only once the text has
    // proved to be a number.
    flags.HasExponent = e != std::u16string::npos && e > 0;
    const std::u16string &currency = settings.CurrencyString;
    std::u16string s = StrTrim(text);
    if (s.size() >= 2 && s.front() == u'(' && s.back() == u')') {
        std::u16string inner = StrTrim(std::u16string_view(s).substr(1, s.size() - 2));
        // The parentheses count as a minus only before a digit, the currency, "%" or the decimal
        // separator. "(-5)" keeps them and does not set Negative.
        if (!inner.empty() && (CharIsDigit(inner[0]) || (!currency.empty() && inner.starts_with(currency)) ||
                               inner[0] == u'%' || inner[0] == settings.DecimalSeparator)) {
            s = inner;
            flags.Negative = true;
        }
    }
    std::u16string t = StrTrim(s);
    if (!t.empty() && t.front() == u'%') {
        s = t.substr(1);
        flags.Percent = true;
    } else if (!t.empty() && t.back() == u'%') {
        s = t.substr(0, t.size() - 1);
        flags.Percent = true;
    }
    if (!currency.empty()) {
        // Trimmed again because removing the percent sign can leave a space, as in "$5 %".
        t = StrTrim(s);
        std::size_t p = t.find(currency);
        if (p != std::u16string::npos) {
            // Signed on purpose: for "5$" the limit len - clen - 3 is -2, which would wrap to a
            // huge number in unsigned arithmetic.
            long len = static_cast<long>(t.size()), clen = static_cast<long>(currency.size());
            // At most two characters, "-" or "(", may come before the symbol. In the branch below
            // at most two may follow it, and only if the settings place the currency after the
            // number.
            if (p < 3 && OnlyChars(std::u16string_view(t).substr(0, p), u"-(")) {
                s = StrTrim(t.erase(p, currency.size()));
                flags.Currency = true;
            } else if (static_cast<long>(p) > len - clen - 3 &&
                       (settings.CurrencyFormat == 1 || settings.CurrencyFormat == 3) &&
                       OnlyChars(std::u16string_view(t).substr(p + currency.size()), u"-)")) {
                s = StrTrim(t.erase(p, currency.size()));
                flags.Currency = true;
            }
        }
    }
    // Closes the gap that a removed symbol can leave: "-$ 5" became "- 5" and now becomes "-5".
    if (s.size() > 1 && s[0] == u'-' && CharIsWhiteSpace(s[1]))
        s = u"-" + StrTrim(std::u16string_view(s).substr(1));
    cleaned = s;
    return flags;
}

bool TryParseNumber(std::u16string_view text, bool useCurrentSettings, double &value) {
    TNumberDecorations flags;
    return TryParseNumber(text, useCurrentSettings, value, flags);
}

bool TryParseNumber(std::u16string_view text, bool useCurrentSettings, double &value, TNumberDecorations &flags) {
    const TFormatSettingsRecord &settings = SettingsForMode(useCurrentSettings ? 1 : 0);
    std::u16string cleaned;
    flags = ParseNumberDecorations(text, settings, cleaned);
    value = 0;
    // A lone decimal separator has no digits and is refused before the conversion sees it.
    if (cleaned.size() == 1 && cleaned[0] == settings.DecimalSeparator)
        return false;
    if (!TryTextToFloat(cleaned, value, settings))
        return false;
    // The flags are applied to the converted number: "(5%)" gives 5, then 0.05, then -0.05.
    if (flags.Percent)
        value /= 100;
    if (flags.Negative)
        value = -value;
    return true;
}

namespace {

// The date must fit both date systems, as the caller's system is not known here. The 1904 check
// sets the lower limit and the 1900 check the upper one.
bool AcceptDate(double value) {
    return !DateOutOfRange(false, -1, value) && !DateOutOfRange(true, -1, value);
}

} // namespace

bool TryParseDateText(std::u16string_view text, double &dateTime) {
    // Callers find this marker in dateTime after any failure; the result is built in v and copied
    // only on success.
    dateTime = DateParseFailure;
    if (StrTrim(text).empty())
        return false;
    double v;
    bool ok = TryTextToDateTime(text, v);
    // The second attempt takes elapsed times that run past a day, such as "27:30", and is made
    // only if the text has a time separator.
    if (!ok && text.find(CurrentFormatSettings().Settings().TimeSeparator) != std::u16string_view::npos)
        TryParseTimeText(text, v, ok);
    if (!ok || !AcceptDate(v))
        return false;
    dateTime = v;
    return true;
}

bool TryParseDateText(std::u16string_view text, std::span<const std::u16string> formats, double &dateTime) {
    dateTime = DateParseFailure;
    if (text.empty())
        return false;
    double v;
    if (!TryTextToDateTimeExact(text, formats, v) || !AcceptDate(v))
        return false;
    dateTime = v;
    return true;
}

// Reads "h:m", "h:m:s" and "m:s.f". On failure ok is false and dateTime keeps its old value.
void TryParseTimeText(std::u16string_view text, double &dateTime, bool &ok) {
    ok = false;
    const TFormatSettingsRecord &s = CurrentFormatSettings().Settings();
    const char16_t sep = s.TimeSeparator;
    std::size_t first = text.find(sep);
    if (first == std::u16string_view::npos)
        return;
    int hours, minutesInt;
    double minutes = 0, seconds = 0;
    if (!ReadTimeInteger(text.substr(0, first), hours) || hours > 9999)
        return;
    std::u16string_view rest = text.substr(first + 1);
    std::size_t second = rest.find(sep);
    if (second != std::u16string_view::npos) {
        std::u16string_view secText = rest.substr(second + 1);
        // Nothing after the second separator counts as zero seconds, so "1:30:" is 1:30:00.
        if (!secText.empty()) {
            std::size_t dec = secText.find(s.DecimalSeparator);
            if (dec == 0 || (dec != std::u16string_view::npos && dec > 2 && secText[0] == u'0'))
                return;
            if (!TryTextToFloat(secText, seconds, s) || seconds < 0 || seconds > 9999)
                return;
        }
        if (!ReadTimeInteger(rest.substr(0, second), minutesInt))
            return;
        minutes = minutesInt;
    } else {
        std::size_t dec = rest.find(s.DecimalSeparator);
        if (dec != std::u16string_view::npos && dec > 0 && dec + 1 < rest.size()) {
            // "m:s.f": the first number is the minutes.
            if (!TryTextToFloat(rest, seconds, s))
                return;
            // In "5:30.5" the 5 was read as hours; it moves to the minutes, giving 330.5 seconds
            // in all.
            minutes = hours;
            hours = 0;
        } else if (!TryTextToFloat(rest, minutes, s)) {
            return;
        }
    }
    // Minutes above 59 are allowed and carry over, so "1:90:00" is two and a half hours. A total
    // below 10000 hours keeps the serial under 417, where the conversion below cannot go out of
    // range.
    if (minutes < 0 || minutes > 9999 || hours + minutes / 60 + seconds / 3600 >= 10000)
        return;
    // The fraction is treated as a 1900 serial: "12:00" is 0.5 and comes out as date value 1.5,
    // which DateTimeToSerial turns back into 0.5.
    dateTime = SerialToDateTime(false, hours / 24.0 + minutes / 1440 + seconds / 86400);
    ok = true;
}

bool DateOutOfRange(bool date1904, int direction, double v) {
    // Stops NaN, infinities and far-off values before any shifting; the margin of twice the offset
    // leaves the exact decision to the test below.
    if (std::isnan(v) || v > MaxDateValue + 2 * Date1904Offset || v < MinDateValue - 2 * Date1904Offset)
        return true;
    // Checks the converted value, not the input. In the 1904 system serial 2957003 becomes 2958465
    // and passes, while 2957004 reaches 2958466 and fails.
    double w = date1904 ? v + direction * Date1904Offset : (v < 60 ? v + direction : v);
    return !(MinDateValue < w && w < MaxDateValue);
}

namespace {

// The limits are written out here, so they must be changed together with MinDateValue and
// MaxDateValue.
[[noreturn]] void RaiseDateRange(double value) {
    RaiseCoreError(5, {u"Date", value, -657435, 2958466});
}

// Serial 60 is the 1900-02-29 that never was, so every day before 1900-03-01 (date value 61) moves
// down by one, 1900-02-28 included; SerialToDateTime reads them back the same way.
double ToSerial(bool date1904, double lowerBound, double value) {
    // The 1904 system starts after the false leap day and needs just the offset: date value 1462,
    // 1904-01-01, is serial 0.
    if (date1904)
        return value - Date1904Offset;
    // Date value 60 (1900-02-28) gives 59 and 61 gives 61, so no whole day gives serial 60. Values
    // up to lowerBound are not moved.
    return value > lowerBound && value < 61 ? value - 1 : value;
}

} // namespace

double DateTimeToSerial(bool date1904, double value) {
    return DateTimeToSerialChecked(date1904, true, value);
}

// allowSmall decides whether values above 0 and up to 1 move down too: 0.5 gives -0.5 with it and
// stays 0.5 without it.
double DateTimeToSerialChecked(bool date1904, bool allowSmall, double value) {
    if (DateOutOfRange(date1904, -1, value))
        RaiseDateRange(value);
    return ToSerial(date1904, allowSmall ? 0 : 1, value);
}

bool TryDateTimeToSerial(bool date1904, double &serial, double value) {
    // A value below 1 is a time of day and stays as it is; 1899-12-31 (value 1) is serial 0, the
    // day before 1900-01-01, as DATE(1900,1,0) gives it.
    serial = !date1904 && value >= 1 && value < 61 ? value - 1 : ToSerial(date1904, 1, value);
    // The serial has been written even when this returns false, so callers must test the result
    // before using it.
    return !DateOutOfRange(date1904, -1, value);
}

double SerialToDateTime(bool date1904, double serial) {
    double value;
    if (!TrySerialToDateTime(date1904, value, serial))
        RaiseDateRange(serial);
    return value;
}

namespace {

// The serial as its ISO text shows it.
double ToMillisecond(double serial) {
    return std::nearbyint(serial * 86400000.0) / 86400000.0;
}

} // namespace

std::u16string DateToIsoText(bool date1904, double serial) {
    TFormatSettingsRecord invariant;
    CopyInvariantSettings(invariant);
    // A time a fraction of a millisecond before midnight is shown as the next day.
    serial = ToMillisecond(serial);
    // Taken from the rounded serial, so a time that rounds up to 1 is no longer a time alone.
    const bool timeOnly = serial >= 0 && serial < 1;
    const bool wholeDay = !timeOnly && serial == std::floor(serial);
    // A time alone skips the conversion, which would add a day in the 1900 system and 1462 days in
    // the 1904 one.
    const double value = timeOnly ? serial : SerialToDateTime(date1904, serial);
    return FormatDateTimePattern(timeOnly   ? u"HH':'mm':'ss.zzz"
                                 : wholeDay ? u"yyyy'-'MM'-'dd"
                                            : u"yyyy'-'MM'-'dd'T'HH':'mm':'ss.zzz",
                                 invariant, value);
}

bool HasIsoDateText(bool date1904, double serial) {
    // Rounded in the same way as in DateToIsoText, so that both judge the same value.
    const double shown = ToMillisecond(serial);
    // Written as a negation so that NaN is refused along with negative serials.
    if (!(shown >= 0))
        return false;
    if (shown < 1)
        return true;
    if (!date1904 && shown >= 60 && shown < 61)
        return false;
    return !DateOutOfRange(date1904, 1, shown);
}

bool TrySerialToDateTime(bool date1904, double &value, double serial) {
    if (DateOutOfRange(date1904, 1, serial)) {
        value = 0;
        return false;
    }
    // Serials 59 and 60 both become date value 60, so the false leap day reads as 1900-02-28 and
    // does not survive a round trip.
    value = date1904 ? serial + Date1904Offset : (serial < 60 ? serial + 1 : serial);
    return true;
}

bool IsValidSerial(bool date1904, double serial) {
    return !DateOutOfRange(date1904, 1, serial);
}

double TextToSerial(std::u16string_view text, bool date1904) {
    if (StrTrim(text).empty())
        return 0;
    double value = TextToDateTime(text, 0);
    double serial = DateTimeToSerial(date1904, value);
    // A text that carries no date (1899-12-30) is a time of day; with "-" or any date it is a full date.
    if (text.find(u'-') != std::u16string_view::npos || std::floor(value) != 0)
        return serial;
    // Taking the floor also works below zero: "12:00" is date value 0.5 and serial -0.5 in the
    // 1900 system, and -0.5 - (-1) restores 0.5. The 1904 serial -1461.5 gives 0.5 as well.
    return serial - std::floor(serial);
}

std::u16string SerialToXmlText(bool date1904, double serial) {
    double value = SerialToDateTime(date1904, serial);
    const TFormatSettingsRecord &inv = InvariantFormatSettings().Settings();
    // Serials 0 to 1 are times of day in the 1900 system; in the 1904 system they are 1904-01-01.
    if (!date1904 && serial >= 0 && serial < 1)
        return FormatDateTimePattern(u"HH':'mm':'ss.zzz", inv, value);
    // Tests the serial without rounding it, unlike DateToIsoText, so a serial a hair below a whole
    // day keeps the form with a time.
    if (serial != std::floor(serial))
        return FormatDateTimePattern(u"yyyy'-'MM'-'dd'T'HH':'mm':'ss.zzz", inv, value);
    return FormatDateTimePattern(u"yyyy'-'MM'-'dd", inv, value);
}

// Appends "Z" without any conversion, so the value must already be in UTC; fractions of a second
// are not written.
std::u16string DateTimeToUtcText(double value) {
    return FormatDateTimePattern(u"yyyy'-'MM'-'dd'T'HH':'mm':'ss'Z'", InvariantFormatSettings().Settings(), value);
}

std::u16string FormatZoneOffset(int value, bool withSign) {
    // Widened before taking the absolute value, as the smallest int has no positive counterpart.
    // -5 gives "-05" and 0 gives "+00"; without the sign, -5 and 5 look the same.
    std::u16string digits = StrPadLeft(IntToString(std::abs(static_cast<std::int64_t>(value))), 2, u'0');
    if (!withSign)
        return digits;
    return (value < 0 ? u"-" : u"+") + digits;
}

double FileTimeToDateTime(std::int64_t ticks) {
    std::int64_t ms = ticks / 10000;
    std::int64_t days = ms / MsPerDay, rest = ms % MsPerDay;
    // Division truncates toward zero, so times before 1601 leave a negative remainder. For -1 ms,
    // day 0 and rest -1 become day -1 and rest 86399999, the last millisecond of 1600.
    if (rest < 0) {
        rest += MsPerDay;
        --days;
    }
    return DateFromDayNumber(FileTimeEpoch + static_cast<double>(days), rest);
}

std::int64_t DateTimeToFileTime(double value) {
    TCalendarTime t = DecodeDateTime(value);
    double dayNumber = EncodeDate(t.Year, t.Month, t.Day);
    double ms =
        (dayNumber - FileTimeEpoch) * MsPerDay + ((t.Hour * 60.0 + t.Minute) * 60 + t.Second) * 1000 + t.Millisecond;
    ms = std::fabs(ms);
    // Tested in floating point before the integer multiplication, which could overflow; the limit
    // lies just below the 64-bit maximum of about 9.22e18.
    if (ms * 10000 >= 9.2e18)
        throw EIntOverflow();
    return static_cast<std::int64_t>(ms) * 10000;
}

bool BytesEqual(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool BytesMatchAt(std::span<const std::uint8_t> pattern, std::span<const std::uint8_t> data, std::size_t offset) {
    // The offset is tested first because the unsigned subtraction would wrap if it were past the
    // end. An empty pattern matches at any offset up to the end.
    if (offset > data.size() || data.size() - offset < pattern.size())
        return false;
    return std::equal(pattern.begin(), pattern.end(), data.begin() + offset);
}

bool BytesEqualRange(std::span<const std::uint8_t> a, std::int64_t aStart, std::span<const std::uint8_t> b,
                     std::int64_t bStart, std::int64_t length) {
    if (aStart < 0 || bStart < 0 || length < 0)
        return false;
    // The length is subtracted from the size instead of being added to the start, so huge
    // arguments cannot overflow the sum.
    if (aStart > static_cast<std::int64_t>(a.size()) - length || bStart > static_cast<std::int64_t>(b.size()) - length)
        return false;
    return std::equal(a.begin() + aStart, a.begin() + aStart + length, b.begin() + bStart);
}

int CompareIntArrays(const std::optional<std::vector<int>> &a, const std::optional<std::vector<int>> &b) {
    return CompareArrays(a, b, [](int x, int y) { return CompareInt(x, y); });
}

int CompareByteArrays(const std::optional<std::vector<std::uint8_t>> &a,
                      const std::optional<std::vector<std::uint8_t>> &b) {
    return CompareArrays(a, b, [](std::uint8_t x, std::uint8_t y) { return CompareByte(x, y); });
}

int CompareDoubleArrays(const std::optional<std::vector<double>> &a, const std::optional<std::vector<double>> &b) {
    return CompareArrays(a, b, CompareDouble);
}

int CompareStringArrays(const std::optional<std::vector<std::u16string>> &a,
                        const std::optional<std::vector<std::u16string>> &b) {
    return CompareArrays(a, b, [](const std::u16string &x, const std::u16string &y) {
        // Compares UTF-16 code units without regard to language or case, so "B" comes before "a".
        int c = x.compare(y);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    });
}

double PositiveRemainder(double value, double modulus) {
    // The inner fmod keeps the sign of value, so the modulus is added and the remainder taken
    // again: -1 with modulus 7 gives -1, then 6. For a positive modulus the result is at least 0
    // and below the modulus; a modulus of 0 gives NaN.
    return std::fmod(std::fmod(value, modulus) + modulus, modulus);
}

double RoundTo8Digits(double value) {
    return RoundDigits(8, value);
}

} // namespace sheet
