// Request and reply bytes are little-endian; texts carry their byte length before them.
#include "sheet/report/data/RecordLink.h"

#include "platform/net/Socket.h"

#include <cerrno>
#include <cstring>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sheet {

namespace {

// Shifts rather than copies memory, so the byte order does not depend on the machine: 300 is
// written as 2C 01 00 00.
void PutInt(std::string &out, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

// Sends the bit pattern of the double, lowest byte first.
void PutDouble(std::string &out, double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

// Fills up to a multiple of 4 with zero bytes: 5 bytes get 3 more, 8 get none thanks to the outer
// modulo. The length sent beforehand is that of the text without the filling.
void PutPadded(std::string &out, const std::string &text) {
    out += text;
    out.append((4 - text.size() % 4) % 4, '\0');
}

// A cursor over the reply in which each read goes through Take, so a short reply ends in
// ERecordReplyError instead of a read past its end. It holds a reference, so the reply must
// outlive it.
class TReplyReader {
public:
    explicit TReplyReader(const std::string &bytes) : FBytes(bytes) {}
    size_t Position = 0;

    const char *Take(size_t n, const char *what) {
        // Compares with what is left instead of adding n to Position, a sum that could overflow;
        // this relies on Position not being past the end.
        if (n > FBytes.size() - Position)
            throw ERecordReplyError(std::string("the record service's reply ends inside ") + what);
        const char *p = FBytes.data() + Position;
        Position += n;
        return p;
    }
    int32_t Int(const char *what) {
        const auto *p = reinterpret_cast<const unsigned char *>(Take(4, what));
        // The top byte is widened to unsigned before its shift, since as an int it could run into
        // the sign bit. Four bytes FF give -1.
        return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
    }
    double Double(const char *what) {
        const auto *p = reinterpret_cast<const unsigned char *>(Take(8, what));
        uint64_t u = 0;
        for (int i = 7; i >= 0; --i)
            u = u << 8 | p[i];
        double v;
        std::memcpy(&v, &u, 8);
        return v;
    }
    // A length that the rest of the reply must hold.
    size_t Length(const char *what) {
        const int32_t n = Int(what);
        // The sign is tested before the cast, which would turn a negative length into a huge one.
        if (n < 0 || static_cast<size_t>(n) > FBytes.size() - Position)
            throw ERecordReplyError(std::string("the record service's reply has a bad length for ") + what);
        return static_cast<size_t>(n);
    }

private:
    const std::string &FBytes;
};

// Indexes count from 0. The reference points into the string table, which must stay unchanged
// while it is in use.
const std::string &StringAt(const std::vector<std::string> &strings, int32_t index, const char *what) {
    if (index < 0 || static_cast<size_t>(index) >= strings.size())
        throw ERecordReplyError("the record service's reply names string " + std::to_string(index) + " of " +
                                std::to_string(strings.size()) + " for " + what);
    return strings[static_cast<size_t>(index)];
}

// Closes the socket on each way out of CommSendRecv; -1 means that there is none to close.
class TSocket {
public:
    int fd = -1;
    ~TSocket() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Waits until fd is ready for events; false with errno ETIMEDOUT after timeoutMs.
bool WaitReady(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    for (;;) {
        // A positive result also covers an error or hang-up on the socket; the caller's next call
        // on it then reports which. A wait broken by a signal starts again with the full
        // timeoutMs.
        const int rc = ::poll(&p, 1, timeoutMs);
        if (rc > 0)
            return true;
        if (rc == 0) {
            errno = ETIMEDOUT;
            return false;
        }
        if (errno != EINTR)
            return false;
    }
}

// For a non-blocking socket, where connect usually returns at once with EINPROGRESS. Becoming
// writable only says that the attempt is over, so SO_ERROR is asked how it ended, and its value
// goes into errno for the caller to report.
bool ConnectWithin(int fd, const addrinfo &a, int timeoutMs) {
    if (::connect(fd, a.ai_addr, a.ai_addrlen) == 0)
        return true;
    if (errno != EINPROGRESS)
        return false;
    if (!WaitReady(fd, POLLOUT, timeoutMs))
        return false;
    int error = 0;
    socklen_t len = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
        return false;
    errno = error;
    return error == 0;
}

} // namespace

// The part before the first colon, or the whole text when there is none: "A:12" gives "A".
std::string TRecItem::GetAttr() const {
    return fAttr.substr(0, fAttr.find(':'));
}

// The number after the first colon: "A:12" gives 12. No colon, no leading number or one too large
// for an int gives 0.
int TRecItem::GetPos() const {
    const size_t colon = fAttr.find(':');
    if (colon == std::string::npos)
        return 0;
    try {
        return std::stoi(fAttr.substr(colon + 1));
    } catch (const std::exception &) {
        return 0;
    }
}

// Lays out a 4-character mark, the total length, the command, four text lengths, the four padded
// texts, the blob flag and the two times. With all texts empty that is 12 + 16 + 4 + 16 = 48
// bytes; a text of 5 characters adds 8.
std::string CommBuildRequest(const std::string &text1, const std::string &user, const std::string &password,
                             const std::string &table, int32_t blobFlag, TDateTime start, TDateTime end) {
    std::string out;
    out.append("0000");
    // Holds the place of the total length, which is known only at the end and counts the whole
    // request, these bytes included.
    PutInt(out, 0);
    PutInt(out, RecordQueryCommand);
    // Both loops must name the texts in the same order, as only the position tells which length
    // belongs to which text.
    for (const std::string *t : {&text1, &user, &password, &table})
        PutInt(out, static_cast<int32_t>(t->size()));
    for (const std::string *t : {&text1, &user, &password, &table})
        PutPadded(out, *t);
    PutInt(out, blobFlag);
    PutDouble(out, start);
    PutDouble(out, end);
    std::string total;
    PutInt(total, static_cast<int32_t>(out.size()));
    out.replace(4, 4, total);
    return out;
}

// Returns the result number from the reply's header, or an error number when the link itself
// failed. Only a link failure writes message, which lets CommQueryRecords tell the two apart.
int CommSendRecv(const std::string &host, const std::string &port, const std::string &request, std::string &message,
                 std::string &reply, int timeoutMs) {
    reply.clear();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    if (rc != 0) {
        // EAI_SYSTEM only says that the cause is in errno.
        const int number = rc == EAI_SYSTEM ? errno : rc;
        message = "error getaddrinfo " + std::to_string(number);
        return number;
    }
    TSocket s;
    int lastError = ECONNREFUSED;
    // Tries the addresses in the order found until one connects; timeoutMs applies to each
    // attempt, not to all together.
    for (addrinfo *a = found; a; a = a->ai_next) {
        s.fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (s.fd < 0) {
            lastError = errno;
            continue;
        }
        if (ConnectWithin(s.fd, *a, timeoutMs))
            break;
        // Saved before close, which may overwrite errno.
        lastError = errno;
        ::close(s.fd);
        // Marks the socket as gone, so that the destructor does not close the number again and the
        // test after the loop sees the failure.
        s.fd = -1;
    }
    ::freeaddrinfo(found);
    if (s.fd < 0) {
        message = "error connect " + std::to_string(lastError);
        return lastError;
    }
    for (size_t sent = 0; sent < request.size();) {
        // May take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection closed
        // by the other side into an EPIPE error instead of a signal that would end the process.
        const ssize_t n = ::send(s.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        // A full send buffer is waited out. If that wait fails, its errno, such as ETIMEDOUT, is
        // what gets reported below.
        if (n < 0 && (errno == EAGAIN || errno == EINTR) && WaitReady(s.fd, POLLOUT, timeoutMs))
            continue;
        const int number = n == 0 ? EPIPE : errno;
        message = "error send " + std::to_string(number);
        return number;
    }
    // Enough for the header; its first four bytes then give the full length, header included.
    size_t wanted = 8;
    char buffer[4096];
    while (reply.size() < wanted) {
        const ssize_t n = WaitReady(s.fd, POLLIN, timeoutMs) ? ::recv(s.fd, buffer, sizeof buffer, 0) : -1;
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int number = n == 0 ? ECONNRESET : errno;
            message = (reply.size() < 8 ? "error recv1 " : "error recv2 ") + std::to_string(number);
            return number;
        }
        const bool header = reply.size() < 8;
        reply.append(buffer, static_cast<size_t>(n));
        // The header may arrive in pieces, so the length is read once, when the eighth byte is in.
        // The bounds are checked before more is gathered.
        if (header && reply.size() >= 8) {
            const auto *p = reinterpret_cast<const unsigned char *>(reply.data());
            const uint32_t total = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
            if (total < 8 || total > MaxRecordReplyBytes) {
                message = "error recv2 " + std::to_string(EPROTO);
                return EPROTO;
            }
            wanted = total;
        }
    }
    // The last recv may have brought bytes beyond the announced length; they are cut off.
    reply.resize(wanted);
    const auto *p = reinterpret_cast<const unsigned char *>(reply.data() + 4);
    return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// Reads the string table first, because records and fields refer to their texts by index into it.
// Records are handed on as they are read, so callback may already have had some when a later one
// throws. blobFlag must be the one sent with the request, as it decides whether field bytes are
// expected.
void CommParseRecordReply(int32_t blobFlag, const std::string &reply, const TRecordCallback &callback) {
    TReplyReader r(reply);
    r.Position = 8;
    if (reply.size() < 8)
        throw ERecordReplyError("the record service's reply is shorter than its header");
    const int32_t stringCount = r.Int("the string count");
    // Each string takes at least its 4-byte length.
    if (stringCount < 0 || static_cast<size_t>(stringCount) > (reply.size() - r.Position) / 4)
        throw ERecordReplyError("the record service's reply has a bad string count");
    std::vector<std::string> strings;
    strings.reserve(static_cast<size_t>(stringCount));
    for (int32_t i = 0; i < stringCount; ++i) {
        const size_t n = r.Length("a string");
        // Unlike the texts of a request, these follow each other without filling.
        strings.emplace_back(r.Take(n, "a string"), n);
    }
    // Not used to reserve memory: a count larger than the reply holds simply runs into the
    // reader's error at the first missing record.
    const int32_t recordCount = r.Int("the record count");
    if (recordCount < 0)
        throw ERecordReplyError("the record service's reply has a bad record count");
    std::vector<TRecItem> fields;
    for (int32_t k = 0; k < recordCount; ++k) {
        const int32_t number = r.Int("a record");
        const double dateTime = r.Double("a record");
        TRecordTexts texts;
        for (std::string &t : texts)
            t = StringAt(strings, r.Int("a record"), "a record text");
        const int32_t fieldCount = r.Int("a record");
        if (fieldCount < 0)
            throw ERecordReplyError("the record service's reply has a bad field count");
        fields.clear();
        for (int32_t f = 0; f < fieldCount; ++f) {
            TRecItem item;
            item.fAttr = StringAt(strings, r.Int("a field"), "a field name");
            // The letter decides what follows: a double for number letters, a string index for
            // text letters and 'S', and, with blobFlag set, a length and bytes for 'S' and 'I'.
            item.fch = *r.Take(1, "a field");
            if (IsNumberLetter(item.fch)) {
                item.fdbl = r.Double("a field");
            } else if (IsTextLetter(item.fch) || item.fch == 'S' || item.fch == 'I') {
                if (item.fch != 'I')
                    item.fstr = StringAt(strings, r.Int("a field"), "a field text");
                if (blobFlag && (item.fch == 'I' || item.fch == 'S')) {
                    const size_t n = r.Length("a field's bytes");
                    const char *p = r.Take(n, "a field's bytes");
                    item.fBlob = std::make_unique<std::vector<uint8_t>>(p, p + n);
                }
            } else {
                continue; // an unknown letter carries nothing and the field is not kept
            }
            fields.push_back(std::move(item));
        }
        // The fields vector is cleared and filled again for the next record, so its contents last
        // only for this call.
        callback(number, dateTime, texts, fields);
    }
}

int CommQueryRecords(const std::string &host, const std::string &text1, const std::string &user,
                     const std::string &password, const std::string &table, int32_t blobFlag, TDateTime start,
                     TDateTime end, const TRecordCallback &callback, std::string &message, const std::string &port,
                     int timeoutMs) {
    const std::string target = host.empty() ? RecordServiceHost : host;
    // Checked before any connection is made, and against the host after the default was put in, so
    // an empty host is judged by RecordServiceHost.
    if ((!user.empty() || !password.empty()) && !IsLoopbackHost(target))
        throw ERecordCredentialsRefused("the user and password would cross the network in clear to " + target +
                                        ": the record service link has no encryption, so a login goes only to a "
                                        "service on this machine (\"SERVER: localhost\", or a tunnel to it)");
    std::string reply;
    const int rc = CommSendRecv(target, port, CommBuildRequest(text1, user, password, table, blobFlag, start, end),
                                message, reply, timeoutMs);
    // A nonzero result skips the parsing, so callback is not called at all in that case.
    if (rc != 0) {
        if (message.empty())
            message = "the record service answered with result " + std::to_string(rc);
        return rc;
    }
    CommParseRecordReply(blobFlag, reply, callback);
    return 0;
}

} // namespace sheet
