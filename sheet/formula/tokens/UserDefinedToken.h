// A call of a function the engine does not know by number: function 255 whose first operand names
// the function. The workbook's user functions compute it; its parameters are computed through
// TUdfAggregate, so a reference reaches the function as a reference and an array as an array.
#pragma once

#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/tokens/FunctionTokens.h"

namespace sheet {

class TUdfAggregate : public TBaseAggregate {
public:
    void AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag, TCalcState *calcState,
                  int col2, int row2, int col1, int row1, int sheet2) override;
    // A union of references is one reference of all their areas; of anything else, #N/A.
    void AggPair(const TFormulaValue &rightValue, const TFormulaValue &leftValue, TFormulaValue &result,
                 bool date1904) override;
    void ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) override;
};

extern TUdfAggregate *const UdfAggregate;

class TUserDefinedToken : public TBaseFunctionToken {
public:
    TUserDefinedToken(int id, const TFunctionTokenSource &source, int argCount)
        : TBaseFunctionToken(argCount, id, source) {}
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState) override;

protected:
    TBaseFunctionToken *CloneFunction() const override {
        return new TUserDefinedToken(Id, {nullptr, FunctionData}, ArgCount);
    }

private:
    // The function's result as a calculation value: a one-cell reference gives the cell's value.
    static void TakeResult(TWorkbookInfo *info, const TFormulaValue &value, TFormulaValue &result,
                           std::uint8_t calcFlag, TCalcState *calcState);
};

} // namespace sheet
