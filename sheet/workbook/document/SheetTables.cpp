// How a sheet's tables follow its cells, its copies, its removal and their renaming; the
// workbook's name cache knows every table by display name and must never hold a table whose sheet
// is gone.
#include "sheet/workbook/document/Sheet.h"

#include "sheet/workbook/condfmt/DXFRecord.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/workbook/drawing/DrawingObject.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/tables/XlsxTable.h"
#include "sheet/workbook/tables/XlsxTableStyles.h"

namespace sheet {

namespace {

// The returned predicate holds the workbook by reference, so it sees names added after it was made
// and must not be called once the workbook is gone.
TNameExists DefinedNameExists(const TWorkbookGlobals &globals) {
    return [&globals](const std::u16string &name) { return globals.Names.NameExists(name); };
}

// A table copied into another workbook names the differential formats and the table style it had
// there: each format goes into the destination's list (an equal one is shared), and a style the
// destination does not know by name comes along with its formats.
class TTableFormatCopy {
public:
    TTableFormatCopy(const TXlsxGlobals &source, TXlsxGlobals &dest) : FSource(source), FDest(dest) {}

    // Rewrites the ids in place, from positions in the source list to positions in the destination
    // list. Run it once per table: a second run would read destination ids as source ids and pick
    // unrelated formats.
    void Map(TXlsxTable &table) {
        for (int *id : {&table.HeaderRowDxfId, &table.DataDxfId, &table.TotalsRowDxfId, &table.HeaderRowBorderDxfId,
                        &table.TableBorderDxfId, &table.TotalsRowBorderDxfId})
            *id = MapDxf(*id);
        for (int i = 0; i < table.Columns.Count(); ++i) {
            TXlsxTableColumn &column = table.Columns.Item(i);
            for (int *id : {&column.HeaderDxfId, &column.DataDxfId, &column.TotalsDxfId})
                *id = MapDxf(*id);
        }
        if (table.StyleInfo)
            MapStyle(table.StyleInfo->Name);
    }

private:
    // An id outside the source list becomes -1, no format. With three source formats, -1 and 3
    // both give -1, while 2 is copied and returns its index in the destination list, whatever that
    // is.
    int MapDxf(int id) {
        const TDXFRecordList &from = FSource.DifferentialFormats;
        if (id < 0 || id >= from.Count())
            return -1;
        // The source keeps its own record; only the deep copy is offered to the destination.
        // Whether an equal format was already there makes no difference here, as the returned
        // index is valid either way.
        std::unique_ptr<TDXFRecord> copy = from.ItemAt(id)->DeepCopy();
        bool present = false;
        return FDest.DifferentialFormats.FindOrAdd(copy, present);
    }

    void MapStyle(const std::u16string &name) {
        const TXlsxTableStyleRecord *style = nullptr;
        // A style the destination already has under this name wins, even if it is defined
        // differently. A name unknown to the source as well stays on the table as it is. Two
        // tables sharing a style bring it along once, since the second finds it present.
        if (name.empty() || FDest.TableStyles.ContainsName(name) || !FSource.TableStyles.TryGetByName(name, style))
            return;
        auto copy = std::make_unique<TXlsxTableStyleRecord>(style->Name, style->IsTableStyle, style->IsPivotStyle);
        // Style elements index the same format list as the tables, so their ids need the same
        // mapping. Empty slots stay empty.
        for (int slot = 0; slot < style->SlotCount(); ++slot)
            if (const TXlsxTableStyleElementRecord *element = style->Element(slot))
                copy->SetElement(element->ElementType, element->StripeSize, MapDxf(element->DxfId));
        FDest.TableStyles.Add(std::move(copy));
    }

    const TXlsxGlobals &FSource;
    TXlsxGlobals &FDest;
};

} // namespace

void TSheet::InsertTablesForRange(const TXlsCellRange &range, int insertMode, const TSheetInfo *sheetInfo,
                                  int copyMode, int colCopies, int rowCopies, int destCol, int destRow) {
    if (Xlsx.Tables.Count() == 0)
        return;
    Xlsx.Tables.InsertAndCopyRange(range, destRow, sheetInfo, insertMode, copyMode, colCopies, rowCopies, destCol,
                                   Globals->Xlsx.TableCache, DefinedNameExists(*Globals));
}

void TSheet::DeleteTablesInRange(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo,
                                 int colCount) {
    if (Xlsx.Tables.Count() > 0)
        Xlsx.Tables.DeleteRange(range, rowCount, sheetInfo, colCount, Globals->Xlsx.TableCache);
}

void TSheet::CopyTablesTo(TSheet &target, const TSheetInfo *sheetInfo) const {
    // Comes before the empty check, so copying a sheet without tables still leaves the target with
    // none.
    target.ForgetTables();
    if (Xlsx.Tables.Count() == 0)
        return;
    // The copies join the target's workbook, so its cache and its defined names are used, not
    // those of this sheet.
    Xlsx.Tables.CopyTo(target.Xlsx.Tables, sheetInfo, target.Guid, target.Globals->Xlsx.TableCache,
                       DefinedNameExists(*target.Globals));
    // Within one workbook the format ids and style names stay valid, so nothing needs mapping.
    if (!sheetInfo || !sheetInfo->CrossesWorkbooks() || !sheetInfo->SourceGlobals || !sheetInfo->DestGlobals)
        return;
    TTableFormatCopy formats(sheetInfo->SourceGlobals->Xlsx, sheetInfo->DestGlobals->Xlsx);
    // The target was emptied first, so every table here comes from this copy and is mapped exactly
    // once.
    for (int i = 0; i < target.Xlsx.Tables.Count(); ++i)
        formats.Map(target.Xlsx.Tables.Items(i));
}

// newName is passed on as a modifiable reference, so callers should use its value after the call.
// Formulas, pivot tables and charts are not touched here; RenameTableReferences does that.
void TSheet::RenameTable(const std::u16string &oldName, std::u16string &newName) {
    Xlsx.Tables.Rename(oldName, newName, DefinedNameExists(*Globals), Globals->Xlsx.TableCache);
}

// Covers this sheet only and leaves the table itself alone; references on other sheets need a call
// on each of them.
void TSheet::RenameTableReferences(const std::u16string &oldName, const std::u16string &newName) {
    FCells.RenameTableInFormulas(oldName, newName);
    Xlsx.PivotTables.RenameTable(oldName, newName);
    ForEachXlsxChartSpace([&](TXlsxChartSpace &chart) { chart.ArrangeRenameTable(oldName, newName); });
}

// The tables are cleared through the workbook's cache so that their names leave it too; without a
// workbook nothing is done.
void TSheet::ForgetTables() {
    if (Xlsx.Tables.Count() > 0 && Globals)
        Xlsx.Tables.Clear(Globals->Xlsx.TableCache);
}

} // namespace sheet
