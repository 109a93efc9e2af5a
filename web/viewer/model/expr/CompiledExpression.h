// The compiled form of a screen expression: its postfix operations in order, each reference
// bound to its entry of the tag or variable table. CompileExpression builds it and the
// evaluator runs it; screen objects keep one per dynamic property.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "web/viewer/model/expr/ExprCodes.h"

struct TagValueEntry;

struct ExprToken {
    int16_t FCode = ecEnd;
    // References: the bit selection of the name; -1 and 1 when it has none.
    int32_t FBitShift = -1;
    int32_t FBitMask = 1;
    // References: the bound entry, none when the name was not registered. The entry stays
    // valid until its table is cleared.
    TagValueEntry *FEntry = nullptr;
    // ecNumber: the value.
    double FNumber = 0;
    // ecString: the literal's text without its quotes (UTF-8).
    std::string FText;
};

struct CompiledExpression {
    std::vector<ExprToken> FTokens;

    int32_t Count() const { return static_cast<int32_t>(FTokens.size()); }
};
