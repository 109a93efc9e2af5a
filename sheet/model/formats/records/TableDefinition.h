// Worksheet table definitions: name, range, columns with their ids, style and the header, totals
// and auto-filter flags. Structured references resolve table columns through them; with a workbook
// and a header row the column names are the header cells as displayed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/Dictionary.h"
#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/values/CellAddress.h"

namespace sheet {

class IFormatsWorkbook;

struct TTableStyle {
    std::u16string Name;
    bool ShowFirstColumn = false, ShowLastColumn = false, ShowRowStripes = false, ShowColumnStripes = false;
    bool operator==(const TTableStyle &) const = default;
    int GetHashCode() const;
};

struct TTableColumnDefinition {
    std::u16string Name;
    int Id = -1;
    bool operator==(const TTableColumnDefinition &) const = default;
    int GetHashCode() const;
};

class TTableDefinition;
using ITableDefinition = std::shared_ptr<TTableDefinition>;

class TTableDefinition : public TRefCountObject {
public:
    TTableDefinition() = default;
    std::u16string ClassName() const override { return u"TTableDefinition"; }

    void AddColumn(const TTableColumnDefinition &column);
    void ClearColumns();
    int ColumnCount() const { return static_cast<int>(FColumns.size()); }
    // Core error 5 naming columnPosition outside 0..count-1.
    const TTableColumnDefinition &ColumnAt(int position) const;
    int SheetColumnOfId(int id) const;
    // Not found: empty name and id -1.
    TTableColumnDefinition ColumnById(int id, const IFormatsWorkbook *workbook, int sheet) const;
    TTableColumnDefinition ColumnByName(const std::u16string &name, const IFormatsWorkbook *workbook, int sheet) const;

    const std::u16string &Name() const { return FName; }
    void SetName(std::u16string name) { FName = std::move(name); }
    const TXlsCellRange &GetRange() const { return FRange; }
    void SetRange(const TXlsCellRange &range) { FRange = range; }
    const std::u16string &Comment() const { return FComment; }
    void SetComment(std::u16string comment) { FComment = std::move(comment); }
    const TTableStyle &Style() const { return FStyle; }
    void SetStyle(const TTableStyle &style) { FStyle = style; }
    bool HasHeaderRow() const { return FHasHeaderRow; }
    void SetHasHeaderRow(bool v) { FHasHeaderRow = v; }
    bool HasTotalsRow() const { return FHasTotalsRow; }
    void SetHasTotalsRow(bool v) { FHasTotalsRow = v; }
    bool HasAutoFilter() const { return FHasAutoFilter; }
    void SetHasAutoFilter(bool v) { FHasAutoFilter = v; }

    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    bool ColumnsEqual(const TTableDefinition &other) const;
    int ColumnsHash() const;

private:
    std::u16string HeaderText(const IFormatsWorkbook *workbook, int sheet, int position) const;
    std::u16string FName;
    TXlsCellRange FRange;
    std::u16string FComment;
    TTableStyle FStyle;
    bool FHasHeaderRow = false, FHasTotalsRow = false, FHasAutoFilter = false;
    std::vector<TTableColumnDefinition> FColumns;
    TuDictionary<int, int> FColumnIndex; // column id -> position
};

inline ITableDefinition NewTableDefinition() {
    return std::make_shared<TTableDefinition>();
}
TTableDefinition *AsTableDefinition(TZoduVerObject *object);

} // namespace sheet
