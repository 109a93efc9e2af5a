// Requests streamed into unnamed files of the spool folder, linked under their number once
// whole and flushed; the acknowledgement goes out only after that.
#include "outside/excellog/ExcelLogServer.h"

#include "platform/system/ReplaceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The number N of a spool file named "request-N.bin"; 0 for any other name.
long long SpoolNumber(const std::string &name) {
    // The size check asks for at least one character between prefix and suffix, so "request-.bin"
    // gives 0, as "request-x.bin" does further down for its letter.
    const std::string prefix = "request-", suffix = ".bin";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // Fifteen digits fit a long long with room to spare, so std::stoll cannot throw out_of_range
    // and the highest number plus one cannot overflow.
    if (digits.size() > 15 || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoll(digits);
}

} // namespace

// Take hands over exactly HeaderBytes bytes by way of Begin; the size check guards other callers,
// since the copies below read up to byte 15. On a false return the header may already be partly
// filled.
bool ReadExcelLogHeader(const std::string &bytes, TExcelLogHeader &header, std::string &error) {
    if (bytes.size() < 16) {
        error = "request shorter than its header";
        return false;
    }
    if (bytes.compare(0, 4, "0000") != 0) {
        error = "not a registration request (no \"0000\" mark)";
        return false;
    }
    // Copied rather than cast, since the text buffer promises no alignment for an int32_t; the
    // bytes are taken in the machine's own order. The fields are signed, so a negative length or
    // count fails the checks below before Begin turns the length into a size_t.
    std::memcpy(&header.Length, bytes.data() + 4, 4);
    std::memcpy(&header.Command, bytes.data() + 8, 4);
    std::memcpy(&header.Count, bytes.data() + 12, 4);
    // The header, the table name's length and the request time come first.
    if (header.Length < 26 || header.Length > TExcelLogServer::MaxRequest) {
        error = "bad request length " + std::to_string(header.Length);
        return false;
    }
    if (header.Command != 2000) {
        error = "unknown command " + std::to_string(header.Command);
        return false;
    }
    if (header.Count < 0) {
        error = "bad record count " + std::to_string(header.Count);
        return false;
    }
    return true;
}

// The clamp matters to Take, which copies FReplyBytes bytes out of an 8-byte array. Accept and
// Take lock FLock themselves; OnClose locks here because Drop expects the caller to hold it.
TExcelLogServer::TExcelLogServer(std::string spoolFolder, int replyBytes)
    : FSpool(std::move(spoolFolder)), FReplyBytes(std::clamp(replyBytes, 0, 8)) {
    FServer.OnAccept = [this](TTcpServer::TClientId client) { Accept(client); };
    FServer.OnRead = [this](TTcpServer::TClientId client, const char *data, size_t length) {
        Take(client, data, length);
    };
    FServer.OnClose = [this](TTcpServer::TClientId client) {
        std::lock_guard<std::mutex> lock(FLock);
        Drop(client);
    };
}

TExcelLogServer::~TExcelLogServer() {
    Stop();
}

// Call it before Start. With request-7.bin and request-x.bin in the spool the highest number is 7,
// so this run begins at 8. FFirst stays there to mark the run's first number while FNext moves on.
bool TExcelLogServer::Listen(const std::string &address, int port) {
    // A restart numbers on after what the spool holds, so no kept request is written over.
    std::error_code ec;
    long long highest = 0;
    if (!FSpool.empty())
        for (const auto &item : std::filesystem::directory_iterator(FSpool, ec))
            highest = std::max(highest, SpoolNumber(item.path().filename().string()));
    FFirst = FNext = highest + 1;
    return FServer.Listen(address, port);
}

// The connection limits and timeouts are copied here, so set them first. MaxPendingBytes is not
// copied: Begin reads it for each request.
void TExcelLogServer::Start() {
    {
        std::lock_guard<std::mutex> lock(FLock);
        FShares.SetShare({MaxConnections, ConnectionsPerAddress});
    }
    FServer.IdleTimeoutMs = IdleTimeoutMs;
    FServer.RequestTimeoutMs = RequestTimeoutMs;
    FServer.Start();
}

// FLock is taken only after the server has stopped, since the callbacks take the same lock. Drop
// erases the entry it is given, so the loop asks for begin() afresh each round instead of walking
// the map.
void TExcelLogServer::Stop() {
    FServer.Stop(); // closes the connections without OnClose
    std::lock_guard<std::mutex> lock(FLock);
    while (!FIncoming.empty())
        Drop(FIncoming.begin()->first);
}

