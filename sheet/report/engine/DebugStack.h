// The trace of a report that debugs: one entry per evaluated section, its name and the value it
// gave, nested as the sections nest.
#pragma once

#include <string>
#include <vector>

#include "sheet/model/values/CellValue.h"

namespace sheet {

class TDebugStack {
public:
    struct TItem {
        int Level = 0;
        std::u16string Name;
        TCellValue Value;
    };
    void Push(std::u16string name) {
        FItems.push_back({FLevel++, std::move(name), {}});
        FOpen.push_back(FItems.size() - 1);
    }
    void SetValue(const TCellValue &value) {
        if (!FOpen.empty())
            FItems[FOpen.back()].Value = value;
    }
    void Pop() {
        if (!FOpen.empty()) {
            FOpen.pop_back();
            --FLevel;
        }
    }
    const std::vector<TItem> &Items() const { return FItems; }

private:
    std::vector<TItem> FItems;
    std::vector<std::size_t> FOpen;
    int FLevel = 0;
};

} // namespace sheet
