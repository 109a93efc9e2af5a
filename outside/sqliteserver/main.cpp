// KvSQLiteServer: the remote SQLite server of the SCADA product as a stand-in program.
// Usage: KvSQLiteServer [--port N] [--bind ADDRESS] DATABASE   (port 3778, loopback by default)
#include "outside/sqliteserver/SqliteServer.h"

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
    int port = 3778;
    std::string bind = "127.0.0.1", database;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            char *end = nullptr;
            long value = std::strtol(argv[++i], &end, 10);
            if (!end || *end || value < 0 || value > 65535) {
                std::fprintf(stderr, "KvSQLiteServer: bad port %s\n", argv[i]);
                return 2;
            }
            port = static_cast<int>(value);
        } else if (arg == "--bind" && i + 1 < argc) {
            bind = argv[++i];
        } else if (database.empty() && arg.compare(0, 2, "--") != 0) {
            database = arg;
        } else {
            std::fprintf(stderr, "usage: KvSQLiteServer [--port N] [--bind ADDRESS] DATABASE\n");
            return 2;
        }
    }
    if (database.empty()) {
        std::fprintf(stderr, "usage: KvSQLiteServer [--port N] [--bind ADDRESS] DATABASE\n");
        return 2;
    }
    sqlite3 *probe = nullptr;
    if (sqlite3_open_v2(database.c_str(), &probe, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "KvSQLiteServer: cannot open %s: %s\n", database.c_str(),
                     probe ? sqlite3_errmsg(probe) : "out of memory");
        sqlite3_close(probe);
        return 1;
    }
    sqlite3_close(probe);

    // Stop signals are taken synchronously so that the clients' workers end cleanly.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    TSqliteServer server(database);
    if (!server.Start(bind, port)) {
        std::fprintf(stderr, "KvSQLiteServer: cannot listen on %s:%d: %s\n", bind.c_str(), port, std::strerror(errno));
        return 1;
    }
    std::printf("KvSQLiteServer listening on %s:%d\n", bind.c_str(), server.Port());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    server.Stop();
    return 0;
}
