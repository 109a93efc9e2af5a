// Blocks of cells exchanged with other programs in clipboard formats: a range of the active sheet
// written as tab-separated text, as a workbook of its own or as HTML, and a workbook or delimited
// text pasted at a cell through a scratch workbook and the range copy, so that formats, merged
// cells, comments and objects come along as in any copy between workbooks.
#include "sheet/file/XlsFile.h"

#include <algorithm>

#include "sheet/model/formats/records/VirtualCells.h"
#include "sheet/model/values/SheetKind.h"
#include "sheet/file/ActiveSheetKeeper.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/file/RenderEngine.h"
#include "sheet/workbook/sheetdata/RowColList.h"
#include "sheet/xls/text/DelimitedText.h"
#include "sheet/workbook/document/CellList.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

namespace {

enum TClipboardFormat : int { cfText = 0, cfWorkbook = 1, cfHtml = 2 };

constexpr int NoneDown = 0;

// Every formula of the active sheet becomes its last result, keeping its format.
void FormulasToValues(TXlsFile &book) {
    for (int row = 1; row <= book.RowCount(); ++row)
        for (int position = book.CellCountInRow(row); position >= 1; --position) {
            int format;
            const TCellValue value = book.ReadCellByPosition(row, position, format);
            if (value.IsFormula())
                book.WriteCellValue(row, book.ColFromPositionInRow(row, position), format, value.Resolved());
        }
}

// The copied formulas keep the results calculated where they came from: in the copy their
// references outside the range would point at empty cells.
void KeepFormulaResults(TCellList &copy, const TCellList &source, const TXlsCellRange &range) {
    const int last = std::min(range.Bottom, copy.RowCount());
    for (int row = range.Top - 1; row < last; ++row) {
        const TCellAndRowRecordList *cells = copy.CellRow(row);
        for (int i = 0; cells && i < cells->Count(); ++i) {
            TFormulaRecord *formula = cells->ItemAt(i).FormulaRecord();
            if (!formula)
                continue;
            if (const TFormulaRecord *original = source.GetEntry(row, cells->ItemAt(i).Column()).FormulaRecord())
                formula->SetCachedValue(original->CurrentResult());
        }
    }
}

} // namespace

void TXlsFile::CopyToClipboardStream(int format, const TXlsCellRange &range, TStream *stream) {
    if (!stream)
        return;
    RequireActiveSheet();
    CheckRowCol(range.Top, range.Left);
    CheckRowCol(range.Bottom, range.Right);
    Recalc(false);
    switch (format) {
    case cfText: {
        TUnicodeEncodingNoBom utf16;
        TStreamTextWriter writer(*stream, utf16, false);
        ExportDelimitedText(writer, *this, u'\t', true, range);
        writer.Flush();
        break;
    }
    case cfWorkbook: {
        // The range keeps its place in a workbook of its own, saved in this file's container.
        TXlsFile clip;
        clip.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
        clip.FContainer = FContainer;
        clip.SetDates1904(Dates1904());
        clip.RenameActiveSheet(ActiveSheetName());
        clip.InsertRangeCopies(range, range.Top, range.Left, 1, NoneDown, rcmAll, this, FActiveSheet);
        KeepFormulaResults(clip.CellsOf(1), CellsOf(FActiveSheet), range);
        clip.WriteXls(*stream);
        break;
    }
    case cfHtml:
        TRenderEngineFactory::Engine()->WriteClipboardHtml(*this, range, *stream);
        break;
    default:
        break;
    }
}

void TXlsFile::PasteFromWorkbookStream(int row, int col, int insertMode, TStream &stream, bool valuesOnly) {
    RequireActiveSheet();
    CheckRowCol(row, col);
    // Read apart first: a stream that is no workbook leaves this one as it was.
    TXlsFile pasted;
    pasted.ReadWorkbookStream(stream);
    Changed();
    if (pasted.SheetCount() < 1 || pasted.SheetKindAt(1) != skWorksheet)
        return;
    pasted.SetActiveSheet(1);
    const TXlsCellRange dims = pasted.ActiveModel().Cells().GetDimensions();
    if (dims.Bottom < dims.Top)
        return;
    const TXlsCellRange block = dims.ToOneBased();
    if (pasted.HasAutoFilter()) {
        const TXlsCellRange filter = pasted.AutoFilterRange();
        if (filter.Top < block.Top)
            pasted.RemoveAutoFilter();
        else if (filter.Left < block.Left || filter.Right > block.Right)
            pasted.SetAutoFilter(filter.Top, std::max(filter.Left, block.Left), std::min(filter.Right, block.Right));
    }
    if (valuesOnly)
        FormulasToValues(pasted);
    InsertRangeCopies(block, row, col, 1, insertMode, rcmAll, &pasted, 1);
}

void TXlsFile::PasteFromText(int row, int col, int insertMode, std::u16string_view text, char16_t delimiter) {
    RequireActiveSheet();
    CheckRowCol(row, col);
    if (text.empty())
        return;
    Changed();
    TXlsFile pasted;
    pasted.ImportText(text, delimiter, 1, 1, nullptr);
    const int rows = pasted.RowCount(), cols = pasted.ColCount();
    if (rows < 1 || cols < 1) {
        SetActiveSheet(FActiveSheet);
        return;
    }
    InsertRangeCopies(TXlsCellRange::Create(1, 1, rows, cols), row, col, 1, insertMode, rcmAll, &pasted, 1);
}

void TXlsFile::LoadRangeFromStream(int sheet, int row, int col, int flags, TStream &stream) {
    RequireActiveSheet();
    EnsureInRange(sheet, 1, SheetCount(), zpActiveSheet);
    const TActiveSheetKeeper keep(FActiveSheet);
    FActiveSheet = sheet;
    PasteFromWorkbookStream(row, col, flags, stream, false);
}

void TXlsFile::LoadRangeFromText(int sheet, int row, int col, std::u16string_view text, char16_t delimiter,
                                 int flags) {
    RequireActiveSheet();
    EnsureInRange(sheet, 1, SheetCount(), zpActiveSheet);
    const TActiveSheetKeeper keep(FActiveSheet);
    FActiveSheet = sheet;
    PasteFromText(row, col, flags, text, delimiter);
}

} // namespace sheet
