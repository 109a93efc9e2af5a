/*
 * Turns a folder of JPEG files into two kinds of network camera on three loopback ports, each with
 * an accept thread and one more thread per connection. Start loads the pictures and opens the
 * ports before it starts a thread, so connection threads read FFrames without a lock. An accept
 * loop hands each connection it admits to a serve method, which reads a request within a deadline
 * and, for streams, goes on sending what NextFrame gives. FNext is shared, so two viewers split
 * the sequence between them. Stop raises FStop, which the loops poll, joins the threads and only
 * then closes the listeners.
 */
#include "outside/camera/CameraServer.h"

#include "platform/net/Socket.h"
#include "web/viewer/camera/protocol/CameraJpeg.h"
#include "web/viewer/camera/protocol/MelookProtocol.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The longest a thread sleeps on a socket before it looks at FStop again, so it bounds how late a
// quiet thread notices Stop.
constexpr int ReadWaitMs = 200;

// Gives a listening descriptor the caller must close, or -1. With port 0 the kernel picks a free
// port at bind, and getsockname then writes it into the address, so bound holds the real number.
// On failure bound keeps its old value.
int ListenLoopback(int port, int &bound) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Lets a restarted server bind the same port while connections of the previous run are still
    // in TIME_WAIT.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t size = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &size) != 0) {
        ::close(fd);
        return -1;
    }
    bound = ntohs(a.sin_port);
    return fd;
}

// Reads until the text holds end or limit bytes arrived; false when the peer went away or
// did not finish within timeoutMs.
bool ReadUntil(TSocket &s, std::string &text, const std::string &end, size_t limit, const std::atomic<bool> &stop,
               int timeoutMs) {
    char buffer[1024];
    // One deadline for the whole text: a peer that sends a byte now and then does not extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (text.find(end) == std::string::npos && text.size() < limit) {
        if (stop || std::chrono::steady_clock::now() >= deadline)
            return false;
        if (!s.WaitReadable(ReadWaitMs))
            continue;
        // Capped so the text never grows past limit. With limit 3, as for an acknowledgement,
        // whatever follows the three bytes stays in the socket for the next call.
        const long n = s.Receive(buffer, std::min(sizeof buffer, limit - text.size()), 0);
        if (n <= 0)
            return false;
        text.append(buffer, static_cast<size_t>(n));
    }
    // At the limit the text may lack end, so callers check the content themselves:
    // ServeRegistration tests byte 65 and ServeCommand compares the whole frame.
    return text.find(end) != std::string::npos || text.size() >= limit;
}

// Cuts a fixed-width field at its first NUL; a field without one is taken at full width. The
// offset must lie within the message, or substr throws.
std::string FieldText(const std::string &message, size_t offset, size_t size) {
    std::string text = message.substr(offset, size);
    return text.substr(0, text.find('\0'));
}

} // namespace

TCameraServer::TCameraServer(TCameraServerOptions options) : FOptions(std::move(options)) {}

TCameraServer::~TCameraServer() {
    // A std::thread destroyed while still joinable ends the program, so the threads must be joined
    // before the members go.
    Stop();
}

