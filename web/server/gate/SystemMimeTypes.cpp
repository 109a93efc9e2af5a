/*
 * Picks the Content-Type header line for a file name from the system's MIME table. The first
 * lookup that needs the table reads and parses it into a map that lives as long as the program,
 * and later lookups only search that map. Endings are put in lower case both when stored and when
 * looked up, so the two sides must keep using the same conversion.
 */
#include "web/server/gate/SystemMimeTypes.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

constexpr const char *DefaultLine = "Content-Type: application/octet-stream";

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Ending -> header line, made once from the system's table; empty when there is none.
const std::unordered_map<std::string, std::string> &SystemLines() {
    // A function-local static is initialised once even when several threads arrive together. A
    // table that cannot be read gives empty text and so an empty map, and later changes to the
    // file go unnoticed.
    static const std::unordered_map<std::string, std::string> lines = [] {
        std::unordered_map<std::string, std::string> out;
        std::ifstream in("/etc/mime.types", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto &[ending, type] : ParseMimeTypes(text))
            out.emplace(ending, "Content-Type: " + type);
        return out;
    }();
    return lines;
}

} // namespace

std::unordered_map<std::string, std::string> ParseMimeTypes(std::string_view text) {
    std::unordered_map<std::string, std::string> types;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string type, ending;
        // Skips blank and comment lines, and lines whose first word has no "/" and so is no type.
        if (!(words >> type) || type.find('/') == std::string::npos)
            continue;
        // emplace does not overwrite, which is what lets the first type keep an ending.
        while (words >> ending)
            types.emplace(Lower(ending), type);
    }
    return types;
}

const char *SystemContentTypeLine(const std::string &name) {
    const size_t slash = name.find_last_of("/\\");
    const std::string_view base = std::string_view(name).substr(slash == std::string::npos ? 0 : slash + 1);
    const size_t dot = base.rfind('.');
    // A name that is only an ending (".htm") has none.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == base.size())
        return DefaultLine;
    const auto &lines = SystemLines();
    auto found = lines.find(Lower(base.substr(dot + 1)));
    // The pointer stays valid after the return, because the map is static and not changed once
    // built.
    return found == lines.end() ? DefaultLine : found->second.c_str();
}
