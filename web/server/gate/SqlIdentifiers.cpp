// Catalog checks and quoting of client-named identifiers for the web data services.
#include "web/server/gate/SqlIdentifiers.h"

#include <sqlext.h>
#include <strings.h>

#include <cctype>
#include <cstring>

// Text of nothing but blanks gives an empty string. Blanks here are space, tab, CR and LF.
static std::string Trim(const std::string &text) {
    size_t a = text.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return std::string();
    size_t b = text.find_last_not_of(" \t\r\n");
    return text.substr(a, b - a + 1);
}

// A name without quotes around it comes back trimmed but otherwise unchanged, and so does a lone
// quote character, as two are needed to enclose a name.
std::string PlainIdentifier(const std::string &text) {
    std::string t = Trim(text);
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') {
        std::string out;
        for (size_t i = 1; i + 1 < t.size(); ++i) {
            out += t[i];
            // A doubled quote inside the name stands for one: "a""b" becomes a"b. The loop bound
            // keeps t[i + 1] inside the text.
            if (t[i] == '"' && t[i + 1] == '"')
                ++i;
        }
        return out;
    }
    return t;
}

// Splits at commas outside double quotes: select a,"b,c" gives a and b,c. Parentheses do not
// shield a comma. On false, columns may already hold the items before the bad one, so callers must
// not use it.
bool TrySplitSelectList(const std::string &selectList, std::vector<std::string> &columns) {
    columns.clear();
    std::string t = Trim(selectList);
    // The length check comes first, because t[6] is read to make sure that the keyword ends there;
    // "selection" is refused.
    if (t.size() < 7 || strncasecmp(t.c_str(), "select", 6) != 0 || !std::isspace(static_cast<unsigned char>(t[6])))
        return false;
    std::string rest = t.substr(7);
    size_t at = 0;
    bool quoted = false;
    std::string item;
    // Runs one step past the end and takes a comma there, so the last item ends the same way as
    // the others, even inside an open quote. A trailing comma thus leaves an empty last item,
    // which fails.
    for (; at <= rest.size(); ++at) {
        char c = at < rest.size() ? rest[at] : ',';
        if (c == '"')
            quoted = !quoted;
        if (c == ',' && (!quoted || at == rest.size())) {
            std::string name = PlainIdentifier(item);
            if (name.empty())
                return false;
            columns.push_back(name);
            item.clear();
        } else {
            item += c;
        }
    }
    return !columns.empty();
}

// The exact pass must finish before the loose one starts. With Temp and TEMP in the catalog,
// "TEMP" finds the second, while "temp" finds Temp, the first that matches. When nothing matches,
// result is unchanged.
bool TryCatalogSpelling(const std::vector<std::string> &catalog, const std::string &name, std::string &result) {
    for (const std::string &c : catalog)
        if (c == name) {
            result = c;
            return true;
        }
    for (const std::string &c : catalog)
        if (strcasecmp(c.c_str(), name.c_str()) == 0) {
            result = c;
            return true;
        }
    return false;
}

bool TryOdbcTableColumns(SQLHDBC dbc, const std::string &table, std::vector<std::string> &columns) {
    columns.clear();
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!dbc || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
        return false;
    // The name is an argument of the catalog call, never SQL text; its pattern characters are
    // matched exactly below.
    std::string pattern = table;
    // In this argument "_" and "%" are wildcards: asking for A_1 can also return the columns of
    // AB1, which the comparison of table names in the loop leaves out.
    if (SQL_SUCCEEDED(SQLColumns(stmt, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR *>(pattern.data()), SQL_NTS,
                                 nullptr, 0))) {
        SQLCHAR tableName[512], columnName[512];
        SQLLEN tableLength = 0, columnLength = 0;
        // Result columns 3 and 4 of SQLColumns are the table name and the column name. A NULL
        // reports a negative length, so the tests for a length above 0 pass over it.
        SQLBindCol(stmt, 3, SQL_C_CHAR, tableName, sizeof tableName, &tableLength);
        SQLBindCol(stmt, 4, SQL_C_CHAR, columnName, sizeof columnName, &columnLength);
        while (SQL_SUCCEEDED(SQLFetch(stmt)))
            if (tableLength > 0 && columnLength > 0 &&
                strcasecmp(reinterpret_cast<const char *>(tableName), table.c_str()) == 0)
                columns.emplace_back(reinterpret_cast<const char *>(columnName));
    }
    // Freed on both outcomes, which also ends the bindings to the local buffers above.
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return !columns.empty();
}

bool TrySingleSelect(const std::string &text, std::string &statement) {
    std::string t = Trim(text);
    // Trims again after each ";", so "select 1 ; ;" is reduced to "select 1".
    while (!t.empty() && t.back() == ';')
        t = Trim(t.substr(0, t.size() - 1));
    // After the keyword a blank, "*" or a double quote may follow, as in select* or select"a".
    if (t.size() < 7 || strncasecmp(t.c_str(), "select", 6) != 0 ||
        !(std::isspace(static_cast<unsigned char>(t[6])) || t[6] == '*' || t[6] == '"'))
        return false;
    char quote = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (quote) {
            // Some drivers read a backslash as an escape and would end the quote elsewhere.
            if (c == '\\')
                return false;
            // A doubled quote inside a text closes and at once reopens it, so 'it''s' comes out
            // right without a case of its own.
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            return false;
        } else if (c == '-' && i + 1 < t.size() && t[i + 1] == '-') {
            return false; // a comment could hide the end of the statement from this check
        } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
            return false;
        }
    }
    // With a quote still open, the scan cannot tell where the statement ends.
    if (quote)
        return false;
    statement = t;
    return true;
}

