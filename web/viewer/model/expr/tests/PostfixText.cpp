// Readable forms of parser output for the tests.
#include "PostfixText.h"

#include <map>

#include "web/viewer/model/expr/ExprParser.h"

// Looks for a name in the table first, then falls back on the code itself. An operator such as "+"
// has its character value, 43, as its code and prints as that character. A larger code without a
// name, such as 270, prints as "#270", so a test shows it instead of failing silently.
std::string CodeName(int code) {
    // Static, so the table is built once, on the first call.
    static const std::map<int, std::string> names = {
        {ecAnd, "AND"},
        {ecOr, "OR"},
        {ecXor, "XOR"},
        {ecNot, "NOT"},
        {ecBand, "BAND"},
        {ecBor, "BOR"},
        {ecBxor, "BXOR"},
        {ecBnot, "BNOT"},
        {ecNotEqual, "<>"},
        {ecLessEqual, "<="},
        {ecGreaterEqual, ">="},
        {ecNegate, "NEG"},
        {ecCnt1, "CNT1"},
        {ecBeat, "BEAT"},
        {ecNan, "NAN"},
        {ecIif, "IIF"},
        {ecIsNull, "ISNULL"},
        {ecIsNull2, "ISNULL2"},
        {ecAbs, "ABS"},
        {ecSqrt, "SQRT"},
        {ecFandAll, "FANDALL"},
        {ecForAll, "FORALL"},
        {ecBitTest, "BITTEST"},
        {ecTrunc, "TRUNC"},
        {ecRound, "ROUND"},
        {ecFormat1, "FORMAT1"},
        {ecFormat2, "FORMAT2"},
        {ecFormat3, "FORMAT3"},
        {ecPow, "POW"},
        {ecSubstring, "SUBSTRING"},
        {ecUppercase, "UPPERCASE"},
        {ecAuth, "AUTH"},
        {ecUser, "USER"},
        {ecTimeHmWo, "TIME_HM_WO"},
        {ecDateY4mdWo, "DATE_Y4MD_WO"},
        {ecTc1, "TC1"},
        {ecTs4, "TS4"},
        {ecRqIp, "Rq_IP"},
    };
    if (const auto found = names.find(code); found != names.end())
        return found->second;
    if (code < 256)
        return std::string(1, static_cast<char>(code));
    return "#" + std::to_string(code);
}

std::string PostfixText(const ExprOutputList &output) {
    std::string text;
    for (const ExprOutputEntry &entry : output) {
        if (!text.empty())
            text += ' ';
        // Numbers are tested first because their value is in FNumber. With %.15g a whole number
        // prints without a decimal point, so 2 appears as "2". Then comes an entry's own token
        // text, as for "[T]", and last the name of its code.
        if (entry.FCode == ecNumber) {
            char number[64];
            std::snprintf(number, sizeof number, "%.15g", entry.FNumber);
            text += number;
        } else if (!entry.FText.empty()) {
            text += entry.FText;
        } else {
            text += CodeName(entry.FCode);
        }
    }
    return text;
}

// The parser is created anew for each call, so no error or state carries over between cases.
std::string ParseToText(const std::string &text) {
    TScreenExprParser parser;
    ExprOutputList output;
    if (!parser.Parse(text, output))
        return "error: " + parser.Error();
    return PostfixText(output);
}
