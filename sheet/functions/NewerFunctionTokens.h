// Functions later versions of the formula language added: CEILING.PRECISE, ISO.CEILING,
// FLOOR.PRECISE, CEILING.MATH and FLOOR.MATH; AGGREGATE; DAYS and ISOWEEKNUM; the bit functions;
// PDURATION and RRI; ISFORMULA, SHEET and SHEETS.
#pragma once

#include <array>

#include "sheet/functions/DateTokens.h"
#include "sheet/functions/MathTokens.h"
#include "sheet/functions/OrderStatTokens.h"

namespace sheet {

// An omitted significance is 1; an omitted mode of the .MATH forms stays 0.
class TCeilingFloorPresToken : public TNDoubleArgToken {
public:
    using TNDoubleArgToken::TNDoubleArgToken;
    // The evaluator in TNDoubleArgToken calls this on a zero-filled vector before it fetches any
    // argument, so what is set here is a starting value that a fetched argument can replace. Slot
    // 0 is the last argument: with two arguments the significance is slot 0 and the number slot 1;
    // with three the mode is slot 0 and the significance slot 1. The slot to fill therefore
    // depends on the argument count.
    void SetDefaultArgs(std::vector<double> &values) override;
};

class TCeilingPreciseToken : public TCeilingFloorPresToken {
public:
    TCeilingPreciseToken(int id, const TFunctionTokenSource &source, int argCount, bool isIsoCeiling = false)
        : TCeilingFloorPresToken(id, source, argCount), IsIsoCeiling(isIsoCeiling) {}
    // Fixed at construction, so anything that builds another token of this class has to pass it
    // on.
    const bool IsIsoCeiling; // computes as CEILING.PRECISE
    void CalcFromNumbers(const std::vector<double> &values, bool date1904, TFormulaValue &result) override;

protected:
    // The flag must be handed over here: the constructor defaults it to false, so a copy made
    // without it would no longer count as ISO.CEILING.
    TBaseFunctionToken *CloneFunction() const override {
        return new TCeilingPreciseToken(Id, {nullptr, FunctionData}, ArgCount, IsIsoCeiling);
    }
};

// Classes made here add no state of their own, only a CalcFromNumbers that needs a definition for
// each class named. They share the default arguments of TCeilingFloorPresToken.
#define KV_PRESENTATION_ROUND_TOKEN(Class)                                                                             \
    class Class : public TCeilingFloorPresToken {                                                                      \
        KV_FUNCTION_TOKEN(Class, TCeilingFloorPresToken)                                                               \
        void CalcFromNumbers(const std::vector<double> &values, bool date1904, TFormulaValue &result) override;        \
    };

KV_PRESENTATION_ROUND_TOKEN(TFloorPreciseToken)
KV_PRESENTATION_ROUND_TOKEN(TCeilingMathToken)
KV_PRESENTATION_ROUND_TOKEN(TFloorMathToken)

// AGGREGATE(function_num, options, ref1, ...): SUBTOTAL's functions and the order statistics under
// the options' skipping of nested subtotals, hidden rows and error values.
class TAggregateToken : public TSubTotalToken {
public:
    // The inherited EvaluateFunctionNumber takes ArgCount - FixedArgCount as the number of data
    // arguments. Two arguments, function_num and options, stand before the references here, where
    // SUBTOTAL has one.
    TAggregateToken(int id, const TFunctionTokenSource &source, int argCount);
    // The inherited evaluation reads a single leading argument and turns the skipping of nested
    // subtotals on in every case. AGGREGATE lets its options decide that, so it needs its own way
    // through the argument list.
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;

protected:
    TBaseFunctionToken *CloneFunction() const override {
        return new TAggregateToken(Id, {nullptr, FunctionData}, ArgCount);
    }
};

// Arguments come last first in the values vector: for DAYS(end, start) slot 0 is the start and
// slot 1 the end, and for RRI(nper, pv, fv) slot 0 is fv.
KV_N_NUMBER_TOKEN(TDaysToken)
KV_N_NUMBER_TOKEN(TPDurationToken)
KV_N_NUMBER_TOKEN(TRRIToken)
KV_DATE_ONE_TOKEN(TIsoWeekNumToken)

// Two bounded integers combined bit by bit; index 0 describes the second argument, 1 the first.
class TBaseBitOpToken : public TPlainFunctionToken {
public:
    // The shifts take a number and a count, the other bit functions two operands of the same kind,
    // so one set of limits cannot serve both; isShift tells the two cases apart.
    TBaseBitOpToken(int id, const TFunctionTokenSource &source, int argCount, bool isShift);
    // The index follows the order in which arguments come off the token list, last first. Limits
    // for a shift count belong in slot 0, those for the number being shifted in slot 1.
    std::array<std::int64_t, 2> ArgMaximums, ArgMinimums;
    // Uses the same reversed index as the limits, so the three arrays must be kept in step.
    std::array<bool, 2> ArgAllowsFraction;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    // The order of the operands matters to the shifts only; and, or and xor give the same result
    // either way round.
    virtual std::int64_t CombineBits(std::int64_t first, std::int64_t second) const = 0;
};

// The generated constructor has the usual three parameters and fixes IsShift itself. That is why
// CloneFunction can rebuild the token from Id, FunctionData and ArgCount and still get the same
// kind of token.
#define KV_BIT_TOKEN(Class, IsShift)                                                                                   \
    class Class : public TBaseBitOpToken {                                                                             \
    public:                                                                                                            \
        Class(int id, const TFunctionTokenSource &source, int argCount)                                                \
            : TBaseBitOpToken(id, source, argCount, IsShift) {}                                                        \
        std::int64_t CombineBits(std::int64_t first, std::int64_t second) const override;                              \
                                                                                                                       \
    protected:                                                                                                         \
        TBaseFunctionToken *CloneFunction() const override {                                                           \
            return new Class(Id, {nullptr, FunctionData}, ArgCount);                                                   \
        }                                                                                                              \
    };

KV_BIT_TOKEN(TBitAndToken, false)
KV_BIT_TOKEN(TBitOrToken, false)
KV_BIT_TOKEN(TBitXorToken, false)
KV_BIT_TOKEN(TBitLShiftToken, true)
KV_BIT_TOKEN(TBitRShiftToken, true)

#undef KV_BIT_TOKEN
#undef KV_PRESENTATION_ROUND_TOKEN

#define KV_SHEET_INFO_TOKEN(Class)                                                                                     \
    class Class : public TPlainFunctionToken {                                                                         \
        KV_FUNCTION_TOKEN(Class, TPlainFunctionToken)                                                                  \
        void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,      \
                       TCalcState *calcState, TBaseAggregate *aggregate) override;                                     \
    };

KV_SHEET_INFO_TOKEN(TIsFormulaToken)
KV_SHEET_INFO_TOKEN(TSheetToken)
KV_SHEET_INFO_TOKEN(TSheetsToken)

#undef KV_SHEET_INFO_TOKEN

void RegisterNewerFunctionTokens();

} // namespace sheet
