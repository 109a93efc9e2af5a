// The embedded core API connection: the tag table, its simulation and the delivery thread all
// live in this process.
#pragma once

#include "outside/coreapi/ChangeFeed.h"
#include "outside/coreapi/CoreSession.h"
#include "outside/coreapi/Simulation.h"
#include "outside/coreapi/SubscriptionIndex.h"
#include "outside/coreapi/TagTable.h"

class TLocalSession : public TCoreSession {
public:
    explicit TLocalSession(const std::vector<TTagDef> &defs);

    const TTagCatalog &Catalog() const override { return FTable.Catalog(); }
    bool OnOwnThread() const override { return FFeed.OnFeedThread(); }
    bool Read(std::span<const int32_t> ids, std::vector<std::optional<TStoredTagValue>> &values) override;
    bool Write(std::span<const std::pair<int32_t, TStoredTagValue>> items) override;
    int32_t Subscribe(TKvAsyncCallback callback, void *context, int32_t value, int32_t mode,
                      std::span<const int32_t> ids) override;
    bool Unsubscribe(int32_t id) override;
    int32_t RegisterAlarm(TKvAlarmCallback callback, void *context, void *context2) override;
    bool RemoveAlarm(int32_t id) override;
    bool RaiseAlarm(int32_t tagId) override;

private:
    TTagTable FTable;
    TSubscriptionIndex FIndex;
    TChangeFeed FFeed;
    TSimulation FSimulation; // last: it stops first
};
