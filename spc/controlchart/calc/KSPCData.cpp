// The subgroup list and the rule style lookups.
#include "spc/controlchart/calc/KSPCData.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

// A block of records is about 1.6 MB. Filled 100,000 subgroups at a time, the first touch of
// its pages cost more than the statistics; in 2 MB pages a block faults once instead of ~400
// times.
TDataManager::TBlock *TDataManager::NewBlock() {
    constexpr size_t hugePage = size_t{2} << 20;
    const size_t bytes = (sizeof(TBlock) + hugePage - 1) / hugePage * hugePage;
    void *memory = std::aligned_alloc(hugePage, bytes);
    if (!memory)
        throw std::bad_alloc();
    madvise(memory, bytes, MADV_HUGEPAGE);
    return new (memory) TBlock();
}

void TDataManager::TBlockDelete::operator()(TBlock *block) const {
    block->~TBlock();
    std::free(block);
}

TDataRec &TDataManager::AddRec() {
    if (FCount == static_cast<int>(FBlocks.size()) * BlockSize)
        FBlocks.emplace_back(NewBlock());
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
