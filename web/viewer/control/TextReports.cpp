// The lookup pipe and the text report datagrams.
#include "web/viewer/control/TextReports.h"

#include "platform/system/CodePage.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// How long the control waits for the port the service wrote, at its start.
constexpr int PortWaitMs = 500;
constexpr size_t TextUnits = 255;

void PutUtf16(std::vector<uint8_t> &out, size_t at, const std::string &utf8) {
    std::u16string units = Utf8ToUtf16(utf8);
    if (units.size() > TextUnits) {
        units.resize(TextUnits);
        // Half a pair would be no character.
        if (units.back() >= 0xD800 && units.back() <= 0xDBFF)
            units.pop_back();
    }
    for (size_t i = 0; i < units.size(); ++i) {
        out[at + 2 * i] = static_cast<uint8_t>(units[i] & 0xFF);
        out[at + 2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
    }
}

} // namespace

std::string TTextReports::LookupPipePath() {
    if (const char *given = std::getenv("KORVANE_LOOKUP_PIPE"); given && *given)
        return given;
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/KvLookup";
    return {};
}

uint16_t TTextReports::ReadPort(const std::string &pipePath) {
    // The pipe stays open, as the service expects of its readers.
    if (pipePath.empty())
        return 0;
    const int pipe = ::open(pipePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipe < 0)
        return 0;
    uint8_t port[4];
    size_t got = 0;
    pollfd wait{pipe, POLLIN, 0};
    while (got < sizeof port && ::poll(&wait, 1, PortWaitMs) > 0 && (wait.revents & POLLIN)) {
        const ssize_t n = ::read(pipe, port + got, sizeof port - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    if (got != sizeof port) {
        ::close(pipe);
        return 0;
    }
    return static_cast<uint16_t>(port[0] | port[1] << 8);
}

TTextReports::TTextReports(const std::string &pipePath) {
    // A FIFO hands what was written to one reader only: the first control of the process reads
    // the port and the pipe stays open for the process, so every later control has it too.
    static std::mutex lock;
    static uint16_t processPort = 0;
    std::lock_guard guard(lock);
    if (processPort == 0)
        processPort = ReadPort(pipePath);
    FPort = processPort;
}

bool TTextReports::IsReported(const std::string &text) {
    for (unsigned char c : text)
        if ((c < 32 || c > 64) && c != '_')
            return true;
    return false;
}

std::vector<uint8_t> TTextReports::Datagram(const std::string &text, const std::string &filename) {
    std::vector<uint8_t> out(DatagramSize, 0);
    out[0] = 1;
    PutUtf16(out, 4, text);
    PutUtf16(out, 516, filename);
    return out;
}

void TTextReports::Report(const std::string &text, const std::string &filename) {
    if (!Active() || !IsReported(text) || !FReported.insert(text).second)
        return;
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(FPort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::vector<uint8_t> datagram = Datagram(text, filename);
    ::sendto(s, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
    ::close(s);
}
