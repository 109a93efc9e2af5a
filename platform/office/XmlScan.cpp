// Walking package parts token by token: the reader checks the nesting, this layer gives local
// names, decoded attributes and text.
#include "platform/office/XmlScan.h"

#include "platform/system/CodePage.h"

#include <charconv>

namespace {

// Turns the reader's tokens into a flat stream of items. Next moves FIndex past one or more tokens
// and leaves the result in FItem, FName, FText and FAttrs, which the accessors read until the next
// call. ElementText and Skip drive Next themselves, so they act only while the current item is a
// start tag and finish on its matching end tag. References in attribute values and reference
// tokens share one decoder.
std::string LocalName(std::string_view name) {
    std::size_t colon = name.find(':');
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// "amp", "#10", "#x41" ...; false for an unknown name.
bool DecodeReference(std::string_view name, std::string &out) {
    if (name == "amp")
        out += '&';
    else if (name == "lt")
        out += '<';
    else if (name == "gt")
        out += '>';
    else if (name == "quot")
        out += '"';
    else if (name == "apos")
        out += '\'';
    else if (name.size() > 1 && name[0] == '#') {
        unsigned long code = 0;
        bool hex = name[1] == 'x' || name[1] == 'X';
        // "#x41" leaves "41", read in base 16 as 65; "#65" leaves "65", read in base 10, the same
        // character.
        std::string_view digits = name.substr(hex ? 2 : 1);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        // The whole of the digits must be consumed, so "#12z" and a bare "#x" fail. Zero,
        // surrogates and values above 0x10FFFF are no XML characters.
        if (ec != std::errc() || end != digits.data() + digits.size() || code == 0 || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        AppendUtf8(out, static_cast<char32_t>(code));
    } else {
        return false;
    }
    return true;
}

// One pass, so decoded output is never decoded again: "&amp;lt;" gives "&lt;". An ampersand that
// starts no known reference stays as written.
std::string DecodeText(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '&') {
            std::size_t semi = raw.find(';', i);
            if (semi != std::string_view::npos && DecodeReference(raw.substr(i + 1, semi - i - 1), out)) {
                i = semi;
                continue;
            }
        }
        out += raw[i];
    }
    return out;
}

} // namespace

TXmlScan::TXmlScan(std::string text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3);
    FParser.SetText(std::move(text));
}

// FName is not cleared here: after a text item it still holds the last tag's name.
TXmlScan::TItem TXmlScan::Next() {
    FAttrs.clear();
    FText.clear();
    while (FIndex < FParser.TokenCount()) {
        TXMLToken token = FParser.Token(FIndex++);
        std::string_view raw = token.Value;
        switch (token.TokenType) {
        case tkStartTag:
        case tkTagEmpty: {
            FItem = token.TokenType == tkStartTag ? xsStart : xsEmpty;
            // Cuts "<" and ">" or "/>": "<w:p/>" has 6 characters, so 3 remain, "w:p".
            std::string_view inner = raw.substr(1, raw.size() - (FItem == xsStart ? 2 : 3));
            std::size_t i = 0;
            while (i < inner.size() && !IsSpace(inner[i]))
                ++i;
            FName = LocalName(inner.substr(0, i));
            while (i < inner.size()) {
                while (i < inner.size() && IsSpace(inner[i]))
                    ++i;
                std::size_t eq = inner.find('=', i);
                // No further "=" means only trailing space or a bare word is left, which ends the
                // list.
                if (eq == std::string_view::npos)
                    break;
                std::string_view name = inner.substr(i, eq - i);
                while (!name.empty() && IsSpace(name.back()))
                    name.remove_suffix(1);
                i = eq + 1;
                while (i < inner.size() && IsSpace(inner[i]))
                    ++i;
                if (i >= inner.size() || (inner[i] != '"' && inner[i] != '\''))
                    throw EXMLError("bad attribute in <" + FName + ">");
                // Searches for the same quote that opened the value, so the other kind may occur
                // inside it.
                std::size_t close = inner.find(inner[i], i + 1);
                if (close == std::string_view::npos)
                    throw EXMLError("unterminated attribute in <" + FName + ">");
                // The name keeps its prefix, which Attr needs for its exact match.
                FAttrs.emplace_back(std::string(name), DecodeText(inner.substr(i + 1, close - i - 1)));
                i = close + 1;
            }
            return FItem;
        }
        case tkEndTag:
            FName = LocalName(GetTagName(raw));
            return FItem = xsEnd;
        case tkContent:
            // The reader has already turned "&amp;", "&lt;" and "&gt;" into characters.
            FText = std::move(token.Value);
            return FItem = xsText;
        case tkCdata:
            // "<![CDATA[" takes 9 characters and "]]>" 3; what lies between is taken verbatim.
            FText.assign(raw.substr(9, raw.size() - 12));
            return FItem = xsText;
        case tkEntityRef:
            if (!DecodeReference(raw.substr(1, raw.size() - 2), FText))
                FText.assign(raw);
            return FItem = xsText;
        default:
            break; // declarations, comments, processing instructions
        }
    }
    return FItem = xsDone;
}

// Two passes let an exact name win: with r:id before id, "id" still finds the plain one.
std::string TXmlScan::Attr(std::string_view name) const {
    for (const auto &[n, v] : FAttrs)
        if (n == name)
            return v;
    for (const auto &[n, v] : FAttrs)
        if (LocalName(n) == name)
            return v;
    return {};
}

// "<a>x<b>y</b>z</a>" gives "xyz" as depth runs 1, 2, 1, 0. Empty tags leave depth alone, since no
// end tag follows them.
std::string TXmlScan::ElementText() {
    std::string text;
    if (FItem != xsStart)
        return text;
    for (int depth = 1; depth > 0;) {
        switch (Next()) {
        case xsStart:
            ++depth;
            break;
        case xsEnd:
            --depth;
            break;
        case xsText:
            text += FText;
            break;
        case xsDone:
            return text;
        default:
            break;
        }
    }
    return text;
}

// On an empty tag nothing is consumed, because the element is already complete.
void TXmlScan::Skip() {
    if (FItem != xsStart)
        return;
    for (int depth = 1; depth > 0;) {
        TItem item = Next();
        if (item == xsStart)
            ++depth;
        else if (item == xsEnd)
            --depth;
        else if (item == xsDone)
            return;
    }
}
