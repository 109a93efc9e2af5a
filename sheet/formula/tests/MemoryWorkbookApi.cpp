// The in-memory workbook's answers to the workbook API beyond the calculation reads: sheets, cells
// and formats, row and column records, merged cells, page breaks, hyperlinks, panes, autofilters and
// delimited-text files.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unistd.h>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Limits.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FileInPlace.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/numfmt/NumberFormat.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Decides whether AddFormat may reuse an entry, so a field added to TZvFormat has to be compared
// here too. Otherwise two formats differing in that field alone would share one index, and the
// second would be lost.
bool FormatsEqual(const TZvFormat &a, const TZvFormat &b) {
    return a.Filled == b.Filled && a.FillPattern.Pattern == b.FillPattern.Pattern &&
           a.FillPattern.FgColor == b.FillPattern.FgColor && a.FillPattern.BgColor == b.FillPattern.BgColor &&
           a.IsStyle == b.IsStyle && a.Font == b.Font && TZvBorders::Equal(a.Borders, b.Borders) &&
           a.Format == b.Format && a.HAlignment == b.HAlignment && a.VAlignment == b.VAlignment &&
           a.Locked == b.Locked && a.Hidden == b.Hidden && a.WrapText == b.WrapText && a.ShrinkToFit == b.ShrinkToFit &&
           a.Rotation == b.Rotation && a.Indent == b.Indent && a.QuotePrefix == b.QuotePrefix &&
           a.ParentStyle == b.ParentStyle && a.ReadingOrder == b.ReadingOrder;
}

// Accepts corners in either order, so the result has Top <= Bottom and Left <= Right, which
// Intersect and Inside rely on. For example (5, 4, 2, 7) gives rows 2 to 5 and columns 4 to 7.
TXlsCellRange Ordered(int r1, int c1, int r2, int c2) {
    return TXlsCellRange::Create(std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2));
}

// Bounds are inclusive, so ranges sharing one cell intersect, while ranges that merely lie side by
// side, such as columns 1 to 2 and 3 to 4, do not.
bool Intersect(const TXlsCellRange &a, const TXlsCellRange &b) {
    return a.Top <= b.Bottom && b.Top <= a.Bottom && a.Left <= b.Right && b.Left <= a.Right;
}

// Equal ranges count as inside one another, because all four comparisons allow equality.
bool Inside(const TXlsCellRange &inner, const TXlsCellRange &outer) {
    return outer.Top <= inner.Top && inner.Bottom <= outer.Bottom && outer.Left <= inner.Left &&
           inner.Right <= outer.Right;
}

std::string ToLocalPath(const std::u16string &name) {
    return Utf16ToUtf8(name);
}

} // namespace

// --- Helpers.

TMemoryWorkbook::TSheet &TMemoryWorkbook::Active() {
    // Sheet numbers start at 1 and the vector at 0, hence the subtraction below. An empty workbook
    // has no active sheet to return, so it raises an error instead of indexing the vector.
    if (FModel->Sheets.empty())
        RaiseCoreError(2);
    return FModel->Sheets[FModel->ActiveSheet - 1];
}

// Turns a 1-based sheet number into its data, raising for an empty workbook or a number out of
// range. The reference points into the Sheets vector, so inserting or erasing sheets can leave it
// dangling.
TMemoryWorkbook::TSheet &TMemoryWorkbook::SheetData(int sheet) {
    if (FModel->Sheets.empty())
        RaiseCoreError(2);
    EnsureInRange(sheet, 1, SheetCount(), zpActiveSheet);
    return FModel->Sheets[sheet - 1];
}

// The limit comes from ActiveMaxRowCount, so the same row number may pass or fail depending on the
// row limit in force.
void TMemoryWorkbook::CheckRow(int row) const {
    if (row < 1 || row > ActiveMaxRowCount())
        RaiseCoreError(3, {row});
}

void TMemoryWorkbook::CheckCol(int col) const {
    if (col < 1 || col > ActiveMaxColCount())
        RaiseCoreError(4, {col});
}

// Looks up without creating: null means the row has no record, and callers then supply their own
// default. Use RowRecord when the record is about to be written.
TMemoryWorkbook::TLineRecord *TMemoryWorkbook::FindRow(TSheet &data, int row) {
    auto it = data.Rows.find(row);
    return it == data.Rows.end() ? nullptr : &it->second;
}

TMemoryWorkbook::TLineRecord *TMemoryWorkbook::FindCol(TSheet &data, int col) {
    auto it = data.Cols.find(col);
    return it == data.Cols.end() ? nullptr : &it->second;
}

// Creates a default record when the row has none, after checking the row so that an invalid number
// leaves no entry in the map. Readers use FindRow, because a record created by a mere query would
// count as a set row afterwards.
TMemoryWorkbook::TLineRecord &TMemoryWorkbook::RowRecord(TSheet &data, int row) {
    CheckRow(row);
    return data.Rows[row];
}

// The column counterpart of RowRecord. A record created here also stops ColumnBlocks from treating
// the column as a gap.
TMemoryWorkbook::TLineRecord &TMemoryWorkbook::ColRecord(TSheet &data, int col) {
    CheckCol(col);
    return data.Cols[col];
}

// --- Sheets.

void TMemoryWorkbook::SetActiveSheet(int sheet) {
    // Called for its range check alone. It raises before the Selected flags or ActiveSheet are
    // touched.
    SheetData(sheet);
    // A clone reads its own sheets without changing which one the workbook shows.
    if (!SharesModel())
        for (int s = 1; s <= SheetCount(); ++s)
            FModel->Sheets[s - 1].Selected = s == sheet;
    FModel->ActiveSheet = sheet;
}

// Adds the result of each comparison, which counts as 1 when true and 0 when false.
int TMemoryWorkbook::VeryHiddenSheetCount() {
    int n = 0;
    for (int s = 1; s <= SheetCount(); ++s)
        n += SheetVisibilityAt(s) == svVeryHidden;
    return n;
}

void TMemoryWorkbook::SetFirstVisibleSheetTab(int sheet) {
    EnsureInRange(sheet, 1, SheetCount(), zpFirstSheetVisible);
    FModel->FirstVisibleTab = sheet;
}

// The default-colour flag outranks the stored colour, so GridColor matters only while
// swoDefaultGridColor is clear. SetGridLineColor keeps the two in step.
TExcelColor TMemoryWorkbook::GridLineColor() {
    return (Active().Settings.WindowOptions & swoDefaultGridColor) ? TExcelColor::Automatic()
                                                                   : Active().Settings.GridColor;
}

void TMemoryWorkbook::SetGridLineColor(TExcelColor color) {
    TSheetSettings &settings = Active().Settings;
    settings.GridColor = color;
    // Automatic is expressed by the flag rather than by the colour. Without clearing the flag for
    // other colours, GridLineColor would go on answering Automatic.
    if (color == TExcelColor::Automatic())
        settings.WindowOptions |= swoDefaultGridColor;
    else
        settings.WindowOptions &= ~swoDefaultGridColor;
}

// The test for sheets comes first and short-circuits, so a workbook without sheets answers false
// and its window options are not asked for.
bool TMemoryWorkbook::HideZeroValues() {
    return !FModel->Sheets.empty() && (SheetWindowOptions() & swoShowZeros) == 0;
}

void TMemoryWorkbook::SetSheetWindowOptions(int bits) {
    int &options = Active().Settings.WindowOptions;
    // Takes the bits inside the mask from the caller and keeps the rest as stored, so flags
    // outside the mask, whatever the caller passes, cannot be changed this way.
    options = (options & ~SheetWindowOptionsMask) | (bits & SheetWindowOptionsMask);
}

void TMemoryWorkbook::SetWorkbookWindowOptions(int bits) {
    int &options = FModel->WorkbookWindowOptions;
    // Unlike the sheet version this uses two masks: one picks the stored bits that survive, the
    // other the bits accepted from the caller. A stored bit outside WorkbookWindowOptionsKept is
    // dropped unless the caller passes it within WorkbookWindowOptionsMask.
    options = (options & WorkbookWindowOptionsKept) | (bits & WorkbookWindowOptionsMask);
}

int TMemoryWorkbook::ActiveSheetTableCount() {
    int n = 0;
    for (const TTableEntry &t : FModel->Tables)
        n += t.Sheet == ActiveSheet();
    return n;
}

// Several external sheet entries can name the same file, so each file is listed once, in order of
// first appearance. That order gives the 1-based index used by ExternalBookName and
// SetExternalBookName.
std::vector<std::u16string> TMemoryWorkbook::ExternalBooks() {
    std::vector<std::u16string> books;
    for (const TExternSheet &e : FModel->ExternSheets)
        if (e.IsExternal && std::find(books.begin(), books.end(), e.File) == books.end())
            books.push_back(e.File);
    return books;
}

int TMemoryWorkbook::ExternalBookCount() {
    return static_cast<int>(ExternalBooks().size());
}

std::u16string TMemoryWorkbook::ExternalBookName(int index) {
    std::vector<std::u16string> books = ExternalBooks();
    EnsureInRange(index, 1, static_cast<int>(books.size()), zpIndex);
    return books[index - 1];
}

// Renames the file in all external entries that share it, not just the first. Giving a book the
// name of another one makes the two count as a single book from then on, which shifts the indexes
// after it.
void TMemoryWorkbook::SetExternalBookName(int index, std::u16string fileName) {
    // Held as a copy, because the loop overwrites the very strings it compares with.
    std::u16string old = ExternalBookName(index);
    for (TExternSheet &e : FModel->ExternSheets)
        if (e.IsExternal && e.File == old)
            e.File = fileName;
    Changed();
}

// --- Protection and properties.

