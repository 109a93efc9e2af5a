/*
 * Takes definition lines apart: blanks are trimmed, a value is split from its key, and an
 * extension text is turned into days.
 */
#include "sheet/report/data/DefinitionLines.h"

#include <cstdlib>

namespace sheet {

std::string TrimBlanks(const std::string &text) {
    size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return text.substr(first, last - first);
}

// The key must stand at the very start in the same case; value changes only on a match.
bool GetKeyValue(const std::string &line, const std::string &key, std::string &value) {
    if (line.compare(0, key.size(), key) != 0)
        return false;
    value = TrimBlanks(line.substr(key.size()));
    return true;
}

double ParseExtension(const std::string &text) {
    std::string t;
    for (char c : text)
        if (static_cast<unsigned char>(c) > ' ')
            t += c;
    if (t.empty())
        return 0;
    const bool days = t.back() == 'D' || t.back() == 'd';
    // The leading number: an optional sign, digits and one decimal point.
    size_t n = t[0] == '-' || t[0] == '+' ? 1 : 0;
    bool point = false, digits = false;
    for (; n < t.size(); ++n) {
        if (t[n] == '.' && !point)
            point = true;
        else if (t[n] >= '0' && t[n] <= '9')
            digits = true;
        else
            break;
    }
    // A text without digits, such as "D" or "-", extends nothing.
    if (!digits)
        return 0;
    const double number = std::strtod(t.substr(0, n).c_str(), nullptr);
    // Plain numbers are hours: "6" gives 0.25 and "-1.5 D" gives -1.5.
    return days ? number : number / 24;
}

} // namespace sheet
