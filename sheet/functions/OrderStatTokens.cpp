// Order statistics, SUBTOTAL and trigonometric functions.
#include "sheet/functions/OrderStatTokens.h"

#include <algorithm>
#include <cmath>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/functions/CountTokens.h"
#include "sheet/formula/functions/SumToken.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/functions/AggregateTokens.h"
#include "sheet/functions/StatTokens.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

namespace {

// Evaluates order statistics, SUBTOTAL and the trigonometric functions, and registers them by
// function id. The order statistics share one path: the arguments are gathered into a sorted
// vector, and a small function then picks or interpolates from it, relying on ascending order and
// at least one number. Arguments are read from the token list last first, so the k of LARGE or
// PERCENTILE comes before its data, and error paths step over what is unread. SUBTOTAL moves back
// and forth on the list to learn its function number before it evaluates the data.
constexpr long double Pi = 3.1415926535897932385L;

TFormulaValue Err(int code) {
    return TFormulaValue::FromError(code);
}

} // namespace

// Returns true only with at least one number, sorted ascending; otherwise result holds the error.
// After an error in an argument the remaining ones are stepped over. If typed is given, it is
// written only for an argument that comes back as a single value, so an empty one tells the caller
// that there was none.
bool GatherSortedNumbers(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, int argCount,
                         std::uint8_t calcFlag, std::vector<double> &numbers, TFormulaValue &result,
                         TSingleFormulaValue *typed) {
    TValueCollectAggregate collector(false);
    bool date1904 = Date1904(info);
    for (int n = 0; n < argCount; ++n) {
        TFormulaValue v;
        // The collector goes along with the evaluation; values that come back in v instead, as an
        // array or a single value, are added below.
        list.EvalPreviousWithAgg(info, &collector, v, calcFlag, calcState);
        TFormulaValue failure;
        auto take = [&](const TSingleFormulaValue &e) {
            TSingleFormulaValue p = PrepareLookupSingle(e, date1904);
            // Values that are neither errors nor numbers are passed over silently.
            if (p.IsError())
                failure = TFormulaValue::FromSingle(p);
            else if (p.IsNumber())
                collector.Values.push_back(p.Number);
        };
        if (v.IsArray()) {
            for (const auto &row : *v.AsArray())
                for (const auto &e : row)
                    if (failure.IsEmpty())
                        take(e);
        } else if (!v.IsAverage() && !v.IsMissingArg()) {
            take(v.ToSingle());
            if (typed)
                *typed = PrepareLookupSingle(v.ToSingle(), date1904);
        }
        if (!failure.IsEmpty()) {
            StepOverArgs(list, argCount - n - 1);
            result = failure;
            return false;
        }
    }
    if (collector.Values.empty()) {
        result = Err(ErrNum);
        return false;
    }
    // Moved out before sorting, so the collector must not be read after this point.
    numbers = std::move(collector.Values);
    std::sort(numbers.begin(), numbers.end());
    return true;
}

// Needs a non-empty vector, since n - 1 is unsigned. With 4 numbers h is 1 and the result is the
// mean of s[1] and s[2]; with 5, h is 2, the middle one.
TFormulaValue MedianOfSorted(const std::vector<double> &s) {
    std::size_t n = s.size(), h = (n - 1) / 2;
    return TFormulaValue::FromNumber(n % 2 ? s[h] : (s[h] + s[h + 1]) * 0.5);
}

// Equal numbers are neighbours after sorting, so counting runs is enough. A run must be strictly
// longer to win, which means a tie goes to the smallest value: 1, 2, 2, 3, 3 gives 2. Without any
// repetition the result is #N/A.
TFormulaValue ModeOfSorted(const std::vector<double> &s) {
    if (s.size() < 2)
        return Err(ErrNA);
    std::size_t best = 1, run = 1;
    double value = s[0];
    for (std::size_t k = 1; k < s.size(); ++k) {
        run = s[k] == s[k - 1] ? run + 1 : 1;
        if (run > best) {
            best = run;
            value = s[k];
        }
    }
    return best == 1 ? Err(ErrNA) : TFormulaValue::FromNumber(value);
}

