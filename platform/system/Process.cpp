// Processes over posix_spawn (a detached start forks twice so that init adopts the program). Waits
// use a pidfd when the kernel offers one, so that a time-out needs no polling.
#include "platform/system/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char **environ;

namespace {

// Everything exec needs, built before the child exists. Argv points into the caller's argument
// strings and Envp into Environment, so both must stay alive and unchanged until the start is
// done.
struct TPreparedStart {
    std::string Program;
    std::vector<std::string> Environment;
    std::vector<char *> Argv, Envp;
};

// Folders usually carry the execute bit too, hence the test for a regular file.
bool IsExecutableFile(const std::string &path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool Prepare(const std::vector<std::string> &argv, const TProcessOptions &options, TPreparedStart &start,
             std::string &error) {
    if (argv.empty() || argv[0].empty()) {
        error = "no program given";
        return false;
    }
    for (char **entry = environ; entry && *entry; ++entry)
        start.Environment.emplace_back(*entry);
    for (const auto &[name, value] : options.Environment) {
        if (name.empty() || name.find('=') != std::string::npos) {
            error = "bad environment variable name \"" + name + "\"";
            return false;
        }
        // The '=' belongs to the compared prefix, so setting "PATH" leaves "PATHS=..." alone.
        std::string prefix = name + "=";
        bool replaced = false;
        for (auto &entry : start.Environment)
            if (entry.compare(0, prefix.size(), prefix) == 0) {
                entry = prefix + value;
                replaced = true;
            }
        if (!replaced)
            start.Environment.push_back(prefix + value);
    }
    const std::string &name = argv[0];
    // A name with a slash is not checked here; a wrong one fails at exec. A relative one is
    // resolved after the change to the working folder.
    if (name.find('/') != std::string::npos) {
        start.Program = name;
    } else {
        std::string path = "/usr/local/bin:/usr/bin:/bin";
        for (const auto &entry : start.Environment)
            if (entry.compare(0, 5, "PATH=") == 0)
                path = entry.substr(5);
        size_t pos = 0;
        // pos may equal the size so that an empty last entry still counts: "/bin:" searches "/bin"
        // and then ".", as an empty entry means the current folder.
        while (start.Program.empty() && pos <= path.size()) {
            size_t end = path.find(':', pos);
            if (end == std::string::npos)
                end = path.size();
            std::string folder = end > pos ? path.substr(pos, end - pos) : ".";
            if (IsExecutableFile(folder + "/" + name))
                start.Program = folder + "/" + name;
            pos = end + 1;
        }
        if (start.Program.empty()) {
            error = "program not found on the PATH: " + name;
            return false;
        }
    }
    for (const auto &argument : argv)
        start.Argv.push_back(const_cast<char *>(argument.c_str()));
    start.Argv.push_back(nullptr);
    // The pointers are taken only now that Environment is complete; a later push_back could move
    // the strings and leave them dangling.
    for (auto &entry : start.Environment)
        start.Envp.push_back(entry.data());
    start.Envp.push_back(nullptr);
    return true;
}

std::string StartError(const std::string &program, int code) {
    return "cannot start " + program + ": " + std::strerror(code);
}

// A result of -1 makes Wait fall back to sleeping between checks.
int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

// What the two children of a detached start tell the caller through a pipe.
struct TDetachReport {
    int Kind; // 0: the program's pid, 1: errno of a failed step
    int Value;
};

// A report is far smaller than PIPE_BUF, so the write is atomic and the reports of the two
// children cannot mix in the pipe.
void Report(int fd, int kind, int value) {
    TDetachReport report{kind, value};
    ssize_t ignored = write(fd, &report, sizeof report);
    (void)ignored;
}

} // namespace

TProcess::~TProcess() {
    if (FPid > 0 && !FEnded) {
        pid_t pid = FPid;
        // The thread gets a copy of the pid because the object is gone by the time the child ends.
        // Without the wait the child would stay a zombie as long as this process lives.
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    }
}

bool TProcess::Start(const std::vector<std::string> &argv, const TProcessOptions &options) {
    // FEnded changes only in Reap, so after a child ends, Running, Wait or Kill must have noticed
    // it before a new start is accepted.
    if (FPid > 0 && !FEnded) {
        FLastError = "a process is already running";
        return false;
    }
    FPid = -1;
    FEnded = false;
    FExitCode = -1;
    FTermSignal = 0;
    TPreparedStart start;
    if (!Prepare(argv, options, start, FLastError))
        return false;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // File actions run in the order they are added: a relative ErrorFile is opened inside the
    // working folder, and the closing of descriptors from 3 up comes last.
    if (!options.WorkingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.WorkingFolder.c_str());
    if (!options.ErrorFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, options.ErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // Blocked and ignored signals survive an exec, so the child would otherwise inherit them from
    // the calling thread and process.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn returns the error code itself instead of setting errno.
    int code = posix_spawn(&pid, start.Program.c_str(), &actions, &attributes, start.Argv.data(), start.Envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (code != 0) {
        FLastError = StartError(start.Program, code);
        // ENOENT may come from the folder change as well as from the program. If the program is
        // there, the message names the folder too.
        if (code == ENOENT && !options.WorkingFolder.empty() && IsExecutableFile(start.Program))
            FLastError = "cannot start " + start.Program + " in " + options.WorkingFolder + ": " + std::strerror(code);
        else if ((code == ENOENT || code == EACCES || code == EROFS || code == EISDIR) && !options.ErrorFile.empty() &&
                 IsExecutableFile(start.Program) && access(options.ErrorFile.c_str(), W_OK) != 0)
            FLastError = "cannot start " + start.Program + ": its standard error " + options.ErrorFile +
                         " cannot be written: " + std::strerror(code);
        return false;
    }
    FPid = pid;
    FLastError.clear();
    return true;
}

// The one place that collects the child's status; true means it has ended. After that FEnded
// answers without another waitpid, since the pid may by then belong to a different process.
bool TProcess::Reap(bool block) {
    if (FPid <= 0)
        return false;
    if (FEnded)
        return true;
    int status = 0;
    pid_t result;
    do
        result = waitpid(FPid, &status, block ? 0 : WNOHANG);
    while (result < 0 && errno == EINTR);
    // With WNOHANG, 0 means the child is still running.
    if (result == 0)
        return false;
    if (result < 0) {
        FLastError = std::string("cannot wait for the process: ") + std::strerror(errno);
        FEnded = true; // reaped elsewhere; its status is lost
        return true;
    }
    FEnded = true;
    if (WIFEXITED(status)) {
        FExitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        FTermSignal = WTERMSIG(status);
        // As shells do it: SIGKILL, signal 9, gives 137.
        FExitCode = 128 + FTermSignal;
    }
    return true;
}

bool TProcess::Running() {
    return FPid > 0 && !Reap(false);
}

bool TProcess::Wait(int timeoutMs) {
    if (FPid <= 0)
        return false;
    if (Reap(false))
        return true;
    if (timeoutMs < 0)
        return Reap(true);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int pidFd = OpenPidFd(FPid);
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        if (pidFd >= 0) {
            pollfd entry{pidFd, POLLIN, 0};
            // left was cut to whole milliseconds, so one is added to avoid waking just short of
            // the deadline: 4.7 ms left becomes 4 and polls for 5.
            poll(&entry, 1, static_cast<int>(left.count()) + 1);
        } else {
            // The pauses grow 1, 2, 4, 8, 16 and then stay at 20 ms, cut to the time left.
            std::this_thread::sleep_for(std::min(pause, left));
            pause = std::min(pause * 2, std::chrono::milliseconds(20));
        }
        if (Reap(false))
            break;
    }
    if (pidFd >= 0)
        close(pidFd);
    // This last check also catches a child that ended right at the deadline.
    return Reap(false);
}

bool TProcess::Kill(int signalNumber) {
    // Checking first keeps the signal from a child already collected. One that ends after the
    // check keeps its pid until it is reaped, so the signal cannot hit a stranger.
    if (FPid <= 0 || Reap(false)) {
        FLastError = "the process is not running";
        return false;
    }
    if (kill(FPid, signalNumber) != 0) {
        FLastError = std::string("cannot signal the process: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool StartDetached(const std::vector<std::string> &argv, const TProcessOptions &options, std::string &error,
                   pid_t *pid) {
    TPreparedStart start;
    // Done before the fork, because it allocates memory and the child must not.
    if (!Prepare(argv, options, start, error))
        return false;
    int pipeFds[2];
    // Close-on-exec is how success shows: a working execve closes the last write end, and the
    // reader meets the end of the pipe with no failure reported.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::string("cannot create a pipe: ") + std::strerror(errno);
        return false;
    }
    const char *folder = options.WorkingFolder.empty() ? nullptr : options.WorkingFolder.c_str();
    pid_t middle = fork();
    if (middle < 0) {
        error = std::string("cannot fork: ") + std::strerror(errno);
        close(pipeFds[0]);
        close(pipeFds[1]);
        return false;
    }
    if (middle == 0) {
        // Only async-signal-safe calls from here on: the caller may have other threads.
        int out = pipeFds[1];
        close(pipeFds[0]);
        // The new session cuts the program off from the caller's terminal and its signals. The
        // program is not the session's leader, since it is forked once more.
        setsid();
        pid_t program = fork();
        if (program < 0) {
            Report(out, 1, errno);
            _exit(1);
        }
        if (program > 0) {
            Report(out, 0, program);
            // _exit skips exit handlers and the flushing of stdio buffers copied from the caller.
            _exit(0);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        // SIGKILL and SIGSTOP refuse a new action, so the results are ignored.
        for (int number = 1; number < NSIG; ++number)
            sigaction(number, &byDefault, nullptr);
        if (folder && chdir(folder) != 0) {
            Report(out, 1, errno);
            _exit(127);
        }
        // Closes all from 3 up except the pipe, still needed to report a failed exec. With out at
        // 5 that is 3 to 4, then 6 and up; with out at 3 the first range would be empty.
        if (out > 3)
            close_range(3, static_cast<unsigned>(out) - 1, 0);
        close_range(static_cast<unsigned>(out) + 1, ~0U, 0);
        execve(start.Program.c_str(), start.Argv.data(), start.Envp.data());
        Report(out, 1, errno);
        _exit(127);
    }
    // While the caller held its own write end, the read loop would never see the end of the pipe.
    close(pipeFds[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    pid_t program = -1;
    int failure = 0;
    TDetachReport report{};
    // Up to two reports arrive, in either order: the pid from the middle process and an errno from
    // a failed step. The loop ends when the pipe closes.
    for (;;) {
        ssize_t got = read(pipeFds[0], &report, sizeof report);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != static_cast<ssize_t>(sizeof report))
            break;
        if (report.Kind == 0)
            program = report.Value;
        else
            failure = report.Value;
    }
    close(pipeFds[0]);
    // A failure counts even when a pid came too, as the fork may succeed and the exec then fail.
    // ECHILD stands in when neither was reported.
    if (failure != 0 || program <= 0) {
        error = StartError(start.Program, failure != 0 ? failure : ECHILD);
        if (folder && failure == ENOENT && IsExecutableFile(start.Program))
            error = "cannot start " + start.Program + " in " + options.WorkingFolder + ": " + std::strerror(failure);
        return false;
    }
    if (pid)
        *pid = program;
    error.clear();
    return true;
}
