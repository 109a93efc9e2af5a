// The cell list of a worksheet.
#include "sheet/workbook/document/CellList.h"

#include <algorithm>

#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/expressions/TokensToExpression.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/cells/KeptFormulaRecord.h"
#include "sheet/workbook/cells/SharedFormulas.h"
#include "sheet/workbook/cells/CellValueRecords.h"
#include "sheet/workbook/records/SaveData.h"
#include "sheet/workbook/records/SheetSettingRecords.h"
#include "sheet/workbook/sheetdata/BlankRecord.h"
#include "sheet/workbook/sheetdata/ColInfoList.h"
#include "sheet/workbook/sheetdata/MultipleValueRecords.h"
#include "sheet/workbook/sheetdata/RkNumber.h"
#include "sheet/workbook/shapes/FontListFonts.h"
#include "sheet/workbook/document/ByteCounter.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/SheetReferenceAdjust.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Row records are written for up to 32 rows at a time, followed by the cells of the same rows.
// WriteRowsAndCells and WritePocketRows both step in this unit.
constexpr int RowBlock = 32;
// Sixteen neighbouring rows are written with one common column span, which BlockColumns works out
// from their cells.
constexpr int SpanBlock = 16;
// Two 32-bit rows, two 16-bit columns and a 16-bit zero: 4 + 4 + 2 + 2 + 2 = 14 bytes. It must
// match what WriteRowsAndCells writes after the header.
constexpr int DimensionsBody = 14;

// The cast is unchecked: it holds because the rows of this list are made by NewRowList. A null
// pointer stays null, which CopyFrom relies on for row slots without a list.
TCellAndRowRecordList *AsCellRow(TBaseRowColRecordList *row) {
    return static_cast<TCellAndRowRecordList *>(row);
}

bool InCols(const TXlsCellRange &range, int col) {
    return range.Left <= col && col <= range.Right;
}

} // namespace

TCellList::TCellList(TWorkbookGlobals *globals, const TSheet *sheet, bool macroSheet)
    : FGlobals(globals), FSheet(sheet), FMacroSheet(macroSheet) {}

// The rows unregister their formulas from the cache, which must still be there.
TCellList::~TCellList() { FRows.clear(); }

// The row list gets a writable pointer to the formula cache although this method is const, because
// its cells register and unregister their formulas there. The list must therefore not outlive the
// cache.
std::unique_ptr<TBaseRowColRecordList> TCellList::NewRowList(int capacity) const {
    return std::make_unique<TCellAndRowRecordList>(const_cast<TFormulaCache *>(&FFormulaCache), capacity);
}

void TCellList::Clear() {
    TBaseRowColList::Clear();
    FFormulaCache.Clear();
    // Back to no row, so that the next load does not trim a row that it has not filled itself.
    FLastLoadedRow = -1;
}

// Null for an index outside the list as well as for a slot without a row, so callers may pass -1
// or a row past the end without checking first.
TCellAndRowRecordList *TCellList::CellRow(int row) const {
    if (row < 0 || row >= RowCount())
        return nullptr;
    return AsCellRow(FRows[row].get());
}

// Both limits are inclusive and 0-based. Callers run this before RowForWrite, which has no upper
// limit of its own and would create every row up to the one asked for.
void TCellList::CheckPosition(int row, int col) {
    if (row < 0 || row > MaxRowIndex)
        RaiseXlsAdapterError(37, {row});
    if (col < 0 || col > MaxColIndex)
        RaiseXlsAdapterError(38, {col});
}

// Fills the list up to and including the row: with 3 rows present, asking for row 5 appends rows
// 3, 4 and 5. Each new list takes its capacity from the cell count of the row before it. The new
// rows have no row record yet; EnsureRowRecord adds one. The reference stays valid when more rows
// are appended, as the vector holds pointers.
TCellAndRowRecordList &TCellList::RowForWrite(int row) {
    while (RowCount() <= row)
        AppendRow(NewRowList(PrevRowCellCount(RowCount())));
    if (!FRows[row])
        FRows[row] = NewRowList(0);
    return *AsCellRow(FRows[row].get());
}

// Loading

void TCellList::StoreLoadedCell(const TCell &entry, int row, bool merge) {
    TCellAndRowRecordList &list = RowForWrite(row);
    if (merge && entry.HasContent())
        MergeIntoFormula(entry, list);
    else
        list.PutCell(entry);
    // Cells are expected row by row, so a change of row means that the previous one is complete
    // and can give back its spare capacity. Before the first cell the last row is -1, for which
    // CellRow gives null and nothing is trimmed.
    if (row != FLastLoadedRow) {
        if (TCellAndRowRecordList *previous = CellRow(FLastLoadedRow))
            previous->TrimCapacity();
        FLastLoadedRow = row;
    }
}

// When the cell already holds a formula, the loaded value becomes the cached result of that
// formula instead of replacing it. Without a formula at that column the entry is stored like any
// other cell.
void TCellList::MergeIntoFormula(const TCell &entry, TCellAndRowRecordList &row) {
    int index;
    if (row.FindCol(entry.Column(), index)) {
        const TCell &present = row.ItemAt(index);
        if (TFormulaRecord *formula = present.FormulaRecord()) {
            const TNumericCellValue value = entry.GetNumber();
            const TCellValue text = entry.GetValue();
            switch (value.Kind) {
            case fvNumber: formula->SetCachedValue(TSingleFormulaValue::FromNumber(value.Value)); break;
            case fvBoolean: formula->SetCachedValue(TSingleFormulaValue::FromBoolean(value.Value != 0)); break;
            case fvError: formula->SetCachedValue(TSingleFormulaValue::FromError(value.Error)); break;
            case fvStringValue: formula->SetCachedString(text.ToString()); break;
            default: break;
            }
            // The format that comes with the value wins over the one the formula was stored with.
            if (present.FormatIndex() != entry.FormatIndex())
                row.SetCellXF(index, entry.FormatIndex());
            // The value has been taken over and the entry goes into no row, so its record has to
            // be released here. It must come after the last use of the entry.
            entry.ReleaseRecord();
            return;
        }
    }
    row.PutCell(entry);
}

// The cells of one record share its row, so the row is read once and the record is emptied cell by
// cell through the normal loading path.
void TCellList::AddLoadedMulCells(TMultipleValueRecord &record) {
    const int row = record.Row();
    while (!record.AtEnd())
        AddLoadedCell(record.TakeNextCell(), row);
}

