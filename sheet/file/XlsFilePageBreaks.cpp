// Manual page breaks of the active sheet, the keep-together levels of its columns, and automatic
// page breaks through the rendering engine. A break's number is kept as given: the 0-based row
// (column) a new page starts at, so a break at 1-based row n ends the page after row n.
#include "sheet/file/XlsFile.h"

#include <limits>

#include "sheet/model/formats/records/VirtualCells.h"
#include "sheet/model/values/PaperSizes.h"
#include "sheet/file/RenderEngine.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

int TXlsFile::HorizontalPageBreakCount() {
    RequireActiveSheet();
    return ActiveModel().HPageBreaks.Count();
}

int TXlsFile::VerticalPageBreakCount() {
    RequireActiveSheet();
    return ActiveModel().VPageBreaks.Count();
}

bool TXlsFile::HasRowPageBreak(int row) {
    RequireActiveSheet();
    CheckRowColAllowZero(row, 0);
    return ActiveModel().HPageBreaks.HasBreak(row);
}

bool TXlsFile::HasColPageBreak(int col) {
    RequireActiveSheet();
    CheckRowColAllowZero(0, col);
    return ActiveModel().VPageBreaks.HasBreak(col);
}

void TXlsFile::InsertRowPageBreak(int row, int option) {
    RequireActiveSheet();
    CheckRowColAllowZero(row, 0);
    ActiveModel().HPageBreaks.AddBreak(row, option != 0);
}

void TXlsFile::InsertColPageBreak(int col, int option) {
    RequireActiveSheet();
    CheckRowColAllowZero(0, col);
    ActiveModel().VPageBreaks.AddBreak(col, option != 0);
}

void TXlsFile::DeleteRowPageBreak(int row) {
    RequireActiveSheet();
    CheckRowColAllowZero(row, 0);
    ActiveModel().HPageBreaks.DeleteBreak(row);
}

void TXlsFile::DeleteColPageBreak(int col) {
    RequireActiveSheet();
    CheckRowColAllowZero(0, col);
    ActiveModel().VPageBreaks.DeleteBreak(col);
}

void TXlsFile::ClearPageBreaks() {
    RequireActiveSheet();
    ActiveModel().HPageBreaks.Clear();
    ActiveModel().VPageBreaks.Clear();
}

// --- Keep-together levels of columns; rows keep theirs in their row records.

void TXlsFile::KeepColsTogether(int firstCol, int lastCol, bool force, int level) {
    RequireActiveSheet();
    CheckRowCol(1, firstCol);
    CheckRowCol(1, lastCol);
    EnsureInRange(level, 0, std::numeric_limits<int>::max(), zpLevel);
    // Both bounds are included, unlike the rows' second one.
    ActiveModel().Columns.KeepColsTogether(firstCol - 1, lastCol - 1, level, force);
}

int TXlsFile::ColKeepTogetherLevel(int col) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    return ActiveModel().Columns.KeepTogetherLevel(col - 1);
}

bool TXlsFile::HasColsKeptTogether() {
    RequireActiveSheet();
    return ActiveModel().Columns.HasKeepTogether();
}

void TXlsFile::WriteColKeepLevelsToRow(int row, int formatIndex) {
    RequireActiveSheet();
    const int cols = ColCount();
    for (int col = 1; col <= cols; ++col)
        WriteCellInteger(row, col, formatIndex, ColKeepTogetherLevel(col));
}

// --- Automatic page breaks.

int TXlsFile::InsertAutoPageBreaks(int percentOfUsedSheet, int pageScale) {
    RequireActiveSheet();
    EnsureInRange(percentOfUsedSheet, 0, 100, zpPercentOfUsedSheet);
    EnsureInRange(pageScale, 50, 100, zpPageScale);
    return TRenderEngineFactory::Engine()->InsertAutoPageBreaks(*this, percentOfUsedSheet, pageScale, nullptr, nullptr);
}

int TXlsFile::InsertAutoPageBreaksForPage(int percentOfUsedSheet, const TPaperDimensions &page) {
    RequireActiveSheet();
    EnsureInRange(percentOfUsedSheet, 0, 100, zpPercentOfUsedSheet);
    return TRenderEngineFactory::Engine()->InsertAutoPageBreaks(*this, percentOfUsedSheet, 100, &page, nullptr);
}

int TXlsFile::InsertAutoPageBreaksInRange(int percentOfUsedSheet, const TXlsCellRange &range) {
    RequireActiveSheet();
    EnsureInRange(percentOfUsedSheet, 0, 100, zpPercentOfUsedSheet);
    return TRenderEngineFactory::Engine()->InsertAutoPageBreaks(*this, percentOfUsedSheet, 100, nullptr, &range);
}

} // namespace sheet
