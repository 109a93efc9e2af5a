/*
 * Gives tests scratch files, ports and child programs through plain POSIX calls. A folder object
 * makes its directory when constructed and deletes the whole tree when destroyed, so its files
 * must not be needed after it leaves scope. The port search first takes a machine-wide
 * reservation, then probes the port, and keeps the reservation until the process ends. Running a
 * program drains its output through a pipe before the exit status is collected.
 */
#include "testing/TempFolder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <utility>

TTempFolder::TTempFolder() {
    // mkdtemp replaces the six X's in place, so it needs a writable string; afterwards pattern is
    // the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "kvtest-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    FPath = pattern;
}

TTempFolder::~TTempFolder() {
    // With an error_code a failed removal cannot throw out of the destructor, which would end the
    // test program.
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
}

void TTempFolder::Write(const std::string &name, const std::string &bytes) const {
    std::ofstream out(File(name), std::ios::binary);
    out << bytes;
}

std::string TTempFolder::Read(const std::string &name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::string PictureFolder(const std::string &sub) {
    const char *root = std::getenv("KV_TEST_PICTURES");
    if (!root || !*root)
        return {};
    const std::filesystem::path folder = std::filesystem::path(root) / sub;
    std::filesystem::create_directories(folder);
    return folder.string();
}

namespace {

// The ports the system hands out as the local end of outgoing connections.
std::pair<int, int> EphemeralPorts() {
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    // These values stay when the file cannot be opened, since a failed stream leaves its operands
    // alone.
    int low = 32768, high = 60999;
    range >> low >> high;
    return {low, high};
}

// Holds the port for this process, machine-wide, with an abstract socket named after it (no
// file, gone when the process ends): another test program asking for a port never gets it.
bool Reserve(int port) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = "korvane-test-port-" + std::to_string(port);
    // The zero left in sun_path[0] makes the name abstract, and the length covers just that zero
    // and the name: port 22768 gives 2 + 1 + 23 = 26 bytes.
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0) {
        close(fd);
        return false;
    }
    return true; // kept open for the life of the process
}

// Nothing is bound to the port on any address, not even a connection ending (TIME_WAIT).
bool Unbound(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool free = bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return free;
}

} // namespace

int FreeLoopbackPort() {
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold(lock);
    // The range 32768 to 60999 yields candidates 22768 to 32767. If it began at 1024 instead, the
    // 4536 ports from 61000 to 65535 would be used.
    const auto [low, high] = EphemeralPorts();
    // Below the outgoing range when there is room, else above it.
    const int first = low > 11024 ? low - 10000 : high + 1, count = low > 11024 ? 10000 : 65535 - high;
    if (count <= 0)
        throw std::runtime_error("no port outside the range of outgoing connections");
    static std::minstd_rand pick(std::random_device{}());
    const int start = static_cast<int>(pick() % static_cast<unsigned>(count));
    for (int i = 0; i < count; ++i) {
        const int port = first + (start + i) % count;
        // Reserving first keeps two test programs from probing the same port at once. A reserved
        // port that turns out to be bound stays reserved, so later calls pass over it.
        if (Reserve(port) && Unbound(port))
            return port;
    }
    throw std::runtime_error("no free port outside the range of outgoing connections");
}

int ConnectFromLoopback(const char *source, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    // The source port is left at 0, so the system picks one.
    if (fd < 0 || ::inet_pton(AF_INET, source, &from.sin_addr) != 1 ||
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr *>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

int RunProgram(const std::vector<std::string> &argv, std::string *output, long *peakKb) {
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return -1;
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        dup2(pipefd[1], STDOUT_FILENO);
        close(pipefd[0]);
        close(pipefd[1]);
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when exec fails, so a program that is not there answers 127; -1 means a
        // failed pipe or fork, or an end by a signal.
        _exit(127);
    }
    // While the parent held this end open, the read loop would never see the end of the output.
    close(pipefd[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    // Reading comes before waiting, because a child that fills the pipe blocks until someone
    // reads.
    while ((n = read(pipefd[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    close(pipefd[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (output)
        *output = text;
    if (peakKb)
        *peakKb = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