// The first record of a row wins: if the row already has one, the new record is dropped. A row
// past the end is created together with the rows before it, and there no earlier record can exist.
void TCellList::AddRowRecord(int row, std::unique_ptr<TRowRecord> record) {
    if (row < RowCount()) {
        TCellAndRowRecordList &list = RowForWrite(row);
        if (!list.RowRecord)
            list.RowRecord = std::move(record);
        return;
    }
    RowForWrite(row).RowRecord = std::move(record);
}

// The rows are appended behind those already here: with 10 rows present, row 0 of the other list
// becomes row 10. The other list keeps its row count, but its slots are null afterwards.
void TCellList::TakeAllRows(TCellList &other) {
    FRows.reserve(FRows.size() + other.FRows.size());
    for (auto &row : other.FRows)
        FRows.push_back(std::move(row));
}

void TCellList::CopyFrom(const TCellList &other, const TSheetInfo *sheetInfo) {
    Clear();
    // Shared strings belong to the string table of a workbook. Between two workbooks the text must
    // be added to the table of this one, while within the same workbook cloning the entry is
    // enough.
    const bool otherBook = other.FGlobals != FGlobals;
    FRows.reserve(other.FRows.size());
    for (const auto &source : other.FRows) {
        auto row = NewRowList(source ? source->Count() : 0);
        auto *cells = AsCellRow(row.get());
        if (auto *from = AsCellRow(source.get())) {
            for (int i = 0; i < from->Count(); ++i) {
                const TCell &entry = from->ItemAt(i);
                auto *text = dynamic_cast<TSSTEntry *>(entry.EntryRecord());
                TCell copy = text && otherBook && FGlobals
                                 ? TCell::FromRecord(entry.Column(), entry.FormatIndex(),
                                                     FGlobals->SST.AddCellValueString(*text))
                                 : TCell::CloneEntry(entry, sheetInfo);
                // The source cells are already in column order, so they can be appended without a
                // search. CellAdded then gets the position of each one, since AppendCell is called
                // directly here and not through PutCell.
                cells->CellAdded(cells->AppendCell(copy), copy);
            }
            cells->RowRecord = from->RowRecord.Clone();
        }
        FRows.push_back(std::move(row));
    }
}

// Rows

const TRowRecord *TCellList::ReadRowRecord(int row) const {
    TCellAndRowRecordList *list = CellRow(row);
    return list ? list->RowRecord.get() : nullptr;
}

// Access for changes: the record is taken through Mutable(), where ReadRowRecord uses get(). Code
// that has only read a record asks again here before it changes it, as SetRowAutoHeight does.
TRowRecord *TCellList::RowRecordOf(int row) const {
    TCellAndRowRecordList *list = CellRow(row);
    return list ? list->RowRecord.Mutable() : nullptr;
}

bool TCellList::HasRowRecord(int row) const {
    TCellAndRowRecordList *list = CellRow(row);
    return list && list->RowRecord;
}

// Creates the row if needed and gives it a record with the sheet's default height. An existing
// record is left untouched, so this may be called before every write.
void TCellList::EnsureRowRecord(int row) {
    if (!HasRowRecord(row))
        RowForWrite(row).RowRecord.SetPlain(DefaultRowHeight(), DefaultRowAutoHeight());
}

TRowRecord &TCellList::EnsuredRowRecord(int row) {
    EnsureRowRecord(row);
    return *RowRecordOf(row);
}

std::unique_ptr<TRowRecord> TCellList::NewDefaultRowRecord() const {
    return std::make_unique<TRowRecord>(DefaultRowHeight(), DefaultRowAutoHeight());
}

// The height is the second 16-bit word of the sheet's default height record. Without a sheet,
// without that record or with fewer than 4 bytes in it, 255 twips are used, which is 12.75 points.
int TCellList::DefaultRowHeight() const {
    const auto *record = FSheet ? dynamic_cast<const TxBaseRecord *>(FSheet->SingleRecord(ssDefaultRowHeight)) : nullptr;
    return record && record->DataLength() >= 4 ? record->UInt16At(2) : 255;
}

// Bit 0 of the first word has the opposite sense: 0x0000 answers true and 0x0001 false. Without a
// usable record the answer is false, too.
bool TCellList::DefaultRowAutoHeight() const {
    const auto *record = FSheet ? dynamic_cast<const TxBaseRecord *>(FSheet->SingleRecord(ssDefaultRowHeight)) : nullptr;
    return record && record->DataLength() >= 2 && !(record->UInt16At(0) & 0x0001);
}

// 256 is added so that a row whose options are all 0 (answer 256) can be told from a row without a
// record (answer 0).
int TCellList::GetRowOptions(int row) const {
    const TRowRecord *record = ReadRowRecord(row);
    return record ? record->Options() + 256 : 0;
}

// The cast to a byte drops the 256 that GetRowOptions adds: options 0x40 are read as 320 and are
// stored as 0x40 again. A row without a record gets one, even for options 0.
void TCellList::SetRowOptions(int row, int options) {
    EnsuredRowRecord(row).SetOptions(static_cast<std::uint8_t>(options));
}

// Three cases for the caller: -1 when the row has no record and so takes the default height, 0
// when it is hidden and hiddenAsZero is set, otherwise the stored height, which a hidden row
// keeps.
int TCellList::GetRowHeight(int row, bool hiddenAsZero) const {
    const TRowRecord *record = ReadRowRecord(row);
    if (!record)
        return -1;
    return hiddenAsZero && record->IsHidden() ? 0 : record->Height();
}

// Heights above MaxRowHeight are cut to it without an error. The custom height flag is set along
// with the height, so IsRowAutoHeight answers false from then on.
void TCellList::SetRowHeight(int row, int twips) {
    TRowRecord &record = EnsuredRowRecord(row);
    record.SetHeight(std::min(twips, MaxRowHeight));
    record.SetOptions(record.Options() | TRowRecord::CustomHeight);
}

// The two directions differ. Automatic height only clears a flag, and a row without a record
// already counts as automatic, so none is created. A fixed height needs a record to keep the flag
// in.
void TCellList::SetRowAutoHeight(int row, bool autoHeight) {
    if (autoHeight) {
        if (const TRowRecord *record = ReadRowRecord(row); record && record->HasCustomHeight())
            RowRecordOf(row)->SetOptions(record->Options() & ~TRowRecord::CustomHeight);
        return;
    }
    TRowRecord &record = EnsuredRowRecord(row);
    record.SetOptions(record.Options() | TRowRecord::CustomHeight);
}

