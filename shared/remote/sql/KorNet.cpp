// Reading of KorNet.cnf. The file is in the ANSI code page like the other SCADA settings.
#include "shared/remote/sql/KorNet.h"

#include "platform/registry/Registry.h"
#include "platform/system/TextFile.h"
#include "shared/remote/sql/SqlText.h"

#include <sstream>

namespace {
std::string Trimmed(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}
} // namespace

void LookupKorNetHost(const std::string &name, std::string &address, bool &found, bool &anyLine) {
    found = false;
    anyLine = false;
    std::string folder;
    try {
        TRegistry reg(THive::HKLM);
        if (!reg.OpenKeyReadOnly("SOFTWARE\\Ryx\\Korvane\\Net") || !reg.TryReadString("path", folder))
            return;
    } catch (...) {
        return;
    }
    // The setting holds the folder with its trailing separator.
    std::string text;
    if (!TryReadTextFile(folder + "KorNet.cnf", text))
        return;
    std::istringstream in(text);
    std::string wanted = UpperAscii(name), line;
    while (std::getline(in, line)) {
        anyLine = true;
        // A line without a comma names nothing: taken whole, it would send its name to localhost.
        const size_t comma = line.find(',');
        if (comma == std::string::npos)
            continue;
        if (UpperAscii(Trimmed(line.substr(0, comma))) == wanted) {
            address = Trimmed(line.substr(comma + 1)).substr(0, 999);
            found = true;
            return;
        }
    }
}
