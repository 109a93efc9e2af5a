// The stand-in video service's two ways in and its clip replies.
#include "outside/videoserver/VideoServer.h"

#include "platform/net/ContentLength.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

// A clip leaves in pieces of this size, the next once the client has taken most of the last.
constexpr size_t ClipPiece = 256 * 1024;

// Little-endian: bytes 1C 00 00 00 give 28. There is no bounds check, so callers first make sure
// that at + 4 bytes exist.
std::uint32_t Get32(const std::string &m, size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | std::uint8_t(m[at + size_t(i)]);
    return v;
}

void Put32(std::string &m, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        m[at + size_t(i)] = char((v >> (8 * i)) & 255);
}

// The name becomes part of a file path: with no slash and no leading dot, "CAM1" passes while
// "../CAM1" and ".." do not.
bool SafeCamera(const std::string &name) {
    if (name.empty() || name[0] == '.')
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
            return false;
    return true;
}

} // namespace

// Handlers and timeouts are handed over before listening begins, so changing the timeout fields
// later has no effect on a running server.
bool TVideoServer::Start(int port, const std::string &address) {
    FServer.OnRead = [this](long long client, const char *data, size_t length) { OnRead(client, data, length); };
    FServer.OnWritten = [this](long long client, size_t left) {
        if (left < ClipPiece)
            QueueClip(client);
    };
    FServer.OnClose = [this](long long client) {
        FIn.erase(client);
        EndClip(client);
    };
    FServer.RequestTimeoutMs = RequestTimeoutMs;
    FServer.IdleTimeoutMs = IdleTimeoutMs;
    if (!FServer.Listen(address, port))
        return false;
    FServer.Start();
    return true;
}

// FServer stops first because FIn and FClips belong to its loop thread and have no lock. Clearing
// the maps lets the destructor call this again without closing a descriptor twice.
void TVideoServer::Stop() {
    FServer.Stop();
    for (auto &[client, clip] : FClips)
        ::close(clip.Fd);
    FClips.clear();
    FIn.clear();
}

std::vector<TVideoRequest> TVideoServer::Requests() {
    std::lock_guard<std::mutex> lock(FLock);
    return std::vector<TVideoRequest>(FRequests.begin(), FRequests.end());
}

