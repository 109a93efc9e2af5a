// A formula given as presentation tokens (in reverse Polish order, rows and columns counted from 1)
// turned into the parsed tokens that cells store and the engine evaluates.
#pragma once

#include <memory>

#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/values/TokenList.h"

namespace sheet {

class TExcelFile;

// Core errors 24 (unknown function), 32 (more than 254 arguments), 52 (unknown name) and 22 (an
// operator without an operand); the workbook's look-up errors pass through. Tokens of a kind the
// engine cannot express, an empty text constant and a name in another book add nothing.
std::unique_ptr<TParsedTokenList> ConvertTokensToParsed(TExcelFile &file, const ITokenList &tokens);

} // namespace sheet
