// Files under the document root for KvHttpGate. A request path never leaves the root: control
// bytes and ".." segments are refused after decoding, and the resolved real path must lie
// below the resolved root.
#include "web/server/gate/FileService.h"

#include "web/server/gate/AlarmRequest.h"
#include "web/server/gate/GateStrings.h"
#include "web/server/gate/ReportFiles.h"
#include "web/server/gate/SystemMimeTypes.h"
#include "web/server/gate/RequestDispatch.h"
#include "web/server/gate/WebServer.h"

#include "platform/system/CodePage.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/KnownFolders.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

// Counted in decoded bytes: 263 are accepted, 264 are refused.
constexpr size_t MaxDecodedPath = 263;

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

using TWaitDownloadFile = int (*)(const char *path);

// The download hook beside the host program, looked for once per process.
TWaitDownloadFile WaitDownloadHook(const std::string &programFolder) {
    // The library object is static because the hook points into its code and is called for as long
    // as the process runs.
    static TDynamicLibrary library;
    static TWaitDownloadFile hook = nullptr;
    static std::once_flag once;
    // Only the first call's programFolder counts, and a hook that was not found then is not looked
    // for again.
    std::call_once(once, [&] {
        std::string path = programFolder + "/" + TDynamicLibrary::SharedObjectName("KvWaitFor.dll");
        if (::access(path.c_str(), R_OK) == 0 && library.Load(path))
            hook = library.Bind<TWaitDownloadFile>("WaitDownloadFile");
    });
    return hook;
}

