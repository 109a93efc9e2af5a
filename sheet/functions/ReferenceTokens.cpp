// OFFSET, CHOOSE, INDEX and ADDRESS.
#include "sheet/functions/ReferenceTokens.h"

#include <cstdlib>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/model/core/Limits.h"
#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/functions/MathTokens.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/CellAddress.h"

namespace sheet {

namespace {

// Shorthand that turns an error code into a formula value, so the failure paths below can stay on
// one line.
TFormulaValue Err(int code) {
    return TFormulaValue::FromError(code);
}

// An evaluated integer argument: error (with the code), missing, or its value.
int IntArgument(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag, bool count,
                int &value, bool &missing) {
    // Arguments are read from the end of the list backwards, so callers must ask for the last
    // argument first. An array or other boxed value is reduced to one value by UnboxFirst before
    // anything is tested.
    TFormulaValue v, first;
    list.EvalPrevious(info, calcState, v, calcFlag);
    UnboxFirst(v, first);
    missing = first.IsMissingArg();
    if (first.IsError())
        return first.ToSingle().AsErrorCode();
    // An omitted argument is no error, and value is left as the caller initialised it. That is why
    // OFFSET's rows and cols start at 0 and INDEX's area starts at 1.
    if (missing)
        return NoError;
    int err = NoError;
    // INDEX passes count as true for its positions, while OFFSET passes false because its shifts
    // and sizes may be negative. When the conversion fails, the code it stored in err is returned.
    bool ok = count ? ValueToCount(first, value, err) : ValueToInt(first, value, err);
    return ok ? NoError : err;
}

// The area as a value: folded by the aggregate, or read into an array in array evaluation.
void AreaValue(TWorkbookInfo *info, const TAddress &a, const TAddress &b, TFormulaValue &result, std::uint8_t calcFlag,
               TCalcState *calcState, TBaseAggregate *aggregate) {
    // The cast gives null when the address carries no TExcelFile, and the cells are then taken
    // from the workbook being calculated.
    auto *book = dynamic_cast<TExcelFile *>(a.Workbook);
    if (!book)
        book = info->File;
    if (!info->InArrayMode()) {
        // The file and sheet are changed on a copy, so the caller's info still points at its own
        // cell when the rest of the formula is evaluated.
        std::unique_ptr<TWorkbookInfo> copy = info->CopyInfo();
        copy->SetFile(book);
        copy->Sheet = a.Sheet;
        // With no aggregate from the caller, CellValueAggregate stands in. The corners are passed
        // unsorted and with both sheets, since the one-sheet rule below applies just to array
        // mode.
        TBaseAggregate *agg = aggregate ? aggregate : CellValueAggregate;
        agg->AggRange(copy.get(), a.Sheet, result, calcFlag, calcState, b.Col, b.Row, a.Col, a.Row, b.Sheet);
        return;
    }
    // The array built below has rows and columns but no sheet dimension, so an area across sheets
    // cannot be represented and gives #VALUE!.
    if (a.Sheet != b.Sheet) {
        result = Err(ErrValue);
        return;
    }
    int r1 = std::min(a.Row, b.Row), r2 = std::max(a.Row, b.Row), c1 = std::min(a.Col, b.Col),
        c2 = std::max(a.Col, b.Col);
    // The product is computed in 64 bits: 100000 rows by 50000 columns is 5000000000 cells, which
    // would overflow an int and could slip under the limit. The check comes before the allocation.
    if (static_cast<std::int64_t>(r2 - r1 + 1) * (c2 - c1 + 1) > MaxArrayCells) {
        result = Err(ErrNum);
        return;
    }
    TFormulaValueArray2 out = NewValueArray(r2 - r1 + 1, c2 - c1 + 1);
    for (int i = r1; i <= r2; ++i)
        for (int j = c1; j <= c2; ++j) {
            // Sheet positions are shifted to the zero-based array: for an area starting at row 4,
            // row 6 lands in array row 2.
            CellValueToSingleFormulaValue(book->ReadCellValueForCalc(a.Sheet, i, j, calcFlag, calcState, -1),
                                          (*out)[i - r1][j - c1]);
            // Reading a cell may itself run a calculation that aborts, so the flag is tested after
            // each read, and the partly filled array is dropped for #N/A.
            if (calcState && calcState->Aborted) {
                result = Err(ErrNA);
                return;
            }
        }
    result = ArrayOrScalar(out);
}

// Equal corners become a single address and anything else a range, so a one-cell result of OFFSET
// or INDEX looks like a plain cell reference to the consumer.
TFormulaValue AreaReference(const TAddress &a, const TAddress &b) {
    if (a.Workbook == b.Workbook && a.Sheet == b.Sheet && a.Row == b.Row && a.Col == b.Col)
        return TFormulaValue::FromAddress(a);
    return TFormulaValue::FromRange(a, b, true);
}

// OFFSET's area; false with the error in result.
bool ResolveOffsetArea(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                       int argCount, TAddress &first, TAddress &last, TFormulaValue &result) {
    // Counts the arguments not yet evaluated. It is lowered before each evaluation, so fail steps
    // over just the rest: with five arguments and a bad height, width and height are already
    // consumed and three remain. A wrong count would leave the list misplaced for the tokens that
    // follow.
    int remaining = argCount;
    auto fail = [&](int code) {
        StepOverArgs(list, remaining);
        result = Err(code);
        return false;
    };
    int width = 0, height = 0, rows = 0, cols = 0;
    bool widthSet = false, heightSet = false, missing = false;
    if (argCount >= 5) {
        --remaining;
        int code = IntArgument(list, info, calcState, calcFlag, false, width, missing);
        if (code != NoError)
            return fail(code);
        // Omitted and zero differ: an omitted width keeps the width of the reference, an explicit
        // 0 is #REF!. Height follows the same rule.
        widthSet = !missing;
        if (widthSet && width == 0)
            return fail(ErrRef);
    }
    if (argCount >= 4) {
        --remaining;
        int code = IntArgument(list, info, calcState, calcFlag, false, height, missing);
        if (code != NoError)
            return fail(code);
        heightSet = !missing;
        if (heightSet && height == 0)
            return fail(ErrRef);
    }
    --remaining;
    int code = IntArgument(list, info, calcState, calcFlag, false, cols, missing);
    if (code != NoError)
        return fail(code);
    --remaining;
    code = IntArgument(list, info, calcState, calcFlag, false, rows, missing);
    if (code != NoError)
        return fail(code);
    // A negative size extends left or up from the shifted start cell, which stays part of the
    // area. With width -3, cols 0 and a reference in column 5, cols becomes -2 and width 3, so the
    // area covers columns 3 to 5.
    if (widthSet && width < 0) {
        cols += width + 1;
        width = -width;
    }
    if (heightSet && height < 0) {
        rows += height + 1;
        height = -height;
    }
    TFormulaValueArray2 array;
    --remaining;
    // The reference is the first argument and therefore evaluated last. An array has no position
    // on a sheet to shift, so it is refused with #VALUE!.
    code = EvaluateRangeOrArray(list, info, calcState, false, false, false, ErrRef, array, first, last, calcFlag);
    if (code != NoError || array)
        return fail(code != NoError ? code : ErrValue);
    // The sums are made in 64 bits so that a huge shift reaches the limits check below instead of
    // wrapping around.
    std::int64_t top = static_cast<std::int64_t>(first.Row) + rows, left = static_cast<std::int64_t>(first.Col) + cols;
    // Without an explicit size the far corner moves by the same shift, which keeps the original
    // extent: rows 1 to 2 shifted by 3 become rows 4 to 5.
    std::int64_t bottom = heightSet ? top + height - 1 : static_cast<std::int64_t>(last.Row) + rows;
    std::int64_t right = widthSet ? left + width - 1 : static_cast<std::int64_t>(last.Col) + cols;
    // Addresses count from 1 while the limits are highest indexes, hence the added 1. An area that
    // leaves the sheet on any side is #REF! and is not clipped.
    std::int64_t maxRow = ActiveMaxRowIndex() + 1, maxCol = ActiveMaxColIndex() + 1;
    if (top < 1 || bottom < 1 || left < 1 || right < 1 || top > maxRow || bottom > maxRow || left > maxCol ||
        right > maxCol)
        return fail(ErrRef);
    first.Row = static_cast<int>(top);
    first.Col = static_cast<int>(left);
    last.Row = static_cast<int>(bottom);
    last.Col = static_cast<int>(right);
    return true;
}

// Picks INDEX's result out of an array. Row and column count from 1, a position past the edge is
// #REF!, and a row without a column returns that whole row: row 2 of a 2 by 3 array gives a 1 by 3
// array.
void PickFromArray(const TFormulaValueArray2 &a, int row, int col, bool colGiven, TFormulaValue &result) {
    int rows = RowsOf(a), cols = ColsOf(a);
    if (!colGiven || col == 0) {
        if (row > 0) {
            if (row > rows) {
                result = Err(ErrRef);
                return;
            }
            TFormulaValueArray2 out = NewValueArray(1, cols);
            (*out)[0] = (*a)[row - 1];
            result = ArrayOrScalar(out);
            return;
        }
        col = 1;
    }
    if (row > 0) {
        result = row > rows || col > cols ? Err(ErrRef) : TFormulaValue::FromSingle((*a)[row - 1][col - 1]);
        return;
    }
    if (col > cols) {
        result = Err(ErrRef);
        return;
    }
    // Here the row is 0 and the column is valid, so the entire column is copied into a one-column
    // array.
    TFormulaValueArray2 out = NewValueArray(rows, 1);
    for (int i = 0; i < rows; ++i)
        (*out)[i][0] = (*a)[i][col - 1];
    result = ArrayOrScalar(out);
}

// Shared by TIndexToken's EvalValue and EvalRef; asRef decides whether an address or cell contents
// come back. The arguments are consumed backwards as area, column, row and reference, with
// remaining kept as in ResolveOffsetArea.
void EvaluateIndex(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                   int argCount, bool asRef, TBaseAggregate *aggregate, TFormulaValue &result) {
    int remaining = argCount, area = 1, col = 0, row = 0;
    bool colGiven = false, rowGiven = false, missing = false;
    auto fail = [&](int code) {
        StepOverArgs(list, remaining);
        result = Err(code);
    };
    if (argCount >= 4) {
        --remaining;
        int code = IntArgument(list, info, calcState, calcFlag, true, area, missing);
        if (code != NoError)
            return fail(code);
        if (missing)
            area = 1;
    }
    if (argCount >= 3) {
        --remaining;
        int code = IntArgument(list, info, calcState, calcFlag, true, col, missing);
        if (code != NoError)
            return fail(code);
        // A column of 0 asks for all columns, while an omitted one is worked out later from the
        // shape of the area, so the two must stay distinguishable.
        colGiven = !missing;
    }
    if (argCount >= 2) {
        --remaining;
        int code = IntArgument(list, info, calcState, calcFlag, true, row, missing);
        if (code != NoError)
            return fail(code);
        rowGiven = !missing;
    }
    --remaining;
    TFormulaValueArray2 array;
    std::vector<TAddress> addresses;
    // Yields either an array or a list of corner addresses; the two cases are handled separately
    // below.
    int code = FetchRefList(list, info, calcState, true, true, true, ErrRef, array, addresses, calcFlag);
    if (code != NoError)
        return fail(code);
    if (array) {
        // An array has no address to return as a reference, and it counts as a single area.
        if (asRef || area != 1)
            return fail(ErrRef);
        PickFromArray(array, rowGiven ? row : 0, col, colGiven, result);
        return;
    }
    // A single cell arrives as one address. It is doubled so that each area is a pair of corners.
    if (addresses.size() == 1)
        addresses.push_back(addresses[0]);
    int areas = RefAreaCount(addresses);
    if (area < 1 || area > areas)
        return fail(ErrRef);
    int pair = area - 1;
    // Area n occupies entries 2(n-1) and 2(n-1)+1, so area 2 reads entries 2 and 3.
    TAddress a = addresses[2 * pair], b = addresses[2 * pair + 1];
    if (a.Workbook != b.Workbook || a.Sheet != b.Sheet)
        return fail(ErrRef);
    // The corners may come in any order, so the top left cell and the size are derived from both.
    int top = std::min(a.Row, b.Row), left = std::min(a.Col, b.Col);
    int height = std::abs(a.Row - b.Row) + 1, width = std::abs(a.Col - b.Col) + 1;
    // With the column omitted, a one-column area implies column 1, and in a one-row area the
    // single number counts columns: INDEX(A1:E1,3) becomes row 1, column 3, which is C1. A
    // two-dimensional area is ambiguous and gives #REF!.
    if (!colGiven) {
        if (width == 1)
            col = 1;
        else if (height == 1 && rowGiven) {
            col = row;
            row = 1;
        } else
            return fail(ErrRef);
    }
    if (!rowGiven)
        row = 0;
    if (row > height || col > width)
        return fail(ErrRef);
    TAddress first = a, last = b;
    first.Row = top;
    first.Col = left;
    last.Row = top + height - 1;
    last.Col = left + width - 1;
    // A zero leaves its dimension at full extent. For B2:D5 with row 0 and column 2, both column
    // corners move to C and the rows stay 2 to 5, giving C2:C5.
    if (row == 0 || col == 0) {
        if (row > 0)
            first.Row = last.Row = top + row - 1;
        if (col > 0)
            first.Col = last.Col = left + col - 1;
        if (asRef)
            result = AreaReference(first, last);
        else
            AreaValue(info, first, last, result, calcFlag, calcState, aggregate);
        return;
    }
    first.Row = last.Row = top + row - 1;
    first.Col = last.Col = left + col - 1;
    // Both positions are set, so the result is one cell: its address for a reference, otherwise
    // its calculated value read directly, without the aggregate and in array mode too.
    if (asRef) {
        result = TFormulaValue::FromAddress(first);
        return;
    }
    auto *book = dynamic_cast<TExcelFile *>(first.Workbook);
    if (!book)
        book = info->File;
    CellValueToFormulaValue(book->ReadCellValueForCalc(first.Sheet, first.Row, first.Col, calcFlag, calcState, -1),
                            result);
}

} // namespace

void TOffsetToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                             TCalcState *calcState, TBaseAggregate *aggregate) {
    TAddress first, last;
    if (!ResolveOffsetArea(list, info, calcState, calcFlag, ArgCount, first, last, result))
        return;
    // AreaValue takes the workbook from the first corner alone, so corners in different workbooks
    // must be stopped here.
    if (first.Workbook != last.Workbook) {
        result = Err(ErrValue);
        return;
    }
    AreaValue(info, first, last, result, calcFlag, calcState, aggregate);
}

