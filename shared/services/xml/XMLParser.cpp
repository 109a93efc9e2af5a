// Tokenizing with the tag-nesting checks, and building the document tree from the tokens.
#include "shared/services/xml/XMLParser.h"

#include "shared/services/xml/StringListWS.h"

#include <array>
#include <limits>

namespace {

// Turns a whole XML text into a document tree in two passes. Tokenize runs the reader once, checks
// the nesting against a stack of open tag names and keeps each token as an offset, a length and a
// type. CreateDocument then walks those spans, cuts the markup from each and moves one insertion
// point down at start tags and up at end tags. The spans point into the text held by FReader, so
// text and tokens must change together, which SetText does. Attribute syntax is checked only in
// the second pass, so SetText can accept a text that CreateDocument refuses.
const char *const SBadToken = "不正なトークン:";
const char *const SNoStartTag = "対応する開始タグがありません。:";
const char *const STagMismatch = "タグが対応しません。:";
const char *const STooDeep = "タグの入れ子が深すぎます。:";
const char *const SBadAttribute = "属性値不正: ";

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsBlank(std::string_view s) {
    for (char c : s)
        if (!IsSpace(c))
            return false;
    // An empty text counts as blank too.
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// What ends a run of plain characters inside a tag: white space, quotes and "=".
constexpr auto WordStops = [] {
    std::array<bool, 256> stops{};
    for (unsigned char c : {' ', '\t', '\n', '\r', '"', '\'', '='})
        stops[c] = true;
    return stops;
}();

// Content as the tree stores it ("&amp;" read, "<" and ">" as references): what escaping the
// decoded content gives, in one pass and one string.
std::string StoredContent(std::string_view raw) {
    std::string out;
    size_t from = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '&' && raw.substr(i, 5) == "&amp;") {
            // Copies the run up to and including the "&" and skips "amp;". With "a&amp;b<c" this
            // appends "a&", then "b" and "&lt;", then "c". The result is not scanned again, so
            // "&amp;lt;" becomes "&lt;" and stays that.
            out.append(raw.substr(from, i + 1 - from));
            i += 4;
            from = i + 1;
        } else if (c == '>' || c == '<') {
            out.append(raw.substr(from, i - from));
            out += c == '>' ? "&gt;" : "&lt;";
            from = i + 1;
        }
    }
    // Each replacement sets from to at least 1, so 0 means nothing was replaced and the text can
    // be copied whole.
    if (from == 0)
        out.assign(raw);
    else
        out.append(raw.substr(from));
    return out;
}

} // namespace

std::string_view GetTagName(std::string_view TagText) {
    size_t i = 0;
    while (i < TagText.size() && (TagText[i] == '<' || TagText[i] == '/'))
        ++i;
    size_t start = i;
    while (i < TagText.size()) {
        // "</Pen>" and "<Pen No=..." both give "Pen", which lets Tokenize compare start and end
        // tags directly. The result is a view into TagText and lives no longer than that text.
        char c = TagText[i];
        if (c == '\0' || IsSpace(c) || c == '/' || c == '>')
            break;
        ++i;
    }
    return TagText.substr(start, i - start);
}

std::string TXMLToken::TagName() const {
    if (TokenType != tkStartTag && TokenType != tkTagEmpty)
        return {};
    return std::string(GetTagName(Value));
}

TXMLToken TXMLParser::Token(int Index) const {
    // A negative Index becomes a huge size_t, so at() throws std::out_of_range for it as for one
    // past the end.
    const TTokenSpan &token = FTokens.at(static_cast<size_t>(Index));
    std::string_view raw = Raw(token);
    return TXMLToken{token.Type == tkContent ? TTokenReader::DecodeContent(raw) : std::string(raw), token.Type};
}

void TXMLParser::SetText(std::string Text) {
    // Spans store 32-bit offsets and lengths. The check comes before the reader is touched, so a
    // refused text leaves the former text and its tokens in place.
    if (Text.size() >= std::numeric_limits<std::uint32_t>::max())
        throw EXMLError(std::string(SBadToken) + "(too large)");
    FReader.SetText(std::move(Text));
    Tokenize();
}

