// The client side of the local record service: one TCP connection per query, the record query
// (command 9200) out, the whole reply in, the connection closed. Records come back with their
// number, date-time, six texts and typed, named fields.
#pragma once

#include "platform/system/DateTime.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace sheet {

inline const std::string RecordServiceHost = "localhost";
inline const std::string RecordServicePort = "7000";
inline constexpr int32_t RecordQueryCommand = 9200;
// A service that stays silent this long ends the query as a failure.
inline constexpr int RecordServiceTimeoutMs = 30000;
// Replies announcing more are refused before anything is read into memory.
inline constexpr uint32_t MaxRecordReplyBytes = 256u << 20;

// A reply that does not hold what its lengths and indexes say.
class ERecordReplyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A query whose user or password would cross the network in clear: the link has no encryption,
// so credentials go only to a service on this machine. Nothing was sent.
class ERecordCredentialsRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Field type letters: texts (A, M) and numbers (C, D, H, N, T); I carries bytes, S a text and
// bytes.
inline bool IsTextLetter(char c) {
    return c == 'A' || c == 'M';
}
inline bool IsNumberLetter(char c) {
    return c == 'C' || c == 'D' || c == 'H' || c == 'N' || c == 'T';
}

// One named field value of one record.
class TRecItem {
public:
    std::string fAttr;                           // the field name, optionally ":" and a position
    char fch = 0;                                // the type letter
    std::string fstr;                            // A, M, S
    double fdbl = 0;                             // C, D, H, N, T
    std::unique_ptr<std::vector<uint8_t>> fBlob; // I, S when blobs were asked for

    std::string GetAttr() const;
    int GetPos() const;
};

// Writer, table, workflow code, workflow name, author, creator.
using TRecordTexts = std::array<std::string, 6>;
using TRecordCallback = std::function<void(int32_t number, TDateTime dateTime, const TRecordTexts &texts,
                                           const std::vector<TRecItem> &fields)>;

// The request bytes: the four texts UTF-8, each padded with zeros to a multiple of 4.
std::string CommBuildRequest(const std::string &text1, const std::string &user, const std::string &password,
                             const std::string &table, int32_t blobFlag, TDateTime start, TDateTime end);

// 0 or the reply's result code once the whole reply is in; otherwise an error number with
// message set ("error connect 111", ...). A silence of timeoutMs is error ETIMEDOUT.
int CommSendRecv(const std::string &host, const std::string &port, const std::string &request, std::string &message,
                 std::string &reply, int timeoutMs = RecordServiceTimeoutMs);

// Calls back once per record in reply order; ERecordReplyError for a damaged reply (records
// already delivered stay delivered).
void CommParseRecordReply(int32_t blobFlag, const std::string &reply, const TRecordCallback &callback);

// The whole query; an empty host is "localhost". Answers 0 or the failure's number with message
// set, as CommSendRecv; raises ERecordReplyError for a damaged reply, and
// ERecordCredentialsRefused before connecting when a user or password would go to a host that
// is not this machine.
int CommQueryRecords(const std::string &host, const std::string &text1, const std::string &user,
                     const std::string &password, const std::string &table, int32_t blobFlag, TDateTime start,
                     TDateTime end, const TRecordCallback &callback, std::string &message,
                     const std::string &port = RecordServicePort, int timeoutMs = RecordServiceTimeoutMs);

} // namespace sheet
