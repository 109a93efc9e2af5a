// A worksheet table of the package files: a named, styled rectangle with a header row, data rows,
// an optional totals row, typed columns and an optional autofilter, with what the reader keeps of
// it unread. The column list follows the header and totals cells before every save.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/records/TableDefinition.h"
#include "sheet/workbook/records/AutoFilter.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/storage/package/FutureStorage.h"
#include "sheet/workbook/tables/TableCells.h"
#include "sheet/workbook/tables/TableTotals.h"

namespace sheet {

class TSheetInfo;
class TXlsxTable;

enum TXlsxTableType { ttWorksheet = 0, ttXml = 1, ttQueryTable = 2 };

class TTableTotalFormula : public TZoduVerObject {
public:
    TTableTotalFormula() = default;
    TTableTotalFormula(std::unique_ptr<TParsedTokenList> tokens, bool array)
        : Tokens(std::move(tokens)), Array(array) {}
    std::u16string ClassName() const override { return u"TTableTotalFormula"; }
    bool IsEmpty() const { return !Tokens || Tokens->IsEmpty(); }
    std::unique_ptr<TTableTotalFormula> Copy() const;

    std::unique_ptr<TParsedTokenList> Tokens;
    bool Array = false;
};

class TTableColumnXmlProp : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TTableColumnXmlProp"; }
    std::unique_ptr<TTableColumnXmlProp> Copy() const;

    bool Denormalized = false;
    std::unique_ptr<TFutureStorage> Kept;
    int MapId = 0;
    std::u16string XmlDataType;
    std::u16string XPath;
};

class TXlsxTableColumn : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TXlsxTableColumn"; }
    std::unique_ptr<TXlsxTableColumn> Copy() const;
    // A copy for another place with its formulas moved by the offsets; without sheet information the
    // copy takes the formulas over from this column.
    std::unique_ptr<TXlsxTableColumn> CopyForSheet(const TSheetInfo *sheetInfo, int rowOffset, int colOffset);

    std::u16string DataCellStyle;
    int DataDxfId = -1;
    std::u16string HeaderCellStyle;
    int HeaderDxfId = -1;
    int Id = 0;
    std::u16string Name;
    int QueryTableFieldId = -1;
    std::u16string TotalsCellStyle;
    int TotalsDxfId = -1;
    TTotalsRowFunction TotalsFunction = trfNone;
    std::u16string TotalsLabel;
    std::u16string UniqueName;
    std::unique_ptr<TTableTotalFormula> TotalsFormula;
    std::unique_ptr<TTableTotalFormula> CalculatedFormula;
    std::unique_ptr<TFutureStorage> Kept;
    std::unique_ptr<TTableColumnXmlProp> XmlProp;
};

class TXlsxTableColumnList : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TXlsxTableColumnList"; }

    void Add(std::unique_ptr<TXlsxTableColumn> column) { FColumns.push_back(std::move(column)); }
    void Insert(int index, std::unique_ptr<TXlsxTableColumn> column);
    void DeleteRange(int index, int count);
    void Clear() { FColumns.clear(); }
    int Count() const { return static_cast<int>(FColumns.size()); }
    // "Index out of bounds" outside 0..Count-1.
    TXlsxTableColumn &Item(int index) const;

    int NextColumnNumber() const;
    static std::u16string DefaultColumnName(int number);
    // Names (and totals) from the header and totals cells of the table's sheet; without a header
    // row the names of a definition's columns, when given. Adapter errors 96, 97 and 99 name the
    // cells or the table at fault.
    void SyncFromCells(const TXlsxTable &table, const TTableDefinition *definition, bool createNew,
                       ITableCells &cells);
    void Swap(TXlsxTableColumnList &other) { FColumns.swap(other.FColumns); }

private:
    void SetColumnTotals(TXlsxTableColumn &column, const TXlsxTable &table, ITableCells &cells, int row, int col);
    std::vector<std::unique_ptr<TXlsxTableColumn>> FColumns;
};

