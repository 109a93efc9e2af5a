// DXF record bodies from a file: refused with a file-layer exception, or read into a differential
// format whose measured size matches what it writes and whose written form reads back the same.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/xls/condfmt/DXFRecord.h"
#include "sheet/xls/records/tests/BiffBytesStream.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::unique_ptr<TDXFRecord> record;
    try {
        record = TDXFRecord::CreateFromData(std::span(data, size));
    } catch (const Exception &) {
        return 0;
    }
    const TColorToRgb rgb = [](const TExcelColor &c) { return c.Value & 0xFFFFFF; };
    TBiffBytesStream out;
    record->WriteRecord(out, rgb);
    FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) == record->FullSize());
    // An automatic colour without a kind is written as the default foreground, which reads back
    // with that kind: from the second writing on the bytes stay the same.
    auto again = TDXFRecord::CreateFromData(std::span(out.Bytes).subspan(4));
    TBiffBytesStream second;
    again->WriteRecord(second, rgb);
    FUZZ_CHECK(second.Bytes.size() == out.Bytes.size());
    auto third = TDXFRecord::CreateFromData(std::span(second.Bytes).subspan(4));
    TBiffBytesStream last;
    third->WriteRecord(last, rgb);
    FUZZ_CHECK(last.Bytes == second.Bytes);
    FUZZ_CHECK(again->GetHashCode() == record->DeepCopy()->GetHashCode() || !again->Equals(record.get()));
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
