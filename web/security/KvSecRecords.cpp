// Building and reading the user-security records byte by byte, independent of host byte order.
#include "web/security/KvSecRecords.h"

#include <cstring>

namespace {

bool IsShiftJisLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

void AppendUInt16(std::string &out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

uint16_t ReadUInt16(const char *at) {
    auto *p = reinterpret_cast<const unsigned char *>(at);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void AppendText(std::string &out, const std::string &text) {
    out.append(text.c_str()); // up to an embedded NUL, as the service reads it
    out.push_back('\0');
}

void SetLength(std::string &record) {
    int32_t length = static_cast<int32_t>(record.size());
    for (int i = 0; i < 4; ++i)
        record[i] = static_cast<char>((static_cast<uint32_t>(length) >> (8 * i)) & 0xFF);
}

std::string Header(int32_t code) {
    std::string record;
    KvSecAppendInt32(record, 0);
    KvSecAppendInt32(record, code);
    return record;
}

} // namespace

void KvSecAppendInt32(std::string &out, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

int32_t KvSecReadInt32(const char *at) {
    auto *p = reinterpret_cast<const unsigned char *>(at);
    return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

int32_t KvSecRecordLength(const std::string &bytes) {
    return bytes.size() < 4 ? -1 : KvSecReadInt32(bytes.data());
}

std::string KvSecAnsiCut(const std::string &ansi, size_t maxBytes) {
    size_t length = strnlen(ansi.c_str(), ansi.size());
    if (length <= maxBytes)
        return ansi.substr(0, length);
    size_t end = 0;
    while (end < length) {
        size_t step = IsShiftJisLead(static_cast<unsigned char>(ansi[end])) ? 2 : 1;
        if (end + step > maxBytes)
            break;
        end += step;
    }
    return ansi.substr(0, end);
}

std::string KvSecUserListRequest() {
    std::string record = Header(krUserList);
    SetLength(record);
    return record;
}

std::string KvSecCommentListRequest(int32_t kind) {
    std::string record = Header(krCommentList);
    KvSecAppendInt32(record, kind);
    SetLength(record);
    return record;
}

bool TryKvSecLoginRequest(const std::string &user, const std::string &password, std::string &request) {
    std::string u = user.c_str(), p = password.c_str();
    if (8 + 2 + u.size() + 1 + 2 + p.size() + 1 > kKvSecLoginRequestMax)
        return false;
    request = Header(krLogin);
    AppendUInt16(request, static_cast<uint16_t>(u.size() + 1));
    AppendText(request, u);
    AppendUInt16(request, static_cast<uint16_t>(p.size() + 1));
    AppendText(request, p);
    SetLength(request);
    return true;
}

std::string KvSecLogEntryRequest(const TKvSecLogEntry &entry) {
    std::string record = Header(krOperationLog);
    record.push_back(static_cast<char>(entry.Kind & 0xFF));
    record.push_back('\0');
    AppendText(record, KvSecAnsiCut(entry.Text1, kKvSecLogTextMax));
    KvSecAppendInt32(record, entry.Number);
    record.append("0", 2);
    AppendText(record, KvSecAnsiCut(entry.Host, kKvSecHostMax));
    AppendText(record, KvSecAnsiCut(entry.Text2, kKvSecLogTextMax));
    char time[8];
    std::memcpy(time, &entry.Time, 8); // IEEE double, little-endian on every host we build for
    record.append(time, 8);
    for (const std::string &text : entry.Texts3To9)
        AppendText(record, KvSecAnsiCut(text, kKvSecLogTextMax));
    SetLength(record);
    return record;
}

bool KvSecLoginAccepted(const std::string &reply, uint8_t (&rights)[32]) {
    if (reply.size() != kKvSecLoginReplySize || KvSecRecordLength(reply) != static_cast<int32_t>(kKvSecLoginReplySize))
        return false;
    if (KvSecReadInt32(reply.data() + 4) != 0)
        return false;
    std::memcpy(rights, reply.data() + 8, 32);
    return true;
}

std::vector<std::string> KvSecUserNames(const std::string &reply) {
    std::vector<std::string> names;
    int32_t total = KvSecRecordLength(reply);
    if (total < 8)
        return names;
    size_t end = std::min(reply.size(), static_cast<size_t>(total));
    int32_t count = KvSecReadInt32(reply.data() + 4);
    size_t at = 8;
    for (int32_t i = 0; i < count && at + 2 <= end; ++i) {
        uint16_t n = ReadUInt16(reply.data() + at);
        at += 2;
        if (at + n > end)
            break;
        names.emplace_back(reply.c_str() + at, strnlen(reply.data() + at, n));
        at += n;
    }
    return names;
}

std::vector<std::string> KvSecComments(const std::string &reply) {
    std::vector<std::string> comments;
    int32_t total = KvSecRecordLength(reply);
    if (total < 8)
        return comments;
    size_t end = std::min(reply.size(), static_cast<size_t>(total));
    int32_t count = KvSecReadInt32(reply.data() + 4);
    size_t at = 8;
    for (int32_t i = 0; i < count && at < end; ++i) {
        size_t tab = reply.find('\t', at);
        if (tab == std::string::npos || tab >= end)
            break;
        comments.push_back(KvSecAnsiCut(reply.substr(at, tab - at), kKvSecCommentMax));
        at = tab + 1;
    }
    return comments;
}
