// KvExcelLogServer: the registration service of the live sheet as a stand-in program.
#include "outside/excellog/ExcelLogServer.h"
#include "platform/system/UncaughtError.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char Usage[] =
    "usage: KvExcelLogServer [--port N] [--bind ADDRESS] [--spool FOLDER]\n"
    "Takes the live sheet's registration requests and acknowledges each one.\n"
    "  --port N         TCP port (default 3778; 0 picks a free one)\n"
    "  --bind ADDRESS   IPv4 address to listen on (default 127.0.0.1)\n"
    "  --spool FOLDER   keep each request there as request-N.bin\n"
    "  -h, --help       this text\n";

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
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (ec != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535)
                return Refuse("bad port \"" + value + "\"");
        } else if (arg == "--bind") {
            bind = value;
        } else {
            struct stat info {};
            if (::stat(value.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
                return Refuse("no folder " + value);
            spool = value;
        }
    }
    TExcelLogServer server(spool);
    if (!server.Listen(bind, port)) {
        std::fprintf(stderr, "KvExcelLogServer: cannot listen on %s:%d\n", bind.c_str(), port);
        return 1;
    }
    std::signal(SIGINT, [](int) { gStop = 1; });
    std::signal(SIGTERM, [](int) { gStop = 1; });
    std::printf("listening on %s:%d\n", bind.c_str(), server.Port());
    std::fflush(stdout);
    server.Start();
    while (!gStop)
        ::pause();
    server.Stop();
    return 0;
}