bool TCellList::IsRowAutoHeight(int row) const {
    const TRowRecord *record = ReadRowRecord(row);
    return !record || !record->HasCustomHeight();
}

void TCellList::CollapseRowsToLevel(int row, int level, bool collapsing, int kind) {
    // A row without an outline level stays as it is.
    if (const TRowRecord *record = ReadRowRecord(row); record && record->OutlineLevel() != 0)
        RowRecordOf(row)->ApplyOutlineCollapse(level, kind, collapsing);
}

// Rows without a record are passed over. The two marks are separate flags, but the limits are
// stored once, so a call for one mark also replaces the limits set with the other.
// IsRowAutofitMarked looks at the first mark only.
void TCellList::SetRowAutofitInfo(int row, bool mark, bool secondMark, int maximum, int minimum, int addedHeight,
                                  double adjustment) {
    TRowRecord *record = RowRecordOf(row);
    if (!record)
        return;
    record->SetFlag(secondMark ? TRowRecord::SecondAutofitMark : TRowRecord::FirstAutofitMark, mark);
    record->AutofitMaximum = maximum;
    record->AutofitMinimum = minimum;
    record->AutofitAddedHeight = addedHeight;
    record->AutofitAdjustment = adjustment;
}

bool TCellList::IsRowAutofitMarked(int row) const {
    const TRowRecord *record = ReadRowRecord(row);
    return record && record->HasFlag(TRowRecord::FirstAutofitMark);
}

// endRow is exclusive. Level 0 removes levels, so rows past the end of the list need no visit and
// no records are created. For other levels each row of the range gets a record, even if that makes
// the list longer.
void TCellList::KeepRowsTogether(int firstRow, int endRow, bool replace, int level) {
    if (level == 0)
        endRow = std::min(endRow, RowCount());
    for (int row = std::max(firstRow, 0); row < endRow; ++row) {
        if (level != 0)
            EnsureRowRecord(row);
        const TRowRecord *record = ReadRowRecord(row);
        // Without replace a level can only rise: a row at level 2 keeps it when level 1 is asked
        // for, and takes 1 only with replace. Removing a level with 0 therefore needs replace as
        // well.
        if (record && record->KeepTogetherLevel != level && (replace || record->KeepTogetherLevel < level))
            RowRecordOf(row)->KeepTogetherLevel = level;
    }
}

int TCellList::GetKeepRowsTogether(int row) const {
    const TRowRecord *record = ReadRowRecord(row);
    return record ? record->KeepTogetherLevel : 0;
}

bool TCellList::HasKeepRowsTogether() const {
    for (int row = 0; row < RowCount(); ++row)
        if (GetKeepRowsTogether(row) != 0)
            return true;
    return false;
}

// Rows without a record count as level 0, so a sheet without outlined rows sets 0.
void TCellList::UpdateGutsRowLevels(TGutsRecord &guts) const {
    int highest = 0;
    for (int row = 0; row < RowCount(); ++row)
        if (const TRowRecord *record = ReadRowRecord(row))
            highest = std::max(highest, record->OutlineLevel());
    guts.SetRowLevels(highest);
}

// Gives a record to rows that hold cells but have none, as can happen when an edit brings cells
// into new rows. ComputeDimensions, BlockColumns and the writing of row records pass over rows
// without one, so such cells would be missing from the dimensions and spans.
void TCellList::EnsureRowRecordsFrom(int firstRow) {
    for (int row = std::max(firstRow, 0); row < RowCount(); ++row) {
        TCellAndRowRecordList *list = CellRow(row);
        if (list && list->Count() > 0 && !list->RowRecord)
            list->RowRecord.SetPlain(DefaultRowHeight(), DefaultRowAutoHeight());
    }
}

void TCellList::PrepareRowsForSave(int defaultHeight, int defaultOptions) {
    const bool hiddenByDefault = defaultOptions & 0x0002;
    // Runs from the bottom up, because deleting the last row makes the one above it the last. If
    // rows 3 and 4 are the final rows and have neither cells nor a record of their own, row 4 goes
    // first and then row 3.
    for (int row = RowCount() - 1; row >= 0; --row) {
        TCellAndRowRecordList *list = CellRow(row);
        if (!list)
            continue;
        if (list->Count() > 0) {
            if (!list->RowRecord)
                list->RowRecord.SetPlain(DefaultRowHeight(), DefaultRowAutoHeight());
            continue;
        }
        const TRowRecord *record = list->RowRecord.get();
        // A record that says nothing beyond the defaults need not be written. Rows with cells
        // never get here: they keep their record, or were given one above.
        if (record && !record->DiffersFromDefault(defaultHeight, hiddenByDefault))
            list->RowRecord.reset();
        // Only the last row may be deleted. An empty row in the middle keeps its slot, since the
        // index in the list is the row number.
        if (!list->RowRecord && row == RowCount() - 1)
            DeleteRow(row);
    }
}

// Writing cells

int TCellList::DefaultXF(int row, int col) const {
    if (const TRowRecord *record = ReadRowRecord(row); record && record->HasCustomFormat())
        return record->XF();
    int format = 0;
    if (FColumns && FColumns->HasColInfo(col))
        FColumns->GetColFormatInto(col, format);
    return format;
}

// Gives the record for a value. A number that fits the 4-byte RK form needs none: inlineRk is set,
// rk is filled and the result is null. Text goes into the string table of the globals, so storing
// a string requires globals. The caller hands the raw pointer on to TCell::FromRecord.
TBaseRowColRecord *TCellList::RecordForValue(const TCellValue &value, bool &inlineRk, std::uint32_t &rk) {
    inlineRk = false;
    switch (value.Kind) {
    case cvNumber:
    case cvDateTime: {
        double number = value.Number;
        // Must come before the RK attempt, so that the serial number stored counts from the 1904
        // start of the workbook in either form.
        if (value.Kind == cvDateTime && FGlobals && FGlobals->Date1904)
            number -= Date1904Offset;
        if (TryEncodeRk(number, rk)) {
            inlineRk = true;
            return nullptr;
        }
        return new TNumberRecord(number);
    }
    case cvString:
        return FGlobals->SST.AddRichString(value.RichText, FGlobals->Fonts);
    case cvBoolean:
        return TBoolErrRecord::FromBoolean(value.Number != 0).release();
    case cvError:
        return TBoolErrRecord::FromError(static_cast<int>(value.Number)).release();
    default:
        return nullptr;
    }
}

