// Request and reply records of the user-security service: little-endian records that begin with
// their own total length; texts are ANSI byte strings. Building never exceeds the record limits
// the service expects, and replies are read only within their own total length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum TKvSecRequestCode : int32_t {
    krOperationLog = 1000,
    krUserList = 2000,
    krLogin = 2001,
    krCommentList = 3000,
};

constexpr size_t kKvSecLoginRequestMax = 1024;
constexpr size_t kKvSecLogEntryMax = 4096;
constexpr size_t kKvSecLoginReplySize = 40;
// Each caller text of a log entry, as the callers' buffers hold them.
constexpr size_t kKvSecLogTextMax = 255;
constexpr size_t kKvSecHostMax = 255;
constexpr size_t kKvSecCommentMax = 255;

struct TKvSecLogEntry {
    int Kind = 0; // the low byte is sent
    std::string Text1;
    int32_t Number = 0;
    std::string Host;
    std::string Text2;
    double Time = 0; // days since 1899-12-30, local time
    std::string Texts3To9[7];
};

std::string KvSecUserListRequest();
std::string KvSecCommentListRequest(int32_t kind);
// False when the two counted texts do not fit the request limit.
bool TryKvSecLoginRequest(const std::string &user, const std::string &password, std::string &request);
// Texts longer than their buffers are cut (never inside a double-byte character), so an entry
// always fits the limit.
std::string KvSecLogEntryRequest(const TKvSecLogEntry &entry);

// Accepted when the reply is exactly 40 bytes with status 0; rights receives the bitmap.
bool KvSecLoginAccepted(const std::string &reply, uint8_t (&rights)[32]);
std::vector<std::string> KvSecUserNames(const std::string &reply);
std::vector<std::string> KvSecComments(const std::string &reply);

// The total length at the start of a record, -1 when fewer than 4 bytes are there.
int32_t KvSecRecordLength(const std::string &bytes);
void KvSecAppendInt32(std::string &out, int32_t value);
int32_t KvSecReadInt32(const char *at);
// Cut to at most maxBytes of ANSI without splitting a double-byte character.
std::string KvSecAnsiCut(const std::string &ansi, size_t maxBytes);
