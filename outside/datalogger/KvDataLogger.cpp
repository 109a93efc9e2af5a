// KvDataLogger: the stand-in data logger as a program, serving the tables of a CSV file until
// it is stopped. Prints "command <port> data <port>" once it listens.
#include "outside/datalogger/DataLoggerServer.h"

#include "platform/system/CommandLine.h"
#include "platform/system/UncaughtError.h"

#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

const char *const Usage =
    "usage: KvDataLogger --csv FILE [--port N] [--interval MS] [--bind ADDRESS] [--idle SECONDS]\n"
    "  Serves the tables of FILE; listens on 127.0.0.1 port 49900 unless told otherwise.\n"
    "  A connection silent both ways for --idle seconds (60) is closed.\n";

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KvDataLogger");
    std::string csv;
    std::string bind = "127.0.0.1";
    int port = 49900;
    int interval = 100;
    int idle = 60;
    TCommandLine line("KvDataLogger", Usage);
    line.Text("--csv", csv);
    // Port 0 takes any free port, which the line printed below then tells.
    line.Number("--port", port, 0, 65535);
    line.Number("--interval", interval, 0, 3600000);
    line.Text("--bind", bind);
    line.Number("--idle", idle, 1, 86400);
    // A negative code means carry on; anything else is the exit code to end with.
    if (int code = line.Parse(argc, argv); code >= 0)
        return code;
    if (csv.empty())
        return line.Refuse("--csv is required");
    std::ifstream in(csv);
    if (!in)
        return line.Fail("cannot read " + csv);
    std::stringstream text;
    text << in.rdbuf();
    try {
        TDataLoggerServer server(ParseLoggerCsv(text.str()));
        server.PacketIntervalMs = interval;
        // Must be set before Start, which copies it into both servers. The largest value allowed,
        // 86400 seconds, gives 86,400,000 ms and still fits an int.
        server.IdleTimeoutMs = idle * 1000;
        if (!server.Start(port, bind))
            return line.Fail("cannot listen on " + bind + " port " + std::to_string(port));
        // endl flushes, so a program reading this through a pipe gets the ports at once and not
        // when the server ends.
        std::cout << "command " << server.CommandPort() << " data " << server.DataPort() << std::endl;
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        sigprocmask(SIG_BLOCK, &signals, nullptr);
        int received = 0;
        sigwait(&signals, &received);
    } catch (const std::exception &e) {
        return line.Fail(csv + ": " + e.what());
    }
    return 0;
}
