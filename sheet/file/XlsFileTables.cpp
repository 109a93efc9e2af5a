// The workbook's tables and table styles as the file object and the formula engine see them:
// counts, lookup by name and by cell (1-based at this interface), and the format a table's style
// lays over a cell, and the renaming of a table with every reference to it.
#include "sheet/file/XlsFile.h"

#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/tokens/StructRefToken.h"
#include "sheet/formula/workbook/FormulaTable.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/tables/TableCells.h"

namespace sheet {

namespace {

// Named lookups go through the workbook-wide table cache, while lookups by cell and by position go
// to the table list of one sheet. A table knows its sheet only by GUID, which TableSheet turns
// into a one-based sheet index. Edits check the workbook or sheet, resolve the table or style,
// change it and then call Changed(). Adding and deleting tables must keep the sheet's list and the
// cache in step, so both take part in those calls. For a missing table the plain lookups answer
// null, -1 or an empty name, whereas SheetOfTable and the edits by name raise an error.
constexpr int TableDoesNotExist = 16;
constexpr int PivotViewRecordId = 0x00B0;

// A null workbook finds nothing, which lets TableByName, TableSheet and TableExists run without
// RequireWorkbook. The result of TryGetTable is not looked at: a miss shows as the pointer still
// being null.
TXlsxTable *FindTable(const TWorkbook *workbook, std::u16string_view name) {
    TXlsxTable *table = nullptr;
    if (workbook)
        workbook->Globals().Xlsx.TableCache.TryGetTable(std::u16string(name), table);
    return table;
}

// What the table styles read of the workbook.
class TFileTableStyles : public ITableStyleWorkbook {
public:
    // Keeps only a reference, so the adapter must not outlive the globals. TableStyledFormat makes
    // it as a temporary for a single call.
    explicit TFileTableStyles(TWorkbookGlobals &globals) : FGlobals(globals) {}
    const TXlsxTableStyleRecordList &TableStyles() const override { return FGlobals.Xlsx.TableStyles; }
    const TDXFRecordList &DifferentialFormats() const override { return FGlobals.Xlsx.DifferentialFormats; }
    TExcelColor DefaultFontColor() const override { return FGlobals.CellXFFormat(0).Font.Color; }

private:
    TWorkbookGlobals &FGlobals;
};

} // namespace

int TXlsFile::TableStyleCount() {
    RequireWorkbook();
    return FWorkbook->Globals().Xlsx.TableStyles.Count();
}

ICustomTableStyle TXlsFile::GetTableStyle(const std::u16string &name) {
    RequireWorkbook();
    TXlsxGlobals &xlsx = FWorkbook->Globals().Xlsx;
    return xlsx.TableStyles.GetStyleByName(name, xlsx.DifferentialFormats);
}

bool TXlsFile::HasTableStyle(const std::u16string &name) {
    RequireWorkbook();
    return FWorkbook->Globals().Xlsx.TableStyles.ContainsName(name);
}

// TableStyleCount calls RequireWorkbook while the arguments are evaluated, so the workbook is
// checked before the next line dereferences it. With three styles, 1 to 3 are accepted and become
// 0 to 2 in the list.
ICustomTableStyle TXlsFile::GetTableStyleAt(int index) {
    EnsureInRange(index, 1, TableStyleCount(), zpIndex);
    TXlsxGlobals &xlsx = FWorkbook->Globals().Xlsx;
    return xlsx.TableStyles.GetStyleByIndex(index - 1, xlsx.DifferentialFormats);
}

// The style goes in together with the workbook's differential formats, the same list that
// GetTableStyle passes when it reads a style back.
void TXlsFile::SetTableStyle(const TCustomTableStyle &style) {
    RequireWorkbook();
    TXlsxGlobals &xlsx = FWorkbook->Globals().Xlsx;
    xlsx.TableStyles.SetStyle(style, xlsx.DifferentialFormats);
    Changed();
}

void TXlsFile::RenameTableStyle(const std::u16string &oldName, const std::u16string &newName) {
    RequireWorkbook();
    FWorkbook->Globals().Xlsx.TableStyles.RenameStyle(oldName, newName);
    Changed();
}

void TXlsFile::DeleteTableStyleAt(int index) {
    EnsureInRange(index, 1, TableStyleCount(), zpIndex);
    FWorkbook->Globals().Xlsx.TableStyles.DeleteAt(index - 1);
    Changed();
}

void TXlsFile::DeleteTableStyle(const std::u16string &name) {
    RequireWorkbook();
    FWorkbook->Globals().Xlsx.TableStyles.DeleteByName(name);
    Changed();
}

void TXlsFile::ClearTableStyles() {
    RequireWorkbook();
    FWorkbook->Globals().Xlsx.TableStyles.Clear();
    Changed();
}

int TXlsFile::TableCount() {
    RequireWorkbook();
    return FWorkbook->Globals().Xlsx.TableCache.Count();
}

// Answers 0 instead of raising an error when there is no workbook or the active sheet index is out
// of range.
int TXlsFile::ActiveSheetTableCount() {
    if (!FWorkbook || FActiveSheet < 1 || FActiveSheet > FWorkbook->Sheets().Count())
        return 0;
    return ActiveModel().Xlsx.Tables.Count();
}

std::u16string TXlsFile::RenameTable(std::u16string_view oldName, std::u16string_view newName) {
    RequireWorkbook();
    const TXlsxTable *table = FindTable(FWorkbook.get(), oldName);
    const int sheet = table ? FWorkbook->Sheets().IndexOfGuid(table->SheetIdentity) : -1;
    if (sheet < 0)
        RaiseCoreError(TableDoesNotExist, {std::u16string(oldName)});
    std::u16string name(newName);
    // Tested after the lookup, so an unknown name raises an error even when both names are equal.
    // The comparison is exact: a change of letter case alone still goes through.
    if (newName == oldName)
        return name;
    // A copy, because the table is about to be renamed and the passes below still need the old
    // name. It is the stored name, not the caller's spelling of it.
    const std::u16string previous = table->DisplayName;
    FWorkbook->Sheets().Item(sheet).RenameTable(previous, name);
    Changed();
    // Every sheet is visited, not just the one that holds the table, since a formula anywhere in
    // the workbook can refer to it.
    for (int i = 0; i < FWorkbook->Sheets().Count(); ++i)
        FWorkbook->Sheets().Item(i).RenameTableReferences(previous, name);
    TWorkbookGlobals &globals = FWorkbook->Globals();
    globals.Names.RenameTable(previous, name);
    globals.XlsxKept.PivotCaches.RenameTable(previous, name);
    // These two lists are optional and may be null, unlike the main pivot cache list above.
    for (TXlsxPivotCacheList *caches : {globals.XlsxKept.X14PivotCaches.get(), globals.XlsxKept.X15PivotCaches.get()})
        if (caches)
            caches->RenameTable(previous, name);
    return name;
}

ITableDefinition TXlsFile::GetTable(std::u16string_view name) {
    RequireWorkbook();
    const TXlsxTable *table = FindTable(FWorkbook.get(), name);
    return table ? table->GetDefinition() : nullptr;
}

int TXlsFile::SheetOfTable(std::u16string_view name) {
    RequireWorkbook();
    // TableSheet gives -1 both for an unknown name and for a table whose sheet is not found, so
    // one test covers both.
    const int sheet = TableSheet(name);
    if (sheet < 1)
        RaiseCoreError(TableDoesNotExist, {std::u16string(name)});
    return sheet;
}

ITableDefinition TXlsFile::GetTableAt(int index) {
    RequireActiveSheet();
    return ActiveModel().Xlsx.Tables.Items(index - 1).GetDefinition();
}

std::u16string TXlsFile::TableNameAt(int sheet, int row, int col) {
    CheckSheetIndex(sheet);
    return TableNameAtCell(sheet, row, col);
}

ITableDefinition TXlsFile::TableAt(int sheet, int row, int col) {
    CheckSheetIndex(sheet);
    // The sheet's list counts cells from zero: B3 arrives as row 3, column 2 and is looked up as
    // 2, 1.
    const TXlsxTable *table = SheetModel(sheet).Xlsx.Tables.TableAt(row - 1, col - 1);
    return table ? table->GetDefinition() : nullptr;
}

void TXlsFile::AddTable(const TTableDefinition &definition) {
    RequireActiveSheet();
    TWorkbookGlobals &globals = FWorkbook->Globals();
    TSheet &sheet = ActiveModel();
    std::unique_ptr<ITableCells> cells = WorkbookTableCells(*this, FActiveSheet);
    // Made before anything is entered, so that a definition that fails leaves no trace.
    auto table = TXlsxTable::CreateFromDefinition(definition, globals.Xlsx.TableCache.MaxId() + 1, sheet.Guid, *cells);
    // The new id is one above the highest, so 8 after 7. The maximum is raised only once the table
    // exists, and before the move below empties the pointer.
    globals.Xlsx.TableCache.RaiseMaxId(table->Id);
    // The sheet's list takes ownership, and the cache is then given a reference to the stored
    // table, so this must come before AddTable.
    TXlsxTable &added = sheet.Xlsx.Tables.Add(std::move(table));
    // The callback lets the cache ask whether a defined name already uses a name, as Excel keeps
    // both in one namespace.
    globals.Xlsx.TableCache.AddTable(added,
                                     [&globals](const std::u16string &name) { return globals.Names.NameExists(name); });
    Changed();
}

// The table is found by the definition's own name, so this cannot give it a new one; RenameTable
// does that.
void TXlsFile::UpdateTable(const TTableDefinition &definition) {
    RequireWorkbook();
    TXlsxTable *table = FindTable(FWorkbook.get(), definition.Name());
    const int sheet = table ? TableSheet(definition.Name()) : -1;
    if (sheet < 1)
        RaiseCoreError(TableDoesNotExist, {definition.Name()});
    // The cells are those of the sheet that holds the table, which need not be the active one.
    std::unique_ptr<ITableCells> cells = WorkbookTableCells(*this, sheet);
    table->ApplyDefinition(definition, *cells);
    Changed();
}

void TXlsFile::DeleteTable(std::u16string_view name) {
    RequireWorkbook();
    const std::u16string text(name);
    const int sheet = TableSheet(name);
    if (sheet < 1)
        RaiseCoreError(TableDoesNotExist, {text});
    // The cache is passed along because it finds tables by name independently of the sheet's list.
    SheetModel(sheet).Xlsx.Tables.DeleteByName(text, FWorkbook->Globals().Xlsx.TableCache);
    Changed();
}

void TXlsFile::DeleteActiveSheetTables() {
    RequireActiveSheet();
    ActiveModel().Xlsx.Tables.Clear(FWorkbook->Globals().Xlsx.TableCache);
    Changed();
}

std::vector<std::u16string> TXlsFile::StructuredReferencesOf(int sheet, const std::u16string &formula) {
    CheckSheetIndex(sheet);
    std::vector<std::u16string> references;
    if (formula.empty())
        return references;
    const std::unique_ptr<TParsedTokenList> tokens = ParseFormulaText(this, sheet, formula);
    // Only structured reference tokens are turned back into text. They keep the order of the token
    // list, and a reference used twice is listed twice.
    for (int i = 0; i < tokens->Count(); ++i)
        if (const auto *reference = dynamic_cast<const TStructRefToken *>(tokens->GetItem(i)))
            references.push_back(reference->StructRefFormulaText(false, this));
    return references;
}

int TXlsFile::PivotTableCount() {
    RequireActiveSheet();
    const TSheet &sheet = ActiveModel();
    int count = sheet.Xlsx.PivotTables.Count();
    const TMiscRecordList &views = sheet.Slot(ssPivotViews);
    // Pivot tables come from two places: the list counted above and the records in this slot. The
    // slot can hold other records, so only those with the pivot view id add to the count.
    for (int i = 0; i < views.Count(); ++i)
        if (views[i]->RecordId() == PivotViewRecordId)
            ++count;
    return count;
}

std::shared_ptr<IFormulaTable> TXlsFile::TableByName(std::u16string_view name) {
    const TXlsxTable *table = FindTable(FWorkbook.get(), name);
    if (!table)
        return nullptr;
    std::vector<TFormulaTableColumn> columns;
    for (int i = 0; i < table->Columns.Count(); ++i)
        columns.push_back({table->Columns.Item(i).Name, table->Columns.Item(i).Id});
    // The engine gets a snapshot with copied columns, a one-based range, and the header and totals
    // row counts reduced to yes or no.
    return std::make_shared<TFormulaTable>(table->DisplayName, table->GetRange().ToOneBased(),
                                           table->HeaderRowCount > 0, table->TotalsRowCount > 0,
                                           std::move(columns));
}

int TXlsFile::TableSheet(std::u16string_view name) {
    const TXlsxTable *table = FindTable(FWorkbook.get(), name);
    if (!table)
        return -1;
    const int index = FWorkbook->Sheets().IndexOfGuid(table->SheetIdentity);
    // The first sheet has index 0 and gives 1, so a valid result is at least 1 and callers test
    // for less than that.
    return index < 0 ? -1 : index + 1;
}

bool TXlsFile::TableExists(std::u16string_view name) {
    return FindTable(FWorkbook.get(), name) != nullptr;
}

// Unlike TableNameAt, this answers an empty name for a sheet out of range.
std::u16string TXlsFile::TableNameAtCell(int sheet, int row, int col) {
    if (!FWorkbook || sheet < 1 || sheet > FWorkbook->Sheets().Count())
        return u"";
    const TXlsxTable *table = FWorkbook->Sheets().Item(sheet - 1).Xlsx.Tables.TableAt(row - 1, col - 1);
    return table ? table->DisplayName : u"";
}

TZvFormat TXlsFile::TableStyledFormat(const TZvFormat &baseFormat, int row, int col) const {
    const TXlsxTableList &tables = ActiveModel().Xlsx.Tables;
    if (tables.Count() == 0)
        return baseFormat;
    TZvFormat styled;
    // The column goes before the row here, the reverse of TableAt: row 5, column 2 is passed as 1,
    // 4.
    tables.GetCellTableFormat(TFileTableStyles(FWorkbook->Globals()), baseFormat, styled, col - 1, row - 1);
    // A format still null after the call means the table style adds nothing, and the cell keeps
    // its base format.
    return styled.IsNull() ? baseFormat : styled;
}

} // namespace sheet
