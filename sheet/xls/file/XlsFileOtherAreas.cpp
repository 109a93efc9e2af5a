// The areas of the workbook API that the binary file object does not carry yet (cell format
// kinds): each says so with adapter error 29 and changes nothing.
#include "sheet/xls/file/XlsFile.h"

#include "sheet/xlsx/package/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Adapter error 29 naming the operation.
[[noreturn]] void NotCarried(const char16_t *operation) {
    throw EZoduVerXlsAdapterException(FormatXlsAdapterMessage(29) + u" (" + operation + u")", 29);
}

} // namespace

int TXlsFile::CellFormatKind(int, int) {
    NotCarried(u"CellFormatKind");
}

bool TXlsFile::CellFormatHasKind(int, int, int) {
    NotCarried(u"CellFormatHasKind");
}

} // namespace sheet