std::string TVideoServer::Answer(const std::string &r, TClip &clip) {
    if (r.size() < 12 || r.compare(0, 4, std::string("KV\0\0", 4)) != 0)
        return {};
    std::uint32_t total = Get32(r, 4), n = Get32(r, 8);
    // The layout is magic, total, name length, name, 8-byte start, 4-byte duration: "CAM1" makes
    // 24 + 4 = 28. Testing n first keeps 24 + n from wrapping, and the size test keeps the reads
    // below in bounds.
    if (n > 1024 || total != 24 + n || r.size() < total)
        return {};
    TVideoRequest request;
    request.Camera = r.substr(12, n);
    std::memcpy(&request.Start, r.data() + 12 + n, 8);
    request.Duration = int(Get32(r, 20 + n));
    struct stat st {};
    // A refused name or missing file leaves Fd at -1 and Left at 0, yet the request is still
    // recorded and gets a head.
    if (SafeCamera(request.Camera)) {
        clip.Fd = ::open((FFolder + "/" + request.Camera + ".mp4").c_str(), O_RDONLY | O_CLOEXEC);
        // Opening a directory read-only succeeds, so the file type is checked too.
        if (clip.Fd >= 0 && (::fstat(clip.Fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(clip.Fd);
            clip.Fd = -1;
        }
        clip.Left = clip.Fd >= 0 ? st.st_size : 0;
    }
    {
        std::lock_guard<std::mutex> lock(FLock);
        FRequests.push_back(request);
        if (FRequests.size() > KeptRequests)
            FRequests.pop_front();
    }
    std::string head(8, '\0');
    head[0] = 'K', head[1] = 'V';
    // A clip of 20012 bytes is announced as 20020, since the head counts itself.
    Put32(head, 4, std::uint32_t(8 + clip.Left + AnnounceExtra));
    return head;
}

void TVideoServer::Reply(long long client, std::string head, TClip clip) {
    FServer.Send(client, std::move(head));
    if (clip.Fd < 0) {
        FServer.CloseAfterSend(client);
        return;
    }
    // From here the map entry owns the descriptor, and EndClip() or Stop() closes it.
    FClips[client] = clip;
    QueueClip(client);
}

// Called once by Reply() and then from OnWritten, so a 600 KiB clip leaves as 256, 256 and 88 KiB.
// Clients without a clip are ignored, as OnWritten also fires for plain replies.
void TVideoServer::QueueClip(long long client) {
    auto it = FClips.find(client);
    if (it == FClips.end())
        return;
    TClip &clip = it->second;
    std::string piece(static_cast<size_t>(std::min<long long>(clip.Left, ClipPiece)), '\0');
    ssize_t n = piece.empty() ? 0 : ::pread(clip.Fd, piece.data(), piece.size(), clip.Offset);
    // A failed read gives -1 and lands here as well; an empty file gives 0 of 0 and goes on to the
    // normal end.
    if (n < static_cast<ssize_t>(piece.size())) {
        // The clip shrank or failed while sent: the announced length cannot be kept.
        EndClip(client);
        FServer.Close(client);
        return;
    }
    clip.Offset += n;
    clip.Left -= n;
    FServer.Send(client, std::move(piece));
    if (clip.Left == 0) {
        EndClip(client);
        FServer.CloseAfterSend(client);
    }
}

void TVideoServer::EndClip(long long client) {
    auto it = FClips.find(client);
    if (it == FClips.end())
        return;
    ::close(it->second.Fd);
    FClips.erase(it);
}

// Input may arrive in fragments, so it gathers in FIn until a request is whole. An unfinished
// "POST" is not yet taken for HTTP, but being under 8 bytes it just waits in the binary branch.
void TVideoServer::OnRead(long long client, const char *data, size_t length) {
    if (FClips.count(client))
        return; // bytes after the request are dropped
    std::string &in = FIn[client];
    in.append(data, length);
    TClip clip;
    if (in.rfind("POST ", 0) == 0) {
        size_t end = in.find("\r\n\r\n");
        if (end == std::string::npos && in.size() > MaxRequestBytes) {
            FIn.erase(client);
            FServer.Send(client, "HTTP/1.0 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
            FServer.CloseAfterSend(client);
            return;
        }
        if (end == std::string::npos)
            return;
        long long bodyLength = 0;
        if (ReadContentLength(std::string_view(in).substr(0, end), bodyLength) == TContentLength::Invalid) {
            FIn.erase(client);
            FServer.Send(client, "HTTP/1.0 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
            FServer.CloseAfterSend(client);
            return;
        }
        if (bodyLength > static_cast<long long>(MaxRequestBytes)) {
            FIn.erase(client);
            FServer.Send(client, "HTTP/1.0 413 Request Entity Too Large\r\nContent-Length: 0\r\n\r\n");
            FServer.CloseAfterSend(client);
            return;
        }
        if (in.size() < end + 4 + static_cast<size_t>(bodyLength))
            return;
        // The path must stand before the first line break, so a later header that mentions it does
        // not count.
        bool path = in.find(" /KvSVmsServer ") != std::string::npos && in.find(" /KvSVmsServer ") < in.find("\r\n");
        std::string head = path ? Answer(in.substr(end + 4, bodyLength), clip) : std::string();
        FIn.erase(client);
        if (head.empty()) {
            FServer.Send(client, "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            FServer.CloseAfterSend(client);
            return;
        }
        // AnnounceExtra is only in the inner head; Content-Length states the bytes really to be
        // sent.
        Reply(client,
              "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                  std::to_string(head.size() + clip.Left) + "\r\n\r\n" + head,
              clip);
        return;
    }
    if (in.size() < 8)
        return;
    // A declared total of 2048 or more is not waited for: Answer() accepts at most 24 + 1024 and
    // refuses it at once.
    if (in.size() < Get32(in, 4) && Get32(in, 4) < 2048)
        return;
    std::string head = Answer(in, clip);
    FIn.erase(client);
    if (head.empty()) {
        FServer.CloseAfterSend(client);
        return;
    }
    Reply(client, std::move(head), clip);
}
