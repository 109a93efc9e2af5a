// The process-wide format settings and the number-to-text and text-to-number helpers that take a
// settings mode. Numbers are formatted in the C locale and then given the settings' separators, so
// the host's locale never leaks into file formats.
#include "sheet/model/core/FormatSettings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system/CodePage.h"
#include "sheet/model/core/DateTimeFormat.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Hash.h"

namespace sheet {

// Turns doubles into text by a pattern or by general rules, and text back into doubles, under the
// separators of a settings record. Process() holds the two shared settings objects, built on first
// use: an invariant one, and a current one that reads its record through a pointer, so replacing
// that record changes what its holders see. Formatting first gets plain digits with '.' and then
// puts in the record's separators; parsing goes the other way and rewrites the text for
// from_chars. This class is the friend that may build and rename the current object, whose
// constructor and fields are private.
class TCurrentSettingsAccess {
public:
    // Settings objects cannot be copied, so the returned one is constructed directly in the
    // variable it initialises. live is kept as a pointer and must outlive the result.
    static TZoduVerFormatSettings Make(std::u16string name, const TFormatSettingsRecord *live) {
        return TZoduVerFormatSettings(std::move(name), live);
    }
    // Name and identifier change together so that they cannot disagree; a name the table does not
    // know gives the identifier 0. The conventions themselves are not touched here.
    static void Rename(TZoduVerFormatSettings &s, std::u16string_view name) {
        s.FLocaleName = std::u16string(name);
        s.FLcid = LocaleNameToLcid(name);
    }
};

namespace {

// The result of the lookup is ignored, which holds only for names the table knows. The callers
// keep to that: StartupLocaleName returns either "" or a name that has just passed the same
// lookup.
TFormatSettingsRecord CultureOrInvariant(std::u16string_view name) {
    TFormatSettingsRecord r;
    TryCultureSettings(name, r);
    return r;
}

// The culture of the process at start: LANG's language and territory when the table knows them.
std::u16string StartupLocaleName() {
    const char *lang = std::getenv("LANG");
    if (!lang)
        return u"";
    std::string s(lang);
    // "ja_JP.UTF-8" becomes "ja_JP" here and "ja-JP" in the loop. Without a dot find gives npos
    // and the whole text stays.
    s = s.substr(0, s.find('.'));
    for (char &c : s)
        if (c == '_')
            c = '-';
    std::u16string name = Utf8ToUtf16(s);
    TFormatSettingsRecord unused;
    // An unknown name such as "C" falls back to "", the invariant culture.
    return !name.empty() && TryCultureSettings(name, unused) ? name : u"";
}

// The order of the members matters, as they are initialised from top to bottom: Live needs Name,
// and Current both copies Live and keeps its address. That address also means the struct must stay
// where it was built.
struct TProcessSettings {
    std::u16string Name = StartupLocaleName();
    TFormatSettingsRecord Live = CultureOrInvariant(Name);
    TZoduVerFormatSettings Current = TCurrentSettingsAccess::Make(Name, &Live);
    TZoduVerFormatSettings Invariant{u"", CultureOrInvariant(u"")};
};

// The static is built on the first call, and the language guards that one step against other
// threads. Later changes to Live or Current have no such guard.
TProcessSettings &Process() {
    static TProcessSettings settings;
    return settings;
}

// Widens unit by unit, which is right for 7-bit text only; the callers pass nothing but digits.
std::u16string Ascii(const char *s) {
    std::u16string out;
    for (; *s; ++s)
        out += static_cast<char16_t>(*s);
    return out;
}

// Only for NaN and the infinities: any other value would come out as INF or -INF. NaN is tested
// first because NaN < 0 is false and would end as INF. The words are the same under all settings.
std::u16string SpecialText(double x) {
    if (std::isnan(x))
        return u"NAN";
    return x < 0 ? u"-INF" : u"INF";
}

// Digits and decimal exponent of x rounded to `significant` digits: x = d.ddd * 10^exponent.
void DecimalDigits(double x, int significant, std::string &digits, int &exponent) {
    if (!std::isfinite(x)) { // "nan" and "inf" have no exponent to read
        digits.assign(1, '0');
        exponent = 0;
        return;
    }
    // to_chars writes what printf's "%.*e" writes, several times faster.
    char buf[400];
    // One byte is held back for the end mark written below, since to_chars does not write one. A
    // significant below 1 goes to snprintf instead, where the negative precision counts as left
    // out and gives six decimals.
    const std::to_chars_result written =
        significant >= 1
            ? std::to_chars(buf, buf + sizeof buf - 1, std::fabs(x), std::chars_format::scientific, significant - 1)
            : std::to_chars_result{buf, std::errc::value_too_large};
    if (written.ec == std::errc())
        *written.ptr = 0;
    else
        std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(x));
    // 1234.5 at 15 digits is written as "1.23450000000000e+03", which gives the digits "12345"
    // after trimming and the exponent 3. The exponent is read after rounding, so a carry is
    // included: 9.99 at 2 digits is "1.0e+01", hence "1" and 1.
    const char *e = std::strchr(buf, 'e');
    digits.clear();
    for (const char *p = buf; p < e; ++p)
        if (*p != '.')
            digits += *p;
    exponent = std::atoi(e + 1);
    // One digit always stays, so zero yields "0" and callers may read digits[0].
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
}

// minDigits counts the digits without the sign: -5 at two digits gives "-05", and 7 with plusSign
// gives "+07".
std::u16string ExponentText(int exponent, int minDigits, bool plusSign) {
    std::u16string out;
    if (exponent < 0)
        out += u'-';
    else if (plusSign)
        out += u'+';
    out += StrPadLeft(IntToString(std::abs(exponent)), minDigits, u'0');
    return out;
}

// Rounds to maxDecimals, then fills with zeros up to minDecimals only: 1.5e20 with 14 and 0 gives
// "1.5E+20", with a minimum of 2 it gives "1.50E+20". The separator is left out when no decimals
// remain.
std::u16string ScientificText(double x, int maxDecimals, int minDecimals, int exponentDigits, bool plusSign,
                              const TFormatSettingsRecord &settings) {
    std::string digits;
    int exponent;
    DecimalDigits(x, maxDecimals + 1, digits, exponent);
    std::u16string out;
    if (x < 0)
        out += u'-';
    out += static_cast<char16_t>(digits[0]);
    std::string frac = digits.substr(1);
    while (static_cast<int>(frac.size()) < minDecimals)
        frac += '0';
    if (!frac.empty()) {
        out += settings.DecimalSeparator;
        out += Ascii(frac.c_str());
    }
    out += u'E';
    out += ExponentText(exponent, exponentDigits, plusSign);
    return out;
}

// Checks the text by hand and builds a copy that from_chars can read, with '.' as the point and
// without '+', which from_chars refuses at the start. Thousand separators make it fail. With a
// decimal comma "+1,5" is passed on as "1.5". On failure the caller must not use x.
bool ParseFloat(std::u16string_view text, char16_t decimalSeparator, double &x) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] <= u' ')
        ++b;
    while (e > b && text[e - 1] <= u' ')
        --e;
    std::string s;
    bool digits = false, point = false, exponent = false, expDigits = false;
    for (std::size_t i = b; i < e; ++i) {
        char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            (exponent ? expDigits : digits) = true;
            s += static_cast<char>(c);
        } else if ((c == u'+' || c == u'-') && (i == b || (exponent && (text[i - 1] == u'e' || text[i - 1] == u'E')))) {
            if (c == u'-')
                s += '-';
        } else if (c == decimalSeparator && !point && !exponent) {
            point = true;
            s += '.';
        } else if ((c == u'e' || c == u'E') && digits && !exponent) {
            exponent = true;
            s += 'e';
        } else {
            return false;
        }
    }
    // Digits are needed before or after the point, and again after an E: ".", "" and "1e" fail
    // here.
    if (!digits || (exponent && !expDigits))
        return false;
    // A number outside the range of a double, such as "1e999", is reported by from_chars and
    // counts as malformed.
    auto r = std::from_chars(s.data(), s.data() + s.size(), x);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A separator goes wherever the number of digits still to come is a multiple of three, but not in
