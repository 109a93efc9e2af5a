// KvComponentHost: the tag-access and server-control components of the demo feeder, served on
// TCP until the program is stopped (SIGINT, SIGTERM). Prints "listening on ADDRESS:PORT" once it
// listens; what goes wrong with a caller goes to stderr.
#include "outside/feederhost/ComponentHost.h"

#include "platform/system/CommandLine.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/UncaughtError.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace {

const char *const Usage =
    "usage: KvComponentHost [--bind ADDRESS] [--port N] [--socket PATH]\n"
    "  Serves the tag-access and server-control components on ADDRESS (127.0.0.1) port N (7310;\n"
    "  0 picks a free one). The server control starts KvTagServer, from this program's folder, on\n"
    "  the Unix socket PATH (default $KORVANE_TAGSERVER); the tag access reads and writes the tags\n"
    "  of the tag server there. Programs that set KORVANE_TAGSERVER to PATH see the same tags.\n"
    "  -h, --help  print this text\n"
    "exit codes: 0 stopped by a signal, 1 cannot listen or no folder for the socket, 2 bad arguments\n";

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KvComponentHost");
    std::string bind = "127.0.0.1";
    int port = 7310;
    std::string socketPath = std::getenv("KORVANE_TAGSERVER") ? std::getenv("KORVANE_TAGSERVER") : "";
    TCommandLine line("KvComponentHost", Usage);
    line.Text("--bind", bind);
    line.Number("--port", port, 0, 65535);
    line.Text("--socket", socketPath);
    if (int code = line.Parse(argc, argv); code >= 0)
        return code;
    if (socketPath.empty())
        return line.Refuse("no tag server socket: give --socket PATH or set KORVANE_TAGSERVER");
    // The tag server it starts makes the socket there: a folder that is not there is said now,
    // not at the first caller.
    const std::filesystem::path folder = std::filesystem::absolute(socketPath).parent_path();
    if (std::error_code ec; !std::filesystem::is_directory(folder, ec))
        return line.Fail("the folder " + folder.string() + " of the tag server socket " + socketPath +
                         (std::filesystem::exists(folder, ec) ? " is not a folder" : " does not exist"));

    // Signals wait for sigwait below, on every thread started from here on.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    TComponentHost host({socketPath, ProgramFolder() + "/KvTagServer"}, [](const std::string &message) {
        std::fprintf(stderr, "KvComponentHost: %s\n", message.c_str());
    });
    std::string error;
    if (!host.Listen(bind, port, error))
        return line.Fail(error);
    host.Start();
    std::cout << "listening on " << bind << ":" << host.Port() << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    host.Stop();
    return 0;
}
