// Stored form of the event rules: 400 slots of 30 text fields each, as the settings document
// reads and writes them. A cleared slot has a recovery phase and level 1, so that a document
// without those attributes gets them.
#pragma once

#include <array>
#include <string>
#include <vector>

// Field positions of a rule record, named after the document attribute of each field.
namespace RuleField {
constexpr int Enabled = 0;
constexpr int RuleID = 1;
constexpr int RuleID2 = 2;
constexpr int LogCaption = 3;
constexpr int DESEXP1S = 4;
constexpr int Rule = 5;
constexpr int DeadBand = 6;
constexpr int DESEXP2S = 7;
constexpr int ZeroReset = 8;
constexpr int RunProgram = 9;
constexpr int EnableRep = 10;
constexpr int RepRule = 11;
constexpr int RepDeadBand = 12;
constexpr int DbLevel = 13;
constexpr int DbCode = 14;
constexpr int DbExp1 = 15;
constexpr int UserInt = 16;
constexpr int UserStr = 17;
constexpr int DesExp2_1 = 18;
constexpr int DesExp2_2 = 19;
constexpr int DesExp2_3 = 20;
constexpr int EventName = 21;
constexpr int UserDef = 22;
constexpr int Reserved = 23; // no attribute, always empty
constexpr int DESEXP3S = 24;
constexpr int DESEXP4S = 25;
constexpr int RepZeroReset = 26;
constexpr int RepRunProgram = 27;
constexpr int RepEventName = 28;
constexpr int RepUserDef = 29;
constexpr int Count = 30;
} // namespace RuleField

// Document attribute of each rule field, in field order; empty for the reserved field.
extern const std::array<const char *, RuleField::Count> RuleFieldNames;

// One rule slot: 30 texts in field order.
struct TRuleRecord {
    std::array<std::string, RuleField::Count> fField;

    std::string &operator[](int field) { return fField.at(field); }
    const std::string &operator[](int field) const { return fField.at(field); }
    // Empties every field, then presets EnableRep and DbLevel to "1".
    void Clear();
};

class TRuleRecords {
public:
    static constexpr int SlotCount = 400;

    TRuleRecords();

    // Set by the document reader when any rule came in the old attribute set.
    bool fbOldFormat = false;

    // Slot numbers run 1..400 (the document's ID); other numbers throw std::out_of_range.
    TRuleRecord &operator[](int slot) { return fRule.at(SlotIndex(slot)); }
    const TRuleRecord &operator[](int slot) const { return fRule.at(SlotIndex(slot)); }
    static bool IsSlot(int slot) { return slot >= 1 && slot <= SlotCount; }

    // Clears every slot as TRuleRecord::Clear does.
    void Clear();

private:
    static size_t SlotIndex(int slot);

    std::vector<TRuleRecord> fRule;
};
