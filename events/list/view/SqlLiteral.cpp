// Quoting of operator values in SQL templates: doubled quotes inside the template's own
// literals, a literal of our own elsewhere.
#include "events/list/view/SqlLiteral.h"

#include <algorithm>
#include <string_view>

std::string DoubleQuotes(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out;
}

// Counts quotes before at, so a quote standing at at itself is not yet counted. A doubled quote
// flips the state twice and leaves it unchanged: in 'a''b' the b is still inside.
bool InsideLiteral(const std::string &sql, size_t at) {
    bool inside = false;
    for (size_t i = 0; i < at && i < sql.size(); ++i)
        if (sql[i] == '\'')
            inside = !inside;
    return inside;
}

std::string TextValueAt(const std::string &sql, size_t at, const std::string &value) {
    return InsideLiteral(sql, at) ? DoubleQuotes(value) : "'" + DoubleQuotes(value) + "'";
}

std::string ReplaceParams(const std::string &sql,
                          const std::function<std::string(const std::string &name, bool insideLiteral)> &value) {
    constexpr std::string_view Enders = "\t\n\r \"'(),";
    std::string out;
    bool inside = false;
    for (size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        // Only the template's own quotes flip the state. Inserted values go to out and are not
        // scanned, so quotes in them cannot shift it.
        if (c == '\'')
            inside = !inside;
        size_t end = c == ':' ? sql.find_first_of(Enders, i + 1) : i;
        if (end == std::string::npos)
            end = sql.size();
        // A colon directly before an ender or at the end of the text names nothing and is copied
        // as it stands, so value is not called with an empty name.
        if (c != ':' || end == i + 1) {
            out += c;
            ++i;
            continue;
        }
        out += value(sql.substr(i + 1, end - i - 1), inside);
        // Resumes at the ender itself, not after it: if it is the closing quote of ':2', the next
        // pass must still flip the state.
        i = end;
    }
    return out;
}

std::string NumberedParamName(const std::string &name, const std::string &prefixes) {
    const size_t start = !name.empty() && prefixes.find(name[0]) != std::string::npos ? 1 : 0;
    // With prefixes "T", "T3+0" starts at 1, stops at 2 and gives "T3". In "12" no other character
    // is found, and min turns npos into the length.
    const size_t end = std::min(name.find_first_not_of("0123456789", start), name.size());
    return end == start ? name : name.substr(0, end);
}

std::string
ReplaceNumberedParams(const std::string &sql, const std::string &prefixes,
                      const std::function<std::string(const std::string &name, bool insideLiteral)> &value) {
    return ReplaceParams(sql, [&](const std::string &name, bool insideLiteral) {
        // Since + : and ; are no enders, "T3+:1;" arrives as one name: "T3" is taken and "+:1;"
        // goes round again. Names are never empty and numbered takes at least one character, so
        // the recursion ends.
        const std::string numbered = NumberedParamName(name, prefixes);
        // The rest holds no quote, so it lies inside or outside the same literal.
        const std::string rest =
            ReplaceNumberedParams(name.substr(numbered.size()), prefixes,
                                  [&](const std::string &n, bool) { return value(n, insideLiteral); });
        return value(numbered, insideLiteral) + rest;
    });
}

std::string ReplaceMarkerText(const std::string &condition, char marker, const std::string &text) {
    std::string out;
    // The quote state is looked up in condition, not in out, so quotes brought in by an earlier
    // replacement do not count for a later marker.
    for (size_t i = 0; i < condition.size(); ++i) {
        if (condition[i] == marker)
            out += TextValueAt(condition, i, text);
        else
            out += condition[i];
    }
    return out;
}
