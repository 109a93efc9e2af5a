// Test support for KvHttpGate.
#include "GateTestSupport.h"

#include "platform/system/DynamicLibrary.h"
#include "shared/remote/weblink/WebLinkPackets.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

namespace {

// Steady clock, so a change of the system time can't stretch or cut a deadline; the values only
// make sense as differences.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

bool WaitUntil(const std::function<bool()> &condition, int timeoutMs) {
    int64_t end = NowMs() + timeoutMs;
    while (NowMs() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last check after the deadline: a condition that came true during the final sleep still
    // counts, and a timeout of 0 checks exactly once.
    return condition();
}

std::string LE32(int32_t value) {
    std::string out;
    AppendLE32(out, value);
    return out;
}

int32_t GetLE32(const std::string &data, size_t at) {
    return ReadLE32(data, at);
}

// Copies the bytes because the offset need not be aligned for a double. They are taken in host
// byte order, and the caller must make sure that at + 8 lies within data.
double GetDouble(const std::string &data, size_t at) {
    double v;
    std::memcpy(&v, data.data() + at, 8);
    return v;
}

TGateFixture::TGateFixture() {
    ::mkdir(Folder.File("tmp").c_str(), 0755);
    // Kept for the destructor, which takes an empty FOldTmp to mean that TMPDIR was not set.
    if (const char *old = std::getenv("TMPDIR"))
        FOldTmp = old;
    setenv("TMPDIR", Folder.File("tmp").c_str(), 1);
    setenv("KORVANE_COMMON_APPDATA", Folder.File("common").c_str(), 1);
    setenv("KORVANE_REGISTRY_DIR", Folder.File("registry").c_str(), 1);
    ::mkdir(Root().c_str(), 0755);
    Config.ListenAddress = "127.0.0.1";
    // Port 0 lets the system pick a free port, so tests ask Port() for the real one after Start().
    Config.Port = 0;
    Config.DocumentRoot = Root() + "/";
    Config.DefaultDocument = "index.htm";
    Config.ProgramFolder = ProgramFolder();
    Config.TemplateFolder = Folder.File("share/korvane/web");
    Config.LogCallback = &TGateFixture::OnLog;
    Config.LogContext = this;
}

TGateFixture::~TGateFixture() {
    // Must come first: FLogs and FLogLock are declared after Server and so are destroyed before
    // it, while OnLog needs both as long as the server runs.
    Stop();
    if (FOldTmp.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", FOldTmp.c_str(), 1);
}

bool TGateFixture::Start() {
    // A new server is made from Config each time, so a test can Stop(), change a limit and Start()
    // again.
    Server = TWebServer::Create(Config);
    return Server->Start();
}

void TGateFixture::Stop() {
    if (Server)
        Server->Stop();
    Server.reset();
}

void TGateFixture::WriteFile(const std::string &relative, const std::string &bytes) const {
    std::string path = Root() + "/" + relative;
    // Makes each parent folder in turn: "a/b/c.txt" creates a, then a/b under the root. The search
    // starts past the root's own slash, and mkdir failing on an existing folder does no harm.
    for (size_t at = path.find('/', Root().size() + 1); at != std::string::npos; at = path.find('/', at + 1))
        ::mkdir(path.substr(0, at).c_str(), 0755);
    std::ofstream(path, std::ios::binary) << bytes;
}

int TGateFixture::OnLog(void *context, int code, int address, void *, const char *text) {
    auto *self = static_cast<TGateFixture *>(context);
    std::lock_guard<std::mutex> lock(self->FLogLock);
    self->FLogs.push_back({code, address, text ? text : ""});
    return 0;
}

std::vector<TLogLine> TGateFixture::Logs() {
    std::lock_guard<std::mutex> lock(FLogLock);
    // Returns a copy made under the lock, so WaitForLog can walk the lines while OnLog adds more.
    return FLogs;
}

// Searches from the first line each time, so a line logged before the call also satisfies it.
bool TGateFixture::WaitForLog(int code, int timeoutMs) {
    return WaitUntil(
        [&] {
            for (const TLogLine &line : Logs())
                if (line.Code == code)
                    return true;
            return false;
        },
        timeoutMs);
}

std::string TGateFixture::Exchange(const std::string &request, int timeoutMs) const {
    TRawClient client(Server->Port());
    if (!client.Valid() || !client.Send(request))
        return "<no connection>";
    // The result is dropped on purpose: after a time-out the caller still gets whatever arrived.
    client.ClosedWithin(timeoutMs);
    return client.Buffered();
}

std::string TGateFixture::Curl(const std::vector<std::string> &args, const std::string &path) const {
    std::vector<std::string> argv{"curl", "-s", "--max-time", "10"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back("http://127.0.0.1:" + std::to_string(Server->Port()) + path);
    std::string out;
    RunProgram(argv, &out);
    return out;
}

TRawClient::TRawClient(int port) : FSocket(ConnectTcp("127.0.0.1", port)) {}

// n is the total in the buffer, not the number of further bytes: with 10 buffered, Need(4) returns
// at once and Need(12) waits for 2 more. Anything received beyond n stays for the next Take().
bool TRawClient::Need(size_t n, int timeoutMs) {
    int64_t end = NowMs() + timeoutMs;
    char chunk[65536];
    while (FBuffer.size() < n) {
        int64_t left = end - NowMs();
        if (left <= 0)
            return false;
        long got = FSocket.Receive(chunk, sizeof chunk, static_cast<int>(left));
        if (got <= 0)
            return false;
        FBuffer.append(chunk, static_cast<size_t>(got));
    }
    return true;
}

std::string TRawClient::Take(size_t n) {
    std::string head = FBuffer.substr(0, n);
    FBuffer.erase(0, n);
    return head;
}

bool TRawClient::ReadHeader(std::string &header, int timeoutMs) {
    int64_t end = NowMs() + timeoutMs;
    for (;;) {
        size_t at = FBuffer.find("\r\n\r\n");
        if (at != std::string::npos) {
            header = Take(at + 4);
            return true;
        }
        int64_t left = end - NowMs();
        // Asks for just one byte more than is buffered, then searches the whole buffer again, so a
        // blank line split between two receives is found.
        if (left <= 0 || !Need(FBuffer.size() + 1, static_cast<int>(left)))
            return false;
    }
}

bool TRawClient::ClosedWithin(int timeoutMs) {
    int64_t end = NowMs() + timeoutMs;
    char chunk[65536];
    for (;;) {
        int64_t left = end - NowMs();
        if (left <= 0)
            return false;
        long got = FSocket.Receive(chunk, sizeof chunk, static_cast<int>(left));
        if (got == 0)
            return true;
        if (got < 0)
            return !FSocket.WaitReadable(0) ? false : true;
        // Bytes that arrive before the close are kept, so Buffered() holds the reply afterwards.
        FBuffer.append(chunk, static_cast<size_t>(got));
    }
}

TTagServerProcess::TTagServerProcess(const TTempFolder &folder, const std::string &tagsCsv) {
    std::string tags = folder.File("tags.csv");
    std::ofstream(tags) << tagsCsv;
    FSocket = folder.File("tags.sock");
    if (!FProcess.Start({std::string(KV_BIN_DIR) + "/KvTagServer", "--socket", FSocket, "--tags", tags}))
        return;
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    // FRunning stays false: the caller's check fails instead of a connect to a cut path.
    if (FSocket.size() >= sizeof at.sun_path)
        return;
    // The size check above leaves room for the terminating zero copied here.
    std::memcpy(at.sun_path, FSocket.c_str(), FSocket.size() + 1);
    // A started process may not be listening yet, so this retries with a fresh socket until a
    // connect succeeds.
    FRunning = WaitUntil([&] {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) == 0;
        ::close(fd);
        return ok;
    });
    setenv("KORVANE_TAGSERVER", FSocket.c_str(), 1);
}

TTagServerProcess::~TTagServerProcess() {
    unsetenv("KORVANE_TAGSERVER");
    FProcess.Kill(SIGTERM);
    if (!FProcess.Wait(3000))
        FProcess.Kill();
}

bool TTagServerProcess::Write(const std::string &tag, const std::string &value) const {
    return RunProgram({std::string(KV_BIN_DIR) + "/KvTagClient", "write", tag, value}) == 0;
}

std::string TTagServerProcess::Read(const std::string &tag) const {
    std::string output;
    if (RunProgram({std::string(KV_BIN_DIR) + "/KvTagClient", "read", tag}, &output) != 0)
        return std::string();
    // For tag C, the output "C = 1.5" with its line end gives "1.5".
    const std::string prefix = tag + " = ";
    if (output.compare(0, prefix.size(), prefix) != 0)
        return std::string();
    output.erase(0, prefix.size());
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    return output;
}
