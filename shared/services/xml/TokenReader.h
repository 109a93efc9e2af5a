// The tokenizer of the XML reader: one pass over the text, each call of Next reading one token
// (tag, content, reference, comment, CDATA, declaration, processing instruction, doctype).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum TXMLTokenType {
    tkEndOfText,
    tkStartTag,
    tkEndTag,
    tkContent,
    tkDeclare,
    tkPI,
    tkDocType,
    tkComment,
    tkCdata,
    tkTagEmpty,
    tkEntityRef,
    tkError,
};

class TTokenReader {
public:
    // The text is read up to its first NUL character; the cursor goes to the start.
    void SetText(std::string Text);
    const std::string &Text() const { return FText; }
    void First() { FCursor = 0; }
    TXMLTokenType Next();

    TXMLTokenType Token() const { return FToken; }
    // The token's text; content has "&amp;", "&lt;" and "&gt;" decoded.
    std::string Value() const;
    // Where the token's raw text lies in Text().
    size_t ValueStart() const { return FStart; }
    size_t ValueLength() const { return FLength; }

    // Content as Value() gives it, from raw content text.
    static std::string DecodeContent(std::string_view Raw);

private:
    TXMLTokenType Set(TXMLTokenType type, size_t start, size_t end, size_t cursor);
    TXMLTokenType ReadContent(size_t start, size_t from);
    size_t Find(std::string_view what, size_t from) const { return FText.find(what, from); }

    std::string FText;
    size_t FCursor = 0;
    TXMLTokenType FToken = tkEndOfText;
    size_t FStart = 0;
    size_t FLength = 0;
};