bool TCameraServer::Start(std::string &error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    for (const fs::directory_entry &e : fs::directory_iterator(FOptions.Folder, ec)) {
        std::string ext = e.path().extension().string();
        // Makes the test below ignore case: ".JPG" counts as ".jpg".
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (e.is_regular_file() && (ext == ".jpg" || ext == ".jpeg"))
            files.push_back(e.path());
    }
    // When the folder cannot be opened the iterator equals the end, so the loop above is skipped
    // and ec alone tells this from an empty folder.
    if (ec) {
        error = "cannot read the folder " + FOptions.Folder + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified. Paths compare as text, so frame-10.jpg comes before
    // frame-2.jpg.
    std::sort(files.begin(), files.end());
    const auto warn = [this](const std::string &text) {
        if (OnWarning)
            OnWarning(text);
    };
    for (const fs::path &p : files) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::string frame = bytes.str();
        if (frame.empty()) {
            warn(p.string() + " is empty: left out");
            continue;
        }
        std::string why;
        if (DecodeJpegFrame(reinterpret_cast<const unsigned char *>(frame.data()), frame.size(), &why).isNull())
            warn(p.string() + " does not decode as a JPEG picture (" + why + "): a viewer shows no picture for it");
        FFrames.push_back(std::move(frame));
    }
    // NextFrame divides by FFrames.size(), so the server must not run without a picture.
    if (FFrames.empty()) {
        error = "no JPEG files in " + FOptions.Folder;
        return false;
    }
    const int ports[3] = {FOptions.HttpPort, FOptions.MelookPort, FOptions.CommandPort};
    int *bound[3] = {&FHttpPort, &FMelookPort, &FCommandPort};
    for (int i = 0; i < 3; ++i) {
        FListeners[i] = ListenLoopback(ports[i], *bound[i]);
        if (FListeners[i] < 0) {
            error = "cannot listen on port " + std::to_string(ports[i]) + ": " + std::strerror(errno);
            // Closes the listeners opened before the one that failed.
            Stop();
            return false;
        }
    }
    // Stop leaves the flag true, and an accept loop started with it set would end at once.
    FStop = false;
    std::lock_guard lock(FThreadLock);
    // The empty Done marks an accept thread: JoinEnded passes it over, and it stays in FThreads
    // until Stop.
    FThreads.push_back({std::thread(&TCameraServer::AcceptLoop, this, FListeners[0], &TCameraServer::ServeHttp), {}});
    FThreads.push_back(
        {std::thread(&TCameraServer::AcceptLoop, this, FListeners[1], &TCameraServer::ServeRegistration), {}});
    FThreads.push_back(
        {std::thread(&TCameraServer::AcceptLoop, this, FListeners[2], &TCameraServer::ServeCommand), {}});
    return true;
}

void TCameraServer::Stop() {
    FStop = true;
    // Connection threads may still start while the accept loops end: join until none is left.
    for (;;) {
        std::vector<TWorker> threads;
        {
            std::lock_guard lock(FThreadLock);
            // Swapped out so the joins run without the lock, which an accept loop needs to add a
            // worker or to reach its end.
            threads.swap(FThreads);
        }
        if (threads.empty())
            break;
        for (TWorker &w : threads)
            w.Thread.join();
    }
    // Closed after the joins, since an accept loop could otherwise use a descriptor number already
    // given to something else. The -1 makes a second Stop, such as the destructor's, skip them.
    for (int &fd : FListeners)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
}

void TCameraServer::Report(const std::string &line) {
    // Held during the callback, so lines from several threads come one at a time; a slow OnReport
    // holds up every thread that reports.
    std::lock_guard lock(FReportLock);
    if (OnReport)
        OnReport(line);
}

bool TCameraServer::Pause() {
    using namespace std::chrono;
    const auto end = steady_clock::now() + milliseconds(FOptions.IntervalMs);
    // Sleeps in 5 ms steps so that a long interval does not delay Stop.
    while (!FStop && steady_clock::now() < end)
        std::this_thread::sleep_for(milliseconds(5));
    return !FStop;
}

std::string TCameraServer::NextFrame() {
    // The atomic step gives each call its own number. With three pictures, calls 0, 1, 2, 3 return
    // pictures 0, 1, 2, 0.
    const size_t n = FNext++;
    std::string frame = FFrames[n % FFrames.size()];
    // DamageFrame counts from 1 over all connections, so 3 matches n = 2 and happens once. The
    // change is made to the copy, and the stored picture stays whole for later rounds.
    if (FOptions.DamageFrame > 0 && n + 1 == static_cast<size_t>(FOptions.DamageFrame)) {
        // The entropy-coded data after the headers becomes noise, and the end marker goes.
        for (size_t i = frame.size() / 2; i < frame.size(); ++i)
            frame[i] = static_cast<char>(0xFF);
        Report("damaged frame " + std::to_string(n + 1));
    }
    return frame;
}

