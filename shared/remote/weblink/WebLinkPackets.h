// The packets of the live link with the suite's web server: the subscription a client posts,
// the reply header that answers it with tag ids, the change packets that follow, and the
// write request. All integers are 32-bit little-endian; names travel in the ANSI code page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Sizes a peer may announce before anything is gathered for them.
constexpr uint32_t MaxChangePacketBytes = 16u * 1024 * 1024;
uint32_t MaxLinkHeaderBytes(size_t tagCount);

// The IPv4 address of the client machine (CLIENTNAME unless it is "Console", else the host
// name) in network byte order, or the 24-bit hash of the name when it does not resolve.
uint32_t ClientAddress();
std::string ClientMachineName();
uint32_t ClientNameHash(const std::string &name);

std::string BuildSubscriptionPacket(uint32_t clientAddress, const std::string &documentNameAnsi,
                                    const std::vector<std::string> &tagNamesAnsi);
// Tag names from the subscriber's table: count entries of stride bytes, each with a
// zero-terminated name at nameOffset (read no further than the entry's end).
std::vector<std::string> TableTagNames(const void *base, int count, int stride, int nameOffset);

std::string BuildWriteRequest(int count, const void *values, const int32_t *ids, int dataLength);

// Checks a complete change packet: its length, its entry count and that every entry lies
// inside it and names a subscribed tag, and gives its entries in the short form subscribers
// walk (a text as 16 bytes). The server sends texts as 16 bytes on /CONNECT and, on /CONNECT_LS
// and /POLLING, as a 16-bit length (text and NUL) and the text: longStrings reads that form.
bool ReadChangePacket(const std::string &packet, size_t tagCount, bool longStrings, int32_t &entryCount,
                      std::string &entries);

int32_t ReadLE32(const std::string &data, size_t at);
void AppendLE32(std::string &out, int32_t value);
