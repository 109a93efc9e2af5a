// CEILING.PRECISE ... FLOOR.MATH, AGGREGATE, DAYS, ISOWEEKNUM, the bit functions, PDURATION, RRI,
// ISFORMULA, SHEET and SHEETS.
#include "sheet/functions/NewerFunctionTokens.h"

#include <cmath>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/values/NumberText.h"

namespace sheet {

namespace {

// The largest 48-bit integer, 281474976710655. It lies below 2^53, so a double holds every operand
// in this range exactly.
constexpr std::int64_t MaxBitValue = (std::int64_t(1) << 48) - 1;

// The reference argument's areas; false when it is no reference.
bool ReferenceAreas(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                    std::vector<TAddress> &areas, TFormulaValue &value) {
    // The evaluated argument stays in value even when the answer is false; SHEET and SHEETS then
    // inspect it for an error.
    list.EvalPreviousRef(info, calcState, value, calcFlag);
    // Areas are listed as pairs of corners, so a list of two entries is one area.
    return ValueToRefList(value, areas, ErrName) == NoError && !areas.empty();
}

// Computes the argument again, as a value.
TFormulaValue AgainAsValue(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                           int start) {
    // start must be the position taken before the first evaluation. The position reached by that
    // evaluation is put back afterwards, so the caller leaves the list as if the argument had been
    // read once.
    int end = list.GetPosition();
    list.SetPosition(start);
    TFormulaValue v;
    list.EvalPrevious(info, calcState, v, calcFlag);
    list.SetPosition(end);
    return v;
}

} // namespace

void TCeilingFloorPresToken::SetDefaultArgs(std::vector<double> &values) {
    // Arguments are stored last first, so the significance sits just below the number: slot 0 of
    // two arguments, slot 1 of three. The preset 1 matches what CalcFromNumbers uses when there is
    // no such argument.
    if (ArgCount > 1)
        values[ArgCount - 2] = 1;
}

void TCeilingPreciseToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    // The first argument is in the last slot: with two arguments v[1] is the number and v[0] the
    // significance; with one, v[0] is the number.
    double number = v[ArgCount - 1], significance = ArgCount > 1 ? v[ArgCount - 2] : 1;
    result = FiniteNumber(number == 0 || significance == 0 ? 0 : CeilingToMultiple(false, number, significance));
}

void TFloorPreciseToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    double number = v[ArgCount - 1], significance = ArgCount > 1 ? v[ArgCount - 2] : 1;
    result = FiniteNumber(number == 0 || significance == 0 ? 0 : FloorToMultiple(false, number, significance));
}

void TCeilingMathToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    double number = v[ArgCount - 1], significance = ArgCount > 1 ? v[ArgCount - 2] : 1;
    // v[0] is the mode only when three arguments are given. With fewer it holds the significance
    // or the number, so the count has to be tested first.
    bool mode = ArgCount > 2 && v[0] != 0;
    result = FiniteNumber(number == 0 || significance == 0 ? 0 : CeilingToMultiple(mode, number, significance));
}

void TFloorMathToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    double number = v[ArgCount - 1], significance = ArgCount > 1 ? v[ArgCount - 2] : 1;
    bool mode = ArgCount > 2 && v[0] != 0;
    result = FiniteNumber(number == 0 || significance == 0 ? 0 : FloorToMultiple(mode, number, significance));
}

TAggregateToken::TAggregateToken(int id, const TFunctionTokenSource &source, int argCount)
    : TSubTotalToken(id, source, argCount) {
    // The function number and the options precede the data; EvalValue subtracts these two to count
    // the data arguments.
    FixedArgCount = 2;
}

void TAggregateToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    // The list is read from the last argument backwards, so the data comes before the settings
    // that control it. The data is therefore skipped first, the settings are read, and the list is
    // rewound to start to evaluate the data.
    const int start = list.GetPosition();
    const int dataArgs = ArgCount - FixedArgCount;
    for (int k = 0; k < dataArgs; ++k)
        if (!list.SkipPrevious()) {
            result = ErrorValue(ErrNA);
            return;
        }
    // Reads one setting and steps the list past it. On failure result already holds the error and
    // the caller just has to leave.
    auto readLeading = [&](int limit, int &out) {
        TFormulaValue v;
        list.EvalPrevious(info, calcState, v, calcFlag);
        int err = NoError;
        if (v.IsError())
            result = v;
        else if (!ValueToCount(v, out, err))
            result = ErrorValue(err);
        else if (out > limit)
            result = ErrorValue(ErrValue);
        else
            return true;
        return false;
    };
    int options = 0, number = 0;
    // The options are the second argument and so are met before the function number. If they fail,
    // the number is still unread and must be skipped to leave the list beyond all arguments.
    if (!readLeading(7, options)) {
        list.SkipPrevious();
        return;
    }
    if (!readLeading(19, number))
        return;
    // This is the position beyond all arguments, restored at the end because the evaluators below
    // start again from the data.
    const int end = list.GetPosition();
    list.SetPosition(start);
    TCalcState fresh;
    // The flags below go on a copy, so they affect this call's data and not the rest of the
    // caller's calculation. Without a caller's state, a default one is copied.
    std::unique_ptr<TCalcState> state = TCalcState::CopyState(calcState ? *calcState : fresh);
    // Options 0 to 3 skip nested subtotals, odd ones skip hidden rows, and 2, 3, 6 and 7 skip
    // errors. So 3 sets all three flags, 5 hidden rows alone, and 4 none.
    state->IgnoreNestedSubtotals = options < 4;
    state->IgnoreHiddenRows = options % 2 == 1;
    state->IgnoreErrorValues = options == 2 || options == 3 || options == 6 || options == 7;
    result = TFormulaValue();
    // Numbers 1 to 11 share one evaluator, while 12 and 13 accept several data arguments. From 14
    // on exactly two are required, otherwise the result is #VALUE!.
    if (number == 0) {
        info->ReportUnsupported(2, u"AGGREGATE");
        result = ErrorValue(ErrValue);
    } else if (number <= 11)
        EvaluateFunctionNumber(list, info, result, state.get(), number, calcFlag);
    else if (number == 12)
        EvaluateMedian(dataArgs, list, info, result, calcFlag, state.get());
    else if (number == 13)
        EvaluateMode(dataArgs, list, info, result, calcFlag, state.get());
    else if (dataArgs != 2)
        result = ErrorValue(ErrValue);
    else if (number <= 15)
        EvaluateSmallLarge(number == 14, list, info, result, calcFlag, state.get());
    else
        EvaluatePercentile(number == 17 || number == 19, number >= 18, list, result, calcFlag, state.get(), info);
    list.SetPosition(end);
}

void TDaysToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    // The end date is the first argument and so comes second here. Each date loses its time before
    // the subtraction: 10.1 and 9.9 give 10 - 9 = 1, where truncating the difference would give 0.
    double start = v[0], end = v[1];
    result = start < 0 || end < 0 ? ErrorValue(ErrNum) : FiniteNumber(std::trunc(end) - std::trunc(start));
}

void TIsoWeekNumToken::CalcFromNumber(bool date1904, TFormulaValue &result, double x) {
    double dateTime = 0;
    // Tested before the conversion so that a negative serial gives #NUM!, while one that cannot be
    // converted gives #N/A.
    if (x < 0) {
        result = ErrorValue(ErrNum);
        return;
    }
    if (!TrySerialToDateTime(date1904, dateTime, x)) {
        result = ErrorValue(ErrNA);
        return;
    }
    result = FiniteNumber(IsoWeekNumberOf(dateTime));
}

void TPDurationToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    double fv = v[0], pv = v[1], rate = v[2];
    // Written as a negated condition so that a NaN is refused too. For rate 0.1, pv 100 and fv 121
    // the quotient of logarithms is 2 periods; log1p keeps precision when the rate is tiny.
    if (!(rate > 0 && pv > 0 && fv > 0))
        result = ErrorValue(ErrNum);
    else
        result = FiniteNumber((std::log(fv) - std::log(pv)) / std::log1p(rate));
}

void TRRIToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    double fv = v[0], pv = v[1], nper = v[2];
    // Both divisors are checked before use. A pv of 0 still has an answer, 0, if fv is 0 as well.
    // For nper 2, pv 100 and fv 121 the result is 1.21^(1/2) - 1 = 0.1.
    if (nper == 0)
        result = ErrorValue(ErrNum);
    else if (pv == 0)
        result = fv == 0 ? FiniteNumber(0) : ErrorValue(ErrNum);
    else
        result = FiniteNumber(std::pow(fv / pv, 1 / nper) - 1);
}

TBaseBitOpToken::TBaseBitOpToken(int id, const TFunctionTokenSource &source, int argCount, bool isShift)
    : TPlainFunctionToken(id, source, argCount) {
    // Index 0 is the last argument and index 1 the first, the order in which EvalValue reads them.
    // For a shift, index 0 is the distance, which may be negative or have a fraction.
    ArgMaximums = {isShift ? 53 : MaxBitValue, MaxBitValue};
    ArgMinimums = {isShift ? -53 : 0, 0};
    ArgAllowsFraction = {isShift, false};
}

void TBaseBitOpToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    std::array<std::int64_t, 2> values{0, 0};
    std::array<TFormulaValueArray2, 2> arrays;
    for (int k = 0; k < 2; ++k) {
        TFormulaValue err;
        FetchInt64InRange(list, info, calcState, err, arrays[k], values[k], ArgMaximums[k], ArgMinimums[k],
                          ArgAllowsFraction[k], calcFlag);
        if (!err.IsEmpty()) {
            // An error in the last argument leaves the first one unread, so 1 - k steps over it;
            // after k = 1 nothing remains.
            StepOverArgs(list, 1 - k);
            result = err;
            return;
        }
    }
    auto combined = [&](std::int64_t first, std::int64_t second) {
        // The detour through an unsigned type keeps a result with bit 63 set positive: 1024
        // shifted left by 53 is 2^63, which would be negative as a signed value.
        return TFormulaValue::FromNumber(static_cast<double>(static_cast<std::uint64_t>(CombineBits(first, second))));
    };
    if (!arrays[0] && !arrays[1]) {
        // Index 1 goes first to restore the written order, which matters for shifts.
        result = combined(values[1], values[0]);
        return;
    }
    int rows = 1, cols = 1;
    GrowToShape(arrays[0], rows, cols);
    GrowToShape(arrays[1], rows, cols);
    TFormulaValueArray2 out = NewValueArray(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            // Starting from the scalar values lets a plain argument apply to every cell; arguments
            // that are arrays replace their slot per cell. When an element is refused, the loop
            // leaves that cell to ElementAsInt64, which is handed out for this.
            std::array<std::int64_t, 2> e = values;
            bool ok = true;
            for (int k = 0; k < 2 && ok; ++k)
                if (arrays[k])
                    ok = ElementAsInt64(out, arrays[k], i, j, ArgAllowsFraction[k], ArgMaximums[k], ArgMinimums[k],
                                        e[k]);
            if (ok)
                (*out)[i][j] = combined(e[1], e[0]).ToSingle();
        }
    result = TFormulaValue::FromArray(out);
}

std::int64_t TBitAndToken::CombineBits(std::int64_t first, std::int64_t second) const {
    return first & second;
}

std::int64_t TBitOrToken::CombineBits(std::int64_t first, std::int64_t second) const {
    return first | second;
}

std::int64_t TBitXorToken::CombineBits(std::int64_t first, std::int64_t second) const {
    return first ^ second;
}

std::int64_t TBitLShiftToken::CombineBits(std::int64_t first, std::int64_t shift) const {
    auto bits = static_cast<std::uint64_t>(first);
    // Shifting by a negative count is undefined in C++, so the direction is reversed and the count
    // negated: 5 by 2 gives 20, 5 by -2 gives 1. The limit of 53 set in the constructor keeps the
    // count below the 64-bit width.
    return static_cast<std::int64_t>(shift >= 0 ? bits << shift : bits >> -shift);
}

std::int64_t TBitRShiftToken::CombineBits(std::int64_t first, std::int64_t shift) const {
    auto bits = static_cast<std::uint64_t>(first);
    // Mirror of the left shift: 20 by 2 gives 5, and 20 by -2 gives 80.
    return static_cast<std::int64_t>(shift >= 0 ? bits >> shift : bits << -shift);
}

void TIsFormulaToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    std::vector<TAddress> areas;
    TFormulaValue value;
    // Exactly one area within one sheet is accepted; several areas or a span of sheets give
    // #NAME?.
    if (!ReferenceAreas(list, info, calcState, calcFlag, areas, value) || areas.size() != 2 ||
        areas[0].Workbook != areas[1].Workbook || areas[0].Sheet != areas[1].Sheet) {
        result = ErrorValue(ErrName);
        return;
    }
    TExcelFile *book = BookOf(areas[0], info);
    auto isFormula = [&](int row, int col) {
        return book && book->ReadCellOnSheet(areas[0].Sheet, row, col).Kind == cvFormula;
    };
    // The corners may come in either order, so they are sorted first. The answer has one boolean
    // per cell, and all are false when no workbook is found.
    result = ValuesOfArea(std::min(areas[0].Row, areas[1].Row), std::min(areas[0].Col, areas[1].Col),
                          std::max(areas[0].Row, areas[1].Row), std::max(areas[0].Col, areas[1].Col),
                          [&](int row, int col) { return TSingleFormulaValue::FromBoolean(isFormula(row, col)); });
}

void TSheetToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState, TBaseAggregate *) {
    if (ArgCount == 0) {
        result = TFormulaValue::FromNumber(info->Sheet);
        return;
    }
    int start = list.GetPosition();
    std::vector<TAddress> areas;
    TFormulaValue value;
    if (ReferenceAreas(list, info, calcState, calcFlag, areas, value)) {
        result = areas.size() == 2 && areas[0].Workbook == areas[1].Workbook
                     ? TFormulaValue::FromNumber(areas[0].Sheet)
                     : ErrorValue(ErrName);
        return;
    }
    // Other errors are final, but #N/A goes on to the second evaluation, because text that is no
    // reference may still name a sheet.
    if (value.IsError() && value.ToSingle().AsErrorCode() != ErrNA) {
        result = value;
        return;
    }
    TFormulaValue v = AgainAsValue(list, info, calcState, calcFlag, start);
    if (v.IsError()) {
        result = v;
        return;
    }
    // Anything but text, or a missing file, becomes -1 and ends as #N/A together with unknown
    // names; found sheets have an index above 0.
    int index = v.IsString() && info->File ? info->File->SheetIndexByName(v.AsString(), false) : -1;
    result = index > 0 ? TFormulaValue::FromNumber(index) : ErrorValue(ErrNA);
}

void TSheetsToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                             TCalcState *calcState, TBaseAggregate *) {
    if (ArgCount == 0) {
        result = TFormulaValue::FromNumber(info->File ? info->File->SheetCount() : 1);
        return;
    }
    int start = list.GetPosition();
    std::vector<TAddress> areas;
    TFormulaValue value;
    if (ReferenceAreas(list, info, calcState, calcFlag, areas, value)) {
        // Both end sheets count, in either order: sheets 2 and 4 give |4 - 2| + 1 = 3.
        result = areas.size() == 2 && areas[0].Workbook == areas[1].Workbook
                     ? TFormulaValue::FromNumber(std::abs(areas[1].Sheet - areas[0].Sheet) + 1)
                     : ErrorValue(ErrName);
        return;
    }
    if (value.IsError() && value.ToSingle().AsErrorCode() != ErrNA) {
        result = value;
        return;
    }
    TFormulaValue v = AgainAsValue(list, info, calcState, calcFlag, start);
    // Unlike SHEET, text is not looked up as a sheet name: it gives #VALUE!, and other plain
    // values give #N/A.
    result = v.IsError() ? v : ErrorValue(v.IsString() ? ErrValue : ErrNA);
}

void RegisterNewerFunctionTokens() {
    RegisterFunctionToken(512, MakeFunctionToken<TCeilingPreciseToken>);
    RegisterFunctionToken(513, MakeFunctionToken<TFloorPreciseToken>);
    // Uses the same class as 512 but needs a fourth constructor argument, so it has its own maker.
    RegisterFunctionToken(514, [](int id, const TFunctionTokenSource &source, int argCount) -> TBaseFunctionToken * {
        return new TCeilingPreciseToken(id, source, argCount, true);
    });
    RegisterFunctionToken(515, MakeFunctionToken<TAggregateToken>);
    RegisterFunctionToken(558, MakeFunctionToken<TDaysToken>);
    RegisterFunctionToken(559, MakeFunctionToken<TIsoWeekNumToken>);
    RegisterFunctionToken(560, MakeFunctionToken<TBitAndToken>);
    RegisterFunctionToken(561, MakeFunctionToken<TBitOrToken>);
    RegisterFunctionToken(562, MakeFunctionToken<TBitXorToken>);
    RegisterFunctionToken(563, MakeFunctionToken<TBitRShiftToken>);
    RegisterFunctionToken(564, MakeFunctionToken<TBitLShiftToken>);
    RegisterFunctionToken(565, MakeFunctionToken<TPDurationToken>);
    RegisterFunctionToken(566, MakeFunctionToken<TRRIToken>);
    RegisterFunctionToken(567, MakeFunctionToken<TIsFormulaToken>);
    RegisterFunctionToken(568, MakeFunctionToken<TSheetToken>);
    RegisterFunctionToken(569, MakeFunctionToken<TSheetsToken>);
    RegisterFunctionToken(604, MakeFunctionToken<TCeilingMathToken>);
    RegisterFunctionToken(605, MakeFunctionToken<TFloorMathToken>);
}

} // namespace sheet
