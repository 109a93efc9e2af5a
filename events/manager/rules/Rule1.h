// One event rule at run time: the fields of its stored record converted, and its compiled form
// (expression slots 1..15, the four expression lists and the run-program placeholders).
#pragma once

#include "events/manager/rules/IndexedList.h"
#include "events/manager/rules/Placeholders.h"
#include "events/manager/rules/RuleRecords.h"

#include <array>
#include <string>

class TExpCompiler;
class TExpressionParser;
class TMyLua;
class TTagList;

// Expression slots of a rule (index into fiExps and fisExps; 6 and 10 are unused).
namespace RuleSlot {
constexpr int Enable = 1;
constexpr int DesExp1 = 2;
constexpr int Rule = 3;
constexpr int DesExp2 = 4;
constexpr int RepRule = 5;
constexpr int DBExp1 = 7;
constexpr int RepDesExpC = 8;
constexpr int RepDesExpE = 9;
constexpr int LogCaption = 11;
constexpr int UserInt = 12;
constexpr int UserStr = 13;
constexpr int RunProgram = 14;
constexpr int RepRunProgram = 15;
constexpr int Count = 15;
} // namespace RuleSlot

class TRule1 {
public:
    // From stored record slot pos (1..400).
    TRule1(int pos, const TRuleRecord &rec);

    int fPos; // the slot, and after SortList the position 1..n in the list
    std::string fEnable;
    int fRuleID, fRuleID2;
    std::string fLogCaption;
    std::string fRule;
    int fDeadBand;
    std::string fDesExp1;
    std::string fDesExp2_0E;
    std::string fDesExp2_1, fDesExp2_2, fDesExp2_3;
    std::string fEventName, fUserDef;
    int fZeroReset0;
    // The first is set by the scan from the compiled placeholders; the second keeps the text.
    std::string fRunProgram, fRunProgram0;
    bool fEnableRep;
    std::string fRepRule;
    int fRepDeadBand;
    int fDBLevel;
    std::string fDBCode, fDBExp1;
    std::string fsUserInt;
    int fUserInt;
    std::string fUserStr;
    std::string fRepDesExpC, fRepDesExpE;
    int fRepZeroReset0;
    std::string fRepRunProgram, fRepRunProgram0; // as fRunProgram, for the recovery
    std::string fRepEventName, fRepUserDef;

    // Slot k at index k (entry 0 unused): compiled handle (parser) or load status (Lua); -1 = none.
    std::array<int, RuleSlot::Count + 1> fiExps;
    // Slot k's text reference: a tag index, or 1,000,000 + n for source n; -1 = none.
    std::array<int, RuleSlot::Count + 1> fisExps;
    TIndexedList fDesExpLc0, fDesExpLe0, fDesExpLcR, fDesExpLeR;
    TPlaceholders fiRunExps, fisRunExps, fiRepRunExps, fisRepRunExps;

    // No rule text is compiled when the enable text is empty.
    bool IsInert() const;

    // One pass over the rule (collection without a parser, compilation with one; Lua mode with a
    // state). False for an inert rule. Compile errors raise (the parser's, or ERuleCompileError).
    bool SetExps(TTagList &sl, TExpressionParser *Par, TMyLua *MyLua);

    // Drops what was compiled: the rule's enable condition is then never true.
    void Disable();

    // Writes the rule into a cleared stored record.
    void ToRecord(TRuleRecord &rec) const;

private:
    void CompileSlot(TExpCompiler &c, const std::string &text, int k);
    void CompileList(TExpCompiler &c, const std::string &text, int k, TIndexedList &L);
    void CompileValueRef(TExpCompiler &c, const std::string &text, int k);
    void CompilePlaceholders(TExpCompiler &c, const std::string &text, int k, TPlaceholders &values,
                             TPlaceholders &texts);
};
