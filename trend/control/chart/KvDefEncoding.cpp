// Encoding detection of trend definition documents.
#include "trend/control/chart/KvDefEncoding.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

namespace {

// Picks the encoding code from a byte-order mark if the file has one, and otherwise from the XML
// declaration in the text.
std::string Upper(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

int ProbeDeclaration(const std::string &probe) {
    // Only the older documents declare the "xml0" target; they alone may be Shift_JIS.
    if (probe.find("<?xml0") == std::string::npos || probe.find("encoding") == std::string::npos)
        return 1;
    // Cutting the text at the end of the declaration keeps encoding names in the document body
    // from matching. Upper-casing makes the names match in any case.
    std::string head = probe;
    size_t end = head.find("?>");
    if (end != std::string::npos)
        head.resize(end + 1);
    head = Upper(head);
    if (head.find("SHIFT_JIS") != std::string::npos)
        return 0;
    if (head.find("UTF-8") != std::string::npos)
        return 1;
    if (head.find("UTF-16") != std::string::npos)
        return 2;
    return 0;
}

} // namespace

int DetectTrendDefEncodingFile(const std::string &path) {
    unsigned char buf[51] = {};
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened leaves the buffer zeroed and ends up as 1. Reading 50 of 51
    // bytes keeps a terminating zero for the string built below.
    if (in)
        in.read(reinterpret_cast<char *>(buf), 50);
    if (buf[0] == 0xEF && buf[1] == 0xBB && buf[2] == 0xBF)
        return 1;
    if (buf[0] == 0xFF && buf[1] == 0xFE)
        return 2;
    if (buf[0] == 0xFE && buf[1] == 0xFF)
        return 3;
    return ProbeDeclaration(std::string(reinterpret_cast<char *>(buf)));
}

int DetectTrendDefEncodingText(const std::string &text) {
    return ProbeDeclaration(text);
}
