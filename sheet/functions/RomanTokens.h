// ROMAN and ARABIC.
#pragma once

#include <string>

#include "sheet/functions/TextTokens.h"

namespace sheet {

// Declares the two tokens: one reads its own arguments in EvalValue, the other takes its shape
// from the shared text token macro.
class TRomanToken : public TPlainFunctionToken {
    KV_FUNCTION_TOKEN(TRomanToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
};

KV_TEXT_TOKEN(TArabicToken)

void RegisterRomanTokens();

} // namespace sheet