TFormulaValue PercentileOfSorted(bool quartile, bool exclusive, const std::vector<double> &s, double k) {
    double p = k;
    if (quartile) {
        // A quartile number is converted to a whole count first, then mapped to a fraction: 3
        // becomes 0.75.
        int q = 0, err = NoError;
        if (!ValueToCount(TFormulaValue::FromNumber(k), q, err) || q > 4)
            return Err(ErrNum);
        p = q * 0.25;
    }
    // The negated first half also rejects NaN.
    if (!(p >= 0) || p > 1)
        return Err(ErrNum);
    double n = static_cast<double>(s.size()), c = 0;
    if (exclusive) {
        // These limits keep the position within the data: p = 1 / (n + 1) lands on index 0 and p =
        // n / (n + 1) on index n - 1. Quartiles 0 and 4 become p = 0 and p = 1 and are refused
        // here.
        if (p == 0 || p == 1 || p < 1 / (n + 1) || p > n / (n + 1))
            return Err(ErrNum);
        c = p * (n + 1) - 1;
    } else
        c = p * (n - 1);
    auto v = static_cast<std::size_t>(c);
    // The last position has no right neighbour to interpolate with. This covers p = 1 in the
    // inclusive form and a list of one number.
    if (v + 1 >= s.size())
        return TFormulaValue::FromNumber(s.back());
    return TFormulaValue::FromNumber(s[v] + (s[v + 1] - s[v]) * (c - static_cast<double>(v)));
}

void EvaluateMedian(int argCount, TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                    std::uint8_t calcFlag, TCalcState *calcState) {
    std::vector<double> s;
    if (GatherSortedNumbers(list, info, calcState, argCount, calcFlag, s, result))
        result = MedianOfSorted(s);
}

void EvaluateMode(int argCount, TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                  std::uint8_t calcFlag, TCalcState *calcState) {
    std::vector<double> s;
    if (GatherSortedNumbers(list, info, calcState, argCount, calcFlag, s, result))
        result = ModeOfSorted(s);
}

void EvaluateSmallLarge(bool large, TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                        std::uint8_t calcFlag, TCalcState *calcState) {
    TFormulaValue kValue;
    list.EvalPrevious(info, calcState, kValue, calcFlag);
    if (kValue.IsError()) {
        // The data argument is still unread when k fails, so it is passed over to leave the list
        // in front of the call.
        StepOverArgs(list, 1);
        result = kValue;
        return;
    }
    // The k values are checked before the numbers are gathered, once for all of them.
    TFormulaValueArray2 ks = kValue.AsArrayIfArray();
    // Lets a single k run through the same loops as an array of them.
    EnsureArray(ks, kValue);
    std::vector<int> kList;
    for (const auto &row : *ks)
        for (const auto &e : row) {
            int k = 0, err = NoError;
            bool converted = ValueToInt(TFormulaValue::FromSingle(e), k, err);
            if (!converted || k < 1) {
                StepOverArgs(list, 1);
                // A value that cannot be converted keeps its own error; one that converts but is
                // below 1 gives #NUM!.
                result = Err(converted ? ErrNum : err);
                return;
            }
            // Stored row by row; the output loop at the end walks in the same order, so the
            // running index matches each k to its cell.
            kList.push_back(k);
        }
    std::vector<double> s;
    TFormulaValue gathered;
    TSingleFormulaValue typed;
    // A failure is not returned at once, because a typed text or boolean may add no number to the
    // list and still has to reach kth. The error is kept apart in gathered until that is settled.
    bool ok = GatherSortedNumbers(list, info, calcState, 1, calcFlag, s, gathered, &typed);
    auto kth = [&](int k) {
        // A value written as the argument is a list of one: LARGE(5,1) is 5, LARGE(5,2) #NUM!; a
        // text or boolean counts as the number it reads as, any other text is #VALUE!.
        if (!typed.IsEmpty() && !typed.IsError() && !typed.IsNumber()) {
            double x = 0;
            if (k != 1)
                return TSingleFormulaValue::FromError(ErrNum);
            return ValueToDoubleOrBool(TFormulaValue::FromSingle(typed), x, Date1904(info))
                       ? TSingleFormulaValue::FromNumber(x)
                       : TSingleFormulaValue::FromError(ErrValue);
        }
        if (!ok)
            return gathered.IsError() ? gathered.ToSingle() : TSingleFormulaValue::FromError(ErrNum);
        if (static_cast<std::size_t>(k) > s.size())
            return TSingleFormulaValue::FromError(ErrNum);
        // The vector is ascending, so LARGE counts from the end. For 3, 5, 8 and k = 2 LARGE takes
        // s[1] = 5; SMALL with k = 1 takes s[0] = 3.
        return TSingleFormulaValue::FromNumber(large ? s[s.size() - k] : s[k - 1]);
    };
    // An error from the data, such as #DIV/0!, replaces the whole result. #NUM! goes on to kth,
    // since it is also what an empty list of numbers reports.
    if (!ok && gathered.IsError() && gathered.ToSingle().AsErrorCode() != ErrNum) {
        result = gathered;
        return;
    }
    TFormulaValueArray2 out = NewValueArray(RowsOf(ks), ColsOf(ks));
    std::size_t at = 0;
    for (auto &row : *out)
        for (auto &e : row)
            e = kth(kList[at++]);
    result = ArrayOrScalar(out);
}

