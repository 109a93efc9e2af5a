// Request dispatch of the proxy. Every request starts from the error reply, which is what the
// client gets for anything that is not served.
#include "web/server/dbproxy/RequestDispatch.h"

#include "web/server/dbproxy/SQLMan.h"
#include "web/server/dbproxy/TrendRequest.h"

#include <cctype>
#include <cstring>

bool StartsWithNoCase(const std::string &text, const char *prefix) {
    size_t length = std::strlen(prefix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

TExecOutcome TRequestDispatch::Dispatch(const std::string &text, TReplyBuffer &reply) {
    reply.SetError();
    bool utf8 = StartsWithNoCase(text, "UTF8::");
    std::string request = utf8 ? text.substr(6) : text;
    if (StartsWithNoCase(request, "1.UTF8")) {
        reply.Clear();
        reply.Append("0\t0\n");
        return TExecOutcome::Answered;
    }
    if (StartsWithNoCase(request, ".TABLES"))
        return TSQLMan(FLink).Tables(utf8, reply);
    if (StartsWithNoCase(request, ".TREND"))
        return TTrendRequest(FLink).Run(request, utf8, reply);
    if (StartsWithNoCase(request, ".SQLCOLUMN "))
        return TExecOutcome::Answered;
    return TSQLMan(FLink).Plain(request, utf8, reply);
}
