// Sink bookkeeping that stays sound while sinks come and go inside a fire.
#include "platform/com/ConnectionPoint.h"

#include <algorithm>

int TConnectionPoint::Advise(TEventCallback sink) {
    auto entry = std::make_shared<TSink>();
    entry->Cookie = FNextCookie++;
    entry->Callback = std::move(sink);
    FSinks.push_back(entry);
    return entry->Cookie;
}

bool TConnectionPoint::Unadvise(int cookie) {
    auto found =
        std::find_if(FSinks.begin(), FSinks.end(), [cookie](const auto &sink) { return sink->Cookie == cookie; });
    if (found == FSinks.end())
        return false;
    (*found)->Attached = false;
    FSinks.erase(found);
    return true;
}

void TConnectionPoint::Fire(const TEventInfo &event, std::span<TVariant> args) {
    // The copy keeps each sink (and its callback) alive while it runs, even when it detaches
    // itself or others.
    std::vector<std::shared_ptr<TSink>> sinks = FSinks;
    for (const auto &sink : sinks) {
        if (!sink->Attached || !sink->Callback)
            continue;
        try {
            sink->Callback(event.Name, event.Id, args);
        } catch (...) {
        }
    }
}
