/*
 * Keeps a sheet's single-cell mappings in step with its cells and carries them from XML to XML.
 * Read stores each element nearly as it stands and lifts out the address and id; the range methods
 * change only the address, and Write puts both live values back among the stored attributes.
 * Addresses are 1-based while the range helpers are 0-based, so each adjustment converts there and
 * back. Ids are handed out by the workbook's TXlsxTableCache, which Read keeps informed of the
 * highest one seen.
 */
#include "sheet/workbook/tables/TableSingleCells.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/tables/TableRanges.h"
#include "sheet/workbook/tables/XlsxTableCache.h"

namespace sheet {

namespace {

// Without sheet information the answer is no, and the insertion is ignored.
bool OnSameSheet(const TSheetInfo *sheetInfo) {
    return sheetInfo && sheetInfo->SourceIndex == sheetInfo->DestIndex;
}

TXlsCellRange CellRange(const TCellAddress &cell) {
    return TXlsCellRange::Create(cell.Row - 1, cell.Col - 1, cell.Row - 1, cell.Col - 1);
}

// Splits "x:name" into "name" here and "x" in PrefixPart; a name without a colon is all local part
// and has an empty prefix.
std::u16string LocalPart(const std::u16string &name) {
    const std::size_t colon = name.find(u':');
    return colon == std::u16string::npos ? name : name.substr(colon + 1);
}

std::u16string PrefixPart(const std::u16string &name) {
    const std::size_t colon = name.find(u':');
    return colon == std::u16string::npos ? std::u16string() : name.substr(0, colon);
}

} // namespace

// The reference survives later additions, because the list holds pointers and the cell itself does
// not move.
TTableSingleCell &TTableSingleCellList::AddNew() {
    FCells.push_back(std::make_unique<TTableSingleCell>());
    return *FCells.back();
}

TTableSingleCell &TTableSingleCellList::Items(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return *FCells[index];
}

void TTableSingleCellList::CopyTo(TTableSingleCellList &destination, TXlsxTableCache &cache) const {
    destination.RootAttributes = RootAttributes;
    for (const auto &cell : FCells) {
        auto copy = std::make_unique<TTableSingleCell>(*cell);
        // The copied attributes still hold the old id text; Write ignores that text and uses this
        // field.
        copy->Id = cache.NextId();
        destination.FCells.push_back(std::move(copy));
    }
}

void TTableSingleCellList::ArrangeInsertRange(const TXlsCellRange &inserted, int rowCount,
                                              const TSheetInfo *sheetInfo, int colCount) {
    if (!OnSameSheet(sheetInfo))
        return;
    // Runs backwards so that an erase shifts only cells already handled.
    for (int i = Count() - 1; i >= 0; --i) {
        TCellAddress &cell = FCells[i]->Cell;
        TXlsCellRange range = CellRange(cell);
        const bool deleting = rowCount < 0 || colCount < 0;
        // A cell inside the deleted block goes with it. This must be tested before the shift,
        // which would hold the cell at the block's start instead.
        if (deleting && inserted.Contains(range.Top, range.Left)) {
            FCells.erase(FCells.begin() + i);
            continue;
        }
        // The minimum row count affects only the bottom of the range, and only top and left are
        // taken back below.
        ShiftRangeForInsert(range, inserted, rowCount, 1, colCount);
        if (range.Top < 0 || range.Left < 0) {
            FCells.erase(FCells.begin() + i);
            continue;
        }
        cell.Row = range.Top + 1;
        cell.Col = range.Left + 1;
    }
}

void TTableSingleCellList::MoveRange(const TXlsCellRange &moved, int newRow, const TSheetInfo *, int newCol) {
    for (int i = Count() - 1; i >= 0; --i) {
        TCellAddress &cell = FCells[i]->Cell;
        TXlsCellRange range = CellRange(cell);
        // Leaves the range alone when the cell is outside the moved block, so writing it back then
        // changes nothing.
        MoveRangeWith(range, moved, newRow, newCol);
        if (range.Top < 0 || range.Left < 0) {
            FCells.erase(FCells.begin() + i);
            continue;
        }
        cell.Row = range.Top + 1;
        cell.Col = range.Left + 1;
    }
}

void TTableSingleCellList::Read(TOpenXmlReader &reader, TXlsxTableCache &cache) {
    RootAttributes = reader.GetAllAttributes();
    reader.ReadChildren([&] {
        TTableSingleCell &cell = AddNew();
        cell.ElementName = reader.ElementName();
        cell.Namespace = reader.NamespaceUri();
        cell.Attributes = reader.GetAllAttributes();
        const std::u16string ref = reader.GetAttrText(u"r");
        // Without a reference the cell keeps its default address of row 0 and column 0.
        if (!ref.empty())
            cell.Cell = TCellAddress::CreateFromText(ref);
        cell.Id = reader.GetAttrInt(u"id", -1);
        cache.RaiseMaxId(cell.Id);
        // Children are kept as raw XML, to be written back unparsed.
        reader.ReadChildren([&] { cell.AddChildXml(reader.ReadElementXml()); });
    });
}

void TTableSingleCellList::Write(TOpenXmlWriter &writer) const {
    writer.WriteStartRoot(u"singleXmlCells", false);
    for (const TXlsxAttribute &a : RootAttributes)
        writer.WriteAttrQualified(a.Prefix, a.Namespace, a.Value, a.LocalName);
    for (const auto &cell : FCells) {
        writer.OpenElementNs(LocalPart(cell->ElementName), PrefixPart(cell->ElementName), cell->Namespace, false);
        // Walking the stored attributes keeps their order. Only r and id without a prefix get live
        // values; an attribute that was absent on reading is not added.
        for (const TXlsxAttribute &a : cell->Attributes) {
            if (a.Prefix.empty() && a.LocalName == u"r")
                writer.WriteAttrCellRef(u"r", cell->Cell);
            else if (a.Prefix.empty() && a.LocalName == u"id")
                writer.WriteAttrInt(u"id", cell->Id);
            else
                writer.WriteAttrQualified(a.Prefix, a.Namespace, a.Value, a.LocalName);
        }
        for (const std::u16string &xml : cell->ChildXml)
            writer.WriteRawXml(xml);
        writer.CloseElement();
    }
    writer.WriteEndRoot();
}

} // namespace sheet
