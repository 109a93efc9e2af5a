// The clip request, the private clip folder and both fetch roads.
#include "shared/services/video/VideoClipFetch.h"

#include "platform/net/Socket.h"
#include "platform/registry/Registry.h"
#include "platform/system/TextFile.h"
#include "shared/services/net/InternetRequest.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Fetches a camera clip over a TCP connection or through a web server and stores it in a private
// per-user folder. Both roads send the request of BuildVideoRequest and get an eight-byte head,
// whose bytes 4 to 7 hold the total length, followed by the clip. TClipFile deletes what was
// written unless Keep is reached, so a broken transfer leaves no partial clip. The TCP road
// reports failure by throwing, the HTTP road by an empty fileName.
void Put32(std::string &m, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        m[at + size_t(i)] = char((v >> (8 * i)) & 255);
}

// Lowest byte first, as Put32 writes: 10 01 00 00 in hex gives 272. The cast stops bytes from 80
// hex up being sign-extended where char is signed.
std::uint32_t Get32(const char *p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | std::uint8_t(p[i]);
    return v;
}

std::string Trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The format must hold exactly one %s; the text is cut at 511 characters.
std::string Format(const char *format, const std::string &text) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, text.c_str());
    return buffer;
}

std::string Format(const char *format, int value) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// An open clip file; removed again unless Keep is called.
class TClipFile {
public:
    TClipFile() = default;
    // Closing the descriptor also releases the exclusive lock. FPath is set only once Create has
    // succeeded, so a file held by someone else is not unlinked.
    ~TClipFile() {
        if (FFd >= 0)
            close(FFd);
        if (!FKept && !FPath.empty())
            unlink(FPath.c_str());
    }
    // The first of VMSFile0.mp4 .. VMSFile999.mp4 (or only number 0) that nobody holds.
    bool Create(int last) {
        std::string folder = VideoClipFolder();
        for (int n = 0; n <= last; ++n) {
            std::string path = folder + "/VMSFile" + std::to_string(n) + ".mp4";
            // Opened without O_TRUNC because a player may be showing this file; it is emptied only
            // once the exclusive lock is held. O_NOFOLLOW refuses a symbolic link under that name.
            int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0)
                continue;
            // A player holds a shared lock on the clip it shows.
            if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ftruncate(fd, 0) != 0) {
                close(fd);
                continue;
            }
            FFd = fd;
            FPath = path;
            return true;
        }
        return false;
    }
    // write may take only part of the data, so the loop goes on with the rest, and starts again
    // when a signal interrupts it.
    bool Write(const char *data, size_t length) {
        while (length > 0) {
            ssize_t n = write(FFd, data, length);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n, length -= size_t(n);
        }
        return true;
    }
    const std::string &Path() const { return FPath; }
    void Keep() { FKept = true; }

private:
    int FFd = -1;
    std::string FPath;
    bool FKept = false;
};

} // namespace

// After the 12 fixed bytes come the name, 8 bytes of start time and 4 of duration. For a 4-byte
// name the message has 28 bytes, with the start at 16 and the duration at 24. The name is not
// padded, so the start may be unaligned and is copied with memcpy, in this machine's byte order.
std::string BuildVideoRequest(const std::string &cameraUtf8, int durationSec, TDateTime start) {
    std::string m(24 + cameraUtf8.size(), '\0');
    m[0] = 'K', m[1] = 'V';
    Put32(m, 4, std::uint32_t(m.size()));
    Put32(m, 8, std::uint32_t(cameraUtf8.size()));
    std::memcpy(m.data() + 12, cameraUtf8.data(), cameraUtf8.size());
    std::memcpy(m.data() + 12 + cameraUtf8.size(), &start, 8);
    Put32(m, 20 + cameraUtf8.size(), std::uint32_t(durationSec));
    return m;
}

void VideoServerHost(std::string &host) {
    // Set first, so that each early return and a list without a usable line leave the local host.
    host = "localhost";
    try {
        TRegistry registry(THive::HKLM);
        std::string folder;
        if (!registry.OpenKeyReadOnly("SOFTWARE\\Ryx\\Korvane\\Net") || !registry.TryReadString("path", folder))
            return;
        if (!folder.empty() && folder.back() != '/')
            folder += "/";
        std::string text;
        TryReadTextFile(folder + "KorNet.cnf", text);
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            size_t comma = line.find(',');
            std::string part = Trim(comma == std::string::npos ? line : line.substr(comma + 1));
            if (!part.empty()) {
                host = part;
                return;
            }
        }
    } catch (const std::exception &) {
        // An unreadable host list leaves the local service.
    }
}

std::string VideoClipFolder() {
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    const char *temp = std::getenv("TMPDIR");
    // An empty variable counts as unset.
    std::string base = runtime && *runtime ? runtime : temp && *temp ? temp : "/tmp";
    std::string folder = base + "/RyxKorvaneVMS-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw EVideoClipError("Cannot create the clip folder " + folder);
    struct stat st {};
    // An existing folder is accepted only if it is a real directory of this user without rights
    // for group or others: mode 0750 leaves 050 after the mask and is refused. lstat is used
    // because stat would follow a link.
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077))
        throw EVideoClipError("The clip folder " + folder + " is not private to this user");
    return folder;
}

