// ROMAN and ARABIC, and the Roman numeral routine the HTML text conversion also numbers lists with.
#pragma once

#include <string>

#include "sheet/functions/TextTokens.h"

namespace sheet {

// number 0..3999; form 1..4 the increasingly concise forms, any other the classic one.
std::u16string RomanNumeral(int form, int number);

class TRomanToken : public TPlainFunctionToken {
    KV_FUNCTION_TOKEN(TRomanToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
};

KV_TEXT_TOKEN(TArabicToken)

void RegisterRomanTokens();

} // namespace sheet
