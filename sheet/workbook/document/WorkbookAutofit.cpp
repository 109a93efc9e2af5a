// Every worksheet's rows sized to the text of their cells in one pass, for the file object: the
// cells are read through the file as it shows them, and each sheet's objects follow its new rows.
#include "sheet/model/values/SheetKind.h"
#include "sheet/workbook/document/Autofit.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

void TWorkbook::AutofitAllRows(TExcelFile &file, double cellMargin, const TAutofitLimits &limits, bool keepAutomatic,
                               bool includeCustom) {
    for (int i = 0; i < FSheets->Count(); ++i) {
        // A chart sheet has no rows to fit.
        if (SheetKindAt(i) == skChart)
            continue;
        TSheet &sheet = FSheets->Item(i);
        TFileAutofitCells cells(file, i + 1);
        TQtAutofitMeasurer measurer(sheet, *FGlobals, cellMargin);
        AutofitRows(sheet, cells, measurer, 0, sheet.Cells().RowCount() - 1, 0, -1, limits, keepAutomatic,
                    includeCustom);
        sheet.ReapplyObjectPlacements();
    }
}

} // namespace sheet
