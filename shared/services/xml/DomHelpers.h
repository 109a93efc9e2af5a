// Small walks and builders over the DOM that the settings documents share: adding an element
// with its text, finding a child or the root element, and the text an element holds itself;
// the value forms of their properties (SettingsProps.h) build on them.
#pragma once

#include "shared/services/xml/Dom.h"

#include <string>
#include <string_view>
#include <vector>

TDomElement *AddElement(TDomDocument &doc, TDomNode *parent, const std::string &name, const std::string &text);
// A new empty child element of that name, appended.
TDomElement *AddChild(TDomElement *parent, const std::string &name);
// Attribute values as the DOM keeps them, escaped (XmlAttrEscaped), so that a value with line
// ends or tabs reads back unchanged. ReadAttr: false when the element is null or has none.
void WriteAttr(TDomElement *element, const char *name, std::string_view value);
bool ReadAttr(const TDomElement *element, const char *name, std::string &value);
// node as an element; nullptr for any other node or none.
const TDomElement *AsElement(const TDomNode *node);
// The first child element of that name; nullptr when node is null or has none.
const TDomElement *FindChild(const TDomNode *node, const std::string &name);
// The element children of a node in document order; text and comments between them are layout.
std::vector<const TDomElement *> ChildElements(const TDomNode *node);
// The first element child of a document.
const TDomElement *RootOf(const TDomNode *doc);
// The concatenated text and CDATA children of the node (not its descendants').
std::string OwnText(const TDomNode *node);
// OwnText as the document holds it: the DOM keeps "<" and ">" of text as "&lt;" and "&gt;".
std::string OwnPlainText(const TDomNode *node);
// The first text or CDATA child's text.
std::string FirstText(const TDomNode *node);

// Strings of the settings documents keep their line ends as "#CRLF#".
std::string CrlfToMark(const std::string &value);
// Any line end of the text (LF, CR LF) and every "#CRLF#" become CR LF.
std::string MarkToCrlf(const std::string &text);
// A whole decimal integer, nothing before or after it.
bool TryWholeInt(const std::string &text, int &value);
