// Math and reference-shape function tokens.
#include "sheet/functions/MathTokens.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <random>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

namespace {

// Factorial returns this for input it refuses, and TFactToken turns it into ErrNum with an isnan
// test.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TFormulaValue Num(double x) {
    return TFormulaValue::FromNumber(x);
}
TFormulaValue Err(int code) {
    return TFormulaValue::FromError(code);
}

// The engine and the lock that guards it. A draw changes the engine's state, so SeedRandom and
// NextRandom both hold Lock while they touch it.
struct TRandomSource {
    std::mutex Lock;
    // The clock at construction is the seed, so sequences differ between runs until SeedRandom
    // sets a fixed one.
    std::mt19937_64 Engine{static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
};

// Built on the first call and shared by all threads; the language makes the initialisation of a
// local static thread-safe.
TRandomSource &RandomSource() {
    static TRandomSource source;
    return source;
}

// The odd factors of one bit level, split in halves so the partial products stay balanced.
double OddProduct(std::int64_t &next, std::int64_t count) {
    // next is the last odd number already used and is advanced by reference, so consecutive calls
    // take consecutive factors. count must be at least 1: a count of 0 would still consume a
    // factor, which is why Factorial tests it first.
    std::int64_t half = count / 2;
    if (half == 0)
        return static_cast<double>(next += 2);
    if (count == 2) {
        // Two separate statements fix the order in which next advances; within one expression the
        // two changes would be unsequenced.
        double a = static_cast<double>(next += 2);
        double b = static_cast<double>(next += 2);
        return a * b;
    }
    // The left half must run first, since the right half continues from the value it leaves in
    // next. For count 3 it takes two factors and the right half one.
    double left = OddProduct(next, count - half);
    return left * OddProduct(next, half);
}

// Evaluates an optional argument first (two-argument LOG and TRUNC); false with the result set on failure.
bool FetchNumberOrBool(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                       double &x, TFormulaValue &result) {
    TFormulaValue v;
    // Takes the argument nearest the end of the list, so callers fetch the last argument first and
    // the first one last.
    list.EvalPrevious(info, calcState, v, calcFlag);
    if (v.IsError()) {
        result = v;
        return false;
    }
    TFormulaValue first;
    UnboxFirst(v, first);
    // An omitted argument succeeds and leaves x alone, so the caller's initial value is the
    // default: base 10 and number 0 for LOG, digits 0 for TRUNC.
    if (first.IsMissingArg())
        return true;
    if (!ValueToDoubleOrBool(first, x, Date1904(info))) {
        result = Err(ErrValue);
        return false;
    }
    return true;
}

// Both parts are needed: the same sheet index in two workbooks means two different sheets.
bool SameSheet(const TAddress &a, const TAddress &b) {
    return a.Workbook == b.Workbook && a.Sheet == b.Sheet;
}

} // namespace

// The slack for noise in the last bits, at eight times the spacing of doubles near x: 2^-49 for 1,
// 2^-48 for 3. The cap of 0.0625 takes over from 2^45 upwards.
double RoundingTolerance(double x) {
    double m = std::fabs(x);
    // Written as a negated range so that NaN also lands here; zero and extreme magnitudes get no
    // slack either.
    if (!(m > 1e-20 && m < 1e20))
        return 0;
    // The callers step by whole units; a lift of a sixteenth of one at most keeps a large value
    // from being moved a whole unit (ROUNDUP(1E+16,2) stays 1E+16).
    return std::min(std::ldexp(1.0, std::ilogb(m) - 49), 0.0625);
}

// Works on magnitudes and puts the sign back at the end. s must not be 0, as it becomes the
// divisor; TCeilingToken handles that case itself. For n = -2.5 the quotient with a step of 2 is
// 1.25: s = 2 rounds it down and gives -2, s = -2 rounds it up and gives -4.
double CeilingToMultiple(bool sigNotPositive, double n, double s) {
    double a = std::fabs(s), q = std::fabs(n) / a, t = RoundingTolerance(n);
    bool u = sigNotPositive || n > 0 || std::isnan(n);
    // The slack works against the rounding direction, so a quotient a hair above a whole number is
    // not lifted to the next multiple, nor one a hair below dropped to the previous.
    double m = u ? a * std::ceil(q - t) : a * std::floor(q + t);
    return n < 0 ? -m : (n == 0 ? 0 : m);
}

