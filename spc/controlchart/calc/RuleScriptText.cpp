// Decoding of the stored rule script and the number forms of the rule commands.
#include "spc/controlchart/calc/RuleScriptText.h"

#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"
#include "shared/remote/sql/SqlText.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

bool IsLeadCode(char32_t c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

int HexDigit(char32_t c) {
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A' + 10);
    return -1;
}

} // namespace

std::string DecodeRuleScript(std::string_view stored) {
    // Rebuild the script in the system code page: a lead character and its trail byte form one
    // double-byte character, every other character is encoded as it stands.
    std::string ansi, pending;
    size_t pos = 0;
    while (pos < stored.size()) {
        const size_t start = pos;
        const char32_t c = DecodeUtf8(stored, pos);
        if (!IsLeadCode(c)) {
            pending.append(stored.substr(start, pos - start));
            continue;
        }
        const size_t hexStart = pos;
        int hi = -1, lo = -1;
        if (pos < stored.size())
            hi = HexDigit(DecodeUtf8(stored, pos));
        if (pos < stored.size())
            lo = HexDigit(DecodeUtf8(stored, pos));
        if (hi < 0 || lo < 0)
            throw EConvertError("'" + std::string(stored.substr(hexStart, pos - hexStart)) +
                                "' is not a valid hexadecimal trail byte in the rule script");
        ansi += Utf8ToAnsi(pending);
        pending.clear();
        ansi += static_cast<char>(c);
        ansi += static_cast<char>(hi * 16 + lo);
    }
    ansi += Utf8ToAnsi(pending);
    // A pair that is no character of the code page comes back as '?'.
    return AnsiToUtf8(Utf8ToAnsi(AnsiToUtf8(ansi)));
}

bool TryReadRuleNumber(std::string_view text, int &value) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    int64_t v = 0;
    size_t digits = 0;
    bool ok = true;
    for (; i < text.size(); ++i) {
        const int d = base == 16 ? HexDigit(static_cast<unsigned char>(text[i]))
                                 : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (d < 0) {
            ok = false;
            break;
        }
        const int64_t next = v * base + d;
        if (next > std::numeric_limits<int32_t>::max() + int64_t(negative ? 1 : 0)) {
            ok = false; // too large for a rule number
            break;
        }
        v = next;
        ++digits;
    }
    value = static_cast<int>(negative ? -v : v);
    return ok && digits > 0;
}

std::string RuleFloatText(double value) {
    std::string s = FloatToText(value);
    const size_t e = s.find('e');
    if (e == std::string::npos)
        return s;
    std::string mantissa = s.substr(0, e), exponent = s.substr(e + 1);
    bool negative = !exponent.empty() && exponent[0] == '-';
    if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+'))
        exponent.erase(0, 1);
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    return mantissa + "E" + (negative ? "-" : "") + exponent;
}