void TXMLParser::Tokenize() {
    FTokens.clear();
    // Settings documents run at about one token per 16 bytes; this spares most regrowth.
    FTokens.reserve(FReader.Text().size() / 16 + 16);
    FReader.First();
    // Names of the elements still open, innermost last. They are views into the reader's text,
    // which must not change during the loop.
    std::vector<std::string_view> open;
    for (TXMLTokenType type = FReader.Next(); type != tkEndOfText; type = FReader.Next()) {
        TTokenSpan token{static_cast<std::uint32_t>(FReader.ValueStart()),
                         static_cast<std::uint32_t>(FReader.ValueLength()), type};
        std::string_view raw = Raw(token);
        switch (type) {
        case tkError:
            throw EXMLError(std::string(SBadToken) + std::string(raw));
        case tkContent:
            // Inside the switch, continue goes on with the for loop, so the blank run is never
            // stored.
            if (FRemoveSpace && IsBlank(raw))
                continue;
            break;
        case tkStartTag:
            // Tested before the push: with 256 elements open, the next start tag throws. Empty
            // tags never enter the stack.
            if (open.size() >= static_cast<size_t>(MaxDepth))
                throw EXMLError(std::string(STooDeep) + std::string(GetTagName(raw)));
            open.push_back(GetTagName(raw));
            break;
        case tkEndTag: {
            std::string_view name = GetTagName(raw);
            if (open.empty())
                throw EXMLError(std::string(SNoStartTag) + std::string(name));
            // The message names the element still open, not the end tag that was found.
            if (open.back() != name)
                throw EXMLError(std::string(STagMismatch) + std::string(open.back()));
            open.pop_back();
            break;
        }
        default:
            break;
        }
        // Reached only after the checks above, so even the tokens left by a failed run hold no end
        // tag without its start tag.
        FTokens.push_back(token);
    }
    if (!open.empty())
        throw EXMLError(std::string(STagMismatch) + std::string(open.back()));
}

void TXMLParser::LoadFromFile(const std::string &FileName) {
    TEncoding encoding = DetectFileEncoding(FileName);
    // CreateDocument hands this encoding to the document. SetText does not change it, so a text
    // set directly gets whatever encoding was set last.
    FEncoding = encoding;
    TStringListWS lines;
    lines.Encoding = encoding;
    lines.LoadFromFile(FileName);
    SetText(lines.GetText());
}

void ParseAttributes(TDomElement *Element, std::string_view TagText) {
    size_t i = 0;
    const size_t n = TagText.size();
    while (i < n && !IsSpace(TagText[i]))
        ++i;
    while (i < n && IsSpace(TagText[i]))
        ++i;
    if (i >= n)
        return;

    // Words of the form: name, "=", quoted value; white space separates them.
    std::string_view words[48];
    // The array holds the words of 16 attributes without a heap allocation. Later ones go here,
    // and the lambda word() hides the split: word 48 is more[0].
    std::vector<std::string_view> more;
    size_t count = 0;
    auto add = [&](std::string_view word) {
        if (count < std::size(words))
            words[count] = word;
        else
            more.push_back(word);
        ++count;
    };
    auto word = [&](size_t k) { return k < std::size(words) ? words[k] : more[k - std::size(words)]; };
    auto skipSpace = [&](size_t k) {
        while (k < n && IsSpace(TagText[k]))
            ++k;
        return k;
    };

    size_t start = i;
    while (i < n) {
        char c = TagText[i];
        if (IsSpace(c)) {
            // Takes one white space character along with the word: No = "1" gives the words "No ",
            // "=" and "1" in its quotes. That is why the name is trimmed before it is set.
            add(TagText.substr(start, i + 1 - start));
            i = start = skipSpace(i + 1);
        } else if (c == '"' || c == '\'') {
            // Searching for the same quote character lets a value hold the other kind, as well as
            // "=" and white space. Without a closing quote the value is not added, so a="1 ends
            // with two words and fails the count check below.
            size_t close = TagText.find(c, i + 1);
            if (close == std::string_view::npos)
                break;
            add(TagText.substr(start, close + 1 - start));
            i = start = skipSpace(close + 1);
        } else if (c == '=') {
            // Empty when white space already ended the name, since that word was added then.
            std::string_view before = TagText.substr(start, i - start);
            if (!IsBlank(before))
                add(before);
            add(TagText.substr(i, 1));
            i = start = skipSpace(i + 1);
        } else {
            // The first character is known to be no stop, so the increment comes first and the
            // loop always advances. The cast keeps bytes above 0x7F, common in UTF-8, from
            // becoming negative indexes.
            while (++i < n && !WordStops[static_cast<unsigned char>(TagText[i])]) {
            }
        }
    }

    // The words must come in threes. All of them are checked before the first attribute is set, so
    // a wrong order leaves the element without attributes.
    bool valid = count % 3 == 0;
    for (size_t k = 0; valid && k < count; k += 3) {
        std::string_view name = word(k), eq = word(k + 1), value = word(k + 2);
        valid = !name.empty() && name[0] != '"' && name[0] != '=' && !eq.empty() && eq[0] == '=' && !value.empty() &&
                (value[0] == '"' || value[0] == '\'');
    }
    if (!valid)
        throw EXMLError(std::string(SBadAttribute) + std::string(TagText));
    Element->ReserveAttributes(count / 3);
    for (size_t k = 0; k < count; k += 3) {
        std::string_view value = word(k + 2);
        // A word that starts with a quote was cut at its closing quote, so it has at least two
        // characters and size() - 2 cannot wrap.
        Element->SetReadAttribute(Trim(word(k)), value.substr(1, value.size() - 2));
    }
}

