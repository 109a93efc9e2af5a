// Parity, steps, fractional dollars, interest conversions, integer helpers, series and weeks.
#include "sheet/functions/AnalysisMathFunctions.h"

#include <cmath>
#include <cstdint>

#include "sheet/functions/DateTokens.h"
#include "sheet/functions/MathTokens.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Computes small worksheet functions from their parameter lists. Most Compute methods read all
// their numbers first through a shared helper that answers false and sets an error code, return
// that code as an error value, and only then check ranges and calculate. GCD, LCM, MULTINOMIAL and
// SERIESSUM instead receive their numbers one by one through a callback given to ForEachNumber,
// and keep running state between the calls.
constexpr double Pi = 3.1415926535897932385;
// This is 2 to the power 53; above it a double can no longer hold every whole number, so
// divisibility would be tested on rounded values.
constexpr double Largest53BitValue = 9007199254740992.0;

// Exactly count parameters read as numbers, errors first.
bool ReadNumbers(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p, std::size_t count,
                 std::vector<double> &x, int &error) {
    // Has to come first: the loop below indexes p up to count without a bounds check of its own.
    if (!CheckParameters(p, static_cast<int>(count), error))
        return false;
    x.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i)
        if (!ParamToNumber(*arguments.Workbook, p[i], x[i], error))
            return false;
    return true;
}

// One number and an optional second with a default, as DELTA and GESTEP take them.
bool ReadOneOrTwo(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p, std::vector<double> &x,
                  int &error) {
    if (!CheckParameters(p, -1, error))
        return false;
    if (p.empty() || p.size() > 2) {
        error = ErrValue;
        return false;
    }
    // The second slot keeps this 0 when only one parameter is given, so GESTEP(5) compares 5 with
    // a step of 0 and returns 1.
    x.assign(2, 0);
    for (std::size_t i = 0; i < p.size(); ++i)
        if (!ParamToNumber(*arguments.Workbook, p[i], x[i], error))
            return false;
    return true;
}

bool IsOdd(double x) {
    // fmod keeps the sign of its first operand, so -3 leaves -1; testing for non-zero rather than
    // for 1 makes negative odd numbers count. The fraction is dropped first, so 2.9 is even.
    return std::floor(std::fmod(TruncDouble(x), 2)) != 0;
}

// DOLLARDE (toDecimal) and DOLLARFR: the fraction's denominator is floored, #NUM! below 0 and
// #DIV/0! at 0.
TFormulaValue DollarFraction(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p, bool toDecimal) {
    std::vector<double> x;
    int error = ErrNA;
    if (!ReadNumbers(arguments, p, 2, x, error))
        return ErrorValue(error);
    double f = FloorDouble(x[1]);
    if (f <= 0)
        return ErrorValue(f < 0 ? ErrNum : ErrDiv0);
    // c is the smallest power of ten not below f, so 16 uses two decimal places. DOLLARDE(1.02,
    // 16) is 1 + 0.02 * 100 / 16 = 1.125, and DOLLARFR turns 1.125 back into 1.02.
    double i = TruncDouble(x[0]), c = std::pow(10.0, std::ceil(std::log10(f)));
    return FiniteNumber(i + (x[0] - i) * (toDecimal ? c / f : f / c));
}

// rate > 0 and periods (floored) >= 1.
bool ReadRateAndPeriods(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p, double &rate, double &n,
                        int &error) {
    std::vector<double> x;
    if (!ReadNumbers(arguments, p, 2, x, error))
        return false;
    rate = x[0];
    n = FloorDouble(x[1]);
    // Written as a negated condition so that NaN is refused too. The lower bound on n also
    // protects the divisions by n in EFFECT and NOMINAL.
    if (!(rate > 0 && n >= 1)) {
        error = ErrNum;
        return false;
    }
    return true;
}

double DoubleFactorialOf(std::int64_t n) {
    double product = 1;
    // Runs down in steps of two, so 7 gives 7 * 5 * 3 = 105, while 0 and 1 skip the loop and give
    // the empty product 1.
    for (; n > 1; n -= 2)
        product *= static_cast<double>(n);
    return product;
}

// Weekday 0 = Sunday .. 6 = Saturday of a date-time.
int WeekdayOf(double date) {
    return DateFieldsOf(std::floor(date)).DayOfWeek - 1;
}

} // namespace

// Declares x and error in the calling method and may return from it, so it fits once per scope and
// needs parameters named arguments and p.
#define KV_NUMBERS_OR_ERROR(count)                                                                                     \
    std::vector<double> x;                                                                                             \
    int error = ErrNA;                                                                                                 \
    if (!ReadNumbers(arguments, p, count, x, error))                                                                   \
        return ErrorValue(error);

TFormulaValue TIsOddImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    KV_NUMBERS_OR_ERROR(1)
    return TFormulaValue::FromBoolean(IsOdd(x[0]));
}

TFormulaValue TIsEvenImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    KV_NUMBERS_OR_ERROR(1)
    return TFormulaValue::FromBoolean(!IsOdd(x[0]));
}