void TCellList::SetCellValue(int row, int col, std::unique_ptr<TParsedTokenList> tokens, int xf,
                             const TCellValue &value, bool keepEmptyText) {
    CheckPosition(row, col);
    // A formula can only be stored from its tokens; a value that merely calls itself a formula is
    // refused before the sheet is changed.
    if (!tokens && value.IsFormula())
        RaiseXlsAdapterError(8, {row, col, 1});
    // Done even when no cell is stored in the end, so an empty value can still leave the row with
    // a record.
    EnsureRowRecord(row);
    const int defaultXF = DefaultXF(row, col);
    TCellAndRowRecordList &list = RowForWrite(row);
    int index;
    const bool found = list.FindCol(col, index);
    // A format given by the caller comes first, then that of the cell already there, then the
    // default of the row or column. With xf -1, a cell of format 20 keeps 20 when its value
    // changes.
    const int chosen = xf >= 0 ? xf : found ? list.ItemAt(index).FormatIndex() : defaultXF;

    TCell entry;
    bool stored = true;
    if (tokens) {
        entry = TCell::FromRecord(col, chosen,
                                  new TFormulaRecord(row, col, std::move(tokens), {}, 0, false, FGlobals ? &FGlobals->Names : nullptr));
    } else {
        const bool emptyText = value.IsString() && value.RichText.Text.empty() && !keepEmptyText;
        // Nothing to show: no value, empty text that need not be kept, or a kind after cvError,
        // which relies on the order of the kinds. Such a cell is stored only for its format. If
        // the column's format is 15, setting 15 stores nothing and removes a cell already there,
        // while 17 leaves a blank cell with format 17.
        if (value.IsEmpty() || emptyText || value.Kind > cvError) {
            stored = chosen != defaultXF;
            if (stored)
                entry = TCell::MakeBlank(col, chosen);
        } else {
            bool inlineRk;
            std::uint32_t rk = 0;
            TBaseRowColRecord *record = RecordForValue(value, inlineRk, rk);
            entry = inlineRk ? TCell::MakeInlineRk(col, chosen, rk) : TCell::FromRecord(col, chosen, record);
        }
    }
    if (!stored) {
        if (found)
            list.DeleteCellAt(index);
        return;
    }
    // When the column was not found, FindCol has set index to the place where it belongs, which
    // keeps the row in column order. The row must not change between that search and this step.
    if (found)
        list.ReplaceCellAt(index, entry);
    else
        list.InsertCellAt(index, entry);
}

void TCellList::SetCellString(int row, int col, int xf, const std::u16string &text) {
    SetCellValue(row, col, nullptr, xf, TCellValue::FromText(text));
}

void TCellList::SetCellNumber(int row, int col, int xf, double value) {
    SetCellValue(row, col, nullptr, xf, TCellValue::FromNumber(value));
}

// A cell in place only changes its format, with negative numbers taken as 0. Where there is no
// cell, an empty value is set, so a blank appears only if the format differs from the default; a
// negative format then does nothing.
void TCellList::SetCellFormat(int row, int col, int xf) {
    CheckPosition(row, col);
    TCellAndRowRecordList *list = CellRow(row);
    int index;
    if (list && list->RowRecord && list->FindCol(col, index)) {
        list->SetCellXF(index, std::max(xf, 0));
        return;
    }
    if (xf >= 0)
        SetCellValue(row, col, nullptr, xf, TCellValue());
}

// Removes the cell with its format. The row and its record stay, also when this was its last cell.
void TCellList::ClearCell(int row, int col) {
    CheckPosition(row, col);
    TCellAndRowRecordList *list = CellRow(row);
    int index;
    if (list && list->FindCol(col, index))
        list->DeleteCellAt(index);
}

void TCellList::ClearFormats(const TXlsCellRange &range) {
    const int last = std::min(range.Bottom, RowCount() - 1);
    for (int row = last; row >= std::max(range.Top, 0); --row) {
        TCellAndRowRecordList *list = CellRow(row);
        if (!list)
            continue;
        // Backwards, because deleting a cell moves the later ones down by one place and a forward
        // loop would skip the next.
        for (int i = list->Count() - 1; i >= 0; --i) {
            const TCell &entry = list->ItemAt(i);
            if (!InCols(range, entry.Column()))
                continue;
            // A blank cell holds nothing but its format, so it goes altogether. A cell with
            // content falls back to the format of its row or column.
            if (entry.IsBlank())
                list->DeleteCellAt(i);
            else if (entry.IsCellRecord())
                list->SetCellXF(i, DefaultXF(row, entry.Column()));
        }
    }
}

void TCellList::CopyCell(const TCellList &source, int sourceRow, int sourceCol, int targetRow, int targetCol,
                         int copyMode, const TSheetInfo *sheetInfo) {
    if (copyMode == rcmNone)
        return;
    if (copyMode == rcmFormats) {
        CopyCellFormat(source, sourceRow, sourceCol, targetRow, targetCol);
        return;
    }
    // Read before the target is cleared. In modes other than the two that copy everything, a cell
    // that does not report CopiedWithFormulas ends the call and the target stays as it is.
    const TCell from = source.GetEntry(sourceRow, sourceCol);
    if (copyMode != rcmAll && copyMode != rcmAllCells && !from.CopiedWithFormulas())
        return;
    CheckPosition(targetRow, targetCol);
    // Comes before the tests for an empty source, so that copying an empty cell, or a blank one
    // with format 0, empties the target instead of leaving its old content.
    ClearCell(targetRow, targetCol);
    if (from.IsEmpty())
        return;
    if (from.FormatIndex() == 0 && from.IsBlank())
        return;
    TCell copy;
    auto *text = dynamic_cast<TSSTEntry *>(from.EntryRecord());
    const TFormulaRecord *formula = from.FormulaRecord();
    // Strings and formulas lean on tables of their workbook. From another workbook, a string is
    // added to the string table of this one and a formula is rebuilt with its names and function
    // cache. In the remaining cases a clone at the new column is enough.
    if (text && source.FGlobals != FGlobals)
        copy = TCell::FromRecord(targetCol, from.FormatIndex(), FGlobals->SST.AddCellValueString(*text));
    else if (formula && FGlobals && FGlobals->FunctionCache && source.FGlobals != FGlobals)
        copy = TCell::FromRecord(targetCol, from.FormatIndex(),
                                 formula->CopyForWorkbook(&FGlobals->Names, FGlobals->FunctionCache.get()).release());
    else
        copy = TCell::CloneAtColumn(from, sheetInfo, targetCol);
    // The copy is adjusted before it is stored, with the source cell as a range of one cell.
    // Copying from row 1, column 1 to row 4, column 3 passes a column offset of 2 and a row offset
    // of 3.
    AdjustCopiedEntry(copy, TXlsCellRange::Create(sourceRow, sourceCol, sourceRow, sourceCol), sourceRow, sheetInfo,
                      targetCol - sourceCol, targetRow - sourceRow);
    EnsureRowRecord(targetRow);
    RowForWrite(targetRow).PutCell(copy);
}

