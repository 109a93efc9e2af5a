// Conversion of named markers to ODBC markers and the time-range binding shared by the data
// services of KvHttpGate.
#include "web/server/gate/NamedSqlParams.h"

#include "web/server/gate/GateRoutines.h"

#include <sqlext.h>
#include <strings.h>

#include <cstring>

// Turns statements with named markers into ones ODBC accepts and binds a time range to them.
// ConvertNamedParams swaps the markers and gathers their names in one CR-separated string, with
// EndsName deciding where a name stops. SplitParamNames makes a vector of that string, and
// BindRangeParameters takes a name's position there as its parameter number, so the steps between
// must keep the order of the names.
static bool EndsName(char c) {
    return std::strchr("'\" ;,)\n\r", c) != nullptr;
}

void ConvertNamedParams(const std::string &input, std::string &converted, std::string &names) {
    // Both results are built in locals because converted may be the very string being read.
    std::string out;
    std::string list;
    out.reserve(input.size());
    char quote = 0;
    size_t i = 0;
    while (i < input.size()) {
        char c = input[i];
        if (quote) {
            out += c;
            // A doubled quote closes the literal here and the second one reopens it, so 'it''s :x'
            // is copied unchanged.
            if (c == quote)
                quote = 0;
            ++i;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
            ++i;
        } else if (c == ':' && i + 1 < input.size() && input[i + 1] == ':') {
            out += ':';
            i += 2;
        } else if (c == ':') {
            // "t >= :tfrom AND t < :tto" gives "t >= ? AND t < ?" and the list tfrom CR tto CR. A
            // colon with no name after it adds an empty entry, which keeps names and markers in
            // step.
            out += '?';
            size_t start = ++i;
            while (i < input.size() && !EndsName(input[i]))
                ++i;
            list.append(input, start, i - start);
            list += '\r';
        } else {
            out += c;
            ++i;
        }
    }
    converted = std::move(out);
    names = std::move(list);
}

int PrepareNamedSql(void *, std::string &converted, const std::string &input, std::string &names) {
    std::string list;
    ConvertNamedParams(input, converted, list);
    if (list.size() > 1023)
        list.resize(1023);
    names = std::move(list);
    return 1;
}

std::vector<std::string> SplitParamNames(const std::string &names) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < names.size()) {
        size_t end = names.find('\r', at);
        // A list cut by PrepareNamedSql can end without a CR; what is left is still the last name.
        if (end == std::string::npos)
            end = names.size();
        out.push_back(names.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

SQLRETURN BindRangeParameters(TWebServer &server, SQLHSTMT stmt, const std::string &sql,
                              const std::vector<std::string> &names, const SQL_TIMESTAMP_STRUCT &from,
                              const SQL_TIMESTAMP_STRUCT &to, std::vector<TStampParameter> &slots) {
    const std::vector<TStampSide> sides = PlaceholderStampSides(sql, names.size());
    // Sized before the first binding, since growing the vector later would move slots already
    // bound.
    slots.assign(names.size(), TStampParameter());
    for (size_t i = 0; i < names.size(); ++i) {
        SQLUSMALLINT number = static_cast<SQLUSMALLINT>(i + 1);
        if (strcasecmp(names[i].c_str(), "tfrom") == 0) {
            SQLRETURN rc = BindStampParameter(stmt, number, from, sides[i], slots[i]);
            if (ReportSqlError(server, rc, "BindParam1::", SQL_NULL_HENV, SQL_NULL_HDBC, stmt))
                return rc;
        } else if (strcasecmp(names[i].c_str(), "tto") == 0) {
            SQLRETURN rc = BindStampParameter(stmt, number, to, sides[i], slots[i]);
            if (ReportSqlError(server, rc, "BindParam2::", SQL_NULL_HENV, SQL_NULL_HDBC, stmt))
                return rc;
        }
    }
    return SQL_SUCCESS;
}
