// What a sheet read from a package keeps beside its binary records: the parts and XML that the
// model does not interpret but copies with the sheet and writes back unchanged.
#pragma once

#include <memory>

#include "sheet/workbook/document/XlsxSheetCharts.h"
#include "sheet/storage/package/FutureStorage.h"
#include "sheet/workbook/pivot/XlsxPivot.h"
#include "sheet/workbook/tables/KeptSheetParts.h"
#include "sheet/workbook/tables/TableSingleCells.h"
#include "sheet/workbook/tables/XlsxTableList.h"

namespace sheet {

struct TXlsxSheetParts {
    TXlsxSheetParts() = default;
    TXlsxSheetParts(const TXlsxSheetParts &) = delete;
    TXlsxSheetParts &operator=(const TXlsxSheetParts &) = delete;
    // A copy for a copied sheet: every kept item cloned (the tables are copied by the sheet, which
    // knows the workbook's name cache).
    void CopyTo(TXlsxSheetParts &target) const;
    // The web extensions alone, for a sheet copied into another workbook.
    void CopyWebExtensionsTo(TXlsxSheetParts &target) const;

    TXlsxTableList Tables;
    TTimelineList Timelines;
    TXlsxQueryTableList QueryTables;
    TXlsxPivotTableList PivotTables;
    // The kept ext elements of the sheet's extLst (TWorkbookOrSheetExtLstRecord), in their order.
    std::unique_ptr<TFutureStorage> ExtList;
    // The XML mappings of single cells; a copied sheet goes without them, as their ids are the
    // workbook's.
    TTableSingleCellList SingleCells;
    // Children of the comments element nobody reads.
    std::unique_ptr<TFutureStorage> NoteFutureStorage;
    // The web extensions of the drawing, in drawing order.
    TXlsxSheetCharts WebExtensions;
};

} // namespace sheet
