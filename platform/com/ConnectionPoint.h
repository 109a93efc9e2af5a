// The connection point of an object's event interface: the sinks a container attaches and the
// synchronous calls a control makes into them when it fires an event. Apartment rules hold:
// attach, detach and fire on the object's thread.
#pragma once

#include "platform/com/MemberTable.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// An event sink: the event's name and dispatch id and its arguments in declaration order.
// In/out arguments may be changed; the control reads them back after the fire.
using TEventCallback = std::function<void(const std::string &name, TDispId id, std::span<TVariant> args)>;

class TConnectionPoint {
public:
    // Answers the cookie (> 0) that detaches the sink again.
    int Advise(TEventCallback sink);
    // false for an unknown cookie.
    bool Unadvise(int cookie);
    std::size_t SinkCount() const { return FSinks.size(); }

    // Calls every sink in the order of attaching. A sink detached during the fire is not
    // called after that; one attached during the fire is called from the next fire on. An
    // exception thrown by a sink is dropped, as a COM source ignores its sinks' results.
    void Fire(const TEventInfo &event, std::span<TVariant> args);

private:
    struct TSink {
        int Cookie = 0;
        TEventCallback Callback;
        bool Attached = true;
    };
    std::vector<std::shared_ptr<TSink>> FSinks;
    int FNextCookie = 1;
};
