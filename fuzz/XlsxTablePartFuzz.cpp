// Table and single-cells parts: any text read into the model, written back and read again. Kept
// fragments go back as the reader copied them, so a damaged one may fail the second reading too;
// only the reader's, the formula parser's and the model's errors may come out.
#include "fuzz/FuzzInput.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/tables/TableSingleCells.h"
#include "sheet/workbook/tables/XlsxTableCache.h"
#include "sheet/workbook/tables/XlsxTablePart.h"

using namespace sheet;

namespace {

std::u16string SingleCellsRoundTrip(const std::u16string &xml) {
    TMemoryStream in(TUTF8Encoding().GetBytes(xml));
    auto reader = TOpenXmlReader::CreateOnXmlStream(in, OpenXmlNamespaceTable(false));
    reader->SetDefaultNamespace(reader->Namespaces().MainNamespace());
    TXlsxTableCache cache;
    TTableSingleCellList cells;
    if (!reader->ReadNextElement() || reader->AtEndOfPart() || reader->IsEndElement())
        return {};
    cells.Read(*reader, cache);
    TMemoryStream out;
    {
        TOpenXmlWriter writer(nullptr, OpenXmlNamespaceTable(false), true);
        writer.CreateXmlOnStream(out, false);
        cells.Write(writer);
        writer.Flush();
    }
    return TUTF8Encoding().GetString(out.Data());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const bool singleCells = input.Byte() & 1;
    const std::string_view rest = input.Rest();
    const std::u16string xml =
        TUTF8Encoding().GetString(std::span(reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size()));
    TXlsFile book;
    book.CreateEmptyWorkbook(1);
    const TTableFormulaContext context{&book, 1, nullptr};
    std::u16string written;
    try {
        if (singleCells) {
            written = SingleCellsRoundTrip(xml);
        } else if (auto table = TXlsxTablePart::ReadText(xml, false, context)) {
            written = TXlsxTablePart::WriteText(*table, false, context);
        }
    } catch (const Exception &) {
        return 0;
    }
    if (written.empty())
        return 0;
    try {
        if (singleCells)
            SingleCellsRoundTrip(written);
        else
            TXlsxTablePart::ReadText(written, false, context);
    } catch (const Exception &) {
    }
    return 0;
}
