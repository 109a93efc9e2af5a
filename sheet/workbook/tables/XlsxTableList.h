// The tables of one sheet in file order, and how they follow inserted, deleted, copied and moved
// cells and sheet copies. Every operation that gives or takes a display name goes through the
// workbook's name cache.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/workbook/tables/TableStyleFormat.h"
#include "sheet/workbook/tables/XlsxTable.h"
#include "sheet/workbook/tables/XlsxTableCache.h"

namespace sheet {

class IDeletedRanges;

class TXlsxTableList : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TXlsxTableList"; }

    TXlsxTable &Add(std::unique_ptr<TXlsxTable> table);
    int Count() const { return static_cast<int>(FTables.size()); }
    // "Index out of bounds" outside 0..Count-1.
    TXlsxTable &Items(int index) const;
    TXlsxTable &Last() const { return Items(Count() - 1); }
    void Delete(int index, TXlsxTableCache &cache);
    void Clear(TXlsxTableCache &cache);
    // Exact display name; core error 16 when no table has it.
    void DeleteByName(const std::u16string &displayName, TXlsxTableCache &cache);
    // The table found ignoring case; adapter error 98 for a bad new name, core error 16 for an
    // unknown old one. newName comes back as the cache made it unique.
    void Rename(const std::u16string &oldName, std::u16string &newName, const TNameExists &nameExists,
                TXlsxTableCache &cache);

    // 0-based cell; none when no table holds it.
    TXlsxTable *TableAt(int row, int col) const;
    std::u16string TableNameAt(int row, int col) const;
    std::u16string MapPreviousName(const std::u16string &name) const;
    std::u16string MapPreviousNameInRange(const std::u16string &name, const TXlsCellRange &range) const;

    // Copies of every table for a copied sheet, named uniquely in the destination's cache.
    void CopyTo(TXlsxTableList &destination, const TSheetInfo *sheetInfo, const TGuid &destinationIdentity,
                TXlsxTableCache &cache, const TNameExists &nameExists) const;
    // Tables inside the source are copied to the destination (unless copyMode is 2); with an insert
    // mode other than 0 and 1 the tables follow the inserted cells.
    void InsertAndCopyRange(const TXlsCellRange &sourceRange, int destRow, const TSheetInfo *sheetInfo, int insertMode,
                            int copyMode, int colCount, int rowCount, int destCol, TXlsxTableCache &cache,
                            const TNameExists &nameExists);
    // Tables inside the deleted cells go; the others shrink or move.
    void DeleteRange(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo, int colCount,
                     TXlsxTableCache &cache);
    void UpdateDeletedRanges(IDeletedRanges &deletedRanges);
    // The cell's format as the style of the table holding it shows it; null when no table holds
    // the cell or its style changes nothing there. 0-based cell.
    void GetCellTableFormat(const ITableStyleWorkbook &workbook, const TZvFormat &cellFormat, TZvFormat &result,
                            int col, int row) const;

private:
    std::unique_ptr<TXlsxTable> CopyOf(TXlsxTable &table, const TSheetInfo *sheetInfo, int rowOffset, int colOffset,
                                       TXlsxTableCache &cache, const TNameExists &nameExists) const;
    std::vector<std::unique_ptr<TXlsxTable>> FTables;
};

} // namespace sheet
