// Reads and writes of the live tag table.
#include "outside/coreapi/TagTable.h"

namespace {

// Pairs a catalog fixed at construction with a vector of values in which tag id sits at index id -
// 1. Because the catalog doesn't change, ids are checked without the lock; the mutex guards the
// values and the listener. TryWrite converts first, then stores and notifies under one lock.
std::vector<TTagEntry> Entries(const std::vector<TTagDef> &defs) {
    std::vector<TTagEntry> entries;
    entries.reserve(defs.size());
    for (const TTagDef &def : defs)
        entries.push_back(def.Entry);
    return entries;
}

} // namespace

TTagTable::TTagTable(const std::vector<TTagDef> &defs) : FCatalog(Entries(defs)) {
    FValues.reserve(defs.size());
    for (const TTagDef &def : defs)
        FValues.push_back(def.Initial);
}

void TTagTable::SetListener(TListener listener) {
    std::lock_guard lock(FMutex);
    FListener = std::move(listener);
}

bool TTagTable::TryRead(int32_t id, TStoredTagValue &value) const {
    if (!FCatalog.Known(id))
        return false;
    std::lock_guard lock(FMutex);
    value = FValues[static_cast<size_t>(id - 1)];
    return true;
}

void TTagTable::Visit(std::span<const int32_t> ids, const std::function<void(size_t, const TStoredTagValue *)> &visit) const {
    std::lock_guard lock(FMutex);
    // The pointers lead into the live table and may be used only during the visit call, while the
    // lock is held.
    for (size_t i = 0; i < ids.size(); ++i)
        visit(i, FCatalog.Known(ids[i]) ? &FValues[static_cast<size_t>(ids[i] - 1)] : nullptr);
}

bool TTagTable::TryWrite(std::span<const std::pair<int32_t, TStoredTagValue>> items) {
    std::vector<TStoredTagValue> converted(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        int32_t id = items[i].first;
        if (!FCatalog.Known(id) || !TryConvertTagValue(FCatalog.Entry(id).Type, items[i].second, converted[i]))
            return false;
    }
    std::lock_guard lock(FMutex);
    for (size_t i = 0; i < items.size(); ++i) {
        int32_t id = items[i].first;
        TStoredTagValue &slot = FValues[static_cast<size_t>(id - 1)];
        // An equal value is not reported. Items apply in order, so writing 1 then 0 to an alarm
        // tag at 0 reports two changes and one alarm.
        if (slot == converted[i])
            continue;
        // Must be worked out before the slot is overwritten.
        bool rise = FCatalog.Entry(id).Alarm && slot.Number == 0 && converted[i].Number != 0;
        slot = std::move(converted[i]);
        if (FListener.OnChange)
            FListener.OnChange(id, slot);
        if (rise && FListener.OnAlarm)
            FListener.OnAlarm(id, slot.Number);
    }
    return true;
}

bool TTagTable::RaiseAlarm(int32_t id) {
    if (!FCatalog.Known(id))
        return false;
    std::lock_guard lock(FMutex);
    const TStoredTagValue &value = FValues[static_cast<size_t>(id - 1)];
    // Reports an alarm without changing the value; a text tag reports 0.
    if (FListener.OnAlarm)
        FListener.OnAlarm(id, value.Type == TTagType::Text ? 0 : value.Number);
    return true;
}
