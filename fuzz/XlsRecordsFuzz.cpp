// The BIFF record readers of the record layer on bodies from a file: strings, ranges, bound sheets,
// tab ids, page breaks, TABLE, STRING and EXTERNNAME records. Each reads or refuses with an exception of the
// file layers; what reads writes back into a body that reads the same.
// Input: a selector byte, then the record body (for STRING, and for strings read from a record chain:
// a split byte, then the bytes, cut into a record and its CONTINUE records every split bytes).
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Limits.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/BoundSheets.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/ExcelStringChain.h"
#include "sheet/workbook/records/ExternNameRecord.h"
#include "sheet/workbook/records/PageBreaks.h"
#include "sheet/workbook/records/StringRecord.h"
#include "sheet/workbook/records/TableRecord.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"

using namespace sheet;

namespace {

TBytes BodyOf(const TBytes &written) {
    return TBytes(written.begin() + 4, written.end());
}

// The bytes cut into a record and its CONTINUE records every split bytes (0: one record).
std::unique_ptr<TStringRecord> RecordChain(std::span<const std::uint8_t> bytes, std::size_t split) {
    split = split == 0 ? bytes.size() + 1 : split;
    std::vector<TBytes> parts;
    for (std::size_t at = 0; at < bytes.size() || parts.empty(); at += split)
        parts.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at, bytes.size())),
                           bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at + split, bytes.size())));
    std::unique_ptr<TContinueRecord> chain;
    for (std::size_t k = parts.size(); k-- > 1;) {
        auto part = std::make_unique<TContinueRecord>(0x003C, parts[k]);
        if (chain)
            part->AddContinue(std::move(chain));
        chain = std::move(part);
    }
    return std::make_unique<TStringRecord>(TStringRecord::Id, parts[0], chain);
}

// A value with its runs and phonetic block from a chain writes bytes that read back the same.
void ChainedExcelString(std::span<const std::uint8_t> bytes, std::size_t split, int width) {
    const auto chain = RecordChain(bytes, split);
    TRecordPosition at{chain.get(), 0};
    TExcelString s;
    ReadFromRecord(s, width, at, true);
    FUZZ_CHECK(at.Offset <= at.Record->Data.size());
    // Bytes behind the value, as records hold, but never a record of exactly 8 bytes: an empty
    // count there ends the value.
    TBytes bytesWritten = s.ToBytes();
    bytesWritten.resize(bytesWritten.size() + (bytesWritten.size() == 7 ? 2 : 1));
    TxBaseRecord written(TStringRecord::Id, bytesWritten);
    TRecordPosition again{&written, 0};
    TExcelString back;
    ReadFromRecord(back, width, again, true);
    FUZZ_CHECK(back == s && back.HashCode() == s.HashCode());
    FUZZ_CHECK(again.Offset == static_cast<std::size_t>(s.TotalSize()));
}

void ExcelString(std::span<const std::uint8_t> body, std::uint8_t mode) {
    const int width = mode & 1 ? 1 : 2;
    if (mode & 8) {
        if (!body.empty())
            ChainedExcelString(body.subspan(1), body[0], width);
        return;
    }
    const std::size_t offset = (mode >> 1) % 4;
    std::u16string text;
    const std::size_t taken = TExcelString::ReadFrom(body, offset, width, u"FUZZ", text);
    FUZZ_CHECK(offset + taken <= body.size());
    TExcelString s;
    s.Init(text, width);
    std::u16string again;
    FUZZ_CHECK(TExcelString::ReadFrom(s.ToBytes(), 0, width, u"FUZZ", again) == static_cast<std::size_t>(s.TotalSize()));
    FUZZ_CHECK(again == text);
}

void Range(std::span<const std::uint8_t> body, bool widen) {
    TExcelRange range;
    range.LoadFromBiff8(body, widen);
    TExcelRange again;
    again.LoadFromBiff8(range.ToBiff8Bytes(true), widen);
    // Columns past the format's last are cut when written; only ranges the format holds come back,
    // and a cut last column widens again only where it could have been widened on reading.
    if (range.C1 <= 255 && (range.C2 <= 255 || (widen && range.C1 < 255 && range.C2 == ActiveMaxColIndex())))
        FUZZ_CHECK(again.R1 == range.R1 && again.C1 == range.C1 && again.R2 == range.R2 && again.C2 == range.C2);
}

void BoundSheet(std::span<const std::uint8_t> body) {
    auto sheet = TBoundSheetRecord::CreateFromBiff(body);
    TBiffBytesStream out;
    sheet->WriteBiff(out, nullptr, 0);
    FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) == sheet->FullSize());
    auto again = TBoundSheetRecord::CreateFromBiff(BodyOf(out.Bytes));
    FUZZ_CHECK(again->Name == sheet->Name && again->Options == sheet->Options);
}

void TabIds(std::span<const std::uint8_t> body) {
    TBoundSheetList sheets;
    sheets.LoadTabIds(body);
    TBiffBytesStream out;
    sheets.WriteTabIds(out);
}

void PageBreaks(std::span<const std::uint8_t> body, bool horizontal) {
    TPageBreakRecord record(horizontal ? HPageBreakRecordId : VPageBreakRecordId, TBytes(body.begin(), body.end()));
    THPageBreakList rows;
    TVPageBreakList cols;
    TPageBreakList &list = horizontal ? static_cast<TPageBreakList &>(rows) : cols;
    list.LoadFromBiff8(record);
    TBiffBytesStream out;
    list.WriteBiff(out, {}, TXlsCellRange());
    FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) == list.FullSize(TXlsCellRange()));
}

void Table(std::span<const std::uint8_t> body) {
    auto table = TTableRecord::CreateFromBiff(0x0236, body);
    TBiffBytesStream out;
    table->WriteBiff(out, nullptr, 0);
    FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) == table->FullSize());
    auto again = TTableRecord::CreateFromBiff(0x0236, BodyOf(out.Bytes));
    FUZZ_CHECK(again->Flags == table->Flags && again->InputCol1 == table->InputCol1 &&
               again->InputCol2 == table->InputCol2 && again->LastRow == table->LastRow);
}

void String(std::span<const std::uint8_t> bytes, std::size_t split) {
    const auto record = RecordChain(bytes, split);
    const std::u16string text = record->Text();
    TStringRecordData data(text);
    FUZZ_CHECK(data.TotalSize() >= static_cast<std::int64_t>(text.size()) + 7);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t selector = input.Byte();
    const std::uint8_t mode = selector >> 4;
    const std::string_view rest = input.Rest();
    const std::span<const std::uint8_t> body(reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size());
    try {
        switch (selector % 8) {
        case 7: {
            auto name = TExternNameRecord::CreateFromBiff(TExternNameRecord::Id, body);
            name->Name();
            break;
        }
        case 0:
            ExcelString(body, mode);
            break;
        case 1:
            Range(body, mode & 1);
            break;
        case 2:
            BoundSheet(body);
            break;
        case 3:
            TabIds(body);
            break;
        case 4:
            PageBreaks(body, mode & 1);
            break;
        case 5:
            Table(body);
            break;
        default:
            if (!body.empty())
                String(body.subspan(1), body[0]);
            break;
        }
    } catch (const Exception &) {
    }
    return 0;
}