// A missing source cell counts as format 0. The target gets a blank cell even for 0, because
// without a cell the format of its row or column would apply. The content of an existing target
// cell is kept.
void TCellList::CopyCellFormat(const TCellList &source, int sourceRow, int sourceCol, int targetRow, int targetCol) {
    CheckPosition(targetRow, targetCol);
    const TCell from = source.GetEntry(sourceRow, sourceCol);
    const int xf = from.IsEmpty() ? 0 : from.FormatIndex();
    TCellAndRowRecordList *list = CellRow(targetRow);
    int index;
    if (!list || !list->FindCol(targetCol, index)) {
        EnsureRowRecord(targetRow);
        RowForWrite(targetRow).PutCell(TCell::MakeBlank(targetCol, xf));
        return;
    }
    if (list->ItemAt(index).FormatIndex() != xf)
        list->SetCellXF(index, xf);
}

// Reading

TCell TCellList::GetEntry(int row, int col) const {
    TCellAndRowRecordList *list = CellRow(row);
    int index;
    if (list && list->FindCol(col, index))
        return list->ItemAt(index);
    return {};
}

// With index >= 0 the cell is taken by its place in the row, and col serves only for the check and
// the error message. A negative index searches for the column. xf stays -1 when there is no cell,
// which tells it from an empty cell with a format.
TCellValue TCellList::GetCellValue(int row, int col, int index, int &xf) const {
    CheckPosition(row, col);
    xf = -1;
    TCellAndRowRecordList *list = CellRow(row);
    if (!list)
        return {};
    if (index >= 0) {
        if (index >= list->Count())
            RaiseXlsAdapterError(38, {col});
    } else if (!list->FindCol(col, index)) {
        return {};
    }
    const TCell &entry = list->ItemAt(index);
    xf = entry.FormatIndex();
    TCellValue value = entry.GetValue();
    DescribeArrayCell(entry, value);
    AddTextRuns(entry, value);
    return value;
}

// The records hold their runs as font indexes; the value carries the fonts themselves.
void TCellList::AddTextRuns(const TCell &entry, TCellValue &value) const {
    if (!value.IsString() || !FGlobals)
        return;
    TFontListFonts fonts(FGlobals->Fonts);
    TBaseRowColRecord *record = entry.EntryRecord();
    // Shared strings without runs keep the plain text that the value already has.
    if (const TSSTEntry *shared = record ? record->AsSharedString() : nullptr) {
        if (!shared->Runs().empty())
            value.RichText = TRichString::CreateFromFontIndexes(std::u16string(shared->Text()), shared->Runs(), fonts);
    } else if (const auto *rich = dynamic_cast<const TRStringRecord *>(record))
        value.RichText = rich->RichText(fonts);
}

// Fills in the block a cell belongs to when its formula points at a data table or an array. A
// table over rows 2 to 5 and columns 1 to 3 gives a span of 4 by 3. The last argument of the span
// is true only for the cell whose own formula holds the table or array record.
void TCellList::DescribeArrayCell(const TCell &entry, TCellValue &value) const {
    TFormulaRecord *formula = entry.FormulaRecord();
    int top = 0, left = 0;
    TArrayRecord *array = nullptr;
    TTableRecord *table = nullptr;
    if (formula && formula->TableTarget(top, left) && TryGetTableRecord(top, left, table)) {
        // Every cell of a data table tells the block; the top-left one is its anchor.
        value.Span = TFormulaSpan::Create(table->LastRow - table->FirstRow + 1, table->LastCol - table->FirstCol + 1,
                                          formula->TableRecord() != nullptr);
        return;
    }
    if (!formula || !formula->ExpTarget(top, left) || !TryGetArrayRecord(top, left, array))
        return;
    value.Span = TFormulaSpan::Create(array->RowCount(), array->ColCount(), formula->ArrayRecord() != nullptr);
    TFormulaTextOptions options;
    // The text is made as seen from the top-left cell of the array, not from the cell asked for,
    // so that relative references read the same in every cell of the block.
    options.CellRow = top;
    options.CellCol = left;
    value.RichText = TRichString::Create(u"{" + FormulaToText(*array->Formula, options) + u"}");
}

// -1 when there is no cell. The position is checked by GetCellValue, so one outside the sheet
// raises an error.
int TCellList::GetCellXF(int row, int col, int index) const {
    int xf;
    GetCellValue(row, col, index, xf);
    return xf;
}

TParsedTokenList *TCellList::GetCellFormulaTokens(int row, int col) const {
    return GetEntry(row, col).FormulaTokens();
}

std::shared_ptr<ITokenList> TCellList::GetFormulaTokenObjects(TExcelFile *file, int row, int col) const {
    if (row < 0 || row > MaxRowIndex)
        RaiseXlsAdapterError(37, {row});
    if (TParsedTokenList *tokens = GetCellFormulaTokens(row, col))
        return TokensToExpression(file, *tokens);
    // A cell without a formula answers with an empty token list, so the caller need not test for
    // null.
    return std::make_shared<TTokenList>(0);
}

// Rows are in column order, so the last cell of each tells its width: a last cell in column 4
// counts as 5 columns. Cells with only a format count too.
int TCellList::UsedColCount() const {
    int count = 0;
    for (const auto &row : FRows)
        if (row && row->Count() > 0)
            count = std::max(count, row->ItemAt(row->Count() - 1).Column() + 1);
    return count;
}

void TCellList::SetArrayFormula(int top, int left, int xf, const TFormula &formula,
                                std::unique_ptr<TParsedTokenList> arrayFormula) {
    const int rows = formula.Span.RowCount(), cols = formula.Span.ColCount();
    // The far corner is checked before the first cell is written, so a block reaching past the
    // sheet's limits changes nothing.
    CheckPosition(top + rows - 1, left + cols - 1);
    for (int r = top + rows - 1; r >= top; --r)
        for (int c = left + cols - 1; c >= left; --c) {
            // Each cell of the block, the top-left one included, gets a formula that only points
            // at the top-left cell, and the same cached value. The array formula itself is stored
            // once, on that cell.
            SetCellValue(r, c, TFormulaRecord::AnchorTokens(top, left, false), xf, {});
            GetEntry(r, c).FormulaRecord()->SetCachedValue(formula.Value);
        }
    TFormulaRecord *anchor = GetEntry(top, left).FormulaRecord();
    if (!anchor) // the anchor was set just above
        RaiseCoreError(0);
    // Only after the loop: SetCellValue replaces the formula record of a cell, and an array record
    // attached earlier would be lost with it.
    anchor->SetArrayRecord(TArrayRecord::CreateForRange(TArrayRecord::Id, 0, std::move(arrayFormula),
                                                        TXlsCellRange::Create(top, left, top + rows - 1, left + cols - 1),
                                                        nullptr));
}

