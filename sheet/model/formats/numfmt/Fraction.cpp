// Integer part, numerator and denominator of a value under a fraction format.
#include "sheet/model/formats/numfmt/Fraction.h"

#include <cmath>

namespace sheet {

// Works out how a value is shown as a fraction, and which pieces of the section's text format its
// parts. OnPlaceholder takes the placeholder positions in ascending order and ReadFixedDenominator
// takes a literal denominator; the positions they record steer Compute and the format getters.
// FixedDenominator chooses between the two modes: negative means that the denominator is searched
// for.
void TFraction::OnPlaceholder(int p) {
    if (SlashPosition < 0) {
        // A gap starts a new run. In "# ?/?" the positions 0 and 2 are not adjacent, so the first
        // belongs to the integer part and the numerator starts at 2.
        if (LastNumeratorPlaceholder >= 0 && p != LastNumeratorPlaceholder + 1) {
            HasIntegerPart = true;
            NumeratorStart = p;
        }
        if (NumeratorStart < 0)
            NumeratorStart = p;
        LastNumeratorPlaceholder = p;
        return;
    }
    if (FixedDenominator >= 0)
        return;
    if (DenominatorStart < 0) {
        DenominatorStart = DenominatorEnd = p;
    } else if (p == DenominatorEnd + 1) {
        DenominatorEnd = p;
    }
}

int TFraction::ReadFixedDenominator(int p) {
    const int n = static_cast<int>(SectionText.size());
    int q = p;
    double value = 0;
    // Fifteen digits at most keep the value exact in a double.
    while (q < n && q - p < 15 && SectionText[q] >= u'0' && SectionText[q] <= u'9')
        value = value * 10 + (SectionText[q++] - u'0');
    DenominatorStart = p;
    // Here the end is one past the last digit, while OnPlaceholder stores the last placeholder
    // itself; RestFormat depends on the difference.
    DenominatorEnd = q;
    FixedDenominator = value;
    return q;
}

// Builds continued-fraction convergents until the denominator would pass the limit. For 0.75 and a
// limit of 9 they are 0/1, 1/1 and 3/4, where the remainder reaches 0.
void ConvergentFraction(double w, double maxDenominator, double &numerator, double &denominator) {
    double h = 1, k = 0, hp = 0, kp = 1, f = 1, g = w;
    numerator = 0;
    denominator = 1;
    // A double has at most a few dozen useful convergents; the bound guards against pathological input.
    for (int step = 0; step < 64; ++step) {
        double quotient = g / f;
        double q = std::floor(quotient);
        double r = f * (quotient - q);
        double candidate = kp + k * q;
        // Negated so that a NaN candidate also stops the loop, keeping the last good fraction.
        if (!(candidate <= maxDenominator))
            break;
        double nh = q * h + hp;
        hp = h, h = nh;
        kp = k, k = candidate;
        numerator = h, denominator = k;
        g = f;
        f = r;
        if (f == 0)
            break;
    }
}

namespace {

double RoundHalfEven(double x) {
    return std::nearbyint(x); // the default rounding mode takes halves to the even neighbour
}

} // namespace

void TFraction::Compute(double v) {
    if (FixedDenominator >= 0) {
        double d = FixedDenominator;
        Denominator = d;
        if (HasIntegerPart) {
            IntegerPart = std::floor(v);
            Numerator = RoundHalfEven((v - IntegerPart) * d);
            // Rounding can fill the whole: 2.97 in sixteenths gives 15.52, rounded to 16, which
            // becomes 3 and 0/16.
            if (Numerator >= d) {
                IntegerPart += 1;
                Numerator -= d;
            }
        } else {
            IntegerPart = 0;
            Numerator = RoundHalfEven(v * d);
        }
        return;
    }
    int k = DenominatorStart >= 0 ? DenominatorEnd - DenominatorStart + 1 : 0;
    // 10^k is exact up to 10^22, as pow gives it.
    static constexpr double Powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Two placeholders allow denominators up to 99.
    double maxDenominator = (k <= 22 ? Powers[k] : std::pow(10.0, k)) - 1;
    double w = v;
    IntegerPart = 0;
    if (HasIntegerPart) {
        IntegerPart = std::floor(v);
        w = v - IntegerPart;
    }
    ConvergentFraction(w, maxDenominator, Numerator, Denominator);
    // A fraction that reached a whole carries into the integer part (0.99 under "# ?/?" shows 1).
    if (HasIntegerPart && Denominator > 0 && Numerator >= Denominator) {
        double whole = std::floor(Numerator / Denominator);
        IntegerPart += whole;
        Numerator -= whole * Denominator;
    }
}

std::u16string_view TFraction::IntegerFormat() const {
    return SectionText.substr(NumericPartStart, NumeratorStart - NumericPartStart);
}

std::u16string_view TFraction::NumeratorFormat() const {
    int start = HasIntegerPart ? NumeratorStart : NumericPartStart;
    return SectionText.substr(start, SlashPosition - start);
}

std::u16string TFraction::DenominatorFormat() const {
    if (DenominatorStart < 0)
        return {};
    if (FixedDenominator >= 0)
        return std::u16string(SectionText.substr(SlashPosition + 1, DenominatorStart - SlashPosition - 1)) + u"#";
    return std::u16string(SectionText.substr(SlashPosition + 1, DenominatorEnd - SlashPosition));
}

std::u16string_view TFraction::RestFormat() const {
    if (DenominatorEnd < 0)
        return {};
    int start = FixedDenominator >= 0 ? DenominatorEnd : DenominatorEnd + 1;
    if (start >= static_cast<int>(SectionText.size()))
        return {};
    return SectionText.substr(start);
}

} // namespace sheet
