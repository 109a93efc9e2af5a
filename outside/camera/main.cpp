// KvCameraServer: a network camera as a stand-in program, for the viewer's camera panel.
#include "outside/camera/CameraServer.h"
#include "platform/system/StopSignals.h"
#include "platform/system/UncaughtError.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char Usage[] =
    "usage: KvCameraServer --folder DIR [--port N] [--melook-port N] [--command-port N]\n"
    "                      [--interval MS] [--drop-after N] [--damage N] [--max-connections N] [--idle SECONDS]\n"
    "Serves the JPEG files of DIR as a camera, in name order and round again.\n"
    "  --port N          HTTP port of the motion-JPEG stream and its commands (0, the default, picks one)\n"
    "  --melook-port N   image service of the pushed pictures (0 picks one)\n"
    "  --command-port N  command port of the pushed-picture camera (0 picks one)\n"
    "  --interval MS     pause between frames (default 40); a large one makes a slow stream\n"
    "  --drop-after N    close every stream after N frames\n"
    "  --damage N        damage the data of the N-th frame sent\n"
    "  --max-connections N  connections served at once (default 64); more are closed at once\n"
    "  --idle SECONDS    drop a peer that takes or answers nothing for this long (default 60);\n"
    "                    a request must come whole within 10 seconds\n"
    "Prints its ports, then one line per request. Ends on \"quit\", the end of standard input,\n"
    "SIGTERM or SIGINT.\n";

// Exit status 2 stands for bad arguments; main returns 1 when the server cannot start.
int Refuse(const std::string &problem) {
    std::fprintf(stderr, "KvCameraServer: %s\n%s", problem.c_str(), Usage);
    return 2;
}

// Accepts decimal numbers from 0 to 1000000000 and leaves value alone on failure. For "12x" strtol
// stops at the x, so *end is not 0 and the text is refused. A number too big for long comes back
// as LONG_MAX, which the upper bound refuses.
bool Number(const std::string &text, int &value) {
    char *end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < 0 || v > 1000000000)
        return false;
    value = static_cast<int>(v);
    return true;
}

// Until "quit" or the end of standard input, or a stop signal.
void WaitForQuit() {
    // Keeps an unfinished line between reads, so "qu" followed by "it\n" still counts as quit.
    std::string pending;
    for (;;) {
        pollfd entries[2] = {{STDIN_FILENO, POLLIN, 0}, {StopSignalDescriptor(), POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Looked at first, so a stop signal wins over waiting input. Past this point standard
        // input is what woke poll, and the read does not block.
        if (entries[1].revents)
            return;
        char bytes[512];
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR)
            continue;
        // A closed standard input ends the program too, so one started with /dev/null as its input
        // stops right after printing its ports.
        if (n <= 0)
            return;
        pending.append(bytes, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            if (pending.compare(0, end, "quit") == 0 && end == 4)
                return;
    }
}

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KvCameraServer");
    // Writing to a peer that has closed, or to a closed stdout, then fails with an error instead
    // of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    CatchStopSignals();
    TCameraServerOptions options;
    // The option counts seconds while the server counts milliseconds, so it is parsed here and
    // converted once checked.
    int idleSeconds = options.IdleTimeoutMs / 1000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        // Every option left takes a value, so a last argument standing alone is refused whatever
        // it is.
        if (i + 1 >= argc)
            return Refuse(arg == "--folder" ? "--folder needs a folder" : "unknown argument or missing value: " + arg);
        const std::string value = argv[++i];
        // Null for --folder as well as for unknown names, which is why --folder is tested before
        // the null check.
        int *number = arg == "--port"              ? &options.HttpPort
                      : arg == "--melook-port"     ? &options.MelookPort
                      : arg == "--command-port"    ? &options.CommandPort
                      : arg == "--interval"        ? &options.IntervalMs
                      : arg == "--drop-after"      ? &options.DropAfter
                      : arg == "--damage"          ? &options.DamageFrame
                      : arg == "--max-connections" ? &options.MaxConnections
                      : arg == "--idle"            ? &idleSeconds
                                                   : nullptr;
        if (arg == "--folder")
            options.Folder = value;
        else if (!number)
            return Refuse("unknown argument " + arg);
        else if (!Number(value, *number))
            return Refuse("not a number for " + arg + ": " + value);
    }
    if (options.Folder.empty())
        return Refuse("--folder DIR is required");
    // The upper bound keeps the conversion below within int: 86400 * 1000 is 86400000, while the
    // largest value Number accepts would overflow.
    if (options.MaxConnections < 1 || idleSeconds < 1 || idleSeconds > 86400)
        return Refuse("--max-connections and --idle must be at least 1 (--idle at most 86400)");
    options.IdleTimeoutMs = idleSeconds * 1000;
    TCameraServer server(options);
    // Both callbacks are set before Start, which calls OnWarning itself and starts the threads
    // that read OnReport.
    server.OnReport = [](const std::string &line) {
        std::printf("%s\n", line.c_str());
        // Stdout is fully buffered when it is a pipe, so without the flush a program reading the
        // reports would get them late.
        std::fflush(stdout);
    };
    server.OnWarning = [](const std::string &line) { std::fprintf(stderr, "KvCameraServer: %s\n", line.c_str()); };
    std::string error;
    if (!server.Start(error)) {
        std::fprintf(stderr, "KvCameraServer: %s\n", error.c_str());
        return 1;
    }
    // Printed after Start because ports given as 0 have their real numbers only then.
    std::printf("KvCameraServer http=%d melook=%d command=%d\n", server.HttpPort(), server.MelookPort(),
                server.CommandPort());
    std::fflush(stdout);
    WaitForQuit();
    server.Stop();
    return 0;
}