// front: "1234567" is split with 6 and 3 digits left, as 1,234,567. Empty digits give an empty
// text.
std::u16string GroupThousands(const std::string &intDigits, char16_t separator) {
    std::u16string out;
    int n = static_cast<int>(intDigits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += static_cast<char16_t>(intDigits[i]);
    }
    return out;
}

// Reads the section once into a prefix, a count of placeholders and a suffix, then formats x by
// the counts. Only the counts survive, not the places: "0.#0" works like "0.0#". Once a literal
// has followed the placeholders, a later "0" or "#" is literal text too. x must be finite.
std::u16string FormatSection(std::u16string_view section, const TFormatSettingsRecord &settings, double x,
                             bool withSign) {
    std::u16string prefix, suffix;
    int intZeros = 0, decZeros = 0, decHashes = 0, expDigits = 0;
    bool seenPoint = false, thousands = false, seenPlaceholder = false, exponent = false, expPlus = false;
    for (std::size_t i = 0; i < section.size(); ++i) {
        char16_t c = section[i];
        std::u16string &literal = seenPlaceholder ? suffix : prefix;
        if (c == u'\'' || c == u'"') {
            // A quote without its partner runs to the end of the section.
            std::size_t end = section.find(c, i + 1);
            if (end == std::u16string_view::npos)
                end = section.size();
            literal.append(section.substr(i + 1, end - i - 1));
            i = end;
        } else if (!exponent && (c == u'0' || c == u'#') && suffix.empty()) {
            seenPlaceholder = true;
            if (!seenPoint)
                intZeros += c == u'0';
            else if (c == u'0')
                ++decZeros;
            else
                ++decHashes;
        } else if (c == u'.' && !seenPoint && !exponent && suffix.empty()) {
            seenPoint = true;
            seenPlaceholder = true;
        } else if (c == u',' && !seenPoint && seenPlaceholder && suffix.empty()) {
            // Where the comma stands among the integer placeholders does not matter; a comma
            // before the first one is literal text.
            thousands = true;
        } else if ((c == u'E' || c == u'e') && seenPlaceholder && !exponent && i + 1 < section.size() &&
                   (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            // An E counts as an exponent only with a sign behind it; otherwise it is a literal.
            // The zeros after the sign give the least number of exponent digits, two for "E+00".
            exponent = true;
            expPlus = section[i + 1] == u'+';
            i += 1;
            while (i + 1 < section.size() && section[i + 1] == u'0') {
                ++expDigits;
                ++i;
            }
        } else {
            literal += c;
        }
    }
    double a = std::fabs(x);
    std::u16string number;
    if (exponent) {
        number = ScientificText(a, decZeros + decHashes, decZeros, expDigits, expPlus, settings);
    } else {
        char buf[400];
        // The largest double has 309 integer digits, so the buffer also holds the point, 89
        // decimals and the end mark; snprintf cuts what goes beyond.
        std::snprintf(buf, sizeof buf, "%.*f", decZeros + decHashes, a);
        std::string s(buf);
        std::size_t dot = s.find('.');
        std::string intPart = s.substr(0, dot), frac = dot == std::string::npos ? "" : s.substr(dot + 1);
        // Decimals asked for by "#" go when they are zero: "0.0##" turns 1.5 into "1.500" and then
        // "1.5".
        while (static_cast<int>(frac.size()) > decZeros && frac.back() == '0')
            frac.pop_back();
        // Without a "0" before the point, "#.##" shows 0.5 as ".5".
        if (intPart == "0" && intZeros == 0)
            intPart.clear();
        // The padding comes before the grouping so that added zeros are grouped too: 12 under
        // "0,000" becomes "0012" and then "0,012".
        while (static_cast<int>(intPart.size()) < intZeros)
            intPart.insert(intPart.begin(), '0');
        number = thousands ? GroupThousands(intPart, settings.ThousandSeparator) : Ascii(intPart.c_str());
        if (!frac.empty()) {
            number += settings.DecimalSeparator;
            number += Ascii(frac.c_str());
        }
    }
    // The sign is decided on the rounded digits, so -0.004 under "0.00" shows "0.00" without a
    // minus. It goes in front of the prefix: -5 under "$0" gives "-$5".
    bool nonZero = number.find_first_of(u"123456789") != std::u16string::npos;
    return (withSign && x < 0 && nonZero ? u"-" : u"") + prefix + number + suffix;
}

} // namespace

