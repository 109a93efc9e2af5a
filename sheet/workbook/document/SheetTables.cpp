// How a sheet's tables follow its cells, its copies, its removal and their renaming; the
// workbook's name cache knows every table by display name and must never hold a table whose sheet
// is gone.
#include "sheet/workbook/document/Sheet.h"

#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/workbook/drawing/DrawingObject.h"

namespace sheet {

namespace {

TNameExists DefinedNameExists(const TWorkbookGlobals &globals) {
    return [&globals](const std::u16string &name) { return globals.Names.NameExists(name); };
}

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
    target.ForgetTables();
    if (Xlsx.Tables.Count() > 0)
        Xlsx.Tables.CopyTo(target.Xlsx.Tables, sheetInfo, target.Guid, target.Globals->Xlsx.TableCache,
                           DefinedNameExists(*target.Globals));
}

void TSheet::RenameTable(const std::u16string &oldName, std::u16string &newName) {
    Xlsx.Tables.Rename(oldName, newName, DefinedNameExists(*Globals), Globals->Xlsx.TableCache);
}

void TSheet::RenameTableReferences(const std::u16string &oldName, const std::u16string &newName) {
    FCells.RenameTableInFormulas(oldName, newName);
    Xlsx.PivotTables.RenameTable(oldName, newName);
    ForEachXlsxChartSpace([&](TXlsxChartSpace &chart) { chart.ArrangeRenameTable(oldName, newName); });
}

void TSheet::ForgetTables() {
    if (Xlsx.Tables.Count() > 0 && Globals)
        Xlsx.Tables.Clear(Globals->Xlsx.TableCache);
}

} // namespace sheet