TFormulaValue TDeltaImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    std::vector<double> x;
    int error = ErrNA;
    if (!ReadOneOrTwo(arguments, p, x, error))
        return ErrorValue(error);
    return TFormulaValue::FromNumber(x[0] == x[1] ? 1 : 0);
}

TFormulaValue TGeStepImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    std::vector<double> x;
    int error = ErrNA;
    if (!ReadOneOrTwo(arguments, p, x, error))
        return ErrorValue(error);
    return TFormulaValue::FromNumber(x[1] > x[0] ? 0 : 1);
}

TFormulaValue TDollarDeImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    return DollarFraction(arguments, p, true);
}

TFormulaValue TDollarFrImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    return DollarFraction(arguments, p, false);
}

TFormulaValue TEffectImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    double rate = 0, n = 0;
    int error = ErrNA;
    if (!ReadRateAndPeriods(arguments, p, rate, n, error))
        return ErrorValue(error);
    return FiniteNumber(std::pow(1 + rate / n, n) - 1);
}

TFormulaValue TNominalImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    double rate = 0, n = 0;
    int error = ErrNA;
    if (!ReadRateAndPeriods(arguments, p, rate, n, error))
        return ErrorValue(error);
    // Undoes EFFECT: 0.21 over 2 periods gives (1.1 - 1) * 2 = 0.2, and EFFECT of 0.2 over 2 is
    // 1.1 squared less 1, again 0.21.
    return FiniteNumber((std::pow(1 + rate, 1 / n) - 1) * n);
}

TFormulaValue TFactDoubleImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    KV_NUMBERS_OR_ERROR(1)
    double n = FloorDouble(x[0]);
    // The double factorial of 300 is about 8.2E307 and still fits a double; that of 301 does not.
    // The test also keeps the cast to a 64-bit integer in range.
    if (n < -1 || n > 300)
        return ErrorValue(ErrNum);
    return FiniteNumber(n == -1 ? 1 : DoubleFactorialOf(static_cast<std::int64_t>(n)));
}

TFormulaValue TMRoundImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    KV_NUMBERS_OR_ERROR(2)
    double n = x[0], m = x[1];
    // Must precede the sign test, which treats 0 as positive and would refuse 0 with a negative
    // multiple. It also prevents a division by zero below.
    if (n == 0 || m == 0)
        return TFormulaValue::FromNumber(0);
    if ((n < 0) != (m < 0))
        return ErrorValue(ErrNum);
    // The signs agree here, so the quotient is positive and halves move away from zero: -7 and -2
    // give 3.5, rounded to 4, hence -8.
    return FiniteNumber(RoundHalfUpIf(true, n / m) * m);
}

TFormulaValue TQuotientImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    KV_NUMBERS_OR_ERROR(2)
    if (x[1] == 0)
        return ErrorValue(ErrDiv0);
    return FiniteNumber(TruncDouble(x[0] / x[1]));
}

TFormulaValue TRandBetweenImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    KV_NUMBERS_OR_ERROR(2)
    double bottom = TruncDouble(x[0]), top = TruncDouble(x[1]);
    // Equal ends are allowed and leave a width of 1, so that one number is the result.
    if (bottom > top)
        return ErrorValue(ErrNum);
    // Every whole number of the range equally likely, the two ends included.
    return FiniteNumber(std::min(top, bottom + std::floor(NextRandom() * (top - bottom + 1))));
}

TFormulaValue TSqrtPiImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    KV_NUMBERS_OR_ERROR(1)
    if (x[0] < 0)
        return ErrorValue(ErrNum);
    return FiniteNumber(std::sqrt(x[0] * Pi));
}

TFormulaValue TWeekNumImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    int error = ErrNA;
    if (!CheckParameters(p, -1, error))
        return ErrorValue(error);
    if (p.empty() || p.size() > 2)
        return ErrorValue(ErrValue);
    TExcelFile &book = *arguments.Workbook;
    double date = 0, type = 1;
    if (!ParamToDate(book, p[0], true, error, date) || (p.size() == 2 && !ParamToNumber(book, p[1], type, error)))
        return ErrorValue(error);
    // Limits type before the conversion to int, which is undefined for values out of range, and
    // refuses NaN. A type of 0.5 passes here but truncates to 0 and ends in the default case.
    if (!(type > 0 && type <= 21))
        return ErrorValue(ErrNum);
    int start = 0; // week start, 0 = Sunday
    switch (static_cast<int>(TruncDouble(type))) {
    case 1:
    case 17:
        start = 0;
        break;
    case 2:
    case 11:
        start = 1;
        break;
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
        // Types 12 to 16 become 2 to 6, Tuesday to Saturday.
        start = static_cast<int>(TruncDouble(type)) - 10;
        break;
    case 21:
        // ISO weeks do not start counting from the week of January 1, so this type returns before
        // the calculation below.
        return TFormulaValue::FromNumber(IsoWeekNumberOf(date));
    default:
        return ErrorValue(ErrNum);
    }
    double january1 = DateTimeOfDate(TYearMonthDay::FromDate(date).Year, 1, 1);
    // Steps back to the start of the week that holds January 1. For 2025 that day is a Wednesday
    // (3), so with Monday weeks (3 - 1 + 7) % 7 = 2 days lead to 30 December; 5 January is then in
    // week 1 and 6 January in week 2. Adding 7 keeps the remainder from going negative.
    double week1 = january1 - (WeekdayOf(january1) - start + 7) % 7;
    return TFormulaValue::FromNumber(std::floor((date - week1) / 7) + 1);
}