void TXMLParser::Append(TDomNode *parent, TDomNode *child) {
    // Under an element every kind the reader makes is allowed and the child is new; only the
    // document itself needs the insertion rules. Nobody can watch a document still being read,
    // so there is nothing to notify.
    if (parent->NodeType() == ELEMENT_NODE)
        parent->LinkChild(child, nullptr);
    else
        parent->AppendChild(child);
}

std::unique_ptr<TDomDocument> TXMLParser::CreateDocument() const {
    auto document = std::make_unique<TDomDocument>();
    document->SetEncoding(FEncoding);
    document->FReading = true;
    // The node that receives the next child: the document at first, then the innermost open
    // element.
    TDomNode *current = document.get();
    for (const TTokenSpan &token : FTokens) {
        std::string_view raw = Raw(token);
        switch (token.Type) {
        case tkStartTag:
        case tkTagEmpty: {
            TDomElement *element =
                document->NewNode<TDomElement>(document.get(), document->InternCheckedName(GetTagName(raw)));
            // Length of the closing part, ">" or "/>". For "<b/>" the text passed on has 4 - 1 - 2
            // = 1 character, "b".
            size_t tail = token.Type == tkStartTag ? 1 : 2;
            ParseAttributes(element, raw.substr(1, raw.size() - 1 - tail));
            Append(current, element);
            if (token.Type == tkStartTag)
                current = element;
            break;
        }
        case tkEndTag:
            // Tokenize stored this end tag only after matching it, so current is an element here
            // and has a parent.
            current = current->ParentNode();
            break;
        case tkContent:
            // Line breaks around the root element would be text directly under the document, which
            // AppendChild refuses with code 3. Other text there is passed on and does raise it.
            if (current == document.get() && IsBlank(raw))
                break;
            Append(current, document->CreateStoredText(StoredContent(raw)));
            break;
        case tkComment:
            // Drops "<!--" and "-->", 4 + 3 characters. The CDATA case below drops 9 + 3 in the
            // same way, and the entity reference its "&" and ";".
            Append(current, document->CreateComment(raw.substr(4, raw.size() - 7)));
            break;
        case tkCdata:
            Append(current, document->CreateCDATASection(raw.substr(9, raw.size() - 12)));
            break;
        case tkEntityRef:
            Append(current, document->CreateEntityReference(std::string(raw.substr(1, raw.size() - 2))));
            break;
        default:
            break;
        }
    }
    document->FReading = false;
    return document;
}
