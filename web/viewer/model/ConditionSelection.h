// Choosing an entry of a condition list (state list, line and fill colour lists, value and text
// lists) from the current values: entry 0 is the default, entries 1 and up are chosen by their
// compiled conditions.
#pragma once

#include "web/viewer/model/expr/ExprEvaluator.h"

#include <string>
#include <vector>

struct TextEntry;

// What an evaluation needs besides the expression.
struct TEvalScope {
    TagValueTable &Tags;
    TagValueTable &Variables;
    const ExprContext &Context;
    const std::string &ScreenPath;
};

// The number the expression gives; false (out unchanged) for none, a text or a failure.
bool EvaluateToNumber(const CompiledExpression *expression, const TEvalScope &scope, double &out);

// True when the condition gives a number that is neither 0 nor the invalid number.
bool ConditionHolds(const CompiledExpression *condition, const TEvalScope &scope);

// The first entry from 1 on whose condition holds; 0 when none does.
template <class Entry> int SelectByConditions(const std::vector<Entry> &entries, const TEvalScope &scope) {
    for (size_t i = 1; i < entries.size(); ++i)
        if (ConditionHolds(entries[i].FCompiled.get(), scope))
            return static_cast<int>(i);
    return 0;
}

// Text lists also take a non-empty text result, and a failed evaluation ends the search with
// entry 0.
int SelectTextByConditions(const std::vector<TextEntry> &entries, const TEvalScope &scope);
