// The embedded connection: table changes turn into postings on the delivery thread.
#include "outside/coreapi/LocalSession.h"

TLocalSession::TLocalSession(const std::vector<TTagDef> &defs)
    : FTable(defs), FIndex(FTable.Catalog().Count()), FSimulation(FTable, defs) {
    FTable.SetListener({
        [this](int32_t id, const TStoredTagValue &value) {
            FIndex.ForEach(
                id, [&](uint64_t key, int32_t position) { FFeed.Post(static_cast<int32_t>(key), position, value); });
        },
        [this](int32_t id, double value) { FFeed.PostAlarm(id, value); },
    });
}

bool TLocalSession::Read(std::span<const int32_t> ids, std::vector<std::optional<TStoredTagValue>> &values) {
    values.assign(ids.size(), std::nullopt);
    FTable.Visit(ids, [&](size_t i, const TStoredTagValue *value) {
        if (value)
            values[i] = *value;
    });
    return true;
}

bool TLocalSession::Write(std::span<const std::pair<int32_t, TStoredTagValue>> items) {
    return FTable.TryWrite(items);
}

int32_t TLocalSession::Subscribe(TKvAsyncCallback callback, void *context, int32_t value, int32_t mode,
                                 std::span<const int32_t> ids) {
    int32_t id = FFeed.AddSubscription(callback, context, value, mode, ids.size());
    if (FIndex.Add(static_cast<uint64_t>(id), ids) == 0) {
        FFeed.RemoveSubscription(id);
        return -1;
    }
    // The first delivery carries the current values; taken under the table lock so that no
    // change can slip in between and be overwritten by an older value.
    FTable.Visit(ids, [&](size_t i, const TStoredTagValue *current) {
        if (current)
            FFeed.Post(id, static_cast<int32_t>(i), *current);
    });
    return id;
}

bool TLocalSession::Unsubscribe(int32_t id) {
    FIndex.Remove(static_cast<uint64_t>(id));
    return FFeed.RemoveSubscription(id);
}

int32_t TLocalSession::RegisterAlarm(TKvAlarmCallback callback, void *context, void *context2) {
    return FFeed.AddAlarm(callback, context, context2);
}

bool TLocalSession::RemoveAlarm(int32_t id) {
    return FFeed.RemoveAlarm(id);
}

bool TLocalSession::RaiseAlarm(int32_t tagId) {
    return FTable.RaiseAlarm(tagId);
}
