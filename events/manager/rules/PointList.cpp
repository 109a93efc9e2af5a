// Building the point list, numbering its status slots and compiling it.
#include "events/manager/rules/PointList.h"

#include "events/manager/rules/RecordText.h"
#include "events/manager/rules/RuleList.h"

#include <exception>

void TPointList::RecToList(const TPointRecords &PointRec) {
    Clear();
    for (int slot = 1; slot <= TPointRecords::SlotCount; ++slot) {
        const TPointRecord &rec = PointRec[slot];
        if (TrimBlanks(rec[PointField::Enabled]) == "1")
            FList.push_back(std::make_unique<TPointItem1>(slot, rec));
    }
}

int TPointList::SetStatusCount(const TRuleList &RuleList) {
    int next = 0;
    for (auto &point : FList) {
        int initRule = point->fActPos;
        point->fStatus1 = -1;
        point->fStatus2 = -2;
        point->fRulePos = -1;
        point->fActPos = -1;
        for (int r = 0; r < RuleList.Count(); ++r) {
            const TRule1 &rule = RuleList[r];
            if (rule.fRuleID < point->fRuleID)
                continue;
            if (rule.fRuleID > point->fRuleID)
                break;
            if (point->fStatus1 < 0) {
                point->fStatus1 = next;
                point->fRulePos = r;
            }
            if (rule.fRuleID2 == initRule)
                point->fActPos = next;
            point->fStatus2 = next++;
        }
    }
    return next;
}

std::string TPointList::SetExps(TTagList &sl, TExpressionParser *Par, int &line, TMyLua *MyLua) {
    line = -1;
    for (size_t i = 0; i < FList.size(); ++i) {
        try {
            FList[i]->SetExps(sl, Par, MyLua);
        } catch (const std::exception &e) {
            line = static_cast<int>(i);
            return e.what();
        }
    }
    return {};
}
