// The workbook reader's parts: the input stands in turn for each part of a small workbook
// (package and workbook relationships, content types, workbook, sheet, shared strings, styles).
// Loading gives the workbook or an EXlsxError/EZipError; a loaded workbook saves, with its
// sheet rewritten, into a package that loads again.
#include "fuzz/FuzzInput.h"
#include "platform/office/XlsxWorkbook.h"
#include "platform/office/ZipArchive.h"

namespace {

const std::string &BasePackage() {
    static const std::string bytes = [] {
        TXlsxWorkbook book;
        TSheetCells &cells = book.EditCells(book.AddSheet("Sheet1"));
        cells.Set(1, 1, TCell(1.5));
        cells.Set(2, 2, TCell("text"));
        return book.SaveToBytes();
    }();
    return bytes;
}

std::string WithPart(const std::string &part, std::string_view xml) {
    TZipReader base;
    base.Open(BasePackage());
    TZipWriter out;
    for (const TZipEntry &entry : base.Entries())
        out.Add(entry.Name, entry.Name == part ? xml : std::string_view(base.Read(entry)));
    return out.Finish();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view xml(reinterpret_cast<const char *>(data), size);
    TZipReader base;
    base.Open(BasePackage());
    for (const TZipEntry &entry : base.Entries()) {
        TXlsxWorkbook book;
        try {
            book.LoadFromBytes(WithPart(entry.Name, xml));
        } catch (const EXlsxError &) {
            continue;
        } catch (const EZipError &) {
            continue;
        }
        TXlsxWorkbook again;
        again.LoadFromBytes(book.SaveToBytes());
        FUZZ_CHECK(again.SheetCount() == book.SheetCount());
        if (book.SheetCount() > 0) {
            book.EditCells(0);
            TXlsxWorkbook rewritten;
            rewritten.LoadFromBytes(book.SaveToBytes());
        }
    }
    return 0;
}
