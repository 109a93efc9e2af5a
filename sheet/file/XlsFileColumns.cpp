// Column formats, options and whole column entries of the active sheet, the default column width
// and the character width cached for it, and the columns read and copied as blocks: runs of
// adjacent columns with one width, format and option word.
#include "sheet/file/XlsFile.h"

#include <algorithm>

#include "sheet/model/core/Limits.h"
#include "sheet/model/formats/records/VirtualCells.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

// Passes column calls on to a sheet model's column list, turning the 1-based columns of callers
// into the model's 0-based ones. Methods that work on the active sheet require one first, then
// check their columns with row 1 as a filler, and then touch the model. ColumnBlocks hands out
// 1-based blocks, and CopyColumnBlocksFrom turns such blocks back into list entries when the
// source is another workbook. The list holds runs of columns, so the last formatted column is the
// end of its last entry, or 0 when the list is empty.
int TXlsFile::LastFormattedColumn() {
    RequireActiveSheet();
    const TColInfoList &columns = ActiveModel().Columns;
    const int count = columns.ItemCount();
    return count == 0 ? 0 : columns.ItemAt(count - 1)->Last + 1;
}

int TXlsFile::DefaultColWidth() {
    RequireActiveSheet();
    return ActiveModel().Columns.DefaultWidth();
}

void TXlsFile::SetDefaultColWidth(int value) {
    RequireActiveSheet();
    ActiveModel().Columns.SetDefaultWidth(value);
    // The refresh follows the store, so it runs with the new width in place.
    RefreshActiveSheetObjects();
}

TCachedFontWidth TXlsFile::CachedFontWidth() {
    return FCachedFontWidth;
}

void TXlsFile::SetCachedFontWidth(const TCachedFontWidth &record) {
    FCachedFontWidth = record;
}

// Empty means without a column entry: cells in the column are not looked at.
bool TXlsFile::ColIsEmpty(int col) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    return !ActiveModel().HasColInfo(col - 1);
}

int TXlsFile::ColFormatOnSheet(int sheet, int col) {
    const TSheet &model = SheetModel(sheet);
    CheckRowCol(1, col);
    return model.GetColFormat(col - 1);
}

int TXlsFile::ColFormat(int col) {
    RequireActiveSheet();
    return ColFormatOnSheet(FActiveSheet, col);
}

void TXlsFile::ApplyColFormat(int col, int formatIndex, bool resetCells) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    ActiveModel().SetColFormat(col - 1, formatIndex, resetCells);
}

void TXlsFile::ApplyColFormatRange(int firstCol, int lastCol, int formatIndex, bool resetCells) {
    RequireActiveSheet();
    CheckRowCol(1, firstCol);
    CheckRowCol(1, lastCol);
    // The model takes resetCells before formatIndex, the reverse of this method; bool and int
    // convert into each other, so a swapped pair would still compile.
    ActiveModel().SetColFormatRange(firstCol - 1, lastCol - 1, resetCells, formatIndex);
}

void TXlsFile::ApplyColFormatRecord(int firstCol, int lastCol, int width, int formatIndex, int options) {
    RequireActiveSheet();
    CheckRowCol(1, firstCol);
    CheckRowCol(1, lastCol);
    // Columns given backwards are accepted: 5 and 3 become 3 and 5, stored as the 0-based run 2 to
    // 4.
    if (lastCol < firstCol)
        std::swap(firstCol, lastCol);
    // A negative format index is stored as 0, while width and options go in as given.
    ActiveModel().Columns.PutColInfo(
        std::make_unique<TColInfo>(firstCol - 1, lastCol - 1, width, std::max(formatIndex, 0), options, true));
}

int TXlsFile::ColOptions(int col) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    return ActiveModel().GetColOptions(col - 1);
}

void TXlsFile::StoreColOptions(int col, int options) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    ActiveModel().SetColOptions(col - 1, options);
}

std::vector<TColumnBlock> TXlsFile::ColumnBlocks(int sheet, int firstCol, int lastCol) {
    const TSheet &model = SheetModel(sheet);
    CheckRowCol(1, firstCol);
    // Cut before the check, so a last column past the grid means up to its end, while the first
    // column is checked as given.
    lastCol = std::min(lastCol, ActiveMaxColCount());
    CheckRowCol(1, lastCol);
    return model.Columns.GetColumnBlocks(firstCol - 1, lastCol - 1);
}

void TXlsFile::CopyColumnBlocksFrom(TExcelFile &source, int sourceSheet, int colCount, int destFirstCol,
                                    int sourceFirstCol) {
    RequireActiveSheet();
    CheckRowCol(1, sourceFirstCol);
    CheckRowCol(1, destFirstCol);
    if (colCount <= 0)
        return;
    TColInfoList &columns = ActiveModel().Columns;
    // Column 3 with a count of 4 ends at 3 + 4 - 1 = 6, unless the grid ends sooner.
    const int sourceLast = std::min(sourceFirstCol + colCount - 1, ActiveMaxColCount());
    TXlsFile *sourceFile = source.AsXlsFile();
    if (sourceFile && sourceFile->FWorkbook == FWorkbook) {
        // Within one workbook the format indexes mean the same on both sides, so no translation is
        // passed.
        columns.CopyColsFrom(SheetModel(sourceSheet).Columns, colCount, destFirstCol - 1, sourceFirstCol - 1, {});
        return;
    }
    // Another workbook's blocks as a list of their own, with its formats added to this workbook.
    TColInfoList blocks(columns.StandardWidthMode);
    blocks.SetDefaultWidth(sourceFile ? sourceFile->SheetModel(sourceSheet).Columns.DefaultWidth()
                                      : source.DefaultColWidth());
    // Blocks are 1-based and entries 0-based: a block over columns 3 to 6 becomes the entry 2 to
    // 5.
    for (const TColumnBlock &block : source.ColumnBlocks(sourceSheet, sourceFirstCol, sourceLast))
        blocks.PutColInfo(std::make_unique<TColInfo>(block.FirstColumn - 1, block.LastColumn - 1, block.Width,
                                                     block.FormatIndex, block.Options, true));
    // A format index is valid in its own workbook, so it is exchanged for the one AddFormat
    // returns here; negative indexes name no format to look up and pass through.
    columns.CopyColsFrom(blocks, colCount, destFirstCol - 1, sourceFirstCol - 1, [&](int format) {
        return format < 0 ? format : AddFormat(source.FormatAt(format));
    });
}

} // namespace sheet
