// Attribute values as the DOM keeps them.
#include "shared/services/xml/XmlEscape.h"

#include "platform/system/CodePage.h"

// Converts attribute values between plain text and the form the tree stores. Escaping goes
// character by character, writes tab and line ends as numeric references and leaves the rest to
// AppendXmlEscaped. Unescaping copies the text and calls ResolveReference at each "&", which
// either consumes the whole reference or changes nothing.
std::string XmlAttrEscaped(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            AppendXmlEscaped(out, std::string_view(&c, 1));
        }
    }
    return out;
}

namespace {

// Resolves the reference at text[i] ("&...;") into out; false when it is none we know.
bool ResolveReference(std::string_view text, size_t &i, std::string &out) {
    // Neither i nor out changes on a false return, so the caller can copy the "&" as an ordinary
    // character.
    const size_t end = text.find(';', i);
    if (end == std::string_view::npos)
        return false;
    const std::string_view name = text.substr(i + 1, end - i - 1);
    static constexpr struct {
        std::string_view Name;
        char Char;
    } Named[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto &n : Named)
        if (name == n.Name) {
            out += n.Char;
            i = end + 1;
            return true;
        }
    if (name.size() < 2 || name[0] != '#')
        return false;
    // Only a small "x" marks hexadecimal. "#x41" gives 4, then 4 * 16 + 1 = 65, "A".
    const bool hex = name[1] == 'x';
    char32_t code = 0;
    for (char c : name.substr(hex ? 2 : 1)) {
        const int d = c >= '0' && c <= '9'                            ? c - '0'
                      : hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                                      : -1;
        // Testing code before it is multiplied keeps it within 32 bits, however many digits
        // follow.
        if (d < 0 || code > 0x10FFFF)
            return false;
        code = code * (hex ? 16 : 10) + static_cast<char32_t>(d);
    }
    // Zero also covers "#x" without digits. Surrogates are no characters of their own.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return false;
    AppendUtf8(out, code);
    i = end + 1;
    return true;
}

} // namespace

std::string XmlAttrUnescaped(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    for (size_t i = 0; i < stored.size();) {
        const char c = stored[i];
        // A resolved character skips the white space rule below, so "&#10;" yields a real line
        // feed.
        if (c == '&' && ResolveReference(stored, i, out))
            continue;
        // CR LF gives one blank: i moves on to the line feed while c still holds the carriage
        // return.
        if (c == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n')
            ++i;
        out += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
        ++i;
    }
    return out;
}
