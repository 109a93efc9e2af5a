// The named SQL parameter parser of the web server front end: one pass over the statement
// with a single in-quote flag that both quote characters toggle.
#include "web/server/frontend/SqlParamParser.h"

#include <cstring>

namespace {

bool IsQuote(char c) {
    return c == '\'' || c == '"';
}

bool EndsName(char c) {
    return c == '\n' || c == '\r' || c == ' ' || c == ')' || c == ',' || c == ';';
}

// A quoted name loses one pair of single quotes, then one pair of double quotes.
std::string Unquote(std::string name) {
    for (char quote : {'\'', '"'}) {
        if (!name.empty() && name.front() == quote)
            name.erase(0, 1);
        if (!name.empty() && name.back() == quote)
            name.pop_back();
    }
    return name;
}

} // namespace

std::string ParseSqlParams(std::string &statement) {
    std::string out, names;
    out.reserve(statement.size());
    bool inQuote = false;
    size_t i = 0;
    while (i < statement.size()) {
        char c = statement[i];
        if (IsQuote(c)) {
            inQuote = !inQuote;
            out += c;
            ++i;
            continue;
        }
        if (inQuote || c != ':') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < statement.size() && statement[i + 1] == ':') {
            out += ':';
            i += 2;
            continue;
        }
        size_t start = ++i;
        while (i < statement.size() && (inQuote || !EndsName(statement[i]))) {
            if (IsQuote(statement[i]))
                inQuote = !inQuote;
            ++i;
        }
        std::string name = statement.substr(start, i - start);
        if (!name.empty() && IsQuote(name.front()))
            name = Unquote(name);
        names += name + '\r';
        out += '?';
        if (i < statement.size())
            out += statement[i++];
    }
    statement = std::move(out);
    return names;
}

void SQLParamParser(void *, char *statement, char *names) {
    if (!statement) {
        if (names)
            names[0] = '\0';
        return;
    }
    std::string text = statement;
    std::string found = ParseSqlParams(text);
    std::memcpy(statement, text.c_str(), text.size() + 1);
    if (names)
        std::memcpy(names, found.c_str(), found.size() + 1);
}
