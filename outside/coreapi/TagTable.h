// The live tag table: current values under one mutex, writes all or nothing, and a listener told
// of every change (and alarm rise) in the order the changes happen.
#pragma once

#include "outside/coreapi/TagFile.h"

#include <functional>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

class TTagTable {
public:
    struct TListener {
        // Called with the table locked: queue the change, never call back into the table.
        std::function<void(int32_t id, const TStoredTagValue &value)> OnChange;
        std::function<void(int32_t id, double value)> OnAlarm;
    };

    explicit TTagTable(const std::vector<TTagDef> &defs);

    const TTagCatalog &Catalog() const { return FCatalog; }
    void SetListener(TListener listener);

    bool TryRead(int32_t id, TStoredTagValue &value) const;
    // Calls visit(i, value or nullptr for an unknown id) for every id, all under one lock.
    void Visit(std::span<const int32_t> ids, const std::function<void(size_t, const TStoredTagValue *)> &visit) const;
    // Converts every value to its tag's type first; an unknown id or a value a tag cannot take
    // leaves the whole table unchanged and answers false.
    bool TryWrite(std::span<const std::pair<int32_t, TStoredTagValue>> items);
    bool RaiseAlarm(int32_t id);

private:
    TTagCatalog FCatalog;
    mutable std::mutex FMutex;
    std::vector<TStoredTagValue> FValues;
    TListener FListener;
};
