/*
 * Owns one sheet's tables and keeps them in step with the name cache, which holds plain pointers
 * to the same objects. A table therefore has to leave the cache before it is destroyed, as Delete
 * and Clear make sure. Copies are built by CopyOf, which enters them in the cache, and then handed
 * to Add. The loops that copy or delete by range run from the last table to the first, because the
 * list changes under them.
 */
#include "sheet/workbook/tables/XlsxTableList.h"

#include "sheet/formula/adjust/AdjustContext.h"
#include "sheet/formula/adjust/TokenManipulator.h"
#include "sheet/model/core/Limits.h"
#include "sheet/formula/parser/BaseFormulaParser.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int TableDoesNotExist = 16, BadTableName = 98;

// The cells inserted at the destination: whole rows for mode 2, whole columns for mode 3.
TXlsCellRange InsertedRange(const TXlsCellRange &source, int destRow, int destCol, int insertMode) {
    // The insert moves cells beyond the source's own width or height, so the range is stretched to
    // the sheet's edge for whole rows or columns.
    TXlsCellRange inserted = source.OffsetForInsertMode(destRow, destCol, insertMode);
    if (insertMode == 2)
        inserted.Right = ActiveMaxColIndex();
    if (insertMode == 3)
        inserted.Bottom = ActiveMaxRowIndex();
    return inserted;
}

// Calls f on the totals and calculated formulas of each column, passing the token list by
// reference so that f can change it in place. Missing formulas and formulas without tokens are
// passed over.
template <class F> void ForEachFormula(TXlsxTable &table, F f) {
    for (int i = 0; i < table.Columns.Count(); ++i) {
        TXlsxTableColumn &column = table.Columns.Item(i);
        for (TTableTotalFormula *formula : {column.TotalsFormula.get(), column.CalculatedFormula.get()})
            if (formula && formula->Tokens)
                f(*formula->Tokens);
    }
}

} // namespace

// Only takes ownership; the table is not entered in the cache here. The returned reference stays
// good when the vector grows, because the table itself lives on the heap.
TXlsxTable &TXlsxTableList::Add(std::unique_ptr<TXlsxTable> table) {
    FTables.push_back(std::move(table));
    return *FTables.back();
}

TXlsxTable &TXlsxTableList::Items(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return *FTables[index];
}

void TXlsxTableList::Delete(int index, TXlsxTableCache &cache) {
    // Items checks the index before anything changes, and the name is read while the table still
    // exists.
    cache.Remove(Items(index).DisplayName);
    FTables.erase(FTables.begin() + index);
}

void TXlsxTableList::Clear(TXlsxTableCache &cache) {
    for (const auto &table : FTables)
        cache.Remove(table->DisplayName);
    FTables.clear();
}

void TXlsxTableList::DeleteByName(const std::u16string &displayName, TXlsxTableCache &cache) {
    for (int i = 0; i < Count(); ++i)
        if (FTables[i]->DisplayName == displayName) {
            Delete(i, cache);
            return;
        }
    RaiseCoreError(TableDoesNotExist, {displayName});
}

void TXlsxTableList::Rename(const std::u16string &oldName, std::u16string &newName, const TNameExists &nameExists,
                            TXlsxTableCache &cache) {
    // A change of letter case alone skips the validity check, since the name is already in use by
    // this table.
    if (!StrEqualsByMode(oldName, newName, 1)) {
        bool builtIn = false;
        if (!IsValidNewName(newName, builtIn) || builtIn)
            RaiseXlsAdapterError(BadTableName, {newName});
    }
    // DisplayName is passed on as a copy because RenameTable overwrites that very string while it
    // still holds a reference to the old name.
    for (const auto &table : FTables)
        if (StrEqualsByMode(table->DisplayName, oldName, 1)) {
            // The cache finds the table by its current name and gives it the new one.
            cache.RenameTable(std::u16string(table->DisplayName), newName, nameExists);
            return;
        }
    RaiseCoreError(TableDoesNotExist, {oldName});
}

TXlsxTable *TXlsxTableList::TableAt(int row, int col) const {
    for (const auto &table : FTables)
        if (table->Contains(row, col))
            return table.get();
    return nullptr;
}

std::u16string TXlsxTableList::TableNameAt(int row, int col) const {
    const TXlsxTable *table = TableAt(row, col);
    return table ? table->Name : std::u16string();
}

// Follows a table to its copy: after "Sales" was copied as "Sales2", "Sales" maps to "Sales2". The
// match is exact, the first table in list order wins, and a name without a match comes back
// unchanged.
std::u16string TXlsxTableList::MapPreviousName(const std::u16string &name) const {
    for (const auto &table : FTables)
        if (table->PreviousName == name)
            return table->DisplayName;
    return name;
}

