// Packet building and checking of the live link. Replies are checked here, before any
// subscriber sees them, so that a lying length or count never reaches a callback.
#include "shared/remote/weblink/WebLinkPackets.h"

#include "platform/net/Socket.h"
#include "platform/system/CodePage.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

// Builds the byte strings a client posts to subscribe or to write, and turns a received change
// packet into entries a subscriber can walk. Integers go through AppendLE32 and ReadLE32, so their
// byte order does not depend on the host. TableTagNames yields the list that
// BuildSubscriptionPacket takes, and ClientAddress the address in front of it. Nothing is kept
// between calls.
uint32_t MaxLinkHeaderBytes(size_t tagCount) {
    return static_cast<uint32_t>(20 + 8 * tagCount + 65536);
}

// The caller must make sure that four bytes exist from at on, as nothing is checked here;
// ReadChangePacket compares sizes before each read.
int32_t ReadLE32(const std::string &data, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(data[at + static_cast<size_t>(i)]);
    return static_cast<int32_t>(v);
}

void AppendLE32(std::string &out, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
}

std::string ClientMachineName() {
    if (const char *client = std::getenv("CLIENTNAME")) {
        std::string name = std::string(client).substr(0, 255);
        if (!name.empty() && strcasecmp(name.c_str(), "Console") != 0)
            return name;
    }
    char host[256] = {0};
    gethostname(host, sizeof host - 1);
    return host;
}

uint32_t ClientNameHash(const std::string &name) {
    uint32_t h = 0;
    // Unsigned overflow wraps, so a name of any length can be hashed; AB gives 65 * 137 + 66 =
    // 8971.
    for (unsigned char c : name)
        h = h * 137 + c;
    return h & 0xffffff;
}

uint32_t ClientAddress() {
    std::string name = ClientMachineName();
    in_addr address{};
    if (!name.empty() && ResolveIPv4(name, address)) {
        uint32_t raw;
        std::memcpy(&raw, &address, 4); // keeps network byte order
        return raw;
    }
    return ClientNameHash(name);
}

std::string BuildSubscriptionPacket(uint32_t clientAddress, const std::string &documentNameAnsi,
                                    const std::vector<std::string> &tagNamesAnsi) {
    std::string document = documentNameAnsi.empty() ? std::string("NONAME") : documentNameAnsi;
    std::string body;
    // Copied as it lies in memory and not through AppendLE32, which keeps a resolved address in
    // network byte order on any host.
    body.append(reinterpret_cast<const char *>(&clientAddress), 4);
    AppendLE32(body, static_cast<int32_t>(document.size() + 1));
    body += document;
    body += '\0';
    AppendLE32(body, static_cast<int32_t>(tagNamesAnsi.size()));
    for (const std::string &name : tagNamesAnsi) {
        // 65534 characters and the NUL make 65535, the most the 16-bit length can hold; a longer
        // name is cut.
        std::string bounded = name.substr(0, 65534);
        uint16_t length = static_cast<uint16_t>(bounded.size() + 1);
        body += static_cast<char>(length & 0xff);
        body += static_cast<char>(length >> 8);
        body += bounded;
        body += '\0';
    }
    std::string packet = "Kv";
    packet += std::string(2, '\0');
    // Counts the body only, not these first 8 bytes: for doc.kgr and the single tag T1 it is 4 + 4
    // + 8 + 4 + 5 = 25 in a packet of 33.
    AppendLE32(packet, static_cast<int32_t>(body.size()));
    return packet + body;
}

std::vector<std::string> TableTagNames(const void *base, int count, int stride, int nameOffset) {
    std::vector<std::string> names;
    if (!base || count <= 0 || stride <= 0 || nameOffset < 0 || nameOffset >= stride)
        return names;
    const char *p = static_cast<const char *>(base);
    for (int i = 0; i < count; ++i) {
        const char *name = p + static_cast<size_t>(i) * static_cast<size_t>(stride) + nameOffset;
        names.emplace_back(name, strnlen(name, static_cast<size_t>(stride - nameOffset)));
    }
    return names;
}

std::string BuildWriteRequest(int count, const void *values, const int32_t *ids, int dataLength) {
    std::string request;
    AppendLE32(request, 16 + 4 * count + dataLength);
    AppendLE32(request, 1);
    AppendLE32(request, count);
    AppendLE32(request, dataLength);
    for (int i = 0; i < count; ++i)
        AppendLE32(request, ids[i]);
    request.append(static_cast<const char *>(values), static_cast<size_t>(dataLength));
    return request;
}

bool ReadChangePacket(const std::string &packet, size_t tagCount, bool longStrings, int32_t &entryCount,
                      std::string &entries) {
    entries.clear();
    // The size test comes first because ReadLE32 would read past the end of a shorter packet. The
    // announced length includes the 12-byte head and must match exactly.
    if (packet.size() < 12 || static_cast<uint32_t>(ReadLE32(packet, 0)) != packet.size())
        return false;
    entryCount = ReadLE32(packet, 8);
    if (entryCount < 0)
        return false;
    size_t at = 12;
    for (int32_t i = 0; i < entryCount; ++i) {
        // at never passes the end, since each step forward is checked first, so this subtraction
        // cannot wrap.
        if (packet.size() - at < 4)
            return false;
        uint32_t index = static_cast<uint32_t>(ReadLE32(packet, at));
        // Bit 31 marks a text and the other bits are the position in the tag list, so the mark is
        // masked off before the comparison.
        if ((index & 0x7fffffffu) >= tagCount)
            return false;
        if (!(index & 0x80000000u) || !longStrings) {
            size_t length = (index & 0x80000000u) ? 20 : 12;
            if (packet.size() - at < length)
                return false;
            entries.append(packet, at, length);
            at += length;
            continue;
        }
        if (packet.size() - at < 6)
            return false;
        size_t n = static_cast<unsigned char>(packet[at + 4]) |
                   static_cast<size_t>(static_cast<unsigned char>(packet[at + 5])) << 8;
        if (packet.size() - at - 6 < n)
            return false;
        std::string_view text(packet.data() + at + 6, n);
        // Without a NUL find gives npos and the minimum becomes 16. A text of 16 or more
        // characters fills its field with no NUL behind it.
        text = text.substr(0, std::min(text.find('\0'), size_t{16}));
        entries.append(packet, at, 4);
        entries.append(text);
        entries.append(16 - text.size(), '\0');
        at += 6 + n;
    }
    return true;
}
