// Typed values over the string form of an INI file, and the name comparison of all INI classes.
#include "platform/registry/CustomIniFile.h"

#include "platform/system/CodePage.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// Converts the strings of an INI store to integers, floats and booleans and back, and decides when
// two names are equal. The typed readers ask ReadString for an empty default, which the parsers
// refuse, so a missing key, an empty value and a malformed one all end in the caller's default.
// Both parsers trim first, require the whole remaining text to be used, and set their output only
// on success. Name comparison goes through FoldIniName, which needs the lead byte ranges tested
// here to step over double-byte characters.
bool IsShiftJisLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

} // namespace

std::string_view TrimIniBlanks(std::string_view text) {
    // The unsigned cast keeps bytes from 0x80 up, as in Japanese text, from counting as negative
    // and being trimmed as blanks.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

std::string FoldIniName(std::string_view name) {
    std::string folded(name);
    // UTF-8 must be told apart first, as its bytes also fall in the lead ranges: in E3 81 82 61
    // the pairwise skipping would pass over the final letter "a" and leave it unfolded.
    bool utf8 = IsValidUtf8(name);
    for (size_t i = 0; i < folded.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(folded[i]);
        if (!utf8 && IsShiftJisLead(c)) {
            // Without the skip, 0x83 0x61 would become 0x83 0x41, a different character. A lead
            // byte at the very end just finishes the loop.
            ++i;
            continue;
        }
        if (c >= 'a' && c <= 'z')
            folded[i] = static_cast<char>(c - 'a' + 'A');
    }
    return folded;
}

bool SameIniName(std::string_view a, std::string_view b) {
    // Folding never changes the length, so names of different sizes are rejected without building
    // copies.
    return a.size() == b.size() && FoldIniName(a) == FoldIniName(b);
}

bool TryParseIniInteger(std::string_view text, int &value) {
    text = TrimIniBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return false;
    uint64_t magnitude = 0;
    auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // Refuses trailing text such as "12abc" and numbers beyond 64 bits. A second sign, as in
    // "--5", fails too, because an unsigned from_chars accepts none.
    if (code != std::errc() || end != text.data() + text.size())
        return false;
    int64_t result;
    if (base == 16) {
        if (magnitude > 0xFFFFFFFFu)
            return false;
        // Hexadecimal fills all 32 bits, so $FFFFFFFF is -1.
        result = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    } else {
        // One more than INT32_MAX is let through so that "-2147483648" can be read; without the
        // minus sign the range check below refuses it.
        if (magnitude > 2147483648u)
            return false;
        result = static_cast<int64_t>(magnitude);
    }
    // The sign applies to hexadecimal as well: "-$FFFFFFFF" is -(-1), which gives 1. Negating in
    // 64 bits cannot overflow.
    if (negative)
        result = -result;
    if (result < INT32_MIN || result > INT32_MAX)
        return false;
    value = static_cast<int>(result);
    return true;
}

bool TryParseIniFloat(std::string_view text, double &value) {
    text = TrimIniBlanks(text);
    // from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    double result = 0;
    auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), result);
    // from_chars also reads "inf" and "nan"; the isfinite test keeps them out of settings.
    if (code != std::errc() || end != text.data() + text.size() || !std::isfinite(result))
        return false;
    value = result;
    return true;
}

std::string FormatIniFloat(double value) {
    char buffer[64];
    // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 is written as "0.3";
    // digits beyond that are lost on reading back.
    auto [end, code] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, code == std::errc() ? end : buffer);
    // "1.5e-07" -> "1.5E-7", the exponent form of the Windows programs.
    auto e = text.find('e');
    if (e == std::string::npos)
        return text;
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    bool negative = !exponent.empty() && exponent.front() == '-';
    if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+'))
        exponent.erase(0, 1);
    // Drops leading zeros but keeps at least one digit: "07" becomes "7", and an exponent of only
    // zeros would keep its last.
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    return mantissa + "E" + (negative ? "-" : "") + exponent;
}

bool TCustomIniFile::SectionExists(const std::string &section) const {
    return !ReadSection(section).empty();
}

bool TCustomIniFile::ValueExists(const std::string &section, const std::string &ident) const {
    for (const auto &key : ReadSection(section))
        if (SameIniName(key, ident))
            return true;
    return false;
}

int TCustomIniFile::ReadInteger(const std::string &section, const std::string &ident, int defaultValue) const {
    int value = defaultValue;
    return TryParseIniInteger(ReadString(section, ident, ""), value) ? value : defaultValue;
}

void TCustomIniFile::WriteInteger(const std::string &section, const std::string &ident, int value) {
    WriteString(section, ident, std::to_string(value));
}

bool TCustomIniFile::ReadBool(const std::string &section, const std::string &ident, bool defaultValue) const {
    // Any non-zero number counts as true, "-1" included, while a word such as "yes" is not a
    // number and yields the default.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string &section, const std::string &ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const std::string &section, const std::string &ident, double defaultValue) const {
    double value = defaultValue;
    return TryParseIniFloat(ReadString(section, ident, ""), value) ? value : defaultValue;
}

void TCustomIniFile::WriteFloat(const std::string &section, const std::string &ident, double value) {
    WriteString(section, ident, FormatIniFloat(value));
}
