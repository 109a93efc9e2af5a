// One client's view of the database of the remote SQLite server: its own SQLite connection
// and the answers to the requests of the line protocol (status line, column line, rows).
#pragma once

#include <optional>
#include <string>

struct sqlite3;

class TSqliteSession {
public:
    explicit TSqliteSession(const std::string &databaseFile);
    ~TSqliteSession();
    TSqliteSession(const TSqliteSession &) = delete;
    TSqliteSession &operator=(const TSqliteSession &) = delete;

    // The reply to one request (without its ';'); nothing for a request that asked for no reply.
    std::optional<std::string> Handle(const std::string &request);

private:
    std::string Run(const std::string &sql, long limit, bool columnLine, int thinning, double from, double to);
    std::string SqlColumns(const std::string &sql);

    sqlite3 *FDb = nullptr;
    std::string FOpenError;
};

// "#y/m/d h:n:s#" literals outside quotes become day numbers, as the client's date helper
// writes them for desktop databases.
std::string ReplaceHashDates(const std::string &sql);
