// The packed change entries of the engine's tag subscriptions: an int32 position word, then an
// 8-byte double, or, with bit 31 set, a text. The core API (mode 6) sends an int16 byte count and
// that many ANSI bytes ending in NUL; the web link hands over entries it has checked with 16
// inline ANSI bytes per text, and is read that way so that no entry reaches past its packet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TTagChange {
    int32_t fIndex = 0; // position in the subscribed list
    bool fbText = false;
    double fValue = 0;
    std::string fAnsi; // text entries: the bytes up to the first NUL
};

// Reads count entries from data. Entries announcing a negative text length end the reading.
enum class TChangeLayout { Core, Web };

std::vector<TTagChange> ReadTagChanges(const void *data, int32_t count, TChangeLayout layout);
