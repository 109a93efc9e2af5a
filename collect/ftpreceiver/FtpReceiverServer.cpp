// The FTP service: the acceptor, and per connection the command loop with its data connection,
// passive (PASV, EPSV) or active (PORT, EPRT, back to the client's own address only). IPv4;
// transfers are binary whatever TYPE says.
#include "collect/ftpreceiver/FtpReceiverServer.h"

#include "collect/ftpreceiver/FtpCommandReader.h"
#include "collect/ftpreceiver/SavePath.h"
#include "platform/net/AddressShares.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The bytes of the acceptor's wake pipe: stop listening, or join the sessions that ended.
constexpr char StopListening = 1;
constexpr char EndedSession = 2;

// A client has this long to open the data connection it asked for.
constexpr int DataConnectMs = 10000;
// How long after the end of an upload's data a closing control connection still tells that the
// client ended rather than finished.
constexpr int ClosingBothMs = 100;

// A short send is taken up again from the sent offset, and MSG_NOSIGNAL turns a vanished client
// into a false return where SIGPIPE would end the process. Empty bytes succeed without a call, so
// an empty listing counts as sent.
bool SendAll(int fd, const std::string &bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// The virtual path of a request: absolute, "/"-separated, "." and ".." resolved without ever
// going above the root.
std::string VirtualPath(const std::string &cwd, std::string request) {
    for (char &c : request)
        if (c == '\\')
            c = '/';
    // With cwd "/a/b" the request "..\c" becomes "/a/b/../c" and ends as "/a/c". A cwd of "/"
    // gives "//x", whose empty first part is skipped below.
    std::string joined = !request.empty() && request[0] == '/' ? request : cwd + "/" + request;
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= joined.size()) {
        size_t end = joined.find('/', at);
        if (end == std::string::npos)
            end = joined.size();
        std::string part = joined.substr(at, end - at);
        // At the root there is nothing to pop, so "/../x" comes out as "/x".
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string path;
    for (const std::string &part : parts)
        path += "/" + part;
    return path.empty() ? "/" : path;
}

// The real path of a virtual one when it lies in the public folder, links resolved; "" otherwise.
std::string Confined(const std::string &publicFolder, const std::string &virtualPath) {
    if (publicFolder.empty())
        return {};
    std::error_code code;
    const fs::path root = fs::weakly_canonical(publicFolder, code);
    if (code)
        return {};
    // relative_path drops the leading "/", since joining an absolute path with "/" would discard
    // root. The weak form accepts a tail that does not exist, so a missing file still gets a path
    // here and fails later, at the caller's open or is_directory.
    const fs::path target = fs::weakly_canonical(root / fs::path(virtualPath).relative_path(), code);
    if (code)
        return {};
    // The comparison goes by path components, not by leading characters: under root "/pub" the
    // target "/pub/a" gives "a", while "/public2/a" gives "../public2/a" and is refused. The root
    // itself gives "." and passes.
    const fs::path relative = target.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..")
        return {};
    return target.string();
}

std::string DosListLine(const fs::directory_entry &entry, const std::string &name) {
    // Zeroed first, so a failed stat yields a plain file of size 0 instead of stray memory. stat
    // follows links, so a link to a folder is listed as a folder.
    struct stat st {};
    ::stat(entry.path().c_str(), &st);
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%m-%d-%y  %I:%M%p", &local);
    // Both forms put the name at the same column: with a two-letter AM or PM the stamp has 17
    // characters, and the folder form (7 + 5 + 10) and the file form (1 + 20 + 1) each add 22, 39
    // in all. The name is appended outside this buffer, so its length does not matter here.
    char line[64];
    if (S_ISDIR(st.st_mode))
        std::snprintf(line, sizeof line, "%s       <DIR>          ", stamp);
    else
        std::snprintf(line, sizeof line, "%s %20lld ", stamp, static_cast<long long>(st.st_size));
    return line + name + "\r\n";
}

} // namespace

