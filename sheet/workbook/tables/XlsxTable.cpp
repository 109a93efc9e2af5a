/*
 * Builds, copies and changes worksheet tables, and keeps their column lists in step with the
 * cells. The rectangle is expected to have one listed column for each sheet column from C1 to C2,
 * and SyncFromCells and ArrangeInsertRange work to that rule. For a definition, the layout is
 * taken first, because SyncFromCells finds the header and totals cells through the range and row
 * counts. CopyWithOffset moves the rectangle but copies column formulas as they are;
 * CopyColumnsFrom rebuilds the columns with their formulas shifted.
 */
#include "sheet/workbook/tables/XlsxTable.h"

#include <algorithm>
#include <unordered_map>

#include "sheet/formula/adjust/TokenManipulator.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/workbook/tables/TableRanges.h"

namespace sheet {

namespace {

// The header's comments quote these numbers, so both must change together.
constexpr int BadHeaderCell = 96, RepeatedHeader = 97, BadTableName = 98, ColumnCountDiffers = 99, NoDataRows = 100;

std::unique_ptr<TTableTotalFormula> CopyFormula(const std::unique_ptr<TTableTotalFormula> &formula) {
    return formula ? formula->Copy() : nullptr;
}

// Takes 0-based positions, while TCellAddress counts from 1.
std::u16string A1Text(int row, int col) { return TCellAddress(row + 1, col + 1).ToString(); }

} // namespace

// The tokens are duplicated, so that shifting the copy's formula leaves this one alone; a formula
// without tokens gives a copy without tokens.
std::unique_ptr<TTableTotalFormula> TTableTotalFormula::Copy() const {
    auto copy = std::make_unique<TTableTotalFormula>();
    if (Tokens)
        copy->Tokens.reset(Tokens->CopyList(false, nullptr));
    copy->Array = Array;
    return copy;
}

std::unique_ptr<TTableColumnXmlProp> TTableColumnXmlProp::Copy() const {
    auto copy = std::make_unique<TTableColumnXmlProp>();
    copy->Denormalized = Denormalized;
    copy->Kept = TFutureStorage::CopyOrNil(Kept.get());
    copy->MapId = MapId;
    copy->XmlDataType = XmlDataType;
    copy->XPath = XPath;
    return copy;
}

// Written out field by field because the owned parts need copies of their own; a new field must be
// added here or copies lose it. Id and Name are copied too, so a copy put into the same list needs
// new ones.
std::unique_ptr<TXlsxTableColumn> TXlsxTableColumn::Copy() const {
    auto copy = std::make_unique<TXlsxTableColumn>();
    copy->DataCellStyle = DataCellStyle;
    copy->DataDxfId = DataDxfId;
    copy->HeaderCellStyle = HeaderCellStyle;
    copy->HeaderDxfId = HeaderDxfId;
    copy->Id = Id;
    copy->Name = Name;
    copy->QueryTableFieldId = QueryTableFieldId;
    copy->TotalsCellStyle = TotalsCellStyle;
    copy->TotalsDxfId = TotalsDxfId;
    copy->TotalsFunction = TotalsFunction;
    copy->TotalsLabel = TotalsLabel;
    copy->UniqueName = UniqueName;
    copy->TotalsFormula = CopyFormula(TotalsFormula);
    copy->CalculatedFormula = CopyFormula(CalculatedFormula);
    copy->Kept = TFutureStorage::CopyOrNil(Kept.get());
    if (XmlProp)
        copy->XmlProp = XmlProp->Copy();
    return copy;
}

std::unique_ptr<TXlsxTableColumn> TXlsxTableColumn::CopyForSheet(const TSheetInfo *sheetInfo, int rowOffset,
                                                                 int colOffset) {
    // Without sheet information this column is left with no formulas: the moves replace the
    // duplicates that Copy made and empty the source's pointers. That is why the method is not
    // const.
    if (!sheetInfo) {
        auto copy = Copy();
        copy->TotalsFormula = std::move(TotalsFormula);
        copy->CalculatedFormula = std::move(CalculatedFormula);
        return copy;
    }
    auto copy = Copy();
    // Only the copy's formulas are shifted, and a copy to the same place skips the work.
    for (TTableTotalFormula *formula : {copy->TotalsFormula.get(), copy->CalculatedFormula.get()})
        if (formula && formula->Tokens && (rowOffset != 0 || colOffset != 0))
            TTokenManipulator::ShiftRelativeTokens(*formula->Tokens, rowOffset, colOffset, 2);
    return copy;
}

void TXlsxTableColumnList::Insert(int index, std::unique_ptr<TXlsxTableColumn> column) {
    // An index equal to Count is allowed and appends.
    if (index < 0 || index > Count())
        RaiseIndexOutOfBounds();
    FColumns.insert(FColumns.begin() + index, std::move(column));
}

void TXlsxTableColumnList::DeleteRange(int index, int count) {
    // Tested before the index, so an empty deletion is accepted at any position.
    if (count <= 0)
        return;
    if (index < 0 || index + count > Count())
        RaiseIndexOutOfBounds();
    FColumns.erase(FColumns.begin() + index, FColumns.begin() + index + count);
}

// The list holds columns by pointer, so the reference outlives insertions of other columns and
// ends when its own column is deleted.
TXlsxTableColumn &TXlsxTableColumnList::Item(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return *FColumns[index];
}

std::u16string TXlsxTableColumnList::DefaultColumnName(int number) {
    return u"Column" + IntToString(number);
}

// Gives a number above the count, the Ids and the numbers in names of the default form, so it can
// serve as both Id and name suffix. Three columns with Ids 1, 2 and 7, one of them named Column9,
// start at 4, go to 8 for the Id and to 10 for the name.
int TXlsxTableColumnList::NextColumnNumber() const {
    std::int64_t next = Count() + 1;
    for (const auto &column : FColumns) {
        if (column->Id >= next)
            next = static_cast<std::int64_t>(column->Id) + 1;
        const std::u16string &name = column->Name;
        // 6 is the length of "column". At most nine digits are read, so the number and its
        // successor fit in an int.
        if (name.size() <= 6 || !StrStartsWithByMode(name, u"column", 1) || name.size() > 6 + 9)
            continue;
        std::int64_t n = 0;
        bool digits = true;
        for (std::size_t i = 6; i < name.size() && digits; ++i) {
            digits = name[i] >= u'0' && name[i] <= u'9';
            // After a character that is no digit n is meaningless, but digits is then false and n
            // is not used.
            n = n * 10 + (name[i] - u'0');
        }
        if (digits && n >= next)
            next = n + 1;
    }
    return static_cast<int>(next);
}

// Columns are changed one by one, so an error part way leaves the earlier ones already updated,
// and with createNew the old list is gone. A caller that needs all or nothing must work on a
// separate table, as ApplyDefinition does.
void TXlsxTableColumnList::SyncFromCells(const TXlsxTable &table, const TTableDefinition *definition, bool createNew,
                                         ITableCells &cells) {
    const int width = table.C2 - table.C1 + 1;
    if (createNew)
        Clear();
    else if (Count() != width)
        RaiseXlsAdapterError(ColumnCountDiffers, {table.Name});
    // Names that differ only in case count as repeated; the stored address lets the error name
    // both cells.
    std::unordered_map<std::u16string, std::u16string> seen; // upper-cased name -> cell
    for (int c = table.C1; c <= table.C2; ++c) {
        std::u16string name;
        if (table.HeaderRowCount >= 1) {
            const TCellValue value = cells.CellValue(table.R1, c);
            // A header cell that holds a number or nothing leaves the name empty and ends in the
            // BadHeaderCell error below.
            if (value.IsString())
                name = value.RichText.Text;
        } else if (definition) {
            if (c - table.C1 >= definition->ColumnCount())
                RaiseXlsAdapterError(ColumnCountDiffers, {table.Name});
            name = definition->ColumnAt(c - table.C1).Name;
        } else {
            // With neither a header row nor a definition there is no source for names, so columns
            // already listed keep theirs.
            continue;
        }
        const std::u16string address = A1Text(table.R1, c);
        if (name.empty())
            RaiseXlsAdapterError(BadHeaderCell, {address});
        const auto [at, added] = seen.emplace(StrToUpperInvariant(name), address);
        if (!added)
            RaiseXlsAdapterError(RepeatedHeader, {at->second, address});
        if (createNew) {
            auto column = std::make_unique<TXlsxTableColumn>();
            column->Id = c - table.C1 + 1;
            Add(std::move(column));
        }
        TXlsxTableColumn &column = Item(c - table.C1);
        // The name must be set before the totals are read, since a totals formula is recognised by
        // its reference to this name.
        column.Name = name;
        if (table.ShownTotalsRowCount() > 0)
            SetColumnTotals(column, table, cells, table.R2, c);
    }
}

// A totals cell has three outcomes: a plain value becomes the label, a recognised SUBTOTAL formula
// is kept only as its function, and any other formula is custom and is stored as a copy.
void TXlsxTableColumnList::SetColumnTotals(TXlsxTableColumn &column, const TXlsxTable &table, ITableCells &cells,
                                           int row, int col) {
    const TParsedTokenList *formula = cells.CellFormula(row, col);
    if (!formula) {
        column.TotalsLabel = cells.CellValue(row, col).ToString();
        column.TotalsFunction = trfNone;
        // A formula replaced by a text must not be written back.
        column.TotalsFormula.reset();
        return;
    }
    column.TotalsFormula.reset();
    column.TotalsFunction = TotalsFunctionOfFormula(*formula, table, column.Name);
    // The cell's token list belongs to the sheet's cells, so the column stores its own copy.
    if (column.TotalsFunction == trfCustom)
        column.TotalsFormula = std::make_unique<TTableTotalFormula>(
            std::unique_ptr<TParsedTokenList>(formula->CopyList(false, nullptr)), formula->IsSingleExp());
}

std::unique_ptr<TTableStyleInfo> TTableStyleInfo::FromTableStyle(const TTableStyle &style) {
    auto info = std::make_unique<TTableStyleInfo>();
    info->Name = style.Name;
    info->ShowColumnStripes = style.ShowColumnStripes;
    info->ShowFirstColumn = style.ShowFirstColumn;
    info->ShowLastColumn = style.ShowLastColumn;
    info->ShowRowStripes = style.ShowRowStripes;
    return info;
}

// The reverse of FromTableStyle; an option added to one must be added to the other, or it is lost
// between table and definition.
TTableStyle TTableStyleInfo::ToTableStyle() const {
    TTableStyle style;
    style.Name = Name;
    style.ShowColumnStripes = ShowColumnStripes;
    style.ShowFirstColumn = ShowFirstColumn;
    style.ShowLastColumn = ShowLastColumn;
    style.ShowRowStripes = ShowRowStripes;
    return style;
}

namespace {

// What a definition sets beside the name: range, comment, style, header and totals rows and the
// autofilter (the range less the totals row).
void TakeDefinitionLayout(TXlsxTable &table, const TTableDefinition &definition) {
    // Definitions count rows and columns from 1, tables from 0. The range and the totals count
    // must be set before the autofilter below, which is worked out from them.
    table.SetRange(definition.GetRange().ToZeroBased());
    table.Comment = definition.Comment();
    table.StyleInfo = TTableStyleInfo::FromTableStyle(definition.Style());
    table.HeaderRowCount = definition.HasHeaderRow() ? 1 : 0;
    table.TotalsRowCount = definition.HasTotalsRow() ? 1 : 0;
    table.TotalsRowShown = definition.HasTotalsRow();
    table.AutoFilter.reset();
    if (definition.HasAutoFilter()) {
        table.AutoFilter = std::make_unique<TXlsxAutoFilter>();
        // With rows 0 to 10 and a totals row, the filter covers rows 0 to 9.
        table.AutoFilter->Range = TXlsCellRange::Create(table.R1, table.C1, table.R2 - table.TotalsRowCount, table.C2);
    }
}

} // namespace

std::unique_ptr<TXlsxTable> TXlsxTable::CreateFromDefinition(const TTableDefinition &definition, int id,
                                                             const TGuid &sheetIdentity, ITableCells &cells) {
    bool builtIn = false;
    // A valid name is still refused when it is one of the built-in names.
    if (!IsValidName(definition.Name(), builtIn) || builtIn)
        RaiseXlsAdapterError(BadTableName, {definition.Name()});
    auto table = std::make_unique<TXlsxTable>();
    table->DisplayName = definition.Name();
    table->Name = definition.Name();
    table->Id = id;
    table->SheetIdentity = sheetIdentity;
    // Must come before SyncFromCells, which reads the range and the row counts set here.
    TakeDefinitionLayout(*table, definition);
    table->Columns.SyncFromCells(*table, &definition, true, cells);
    return table;
}

void TXlsxTable::ApplyDefinition(const TTableDefinition &definition, ITableCells &cells) {
    // The new layout and columns are worked out aside, so that a header error changes nothing.
    TXlsxTable changed;
    // The names are needed aside too: a totals formula that names its table is matched against
    // Name, and with an empty one it would be read as custom.
    changed.Name = Name;
    changed.DisplayName = DisplayName;
    TakeDefinitionLayout(changed, definition);
    // The columns are built anew, with Ids counted from 1, and do not take over the formats or
    // calculated formulas of the old ones.
    changed.Columns.SyncFromCells(changed, &definition, true, cells);
    // The checks that can raise a header error are behind us; from here the results are only moved
    // in.
    SetRange(changed.GetRange());
    Comment = std::move(changed.Comment);
    StyleInfo = std::move(changed.StyleInfo);
    HeaderRowCount = changed.HeaderRowCount;
    TotalsRowCount = changed.TotalsRowCount;
    TotalsRowShown = changed.TotalsRowShown;
    AutoFilter = std::move(changed.AutoFilter);
    Columns.Swap(changed.Columns);
}

ITableDefinition TXlsxTable::GetDefinition() const {
    ITableDefinition definition = NewTableDefinition();
    definition->SetName(DisplayName);
    definition->SetRange(GetRange().ToOneBased());
    definition->SetComment(Comment);
    // Without style information the definition keeps the style it was created with.
    if (StyleInfo)
        definition->SetStyle(StyleInfo->ToTableStyle());
    definition->SetHasHeaderRow(HeaderRowCount > 0);
    definition->SetHasTotalsRow(TotalsRowCount > 0);
    definition->SetHasAutoFilter(AutoFilter && AutoFilter->Range.HasValue);
    for (int i = 0; i < Columns.Count(); ++i)
        definition->AddColumn({Columns.Item(i).Name, Columns.Item(i).Id});
    return definition;
}

// Despite its name, this duplicates the columns, their formulas and the other owned parts.
std::unique_ptr<TExcelRange> TXlsxTable::ShallowCopy() const {
    return CopyWithOffset(nullptr, 0, 0);
}

void TXlsxTable::SetRange(const TXlsCellRange &range) {
    R1 = range.Top;
    C1 = range.Left;
    R2 = range.Bottom;
    C2 = range.Right;
}

void TXlsxTable::CheckHasDataRows() const {
    // With R1 = 0, one header row and one shown totals row, R2 must be at least 2. A totals row
    // that is not shown takes no room here.
    if (R2 < R1 + HeaderRowCount + ShownTotalsRowCount())
        RaiseXlsAdapterError(NoDataRows, {DisplayName});
}

// The sheet information is not used, and column formulas are copied without a shift. Id and names
// stay those of the original, so a caller that keeps both tables must assign new ones.
std::unique_ptr<TXlsxTable> TXlsxTable::CopyWithOffset(const TSheetInfo *, int rowOffset, int colOffset) const {
    auto copy = std::make_unique<TXlsxTable>();
    copy->R1 = R1 + rowOffset;
    copy->R2 = R2 + rowOffset;
    copy->C1 = C1 + colOffset;
    copy->C2 = C2 + colOffset;
    copy->Flag = Flag;
    copy->Comment = Comment;
    copy->Id = Id;
    copy->DisplayName = DisplayName;
    copy->Name = Name;
    copy->PreviousName = PreviousName;
    copy->TableType = TableType;
    copy->HeaderRowCount = HeaderRowCount;
    copy->InsertRow = InsertRow;
    copy->InsertRowShift = InsertRowShift;
    copy->TotalsRowCount = TotalsRowCount;
    copy->TotalsRowShown = TotalsRowShown;
    copy->Published = Published;
    copy->HeaderRowDxfId = HeaderRowDxfId;
    copy->DataDxfId = DataDxfId;
    copy->TotalsRowDxfId = TotalsRowDxfId;
    copy->HeaderRowBorderDxfId = HeaderRowBorderDxfId;
    copy->TableBorderDxfId = TableBorderDxfId;
    copy->TotalsRowBorderDxfId = TotalsRowBorderDxfId;
    copy->HeaderRowCellStyle = HeaderRowCellStyle;
    copy->DataCellStyle = DataCellStyle;
    copy->TotalsRowCellStyle = TotalsRowCellStyle;
    copy->ConnectionId = ConnectionId;
    copy->Kept = TFutureStorage::CopyOrNil(Kept.get());
    if (StyleInfo)
        copy->StyleInfo = std::make_unique<TTableStyleInfo>(*StyleInfo);
    // Moved by the same offsets, so the filter stays in place relative to the table.
    if (AutoFilter)
        copy->AutoFilter = TXlsxAutoFilter::CopyOffset(*AutoFilter, rowOffset, colOffset);
    if (SortState)
        copy->SortState = std::make_unique<TXlsxSortState>();
    if (QueryTable)
        copy->QueryTable = std::make_unique<TXlsxQueryTable>(QueryTable->Xml);
    copy->SheetIdentity = SheetIdentity;
    for (int i = 0; i < Columns.Count(); ++i)
        copy->Columns.Add(Columns.Item(i).Copy());
    return copy;
}

// The source must be another table, because this list is emptied first. Without sheet information
// the source's columns lose their formulas to the copies, hence the non-const source.
void TXlsxTable::CopyColumnsFrom(TXlsxTable &source, const TSheetInfo *sheetInfo, int rowOffset, int colOffset) {
    Columns.Clear();
    for (int i = 0; i < source.Columns.Count(); ++i)
        Columns.Add(source.Columns.Item(i).CopyForSheet(sheetInfo, rowOffset, colOffset));
}

void TXlsxTable::ArrangeInsertRange(const TXlsCellRange &inserted, int rowCount, const TSheetInfo *sheetInfo,
                                    int colCount) {
    // The rectangle is shifted first; the column list is then fitted to the new width.
    TXlsCellRange range = GetRange();
    ShiftRangeForInsert(range, inserted, rowCount, 0, colCount);
    SetRange(range);
    if (AutoFilter && AutoFilter->Range.HasValue)
        ShiftRangeForInsert(AutoFilter->Range, inserted, rowCount, 0, colCount);
    const int width = C2 - C1 + 1;
    if (width < Columns.Count()) {
        const int count = Columns.Count() - width;
        // The clamp keeps the deletion inside the list. With five columns from C1 = 2 and two
        // sheet columns deleted at column 3, width is 3, count is 2 and at is 1, so the second and
        // third columns go.
        const int at = std::clamp(inserted.Left - C1, 0, width);
        Columns.DeleteRange(at, count);
        return;
    }
    // Three columns from C1 = 0 with two inserted at column 2 give i = 2. If the next number is 4,
    // Column4 and Column5 go in at indexes 2 and 3, and the old third column ends up at index 4.
    int i = std::clamp(inserted.Left - C1, 0, Columns.Count());
    int n = Columns.NextColumnNumber();
    // A new column is modelled on a neighbour, so an empty list stays empty.
    while (Columns.Count() < width && Columns.Count() > 0) {
        // Copies the column to the left, or the first one when inserting at the front. sheetInfo
        // must not be null if that neighbour is to keep its formulas.
        auto column = Columns.Item(std::max(i - 1, 0)).CopyForSheet(sheetInfo, 0, 0);
        column->Name = TXlsxTableColumnList::DefaultColumnName(n);
        column->Id = n;
        Columns.Insert(i, std::move(column));
        ++n;
        ++i;
    }
}

} // namespace sheet
