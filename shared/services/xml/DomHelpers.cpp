// Small walks and builders over the DOM for the settings documents.
#include "shared/services/xml/DomHelpers.h"

#include "shared/services/xml/XmlEscape.h"

#include <charconv>

namespace {

std::string ReplaceAll(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool IsText(const TDomNode *n) {
    return n->NodeType() == TEXT_NODE || n->NodeType() == CDATA_SECTION_NODE;
}

} // namespace

TDomElement *AddElement(TDomDocument &doc, TDomNode *parent, const std::string &name, const std::string &text) {
    TDomElement *e = doc.CreateElement(name);
    parent->AppendChild(e);
    if (!text.empty())
        e->AppendChild(doc.CreateTextNode(text));
    return e;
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
    if (!attr)
        return false;
    value = XmlAttrUnescaped(attr->Value());
    return true;
}

const TDomElement *AsElement(const TDomNode *node) {
    return node && node->NodeType() == ELEMENT_NODE ? static_cast<const TDomElement *>(node) : nullptr;
}

const TDomElement *FindChild(const TDomNode *node, const std::string &name) {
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

std::string OwnText(const TDomNode *node) {
    std::string text;
    for (const TDomNode *n = node ? node->FirstChild() : nullptr; n; n = n->NextSibling())
        if (IsText(n))
            text += n->NodeValue();
    return text;
}

std::string OwnPlainText(const TDomNode *node) {
    std::string text = OwnText(node);
    for (size_t p = text.find('&'); p != std::string::npos; p = text.find('&', p + 1))
        if (text.compare(p, 4, "&lt;") == 0 || text.compare(p, 4, "&gt;") == 0)
            text.replace(p, 4, text[p + 1] == 'l' ? "<" : ">");
    return text;
}

std::string FirstText(const TDomNode *node) {
    for (const TDomNode *n = node ? node->FirstChild() : nullptr; n; n = n->NextSibling())
        if (IsText(n))
            return n->NodeValue();
    return {};
}

std::string CrlfToMark(const std::string &value) {
    return ReplaceAll(value, "\r\n", "#CRLF#");
}

std::string MarkToCrlf(const std::string &text) {
    std::string s = ReplaceAll(ReplaceAll(text, "\r\n", "\n"), "\n", "\r\n");
    return ReplaceAll(s, "#CRLF#", "\r\n");
}

bool TryWholeInt(const std::string &text, int &value) {
    const char *end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end && !text.empty();
}
