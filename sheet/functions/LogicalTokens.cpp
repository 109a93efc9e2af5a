// IFERROR, IFNA, XOR, IFS and SWITCH.
#include "sheet/functions/LogicalTokens.h"

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/functions/RangeToken.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/functions/AggregateTokens.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

// Evaluates the logical functions over a parsed token list that yields arguments from the last to
// the first. The error catchers and XOR compute their arguments in that order, while IFS and
// SWITCH first record where each argument starts and then compute chosen ones through TArgs. The
// list position is shared with the surrounding formula: XOR steps over what it has not read when
// it stops early, and the others set the position again after computing. Scalars and arrays take
// separate paths, and an array result is filled element by element.
void TBaseErrorCatchToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                     std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    TFormulaValue fallback, value;
    // The fallback is the last argument, so it comes off the list first and is computed even when
    // the value holds no error.
    list.EvalPrevious(info, calcState, fallback, calcFlag);
    int start = list.GetPosition();
    list.EvalPrevious(info, calcState, value, calcFlag);
    // The value's operand is consumed exactly, however its computation ended.
    list.SetPosition(start);
    list.SkipPrevious();
    auto caught = [&](const TSingleFormulaValue &e) { return e.IsError() && Catches(e.AsErrorCode()); };
    // A scalar error is replaced only if Catches accepts its code: under IFNA a #DIV/0! comes back
    // unchanged, while #N/A gives the fallback, which may itself be an array or an error.
    if (value.IsError()) {
        result = Catches(value.ToSingle().AsErrorCode()) ? fallback : value;
        return;
    }
    if (!value.IsArray()) {
        result = value;
        return;
    }
    // Elements are replaced in place, so the work is done on a copy.
    TFormulaValueArray2 a = CopyValueArray(value.AsArray());
    // A null f marks a scalar fallback, whose single value is then taken once and put in each
    // caught position.
    TFormulaValueArray2 f = fallback.AsArrayIfArray();
    TSingleFormulaValue single = f ? TSingleFormulaValue() : fallback.ToSingle();
    // With {1,#N/A} and fallback {7,8} the caught element is at (0,1), so the result is {1,8}.
    for (int i = 0; i < RowsOf(a); ++i)
        for (int j = 0; j < ColsOf(a); ++j)
            if (caught((*a)[i][j]))
                (*a)[i][j] = f ? BroadcastElement(f, i, j) : single;
    result = TFormulaValue::FromArray(a);
}

bool TIfNAToken::Catches(int errorCode) const {
    return errorCode == ErrNA;
}

namespace {

TFormulaValue Err(int code) {
    return TFormulaValue::FromError(code);
}

// One instance serves each XOR call, which works because TXorAggregate declares no fields and
// keeps its running state in local variables.
TXorAggregate XorAggregate;

// A condition or expression: an error stops, empty reads as FALSE.
bool ReadTest(const TFormulaValue &v, TFormulaValue &test, TFormulaValue &result) {
    if (v.IsError()) {
        result = v;
        return false;
    }
    // An omitted argument counts as empty too; other values, arrays included, pass through
    // unconverted.
    test = v.IsEmpty() || v.IsMissingArg() ? TFormulaValue::FromBoolean(false) : v;
    return true;
}

// The test's elements as an array (a scalar as one element).
TFormulaValueArray2 AsElements(const TFormulaValue &v) {
    if (v.IsArray())
        return v.AsArray();
    TFormulaValueArray2 a = NewValueArray(1, 1);
    (*a)[0][0] = v.ToSingle();
    return a;
}

TSingleFormulaValue ElementOf(const TFormulaValue &v, int i, int j) {
    return v.IsArray() ? BroadcastElement(v.AsArray(), i, j) : v.ToSingle();
}

// SWITCH's comparison: TRUE when the two compare equal, the comparison's error otherwise.
bool SwitchEquals(const TFormulaValue &expression, const TFormulaValue &value, bool date1904, TFormulaValue &error) {
    TFormulaValue a, b, order;
    PrepareLookupValue(expression, date1904, a);
    PrepareLookupValue(value, date1904, b);
    CompareLookupValues(a, b, order);
    // False alone does not mean unequal: a caller that must tell a failed comparison from a
    // mismatch has to look at error as well.
    if (order.IsError()) {
        error = order;
        return false;
    }
    return order.ToSingle().Number == 0;
}

} // namespace

