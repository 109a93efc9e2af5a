// Small walks and builders over the DOM that the settings documents share: adding an element
// with its text, finding a child or the root element, and the text an element holds itself;
// the value forms of their properties (SettingsProps.h) build on them.
#pragma once

#include "shared/services/xml/Dom.h"

#include <string>
#include <string_view>
#include <vector>

// A new element appended to parent, with a text node when text is not empty; answers the element.
TDomElement *XMLAddElement(TDomDocument &doc, TDomNode *parent, const std::string &name, const std::string &text);
// XMLAddElement with the decimal text of value.
TDomElement *XMLAddIntElement(TDomDocument &doc, TDomNode *parent, const std::string &name, int value);
// XMLAddElement with XMLFloatText of value.
TDomElement *XMLAddFloatElement(TDomDocument &doc, TDomNode *parent, const std::string &name, double value);
// The general form of a number that reads back to the same double, '.' in every locale and the
// exponent as "E" and digits ("0.5", "1E100", "1.25E-5").
std::string XMLFloatText(double value);
// A new empty child element of that name, appended.
TDomElement *AddChild(TDomElement *parent, const std::string &name);
// Attribute values as the DOM keeps them, escaped (XmlAttrEscaped), so that a value with line
// ends or tabs reads back unchanged. ReadAttr: false when the element is null or has none.
void WriteAttr(TDomElement *element, const char *name, std::string_view value);
bool ReadAttr(const TDomElement *element, const char *name, std::string &value);
// node as an element; nullptr for any other node or none.
const TDomElement *AsElement(const TDomNode *node);
// The first child element of that name (case-sensitive); nullptr when node is null or has none.
const TDomElement *XMLFindChild(const TDomNode *node, const std::string &name);
// The element children of a node in document order; text and comments between them are layout.
std::vector<const TDomElement *> ChildElements(const TDomNode *node);
// The first element child of a document.
const TDomElement *RootOf(const TDomNode *doc);
// The first text or CDATA child's text as the document holds it (the DOM keeps "<", ">" and "&"
// of text escaped), trailing blanks and control characters removed; empty when there is none.
std::string XMLNodeText(const TDomNode *node);
// XMLNodeText as a whole decimal integer; 0 when it is none.
int XMLNodeInt(const TDomNode *node);

// Strings of the settings documents keep their line ends as "#CRLF#".
std::string CrlfToMark(const std::string &value);
// Any line end of the text (LF, CR LF) and every "#CRLF#" become CR LF.
std::string MarkToCrlf(const std::string &text);
// A whole decimal integer, nothing before or after it.
bool TryWholeInt(const std::string &text, int &value);
