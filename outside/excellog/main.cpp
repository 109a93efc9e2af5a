// KvExcelLogServer: the registration service of the live sheet as a stand-in program.
#include "outside/excellog/ExcelLogServer.h"
#include "platform/system/CommandLine.h"
#include "platform/system/UncaughtError.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The limits in the last lines are written out by hand from the defaults in TExcelLogServer, the 8
// kept back being a quarter of 32. A change there needs one here.
const char Usage[] =
    "usage: KvExcelLogServer [--port N] [--bind ADDRESS] [--spool FOLDER]\n"
    "Takes the live sheet's registration requests and acknowledges each one.\n"
    "  --port N         TCP port (default 3778; 0 picks a free one)\n"
    "  --bind ADDRESS   IPv4 address to listen on (default 127.0.0.1)\n"
    "  --spool FOLDER   keep each request there as request-N.bin, numbered on after the highest\n"
    "  -h, --help       this text\n"
    "At most 32 connections at once, 8 of them from one address and the last 8 for addresses that\n"
    "have none, and 64 MiB of requests in progress; a connection silent for 30 seconds, or without\n"
    "its whole request after 120, is closed.\n";

// Exit code 2 stands for a wrong command line; failures of the folder or the port return 1 without
// the usage text.
int Refuse(const std::string &problem) {
    std::fprintf(stderr, "KvExcelLogServer: %s\n%s", problem.c_str(), Usage);
    return 2;
}

volatile std::sig_atomic_t gStop = 0;

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KvExcelLogServer");
    int port = 3778;
    std::string bind = "127.0.0.1", spool;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        const bool takesValue = arg == "--port" || arg == "--bind" || arg == "--spool";
        if (!takesValue)
            return Refuse("unknown argument " + arg);
        if (i + 1 >= argc)
            return Refuse(arg + " needs a value");
        const std::string value = argv[++i];
        if (arg == "--port") {
            // from_chars stops at the first character that is no digit, so "80x" would pass as 80
            // without the check that it reached the end.
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (ec != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535)
                return Refuse("bad port \"" + value + "\"");
        } else if (arg == "--bind") {
            bind = value;
        } else {
            spool = value;
        }
    }
    // A spool folder that is not there is no usage error: the reason alone, exit 1.
    if (std::string problem = spool.empty() ? std::string() : FolderProblem(spool); !problem.empty()) {
        std::fprintf(stderr, "KvExcelLogServer: %s\n", problem.c_str());
        return 1;
    }
    // Making a file in a folder takes both write and search permission, hence the two flags.
    // Checked at start, a wrong folder shows up before a client's request is refused.
    if (!spool.empty() && ::access(spool.c_str(), W_OK | X_OK) != 0) {
        std::fprintf(stderr, "KvExcelLogServer: cannot write into the folder \"%s\": %s\n", spool.c_str(),
                     std::strerror(errno));
        return 1;
    }
    TExcelLogServer server(spool);
    if (!server.Listen(bind, port)) {
        std::fprintf(stderr, "KvExcelLogServer: cannot listen on %s:%d\n", bind.c_str(), port);
        return 1;
    }
    // Installed before the listening line is printed, so whoever waits for that line can already
    // end the program in order with SIGTERM.
    std::signal(SIGINT, [](int) { gStop = 1; });
    std::signal(SIGTERM, [](int) { gStop = 1; });
    // Port() is printed rather than the option, since port 0 lets the system choose. Output to a
    // pipe is buffered, so without the flush a waiting reader would not see the line.
    std::printf("listening on %s:%d\n", bind.c_str(), server.Port());
    std::fflush(stdout);
    server.Start();
    while (!gStop)
        ::pause();
    server.Stop();
    return 0;
}
