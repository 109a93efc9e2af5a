// The numeric part of a format section: digit placeholders, decimal point, grouping, scaling by
// trailing commas, percent, scientific notation and fractions. The rest of the section is scanned
// into a template once; the value is converted to one digit string; placeholders are then filled
// from it right to left.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/formats/numfmt/FormatCollections.h"
#include "sheet/model/formats/numfmt/Fraction.h"
#include "sheet/model/formats/numfmt/SectionRender.h"

namespace sheet {

namespace {

bool IsPlaceholder(char16_t c) {
    return c == u'0' || c == u'#' || c == u'?';
}

bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The digits kept by rounding q to `keep` significant digits the way DigitString's printf path
// does, found with one exact power-of-ten scaling instead of an 18-digit printf of a long double.
// False when the scaled value lies too near the edge that decides the rounding: the caller then
// takes the printf path.
static_assert(std::numeric_limits<long double>::digits >= 64, "exact powers and error bounds need a 64-bit mantissa");

// Powers of ten up to 10^27 are exact in a 64-bit mantissa.
const std::array<long double, 28> &ExactPowersL() {
    static const std::array<long double, 28> powers = [] {
        std::array<long double, 28> p{};
        p[0] = 1;
        for (int i = 1; i < 28; ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    return powers;
}

// Each power less 2^-60 of itself: a q below it divided by the power stays below 1 when rounded,
// so the division is needed only between the two.
const std::array<long double, 28> &PowersBelowL() {
    static const std::array<long double, 28> below = [] {
        std::array<long double, 28> b{};
        for (int i = 0; i < 28; ++i)
            b[i] = ExactPowersL()[i] - std::ldexp(ExactPowersL()[i], -60);
        return b;
    }();
    return below;
}

// Where the 18-digit expansion rounds up when `keep` digits are kept: half a unit of the kept
// digits less half a unit of the 18th.
const std::array<long double, 19> &RoundingEdgesL() {
    static const std::array<long double, 19> edges = [] {
        std::array<long double, 19> e{};
        for (int keep = 0; keep <= 18; ++keep)
            e[keep] = 0.5L - 0.5L * (keep >= 18 ? 1 : 1.0L / ExactPowersL()[18 - keep]);
        return e;
    }();
    return edges;
}

// The binary exponent of a normal positive long double, read from its bits (ilogbl is a call).
int BinaryExponent(long double q) {
    static_assert(std::numeric_limits<long double>::digits == 64 &&
                      std::numeric_limits<long double>::max_exponent == 16384,
                  "the x87 extended layout: a 64-bit mantissa, then 15 bits of exponent");
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &q, sizeof bytes);
    return ((bytes[9] & 0x7F) << 8 | bytes[8]) - 16383;
}

bool RoundedDigitsFast(long double q, int decimals, char *digits, int &count, int &e10) {
    const std::array<long double, 28> &powers = ExactPowersL();
    auto scaled = [&](int n) { return n >= 0 ? q * powers[n] : q / powers[-n]; };
    // Whether q / 10^e rounds to 1 or more.
    auto atLeastPower = [&](int e) {
        if (e < 0)
            return q * powers[-e] >= 1;
        if (q >= powers[e])
            return true;
        return q >= PowersBelowL()[e] && q / powers[e] >= 1;
    };
    if (!(q >= 1e-12L && q < 1e27L))
        return false;
    // log10(2) below 0.30103: a first guess that the two loops below correct.
    int e = std::clamp(static_cast<int>(std::floor(BinaryExponent(q) * 0.30103)), -12, 26);
    // A product that rounds up to the next power of ten is one the 18-digit rounding carries too.
    while (e > -12 && !atLeastPower(e))
        --e;
    while (e < 26 && atLeastPower(e + 1))
        ++e;
    e10 = e;
    const int keep = std::min(15, e + 1 + decimals);
    if (keep < 0) {
        count = 0;
        return true;
    }
    const int n = keep - 1 - e;
    if (n > 27 || n < -27)
        return false;
    // y holds the kept digits before its point and the 18-digit expansion's rest after it; one
    // rounding puts it within q * 2^-64 of the true value, far inside the margin.
    const long double y = scaled(n);
    // y is below 10^15: adding 2^63 rounds it to a whole number, which the mantissa then holds,
    // without the rounding-mode switches that floor and a cast to an integer take on the x87.
    constexpr long double Big = 0x1p63L;
    const long double rounded = y + Big;
    std::uint64_t mantissa;
    std::memcpy(&mantissa, &rounded, sizeof mantissa);
    unsigned long long kept = mantissa - (1ULL << 63);
    long double whole = rounded - Big;
    if (whole > y) {
        whole -= 1;
        --kept;
    }
    const long double rest = y - whole;
    if (!(rest >= 0 && rest < 1)) // the x87 not in extended precision (as under a simulator)
        return false;
    const long double edge = RoundingEdgesL()[std::min(keep, 18)];
    const long double margin = (y + 1) * 1e-18L;
    if (std::fabs(rest - edge) <= margin)
        return false;
    kept += rest > edge ? 1 : 0;
    if (keep == 0) {
        count = kept ? 1 : 0;
        if (kept) {
            digits[0] = '1';
            ++e10;
        }
        return true;
    }
    char text[24];
    int length = 0;
    for (char *end = text + sizeof text; kept; kept /= 10, ++length)
        *--end = static_cast<char>('0' + kept % 10);
    if (length < keep)
        return false;
    if (length > keep)
        ++e10; // 99.96 kept to three digits becomes 100.0
    count = keep;
    std::memcpy(digits, text + sizeof text - length, count);
    return true;
}

// The same from the 18-digit printf expansion of q: halves go away from zero as judged on it.
void RoundedDigitsPrintf(long double q, int decimals, char *digits, int &count, int &e10) {
    char buf[64];
    // to_chars writes what printf's "%.17Le" writes, several times faster.
    const std::to_chars_result written = std::to_chars(buf, buf + sizeof buf - 1, q, std::chars_format::scientific, 17);
    if (written.ec == std::errc())
        *written.ptr = 0;
    else
        std::snprintf(buf, sizeof buf, "%.17Le", q);
    digits[0] = buf[0];
    std::memcpy(digits + 1, buf + 2, 17);
    e10 = std::atoi(std::strchr(buf, 'e') + 1);
    int keep = std::min(15, e10 + 1 + decimals);
    count = 0;
    if (keep < 0) {
        count = 0;
    } else if (keep == 0) {
        if (digits[0] >= '5') {
            digits[0] = '1';
            ++e10;
            count = 1;
        }
    } else {
        count = keep;
        if (keep < 18 && digits[keep] >= '5') {
            int k = keep - 1;
            while (k >= 0 && digits[k] == '9')
                digits[k--] = '0';
            if (k >= 0) {
                ++digits[k];
            } else {
                std::memmove(digits + 1, digits, count);
                digits[0] = '1';
                ++e10;
            }
        }
    }
}

// 10^e as a double: 10^0 .. 10^22 are exact doubles, so the table gives what pow gives.
double PowerOfTen(int e) {
    static constexpr double ExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return e >= 0 && e <= 22 ? ExactPowers[e] : std::pow(10.0, e);
}

// What floor(std::log10(ax) / n) gives, without the logarithm where it cannot matter: away from
// the powers of ten the decade alone decides the floor, so log10 is taken only near one of them
// or outside the table.
int FloorLog10Over(double ax, int n) {
    static constexpr double Powers[] = {1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6,
                                        1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,  1e2,  1e3,  1e4,
                                        1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11, 1e12, 1e13, 1e14,
                                        1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21, 1e22};
    constexpr int First = -15, Last = 22;
    if (ax >= 1e-15 && ax < 1e22) {
        std::uint64_t bits;
        std::memcpy(&bits, &ax, sizeof bits);
        const int binary = static_cast<int>(bits >> 52 & 0x7FF) - 1023;
        int k = std::clamp(static_cast<int>(std::floor(binary * 0.30103)), First, Last - 1);
        while (k > First && ax < Powers[k - First])
            --k;
        while (k + 1 < Last && ax >= Powers[k + 1 - First])
            ++k;
        const double below = Powers[k - First], above = Powers[k + 1 - First];
        if (ax >= below * (1 + 1e-9) && ax <= above * (1 - 1e-9))
            return static_cast<int>(std::floor((k + 0.5) / n));
    }
    return static_cast<int>(std::floor(std::log10(ax) / n));
}

// ax / 10^shift in extended precision, not rounded to double. Within 10^27 the power is exact,
// and a negative shift multiplies by it, so a decimal half stays one (0.125 shifted by one is
// 1.25, where a division by the double 0.1 gives 1.2499...). Beyond, the power is the double
// 10^e times ten for each step from e up to the shift; for the smallest subnormals, where it
// underflows, the power is taken in extended precision.
long double Shifted(double ax, int shift, int e) {
    const std::array<long double, 28> &powers = ExactPowersL();
    if (shift >= 0 && shift < 28)
        return ax / powers[shift];
    if (shift < 0 && shift > -28)
        return ax * powers[-shift];
    double p = PowerOfTen(e);
    for (int k = e; k < shift; ++k)
        p *= 10;
    return ax / (std::isnormal(p) ? static_cast<long double>(p) : std::pow(10.0L, shift));
}

// |q| as fixed-point text with `decimals` decimals and at most 15 significant digits; halves go
// away from zero as judged on the 18-digit expansion of q. Leading zeros are dropped; 0 gives "".
// The text goes to result, whose storage a plan keeps from value to value.
void DigitString(long double q, int decimals, std::u16string &result) {
    result.clear();
    if (q == 0)
        return;
    char digits[24];
    int e10 = 0;
    int count = 0; // significant digits kept in `digits`
    if (!RoundedDigitsFast(q, decimals, digits, count, e10))
        RoundedDigitsPrintf(q, decimals, digits, count, e10);
    auto digitAt = [&](int exponent) -> char16_t { // the digit of weight 10^exponent
        int index = e10 - exponent;
        return index >= 0 && index < count ? static_cast<char16_t>(digits[index]) : u'0';
    };
    // Sized once and cut to what was written: this runs for every value of a number format.
    result.resize(static_cast<std::size_t>(std::max(e10, 0)) + 1 + (decimals > 0 ? 1 + decimals : 0));
    std::size_t written = 0;
    bool leading = true;
    for (int exponent = std::max(e10, 0); exponent >= 0; --exponent) {
        char16_t d = digitAt(exponent);
        if (leading && d == u'0')
            continue;
        leading = false;
        result[written++] = d;
    }
    if (decimals > 0) {
        result[written++] = u'.';
        for (int exponent = -1; exponent >= -decimals; --exponent)
            result[written++] = digitAt(exponent);
    }
    result.resize(written);
}

// What DigitString gives for a whole number from 1 to 10^15 shifted by 10^shift, without the
// extended arithmetic: all its digits, the point before the last `shift` of them, and zeros up to
// `decimals` decimals. False, with nothing written, unless the shift leaves a digit before the
// point and the decimals hold the shifted ones.
bool IntegerDigitString(std::uint64_t value, int shift, int decimals, std::u16string &result) {
    char16_t text[20];
    char16_t *const end = text + std::size(text);
    char16_t *p = end;
    for (; value; value /= 10)
        *--p = static_cast<char16_t>(u'0' + value % 10);
    const int count = static_cast<int>(end - p);
    if (shift < 0 || shift >= count || shift > decimals)
        return false;
    const std::size_t whole = static_cast<std::size_t>(count - shift);
    result.assign(p, whole);
    if (decimals > 0) {
        result += u'.';
        result.append(p + whole, static_cast<std::size_t>(shift));
        result.append(static_cast<std::size_t>(decimals - shift), u'0');
    }
    return true;
}

// Placement of a digit string into the placeholders of one collection.
struct TPlacement {
    std::u16string &Template;
    TAdaptativeFormats &Adaptive;
    const std::u16string &Digits;
    int K, L, S;
    bool Grouping;
    bool TrailingSpace;
    bool Force;
    char16_t ThousandSeparator;
    bool Significant; // the digit string holds a digit other than 0

    bool DigitFor(int o, char16_t &digit) const {
        int c = K + S;
        int j = c - o - 1;
        if (j >= K)
            j = c - o;
        // A leading zero after the point shows only when a significant digit follows it somewhere.
        bool valid = (o >= 0 && j >= 0) || (o < 0 && j <= L && (j >= 0 || Significant));
        digit = (j < 0 || j > L) ? u'0' : Digits[j];
        return valid;
    }

    void Separate(int o, int after) {
        if (Grouping && o > 0 && o % 3 == 0 && ThousandSeparator != 0) {
            Template.insert(Template.begin() + after, ThousandSeparator);
            Adaptive.InsertOne(after);
        }
    }

    void Flush(int at, const char16_t *from, const char16_t *to) {
        if (from == to)
            return;
        Template.insert(static_cast<std::size_t>(at), from, static_cast<std::size_t>(to - from));
        Adaptive.InsertRange(at, static_cast<int>(to - from));
    }

    void Place(const TDigitCollection &collection) {
        for (int i = collection.Count() - 1; i >= 0; --i) {
            int p = collection.Item(i);
            int o = collection.IntegerCount - i - 1;
            char16_t digit;
            bool valid = DigitFor(o, digit);
            bool put = true;
            if (Force || valid) {
                Template[p] = digit;
            } else if (Template[p] == u'#') {
                Template.erase(p, 1);
                Adaptive.DeleteRange(p, 1);
                put = false;
            } else if (Template[p] == u'0') {
                Template[p] = u'0';
            } else { // '?'
                if (TrailingSpace) {
                    Template.erase(p, 1);
                    Adaptive.DeleteRange(p, 1);
                    Template += u' ';
                } else {
                    Template[p] = u' ';
                    Adaptive.PutPadding(u"0", p);
                }
                put = false;
            }
            if (put)
                Separate(o, p + 1);
        }
        if (collection.Count() == 0)
            return;
        // The digits beyond the placeholders, each with the separator after it, go in as one block
        // before the first placeholder: the positions at or after it move by the block's length.
        int e = std::min(collection.Item(0), collection.DecimalPosition);
        char16_t block[64];
        char16_t *const end = block + std::size(block);
        char16_t *start = end;
        for (int o = collection.IntegerCount;; ++o) {
            char16_t digit;
            if (!DigitFor(o, digit))
                break;
            if (start - block < 2) {
                Flush(e, start, end);
                start = end;
            }
            if (Grouping && o > 0 && o % 3 == 0 && ThousandSeparator != 0)
                *--start = ThousandSeparator;
            *--start = digit;
        }
        Flush(e, start, end);
    }
};

bool OnlySpacesSince(const std::u16string &text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i)
        if (text[i] != u' ')
            return false;
    return true;
}

// The parts go through number parts of their own, kept in the fraction's plan.
void RenderFraction(TSectionOutput &out, TNumberPartPlan &plan, std::u16string_view upper,
                    const TWorkingSettings &settings, const TNumberFormatEnv &env, double x, double v) {
    TFraction fraction(plan.Fraction);
    fraction.Compute(v);
    auto upperOf = [&](std::u16string_view part) {
        return upper.substr(part.data() - fraction.SectionText.data(), part.size());
    };
    if (fraction.HasIntegerPart) {
        std::size_t l0 = out.Text.size();
        std::u16string_view f = fraction.IntegerFormat();
        RenderNumberPart(out, f, upperOf(f), 0, settings, env, fraction.IntegerPart, false, &plan.FractionParts[0]);
        if (x == 0 && OnlySpacesSince(out.Text, l0))
            out.Text += u'0';
    }
    std::size_t l1 = out.Text.size();
    std::u16string_view nf = fraction.NumeratorFormat();
    RenderNumberPart(out, nf, upperOf(nf), 0, settings, env, fraction.Numerator, false, &plan.FractionParts[1]);
    if (!fraction.HasIntegerPart && OnlySpacesSince(out.Text, l1))
        out.Text += u'0';
    if (!OnlySpacesSince(out.Text, l1)) {
        out.Text += u'/';
        RenderNumberPart(out, plan.DenominatorText, plan.DenominatorUpper, 0, settings, env, fraction.Denominator, true,
                         &plan.FractionParts[2]);
    }
    if (!plan.RestText.empty())
        RenderNumberPart(out, plan.RestText, plan.RestUpper, 0, settings, env, 0, false, &plan.FractionParts[3]);
}

// The scan of the rest of the section from pos into plan; settings is the scan's own copy, which
// a locale tag may switch.
void ScanNumberPart(TNumberPartPlan &plan, std::u16string_view text, int pos, TWorkingSettings &settings,
                    const TNumberFormatEnv &env) {
    const int n = static_cast<int>(text.size());
    std::u16string &tmpl = plan.Template;
    tmpl.reserve(n - pos + 8);
    TDigitCollection *current = &plan.Mantissa;
    TFraction &fraction = plan.Fraction;
    std::vector<int> commas;

    int i = pos;
    while (i < n) {
        char16_t c = text[i];
        if (c == u'[') {
            int next = ReadCurrencyLocaleTag(text, i, tmpl, false, settings, *env.Current);
            if (next != i) {
                plan.TagRead = true;
                i = next;
                continue;
            }
        }
        if (fraction.ExpectsFixedDenominator() && c >= u'1' && c <= u'9') {
            int end = fraction.ReadFixedDenominator(i);
            tmpl.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        switch (c) {
        case u'"': {
            int close = i + 1;
            while (close < n && text[close] != u'"')
                ++close;
            tmpl.append(text.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        case u'#':
        case u'0':
        case u'?':
            current->Add(static_cast<int>(tmpl.size()));
            tmpl += c;
            fraction.OnPlaceholder(i);
            ++i;
            continue;
        case u'%':
            ++plan.Percent;
            tmpl += c;
            ++i;
            continue;
        case u'*':
            if (i + 1 < n) {
                plan.Adaptive.FillPosition = static_cast<int>(tmpl.size());
                tmpl += text[i + 1];
            }
            i += 2;
            continue;
        case u',': {
            if (i == pos || IsAsciiLetter(text[i - 1])) {
                tmpl += c;
            } else {
                int k = i;
                while (k > pos && text[k - 1] == u',')
                    --k;
                bool grouping = i + 1 < n && IsPlaceholder(text[i + 1]) && k > pos && IsPlaceholder(text[k - 1]);
                int at = static_cast<int>(tmpl.size());
                commas.push_back(grouping ? ~at : at);
            }
            ++i;
            continue;
        }
        case u'.':
            if (current->IntegerCount == -1) {
                current->IntegerCount = current->Count();
                current->DecimalPosition = static_cast<int>(tmpl.size());
            }
            tmpl += settings.Get().DecimalSeparator;
            ++i;
            continue;
        case u'/':
            tmpl += c;
            fraction.OnSlash(i);
            ++i;
            continue;
        case u'E':
        case u'e':
            if (i + 1 < n && plan.ExponentPosition < 0) {
                plan.MinusOnly = text[i + 1] == u'-';
                plan.ExponentPosition = static_cast<int>(tmpl.size());
                tmpl += c;
                current = &plan.Exponent;
                i += 2;
            } else if (i + 1 < n) {
                tmpl += c;
                ++i;
            } else {
                ++i; // an "E" at the very end is dropped
            }
            continue;
        case u'\\':
            if (i + 1 < n) {
                int len = StartsSurrogatePair(text, i + 1) ? 2 : 1;
                tmpl.append(text.substr(i + 1, len));
                i += 1 + len;
            } else {
                ++i;
            }
            continue;
        case u'_':
            plan.Adaptive.PutPaddingFromText(text, i + 1, static_cast<int>(tmpl.size()));
            tmpl += u' ';
            i += 2 + (StartsSurrogatePair(text, i + 1) ? 1 : 0);
            continue;
        default:
            tmpl += c;
            ++i;
            continue;
        }
    }
    TDigitCollection &mantissa = plan.Mantissa, &exponent = plan.Exponent;
    plan.HasDigits = mantissa.Count() > 0 || exponent.Count() > 0;
    if (!plan.HasDigits)
        return;
    if (fraction.IsFraction()) {
        plan.DenominatorText = fraction.DenominatorFormat();
        plan.DenominatorUpper = AsciiUpper(plan.DenominatorText);
        if (std::u16string_view rest = fraction.RestFormat(); !rest.empty()) {
            plan.RestText = u"#" + std::u16string(rest);
            plan.RestUpper = AsciiUpper(plan.RestText);
        }
    }
    if (mantissa.IntegerCount == -1) {
        mantissa.IntegerCount = mantissa.Count();
        mantissa.DecimalPosition = plan.ExponentPosition < 0 ? static_cast<int>(tmpl.size()) : plan.ExponentPosition;
    }
    if (exponent.IntegerCount == -1)
        exponent.IntegerCount = exponent.Count();
    exponent.DecimalPosition = static_cast<int>(tmpl.size());

    // Walking the commas from the last: scaling commas after the last placeholder divide, until
    // a grouping comma turns grouping on.
    const int lastPlaceholder = mantissa.Count() > 0 ? mantissa.Item(mantissa.Count() - 1) : -1;
    for (int k = static_cast<int>(commas.size()) - 1; k >= 0; --k) {
        if (commas[k] < 0) {
            plan.Grouping = true;
            break;
        }
        if (commas[k] > lastPlaceholder)
            ++plan.Scalings;
    }
}

int RenderPlanned(TSectionOutput &out, TNumberPartPlan &plan, std::u16string_view text, std::u16string_view upper,
                  const TWorkingSettings &settings, const TNumberFormatEnv &env, double x, bool trailingSpace) {
    const int n = static_cast<int>(text.size());
    if (!plan.HasDigits) {
        out.NothingShown = true;
        return plan.Start;
    }
    out.PercentCount += plan.Percent;
    double ax = std::fabs(x);
    for (int k = 0; k < plan.Percent; ++k)
        ax *= 100;

    auto fail = [&] {
        out.Text = FormulaErrorToText(36);
        out.Adaptive.Clear();
        return n;
    };

    if (plan.Fraction.IsFraction()) {
        if (!std::isfinite(ax))
            return fail();
        RenderFraction(out, plan, upper, settings, env, x, ax);
        return n;
    }

    const TDigitCollection &mantissa = plan.Mantissa, &exponent = plan.Exponent;
    const int exponentPosition = plan.ExponentPosition;
    for (int k = 0; k < plan.Scalings; ++k)
        ax /= 1000;
    if (exponentPosition >= 0)
        ax = std::fabs(x);
    if (!std::isfinite(ax))
        return fail();

    int nInt = std::max(1, mantissa.IntegerCount);
    int e = (ax == 0 ? 0 : FloorLog10Over(ax, nInt)) * nInt;
    int s = exponentPosition >= 0 ? 0 : e;
    int decimals = (mantissa.Count() - mantissa.IntegerCount) + s;
    if (exponentPosition >= 0) {
        if (decimals < 0)
            decimals = 0;
    } else {
        while (decimals < 0) {
            ++s;
            ++decimals;
        }
    }
    decimals = std::min(decimals, 15);
    std::u16string &digits = plan.Digits;
    if (!(exponentPosition < 0 && ax >= 1 && ax < 1e15 && ax == std::floor(ax) &&
          IntegerDigitString(static_cast<std::uint64_t>(ax), s, decimals, digits)))
        DigitString(Shifted(ax, exponentPosition >= 0 ? e : s, e), decimals, digits);
    if (exponentPosition >= 0 && static_cast<int>(std::min(digits.find(u'.'), digits.size())) > nInt) {
        // The rounding carried into one more integer digit (99.995 as "0.00E+00"): the exponent
        // moves up and the mantissa is rounded again from the value, which gives 1 and zeros.
        e += nInt;
        DigitString(Shifted(ax, e, e), decimals, digits);
    }
    bool significant = false;
    for (char16_t d : digits)
        if (d != u'0' && d != u'.' && d != u',') {
            out.NothingShown = false;
            significant = true;
            break;
        }
    int kDot = static_cast<int>(digits.find(u'.'));
    if (kDot < 0) {
        kDot = static_cast<int>(digits.size());
        digits += u'.';
    }
    int last = kDot;
    for (int k = static_cast<int>(digits.size()) - 1; k > kDot; --k)
        if (digits[k] != u'0') {
            last = k;
            break;
        }

    // Built in the plan's own string and positions, whose storage serves the next value; the section's text
    // then grows once, to its length with this number and a sign put before it.
    std::u16string &tmpl = plan.Text;
    tmpl = plan.Template;
    TAdaptativeFormats &local = plan.Positions;
    local = plan.Adaptive;
    const char16_t thousands = settings.Get().ThousandSeparator;
    if (exponentPosition >= 0) {
        std::u16string expDigits = IntToString(e < 0 ? -static_cast<long long>(e) : e) + u".";
        int ek = static_cast<int>(expDigits.size()) - 1;
        TPlacement ep{tmpl, local, expDigits, ek, ek, 0, false, false, false, thousands, e != 0};
        ep.Place(exponent);
        if (e < 0 || !plan.MinusOnly) {
            tmpl.insert(tmpl.begin() + exponentPosition + 1, e < 0 ? u'-' : u'+');
            local.InsertOne(exponentPosition + 1);
        }
    }
    TPlacement mp{
        tmpl,      local,      digits, kDot, last, s, plan.Grouping, trailingSpace, exponentPosition >= 0 && x == 0,
        thousands, significant};
    mp.Place(mantissa);

    out.Adaptive.AppendShifted(local, static_cast<int>(out.Text.size()));
    const std::size_t length = out.Text.size() + tmpl.size() + (x < 0 ? 1 : 0);
    if (length > out.Text.capacity())
        out.Text.reserve(length);
    out.Text += tmpl;
    return n;
}

} // namespace

int RenderNumberPart(TSectionOutput &out, std::u16string_view text, std::u16string_view upper, int pos,
                     const TWorkingSettings &settings, const TNumberFormatEnv &env, double x, bool trailingSpace,
                     std::unique_ptr<TNumberPartPlan> *kept) {
    const char16_t separator = settings.Get().DecimalSeparator;
    if (kept && *kept && (*kept)->Holds(pos, separator))
        return RenderPlanned(out, **kept, text, upper, settings, env, x, trailingSpace);
    TWorkingSettings scanSettings(settings);
    auto plan = std::make_unique<TNumberPartPlan>(text, pos, separator);
    ScanNumberPart(*plan, text, pos, scanSettings, env);
    const int end = RenderPlanned(out, *plan, text, upper, scanSettings, env, x, trailingSpace);
    if (kept && !plan->TagRead)
        *kept = std::move(plan);
    return end;
}

} // namespace sheet
