// A page header or footer text from a file shown as HTML: any codes, fonts, colours, sizes and
// page offsets give HTML or a clear exception, never a crash. Input: a page byte, a page-count
// byte, a mode byte (0 HTML, 1 XHTML), then the text in UTF-8.
#include "fuzz/FuzzInput.h"
#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/core/Exceptions.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const int page = input.Byte();
    const int pageCount = input.Byte();
    const int mode = input.Byte() & 1;
    const std::u16string text = Utf8ToUtf16(input.Rest());
    static TXlsFile book;
    if (book.SheetCount() == 0)
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    try {
        book.HeaderFooterToHtml(text, u"/data/book.xls", page, pageCount, mode);
    } catch (const Exception &) {
    }
    return 0;
}
