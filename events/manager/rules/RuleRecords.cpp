// The stored rule slots and the attribute name of each field.
#include "events/manager/rules/RuleRecords.h"

// Order ties this table to the RuleField constants: entry 23 must stay in place as the empty text,
// or every later name would shift to the wrong field.
const std::array<const char *, RuleField::Count> RuleFieldNames = {
    "Enabled",   "RuleID",     "RuleID2",      "LogCaption",    "DESEXP1S",     "Rule",      "DeadBand", "DESEXP2S",
    "ZeroReset", "RunProgram", "EnableRep",    "RepRule",       "RepDeadBand",  "DbLevel",   "DbCode",   "DbExp1",
    "UserInt",   "UserStr",    "DesExp2_1",    "DesExp2_2",     "DesExp2_3",    "EventName", "UserDef",  "",
    "DESEXP3S",  "DESEXP4S",   "RepZeroReset", "RepRunProgram", "RepEventName", "RepUserDef"};

void TRuleRecord::Clear() {
    for (auto &f : fField)
        f.clear();
    fField[RuleField::EnableRep] = "1";
    fField[RuleField::DbLevel] = "1";
}

// New records have all fields empty; Clear gives them their presets.
TRuleRecords::TRuleRecords() : fRule(SlotCount) {
    Clear();
}

size_t TRuleRecords::SlotIndex(int slot) {
    // Slot 0 wraps around to the largest size_t and slot 401 gives 400, so at() in the callers
    // throws for both.
    return static_cast<size_t>(slot) - 1;
}

void TRuleRecords::Clear() {
    fbOldFormat = false;
    for (auto &r : fRule)
        r.Clear();
}
