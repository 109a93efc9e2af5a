// Small walks and builders over the DOM for the settings documents.
#include "shared/services/xml/DomHelpers.h"

#include "shared/services/xml/XmlEscape.h"

#include <charconv>
#include <utility>

namespace {

// Builds elements with their text and reads values back, keeping no state between calls. The int
// and float adders go through XMLAddElement, and XMLNodeInt goes through XMLNodeText. Escaping
// depends on the place: attribute values are escaped and unescaped here, while element text is
// escaped by the tree and undone in XMLNodeText. ReplaceAll goes on behind each replacement, so a
// replacement that contains the searched text is not searched again; the searched text must not be
// empty.
std::string ReplaceAll(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool IsText(const TDomNode *n) {
    return n->NodeType() == TEXT_NODE || n->NodeType() == CDATA_SECTION_NODE;
}

} // namespace

TDomElement *XMLAddElement(TDomDocument &doc, TDomNode *parent, const std::string &name, const std::string &text) {
    TDomElement *e = doc.CreateElement(name);
    parent->AppendChild(e);
    if (!text.empty())
        e->AppendChild(doc.CreateTextNode(text));
    return e;
}

TDomElement *XMLAddIntElement(TDomDocument &doc, TDomNode *parent, const std::string &name, int value) {
    return XMLAddElement(doc, parent, name, std::to_string(value));
}

TDomElement *XMLAddFloatElement(TDomDocument &doc, TDomNode *parent, const std::string &name, double value) {
    return XMLAddElement(doc, parent, name, XMLFloatText(value));
}

std::string XMLFloatText(double value) {
    char buf[40];
    // Without a format argument to_chars writes the shortest text that reads back exactly. For a
    // double that is at most 24 characters, so the buffer suffices.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    std::string text(buf, ec == std::errc() ? end : buf);
    const size_t e = text.find('e');
    if (e == std::string::npos)
        return text;
    std::string exponent = text.substr(e + 1);
    const bool negative = exponent[0] == '-';
    // The sign was read above because this removes it along with leading zeros: "1.25e-05" ends as
    // "1.25E-5" and "1e+100" as "1E100".
    exponent.erase(0, exponent.find_first_not_of("+-0"));
    return text.substr(0, e) + "E" + (negative ? "-" : "") + exponent;
}

TDomElement *AddChild(TDomElement *parent, const std::string &name) {
    TDomElement *child = parent->OwnerDocument()->CreateElement(name);
    parent->AppendChild(child);
    return child;
}

void WriteAttr(TDomElement *element, const char *name, std::string_view value) {
    element->SetAttribute(name, XmlAttrEscaped(value));
}

bool ReadAttr(const TDomElement *element, const char *name, std::string &value) {
    const TDomAttr *attr = element ? element->GetAttributeNode(name) : nullptr;
    // value is left untouched when the attribute is missing, so a default set by the caller
    // survives.
    if (!attr)
        return false;
    value = XmlAttrUnescaped(attr->Value());
    return true;
}

const TDomElement *AsElement(const TDomNode *node) {
    return node && node->NodeType() == ELEMENT_NODE ? static_cast<const TDomElement *>(node) : nullptr;
}

const TDomElement *XMLFindChild(const TDomNode *node, const std::string &name) {
    for (const TDomNode *n = node ? node->FirstChild() : nullptr; n; n = n->NextSibling())
        if (AsElement(n) && n->NodeName() == name)
            return AsElement(n);
    return nullptr;
}

std::vector<const TDomElement *> ChildElements(const TDomNode *node) {
    std::vector<const TDomElement *> out;
    for (const TDomNode *n = node ? node->FirstChild() : nullptr; n; n = n->NextSibling())
        if (const TDomElement *e = AsElement(n))
            out.push_back(e);
    return out;
}

const TDomElement *RootOf(const TDomNode *doc) {
    for (const TDomNode *n = doc->FirstChild(); n; n = n->NextSibling())
        if (AsElement(n))
            return AsElement(n);
    return nullptr;
}

std::string XMLNodeText(const TDomNode *node) {
    std::string s;
    for (const TDomNode *n = node ? node->FirstChild() : nullptr; n; n = n->NextSibling())
        if (IsText(n)) {
            s = n->NodeValue();
            break;
        }
    // "&amp;" has to come last: "&amp;lt;" must end as "&lt;", and in the other order it would go
    // on to "<". Each replacement is one character, so the search continues one place further.
    for (auto [from, to] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&amp;", "&"}})
        for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += 1)
            s.replace(p, std::string(from).size(), to);
    // The cast keeps bytes above 0x7F, as in UTF-8 text, from counting as negative and being cut
    // off.
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.pop_back();
    return s;
}

int XMLNodeInt(const TDomNode *node) {
    int value = 0;
    return TryWholeInt(XMLNodeText(node), value) ? value : 0;
}

std::string CrlfToMark(const std::string &value) {
    return ReplaceAll(value, "\r\n", "#CRLF#");
}

std::string MarkToCrlf(const std::string &text) {
    // Going down to LF first keeps an existing CR LF from turning into CR CR LF.
    std::string s = ReplaceAll(ReplaceAll(text, "\r\n", "\n"), "\n", "\r\n");
    return ReplaceAll(s, "#CRLF#", "\r\n");
}

bool TryWholeInt(const std::string &text, int &value) {
    const char *end = text.data() + text.size();
    // from_chars accepts no leading blank and no plus sign, and fails on overflow. For "12a" it
    // still stores 12 although the answer is false, so callers must look at the result before
    // using value.
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end && !text.empty();
}
