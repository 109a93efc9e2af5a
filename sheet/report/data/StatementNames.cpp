// Statements read word by word: literals and comments are passed over, quoted names unquoted.
#include "sheet/report/data/StatementNames.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace sheet {

// Cuts an SQL text into a flat list of words, then finds names in it by looking at neighbouring
// words, without building a syntax tree. ReadStatementNames makes the list once and hands it to
// two independent scans: one for the column beside a date marker, one for the tables after FROM
// and JOIN. Nothing is kept between calls, and a statement that fits no pattern gives empty
// results, not an error. Table names leave re-quoted, while the column leaves bare.
std::string QuotedName(const std::string &name) {
    std::string quoted = "\"";
    for (char c : name)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

namespace {

// The words of a statement outside its literals and comments: names (bare, or quoted and given
// without their quotes), the date markers, and every other sign (comparisons of two signs whole).
struct TSqlWord {
    std::string Text;
    bool Name = false;
    bool Quoted = false;
};

// Bytes from 0x80 up count as name bytes, so a UTF-8 name stays one word.
bool IsNameByte(char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    return std::isalnum(b) || c == '_' || c == '$' || b >= 0x80;
}

std::vector<TSqlWord> SqlWords(const std::string &sql) {
    std::vector<TSqlWord> words;
    const size_t n = sql.size();
    for (size_t i = 0; i < n;) {
        const char c = sql[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (sql.compare(i, 2, "--") == 0) {
            i = std::min(sql.find('\n', i), n);
        } else if (sql.compare(i, 2, "/*") == 0) {
            const size_t close = sql.find("*/", i + 2);
            // A comment without its end takes the rest of the statement.
            i = close == std::string::npos ? n : close + 2;
        } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            std::string text;
            size_t j = i + 1;
            for (; j < n; ++j) {
                // A doubled closing sign stands for one such character: "a""b" gives a"b. Brackets
                // have no such doubling, so the first ] ends the name.
                if (sql[j] == close && close != ']' && j + 1 < n && sql[j + 1] == close)
                    text += sql[++j];
                else if (sql[j] == close)
                    break;
                else
                    text += sql[j];
            }
            // A literal leaves a lone ' as its word: the words around it do not become neighbours,
            // and a date marker inside it is not seen as one.
            words.push_back(c == '\'' ? TSqlWord{"'", false, false} : TSqlWord{text, true, true});
            i = j + 1;
        } else if (sql.compare(i, 7, "{DATE1}") == 0 || sql.compare(i, 7, "{DATE2}") == 0) {
            words.push_back({sql.substr(i, 7)});
            i += 7;
        } else if (IsNameByte(c)) {
            size_t j = i;
            while (j < n && IsNameByte(sql[j]))
                ++j;
            words.push_back({sql.substr(i, j - i), true, false});
            i = j;
        } else {
            const bool two = i + 1 < n && (sql[i + 1] == '=' || (c == '<' && sql[i + 1] == '>')) &&
                             (c == '<' || c == '>' || c == '!' || c == '=');
            words.push_back({sql.substr(i, two ? 2 : 1)});
            i += two ? 2 : 1;
        }
    }
    return words;
}

// A quoted "from" is a name, so it never matches a keyword.
bool IsKeyWord(const TSqlWord &word, const char *key) {
    return word.Name && !word.Quoted && strcasecmp(word.Text.c_str(), key) == 0;
}

bool IsComparison(const TSqlWord &word) {
    static const char *const Signs[] = {"=", "==", "<", ">", "<=", ">=", "<>", "!="};
    return !word.Name && std::find(std::begin(Signs), std::end(Signs), word.Text) != std::end(Signs);
}

// Bare numbers are also read as name words; the leading digit rules them out here.
bool IsColumnName(const TSqlWord &word) {
    return word.Name && (word.Quoted || !std::isdigit(static_cast<unsigned char>(word.Text[0])));
}

std::string ComparedColumn(const std::vector<TSqlWord> &words) {
    for (size_t k = 0; k < words.size(); ++k) {
        if (words[k].Name || (words[k].Text != "{DATE1}" && words[k].Text != "{DATE2}"))
            continue;
        // In "t.TS >= {DATE1}" the word two before the marker is TS, so the table prefix drops out
        // by itself.
        if (k >= 2 && (IsComparison(words[k - 1]) || IsKeyWord(words[k - 1], "between")) && IsColumnName(words[k - 2]))
            return words[k - 2].Text;
        if (k + 2 < words.size() && IsComparison(words[k + 1]) && IsColumnName(words[k + 2])) {
            // With the date first the prefix comes first: for "{DATE1} <= d.STAMP" this starts at
            // d and steps over the dot to STAMP.
            size_t at = k + 2;
            while (at + 2 < words.size() && words[at + 1].Text == "." && IsColumnName(words[at + 2]))
                at += 2;
            return words[at].Text;
        }
    }
    return {};
}

std::vector<std::string> StatementTables(const std::vector<TSqlWord> &words) {
    static const char *const Ends[] = {
        "where", "join",  "on",      "using", "group",  "order",     "limit",  "union",  "inner", "left",    "right",
        "full",  "cross", "natural", "outer", "except", "intersect", "having", "window", "as",    "indexed", "not"};
    std::vector<std::string> tables;
    for (size_t k = 0; k + 1 < words.size(); ++k) {
        if (!IsKeyWord(words[k], "from") && !IsKeyWord(words[k], "join"))
            continue;
        // An opening parenthesis ends the list at once; the FROM inside a subquery is met later by
        // the outer loop.
        for (size_t at = k + 1; at < words.size() && IsColumnName(words[at]);) {
            std::string table = QuotedName(words[at].Text);
            ++at;
            if (at + 1 < words.size() && words[at].Text == "." && IsColumnName(words[at + 1])) {
                table += "." + QuotedName(words[at + 1].Text);
                at += 2;
            }
            tables.push_back(table);
            // An alias, then a comma for the next table of the list.
            if (at < words.size() && IsKeyWord(words[at], "as"))
                ++at;
            // A bare word here is an alias unless it opens the next clause: in "from LOG where"
            // the word where must stay unconsumed.
            if (at < words.size() && words[at].Name &&
                std::none_of(std::begin(Ends), std::end(Ends), [&](const char *e) { return IsKeyWord(words[at], e); }))
                ++at;
            if (at >= words.size() || words[at].Text != ",")
                break;
            ++at;
        }
    }
    return tables;
}

} // namespace

TStatementNames ReadStatementNames(const std::string &sql) {
    const std::vector<TSqlWord> words = SqlWords(sql);
    return {ComparedColumn(words), StatementTables(words)};
}

} // namespace sheet