// The identifier is looked up from the member, since the parameter has been moved from by then;
// this relies on FLocaleName being declared before FLcid.
TZoduVerFormatSettings::TZoduVerFormatSettings(std::u16string localeName, const TFormatSettingsRecord &settings)
    : FLocaleName(std::move(localeName)), FLcid(LocaleNameToLcid(FLocaleName)), FOwnSettings(settings),
      FSettings(&FOwnSettings) {}

// Settings() reads through live, so later changes to that record show at once, while FOwnSettings
// stays a copy from the time of construction.
TZoduVerFormatSettings::TZoduVerFormatSettings(std::u16string localeName, const TFormatSettingsRecord *live)
    : FLocaleName(std::move(localeName)), FLcid(LocaleNameToLcid(FLocaleName)), FOwnSettings(*live), FSettings(live) {}

const TZoduVerFormatSettings &InvariantFormatSettings() {
    return Process().Invariant;
}
const TZoduVerFormatSettings &CurrentFormatSettings() {
    return Process().Current;
}
std::u16string CurrentLocaleName() {
    return Process().Current.LocaleName();
}

// The record is overwritten in place, so references got earlier from CurrentFormatSettings or
// SettingsForMode(1) stay valid and show the new values. Name and record are not checked against
// each other.
void SetCurrentFormatSettings(std::u16string_view localeName, const TFormatSettingsRecord &record) {
    TProcessSettings &p = Process();
    p.Live = record;
    TCurrentSettingsAccess::Rename(p.Current, localeName);
}