void EvaluatePercentile(bool quartile, bool exclusive, TParsedTokenList &list, TFormulaValue &result,
                        std::uint8_t calcFlag, TCalcState *calcState, TWorkbookInfo *info) {
    TFormulaValue err;
    TFormulaValueArray2 kArr;
    double k = 0;
    FetchDouble(list, info, calcState, err, kArr, k, calcFlag);
    if (!err.IsEmpty()) {
        // Only the data argument is left on the list at this point.
        StepOverArgs(list, 1);
        result = err;
        return;
    }
    std::vector<double> s;
    // The numbers are gathered and sorted once and then serve every k of an array.
    if (!GatherSortedNumbers(list, info, calcState, 1, calcFlag, s, result))
        return;
    if (!kArr) {
        result = PercentileOfSorted(quartile, exclusive, s, k);
        return;
    }
    TFormulaValueArray2 out = NewValueArray(RowsOf(kArr), ColsOf(kArr));
    for (int i = 0; i < RowsOf(kArr); ++i)
        for (int j = 0; j < ColsOf(kArr); ++j) {
            double e = 0;
            if (ElementAsDoubleOrBool(out, kArr, i, j, Date1904(info), e))
                (*out)[i][j] = PercentileOfSorted(quartile, exclusive, s, e).ToSingle();
        }
    result = ArrayOrScalar(out);
}

void TSubTotalToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                               std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    // The function number is the first argument and therefore the last one reached. The data
    // arguments are skipped to read it, and this position is kept so that they can be evaluated
    // afterwards.
    const int start = list.GetPosition();
    for (int k = 0; k < ArgCount - FixedArgCount; ++k)
        if (!list.SkipPrevious()) {
            result = Err(ErrNA);
            return;
        }
    TFormulaValue numberValue;
    list.EvalPrevious(info, calcState, numberValue, calcFlag);
    // Marks the place in front of the whole call, where the list must stand on return. The error
    // exit just below needs no repositioning, as the list is already there.
    const int end = list.GetPosition();
    int number = 0, err = NoError;
    if (numberValue.IsError() || !ValueToCount(numberValue, number, err)) {
        result = numberValue.IsError() ? numberValue : Err(err);
        return;
    }
    list.SetPosition(start);
    TCalcState fresh;
    // Works on a copy so that the skip flags set here apply to these arguments only and do not
    // leak into the caller's state. The local fresh state stands in when there is none to copy.
    std::unique_ptr<TCalcState> state = TCalcState::CopyState(calcState ? *calcState : fresh);
    // Keeps a subtotal inside the range from being counted a second time in an outer one.
    state->IgnoreNestedSubtotals = true;
    state->IgnoreHiddenRows = false;
    // 109 becomes function 9, the sum, with hidden rows left out. 100 itself is not shifted and
    // falls to the range check below, as does 112, which becomes 12.
    if (number > 100) {
        number -= 100;
        state->IgnoreHiddenRows = true;
    }
    if (number >= 12 || number == 0) {
        if (number == 0)
            info->ReportUnsupported(2, u"SUBTOTAL");
        list.SetPosition(end);
        result = Err(ErrValue);
        return;
    }
    EvaluateFunctionNumber(list, info, result, state.get(), number, calcFlag);
    // The data arguments were evaluated from the earlier position, so the list is set explicitly
    // to the front of the call.
    list.SetPosition(end);
}

