// The XML mappings of single cells of one sheet (the single-cells part): each cell element is kept
// with its name, attributes and children; only its address and id are live, so that the mapping
// follows inserted, deleted and moved cells.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/model/values/CellAddress.h"
#include "sheet/storage/package/FutureStorage.h"

namespace sheet {

class TOpenXmlReader;
class TOpenXmlWriter;
class TSheetInfo;
class TXlsxTableCache;

inline constexpr char16_t TableSingleCellsContentType[] =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.tableSingleCells+xml";

class TTableSingleCell : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TTableSingleCell"; }
    void AddChildXml(std::u16string text) { ChildXml.push_back(std::move(text)); }

    std::u16string ElementName; // as read, with its prefix
    std::u16string Namespace;
    std::vector<TXlsxAttribute> Attributes;
    std::vector<std::u16string> ChildXml;
    TCellAddress Cell = TCellAddress(0, 0); // 1-based
    int Id = -1;
};

class TTableSingleCellList : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TTableSingleCellList"; }

    TTableSingleCell &AddNew();
    int Count() const { return static_cast<int>(FCells.size()); }
    // "Index out of bounds" outside 0..Count-1.
    TTableSingleCell &Items(int index) const;
    // Each copy gets a new id from the destination workbook's cache.
    void CopyTo(TTableSingleCellList &destination, TXlsxTableCache &cache) const;
    // Only for changes on the sheet that holds the cells; 0-based ranges.
    void ArrangeInsertRange(const TXlsCellRange &inserted, int rowCount, const TSheetInfo *sheetInfo, int colCount);
    void MoveRange(const TXlsCellRange &moved, int newRow, const TSheetInfo *sheetInfo, int newCol);

    // On the singleXmlCells element; ids raise the cache's maximum id.
    void Read(TOpenXmlReader &reader, TXlsxTableCache &cache);
    // The root of the writer's current part.
    void Write(TOpenXmlWriter &writer) const;

    std::vector<TXlsxAttribute> RootAttributes;

private:
    std::vector<std::unique_ptr<TTableSingleCell>> FCells;
};

} // namespace sheet
