// The XML document interface of the trend definition: a small wrapper over the suite's DOM
// with lookup of child elements by name, node values, appending indented elements, loading
// from text or file and saving as UTF-8 text.
#pragma once

#include "shared/services/xml/Dom.h"

#include <memory>
#include <string>

class TKvXmlDoc {
public:
    TKvXmlDoc();
    ~TKvXmlDoc();

    // False, with the reason in error, for text that is not well-formed XML.
    bool LoadFromText(const std::string &utf8, std::string &error);
    // Reads the file in the encoding its mark or declaration names.
    bool LoadFromFile(const std::string &path, std::string &error);

    TDomDocument &Document() { return *FDoc; }
    // The first child element of the name (the document itself when parent is null), or null.
    TDomElement *Child(TDomNode *parent, const std::string &name) const;
    // The element's text: its text and CDATA children joined, as plain text.
    static std::string Value(const TDomNode *node);
    // Appends an element with the text as its value (none when the text is empty).
    TDomElement *Add(TDomNode *parent, const std::string &name, const std::string &text = std::string());

    // The declaration with the given target ("xml" normally), then the elements, each child on
    // its own line, indented by two blanks per level; CR LF line ends.
    std::string SaveToText(const std::string &target = "xml") const;

private:
    std::unique_ptr<TDomDocument> FDoc;
};