// Folds the cells of a range, possibly over several sheets, by parity: the result is TRUE when an
// odd number of usable cells are true. Blank and text cells take no part.
void TXorAggregate::AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag,
                             TCalcState *calcState, int col2, int row2, int col1, int row1, int sheet2) {
    OrderRange(sheet1, sheet2, row1, col2, row2, col1);
    // A lone cell bypasses the fold and is returned as ReadLogicalCell reads it.
    if (sheet1 == sheet2 && row1 == row2 && col1 == col2) {
        result = ReadLogicalCell(info, sheet1, row1, col1, calcFlag, calcState);
        return;
    }
    // running alone cannot tell an even number of TRUE cells from no logical cell at all; seen
    // keeps the two apart.
    bool seen = false, running = false;
    TFormulaValue stop = WalkLogicalRange(info, sheet1, sheet2, row1, row2, col1, col2, calcFlag, calcState,
                                          [&](const TFormulaValue &v) {
                                              bool b = false;
                                              if (!v.IsEmpty() && !v.IsString() && ValueToBoolean(v, b)) {
                                                  seen = true;
                                                  running = running != b;
                                              }
                                              return true;
                                          });
    if (!stop.IsEmpty())
        result = stop;
    else
        result = seen ? TFormulaValue::FromBoolean(running) : Err(ErrValue);
}

// Joins two partial results. An error wins, the left one before the right; an empty side
// contributes nothing and leaves the other as it is, so two empties stay empty.
void TXorAggregate::AggPair(const TFormulaValue &rightValue, const TFormulaValue &leftValue, TFormulaValue &result,
                            bool) {
    if (leftValue.IsError() || rightValue.IsError()) {
        result = leftValue.IsError() ? leftValue : rightValue;
        return;
    }
    if (leftValue.IsEmpty() || rightValue.IsEmpty()) {
        result = leftValue.IsEmpty() ? rightValue : leftValue;
        return;
    }
    bool a = false, b = false;
    if (!ValueToBoolean(leftValue, a) || !ValueToBoolean(rightValue, b))
        result = Err(ErrValue);
    else
        result = TFormulaValue::FromBoolean(a != b);
}

// Counts only elements of boolean type. Unlike AggRange, which converts numbers, {TRUE,1} gives
// TRUE here because the 1 is passed over, and an array of numbers gives #VALUE!.
void TXorAggregate::ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) {
    bool seen = false, running = false;
    for (int i = 0; i < RowsOf(array); ++i)
        for (int j = 0; j < ColsOf(array); ++j)
            if ((*array)[i][j].IsBoolean()) {
                seen = true;
                running = running != ((*array)[i][j].Number != 0);
            }
    result = seen ? TFormulaValue::FromBoolean(running) : Err(ErrValue);
}

// Keeps one parity across the arguments. XOR does not depend on order, so reading from the last
// argument to the first changes only which failure is reported: the one nearest the end of the
// formula.
void TXORToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                          TCalcState *calcState, TBaseAggregate *) {
    bool running = false;
    for (int n = 0; n < ArgCount; ++n) {
        TFormulaValue v;
        // Passing the aggregate lets TXorAggregate fold references. A value that is still an array
        // is folded below under stricter rules: one element that does not convert fails the whole
        // call.
        list.EvalPreviousWithAgg(info, &XorAggregate, v, calcFlag, calcState);
        TFormulaValue failure;
        if (v.IsError())
            failure = v;
        else if (v.IsArray()) {
            TFormulaValueArray2 a = v.AsArray();
            for (int i = 0; i < RowsOf(a) && failure.IsEmpty(); ++i)
                for (int j = 0; j < ColsOf(a) && failure.IsEmpty(); ++j) {
                    const TSingleFormulaValue &e = (*a)[i][j];
                    bool b = false;
                    if (e.IsError())
                        failure = TFormulaValue::FromSingle(e);
                    else if (!ValueToBoolean(TFormulaValue::FromSingle(e), b))
                        failure = Err(ErrValue);
                    else
                        running = running != b;
                }
        } else {
            bool b = false;
            if (!ValueToBoolean(v, b))
                failure = Err(ErrValue);
            else
                running = running != b;
        }
        if (!failure.IsEmpty()) {
            // The unread arguments still sit on the list. If the last of three fails, n is 0 and
            // two are stepped over.
            StepOverArgs(list, ArgCount - n - 1);
            result = failure;
            return;
        }
    }
    result = TFormulaValue::FromBoolean(running);
}