// Tells apart several copies of one table, which share a PreviousName. Only the table's top left
// cell has to lie in the range.
std::u16string TXlsxTableList::MapPreviousNameInRange(const std::u16string &name, const TXlsCellRange &range) const {
    for (const auto &table : FTables)
        if (range.Contains(table->R1, table->C1) && table->PreviousName == name)
            return table->DisplayName;
    return name;
}

std::unique_ptr<TXlsxTable> TXlsxTableList::CopyOf(TXlsxTable &table, const TSheetInfo *sheetInfo, int rowOffset,
                                                   int colOffset, TXlsxTableCache &cache,
                                                   const TNameExists &nameExists) const {
    auto copy = table.CopyWithOffset(sheetInfo, rowOffset, colOffset);
    // The source's name is recorded because AddTable gives the copy another one. NextId comes
    // after AddTable, which first raises the maximum to any id the copy brought along, so the new
    // id is above both.
    copy->PreviousName = table.DisplayName;
    cache.AddTable(*copy, nameExists);
    copy->Id = cache.NextId();
    copy->CopyColumnsFrom(table, sheetInfo, rowOffset, colOffset);
    return copy;
}

void TXlsxTableList::CopyTo(TXlsxTableList &destination, const TSheetInfo *sheetInfo,
                            const TGuid &destinationIdentity, TXlsxTableCache &cache,
                            const TNameExists &nameExists) const {
    for (const auto &table : FTables) {
        TXlsxTable &copy = destination.Add(CopyOf(*table, sheetInfo, 0, 0, cache, nameExists));
        copy.SheetIdentity = destinationIdentity;
        // Without sheet information the copied formulas keep their sheet references as they are.
        if (!sheetInfo)
            continue;
        TTokenSheetInfo info;
        info.InsSheet = sheetInfo->DestIndex;
        info.SourceFormulaSheet = sheetInfo->SourceIndex;
        info.DestFormulaSheet = sheetInfo->DestIndex;
        ForEachFormula(copy, [&](TParsedTokenList &tokens) { TTokenManipulator::UpdateTokensForSheetChange(tokens, info); });
    }
}

void TXlsxTableList::InsertAndCopyRange(const TXlsCellRange &sourceRange, int destRow, const TSheetInfo *sheetInfo,
                                        int insertMode, int copyMode, int colCount, int rowCount, int destCol,
                                        TXlsxTableCache &cache, const TNameExists &nameExists) {
    const int rows = sourceRange.Bottom - sourceRange.Top + 1, cols = sourceRange.Right - sourceRange.Left + 1;
    // Add appends the copies at the end, and counting down never reaches them, so a copy is
    // neither copied again nor shifted by this insert.
    for (int i = Count() - 1; i >= 0; --i) {
        TXlsxTable &table = *FTables[i];
        if (copyMode != 2 && table.InsideArea(sourceRange.Top, sourceRange.Left, sourceRange.Bottom, sourceRange.Right)) {
            // For source rows 5 to 9, destRow 20 and rowCount 2, the offsets are 15 and 20, which
            // puts the copies in the blocks starting at rows 20 and 25.
            for (int k = 0; k < rowCount; ++k)
                Add(CopyOf(table, sheetInfo, destRow - sourceRange.Top + k * rows, 0, cache, nameExists));
            for (int k = 0; k < colCount; ++k)
                Add(CopyOf(table, sheetInfo, 0, destCol - sourceRange.Left + k * cols, cache, nameExists));
        }
        // Comes after the copying, because the offsets above are counted from where the table
        // stood before the insert.
        if (insertMode != 0 && insertMode != 1)
            table.ArrangeInsertRange(InsertedRange(sourceRange, destRow, destCol, insertMode), rowCount,
                                     sheetInfo, colCount);
    }
}

void TXlsxTableList::DeleteRange(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo, int colCount,
                                 TXlsxTableCache &cache) {
    // Counting down means Delete only moves up tables that were already handled. The negated
    // counts below turn the insert adjustment into a removal.
    for (int i = Count() - 1; i >= 0; --i) {
        TXlsxTable &table = *FTables[i];
        if (table.InsideArea(range.Top, range.Left, range.Bottom, range.Right))
            Delete(i, cache);
        else
            table.ArrangeInsertRange(range, -rowCount, sheetInfo, -colCount);
    }
}

void TXlsxTableList::UpdateDeletedRanges(IDeletedRanges &deletedRanges) {
    for (const auto &table : FTables)
        ForEachFormula(*table, [&](TParsedTokenList &tokens) {
            TTokenManipulator::UpdateTokensForDeletedRanges(tokens, deletedRanges);
        });
}

void TXlsxTableList::GetCellTableFormat(const ITableStyleWorkbook &workbook, const TZvFormat &cellFormat,
                                        TZvFormat &result, int col, int row) const {
    // This method takes the column before the row, while TableAt takes the row first.
    if (const TXlsxTable *table = TableAt(row, col))
        ApplyTableStyleToCell(*table, workbook, row, result, cellFormat, col);
    else
        result.InitNull();
}

} // namespace sheet
