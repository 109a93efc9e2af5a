// Rewriting the parameter lists quoted in screen commands: ShowModal and OtherWindow carry the
// list at their end, ShowFile in its first quoted part.
#include "web/viewer/model/ScreenCommands.h"

#include <string_view>
#include <vector>

namespace {

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The command words are compared without regard to letter case.
bool StartsWithWord(const std::string &command, std::string_view word) {
    if (command.size() < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (AsciiLower(command[i]) != AsciiLower(word[i]))
            return false;
    return true;
}

} // namespace

bool RewriteScreenCommands(std::string &commands, const RenamePairList &outerPairs) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t tab; (tab = commands.find('\t', start)) != std::string::npos; start = tab + 1)
        parts.push_back(commands.substr(start, tab - start));
    parts.push_back(commands.substr(start));
    bool rewritten = false;
    for (std::string &command : parts) {
        int kind = 0;
        if (StartsWithWord(command, "ShowModal") || StartsWithWord(command, "OtherWindow"))
            kind = 1;
        else if (StartsWithWord(command, "ShowFile"))
            kind = 2;
        if (kind == 0)
            continue;
        const std::string before = command;
        RewriteNestedParameters(command, kind, outerPairs);
        rewritten = rewritten || command != before;
    }
    if (!rewritten)
        return false;
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            joined += '\t';
        joined += parts[i];
    }
    joined.erase(joined.find_last_not_of(" \t\r\n") + 1);
    commands = std::move(joined);
    return true;
}