// Ends is filled from the last argument to the first, hence the mirrored index: with five
// arguments, k = 0 reads Ends[4] and k = 4 reads Ends[0]. Setting the position first allows
// arguments to be taken in any order, but a repeated call computes the argument again.
TFormulaValue TLazyChoiceToken::TArgs::Value(int k) {
    List.SetPosition(Ends[Count - 1 - k]);
    TFormulaValue v;
    List.EvalPrevious(Info, CalcState, v, CalcFlag);
    return v;
}

// Finds the argument as Value does, but passes on the caller's context; a request for a reference
// takes precedence over the aggregate.
TFormulaValue TLazyChoiceToken::TArgs::Chosen(int k, TBaseAggregate *aggregate, bool asRef) {
    List.SetPosition(Ends[Count - 1 - k]);
    TFormulaValue v;
    if (asRef)
        List.EvalPreviousRef(Info, CalcState, v, CalcFlag);
    else if (aggregate)
        List.EvalPreviousWithAgg(Info, aggregate, v, CalcFlag, CalcState);
    else
        List.EvalPrevious(Info, CalcState, v, CalcFlag);
    return v;
}

void TLazyChoiceToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                 std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *aggregate) {
    Compute(list, info, result, calcFlag, calcState, aggregate, false);
}

void TLazyChoiceToken::EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                               std::uint8_t calcFlag, TCalcState *calcState) {
    Compute(list, info, result, calcFlag, calcState, nullptr, true);
}

void TLazyChoiceToken::Compute(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                               std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *aggregate, bool asRef) {
    TArgs args{list, info, calcFlag, calcState, {}, ArgCount};
    bool failed = false;
    CollectArgStarts(list, args.Ends, failed);
    if (failed) {
        result = Err(ErrNA);
        return;
    }
    // Choose moves the list position with each argument it computes. The position after the
    // collected arguments is kept and restored, so the formula goes on from the same place
    // whichever argument was computed last.
    const int end = list.GetPosition();
    Choose(args, result, aggregate, asRef);
    list.SetPosition(end);
}

void TIfsToken::Choose(TArgs &args, TFormulaValue &result, TBaseAggregate *aggregate, bool asRef) {
    TFormulaValue first;
    if (!ReadTest(args.Value(0), first, result))
        return;
    const int pairs = args.Count / 2;
    if (!first.IsArray()) {
        for (int p = 0; p < pairs; ++p) {
            TFormulaValue test = first;
            if (p > 0 && !ReadTest(args.Value(2 * p), test, result))
                return;
            bool b = false;
            if (!ValueToBoolean(test, b)) {
                result = Err(ErrValue);
                return;
            }
            if (b) {
                // Later tests, and the values of the other pairs, are left uncomputed.
                result = args.Chosen(2 * p + 1, aggregate, asRef);
                return;
            }
        }
        result = Err(ErrNA);
        return;
    }
    TFormulaValueArray2 shape = first.AsArray();
    int rows = RowsOf(shape), cols = ColsOf(shape);
    TFormulaValueArray2 out = NewValueArray(rows, cols);
    // One flag per output cell, in row-major order. A cell closes once decided and later pairs
    // skip it, so the first true condition wins.
    std::vector<std::uint8_t> open(static_cast<std::size_t>(rows) * cols, 1);
    std::size_t openCount = open.size();
    // Cells that no condition picks keep this #N/A, the answer the scalar path gives too.
    for (auto &row : *out)
        for (auto &e : row)
            e = TSingleFormulaValue::FromError(ErrNA);
    for (int p = 0; p < pairs && openCount > 0; ++p) {
        TFormulaValue test = first;
        if (p > 0 && !ReadTest(args.Value(2 * p), test, result))
            return;
        TFormulaValueArray2 conditions = AsElements(test);
        TFormulaValue value;
        bool computed = false;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                std::size_t k = static_cast<std::size_t>(i) * cols + j;
                if (!open[k])
                    continue;
                bool b = false;
                if (!ValueToBoolean(TFormulaValue::FromSingle(BroadcastElement(conditions, i, j)), b)) {
                    open[k] = 0;
                    --openCount;
                    continue;
                }
                if (!b)
                    continue;
                // The value is computed at the first cell that needs it and reused for the rest.
                // It goes through Value, so aggregate and asRef have no effect when the test is an
                // array.
                if (!computed) {
                    value = args.Value(2 * p + 1);
                    computed = true;
                }
                (*out)[i][j] = ElementOf(value, i, j);
                open[k] = 0;
                --openCount;
            }
    }
    result = TFormulaValue::FromArray(out);
}

