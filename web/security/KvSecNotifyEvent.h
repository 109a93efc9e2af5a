// The notify message of the user-security library as a Qt event: posted (never sent) to the
// notify window a component set with option bit 31, whenever the logged-in user changes.
// The event type is a fixed number so that every copy of the library and its hosts agree on it.
#pragma once

#include <QEvent>

#include <cstdint>

class TKvSecNotifyEvent : public QEvent {
public:
    static constexpr QEvent::Type KvSecNotifyType = static_cast<QEvent::Type>(QEvent::User + 3780);

    explicit TKvSecNotifyEvent(uint32_t message) : QEvent(KvSecNotifyType), Message(message) {}

    const uint32_t Message;
    const intptr_t WParam = 0;
    const intptr_t LParam = 0;
};
