// INDIRECT(text, [a1]): the reference a text names (an A1 or R1C1 address, a defined name or a
// structured reference), and in array formulas an array of references for an array of texts.
#pragma once

#include "sheet/formula/tokens/FunctionTokens.h"

namespace sheet {

class TIndirectToken : public TBaseFunctionToken {
public:
    TIndirectToken(int id, const TFunctionTokenSource &source, int argCount)
        : TBaseFunctionToken(argCount, id, source) {}
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState) override;

protected:
    TBaseFunctionToken *CloneFunction() const override {
        return new TIndirectToken(Id, {nullptr, FunctionData}, ArgCount);
    }
};

// The reference a text value names, or an error value.
void IndirectReference(TWorkbookInfo *info, bool a1, const TFormulaValue &value, TFormulaValue &result);

} // namespace sheet