void TMemoryWorkbook::SetOpenPassword(std::u16string_view password, bool readOnlyRecommended, std::u16string user) {
    // An empty password removes the whole reservation: the recommendation and the user name are
    // cleared too, whatever the other two arguments say.
    if (password.empty()) {
        FModel->ReservationPassword.Clear();
        FModel->ReadOnlyRecommended = false;
        FModel->ReservationUser.clear();
        return;
    }
    FModel->ReservationPassword.Set(password);
    FModel->ReadOnlyRecommended = readOnlyRecommended;
    FModel->ReservationUser = std::move(user);
}

// An empty password clears the stored one, but the options are still applied, so a workbook can be
// protected without a password.
void TMemoryWorkbook::ProtectWorkbook(std::u16string_view password, int options) {
    if (password.empty())
        FModel->WorkbookPassword.Clear();
    else
        FModel->WorkbookPassword.Set(password);
    SetWorkbookProtectionOptions(options);
}

void TMemoryWorkbook::ProtectSharedWorkbook(std::u16string_view password, TSharedWorkbookProtectionOptions options) {
    if (password.empty())
        FModel->SharedPassword.Clear();
    else
        FModel->SharedPassword.Set(password);
    SetSharedWorkbookProtectionOptions(options);
}

// Follows the same rule as ProtectWorkbook, on the active sheet: an empty password clears the
// stored one and the protection options are set either way.
void TMemoryWorkbook::ProtectActiveSheet(std::u16string_view password, const TSheetProtectionOptions &options) {
    TSheetSettings &settings = Active().Settings;
    if (password.empty())
        settings.Password.Clear();
    else
        settings.Password.Set(password);
    SetActiveSheetProtectionOptions(options);
}

TProtectedRange TMemoryWorkbook::ProtectedRange(int index) {
    EnsureInRange(index, 1, ProtectedRangeCount(), zpIndex);
    return Active().ProtectedRanges[index - 1];
}

void TMemoryWorkbook::DeleteProtectedRange(int index) {
    EnsureInRange(index, 1, ProtectedRangeCount(), zpIndex);
    Active().ProtectedRanges.erase(Active().ProtectedRanges.begin() + (index - 1));
}

// A property that was not set reads as empty text. The setter erases on empty text, so the map
// holds no empty entries from it and the two states look the same to callers.
std::u16string TMemoryWorkbook::StandardDocumentProperty(int propertyId) {
    auto it = FModel->StandardProperties.find(propertyId);
    return it == FModel->StandardProperties.end() ? std::u16string() : it->second;
}

void TMemoryWorkbook::SetStandardDocumentProperty(int propertyId, std::u16string text) {
    if (text.empty())
        FModel->StandardProperties.erase(propertyId);
    else
        FModel->StandardProperties[propertyId] = std::move(text);
}

// Names are matched with the same comparison mode as in SetCustomDocumentProperty, so a property
// can be found under any spelling that would have replaced it. A missing name gives the Empty
// value, not an error.
TDocumentCustomProperty TMemoryWorkbook::CustomDocumentProperty(std::u16string_view name) {
    for (const TDocumentCustomProperty &p : FModel->CustomProperties)
        if (StrEqualsByMode(p.Name, name, 5))
            return p;
    return TDocumentCustomProperty::Empty();
}

void TMemoryWorkbook::SetCustomDocumentProperty(const TDocumentCustomProperty &property) {
    for (TDocumentCustomProperty &p : FModel->CustomProperties)
        if (StrEqualsByMode(p.Name, property.Name, 5)) {
            // Replaces the whole property in its place, including the spelling of its name, so the
            // order reported by CustomDocumentPropertyNames does not change.
            p = property;
            return;
        }
    FModel->CustomProperties.push_back(property);
}

std::vector<std::u16string> TMemoryWorkbook::CustomDocumentPropertyNames() {
    std::vector<std::u16string> names;
    for (const TDocumentCustomProperty &p : FModel->CustomProperties)
        names.push_back(p.Name);
    return names;
}

// The result tells whether original bytes are held. On false the caller's buffer is emptied, so
// nothing from an earlier use is left in it.
bool TMemoryWorkbook::OriginalFileBytes(TBytes &bytes) {
    if (!FModel->OriginalBytes) {
        bytes.clear();
        return false;
    }
    bytes = *FModel->OriginalBytes;
    return true;
}

// Takes a detached snapshot that PasteSheet can write into this or another workbook. Sheet shape
// is copied field by field, while cells and data tables go into lists of their own, because they
// have to be entered again through the setters of the target. A new field of TSheet is not carried
// over until it is added here and in PasteSheet.
TMemoryWorkbook::TSheetCopy TMemoryWorkbook::CopyOfSheet(int sheet) {
    const TSheet &source = SheetData(sheet);
    TSheetCopy copy;
    TSheet &shape = copy.Shape;
    shape.Name = source.Name;
    shape.HiddenRows = source.HiddenRows;
    shape.HiddenCols = source.HiddenCols;
    shape.CellFormats = source.CellFormats;
    shape.Rows = source.Rows;
    shape.Cols = source.Cols;
    shape.Settings = source.Settings;
    shape.Merged = source.Merged;
    shape.RowBreaks = source.RowBreaks;
    shape.ColBreaks = source.ColBreaks;
    shape.Hyperlinks = source.Hyperlinks;
    shape.Selection = source.Selection;
    std::copy(std::begin(source.Panes), std::end(source.Panes), std::begin(shape.Panes));
    shape.Frozen = source.Frozen;
    shape.AutoFilter = source.AutoFilter;
    for (const TDataTable &table : FModel->DataTables)
        if (table.Sheet == sheet)
            copy.DataTables.push_back(table);
    // Cells within a data table's range are left out of the cell list, since PasteSheet rebuilds
    // the table with SetDataTable.
    auto inTable = [&](int row, int col) {
        for (const TDataTable &table : copy.DataTables)
            if (table.Range.Contains(row, col))
                return true;
        return false;
    };
    // RowCols holds the used columns of each row, with row 1 at index 0, so empty cells are not
    // visited.
    for (std::size_t r = 0; r < source.RowCols.size(); ++r)
        for (int c : source.RowCols[r]) {
            int row = static_cast<int>(r + 1), format;
            if (!inTable(row, c))
                copy.Cells.push_back({row, c, ReadCellOnSheet(sheet, row, c, format)});
        }
    return copy;
}

// Overwrites the sheet with the snapshot but keeps the name it already has, which
// InsertSheetCopies has made unique. The order matters: shape and formats first, then cells, then
// the data tables over the finished cells.
void TMemoryWorkbook::PasteSheet(const TSheetCopy &copy, TMemoryWorkbook &from, int sheet) {
    TSheet &target = FModel->Sheets[sheet - 1];
    // Saved before the sheet is reset to a blank one, which would wipe it.
    std::u16string name = target.Name;
    target = TSheet();
    const TSheet &shape = copy.Shape;
    target.Name = name;
    target.HiddenRows = shape.HiddenRows;
    target.HiddenCols = shape.HiddenCols;
    target.Rows = shape.Rows;
    target.Cols = shape.Cols;
    target.Settings = shape.Settings;
    target.Merged = shape.Merged;
    target.RowBreaks = shape.RowBreaks;
    target.ColBreaks = shape.ColBreaks;
    target.Hyperlinks = shape.Hyperlinks;
    target.Selection = shape.Selection;
    std::copy(std::begin(shape.Panes), std::end(shape.Panes), std::begin(target.Panes));
    target.Frozen = shape.Frozen;
    target.AutoFilter = shape.AutoFilter;
    // Formats of another workbook are added to this one's.
    auto format = [&](int index) { return &from == this || index < 0 ? index : AddFormat(from.FormatAt(index)); };
    for (const auto &[cell, index] : shape.CellFormats)
        target.CellFormats[cell] = format(index);
    for (auto *records : {&target.Rows, &target.Cols})
        for (auto &[at, record] : *records)
            record.Format = format(record.Format);
    // Formulas are parsed again for their new sheet.
    for (const TSheetCopy::TCell &cell : copy.Cells) {
        if (cell.Value.Kind == cvFormula)
            SetFormula(sheet, cell.Row, cell.Col, cell.Value.RichText.Text);
        else
            SetCell(sheet, cell.Row, cell.Col, cell.Value);
    }
    for (const TDataTable &table : copy.DataTables)
        SetDataTable(sheet, table.Range, table.RowInput, table.ColInput);
}

// Source sheet 0 inserts blank sheets; a positive number copies that sheet from source, or from
// this workbook when source is null. A source that is not an in-memory workbook is refused. All
// ranges are checked before the first sheet is inserted.
void TMemoryWorkbook::InsertSheetCopies(int sourceSheet, int insertBefore, int count, TExcelFile *source) {
    TMemoryWorkbook *sourceBook = source ? dynamic_cast<TMemoryWorkbook *>(source) : this;
    if (!sourceBook)
        RaiseCoreError(60);
    EnsureInRange(sourceSheet, 0, sourceBook->SheetCount(), zpSheetFrom);
    // One past the last sheet is allowed and appends.
    EnsureInRange(insertBefore, 1, SheetCount() + 1, zpSheetDest);
    EnsureInRange(count, 1, 65531 - SheetCount(), zpSheetCount);
    // Taken before sheets are inserted, which may move the source.
    std::unique_ptr<TSheetCopy> copy;
    if (sourceSheet > 0)
        copy = std::make_unique<TSheetCopy>(sourceBook->CopyOfSheet(sourceSheet));
    for (int i = 0; i < count; ++i) {
        int at = insertBefore - 1 + i;
        std::u16string name;
        if (copy) {
            // Tries suffixes from 2 upwards until no sheet has the name. Copying "Data" twice
            // gives "Data (2)" and "Data (3)", since the first copy already exists when the second
            // is named.
            for (int n = 2; name.empty() || SheetIndexByName(name, false) > 0; ++n)
                name = copy->Shape.Name + u" (" + IntToString(n) + u")";
        } else
            for (int n = SheetCount() + 1; name.empty() || SheetIndexByName(name, false) > 0; ++n)
                name = u"Sheet" + IntToString(n);
        FModel->Sheets.insert(FModel->Sheets.begin() + at, TSheet());
        FModel->Sheets[at].Name = name;
        if (copy)
            PasteSheet(*copy, *sourceBook, at + 1);
        // Keeps the same sheet active when copies land at or before it. With sheet 2 active,
        // inserting one before sheet 1 makes it 3. The count test leaves the number alone when the
        // first sheet goes into an empty workbook.
        if (FModel->ActiveSheet >= at + 1 && SheetCount() > 1)
            ++FModel->ActiveSheet;
    }
    Changed();
}

