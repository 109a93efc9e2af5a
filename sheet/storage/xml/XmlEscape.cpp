// Escaping of text and attribute values: the five XML references, "&#xA;" and "&#x9;" for line
// feeds and tabs in attributes, "_xHHHH_" for control characters, and "_x005F_" protecting text that already looks
// like such an escape so that it reads back literally.
#include "sheet/storage/xml/XmlWriter.h"

namespace sheet {

namespace {

bool IsHex(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A line feed counts as white space only in text. A carriage return does not count at all, so that
// it gets an escape.
bool IsWhite(char16_t c, bool attribute) {
    return c == u' ' || c == u'\t' || (c == u'\n' && !attribute);
}

// True for characters that must not be written raw. Tabs and line feeds in attributes are caught
// by the first test, before the white space test below would let the tab pass.
bool NeedsOwnEscape(char16_t c, bool attribute) {
    if (c == u'"' || c == u'&' || c == u'<' || c == u'>' || (attribute && (c == u'\n' || c == u'\t')))
        return true;
    if (c < 0x21)
        return !IsWhite(c, attribute);
    return c == 0xFFFE || c == 0xFFFF;
}

// The pattern is seven characters long, as in "_x0041_". The length is tested first, so the later
// indexes stay inside the text.
bool IsUnderscorePattern(std::u16string_view text, std::size_t i) {
    return i + 6 < text.size() && text[i] == u'_' && text[i + 1] == u'x' && IsHex(text[i + 2]) && IsHex(text[i + 3]) &&
           IsHex(text[i + 4]) && IsHex(text[i + 5]) && text[i + 6] == u'_';
}

void AppendHexEscape(std::u16string &out, char16_t c) {
    static const char16_t digits[] = u"0123456789ABCDEF";
    out += u"_x";
    // Takes four bits at a time from the top: 0x000D gives "_x000D_".
    for (int shift = 12; shift >= 0; shift -= 4)
        out += digits[(c >> shift) & 15];
    out += u'_';
}

} // namespace

// One pass answers two questions: whether an escape may be needed and where the first one is, and
// whether the text has white space that a reader might drop. The index found can serve as the
// start for EscapeText.
TXmlEscapeScan TXmlWriter::NeedsEscaping(std::u16string_view text, bool attribute, bool stopAtFirst) {
    TXmlEscapeScan scan;
    bool previousWhite = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        bool white = IsWhite(c, attribute);
        // White space is at risk at either end of the text and where two such characters stand
        // together.
        if (white && (previousWhite || i == 0 || i + 1 == text.size()))
            scan.SpacesToPreserve = true;
        previousWhite = white;
        // The digits are not checked here, so "_xzzzz_" is reported too. EscapeText looks more
        // closely and leaves such text unchanged.
        if (!scan.NeedsEscaping && (NeedsOwnEscape(c, attribute) ||
                                    (c == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_'))) {
            scan.NeedsEscaping = true;
            scan.FirstEscape = static_cast<int>(i);
            // After this early stop, SpacesToPreserve speaks only for the text up to this
            // character.
            if (stopAtFirst)
                break;
        }
    }
    return scan;
}

// Characters before start are copied unseen, so the caller must know that they need no escape, and
// start must not exceed the length of the text.
std::u16string TXmlWriter::EscapeText(std::u16string_view text, int start, bool attribute, bool underscoreEscapes) {
    std::u16string out(text.substr(0, start));
    std::size_t run = start;
    // Copies the plain characters gathered since the last escape and steps over the one at upTo,
    // which the caller replaces. In "a<b" the flush at index 1 copies "a" and sets the run to 2,
    // so that "b" follows at the end.
    auto flush = [&](std::size_t upTo) {
        out.append(text.substr(run, upTo - run));
        run = upTo + 1;
    };
    for (std::size_t i = start; i < text.size(); ++i) {
        char16_t c = text[i];
        switch (c) {
        case u'"':
            flush(i), out += u"&quot;";
            continue;
        case u'&':
            flush(i), out += u"&amp;";
            continue;
        case u'<':
            flush(i), out += u"&lt;";
            continue;
        case u'>':
            flush(i), out += u"&gt;";
            continue;
        default:
            break;
        }
        if (c == u'\n' && attribute) {
            flush(i), out += u"&#xA;";
        } else if (c == u'\t' && attribute) {
            // Written raw, every conforming reader would turn it into a space.
            flush(i), out += u"&#x9;";
        } else if (underscoreEscapes && NeedsOwnEscape(c, attribute)) {
            // The markup characters were dealt with above, so control characters, 0xFFFE and
            // 0xFFFF arrive here. With underscoreEscapes off they are copied raw.
            flush(i), AppendHexEscape(out, c);
        } else if (underscoreEscapes && c == u'_' && IsUnderscorePattern(text, i)) {
            // Only the underscore is replaced: "_x0041_" becomes "_x005F_x0041_", which reads back
            // as "_" followed by the plain text "x0041_".
            flush(i), out += u"_x005F_";
        }
    }
    out.append(text.substr(std::min(run, text.size())));
    return out;
}

} // namespace sheet
