// Test workbook for the sheetData reader and the one-line cell descriptions.
#include "sheet/xlsx/sheetdata/tests/SheetDataSupport.h"

#include "platform/system/CodePage.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/storage/package/OpenXmlNamespaces.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/document/SharedStrings.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/SheetList.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/document/WorkbookGlobals.h"

namespace sheet {

// Feeds sheetData text through the reader into a two-sheet workbook and turns what was stored back
// into short strings a test can compare. Read adds the main namespace where needed, puts the
// reader on the element and hands it to ReadSheetData, which fills the cells of File. Describe and
// FormulaText then look at those cells, so they show something only after a Read. Rows, columns
// and sheet indexes are 0-based here and are raised by one for the calls on File that count from
// 1.
std::string Utf8(const std::u16string &text) {
    return Utf16ToUtf8(text);
}

std::u16string Utf16(const std::string &text) {
    return Utf8ToUtf16(text);
}

// The strings go into the table in the order given, so a cell's index counts from 0: with zero,
// one, two, three, index 3 is "three".
TSheetDataBook::TSheetDataBook(const std::vector<std::u16string> &sharedStrings) {
    File.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
    for (const std::u16string &text : sharedStrings)
        Globals().SST.AddLoadedString(text, {});
}

TSheet &TSheetDataBook::Sheet(int index) {
    return File.Workbook().Sheets().Item(index);
}

TWorkbookGlobals &TSheetDataBook::Globals() {
    return File.Workbook().Globals();
}

void TSheetDataBook::Read(const std::string &sheetData, int sheetIndex, TVirtualReader *virtualReader) {
    std::string xml = sheetData;
    // A prefixed declaration such as xmlns:x= does not match this search, so such a fragment still
    // gets the default namespace.
    if (xml.find("xmlns=") == std::string::npos) {
        // The element name ends at the first space, slash or bracket: in "<sheetData>" that is
        // position 10, just before the closing bracket.
        const std::size_t end = xml.find_first_of(" />", 1);
        xml.insert(end, " xmlns=\"" + Utf8(OpenXmlNamespaceTable(false).MainNamespace()) + "\"");
    }
    TMemoryStream stream(TBytes(xml.begin(), xml.end()));
    auto reader = TOpenXmlReader::CreateOnXmlStream(stream);
    reader->SetDefaultNamespace(OpenXmlNamespaceTable(false).MainNamespace());
    reader->ReadNextElement();
    // Each call starts with a new state, while File keeps what earlier calls stored.
    TSheetDataState state(File, Globals());
    state.VirtualReader = virtualReader;
    ReadSheetData(state, sheetIndex, Sheet(sheetIndex), *reader);
}

void TSheetDataBook::Read(TOpenXmlReader &reader, int sheetIndex) {
    TSheetDataState state(File, Globals());
    ReadSheetData(state, sheetIndex, Sheet(sheetIndex), reader);
}

std::u16string TSheetDataBook::FormulaText(int row, int col, int sheetIndex) {
    // The cells of an array formula show the anchor's array formula in braces.
    const TCellList &cells = Sheet(sheetIndex).Cells();
    int anchorRow, anchorCol;
    const TFormulaRecord *formula = cells.GetEntry(row, col).FormulaRecord();
    // The anchor position is read only inside this branch, after ExpTarget has returned true.
    if (formula && formula->ExpTarget(anchorRow, anchorCol)) {
        const TFormulaRecord *anchor = cells.GetEntry(anchorRow, anchorCol).FormulaRecord();
        if (anchor && anchor->ArrayRecord()) {
            TFormulaTextOptions options;
            options.Sheet = sheetIndex + 1;
            // The anchor's position is used, not the member's, so each member of the array shows
            // the same text.
            options.CellRow = anchorRow;
            options.CellCol = anchorCol;
            options.Workbook = &File;
            return u"{" + FormulaToText(*anchor->ArrayRecord()->Formula, options) + u"}";
        }
    }
    int xf;
    return File.ReadCellOnSheet(sheetIndex + 1, row + 1, col + 1, xf).AsFormula().Text;
}

std::string TSheetDataBook::Describe(int row, int col, int sheetIndex) {
    const TCell entry = Sheet(sheetIndex).Cells().GetEntry(row, col);
    const std::string format = entry.FormatIndex() ? " s=" + std::to_string(entry.FormatIndex()) : "";
    if (entry.IsEmpty())
        return "none";
    if (entry.IsBlank())
        return "blank" + format;
    const TCellValue value = entry.GetValue();
    const std::string text = Utf8(value.ToString(InvariantFormatSettings().Settings()));
    // The two number forms are told apart because the tests check the storage too: 2.5 gives "rk",
    // 1.0000001 gives "number".
    if (entry.IsInlineRk())
        return "rk " + text + format;
    if (entry.IsInlineNumber())
        return "number " + text + format;
    const TBaseRowColRecord *record = entry.EntryRecord();
    if (auto *shared = dynamic_cast<const TSSTEntry *>(record))
        return "text " + Utf8(std::u16string(shared->Text())) +
               (shared->RunCount() ? " runs=" + std::to_string(shared->RunCount()) : "") + format;
    if (auto *boolErr = dynamic_cast<const TBoolErrRecord *>(record))
        return (boolErr->IsError ? "error " : "bool ") + text + format;
    if (const TFormulaRecord *formula = entry.FormulaRecord()) {
        std::string out =
            "formula " + Utf8(FormulaText(row, col, sheetIndex)) + " -> " + Utf8(formula->CachedValue().ToString());
        // Only the cell holding the array record gets the size, as in " array 2x2"; the other
        // members end with their result and format.
        if (formula->ArrayRecord())
            out += " array " + std::to_string(formula->ArrayRecord()->RowCount()) + "x" +
                   std::to_string(formula->ArrayRecord()->ColCount());
        return out + format;
    }
    return "other" + format;
}

} // namespace sheet
