// The newer lookup and array-building functions: XLOOKUP and XMATCH, which share one evaluation,
// and RANDARRAY and SEQUENCE, which return arrays.
#pragma once

#include "sheet/functions/FunctionTokenBase.h"

namespace sheet {

// XLOOKUP and XMATCH: one search over a vertical or horizontal lookup vector (area or array) in
// one of four search modes; the match gives a slice of the return array or area, or its position.
class TBaseXLookupToken : public TPlainFunctionToken {
public:
    TBaseXLookupToken(int id, const TFunctionTokenSource &source, int argCount, bool isMatch)
        : TPlainFunctionToken(id, source, argCount), IsMatch(isMatch) {}
    const bool IsMatch;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;

protected:
    void CalcXLookup(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                     TCalcState *calcState, bool asReference);
};

class TXLookupToken : public TBaseXLookupToken {
public:
    TXLookupToken(int id, const TFunctionTokenSource &source, int argCount)
        : TBaseXLookupToken(id, source, argCount, false) {}
    void EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState) override;

protected:
    TBaseFunctionToken *CloneFunction() const override {
        return new TXLookupToken(Id, {nullptr, FunctionData}, ArgCount);
    }
};

class TXMatchToken : public TBaseXLookupToken {
public:
    TXMatchToken(int id, const TFunctionTokenSource &source, int argCount)
        : TBaseXLookupToken(id, source, argCount, true) {}

protected:
    TBaseFunctionToken *CloneFunction() const override {
        return new TXMatchToken(Id, {nullptr, FunctionData}, ArgCount);
    }
};

class TRandArrayToken : public TPlainFunctionToken {
    KV_FUNCTION_TOKEN(TRandArrayToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
};

class TSequenceToken : public TPlainFunctionToken {
    KV_FUNCTION_TOKEN(TSequenceToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
};

void RegisterDynamicArrayTokens();

} // namespace sheet
