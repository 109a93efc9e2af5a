// Column collection of the digital-value grid.
#include "trend/control/chart/KvDegital.h"

#include <algorithm>

// Collects pen values into columns by sample time, reusing the farthest column once the list is
// full; the list is unordered until Sort runs.
bool TDegital::Add(std::int64_t x, std::int64_t xbase, int idx, double v) {
    const std::int64_t off = xbase - x;
    for (auto &entry : fList)
        if (entry->x == x && entry->off == off) {
            entry->dt[idx - 1] = v;
            return false;
        }
    TD1 *target = nullptr;
    if (static_cast<int>(fList.size()) < KvDegitalColumns) {
        fList.push_back(std::make_unique<TD1>());
        target = fList.back().get();
    } else {
        auto farthest =
            std::max_element(fList.begin(), fList.end(), [](const auto &a, const auto &b) { return a->off < b->off; });
        // On a tie the column already kept wins.
        if (off >= (*farthest)->off)
            return true;
        target = farthest->get();
    }
    target->off = off;
    target->x = x;
    // A reused column still holds another time's values, and a new one holds zeros that would pass
    // for readings.
    target->dt.fill(KvDegitalNone);
    target->dt[idx - 1] = v;
    return false;
}

void TDegital::Sort() {
    std::stable_sort(fList.begin(), fList.end(), [](const auto &a, const auto &b) { return a->off < b->off; });
}