void TOffsetToken::EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                           TCalcState *calcState) {
    TAddress first, last;
    // On failure result already holds the error and must not be overwritten.
    if (ResolveOffsetArea(list, info, calcState, calcFlag, ArgCount, first, last, result))
        result = AreaReference(first, last);
}

void TIndexToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState, TBaseAggregate *aggregate) {
    EvaluateIndex(list, info, calcState, calcFlag, ArgCount, false, aggregate, result);
}

void TIndexToken::EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                          TCalcState *calcState) {
    // No aggregate is needed, because with asRef set EvaluateIndex returns before using it.
    EvaluateIndex(list, info, calcState, calcFlag, ArgCount, true, nullptr, result);
}

void TChooseToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                             TCalcState *calcState, TBaseAggregate *aggregate) {
    Choose(list, info, result, calcFlag, calcState, aggregate, false);
}

void TChooseToken::EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                           TCalcState *calcState) {
    Choose(list, info, result, calcFlag, calcState, nullptr, true);
}

// A scalar index evaluates only the chosen value, with the caller's aggregate (so SUM(CHOOSE(2,
// A1:A2, C1:C2)) folds C1:C2) or as a reference; an array index picks element by element.
void TChooseToken::Choose(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                          TCalcState *calcState, TBaseAggregate *aggregate, bool asRef) {
    // Kept for the array case, which has to walk the same arguments again from here.
    const int start = list.GetPosition();
    std::vector<int> ends;
    bool failed = false;
    CollectArgStarts(list, ends, failed);
    if (failed) {
        result = Err(ErrNA);
        return;
    }
    // CollectArgStarts has moved the list past all the arguments. This is where the list must
    // stand when the function is done, whichever value is chosen.
    const int end = list.GetPosition();
    // The index is the first argument, so its end is the last entry collected.
    list.SetPosition(ends[ArgCount - 1]);
    TFormulaValue index;
    list.EvalPrevious(info, calcState, index, calcFlag);
    // EvalAll consumes the arguments itself, so the list is rewound first. A reference request
    // does not branch here; its array index is reduced to one value further down.
    if (index.IsArray() && !asRef) {
        list.SetPosition(start);
        EvalAll(list, info, result, calcFlag, calcState);
        return;
    }
    // Restored before the checks, so that each early return below leaves the list past all the
    // arguments.
    list.SetPosition(end);
    if (index.IsError()) {
        result = index;
        return;
    }
    TFormulaValue first;
    UnboxFirst(index, first);
    double x = 0;
    if (!first.TryGetNumber(x, false) && !ValueToDoubleOrBool(first, x, Date1904(info))) {
        result = Err(ErrValue);
        return;
    }
    // Truncation comes before the range check: 2.9 picks the second value, and 0.9 becomes 0 and
    // is #VALUE!. One of the ArgCount arguments is the index, so the highest choice is ArgCount -
    // 1.
    double i = std::trunc(x);
    if (i < 1 || i > ArgCount - 1) {
        result = Err(ErrValue);
        return;
    }
    // ends[k] is where argument ArgCount-1-k ends; value i is argument i.
    list.SetPosition(ends[ArgCount - 1 - static_cast<int>(i)]);
    // With four arguments and i equal to 2, the list now stands at ends[1], the end of the second
    // value, so evaluating one argument backwards reaches that value and leaves the others
    // uncalculated.
    if (asRef)
        list.EvalPreviousRef(info, calcState, result, calcFlag);
    else if (aggregate)
        list.EvalPreviousWithAgg(info, aggregate, result, calcFlag, calcState);
    else
        list.EvalPrevious(info, calcState, result, calcFlag);
    // The evaluation moved the list to the front of the chosen value; the remaining arguments
    // still have to be skipped.
    list.SetPosition(end);
}

