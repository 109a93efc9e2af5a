// Test support: a program started in the background, killed and reaped at the end, and a wait
// for a Unix socket to accept connections.
#pragma once

#include <string>
#include <vector>

class TChildProcess {
public:
    // Standard output and error of the child go to the files when given.
    explicit TChildProcess(const std::vector<std::string> &argv, const std::string &errFile = "",
                           const std::string &outFile = "");
    ~TChildProcess();
    int Pid() const { return FPid; }
    void Kill(int signal);
    // Exit code, or -1 when it did not end within the time.
    int Wait(int timeoutMs = 5000);

private:
    int FPid = -1;
    bool FReaped = false;
    int FStatus = 0;
};

bool WaitForSocket(const std::string &path, int timeoutMs = 5000);
