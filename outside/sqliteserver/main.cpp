// KvSQLiteServer: the remote SQLite server of the SCADA product as a stand-in program.
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/UncaughtError.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char Usage[] =
    "usage: KvSQLiteServer [--port N] [--bind ADDRESS] [--max-reply BYTES] [--max-clients N] [--per-address N]\n"
    "                      [--idle SECONDS] DATABASE\n"
    "Serves the SQLite database file DATABASE over the remote SQLite line protocol.\n"
    "  --port N           TCP port (default 3778; 0 picks a free one)\n"
    "  --bind ADDRESS     IPv4 address to listen on (default 127.0.0.1)\n"
    "  --max-reply BYTES  largest reply; a larger one is answered with an error (default 268435456)\n"
    "  --max-clients N    clients served at once (default 64); one more is answered with an error\n"
    "                     and closed\n"
    "  --per-address N    clients served at once from one address (default half the clients); the\n"
    "                     last quarter of the clients is kept for addresses that have none\n"
    "  --idle SECONDS     close a client that asks nothing, or takes nothing of its reply, this long\n"
    "                     (default 120)\n"
    "  -h, --help         this text\n";

int Refuse(const std::string &problem) {
    std::fprintf(stderr, "KvSQLiteServer: %s\n%s", problem.c_str(), Usage);
    return 2;
}

template <typename T> bool ReadNumber(const std::string &text, T low, T high, T &value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// An existing SQLite database file that can be read and written; the problem otherwise.
std::string CheckDatabase(const std::string &file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return "cannot open " + file + ": " + std::strerror(errno);
    if (!S_ISREG(info.st_mode))
        return file + " is not a file";
    sqlite3 *db = nullptr;
    std::string problem;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        problem = "cannot open " + file + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    } else if (sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        problem = sqlite3_errcode(db) == SQLITE_NOTADB ? file + " is not an SQLite database"
                                                       : "cannot read " + file + ": " + sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    return problem;
}

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KvSQLiteServer");
    int port = 3778;
    size_t maxReply = TSqliteSession::DefaultMaxReplyBytes;
    int maxClients = 64, perAddress = 0, idleSeconds = 120;
    std::string bind = "127.0.0.1", database;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        bool takesValue = arg == "--port" || arg == "--bind" || arg == "--max-reply" || arg == "--max-clients" ||
                          arg == "--per-address" || arg == "--idle";
        if (takesValue && i + 1 >= argc)
            return Refuse(arg + " needs a value");
        if (arg == "--port") {
            if (!ReadNumber(argv[++i], 0, 65535, port))
                return Refuse(std::string("bad port \"") + argv[i] + "\"");
        } else if (arg == "--bind") {
            bind = argv[++i];
        } else if (arg == "--max-reply") {
            if (!ReadNumber<size_t>(argv[++i], 64, SIZE_MAX / 2, maxReply))
                return Refuse(std::string("bad reply limit \"") + argv[i] + "\" (a number of bytes, at least 64)");
        } else if (arg == "--max-clients") {
            if (!ReadNumber(argv[++i], 1, 100000, maxClients))
                return Refuse(std::string("bad client limit \"") + argv[i] + "\" (a number from 1 to 100000)");
        } else if (arg == "--per-address") {
            if (!ReadNumber(argv[++i], 1, 100000, perAddress))
                return Refuse(std::string("bad client limit \"") + argv[i] + "\" (a number from 1 to 100000)");
        } else if (arg == "--idle") {
            if (!ReadNumber(argv[++i], 1, 86400, idleSeconds))
                return Refuse(std::string("bad idle time \"") + argv[i] + "\" (seconds from 1 to 86400)");
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Refuse("unknown option " + arg);
        } else if (database.empty()) {
            database = arg;
        } else {
            return Refuse("unexpected " + arg);
        }
    }
    if (database.empty())
        return Refuse("no database file given");
    std::string problem = CheckDatabase(database);
    if (!problem.empty()) {
        std::fprintf(stderr, "KvSQLiteServer: %s\n", problem.c_str());
        return 1;
    }

    // Stop signals are taken synchronously so that the clients' workers end cleanly.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    TSqliteServer server(database, maxReply);
    server.MaxClients = maxClients;
    server.ClientsPerAddress = perAddress > 0 ? perAddress : std::max(1, maxClients / 2);
    server.IdleTimeoutMs = idleSeconds * 1000;
    errno = 0;
    if (!server.Start(bind, port)) {
        std::fprintf(stderr, "KvSQLiteServer: cannot listen on %s:%d: %s\n", bind.c_str(), port,
                     errno ? std::strerror(errno) : "not an IPv4 address");
        return 1;
    }
    std::printf("KvSQLiteServer listening on %s:%d\n", bind.c_str(), server.Port());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    server.Stop();
    return 0;
}
