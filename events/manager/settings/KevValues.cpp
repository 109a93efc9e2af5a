// Integer, boolean and trimming rules of the event manager's settings texts.
#include "events/manager/settings/KevValues.h"

#include <cstdint>
#include <limits>

namespace {

// Turns setting texts into numbers and flags and back, and trims blanks. ReadNumber scans for both
// integer readers: TryStrToInt accepts a text only if the number uses it up, while LeadingInt
// takes the digits it finds and reports no failure. TryTextToBool tries its two words first and
// then falls back on TryStrToInt.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c) {
    // The cast keeps bytes from 0x80 up, as in UTF-8 text, from turning negative and passing as
    // blanks where char is signed.
    return static_cast<unsigned char>(c) <= ' ';
}

// Reads sign, radix prefix and digits from pos; answers the digits read. Hexadecimal values
// wrap into 32 bits as colour numbers ("$FFFFFFFF") expect; decimal ones must fit.
size_t ReadNumber(std::string_view text, size_t &pos, std::int64_t &value, bool &overflow) {
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    int radix = 10;
    if (pos < text.size() && text[pos] == '$') {
        radix = 16;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        radix = 16;
        pos += 2;
    }
    std::int64_t v = 0;
    size_t digits = 0;
    overflow = false;
    for (; pos < text.size(); ++pos) {
        int d = radix == 16 ? HexDigit(text[pos]) : (text[pos] >= '0' && text[pos] <= '9' ? text[pos] - '0' : -1);
        if (d < 0)
            break;
        v = v * radix + d;
        // Holding v at this limit keeps the next multiplication well inside 64 bits however long
        // the text is; overflow stays set.
        if (v > 0xFFFFFFFFLL) {
            overflow = true;
            v = 0xFFFFFFFFLL;
        }
        ++digits;
    }
    // "$FFFFFFFF" becomes -1 here. A decimal may reach 2147483647, or 2147483648 after a minus
    // sign, so -2147483648 still fits.
    if (radix == 16)
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    else if (v > std::numeric_limits<std::int32_t>::max() + std::int64_t(negative ? 1 : 0))
        overflow = true;
    value = negative ? -v : v;
    return digits;
}

} // namespace

bool TryStrToInt(std::string_view text, int &value) {
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    std::int64_t v = 0;
    bool overflow = false;
    // Zero digits covers "", "-" and "$". The position test refuses anything after the number,
    // even a blank, so "12 " fails.
    if (ReadNumber(text, pos, v, overflow) == 0 || overflow || pos != text.size())
        return false;
    value = static_cast<int>(v);
    return true;
}

int LeadingInt(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    const bool negative = pos < text.size() && text[pos] == '-';
    std::int64_t v = 0;
    bool overflow = false;
    if (ReadNumber(text, pos, v, overflow) == 0)
        return 0;
    // A number followed by other characters loses its sign: "-12abc" reads as 12.
    if (negative && pos != text.size())
        v = -v;
    // Decimals out of range saturate instead of failing: "99999999999" gives the largest int and
    // "-99999999999" the smallest.
    if (overflow)
        return v < 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

bool TryTextToBool(std::string_view text, bool &value) {
    auto equalsNoCase = [&](std::string_view word) {
        if (text.size() != word.size())
            return false;
        // Setting bit 0x20 lowers an ASCII capital, so word itself must be in lower case.
        for (size_t i = 0; i < word.size(); ++i)
            if ((text[i] | 0x20) != word[i])
                return false;
        return true;
    };
    if (equalsNoCase("true")) {
        value = true;
        return true;
    }
    if (equalsNoCase("false")) {
        value = false;
        return true;
    }
    int number = 0;
    // Leading blanks pass before a number but not before a word: " 1" is true, " true" is refused.
    if (!TryStrToInt(text, number))
        return false;
    value = number != 0;
    return true;
}

std::string BoolText(bool value) {
    return value ? "true" : "false";
}

std::string IntText(int value) {
    return std::to_string(value);
}

std::string TrimRight(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1]))
        --end;
    return std::string(text.substr(0, end));
}

std::string Trim(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin]))
        ++begin;
    return TrimRight(text.substr(begin));
}
