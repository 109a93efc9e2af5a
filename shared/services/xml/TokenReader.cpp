// Token boundaries of the XML reader. Quotes are honoured inside tags and comments end only at
// "-->", so a ">" in an attribute value or a comment does not cut a valid document.
#include "shared/services/xml/TokenReader.h"

#include <array>
#include <cstring>

namespace {

// What a start tag's scan stops at: its end, "/" of "/>", and quotes.
constexpr auto TagStops = [] {
    std::array<bool, 256> stops{};
    for (unsigned char c : {'>', '/', '"', '\''})
        stops[c] = true;
    return stops;
}();

} // namespace

void TTokenReader::SetText(std::string Text) {
    size_t nul = Text.find('\0');
    if (nul != std::string::npos)
        Text.resize(nul);
    FText = std::move(Text);
    FCursor = 0;
    FToken = tkEndOfText;
    FStart = FLength = 0;
}

TXMLTokenType TTokenReader::Set(TXMLTokenType type, size_t start, size_t end, size_t cursor) {
    FToken = type;
    FStart = start;
    FLength = end - start;
    FCursor = cursor;
    return type;
}

std::string TTokenReader::Value() const {
    std::string_view raw = std::string_view(FText).substr(FStart, FLength);
    return FToken == tkContent ? DecodeContent(raw) : std::string(raw);
}

std::string TTokenReader::DecodeContent(std::string_view Raw) {
    size_t amp = Raw.find('&');
    if (amp == std::string_view::npos)
        return std::string(Raw);
    std::string out(Raw.substr(0, amp));
    for (size_t i = amp; i < Raw.size();) {
        if (Raw[i] == '&') {
            std::string_view rest = Raw.substr(i);
            if (rest.starts_with("&amp;")) {
                out.push_back('&');
                i += 5;
                continue;
            }
            if (rest.starts_with("&gt;") || rest.starts_with("&lt;")) {
                out.push_back(rest[1] == 'g' ? '>' : '<');
                i += 4;
                continue;
            }
        }
        out.push_back(Raw[i++]);
    }
    return out;
}

TXMLTokenType TTokenReader::ReadContent(size_t start, size_t from) {
    const char *text = FText.data();
    const size_t size = FText.size();
    size_t i = from;
    while (i < size) {
        // Runs of plain characters are skipped in one go.
        const void *stop = std::memchr(text + i, '<', size - i);
        size_t lt = stop ? static_cast<size_t>(static_cast<const char *>(stop) - text) : size;
        const void *amp = std::memchr(text + i, '&', lt - i);
        if (!amp) {
            i = lt;
            break;
        }
        i = static_cast<size_t>(static_cast<const char *>(amp) - text);
        std::string_view rest(text + i, size - i);
        if (rest.starts_with("&amp;"))
            i += 5;
        else if (rest.starts_with("&gt;") || rest.starts_with("&lt;"))
            i += 4;
        else
            break;
    }
    return Set(tkContent, start, i, i);
}

TXMLTokenType TTokenReader::Next() {
    const size_t size = FText.size();
    const size_t p = FCursor;
    if (p >= size)
        return Set(tkEndOfText, size, size, size);
    const char *text = FText.data();
    const char c = text[p];

    if (c == '&') {
        size_t semi = FText.find(';', p);
        if (semi == std::string::npos)
            return Set(tkError, p, size, size);
        if (semi == p + 1)
            return Set(tkError, p, semi + 1, semi + 1);
        // The references content keeps decoded start a text run like any other character.
        if ((semi == p + 4 && FText.compare(p, 5, "&amp;") == 0) ||
            (semi == p + 3 && (FText.compare(p, 4, "&lt;") == 0 || FText.compare(p, 4, "&gt;") == 0)))
            return ReadContent(p, semi + 1);
        return Set(tkEntityRef, p, semi + 1, semi + 1);
    }
    if (c != '<')
        return ReadContent(p, p);

    const char c1 = p + 1 < size ? text[p + 1] : '\0';
    if (c1 == '/') {
        const void *gt = std::memchr(text + p, '>', size - p);
        if (!gt)
            return Set(tkEndOfText, size, size, size);
        size_t end = static_cast<size_t>(static_cast<const char *>(gt) - text) + 1;
        return Set(tkEndTag, p, end, end);
    }
    if (c1 == '?') {
        const bool declaration = FText.compare(p + 2, 3, "xml") == 0;
        for (size_t i = p + (declaration ? 5 : 2); i < size; ++i) {
            if (text[i] == '>')
                return Set(tkError, p, i + 1, i + 1);
            if (text[i] == '?' && i + 1 < size && text[i + 1] == '>')
                return Set(declaration ? tkDeclare : tkPI, p, i + 2, i + 2);
        }
        return Set(tkError, p, p, size);
    }
    if (c1 == '!') {
        if (FText.compare(p + 2, 7, "[CDATA[") == 0) {
            size_t end = Find("]]>", p + 9);
            if (end == std::string::npos)
                return Set(tkError, p, p, size);
            return Set(tkCdata, p, end + 3, end + 3);
        }
        if (FText.compare(p + 2, 2, "--") == 0) {
            size_t end = Find("-->", p + 4);
            if (end == std::string::npos)
                return Set(tkError, p, p, size);
            return Set(tkComment, p, end + 3, end + 3);
        }
        int depth = 0;
        for (size_t i = p + 2; i < size; ++i) {
            char d = text[i];
            if (d == '"' || d == '\'') {
                size_t close = FText.find(d, i + 1);
                if (close == std::string::npos)
                    break;
                i = close;
            } else if (d == '<') {
                ++depth;
            } else if (d == '>') {
                if (depth == 0)
                    return Set(tkDocType, p, i + 1, i + 1);
                --depth;
            }
        }
        return Set(tkError, p, p, size);
    }

    for (size_t i = p + 1; i < size; ++i) {
        while (!TagStops[static_cast<unsigned char>(text[i])] && ++i < size) {
        }
        if (i == size)
            break;
        char d = text[i];
        if (d == '>')
            return Set(tkStartTag, p, i + 1, i + 1);
        if (d == '/' && i + 1 < size && text[i + 1] == '>')
            return Set(tkTagEmpty, p, i + 2, i + 2);
        if (d == '"' || d == '\'') {
            const void *close = std::memchr(text + i + 1, d, size - i - 1);
            if (!close)
                break;
            i = static_cast<size_t>(static_cast<const char *>(close) - text);
        }
    }
    return Set(tkError, p, p, size);
}
