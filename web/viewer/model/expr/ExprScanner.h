// The scanner of the screen expression language: a longest-match scanner over an in-memory
// UTF-8 text that yields the token codes of ExprCodes.h with their text or number. Bytes no
// rule uses are skipped, so a stray name only makes the parse fail later.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "web/viewer/model/expr/ExprOutputList.h"

struct ExprTokenValue {
    std::string FText; // references and string literals: the matched bytes, delimiters included
    double FNumber = 0;
};

class YY_CKvExpLex {
public:
    // Returned by NextToken when the scanner cannot go on (a token text over the limit, or a
    // token longer than the input buffer).
    static constexpr int kScanFault = -1;
    static constexpr size_t kInputBuffer = 16384;

    // The text is not copied; it must outlive the scan.
    void SetInput(std::string_view text);
    // The next token code (0 at the end of the text), its text or number in value.
    int NextToken(ExprTokenValue &value);
    const std::string &Fault() const { return FFault; }

private:
    // Positions [FFrom, FTo) of the text from which a reference finds no closing byte.
    struct TUnclosed {
        size_t FFrom = 0;
        size_t FTo = 0;
    };
    // '{' or '[' at FPos, bytes other than the stop bytes from FPos + from, then the closing
    // byte: the length from FPos, 0 when it does not close.
    size_t MatchDelimited(size_t from, char close, bool spaceAllowed);

    std::string_view FText;
    size_t FPos = 0;
    std::string FFault;
    TUnclosed FUnclosed[2]; // for '}' (no spaces) and for ']'
};