int TCameraServer::Threads() {
    JoinEnded();
    std::lock_guard lock(FThreadLock);
    return static_cast<int>(FThreads.size());
}

// Moves finished workers out under the lock and joins them outside it. A moved-from thread is no
// longer joinable, which is how the erase finds the entries to drop.
void TCameraServer::JoinEnded() {
    std::vector<TWorker> ended;
    {
        std::lock_guard lock(FThreadLock);
        auto done = [](const TWorker &w) { return w.Done && *w.Done; };
        for (TWorker &w : FThreads)
            if (done(w))
                ended.push_back(std::move(w));
        FThreads.erase(
            std::remove_if(FThreads.begin(), FThreads.end(), [](const TWorker &w) { return !w.Thread.joinable(); }),
            FThreads.end());
    }
    for (TWorker &w : ended)
        w.Thread.join();
}

void TCameraServer::AcceptLoop(int listener, void (TCameraServer::*serve)(int)) {
    // Wrapped for WaitReadable only: Release at the end gives the descriptor up again, because
    // Stop closes it.
    TSocket l(listener);
    while (!FStop) {
        JoinEnded();
        if (!l.WaitReadable(ReadWaitMs))
            continue;
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Counting before comparing keeps the bound exact across the three accept loops. With a
        // limit of 64, the 65th connection raises the count to 65, is refused and puts it back to
        // 64.
        if (++FConnections > FOptions.MaxConnections) {
            --FConnections;
            ::close(fd);
            Report("refused");
            continue;
        }
        // A peer that stops taking what is sent ends its thread instead of holding it.
        timeval idle{FOptions.IdleTimeoutMs / 1000, (FOptions.IdleTimeoutMs % 1000) * 1000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &idle, sizeof idle);
        // Shared by the thread and its TWorker, so the flag outlives whichever goes first. It is
        // set as the thread's last step, so a join in JoinEnded is short.
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::lock_guard lock(FThreadLock);
        FThreads.push_back({std::thread([this, serve, fd, done] {
                                (this->*serve)(fd);
                                --FConnections;
                                *done = true;
                            }),
                            done});
    }
    l.Release();
}

void TCameraServer::ServeHttp(int fd) {
    TSocket s(fd);
    std::string request;
    if (!ReadUntil(s, request, "\r\n\r\n", 8192, FStop, FOptions.RequestTimeoutMs))
        return;
    const size_t space = request.find(' ');
    // The text between the first two spaces: "GET /a HTTP/1.0" gives "/a".
    const std::string path = request.substr(space + 1, request.find(' ', space + 1) - space - 1);
    if (path.rfind("/-wvhttp-01-/control.cgi", 0) == 0) {
        Report("control " + path);
        const std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n\r\nOK\n";
        s.SendAll(reply.data(), reply.size());
        return;
    }
    if (path.rfind("/-wvhttp-01-/video.cgi", 0) != 0) {
        const std::string reply = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
        s.SendAll(reply.data(), reply.size());
        return;
    }
    Report("video " + path);
    const std::string head = "HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=--myboundary\r\n\r\n";
    if (!s.SendAll(head.data(), head.size()))
        return;
    // A DropAfter of 0 streams until the peer goes or Stop is called.
    for (int sent = 0; !FStop && (FOptions.DropAfter == 0 || sent < FOptions.DropAfter); ++sent) {
        const std::string frame = NextFrame();
        const std::string part =
            "--myboundary\r\nContent-Type: image/jpeg\r\nContent-Length: " + std::to_string(frame.size()) + "\r\n\r\n" +
            frame + "\r\n";
        if (!s.SendAll(part.data(), part.size()) || !Pause())
            return;
    }
    if (FOptions.DropAfter > 0)
        Report("dropped");
}

