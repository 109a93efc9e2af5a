// KvDataLogger: the stand-in data logger as a program, serving the tables of a CSV file until
// it is stopped. Prints "command <port> data <port>" once it listens.
#include "outside/datalogger/DataLoggerServer.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

int main(int argc, char **argv) {
    std::string csv;
    int port = 49900;
    int interval = 100;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--csv")
            csv = argv[i + 1];
        else if (option == "--port")
            port = std::atoi(argv[i + 1]);
        else if (option == "--interval")
            interval = std::atoi(argv[i + 1]);
    }
    if (csv.empty()) {
        std::cerr << "usage: KvDataLogger --csv FILE [--port N] [--interval MS]\n";
        return 2;
    }
    std::ifstream in(csv);
    if (!in) {
        std::cerr << "KvDataLogger: cannot read " << csv << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        TDataLoggerServer server(ParseLoggerCsv(text.str()));
        server.PacketIntervalMs = interval;
        if (!server.Start(port, "0.0.0.0")) {
            std::cerr << "KvDataLogger: cannot listen on port " << port << "\n";
            return 1;
        }
        std::cout << "command " << server.CommandPort() << " data " << server.DataPort() << std::endl;
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        sigprocmask(SIG_BLOCK, &signals, nullptr);
        int received = 0;
        sigwait(&signals, &received);
    } catch (const std::exception &e) {
        std::cerr << "KvDataLogger: " << csv << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
