// A readable one-line form of a token list in reverse Polish order, for comparing parses.
#pragma once

#include <string>

#include "sheet/formula/tokens/ParsedToken.h"

namespace sheet {

std::string DumpTokens(const TParsedTokenList &list);
std::string Utf8(const std::u16string &text);
std::u16string U16(const std::string &text);

} // namespace sheet
