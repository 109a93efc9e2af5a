// Helpers of the binary formula tests: the names of a test workbook as the codec sees them, and
// text -> tokens -> bytes -> tokens -> text in one call each.
#pragma once

#include <memory>
#include <string>

#include "sheet/formula/biff8/FormulaConvertBiff8ToInternal.h"
#include "sheet/formula/biff8/FormulaConvertInternalToBiff8.h"
#include "sheet/formula/workbook/ExcelFile.h"

namespace sheet {

// A workbook's names; names without a definition (the "_xlfn." and user function names the parser
// adds) count as macro functions.
class TBookNames : public IFormulaNameList {
public:
    explicit TBookNames(TExcelFile &book) : FBook(book) {}
    int NameCount() const override { return FBook.NamedRangeCount(); }
    std::u16string NameText(int index) const override { return FBook.NamedRangeName(index); }
    bool IsMacroFunction(int index) const override { return FBook.NamedRangeTokens(index) == nullptr; }
    bool RecoverInvalidFormulas() const override { return Recover; }
    std::u16string WorkbookFileName() const override { return FBook.CurrentFileName(); }
    bool Recover = false;

private:
    TExcelFile &FBook;
};

std::string Hex(const TBytes &bytes);
TBytes FromHex(const std::string &hex);

std::unique_ptr<TParsedTokenList> ParseCell(TExcelFile &book, const std::u16string &text, int row = 0, int col = 0,
                                            bool relative = false);
TBytes Encode(TExcelFile &book, const TParsedTokenList &tokens, TFormulaType type = TFormulaType::Cell,
              int *tokenPart = nullptr);
// Decodes bytes whose token part is tokenPart bytes long (-1: all of them).
std::unique_ptr<TParsedTokenList> Decode(TExcelFile &book, const TBytes &bytes, int tokenPart = -1,
                                         bool relative = false);
std::u16string Text(TExcelFile &book, const TParsedTokenList &tokens, int row = 0, int col = 0);

} // namespace sheet
