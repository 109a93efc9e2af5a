// One thread accepts and answers each connection in turn; requests are capped at 1 MiB.
#include "outside/recordservice/RecordService.h"

#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Compared with the length a request announces, before the rest of it is collected.
constexpr uint32_t MaxRequestBytes = 1u << 20;

// Reads four bytes, lowest first; the caller makes sure they are there. The bytes are taken as
// unsigned so that 0x80 and above do not spread a sign, and the top one is widened before its
// shift because it would not fit a signed int.
uint32_t GetU32(const std::string &s, size_t at) {
    const auto *p = reinterpret_cast<const unsigned char *>(s.data() + at);
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Goes from the last byte to the first, so the first one ends up lowest whatever the host's byte
// order; the bits are then copied, not converted.
double GetDouble(const std::string &s, size_t at) {
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i)
        u = u << 8 | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

void PutInt(std::string &out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutDouble(std::string &out, double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

} // namespace

// A request has 28 fixed bytes, four texts and a tail of 20 bytes, hence at least 48. The fields
// are filled while reading, so after false the query may be partly set.
bool ParseRecordQuery(const std::string &request, TServiceQuery &query) {
    if (request.size() < 48 || request.compare(0, 4, "0000") != 0 || GetU32(request, 4) != request.size())
        return false;
    query.Command = static_cast<int32_t>(GetU32(request, 8));
    size_t at = 28;
    std::string *texts[] = {&query.Text1, &query.User, &query.Password, &query.Table};
    for (int i = 0; i < 4; ++i) {
        const size_t n = GetU32(request, 12 + 4 * static_cast<size_t>(i));
        // Texts are filled up to a multiple of four: 5 bytes take 8, 8 bytes stay 8.
        const size_t padded = n + (4 - n % 4) % 4;
        // The first test keeps the subtraction in the second from wrapping below zero; the second
        // leaves room for the flag and the two doubles.
        if (padded > request.size() - at || request.size() - at - padded < 20)
            return false;
        texts[i]->assign(request, at, n);
        at += padded;
    }
    query.BlobFlag = static_cast<int32_t>(GetU32(request, at));
    query.Start = GetDouble(request, at + 4);
    query.End = GetDouble(request, at + 12);
    return at + 20 == request.size();
}

// The body is built first because it collects the string table, which stands before it in the
// reply. Without records the reply is 16 bytes: length, result, string count and record count,
// four each.
std::string BuildRecordReply(const std::vector<TServiceRecord> &records, bool blobs) {
    std::vector<std::string> strings;
    // Equal strings share one entry, so a table name repeated in many records is sent once.
    auto index = [&strings](const std::string &s) {
        for (size_t i = 0; i < strings.size(); ++i)
            if (strings[i] == s)
                return static_cast<uint32_t>(i);
        strings.push_back(s);
        return static_cast<uint32_t>(strings.size() - 1);
    };
    std::string body;
    PutInt(body, static_cast<uint32_t>(records.size()));
    for (const TServiceRecord &r : records) {
        PutInt(body, static_cast<uint32_t>(r.Number));
        PutDouble(body, r.DateTime);
        for (const std::string *t : {&r.Writer, &r.Table, &r.WfCode, &r.WfName, &r.Author, &r.Creator})
            PutInt(body, index(*t));
        PutInt(body, static_cast<uint32_t>(r.Fields.size()));
        for (const TServiceField &f : r.Fields) {
            PutInt(body, index(f.Name));
            body += f.Type;
            switch (f.Type) {
            case 'A':
            case 'M':
                PutInt(body, index(f.Text));
                break;
            case 'S':
                PutInt(body, index(f.Text));
                [[fallthrough]];
            case 'I':
                // Without blobs not even a length is written: the reader has to know which flag it
                // asked with.
                if (blobs) {
                    PutInt(body, static_cast<uint32_t>(f.Bytes.size()));
                    body += f.Bytes;
                }
                break;
            case 'C':
            case 'D':
            case 'H':
            case 'N':
            case 'T':
                PutDouble(body, f.Number);
                break;
            default:
                break;
            }
        }
    }
    std::string reply;
    // Holds the place of the total length, which is filled in at the end and counts its own four
    // bytes.
    PutInt(reply, 0);
    PutInt(reply, 0);
    PutInt(reply, static_cast<uint32_t>(strings.size()));
    for (const std::string &s : strings) {
        PutInt(reply, static_cast<uint32_t>(s.size()));
        reply += s;
    }
    reply += body;
    std::string total;
    PutInt(total, static_cast<uint32_t>(reply.size()));
    reply.replace(0, 4, total);
    return reply;
}

bool TRecordService::Start() {
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (FListen < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port in the address is zero, so the system picks a free one, and getsockname tells
    // which.
    if (::bind(FListen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(FListen, 8) != 0 ||
        ::getsockname(FListen, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        ::close(FListen);
        FListen = -1;
        return false;
    }
    FPort = ntohs(a.sin_port);
    // Started last, since Serve reads the listening socket at once.
    FThread = std::thread([this] { Serve(); });
    return true;
}

void TRecordService::Stop() {
    FStop = true;
    // The thread has to end before its socket is closed. A second call finds nothing to join or
    // close.
    if (FThread.joinable())
        FThread.join();
    if (FListen >= 0)
        ::close(FListen);
    FListen = -1;
}

std::vector<TServiceQuery> TRecordService::Queries() {
    std::lock_guard<std::mutex> lock(FLock);
    return FQueries;
}

std::string TRecordService::Answer(const std::string &request) {
    if (fAnswer)
        return fAnswer(request);
    TServiceQuery query;
    if (!ParseRecordQuery(request, query) || query.Command != 9200) {
        // Eight bytes, the length and result 1, for anything but a well-formed query of command
        // 9200.
        std::string reply;
        PutInt(reply, 8);
        PutInt(reply, 1);
        return reply;
    }
    {
        std::lock_guard<std::mutex> lock(FLock);
        FQueries.push_back(query);
    }
    std::vector<TServiceRecord> found;
    for (const TServiceRecord &r : FRecords)
        if (r.Table == query.Table && query.Start <= r.DateTime && r.DateTime < query.End)
            found.push_back(r);
    return BuildRecordReply(found, query.BlobFlag != 0);
}

void TRecordService::Serve() {
    while (!FStop) {
        pollfd p{FListen, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::string request;
        // Eight bytes are enough to hold the length field at offset 4; from then on the request's
        // own length is waited for.
        size_t wanted = 8;
        char buffer[4096];
        bool complete = false;
        while (!FStop) {
            pollfd q{fd, POLLIN, 0};
            // The short wait lets a silent client's connection notice the stop flag.
            if (::poll(&q, 1, 50) <= 0)
                continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, static_cast<size_t>(n));
            if (wanted == 8 && request.size() >= 8) {
                wanted = GetU32(request, 4);
                if (wanted < 8 || wanted > MaxRequestBytes)
                    break;
            }
            if (request.size() >= wanted) {
                complete = true;
                break;
            }
        }
        if (complete) {
            request.resize(wanted);
            const std::string reply = Answer(request);
            // send may take only part of the reply. An empty reply skips the loop, so the
            // connection closes unanswered.
            for (size_t sent = 0; sent < reply.size();) {
                const ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
        }
        ::close(fd);
    }
}
