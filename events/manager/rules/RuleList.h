// The run-time rule list: one TRule1 per stored slot, sorted by group and number, and the
// compilation of all of them.
#pragma once

#include "events/manager/rules/Rule1.h"
#include "events/manager/rules/RuleRecords.h"
#include "events/manager/rules/TagList.h"

#include <memory>
#include <string>
#include <vector>

class TRuleList {
public:
    std::vector<std::unique_ptr<TRule1>> FList;

    void Clear() { FList.clear(); }
    int Count() const { return static_cast<int>(FList.size()); }
    TRule1 &operator[](int index) const { return *FList.at(static_cast<size_t>(index)); }

    // One rule per slot, empty ones included, in slot order (bAll makes no difference).
    void RecToList(bool bAll, const TRuleRecords &RuleRec);
    // Clears the records and writes the i-th rule (from 0) to slot i + 1.
    void ListToRec(TRuleRecords &RuleRec) const;
    // By group, then number in the group (0 sorts after every real number), then slot; then fPos
    // is renumbered 1..n in list order.
    void SortList();

    // Compiles every rule in list order. Empty text with line = -1 when all succeed; otherwise
    // stops at the failing rule, sets line to its position (from 0) and returns the message.
    std::string SetExps(TTagList &sl, TExpressionParser *Par, int &line, TMyLua *MyLua);
    // Lua mode's compilation: a rule that does not load is disabled (it compiles to nothing, so
    // it never raises) and named in disabled as "line N: message"; the others load.
    void SetLuaExps(TTagList &sl, TExpressionParser *Par, TMyLua *MyLua, std::vector<std::string> &disabled);
};
