// The office zip container: the directory of any bytes and every entry's data, CRC and sizes
// checked; the same bytes as a workbook file give a workbook or its error.
#include "fuzz/FuzzInput.h"
#include "platform/office/XlsxWorkbook.h"
#include "platform/office/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char *>(data), size);
    try {
        TZipReader zip;
        zip.Open(bytes);
        for (const TZipEntry &entry : zip.Entries()) {
            try {
                zip.Read(entry);
            } catch (const EZipError &) {
            }
        }
    } catch (const EZipError &) {
    }
    try {
        TXlsxWorkbook book;
        book.LoadFromBytes(std::move(bytes));
    } catch (const EXlsxError &) {
    } catch (const EZipError &) {
    }
    return 0;
}
