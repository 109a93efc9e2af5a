// The folding aggregates and tokens of PRODUCT, SUMSQ, MIN(A), MAX(A), AVERAGE(A), AND and OR.
#include "sheet/functions/AggregateTokens.h"

#include "sheet/formula/calc/AggregateCache.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

namespace {

// Computes the folding worksheet functions in two layers: aggregates that reduce a source to a
// partial result, and tokens that combine the partial results of their arguments. An aggregate
// folds a cell range in AggRange, joins two operands of a union in AggPair and folds an array in
// ReduceArray. An empty partial result means that nothing countable was found, while sums of
// squares and averages travel as a sum with a count. PRODUCT, the MIN and MAX family and the
// averages look in the workbook's aggregate cache before walking a range. RegisterAggregateTokens
// ties the token classes to their function numbers.
TProductAggregate ProductInstance;
TSumSqAggregate SumSqInstance;
TMinAggregate MinInstance(false), MinAInstance(true);
TMaxAggregate MaxInstance(false), MaxAInstance(true);
TAverageAggregate AverageInstance(false), AverageAInstance(true);
TAndAggregate AndInstance;
TOrAggregate OrInstance;

// The first error of a union's two operands, right one first.
bool PairError(const TFormulaValue &right, const TFormulaValue &left, TFormulaValue &result) {
    if (right.IsError()) {
        result = right;
        return true;
    }
    if (left.IsError()) {
        result = left;
        return true;
    }
    return false;
}

// The caller passes the neutral element of its operation as emptyValue, so that an empty operand
// leaves the other unchanged; PRODUCT passes 1.
bool PairNumber(const TFormulaValue &v, double emptyValue, bool date1904, double &x) {
    if (v.IsEmpty()) {
        x = emptyValue;
        return true;
    }
    return ValueToDouble(v, x, date1904);
}

// A value in average form already holds squares, so its Sum is taken as it stands, while a plain
// number is squared here: a sum of 25 stays 25, a plain 5 becomes 25. The return value means
// something only when ok is true.
double SumSqOf(const TFormulaValue &v, bool &ok) {
    ok = true;
    if (v.IsEmpty())
        return 0;
    if (v.IsAverage())
        return v.ToSingle().AsAverage().Sum;
    double x = 0;
    ok = ValueToDouble(v, x, false);
    return x * x;
}

} // namespace

// Addresses of static objects are constants, so these pointers are set before any constructor runs
// at start-up.
TProductAggregate *const ProductAggregate = &ProductInstance;
TSumSqAggregate *const SumSqAggregate = &SumSqInstance;
TMinAggregate *const MinAggregate = &MinInstance;
TMinAggregate *const MinAAggregate = &MinAInstance;
TMaxAggregate *const MaxAggregate = &MaxInstance;
TMaxAggregate *const MaxAAggregate = &MaxAInstance;
TAverageAggregate *const AverageAggregate = &AverageInstance;
TAverageAggregate *const AverageAAggregate = &AverageAInstance;
TAndAggregate *const AndAggregate = &AndInstance;
TOrAggregate *const OrAggregate = &OrInstance;

// ---- PRODUCT ----

void TProductAggregate::AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag,
                                 TCalcState *calcState, int col2, int row2, int col1, int row1, int sheet2) {
    // The corners are settled before the key is built, so that the cache lookup, the walk and the
    // later store all speak of the same block.
    OrderRange(sheet1, sheet2, row1, col2, row2, col1);
    TCacheRange key = MakeBlockCacheRange(sheet1, sheet2, row1, row2, col1, col2, calcState);
    double product = 0;
    if (info->File->AggregateCache().TryGetCachedDouble(acProduct, key, product)) {
        result = TFormulaValue::FromNumber(product);
        return;
    }
    // Tells "no number yet" from a product of 0. The first number replaces the starting 0 instead
    // of being multiplied by it: 2, 3, 4 gives 2, then 6, then 24.
    bool any = false;
    int err =
        WalkNumbers(info->File, sheet1, sheet2, row1, row2, col1, col2, calcFlag, calcState, [&](double x, int kind) {
            if (kind != 1)
                return;
            product = any ? product * x : x;
            any = true;
        });
    if (err != NoError) {
        result = TFormulaValue::FromError(err);
        return;
    }
    // A range without numbers yields empty, not 0, because AggPair counts empty as 1: a blank area
    // joined with one whose product is 5 stays 5. Neither this outcome nor an error is cached, so
    // such a range is walked again next time.
    if (!any) {
        result = TFormulaValue();
        return;
    }
    info->File->AggregateCache().StoreCachedDouble(acProduct, key, product);
    result = TFormulaValue::FromNumber(product);
}

