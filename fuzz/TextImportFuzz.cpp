// The text importers: any bytes, decoded as UTF-8 or Shift_JIS, import as delimited or fixed-width
// text into a workbook; a delimited import exported again and read back as text columns shows the
// same texts. Input: an option byte (bit 0 Shift_JIS, bit 1 fixed width, bit 2 tab for comma,
// bit 3 a single quote for the double one), a byte of field widths for fixed width, then the text.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/file/XlsFile.h"
#include "sheet/xls/text/DelimitedText.h"
#include "sheet/xls/text/FixedWidthText.h"
#include "sheet/storage/xml/CodePageEncoding.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t options = input.Byte();
    const std::uint8_t widthByte = input.Byte();
    const std::string_view rest = input.Rest();
    static const std::unique_ptr<TEncoding> shiftJis = EncodingForCodePage(932);
    const TEncoding *encoding = (options & 1) ? shiftJis.get() : nullptr;
    const std::u16string text = DecodeText(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size()), encoding, true);
    const char16_t delimiter = (options & 4) ? u'\t' : u',';
    const char16_t quote = (options & 8) ? u'\'' : u'"';
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    try {
        TStringTextReader reader(text);
        if (options & 2) {
            ImportFixedWidthText(reader, book, {widthByte & 7, widthByte >> 3 & 7, widthByte >> 6}, nullptr, {2, 1},
                                 1, 1);
            return 0;
        }
        ImportDelimitedText(reader, book, delimiter, nullptr, {}, 1, 1, quote);
    } catch (const Exception &) {
        return 0; // a row or column past the sheet's limits
    }
    if (quote != u'"' || book.RowCount() > 200 || book.ColCount() > 200)
        return 0;
    TStringTextWriter writer;
    ExportDelimitedText(writer, book, delimiter, true, {});
    TXlsFile again;
    again.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    TStringTextReader reader(writer.Text());
    std::vector<int> allText(static_cast<std::size_t>(book.ColCount()), cikText);
    ImportDelimitedText(reader, again, delimiter, nullptr, allText, 1, 1, u'"');
    for (int r = 1; r <= book.RowCount(); ++r)
        for (int c = 1; c <= book.ColCount(); ++c) {
            TUIColor color;
            FUZZ_CHECK(book.ReadCellAsDisplayText(1, r, c, color, -1).Text == again.ReadCell(r, c).ToString());
        }
    return 0;
}
