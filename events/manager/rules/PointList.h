// The run-time point list: one TPointItem1 per enabled stored point, the status slots of every
// (point, rule) pair, and the compilation of all points.
#pragma once

#include "events/manager/rules/PointItem1.h"
#include "events/manager/rules/PointRecords.h"
#include "events/manager/rules/TagList.h"

#include <memory>
#include <string>
#include <vector>

class TRuleList;

class TPointList {
public:
    std::vector<std::unique_ptr<TPointItem1>> FList;

    void Clear() { FList.clear(); }
    int Count() const { return static_cast<int>(FList.size()); }
    TPointItem1 &operator[](int index) const { return *FList.at(static_cast<size_t>(index)); }

    // One item per slot whose trimmed Enabled field is "1", in slot order.
    void RecToList(const TPointRecords &PointRec);

    // Numbers one status slot per (point, rule of its group) from 0 in point order, setting
    // fStatus1, fStatus2, fRulePos and fActPos of every point; the rules must be sorted. Returns
    // the number of slots.
    int SetStatusCount(const TRuleList &RuleList);

    // As TRuleList::SetExps, for every point.
    std::string SetExps(TTagList &sl, TExpressionParser *Par, int &line, TMyLua *MyLua);
};
