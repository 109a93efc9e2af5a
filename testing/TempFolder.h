// Test support shared by every test executable: a temporary folder removed at the end,
// a free loopback port, and running a command with an argument vector.
#pragma once

#include <string>
#include <vector>

class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder &) = delete;
    TTempFolder &operator=(const TTempFolder &) = delete;

    const std::string &Path() const { return FPath; }
    std::string File(const std::string &name) const { return FPath + "/" + name; }
    void Write(const std::string &name, const std::string &bytes) const;
    std::string Read(const std::string &name) const;

private:
    std::string FPath;
};

// Where a test keeps the pictures it draws for a person to look at: the folder named by
// KV_TEST_PICTURES (its sub folder, created), or "" when none is named and nothing is kept.
std::string PictureFolder(const std::string &sub);

// A TCP port for a server the test starts: bound by nobody a moment ago, outside the range the
// system gives outgoing connections (so no connection elsewhere on the machine takes it in the
// meantime), and never handed out again to this or another test program while this one runs.
int FreeLoopbackPort();

// A blocking TCP connection to 127.0.0.1:port from the loopback address source ("127.0.0.2",
// ...): a client of another address for the server under test. Its descriptor, -1 on failure.
int ConnectFromLoopback(const char *source, int port);

// Runs argv[0] with the arguments, waits, and answers its exit code (-1 when it could not run);
// what it wrote to standard output lands in *output when given, its peak resident size in *peakKb.
int RunProgram(const std::vector<std::string> &argv, std::string *output = nullptr, long *peakKb = nullptr);
