// Imported fields into cells or virtual-mode events.
#include "sheet/xls/text/TextImportTarget.h"

namespace sheet {

// Passes imported fields to the active sheet or, in virtual mode, to the workbook's events. Start
// comes before the first Put, as it fixes the sheet and the sheet name that Put uses. The column
// kinds are held by reference and the date formats by pointer, so both must outlive the target.
TTextImportTarget::TTextImportTarget(TExcelFile &workbook, const std::vector<std::u16string> *dateFormats,
                                     const std::vector<int> &columnKinds)
    : FWorkbook(workbook), FDateFormats(dateFormats), FKinds(columnKinds) {}

bool TTextImportTarget::Start() {
    FSheet = FWorkbook.ActiveSheet();
    if (!FWorkbook.VirtualMode)
        return true;
    FSheetName = FWorkbook.ActiveSheetName();
    TVirtualCellStartReadingEventArgs args(FWorkbook);
    args.SheetNames = {FSheetName};
    args.NextSheet = FSheetName;
    FWorkbook.RaiseVirtualCellStartReading(args);
    // The handler agrees by leaving NextSheet as it was set; a different or empty name calls the
    // import off.
    return args.NextSheet == FSheetName;
}

bool TTextImportTarget::Put(int row, int col, std::size_t kindIndex, const std::u16string &field) {
    int kind = kindIndex < FKinds.size() ? FKinds[kindIndex] : cikGeneral;
    if (kind == cikSkip)
        return true;
    if (!FWorkbook.VirtualMode) {
        if (kind == cikText)
            FWorkbook.WriteCellValueOnSheet(FSheet, row, col, -1, TCellValue::FromString(field));
        else
            FWorkbook.WriteCellFromText(FSheet, row, col, -1, TRichString::Create(field), FDateFormats);
        return true;
    }
    TCellValue value;
    int format = -1;
    if (kind == cikText)
        value = TCellValue::FromString(field);
    else
        FWorkbook.ParseTextToCellValue(TRichString::Create(field), format, value, FDateFormats);
    TVirtualCellReadEventArgs args(TVirtualCellValue::Create(FSheet, row, col, std::move(value), format), {FSheetName},
                                   FSheetName);
    FWorkbook.RaiseVirtualCellRead(args);
    // NextSheet goes in as the current sheet's name, and a handler that empties it ends the
    // import.
    return !args.NextSheet.empty();
}

} // namespace sheet
