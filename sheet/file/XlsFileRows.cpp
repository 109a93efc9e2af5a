// Rows of the active sheet (heights, formats, whole row records, options, hidden rows, the default
// row), column widths and hidden columns, the used area, and the keep-together levels of rows.
// Changes of sizes or visibility have the sheet's drawing objects placed again on the grid.
#include "sheet/file/XlsFile.h"

#include <algorithm>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/shapes/SheetMetrics.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/workbook/sheetdata/RowRecord.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

namespace {

// DEFAULTROWHEIGHT flags.
constexpr int DefaultRowCustomHeight = 0x0001, DefaultRowHiddenBit = 0x0002;

} // namespace

int TXlsFile::RowCountOnSheet(int sheet) {
    return CellsOf(sheet).RowCount();
}

int TXlsFile::RowCount() {
    RequireActiveSheet();
    return RowCountOnSheet(FActiveSheet);
}

// Counts cells alone; ColCount also takes in the columns that the column list reports as used.
int TXlsFile::ColCountCells() {
    RequireActiveSheet();
    return ColCountOnSheet(FActiveSheet, false);
}

// Looks only at the last entry of each row, which relies on the entries being in column order.
// Columns are 0-based in the list, so a last entry at 4 gives a count of 5. A sheet without
// entries gives 0, unless countFormatted brings in used columns.
int TXlsFile::ColCountOnSheet(int sheet, bool countFormatted) {
    const TSheet &model = SheetModel(sheet);
    const TCellList &cells = model.Cells();
    int last = 0;
    for (int row = 0; row < cells.RowCount(); ++row)
        if (const TCellAndRowRecordList *list = cells.CellRow(row); list && list->Count() > 0)
            last = std::max(last, list->ItemAt(list->Count() - 1).Column() + 1);
    // A last entry running to the sheet's end (how files give the rest of the columns a format)
    // does not count.
    if (countFormatted)
        last = std::max(last, model.Columns.UsedColCount());
    return last;
}

int TXlsFile::ColCount() {
    RequireActiveSheet();
    return ColCountOnSheet(FActiveSheet, true);
}

int TXlsFile::ColCountWithFormats() {
    return ColCount();
}

// The test is for a row record, not for cells: a row that ApplyRowFormatRecord has written counts
// as not empty even without a cell in it.
bool TXlsFile::RowIsEmpty(int row) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    return !CellsOf(FActiveSheet).HasRowRecord(row - 1);
}

int TXlsFile::RowHeightOnSheet(int sheet, int row) {
    TCellList &cells = CellsOf(sheet);
    CheckRowCol(row, 1);
    const int height = cells.GetRowHeight(row - 1, false);
    // A negative height means the row has none of its own and takes the sheet's default. Zero is a
    // real height and is returned as it is.
    return height < 0 ? cells.DefaultRowHeight() : height;
}

// A hidden row keeps its stored height: one of 300 gives 0 with hiddenAsZero and 300 without.
int TXlsFile::RowHeightOnSheet(int sheet, int row, bool hiddenAsZero) {
    const int height = RowHeightOnSheet(sheet, row);
    return hiddenAsZero && RowHiddenOnSheet(sheet, row) ? 0 : height;
}

int TXlsFile::RowHeight(int row) {
    RequireActiveSheet();
    return RowHeightOnSheet(FActiveSheet, row);
}

void TXlsFile::StoreRowHeight(int row, int height) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    CellsOf(FActiveSheet).SetRowHeight(row - 1, height);
    // The refresh has to follow the change, since the objects are placed by the row sizes in force
    // at that moment.
    RefreshActiveSheetObjects();
}

void TXlsFile::SetRowHeightAutomatic(int row, bool automatic) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    CellsOf(FActiveSheet).SetRowAutoHeight(row - 1, automatic);
}

int TXlsFile::RowHeightOptions(int row) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    return CellsOf(FActiveSheet).IsRowAutoHeight(row - 1) ? 1 : 0;
}

