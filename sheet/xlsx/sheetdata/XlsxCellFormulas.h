// The "f" element of a package sheet's cell turned into a formula record: plain formulas, array
// formulas tied to their anchor, data tables with their TABLE record, and shared formulas, whose
// master is kept position-free while the sheet data is read and given to each member for its own
// cell. Array and data-table ranges are then filled with one formula cell per cell.
#pragma once

#include <memory>
#include <string>

#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/tokens/StructRefToken.h"
#include "sheet/model/core/Dictionary.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/workbook/sheetdata/PackedCell.h"

namespace sheet {

class IFormulaNameList;
class TExcelFile;
class TFormulaRecord;
class TOpenXmlReader;
class TSheet;
class TVirtualReader;

// The master of a shared formula: its cell and its tokens with relative references as offsets.
struct TSharedFmlaData {
    int Row = 0;
    int Col = 0;
    std::unique_ptr<TParsedTokenList> Tokens;
};

// Shared formulas of one sheetData element by their "si" index.
using TSharedFormulaDictionary = TuDictionary<int, std::shared_ptr<TSharedFmlaData>>;

// The two ranges a cell may carry (0-based); cleared when it carries none.
struct TCellRanges {
    TXlsCellRange Array;
    TXlsCellRange DataTable;
    void Clear() {
        Array.Clear();
        DataTable.Clear();
    }
};

// A cell read from a package sheet, before it is stored.
struct TCellData {
    int Column = 0;
    int XF = 0;
    TCell Entry; // empty for a cell without record
};

// Array and data-table ranges are filled cell by cell; a larger one is refused as damaged.
constexpr std::int64_t MaxFormulaRangeCells = 1 << 20;

// Adapter error 4 with the damage named after the standard text.
[[noreturn]] void RaiseDamagedSheetData(const std::u16string &detail);

// The formula of the cell at the 0-based row and column (the reader on its "f" element, left after
// it), or none for an element without text that is neither a data table nor a known shared index.
// sheetIndex is 0-based. Adapter error 4 for a "ref" that is not a range starting at the cell, and
// 8 for a shared reference the cell cannot take; the parser's errors for a bad formula text.
// names are the workbook's defined names the formula writes through.
std::unique_ptr<TFormulaRecord> ReadCellFormulaElement(TExcelFile &file, const IFormulaNameList *names, int sheetIndex,
                                                       int row, TPendingStructRefList *externalLinks,
                                                       TCellRanges &ranges, TSharedFormulaDictionary &shared,
                                                       TOpenXmlReader &reader, int col);
// Formula text as files store it ("=" optional) parsed at the cell; asShared keeps relative
// references as offsets from it.
std::unique_ptr<TParsedTokenList> ParseCellFormulaText(TExcelFile &file, int sheetIndex, int row, bool asShared,
                                                       const std::u16string &text, TPendingStructRefList *externalLinks,
                                                       int col);
// Every cell of the range but the anchor becomes a formula referring to the anchor, with the
// anchor's format; in virtual mode the range goes to the reader instead. Core error 0 when the
// anchor holds no formula.
void ExpandRangeFormula(TSheet &sheet, bool &rangeSeen, const TXlsCellRange &range, TVirtualReader *virtualReader,
                        const TCellData &anchor);
// The "ref" attribute as a 0-based range; adapter error 4 for a missing or unreadable one, or one
// that names a sheet.
TXlsCellRange ReadRangeAttribute(const TOpenXmlReader &reader);
// A cell attribute as a 0-based cell; an absent one gives a cleared address. Adapter error 4 for an
// unreadable one.
TCellAddress ReadCellAddressAttribute(const TOpenXmlReader &reader, const std::u16string &name);
bool FindSharedFormula(const TSharedFormulaDictionary &shared, int si, std::shared_ptr<TSharedFmlaData> &entry);

} // namespace sheet
