// The package loader: any bytes opened as a workbook through the file object; the only outcome
// allowed besides a workbook is the library's own exception.
#include "fuzz/FuzzInput.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/core/Exceptions.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TXlsFile file;
    try {
        file.ReadStreamFromBytes(TBytes(data, data + size), ffXlsx);
    } catch (const Exception &) {
    }
    return 0;
}
