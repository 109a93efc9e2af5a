// Evaluating the conditions of the condition lists against the current tag and variable values.
#include "web/viewer/model/ConditionSelection.h"

#include "web/viewer/model/ConditionLists.h"

// Runs compiled expressions on the scope's values and reduces the outcome to a number, a yes or
// no, or an entry index. ConditionHolds is the test behind SelectByConditions, where a failed
// condition is passed over like a false one. SelectTextByConditions evaluates for itself, because
// it has to tell a text result and a failure apart.
bool EvaluateToNumber(const CompiledExpression *expression, const TEvalScope &scope, double &out) {
    if (!expression)
        return false;
    std::string text;
    double number = 0;
    if (EvaluateExpression(text, number, expression, scope.Tags, scope.Variables, scope.Context, scope.ScreenPath) !=
        kExprResultNumber)
        return false;
    out = number;
    return true;
}

bool ConditionHolds(const CompiledExpression *condition, const TEvalScope &scope) {
    std::string text;
    double number = 0;
    if (EvaluateExpression(text, number, condition, scope.Tags, scope.Variables, scope.Context, scope.ScreenPath) !=
        kExprResultNumber)
        return false;
    return number != 0 && number != kInvalidNumber;
}

int SelectTextByConditions(const std::vector<TextEntry> &entries, const TEvalScope &scope) {
    for (size_t i = 1; i < entries.size(); ++i) {
        std::string text;
        double number = 0;
        const int32_t result = EvaluateExpression(text, number, entries[i].FCompiled.get(), scope.Tags, scope.Variables,
                                                  scope.Context, scope.ScreenPath);
        // If entry 1 gives 0 and entry 2 fails, the answer is 0 even when entry 3 would hold.
        if (result == kExprResultFailed)
            return 0;
        if (result == kExprResultText ? !text.empty() : number != 0 && number != kInvalidNumber)
            return static_cast<int>(i);
    }
    return 0;
}
