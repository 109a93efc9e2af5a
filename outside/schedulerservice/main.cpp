// KvSchedulerService: the scheduler service of the SCADA product as a stand-in program.
#include "outside/schedulerservice/SchedulerService.h"

#include "platform/system/CommandLine.h"
#include "platform/system/UncaughtError.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Runs the scheduler service as a command-line program until SIGINT or SIGTERM. main reads the
// arguments, checks the folder, sets the service's options and starts it, then sleeps until the
// signal handler has set gStop. Exit code 2 with the usage text means wrong arguments, 1 means
// that the folder or the port cannot be used, and 0 follows help or a stop by signal.
const char Usage[] =
    "usage: KvSchedulerService --folder DIR [--port N] [--bind ADDRESS] [--idle SECONDS] [--close-without-reply]\n"
    "Serves the schedule documents of DIR to the scheduler control and stores what it sends.\n"
    "  --folder DIR             documents; the latest 1000 requests (32 MiB at most) are kept in\n"
    "                           DIR/requests/; requests over 4 MiB and unknown commands are refused;\n"
    "                           DEMAND stores demand settings documents only, 256 and 16 MiB at most\n"
    "  --port N                 TCP port (default 3779; 0 picks a free one)\n"
    "  --bind ADDRESS           IPv4 address to listen on (default 127.0.0.1)\n"
    "  --idle SECONDS           close a connection silent for this long (default 60)\n"
    "  --close-without-reply    keep each request, then close without answering\n";

// A signal handler may portably write only such an object, so the handler does nothing but set it
// and the stopping happens in main.
volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) {
    gStop = 1;
}

int Refuse(const std::string &problem) {
    std::fprintf(stderr, "KvSchedulerService: %s\n%s", problem.c_str(), Usage);
    return 2;
}

int Fail(const std::string &problem) {
    std::fprintf(stderr, "KvSchedulerService: %s\n", problem.c_str());
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KvSchedulerService");
    std::string folder, bind = "127.0.0.1";
    int port = 3779;
    int idle = 60;
    bool silent = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        // Takes no value, so it must be dealt with before the test for a following argument.
        if (arg == "--close-without-reply") {
            silent = true;
            continue;
        }
        // Comes before the test for a missing value, so an unknown option at the end of the line
        // is reported as unknown.
        if (arg != "--folder" && arg != "--port" && arg != "--bind" && arg != "--idle")
            return Refuse("unknown argument " + arg);
        if (i + 1 >= argc)
            return Refuse(arg + " needs a value");
        // Takes the next argument whatever it looks like, even one that starts with dashes.
        std::string value = argv[++i];
        if (arg == "--folder")
            folder = value;
        else if (arg == "--bind")
            bind = value;
        else if (arg == "--idle") {
            if (!TryParseWhole(value, 1, 86400, idle))
                return Refuse("--idle needs a number of seconds from 1 to 86400, not \"" + value + "\"");
        }
        else if (!TryParseWhole(value, 0, 65535, port))
            return Refuse("--port needs a number from 0 to 65535, not \"" + value + "\"");
    }
    if (folder.empty())
        return Refuse("--folder is missing");
    // A folder that is not there, or not ours to use, is no usage error: the reason alone, exit 1.
    if (std::string problem = FolderProblem(folder); !problem.empty())
        return Fail(problem);
    // Read to list and serve documents, write to store them, and execute to reach the files
    // inside.
    if (access(folder.c_str(), R_OK | W_OK | X_OK) != 0)
        return Fail("cannot use the folder \"" + folder + "\": " + std::strerror(errno));
    schedulerservice::TSchedulerService service(folder);
    service.CloseWithoutReply = silent;
    // Must be set before Start, which hands it to the server. The highest value, 86400 seconds,
    // gives 86,400,000 ms and fits an int.
    service.IdleTimeoutMs = idle * 1000;
    if (!service.Start(bind, port))
        return Fail("cannot listen on " + bind + ":" + std::to_string(port));
    // Asks the service for the port, since --port 0 leaves the choice to the system. The flush
    // matters when stdout is a pipe: the line would otherwise wait in the buffer.
    std::printf("listening on %s:%d\n", bind.c_str(), service.Port());
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!gStop)
        pause();
    service.Stop();
    return 0;
}
