/*
 * Finds which code page XML bytes are in and converts between such bytes and UTF-16 text.
 * Detection first takes a guess from the leading bytes, uses it to decode everything up to the
 * first '>', and hands that head, with the guess as default, to the declaration scan, so a
 * declared name can overrule the guess. Writing runs the same scan over the text itself with UTF-8
 * as default, which keeps the declaration and the bytes in agreement.
 */
#include "sheet/workbook/customdata/XmlTextEncoding.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/xml/CodePageEncoding.h"

namespace sheet {

namespace {

constexpr int Utf8 = 65001, Utf16Le = 1200, Utf16Be = 1201, Utf32Le = 12000, Utf32Be = 12001;

bool IsXmlSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The encoding the first bytes show, and how many zero bytes follow an ASCII character's low byte.
int EncodingFromBytes(std::span<const std::uint8_t> b, int defaultCodePage, int &zeros) {
    zeros = 0;
    if (b.size() < 5)
        return defaultCodePage;
    if (b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF)
        return Utf32Be;
    // Tested before the UTF-16 mark, because FF FE 00 00 also begins with FF FE.
    if (b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) {
        zeros = 3;
        return Utf32Le;
    }
    // Big-endian text after its mark starts with a zero byte ("<" is 00 3C), and no other
    // encoding starts with FE FF.
    if (b[0] == 0xFE && b[1] == 0xFF)
        return Utf16Be;
    if (b[0] == 0xFF && b[1] == 0xFE && b[2] != 0) {
        zeros = 1;
        return Utf16Le;
    }
    if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return Utf8;
    if (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] != 0)
        return Utf32Be;
    // 3C 00 00 00 also fits the UTF-16 test further down, which looks at two bytes only, so the
    // four-byte shape has to come first.
    if (b[0] != 0 && b[1] == 0 && b[2] == 0 && b[3] == 0) {
        zeros = 3;
        return Utf32Le;
    }
    if (b[0] == 0 && b[1] != 0)
        return Utf16Be;
    if (b[0] != 0 && b[1] == 0) {
        zeros = 1;
        return Utf16Le;
    }
    return Utf8;
}

std::unique_ptr<TEncoding> EncodingOrRaise(int codePage) {
    auto encoding = EncodingForCodePage(codePage);
    if (!encoding)
        throw EConvertError(u"No mapping for the Unicode character exists in the target multi-byte code page.");
    return encoding;
}

} // namespace

int EncodingFromXmlDeclaration(std::u16string &text, int defaultCodePage) {
    if (text.compare(0, 5, u"<?xml") != 0)
        return defaultCodePage;
    std::size_t i = 5;
    const std::size_t n = text.size();
    while (i < n) {
        while (i < n && IsXmlSpace(text[i]))
            ++i;
        if (i >= n || text.compare(i, 2, u"?>") == 0)
            return defaultCodePage;
        if (text.compare(i, 8, u"encoding") != 0) {
            // At least one character is passed here, since neither a space nor "?>" stands at i,
            // so the outer loop ends.
            while (i < n && !IsXmlSpace(text[i]) && text.compare(i, 2, u"?>") != 0)
                ++i;
            continue;
        }
        i += 8;
        while (i < n && IsXmlSpace(text[i]))
            ++i;
        if (i >= n || text[i] != u'=')
            return defaultCodePage;
        ++i;
        while (i < n && IsXmlSpace(text[i]))
            ++i;
        std::size_t start = i, end = i;
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            const std::size_t close = text.find(text[i], i + 1);
            if (close != std::u16string::npos) {
                start = i + 1;
                end = close;
            }
        }
        // Covers an empty, unquoted or unclosed value; the text stays as it was.
        if (end == start)
            return defaultCodePage;
        const int codePage = CodePageFromEncodingName(std::u16string_view(text).substr(start, end - start));
        if (codePage != 0 && EncodingForCodePage(codePage))
            return codePage;
        // With 65001 as default, encoding="no-such-thing" becomes encoding="utf-8"; a default of 0
        // leaves the name in place.
        if (defaultCodePage != 0)
            text.replace(start, end - start, EncodingWebName(defaultCodePage));
        return defaultCodePage;
    }
    return defaultCodePage;
}

int DetectXmlEncoding(std::span<const std::uint8_t> bytes, int defaultCodePage) {
    int zeros = 0;
    const int fromBytes = EncodingFromBytes(bytes, defaultCodePage, zeros);
    std::size_t close = 1;
    while (close < bytes.size() && bytes[close] != 0x3E)
        ++close;
    if (close >= bytes.size())
        return fromBytes;
    // In little-endian text the zeros after 3E belong to '>', so they are taken along: UTF-16LE
    // needs one more byte and UTF-32LE three.
    const std::size_t count = std::min(bytes.size(), close + 1 + zeros);
    const auto encoding = EncodingForCodePage(fromBytes);
    if (!encoding)
        return fromBytes;
    // A byte-order mark decodes to U+FEFF, so head does not begin with "<?xml" and the mark's
    // encoding stands.
    std::u16string head = encoding->GetString(bytes.first(count));
    return EncodingFromXmlDeclaration(head, fromBytes);
}

TBytes EncodeXmlText(const std::u16string &text) {
    std::u16string rewritten = text;
    const int codePage = EncodingFromXmlDeclaration(rewritten, Utf8);
    return EncodingOrRaise(codePage)->GetBytes(rewritten);
}

std::u16string DecodeXmlBytes(std::span<const std::uint8_t> bytes, int codePage) {
    return EncodingOrRaise(codePage)->GetString(bytes);
}

} // namespace sheet