// Keeps the sheet's name and settings, which include its password and window options. Contents,
// formats, row and column records, merges, breaks, links and panes go with the blank sheet.
void TMemoryWorkbook::ClearActiveSheet() {
    TSheet &data = Active();
    std::u16string name = data.Name;
    TSheetSettings settings = data.Settings;
    data = TSheet();
    data.Name = name;
    data.Settings = settings;
    Changed();
}

void TMemoryWorkbook::RemoveSheets(int sheet, int count) {
    SheetData(sheet);
    // The upper limit is the number of sheets from this one to the end. With 5 sheets and sheet 4
    // given, at most 2 can be removed.
    EnsureInRange(count, 1, SheetCount() - sheet + 1, zpSheetCount);
    FModel->Sheets.erase(FModel->Sheets.begin() + (sheet - 1), FModel->Sheets.begin() + (sheet - 1 + count));
    if (FModel->ActiveSheet > SheetCount())
        FModel->ActiveSheet = std::max(1, SheetCount());
    else if (FModel->ActiveSheet > sheet)
        FModel->ActiveSheet = std::max(sheet, FModel->ActiveSheet - count);
    // The inner maximum keeps the upper bound at 1 or more even when no sheets remain, because
    // std::clamp requires that its bounds are not reversed.
    FModel->FirstVisibleTab = std::clamp(FModel->FirstVisibleTab, 1, std::max(1, SheetCount()));
    Changed();
}

// --- Workbook settings.

void TMemoryWorkbook::SetDates1904(bool value) {
    FModel->Dates1904 = value;
    Changed();
}

// The mode can be set only while the workbook has no sheets. CreateEmptyWorkbook carries it over
// to the new model, so it has to be chosen before sheets are made.
void TMemoryWorkbook::SetRecalcMode(int mode) {
    if (SheetCount() > 0)
        RaiseCoreError(59);
    FModel->RecalcMode = mode;
}

// Returns whether a recalculation ran at once, which needs both a true value and the mode that
// recalculates on every change. Stamp and caches are renewed in either case, even when the mark is
// being taken off.
bool TMemoryWorkbook::MarkNeedsRecalc(bool value) {
    FModel->NeedsRecalc = value;
    ++FModel->Stamp;
    InvalidateCalcCaches();
    if (value && FModel->RecalcMode == rmOnEveryChange) {
        Recalc();
        return true;
    }
    return false;
}

void TMemoryWorkbook::Recalc(bool force) {
    if (force || FModel->NeedsRecalc)
        Recalc();
}

// Prepares the sheets once for a run of RecalcCell calls, which then skip their own preparation
// while the flag is set.
void TMemoryWorkbook::BeginCellRecalcSeries() {
    PrepareSheetsForRecalc();
    FModel->InCellRecalcSeries = true;
}

// Outside a series, preparation is repeated per call when forced or when a recalculation is due.
// The value is then read through GetCell, and a position without a cell gives an empty value.
void TMemoryWorkbook::RecalcCell(int sheet, int row, int col, TCellValue &value, bool force) {
    CheckRow(row);
    CheckCol(col);
    if ((force || FModel->NeedsRecalc) && !FModel->InCellRecalcSeries)
        PrepareSheetsForRecalc();
    TCell cell = FindCell(sheet, row, col);
    value = cell.View ? GetCell(sheet, row, col) : TCellValue();
}

// --- Files.

void TMemoryWorkbook::CreateEmptyWorkbook(int sheetCount, TExcelFileFormat) {
    auto model = std::make_shared<TModel>();
    // Read from the old model, so it has to happen before FModel is replaced.
    model->RecalcMode = FModel->RecalcMode; // a setting of the object, not of the file
    // Format 0 and font 0 have to exist before anything else is done with the model: FormatAt and
    // FontAt fall back to them for indexes out of range, and format 0 is also the format of the
    // Normal style.
    model->Formats.push_back(TExcelFile::FormatByIndex(0));
    model->Fonts.push_back(model->Formats[0].Font);
    model->FileName.clear();
    // Replaces this object's model instead of emptying it, so any other holder of the shared
    // pointer keeps the old contents.
    FModel = model;
    for (int i = 1; i <= sheetCount; ++i)
        AddSheet(u"Sheet" + IntToString(i));
    InvalidateCalcCaches();
}

void TMemoryWorkbook::AfterRead() {
    FModel->NeedsRecalc = FModel->RecalcOnLoad;
    if (FModel->RecalcMode == rmManual)
        Recalc();
    TVirtualCellEndReadingEventArgs args;
    RaiseVirtualCellEndReading(args);
}

void TMemoryWorkbook::ParseDelimited(std::u16string_view text, char16_t delimiter, int firstRow, int firstCol,
                                     const std::vector<int> *columnFormats) {
    int row = firstRow, col = firstCol;
    std::size_t i = 0, n = text.size();
    auto put = [&](std::u16string field, bool quoted) {
        // Column formats count from the first imported column, not from column 1. With firstCol 3,
        // a field in column 4 uses the second entry. Fields beyond the list get -1, which leaves
        // the format alone.
        int column = col - firstCol + 1;
        int format = columnFormats && column <= static_cast<int>(columnFormats->size()) ? (*columnFormats)[column - 1]
                                                                                        : -1;
        double number;
        // Quotes force text: "007" in quotes keeps its zeros, while a bare 007 goes through number
        // parsing. Empty fields write nothing but still advance the column below.
        if (!quoted && !field.empty() && TryParseNumber(field, false, number))
            WriteCellValueOnSheet(1, row, col, format, TCellValue::FromNumber(number));
        else if (!field.empty())
            WriteCellValueOnSheet(1, row, col, format, TCellValue::FromString(std::move(field)));
        ++col;
    };
    while (i < n) {
        std::u16string field;
        bool quoted = false;
        if (text[i] == u'"') {
            quoted = true;
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    // Two quotes in a row stand for one quote inside the field; a single quote
                    // ends the quoted part. Delimiters and line breaks before that end belong to
                    // the field.
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        }
        // After a closing quote this picks up any characters before the next delimiter, so "ab"cd
        // becomes the one field abcd and still counts as quoted.
        while (i < n && text[i] != delimiter && text[i] != u'\r' && text[i] != u'\n')
            field += text[i++];
        put(std::move(field), quoted);
        if (i < n && text[i] == delimiter) {
            ++i;
            // A delimiter at the very end is followed by one more, empty field, which the outer
            // loop would not reach because no text is left.
            if (i == n)
                put(u"", false);
            continue;
        }
        // Accepts CR LF, a lone CR or a lone LF as one line end. A blank line therefore moves down
        // exactly one row.
        if (i < n && text[i] == u'\r')
            ++i;
        if (i < n && text[i] == u'\n')
            ++i;
        ++row;
        col = firstCol;
    }
}

void TMemoryWorkbook::ImportText(std::u16string_view text, char16_t delimiter, int firstRow, int firstCol,
                                 const std::vector<int> *columnFormats) {
    // The position is checked before the sheets are cleared, so a bad one leaves the workbook as
    // it was.
    CheckRow(firstRow);
    CheckCol(firstCol);
    // The sheets go; the formats stay, as the column formats refer to them.
    FModel->Sheets.clear();
    FModel->ActiveSheet = 1;
    FModel->FirstVisibleTab = 1;
    AddSheet(u"Sheet1");
    ParseDelimited(text, delimiter, firstRow, firstCol, columnFormats);
}

// Reads from the stream's current position to its end, so text may follow other data already
// consumed. The whole remainder is held in memory before it is decoded.
void TMemoryWorkbook::ReadTextStream(TStream &stream, const TEncoding *encoding, bool detectByteOrderMarks,
                                     char16_t delimiter, int firstRow, int firstCol,
                                     const std::vector<int> *columnFormats) {
    TBytes bytes(static_cast<std::size_t>(std::max<std::int64_t>(0, stream.Size() - stream.Position())));
    if (!bytes.empty())
        ReadFully(stream, bytes.data(), static_cast<std::int64_t>(bytes.size()));
    std::span<const std::uint8_t> data(bytes);
    static const TUnicodeEncoding utf16;
    const TEncoding *use = &EncodingOrUtf8(encoding);
    // A byte order mark overrides the encoding passed in, and is cut off so that it does not
    // become part of the first field. Only the UTF-8 and little-endian UTF-16 marks are
    // recognised; without one, the caller's encoding or UTF-8 applies.
    if (detectByteOrderMarks) {
        if (data.size() >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
            use = &EncodingOrUtf8(nullptr);
            data = data.subspan(3);
        } else if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
            use = &utf16;
            data = data.subspan(2);
        }
    }
    ImportText(use->GetString(data), delimiter, firstRow, firstCol, columnFormats);
}