// Expects a number already reduced to 1..11, the list standing at the data arguments, and a state
// whose skip flags are set. It does not restore the list position; EvalValue does that.
void TSubTotalToken::EvaluateFunctionNumber(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                            TCalcState *state, int functionNumber, std::uint8_t calcFlag) {
    result = TFormulaValue();
    int remaining = ArgCount - FixedArgCount;
    switch (functionNumber) {
    case 1:
        EvaluateCountOrAverage(list, info, result, false, calcFlag, state, AverageAggregate);
        break;
    case 2:
        EvaluateCountOrAverage(list, info, result, true, calcFlag, state, CountAggregate);
        break;
    case 3:
        EvaluateCountOrAverage(list, info, result, true, calcFlag, state, CountAAggregate);
        break;
    case 4:
        FoldArguments(list, info, result, calcFlag, state, MaxAggregate);
        break;
    case 5:
        FoldArguments(list, info, result, calcFlag, state, MinAggregate);
        break;
    case 6:
        FoldArguments(list, info, result, calcFlag, state, ProductAggregate);
        break;
    // 7 is the sample form and 8 the population form; the 1 or 0 passed on tells them apart.
    case 7:
    case 8:
        StdDevOfArguments(remaining, false, functionNumber == 7 ? 1 : 0, result, calcFlag, state, info, list);
        break;
    case 9:
        FoldArguments(list, info, result, calcFlag, state, SumAggregate);
        break;
    // The same pair for the variance, 10 for a sample and 11 for a population. This call takes
    // both counts instead of their difference.
    case 10:
    case 11:
        VarianceOfArguments(ArgCount, FixedArgCount, result, calcFlag, state, info, list, functionNumber == 10 ? 1 : 0,
                            false);
        break;
    default:
        info->ReportUnsupported(2, u"SUBTOTAL");
        result = Err(ErrValue);
        return;
    }
}

// The aggregate is recognised by its address, so it must be one of the shared objects. The first
// value replaces the accumulator for maximum, minimum and product: starting from 0, the maximum of
// -5 and -3 would stay 0, and so would any product. A sum can start from 0 without that.
void TSubTotalToken::AccumulateNumber(double &acc, bool firstValue, TBaseAggregate *aggregate, double x) {
    if (aggregate == MaxAggregate) {
        if (firstValue || x > acc)
            acc = x;
    } else if (aggregate == MinAggregate) {
        if (firstValue || x < acc || std::isnan(x) || std::isnan(acc))
            acc = x;
    } else if (aggregate == SumAggregate)
        acc += x;
    else if (aggregate == ProductAggregate)
        acc = firstValue ? x : acc * x;
}

void TTrigToken::CalcFromNumber(bool, TFormulaValue &result, double value) {
    // Starts as false because the functions without a restricted domain leave it untouched.
    bool domainError = false;
    long double r = Function(value, domainError);
    result = domainError ? Err(ErrNum) : TFormulaValue::FromNumber(static_cast<double>(r));
}

void TPiToken::EvalValue(TParsedTokenList &, TWorkbookInfo *, TFormulaValue &result, std::uint8_t, TCalcState *,
                         TBaseAggregate *) {
    result = TFormulaValue::FromNumber(static_cast<double>(Pi));
}

// The last argument comes first in the vector, so ATAN2(x, y) has y in slot 0. The origin has no
// angle and gives #DIV/0!, where std::atan2 would return a number.
void TAtan2Token::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    double y = v[0], x = v[1];
    result = x == 0 && y == 0 ? Err(ErrDiv0) : TFormulaValue::FromNumber(std::atan2(y, x));
}

