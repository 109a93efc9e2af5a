// Background programs for the tag server tests.
#include "ChildProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <cstring>

extern char **environ;

TChildProcess::TChildProcess(const std::vector<std::string> &argv, const std::string &errFile,
                             const std::string &outFile) {
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!errFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!outFile.empty())
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&FPid, args[0], &actions, nullptr, args.data(), environ) != 0)
        FPid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

TChildProcess::~TChildProcess() {
    if (FPid > 0 && !FReaped) {
        kill(FPid, SIGKILL);
        waitpid(FPid, &FStatus, 0);
    }
}

void TChildProcess::Kill(int signal) {
    if (FPid > 0 && !FReaped)
        kill(FPid, signal);
}

int TChildProcess::Wait(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (FPid > 0 && !FReaped) {
        pid_t r = waitpid(FPid, &FStatus, WNOHANG);
        if (r == FPid) {
            FReaped = true;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return FReaped && WIFEXITED(FStatus) ? WEXITSTATUS(FStatus) : -1;
}

bool WaitForSocket(const std::string &path, int timeoutMs) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        bool ok = connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        close(fd);
        if (ok)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