bool IsVideoClipFile(const std::string &path) {
    try {
        std::string folder = VideoClipFolder() + "/VMSFile";
        // The path must start with the clip folder and "/VMSFile" and hold no later slash, so
        // "VMSFile/../x" in that folder does not count.
        return path.rfind(folder, 0) == 0 && path.find('/', folder.size()) == std::string::npos;
    } catch (const EVideoClipError &) {
        return false;
    }
}

void RemoveVideoClip(const std::string &fileName) {
    if (IsVideoClipFile(fileName))
        unlink(fileName.c_str());
}

// fileName is set only after the whole clip has been written. The timeout applies to each wait for
// data, not to the whole transfer.
void FetchVideoClipTcp(const std::string &cameraUtf8, int durationSec, std::string &fileName, TDateTime start, int port,
                       int receiveTimeoutMs) {
    std::string host;
    VideoServerHost(host);
    in_addr address{};
    if (!ParseDottedIPv4(host, address) && !ResolveIPv4(host, address))
        throw EVideoClipError(Format("Host not found host=%s", host));
    TSocket sock = ConnectTcp(address, port);
    if (!sock.Valid())
        throw EVideoClipError(errno == EMFILE || errno == ENFILE ? "Socket error"
                                                                 : Format("Can not connect host=%s", host));
    std::string request = BuildVideoRequest(cameraUtf8, durationSec, start);
    if (!sock.SendAll(request.data(), request.size()))
        throw EVideoClipError(Format("Send error err=%d", errno));
    TClipFile file;
    if (!file.Create(999))
        throw EVideoClipError("No free clip file in " + VideoClipFolder());
    char buffer[4097];
    size_t have = 0;
    auto receive = [&](char *into, size_t most) {
        if (!sock.WaitReadable(receiveTimeoutMs))
            throw EVideoClipError(Format("Recv error err=%d", ETIMEDOUT));
        // Cleared so that an earlier error is not reported as this one; EIO stands in when the
        // call sets none.
        errno = 0;
        long n = sock.Receive(into, most, 0);
        if (n == 0)
            throw EVideoClipError(Format("Recv error err=%d", ECONNRESET));
        if (n < 0)
            throw EVideoClipError(Format("Recv error err=%d", errno ? errno : EIO));
        return size_t(n);
    };
    // The head can arrive in pieces, and a read can bring the first clip bytes along with it.
    while (have < 8)
        have += receive(buffer + have, sizeof buffer - have);
    std::uint32_t total = Get32(buffer + 4);
    // The length includes the head, so a value below 8 would wrap around in the subtraction that
    // follows.
    if (total < 8 || total > MaxVideoClipBytes)
        throw EVideoClipError("Bad clip length " + std::to_string(total));
    std::uint64_t remaining = total - 8;
    // Writes the clip bytes that came with the head, but none beyond the announced length. With a
    // total of 5000 and 4097 bytes read, 4992 remain, 4089 are written here and 903 are left for
    // the loop.
    size_t extra = std::min<std::uint64_t>(have - 8, remaining);
    if (!file.Write(buffer + 8, extra))
        throw EVideoClipError("Cannot write " + file.Path());
    remaining -= extra;
    while (remaining > 0) {
        size_t n = receive(buffer, std::min<std::uint64_t>(remaining, sizeof buffer));
        if (!file.Write(buffer, n))
            throw EVideoClipError("Cannot write " + file.Path());
        remaining -= n;
    }
    file.Keep();
    fileName = file.Path();
}

void FetchVideoClipHttp(const TSiteLocation &site, const std::string &baseUrl, const std::string &cameraUtf8,
                        std::string &fileName, int durationSec, TDateTime start) {
    fileName.clear();
    std::string request = BuildVideoRequest(cameraUtf8, durationSec, start);
    std::string url = baseUrl;
    // A base without a scheme is resolved to host and port through the site; one with a scheme is
    // used as it is.
    if (url.find("://") == std::string::npos) {
        std::string host;
        int port = 80;
        if (!WebServerHostPort(baseUrl, site, host, port))
            return;
        url = "http://" + host + ":" + std::to_string(port);
    }
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    try {
        TClipFile file;
        // Only VMSFile0.mp4 is tried here, so while a player holds that file the call ends with an
        // empty fileName.
        if (!file.Create(0))
            return;
        std::string reply;
        // A clip runs longer than the documents and rows the other replies carry.
        constexpr size_t MaxClipBytes = 1024u * 1024 * 1024;
        if (GetDataFromInternet(url + "/KvSVmsServer", request.data(), request.size(), &reply, nullptr, MaxClipBytes) !=
                200 ||
            reply.size() <= 8)
            return;
        // The head must announce exactly what came.
        if (Get32(reply.data() + 4) != reply.size())
            return;
        // The head is left out: of a 1008-byte reply, 1000 bytes reach the file.
        if (!file.Write(reply.data() + 8, reply.size() - 8))
            return;
        file.Keep();
        fileName = file.Path();
    } catch (const std::exception &) {
        fileName.clear();
    }
}
