/*
 * Passes a load's events on to the file object; the first sheet travels in the event arguments and
 * is copied back after the raise, changed or not.
 */
#include "sheet/workbook/virtual/VirtualReadEvents.h"

#include "sheet/formula/workbook/ExcelFile.h"

namespace sheet {

void TExcelFileReadEvents::RaiseStartReading(const std::vector<std::u16string> &sheetNames, std::u16string &first) {
    TVirtualCellStartReadingEventArgs args(FFile);
    args.SheetNames = sheetNames;
    args.NextSheet = first;
    FFile.RaiseVirtualCellStartReading(args);
    first = args.NextSheet;
}

void TExcelFileReadEvents::RaiseCellRead(TVirtualCellReadEventArgs &args) { FFile.RaiseVirtualCellRead(args); }

} // namespace sheet