void TMemoryWorkbook::ReadWorkbookStream(TStream &stream, int fileFormat, char16_t delimiter, int firstRow,
                                         int firstCol, const std::vector<int> *columnFormats, int,
                                         const TEncoding *encoding, bool detectByteOrderMarks) {
    // Only delimited text is kept without a file-format layer: the binary and package formats need
    // the workbook of the file layers.
    if (fileFormat != ffText)
        RaiseXlsAdapterError(65);
    ReadTextStream(stream, encoding, detectByteOrderMarks, delimiter, firstRow, firstCol, columnFormats);
    // A stream has no name, so any previous one is dropped. ReadWorkbookFile sets the name itself
    // once this call has returned.
    FModel->FileName.clear();
    FModel->LoadedFileFormat = ffText;
    AfterRead();
}

void TMemoryWorkbook::ReadWorkbookFile(const std::u16string &fileName, int fileFormat, char16_t delimiter,
                                       int firstRow, int firstCol, const std::vector<int> *columnFormats,
                                       int textImportOption, const TEncoding *encoding, bool detectByteOrderMarks) {
    // Opened before the workbook is touched, so a failure to open leaves the current contents. An
    // automatic format is read as text, since that is the one format ReadWorkbookStream accepts.
    TFileStream stream(ToLocalPath(fileName), false);
    ReadWorkbookStream(stream, fileFormat == ffAutomatic ? ffText : fileFormat, delimiter, firstRow, firstCol,
                       columnFormats, textImportOption, encoding, detectByteOrderMarks);
    FModel->FileName = fileName;
}

// Writes the rectangle from cell 1,1 to the last used row and column of the active sheet, so all
// lines have the same number of fields and unused cells give empty ones. The last line ends with
// CR LF too.
std::u16string TMemoryWorkbook::ExportText(char16_t delimiter) {
    std::u16string out;
    int sheet = ActiveSheet();
    int rows = RowCount(), cols = ColCountCells();
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= cols; ++c) {
            if (c > 1)
                out += delimiter;
            int format;
            TCellValue value = ReadCellOnSheet(sheet, r, c, format);
            // Numbers and dates go out as plain invariant numbers rather than as displayed. A date
            // cell thus gives its serial number, and the text does not depend on the locale.
            std::u16string text = value.Kind == cvNumber || value.Kind == cvDateTime
                                      ? FloatToTextInvariant(value.Number)
                                      : value.ToString();
            // Quotes a field just when it holds the delimiter, a quote or a line break, doubling
            // its inner quotes: a"b is written as "a""b". ParseDelimited undoes this on reading.
            if (text.find_first_of(std::u16string{delimiter, u'"', u'\r', u'\n'}) != std::u16string::npos) {
                std::u16string quoted = u"\"";
                for (char16_t ch : text) {
                    if (ch == u'"')
                        quoted += u'"';
                    quoted += ch;
                }
                text = quoted + u"\"";
            }
            out += text;
        }
        out += u"\r\n";
    }
    return out;
}

