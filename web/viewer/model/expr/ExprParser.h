// The parser of the screen expression language: turns the scanner's tokens into the postfix
// operation list, with the operator precedence of the language (lowest first: NOT; AND, OR,
// XOR; comparisons; + -; * / %; BNOT; BAND, BOR, BXOR; prefix minus).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "web/viewer/model/expr/ExprOutputList.h"

class TScreenExprParser {
public:
    // Deepest parser stack; a deeper expression is refused with "parser stack overflow".
    static constexpr size_t kStackMax = 10000;

    // False on a syntax error ("parse error"), a stack or output overflow or a scanner fault;
    // Error() then says which. The text is scanned as it is (line feeds are tokens here).
    bool Parse(std::string_view text, ExprOutputList &output);
    const std::string &Error() const { return FError; }

private:
    std::string FError;
};

// Converts every CR LF pair and every single LF to one blank and parses; none when the text
// has a syntax error, the parser fails or no operation results.
std::optional<ExprOutputList> ParseExpressionText(const std::string &text);