// Answers true even for a refused number and leaves error untouched; the refusal stays in FError
// until GetResult turns it into #NUM!. An error reported by ForEachNumber itself is returned
// before that.
bool TGcdLcmAgg::AddNumber(int &, double x) {
    if (FError)
        return true;
    if (x < 0 || x > Largest53BitValue) {
        FError = true;
        return true;
    }
    x = FloorDouble(x);
    // The first number is stored as it is, because combining it with the initial 0 would make
    // every LCM 0.
    FValue = FHasValue ? Combine(FValue, x) : x;
    FHasValue = true;
    return true;
}

TFormulaValue TGcdLcmAgg::GetResult() const {
    if (FError || !FHasValue)
        return ErrorValue(ErrNum);
    return TFormulaValue::FromNumber(FValue);
}

double GcdOfIntegers(double a, double b) {
    auto x = static_cast<std::int64_t>(a), y = static_cast<std::int64_t>(b);
    // Euclid's method: 12 and 18 become 12 and 6, then 0 and 6, giving 6. If one number is 0, the
    // other is returned.
    while (x != 0 && y != 0) {
        if (x >= y)
            x %= y;
        else
            y %= x;
    }
    return static_cast<double>(x != 0 ? x : y);
}

double TGcdAgg::Combine(double a, double b) const {
    return GcdOfIntegers(a, b);
}

double TLcmAgg::Combine(double a, double b) const {
    double g = GcdOfIntegers(a, b);
    // g is 0 only when both numbers are 0, where the division would be 0 / 0. Otherwise 4 and 6
    // give 24 / 2 = 12.
    return g == 0 ? 0 : a * b / g;
}

TFormulaValue TBaseGCDLCM::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    int error = ErrNA;
    if (!CheckParameters(p, -1, error))
        return ErrorValue(error);
    if (p.empty())
        return ErrorValue(ErrNA);
    // A new accumulator for each call keeps one calculation's totals out of the next.
    std::unique_ptr<TGcdLcmAgg> agg = NewAccumulator();
    auto add = [&](int &e, double x) { return agg->AddNumber(e, x); };
    if (!ForEachNumber(*this, *arguments.Workbook, p, error, add, -1, 0))
        return ErrorValue(error);
    return agg->GetResult();
}

TFormulaValue TMultinomialImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    int error = ErrNA;
    if (!CheckParameters(p, -1, error))
        return ErrorValue(error);
    if (p.empty())
        return ErrorValue(ErrNA);
    double sum = 0, product = 1;
    bool failed = false;
    auto add = [&](int &, double x) {
        // 170 is the largest whole number whose factorial fits a double; the sum is held to the
        // same limit below.
        if (failed || x < 0 || x > 170) {
            failed = true;
            return true;
        }
        product *= Factorial(TruncDouble(x));
        sum += FloorDouble(x);
        return true;
    };
    if (!ForEachNumber(*this, *arguments.Workbook, p, error, add, -1, 0))
        return ErrorValue(error);
    if (failed)
        return ErrorValue(ErrNum);
    if (product == 0)
        return ErrorValue(ErrDiv0);
    if (sum > 170)
        return ErrorValue(ErrNum);
    // For 2, 3 and 4 this is 9! / (2! * 3! * 4!) = 362880 / 288 = 1260.
    return FiniteNumber(Factorial(TruncDouble(sum)) / product);
}

TFormulaValue TSeriesSumImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    int error = ErrNA;
    if (!CheckParameters(p, 4, error))
        return ErrorValue(error);
    TExcelFile &book = *arguments.Workbook;
    double x = 0, n = 0, m = 0;
    if (!ParamToNumber(book, p[0], x, error) || !ParamToNumber(book, p[1], n, error) ||
        !ParamToNumber(book, p[2], m, error))
        return ErrorValue(error);
    double sum = 0, k = 0;
    auto add = [&](int &, double coefficient) {
        double e = n + k * m;
        // A negative x with a fractional exponent has no real power and pow would return NaN, so
        // that term counts as 0.
        double term = x >= 0 || e == std::trunc(e) ? std::pow(x, e) * coefficient : 0;
        if (std::isfinite(term))
            sum += term;
        // Advances even when a term was left out, so later coefficients keep their exponents. With
        // x = 2, n = 0, m = 2, the coefficients 1 and 3 give 1 + 3 * 4 = 13.
        k += 1;
        return true;
    };
    if (!ForEachNumber(*this, book, p, error, add, 4, 3))
        return ErrorValue(error);
    // k doubles as the count of coefficients, so 0 means that none was found.
    if (k == 0)
        return ErrorValue(ErrNA);
    return FiniteNumber(sum);
}

} // namespace sheet
