// KvVideoServer: the stand-in video recording service as a program, serving the MP4 clips of
// a folder until it is stopped. Prints "port <port>" once it listens.
#include "outside/videoserver/VideoServer.h"

#include "platform/system/CommandLine.h"
#include "platform/system/UncaughtError.h"

#include <csignal>
#include <iostream>

namespace {

// Reads the options over the defaults held in main's locals, checks the clip folder, then starts a
// TVideoServer on it and waits for SIGINT or SIGTERM while the server answers clients. A bad
// option, an unusable folder or an address that cannot be listened on ends the program before the
// port line is printed.
const char *const Usage =
    "usage: KvVideoServer --folder CLIPS [--port N] [--bind ADDRESS] [--idle SECONDS]\n"
    "  Serves the MP4 clips of CLIPS; listens on 127.0.0.1 port 3802 unless told otherwise.\n"
    "  A request must come whole within 16 KiB and 10 seconds; a connection silent both ways\n"
    "  for --idle seconds (60) is closed.\n";

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KvVideoServer");
    std::string folder;
    std::string bind = "127.0.0.1";
    int port = 3802;
    int idle = 60;
    TCommandLine line("KvVideoServer", Usage);
    line.Text("--folder", folder);
    line.Number("--port", port, 0, 65535);
    line.Text("--bind", bind);
    line.Number("--idle", idle, 1, 86400);
    if (int code = line.Parse(argc, argv); code >= 0)
        return code;
    if (folder.empty())
        return line.Refuse("--folder is required");
    if (std::string problem = FolderProblem(folder); !problem.empty())
        return line.Fail(problem);
    TVideoServer server(folder);
    // Must be set before Start(), which copies the timeout; the largest option, 86400 s, becomes
    // 86400000 ms and still fits an int.
    server.IdleTimeoutMs = idle * 1000;
    if (!server.Start(port, bind))
        return line.Fail("cannot listen on " + bind + " port " + std::to_string(port));
    // With --port 0 the system picks the port, so it is asked of the server; endl flushes the line
    // to a waiting reader.
    std::cout << "port " << server.Port() << std::endl;
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    int received = 0;
    sigwait(&signals, &received);
    return 0;
}