// Errors are dealt with before conversion, so an operand's own error code survives instead of
// turning into #VALUE!, which is left for operands that do not convert to a number.
void TProductAggregate::AggPair(const TFormulaValue &right, const TFormulaValue &left, TFormulaValue &result,
                                bool date1904) {
    if (PairError(right, left, result))
        return;
    double a = 0, b = 0;
    if (!PairNumber(right, 1, date1904, a) || !PairNumber(left, 1, date1904, b)) {
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    result = TFormulaValue::FromNumber(a * b);
}

// The first error in row order ends the fold and becomes the result, whatever was multiplied
// before it. Other elements that are not numbers are skipped; a null array, or one without
// numbers, gives empty.
void TProductAggregate::ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) {
    bool any = false;
    double product = 0;
    if (array)
        for (const auto &row : *array)
            for (const auto &e : row) {
                if (e.IsError()) {
                    result = TFormulaValue::FromSingle(e);
                    return;
                }
                if (e.IsNumber()) {
                    product = any ? product * e.Number : e.Number;
                    any = true;
                }
            }
    result = any ? TFormulaValue::FromNumber(product) : TFormulaValue();
}

void TProductToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                              TCalcState *calcState, TBaseAggregate *) {
    FoldArguments(list, info, result, calcFlag, calcState, ProductAggregate);
}

// The first value overwrites the accumulator, so its starting content does not matter; multiplying
// into an initial 0 would keep the product at 0.
void TProductToken::AccumulateNumber(double &accumulator, bool firstValue, TBaseAggregate *, double number) {
    accumulator = firstValue ? number : accumulator * number;
}

// ---- SUMSQ ----

void TSumSqAggregate::AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag,
                               TCalcState *calcState, int col2, int row2, int col1, int row1, int sheet2) {
    OrderRange(sheet1, sheet2, row1, col2, row2, col1);
    TAverageValue sum{0, 0};
    int err =
        WalkNumbers(info->File, sheet1, sheet2, row1, row2, col1, col2, calcFlag, calcState, [&](double x, int kind) {
            // Squares are taken cell by cell, before any joining, since the square of a sum is a
            // different number: 3 and 4 give 9 + 16 = 25, not 49.
            if (kind == 1) {
                sum.Sum += x * x;
                ++sum.Count;
            }
        });
    // The average form marks the sum as already squared. Returned as a plain number, 25 would be
    // squared again by AggPair or by the token and count as 625.
    result = err != NoError ? TFormulaValue::FromError(err) : TFormulaValue::FromAverage(sum);
}

void TSumSqAggregate::AggPair(const TFormulaValue &right, const TFormulaValue &left, TFormulaValue &result, bool) {
    if (PairError(right, left, result))
        return;
    bool okA = true, okB = true;
    double a = SumSqOf(right, okA), b = SumSqOf(left, okB);
    if (!okA || !okB) {
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    // The count is left at 0 because the code that takes this result further, SumSqOf and the
    // token, reads only Sum.
    result = TFormulaValue::FromAverage({a + b, 0});
}

// Gives the same already-squared form as AggRange, so the token can treat a reduced array and a
// range alike. A null array gives a sum of 0.
void TSumSqAggregate::ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) {
    TAverageValue sum{0, 0};
    if (array)
        for (const auto &row : *array)
            for (const auto &e : row) {
                if (e.IsError()) {
                    result = TFormulaValue::FromSingle(e);
                    return;
                }
                if (e.IsNumber()) {
                    sum.Sum += e.Number * e.Number;
                    ++sum.Count;
                }
            }
    result = TFormulaValue::FromAverage(sum);
}

void TSumSqToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState, TBaseAggregate *) {
    double sum = 0;
    for (int n = 0; n < ArgCount; ++n) {
        TFormulaValue v;
        list.EvalPreviousWithAgg(info, SumSqAggregate, v, calcFlag, calcState);
        // An array that arrives unreduced is folded first; what comes back is an error or an
        // average form, and the two tests below handle either.
        if (v.IsArray()) {
            TFormulaValue reduced;
            SumSqAggregate->ReduceArray(v.AsArray(), reduced);
            v = reduced;
        }
        if (v.IsError()) {
            // The arguments not yet evaluated still lie in the token list and must be stepped
            // over, or the enclosing formula would go on reading in the middle of this call. With
            // three arguments and a failure in the first one evaluated (n = 0), two are skipped.
            StepOverArgs(list, ArgCount - n - 1);
            result = v;
            return;
        }
        // Must precede the number conversion below, which would square the finished sum once more.
        if (v.IsAverage()) {
            sum += v.ToSingle().AsAverage().Sum;
            continue;
        }
        if (v.IsEmpty() || v.IsMissingArg())
            continue;
        double x = 0;
        if (!ValueToDoubleOrBool(v, x, Date1904(info))) {
            StepOverArgs(list, ArgCount - n - 1);
            result = TFormulaValue::FromError(ErrValue);
            return;
        }
        sum += x * x;
    }
    result = TFormulaValue::FromNumber(sum);
}

// ---- MIN, MAX ----

bool TMinMaxAggregate::Replaces(double current, double x) const {
    // An equal value does not replace the current one. With 5 held and 7 arriving, the maximum
    // changes and the minimum does not. A NaN already held gives way to the next value in both
    // forms.
    return IsMax ? !(current >= x) : (std::isnan(current) || current > x);
}

void TMinMaxAggregate::AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag,
                                TCalcState *calcState, int col2, int row2, int col1, int row1, int sheet2) {
    OrderRange(sheet1, sheet2, row1, col2, row2, col1);
    // The four variants have separate cache slots because they can differ over the same block; a
    // shared slot would let MAX return what MAXA stored.
    int slot = IsMax ? (AFlag ? acMaxA : acMax) : (AFlag ? acMinA : acMin);
    TCacheRange key = MakeBlockCacheRange(sheet1, sheet2, row1, row2, col1, col2, calcState);
    double best = 0;
    if (info->File->AggregateCache().TryGetCachedDouble(slot, key, best)) {
        result = TFormulaValue::FromNumber(best);
        return;
    }
    bool any = false;
    int err =
        WalkNumbers(info->File, sheet1, sheet2, row1, row2, col1, col2, calcFlag, calcState, [&](double x, int kind) {
            // Kind 1 takes part in all variants. The A variants also take kind 4 at its own value
            // and kind 3 as 0, so a 5 of kind 1 beside a cell of kind 3 gives 5 for MIN and 0 for
            // MINA.
            if (kind == 1 || (AFlag && kind == 4) || (AFlag && kind == 3)) {
                double v = kind == 3 ? 0 : x;
                // The any test keeps the initial 0 out of the comparison. For a maximum over -5
                // and -2, best becomes -5 and then -2; without the test it would stay 0, which is
                // not in the range.
                if (!any || Replaces(best, v))
                    best = v;
                any = true;
            }
        });
    if (err != NoError) {
        result = TFormulaValue::FromError(err);
        return;
    }
    if (!any) {
        result = TFormulaValue();
        return;
    }
    info->File->AggregateCache().StoreCachedDouble(slot, key, best);
    result = TFormulaValue::FromNumber(best);
}

