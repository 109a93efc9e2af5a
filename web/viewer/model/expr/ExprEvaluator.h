// The evaluator of compiled screen expressions: runs the postfix operations over a stack of
// numbers and texts against the current tag and variable values and the control's context.
// The invalid number (positive infinity) stands for a missing value.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "web/viewer/model/expr/CompiledExpression.h"
#include "web/viewer/model/expr/ExprSite.h"
#include "web/viewer/model/expr/TagValueTable.h"

// Kept by the control and handed to every evaluation.
struct ExprContext {
    int32_t FCounter1 = 0;
    int32_t FCounter2 = 0;
    int32_t FCounter3 = 0;
    int32_t FFastCounter1 = 0;
    int32_t FFastCounter2 = 0;
    const uint8_t *FBeat = nullptr;
    // The control's user-security handle variable.
    intptr_t *FSecurityHandle = nullptr;
    // None: nobody is logged in, no right is held.
    IExprUserSecurity *FUserSecurity = nullptr;
    // None: the library is missing and Rq_IP gives 999.
    IExprIpSource *FIpSource = nullptr;
    // The live-view byte of the control's run flags while the objects are updated: in the live
    // view a flowing line needs a redraw at every update, so that its dashes move.
    uint8_t FLiveView = 0;
};

// While one is open on a thread, the variable references evaluated there note the value type they
// give their variable in it instead of writing it, so that updates running side by side write
// nothing shared; Apply writes the noted types in the order they were given.
class TValueTypeLog {
public:
    TValueTypeLog() = default;
    TValueTypeLog(const TValueTypeLog &) = delete;
    TValueTypeLog &operator=(const TValueTypeLog &) = delete;

    // Opens the log on the calling thread for as long as it lives.
    class TOpen {
    public:
        explicit TOpen(TValueTypeLog &log);
        ~TOpen();
        TOpen(const TOpen &) = delete;
        TOpen &operator=(const TOpen &) = delete;

    private:
        TValueTypeLog *FWas;
    };

    void Note(TagValueEntry &entry, uint8_t type) { FTypes.push_back({&entry, type}); }
    void Apply() const {
        for (const auto &[entry, type] : FTypes)
            entry->FValueType = type;
    }

private:
    std::vector<std::pair<TagValueEntry *, uint8_t>> FTypes;
};

// Clears the floating-point status flags that evaluations leave; it tests them first, since a
// clear costs more than most evaluations.
void ClearFloatingPointStatus();

// Results of EvaluateExpression.
inline constexpr int32_t kExprResultText = 1;
inline constexpr int32_t kExprResultNumber = 0;
inline constexpr int32_t kExprResultFailed = -1;

// Deepest evaluation stack; a deeper expression fails.
inline constexpr size_t kExprStackMax = 64;
// Longest text result, in UTF-16 characters, as the callers' 272-character buffers hold it.
inline constexpr size_t kExprResultTextMax = 271;
// Longest text a concatenation builds, in UTF-16 characters.
inline constexpr size_t kExprConcatMax = 1023;

// 1 text, 0 number (the invalid number included), -1 failed. On failure text and number are
// left as they were; otherwise both are written from the result entry.
int32_t EvaluateExpression(std::string &text, double &number, const CompiledExpression *compiled, TagValueTable &tags,
                           TagValueTable &variables, const ExprContext &context, const std::string &screenPath);
