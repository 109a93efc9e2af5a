// Joining and filling the engine's program command lines.
#include "events/manager/engine/RunCommand.h"

#include <algorithm>

namespace {

// Converts ASCII letters only, whatever the locale, so any other byte has to match exactly.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Needs at <= text.size(): the subtraction is unsigned and would wrap to a huge count beyond that.
bool MatchesAt(std::string_view text, size_t at, std::string_view key) {
    if (key.empty() || text.size() - at < key.size())
        return false;
    for (size_t i = 0; i < key.size(); ++i)
        if (Upper(text[at + i]) != Upper(key[i]))
            return false;
    return true;
}

} // namespace

std::string JoinCommandLine(const TArgv &argv) {
    std::string line;
    for (const std::string &arg : argv) {
        if (!line.empty())
            line += ' ';
        // An empty argument is written as "", which also leaves line non-empty, so the next
        // argument still gets its separating blank.
        bool quote = arg.empty() || arg.find_first_of(" \t\r\n\"") != std::string::npos;
        if (!quote) {
            line += arg;
            continue;
        }
        line += '"';
        for (char c : arg) {
            if (c == '"')
                line += '\\';
            line += c;
        }
        line += '"';
    }
    return line;
}

std::string ReplaceKeys(std::string_view text, const TKeyValues &keys) {
    std::vector<const std::pair<std::string, std::string> *> ordered;
    for (const auto &kv : keys)
        if (!kv.first.empty())
            ordered.push_back(&kv);
    // Stable, so among keys of equal length, duplicates included, the one listed first wins. The
    // sorted pointers refer into keys, which stays untouched here.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto *a, const auto *b) { return a->first.size() > b->first.size(); });
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const std::pair<std::string, std::string> *hit = nullptr;
        for (const auto *kv : ordered)
            if (MatchesAt(text, i, kv->first)) {
                hit = kv;
                break;
            }
        if (hit) {
            out += hit->second;
            // Skipping the key in text, not the value in out, keeps values from being searched:
            // with A=B and B=C, "AB" becomes "BC".
            i += hit->first.size();
        } else
            out += text[i++];
    }
    return out;
}

TArgv ReplaceKeys(const TArgv &argv, const TKeyValues &keys) {
    TArgv out;
    out.reserve(argv.size());
    // Arguments map one to one: an argument whose text is replaced by nothing stays as an empty
    // one.
    for (const std::string &arg : argv)
        out.push_back(ReplaceKeys(arg, keys));
    return out;
}
