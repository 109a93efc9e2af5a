// KvDbRelay as a child process of the tests, and the line-protocol client.
#include "RelayFixture.h"

#include "testing/TempFolder.h"

#include <chrono>
#include <thread>

// A proxy still running when its test ends is killed and waited for, so it does not outlive the
// fixture.
TRelayProgram::~TRelayProgram() {
    if (FProcess.Running()) {
        FProcess.Kill();
        FProcess.Wait(5000);
    }
}

bool TRelayProgram::Launch(const std::string &connectString, const std::vector<std::string> &extra,
                           const TProcessOptions &options) {
    // The port is picked anew on each call, which is what gives a retry in Start its new port.
    FPort = FreeLoopbackPort();
    std::vector<std::string> argv = {std::string(KV_BIN_DIR) + "/KvDbRelay", "/DSN", connectString, "/PORT",
                                     std::to_string(FPort)};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return FProcess.Start(argv, options);
}

bool TRelayProgram::Start(const std::string &connectString, const std::vector<std::string> &extra,
                          const TProcessOptions &options) {
    // Another test may take the free port before the proxy binds it: the proxy then ends (and a
    // connection may even reach the other listener), so a proxy that does not stay up is started
    // again on a new port.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A program that cannot be started at all is not tried again.
        if (!Launch(connectString, extra, options))
            return false;
        // Up to 500 tries with 10 ms between them, so at least five seconds for a proxy that stays
        // up but does not listen.
        for (int i = 0; i < 500 && FProcess.Running(); ++i) {
            if (ConnectTcp("127.0.0.1", FPort).Valid()) {
                // The connection may have reached another listener while the proxy is about to
                // end. The pause gives it time to do so, and only a proxy still running afterwards
                // counts as started.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (FProcess.Running())
                    return true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (FProcess.Running())
            FProcess.Kill();
        FProcess.Wait(5000);
    }
    return false;
}

bool TRelayClient::Connect(int port) {
    FSocket = ConnectTcp("127.0.0.1", port);
    // Bytes left from an earlier connection must not be read as replies of the new one.
    FBuffer.clear();
    return FSocket.Valid();
}

bool TRelayClient::Send(const std::string &request) {
    return FSocket.SendAll(request.data(), request.size());
}

bool TRelayClient::Line(std::string &line) {
    for (;;) {
        size_t end = FBuffer.find('\n');
        if (end != std::string::npos) {
            // The line keeps its line feed, and whatever follows stays in the buffer for the next
            // call.
            line = FBuffer.substr(0, end + 1);
            FBuffer.erase(0, end + 1);
            return true;
        }
        char chunk[65536];
        // The 10000 ms apply to each receive, not to the whole line.
        long n = FSocket.Receive(chunk, sizeof chunk, 10000);
        if (n <= 0)
            return false;
        FBuffer.append(chunk, static_cast<size_t>(n));
    }
}

std::string TRelayClient::Reply() {
    std::string header;
    if (!Line(header))
        return std::string();
    std::string reply = header;
    size_t tab = header.find('\t');
    // Only a header of "0", one tab and a count has rows after it. An error reply such as "-1\t0"
    // or a header with a second tab is the whole reply.
    if (header.rfind("0\t", 0) != 0 || header.find('\t', tab + 1) != std::string::npos)
        return reply;
    int count = std::stoi(header.substr(tab + 1));
    for (int i = 0; i < count; ++i) {
        std::string line;
        // The mark makes a reply that broke off differ from a complete one in the test's
        // comparison.
        if (!Line(line))
            return reply + "<lost>";
        reply += line;
    }
    return reply;
}

bool TRelayClient::ClosedWithin(int timeoutMs) {
    char chunk[256];
    // Data that arrives instead of the close gives false.
    return FSocket.Receive(chunk, sizeof chunk, timeoutMs) == 0;
}
