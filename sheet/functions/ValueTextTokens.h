// Value-to-text, text-to-value and logical constant functions: TEXT, VALUE, T, N, DOLLAR, FIXED,
// HYPERLINK, TRUE, FALSE and NOT.
#pragma once

#include "sheet/functions/FunctionTokenBase.h"
#include "sheet/model/core/FormatSettings.h"

namespace sheet {

#define KV_VALUE_TOKEN(Class)                                                                                          \
    class Class : public TPlainFunctionToken {                                                                         \
        KV_FUNCTION_TOKEN(Class, TPlainFunctionToken)                                                                  \
        void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,      \
                       TCalcState *calcState, TBaseAggregate *aggregate) override;                                     \
    };

KV_VALUE_TOKEN(TTextToken)
KV_VALUE_TOKEN(TValueToken)
KV_VALUE_TOKEN(TTToken)
KV_VALUE_TOKEN(TNToken)
KV_VALUE_TOKEN(TDollarToken)
KV_VALUE_TOKEN(TFixedToken)
KV_VALUE_TOKEN(THyperlinkToken)
KV_VALUE_TOKEN(TTrueToken)
KV_VALUE_TOKEN(TFalseToken)
KV_VALUE_TOKEN(TNotToken)

// The money text of DOLLAR: the settings' currency string, position and negative pattern.
std::u16string FormatMoney(double x, int decimals, const TFormatSettingsRecord &settings);

void RegisterValueTextTokens();

} // namespace sheet