// An empty operand comes from an area without numbers, so the other one passes through unchanged.
// Read as 0, it would turn the minimum of a blank area and 5 into 0. Two empty operands give
// empty.
void TMinMaxAggregate::AggPair(const TFormulaValue &right, const TFormulaValue &left, TFormulaValue &result,
                               bool date1904) {
    if (PairError(right, left, result))
        return;
    if (right.IsEmpty()) {
        result = left;
        return;
    }
    double a = 0, b = 0;
    if (!ValueToDouble(right, a, date1904)) {
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    if (left.IsEmpty()) {
        result = right;
        return;
    }
    if (!ValueToDouble(left, b, date1904)) {
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    result = TFormulaValue::FromNumber(IsMax ? std::max(a, b) : std::min(a, b));
}

// Only number elements take part, and an array without them gives empty rather than the initial 0.
void TMinMaxAggregate::ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) {
    bool any = false;
    double best = 0;
    if (array)
        for (const auto &row : *array)
            for (const auto &e : row)
                if (e.IsNumber()) {
                    if (!any || Replaces(best, e.Number))
                        best = e.Number;
                    any = true;
                }
    result = any ? TFormulaValue::FromNumber(best) : TFormulaValue();
}

// The four tokens differ only in the aggregate they hand to FoldArguments, so the body is written
// once.
#define KV_MINMAX_EVAL(Class, Aggregate)                                                                               \
    void Class::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,   \
                          TCalcState *calcState, TBaseAggregate *) {                                                   \
        FoldArguments(list, info, result, calcFlag, calcState, Aggregate);                                             \
    }

KV_MINMAX_EVAL(TMinToken, MinAggregate)
KV_MINMAX_EVAL(TMinAToken, MinAAggregate)
KV_MINMAX_EVAL(TMaxToken, MaxAggregate)
KV_MINMAX_EVAL(TMaxAToken, MaxAAggregate)

// ---- AVERAGE ----

void TAverageAggregate::AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag,
                                 TCalcState *calcState, int col2, int row2, int col1, int row1, int sheet2) {
    OrderRange(sheet1, sheet2, row1, col2, row2, col1);
    int slot = AFlag ? acAverageA : acAverage;
    TCacheRange key = MakeBlockCacheRange(sheet1, sheet2, row1, row2, col1, col2, calcState);
    // Sum and count are cached and returned undivided, because averages cannot be joined once
    // divided. Areas of 1, 2, 3 and of 10 add up to 16 over 4, which is 4; averaging their
    // averages 2 and 10 would give 6.
    TAverageValue average{0, 0};
    if (info->File->AggregateCache().TryGetCachedAverage(slot, key, average)) {
        result = TFormulaValue::FromAverage(average);
        return;
    }
    int err =
        WalkNumbers(info->File, sheet1, sheet2, row1, row2, col1, col2, calcFlag, calcState, [&](double x, int kind) {
            if (kind == 1 || (AFlag && kind == 4))
                AggAverageStep(average, x);
            else if (AFlag && kind == 3)
                ++average.Count;
        });
    if (err != NoError) {
        result = TFormulaValue::FromError(err);
        return;
    }
    // A range with nothing to count is stored too, as 0 over 0, unlike in PRODUCT, MIN and MAX,
    // where an empty outcome is not cached.
    info->File->AggregateCache().StoreCachedAverage(slot, key, average);
    result = TFormulaValue::FromAverage(average);
}

void TAverageAggregate::AggPair(const TFormulaValue &right, const TFormulaValue &left, TFormulaValue &result, bool) {
    if (PairError(right, left, result))
        return;
    // Two operands can be joined only when both carry a count. A plain number has none, so beside
    // an average it gives #VALUE!, while an empty operand lets the other through.
    if (!right.IsAverage()) {
        result = right.IsEmpty() ? left : TFormulaValue::FromError(ErrValue);
        return;
    }
    if (left.IsAverage()) {
        result =
            TFormulaValue::FromAverage(TAverageValue::Add(right.ToSingle().AsAverage(), left.ToSingle().AsAverage()));
        return;
    }
    result = left.IsEmpty() ? right : TFormulaValue::FromError(ErrValue);
}

void TAverageAggregate::ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) {
    TAverageValue average{0, 0};
    if (array)
        for (const auto &row : *array)
            for (const auto &e : row)
                if (e.IsNumber())
                    AggAverageStep(average, e.Number);
    result = TFormulaValue::FromAverage(average);
}

// Sum and count must advance together; a step that changed only one would shift the quotient of
// all areas joined later.
void TAverageAggregate::AggAverageStep(TAverageValue &value, double x) {
    value.Sum += x;
    ++value.Count;
}

void TAverageToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                              TCalcState *calcState, TBaseAggregate *) {
    EvaluateCountOrAverage(list, info, result, false, calcFlag, calcState, AverageAggregate);
}

void TAverageAToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                               std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    EvaluateCountOrAverage(list, info, result, false, calcFlag, calcState, AverageAAggregate);
}

// Shared by the single-cell path of AND and OR and by the range walk, so both judge a cell after
// the same preparation and under the workbook's date system.
TFormulaValue ReadLogicalCell(TWorkbookInfo *info, int sheet, int row, int col, std::uint8_t calcFlag,
                              TCalcState *calcState) {
    TFormulaValue v, p;
    CellValueToFormulaValue(info->File->ReadCellValueForCalc(sheet, row, col, calcFlag, calcState, -1), v);
    PrepareLookupValue(v, Date1904(info), p);
    return p;
}

// An empty return means that the walk reached its end or that visit stopped it; a non-empty one is
// an error value. A caller whose visit can stop must therefore note the reason itself, as AggRange
// does with its decided flag.
TFormulaValue WalkLogicalRange(TWorkbookInfo *info, int sheet1, int sheet2, int row1, int row2, int col1, int col2,
                               std::uint8_t calcFlag, TCalcState *calcState,
                               const std::function<bool(const TFormulaValue &)> &visit) {
    bool ignoreErrors = calcState && calcState->IgnoreErrorValues;
    TFormulaValue stop;
    WalkStoredCells(info->File, sheet1, sheet2, row1, row2, col1, col2, calcState, [&](int sheet, int row, int col) {
        TFormulaValue v = ReadLogicalCell(info, sheet, row, col, calcFlag, calcState);
        if (v.IsError()) {
            if (ignoreErrors)
                return true;
            stop = v;
            return false;
        }
        // Tested after the read, so an abort raised while the cell was being read stops the walk
        // with #N/A before visit sees the value.
        if (calcState && calcState->Aborted) {
            stop = TFormulaValue::FromError(ErrNA);
            return false;
        }
        return visit(v);
    });
    return stop;
}

// ---- AND, OR ----

void TAndOrAggregate::AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag,
                               TCalcState *calcState, int col2, int row2, int col1, int row1, int sheet2) {
    OrderRange(sheet1, sheet2, row1, col2, row2, col1);
    // A lone cell hands on its error or emptiness as it is, so that AggPair can pass over a blank
    // operand. A value that has no logical meaning is #VALUE! here, whereas in a larger range it
    // is merely skipped.
    if (sheet1 == sheet2 && row1 == row2 && col1 == col2) {
        TFormulaValue p = ReadLogicalCell(info, sheet1, row1, col1, calcFlag, calcState);
        bool b = false;
        if (p.IsError() || p.IsEmpty())
            result = p;
        else
            result = ValueToBoolean(p, b) ? TFormulaValue::FromBoolean(b) : TFormulaValue::FromError(ErrValue);
        return;
    }
    // One value settles the outcome: TRUE for OR, FALSE for AND, which is what b == IsOr tests. OR
    // over FALSE, TRUE, error stops at the second cell and never meets the error. AND over TRUE,
    // TRUE runs to the end with seen set and yields !IsOr, which is TRUE.
    bool seen = false, decided = false;
    TFormulaValue stop = WalkLogicalRange(info, sheet1, sheet2, row1, row2, col1, col2, calcFlag, calcState,
                                          [&](const TFormulaValue &v) {
                                              bool b = false;
                                              if (!v.IsEmpty() && ValueToBoolean(v, b)) {
                                                  seen = true;
                                                  if (b == IsOr) {
                                                      decided = true;
                                                      return false;
                                                  }
                                              }
                                              return true;
                                          });
    // An error met by the walk comes first, then a decided outcome. If no cell had a logical value
    // there is nothing to judge, and the result is #VALUE!.
    if (!stop.IsEmpty())
        result = stop;
    else if (decided)
        result = TFormulaValue::FromBoolean(IsOr);
    else
        result = seen ? TFormulaValue::FromBoolean(!IsOr) : TFormulaValue::FromError(ErrValue);
}

