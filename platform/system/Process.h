// Starting other programs of the suite and of the system: always with an argument vector (never a
// command line for a shell), an optional working folder and environment additions; waiting with a
// time-out, the exit code, killing, and starting a program that runs on without its parent.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

struct TProcessOptions {
    std::string WorkingFolder; // empty: the caller's
    // Set in the child on top of the caller's environment (an existing name takes the new value).
    std::vector<std::pair<std::string, std::string>> Environment;
    // Non-empty: TProcess::Start sends the child's standard error to this file, made (0600) or emptied.
    std::string ErrorFile;
};

// The child inherits standard input, output and error (unless ErrorFile says otherwise) and no
// other descriptors, with default signal handling. A program name without '/' is searched on the
// PATH the child will have.
class TProcess {
public:
    TProcess() = default;
    // A child still running is left to run; it is reaped in the background when it ends.
    ~TProcess();
    TProcess(const TProcess &) = delete;
    TProcess &operator=(const TProcess &) = delete;

    // False, with LastError() saying why, when the program cannot be found or started.
    bool Start(const std::vector<std::string> &argv, const TProcessOptions &options = {});
    bool Running();
    // Waits at most timeoutMs milliseconds (a negative time-out waits without limit); true once ended.
    bool Wait(int timeoutMs = -1);
    // The exit status once ended, 128 + the signal number when a signal ended it, -1 before.
    int ExitCode() const { return FExitCode; }
    // The signal that ended the process, 0 when it exited or has not ended.
    int TermSignal() const { return FTermSignal; }
    bool Kill(int signalNumber = SIGKILL);

    pid_t Pid() const { return FPid; }
    const std::string &LastError() const { return FLastError; }

private:
    bool Reap(bool block);

    pid_t FPid = -1;
    bool FEnded = false;
    int FExitCode = -1;
    int FTermSignal = 0;
    std::string FLastError;
};

// Starts a program in a session of its own that outlives the caller; nobody waits for it. False,
// with error set, when it cannot be found or started; *pid receives its process id when given.
bool StartDetached(const std::vector<std::string> &argv, const TProcessOptions &options, std::string &error,
                   pid_t *pid = nullptr);
