// Information functions: the one-value tests (ISNA ... ISLOGICAL, ERROR.TYPE), ISREF, TYPE, NA and
// CELL.
#pragma once

#include "sheet/functions/FunctionTokenBase.h"

namespace sheet {

// Declares the tokens of the information functions in two shapes. The one-value tests derive from
// TLogicalToken, which overrides EvalValue for them and leaves the answer for a single value to
// the pure TestOneValue. The remaining functions override EvalValue themselves. Two macros stamp
// out the classes, so a new function needs a macro line here and a body for the one method that
// macro declares.
class TLogicalToken : public TPlainFunctionToken {
public:
    using TPlainFunctionToken::TPlainFunctionToken;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    // Pure, so a test class cannot be instantiated until it gives its answer for one value through
    // result.
    virtual void TestOneValue(const TSingleFormulaValue &value, TSingleFormulaValue &result) = 0;
};

// Declares only TestOneValue next to the common token members, so a class made this way inherits
// EvalValue from TLogicalToken.
#define KV_LOGICAL_TOKEN(Class)                                                                                        \
    class Class : public TLogicalToken {                                                                               \
        KV_FUNCTION_TOKEN(Class, TLogicalToken)                                                                        \
        void TestOneValue(const TSingleFormulaValue &value, TSingleFormulaValue &result) override;                     \
    };

KV_LOGICAL_TOKEN(TErrorTypeToken)
KV_LOGICAL_TOKEN(TIsNAToken)
KV_LOGICAL_TOKEN(TIsErrorToken)
KV_LOGICAL_TOKEN(TIsErrToken)
KV_LOGICAL_TOKEN(TIsTextToken)
KV_LOGICAL_TOKEN(TIsNumberToken)
KV_LOGICAL_TOKEN(TIsBlankToken)
KV_LOGICAL_TOKEN(TIsNonTextToken)
KV_LOGICAL_TOKEN(TIsLogicalToken)

#define KV_INFO_TOKEN(Class)                                                                                           \
    class Class : public TPlainFunctionToken {                                                                         \
        KV_FUNCTION_TOKEN(Class, TPlainFunctionToken)                                                                  \
        void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,      \
                       TCalcState *calcState, TBaseAggregate *aggregate) override;                                     \
    };

KV_INFO_TOKEN(TIsRefToken)
KV_INFO_TOKEN(TTypeToken)
KV_INFO_TOKEN(TNaToken)
KV_INFO_TOKEN(TCellToken)

void RegisterInfoTokens();

} // namespace sheet
