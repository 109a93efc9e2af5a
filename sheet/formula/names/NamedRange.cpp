// Defined-name records and the built-in name texts.
#include "sheet/formula/names/NamedRange.h"

#include <array>

#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/core/ReferenceText.h"
#include "sheet/formula/tokens/Ref3dNTokens.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Turns defined names into token lists and cell ranges, and checks which texts may be names.
// NamedRangeTokens is the common step: NamedRangeCellRanges calls it with base 1 and picks the 3-D
// references out of the tokens. A built-in name is held as one character whose code is its index
// in this table, so the order of the entries fixes the codes: Print_Area at index 6 is the
// character with code 6.
constexpr std::array<const char16_t *, 14> BuiltInTexts = {
    u"_xlnm.Consolidate_Area", u"_xlnm.Auto_Open",      u"_xlnm.Auto_Close",    u"_xlnm.Extract",
    u"_xlnm.Database",         u"_xlnm.Criteria",       u"_xlnm.Print_Area",    u"_xlnm.Print_Titles",
    u"_xlnm.Recorder",         u"_xlnm.Data_Form",      u"_xlnm.Auto_Activate", u"_xlnm.Auto_Deactivate",
    u"_xlnm.Sheet_Title",      u"_xlnm._FilterDatabase"};

// Codes up to 64 are refused unless listed, which rules out the blank and "$"; above 64 a
// character is accepted unless listed, so "_" and the backslash pass.
bool InvalidNameChar(char16_t c) {
    if (c <= 64)
        return !(c == u'.' || (c >= u'0' && c <= u'9') || c == u'?');
    switch (c) {
    case u'[':
    case u']':
    case u'{':
    case u'}':
    case u'/':
    case u'~':
    case 162:
    case 163:
    case 165:
    case 166:
    case 169:
    case 171:
    case 172:
    case 173:
    case 174:
    case 187:
        return true;
    default:
        return c >= 127 && c <= 160;
    }
}

} // namespace

TXlsNamedRange::TXlsNamedRange(std::u16string name, int rangeSheet, int top, int left, int bottom, int right,
                               std::u16string formula, int optionFlags, int nameSheetIndex, std::u16string comment)
    : Name(std::move(name)), RangeSheet(rangeSheet), NameSheetIndex(nameSheetIndex), OptionFlags(optionFlags), Top(top),
      Left(left), Bottom(bottom), Right(right), RangeFormula(std::move(formula)), Comment(std::move(comment)) {}

TXlsNamedRange::TXlsNamedRange(std::u16string name, int nameSheetIndex, int optionFlags, std::u16string formula)
    : TXlsNamedRange(std::move(name), 1, 1, 1, 1, 1, std::move(formula), optionFlags, nameSheetIndex) {}

// Compares field by field with the defaults. A new field must be added here too, or a record that
// holds nothing else would count as empty.
bool TXlsNamedRange::IsEmpty() const {
    return Name.empty() && RangeSheet == 0 && NameSheetIndex == 0 && OptionFlags == 0 && Top == 0 && Left == 0 &&
           Bottom == 0 && Right == 0 && RangeFormula.empty() && Comment.empty();
}

// Shifts the four coordinates and nothing else: both sheet numbers stay 1-based. A second call
// would shift them again.
TXlsNamedRange TXlsNamedRange::ToZeroBased() const {
    TXlsNamedRange copy = *this;
    --copy.Top;
    --copy.Left;
    --copy.Bottom;
    --copy.Right;
    return copy;
}

