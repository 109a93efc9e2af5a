// The change entries the event grid's tag subscriptions deliver: an int32 position word, then
// an 8-byte double; with bit 31 set a text follows instead (16 ANSI bytes from the core API's
// mode 4, an int16 length and the bytes from the web server's session). The grid's tags are
// numbers, so text entries count as 0.
#pragma once

#include <cstdint>
#include <vector>

struct TTagChange {
    int fIndex = 0;
    double fValue = 0;
};

std::vector<TTagChange> ReadCoreChanges(const void *entries, int32_t count);
std::vector<TTagChange> ReadWebChanges(const void *entries, int32_t count);
