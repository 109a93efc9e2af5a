// KvTagServer: holds the core API stand-in's tag table for every process on the machine, on a
// Unix domain socket (--socket, else KORVANE_TAGSERVER), with tags from a tag-definition CSV
// (--tags, else KORVANE_TAGFILE, else KorCoreApi.csv beside the program).
#include "outside/coreapi/TagFile.h"
#include "outside/coreapi/server/TagServer.h"

#include "platform/system/DynamicLibrary.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TTagServer *RunningServer = nullptr;

void OnSignal(int) {
    if (RunningServer)
        RunningServer->Stop();
}

int Usage() {
    std::fprintf(stderr, "usage: KvTagServer [--socket PATH] [--tags FILE]\n"
                         "  PATH defaults to $KORVANE_TAGSERVER, FILE to $KORVANE_TAGFILE or KorCoreApi.csv\n"
                         "  beside the program.\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    std::string socketPath = std::getenv("KORVANE_TAGSERVER") ? std::getenv("KORVANE_TAGSERVER") : "";
    std::string tagFile = std::getenv("KORVANE_TAGFILE") ? std::getenv("KORVANE_TAGFILE") : "";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--socket" && i + 1 < argc)
            socketPath = argv[++i];
        else if (arg == "--tags" && i + 1 < argc)
            tagFile = argv[++i];
        else
            return Usage();
    }
    if (socketPath.empty())
        return Usage();
    if (tagFile.empty())
        tagFile = ProgramFolder() + "/KorCoreApi.csv";

    std::vector<TTagDef> defs;
    std::string error;
    if (!TryLoadTagFile(tagFile, defs, error)) {
        std::fprintf(stderr, "KvTagServer: %s\n", error.c_str());
        return 2;
    }
    TTagServer server(defs);
    if (!server.TryListen(socketPath, error)) {
        std::fprintf(stderr, "KvTagServer: %s\n", error.c_str());
        return 2;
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
