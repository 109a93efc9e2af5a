// Tags, attributes and text scanned in runs straight from the decoder's buffer; only references,
// escapes and block boundaries break a run.
#include "sheet/storage/xml/XmlReader.h"

#include <cstring>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/storage/xml/XmlMessages.h"
#include "sheet/storage/xml/XmlWriter.h"

namespace sheet {

namespace {

bool IsSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Besides white space, "/" ends the name in "<a/>", "=" that of an attribute and ">" that of a
// tag.
bool IsNameEnd(char16_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/' || c == '=' || c == '>';
}

// Any other value gives -1, including the negative number that stands for the end of input.
int HexValue(int c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Names of neighbouring tags are mostly as long as the name before them ("c", "v"): those are
// overwritten in place, without the general string replace.
void AssignName(std::u16string &to, const char16_t *chars, int length) {
    if (to.size() == static_cast<std::size_t>(length)) {
        for (int i = 0; i < length; ++i)
            to[i] = chars[i];
        return;
    }
    to.assign(chars, static_cast<std::size_t>(length));
}

[[noreturn]] void Invalid() {
    throw Exception(XmlMessages::InvalidXmlFile);
}

[[noreturn]] void EndOfFile() {
    throw Exception(XmlMessages::EndOfXmlFile);
}

// Codes above 0xFFFF become a surrogate pair. For 0x1F600 the rest is 0xF600; its upper bits,
// 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
void AppendCode(std::u16string &out, char32_t code) {
    if (code >= 0x10000) {
        code -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (code >> 10));
        out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
        out += static_cast<char16_t>(code);
    }
}

// A character number of a reference; out of the Unicode range it is as malformed as bad digits.
char32_t CharacterNumber(const std::u16string &digits, bool hex) {
    std::uint32_t value = 0;
    bool valid = !digits.empty();
    for (char16_t c : digits) {
        int d = hex ? HexValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        // Testing the value before it is multiplied keeps it from overflowing 32 bits however many
        // digits follow. The last digit is covered by the test after the loop.
        if (d < 0 || value > 0x10FFFF) {
            valid = false;
            break;
        }
        value = value * (hex ? 16 : 10) + d;
    }
    if (!valid || value > 0x10FFFF)
        throw EConvertError(u"'" + digits + u"' is not a valid character number");
    return value;
}

} // namespace

TXmlReader::TXmlReader(TStream &stream) : FDecoder(stream) {}

// For places where a construct has begun and must go on, so that running out of input is an error.
int TXmlReader::NextOrEnd() {
    int c = Next();
    if (c < 0)
        EndOfFile();
    return c;
}

// Only the count of the inline slots is reset. Their old strings stay for reuse, so slots from
// FInlineCount on hold stale data and must not be read.
void TXmlReader::ClearAttributes() {
    FInlineCount = 0;
    if (FOverflow.Count() > 0)
        FOverflow.Clear();
    FPendingOverflow.clear();
}

void TXmlReader::ClearTag() {
    ClearAttributes();
    FIsEndElement = false;
    FIsEmptyElement = false;
}

// Leaves the position just after the "<". Text on the way is passed over without looking at
// references or escapes.
bool TXmlReader::SkipToTagStart() {
    for (;;) {
        if (FDecoder.Pos() >= FDecoder.End() && !FDecoder.Refill())
            return false;
        const char16_t *chars = FDecoder.Chars();
        for (int i = FDecoder.Pos(), end = FDecoder.End(); i < end; ++i)
            if (chars[i] == u'<') {
                FDecoder.SetPos(i + 1);
                return true;
            }
        FDecoder.SetPos(FDecoder.End());
    }
}

// Stops at start, empty and end tags alike and passes over text, comments, CDATA sections and
// processing instructions. False means that no further "<" was found; input that ends inside a tag
// throws instead.
bool TXmlReader::NextTag() {
    ClearTag();
    for (;;) {
        if (!SkipToTagStart()) {
            FAtEnd = true;
            return false;
        }
        int c = NextOrEnd();
        if (c == '!')
            SkipMarkup();
        else if (c == '?')
            SkipProcessingInstruction();
        else {
            ReadTagBody(c);
            FAtEnd = false;
            return true;
        }
    }
}

// After "<!" only a comment or a CDATA section is accepted, so a document type declaration is
// rejected as invalid.
void TXmlReader::SkipMarkup() {
    int c = NextOrEnd();
    if (c == '-')
        SkipComment();
    else if (c == '[')
        ReadCData(nullptr);
    else
        Invalid();
}

// After "<!-".
void TXmlReader::SkipComment() {
    if (NextOrEnd() != '-')
        Invalid();
    int previous = 0;
    for (;;) {
        int c = NextOrEnd();
        if (c == '-' && previous == '-')
            break;
        previous = c;
    }
    // Two hyphens must be followed directly by ">", so "--" inside a comment is an error.
    if (NextOrEnd() != '>')
        Invalid();
}

// Ends at the first "?>". The XML declaration passes through here like any other instruction.
void TXmlReader::SkipProcessingInstruction() {
    int previous = 0;
    for (;;) {
        int c = NextOrEnd();
        if (c == '>' && previous == '?')
            return;
        previous = c;
    }
}

// After "<![": the section's characters go to `out` when given.
void TXmlReader::ReadCData(std::u16string *out) {
    for (char16_t expected : std::u16string_view(u"CDATA["))
        if (NextOrEnd() != expected)
            Invalid();
    // Closing brackets are held back until the next character shows whether they belong to the end
    // mark. In "x]]]>" three are counted, two close the section and one goes to the output.
    int brackets = 0;
    for (;;) {
        int c = NextOrEnd();
        if (c == ']') {
            ++brackets;
            continue;
        }
        if (c == '>' && brackets >= 2) {
            if (out)
                out->append(brackets - 2, u']');
            return;
        }
        if (out) {
            // The run of brackets did not end the section, so it was content and is written before
            // the current character.
            out->append(brackets, u']');
            *out += static_cast<char16_t>(c);
        }
        brackets = 0;
    }
}

// Gathers a name that may cross block boundaries and leaves the character that ended it unread.
// Buffer and positions are fetched anew in each round because a refill changes them.
void TXmlReader::ReadName(std::u16string &name) {
    name.clear();
    for (;;) {
        if (FDecoder.Pos() >= FDecoder.End() && !FDecoder.Refill())
            Invalid();
        const char16_t *chars = FDecoder.Chars();
        int i = FDecoder.Pos(), end = FDecoder.End();
        int start = i;
        while (i < end && !IsNameEnd(chars[i]))
            ++i;
        name.append(chars + start, i - start);
        FDecoder.SetPos(i);
        if (i < end)
            return;
    }
}

void TXmlReader::SplitName(const std::u16string &name, std::u16string &prefix, std::u16string &localName) const {
    // The last colon divides the name. The fast path in ReadSplitName does the same, and both must
    // agree.
    std::size_t colon = name.rfind(u':');
    if (colon == std::u16string::npos) {
        prefix.clear();
        localName = name;
    } else {
        prefix.assign(name, 0, colon);
        localName.assign(name, colon + 1);
    }
}

// A name that lies whole in the decoded run is cut into its parts where it stands; only a name
// across a block boundary is gathered first.
void TXmlReader::ReadSplitName(std::u16string *name, std::u16string &prefix, std::u16string &localName) {
    if (FDecoder.Pos() < FDecoder.End()) {
        const char16_t *chars = FDecoder.Chars();
        const int start = FDecoder.Pos(), end = FDecoder.End();
        int i = start, colon = -1;
        for (; i < end && !IsNameEnd(chars[i]); ++i)
            if (chars[i] == u':')
                colon = i;
        // Reaching the end of the run means that the name may go on in the next block. The
        // position has not been moved, so the slower path below starts again from the first
        // character.
        if (i < end) {
            FDecoder.SetPos(i);
            if (name)
                AssignName(*name, chars + start, i - start);
            if (colon < 0) {
                prefix.clear();
                AssignName(localName, chars + start, i - start);
            } else {
                AssignName(prefix, chars + start, colon - start);
                AssignName(localName, chars + colon + 1, i - colon - 1);
            }
            return;
        }
    }
    // A caller that does not want the whole name gets it gathered in a scratch string.
    std::u16string &whole = name ? *name : FAttributeName;
    ReadName(whole);
    SplitName(whole, prefix, localName);
}

// Running out of input is no error here; the caller's next read notices it.
void TXmlReader::SkipWhitespace() {
    for (;;) {
        const char16_t *chars = FDecoder.Chars();
        int i = FDecoder.Pos();
        const int end = FDecoder.End();
        while (i < end && IsSpace(chars[i]))
            ++i;
        FDecoder.SetPos(i);
        if (i < end || !FDecoder.Refill())
            return;
    }
}

// Takes the first character after "<", already read by the caller. An end tag only marks its
// scope, so its prefix can still be resolved. A start tag opens its scope before the attributes
// are read, so that its declarations belong to it.
void TXmlReader::ReadTagBody(int first) {
    if (first == '/') {
        FIsEndElement = true;
        FNamespaces.MarkPop();
    } else {
        // This character is the first of the name and has to be read again.
        FDecoder.PushBack(static_cast<char16_t>(first));
        FNamespaces.Push();
    }
    ReadSplitName(&FName, FPrefix, FLocalName);
    SkipWhitespace();
    int c = Next();
    if (c < 0)
        Invalid();
    if (c == '/' || c == '>') {
        CloseTag(c);
        return;
    }
    FDecoder.PushBack(static_cast<char16_t>(c));
    ReadAttributes();
}

// A plain ">" needs no work. After "/" a ">" must follow, and the scope is marked for closing at
// once because no end tag will come; the element's own declarations stay visible until the next
// tag.
void TXmlReader::CloseTag(int c) {
    if (c == '/') {
        int next = Next();
        if (next < 0)
            EndOfFile();
        if (next != '>')
            Invalid();
        FIsEmptyElement = true;
        FNamespaces.MarkPop();
    }
}

// Each round reads one name, "=" and quoted value, with white space allowed around the "=".
// Declarations among them go to the namespace stack and not to the attribute list.
void TXmlReader::ReadAttributes() {
    for (;;) {
        SkipWhitespace();
        // Straight into the next inline slot, whose strings keep their room from tag to tag.
        TXmlAtt &att = FInlineCount < InlineAttributes ? FInline[FInlineCount] : FSpare;
        // The slot is provisional: it counts as an attribute once StoreAttribute raises
        // FInlineCount, so a slot used for a declaration is filled again in the next round.
        ReadSplitName(nullptr, att.Prefix, att.LocalName);
        SkipWhitespace();
        if (NextOrEnd() != '=')
            Invalid();
        SkipWhitespace();
        int quote = NextOrEnd();
        if (quote != '"' && quote != '\'')
            Invalid();
        ReadQuoted(static_cast<char16_t>(quote), att.Value);
        SkipWhitespace();
        StoreAttribute(att);
        int c = Next();
        if (c < 0)
            Invalid();
        if (c == '/' || c == '>') {
            CloseTag(c);
            break;
        }
        // Neither "/" nor ">", so it begins the next attribute name.
        FDecoder.PushBack(static_cast<char16_t>(c));
    }
    // Keys of the twelfth and later attributes use every declaration of the tag, wherever it stood.
    for (TXmlAtt &att : FPendingOverflow) {
        // The key is the URI, a colon and the local name. An attribute without a prefix gets
        // ":name", the form FindAttribute asks for.
        std::u16string key = LookupNamespace(att.Prefix) + u":" + att.LocalName;
        FOverflow.SetItem(key, std::move(att));
    }
    FPendingOverflow.clear();
}

// Handles "xmlns:p" and "xmlns" as declarations. An inline attribute already lies in its slot and
// needs just the count; one read into the spare slot is moved out, so that the slot is free for
// the next.
void TXmlReader::StoreAttribute(TXmlAtt &att) {
    static const std::u16string Xmlns = u"xmlns";
    if (att.Prefix == Xmlns)
        FNamespaces.Declare(std::move(att.LocalName), std::move(att.Value));
    else if (att.Prefix.empty() && att.LocalName == Xmlns)
        FNamespaces.Declare(u"", std::move(att.Value));
    else if (&att != &FSpare)
        ++FInlineCount;
    else
        FPendingOverflow.push_back(std::move(att));
}

// Copies runs up to the closing quote, a reference or a possible underscore escape. The other kind
// of quote is ordinary content, as are line feeds and tabs.
void TXmlReader::ReadQuoted(char16_t quote, std::u16string &value) {
    value.clear();
    for (;;) {
        if (FDecoder.Pos() >= FDecoder.End() && !FDecoder.Refill())
            Invalid();
        const char16_t *chars = FDecoder.Chars();
        int i = FDecoder.Pos(), end = FDecoder.End();
        int start = i;
        while (i < end && chars[i] != quote && chars[i] != u'&' && chars[i] != u'_')
            ++i;
        value.append(chars + start, i - start);
        FDecoder.SetPos(i);
        if (i == end)
            continue;
        int c = Next();
        if (c == quote)
            return;
        if (c == '&')
            ReadReference(value);
        else
            ReadUnderscore(value);
    }
}

// After "&".
void TXmlReader::ReadReference(std::u16string &out) {
    std::u16string name;
    for (;;) {
        int c = NextOrEnd();
        if (c == ';')
            break;
        // The limit ends the search early when a stray "&" has no ";". The longest number needed,
        // as in "#x10FFFF", has eight characters.
        if (name.size() == 10)
            Invalid();
        name += static_cast<char16_t>(c);
    }
    // The hexadecimal form is tested before the decimal one, since both begin with "#". "&#x41;"
    // passes "41" on, which is 65, or "A".
    if (name == u"amp")
        out += u'&';
    else if (name == u"quot")
        out += u'"';
    else if (name == u"lt")
        out += u'<';
    else if (name == u"gt")
        out += u'>';
    else if (name == u"apos")
        out += u'\'';
    else if (name.size() > 1 && name[0] == u'#' && name[1] == u'x')
        AppendCode(out, CharacterNumber(name.substr(2), true));
    else if (!name.empty() && name[0] == u'#')
        AppendCode(out, CharacterNumber(name.substr(1), false));
    else
        Invalid();
}

// After "_": "_xHHHH_" is one character; anything else stays as written.
void TXmlReader::ReadUnderscore(std::u16string &out) {
    int c = NextOrEnd();
    if (c != 'x') {
        out += u'_';
        // The character goes back because it may mean something to the caller: a quote, a "<" or
        // the start of a real escape. So "__x0041_" reads as "_A".
        FDecoder.PushBack(static_cast<char16_t>(c));
        return;
    }
    char16_t digits[4];
    int code = 0;
    for (int i = 0; i < 4; ++i) {
        c = NextOrEnd();
        int d = HexValue(c);
        if (d < 0) {
            // What was taken as the start of an escape is written out as text: "_x00g" gives
            // "_x00", and the "g" is read again by the caller.
            out += u"_x";
            out.append(digits, i);
            FDecoder.PushBack(static_cast<char16_t>(c));
            return;
        }
        digits[i] = static_cast<char16_t>(c);
        code = code * 16 + d;
    }
    c = NextOrEnd();
    if (c == '_') {
        out += static_cast<char16_t>(code);
        return;
    }
    // Four digits without the closing underscore are text too.
    out += u"_x";
    out.append(digits, 4);
    FDecoder.PushBack(static_cast<char16_t>(c));
}

// For a name without a prefix this gives the default namespace, which is empty when none was
// declared.
std::u16string TXmlReader::NamespaceURI() {
    std::u16string uri;
    if (!FNamespaces.Lookup(FPrefix, uri))
        throw Exception(XmlMessages::NamespaceNotFound);
    return uri;
}

// Answers the same question as comparing NamespaceURI, without copying the URI.
bool TXmlReader::InNamespace(const std::u16string &uri) {
    const std::u16string *bound = FNamespaces.Find(FPrefix);
    if (!bound)
        throw Exception(XmlMessages::NamespaceNotFound);
    // Equality only, so bytes will do: far quicker than comparing the long URIs unit by unit.
    return bound->size() == uri.size() && std::memcmp(bound->data(), uri.data(), uri.size() * sizeof(char16_t)) == 0;
}

std::u16string TXmlReader::LookupNamespace(const std::u16string &prefix) {
    // An attribute without a prefix is in no namespace. The default namespace does not apply to
    // it, unlike for elements.
    if (prefix.empty())
        return {};
    std::u16string uri;
    if (!FNamespaces.Lookup(prefix, uri))
        throw Exception(XmlMessages::NamespaceNotFound);
    return uri;
}

// The pointer leads into the reader's own storage, so it must be used before the reader moves to
// another tag. Null tells a missing attribute from an empty one; GetAttribute returns an empty
// string for both.
const std::u16string *TXmlReader::FindAttribute(std::u16string_view localName) const {
    for (int i = 0; i < FInlineCount; ++i)
        if (FInline[i].LocalName == localName)
            return &FInline[i].Value;
    if (FOverflow.Count() > 0)
        if (const std::u16string key = u":" + std::u16string(localName); FOverflow.ContainsKey(key))
            return &FOverflow.GetItem(key).Value;
    return nullptr;
}

std::u16string TXmlReader::GetAttribute(const std::u16string &localName) const {
    const std::u16string *value = FindAttribute(localName);
    return value ? *value : std::u16string();
}

// Inline attributes are resolved at the time of the call and therefore depend on the bindings of
// the current tag. The local name is compared first, which saves the lookup for attributes that
// cannot match.
std::u16string TXmlReader::GetAttributeNS(const std::u16string &localName, const std::u16string &namespaceURI) {
    if (namespaceURI.empty())
        return GetAttribute(localName);
    for (int i = 0; i < FInlineCount; ++i)
        if (FInline[i].LocalName == localName && LookupNamespace(FInline[i].Prefix) == namespaceURI)
            return FInline[i].Value;
    TXmlAtt att;
    if (FOverflow.Count() > 0 && FOverflow.TryGetValue(namespaceURI + u":" + localName, att))
        return att.Value;
    return {};
}

// Namespace declarations are not in the result, since they went to the namespace stack.
std::vector<TXmlAtt> TXmlReader::GetAttributes() const {
    std::vector<TXmlAtt> result(FInline, FInline + FInlineCount);
    for (const auto &entry : FOverflow)
        result.push_back(entry.value);
    return result;
}

std::u16string TXmlReader::ReadValueAsString() {
    std::u16string result;
    ReadValueInto(result);
    return result;
}

// Collects the text of the current element up to its end tag and then moves on, so the reader
// stands on the following tag when this returns. The caller must not call NextTag again, or it
// would skip one.
void TXmlReader::ReadValueInto(std::u16string &result) {
    result.clear();
    // There is no text and no end tag to read, but the move to the next tag is still made.
    if (FIsEmptyElement) {
        NextTag();
        return;
    }
    for (;;) {
        if (FDecoder.Pos() >= FDecoder.End() && !FDecoder.Refill())
            Invalid();
        const char16_t *chars = FDecoder.Chars();
        int i = FDecoder.Pos(), end = FDecoder.End();
        int start = i;
        while (i < end && chars[i] != u'<' && chars[i] != u'&' && chars[i] != u'_' && chars[i] != u'\r')
            ++i;
        result.append(chars + start, i - start);
        FDecoder.SetPos(i);
        if (i == end)
            continue;
        int c = Next();
        if (c == '&') {
            ReadReference(result);
        } else if (c == '_') {
            ReadUnderscore(result);
        } else if (c == '\r') {
            // Both a carriage return with a line feed and one standing alone become a single line
            // feed, as XML asks.
            int next = Next();
            if (next < 0)
                Invalid();
            result += u'\n';
            if (next != '\n')
                FDecoder.PushBack(static_cast<char16_t>(next));
        } else {
            int next = Next();
            if (next == '!') {
                int kind = NextOrEnd();
                // Text before and after a comment is joined, and the characters of a CDATA section
                // are added as they stand, without resolving references.
                if (kind == '-')
                    SkipComment();
                else if (kind == '[')
                    ReadCData(&result);
                else
                    Invalid();
            } else if (next == '?') {
                SkipProcessingInstruction();
            } else if (next == '/') {
                // The end tag is read in full so that its namespace scope is marked for closing.
                // The flags and attributes of the start tag must go first, because ReadTagBody
                // does not clear them.
                ClearTag();
                ReadTagBody(next);
                NextTag();
                return;
            } else {
                // A child element is not allowed where a plain value is expected.
                Invalid();
            }
        }
    }
}

int TXmlReader::ReadValueAsInt() {
    return TextToInt(StrTrim(ReadValueAsString()));
}

// Makes the reader look as if it stood on an end tag after raw scanning, which bypasses
// ReadTagBody. The name fields keep their values.
void TXmlReader::EnterEndTagState() {
    ClearAttributes();
    FIsEndElement = true;
    FIsEmptyElement = false;
}

// Copies the characters between the start tag and its matching end tag without parsing them. Only
// tags with the element's own name are counted, starting from a depth of 1. With declarations
// given, prefixes in the content that are bound outside are added there; declared must then be
// given too.
std::u16string TXmlReader::ReadRawContent(bool collect, std::u16string *declarations,
                                          std::unordered_set<std::u16string> *declared) {
    std::u16string result;
    // The scope was already marked when the tag was closed, so nothing is left to do.
    if (FIsEmptyElement)
        return result;
    const std::u16string endTag = u"</" + FName + u">";
    const std::u16string startTag = u"<" + FName;
    std::u16string segment, candidate;
    bool inCandidate = false, sameNameStart = false;
    int depth = 1, previous = 0;
    for (;;) {
        int c = Next();
        if (c < 0)
            EndOfFile();
        // The segment holds everything since the last "<" and is added to the result when the next
        // one comes. The final end tag is therefore left out: "x<b/>y</a>" gives "x<b/>y".
        if (c == '<') {
            if (collect)
                result += segment;
            segment.assign(1, u'<');
            candidate.assign(1, u'<');
            inCandidate = true;
            sameNameStart = false;
            previous = c;
            continue;
        }
        if (collect) {
            segment += static_cast<char16_t>(c);
            if (c == ':' && declarations) {
                // A run holding another ":" is no prefix, so the scan back stops there too and
                // stays linear over long runs.
                std::size_t colon = segment.size() - 1, from = colon;
                while (from > 0 && !IsSpace(segment[from - 1]) && segment[from - 1] != u'<' &&
                       segment[from - 1] != u':')
                    --from;
                // In "a:b:c" the second colon is preceded by the run "b", which itself follows a
                // colon, so it is not taken for a prefix.
                bool isPrefix = from == 0 || segment[from - 1] != u':';
                std::u16string prefix = segment.substr(from, colon - from), uri;
                // "xml" is bound by definition and may never be declared.
                if (isPrefix && !prefix.empty() && prefix != u"xml" && !declared->count(prefix) &&
                    FNamespaces.Lookup(prefix, uri)) {
                    // Remembering the prefix keeps it from being declared twice on the same tag.
                    declared->insert(prefix);
                    *declarations += u" xmlns:" + prefix + u"=\"" + TXmlWriter::EscapeText(uri, 0, true, true) + u"\"";
                }
            }
        }
        if (inCandidate) {
            // The character after the name must end it, so "<col" is not counted for "c". A nested
            // "<c/>" is not counted either, as it opens nothing.
            if (candidate.size() == startTag.size() && candidate == startTag && (c == '>' || IsSpace(c))) {
                ++depth;
                sameNameStart = true;
            }
            std::size_t room = endTag.size() - 1;
            // White space is skipped once just the ">" is missing, so "</a >" matches as well.
            if (candidate.size() < room || (candidate.size() == room && !IsSpace(c))) {
                candidate += static_cast<char16_t>(c);
                if (candidate == endTag && --depth == 0)
                    break;
            } else if (candidate.size() > room) {
                inCandidate = false;
            }
        }
        if (c == '>' && sameNameStart) {
            // A start tag such as "<c r='1'/>" was counted when its name ended; the "/" before ">"
            // shows that it has no end tag, so the count is taken back.
            if (previous == '/')
                --depth;
            sameNameStart = false;
        }
        previous = c;
    }
    EnterEndTagState();
    // The raw scan has consumed the end tag, so its scope must be marked here to keep the levels
    // in step.
    FNamespaces.MarkPop();
    return result;
}

// Leaves the reader on the end tag, so the caller still has to call NextTag. SkipElement and
// GetOuterXml make that step themselves.
std::u16string TXmlReader::GetInnerXml() {
    return ReadRawContent(true, nullptr, nullptr);
}

void TXmlReader::SkipElement() {
    ReadRawContent(false, nullptr, nullptr);
    NextTag();
}

// Builds a fragment that can be read on its own. Prefixes used by the element, its attributes or
// its content but bound further out are declared again on the start tag.
std::u16string TXmlReader::GetOuterXml() {
    std::unordered_set<std::u16string> declared;
    std::u16string out = u"<" + FName + FNamespaces.CurrentDeclarations(declared);
    // Copied now because reading the content clears the reader's attributes.
    std::vector<TXmlAtt> atts = GetAttributes();
    auto declareOuter = [&](const std::u16string &prefix) {
        std::u16string uri;
        // Skipped are the empty prefix, the built-in "xml", prefixes already written and those
        // bound to nothing.
        if (prefix.empty() || prefix == u"xml" || declared.count(prefix) || !FNamespaces.Lookup(prefix, uri))
            return;
        declared.insert(prefix);
        out += u" xmlns:" + prefix + u"=\"" + TXmlWriter::EscapeText(uri, 0, true, true) + u"\"";
    };
    for (const TXmlAtt &att : atts)
        declareOuter(att.Prefix);
    declareOuter(FPrefix);
    bool empty = FIsEmptyElement;
    std::u16string name = FName, inner;
    if (!empty) {
        std::u16string inside;
        // The content is read before the start tag is finished, since it may bring up further
        // prefixes that have to be declared there.
        inner = ReadRawContent(true, &inside, &declared);
        out += inside;
    }
    for (const TXmlAtt &att : atts) {
        out += u' ';
        if (!att.Prefix.empty())
            out += att.Prefix + u":";
        // Values were decoded when they were read, so they have to be escaped again.
        out += att.LocalName + u" = \"" + TXmlWriter::EscapeText(att.Value, 0, true, true) + u"\"";
    }
    out += empty ? u" />" : u">";
    if (!empty)
        out += inner + u"</" + name + u">";
    NextTag();
    return out;
}

// Returns the raw text up to the start tag of the wanted element. The "<" and the name of that tag
// are consumed and left out, and the rest of it stays unread, so a following NextTag goes on to
// the tag after it.
std::u16string TXmlReader::ReadRawUntilElement(const std::u16string &localName, const std::u16string &namespaceURI) {
    std::u16string result, segment;
    std::size_t colon = std::u16string::npos; // first ":" of the segment after its "<"
    for (;;) {
        int c = Next();
        if (c < 0) {
            // The element was not found, so the result is everything up to the end.
            result += segment;
            break;
        }
        if (c == '<') {
            result += segment;
            segment.assign(1, u'<');
            colon = std::u16string::npos;
            continue;
        }
        segment += static_cast<char16_t>(c);
        // The size test demands at least one character between "<" and the colon, and later colons
        // in the segment are ignored.
        if (c == ':' && colon == std::u16string::npos && segment.size() > 2)
            colon = segment.size() - 1;
        // Text outside a tag and end tags cannot match. A segment that begins with "<" has at
        // least two characters here, so the second index is valid.
        if (segment[0] != u'<' || segment[1] == u'/')
            continue;
        // Without a namespace an unprefixed name matches too; with one the name must be prefixed.
        std::size_t nameStart = colon != std::u16string::npos ? colon + 1 : (namespaceURI.empty() ? 1 : 0);
        if (nameStart == 0 || segment.size() - nameStart != localName.size() ||
            segment.compare(nameStart, std::u16string::npos, localName) != 0)
            continue;
        // The next character is looked at without taking it: "row" must not match the beginning of
        // "rowBreaks".
        int next = FDecoder.Peek();
        if (next < 0 || IsNameEnd(static_cast<char16_t>(next)))
            break;
    }
    EnterEndTagState();
    return result;
}

// Compares the name with its prefix exactly as written in the file, without resolving the
// namespace, and then moves to the next tag.
void TXmlReader::ExpectElement(const std::u16string &qualifiedName) {
    if (FName != qualifiedName)
        Invalid();
    NextTag();
}

} // namespace sheet
