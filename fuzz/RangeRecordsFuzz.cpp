// MERGEDCELLS bodies and the range lists of CONDFMT and DV records from a file, cut into a record
// and a CONTINUE record: refused with a file-layer exception, or read into lists that answer cell
// lookups and write records that read back to the same ranges.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/MergedCells.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/model/core/XlsAdapterErrors.h"

using namespace sheet;

namespace {

std::unique_ptr<TxBaseRecord> Chain(int id, std::string_view body, std::size_t cut) {
    cut = body.empty() ? 0 : cut % (body.size() + 1);
    auto record = std::make_unique<TxBaseRecord>(id, TBytes(body.begin(), body.begin() + cut));
    if (cut < body.size())
        record->AddContinue(std::make_unique<TContinueRecord>(0x003C, TBytes(body.begin() + cut, body.end())));
    return record;
}

void MergedCells(std::string_view body, std::size_t cut) {
    auto raw = Chain(TMergedCellList::RecordId, body, cut);
    TCellMergingRecord record(raw->Id, raw->Data);
    if (raw->Continue())
        record.AddContinue(std::make_unique<TContinueRecord>(0x003C, raw->Continue()->Data));
    TMergedCellList list;
    try {
        record.AddRangesTo(list);
    } catch (const Exception &) {
        return;
    }
    for (int i = 0; i < list.Count(); ++i) {
        const TXlsCellRange r = list.MergedRangeAt(i).ToZeroBased();
        (void)list.CellMergedBounds(r.Top, r.Left);
        (void)list.CellMergedBounds(r.Bottom, r.Right);
    }
    TBiffBytesStream out;
    try {
        list.WriteRecords(out, nullptr);
    } catch (const EZoduVerXlsAdapterException &e) {
        // Areas are kept as read; one past the old grid fails only when written.
        FUZZ_CHECK(e.ErrorCode() == 49 || e.ErrorCode() == 50);
        return;
    }
    FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) == list.StoredSize(nullptr));
    TMergedCellList again;
    for (std::size_t at = 0; at + 4 <= out.Bytes.size();) {
        const std::size_t size = ReadUInt16LE(out.Bytes, at + 2);
        TCellMergingRecord(TMergedCellList::RecordId, TBytes(out.Bytes.begin() + at + 4, out.Bytes.begin() + at + 4 + size))
            .AddRangesTo(again);
        at += 4 + size;
    }
    FUZZ_CHECK(again.Count() == list.Count());
    for (int i = 0; i < list.Count(); ++i)
        FUZZ_CHECK(again.MergedRangeAt(i) == list.MergedRangeAt(i));
}

void RangeList(std::string_view body, std::size_t cut, bool dataValidation) {
    auto record = Chain(0x01B0, body, cut);
    const TRangeListSettings settings =
        dataValidation ? TRangeListSettings::DataValidation() : TRangeListSettings::ConditionalFormat();
    TRangeValuesList list(settings);
    try {
        list.ReadRanges(*record, 0, u"CONDFMT");
    } catch (const Exception &) {
        return;
    }
    TBiffBytesStream out;
    try {
        for (int i = 0; i < list.RecordCount(list.Count()); ++i)
            list.WriteRecordRanges(out, i);
        FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) + 4 * list.RecordCount(list.Count()) ==
                   list.StoredSize(list.Count(), 0));
    } catch (const EZoduVerXlsAdapterException &e) {
        // Ranges are kept as read; one starting past the old grid fails only when written.
        FUZZ_CHECK(e.ErrorCode() == 49 || e.ErrorCode() == 50);
    }
    try {
        list.ShiftForInsert(TXlsCellRange::Create(3, 2, 40, 9), 2, -1, nullptr);
        list.ClearArea(TXlsCellRange::Create(0, 0, 5, 5));
        (void)list.AnchorCell(); // a corner off the grid is a core error
    } catch (const Exception &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t kind = input.Byte();
    const std::size_t cut = input.Byte();
    const std::string_view body = input.Rest();
    switch (kind % 3) {
    case 0:
        MergedCells(body, cut);
        break;
    default:
        RangeList(body, cut, kind % 3 == 2);
        break;
    }
    return 0;
}
