// What the server link tells the control window, as the WM_LINK_EVENT message did: a frame
// read by the stream thread, data waiting on the raw socket, a polled frame, or the session
// lost. The link's threads post these; the poster hands them to the control's own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

inline constexpr int LinkEventRead = 1;    // FD_READ: Frame holds one whole frame, or the socket has data
inline constexpr int LinkEventPolled = 16; // a frame of a poll reply
inline constexpr int LinkEventClosed = 32; // FD_CLOSE: the session is lost

struct TLinkEvent {
    int Code = 0;
    std::string Frame;       // the whole frame, its length word first
    bool FromSocket = false; // LinkEventRead of the socket transport: call ReadSocketFrame
};

// Thread-safe; queues the event for the control's thread.
using TLinkPoster = std::function<void(TLinkEvent)>;

// The 32-bit millisecond tick the link and the control compare activity against.
uint32_t LinkTick();
// A clock that replaces the steady clock's tick while set (tests step it by hand); set it only
// while no link runs.
std::function<uint32_t()> &LinkClock();
