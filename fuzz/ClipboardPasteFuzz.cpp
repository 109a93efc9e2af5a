// Clipboard data pasted into a workbook: any bytes as a workbook stream or as tab-separated text,
// at a cell and in an insert mode the input chooses, optionally as values; what was pasted is
// copied out again in the text and workbook formats and that workbook pasted once more. Bad data
// is refused with an exception, never a crash. Input: an option byte (bit 0 values only, bit 1
// text, bits 2-4 the insert mode), a row byte, a column byte, then the data.
#include <algorithm>

#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/file/XlsFile.h"
#include "sheet/xls/text/TextStreams.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t options = input.Byte();
    const int row = input.Byte() % 16 + 1;
    const int col = input.Byte() % 16 + 1;
    const std::string_view rest = input.Rest();
    const int insertMode = (options >> 2 & 7) % 6;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    book.WriteCellText(1, 1, -1, u"kept");
    try {
        if (options & 2) {
            const TBytes bytes(rest.begin(), rest.end());
            book.PasteFromText(row, col, insertMode, DecodeText(bytes, nullptr, true));
        } else {
            TMemoryStream stream(TBytes(rest.begin(), rest.end()));
            book.PasteFromWorkbookStream(row, col, insertMode, stream, options & 1);
        }
    } catch (const Exception &) {
        return 0;
    }
    if (book.RowCount() > 2000 || book.ColCount() > 300)
        return 0;
    try {
        const TXlsCellRange used = TXlsCellRange::Create(1, 1, std::max(book.RowCount(), 1), std::max(book.ColCount(), 1));
        TMemoryStream text;
        book.CopyToClipboardStream(0, used, &text);
        FUZZ_CHECK(text.Data().size() % 2 == 0);
        TMemoryStream clip;
        book.CopyToClipboardStream(1, used, &clip);
        clip.Seek(0, 0);
        TXlsFile again;
        again.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
        again.PasteFromWorkbookStream(1, 1, 0, clip, false);
        FUZZ_CHECK(again.RowCount() <= book.RowCount());
    } catch (const Exception &) {
    }
    return 0;
}
