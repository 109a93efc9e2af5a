// KvTagServer: holds the core API stand-in's tag table for every process on the machine, on a
// Unix domain socket (--socket, else KORVANE_TAGSERVER), with tags from a tag-definition CSV
// (--tags, else KORVANE_TAGFILE, else KorCoreApi.csv beside the program).
#include "outside/coreapi/TagFile.h"
#include "outside/coreapi/server/TagServer.h"

#include "platform/system/DynamicLibrary.h"
#include "platform/system/UncaughtError.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TTagServer *RunningServer = nullptr;

void OnSignal(int) {
    if (RunningServer)
        RunningServer->Stop();
}

const char *const UsageText = "usage: KvTagServer [--socket PATH] [--tags FILE]\n"
                              "  Serves the tag table on the Unix socket PATH (default $KORVANE_TAGSERVER),\n"
                              "  with the tags of FILE (default $KORVANE_TAGFILE, else KorCoreApi.csv beside\n"
                              "  the program).\n";

int Usage(const std::string &problem) {
    std::fprintf(stderr, "KvTagServer: %s\n%s", problem.c_str(), UsageText);
    return 2;
}

// Where the socket goes, absolute so that the file removed at the end is the one made here; a
// missing folder is named before anything is bound.
bool TrySocketPath(std::string &path, std::string &error) {
    if (path[0] != '/') {
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd)) {
            error = std::string("cannot resolve ") + path + ": " + std::strerror(errno);
            return false;
        }
        path = std::string(cwd) + "/" + path;
    }
    std::string folder = path.substr(0, path.rfind('/'));
    struct stat info {};
    if (path.back() == '/' || ::stat(folder.empty() ? "/" : folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "socket path " + path + ": " + (path.back() == '/' ? "names a folder" : "its folder does not exist");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KvTagServer");
    std::string socketPath = std::getenv("KORVANE_TAGSERVER") ? std::getenv("KORVANE_TAGSERVER") : "";
    std::string tagFile = std::getenv("KORVANE_TAGFILE") ? std::getenv("KORVANE_TAGFILE") : "";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(UsageText, stdout);
            return 0;
        }
        if ((arg == "--socket" || arg == "--tags") && (i + 1 >= argc || !*argv[i + 1]))
            return Usage(arg + " needs a value");
        if (arg == "--socket")
            socketPath = argv[++i];
        else if (arg == "--tags")
            tagFile = argv[++i];
        else
            return Usage("unknown argument " + arg);
    }
    std::string error;
    if (socketPath.empty())
        return Usage("no socket path: give --socket PATH or set KORVANE_TAGSERVER");
    // A folder or file that is not there is no usage error: the reason alone, exit 1.
    if (!TrySocketPath(socketPath, error)) {
        std::fprintf(stderr, "KvTagServer: %s\n", error.c_str());
        return 1;
    }
    if (tagFile.empty())
        tagFile = ProgramFolder() + "/KorCoreApi.csv";

    std::vector<TTagDef> defs;
    if (!TryLoadTagFile(tagFile, defs, error)) {
        std::fprintf(stderr, "KvTagServer: %s\n", error.c_str());
        return 1;
    }
    TTagServer server(defs);
    if (!server.TryListen(socketPath, error)) {
        std::fprintf(stderr, "KvTagServer: %s\n", error.c_str());
        return 1;
    }
    RunningServer = &server;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::printf("KvTagServer: %zu tags from %s on %s\n", defs.size(), tagFile.c_str(), socketPath.c_str());
    std::fflush(stdout);
    server.Run();
    RunningServer = nullptr;
    return 0;
}