std::string HttpDate(time_t when) {
    // Fixed English names, since HTTP dates must not follow the locale; time 0 gives "Thu, 01 Jan
    // 1970 00:00:00 GMT".
    static const char *Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    tm t{};
    gmtime_r(&when, &t);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", Days[t.tm_wday % 7], t.tm_mday,
                  Months[t.tm_mon % 12], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

bool EndsWithNoCase(const std::string &name, const char *ending) {
    size_t n = std::strlen(ending);
    return name.size() >= n && strcasecmp(name.c_str() + name.size() - n, ending) == 0;
}

// Location bytes outside printable ASCII travel escaped, so no header can be split or bent.
std::string EscapeLocation(const std::string &path) {
    static const char *Hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : path) {
        // The percent sign is escaped too, so that a literal one in a file name is not read as the
        // start of an escape: "a b%" becomes "a%20b%25".
        if (b <= 0x20 || b >= 0x7f || b == '%') {
            out += '%';
            out += Hex[b >> 4];
            out += Hex[b & 15];
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

// Sends the browser from a folder to its default document: "docs\sub" leads to "/docs/sub/" plus
// the document's name, with the configured prefix in front.
void SendRedirect(TWebServer &server, const TWebConnectionRef &c, const std::string &decoded) {
    std::string location = "/";
    for (char ch : decoded)
        location += ch == '\\' ? '/' : ch;
    if (location.back() != '/')
        location += '/';
    location += server.Config().DefaultDocument;
    std::string reply =
        "HTTP/1.0 301 Moved Permanently\r\nLocation: " + EscapeLocation(server.Config().RedirectPrefix) +
        EscapeLocation(location) + "\r\n\r\n";
    // The limit covers the whole reply, measured after escaping, which can triple the length of a
    // path.
    if (reply.size() > 4095) {
        SendNotFound(server, c);
        return;
    }
    server.SendResponse(c, std::move(reply));
}

std::string RealPath(const std::string &path) {
    char resolved[PATH_MAX];
    // An empty result stands for any failure, a missing file included.
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// Opens root-relative, refused by the kernel if any step (".." or a symbolic link) would leave
// the root. ENOSYS when the kernel lacks openat2.
int OpenBeneath(int rootFd, const std::string &relative) {
    // Zeroed as a whole, because openat2 rejects a structure with unknown bits set.
    open_how how{};
    how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK; // a FIFO under the root must not stall the loop
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(
        ::syscall(SYS_openat2, rootFd, relative.empty() ? "." : relative.c_str(), &how, sizeof how));
}

bool InsideFolder(const std::string &path, const std::string &folder) {
    if (folder.empty())
        return false;
    // The prefix must end at a separator: "/www2/a" begins with "/www" but is not inside it. A
    // folder such as "/" brings its own separator.
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              (folder.back() == '/' || path[folder.size()] == '/'));
}

std::string Joined(const std::string &folder, const std::string &relative) {
    return folder.empty() || folder.back() == '/' ? folder + relative : folder + "/" + relative;
}

// The resolved path of relative below the folder, empty when it leaves the folder.
std::string RealPathInside(const std::string &folder, const std::string &folderReal, const std::string &relative) {
    std::string real = RealPath(Joined(folder, relative));
    return !real.empty() && InsideFolder(real, folderReal) ? real : std::string();
}

} // namespace

// Returns a descriptor that the caller must close or hand on, or -1. The folder's descriptor is
// preferred; comparing resolved paths is the substitute when there is no descriptor or no openat2.
int OpenInsideFolder(int folderFd, const std::string &folder, const std::string &folderReal,
                     const std::string &relative) {
    if (folderFd >= 0) {
        int fd = OpenBeneath(folderFd, relative);
        // Only ENOSYS leads on to the path comparison; any other error is the kernel's answer
        // about this path and is final.
        if (fd >= 0 || errno != ENOSYS)
            return fd;
    }
    std::string real = RealPathInside(folder, folderReal, relative);
    return real.empty() ? -1 : ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

// Decodes the target of a "GET /" line up to the first blank and turns "/" into "\": "GET /a/b%20c
// HTTP/1.0" gives "a\b c" with escaped set. The result is still unchecked for "..", which
// TryRelativeFilePath does next.
bool TryDecodeRequestPath(const std::string &header, std::string &path, bool &escaped) {
    path.clear();
    escaped = false;
    // Index 5 is the first character behind "GET /", so the leading slash is not part of the path.
    for (size_t i = 5; i < header.size(); ++i) {
        char ch = header[i];
        if (ch == ' ')
            break;
        if (ch == '%') {
            int hi = i + 2 < header.size() ? HexDigit(header[i + 1]) : -1;
            int lo = hi >= 0 ? HexDigit(header[i + 2]) : -1;
            // An incomplete or malformed escape ends the path at that point: "GET /a%2" gives "a".
            if (lo < 0)
                break;
            path += static_cast<char>(hi * 16 + lo);
            escaped = true;
            i += 2;
        } else if (ch == '+') {
            path += ' ';
        } else if (ch == '/') {
            path += '\\';
        } else {
            path += ch;
        }
        if (path.size() > MaxDecodedPath)
            return false;
    }
    // Tested on the decoded bytes, so that an escaped control byte such as %00 or %0D is caught as
    // well.
    for (unsigned char b : path)
        if (b < 0x20 || b == 0x7f)
            return false;
    return true;
}

bool TryRelativeFilePath(const std::string &decoded, std::string &relative) {
    // Converted before splitting, because in Shift_JIS the second byte of a character can equal a
    // backslash and would cut the name in two.
    std::string path = IsValidUtf8(decoded) ? decoded : AnsiToUtf8(decoded);
    relative.clear();
    size_t begin = 0;
    // The comparison includes the end, so a trailing separator yields one more empty segment: "a\"
    // becomes "a/", which the system will not open as a plain file.
    while (begin <= path.size()) {
        size_t end = path.find_first_of("\\/", begin);
        if (end == std::string::npos)
            end = path.size();
        std::string segment = path.substr(begin, end - begin);
        if (segment == "..")
            return false;
        // A drive ("C:") has no meaning here and never names a file below the root.
        if (begin == 0 && segment.size() == 2 && segment[1] == ':')
            return false;
        // Empty segments at the start are dropped, so "\a" becomes "a" and the result never begins
        // with a slash.
        if (!relative.empty() || !segment.empty()) {
            if (!relative.empty())
                relative += '/';
            relative += segment;
        }
        begin = end + 1;
    }
    return true;
}

// Accepts a single path component only: separators, a colon and control bytes are refused, as are
// the names for the current and the parent folder.
bool IsPlainFileName(const std::string &name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (unsigned char b : name)
        if (b < 0x20 || b == 0x7f || b == '/' || b == '\\' || b == ':')
            return false;
    return true;
}

const char *ContentTypeLine(const std::string &name) {
    // The system's type is the starting value; the endings below override it whatever the system
    // says. The line carries no line break, which SendFileResponse adds.
    const char *line = SystemContentTypeLine(name);
    // Requires at least one character before the ending, so a file named just ".htm" keeps the
    // system's type.
    if (name.size() > 4) {
        if (EndsWithNoCase(name, ".kgr"))
            line = "Content-Type: application/ryx-kgr";
        if (EndsWithNoCase(name, ".kda"))
            line = "Content-Type: application/ryx-kda";
        if (EndsWithNoCase(name, ".mht"))
            line = "Content-type: Message/Rfc822";
        if (EndsWithNoCase(name, ".xls"))
            line = "Content-type: application/vnd.ms-excel";
        if (EndsWithNoCase(name, ".htm"))
            line = "Content-type: text/html";
    }
    if (name.size() > 5 && EndsWithNoCase(name, ".html"))
        line = "Content-type: text/html";
    return line;
}

void SendNotFound(TWebServer &server, const TWebConnectionRef &c) {
    server.Log(0, c.get(), "File not found");
    server.SendResponse(c, "HTTP/1.0 404 Object Not Found\r\n\r\n");
}

// Takes over fd: it is closed here when refused and otherwise passed on to SendFile. Callers must
// not use it afterwards.
void SendFileResponse(TWebServer &server, const TWebConnectionRef &c, int fd, const std::string &typeName) {
    struct stat st {};
    // Asked of the open descriptor and not of a path, so type, size and date belong to the very
    // file that is sent. Folders, pipes and devices get a 404.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        SendNotFound(server, c);
        return;
    }
    char head[512];
    int n =
        std::snprintf(head, sizeof head, "HTTP/1.0 200 OK\r\n%s\r\n%sLast-Modified: %s\r\nContent-Length: %lld\r\n\r\n",
                      ContentTypeLine(typeName), c->KeepAlive ? "Connection: keep-alive\r\n" : "",
                      HttpDate(st.st_mtime).c_str(), static_cast<long long>(st.st_size));
    server.SendFile(c, std::string(head, static_cast<size_t>(n)), fd, static_cast<size_t>(st.st_size), c->KeepAlive);
}

// Tries the possible answers in a fixed order: report requests, alarm pages, then a file. Each
// branch that answers returns at once, so a request gets one reply.
void HandleGetRequest(TWebServer &server, const TWebConnectionRef &c) {
    const TGateConfig &config = server.Config();
    const std::string &request = c->HeaderText;
    // The length 4 is needed to include the NUL among the delimiters; a plain literal would end
    // before it.
    std::string header = request.substr(0, request.find_first_of(std::string("&?\r\0", 4)));
    // Looks for a blank before the line's end, but only when the cut header is very short. "GET /"
    // alone is refused, while "GET /?x HTTP/1.0" is also cut to "GET /" and passes thanks to its
    // blank.
    if (header.size() <= 6 && request.find(' ', 5) >= request.find('\r')) {
        server.SendResponse(c, "HTTP/1.0 400 Bad Request\r\n\r\n"); // no HTTP version
        return;
    }
    std::string decoded;
    bool escaped = false;
    std::string relative;
    if (!TryDecodeRequestPath(header, decoded, escaped) || !TryRelativeFilePath(decoded, relative)) {
        SendNotFound(server, c);
        return;
    }
    if (server.Pacer().Enabled())
        server.Pacer().Note(decoded, c, GateTick());
    // These endings select fixed files in the common data folder, outside the document root;
    // relative plays no part for them.
    std::string special;
    if (PathEndsWith(decoded, "@@@TREND001"))
        special = CommonAppDataFolder() + "/Ryx/Korvane/Trend001.txt";
    else if (PathEndsWith(decoded, "@@@USERDEF001"))
        special = CommonAppDataFolder() + "/Ryx/Korvane/KvUserDef.bin";
    else if (PathEndsWith(decoded, "@@@LOOKUPDIC"))
        special = CommonAppDataFolder() + "/Ryx/Korvane/LookupDic.txt";
    // Tested first so that the text is not built and converted when nobody receives it.
    if (config.LogCallback)
        server.Log(0, c.get(),
                   GateString(TGateString::LoadFile) +
                       Utf8ToAnsi(special.empty() ? (IsValidUtf8(decoded) ? decoded : AnsiToUtf8(decoded)) : special));

    // A false result from HandleReportRequest lets the request go on as an ordinary file.
    if (!config.ReportDir.empty() && strncasecmp(decoded.c_str(), "REP_", 4) == 0 &&
        HandleReportRequest(server, c, decoded))
        return;

    // The alarm pages by their configured names (empty names never match).
    static const int AlarmPageFlags[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // The order decides when two pages share a name: page 1 is found before 0, and 3 before 2.
    for (int page : {1, 0, 3, 2}) {
        const std::string &name = config.AlarmNames[static_cast<size_t>(page)];
        if (!name.empty() && decoded == name) {
            HandleAlarmRequest(server, c, AlarmPageFlags[page][0], AlarmPageFlags[page][1], std::string());
            return;
        }
    }

    std::string path = special;
    int fd = -1;
    TWaitDownloadFile hook = WaitDownloadHook(config.ProgramFolder);
    // Without a hook the file is opened relative to the root's descriptor; the hook needs a full
    // path, so that case resolves it first.
    if (path.empty() && !hook) {
        fd = OpenInsideFolder(server.RootFd(), c->Root, config.DocumentRootReal, relative);
    } else {
        // The hook is told the path of what is about to be opened.
        if (path.empty() && (path = RealPathInside(c->Root, config.DocumentRootReal, relative)).empty()) {
            SendNotFound(server, c);
            return;
        }
        // Called before the open, and also for the special files.
        if (hook)
            hook(path.c_str());
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    }
    if (fd < 0) {
        SendNotFound(server, c);
        return;
    }
    struct stat st {};
    // Opening a folder for reading succeeds, so it has to be recognised here, before the file
    // reply.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        // Only a folder below the root has an address to redirect to; a special path has none.
        if (special.empty())
            SendRedirect(server, c, decoded);
        else
            SendNotFound(server, c);
        return;
    }
    // The type follows the requested name and not the opened path, so a special file is typed by
    // its "@@@" name.
    SendFileResponse(server, c, fd, decoded);
}