// Both operands are converted before they are combined, so one that does not convert gives #VALUE!
// even when the other would settle the outcome, as with TRUE on the right and such a value on the
// left of an OR.
void TAndOrAggregate::AggPair(const TFormulaValue &right, const TFormulaValue &left, TFormulaValue &result, bool) {
    if (PairError(right, left, result))
        return;
    if (right.IsEmpty()) {
        result = left;
        return;
    }
    bool a = false, b = false;
    if (!ValueToBoolean(right, a)) {
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    if (left.IsEmpty()) {
        result = right;
        return;
    }
    if (!ValueToBoolean(left, b)) {
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    result = TFormulaValue::FromBoolean(IsOr ? (a || b) : (a && b));
}

// The array goes on to the token, whose element rules convert numbers and reject text.
void TAndOrAggregate::ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) {
    // Null becomes #VALUE! because the token's loop dereferences the array it is given.
    result = array ? TFormulaValue::FromArray(array) : TFormulaValue::FromError(ErrValue);
}

void TAndOrToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState, TBaseAggregate *) {
    // Starts at the neutral value, TRUE for AND and FALSE for OR, so the first argument alone
    // determines the running result.
    bool acc = !IsOr;
    // The cast gives both branches a common type; pointers to the two sibling classes would not
    // convert to each other.
    TBaseAggregate *aggregate = IsOr ? static_cast<TBaseAggregate *>(OrAggregate) : AndAggregate;
    // There is no early exit once the outcome is settled, so an error in a later argument still
    // wins: a TRUE followed by #N/A gives #N/A for OR. Only a failure ends the loop.
    for (int n = 0; n < ArgCount; ++n) {
        TFormulaValue v;
        list.EvalPreviousWithAgg(info, aggregate, v, calcFlag, calcState);
        TFormulaValue failure;
        if (v.IsError())
            failure = v;
        else if (v.IsArray()) {
            for (const auto &row : *v.AsArray()) {
                for (const auto &e : row) {
                    bool b = false;
                    if (e.IsError())
                        failure = TFormulaValue::FromSingle(e);
                    else if (!ValueToBoolean(TFormulaValue::FromSingle(e), b) || e.IsEmpty())
                        failure = TFormulaValue::FromError(ErrValue);
                    else
                        acc = IsOr ? (acc || b) : (acc && b);
                    // The failure value doubles as the signal that leaves both loops. What acc has
                    // gathered by then is dropped, since the failure is returned in its place.
                    if (!failure.IsEmpty())
                        break;
                }
                if (!failure.IsEmpty())
                    break;
            }
        } else {
            bool b = false;
            // An empty result can come from a reference to one blank cell and fails with #VALUE!,
            // just like a value that does not convert.
            if (!v.IsEmpty() && ValueToBoolean(v, b))
                acc = IsOr ? (acc || b) : (acc && b);
            else
                failure = TFormulaValue::FromError(ErrValue);
        }
        if (!failure.IsEmpty()) {
            StepOverArgs(list, ArgCount - n - 1);
            result = failure;
            return;
        }
    }
    result = TFormulaValue::FromBoolean(acc);
}

// The numbers are the keys by which a token class is found for a function, so swapping two of them
// would make each function compute the other's result.
void RegisterAggregateTokens() {
    RegisterFunctionToken(183, MakeFunctionToken<TProductToken>);
    RegisterFunctionToken(321, MakeFunctionToken<TSumSqToken>);
    RegisterFunctionToken(5, MakeFunctionToken<TAverageToken>);
    RegisterFunctionToken(6, MakeFunctionToken<TMinToken>);
    RegisterFunctionToken(7, MakeFunctionToken<TMaxToken>);
    RegisterFunctionToken(36, MakeFunctionToken<TAndToken>);
    RegisterFunctionToken(37, MakeFunctionToken<TOrToken>);
    RegisterFunctionToken(361, MakeFunctionToken<TAverageAToken>);
    RegisterFunctionToken(362, MakeFunctionToken<TMaxAToken>);
    RegisterFunctionToken(363, MakeFunctionToken<TMinAToken>);
}

} // namespace sheet
