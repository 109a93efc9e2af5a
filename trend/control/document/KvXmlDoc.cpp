// The trend definition's XML wrapper over TXMLParser and TDomDocument.
#include "trend/control/document/KvXmlDoc.h"

#include "shared/services/xml/XMLParser.h"
#include "shared/services/xml/XmlEscape.h"

namespace {

bool HasElementChildren(const TDomNode *n) {
    for (TDomNode *c = n->FirstChild(); c; c = c->NextSibling())
        if (c->NodeType() == ELEMENT_NODE)
            return true;
    return false;
}

void WriteNode(const TDomNode *n, int level, std::string &out) {
    std::string pad(static_cast<size_t>(level) * 2, ' ');
    out += pad + "<" + n->NodeName() + ">";
    if (!HasElementChildren(n)) {
        out += XmlEscaped(TKvXmlDoc::Value(n));
    } else {
        // Only the element's own value; the line breaks between its children are layout.
        std::string own = TKvXmlDoc::Value(n);
        size_t b = own.find_first_not_of(" \t\r\n"), e = own.find_last_not_of(" \t\r\n");
        out += b == std::string::npos ? std::string() : XmlEscaped(own.substr(b, e - b + 1));
        out += "\r\n";
        for (TDomNode *c = n->FirstChild(); c; c = c->NextSibling())
            if (c->NodeType() == ELEMENT_NODE)
                WriteNode(c, level + 1, out);
        out += pad;
    }
    out += "</" + n->NodeName() + ">\r\n";
}

} // namespace

TKvXmlDoc::TKvXmlDoc() : FDoc(std::make_unique<TDomDocument>()) {}
TKvXmlDoc::~TKvXmlDoc() = default;

bool TKvXmlDoc::LoadFromText(const std::string &utf8, std::string &error) {
    try {
        TXMLParser parser;
        parser.SetText(utf8);
        FDoc = parser.CreateDocument();
        return true;
    } catch (const std::exception &e) {
        error = e.what();
        FDoc = std::make_unique<TDomDocument>();
        return false;
    }
}

bool TKvXmlDoc::LoadFromFile(const std::string &path, std::string &error) {
    try {
        TXMLParser parser;
        parser.LoadFromFile(path);
        FDoc = parser.CreateDocument();
        return true;
    } catch (const std::exception &e) {
        error = e.what();
        FDoc = std::make_unique<TDomDocument>();
        return false;
    }
}

TDomElement *TKvXmlDoc::Child(TDomNode *parent, const std::string &name) const {
    TDomNode *p = parent ? parent : FDoc.get();
    for (TDomNode *c = p->FirstChild(); c; c = c->NextSibling())
        if (c->NodeType() == ELEMENT_NODE && c->NodeName() == name)
            return static_cast<TDomElement *>(c);
    return nullptr;
}

std::string TKvXmlDoc::Value(const TDomNode *node) {
    std::string s;
    if (!node)
        return s;
    for (TDomNode *c = node->FirstChild(); c; c = c->NextSibling())
        if (c->NodeType() == TEXT_NODE || c->NodeType() == CDATA_SECTION_NODE)
            s += c->NodeValue();
    // The DOM keeps '<' and '>' of text escaped.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 4, "&lt;") == 0) {
            out += '<';
            i += 3;
        } else if (s.compare(i, 4, "&gt;") == 0) {
            out += '>';
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

TDomElement *TKvXmlDoc::Add(TDomNode *parent, const std::string &name, const std::string &text) {
    TDomElement *e = FDoc->CreateElement(name);
    (parent ? parent : FDoc.get())->AppendChild(e);
    if (!text.empty())
        e->AppendChild(FDoc->CreateTextNode(text));
    return e;
}

std::string TKvXmlDoc::SaveToText(const std::string &target) const {
    std::string out = "<?" + target + " version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    for (TDomNode *c = FDoc->FirstChild(); c; c = c->NextSibling())
        if (c->NodeType() == ELEMENT_NODE)
            WriteNode(c, 0, out);
    return out;
}
