// A forward walk over the parts of an office package with the suite's XML reader: start, end
// and empty tags by local name (prefixes dropped), their attributes, and text with every
// reference decoded. Nesting faults of the part raise EXMLError from the reader.
#pragma once

#include "shared/services/xml/XMLParser.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TXmlScan {
public:
    enum TItem { xsStart, xsEmpty, xsEnd, xsText, xsDone };

    explicit TXmlScan(std::string text);
    TItem Next();
    // The local name of the tag just read.
    const std::string &Name() const { return FName; }
    // An attribute of the tag just read by its name as written ("r:id") or, when no attribute
    // has that name, by its local name; "" when it has none.
    std::string Attr(std::string_view name) const;
    const std::string &Text() const { return FText; }
    // After a start tag: every text inside the element, nested ones included, up to its end.
    std::string ElementText();
    // After a start tag: skips to its end tag.
    void Skip();

private:
    TXMLParser FParser;
    int FIndex = 0;
    TItem FItem = xsDone;
    std::string FName, FText;
    std::vector<std::pair<std::string, std::string>> FAttrs;
};

