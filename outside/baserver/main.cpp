// KvBaServer: the BA server of the SCADA product as a stand-in program. Commands on standard
// input drive it while it runs:
//   run ID 0|1          set a point's run state and push it
//   alarm ID KIND TEXT  set a point's alarm and push it
//   edited              push "groups edited" (8305)
//   silent on|off       stop or resume every push, heartbeat included
//   drop                close every push connection
//   quit
#include "outside/baserver/BaServer.h"

#include "platform/system/CommandLine.h"
#include "platform/system/UncaughtError.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace {

const char Usage[] = "usage: KvBaServer --model FILE [--port N] [--bind ADDRESS] [--heartbeat MS] [--idle SECONDS]\n"
                     "Serves the points, groups, trees, screens and settings of FILE to the BA viewer.\n"
                     "  --port N        TCP port (default 3999; 0 picks a free one)\n"
                     "  --bind ADDRESS  IPv4 address to listen on (default 127.0.0.1)\n"
                     "  --heartbeat MS  interval of the empty point-change message (default 20000; 0 none)\n"
                     "  --idle SECONDS  close a connection silent both ways for this long (default 60)\n"
                     "Commands on standard input: run ID 0|1, alarm ID KIND TEXT, edited, silent on|off, drop, quit\n";

// Exit code 2 marks a bad command line; a model that does not load or an address that cannot be
// bound ends the program with 1.
int Refuse(const std::string &problem) {
    std::fprintf(stderr, "KvBaServer: %s\n%s", problem.c_str(), Usage);
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KvBaServer");
    std::string model, bind = "127.0.0.1";
    int port = 3999, heartbeat = 20000, idle = 60;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument and moves i past it, so an option may call it only once. After
        // the last argument it gives an empty text, which for --model ends in the "required"
        // refusal below.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        auto number = [&](int &target, int high) {
            std::string text = value();
            if (!TryParseWhole(text, 0, high, target))
                throw std::invalid_argument("malformed value \"" + text + "\" for " + arg);
        };
        try {
            if (arg == "--help" || arg == "-h") {
                std::fputs(Usage, stdout);
                return 0;
            } else if (arg == "--model") {
                model = value();
            } else if (arg == "--port") {
                number(port, 65535);
            } else if (arg == "--bind") {
                bind = value();
            } else if (arg == "--heartbeat") {
                number(heartbeat, 86400000);
            } else if (arg == "--idle") {
                number(idle, 86400);
                // Zero lies inside the range number() accepts, so it is turned away separately.
                if (idle < 1)
                    throw std::invalid_argument("--idle needs at least 1 second");
            } else {
                return Refuse("unknown argument " + arg);
            }
        } catch (const std::invalid_argument &e) {
            return Refuse(e.what());
        }
    }
    if (model.empty())
        return Refuse("--model FILE is required");
    // Qt picks its platform while QGuiApplication is constructed, so the variable has to be set
    // before that. Offscreen lets the program run without a display; a value already in the
    // environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    TBaServerModel plant;
    try {
        plant = LoadBaServerModel(model);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "KvBaServer: %s\n", e.what());
        return 1;
    }
    TBaServer server(std::move(plant));
    server.SetHeartbeatMs(heartbeat);
    // The largest accepted value, 86400 seconds, gives 86400000 ms, which still fits an int.
    server.IdleTimeoutMs = idle * 1000;
    // Standard output is block-buffered when it is a pipe, so without the flush a reading program
    // would see operations late.
    server.OnOperation = [](const std::string &line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    if (!server.Start(port, bind)) {
        std::fprintf(stderr, "KvBaServer: cannot listen on %s:%d\n", bind.c_str(), port);
        return 1;
    }
    // Printed only after the port is bound, and with the port really in use: with --port 0 this
    // line is how the caller learns the number. Programs that start the server can wait for it
    // before connecting.
    std::printf("KvBaServer listening on %s:%d\n", bind.c_str(), server.Port());
    std::fflush(stdout);
    std::string line;
    // The end of standard input leaves the loop just as quit does, so closing the pipe stops the
    // server.
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command, id, arg;
        in >> command;
        if (command == "quit")
            break;
        // A command whose numbers or switch do not read is refused, not run with zeros.
        bool ok = true;
        if (command == "run") {
            int state = 0;
            // The order of the tests matters: the state is set only after the ID and number have
            // read and nothing but blanks follows, so "run A 1 2" changes nothing.
            ok = bool(in >> id >> state) && (in >> std::ws).eof() && server.SetRunState(id, state);
        } else if (command == "alarm") {
            int kind = 0;
            ok = bool(in >> id >> kind) && kind >= 0 && kind <= 4;
            if (ok) {
                // The rest of the line is the text, inner blanks included. For "alarm A 0" nothing
                // is left to read and arg stays empty, which is passed on as an empty text.
                std::getline(in >> std::ws, arg);
                ok = server.SetAlarm(id, kind, arg);
            }
        } else if (command == "edited") {
            server.PushGroupsEdited();
        } else if (command == "silent") {
            ok = bool(in >> arg) && (arg == "on" || arg == "off") && (in >> std::ws).eof();
            if (ok)
                server.SetSilent(arg == "on");
        } else if (command == "drop") {
            server.DropSubscribers();
        } else if (!command.empty()) {
            ok = false;
        }
        // The line is passed as an argument, not as the format, so percent signs in it are printed
        // back unchanged.
        std::printf(ok ? "ok\n" : "error: %s\n", line.c_str());
        std::fflush(stdout);
    }
    server.Stop();
    return 0;
}