// The mirror of CeilingToMultiple, with the same ban on s = 0. For n = -2.5, s = 2 rounds the
// magnitude up and gives -4, while s = -2 rounds it down and gives -2.
double FloorToMultiple(bool sigNotPositive, double n, double s) {
    double a = std::fabs(s), q = std::fabs(n) / a, t = RoundingTolerance(n);
    bool u = sigNotPositive || n > 0 || std::isnan(n);
    double m = u ? a * std::floor(q + t) : a * std::ceil(q - t);
    return n < 0 ? -m : (n == 0 ? 0 : m);
}

// Multiplies the odd parts of n! and applies the power of two at the end, which is n minus the
// number of one bits in n. A fraction is cut off first. Values above 170 are refused because 171!
// exceeds the range of a double.
double Factorial(double x) {
    if (std::isnan(x) || x < 0 || x > 170)
        return NaN;
    auto n = static_cast<std::int64_t>(x);
    if (n < 2)
        return 1;
    double p = 1, r = 1;
    std::int64_t next = 1, h = 0, shift = 0, high = 1;
    // Index of the highest set bit, so the first h is 1 and later passes take one more leading bit
    // of n until h equals n.
    int level = std::bit_width(static_cast<std::uint64_t>(n)) - 1;
    while (h != n) {
        shift += h;
        h = n >> level--;
        std::int64_t low = high;
        // The largest odd number not above h: 5 for both h = 5 and h = 6. The pass then needs only
        // the odd numbers after low up to high.
        high = (h - 1) | 1;
        std::int64_t count = (high - low) / 2;
        if (count > 0) {
            // p holds the product of the odd numbers up to h, and r the product of the p values.
            // For n = 6, h = 3 gives p = 3 and r = 3, then h = 6 gives p = 15 and r = 45.
            p *= OddProduct(next, count);
            r *= p;
        }
    }
    // Scaling by a power of two adds no rounding. For n = 6 it is 45 * 2^(6 - 2) = 720.
    return std::ldexp(r, static_cast<int>(n - std::popcount(static_cast<std::uint64_t>(n))));
}

// Expects 0 <= chosen <= number, which the callers check; note that the chosen count comes first.
double BinomialCoefficient(std::int64_t chosen, std::int64_t number) {
    if (chosen == 0 || chosen == number)
        return 1;
    // Choosing m items or leaving m out gives the same count, so the loop runs over the smaller
    // side.
    std::int64_t m = std::min(chosen, number - chosen), big = std::max(chosen, number - chosen);
    double r = static_cast<double>(big + 1);
    for (std::int64_t i = 2; i <= m; ++i) {
        // After step i, r is the count of ways to choose i out of big + i. Multiplying before
        // dividing keeps the intermediate values whole: for 2 out of 5, r starts at 4 and becomes
        // 4 * 5 / 2 = 10.
        r = r * static_cast<double>(big + i) / static_cast<double>(i);
        // Once r has overflowed further steps cannot bring it back, and m may be huge.
        if (!std::isfinite(r))
            return r;
    }
    return r;
}

// Seeding with the same value makes later draws repeat, provided threads draw in the same order.
void SeedRandom(std::uint64_t seed) {
    std::lock_guard<std::mutex> lock(RandomSource().Lock);
    RandomSource().Engine.seed(seed);
}

// Gives a value from 0 up to, but not including, 1.
double NextRandom() {
    std::lock_guard<std::mutex> lock(RandomSource().Lock);
    return std::uniform_real_distribution<double>(0.0, 1.0)(RandomSource().Engine);
}

// ---- one number ----

void TAbsToken::CalcFromNumber(bool, TFormulaValue &result, double x) {
    result = Num(std::fabs(x));
}
void TSignToken::CalcFromNumber(bool, TFormulaValue &result, double x) {
    result = Num(x > 0 ? 1 : (x < 0 ? -1 : 0));
}
void TIntToken::CalcFromNumber(bool, TFormulaValue &result, double x) {
    // Rounds towards minus infinity, not towards zero: -2.5 gives -3. TTruncToken is the one that
    // cuts towards zero.
    result = Num(std::floor(x));
}
void TSqrtToken::CalcFromNumber(bool, TFormulaValue &result, double x) {
    result = x < 0 ? Err(ErrNum) : Num(std::sqrt(x));
}
void TExpToken::CalcFromNumber(bool, TFormulaValue &result, double x) {
    // An overflow is +inf, which the evaluation reports as #NUM!.
    if (std::isnan(x) || x > 709.78271289338397)
        result = Num(std::numeric_limits<double>::infinity());
    else
        result = Num(x >= -745.1332191019411 ? std::exp(x) : 0);
}
void TLnToken::CalcFromNumber(bool, TFormulaValue &result, double x) {
    result = x < 0 ? Err(ErrNum) : Num(std::log(x));
}
void TLog10Token::CalcFromNumber(bool, TFormulaValue &result, double x) {
    result = x < 0 ? Err(ErrNum) : Num(std::log10(x));
}
void TFactToken::CalcFromNumber(bool, TFormulaValue &result, double x) {
    double f = Factorial(x);
    result = std::isnan(f) ? Err(ErrNum) : Num(f);
}

