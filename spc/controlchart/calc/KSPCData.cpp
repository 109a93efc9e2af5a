// The subgroup list and the rule style lookups.
#include "spc/controlchart/calc/KSPCData.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

constexpr size_t KHugePage = size_t{2} << 20;
constexpr int KMaxRegionBlocks = 32;

} // namespace

// A block of records is about 0.4 MB. Filled 100,000 subgroups at a time, the first touch of
// its pages cost more than the statistics; in 2 MB pages the list faults once per page instead
// of 512 times. Regions double up to 32 blocks, so that a short list keeps a small one, and only
// the pages the blocks touch are taken.
TDataManager::TBlock *TDataManager::NewBlock() {
    if (FRegions.empty() || FRegionUsed == FRegionRoom) {
        const int room = FRegions.empty() ? 1 : std::min(FRegionRoom * 2, KMaxRegionBlocks);
        const size_t bytes = (room * sizeof(TBlock) + KHugePage - 1) / KHugePage * KHugePage;
        std::unique_ptr<void, TRegionFree> region(std::aligned_alloc(KHugePage, bytes));
        if (!region)
            throw std::bad_alloc();
        madvise(region.get(), bytes, MADV_HUGEPAGE);
        FRegions.push_back(std::move(region));
        FRegionRoom = room;
        FRegionUsed = 0;
    }
    char *base = static_cast<char *>(FRegions.back().get());
    // Every field has its initializer: the records need no zeroing before.
    return new (base + FRegionUsed++ * sizeof(TBlock)) TBlock;
}

void TDataManager::TRegionFree::operator()(void *memory) const {
    std::free(memory);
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
    // "$" and the text read as a 32-bit hexadecimal number: digits only, leading zeros allowed.
    const std::string &text = list[n].cl;
    if (text.empty())
        return red;
    uint64_t v = 0;
    for (char c : text) {
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : -1;
        if (d < 0)
            return red;
        v = v * 16 + static_cast<uint64_t>(d);
        if (v > 0xFFFFFFFFu)
            return red;
    }
    return static_cast<TColor>(static_cast<uint32_t>(v));
}
