// SUM: the sum aggregate (stored cells of a block through the workbook, with the aggregate cache)
// and its folding token.
#pragma once

#include "sheet/formula/functions/RangeToken.h"

namespace sheet {

// Declares how SUM folds its arguments: an aggregate that combines cell blocks, value pairs and
// arrays, and a range token that adds up numbers. The token holds no aggregate; its evaluation
// methods are handed one by the caller.
class TSumAggregate : public TBaseAggregate {
public:
    void AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag, TCalcState *calcState,
                  int col2, int row2, int col1, int row1, int sheet2) override;
    // The right operand comes before the left one, so a caller that passes values by position must
    // keep this order.
    void AggPair(const TFormulaValue &rightValue, const TFormulaValue &leftValue, TFormulaValue &result,
                 bool date1904) override;
    void ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) override;
};

extern TSumAggregate *const SumAggregate;

class TSumToken : public TRangeParsedToken {
public:
    TSumToken(int id, const TFunctionTokenSource &source, int argCount)
        : TRangeParsedToken(argCount, true, false, 0, source, id) {}
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void AccumulateNumber(double &accumulator, bool firstValue, TBaseAggregate *aggregate, double number) override;

protected:
    // Gives a separate token with the same id, function data and argument count.
    TBaseFunctionToken *CloneFunction() const override { return new TSumToken(Id, {nullptr, FunctionData}, ArgCount); }
};

} // namespace sheet