void TCellList::SetDataTable(const TXlsCellRange &range, const TCellAddress &firstInput, int xf,
                             const TCellAddress &secondInput) {
    CheckPosition(range.Top, range.Left);
    CheckPosition(range.Bottom, range.Right);
    for (int r = range.Bottom; r >= range.Top; --r)
        for (int c = range.Right; c >= range.Left; --c)
            SetCellValue(r, c, TFormulaRecord::AnchorTokens(range.Top, range.Left, true), xf, {});
    const bool first = firstInput.HasValue(), second = secondInput.HasValue();
    // First input only: the row input bit. Second only: no bit. Both: the two-input bit. None: the
    // row input bit with both deleted bits, and -1 as the first position.
    int flags = 0;
    if (!second)
        flags |= TTableRecord::RowInputBit;
    if (first && second)
        flags |= TTableRecord::TwoInputBit;
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    if (!first && !second) {
        flags |= TTableRecord::FirstDeletedBit | TTableRecord::SecondDeletedBit;
        row1 = col1 = -1;
    } else {
        // A single input always goes into the first position, whichever of the two it is; the row
        // input bit tells them apart when GetDataTable reads them back.
        const TCellAddress &input = first ? firstInput : secondInput;
        row1 = input.Row;
        col1 = input.Col;
    }
    if (first && second) {
        row2 = secondInput.Row;
        col2 = secondInput.Col;
    }
    GetEntry(range.Top, range.Left)
        .FormulaRecord()
        ->SetTableRecord(TTableRecord::CreateFromValues(TTableRecord::DefaultId, flags, range.Top, range.Bottom,
                                                        range.Left, range.Right, row1, col1, row2, col2));
}

// The reverse of SetDataTable, but with 1-based results: rows 2 to 5 come back as 3 to 6. The
// position itself is 0-based and must be the cell that holds the table record, the top-left one.
// Anywhere else the range and both inputs come back empty.
void TCellList::GetDataTable(int row, int col, TXlsCellRange &range, TCellAddress &firstInput,
                             TCellAddress &secondInput) const {
    range = TXlsCellRange();
    firstInput.Clear();
    secondInput.Clear();
    TTableRecord *table = nullptr;
    if (!TryGetTableRecord(row, col, table))
        return;
    range = TXlsCellRange::Create(table->FirstRow + 1, table->FirstCol + 1, table->LastRow + 1, table->LastCol + 1);
    const auto set = [](TCellAddress &address, int r, int c) {
        // A negative coordinate marks an input that was deleted; its address stays without a
        // value.
        if (c >= 0 && r >= 0)
            address = TCellAddress(r + 1, c + 1);
    };
    if (table->IsTwoInput()) {
        set(firstInput, table->InputRow1, table->InputCol1);
        set(secondInput, table->InputRow2, table->InputCol2);
    } else if (table->IsRowInput()) {
        set(firstInput, table->InputRow1, table->InputCol1);
    } else {
        set(secondInput, table->InputRow1, table->InputCol1);
    }
}

// Answers false for a position outside the rows in use instead of raising an error, so
// DescribeArrayCell can follow a formula's target without checking it. Only the cell holding the
// array record succeeds, not the others of its block.
bool TCellList::TryGetArrayRecord(int row, int col, TArrayRecord *&array) const {
    array = nullptr;
    if (row < 0 || row >= RowCount() || col < 0 || col > MaxColIndex)
        return false;
    if (TFormulaRecord *formula = GetEntry(row, col).FormulaRecord())
        array = formula->ArrayRecord();
    return array != nullptr;
}

// The strict counterpart: error 37 or 38 for a position outside, measured against the rows in use,
// and 40 for a cell without a formula. The result can still be null, as TableOf also accepts a
// TKeptFormulaRecord, which is not a TFormulaRecord.
TFormulaRecord *TCellList::FormulaRecordAt(int row, int col) const {
    if (row < 0 || row >= RowCount())
        RaiseXlsAdapterError(37, {row});
    if (col < 0 || col > MaxColIndex)
        RaiseXlsAdapterError(38, {col});
    bool isFormula;
    TableOf(GetEntry(row, col), isFormula);
    if (!isFormula)
        RaiseXlsAdapterError(40);
    return GetEntry(row, col).FormulaRecord();
}

TParsedTokenList &TCellList::ArrayFormulaTokens(int row, int col) const {
    TFormulaRecord *formula = FormulaRecordAt(row, col);
    // The message names the token that points at an array anchor (ptgExp).
    constexpr int ArrayToken = 0x01;
    // The null test is needed for a TKeptFormulaRecord, which passes the check in FormulaRecordAt.
    if (!formula || !formula->ArrayRecord())
        RaiseXlsAdapterError(8, {row, col, ArrayToken});
    return *formula->ArrayRecord()->Formula;
}

bool TCellList::TryGetTableRecord(int row, int col, TTableRecord *&table) const {
    table = nullptr;
    if (row < 0 || row >= RowCount() || col < 0 || col > MaxColIndex)
        return false;
    bool isFormula;
    table = TableOf(GetEntry(row, col), isFormula);
    return table != nullptr;
}

TTableRecord &TCellList::TableRecordAt(int row, int col) const {
    if (row < 0 || row >= RowCount())
        RaiseXlsAdapterError(37, {row});
    if (col < 0 || col > MaxColIndex)
        RaiseXlsAdapterError(38, {col});
    bool isFormula;
    TTableRecord *table = TableOf(GetEntry(row, col), isFormula);
    if (!isFormula)
        RaiseXlsAdapterError(40);
    // The message names the token that points at a table (ptgTbl).
    constexpr int TableToken = 0x02;
    if (!table)
        RaiseXlsAdapterError(8, {row, col, TableToken});
    return *table;
}