namespace {

// Each takes x and sets domainError where the function has no value.
long double Radians(long double x, bool &) {
    return x * Pi / 180;
}
long double Degrees(long double x, bool &) {
    return x / Pi * 180;
}
long double Sin(long double x, bool &) {
    return std::sin(x);
}
long double Cos(long double x, bool &) {
    return std::cos(x);
}
long double Tan(long double x, bool &) {
    return std::tan(x);
}
long double Atan(long double x, bool &) {
    return std::atan(x);
}
long double Asin(long double x, bool &e) {
    // The flag is set before the call, so the library function is not reached with a value outside
    // -1..1; the 0 returned with the flag is discarded by TTrigToken.
    e = std::fabs(x) > 1;
    return e ? 0 : std::asin(x);
}
long double Acos(long double x, bool &e) {
    e = std::fabs(x) > 1;
    return e ? 0 : std::acos(x);
}
long double Sinh(long double x, bool &) {
    return std::sinh(x);
}
long double Cosh(long double x, bool &) {
    return std::cosh(x);
}
long double Tanh(long double x, bool &) {
    return std::tanh(x);
}
long double Asinh(long double x, bool &) {
    return std::log(x + std::sqrt(x * x + 1));
}
long double Acosh(long double x, bool &e) {
    e = x < 1;
    // Two separate roots avoid squaring x. For x below 1 the second root has no real value, which
    // the flag has already ruled out.
    return e ? 0 : std::log(x + std::sqrt(x + 1) * std::sqrt(x - 1));
}
long double Atanh(long double x, bool &e) {
    // The ends are excluded too, because at 1 or -1 one of the logarithms would be taken of zero.
    e = std::fabs(x) >= 1;
    return e ? 0 : (std::log(1 + x) - std::log(1 - x)) / 2;
}

// TTrigToken needs the function as a fourth constructor argument. Making it a template parameter
// gives every function its own factory with the three parameters that registration expects.
template <TTrigToken::TFunction F>
TBaseFunctionToken *MakeTrig(int id, const TFunctionTokenSource &source, int argCount) {
    return new TTrigToken(id, source, argCount, F);
}

} // namespace

// Several ids may share one class: 330 and 536 both create TModeToken, and 328 and 542 the same
// percentile form. A new trigonometric function needs only a helper with the common signature and
// a line here.
void RegisterOrderStatTokens() {
    RegisterFunctionToken(227, MakeFunctionToken<TMedianToken>);
    RegisterFunctionToken(330, MakeFunctionToken<TModeToken>);
    RegisterFunctionToken(536, MakeFunctionToken<TModeToken>);
    RegisterFunctionToken(325, MakeFunctionToken<TLargeToken>);
    RegisterFunctionToken(326, MakeFunctionToken<TSmallToken>);
    RegisterFunctionToken(328, MakeFunctionToken<TPercentileTokenOf<false, false>>);
    RegisterFunctionToken(542, MakeFunctionToken<TPercentileTokenOf<false, false>>);
    RegisterFunctionToken(327, MakeFunctionToken<TPercentileTokenOf<true, false>>);
    RegisterFunctionToken(543, MakeFunctionToken<TPercentileTokenOf<true, false>>);
    RegisterFunctionToken(516, MakeFunctionToken<TPercentileTokenOf<false, true>>);
    RegisterFunctionToken(517, MakeFunctionToken<TPercentileTokenOf<true, true>>);
    RegisterFunctionToken(344, MakeFunctionToken<TSubTotalToken>);
    RegisterFunctionToken(342, MakeTrig<Radians>);
    RegisterFunctionToken(343, MakeTrig<Degrees>);
    RegisterFunctionToken(15, MakeTrig<Sin>);
    RegisterFunctionToken(16, MakeTrig<Cos>);
    RegisterFunctionToken(17, MakeTrig<Tan>);
    RegisterFunctionToken(18, MakeTrig<Atan>);
    RegisterFunctionToken(98, MakeTrig<Asin>);
    RegisterFunctionToken(99, MakeTrig<Acos>);
    RegisterFunctionToken(229, MakeTrig<Sinh>);
    RegisterFunctionToken(230, MakeTrig<Cosh>);
    RegisterFunctionToken(231, MakeTrig<Tanh>);
    RegisterFunctionToken(232, MakeTrig<Asinh>);
    RegisterFunctionToken(233, MakeTrig<Acosh>);
    RegisterFunctionToken(234, MakeTrig<Atanh>);
    RegisterFunctionToken(19, MakeFunctionToken<TPiToken>);
    RegisterFunctionToken(97, MakeFunctionToken<TAtan2Token>);
}

} // namespace sheet
