// One client's view of the database of the remote SQLite server: its own SQLite connection
// and the answers to the requests of the line protocol (status line, column line, rows). The
// connection reaches the served database only: an authorizer refuses ATTACH, DETACH,
// VACUUM INTO, extension loading, tokenizer addresses, the pragmas that name other folders or
// set the process's heap limits, and the SQL that would corrupt the file.
#pragma once

#include "outside/sqliteserver/ReplySpool.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

struct sqlite3;

class TSqliteSession {
public:
    static constexpr size_t DefaultMaxReplyBytes = 256u << 20;
    // Takes the reply piece by piece; false when the client is gone.
    using TWriter = std::function<bool(std::string_view)>;

    // A set cancel flag interrupts the running statement and ends the request unanswered.
    explicit TSqliteSession(const std::string &databaseFile, size_t maxReplyBytes = DefaultMaxReplyBytes,
                            const std::atomic<bool> *cancel = nullptr);
    ~TSqliteSession();
    TSqliteSession(const TSqliteSession &) = delete;
    TSqliteSession &operator=(const TSqliteSession &) = delete;

    // Answers one request (without its ';'); a request that asked for no reply writes nothing.
    // False when the client is gone or its reply broke off half-way: the connection must end.
    bool Handle(const std::string &request, const TWriter &write);

private:
    struct TAnswer;
    bool Run(const std::string &sql, long limit, bool columnLine, int thinning, double from, double to,
             TAnswer &answer);
    void SqlColumns(const std::string &sql, TAnswer &answer);
    bool Cancelled() const { return FCancel && FCancel->load(); }
    static int Authorize(void *self, int action, const char *first, const char *second, const char *, const char *);

    sqlite3 *FDb = nullptr;
    std::string FOpenError;
    size_t FMaxReplyBytes;
    const std::atomic<bool> *FCancel;
    bool FPreparing = false;
    TReplySpool FSpool;
};

// "#y/m/d h:n:s#" literals in the SQL code (not in literals, identifiers or comments) become
// day numbers, as the client's date helper writes them for desktop databases.
std::string ReplaceHashDates(const std::string &sql);
