// Readable forms of parser output for the tests: "1 2 3 * +", operands as their token texts.
#pragma once

#include <string>

#include "web/viewer/model/expr/ExprOutputList.h"

std::string CodeName(int code);
std::string PostfixText(const ExprOutputList &output);
// The postfix of a text, or "error: <message>" when it does not parse.
std::string ParseToText(const std::string &text);