// With onlyExisting false this query can change the sheet, because it makes sure of a row record
// before reading it. With true, a row without a record simply gives false.
bool TXlsFile::RowCustomHeightFlag(int row, bool onlyExisting) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    TCellList &cells = CellsOf(FActiveSheet);
    if (!onlyExisting)
        cells.EnsureRowRecord(row - 1);
    const TRowRecord *record = cells.ReadRowRecord(row - 1);
    return record && record->HasCustomHeight();
}

bool TXlsFile::RowHiddenOnSheet(int sheet, int row) {
    TCellList &cells = CellsOf(sheet);
    CheckRowCol(row, 1);
    return (cells.GetRowOptions(row - 1) & TRowRecord::Hidden) != 0;
}

bool TXlsFile::RowHidden(int row) {
    RequireActiveSheet();
    return RowHiddenOnSheet(FActiveSheet, row);
}

void TXlsFile::StoreRowHidden(int row, bool hidden) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    TCellList &cells = CellsOf(FActiveSheet);
    // Keeps the low byte of the options, so 0x0140 would become 0x40, and then switches the Hidden
    // bit alone; the other flags in that byte survive.
    const int options = cells.GetRowOptions(row - 1) & 0xFF;
    cells.SetRowOptions(row - 1, hidden ? options | TRowRecord::Hidden : options & ~TRowRecord::Hidden);
    RefreshActiveSheetObjects();
}

int TXlsFile::RowOptions(int row) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    return CellsOf(FActiveSheet).GetRowOptions(row - 1);
}

// Replaces the whole option set. A caller that means to change one flag has to start from
// RowOptions, or use a method such as StoreRowHidden that merges the bit itself.
void TXlsFile::StoreRowOptions(int row, int options) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    CellsOf(FActiveSheet).SetRowOptions(row - 1, options);
}

// The format index of a record counts only while its CustomFormat bit is set. Without the bit, or
// without a record, the result is -1, so that a real index 0 can be told from no format.
int TXlsFile::RowFormatOnSheet(int sheet, int row) {
    TCellList &cells = CellsOf(sheet);
    CheckRowCol(row, 1);
    const TRowRecord *record = cells.ReadRowRecord(row - 1);
    return record && (record->Options() & TRowRecord::CustomFormat) ? record->XF() : -1;
}

int TXlsFile::RowFormat(int row) {
    RequireActiveSheet();
    return RowFormatOnSheet(FActiveSheet, row);
}

void TXlsFile::ApplyRowFormat(int row, int formatIndex, bool resetCells) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    // Blank cells that only repeat their column's format go; the other cells take the format.
    ActiveModel().SetRowFormat(row - 1, formatIndex, resetCells);
}

// Writes height, format and options in one go. A negative formatIndex means no format of its own,
// and RowFormat then reads back -1.
void TXlsFile::ApplyRowFormatRecord(int row, int height, int formatIndex, int options) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    TCellList &cells = CellsOf(FActiveSheet);
    // The record has to exist before RowRecordOf is dereferenced on the next line.
    cells.EnsureRowRecord(row - 1);
    TRowRecord &record = *cells.RowRecordOf(row - 1);
    // Heights outside the range are pulled to its ends and raise no error: -5 is stored as 0.
    record.SetHeight(std::clamp(height, 0, MaxRowHeightTwips));
    record.SetXF(std::max(formatIndex, 0));
    // The CustomFormat bit follows formatIndex alone, whatever the caller's options say: index -1
    // stores format 0 with the bit clear, index 7 stores 7 with the bit set.
    const int ownFormat = formatIndex >= 0 ? TRowRecord::CustomFormat : 0;
    record.SetOptions(static_cast<std::uint8_t>((options & ~TRowRecord::CustomFormat) | ownFormat));
    RefreshActiveSheetObjects();
}

int TXlsFile::DefaultRowHeight() {
    RequireActiveSheet();
    return ActiveModel().DefaultRowHeight();
}

