// The parser's postfix output: one entry per operation, with the number of ecNumber and the
// token text (delimiters included) of references and string literals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "web/viewer/model/expr/ExprCodes.h"

struct ExprOutputEntry {
    int16_t FCode = ecEnd;
    double FNumber = 0;
    std::string FText; // UTF-8
};

// The output holds at most this many operations; a longer expression is rejected.
inline constexpr size_t kExprOutputMax = 949;
// Token texts hold at most this many bytes (delimiters included).
inline constexpr size_t kExprTokenTextMax = 271;

using ExprOutputList = std::vector<ExprOutputEntry>;
