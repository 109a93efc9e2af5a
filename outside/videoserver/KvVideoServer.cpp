// KvVideoServer: the stand-in video recording service as a program, serving the MP4 clips of
// a folder until it is stopped. Prints "port <port>" once it listens.
#include "outside/videoserver/VideoServer.h"

#include <csignal>
#include <cstdlib>
#include <iostream>

int main(int argc, char **argv) {
    std::string folder;
    int port = 3802;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--folder")
            folder = argv[i + 1];
        else if (option == "--port")
            port = std::atoi(argv[i + 1]);
    }
    if (folder.empty()) {
        std::cerr << "usage: KvVideoServer --folder CLIPS [--port N]\n";
        return 2;
    }
    TVideoServer server(folder);
    if (!server.Start(port, "0.0.0.0")) {
        std::cerr << "KvVideoServer: cannot listen on port " << port << "\n";
        return 1;
    }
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
