// A bounded stack that never fails for depth: when the ring is full the oldest entry drops out. The
// calculation trace of linked workbooks keeps the cells being read in one, so that a failing formula
// can be reported with the chain that led to it. The ring keeps one slot free, so it holds at most
// capacity - 1 entries; the depth keeps counting past that, and a pop of an entry that was dropped
// succeeds without handing anything out.
#pragma once

#include <vector>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

template <class T> class TDropoutStack : public TZoduVerObject {
public:
    explicit TDropoutStack(int capacity) : FItems(capacity > 0 ? capacity : 1) {}
    std::u16string ClassName() const override { return u"TDropoutStack"; }

    void Push(const T &entry) {
        FItems[FTop] = entry;
        FTop = Next(FTop);
        ++FDepth;
        if (FTop == FBottom)
            FBottom = Next(FBottom);
    }

    // Core error 206 when empty. Gives false, with entry untouched, when the entry had dropped out.
    bool Pop(T &entry) {
        if (FDepth < 1)
            RaiseCoreError(206);
        --FDepth;
        if (FTop == FBottom)
            return false;
        FTop = Previous(FTop);
        entry = FItems[FTop];
        return true;
    }

    int Capacity() const { return static_cast<int>(FItems.size()); }
    int Depth() const { return FDepth; }
    int StoredCount() const { return FTop >= FBottom ? FTop - FBottom : Capacity() + FTop - FBottom; }

    // Oldest first.
    std::vector<T> ToArray() const {
        std::vector<T> result(StoredCount());
        int index = FTop;
        for (int i = static_cast<int>(result.size()) - 1; i >= 0; --i) {
            if (index == FBottom)
                RaiseCoreError(0);
            index = Previous(index);
            result[i] = FItems[index];
        }
        if (index != FBottom)
            RaiseCoreError(0);
        return result;
    }

private:
    int Next(int i) const { return (i + 1) % Capacity(); }
    int Previous(int i) const { return (i - 1 + Capacity()) % Capacity(); }

    std::vector<T> FItems;
    int FBottom = 0;
    int FTop = 0;
    int FDepth = 0;
};

} // namespace sheet