// Rounds away from zero to a whole number, then moves one further away if the subclass rejects its
// parity. EVEN(1.5) stops at 2, and EVEN(-1) goes on to -2.
void TBaseOddEvenToken::CalcFromNumber(bool, TFormulaValue &result, double x) {
    double r = x > 0 || std::isnan(x) ? std::ceil(x) : std::floor(x);
    // Zero counts as positive here, so ODD(0) steps to 1.
    if (NeedsStep(r))
        r += r >= 0 ? 1 : -1;
    result = Num(r);
}
bool TEvenToken::NeedsStep(double value) {
    // The bit test also works for negative values, where a remainder by 2 would be -1 instead of
    // 1.
    return (static_cast<std::int64_t>(value) & 1) != 0;
}
bool TOddToken::NeedsStep(double value) {
    return (static_cast<std::int64_t>(value) & 1) == 0;
}

// ---- n numbers (values[0] is the last argument) ----

void TModToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    double divisor = v[0], number = v[1];
    if (divisor == 0) {
        result = Err(ErrDiv0);
        return;
    }
    // The remainder of the floored quotient: exact in floating point, with the divisor's sign, as
    // spreadsheets give it (MOD(-1,24) is 23).
    double r = std::fmod(number, divisor);
    // std::fmod takes the sign of the number, so a remainder whose sign differs from the divisor's
    // is moved by one divisor: MOD(1,-24) goes from 1 to -23.
    if (r != 0 && (r < 0) != (divisor < 0))
        r += divisor;
    // std::fmod gives negative zero for a negative exact multiple such as -24 by 24; this makes it
    // plain zero.
    result = Num(r == 0 ? 0 : r);
}

void TRoundToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    result = Num(RoundToDigits(v[0], v[1]));
}

void TPowerFuncToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    // The values arrive last argument first, so v[1] is the base and v[0] the exponent.
    result = Num(std::pow(v[1], v[0]));
}

void TCeilingToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    double s = v[0], n = v[1];
    if (n > 0 && s < 0)
        result = Err(ErrNum);
    else
        result = Num(s == 0 ? 0 : CeilingToMultiple(s <= 0, n, s));
}

void TFloorToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    double s = v[0], n = v[1];
    if (n > 0 && s < 0)
        result = Err(ErrNum);
    else
        result = Num(s == 0 ? 0 : FloorToMultiple(s <= 0, n, s));
}

// Shared by ROUNDUP and ROUNDDOWN: scales the number by powers of ten, lets the subclass's
// RoundToInteger pick the direction, and scales back.
void TBaseRoundToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    int digits = 0, err = NoError;
    if (!ValueToInt(Num(v[0]), digits, err)) {
        result = Err(err);
        return;
    }
    double a = v[1];
    if (digits < 0) {
        double scale = 1;
        // ROUNDUP(1234,-2) divides down to 12.34, rounds to 13 and gives 1300. The limit of 400
        // bounds the loop for hugely negative digit counts.
        for (int k = 0; k < -digits && k < 400; ++k) {
            scale *= 10;
            a /= 10;
        }
        result = Num(scale * RoundToInteger(a));
        return;
    }
    // f is the number times scale and c is f rounded; the three advance together. ROUNDUP(1.11,1)
    // goes from f = 1.11, c = 2 to f = 11.1, c = 12, and gives 12 / 10 = 1.2.
    double c = RoundToInteger(a), f = a, scale = 1;
    for (int steps = 0;; ++steps) {
        if (steps == digits) {
            // Dividing by the exact power of ten keeps 1.2 from turning into 1.2000000000000002.
            result = Num(c / scale);
            return;
        }
        // If f is already whole, the number has no further decimals and is returned untouched:
        // ROUNDUP(2.5,3) stops at f = 25. This also ends the loop early for very large digit
        // counts, as does f overflowing.
        if (f == c || !std::isfinite(f)) {
            result = Num(a);
            return;
        }
        f *= 10;
        scale *= 10;
        c = RoundToInteger(f);
    }
}

