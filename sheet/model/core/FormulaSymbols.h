// Spellings of formula operators and separators (the 39 formula symbols) and the texts of the
// formula error values (#N/A and its kin) as the XLS binary format numbers them.
#pragma once

#include <string>
#include <string_view>

namespace sheet {

constexpr int FormulaSymbolCount = 39;

// Indexes into the formula symbol table.
enum TFormulaToken : int {
    ftkErrorStart = 0,
    ftkTrue = 1,
    ftkFalse = 2,
    ftkFormulaStart = 3,
    ftkDecimalSep = 4,
    ftkArrayColSep = 5,
    ftkArrayColSep2 = 6,
    ftkFunctionSep = 7,
    ftkIntersect = 8,
    ftkOpenArray = 9,
    ftkCloseArray = 10,
    ftkOpenParen = 11,
    ftkCloseParen = 12,
    ftkArrayRowSep = 13,
    ftkUnion = 14,
    ftkAbsoluteRef = 15,
    ftkRangeSep = 16,
    ftkQuote = 17,
    ftkExternalRef = 18,
    ftkOpenBracket = 19,
    ftkCloseBracket = 20,
    ftkTable = 21,
    ftkPlus = 22,
    ftkMinus = 23,
    ftkMul = 24,
    ftkDiv = 25,
    ftkPower = 26,
    ftkPercent = 27,
    ftkConcat = 28,
    ftkLessThan = 29,
    ftkLessOrEqual = 30,
    ftkEqual = 31,
    ftkGreaterOrEqual = 32,
    ftkGreaterThan = 33,
    ftkNotEqual = 34,
    ftkR1C1Row = 35,
    ftkR1C1Col = 36,
    ftkR1C1Open = 37,
    ftkR1C1Close = 38
};

const std::u16string &GetFormulaSymbolText(int index); // ERangeError outside 0..38

// The spellings of the symbols; the intersection operator's empty one is written as a blank.
inline constexpr const char16_t *FormulaSymbolSource[FormulaSymbolCount] = {
    u"#", u"TRUE", u"FALSE", u"=", u".",  u",", u",",  u",", u"",      u"{", u"}", u"(", u")",
    u";", u",",    u"$",     u":", u"'",  u"!", u"[",  u"]", u"TABLE", u"+", u"-", u"*", u"/",
    u"^", u"%",    u"&",     u"<", u"<=", u"=", u">=", u">", u"<>",    u"R", u"C", u"[", u"]"};
[[noreturn]] void ThrowFormulaSymbolIndexError();
// Inline: the parser tests every character it reads against these.
inline char16_t GetFormulaSymbolChar(int index) {
    if (index < 0 || index >= FormulaSymbolCount)
        ThrowFormulaSymbolIndexError();
    const char16_t c = FormulaSymbolSource[index][0];
    return c ? c : u' ';
}
std::u16string BooleanToText(bool flag);

// Formula error values (TZvFormulaErrorValue).
enum TZvFormulaErrorValue : int {
    ErrNull = 0,
    ErrDiv0 = 7,
    ErrValue = 15,
    ErrRef = 23,
    ErrName = 29,
    ErrNum = 36,
    ErrNA = 42,
    ErrGettingData = 43
};

bool IsFormulaErrorCode(int code);
std::u16string FormulaErrorToText(int code);
// No match: 42 (#N/A), or core error 105 when raiseIfInvalid.
int TextToFormulaError(std::u16string_view text, bool raiseIfInvalid);

} // namespace sheet