class TFtpReceiverServer::TSession {
public:
    TSession(TFtpReceiverServer &server, int fd, in_addr peer) : FServer(server), FControl(fd), FPeer(peer) {}
    // The control descriptor is closed here and not at the end of Run: Stop may still call Shut on
    // a session whose Run is over, and until the join the number must not pass to another
    // descriptor.
    ~TSession() {
        ClosePassive();
        ::close(FControl);
    }
    void Run();
    // Wakes the session wherever it waits: on the control, a data connection or the listener.
    void Shut() {
        ::shutdown(FControl, SHUT_RDWR);
        for (const std::atomic<int> *fd : {&FWaitData, &FWaitListener})
            if (int f = fd->load(); f >= 0)
                ::shutdown(f, SHUT_RDWR);
    }
    in_addr Peer() const { return FPeer; }
    std::thread Thread;
    // Set by the session's thread as its last step before waking the acceptor, and read by the
    // acceptor to decide which threads it can join without waiting for a client.
    std::atomic<bool> Done{false};

private:
    bool Reply(int code, const std::string &text) {
        return SendAll(FControl, std::to_string(code) + " " + text + "\r\n");
    }
    void ClosePassive() {
        if (FPassive >= 0)
            ::close(FPassive);
        FPassive = -1;
    }
    bool Handle(const TFtpCommand &command);
    void Passive(bool extended);
    void Active(const std::string &argument, bool extended);
    // The data connection of the next transfer, passive or active; -1 when none is set up or
    // it does not come about in time.
    int OpenData();
    int AcceptData();
    int ConnectData();
    // The client closes the control connection (or it breaks) within a moment: a client that
    // ended closes both connections, in no set order.
    bool ControlClosed() const {
        // A client still connected but silent costs the full 100 ms. After Shut the control
        // connection reads as closed too, so an upload cut by Stop counts as broken off although
        // its data connection seems to end normally.
        pollfd p{FControl, POLLIN | POLLRDHUP, 0};
        if (::poll(&p, 1, ClosingBothMs) <= 0)
            return false;
        char byte;
        // The byte is only peeked at, because it may belong to the client's next command, which
        // Run has yet to read. A waiting byte means the connection is taken as open; 0 or a real
        // error means it is gone.
        const ssize_t n = ::recv(FControl, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    }
    void CloseData(int data) {
        // Cleared before the close, so that a later Shut does not pick up a number the system may
        // have given to another descriptor.
        FWaitData = -1;
        ::close(data);
    }
    void List(const std::string &argument, bool namesOnly);
    void Retrieve(const std::string &argument);
    void Store(const std::string &argument);

    TFtpReceiverServer &FServer;
    int FControl;
    // The listener opened by PASV or EPSV, -1 when there is none. Passive and Active each drop
    // what the other set up, so the last command decides how the next transfer connects.
    int FPassive = -1;
    // The client's address of PORT or EPRT, for the next data connection.
    bool FActive = false;
    // Meaningful only while FActive is true; kept in network order, ready for connect.
    sockaddr_in FActiveAddress{};
    in_addr FPeer{};
    std::string FCwd = "/";
    std::string FUser;
    bool FLoggedIn = false;
    // On the steady clock, so setting the system time neither shortens nor extends the time to log
    // in.
    std::chrono::steady_clock::time_point FLoginBy;
    int FFailures = 0;
    // The descriptors the session may be blocked on, -1 for none. They are atomic because Shut
    // reads them from the thread that stops the server while the session's thread changes them.
    std::atomic<int> FWaitData{-1}, FWaitListener{-1};
};

void TFtpReceiverServer::TSession::Run() {
    const TFtpReceiverSettings settings = FServer.Settings();
    FLoginBy = std::chrono::steady_clock::now() + std::chrono::seconds(settings.LoginSeconds);
    Reply(220, "KorFTP Server ready.");
    TFtpCommandReader reader;
    char buffer[4096];
    for (;;) {
        TFtpCommand command;
        // The reader is emptied before the next poll, since one recv may bring several commands.
        // Polling first would leave the later ones lying in the buffer until the client sent more.
        TFtpCommandReader::TResult result = reader.Next(command);
        if (result == TFtpCommandReader::frTooLong) {
            Reply(500, "Command line too long.");
            continue;
        }
        if (result == TFtpCommandReader::frCommand) {
            if (!Handle(command))
                break;
            continue;
        }
        // In milliseconds for poll. The product must fit an int, which the program's limit of
        // 86400 seconds keeps to: 86,400,000.
        int waitMs = settings.IdleSeconds * 1000;
        if (!FLoggedIn) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(FLoginBy - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                Reply(421, "Login timeout: closing control connection.");
                break;
            }
            // The wait ends at the nearer of the two limits. With 60 s idle and 30 s to log in, a
            // new connection waits at most 30000 ms; bytes that arrive start another round with
            // what is left of the 30 s, not with a fresh 30 s.
            waitMs = static_cast<int>(std::min<long long>(waitMs, left.count()));
        }
        pollfd p{FControl, POLLIN, 0};
        int ready = ::poll(&p, 1, waitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        // A shortened wait ran out, so the next round finds no time left and sends the login
        // message. With 60 s idle and 90 s to log in, the first wait is the full 60000 ms and a
        // silent client gets the idle message below.
        if (ready == 0 && waitMs < settings.IdleSeconds * 1000)
            continue; // the login's time is up: said above
        if (ready == 0) {
            Reply(421, "Timeout: closing control connection.");
            break;
        }
        // A failed poll is treated like a failed recv: both end the session without a reply.
        ssize_t n = ready > 0 ? ::recv(FControl, buffer, sizeof buffer, 0) : -1;
        if (n <= 0)
            break;
        reader.Feed(std::string_view(buffer, static_cast<size_t>(n)));
    }
    // The client sees the end now, not when the acceptor next joins this thread.
    ClosePassive();
    ::shutdown(FControl, SHUT_RDWR);
    // Done must be set before the wake: the acceptor answers the byte by looking at the flags, and
    // in the other order it could find this one still false and leave the thread unjoined until
    // some later event.
    Done = true;
    FServer.WakeAcceptor(EndedSession);
}

bool TFtpReceiverServer::TSession::Handle(const TFtpCommand &command) {
    const std::string &verb = command.Verb;
    const std::string &arg = command.Argument;
    if (verb == "QUIT") {
        Reply(221, "Goodbye.");
        return false;
    }
    if (verb == "USER") {
        FUser = arg;
        // Only a USER that gives up an existing login starts a new time limit. Repeating USER
        // before logging in leaves the first deadline in force.
        if (FLoggedIn)
            FLoginBy = std::chrono::steady_clock::now() + std::chrono::seconds(FServer.Settings().LoginSeconds);
        FLoggedIn = false;
        return Reply(331, "Password required for " + arg + ".");
    }
    if (verb == "PASS") {
        FServer.Log("Login " + FUser);
        const TFtpReceiverSettings settings = FServer.Settings();
        // An empty configured user name turns off logging in altogether, so a server without an
        // account accepts nobody, not even an empty USER with an empty PASS.
        if (!settings.User.empty() && FUser == settings.User && arg == settings.Password) {
            FLoggedIn = true;
            FCwd = "/";
            return Reply(230, "User logged in.");
        }
        // Failures add up over the whole connection, and neither a new USER nor a successful login
        // resets them. With a limit of 3, the first two get 530 and the third gets 421 and ends
        // the session.
        if (++FFailures >= settings.MaxLoginFailures) {
            Reply(421, "Too many failed logins: closing control connection.");
            return false;
        }
        return Reply(530, "Login incorrect.");
    }
    if (verb == "SYST")
        return Reply(215, "WIN32 Type: L8");
    if (verb == "NOOP")
        return Reply(200, "NOOP command successful.");
    // The verbs that need a login. Unknown ones are refused with 500 before the login is looked
    // at, so a new verb must be added here as well as to the dispatch below, whose last branch
    // takes whatever is left, now STOR and APPE.
    static const char *const Known[] = {"PWD",  "XPWD", "CWD",  "XCWD", "CDUP", "XCUP", "TYPE", "MODE", "STRU",
                                        "PASV", "EPSV", "PORT", "EPRT", "LIST", "NLST", "RETR", "STOR", "APPE"};
    bool known = false;
    for (const char *k : Known)
        known = known || verb == k;
    if (!known)
        return Reply(500, "Syntax error, command unrecognized.");
    if (!FLoggedIn)
        return Reply(530, "Please login with USER and PASS.");
    if (verb == "PWD" || verb == "XPWD")
        return Reply(257, "\"" + FCwd + "\" is current directory.");
    if (verb == "CWD" || verb == "XCWD" || verb == "CDUP" || verb == "XCUP") {
        std::string request = verb == "CDUP" || verb == "XCUP" ? std::string("..") : arg;
        // Done here for the sake of the log line; VirtualPath converts the separators again on its
        // own.
        for (char &c : request)
            if (c == '\\')
                c = '/';
        FServer.Log("cd " + request);
        // No real folder is looked up, so 250 comes for any path. The current directory is a
        // prefix for later requests, and for uploads it need not exist in the public folder.
        FCwd = VirtualPath(FCwd, request);
        return Reply(250, "CWD command successful.");
    }
    if (verb == "TYPE")
        return Reply(200, "Type set to " + arg + ".");
    if (verb == "MODE" || verb == "STRU")
        return arg == "S" || arg == "s" || arg == "F" || arg == "f" ? Reply(200, verb + " set to " + arg + ".")
                                                                    : Reply(504, "Only " + verb + " S/F is offered.");
    if (verb == "PASV" || verb == "EPSV")
        Passive(verb == "EPSV");
    else if (verb == "PORT" || verb == "EPRT")
        Active(arg, verb == "EPRT");
    else if (verb == "LIST" || verb == "NLST")
        List(arg, verb == "NLST");
    else if (verb == "RETR")
        Retrieve(arg);
    else
        Store(arg);
    return true;
}

void TFtpReceiverServer::TSession::Passive(bool extended) {
    // A repeated PASV replaces the earlier listener, and a pending PORT is forgotten.
    ClosePassive();
    FActive = false;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    ::getsockname(FControl, reinterpret_cast<sockaddr *>(&local), &length);
    // The listener takes the local address on which the client reached the control connection,
    // with port 0 so that the system picks a free one. The second getsockname then reads the
    // chosen port for the reply.
    local.sin_port = 0;
    FPassive = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (FPassive < 0 || ::bind(FPassive, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0 ||
        ::listen(FPassive, 1) != 0 || ::getsockname(FPassive, reinterpret_cast<sockaddr *>(&local), &length) != 0) {
        ClosePassive();
        Reply(425, "Cannot open data connection.");
        return;
    }
    const unsigned port = ntohs(local.sin_port);
    if (extended) {
        Reply(229, "Entering Extended Passive Mode (|||" + std::to_string(port) + "|)");
        return;
    }
    const uint32_t ip = ntohl(local.sin_addr.s_addr);
    // PASV sends the port as two decimal bytes: 50000 becomes 195,80, as 195 * 256 + 80 = 50000.
    Reply(227, "Entering Passive Mode (" + std::to_string(ip >> 24) + "," + std::to_string((ip >> 16) & 255) + "," +
                   std::to_string((ip >> 8) & 255) + "," + std::to_string(ip & 255) + "," + std::to_string(port >> 8) +
                   "," + std::to_string(port & 255) + ").");
}

// Only the address of the control connection and no privileged port are taken, so that the
// server never opens a connection to a third party for a client.
void TFtpReceiverServer::TSession::Active(const std::string &argument, bool extended) {
    // Whatever was set up before is dropped first, so a refused PORT or EPRT leaves no data
    // connection for the next transfer.
    ClosePassive();
    FActive = false;
    TDataAddress client;
    std::string family;
    const bool read = extended ? ReadEprtArgument(argument, family, client) : ReadPortArgument(argument, client);
    // Tested before the read result, because family "2" yields no address and would otherwise get
    // the general 501 rather than the 522 that names the family to use.
    if (extended && family == "2") {
        Reply(522, "Network protocol not supported, use (1)");
        return;
    }
    const std::string verb = extended ? "EPRT" : "PORT";
    // The parsed address is in host order and the peer's in network order, hence the htonl before
    // they are compared.
    if (!read || htonl(client.Address) != FPeer.s_addr || client.Port < 1024) {
        Reply(501, "Illegal " + verb + " command.");
        return;
    }
    FActiveAddress = sockaddr_in{};
    FActiveAddress.sin_family = AF_INET;
    FActiveAddress.sin_addr.s_addr = htonl(client.Address);
    FActiveAddress.sin_port = htons(client.Port);
    FActive = true;
    Reply(200, verb + " command successful.");
}

int TFtpReceiverServer::TSession::OpenData() {
    return FPassive >= 0 ? AcceptData() : FActive ? ConnectData() : -1;
}

// From the local address of the control connection, as clients expect.
int TFtpReceiverServer::TSession::ConnectData() {
    // One PORT or EPRT serves one attempt, whether or not it succeeds.
    FActive = false;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    // Non-blocking for the connect only, so that poll can limit the wait to DataConnectMs; a
    // blocking connect would last as long as the system's own timeout.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    bool connected = ::getsockname(FControl, reinterpret_cast<sockaddr *>(&local), &length) == 0;
    local.sin_port = 0;
    connected = connected && ::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0;
    // Published before the connect, so that Shut can reach the descriptor while poll waits on it.
    FWaitData = fd;
    if (connected && ::connect(fd, reinterpret_cast<sockaddr *>(&FActiveAddress), sizeof FActiveAddress) != 0) {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        // errno must still be that of connect, so no other call may come between. POLLOUT is also
        // raised when the attempt fails, and SO_ERROR tells the two apart.
        connected = errno == EINPROGRESS && ::poll(&p, 1, DataConnectMs) == 1 &&
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    // The transfers block.
    connected = connected && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
    if (!connected) {
        CloseData(fd);
        return -1;
    }
    return fd;
}

// The data connection of the client of this session (others are turned away); -1 when none
// comes in time.
int TFtpReceiverServer::TSession::AcceptData() {
    const int listener = FPassive;
    // The listener leaves FPassive for this one transfer and is closed below in any case, so the
    // next transfer needs its own PASV or EPSV.
    FPassive = -1;
    if (listener < 0)
        return -1;
    FWaitListener = listener;
    int data = -1;
    while (data < 0) {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, DataConnectMs) <= 0)
            break;
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        int fd = ::accept4(listener, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_CLOEXEC);
        if (fd < 0)
            break;
        // Both addresses are in network order. A connection from elsewhere is closed and the loop
        // goes on waiting for the client.
        if (peer.sin_addr.s_addr == FPeer.s_addr)
            data = fd;
        else
            ::close(fd);
    }
    FWaitListener = -1;
    ::close(listener);
    FWaitData = data;
    return data;
}

void TFtpReceiverServer::TSession::List(const std::string &argument, bool namesOnly) {
    // Options such as "-la" before the path are not ours to honour.
    std::string path = argument;
    // "-la sub" leaves "sub", "-a -l sub" does too, and "-la" alone leaves an empty path, which
    // means the current directory.
    while (!path.empty() && path[0] == '-') {
        size_t blank = path.find(' ');
        path = blank == std::string::npos ? std::string() : path.substr(blank + 1);
    }
    FServer.Log("Dire " + path);
    const std::string virtualPath = VirtualPath(FCwd, path);
    const std::string folder = Confined(FServer.Settings().PublicFolder, virtualPath);
    std::string listing;
    std::error_code code;
    // A path outside the public folder or one that is no folder leaves the listing empty; the
    // client then receives an empty list, not an error.
    if (!folder.empty() && fs::is_directory(folder, code)) {
        // The root has no parent to offer: only its ".." is left out.
        for (const char *dot : {".", ".."})
            if (virtualPath != "/" || std::string(dot) != "..")
                listing += namesOnly ? std::string(dot) + "\r\n" : DosListLine(fs::directory_entry(folder), dot);
        for (const fs::directory_entry &entry : fs::directory_iterator(folder, code)) {
            const std::string name = entry.path().filename().string();
            listing += namesOnly ? name + "\r\n" : DosListLine(entry, name);
        }
    }
    Reply(150, "Opening data connection for directory list.");
    int data = OpenData();
    if (data < 0) {
        Reply(425, "Cannot open data connection.");
        return;
    }
    const bool sent = SendAll(data, listing);
    CloseData(data);
    Reply(sent ? 226 : 426, sent ? "Transfer complete." : "Connection closed; transfer aborted.");
}

void TFtpReceiverServer::TSession::Retrieve(const std::string &argument) {
    FServer.Log("IdFTPServer1RetrieveFile " + argument);
    const std::string file = Confined(FServer.Settings().PublicFolder, VirtualPath(FCwd, argument));
    const int fd = file.empty() ? -1 : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // The check is made on the open descriptor, so it concerns the very file whose bytes are sent.
    // Folders and devices get the same reply as a missing file.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        Reply(550, argument + ": No such file.");
        return;
    }
    Reply(150, "Opening data connection for " + argument + ".");
    int data = OpenData();
    bool sent = data >= 0;
    char buffer[65536];
    for (ssize_t n; sent && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        sent = SendAll(data, std::string(buffer, static_cast<size_t>(n)));
    ::close(fd);
    if (data < 0) {
        Reply(425, "Cannot open data connection.");
        return;
    }
    CloseData(data);
    Reply(sent ? 226 : 426, sent ? "Transfer complete." : "Connection closed; transfer aborted.");
}

void TFtpReceiverServer::TSession::Store(const std::string &argument) {
    // The uploaded path as given, the current directory applied: its parts are checked as they
    // stand, so ".." is refused rather than resolved.
    std::string uploaded = argument;
    for (char &c : uploaded)
        if (c == '\\')
            c = '/';
    // FCwd has no trailing "/" except at the root, which is therefore left out: "/in" and "a.txt"
    // give "/in/a.txt", while "/" and "a.txt" give "/a.txt", not "//a.txt".
    if (uploaded.empty() || uploaded[0] != '/')
        uploaded = (FCwd == "/" ? std::string() : FCwd) + "/" + uploaded;
    TReservedFile reserved;
    // Declared outside the try so that the handler can tell the steps apart: still empty means the
    // name was refused (553), filled means reserving the file failed (451).
    std::string expanded;
    try {
        expanded = ExpandSavePath(FServer.Settings().SavePath, DecodeDateTime(FServer.Clock()), uploaded);
        reserved = ReserveNumberedFile(expanded);
    } catch (const ESavePathRefused &e) {
        // The upload will not take place, so the data connection prepared for it is dropped and
        // cannot serve a later command.
        ClosePassive();
        FActive = false;
        FServer.Log("StoreFile " + argument + " refused: " + e.what());
        // The name, or this side's folder or disk, is what failed.
        if (expanded.empty())
            Reply(553, "File name not allowed.");
        else
            Reply(451, "Cannot write the file.");
        return;
    }
    FServer.Log("StoreFile " + uploaded + " \"" + reserved.Path + "\"");
    Reply(150, "Opening data connection for " + argument + ".");
    const int fd = reserved.Descriptor;
    int data = OpenData();
    if (data < 0) {
        ::close(fd);
        ::unlink(reserved.Temporary.c_str());
        Reply(425, "Cannot open data connection.");
        return;
    }
    // Limits the silence between two pieces, not the whole upload, so a slow but steady client is
    // not cut off.
    const int idleMs = FServer.Settings().IdleSeconds * 1000;
    bool complete = false, written = true;
    long long received = 0;
    char buffer[65536];
    for (;;) {
        pollfd p{data, POLLIN, 0};
        if (::poll(&p, 1, idleMs) <= 0)
            break;
        ssize_t n = ::recv(data, buffer, sizeof buffer, 0);
        // Only an end announced by the sender counts as complete. A timeout or a receive error
        // leaves the flag false, and what arrived by then is still kept.
        if (n == 0)
            complete = true;
        if (n <= 0)
            break;
        received += n;
        for (ssize_t off = 0; written && off < n;) {
            // write may take fewer bytes than asked, for instance when the disk fills up; the loop
            // offers the rest again, and a result of 0 or less ends the upload as failed.
            ssize_t w = ::write(fd, buffer + off, static_cast<size_t>(n - off));
            written = w > 0;
            off += w > 0 ? w : 0;
        }
        if (!written)
            break;
    }
    CloseData(data);
    // A client killed mid-upload ends its data connection as a whole upload would.
    if (complete && ControlClosed())
        complete = false;
    // The call stands first in the condition here and in the close below, so both run even after a
    // failed write and the descriptor is not leaked. Both precede the commit, since a disk error
    // may show up only at this point.
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    if (!written) {
        ::unlink(reserved.Temporary.c_str());
        Reply(451, "Cannot write the file.");
        return;
    }
    // What arrived is kept and announced, also when the client broke off; only a program
    // killed mid-upload leaves the temporary name.
    std::string stored;
    try {
        stored = CommitNumberedFile(reserved);
    } catch (const ESavePathRefused &e) {
        FServer.Log("StoreFile " + uploaded + " not stored: " + e.what());
        Reply(451, "Cannot write the file.");
        return;
    }
    // Kept and announced all the same, but the log tells it from a whole file.
    if (!complete)
        FServer.Log("StoreFile " + uploaded + " broken off: " + std::to_string(received) + " bytes kept in \"" +
                    stored + "\"");
    // Called before the final reply, so the client waits while the handler runs, and by the time
    // it reads 226 the upload has been announced.
    if (FServer.OnStored)
        FServer.OnStored(stored);
    Reply(complete ? 226 : 426, complete ? "Transfer complete." : "Connection closed; transfer aborted.");
}

TFtpReceiverServer::TFtpReceiverServer() : Clock(Now) {}

TFtpReceiverServer::~TFtpReceiverServer() {
    Stop();
}

void TFtpReceiverServer::WakeAcceptor(char reason) {
    // Non-blocking: the acceptor drains the pipe, and after a stop nobody does.
    [[maybe_unused]] ssize_t n = ::write(FWake[1], &reason, 1);
}

void TFtpReceiverServer::Log(const std::string &text) {
    // Sessions log from their own threads, and the lock lets one OnLog call run at a time. It is
    // separate from FLock, so a handler may call Settings or SetPaths, but one that logs through
    // this server again would deadlock.
    std::lock_guard<std::mutex> lock(FLogLock);
    if (OnLog)
        OnLog(text);
}

void TFtpReceiverServer::SetPaths(const std::string &publicFolder, const std::string &savePath) {
    // Commands fetch the paths through Settings when they run, so a change applies from the next
    // listing, download or upload; one already past that point keeps its old path.
    std::lock_guard<std::mutex> lock(FLock);
    FSettings.PublicFolder = publicFolder;
    FSettings.SavePath = savePath;
}

TFtpReceiverSettings TFtpReceiverServer::Settings() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FSettings;
}

