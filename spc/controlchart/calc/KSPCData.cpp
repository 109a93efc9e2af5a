// The subgroup list and the rule style lookups.
#include "spc/controlchart/calc/KSPCData.h"

#include <cstdlib>

TDataRec &TDataManager::AddRec() {
    if (FCount == static_cast<int>(FBlocks.size()) * BlockSize)
        FBlocks.push_back(std::make_unique<std::array<TDataRec, BlockSize>>());
    return Items(FCount++);
}

int TDataManager::VisibleCount() const {
    int n = 0;
    for (int i = 0; i < FCount; ++i)
        n += Items(i).Visible ? 1 : 0;
    return n;
}

int FindRule(const TRuleStyleList &list, int r) {
    for (int n = 1; n <= KRuleCount; ++n)
        if (list[n].No == r)
            return n;
    return -1;
}

std::string GetRuleSubCmt(const TRuleStyleList &list, int r) {
    int n = FindRule(list, r);
    return n < 0 ? std::string() : list[n].SubCm;
}

std::string GetRuleCmt(const TRuleStyleList &list, int r) {
    int n = FindRule(list, r);
    return n < 0 ? std::string() : list[n].Cm;
}

TColor GetRuleColor(const TRuleStyleList &list, int r) {
    constexpr TColor red = 255;
    int n = FindRule(list, r);
    if (n < 0)
        return red;
    const std::string &text = list[n].cl;
    if (text.empty() || text.size() > 8)
        return red;
    char *end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, 16);
    if (*end != '\0' || text[0] == '-' || text[0] == '+' || text[0] == ' ')
        return red;
    return static_cast<TColor>(static_cast<uint32_t>(v));
}
