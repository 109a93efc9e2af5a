// Parsed tokens to presentation tokens, token by token in the same reverse Polish order; tokens
// that present nothing (external names) are left out.
#pragma once

#include "sheet/formula/expressions/Expressions.h"
#include "sheet/formula/tokens/ParsedToken.h"

namespace sheet {

class TExcelFile;

std::shared_ptr<ITokenList> TokensToExpression(TExcelFile *workbook, TParsedTokenList &tokens);
// The presentation token of one parsed token, or null for none.
TToken *ToExpressionToken(TExcelFile *workbook, TBaseParsedToken *token);

} // namespace sheet