// Gives two answers, because callers raise different errors for a cell that is no formula and for
// a formula without a table. isFormula is set on every path.
TTableRecord *TCellList::TableOf(const TCell &entry, bool &isFormula) {
    if (TFormulaRecord *formula = entry.FormulaRecord()) {
        isFormula = true;
        return formula->TableRecord();
    }
    auto *kept = dynamic_cast<TKeptFormulaRecord *>(entry.EntryRecord());
    isFormula = kept != nullptr;
    return kept ? kept->Table() : nullptr;
}

// Dimensions and writing

TXlsCellRange TCellList::ComputeDimensions() {
    TXlsCellRange dims;
    dims.HasValue = true;
    // Start values that any row or column replaces. Left is -1 until a column is known, and Right
    // is kept as an exclusive end until the last step. Cells in columns 2 and 5 give 2 and 6, and
    // the result is 2 to 5. A list without rows ends with top 0 and bottom -1.
    dims.Top = RowCount();
    dims.Bottom = RowCount() - 1;
    dims.Left = -1;
    dims.Right = 0;
    for (int row = 0; row < RowCount(); ++row) {
        TCellAndRowRecordList *list = CellRow(row);
        if (!list || !list->RowRecord)
            continue;
        // A row with a record counts for the top even if it has no cells; only the columns need
        // cells.
        dims.Top = std::min(dims.Top, row);
        if (list->Count() == 0)
            continue;
        const int first = list->ItemAt(0).Column();
        const int end = list->ItemAt(list->Count() - 1).Column() + 1;
        dims.Left = dims.Left < 0 ? first : std::min(dims.Left, first);
        dims.Right = std::max(dims.Right, end);
    }
    // Formatted columns belong to the used area even where they have no cells, so they can widen
    // it on both sides.
    if (FColumns) {
        const int firstFormatted = FColumns->FirstFormattedCol();
        const int lastFormatted = FColumns->LastFormattedCol();
        if (firstFormatted >= 0) {
            dims.Left = dims.Left < 0 ? firstFormatted : std::min(dims.Left, firstFormatted);
            dims.Right = std::max(dims.Right, lastFormatted + 1);
        }
    }
    if (dims.Left < 0)
        dims.Left = 0;
    if (dims.Right > 0)
        --dims.Right;
    return dims;
}

void TCellList::WriteSheetCells(IDataStream &stream, TSaveData *saveData, const TXlsCellRange &range) {
    TXlsCellRange dims = ComputeDimensions();
    if (!range.IsNull())
        dims = range;
    WriteRowsAndCells(stream, TCellSaveState{saveData, nullptr}, dims);
}

// Runs the real writer into a counter, so the size follows each change of WriteSheetCells by
// itself. The same saveData and range must be passed to both.
std::int64_t TCellList::SheetCellsSize(TSaveData *saveData, const TXlsCellRange &range) {
    TByteCounter counter;
    WriteSheetCells(counter, saveData, range);
    return counter.Count();
}

void TCellList::WriteRows(IDataStream &stream, const TCellSaveState &state, const TXlsCellRange &range) {
    TXlsCellRange dims = ComputeDimensions();
    if (!range.IsNull())
        dims = range;
    WriteRowsAndCells(stream, state, dims);
}

// First column and exclusive end over the 16 rows from top. Cells in columns 3 to 7 of one row and
// 1 to 4 of another give 1 and 8; rows without cells or without a record do not count, and if none
// is left the answer is 0 and 0.
std::pair<int, int> TCellList::BlockColumns(int top) const {
    int first = -1, end = 0;
    for (int row = top; row < std::min(top + SpanBlock, RowCount()); ++row) {
        const TCellAndRowRecordList *list = CellRow(row);
        if (!list || !list->RowRecord || list->Count() == 0)
            continue;
        first = first < 0 ? list->ItemAt(0).Column() : std::min(first, list->ItemAt(0).Column());
        end = std::max(end, list->ItemAt(list->Count() - 1).Column() + 1);
    }
    return {std::max(first, 0), end};
}

void TCellList::WriteRowsAndCells(IDataStream &stream, const TCellSaveState &state, const TXlsCellRange &dims) {
    stream.WriteRecordHeader(DimensionsRecordId, DimensionsBody);
    // The record holds exclusive ends: a bottom row of 9 is written as 10. The values are limited
    // to 65536 rows and 256 columns, which also turns the bottom of -1 of an empty list into 0.
    stream.WriteUInt32(static_cast<std::uint32_t>(std::clamp(dims.Top, 0, 0xFFFF)));
    stream.WriteUInt32(static_cast<std::uint32_t>(std::clamp(dims.Bottom + 1, 0, 0x10000)));
    stream.WriteUInt16(static_cast<std::uint16_t>(std::clamp(dims.Left, 0, 255)));
    stream.WriteUInt16(static_cast<std::uint16_t>(std::clamp(dims.Right + 1, 0, 256)));
    stream.WriteUInt16(0);

    const int last = std::min(dims.Bottom, RowCount() - 1);
    int spanBlock = -1;
    std::pair<int, int> span;
    for (int blockStart = std::max(dims.Top, 0); blockStart <= last; blockStart += RowBlock) {
        const int blockEnd = std::min(blockStart + RowBlock - 1, last);
        for (int row = blockStart; row <= blockEnd; ++row) {
            const TCellAndRowRecordList *list = CellRow(row);
            if (!list || !list->RowRecord)
                continue;
            // The span is worked out once per 16 rows. It follows the row number, not the start of
            // the block: with a top row of 5, the first block covers rows 5 to 36 and takes three
            // spans, from rows 0, 16 and 32.
            if (row / SpanBlock != spanBlock) {
                spanBlock = row / SpanBlock;
                span = BlockColumns(spanBlock * SpanBlock);
            }
            const int first = std::max(span.first, dims.Left);
            const int end = std::min(span.second, dims.Right + 1);
            // The span is cut to the columns being written. If nothing is left, the end is raised
            // to the first column: a span of 2 to 5 with a left limit of 8 is written as 8 and 8,
            // not as a negative width.
            list->RowRecord->WriteRow(stream, state, row, first, std::max(first, end));
        }
        // The cells follow only when the row records of the whole block are out, hence the second
        // loop over the same rows.
        for (int row = blockStart; row <= blockEnd; ++row)
            if (TCellAndRowRecordList *list = CellRow(row))
                list->WriteRange(stream, state, dims, row);
    }
}