void TCameraServer::ServeRegistration(int fd) {
    TSocket s(fd);
    std::string message;
    if (!ReadUntil(s, message, std::string(1, '\x0D'), MelookRegistrationSize, FStop, FOptions.RequestTimeoutMs) ||
        message.size() < MelookRegistrationSize)
        return;
    // Fields sit at fixed offsets: camera at 4, own at 24, the marker text at 48, callback at 56,
    // refresh at 61 and the closing 0x0D at 65. The size check above must come first.
    const bool valid = message[0] == 0x10 && message[1] == 0x02 && message.compare(48, 8, "SPNRNW1 ") == 0 &&
                       message[47] == 0x12 && message[65] == 0x0D;
    const std::string own = FieldText(message, 24, 20);
    const int callback = std::atoi(FieldText(message, 56, 5).c_str());
    Report("register " + std::string(valid ? "ok" : "bad") + " camera=" + FieldText(message, 4, 20) + " own=" + own +
           " callback=" + FieldText(message, 56, 5) + " refresh=" + FieldText(message, 61, 4));
    s.SendAll("OK", 2);
    if (!valid)
        return;
    // Pictures travel over a second connection, opened to the host and port named in the message;
    // the first one carries only the "OK".
    TSocket viewer = ConnectTcp(own, callback);
    if (!viewer.Valid())
        return;
    size_t acks = 0;
    for (int sent = 0; !FStop && (FOptions.DropAfter == 0 || sent < FOptions.DropAfter); ++sent) {
        const std::string picture = MelookPictureBlocks(NextFrame());
        // Sends whole blocks, so MelookPictureBlocks must return a multiple of MelookBlockSize.
        // Each block waits for its ACK before the next goes out.
        for (size_t at = 0; at < picture.size(); at += MelookBlockSize) {
            std::string ack;
            if (!viewer.SendAll(picture.data() + at, MelookBlockSize) ||
                !ReadUntil(viewer, ack, "ACK", 3, FStop, FOptions.IdleTimeoutMs) || ack != "ACK")
                return;
            // Runs on over the connection: pictures of 3 and 2 blocks report "ack 3", then "ack
            // 5".
            ++acks;
        }
        Report("ack " + std::to_string(acks));
        if (!Pause())
            return;
    }
    if (FOptions.DropAfter > 0)
        Report("dropped");
}

void TCameraServer::ServeCommand(int fd) {
    TSocket s(fd);
    std::string frame;
    if (!ReadUntil(s, frame, "\x03", 256, FStop, FOptions.RequestTimeoutMs))
        return;
    // Two checksum characters follow the end byte.
    const size_t end = frame.find('\x03');
    char more[8];
    // At most two bytes are missing here, which fits the buffer. The loop gives up after one quiet
    // wait, and the short frame is then reported as bad.
    while (frame.size() < end + 3 && !FStop && s.WaitReadable(ReadWaitMs)) {
        const long n = s.Receive(more, end + 3 - frame.size(), 0);
        if (n <= 0)
            break;
        frame.append(more, static_cast<size_t>(n));
    }
    // The command lies between the 17 leading bytes and the end byte: for AA2000 the end byte is
    // at 17 + 6 = 23, and the whole frame has 26 bytes.
    const std::string command = frame.size() > 17 && end > 17 ? frame.substr(17, end - 17) : std::string();
    // Rebuilding the frame from the command and comparing it also checks the two checksum
    // characters.
    const bool ok = frame.size() >= end + 3 && frame[0] == '\x02' && frame.compare(1, 16, std::string(16, '0')) == 0 &&
                    MelookCommandFrame(command) == frame.substr(0, end + 3);
    Report("command " + command + (ok ? " ok" : " bad"));
    s.SendAll("OK", 2);
}
