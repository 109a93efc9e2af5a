// Value texts of the trend definition document.
#include "trend/control/document/KvDefValues.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Moves i past what it has read, so TryWholeDefInt can check what follows, and writes value only
// on success. The sign comes before the base prefix: "-$10" reads as -16.
bool ReadInt(const std::string &s, size_t &i, int &value) {
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        neg = s[i++] == '-';
    int base = 10;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    long long v = 0;
    size_t start = i;
    while (i < s.size()) {
        char c = s[i];
        int d = c >= '0' && c <= '9'                 ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
        if (d < 0)
            break;
        v = v * base + d;
        // Checked after each digit, so v stays far below the limit of long long however many
        // digits the text has.
        if (v > 0xFFFFFFFFLL)
            return false;
        ++i;
    }
    // A sign or a prefix alone, such as "-" or "$", is not a number.
    if (i == start)
        return false;
    // Hexadecimal colours fill all 32 bits; a decimal number must fit a signed one.
    if (base == 10 && v > (neg ? 2147483648LL : 2147483647LL))
        return false;
    // The pass through unsigned and int folds the upper half to negative values: "$ffffffff"
    // becomes -1, and PenColorText writes -1 in that same form.
    long long result = base == 16 ? static_cast<int>(static_cast<unsigned>(v)) : v;
    value = static_cast<int>(neg ? -result : result);
    return true;
}

size_t SkipBlanks(const std::string &s, size_t i) {
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ')
        ++i;
    return i;
}

} // namespace

bool TryLeadingInt(const std::string &text, int &value) {
    size_t i = SkipBlanks(text, 0);
    return ReadInt(text, i, value);
}

bool TryWholeDefInt(const std::string &text, int &value) {
    size_t i = SkipBlanks(text, 0);
    int v;
    // With "12 " the second SkipBlanks reaches the end and 12 is accepted; "12px" stops at the p
    // and value keeps what it held.
    if (!ReadInt(text, i, v) || SkipBlanks(text, i) != text.size())
        return false;
    value = v;
    return true;
}

bool TryLeadingFloat(const std::string &text, double &value) {
    const char *p = text.c_str();
    char *end = nullptr;
    double v = std::strtod(p, &end);
    if (end == p)
        return false;
    value = v;
    return true;
}

bool TryWholeFloat(const std::string &text, double &value) {
    size_t b = SkipBlanks(text, 0);
    if (b == text.size())
        return false;
    const char *p = text.c_str() + b;
    char *end = nullptr;
    double v = std::strtod(p, &end);
    // The offset is measured from the start of text, not from p, because SkipBlanks takes an index
    // into the whole string.
    if (end == p || SkipBlanks(text, static_cast<size_t>(end - text.c_str())) != text.size())
        return false;
    value = v;
    return true;
}

std::string IntText(int v) {
    return std::to_string(v);
}

std::string PenColorText(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "$%x", static_cast<unsigned>(v));
    return b;
}

std::string PenStyleText(int v) {
    return "$" + std::to_string(v);
}

std::string BoolText(bool v) {
    return v ? "TRUE" : "FALSE";
}

std::string FloatText(double v) {
    char b[64];
    // Fifteen digits write 0.1 as "0.1", where seventeen would give 0.10000000000000001.
    std::snprintf(b, sizeof b, "%.15g", v);
    return b;
}