std::unique_ptr<TParsedTokenList> NamedRangeTokens(const TXlsNamedRange &name, TExcelFile &workbook, int base) {
    if (name.RangeFormula.empty()) {
        const int sheet = workbook.ResolveQualifier(workbook.SheetNameAt(name.RangeSheet));
        // One cell gives a reference token, a larger block an area token. With base 1, Top 3 and
        // Left 4 become row 2 and column 3, which is $D$3; a record from ToZeroBased needs base 0.
        TBaseParsedToken *token = name.Top == name.Bottom && name.Left == name.Right
                                      ? static_cast<TBaseParsedToken *>(new TRef3dToken(tkRef3d, sheet, name.Top - base,
                                                                                        name.Left - base, true, true))
                                      : new TArea3dToken(tkArea3d, sheet, name.Top - base, name.Bottom - base,
                                                         name.Left - base, name.Right - base, true, true, true, true);
        return std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{token});
    }
    // A formula of blanks gives an empty list, not a null pointer.
    if (StrTrim(name.RangeFormula).empty())
        return std::make_unique<TParsedTokenList>();
    const int sheet = name.NameSheetIndex > 0 ? name.NameSheetIndex : 1;
    // Every reference of a name belongs to a sheet.
    TFormulaConvertTextToInternal converter(&workbook, sheet, name.RangeFormula, true, true, frReference, true,
                                            workbook.SheetNameAt(sheet));
    // Either setting changes how the text is read, so it has to be made before Parse.
    if (name.NameSheetIndex <= 0)
        converter.UseWorkbookNames();
    else
        converter.KeepOwnSheetQualifiers();
    converter.Parse();
    return converter.DetachResult();
}

std::vector<TXlsCellRange> NamedRangeCellRanges(const TXlsNamedRange &name, TExcelFile &workbook) {
    std::vector<TXlsCellRange> ranges;
    std::unique_ptr<TParsedTokenList> list = NamedRangeTokens(name, workbook, 1);
    // A null list starts the loop at -1, so it yields no ranges.
    for (int i = list ? list->Count() - 1 : -1; i >= 0; --i) {
        TBaseParsedToken *token = list->GetItem(i);
        const int b = token->GetBaseId();
        if (b == tkRef3d) {
            auto *r = static_cast<TRefToken *>(token);
            // Tokens hold 0-based rows and columns; 1 is added to get back to the 1-based form of
            // the API.
            const int row = r->RowFrom(0) + 1, col = r->ColFrom(0) + 1;
            ranges.push_back(TXlsCellRange::Create(row, col, row, col));
        } else if (b == tkArea3d) {
            auto *a = static_cast<TAreaToken *>(token);
            ranges.push_back(TXlsCellRange::Create(a->ResolvedRow1(0) + 1, a->ResolvedCol1(0) + 1,
                                                   a->ResolvedRow2(0) + 1, a->ResolvedCol2(0) + 1));
        }
    }
    return ranges;
}

std::u16string BuiltInNameCode(const std::u16string &text, bool &isBuiltIn) {
    // The comparison is exact, so "_xlnm.print_area" in small letters is returned as an ordinary
    // name.
    for (std::size_t code = 0; code < BuiltInTexts.size(); ++code)
        if (text == BuiltInTexts[code]) {
            isBuiltIn = true;
            return std::u16string(1, static_cast<char16_t>(code));
        }
    isBuiltIn = false;
    return text;
}

std::u16string BuiltInNameText(const std::u16string &name) {
    // Code 13 is the last entry; a single character with code 14 or above comes back unchanged.
    if (name.size() == 1 && name[0] < BuiltInTexts.size())
        return BuiltInTexts[name[0]];
    return name;
}

bool ContainsInvalidNameChar(const std::u16string &text) {
    for (char16_t c : text)
        if (InvalidNameChar(c))
            return true;
    return false;
}

bool IsValidName(const std::u16string &text, bool &isBuiltIn) {
    isBuiltIn = false;
    if (text.empty() || text.size() > 254)
        return false;
    // This test must come before the character check, which refuses all codes from 0 to 13.
    if (text.size() == 1 && text[0] <= 13) {
        isBuiltIn = true;
        return true;
    }
    if (ContainsInvalidNameChar(text))
        return false;
    const char16_t first = text[0];
    // Digits, "." and "?" may stand later in a name but not first, as their codes are below 65;
    // U+061F has to be named because its code is above that.
    if (first < 65 || first == u'.' || first == u'$' || first == 0x061F || (first >= u'0' && first <= u'9'))
        return false;
    // A text such as A1 or R1C1 would be read as a cell in a formula, so it cannot be a name.
    return !IsCellReferenceText(text);
}

} // namespace sheet
