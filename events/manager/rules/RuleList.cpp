// Building, storing, sorting and compiling the rule list.
#include "events/manager/rules/RuleList.h"

#include <algorithm>
#include <exception>

void TRuleList::RecToList(bool, const TRuleRecords &RuleRec) {
    // This destroys the rules of the previous list, so references and pointers to them must not be
    // kept across a reload.
    Clear();
    for (int slot = 1; slot <= TRuleRecords::SlotCount; ++slot)
        FList.push_back(std::make_unique<TRule1>(slot, RuleRec[slot]));
}

void TRuleList::ListToRec(TRuleRecords &RuleRec) const {
    RuleRec.Clear();
    // The slot is the position in the list, not the slot a rule was loaded from: saving after
    // SortList stores the rules in sorted order. Rules past slot 400 are not written.
    for (size_t i = 0; i < FList.size() && TRuleRecords::IsSlot(static_cast<int>(i) + 1); ++i)
        FList[i]->ToRecord(RuleRec[static_cast<int>(i) + 1]);
}

void TRuleList::SortList() {
    // Group and number both use this key, so rules without a group go behind the numbered groups.
    auto key = [](int id) { return id == 0 ? 99999 : id; };
    std::sort(FList.begin(), FList.end(), [&](const std::unique_ptr<TRule1> &a, const std::unique_ptr<TRule1> &b) {
        if (key(a->fRuleID) != key(b->fRuleID))
            return key(a->fRuleID) < key(b->fRuleID);
        if (key(a->fRuleID2) != key(b->fRuleID2))
            return key(a->fRuleID2) < key(b->fRuleID2);
        // std::sort may reorder equal elements; comparing fPos keeps rules with equal numbers in
        // their former order.
        return a->fPos < b->fPos;
    });
    for (size_t i = 0; i < FList.size(); ++i)
        FList[i]->fPos = static_cast<int>(i) + 1;
}

std::string TRuleList::SetExps(TTagList &sl, TExpressionParser *Par, int &line, TMyLua *MyLua) {
    line = -1;
    for (size_t i = 0; i < FList.size(); ++i) {
        try {
            FList[i]->SetExps(sl, Par, MyLua);
        } catch (const std::exception &e) {
            // Earlier rules stay compiled and later ones are not touched.
            line = static_cast<int>(i);
            return e.what();
        }
    }
    return {};
}

void TRuleList::SetLuaExps(TTagList &sl, TExpressionParser *Par, TMyLua *MyLua, std::vector<std::string> &disabled) {
    for (size_t i = 0; i < FList.size(); ++i) {
        TRule1 &rule = *FList[i];
        try {
            rule.SetExps(sl, Par, MyLua);
        } catch (const std::exception &e) {
            rule.Disable();
            // The text counts from 1, whereas the line of SetExps counts from 0.
            disabled.push_back("line " + std::to_string(i + 1) + ": " + e.what());
        }
    }
}