std::vector<std::string> TExcelLogServer::Requests() {
    std::lock_guard<std::mutex> lock(FLock);
    if (FSpool.empty())
        return {FInMemory.begin(), FInMemory.end()};
    std::vector<std::string> requests;
    // FNext is the next number to use, so it is left out: with FFirst 8 and FNext 10, files 8 and
    // 9 are read. A file that can no longer be opened is passed over.
    for (long long n = FFirst; n < FNext; ++n) {
        std::ifstream in(FSpool + "/request-" + std::to_string(n) + ".bin", std::ios::binary);
        if (in)
            requests.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return requests;
}

std::vector<std::string> TExcelLogServer::Refusals() {
    std::lock_guard<std::mutex> lock(FLock);
    return {FRefusals.begin(), FRefusals.end()};
}

size_t TExcelLogServer::Connections() {
    std::lock_guard<std::mutex> lock(FLock);
    return FIncoming.size();
}

size_t TExcelLogServer::PendingBytes() {
    std::lock_guard<std::mutex> lock(FLock);
    return FPendingBytes;
}

// Reads FNext, so the caller holds FLock. In a refusal it gives the number the request would have
// tried next; the number is not used up by that.
std::string TExcelLogServer::NextName() const {
    return "request-" + std::to_string(FNext) + ".bin";
}

// Only an admitted connection gets an entry in FIncoming. Refuse therefore finds nothing to drop
// for the others and gives no share back.
void TExcelLogServer::Accept(TTcpServer::TClientId client) {
    const std::string address = FServer.PeerAddress(client);
    std::lock_guard<std::mutex> lock(FLock);
    switch (FShares.Take(address)) {
    case TShareVerdict::Admit:
        FIncoming[client].Address = address;
        return;
    case TShareVerdict::Full:
        Refuse(client, "more than " + std::to_string(MaxConnections) + " connections at once");
        return;
    case TShareVerdict::AddressFull:
        Refuse(client, "more than " + std::to_string(ConnectionsPerAddress) + " connections at once from " + address);
        return;
    case TShareVerdict::Reserved:
        // With 8 connections allowed the reserve is 2: once 6 are open, an address that already
        // has one is turned away, while a new address still gets in.
        Refuse(client, "the last " + std::to_string(FShares.Share().Reserve()) + " of " +
                           std::to_string(MaxConnections) + " connections are kept for other addresses (" + address +
                           " has some)");
        return;
    }
}

// Data may arrive cut anywhere. For a 40-byte request arriving as 10 and then 30 bytes, the first
// call only fills Head; the second takes 6 more, runs Begin and passes the remaining 24 on as
// body.
void TExcelLogServer::Take(TTcpServer::TClientId client, const char *data, size_t length) {
    std::string ack;
    {
        std::lock_guard<std::mutex> lock(FLock);
        auto it = FIncoming.find(client);
        if (it == FIncoming.end())
            return; // refused, or whole already: what follows is not read
        TIncoming &in = it->second;
        // Length 0 means the header is not in yet; Begin sets it to at least 26. When Begin
        // returns false, Refuse has already erased the entry, so "in" must not be touched again.
        if (in.Length == 0) {
            const size_t take = std::min(length, HeaderBytes - in.Head.size());
            in.Head.append(data, take);
            data += take;
            length -= take;
            if (in.Head.size() < HeaderBytes || !Begin(client, in))
                return;
        }
        // Bytes past the announced length are not part of the request.
        const size_t take = std::min(length, in.Length - in.Got);
        // No descriptor here means there is no spool folder, as Begin refuses the request when the
        // file cannot be opened.
        if (in.File < 0) {
            in.Bytes.append(data, take);
        } else if (!WriteAll(in.File, std::string_view(data, take))) {
            Refuse(client, NextName() + " not kept: cannot write into " + FSpool + ": " + std::strerror(errno));
            return;
        }
        in.Got += take;
        if (in.Got < in.Length)
            return;
        // A request the spool cannot keep is not acknowledged: the sheet would say it was registered.
        std::string error;
        if (!Keep(in, error)) {
            Refuse(client, error);
            return;
        }
        // The acknowledgement: its length and the number of records taken.
        int32_t reply[2] = {8, 0};
        // The count goes back as the header's own four bytes, so it must be copied before Drop
        // erases Head. A request of 2 records is answered with the integers 8 and 2.
        std::memcpy(&reply[1], in.Head.data() + 12, 4);
        ack.assign(reinterpret_cast<const char *>(reply), static_cast<size_t>(FReplyBytes));
        // Dropped before the reply is sent, so later data from this client finds no entry. The
        // spool file has its name by now and outlives its descriptor.
        Drop(client);
    }
    FServer.Send(client, ack);
    FServer.CloseAfterSend(client);
}

bool TExcelLogServer::Begin(TTcpServer::TClientId client, TIncoming &in) {
    TExcelLogHeader header;
    std::string error;
    if (!ReadExcelLogHeader(in.Head, header, error)) {
        Refuse(client, error);
        return false;
    }
    const size_t length = static_cast<size_t>(header.Length);
    // The whole announced length is reserved, not just what has arrived: with 3 MiB announced and
    // a limit of 3 MiB, another 1 MiB is refused even if few bytes have come.
    if (FPendingBytes + length > MaxPendingBytes) {
        Refuse(client, "a request of " + std::to_string(length) + " bytes while " + std::to_string(FPendingBytes) +
                           " bytes are in progress (at most " + std::to_string(MaxPendingBytes) + ")");
        return false;
    }
    // Length and FPendingBytes grow together, because Drop subtracts Length. A refusal above this
    // point subtracts 0, one below it exactly what was added.
    in.Length = length;
    in.Got = in.Head.size();
    FPendingBytes += length;
    if (FSpool.empty()) {
        in.Bytes = in.Head;
        return true;
    }
    // O_TMPFILE makes a file without a name, which vanishes if the process dies. O_EXCL must stay
    // out of the flags, or linkat could not name the file later.
    in.File = ::open(FSpool.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (in.File < 0) {
        Refuse(client, NextName() + " not kept: cannot make a file in " + FSpool + ": " + std::strerror(errno));
        return false;
    }
    if (!WriteAll(in.File, in.Head)) {
        Refuse(client, NextName() + " not kept: cannot write into " + FSpool + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

bool TExcelLogServer::Keep(TIncoming &in, std::string &error) {
    if (FSpool.empty()) {
        FInMemory.push_back(std::move(in.Bytes));
        if (FInMemory.size() > MaxRequestsInMemory)
            FInMemory.pop_front();
        return true;
    }
    // Flushed before it is linked, so a crash cannot leave a numbered file whose contents never
    // reached the disk.
    if (::fsync(in.File) != 0) {
        error = NextName() + " not kept: cannot flush it: " + std::strerror(errno);
        return false;
    }
    // Linking names the file only where no file is: another's request is never replaced.
    const std::string self = "/proc/self/fd/" + std::to_string(in.File);
    // If request-10.bin is already there, linkat fails with EEXIST and 11 is tried. Any other
    // error leaves FNext alone, and the next request tries the same number.
    for (;; ++FNext) {
        const std::string path = FSpool + "/" + NextName();
        // The /proc entry is a symbolic link, so AT_SYMLINK_FOLLOW is needed to link the open file
        // itself.
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
            break;
        if (errno != EEXIST) {
            error = NextName() + " not kept: " + std::strerror(errno);
            return false;
        }
    }
    // The break skipped the loop's own increment, so the number just used is stepped over here.
    ++FNext;
    // The new name is part of the folder, not of the file, so the folder needs a flush of its own.
    const int folder = ::open(FSpool.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

// The caller holds FLock. A TIncoming reference to this client is dead afterwards, so callers
// return at once.
void TExcelLogServer::Refuse(TTcpServer::TClientId client, const std::string &reason) {
    FRefusals.push_back(reason);
    if (FRefusals.size() > MaxRefusalsKept)
        FRefusals.pop_front();
    Drop(client);
    FServer.Close(client);
}

// The caller holds FLock. A client without an entry is ignored, so a close reported after a
// refusal does not give its share or bytes back twice.
void TExcelLogServer::Drop(TTcpServer::TClientId client) {
    auto it = FIncoming.find(client);
    if (it == FIncoming.end())
        return;
    if (it->second.File >= 0)
        ::close(it->second.File); // an unnamed file goes with its descriptor
    FPendingBytes -= it->second.Length;
    FShares.Give(it->second.Address);
    FIncoming.erase(it);
}
