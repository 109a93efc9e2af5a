// Dispatch of one complete proxy request by its leading keyword: the "UTF8::" prefix, the
// UTF-8 probe, ".TABLES", ".TREND", ".SQLCOLUMN " (not served) and plain statements.
#pragma once

#include "web/server/dbproxy/OdbcLink.h"
#include "web/server/dbproxy/ReplyBuffer.h"

#include <string>

class TRequestDispatch {
public:
    explicit TRequestDispatch(const TOdbcLink &link) : FLink(link) {}
    // text keeps its closing ";"; the reply holds the complete reply afterwards (maybe empty).
    TExecOutcome Dispatch(const std::string &text, TReplyBuffer &reply);

private:
    const TOdbcLink &FLink;
};

// Case-insensitive test of an ASCII prefix.
bool StartsWithNoCase(const std::string &text, const char *prefix);
