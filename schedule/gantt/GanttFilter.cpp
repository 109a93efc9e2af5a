// Tokenises an item's filter and writes back only tokens of a plain row condition.
#include "schedule/gantt/GanttFilter.h"

#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/LocalODBC.h"

#include <array>
#include <cctype>

namespace {

// CheckedFilter reads the text once and picks a branch by the first character of each token:
// blank, text literal, number, word or operator. A branch checks its token, passes it to emit and
// moves i past it. Words found in this list are written in upper case; other words go to the
// column callback as names. A token that fits no branch throws, so a caller gets either the whole
// condition or an exception.
constexpr std::array<const char *, 9> Keywords = {"AND", "OR", "NOT", "IS", "NULL", "LIKE", "IN", "BETWEEN", "ESCAPE"};

// Bytes from 0x80 up count as letters, which keeps names in multi-byte text whole. The cast is
// required because isalpha is undefined for negative char values.
bool IsWordStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool IsWordChar(char c) {
    return IsWordStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c));
}

} // namespace

std::string CheckedFilter(const std::string &filter, const TColumnResolver &column) {
    std::string out;
    // Puts one blank between tokens, whatever spacing the input had: a=1 comes out as the quoted
    // name, then = and 1, separated by blanks.
    auto emit = [&](const std::string &token) {
        if (!out.empty())
            out += ' ';
        out += token;
    };
    size_t i = 0, n = filter.size();
    // Balanced parentheses keep the condition inside the ones the statement puts around it.
    int depth = 0;
    while (i < n) {
        char c = filter[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '\'') {
            // A text literal, written back with its quotes doubled.
            std::string value;
            size_t j = i + 1;
            while (true) {
                if (j >= n)
                    throw EGanttFilter("unterminated text in filter: " + filter);
                if (filter[j] == '\'') {
                    // Two quotes in a row stand for one and do not end the literal: 'it''s'
                    // collects it's, which is doubled again when written back.
                    if (j + 1 < n && filter[j + 1] == '\'') {
                        value += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += filter[j++];
            }
            std::string quoted = "'";
            for (char v : value)
                quoted += v == '\'' ? std::string("''") : std::string(1, v);
            emit(quoted + "'");
            i = j + 1;
        } else if (IsDigit(c) ||
                   ((c == '-' || c == '.') && i + 1 < n && (IsDigit(filter[i + 1]) || filter[i + 1] == '.'))) {
            // Collects loosely and leaves the verdict on the whole piece to TryTextToFloat. A sign
            // is taken inside a number only right after e or E, so 1e-5 stays one token.
            size_t j = i + 1;
            while (j < n &&
                   (IsDigit(filter[j]) || filter[j] == '.' || filter[j] == 'e' || filter[j] == 'E' ||
                    ((filter[j] == '+' || filter[j] == '-') && (filter[j - 1] == 'e' || filter[j - 1] == 'E'))))
                ++j;
            double v;
            std::string number = filter.substr(i, j - i);
            if (!TryTextToFloat(number, v))
                throw EGanttFilter("bad number in filter: " + number);
            emit(number);
            i = j;
        } else if (IsWordStart(c) || c == '"') {
            std::string word;
            bool quoted = c == '"';
            size_t j = i;
            if (quoted) {
                ++j;
                while (true) {
                    if (j >= n)
                        throw EGanttFilter("unterminated name in filter: " + filter);
                    if (filter[j] == '"') {
                        if (j + 1 < n && filter[j + 1] == '"') {
                            word += '"';
                            j += 2;
                            continue;
                        }
                        ++j;
                        break;
                    }
                    word += filter[j++];
                }
            } else {
                while (j < n && IsWordChar(filter[j]))
                    ++j;
                word = filter.substr(i, j - i);
            }
            i = j;
            bool keyword = false;
            // A quoted word skips the keyword test, so a column named like a keyword can be
            // reached by quoting it.
            if (!quoted)
                for (const char *k : Keywords)
                    if (SameTextAscii(word, k)) {
                        emit(UpperAscii(word));
                        keyword = true;
                        break;
                    }
            if (!keyword)
                emit(QuoteSqlIdentifier(column(word)));
        } else {
            // Two-character operators stand first because the first match wins: with < ahead of
            // <=, the text <= would be split into two tokens.
            static const char *const Operators[] = {"<>", "!=", "<=", ">=", "=", "<", ">", "(", ")", ","};
            bool found = false;
            for (const char *op : Operators) {
                std::string_view o(op);
                if (filter.compare(i, o.size(), o) == 0) {
                    depth += o == "(" ? 1 : o == ")" ? -1 : 0;
                    // Tested at every parenthesis, not just at the end: ") OR (" adds up to zero,
                    // yet its first character would close the parenthesis that the statement
                    // opened.
                    if (depth < 0)
                        throw EGanttFilter("unbalanced parentheses in filter: " + filter);
                    emit(std::string(o));
                    i += o.size();
                    found = true;
                    break;
                }
            }
            if (!found)
                throw EGanttFilter(std::string("character not allowed in filter: ") + c);
        }
    }
    // Catches parentheses left open, since a negative depth has already thrown. An empty or blank
    // filter passes and returns an empty text.
    if (depth != 0)
        throw EGanttFilter("unbalanced parentheses in filter: " + filter);
    return out;
}