// Rounds away from zero, with the slack pulling towards it first: 3.2 gives 4, but
// 3.0000000000000004 stays 3.
double TRoundUpToken::RoundToInteger(double a) {
    double t = RoundingTolerance(a);
    return a > 0 ? std::ceil(a - t) : std::floor(a + t);
}

// Rounds towards zero, with the slack pushing away from it first, so 2.9999999999999996 counts as
// 3.
double TRoundDownToken::RoundToInteger(double a) {
    double t = RoundingTolerance(a);
    return a >= 0 ? std::floor(a + t) : std::ceil(a - t);
}

// Converts and checks both counts for COMBIN and PERMUT, so CountArrangements gets no negative
// values. Whether chosen exceeds number is left to the subclasses.
void TBasePermutCombinToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    int chosen = 0, number = 0, err = NoError;
    if (!ValueToInt(Num(v[0]), chosen, err) || !ValueToInt(Num(v[1]), number, err)) {
        result = Err(err);
        return;
    }
    if (chosen < 0 || number < 0) {
        result = Err(ErrNum);
        return;
    }
    CountArrangements(result, chosen, number);
}

void TCombinToken::CountArrangements(TFormulaValue &result, std::int64_t chosen, std::int64_t number) {
    result = chosen > number ? Err(ErrNum) : Num(BinomialCoefficient(chosen, number));
}

void TPermutToken::CountArrangements(TFormulaValue &result, std::int64_t chosen, std::int64_t number) {
    // Factorial gives NaN above 170. The result is at least chosen!, so it would not fit a double
    // in that case anyway.
    if (chosen > number || chosen > 170)
        result = Err(ErrNum);
    else
        result = Num(Factorial(static_cast<double>(chosen)) * BinomialCoefficient(chosen, number));
}

// ---- LOG, TRUNC, RAND ----

void TLogToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                          TCalcState *calcState, TBaseAggregate *) {
    double base = 10, number = 0;
    if (ArgCount >= 2 && !FetchNumberOrBool(list, info, calcState, calcFlag, base, result)) {
        // The base comes off the list first. When it fails, the number is still unread and has to
        // be skipped, so that the list is left past all the arguments.
        StepOverArgs(list, 1);
        return;
    }
    if (!FetchNumberOrBool(list, info, calcState, calcFlag, number, result))
        return;
    if (number < 0) {
        result = Err(ErrNum);
        return;
    }
    // Base 1 has logarithm 0 and would divide by zero; zero and negative bases have no usable
    // logarithm.
    if (number == 0 || base <= 0 || base == 1) {
        result = Err(ErrNum);
        return;
    }
    result = Num(std::log(number) / std::log(base));
}

void TTruncToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState, TBaseAggregate *) {
    double digits = 0, number = 0;
    if (ArgCount >= 2 && !FetchNumberOrBool(list, info, calcState, calcFlag, digits, result)) {
        // As in LOG, the unread number must be skipped when the digits fail.
        StepOverArgs(list, 1);
        return;
    }
    if (!FetchNumberOrBool(list, info, calcState, calcFlag, number, result))
        return;
    double t = std::trunc(digits);
    // Clamping before the cast keeps huge digit counts out of the integer conversion and the power
    // of ten within 1E+15.
    int k = t > 15 ? 15 : (t < -15 ? -15 : static_cast<int>(t));
    // std::floor on the magnitude cuts towards zero for both signs: TRUNC(-1.789,1) floors 17.89
    // to 17 and gives -1.7.
    double sign = number < 0 ? -1 : 1, m = std::fabs(number);
    if (k == 0)
        result = Num(sign * std::floor(m));
    else if (k > 0) {
        double p = std::pow(10.0, k);
        result = Num(sign * std::floor(m * p) / p);
    } else {
        // Negative digits cut to tens, hundreds, ... (TRUNC(123456,-5) is 100000).
        double p = std::pow(10.0, -k);
        result = Num(sign * std::floor(m / p) * p);
    }
}

void TRandToken::EvalValue(TParsedTokenList &, TWorkbookInfo *, TFormulaValue &result, std::uint8_t, TCalcState *,
                           TBaseAggregate *) {
    result = Num(NextRandom());
}

// ---- reference shapes ----