class TTableStyleInfo : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TTableStyleInfo"; }
    static std::unique_ptr<TTableStyleInfo> FromTableStyle(const TTableStyle &style);
    TTableStyle ToTableStyle() const;

    std::u16string Name;
    bool ShowColumnStripes = false;
    bool ShowFirstColumn = false;
    bool ShowLastColumn = false;
    bool ShowRowStripes = false;
};

// The query table part related to a table part, kept as its root element's XML.
class TXlsxQueryTable : public TZoduVerObject {
public:
    explicit TXlsxQueryTable(std::u16string xml) : Xml(std::move(xml)) {}
    std::u16string ClassName() const override { return u"TXlsxQueryTable"; }
    std::u16string Xml;
};

class TXlsxTable : public TExcelRange {
public:
    std::u16string ClassName() const override { return u"TXlsxTable"; }
    std::unique_ptr<TExcelRange> ShallowCopy() const override;

    // A table over the definition's range and columns (named from its header cells, or from the
    // definition without a header row). Adapter error 98 for a name that no defined name may have,
    // and the errors of SyncFromCells.
    static std::unique_ptr<TXlsxTable> CreateFromDefinition(const TTableDefinition &definition, int id,
                                                            const TGuid &sheetIdentity, ITableCells &cells);
    // Range, comment, style, header and totals rows, autofilter and columns from the definition;
    // name, id and kept data stay. On an error the table is unchanged.
    void ApplyDefinition(const TTableDefinition &definition, ITableCells &cells);
    ITableDefinition GetDefinition() const;

    // 0-based.
    void SetRange(const TXlsCellRange &range);
    TXlsCellRange GetRange() const { return TXlsCellRange::Create(R1, C1, R2, C2); }
    void AddColumn(std::unique_ptr<TXlsxTableColumn> column) { Columns.Add(std::move(column)); }

    int ShownTotalsRowCount() const { return TotalsRowShown ? TotalsRowCount : 0; }
    bool IsHeaderRow(int row) const { return row < R1 + HeaderRowCount; }
    bool IsTotalsRow(int row) const { return TotalsRowShown && row > R2 - TotalsRowCount; }
    // Adapter error 100 when the table has no data row.
    void CheckHasDataRows() const;

    // A member copy moved by the offsets (see TXlsxTableList for names and ids).
    std::unique_ptr<TXlsxTable> CopyWithOffset(const TSheetInfo *sheetInfo, int rowOffset, int colOffset) const;
    void CopyColumnsFrom(TXlsxTable &source, const TSheetInfo *sheetInfo, int rowOffset, int colOffset);
    // The rectangle (and the autofilter's) after inserted or deleted cells; columns follow the width.
    void ArrangeInsertRange(const TXlsCellRange &inserted, int rowCount, const TSheetInfo *sheetInfo, int colCount);

    std::u16string Comment;
    int Id = -1;
    std::u16string DisplayName;
    std::u16string Name;
    std::u16string PreviousName;
    TXlsxTableType TableType = ttWorksheet;
    int HeaderRowCount = 1;
    bool InsertRow = false;
    bool InsertRowShift = false;
    int TotalsRowCount = 0;
    bool TotalsRowShown = true;
    bool Published = false;
    int HeaderRowDxfId = -1, DataDxfId = -1, TotalsRowDxfId = -1;
    int HeaderRowBorderDxfId = -1, TableBorderDxfId = -1, TotalsRowBorderDxfId = -1;
    std::u16string HeaderRowCellStyle, DataCellStyle, TotalsRowCellStyle;
    int ConnectionId = -1;
    std::unique_ptr<TFutureStorage> Kept;
    TXlsxTableColumnList Columns;
    std::unique_ptr<TTableStyleInfo> StyleInfo;
    std::unique_ptr<TXlsxAutoFilter> AutoFilter;
    std::unique_ptr<TXlsxSortState> SortState;
    std::unique_ptr<TXlsxQueryTable> QueryTable;
    TGuid SheetIdentity;
};

} // namespace sheet
