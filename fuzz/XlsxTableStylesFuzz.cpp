// Differential formats, table styles and the built-in styles document: any bytes read, and every
// cell of a small table formatted with the first style read. Only the readers', zlib's and the
// model's errors may come out.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/escher/Compressor.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/xlsxstyles/XlsxDifferentialFormats.h"
#include "sheet/workbook/tables/BuiltinTableStyles.h"
#include "sheet/workbook/tables/TableStyleFormat.h"
#include "sheet/workbook/tables/XlsxTable.h"

using namespace sheet;

namespace {

// Reads style definitions from the input by one of two routes. A styles part fills the two lists
// of a TFuzzWorkbook, which then serves as the style source while FormatEveryCell() applies the
// first style to a small table. Otherwise the bytes go to the built-in styles loader, either
// compressed first or as they are. The flags byte matters only on the first route, where it sets
// the table's options.
class TFuzzWorkbook : public ITableStyleWorkbook {
public:
    const TXlsxTableStyleRecordList &TableStyles() const override { return Styles; }
    const TDXFRecordList &DifferentialFormats() const override { return Dxfs; }
    TExcelColor DefaultFontColor() const override { return TExcelColor::FromAutomatic(8); }
    TXlsxTableStyleRecordList Styles;
    TDXFRecordList Dxfs;
};

// Bits 0 to 3 switch stripes and edge columns, bits 4 and 5 count header rows, bit 6 counts totals
// rows and bit 7 is TotalsRowShown. For 0x5D that gives column stripes, first and last column, one
// header row, one totals row and no row stripes.
void FormatEveryCell(const TFuzzWorkbook &book, std::uint8_t flags) {
    if (book.Styles.Count() == 0)
        return;
    TXlsxTable table;
    // The loops below cover exactly these 7 rows and 4 columns. With at most 3 header rows and 1
    // totals row, at least 3 rows are left for data.
    table.SetRange(TXlsCellRange::Create(1, 1, 7, 4));
    table.HeaderRowCount = flags >> 4 & 3;
    table.TotalsRowCount = flags >> 6 & 1;
    table.TotalsRowShown = flags >> 7;
    table.StyleInfo = std::make_unique<TTableStyleInfo>();
    table.StyleInfo->Name = book.Styles.ItemAt(0).Name;
    table.StyleInfo->ShowColumnStripes = flags & 1;
    table.StyleInfo->ShowRowStripes = flags & 2;
    table.StyleInfo->ShowFirstColumn = flags & 4;
    table.StyleInfo->ShowLastColumn = flags & 8;
    TZvFormat own;
    own.InitNormalStyle();
    for (int row = 1; row <= 7; ++row)
        for (int col = 1; col <= 4; ++col) {
            // Starts afresh for each cell, so nothing set by one cell's style carries over to the
            // next.
            TZvFormat result;
            ApplyTableStyleToCell(table, book, row, result, own, col);
        }
}

void ReadStylesPart(const std::string_view xml, std::uint8_t flags) {
    TMemoryStream stream(TBytes(xml.begin(), xml.end()));
    auto reader = TOpenXmlReader::CreateOnXmlStream(stream);
    if (!reader->ReadNextElement() || reader->IsEndElement())
        return;
    TFuzzWorkbook book;
    // Elements other than the two lists are skipped whole, so their contents are not taken for
    // children of the root.
    reader->ReadChildren([&] {
        if (reader->LocalName() == u"dxfs")
            ReadXlsxDifferentialFormats(*reader, book.Dxfs);
        else if (reader->LocalName() == u"tableStyles")
            ReadXlsxTableStyles(*reader, book.Styles, flags & 1);
        else
            reader->SkipElement();
    });
    // Formatting waits until the root is read to its end, so the order of the two lists in the XML
    // does not matter here.
    FormatEveryCell(book, flags);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t mode = input.Byte();
    const std::uint8_t flags = input.Byte();
    const std::string_view rest = input.Rest();
    try {
        if (mode % 3 == 0) {
            ReadStylesPart(rest, flags);
        } else {
            TBytes bytes(rest.begin(), rest.end());
            // Mode 4 leaves 1 and compresses the input, letting arbitrary text get past
            // decompression; mode 5 leaves 2 and passes the raw bytes, which exercises the
            // handling of damaged compressed data.
            if (mode % 3 == 1) {
                TMemoryStream compressed;
                TCompressor::CompressAll(bytes, 0, compressed);
                bytes = compressed.Data();
            }
            LoadBuiltinTableStyles(bytes);
        }
    } catch (const Exception &) {
    }
    return 0;
}
