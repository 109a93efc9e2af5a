// The page setup of the active sheet that the sheet model keeps: the margins, the printer
// driver's own settings, and the sections of a header or footer text.
#include "sheet/xls/file/XlsFile.h"

#include "sheet/xls/workbook/Workbook.h"

namespace sheet {

void TXlsFile::SplitHeaderFooter(std::u16string_view text, std::u16string &left, std::u16string &center,
                                 std::u16string &right) {
    SplitHeaderFooterText(text, left, center, right);
}

TXlsMargins TXlsFile::PrintMargins() {
    RequireActiveSheet();
    return ActiveModel().GetMargins();
}

void TXlsFile::SetPrintMargins(const TXlsMargins &margins) {
    RequireActiveSheet();
    ActiveModel().SetMargins(margins);
}

TPrinterDriverSettings TXlsFile::PrinterDriverSettings() {
    RequireActiveSheet();
    return ActiveModel().GetPrinterDriverSettings();
}

void TXlsFile::SetPrinterDriverSettings(const TPrinterDriverSettings &settings) {
    RequireActiveSheet();
    ActiveModel().SetPrinterDriverSettings(settings);
}

} // namespace sheet
