// Reference functions OFFSET, CHOOSE, INDEX and ADDRESS: references and values picked by position.
#pragma once

#include "sheet/functions/FunctionTokenBase.h"

namespace sheet {

// Declares the function tokens that pick references or values by position. Two of them share the
// shape given by this macro: one override that yields a value and one that yields a reference. The
// other two are written out because they also override CalcFromArgs, which gets ready argument
// values in place of a token list.
#define KV_REFERENCE_TOKEN(Class)                                                                                      \
    class Class : public TPlainFunctionToken {                                                                         \
        KV_FUNCTION_TOKEN(Class, TPlainFunctionToken)                                                                  \
        void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,      \
                       TCalcState *calcState, TBaseAggregate *aggregate) override;                                     \
        void EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,        \
                     TCalcState *calcState) override;                                                                  \
    };

KV_REFERENCE_TOKEN(TOffsetToken)
KV_REFERENCE_TOKEN(TIndexToken)

class TChooseToken : public TPlainFunctionToken {
    // EvalRef is overridden beside EvalValue, so a chosen argument can be handed on as a reference
    // as well as a value.
    KV_FUNCTION_TOKEN(TChooseToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState) override;
    // Takes no token list: the arguments arrive already evaluated in argValues.
    void CalcFromArgs(TWorkbookInfo *info, std::vector<TFormulaValue> &argValues, TFormulaValue &result) override;

private:
    // One body for both entry points: asRef tells whether a reference or a value is wanted.
    // EvalRef has no aggregate parameter of its own to pass on.
    void Choose(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                TCalcState *calcState, TBaseAggregate *aggregate, bool asRef);
    // Has neither an aggregate nor asRef in its signature, so the caller's choice between value
    // and reference does not reach it.
    void EvalAll(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState);
};

class TAddressToken : public TPlainFunctionToken {
    // No EvalRef override here, unlike the other three classes, since the result is text.
    KV_FUNCTION_TOKEN(TAddressToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void CalcFromArgs(TWorkbookInfo *info, std::vector<TFormulaValue> &argValues, TFormulaValue &result) override;
};

// The ADDRESS text, or an empty text when the arguments are out of range.
std::u16string FormatAddressText(int row, int col, const std::u16string &sheetText, bool a1, int absNum);

void RegisterReferenceTokens();

} // namespace sheet
