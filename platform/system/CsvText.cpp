// RFC 4180 field quoting.
#include "platform/system/CsvText.h"

std::string CsvField(const std::string &s, bool always) {
    if (!always && s.find_first_of(",\"\r\n") == std::string::npos)
        return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}