void TMemoryWorkbook::WriteTextStream(TStream &stream, const TEncoding *encoding, char16_t delimiter) {
    const TEncoding &use = EncodingOrUtf8(encoding);
    // The encoding's preamble, if it has one, goes first, so that ReadTextStream can recognise the
    // encoding from the mark.
    TBytes bytes = use.Preamble();
    TBytes body = use.GetBytes(ExportText(delimiter));
    bytes.insert(bytes.end(), body.begin(), body.end());
    WriteFully(stream, bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TMemoryWorkbook::WriteWorkbookStream(TStream &stream, int fileFormat, const TEncoding *encoding,
                                          char16_t delimiter) {
    // An automatic format is resolved to the configured default, or failing that to the format
    // last loaded. The checks below then see the result rather than the automatic value.
    if (fileFormat == ffAutomatic)
        fileFormat = DefaultFileFormat != ffAutomatic ? DefaultFileFormat : FModel->LoadedFileFormat;
    if (fileFormat == ffXlsm && StrictXml())
        RaiseCoreError(204);
    if (fileFormat != ffText)
        RaiseXlsAdapterError(65);
    WriteTextStream(stream, encoding, delimiter);
}

void TMemoryWorkbook::WriteWorkbookFile(const std::u16string &fileName, int fileFormat, const TEncoding *encoding,
                                        char16_t delimiter) {
    if (fileFormat == ffAutomatic) {
        // For files the extension decides first; the default format and then the loaded one are
        // used only when the extension says nothing. An explicit format passed by the caller is
        // not overridden by the extension.
        fileFormat = FileFormatFromExtension(fileName);
        if (fileFormat == ffAutomatic)
            fileFormat = DefaultFileFormat != ffAutomatic ? DefaultFileFormat : FModel->LoadedFileFormat;
    }
    bool keepTemplate = FModel->TemplateFile;
    // The template flag follows the target's extension during the write and is put back
    // afterwards, whether the write succeeds or throws. Saving a template copy does not turn the
    // open workbook into one.
    FModel->TemplateFile = IsTemplateExtension(fileName);
    try {
        WriteFileInPlace(fileName, AllowOverwritingFiles,
                         [&](TStream &stream) { WriteWorkbookStream(stream, fileFormat, encoding, delimiter); });
    } catch (...) {
        FModel->TemplateFile = keepTemplate;
        throw;
    }
    FModel->TemplateFile = keepTemplate;
    // Reached only when the write succeeded, so a failed save leaves the workbook under its old
    // name.
    FModel->FileName = fileName;
}

// --- Page breaks and keep-together levels.

void TMemoryWorkbook::InsertRowPageBreak(int row, int) {
    CheckRow(row);
    Active().RowBreaks.insert(row);
}

void TMemoryWorkbook::InsertColPageBreak(int col, int) {
    CheckCol(col);
    Active().ColBreaks.insert(col);
}

void TMemoryWorkbook::ClearPageBreaks() {
    Active().RowBreaks.clear();
    Active().ColBreaks.clear();
}

// Without force the level can only rise, with force it is set. A row at level 2 stays at 2 for an
// unforced 1 and drops to 1 for a forced one. Clearing with level 0 therefore needs force.
void TMemoryWorkbook::KeepRowsTogether(int firstRow, int lastRow, bool force, int level) {
    EnsureInRange(level, 0, std::numeric_limits<int>::max(), zpLevel);
    TSheet &data = Active();
    // Clearing has nothing to do beyond the last row with cells or a record, so a request for the
    // whole sheet is cut short there. Rows without a record are skipped below rather than given an
    // empty one.
    if (level == 0)
        lastRow = std::min(lastRow, std::max(RowCount(), data.Rows.empty() ? 0 : data.Rows.rbegin()->first));
    for (int r = firstRow; r <= lastRow; ++r) {
        TLineRecord *existing = FindRow(data, r);
        if (level == 0 && !existing)
            continue;
        TLineRecord &record = existing ? *existing : RowRecord(data, r);
        record.KeepLevel = force ? level : std::max(record.KeepLevel, level);
    }
}

// Works like KeepRowsTogether, with the same force and level 0 rules, bounded by the last column
// that has cells or a record.
void TMemoryWorkbook::KeepColsTogether(int firstCol, int lastCol, bool force, int level) {
    EnsureInRange(level, 0, std::numeric_limits<int>::max(), zpLevel);
    TSheet &data = Active();
    if (level == 0)
        lastCol = std::min(lastCol, std::max(ColCountCells(), data.Cols.empty() ? 0 : data.Cols.rbegin()->first));
    for (int c = firstCol; c <= lastCol; ++c) {
        TLineRecord *existing = FindCol(data, c);
        if (level == 0 && !existing)
            continue;
        TLineRecord &record = existing ? *existing : ColRecord(data, c);
        record.KeepLevel = force ? level : std::max(record.KeepLevel, level);
    }
}

int TMemoryWorkbook::RowKeepTogetherLevel(int row) {
    TLineRecord *record = FindRow(Active(), row);
    return record ? record->KeepLevel : 0;
}

int TMemoryWorkbook::ColKeepTogetherLevel(int col) {
    TLineRecord *record = FindCol(Active(), col);
    return record ? record->KeepLevel : 0;
}

// Looks at the level and not just at the presence of a record, because rows have records for
// heights, formats and other reasons as well.
bool TMemoryWorkbook::HasRowsKeptTogether() {
    for (const auto &[row, record] : Active().Rows)
        if (record.KeepLevel != 0)
            return true;
    return false;
}

bool TMemoryWorkbook::HasColsKeptTogether() {
    for (const auto &[col, record] : Active().Cols)
        if (record.KeepLevel != 0)
            return true;
    return false;
}

// Replaces whatever the column holds in rows 1 to the last used row. The row count is taken once,
// before writing starts.
void TMemoryWorkbook::WriteRowKeepLevelsToColumn(int col, int formatIndex) {
    for (int r = 1, n = RowCount(); r <= n; ++r)
        WriteCellInteger(r, col, formatIndex, RowKeepTogetherLevel(r));
}

void TMemoryWorkbook::WriteColKeepLevelsToRow(int row, int formatIndex) {
    for (int c = 1, n = ColCountCells(); c <= n; ++c)
        WriteCellInteger(row, c, formatIndex, ColKeepTogetherLevel(c));
}

// --- Cells.

TCellValue TMemoryWorkbook::ReadCell(int row, int col, int &formatIndex) {
    return ReadCellOnSheet(ActiveSheet(), row, col, formatIndex);
}

// The position counts the used cells in the row, not columns. When there is no such cell, the
// result is an empty value with format index -1.
TCellValue TMemoryWorkbook::ReadCellByPosition(int sheet, int row, int position, int &formatIndex) {
    int col = ColFromPositionInRowOnSheet(sheet, row, position);
    if (col == 0) {
        formatIndex = -1;
        return {};
    }
    return ReadCellOnSheet(sheet, row, col, formatIndex);
}

// The common path of the cell writers, with sheet, row and column checked before anything is
// stored. A negative format index leaves the cell's format unchanged, and formula values go
// through SetFormula so that their text is parsed.
void TMemoryWorkbook::WriteOnSheet(int sheet, int row, int col, int formatIndex, const TCellValue &value) {
    SheetData(sheet);
    CheckRow(row);
    CheckCol(col);
    if (value.Kind == cvFormula)
        SetFormula(sheet, row, col, value.RichText.Text);
    else
        SetCell(sheet, row, col, value);
    if (formatIndex >= 0)
        SetCellFormat(sheet, row, col, formatIndex);
}

void TMemoryWorkbook::WriteCellValue(int row, int col, int formatIndex, const TCellValue &value) {
    WriteOnSheet(ActiveSheet(), row, col, formatIndex, value);
}

void TMemoryWorkbook::WriteCellText(int row, int col, int formatIndex, std::u16string text) {
    WriteCellValue(row, col, formatIndex, TCellValue::FromString(std::move(text)));
}

void TMemoryWorkbook::WriteCellRichText(int row, int col, int formatIndex, const TRichString &text) {
    WriteCellValue(row, col, formatIndex, TCellValue::FromRichString(text));
}

void TMemoryWorkbook::WriteCellNumber(int row, int col, int formatIndex, double number) {
    WriteCellValue(row, col, formatIndex, TCellValue::FromNumber(number));
}

void TMemoryWorkbook::WriteCellDateTime(int row, int col, int formatIndex, double dateTime) {
    // Days from 1899-12-30 are the 1900 system's serials; the 1904 system starts 1462 days later.
    WriteCellNumber(row, col, formatIndex, FModel->Dates1904 ? dateTime - 1462 : dateTime);
}

void TMemoryWorkbook::WriteCellInteger(int row, int col, int formatIndex, std::int32_t value) {
    WriteCellNumber(row, col, formatIndex, value);
}

// Cells hold doubles, so integers beyond 2^53 are rounded: 9007199254740993 is stored as
// 9007199254740992.
void TMemoryWorkbook::WriteCellInt64(int row, int col, int formatIndex, std::int64_t value) {
    WriteCellNumber(row, col, formatIndex, static_cast<double>(value));
}

// The float is widened, not rounded to its short decimal form, so 0.1f is stored as about
// 0.100000001490116.
void TMemoryWorkbook::WriteCellSingle(int row, int col, int formatIndex, float value) {
    WriteCellNumber(row, col, formatIndex, value);
}

void TMemoryWorkbook::WriteCellValueOnSheet(int sheet, int row, int col, int formatIndex, const TCellValue &value) {
    WriteOnSheet(sheet, row, col, formatIndex, value);
}

void TMemoryWorkbook::WriteCellTextOnSheet(int sheet, int row, int col, int formatIndex, std::u16string text) {
    WriteOnSheet(sheet, row, col, formatIndex, TCellValue::FromString(std::move(text)));
}

void TMemoryWorkbook::WriteCellNumberOnSheet(int sheet, int row, int col, int formatIndex, double number) {
    WriteOnSheet(sheet, row, col, formatIndex, TCellValue::FromNumber(number));
}

void TMemoryWorkbook::WriteCellIntegerOnSheet(int sheet, int row, int col, int formatIndex, std::int32_t value) {
    WriteOnSheet(sheet, row, col, formatIndex, TCellValue::FromNumber(value));
}

int TMemoryWorkbook::CellCountInRow(int row) {
    CheckRow(row);
    return CellCountInRowOnSheet(ActiveSheet(), row);
}

int TMemoryWorkbook::ColFromPositionInRow(int row, int position) {
    return ColFromPositionInRowOnSheet(ActiveSheet(), row, position);
}

// Gives the 1-based position of the first used cell at or to the right of the column, by binary
// search in the ascending column list. With cells in columns 2, 5 and 9, column 5 gives 2, column
// 6 gives 3 and column 10 gives 4. A row without cells gives 0.
int TMemoryWorkbook::PositionInRowFromCol(int row, int col) {
    TSheet &data = Active();
    if (row < 1 || row > static_cast<int>(data.RowCols.size()) || data.RowCols[row - 1].empty())
        return 0;
    const auto &cols = data.RowCols[row - 1];
    return static_cast<int>(std::lower_bound(cols.begin(), cols.end(), col) - cols.begin()) + 1;
}

// --- Typed and displayed text.

void TMemoryWorkbook::ParseTextToCellValue(const TRichString &text, int &formatIndex, TCellValue &value,
                                           const std::vector<std::u16string> *dateFormats) {
    const std::u16string &t = text.Text;
    // A copy, so that withFormat can build a variant that keeps the font, borders and the rest and
    // differs in the number format alone.
    TZvFormat format = FormatAt(formatIndex < 0 ? 0 : formatIndex);
    // A format for the kind of value recognised, unless the cell's own already shows that kind.
    auto withFormat = [&](const std::u16string &numberFormat, bool cellShowsIt) {
        if (cellShowsIt)
            return;
        TZvFormat changed = format;
        changed.Format = numberFormat;
        formatIndex = AddFormat(changed);
    };
    if (t.empty()) {
        value = TCellValue();
        return;
    }
    // In a cell formatted as text nothing is interpreted, so =A1, 12% or a leading apostrophe are
    // kept as typed.
    if (format.Format == u"@") {
        value = TCellValue::FromRichString(text);
        return;
    }
    // A leading apostrophe marks the rest as text and is not stored itself. Rich text runs move
    // one character left to stay on the same letters, and a run starting at 0 stays at 0.
    if (t[0] == u'\'') {
        TRichString rest = text;
        rest.Text.erase(0, 1);
        for (TRTFRun &run : rest.Runs)
            run.FirstChar = std::max(0, run.FirstChar - 1);
        value = TCellValue::FromRichString(std::move(rest));
        return;
    }
    // A lone equals sign is not a formula and goes on to the later tests.
    if (t.size() > 1 && t[0] == u'=') {
        value = TCellValue::FromFormula(TFormula::Create(t));
        return;
    }
    if (StrEqualsByMode(t, BooleanToText(true), 5) || StrEqualsByMode(t, BooleanToText(false), 5)) {
        value = TCellValue::FromBoolean(StrEqualsByMode(t, BooleanToText(true), 5));
        return;
    }
    if (t[0] == u'#') {
        int code = TextToFormulaError(t, false);
        // The code is turned back into text and compared, so only the exact spelling of an error
        // value is accepted. Other text starting with # falls through to the tests below.
        if (FormulaErrorToText(code) == t) {
            value = TCellValue::FromError(code);
            return;
        }
    }
    double number;
    TNumberDecorations flags;
    if (TryParseNumber(t, true, number, flags)) {
        value = TCellValue::FromNumber(number);
        if (flags.Percent)
            withFormat(number * 100 == std::floor(number * 100) ? u"0%" : u"0.00%",
                       format.Format.find(u'%') != std::u16string::npos);
        else if (flags.Currency)
            withFormat(u"\u00A5#,##0;\\-\u00A5#,##0", format.Format.find_first_of(u"\u00A5$") != std::u16string::npos);
        return;
    }
    double dateTime;
    // Formats supplied by the caller replace the default date patterns; a null or empty list means
    // the defaults.
    bool isDate = dateFormats && !dateFormats->empty()
                      ? TryParseDateText(t, std::span<const std::u16string>(*dateFormats), dateTime)
                      : TryParseDateText(t, dateTime);
    if (isDate) {
        value = TCellValue::FromNumber(DateTimeToSerial(Dates1904(), dateTime));
        // The integer part is the day and the fraction the time. For example 45000.5 has both,
        // 45000 is a date and 0.25 a time alone, shown as h:mm. A cell already in some date or
        // time format keeps that format.
        bool hasDate = std::floor(dateTime) != 0, hasTime = dateTime != std::floor(dateTime);
        withFormat(hasDate && hasTime ? u"yyyy/m/d h:mm" : hasDate ? u"yyyy/m/d" : u"h:mm",
                   IsDateTimeFormat(format.Format));
        return;
    }
    value = TCellValue::FromRichString(text);
}

void TMemoryWorkbook::WriteCellFromText(int sheet, int row, int col, int formatIndex, const TRichString &text,
                                        const std::vector<std::u16string> *dateFormats) {
    SheetData(sheet);
    CheckRow(row);
    CheckCol(col);
    int shown = VisibleFormatIndex(sheet, row, col);
    // Without an explicit format, parsing starts from the one visible in the cell, which decides
    // whether the text is taken literally.
    int format = formatIndex >= 0 ? formatIndex : shown;
    TCellValue value;
    ParseTextToCellValue(text, format, value, dateFormats);
    // A format is stored only if the caller gave one or parsing picked a new one. Otherwise -1 is
    // passed, so a format the cell merely shows is not fixed onto the cell itself.
    WriteOnSheet(sheet, row, col, formatIndex >= 0 || format != shown ? format : -1, value);
}

TRichString TMemoryWorkbook::ReadCellAsDisplayText(int sheet, int row, int col, TUIColor &color, int formatIndex) {
    int stored;
    TCellValue value = ReadCellOnSheet(sheet, row, col, stored);
    // Unless the caller names a format, the visible one is used. The index returned by the read is
    // not used for display.
    int format = formatIndex >= 0 ? formatIndex : VisibleFormatIndex(sheet, row, col);
    color = TUIColor::Empty();
    int previous = FModel->ActiveSheet;
    FModel->ActiveSheet = sheet; // zeros hide by the sheet shown
    TRichString text = FormatValueToRichText(value, FormatAt(format).Format, this, color);
    FModel->ActiveSheet = previous;
    return text;
}

// --- Formats and fonts.

TZvFormat TMemoryWorkbook::FormatAt(int formatIndex) {
    if (formatIndex < 0 || formatIndex >= FormatCount())
        return FModel->Formats[0];
    return FModel->Formats[formatIndex];
}

// Equal formats share an index, so repeated calls do not grow the list. New ones go to the end,
// which keeps the indexes already stored in cells, rows and columns valid.
int TMemoryWorkbook::AddFormat(const TZvFormat &format) {
    for (int i = 0; i < FormatCount(); ++i)
        if (FormatsEqual(FModel->Formats[i], format))
            return i;
    FModel->Formats.push_back(format);
    AddFont(format.Font);
    return FormatCount() - 1;
}

// Changes the entry in place, so whatever refers to this index takes on the new format. Index 0
// also changes the default and the Normal style.
void TMemoryWorkbook::SetFormatAt(int formatIndex, const TZvFormat &format) {
    EnsureInRange(formatIndex, 0, FormatCount() - 1, zpFormatIndex);
    FModel->Formats[formatIndex] = format;
    Changed();
}

TZvFont TMemoryWorkbook::FontAt(int fontIndex) {
    if (fontIndex < 0 || fontIndex >= FontCount())
        return FModel->Fonts[0];
    return FModel->Fonts[fontIndex];
}

void TMemoryWorkbook::SetFontAt(int fontIndex, const TZvFont &font) {
    EnsureInRange(fontIndex, 0, FontCount() - 1, zpIndex);
    FModel->Fonts[fontIndex] = font;
}

int TMemoryWorkbook::AddFont(const TZvFont &font) {
    for (int i = 0; i < FontCount(); ++i)
        if (FModel->Fonts[i] == font)
            return i;
    FModel->Fonts.push_back(font);
    return FontCount() - 1;
}

// Sets the format cell by cell, so the cost grows with the area of the range, and empty cells get
// a format as well.
void TMemoryWorkbook::ApplyFormatToRange(const TXlsCellRange &range, int formatIndex) {
    for (int r = range.Top; r <= range.Bottom; ++r)
        for (int c = range.Left; c <= range.Right; ++c)
            SetCellFormat(ActiveSheet(), r, c, formatIndex);
}

// Gives the cell's own format, or -1 if it has none. The formats of its row and column are not
// consulted.
int TMemoryWorkbook::CellFormatIndexOnSheet(int sheet, int row, int col) {
    TSheet &data = SheetData(sheet);
    auto it = data.CellFormats.find({row, col});
    return it == data.CellFormats.end() ? -1 : it->second;
}

// --- Named styles.

int TMemoryWorkbook::StyleIndexByName(std::u16string_view name) {
    if (StrEqualsByMode(name, u"Normal", 5))
        return 1;
    for (std::size_t i = 0; i < FModel->Styles.size(); ++i)
        if (StrEqualsByMode(FModel->Styles[i].first, name, 5))
            return static_cast<int>(i) + 2;
    return 0;
}

std::u16string TMemoryWorkbook::StyleNameAt(int index) {
    EnsureInRange(index, 1, StyleCount(), zpIndex);
    return index == 1 ? u"Normal" : FModel->Styles[index - 2].first;
}

TZvFormat TMemoryWorkbook::StyleFormatAt(int index) {
    EnsureInRange(index, 1, StyleCount(), zpIndex);
    // Normal has no format of its own in the list: it is format 0, the same entry that serves as
    // the default.
    return index == 1 ? FModel->Formats[0] : FModel->Styles[index - 2].second;
}

// An unknown name gives a format initialised by InitNull, not the default format, so callers can
// tell the two apart.
TZvFormat TMemoryWorkbook::StyleFormatByName(std::u16string_view name, int) {
    int index = StyleIndexByName(name);
    if (index > 0)
        return StyleFormatAt(index);
    TZvFormat none;
    none.InitNull();
    return none;
}

void TMemoryWorkbook::RenameStyle(std::u16string_view name, std::u16string newName) {
    int index = StyleIndexByName(name);
    // The new name must not be taken, and this test includes the style being renamed, so a new
    // spelling that compares equal to the old one is refused too. Normal and unknown styles are
    // refused below, as is an empty name.
    if (StyleIndexByName(newName) > 0)
        RaiseCoreError(159, {newName});
    if (index < 2 || newName.empty())
        RaiseCoreError(7, {u"name", newName});
    // Copied before the entry is overwritten, since the loop below uses it to find the formats
    // that name the old style as parent.
    std::u16string old = FModel->Styles[index - 2].first;
    FModel->Styles[index - 2].first = newName;
    for (TZvFormat &format : FModel->Formats)
        if (StrEqualsByMode(format.ParentStyle, old, 5))
            format.ParentStyle = newName;
}

// Replaces a style of the same name or appends a new one, and marks the stored copy as a style
// whatever the caller's format says. Storing Normal changes format 0 and with it the workbook's
// default, hence the change notice in that branch.
void TMemoryWorkbook::StoreNamedStyle(std::u16string name, const TZvFormat &format) {
    TZvFormat style = format;
    style.IsStyle = true;
    int index = StyleIndexByName(name);
    if (index == 1) {
        FModel->Formats[0] = style;
        Changed();
    } else if (index > 1)
        FModel->Styles[index - 2].second = style;
    else
        FModel->Styles.push_back({std::move(name), style});
}

void TMemoryWorkbook::DeleteStyle(std::u16string_view name) {
    int index = StyleIndexByName(name);
    if (index == 1)
        RaiseCoreError(161, {std::u16string(name)}); // Normal is built in
    // Deleting a style that does not exist is quietly ignored, unlike deleting Normal.
    if (index < 2)
        return;
    std::u16string old = FModel->Styles[index - 2].first;
    FModel->Styles.erase(FModel->Styles.begin() + (index - 2));
    // Formats based on the deleted style keep their look but lose the link, so none of them names
    // a parent that is gone.
    for (TZvFormat &format : FModel->Formats)
        if (StrEqualsByMode(format.ParentStyle, old, 5))
            format.ParentStyle.clear();
}

// --- Merged cells.

TXlsCellRange TMemoryWorkbook::CellMergedBoundsOnSheet(int sheet, int row, int col) {
    for (const TXlsCellRange &range : SheetData(sheet).Merged)
        if (range.Contains(row, col))
            return range;
    return TXlsCellRange::Create(row, col, row, col);
}

TXlsCellRange TMemoryWorkbook::MergedRangeOfCell(int row, int col) {
    for (const TXlsCellRange &range : Active().Merged)
        if (range.Contains(row, col))
            return range;
    return TSheet::NullRange();
}

// Keeps the rule that merged ranges do not overlap: those touched are swallowed into one larger
// rectangle. With rows 1-3, columns 1-2 and rows 3-4, columns 3-4 merged, merging row 1, columns
// 2-3 first grows to rows 1-3, columns 1-3, then meets the second range and ends as rows 1-4,
// columns 1-4.
void TMemoryWorkbook::MergeCells(int firstRow, int firstCol, int lastRow, int lastCol) {
    CheckRow(firstRow);
    CheckRow(lastRow);
    CheckCol(firstCol);
    CheckCol(lastCol);
    auto &merged = Active().Merged;
    TXlsCellRange range = Ordered(firstRow, firstCol, lastRow, lastCol);
    // Absorbing a range can make the new one reach others: grow until nothing more intersects.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = merged.begin(); it != merged.end(); ++it)
            if (Intersect(*it, range)) {
                range = Ordered(std::min(range.Top, it->Top), std::min(range.Left, it->Left),
                                std::max(range.Bottom, it->Bottom), std::max(range.Right, it->Right));
                merged.erase(it);
                grew = true;
                // Erasing invalidates the iterator and the range has grown, so the search starts
                // again from the beginning. It ends because each round removes one entry.
                break;
            }
    }
    merged.push_back(range);
}

void TMemoryWorkbook::UnmergeCells(int firstRow, int firstCol, int lastRow, int lastCol) {
    auto &merged = Active().Merged;
    TXlsCellRange range = Ordered(firstRow, firstCol, lastRow, lastCol);
    // Only an exact match is removed; a range that merely overlaps stays. UnmergeAllInRange
    // handles the wider cases.
    auto it = std::find(merged.begin(), merged.end(), range);
    if (it != merged.end())
        merged.erase(it);
}

void TMemoryWorkbook::UnmergeAllInRange(int firstRow, int firstCol, int lastRow, int lastCol, bool whollyInside) {
    auto &merged = Active().Merged;
    TXlsCellRange range = Ordered(firstRow, firstCol, lastRow, lastCol);
    std::erase_if(merged, [&](const TXlsCellRange &m) { return whollyInside ? Inside(m, range) : Intersect(m, range); });
}

TXlsCellRange TMemoryWorkbook::MergedRangeAt(int index) {
    EnsureInRange(index, 1, MergedCellCount(), zpCellMergedIndex);
    return Active().Merged[index - 1];
}

// Steps through the ranges with a cursor owned by the caller: start at 0 and stop when a cleared
// range comes back. The cursor counts from 0, unlike the index of MergedRangeAt. Merging or
// unmerging between calls shifts the entries it points to.
TXlsCellRange TMemoryWorkbook::NextMergedRange(int &position) {
    if (position < 0 || position >= MergedCellCount()) {
        TXlsCellRange none;
        none.Clear();
        return none;
    }
    return Active().Merged[position++];
}

std::vector<TXlsCellRange> TMemoryWorkbook::MergedRangesInRange(const TXlsCellRange &range) {
    std::vector<TXlsCellRange> result;
    for (const TXlsCellRange &m : Active().Merged)
        if (Intersect(m, range))
            result.push_back(m);
    return result;
}

// --- Rows and columns.

int TMemoryWorkbook::ColCountOnSheet(int sheet, bool countFormatted) {
    TSheet &data = SheetData(sheet);
    int last = 0;
    // Searches from the right because the list can be longer than the last column that still has
    // cells.
    for (int c = static_cast<int>(data.Columns.size()); c >= 1; --c)
        if (!data.Columns[c - 1].Cells.empty()) {
            last = c;
            break;
        }
    if (countFormatted)
        for (const auto &[col, record] : data.Cols)
            if (record.Format >= 0)
                last = std::max(last, col);
    return last;
}

// Widest of the column counts: it takes in columns with cells, columns with a format in their
// record, and cells that have a format of their own.
int TMemoryWorkbook::ColCountWithFormats() {
    int last = ColCountOnSheet(ActiveSheet(), true);
    for (const auto &[cell, format] : Active().CellFormats)
        last = std::max(last, cell.second);
    return last;
}

void TMemoryWorkbook::SetDefaultRowHeight(int value) {
    TSheetSettings &settings = Active().Settings;
    settings.HasDefaultRow = true;
    settings.DefaultRowHeight = value;
}

void TMemoryWorkbook::SetDefaultRowHeightAutomatic(bool value) {
    TSheetSettings &settings = Active().Settings;
    settings.HasDefaultRow = true;
    // Bit 1 means the height is fixed, so automatic clears it. The other bits, such as the hidden
    // bit 2, are kept.
    settings.DefaultRowOptions = value ? settings.DefaultRowOptions & ~1 : settings.DefaultRowOptions | 1;
}

void TMemoryWorkbook::SetDefaultRowHidden(bool value) {
    TSheetSettings &settings = Active().Settings;
    settings.HasDefaultRow = true;
    settings.DefaultRowOptions = value ? settings.DefaultRowOptions | 2 : settings.DefaultRowOptions & ~2;
}

int TMemoryWorkbook::DefaultColWidth() {
    int width = Active().Settings.DefaultColWidth;
    // A negative stored width means none was set, and the width of 8 characters is used instead.
    return width >= 0 ? width : CharsToColWidth(8);
}

// Looks at the cases in order: no default row record gives 255, a hidden default gives 0, and a
// fixed height, or a caller who does not want font metrics, gives the stored height. Otherwise the
// height follows the Normal font.
int TMemoryWorkbook::EffectiveDefaultRowHeight(bool useFontWhenAutomatic) {
    const TSheetSettings &settings = Active().Settings;
    if (!settings.HasDefaultRow)
        return 255;
    if (settings.DefaultRowOptions & 2)
        return 0;
    if ((settings.DefaultRowOptions & 1) || !useFontWhenAutomatic)
        return settings.DefaultRowHeight;
    return DefaultRowHeightOf(NormalStyleFont());
}

int TMemoryWorkbook::RowFormatOnSheet(int sheet, int row) {
    TLineRecord *record = FindRow(SheetData(sheet), row);
    return record ? record->Format : -1;
}

int TMemoryWorkbook::ColFormatOnSheet(int sheet, int col) {
    TLineRecord *record = FindCol(SheetData(sheet), col);
    return record ? record->Format : -1;
}

void TMemoryWorkbook::ApplyRowFormat(int row, int formatIndex, bool resetCells) {
    TSheet &data = Active();
    RowRecord(data, row).Format = formatIndex;
    // Cells with a format of their own would hide the row's format, so a reset writes it to the
    // used cells too. Rows beyond the end of RowCols have no used cells.
    if (resetCells && row <= static_cast<int>(data.RowCols.size()))
        for (int c : data.RowCols[row - 1])
            data.CellFormats[{row, c}] = formatIndex;
}

void TMemoryWorkbook::ApplyColFormat(int col, int formatIndex, bool resetCells) {
    ApplyColFormatRange(col, col, formatIndex, resetCells);
}

void TMemoryWorkbook::ApplyColFormatRange(int firstCol, int lastCol, int formatIndex, bool resetCells) {
    TSheet &data = Active();
    for (int c = firstCol; c <= lastCol; ++c) {
        // Creates the column's record and checks the column on the way, so an invalid column stops
        // the loop with an error after the earlier ones have been changed.
        ColRecord(data, c).Format = formatIndex;
        if (resetCells && c <= static_cast<int>(data.Columns.size()))
            for (const TCellView &cell : data.Columns[c - 1].Cells)
                data.CellFormats[{cell.Row, c}] = formatIndex;
    }
}

int TMemoryWorkbook::RowOptions(int row) {
    TLineRecord *record = FindRow(Active(), row);
    return record ? record->Options : 0;
}

void TMemoryWorkbook::StoreRowOptions(int row, int options) {
    RowRecord(Active(), row).Options = options;
}

int TMemoryWorkbook::ColOptions(int col) {
    TLineRecord *record = FindCol(Active(), col);
    return record ? record->Options : 0;
}

void TMemoryWorkbook::StoreColOptions(int col, int options) {
    ColRecord(Active(), col).Options = options;
}

int TMemoryWorkbook::RowHeightOnSheet(int sheet, int row) {
    TSheet &data = SheetData(sheet);
    TLineRecord *record = FindRow(data, row);
    if (record && record->Size >= 0)
        return record->Size;
    // EffectiveDefaultRowHeight reads the active sheet, so the requested sheet is made active for
    // the call and the previous one restored. FModel->ActiveSheet is set directly because
    // SetActiveSheet would also alter the Selected flags.
    int previous = FModel->ActiveSheet;
    FModel->ActiveSheet = sheet;
    int height = EffectiveDefaultRowHeight(true);
    FModel->ActiveSheet = previous;
    return height;
}

void TMemoryWorkbook::StoreRowHeight(int row, int height) {
    TLineRecord &record = RowRecord(Active(), row);
    record.Size = height;
    // Marks the height as set by hand, which RowCustomHeightFlag reports.
    record.CustomHeight = true;
}

int TMemoryWorkbook::ColWidthOnSheet(int sheet, int col) {
    TSheet &data = SheetData(sheet);
    TLineRecord *record = FindCol(data, col);
    if (record && record->Size >= 0)
        return record->Size;
    int width = data.Settings.DefaultColWidth;
    return width >= 0 ? width : CharsToColWidth(8);
}

int TMemoryWorkbook::ColWidthWithHidden(int col, bool hiddenIsZero) {
    return hiddenIsZero && ColHidden(col) ? 0 : ColWidth(col);
}

void TMemoryWorkbook::StoreColWidthRange(int firstCol, int lastCol, int width) {
    TSheet &data = Active();
    for (int c = firstCol; c <= lastCol; ++c)
        ColRecord(data, c).Size = width;
}

void TMemoryWorkbook::StoreRowHidden(int row, bool hidden) {
    // The record is not used here, but asking for it checks the row and makes the row count as
    // set. The hidden state itself is kept outside the record, through SetRowHidden.
    RowRecord(Active(), row);
    SetRowHidden(ActiveSheet(), row, hidden);
}

void TMemoryWorkbook::StoreColHiddenRange(int firstCol, int lastCol, bool hidden) {
    for (int c = firstCol; c <= lastCol; ++c) {
        ColRecord(Active(), c);
        SetColHidden(ActiveSheet(), c, hidden);
    }
}

int TMemoryWorkbook::RowHeightOptions(int row) {
    TLineRecord *record = FindRow(Active(), row);
    // A row without a record reports 1 here, whereas RowOptions reports 0 for it.
    return record ? record->Options : 1;
}

bool TMemoryWorkbook::RowCustomHeightFlag(int row, bool onlyExisting) {
    // With onlyExisting false this query creates a missing record and raises for an invalid row;
    // with true it changes nothing and a missing row answers false.
    TLineRecord *record = onlyExisting ? FindRow(Active(), row) : &RowRecord(Active(), row);
    return record && record->CustomHeight;
}

void TMemoryWorkbook::SetRowOutlineCollapsedFlag(int row, bool collapsed) {
    RowRecord(Active(), row).Collapsed = collapsed;
}

void TMemoryWorkbook::CopyColumnBlocksFrom(TExcelFile &source, int sourceSheet, int colCount, int destFirstCol,
                                           int sourceFirstCol) {
    CheckCol(destFirstCol);
    CheckCol(sourceFirstCol);
    if (colCount <= 0)
        return;
    // The last column is checked as well as the first, since the range is inclusive: 3 columns
    // from column 5 end at 7. Nothing has been changed yet if a check fails.
    CheckCol(destFirstCol + colCount - 1);
    CheckCol(sourceFirstCol + colCount - 1);
    // Read in full before the destination is cleared, so a copy within one sheet works even when
    // the two ranges overlap.
    std::vector<TColumnBlock> blocks = source.ColumnBlocks(sourceSheet, sourceFirstCol, sourceFirstCol + colCount - 1);
    // Destination columns in the source's gaps go back to the defaults.
    TSheet &data = Active();
    for (int c = destFirstCol; c < destFirstCol + colCount; ++c) {
        data.Cols.erase(c);
        SetColHidden(ActiveSheet(), c, false);
    }
    for (const TColumnBlock &block : blocks)
        for (int c = block.FirstColumn; c <= block.LastColumn; ++c) {
            // Shifts by the distance between the two first columns. With source column 3 and
            // destination column 10, source column 5 goes to 12.
            const int dest = destFirstCol + (c - sourceFirstCol);
            TLineRecord &record = ColRecord(data, dest);
            record.Size = block.Width;
            // Hidden travels as an option bit in a block but is stored separately here, so it is
            // stripped from the options and applied through SetColHidden below.
            record.Options = block.Options & ~TColumnBlock::HiddenOption;
            // Format indexes belong to their own workbook, so those from another one are replaced
            // by the index of an equal format added here. Negative ones mean no format and pass
            // unchanged.
            record.Format = &source == this || block.FormatIndex < 0 ? block.FormatIndex
                                                                     : AddFormat(source.FormatAt(block.FormatIndex));
            SetColHidden(ActiveSheet(), dest, (block.Options & TColumnBlock::HiddenOption) != 0);
        }
}

// Describes the columns as runs that share width, format and options. If columns 2 to 4 are alike
// and 5 is wider, the result is the blocks 2-4 and 5-5. A gap ends a run, because the next column
// no longer follows LastColumn directly.
std::vector<TColumnBlock> TMemoryWorkbook::ColumnBlocks(int sheet, int firstCol, int lastCol) {
    TSheet &data = SheetData(sheet);
    std::vector<TColumnBlock> blocks;
    lastCol = std::min(lastCol, ActiveMaxColCount());
    for (int c = firstCol; c <= lastCol; ++c) {
        // Columns never set are gaps, no blocks; hidden is one of the options.
        TLineRecord *record = FindCol(data, c);
        // Hidden columns may have no record, so the hidden state is asked for separately and is
        // enough to produce a block.
        const bool hidden = ColHiddenOnSheet(sheet, c);
        if (!record && !hidden)
            continue;
        int width = ColWidthOnSheet(sheet, c);
        int format = record ? record->Format : -1;
        int options = (record ? record->Options : 0) | (hidden ? TColumnBlock::HiddenOption : 0);
        if (!blocks.empty() && blocks.back().LastColumn == c - 1 && blocks.back().Width == width &&
            blocks.back().FormatIndex == format && blocks.back().Options == options)
            blocks.back().LastColumn = c;
        else
            blocks.push_back(TColumnBlock::Create(c, c, width, format, options));
    }
    return blocks;
}

// --- Outlines.

int TMemoryWorkbook::RowOutlineLevel(int row) {
    TLineRecord *record = FindRow(Active(), row);
    return record ? record->Outline : 0;
}

void TMemoryWorkbook::StoreRowOutlineLevel(int firstRow, int lastRow, int level) {
    EnsureInRange(level, 0, 7, zpOutlineLevel);
    for (int r = firstRow; r <= lastRow; ++r)
        RowRecord(Active(), r).Outline = level;
}

int TMemoryWorkbook::ColOutlineLevel(int col) {
    TLineRecord *record = FindCol(Active(), col);
    return record ? record->Outline : 0;
}

void TMemoryWorkbook::StoreColOutlineLevel(int firstCol, int lastCol, int level) {
    EnsureInRange(level, 0, 7, zpOutlineLevel);
    for (int c = firstCol; c <= lastCol; ++c)
        ColRecord(Active(), c).Outline = level;
}

// A row is a node when the neighbour on its detail side has a deeper level. With summaries below,
// rows 2 and 3 at level 1 and row 4 at level 0, row 4 is a node because row 3 is deeper. At the
// sheet's edge there is no neighbour and the answer is false.
bool TMemoryWorkbook::RowIsOutlineNode(int row) {
    int next = RowSummaryBelowDetail() ? row - 1 : row + 1;
    return next >= 1 && next <= ActiveMaxRowCount() && RowOutlineLevel(next) > RowOutlineLevel(row);
}

bool TMemoryWorkbook::ColIsOutlineNode(int col) {
    int next = ColSummaryRightOfDetail() ? col - 1 : col + 1;
    return next >= 1 && next <= ActiveMaxColCount() && ColOutlineLevel(next) > ColOutlineLevel(col);
}

// Worked out from the hidden rows, not from the Collapsed flag in the record. It walks away from
// the node through the deeper rows and stops at the first at the node's level or above; a single
// visible row makes the node expanded.
bool TMemoryWorkbook::RowOutlineNodeCollapsed(int row) {
    if (!RowIsOutlineNode(row))
        return false;
    int level = RowOutlineLevel(row), step = RowSummaryBelowDetail() ? -1 : 1;
    for (int r = row + step; r >= 1 && r <= ActiveMaxRowCount() && RowOutlineLevel(r) > level; r += step)
        if (!RowHidden(r))
            return false;
    return true;
}

// The column form of RowOutlineNodeCollapsed, walking left or right depending on the side of the
// summary column.
bool TMemoryWorkbook::ColOutlineNodeCollapsed(int col) {
    if (!ColIsOutlineNode(col))
        return false;
    int level = ColOutlineLevel(col), step = ColSummaryRightOfDetail() ? -1 : 1;
    for (int c = col + step; c >= 1 && c <= ActiveMaxColCount() && ColOutlineLevel(c) > level; c += step)
        if (!ColHidden(c))
            return false;
    return true;
}

// --- Hyperlinks.

THyperLink TMemoryWorkbook::HyperlinkAt(int index) {
    EnsureInRange(index, 1, HyperlinkCount(), zpHyperLinkIndex);
    return Active().Hyperlinks[index - 1].Link;
}

void TMemoryWorkbook::SetHyperlinkAt(int index, const THyperLink &link) {
    EnsureInRange(index, 1, HyperlinkCount(), zpHyperLinkIndex);
    Active().Hyperlinks[index - 1].Link = link;
}

TXlsCellRange TMemoryWorkbook::HyperlinkRangeAt(int index) {
    EnsureInRange(index, 1, HyperlinkCount(), zpHyperLinkIndex);
    return Active().Hyperlinks[index - 1].Range;
}

void TMemoryWorkbook::SetHyperlinkRangeAt(int index, const TXlsCellRange &range) {
    EnsureInRange(index, 1, HyperlinkCount(), zpHyperLinkIndex);
    Active().Hyperlinks[index - 1].Range = range;
}

// All four edges are checked before the entry is added. Ranges may overlap those of other
// hyperlinks, as no entry is replaced or merged.
void TMemoryWorkbook::AddHyperlink(const TXlsCellRange &range, const THyperLink &link) {
    CheckRow(range.Top);
    CheckRow(range.Bottom);
    CheckCol(range.Left);
    CheckCol(range.Right);
    Active().Hyperlinks.push_back({range, link});
}

void TMemoryWorkbook::DeleteHyperlink(int index) {
    EnsureInRange(index, 1, HyperlinkCount(), zpHyperLinkIndex);
    Active().Hyperlinks.erase(Active().Hyperlinks.begin() + (index - 1));
}

void TMemoryWorkbook::LoopHyperLinks(const TXlsCellRange &range, bool whollyInside,
                                     const std::function<void(const THyperLink &, const TXlsCellRange &)> &callback) {
    // Runs over a copy of the list, so the callback may add, change or delete hyperlinks without
    // disturbing the loop. Such changes are not seen until the next call.
    for (const THyperlinkEntry &entry : std::vector<THyperlinkEntry>(Active().Hyperlinks))
        if (whollyInside ? Inside(entry.Range, range) : Intersect(entry.Range, range))
            callback(entry.Link, entry.Range);
}

// --- Panes and the autofilter.

void TMemoryWorkbook::ScrollPane(int pane, int row, int col) {
    EnsureInRange(pane, 0, 3, zpIndex);
    Active().Panes[pane] = TCellAddress(row, col);
}

// A pane that has not been scrolled holds a null address and is reported as starting at cell 1,1.
TCellAddress TMemoryWorkbook::PaneScrollPosition(int pane) {
    EnsureInRange(pane, 0, 3, zpIndex);
    const TCellAddress &cell = Active().Panes[pane];
    return cell.IsNull() ? TCellAddress(1, 1) : cell;
}

// Split and frozen panes exclude each other, so a real split removes the freeze. Negative
// positions count as 0, and a split of 0,0 removes the split but leaves frozen panes in place.
void TMemoryWorkbook::SplitWindow(int x, int y) {
    TSheet &data = Active();
    data.SplitX = std::max(0, x);
    data.SplitY = std::max(0, y);
    if (data.SplitX || data.SplitY) {
        data.Frozen.Clear();
        data.Settings.WindowOptions &= ~swoFrozen;
    }
}

void TMemoryWorkbook::SplitWindowPosition(int &x, int &y) {
    TSheet &data = Active();
    bool frozen = !data.Frozen.IsNull();
    x = frozen ? 0 : data.SplitX;
    y = frozen ? 0 : data.SplitY;
}

void TMemoryWorkbook::FreezePanes(const TCellAddress &cell) {
    TSheet &data = Active();
    // Freezing at cell 1,1 would hold no rows or columns, so it means unfreeze, like a null
    // address. Row 1 with column 3 is still a freeze, of columns alone.
    if (cell.IsNull() || (cell.Row <= 1 && cell.Col <= 1)) {
        data.Frozen.Clear();
        data.Settings.WindowOptions &= ~swoFrozen;
        return;
    }
    // The counterpart of SplitWindow: freezing drops any split, and the address and the swoFrozen
    // flag are set together so that they agree.
    data.SplitX = data.SplitY = 0;
    data.Frozen = cell;
    data.Settings.WindowOptions |= swoFrozen;
}

// Reports 0,0 when nothing is frozen, which cannot be confused with a real cell.
TCellAddress TMemoryWorkbook::FrozenPanesCell() {
    const TCellAddress &cell = Active().Frozen;
    return cell.IsNull() ? TCellAddress(0, 0) : cell;
}

void TMemoryWorkbook::SetAutoFilter(int row, int firstCol, int lastCol) {
    CheckRow(row);
    CheckCol(firstCol);
    CheckCol(lastCol);
    // Reversed columns are a request to remove the filter, not an error. The checks above come
    // first, so the numbers have to be valid even then.
    if (lastCol < firstCol) {
        RemoveAutoFilter();
        return;
    }
    // Covers the heading row alone, since top and bottom are the same row.
    Active().AutoFilter = TXlsCellRange::Create(row, firstCol, row, lastCol);
}

} // namespace sheet
