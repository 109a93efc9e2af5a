// The XML reader of the suite's settings documents: tokenizes and checks a whole text (tag
// nesting, tokens), then builds a TDomDocument from the tokens. Reads strings or files in
// Shift_JIS, UTF-8 or UTF-16. Token and nesting faults raise EXMLError with their messages.
#pragma once

#include "shared/services/xml/Dom.h"
#include "shared/services/xml/Encoding.h"
#include "shared/services/xml/TokenReader.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class EXMLError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TXMLToken {
    std::string Value;
    TXMLTokenType TokenType = tkEndOfText;
    // The tag name of a start or empty tag, else empty.
    std::string TagName() const;
};

// Skips leading "<" and "/"; the name runs to white space, "/" or ">".
std::string_view GetTagName(std::string_view TagText);

class TXMLParser {
public:
    // Elements nest at most this deep; deeper documents are refused as crafted.
    static constexpr int MaxDepth = 256;

    const std::string &Text() const { return FReader.Text(); }
    // Tokenizes and checks the whole text; on failure the tokens read so far stay.
    void SetText(std::string Text);
    // Guesses the file's encoding, loads it as CR LF separated lines and sets Text.
    void LoadFromFile(const std::string &FileName);
    // A new document from the tokens; code 3 or 5 (EDomException) or EXMLError on bad structure.
    std::unique_ptr<TDomDocument> CreateDocument() const;

    bool RemoveSpace() const { return FRemoveSpace; }
    void SetRemoveSpace(bool Value) { FRemoveSpace = Value; }
    TEncoding Encoding() const { return FEncoding; }
    void SetEncoding(TEncoding Value) { FEncoding = Value; }

    int TokenCount() const { return static_cast<int>(FTokens.size()); }
    TXMLToken Token(int Index) const;

private:
    struct TTokenSpan {
        std::uint32_t Start;
        std::uint32_t Length;
        TXMLTokenType Type;
    };

    std::string_view Raw(const TTokenSpan &token) const {
        return std::string_view(FReader.Text()).substr(token.Start, token.Length);
    }
    void Tokenize();
    static void Append(TDomNode *parent, TDomNode *child);

    TTokenReader FReader;
    std::vector<TTokenSpan> FTokens;
    bool FRemoveSpace = false;
    TEncoding FEncoding = enShiftJIS;
};

// Sets the attributes written in a tag's text (name and attributes, without "<" and ">").
void ParseAttributes(TDomElement *Element, std::string_view TagText);
