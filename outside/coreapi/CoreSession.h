// One core API connection as the flat exports use it: the tag catalog, reads, all-or-nothing
// writes, subscriptions and alarm registrations. TLocalSession holds the table in the process;
// TRemoteSession talks to KvTagServer.
#pragma once

#include "outside/coreapi/KorCoreApi.h"
#include "outside/coreapi/TagCatalog.h"

#include <optional>
#include <string>
#include <span>
#include <utility>
#include <vector>

class TCoreSession {
public:
    virtual ~TCoreSession() = default;

    virtual const TTagCatalog &Catalog() const = 0;
    // True while the link to the table is lost; every call then fails.
    virtual bool Broken() const { return false; }
    // One attempt, now, to get a lost link back; false with the reason in error.
    virtual bool TryRestore(std::string &error) {
        error = "the link to the tag table is lost";
        return false;
    }
    // True on a thread of the session itself, which must not destroy it.
    virtual bool OnOwnThread() const = 0;

    // values[i] is empty for an unknown id.
    virtual bool Read(std::span<const int32_t> ids, std::vector<std::optional<TStoredTagValue>> &values) = 0;
    virtual bool Write(std::span<const std::pair<int32_t, TStoredTagValue>> items) = 0;
    // -1 when no id is known.
    virtual int32_t Subscribe(TKvAsyncCallback callback, void *context, int32_t value, int32_t mode,
                              std::span<const int32_t> ids) = 0;
    virtual bool Unsubscribe(int32_t id) = 0;
    virtual int32_t RegisterAlarm(TKvAlarmCallback callback, void *context, void *context2) = 0;
    virtual bool RemoveAlarm(int32_t id) = 0;
    virtual bool RaiseAlarm(int32_t tagId) = 0;
};