namespace {

// One piece of a statement. Value holds a quoted name or text without its quotes, a marker without
// its colon, and for Mark a single character.
struct TSqlToken {
    enum TKind { Word, QuotedName, Text, Marker, Mark } Kind;
    std::string Value;
};

// The dot keeps names like a.b and numbers like 1.5 in one token, and bytes from 0x80 up keep the
// letters of UTF-8 names together. The cast is needed because isalnum is undefined for negative
// values.
bool IsWordByte(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '.' || u >= 0x80;
}

// The statement's tokens; false for an unclosed quote, a comment, a ";", and a backslash inside
// quotes, which some drivers read as an escape and so would end the quote elsewhere.
bool TryTokens(const std::string &t, std::vector<TSqlToken> &tokens) {
    for (size_t i = 0; i < t.size();) {
        char c = t[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '\'' || c == '"') {
            std::string value;
            size_t at = i + 1;
            for (;; ++at) {
                if (at >= t.size() || t[at] == '\\')
                    return false;
                if (t[at] == c) {
                    // A doubled quote stands for itself inside a text.
                    if (at + 1 < t.size() && t[at + 1] == c) {
                        value += c;
                        ++at;
                        continue;
                    }
                    break;
                }
                value += t[at];
            }
            tokens.push_back({c == '\'' ? TSqlToken::Text : TSqlToken::QuotedName, value});
            i = at + 1;
        } else if (c == ';' || (c == '-' && i + 1 < t.size() && t[i + 1] == '-') ||
                   (c == '/' && i + 1 < t.size() && t[i + 1] == '*')) {
            return false;
        } else if (c == ':' && i + 1 < t.size() && IsWordByte(t[i + 1])) {
            // ":tto" becomes the marker "tto". A colon with no word character after it falls
            // through to a plain Mark.
            size_t end = i + 1;
            while (end < t.size() && IsWordByte(t[end]))
                ++end;
            tokens.push_back({TSqlToken::Marker, t.substr(i + 1, end - i - 1)});
            i = end;
        } else if (IsWordByte(c)) {
            size_t end = i;
            while (end < t.size() && IsWordByte(t[end]))
                ++end;
            tokens.push_back({TSqlToken::Word, t.substr(i, end - i)});
            i = end;
        } else {
            tokens.push_back({TSqlToken::Mark, std::string(1, c)});
            ++i;
        }
    }
    return true;
}

// Compares unquoted words only, so a column quoted as "select" or a text 'where' is not taken for
// a keyword.
bool IsWord(const TSqlToken &token, const char *word) {
    return token.Kind == TSqlToken::Word && strcasecmp(token.Value.c_str(), word) == 0;
}

// An unquoted name must not begin with a digit or a dot, since IsConstant takes such words for
// numbers. Word tokens hold at least one byte, so Value[0] exists.
bool IsName(const TSqlToken &token) {
    return token.Kind == TSqlToken::QuotedName ||
           (token.Kind == TSqlToken::Word && !std::isdigit(static_cast<unsigned char>(token.Value[0])) &&
            token.Value[0] != '.');
}

// A term of a set value: a number (its exponent sign is an operator), a text, NULL or a marker.
bool IsConstant(const TSqlToken &token) {
    if (token.Kind == TSqlToken::Text || token.Kind == TSqlToken::Marker || IsWord(token, "null"))
        return true;
    return token.Kind == TSqlToken::Word &&
           (std::isdigit(static_cast<unsigned char>(token.Value[0])) || token.Value[0] == '.');
}

// Parentheses count as operators, so a value like (1+2)*3 passes; whether they pair up is left to
// the database.
bool IsOperator(const TSqlToken &token) {
    return token.Kind == TSqlToken::Mark && std::strchr("+-*/|()", token.Value[0]) != nullptr;
}

} // namespace

bool TryConstantUpdate(const std::string &text, std::string &table, std::string &statement) {
    std::string t = Trim(text);
    while (!t.empty() && t.back() == ';')
        t = Trim(t.substr(0, t.size() - 1));
    std::vector<TSqlToken> tokens;
    // Six tokens are the shortest complete statement: update, table, set, column, "=" and one
    // value.
    if (!TryTokens(t, tokens) || tokens.size() < 6 || !IsWord(tokens[0], "update") || !IsName(tokens[1]) ||
        !IsWord(tokens[2], "set"))
        return false;
    // Looks through every token, the where part included, which keeps subqueries out. The word
    // inside a quoted text does not count.
    for (const TSqlToken &token : tokens)
        if (IsWord(token, "select"))
            return false;
    size_t at = 3;
    // Each pass takes one assignment. In "update T set A = 1, B = :x where C = 2" the first pass
    // starts at token 3 and stops at the comma, token 6; the second starts at 7 and stops at
    // "where", token 10.
    for (;;) {
        if (at + 2 >= tokens.size() || !IsName(tokens[at]) || tokens[at + 1].Kind != TSqlToken::Mark ||
            tokens[at + 1].Value != "=")
            return false;
        at += 2;
        // Operators alone make no value: at least one constant must stand before the comma, the
        // "where" or the end.
        bool terms = false;
        for (; at < tokens.size() && !IsWord(tokens[at], "where") &&
               !(tokens[at].Kind == TSqlToken::Mark && tokens[at].Value == ",");
             ++at) {
            if (IsConstant(tokens[at]))
                terms = true;
            else if (!IsOperator(tokens[at]))
                return false;
        }
        if (!terms)
            return false;
        // What follows "where" is not held to constants; it has passed just the tokenizer and the
        // search for "select".
        if (at >= tokens.size() || IsWord(tokens[at], "where"))
            break;
        ++at;
    }
    // The results are set at the very end, so a refused text leaves both untouched.
    table = tokens[1].Value;
    statement = t;
    return true;
}
