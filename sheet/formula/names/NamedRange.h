// The public description of a defined name as it travels through the workbook API and the file
// formats (its text, scope, range or formula, flags and comment), the token list of a name built
// from it, and the texts of the built-in names with their one-character codes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/values/CellAddress.h"

namespace sheet {

class TExcelFile;

struct TXlsNamedRange {
    std::u16string Name;    // a built-in name is one character with code 0..13
    int RangeSheet = 0;     // 1-based sheet of the range
    int NameSheetIndex = 0; // 1-based sheet the name is local to; 0 for the workbook
    int OptionFlags = 0;    // 8: a macro or function name; 32: a built-in name
    int Top = 0, Left = 0, Bottom = 0, Right = 0;
    std::u16string RangeFormula; // when empty the range applies
    std::u16string Comment;

    static constexpr int MacroFlag = 8;
    static constexpr int BuiltInFlag = 32;

    TXlsNamedRange() = default;
    TXlsNamedRange(std::u16string name, int rangeSheet, int top, int left, int bottom, int right,
                   std::u16string formula, int optionFlags, int nameSheetIndex = 0, std::u16string comment = u"");
    // A name over a formula, its range set to cell 1,1 of sheet 1.
    TXlsNamedRange(std::u16string name, int nameSheetIndex, int optionFlags, std::u16string formula);

    void Clear() { *this = TXlsNamedRange(); }
    bool IsEmpty() const;
    bool HasValue() const { return !IsEmpty(); }
    bool IsMacroName() const { return (OptionFlags & MacroFlag) != 0; }
    bool IsBuiltIn() const { return (OptionFlags & BuiltInFlag) != 0; }
    TXlsNamedRange ToZeroBased() const;
    TXlsCellRange CellRange() const { return TXlsCellRange::Create(Top, Left, Bottom, Right); }
};

// The name's tokens: one absolute 3-D reference for a range (its coordinates minus base), nothing
// for a formula of blanks, else the formula parsed with every reference on a sheet (the name's
// own, or the first for a workbook name) and references relative to A1.
std::unique_ptr<TParsedTokenList> NamedRangeTokens(const TXlsNamedRange &name, TExcelFile &workbook, int base);
// The 1-based ranges of the name's 3-D references, last token first; sheets are not reported.
std::vector<TXlsCellRange> NamedRangeCellRanges(const TXlsNamedRange &name, TExcelFile &workbook);

// "_xlnm.Print_Area" and the other built-in texts to their one-character names, and back; any
// other text is returned as it is.
std::u16string BuiltInNameCode(const std::u16string &text, bool &isBuiltIn);
std::u16string BuiltInNameText(const std::u16string &name);
bool ContainsInvalidNameChar(const std::u16string &text);
// Whether a text may be a defined name: 1 to 254 characters, no invalid character, beginning with
// a letter (code 65 or above), and not a cell reference; a one-character code 0..13 is built in.
bool IsValidName(const std::u16string &text, bool &isBuiltIn);

} // namespace sheet
