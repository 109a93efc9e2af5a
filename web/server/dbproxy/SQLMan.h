// SQLMan: the proxy's executor of plain statements and of the table list. It runs on the
// proxy's one ODBC connection, one request at a time, and writes the reply lines.
#pragma once

#include "web/server/dbproxy/OdbcLink.h"
#include "web/server/dbproxy/ReplyBuffer.h"

#include <string>

class TSQLMan {
public:
    // Without a row-limit prefix every row is answered, as far as the reply's ceiling allows.
    static constexpr int NoRowLimit = 2147483647;
    static constexpr const char *TablesStatement =
        "SELECT name FROM sqlite_master WHERE type IN ('table','view') UNION ALL SELECT name FROM "
        "sqlite_temp_master WHERE type IN ('table','view') ORDER BY 1";

    explicit TSQLMan(const TOdbcLink &link) : FLink(link) {}

    // text: the request without its "UTF8::" prefix, closing ";" included.
    TExecOutcome Plain(const std::string &text, bool utf8, TReplyBuffer &reply);
    TExecOutcome Tables(bool utf8, TReplyBuffer &reply);

private:
    TExecOutcome NoReply(const std::string &statement, bool utf8, TReplyBuffer &reply);
    TExecOutcome Fail(const TOdbcStatement &stmt, SQLRETURN rc, TReplyBuffer &reply);

    const TOdbcLink &FLink;
};
