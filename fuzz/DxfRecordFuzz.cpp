// DXF record bodies from a file: refused with a file-layer exception, or read into a differential
// format whose measured size matches what it writes and whose written form reads back.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/condfmt/DXFRecord.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::unique_ptr<TDXFRecord> record;
    try {
        record = TDXFRecord::CreateFromData(std::span(data, size));
    } catch (const Exception &) {
        return 0;
    }
    const TColorToRgb rgb = [](const TExcelColor &c) { return c.Value & 0xFFFFFF; };
    // What we write reads back, with the size we measured. It need not come back byte for byte: an
    // automatic colour without a kind reads back as the default foreground, and an empty font name
    // loses its flag to the default font that a later font property brings.
    TDXFRecord *current = record.get();
    std::unique_ptr<TDXFRecord> next;
    for (int round = 0; round < 3; ++round) {
        TBiffBytesStream out;
        current->WriteRecord(out, rgb);
        FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) == current->FullSize());
        next = TDXFRecord::CreateFromData(std::span(out.Bytes).subspan(4));
        FUZZ_CHECK(!next->Equals(current) || next->GetHashCode() == current->GetHashCode());
        current = next.get();
        record.swap(next);
    }
    TZvFont font = TZvFont::InitDefault();
    TZvFillPattern fill;
    fill.Pattern = psNone;
    TZvBorders borders;
    borders.InitDefault();
    record->ApplyFontTo(font);
    record->ApplyFillTo(fill);
    record->ApplyBordersTo(borders);
    return 0;
}