bool TFtpReceiverServer::Start(const TFtpReceiverSettings &settings) {
    Stop();
    {
        std::lock_guard<std::mutex> lock(FLock);
        FSettings = settings;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(settings.Port));
    if (::inet_pton(AF_INET, settings.Address.c_str(), &address.sin_addr) != 1) {
        FError = "not an IPv4 address: " + settings.Address;
        return false;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
        ::pipe2(FWake, O_CLOEXEC | O_NONBLOCK) != 0) {
        // The message is built before the close, which could overwrite errno.
        FError = "port " + std::to_string(settings.Port) + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    FError.clear();
    // No upload of this server runs yet: a temporary file of its pattern is one a killed run left.
    for (const std::string &left : RemoveLeftPartials(settings.SavePath))
        Log("Removed unfinished upload \"" + left + "\"");
    FPort = ntohs(address.sin_port);
    // Set only once everything has succeeded, and before the thread that polls it starts. Active
    // and Stop go by this field, so a failed Start leaves the server stopped.
    FListen = fd;
    FAcceptor = std::thread([this] { AcceptLoop(); });
    return true;
}

void TFtpReceiverServer::Stop() {
    // Makes a second Stop, or one after a failed Start, do nothing.
    if (FListen < 0)
        return;
    WakeAcceptor(StopListening);
    // The order matters. Once the acceptor has ended, FSessions no longer changes and can be
    // walked without a lock. All sessions are shut before the first join, so they wind down
    // together. The pipe is closed last, as ending sessions still write to it. Stop joins the
    // session threads, so it must not be called from OnLog or OnStored on one of them.
    FAcceptor.join();
    for (const auto &session : FSessions)
        session->Shut();
    for (const auto &session : FSessions)
        session->Thread.join();
    FSessions.clear();
    ::close(FListen);
    ::close(FWake[0]);
    ::close(FWake[1]);
    FListen = FWake[0] = FWake[1] = -1;
}

void TFtpReceiverServer::JoinEndedSessions() {
    // Runs on the acceptor's thread, the one that also fills the list. The join comes before the
    // erase, because destroying a thread object that is still joinable ends the program.
    for (auto it = FSessions.begin(); it != FSessions.end();) {
        if ((*it)->Done) {
            (*it)->Thread.join();
            it = FSessions.erase(it);
        } else {
            ++it;
        }
    }
}

void TFtpReceiverServer::AcceptLoop() {
    for (;;) {
        pollfd p[2] = {{FListen, POLLIN, 0}, {FWake[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0 && errno != EINTR)
            return;
        if (p[1].revents) {
            char reasons[64];
            // Reads until the non-blocking pipe is empty, so many endings cost one pass. A stop
            // found among them wins and leaves the remaining sessions to Stop.
            for (ssize_t n; (n = ::read(FWake[0], reasons, sizeof reasons)) > 0;)
                if (std::find(reasons, reasons + n, StopListening) != reasons + n)
                    return;
            JoinEndedSessions();
        }
        if (!(p[0].revents & POLLIN))
            continue;
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        int fd = ::accept4(FListen, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Again before counting, so that a session which ended since the last wake does not take a
        // place from the newcomer.
        JoinEndedSessions();
        const TFtpReceiverSettings settings = Settings();
        const int fromPeer =
            static_cast<int>(std::count_if(FSessions.begin(), FSessions.end(), [&](const auto &session) {
                return session->Peer().s_addr == peer.sin_addr.s_addr;
            }));
        const TSlotShare share{settings.MaxConnections, settings.ConnectionsPerAddress};
        // Both counts leave out the connection being judged, which joins the list only if
        // admitted.
        const TShareVerdict verdict = share.Judge(static_cast<int>(FSessions.size()), fromPeer);
        if (verdict != TShareVerdict::Admit) {
            SendAll(fd, verdict == TShareVerdict::AddressFull ? "421 Too many connections from your address.\r\n"
                                                              : "421 Too many connections.\r\n");
            ::close(fd);
            continue;
        }
        auto session = std::make_shared<TSession>(*this, fd, peer.sin_addr);
        FSessions.push_back(session);
        // Starting the thread after the push_back is harmless to the join: even a session that
        // ends at once is looked at only by this same thread, after Thread has been assigned. The
        // lambda's own pointer keeps the session alive while Run works.
        session->Thread = std::thread([session] { session->Run(); });
    }
}
