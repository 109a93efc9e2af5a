// User-defined function calls.
#include "sheet/formula/tokens/UserDefinedToken.h"

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/workbook/ActiveSheetScope.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

namespace {

// Evaluates a call to a user-defined function: it collects the arguments from the token list,
// evaluates the function's name, lets the workbook run it and reduces the outcome to a plain
// value. The tokens are walked backwards, so the last argument is evaluated first and the name
// last. While arguments are evaluated, TUdfAggregate keeps ranges as references instead of reading
// their cells. One calculation state accompanies all steps, and scope objects undo the temporary
// changes to it and to the workbook on every exit.
TUdfAggregate UdfAggregateInstance;

bool IsReference(const TFormulaValue &v) {
    return v.IsCellAddress() || v.IsCellRange() || v.IsRange3D();
}

// Empty stays empty and references stay references; date-times become serial numbers.
void NormaliseArgument(const TFormulaValue &value, bool date1904, TFormulaValue &result) {
    if (value.IsEmpty() || IsReference(value))
        result = value;
    else
        PrepareValueDeep(value, date1904, result);
}

// The flag tells name tokens that they name a function; nested calls see their own.
class TFunctionNameScope {
public:
    explicit TFunctionNameScope(TCalcState &state) : FState(state), FSaved(state.EvaluatingUdfName) {
        FState.EvaluatingUdfName = true;
    }
    // Restores the saved value instead of clearing the flag, so a scope nested in another leaves
    // the outer one's setting intact.
    ~TFunctionNameScope() { FState.EvaluatingUdfName = FSaved; }
    TFunctionNameScope(const TFunctionNameScope &) = delete;
    TFunctionNameScope &operator=(const TFunctionNameScope &) = delete;

private:
    TCalcState &FState;
    bool FSaved;
};

// The calculation in progress stays on the workbook's stack while the function runs, so the cells
// it reads are computed within it; popped whatever happens.
class TCalcStateScope {
public:
    TCalcStateScope(TExcelFile &file, TCalcState &state) : FFile(file) { FFile.PushCalcState(&state); }
    // Pops whatever is on top, so scopes have to end in the reverse order of their creation.
    ~TCalcStateScope() { FFile.PopCalcState(); }
    TCalcStateScope(const TCalcStateScope &) = delete;
    TCalcStateScope &operator=(const TCalcStateScope &) = delete;

private:
    TExcelFile &FFile;
};

} // namespace

TUdfAggregate *const UdfAggregate = &UdfAggregateInstance;

// Takes the last corner first but builds the range from the first corner to the last. No cell is
// read here.
void TUdfAggregate::AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t, TCalcState *,
                             int col2, int row2, int col1, int row1, int sheet2) {
    TExcelFile *file = info ? info->File : nullptr;
    result = TFormulaValue::FromRange(TAddress::Create(file, sheet1, row1, col1), TAddress::Create(file, sheet2, row2, col2),
                                      true);
}

namespace {

// The corners of each area of a reference, two addresses an area (the aggregate makes every
// reference operand a range); false for any other value.
bool AreaCorners(const TFormulaValue &v, std::vector<TAddress> &corners) {
    if (!v.IsCellRange())
        return false;
    corners = v.AsRangeAddresses();
    return true;
}

} // namespace

// Joins two references into one with several areas, left operand's areas first although the right
// one is passed first. Two single ranges give four addresses. If either side is not a range the
// result is ErrNA.
void TUdfAggregate::AggPair(const TFormulaValue &rightValue, const TFormulaValue &leftValue, TFormulaValue &result,
                            bool) {
    std::vector<TAddress> right, left, all;
    if (!AreaCorners(rightValue, right) || !AreaCorners(leftValue, left)) {
        result = TFormulaValue::FromError(ErrNA);
        return;
    }
    ConcatAddressLists(left, right, all);
    result = TFormulaValue::FromAddresses(std::move(all), true);
}

// The array is passed on whole, so the function receives all its elements.
void TUdfAggregate::ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) {
    result = TFormulaValue::FromArray(array);
}

void TUserDefinedToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                  std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    // The count includes the function's name, so zero leaves nothing to call. The arguments are
    // still skipped, to leave the list positioned behind this call's operands.
    if (ArgCount <= 0 || !info || !info->File) {
        SkipArgs(list);
        result = TFormulaValue::FromError(ErrNA);
        return;
    }
    TCalcState ownState;
    TCalcState &state = calcState ? *calcState : ownState;
    std::vector<TFormulaValue> parameters(ArgCount - 1);
    // With ArgCount 3 there are two parameters, filled at index 1 and then 0, which restores the
    // written order.
    for (int i = ArgCount - 2; i >= 0; --i) {
        const int position = list.GetPosition();
        TFormulaValue value;
        list.EvalPreviousWithAgg(info, UdfAggregate, value, calcFlag, &state);
        // Going back and skipping one operand moves the list by exactly that operand, wherever the
        // evaluation left the position.
        list.SetPosition(position);
        if (!list.SkipPrevious()) {
            result = TFormulaValue::FromError(ErrNA);
            return;
        }
        NormaliseArgument(value, info->Date1904, parameters[i]);
    }
    TFormulaValue nameValue;
    {
        const int position = list.GetPosition();
        // Covers the name alone: the arguments were evaluated before it, and it ends before the
        // function runs.
        TFunctionNameScope naming(state);
        list.EvalPrevious(info, &state, nameValue, calcFlag);
        list.SetPosition(position);
        if (!list.SkipPrevious()) {
            result = TFormulaValue::FromError(ErrNA);
            return;
        }
    }
    // A name that evaluates to an error becomes the result of the call, and no function is run.
    if (nameValue.IsError()) {
        result = nameValue;
        return;
    }
    const std::u16string name = ValueToText(nameValue);
    TExcelFile &file = *info->File;
    TFormulaValue value;
    {
        // A user function may switch sheets; the caller's sheet comes back whatever happens.
        TActiveSheetScope sheet(file);
        // Created after the sheet scope, so it ends first: the state is popped, then the sheet
        // restored. The value lives outside this block because TakeResult still needs it.
        TCalcStateScope calculation(file, state);
        // The function is given a 1-based cell with the offsets added: Row 4 with RowOffset 2
        // arrives as 7.
        const TUdfEventArgs arguments(&file, info->Sheet, info->Row + 1 + info->RowOffset,
                                      info->Col + 1 + info->ColOffset);
        value = file.EvaluateUserFunction(name, arguments, parameters);
    }
    TakeResult(info, value, result, calcFlag, &state);
}

// The call yields a value even where a reference is asked for, since TakeResult reads the cell of
// a returned reference.
void TUserDefinedToken::EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                std::uint8_t calcFlag, TCalcState *calcState) {
    TBaseAggregate *aggregate = info && info->InArrayMode() ? static_cast<TBaseAggregate *>(ArrayValueAggregate)
                                                            : static_cast<TBaseAggregate *>(CellValueAggregate);
    EvalValue(list, info, result, calcFlag, calcState, aggregate);
}

void TUserDefinedToken::TakeResult(TWorkbookInfo *info, const TFormulaValue &value, TFormulaValue &result,
                                   std::uint8_t calcFlag, TCalcState *calcState) {
    if (!IsReference(value)) {
        PrepareValueDeep(value, info->Date1904, result);
        return;
    }
    TAddress first, last;
    // A returned reference must be exactly one cell: B2 is accepted, B2:B3 gives ErrValue.
    if (ValueToSingleArea(value, first, last, ErrValue) != NoError || first.Sheet != last.Sheet ||
        first.Row != last.Row || first.Col != last.Col || first.Workbook != last.Workbook) {
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    // An address whose workbook is absent or of another class is read from the calling file.
    auto *book = dynamic_cast<TExcelFile *>(first.Workbook);
    if (!book)
        book = info->File;
    if (!IsValidSheetCell(first.Sheet, first.Row, first.Col)) {
        result = TFormulaValue::FromError(ErrRef);
        return;
    }
    // The cell is read with the caller's flag and state, so it belongs to the calculation in
    // progress.
    CellValueForCalc(book->ReadCellValueForCalc(first.Sheet, first.Row, first.Col, calcFlag, calcState, -1),
                     info->Date1904, result);
}

} // namespace sheet
