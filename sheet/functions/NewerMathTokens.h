// The newer math and text functions: the reciprocal trigonometric and hyperbolic functions, BASE
// and DECIMAL, COMBINA and PERMUTATIONA, MUNIT, UNICHAR and UNICODE.
#pragma once

#include "sheet/functions/MathTokens.h"
#include "sheet/functions/TextTokens.h"

namespace sheet {

// Declares the token classes for the newer math and text functions, grouped by how their arguments
// are read. Those taking one number, several numbers or a text supply only the calculation and
// leave evaluation to a shared base. DECIMAL mixes a text with a number, so it overrides
// evaluation as well.
KV_ONE_NUMBER_TOKEN(TCotToken)
KV_ONE_NUMBER_TOKEN(TACotToken)
KV_ONE_NUMBER_TOKEN(TCothToken)
KV_ONE_NUMBER_TOKEN(TACothToken)
KV_ONE_NUMBER_TOKEN(TCscToken)
KV_ONE_NUMBER_TOKEN(TCscHToken)
KV_ONE_NUMBER_TOKEN(TSecToken)
KV_ONE_NUMBER_TOKEN(TSecHToken)
KV_ONE_NUMBER_TOKEN(TMUnitToken)
KV_ONE_NUMBER_TOKEN(TUnicharToken)
KV_N_NUMBER_TOKEN(TBaseToken)
KV_TEXT_TOKEN(TUnicodeToken)

class TDecimalToken : public TPlainFunctionToken {
    KV_FUNCTION_TOKEN(TDecimalToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    // Receives the text at index 0 and the radix at index 1, already converted by EvalValue.
    void CalcFromArgs(TWorkbookInfo *info, std::vector<TFormulaValue> &argValues, TFormulaValue &result) override;
};

// Only the counting formula differs from the other permutation and combination functions, so this
// is the single override.
class TCombinaToken : public TBasePermutCombinToken {
    KV_FUNCTION_TOKEN(TCombinaToken, TBasePermutCombinToken)
    void CountArrangements(TFormulaValue &result, std::int64_t chosen, std::int64_t number) override;
};

class TPermutationaToken : public TBasePermutCombinToken {
    KV_FUNCTION_TOKEN(TPermutationaToken, TBasePermutCombinToken)
    void CountArrangements(TFormulaValue &result, std::int64_t chosen, std::int64_t number) override;
};

void RegisterNewerMathTokens();

} // namespace sheet