void TXlsFile::SetDefaultRowHeight(int value) {
    RequireActiveSheet();
    ActiveModel().SetDefaultRowHeightValue(value);
    RefreshActiveSheetObjects();
}

// The flag marks a custom height, so automatic is its absence: flags 0x0002 are automatic, 0x0003
// are not.
bool TXlsFile::DefaultRowHeightAutomatic() {
    RequireActiveSheet();
    return (ActiveModel().DefaultRowHeightFlags() & DefaultRowCustomHeight) == 0;
}

void TXlsFile::SetDefaultRowHeightAutomatic(bool value) {
    RequireActiveSheet();
    TSheet &sheet = ActiveModel();
    const int flags = sheet.DefaultRowHeightFlags();
    // Only the custom height bit changes. Turning automatic off with flags 0x0002 gives 0x0003, so
    // default rows that are hidden stay hidden.
    sheet.SetDefaultRowHeightFlags(value ? flags & ~DefaultRowCustomHeight : flags | DefaultRowCustomHeight);
}

bool TXlsFile::DefaultRowHidden() {
    RequireActiveSheet();
    return (ActiveModel().DefaultRowHeightFlags() & DefaultRowHiddenBit) != 0;
}

void TXlsFile::SetDefaultRowHidden(bool value) {
    RequireActiveSheet();
    TSheet &sheet = ActiveModel();
    const int flags = sheet.DefaultRowHeightFlags();
    sheet.SetDefaultRowHeightFlags(value ? flags | DefaultRowHiddenBit : flags & ~DefaultRowHiddenBit);
    RefreshActiveSheetObjects();
}

// The cases are tried in order: no default height record gives 255, hidden default rows give 0,
// then comes the stored height, and last the height worked out from the Normal style's font.
// Hidden wins over a custom height: flags 0x0003 with a stored 400 give 0.
int TXlsFile::EffectiveDefaultRowHeight(bool useFontWhenAutomatic) {
    RequireActiveSheet();
    const TSheet &sheet = ActiveModel();
    if (!sheet.SingleRecord(ssDefaultRowHeight))
        return 255;
    const int flags = sheet.DefaultRowHeightFlags();
    if (flags & DefaultRowHiddenBit)
        return 0;
    // Without font measuring (a program with no GUI application) the stored height stands.
    if (!useFontWhenAutomatic || (flags & DefaultRowCustomHeight) || !CanMeasureScreenFonts())
        return sheet.DefaultRowHeightValue();
    return DefaultRowHeightOf(NormalStyleFont());
}

// Merges a single bit in the same way as StoreRowHidden. No height or visibility changes here, so
// the drawing objects are not placed again.
void TXlsFile::SetRowOutlineCollapsedFlag(int row, bool collapsed) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    TCellList &cells = CellsOf(FActiveSheet);
    const int options = cells.GetRowOptions(row - 1) & 0xFF;
    cells.SetRowOptions(row - 1, collapsed ? options | TRowRecord::Collapsed : options & ~TRowRecord::Collapsed);
}

// Does not check for an active sheet itself; the methods here that call it have done so with
// RequireActiveSheet.
void TXlsFile::RefreshActiveSheetObjects() {
    ActiveModel().ReapplyObjectPlacements();
}

// --- Keep-together levels.

void TXlsFile::KeepRowsTogether(int firstRow, int lastRow, bool force, int level) {
    RequireActiveSheet();
    // Both bounds must be valid rows, even though the second is not set itself: (3, 6) gives the
    // level to rows 3, 4 and 5.
    CheckRowCol(firstRow, 1);
    CheckRowCol(lastRow, 1);
    // Negative levels are refused; the upper bound is the largest 32-bit int.
    EnsureInRange(level, 0, 2147483647, zpLevel);
    // The second bound is excluded: (r, r + 1) sets row r alone.
    CellsOf(FActiveSheet).KeepRowsTogether(firstRow - 1, lastRow - 1, force, level);
}