void TSwitchToken::Choose(TArgs &args, TFormulaValue &result, TBaseAggregate *aggregate, bool asRef) {
    TFormulaValue expression;
    if (!ReadTest(args.Value(0), expression, result))
        return;
    bool date1904 = Date1904(args.Info);
    // After the expression come pairs of value and result. Six arguments leave 5, giving 2 cases
    // and a default at index 5; five leave 4, giving 2 cases and no default.
    const int cases = (args.Count - 1) / 2;
    const bool hasDefault = (args.Count - 1) % 2 == 1;
    if (!expression.IsArray()) {
        for (int c = 0; c < cases; ++c) {
            TFormulaValue value = args.Value(1 + 2 * c);
            if (value.IsError()) {
                result = value;
                return;
            }
            TFormulaValue error;
            bool equal = SwitchEquals(expression, value, date1904, error);
            // Checked before equal, since a failed comparison also returns false.
            if (!error.IsEmpty()) {
                result = error;
                return;
            }
            if (equal) {
                result = args.Chosen(2 + 2 * c, aggregate, asRef);
                return;
            }
        }
        result = hasDefault ? args.Chosen(args.Count - 1, aggregate, asRef) : Err(ErrNA);
        return;
    }
    TFormulaValueArray2 shape = expression.AsArray();
    int rows = RowsOf(shape), cols = ColsOf(shape);
    TFormulaValueArray2 out = NewValueArray(rows, cols);
    std::vector<std::uint8_t> open(static_cast<std::size_t>(rows) * cols, 1);
    std::size_t openCount = open.size();
    for (auto &row : *out)
        for (auto &e : row)
            e = TSingleFormulaValue::FromError(ErrNA);
    // The default closes every open cell whose expression element equals itself.
    for (int c = 0; c <= cases && openCount > 0; ++c) {
        // The extra round at c == cases stands for the default; it comes last so that it fills
        // only cells no case has taken.
        bool isDefault = c == cases;
        if (isDefault && !hasDefault)
            break;
        TFormulaValue caseValue;
        if (!isDefault) {
            caseValue = args.Value(1 + 2 * c);
            if (caseValue.IsError()) {
                result = caseValue;
                return;
            }
        }
        TFormulaValue chosen;
        bool computed = false;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                std::size_t k = static_cast<std::size_t>(i) * cols + j;
                if (!open[k])
                    continue;
                TFormulaValue e = TFormulaValue::FromSingle((*shape)[i][j]), error;
                TFormulaValue other = isDefault ? e : TFormulaValue::FromSingle(ElementOf(caseValue, i, j));
                // Unlike the scalar path, error is not examined here: a cell whose comparison
                // fails stays open like an unequal one.
                if (!SwitchEquals(e, other, date1904, error))
                    continue;
                if (!computed) {
                    // A case's result follows its value: c = 1 compares argument 3 and answers
                    // with argument 4.
                    chosen = args.Value(isDefault ? args.Count - 1 : 2 + 2 * c);
                    computed = true;
                }
                (*out)[i][j] = ElementOf(chosen, i, j);
                open[k] = 0;
                --openCount;
            }
    }
    result = TFormulaValue::FromArray(out);
}

// Each number is tied to a factory for one concrete token class; the shared bases have pure
// virtual methods and cannot be made.
void RegisterLogicalTokens() {
    RegisterFunctionToken(480, MakeFunctionToken<TIfErrorToken>);
    RegisterFunctionToken(570, MakeFunctionToken<TIfNAToken>);
    RegisterFunctionToken(571, MakeFunctionToken<TXORToken>);
    RegisterFunctionToken(600, MakeFunctionToken<TIfsToken>);
    RegisterFunctionToken(601, MakeFunctionToken<TSwitchToken>);
}

} // namespace sheet
