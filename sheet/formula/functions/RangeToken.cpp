// The fold and the scan of range-argument functions, and the stored-cell walk.
#include "sheet/formula/functions/RangeToken.h"

#include <cmath>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/values/NumberText.h"

namespace sheet {

// The fold and the scan consume ArgCount - FixedArgCount arguments: with 3 and 1 they take two off
// the list and leave the other one to the subclass.
TRangeParsedToken::TRangeParsedToken(int argCount, bool skipMissingArgs, bool countTextAndLogicals, int fixedArgCount,
                                     const TFunctionTokenSource &source, int id)
    : TBaseFunctionToken(argCount, id, source), FixedArgCount(fixedArgCount),
      CountTextAndLogicals(countTextAndLogicals), SkipMissingArgs(skipMissingArgs) {}

// Does nothing by default, so a subclass that uses only ScanSumAndCount need not override it. A
// folding subclass must, or its accumulator stays 0.
void TRangeParsedToken::AccumulateNumber(double &, bool, TBaseAggregate *, double) {}

// A function that stops early still has to take its unread arguments off the list, since the
// tokens around it read from the same list. With 5 arguments and a stop at n = 1, 5 - 1 - 1 = 3
// are skipped.
void TRangeParsedToken::SkipRemaining(TParsedTokenList &list, int remaining) {
    for (int i = 0; i < remaining; ++i)
        list.SkipPrevious();
}

// Adds one value and returns NoError or an error code. The accumulator and firstValue change only
// when a number was taken, so empty values and skipped missing arguments leave the next number
// still marked as the first.
int TRangeParsedToken::AccumulateScalar(const TFormulaValue &value, TWorkbookInfo *info, bool &firstValue,
                                        double &accumulator, TBaseAggregate *aggregate) {
    if (value.IsError())
        return value.ToSingle().AsErrorCode();
    if (value.IsEmpty())
        return NoError;
    if (value.IsMissingArg() && SkipMissingArgs)
        return NoError;
    double x = 0;
    if (!ValueToDoubleOrBool(value, x, info && info->Date1904))
        return ErrValue;
    AccumulateNumber(accumulator, firstValue, aggregate, x);
    // Cleared after the call, so AccumulateNumber sees true exactly for the first number and can
    // start from it instead of from 0.
    firstValue = false;
    return NoError;
}

namespace {

bool IsReferenceElement(const TSingleFormulaValue &e) {
    return e.Kind == fvCellAddress || e.Kind == fvCellRange || e.Kind == fvRange3D;
}

// A size of 1 stretches to the other size; otherwise the smaller one wins. Sizes 1 and 3 give 3, 3
// and 1 give 3, 3 and 5 give 3, and 5 and 3 give 3.
int BroadcastDim(int oldSize, int newSize) {
    if (newSize == 1 || (newSize >= oldSize && oldSize != 1))
        return oldSize;
    return newSize;
}

} // namespace

// Folds into a single number until an argument arrives as an array of references; from then on one
// accumulator per array element is kept in results, and later arguments are folded into each of
// them.
void TRangeParsedToken::FoldArguments(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                      std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *aggregate) {
    double accumulator = 0;
    bool firstValue = true;
    TFormulaValueArray2 results;          // element-wise results once an array of references was met
    std::vector<std::vector<char>> first; // their first-value flags
    bool savedAccept = calcState ? calcState->AcceptRefArrays : false;
    if (calcState)
        calcState->AcceptRefArrays = true;
    // A destructor puts the flag back on every way out, the early return on an error and
    // exceptions included. The state is shared with the enclosing evaluation, which must not find
    // the flag left on.
    struct TRestore {
        TCalcState *State;
        bool Saved;
        ~TRestore() {
            if (State)
                State->AcceptRefArrays = Saved;
        }
    } restore{calcState, savedAccept};

    auto accumulateInto = [&](const TFormulaValue &value) {
        TFormulaValueArray2 values = value.IsArray() ? value.AsArray() : nullptr;
        for (int i = 0; i < RowsOf(results); ++i)
            for (int j = 0; j < ColsOf(results); ++j) {
                TSingleFormulaValue &cell = (*results)[i][j];
                // An element that has failed keeps its first error, and the other elements go on.
                if (cell.IsError())
                    continue;
                double acc = cell.Number;
                bool f = first[i][j] != 0;
                // Arrays supply the element at the matching position, with broadcasting; a scalar
                // is applied to every element.
                TFormulaValue v = values ? TFormulaValue::FromSingle(BroadcastElement(values, i, j)) : value;
                int code = AccumulateScalar(v, info, f, acc, aggregate);
                first[i][j] = f ? 1 : 0;
                cell = code != NoError ? TSingleFormulaValue::FromError(code) : TSingleFormulaValue::FromNumber(acc);
            }
    };

    int count = ArgCount - FixedArgCount;
    for (int n = 0; n < count; ++n) {
        // Must be cleared for each argument, or a mark left by an earlier one would make a plain
        // array look like references.
        if (calcState)
            calcState->RefArrayReturned = false;
        TFormulaValue value;
        list.EvalPreviousWithAgg(info, aggregate, value, calcFlag, calcState);
        if (value.IsArray()) {
            TFormulaValueArray2 a = value.AsArray();
            // The mark alone is not enough: every element must be a reference or an error. One
            // plain number among them sends the whole array to ReduceArray below.
            bool refs = calcState && calcState->RefArrayReturned && a && !a->empty();
            if (refs)
                for (const auto &row : *a)
                    for (const auto &e : row)
                        refs = refs && (IsReferenceElement(e) || e.IsError());
            if (refs) {
                int rows = RowsOf(a), cols = ColsOf(a);
                if (results) {
                    // Results of 1x3 meeting an array of 4x1 become 4x3, the existing row being
                    // repeated down. The first-value flags are carried over by the same rule so
                    // that they stay in step with their accumulators.
                    int newRows = BroadcastDim(RowsOf(results), rows), newCols = BroadcastDim(ColsOf(results), cols);
                    if (newRows != RowsOf(results) || newCols != ColsOf(results)) {
                        TFormulaValueArray2 grown = NewValueArray(newRows, newCols);
                        std::vector<std::vector<char>> grownFirst(newRows, std::vector<char>(newCols, 1));
                        for (int i = 0; i < newRows; ++i)
                            for (int j = 0; j < newCols; ++j) {
                                (*grown)[i][j] = BroadcastElement(results, i, j);
                                int si = RowsOf(results) == 1 ? 0 : i, sj = ColsOf(results) == 1 ? 0 : j;
                                if (si < RowsOf(results) && sj < ColsOf(results))
                                    grownFirst[i][j] = first[si][sj];
                            }
                        results = grown;
                        first = grownFirst;
                    }
                } else {
                    // Each element starts from what was folded so far. In SUM(INDIRECT(...), 10)
                    // the 10 is read first, so every element begins at 10 with its first-value
                    // flag already cleared.
                    results = NewValueArray(rows, cols);
                    first.assign(rows, std::vector<char>(cols, firstValue ? 1 : 0));
                    for (auto &row : *results)
                        for (auto &e : row)
                            e = TSingleFormulaValue::FromNumber(accumulator);
                }
                TFormulaValueArray2 folded = NewValueArray(rows, cols);
                for (int i = 0; i < rows; ++i)
                    for (int j = 0; j < cols; ++j) {
                        // Each reference is aggregated on its own into one scalar. An aggregate
                        // that yields an array cannot fit into an element and becomes ErrValue.
                        TFormulaValue part;
                        const TSingleFormulaValue &e = (*a)[i][j];
                        if (e.IsError())
                            part = TFormulaValue::FromSingle(e);
                        else
                            AggregateReferenceValue(info, aggregate, calcState, part, TFormulaValue::FromSingle(e),
                                                    calcFlag);
                        (*folded)[i][j] = part.IsArray() ? TSingleFormulaValue::FromError(ErrValue) : part.ToSingle();
                    }
                accumulateInto(TFormulaValue::FromArray(folded));
                continue;
            }
            // An ordinary array is reduced to one value by the aggregate and then treated like a
            // scalar argument.
            TFormulaValue reduced;
            aggregate->ReduceArray(a, reduced);
            value = reduced;
        }
        // In this mode an error is stored in the elements and the loop runs on, so no arguments
        // have to be skipped.
        if (results) {
            accumulateInto(value);
            continue;
        }
        int code = AccumulateScalar(value, info, firstValue, accumulator, aggregate);
        if (code != NoError) {
            SkipRemaining(list, count - n - 1);
            result = TFormulaValue::FromError(code);
            return;
        }
    }
    // A 1x1 result is unwrapped to a scalar, so one reference in an array gives the same kind of
    // value as a direct one.
    if (results)
        result = RowsOf(results) == 1 && ColsOf(results) == 1 ? TFormulaValue::FromSingle((*results)[0][0])
                                                              : TFormulaValue::FromArray(results);
    else
        result = TFormulaValue::FromNumber(accumulator);
}

void TRangeParsedToken::ScanSumAndCount(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                        bool multiply, bool errorTolerant, std::uint8_t calcFlag, TCalcState *calcState,
                                        TBaseAggregate *aggregate) {
    double sum = 0;
    std::int64_t count = 0;
    bool date1904 = info && info->Date1904;
    int args = ArgCount - FixedArgCount;
    // When multiplying, the first value replaces the initial 0, which would otherwise keep the
    // product at 0: 2 then 5 gives 2, then 10.
    auto add = [&](double x, std::int64_t n) {
        if (multiply && count > 0)
            sum *= x;
        else if (multiply)
            sum = x;
        else
            sum += x;
        count += n;
    };
    for (int n = 0; n < args; ++n) {
        TFormulaValue value;
        list.EvalPreviousWithAgg(info, aggregate, value, calcFlag, calcState);
        if (value.IsError()) {
            if (errorTolerant) {
                // The A variant counts every argument that is not empty, errors included.
                if (CountTextAndLogicals)
                    add(0, 1);
                continue;
            }
            SkipRemaining(list, args - n - 1);
            result = value;
            return;
        }
        if (value.IsArray()) {
            // An array can still reduce to an error, so the check is repeated. Under errorTolerant
            // such an array is passed over without adding to the count.
            TFormulaValue reduced;
            aggregate->ReduceArray(value.AsArray(), reduced);
            value = reduced;
            if (value.IsError()) {
                if (errorTolerant)
                    continue;
                SkipRemaining(list, args - n - 1);
                result = value;
                return;
            }
        }
        // A reduced range brings its sum and count together, so its cells keep their weight: a
        // range with sum 10 and count 2 plus a scalar 4 gives 14 and 3. When multiplying, Sum
        // holds a product, and a range with count 0 is left out because its Sum would enter as a
        // factor.
        if (value.IsAverage()) {
            TAverageValue a = value.AsAverage();
            if (multiply) {
                if (a.Count != 0)
                    add(a.Sum, a.Count);
            } else {
                sum += a.Sum;
                count += a.Count;
            }
            continue;
        }
        double x = 0;
        bool isNumber = false;
        // The order of these tests matters. A missing argument counts as 0 unless SkipMissingArgs
        // is set, and text that reads as a number counts with its value. Only what is left over
        // and not empty counts as 0, and only under CountTextAndLogicals.
        if (value.IsMissingArg()) {
            if (!SkipMissingArgs) {
                x = 0;
                isNumber = true;
            }
        } else if (value.IsNumber()) {
            x = value.ToSingle().Number;
            isNumber = true;
        } else if (CountTextAndLogicals && value.IsBoolean()) {
            x = value.ToSingle().Number != 0 ? 1 : 0;
            isNumber = true;
        } else if (value.IsString() && !value.AsString().empty() && ValueToDoubleLoose(value, x, date1904)) {
            isNumber = true;
        } else if (CountTextAndLogicals && !value.IsEmpty()) {
            x = 0;
            isNumber = true;
        }
        if (!isNumber)
            continue;
        // A product accepts positive numbers only, so a missing argument counted as 0 also ends in
        // ErrNum here.
        if (multiply && x <= 0) {
            SkipRemaining(list, args - n - 1);
            result = TFormulaValue::FromError(ErrNum);
            return;
        }
        add(x, 1);
    }
    // Sum and count are returned as a pair, leaving the division, or the choice of the count
    // alone, to the caller.
    result = TFormulaValue::FromAverage(TAverageValue::Create(sum, count));
}

void TRangeParsedToken::EvaluateCountOrAverage(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                               bool countOnly, std::uint8_t calcFlag, TCalcState *calcState,
                                               TBaseAggregate *aggregate) {
    TFormulaValue scan;
    // countOnly is passed as errorTolerant: a count passes over error values, while an average
    // returns the first one the scan meets.
    ScanSumAndCount(list, info, scan, false, countOnly, calcFlag, calcState, aggregate);
    if (scan.IsError()) {
        result = scan;
        return;
    }
    if (!scan.IsAverage()) {
        result = TFormulaValue::FromError(ErrNA);
        return;
    }
    TAverageValue a = scan.AsAverage();
    // With nothing counted, a count is a valid 0, but an average has no divisor and gives ErrDiv0.
    if (countOnly)
        result = TFormulaValue::FromNumber(static_cast<double>(a.Count));
    else if (a.Count == 0)
        result = TFormulaValue::FromError(ErrDiv0);
    else
        result = TFormulaValue::FromNumber(a.Sum / static_cast<double>(a.Count));
}

// Tests for presence in the token list without evaluating anything, so a call nested in a larger
// expression such as 1+SUBTOTAL(9,A1:A5) is found as well.
bool FormulaCallsSubtotal(const TParsedTokenList &tokens) {
    for (TBaseParsedToken *token : tokens.Tokens())
        if (auto *f = dynamic_cast<TBaseFunctionToken *>(token))
            if (f->FunctionData &&
                (f->FunctionData->FunctionId == FnSubtotal || f->FunctionData->FunctionId == FnAggregate))
                return true;
    return false;
}

} // namespace sheet
