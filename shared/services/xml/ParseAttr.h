// Splitting of one attribute value into text and entity-reference tokens, with the position of
// the first fault; the document tree uses it whenever an attribute value is set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum TAttrTokenType { atText, atReference };

struct TAttValue {
    std::string Value;
    TAttrTokenType TokenType = atText;
    // For a reference the text between "&" and ";", else empty.
    std::string ReferenceName() const;
};

class TParseAttr {
public:
    explicit TParseAttr(std::string_view Value);

    int Count() const { return static_cast<int>(FTokens.size()); }
    const TAttValue &Values(int Index) const { return FTokens.at(static_cast<size_t>(Index)); }
    // 0 when well formed, -1 for an empty value, else the 1-based position of the fault.
    int ErrorChar() const { return FErrorChar; }
    bool SingleQuate() const { return FSingleQuate; }
    bool DoubleQuate() const { return FDoubleQuate; }

private:
    void Split(std::string_view value);

    std::vector<TAttValue> FTokens;
    int FErrorChar = 0;
    bool FSingleQuate = false;
    bool FDoubleQuate = false;
};
