// The rows and cells of a package sheet's "sheetData" element into the sheet model: each row
// element becomes the row's ROW record and each "c" element a cell of the sheet's cell list (blank,
// number, Boolean, error, shared string or formula with its cached result). In virtual mode the
// cells go to the virtual reader instead, and reading stops when it asks.
#pragma once

#include <limits>
#include <memory>
#include <string>

#include "sheet/model/values/RichString.h"
#include "sheet/xlsx/sheetdata/XlsxCellFormulas.h"

namespace sheet {

class TFormulaRecord;
class TRowRecord;
class TWorkbookGlobals;

// What reading one sheetData element shares from row to row; the loader owns it. Shared strings,
// fonts of rich texts and defined names are the globals'.
struct TSheetDataState {
    TSheetDataState(TExcelFile &file, TWorkbookGlobals &globals);
    TExcelFile &File;
    TWorkbookGlobals &Globals;
    TVirtualReader *VirtualReader = nullptr;
    TPendingStructRefList *ExternalLinks = nullptr; // book references of formulas resolve through it
    bool Dates1904;
    TZvFont RunBase; // what an inline string's runs leave out
    int CurrentRow = -1;
    bool RangeSeen = false;
    TSharedFormulaDictionary SharedFormulas;
    std::u16string ValueText; // the "v" text of the cell being read, its room kept from cell to cell
    // The row or cell being read, for the error of a damaged part: 0-based, Col -1 while on the row
    // itself, Row None before the first row; a Text set names the place instead. Kept as numbers, so
    // that only a failure spells it out.
    struct TPosition {
        static constexpr int None = std::numeric_limits<int>::min();
        int Row = None, Col = -1;
        std::u16string Text;
        void Clear() { *this = TPosition(); }
        std::u16string ToString() const;
    } Position;
};

// The reader on the sheetData element, left after it (or where a virtual reader stopped reading).
// sheetIndex is 0-based. A failure names the part and the row or cell it met.
void ReadSheetData(TSheetDataState &state, int sheetIndex, TSheet &sheet, TOpenXmlReader &reader);
// One "row" element, the reader left on its end tag (or its empty-element tag); false when the
// virtual reader asked to stop.
bool ReadSheetDataRow(TSheetDataState &state, int sheetIndex, TSheet &sheet, TOpenXmlReader &reader);
// One "c" element of the 0-based row; currentColumn is the column of the cell read before.
TCellData ReadSheetDataCell(TSheetDataState &state, TOpenXmlReader &reader, int sheetIndex, TCellRanges &ranges,
                            int &currentColumn, int row);
// The record of a cell without formula (none for a blank one), or an inline RK number in the entry.
// Core error 1 for a Boolean text the XML Boolean reader does not know.
TCell CreateCellValueRecord(const std::u16string &valueText, bool hasValue, const TRichString *inlineString,
                            bool dates1904, TWorkbookGlobals &globals, const std::u16string &type, int column, int xf);
// Adapter error 4 for a cached value of a shared-string or inline-string type.
void SetFormulaCachedValue(TFormulaRecord &formula, const std::u16string &valueText, bool hasValue, bool dates1904,
                           const std::u16string &type);
// The sheet's default row height in points.
double DefaultRowHeightPoints(const TSheet &sheet);
// The record of a row element with no attribute but its number.
std::unique_ptr<TRowRecord> PlainRowRecord(const TSheet &sheet);

} // namespace sheet