int TXlsFile::RowKeepTogetherLevel(int row) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    return CellsOf(FActiveSheet).GetKeepRowsTogether(row - 1);
}

bool TXlsFile::HasRowsKeptTogether() {
    RequireActiveSheet();
    return CellsOf(FActiveSheet).HasKeepRowsTogether();
}

// Writes one integer cell into the column for each row up to the row count, replacing what stood
// there. A sheet without rows gets nothing.
void TXlsFile::WriteRowKeepLevelsToColumn(int col, int formatIndex) {
    RequireActiveSheet();
    // The count is taken once, before the writes, so cells added by the loop cannot lengthen it.
    const int rows = RowCount();
    for (int row = 1; row <= rows; ++row)
        WriteCellInteger(row, col, formatIndex, RowKeepTogetherLevel(row));
}

// Columns: widths in 1/256 of a character, from the sheet's column list.

int TXlsFile::ColWidthOnSheet(int sheet, int col) {
    return ColWidthOnSheet(sheet, col, false);
}

// With hiddenAsZero false a hidden column is asked for its width as if it were shown; ColumnWidth
// passes true, ColWidth goes through the overload that passes false.
int TXlsFile::ColWidthOnSheet(int sheet, int col, bool hiddenAsZero) {
    const TSheet &model = SheetModel(sheet);
    CheckRowCol(1, col);
    return model.GetColWidth(col - 1, hiddenAsZero);
}

int TXlsFile::ColumnWidth(int sheet, int col) {
    return ColWidthOnSheet(sheet, col, true);
}

int TXlsFile::ColWidth(int col) {
    RequireActiveSheet();
    return ColWidthOnSheet(FActiveSheet, col);
}

int TXlsFile::ColWidthWithHidden(int col, bool hiddenIsZero) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    return ActiveModel().GetColWidth(col - 1, hiddenIsZero);
}

void TXlsFile::StoreColWidth(int col, int width) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    ActiveModel().SetColWidth(col - 1, width);
    RefreshActiveSheetObjects();
}

// Skips the active sheet check, the column check and the refresh of the objects. The caller must
// have a valid 1-based column at hand and call RefreshActiveSheetObjects after its last width if
// the objects are to follow.
void TXlsFile::SetColumnWidthUnchecked(int col, int width) {
    ActiveModel().SetColWidth(col - 1, width);
}

// Both ends are included, and the objects are placed again once for the whole range, where a loop
// over StoreColWidth would do so for each column.
void TXlsFile::StoreColWidthRange(int firstCol, int lastCol, int width) {
    RequireActiveSheet();
    CheckRowCol(1, firstCol);
    CheckRowCol(1, lastCol);
    ActiveModel().SetColWidthRange(firstCol - 1, lastCol - 1, width);
    RefreshActiveSheetObjects();
}

bool TXlsFile::ColHidden(int col) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    return ActiveModel().GetColHidden(col - 1);
}

void TXlsFile::StoreColHidden(int col, bool hidden) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    ActiveModel().SetColHidden(col - 1, hidden);
    RefreshActiveSheetObjects();
}

// As with the width range, one refresh covers all the columns. Both ends are checked before
// anything is changed, so a bad lastCol leaves the sheet as it was.
void TXlsFile::StoreColHiddenRange(int firstCol, int lastCol, bool hidden) {
    RequireActiveSheet();
    CheckRowCol(1, firstCol);
    CheckRowCol(1, lastCol);
    ActiveModel().SetColHiddenRange(firstCol - 1, lastCol - 1, hidden);
    RefreshActiveSheetObjects();
}

// Reads any sheet without making it active, and so needs no active sheet, unlike ColHidden.
bool TXlsFile::ColHiddenOnSheet(int sheet, int col) {
    const TSheet &model = SheetModel(sheet);
    CheckRowCol(1, col);
    return model.GetColHidden(col - 1);
}

} // namespace sheet