void TChooseToken::EvalAll(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                           TCalcState *calcState) {
    // The index is taken as a number and the choices as plain objects, so they keep their own
    // type. The index starts as 0, which CalcFromArgs rejects.
    std::vector<TArgType> kinds(ArgCount, TArgType::Object);
    std::vector<TFormulaValue> values(ArgCount, TFormulaValue());
    kinds[0] = TArgType::UInt;
    values[0] = TFormulaValue::FromNumber(0);
    EvalWithArgKinds(*this, list, info, result, true, kinds, values, calcFlag, calcState);
}

// Picks for one index value, with the choices already evaluated. Slot 0 holds the index, so value
// i sits in slot i; truncation and range match Choose.
void TChooseToken::CalcFromArgs(TWorkbookInfo *, std::vector<TFormulaValue> &argValues, TFormulaValue &result) {
    double x = 0;
    if (!argValues[0].TryGetNumber(x, false)) {
        result = Err(ErrValue);
        return;
    }
    double i = std::trunc(x);
    if (i < 1 || i > static_cast<double>(argValues.size()) - 1) {
        result = Err(ErrValue);
        return;
    }
    result = argValues[static_cast<std::size_t>(i)];
}

// Builds the text for a row and column counted from 1 and returns an empty string for arguments
// out of range, which CalcFromArgs turns into #VALUE!.
std::u16string FormatAddressText(int row, int col, const std::u16string &sheetText, bool a1, int absNum) {
    // Under the old limits 5 to 8 are accepted as synonyms of 1 to 4, so 6 acts as 2. Otherwise
    // they fail the range check below.
    if (OldLimits() && absNum >= 5 && absNum <= 8)
        absNum -= 4;
    if (absNum < 1 || absNum > 4 || col < 1 || col > MaxColIndex + 1 || row < 1 || row > MaxRowIndex + 1)
        return {};
    // 1 fixes both parts, 2 the row, 3 the column and 4 neither. Row 5, column 3 with 2 gives C$5,
    // or R5C[3] in the other style.
    bool rowAbs = absNum == 1 || absNum == 2, colAbs = absNum == 1 || absNum == 3;
    std::u16string prefix = sheetText.empty() ? u"" : QuoteSheetName(sheetText) + u"!";
    if (a1)
        return prefix + (colAbs ? u"$" : u"") + ColumnLetters(col) + (rowAbs ? u"$" : u"") + IntToString(row);
    // In R1C1 style a relative part is the given number in brackets; it is not converted to a
    // distance from the formula's cell.
    auto part = [](bool absolute, int n) { return absolute ? IntToString(n) : u"[" + IntToString(n) + u"]"; };
    return prefix + u"R" + part(rowAbs, row) + u"C" + part(colAbs, col);
}

void TAddressToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                              TCalcState *calcState, TBaseAggregate *) {
    std::vector<TArgType> kinds{TArgType::Int, TArgType::Int, TArgType::Int, TArgType::Boolean, TArgType::String};
    std::vector<TFormulaValue> values{TFormulaValue::FromNumber(0), TFormulaValue::FromNumber(0),
                                      TFormulaValue::FromNumber(1), TFormulaValue::FromBoolean(true),
                                      TFormulaValue::FromString(u"")};
    // The lists are cut to the arguments really passed, so CalcFromArgs can tell from the size
    // which optional ones exist.
    kinds.resize(ArgCount);
    values.resize(ArgCount);
    EvalWithArgKinds(*this, list, info, result, false, kinds, values, calcFlag, calcState);
}

void TAddressToken::CalcFromArgs(TWorkbookInfo *, std::vector<TFormulaValue> &v, TFormulaValue &result) {
    int row = 0, col = 0, absNum = 1, err = NoError;
    bool a1 = true;
    // The size tests come before each optional access, so a short list is not read past its end,
    // and absNum and a1 keep their initial values of 1 and true.
    if (!ValueToInt(v[0], row, err) || !ValueToInt(v[1], col, err) ||
        (v.size() > 2 && !ValueToInt(v[2], absNum, err)) || (v.size() > 3 && !ValueToBoolean(v[3], a1))) {
        // The boolean conversion reports no code of its own, so its failure falls back to #VALUE!.
        result = Err(err != NoError ? err : ErrValue);
        return;
    }
    std::u16string sheet = v.size() > 4 ? ValueToText(v[4]) : u"";
    std::u16string text = FormatAddressText(row, col, sheet, a1, absNum);
    result = text.empty() ? Err(ErrValue) : TFormulaValue::FromString(std::move(text));
}

// Ties each function number to the factory of its token class; a class missing here could not be
// created by number.
void RegisterReferenceTokens() {
    RegisterFunctionToken(78, MakeFunctionToken<TOffsetToken>);
    RegisterFunctionToken(100, MakeFunctionToken<TChooseToken>);
    RegisterFunctionToken(29, MakeFunctionToken<TIndexToken>);
    RegisterFunctionToken(219, MakeFunctionToken<TAddressToken>);
}

} // namespace sheet
