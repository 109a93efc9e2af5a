// Whole files opened through the workbook object, every format detected as a user's open would,
// and saved again as .xls and as delimited text when the open succeeds: a damaged file is refused
// with an exception that names the cause, never a crash.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/xls/file/XlsFile.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TXlsFile book;
    try {
        TMemoryStream input(TBytes(data, data + size));
        book.ReadWorkbookStream(input);
    } catch (const Exception &) {
        return 0;
    }
    try {
        TMemoryStream xls;
        book.WriteWorkbookStream(xls, ffXls);
        TMemoryStream text;
        book.WriteWorkbookStream(text, ffText);
    } catch (const Exception &) {
    }
    return 0;
}
