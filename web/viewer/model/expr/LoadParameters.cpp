// Parsing and applying the load parameter list of a screen, and rewriting the lists that
// screen commands pass on to the screens they open.
#include "web/viewer/model/expr/LoadParameters.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/system/DebugLog.h"

namespace {

LoadParameterSet *GCurrentLoadParameters = nullptr;

constexpr const char *kPrecisionPrefix = "{##precision#";
constexpr size_t kPrecisionPrefixLength = 13;

// The longest text the renames may make of an expression (unless it was longer already).
constexpr size_t kMaxRenamedLength = 65536;

std::string Trimmed(const std::string &text) {
    const char *blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

void Replace(std::string &text, char from, char to) {
    for (char &c : text) {
        if (c == from)
            c = to;
    }
}

// The C library's integer conversion, kept within int32.
int32_t IntegerValue(const std::string &text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

void AddPrecision(const std::string &oldSide, const std::string &newSide, const RenamePairList &pairs,
                  PrecisionMap &precision) {
    const size_t close = oldSide.find('}', kPrecisionPrefixLength);
    if (close == std::string::npos)
        return;
    const std::string name = oldSide.substr(kPrecisionPrefixLength, close - kPrecisionPrefixLength);
    // The number itself may be a parameter of an outer screen.
    std::string number = newSide;
    for (const RenamePair &pair : pairs) {
        DebugTrace("DEBUG2015 Rename2 >>" + number + "<< >>" + pair.FOld + "<< >>" + pair.FNew + "<<\n");
        if (pair.FOld == number) {
            number = pair.FNew;
            break;
        }
    }
    const int32_t decimals = IntegerValue(number);
    precision[name] = decimals;
    DebugTrace("DEBUG2015 SetAt >>" + name + "<< " + number + " " + std::to_string(decimals) + "\n");
}

} // namespace

LoadParameterSet *CurrentLoadParameters() {
    return GCurrentLoadParameters;
}

LoadParameterSet *SetCurrentLoadParameters(LoadParameterSet *parameters) {
    LoadParameterSet *previous = GCurrentLoadParameters;
    GCurrentLoadParameters = parameters;
    return previous;
}

void ParseLoadParameters(const std::string &text, RenamePairList &pairs, PrecisionMap &precision) {
    std::string rest = text;
    if (rest.empty() || rest.back() != ';')
        rest += ';';
    size_t pos = 0;
    for (;;) {
        const size_t equals = rest.find('=', pos);
        if (equals == std::string::npos || equals == pos)
            break;
        const size_t semicolon = rest.find(';', equals + 1);
        if (semicolon == std::string::npos || semicolon == equals + 1)
            break;
        std::string oldSide = Trimmed(rest.substr(pos, equals - pos));
        std::string newSide = Trimmed(rest.substr(equals + 1, semicolon - equals - 1));
        pos = semicolon + 1;
        if (oldSide.empty() || newSide.empty())
            continue;
        Replace(oldSide, '\'', '"');
        Replace(newSide, '\'', '"');
        // A bare name renames every tag reference that starts with it.
        if (oldSide[0] != '"' && oldSide[0] != '[' && oldSide[0] != '{') {
            oldSide.insert(0, 1, '[');
            newSide.insert(0, 1, '[');
        }
        pairs.push_back({newSide, oldSide});
        if (oldSide.starts_with(kPrecisionPrefix))
            AddPrecision(oldSide, newSide, pairs, precision);
    }
}

bool ApplyRenamePairs(std::string &text, const RenamePairList &pairs) {
    // Each pair works on what the pairs before it made, so a pair whose new text holds its old
    // one doubles every occurrence: a list of such pairs would grow the text without bound.
    const size_t limit = std::max(kMaxRenamedLength, text.size());
    auto refused = [&text, limit] {
        DebugTrace("load parameters: renaming \"" + text.substr(0, 64) + "\" passes " + std::to_string(limit) +
                   " bytes; the text keeps its names\n");
        return false;
    };
    std::string renamed = text;
    for (const RenamePair &pair : pairs) {
        if (pair.FOld.empty())
            continue;
        std::string result;
        size_t from = 0;
        for (size_t at = renamed.find(pair.FOld); at != std::string::npos; at = renamed.find(pair.FOld, from)) {
            if (result.size() + (at - from) + pair.FNew.size() > limit)
                return refused();
            result.append(renamed, from, at - from);
            result += pair.FNew;
            from = at + pair.FOld.size();
        }
        if (from == 0)
            continue;
        if (result.size() + (renamed.size() - from) > limit)
            return refused();
        result.append(renamed, from, std::string::npos);
        renamed = std::move(result);
    }
    text = std::move(renamed);
    return true;
}

void RewriteNestedParameters(std::string &text, int32_t kind, const RenamePairList &outerPairs) {
    size_t begin = 0, end = text.size(); // the list lies in [begin, end)
    if (kind == 1) {
        const size_t last = text.find_last_not_of(" \t");
        if (last == std::string::npos || text[last] != '"' || last == 0)
            return;
        const size_t open = text.rfind('"', last - 1);
        if (open == std::string::npos)
            return;
        begin = open + 1;
        end = last;
    } else if (kind == 2) {
        const size_t open = text.find('"');
        const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
        if (close == std::string::npos)
            return;
        begin = open + 1;
        end = close;
    } else if (kind != 3) {
        return;
    }
    RenamePairList pairs;
    PrecisionMap unused;
    ParseLoadParameters(text.substr(begin, end - begin), pairs, unused);
    std::string rebuilt;
    for (const RenamePair &pair : pairs) {
        std::string newSide = pair.FNew;
        ApplyRenamePairs(newSide, outerPairs);
        rebuilt += pair.FOld + "=" + newSide + ";";
    }
    // The list sits inside double quotes of the command.
    Replace(rebuilt, '"', '\'');
    text.replace(begin, end - begin, rebuilt);
}
