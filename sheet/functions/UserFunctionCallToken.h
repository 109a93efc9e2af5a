// The call of a function the built-in table does not know: its name travels as the call's first
// operand, and the workbook's user functions (the analysis functions first) compute the result.
#pragma once

#include "sheet/functions/FunctionTokenBase.h"

namespace sheet {

class TUserFunctionCallToken : public TPlainFunctionToken {
    KV_FUNCTION_TOKEN(TUserFunctionCallToken, TPlainFunctionToken)
    // Every argument is computed, a reference staying a reference; an unknown name gives #NAME?.
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
};

void RegisterUserFunctionCallToken();

} // namespace sheet