bool SetCurrentCulture(std::u16string_view localeName) {
    // The lookup fills a local record, so an unknown name leaves the current settings as they
    // were.
    TFormatSettingsRecord r;
    if (!TryCultureSettings(localeName, r))
        return false;
    SetCurrentFormatSettings(localeName, r);
    return true;
}

// The caller gets its own copy, which does not follow later changes of the current settings.
void CopyCurrentSettings(TFormatSettingsRecord &record) {
    record = CurrentFormatSettings().Settings();
}
void CopyInvariantSettings(TFormatSettingsRecord &record) {
    record = InvariantFormatSettings().Settings();
}

const TFormatSettingsRecord &SettingsForMode(int mode) {
    return mode == 1 ? CurrentFormatSettings().Settings() : InvariantFormatSettings().Settings();
}

// Splits the pattern at semicolons outside quotes and picks a section by the value before
// rounding: the first is the default, the second for negatives, the third for zero. An empty
// second or third section falls back to the first. Sections after the third are ignored.
std::u16string FormatFloatPattern(std::u16string_view format, const TFormatSettingsRecord &settings, double x) {
    if (std::isnan(x) || std::isinf(x))
        return SpecialText(x);
    std::vector<std::u16string_view> sections;
    std::size_t start = 0;
    char16_t quote = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char16_t c = format[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(format.substr(start));
    if (x == 0 && sections.size() >= 3 && !sections[2].empty())
        return FormatSection(sections[2], settings, x, false);
    // A section of its own for negatives has to show the sign itself: -1.5 under "0.00;(0.00)"
    // gives "(1.50)".
    if (x < 0 && sections.size() >= 2 && !sections[1].empty())
        return FormatSection(sections[1], settings, x, false);
    return FormatSection(sections[0], settings, x, true);
}

// The flag has the opposite sense of the one in FormatFloatWithCurrent: true selects the invariant
// settings here and the current ones there.
std::u16string FormatFloatWith(std::u16string_view format, bool useInvariant, double x) {
    return FormatFloatPattern(format, SettingsForMode(useInvariant ? 0 : 1), x);
}

std::u16string FormatFloatWithCurrent(std::u16string_view format, bool useCurrent, double x) {
    return FormatFloatPattern(format, SettingsForMode(useCurrent ? 1 : 0), x);
}

namespace {

// The platform's general float text: fixed notation unless the exponent is at least the precision
// or the value is below 1E-5; no "+" in the exponent, which is padded to `digits`.
std::u16string GeneralText(int precision, int digits, const TFormatSettingsRecord &settings, double x) {
    if (std::isnan(x) || std::isinf(x))
        return SpecialText(x);
    // Negative zero also compares equal to 0, so it loses its sign here.
    if (x == 0)
        return u"0";
    std::string d;
    int exponent;
    DecimalDigits(x, precision, d, exponent);
    std::u16string out = x < 0 ? u"-" : u"";
    // At precision 15, 1E15 has the exponent 15 and leaves fixed notation. At the small end 0.0001
    // has the exponent -4 and stays fixed, while 0.00001 has -5 and becomes "1E-05" with two
    // exponent digits.
    if (exponent >= precision || exponent < -4) {
        out += static_cast<char16_t>(d[0]);
        if (d.size() > 1) {
            out += settings.DecimalSeparator;
            out += Ascii(d.c_str() + 1);
        }
        out += u'E';
        out += ExponentText(exponent, digits, false);
        return out;
    }
    // The digits go straight into out: General renders every plain number of a sheet. A text too
    // long for the string's own buffer is allocated once.
    const std::size_t whole = exponent >= 0 ? static_cast<std::size_t>(exponent) + 1 : 0;
    // The exact length of the text: 12.5 has three digits and a point, so 4; 1200 has the digits
    // "12" but four places, so 4; 0.05 needs "0", the separator, one zero and "5", again 4.
    const std::size_t length = out.size() + (exponent >= 0 ? std::max(d.size(), whole) + (d.size() > whole ? 1 : 0)
                                                           : 1 + static_cast<std::size_t>(-exponent) + d.size());
    if (length > out.capacity())
        out.reserve(length);
    const auto appendDigits = [&out, &d](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            out += static_cast<char16_t>(d[i]);
    };
    if (exponent >= 0) {
        appendDigits(0, std::min(d.size(), whole));
        // Trailing zeros were trimmed from the digits, so the places up to the point are filled
        // again: "12" with exponent 3 becomes 1200.
        if (d.size() < whole)
            out.append(whole - d.size(), u'0');
        if (d.size() > whole) {
            out += settings.DecimalSeparator;
            appendDigits(whole, d.size());
        }
    } else {
        out += u'0';
        out += settings.DecimalSeparator;
        out.append(-exponent - 1, u'0');
        appendDigits(0, d.size());
    }
    return out;
}

// Both limits are exclusive: FloatToText writes 0.001 as "1E-03" and 1e14 as "1E+14", but 0.002 as
// "0.002".
bool UsesGeneral(double x) {
    double a = std::fabs(x);
    return x == 0 || (a > 0.001 && a < 1e14);
}

} // namespace

std::u16string FloatToText(int mode, double x) {
    const TFormatSettingsRecord &s = SettingsForMode(mode);
    if (std::isnan(x) || std::isinf(x))
        return SpecialText(x);
    if (UsesGeneral(x))
        return GeneralText(15, 2, s, x);
    return ScientificText(x, 14, 0, 2, true, s);
}

std::u16string FloatToTextInvariant(double x) {
    return FloatToText(0, x);
}

// Fifteen digits are tried first and kept if they read back as the same double, so 0.1 stays
// "0.1". The sum 0.1 + 0.2 reads back differently from "0.3" and is written with 17 digits, as
// 0.30000000000000004. The check parses with the separator of the same mode, or a decimal comma
// would make it fail.
std::u16string FloatToTextRoundTrip(int mode, double x) {
    std::u16string text = FloatToText(mode, x);
    const TFormatSettingsRecord &s = SettingsForMode(mode);
    double back;
    if (ParseFloat(text, s.DecimalSeparator, back) && back == x)
        return text;
    if (UsesGeneral(x))
        return GeneralText(17, 2, s, x);
    return ScientificText(x, 16, 0, 2, true, s);
}

// Gives the exponent of GeneralText a sign and at least two digits. The plus goes in first, so
// that one-digit exponents of either sign have the same length for the second test: "1E5" becomes
// "1E+5" and then "1E+05". INF and NAN contain no E and pass unchanged.
std::u16string FloatToTextGeneral(int precision, int digits, const TFormatSettingsRecord &settings, double x) {
    std::u16string text = GeneralText(precision, digits, settings, x);
    std::size_t e = text.find(u'E');
    if (e != std::u16string::npos && e + 1 < text.size()) {
        if (text[e + 1] >= u'0' && text[e + 1] <= u'9')
            text.insert(e + 1, u"+");
        if (text.size() == e + 3 && text.back() >= u'0' && text.back() <= u'9')
            text.insert(text.size() - 1, u"0");
    }
    return text;
}

// Thousand separators are not accepted here, unlike in TryTextToFloat: "1,234" throws under the
// invariant settings.
double TextToFloat(std::u16string_view text, int mode) {
    double x;
    if (!ParseFloat(text, SettingsForMode(mode).DecimalSeparator, x))
        throw EConvertError(u"'" + std::u16string(text) + u"' is not a valid floating point value");
    return x;
}

// Removes thousand separators only where a group of three ends, counted leftwards from the decimal
// separator or the end. "1,234,567.5" starts at p = 10, drops the commas at positions 6 and 2 and
// is parsed as 1234567.5. In "12,34" position 2 holds a digit, so the comma stays and the parse
// fails.
bool TryTextToFloat(std::u16string_view text, double &x, const TFormatSettingsRecord &settings) {
    std::u16string cleaned(text);
    if (settings.ThousandSeparator != 0 && text.size() > 3) {
        // 1-based positions, right to left, so deletions never move a position still to be checked.
        std::size_t dec = text.find(settings.DecimalSeparator);
        long p = dec == std::u16string_view::npos ? static_cast<long>(text.size()) + 1 : static_cast<long>(dec) + 1;
        for (;;) {
            long q = p - 4;
            if (q < 1)
                break;
            // A separator at position 1 has no digits before it and is kept, so ",234" is refused.
            if (text[q - 1] == settings.ThousandSeparator && q > 1) {
                cleaned.erase(q - 1, 1);
                p = q;
            } else {
                p -= 3;
            }
        }
    }
    return ParseFloat(cleaned, settings.DecimalSeparator, x);
}

std::u16string DateToText(const TFormatSettingsRecord &settings, double x) {
    return FormatDateTimePattern(settings.ShortDateFormat, settings, x);
}

std::u16string TimeToText(const TFormatSettingsRecord &settings, double x) {
    return FormatDateTimePattern(settings.ShortTimeFormat, settings, x);
}

// Compares the records in force, so an object with its own record equals the current one while the
// values match. Two null pointers are equal; null and an object are not.
bool TFFSComparer::Equals(const TZoduVerFormatSettings *const &a, const TZoduVerFormatSettings *const &b) const {
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    const TFormatSettingsRecord &x = a->Settings(), &y = b->Settings();
    return a->LocaleName() == b->LocaleName() && a->Lcid() == b->Lcid() && x.CurrencyString == y.CurrencyString &&
           x.CurrencyFormat == y.CurrencyFormat && x.CurrencyDecimals == y.CurrencyDecimals &&
           x.DateSeparator == y.DateSeparator && x.TimeSeparator == y.TimeSeparator &&
           x.ListSeparator == y.ListSeparator && x.ShortDateFormat == y.ShortDateFormat &&
           x.LongDateFormat == y.LongDateFormat && x.TimeAMString == y.TimeAMString &&
           x.TimePMString == y.TimePMString && x.ShortTimeFormat == y.ShortTimeFormat &&
           x.LongTimeFormat == y.LongTimeFormat && x.ShortMonthNames == y.ShortMonthNames &&
           x.LongMonthNames == y.LongMonthNames && x.ShortDayNames == y.ShortDayNames &&
           x.LongDayNames == y.LongDayNames && x.ThousandSeparator == y.ThousandSeparator &&
           x.DecimalSeparator == y.DecimalSeparator && x.TwoDigitYearCenturyWindow == y.TwoDigitYearCenturyWindow &&
           x.NegCurrFormat == y.NegCurrFormat;
}

// Month and day names are left out, which keeps the rule that equal objects hash alike; settings
// that differ only there share a hash and Equals tells them apart. The hash of the current object
// changes with SetCurrentFormatSettings, so it must not serve as a key across such a change.
int TFFSComparer::GetHashCode(const TZoduVerFormatSettings *const &s) const {
    if (!s)
        return 0;
    const TFormatSettingsRecord &r = s->Settings();
    return HashArguments({s->LocaleName(), r.CurrencyString, int(r.CurrencyFormat), int(r.CurrencyDecimals),
                          r.DateSeparator, r.TimeSeparator, r.ListSeparator, r.ShortDateFormat, r.LongDateFormat,
                          r.TimeAMString, r.TimePMString, r.ShortTimeFormat, r.LongTimeFormat, r.ThousandSeparator,
                          r.DecimalSeparator, int(r.TwoDigitYearCenturyWindow), int(r.NegCurrFormat)});
}

} // namespace sheet