// Same order as in WriteRowsAndCells, row records before cells in each block, but for the whole
// list and without dimensions. blockEnd is exclusive here.
void TCellList::WritePocketRows(TPxlStream &stream, const TCellSaveState &state) {
    for (int blockStart = 0; blockStart < RowCount(); blockStart += RowBlock) {
        const int blockEnd = std::min(blockStart + RowBlock, RowCount());
        for (int row = blockStart; row < blockEnd; ++row)
            if (const TRowRecord *record = ReadRowRecord(row))
                record->WritePocketRow(stream, row, state.PocketData);
        for (int row = blockStart; row < blockEnd; ++row)
            if (TCellAndRowRecordList *list = CellRow(row))
                list->WritePocket(stream, row, state);
    }
}

// The base class adds up the cells; the row records belong to this class and are added on top.
std::int64_t TCellList::SaveSizeAll() const {
    std::int64_t total = TBaseRowColList::SaveSizeAll();
    for (int row = 0; row < RowCount(); ++row)
        if (const TRowRecord *record = ReadRowRecord(row))
            total += record->FullSize();
    return total;
}

std::int64_t TCellList::SaveSizeInRange(const TXlsCellRange &range) const {
    return TBaseRowColList::SaveSizeInRange(range);
}

// Structural edits

void TCellList::InsertAndCopyCells(const TXlsCellRange &range, int insertMode, const TSheetInfo *sheetInfo,
                                   int copyMode, int colCopies, int rowCopies, int destCol, int destRow) {
    // The base class goes first. The column settings are copied afterwards, from where the source
    // columns then lie, and only when whole columns are inserted.
    TBaseRowColList::InsertAndCopyCells(range, insertMode, sheetInfo, copyMode, colCopies, rowCopies, destCol,
                                        destRow);
    if (FColumns && SpansFullColumns(range) && colCopies > 0 && copyMode != rcmNone) {
        TXlsCellRange source = range;
        // A source at or to the right of the insertion point has been pushed right by the new
        // columns. Two copies of columns 3 to 4 inserted at column 1 move it by 2 * 2 = 4, to
        // columns 7 to 8.
        if (source.Left >= destCol) {
            const int shift = colCopies * (range.Right - range.Left + 1);
            source.Left += shift;
            source.Right += shift;
        }
        FColumns->InsertCopies(source, destCol, sheetInfo, colCopies);
    }
    EnsureRowRecordsFrom(destRow);
}

void TCellList::RemoveRange(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo, int colCount) {
    TBaseRowColList::RemoveRange(range, rowCount, sheetInfo, colCount);
    if (rowCount > 0)
        EnsureRowRecordsFrom(range.Top);
}

// Must run while the rows to be deleted are still there, as it reads their levels. The row above
// takes the smallest level found among them: at level 2, with deleted rows at 2 and 0, it drops to
// 0. It never rises. For firstRow 0 there is no row above and nothing happens.
void TCellList::BeforeRowsDeleted(int firstRow, int count) {
    const TRowRecord *above = ReadRowRecord(firstRow - 1);
    if (!above || above->KeepTogetherLevel <= 0)
        return;
    int smallest = above->KeepTogetherLevel;
    for (int row = firstRow; row < firstRow + count && smallest > 0; ++row)
        smallest = std::min(smallest, GetKeepRowsTogether(row));
    if (smallest < above->KeepTogetherLevel)
        RowRecordOf(firstRow - 1)->KeepTogetherLevel = smallest;
}

void TCellList::MoveCells(const TXlsCellRange &range, int newTop, bool updateReferences, const TSheetInfo *sheetInfo,
                          int newLeft) {
    TBaseRowColList::MoveCells(range, newTop, updateReferences, sheetInfo, newLeft);
    // The cells may have landed in rows that had no record.
    EnsureRowRecordsFrom(newTop);
}

// Follows the chain of the formula cache instead of searching all cells; items of other types are
// passed over. The next item is read after the visit, so the visitor must not remove the formula
// it is given.
template <class F> void TCellList::ForEachFormula(F visit) {
    for (TFormulaChainRecord *item = FFormulaCache.First(); item; item = item->Next)
        if (auto *formula = dynamic_cast<TFormulaRecord *>(item))
            visit(*formula);
}

void TCellList::AdjustForMove(const TXlsCellRange &range, int newTop, const TSheetInfo *sheetInfo, int newLeft) {
    TBaseRowColList::AdjustForMove(range, newTop, sheetInfo, newLeft);
    const TRangeEditTokens tokens(sheetInfo);
    const TExcelRange moved(range.Top, range.Left, range.Bottom, range.Right);
    // All formulas of the sheet are visited, not just those in the moved range, because a formula
    // anywhere can refer to the moved cells.
    ForEachFormula([&](TFormulaRecord &formula) { formula.AdjustForMove(moved, newTop, newLeft, tokens.Info()); });
    if (FColumns && SpansFullColumns(range))
        FColumns->ShiftForMove(range, newLeft, sheetInfo);
}

void TCellList::AdjustForInsert(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo,
                                int colCount) {
    TBaseRowColList::AdjustForInsert(range, rowCount, sheetInfo, colCount);
    // With both counts 0 no reference changes, so the walk over the formulas is spared. Column
    // settings move only when whole columns are affected; an insertion limited to some rows leaves
    // them alone.
    if (rowCount != 0 || colCount != 0) {
        const TRangeEditTokens tokens(sheetInfo);
        const TExcelRange inserted(range.Top, range.Left, range.Bottom, range.Right);
        ForEachFormula(
            [&](TFormulaRecord &formula) { formula.AdjustForInsert(inserted, tokens.Info(), colCount, rowCount); });
    }
    if (FColumns && colCount != 0 && SpansFullColumns(range))
        FColumns->ShiftForInsert(range, colCount, sheetInfo);
}

// A copied formula has its references moved by the offsets; other entries are left to the base
// class. The entry is const, but the change reaches the formula record behind it, so the copy must
// have its own record by now. CopyCell therefore clones first.
void TCellList::AdjustCopiedEntry(const TCell &entry, const TXlsCellRange &source, int row,
                                  const TSheetInfo *sheetInfo, int colOffset, int rowOffset) {
    TFormulaRecord *formula = entry.FormulaRecord();
    if (!formula) {
        TBaseRowColList::AdjustCopiedEntry(entry, source, row, sheetInfo, colOffset, rowOffset);
        return;
    }
    const TRangeEditTokens tokens(sheetInfo);
    formula->OffsetForCopy(TExcelRange(source.Top, source.Left, source.Bottom, source.Right), tokens.Info(),
                           rowOffset, colOffset);
}

} // namespace sheet
