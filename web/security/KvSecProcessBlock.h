// The per-process login state of the user-security library: one 1024-byte shared block named
// "KvGuard<pid>" that every context of a process maps, so that all components of the process
// see the same logged-in user. The password of that user is never kept here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum TKvSecTransport : int32_t { ktNone = 0, ktDirectTcp = 1, ktWebRelay = 2 };

#pragma pack(push, 1)
struct TKvSecProcessBlock {
    int32_t LoggedIn;           // 0: 1 after a committed login
    uint8_t Rights[32];         // 4: right n is bit n mod 8 of byte n div 8
    uint8_t RightsReserved[32]; // 36: cleared with the rights
    uint32_t LastTick;          // 68: last activity, milliseconds of a monotonic clock
    char UserName[64];          // 72
    int32_t Transport;          // 136: TKvSecTransport
    uint8_t ServiceAddress[16]; // 140: sockaddr_in of the service for direct TCP
    char WebHost[64];           // 156: web server for the relay road
    uint16_t WebPort;           // 220 (the upper half of the slot is not read)
    uint16_t WebPortHigh;       // 222
    int32_t HideUserList;       // 224: 1 = the login dialog leaves its user combo empty
    uint32_t NotifyWindowSlot;  // 228: unused; a window is a pointer here (see NotifyWindow)
    uint32_t NotifyMessage;     // 232
    char PasswordSlot[64];      // 236: always zero, the password is not kept
    int32_t Reserved300;        // 300
    int32_t Reserved304;        // 304
    uint64_t NotifyWindow;      // 308: the QObject that receives the notify event
    uint8_t Reserved[708];      // 316
};
#pragma pack(pop)

static_assert(sizeof(TKvSecProcessBlock) == 1024);
static_assert(offsetof(TKvSecProcessBlock, Transport) == 136);
static_assert(offsetof(TKvSecProcessBlock, WebPort) == 220);
static_assert(offsetof(TKvSecProcessBlock, PasswordSlot) == 236);

// "KvGuard" and the process id, formatted once per process.
const std::string &KvSecBlockName();

// Right 0 stands for no right required; numbers outside 0 to 255 are never held.
bool KvSecRightHeld(const uint8_t (&rights)[32], int right);
// True when right1 is 0 or held; otherwise false when right2 is 0; otherwise whether right2 is held.
bool KvSecHasRight(const uint8_t (&rights)[32], int right1, int right2);

// The tick kept as last activity: milliseconds of a monotonic clock, wrapping at 32 bits.
uint32_t KvSecTickCount();