namespace {

// One body for ROW and COLUMN, with rows choosing the axis. Without an argument it reports the
// formula's own position, otherwise that of the reference; in an array formula it can give a run
// of numbers.
void RowOrColumn(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState, int argCount, bool rows) {
    if (argCount == 0) {
        // info->Row and info->Col count from 0, hence the + 1. The coordinates of a TAddress are
        // used further down as they stand.
        int base = rows ? info->Row + 1 + info->RowOffset : info->Col + 1 + info->ColOffset;
        int count = rows ? info->ArrayRows : info->ArrayCols;
        if (info->IsArrayFormula && count > 1) {
            // Arrays are indexed row first, so ROW fills a single column and COLUMN a single row.
            TFormulaValueArray2 out = rows ? NewValueArray(count, 1) : NewValueArray(1, count);
            for (int k = 0; k < count; ++k)
                (rows ? (*out)[k][0] : (*out)[0][k]) = TSingleFormulaValue::FromNumber(base + k);
            result = TFormulaValue::FromArray(out);
        } else
            result = Num(base);
        return;
    }
    TFormulaValueArray2 array;
    TAddress first, last;
    int code = EvaluateRangeOrArray(list, info, calcState, false, false, false, ErrRef, array, first, last, calcFlag);
    if (code != NoError) {
        result = Err(code);
        return;
    }
    // An array has no position on a sheet, so it is an error here, whereas RowsOrColumns measures
    // it.
    if (array) {
        result = Err(ErrRef);
        return;
    }
    int a = rows ? first.Row : first.Col, b = rows ? last.Row : last.Col;
    // The corners of a reference may come in reverse order; the numbering has to start at the
    // smaller one.
    if (a > b)
        std::swap(a, b);
    // ROW(A3:A5) gives 3, 4 and 5 in an array formula, and just 3 otherwise.
    if (info->IsArrayFormula && b > a) {
        int count = std::min<int>(b - a + 1, MaxArrayCells);
        TFormulaValueArray2 out = rows ? NewValueArray(count, 1) : NewValueArray(1, count);
        for (int k = 0; k < count; ++k)
            (rows ? (*out)[k][0] : (*out)[0][k]) = TSingleFormulaValue::FromNumber(a + k);
        result = TFormulaValue::FromArray(out);
        return;
    }
    result = Num(a);
}

void RowsOrColumns(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, bool rows) {
    TFormulaValueArray2 array;
    TAddress first, last;
    // A single value is a one-element array: ROWS(5) is 1.
    int code = EvaluateRangeOrArray(list, info, calcState, true, true, true, ErrRef, array, first, last, calcFlag);
    if (code != NoError) {
        result = Err(code);
        return;
    }
    if (array) {
        result = Num(rows ? RowsOf(array) : ColsOf(array));
        return;
    }
    // The size of a reference is defined only when both corners lie on one sheet.
    if (first.IsNull() || !SameSheet(first, last)) {
        result = Err(ErrRef);
        return;
    }
    // The absolute difference accepts corners in either order, and both ends count: ROWS(A3:A7) is
    // 7 - 3 + 1 = 5.
    result = Num(std::abs(rows ? last.Row - first.Row : last.Col - first.Col) + 1);
}

} // namespace

void TRowToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                          TCalcState *calcState, TBaseAggregate *) {
    RowOrColumn(list, info, result, calcFlag, calcState, ArgCount, true);
}

void TColToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                          TCalcState *calcState, TBaseAggregate *) {
    RowOrColumn(list, info, result, calcFlag, calcState, ArgCount, false);
}

void TAreasToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState, TBaseAggregate *) {
    TFormulaValueArray2 array;
    std::vector<TAddress> addresses;
    int code = FetchRefList(list, info, calcState, false, false, false, ErrValue, array, addresses, calcFlag);
    if (code != NoError) {
        result = Err(code);
        return;
    }
    int areas = RefAreaCount(addresses);
    // A list that holds no area at all is ErrNull, not a count of 0.
    result = areas == 0 ? Err(ErrNull) : Num(areas);
}

void TRowsToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                           TCalcState *calcState, TBaseAggregate *) {
    RowsOrColumns(list, info, result, calcFlag, calcState, true);
}

void TColumnsToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                              TCalcState *calcState, TBaseAggregate *) {
    RowsOrColumns(list, info, result, calcFlag, calcState, false);
}

void TTransposeToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    TFormulaValueArray2 array;
    TAddress first, last;
    // A single value is a one-element array: TRANSPOSE(5) is 5.
    int code = EvaluateRangeOrArray(list, info, calcState, true, true, true, ErrValue, array, first, last, calcFlag);
    if (code != NoError) {
        result = Err(code);
        return;
    }
    if (array) {
        int rows = RowsOf(array), cols = ColsOf(array);
        // The dimensions are swapped: a result of cols rows by rows columns, filled at [j][i] from
        // [i][j].
        TFormulaValueArray2 out = NewValueArray(cols, rows);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                (*out)[j][i] = (*array)[i][j];
        result = ArrayOrScalar(out);
        return;
    }
    if (first.IsNull()) {
        result = Err(ErrRef);
        return;
    }
    if (!SameSheet(first, last)) {
        result = Err(ErrRef);
        return;
    }
    // A range needs array mode. The array branch above has already returned, so an array argument
    // works without it.
    if (!info->InArrayMode()) {
        result = Err(ErrValue);
        return;
    }
    // The reference may point into another workbook, so cells are read from there; the formula's
    // own file is the fallback.
    auto *book = dynamic_cast<TExcelFile *>(first.Workbook);
    if (!book)
        book = info->File;
    int r1 = std::min(first.Row, last.Row), r2 = std::max(first.Row, last.Row);
    int c1 = std::min(first.Col, last.Col), c2 = std::max(first.Col, last.Col);
    // 64-bit, because the cell count of a full sheet overflows an int. The limit is tested before
    // the result is allocated.
    std::int64_t rows = r2 - r1 + 1, cols = c2 - c1 + 1;
    if (rows * cols > MaxArrayCells) {
        result = Err(ErrNum);
        return;
    }
    TFormulaValueArray2 out = NewValueArray(static_cast<int>(cols), static_cast<int>(rows));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            TCellValue cell = book->ReadCellValueForCalc(first.Sheet, r1 + i, c1 + j, calcFlag, calcState, -1);
            // Checked after each cell: once the calculation is aborted, the partly filled array is
            // dropped and ErrNA returned. calcState may be null.
            if (calcState && calcState->Aborted) {
                result = Err(ErrNA);
                return;
            }
            CellValueToSingleFormulaValue(cell, (*out)[j][i]);
        }
    result = ArrayOrScalar(out);
}

// Ties function ids to the makers of their token classes. A new class in this file also needs a
// line here, under an id not yet used.
void RegisterMathTokens() {
    RegisterFunctionToken(24, MakeFunctionToken<TAbsToken>);
    RegisterFunctionToken(26, MakeFunctionToken<TSignToken>);
    RegisterFunctionToken(25, MakeFunctionToken<TIntToken>);
    RegisterFunctionToken(20, MakeFunctionToken<TSqrtToken>);
    RegisterFunctionToken(21, MakeFunctionToken<TExpToken>);
    RegisterFunctionToken(22, MakeFunctionToken<TLnToken>);
    RegisterFunctionToken(23, MakeFunctionToken<TLog10Token>);
    RegisterFunctionToken(184, MakeFunctionToken<TFactToken>);
    RegisterFunctionToken(279, MakeFunctionToken<TEvenToken>);
    RegisterFunctionToken(298, MakeFunctionToken<TOddToken>);
    RegisterFunctionToken(39, MakeFunctionToken<TModToken>);
    RegisterFunctionToken(27, MakeFunctionToken<TRoundToken>);
    RegisterFunctionToken(337, MakeFunctionToken<TPowerFuncToken>);
    RegisterFunctionToken(288, MakeFunctionToken<TCeilingToken>);
    RegisterFunctionToken(285, MakeFunctionToken<TFloorToken>);
    RegisterFunctionToken(212, MakeFunctionToken<TRoundUpToken>);
    RegisterFunctionToken(213, MakeFunctionToken<TRoundDownToken>);
    RegisterFunctionToken(276, MakeFunctionToken<TCombinToken>);
    RegisterFunctionToken(299, MakeFunctionToken<TPermutToken>);
    RegisterFunctionToken(109, MakeFunctionToken<TLogToken>);
    RegisterFunctionToken(197, MakeFunctionToken<TTruncToken>);
    RegisterFunctionToken(63, MakeFunctionToken<TRandToken>);
    RegisterFunctionToken(8, MakeFunctionToken<TRowToken>);
    RegisterFunctionToken(9, MakeFunctionToken<TColToken>);
    RegisterFunctionToken(75, MakeFunctionToken<TAreasToken>);
    RegisterFunctionToken(76, MakeFunctionToken<TRowsToken>);
    RegisterFunctionToken(77, MakeFunctionToken<TColumnsToken>);
    RegisterFunctionToken(83, MakeFunctionToken<TTransposeToken>);
}

} // namespace sheet
