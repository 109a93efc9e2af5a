// The row's cell records on record bodies from a file: RK, LABEL, RSTRING, MULRK, MULBLANK and
// ROW. Each reads or refuses with an exception of the file layers; what reads goes into a
// worksheet row whose measured size is what it writes, and a label or run writes its body again.
// Input: a selector byte, then the record body.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Limits.h"
#include "sheet/workbook/cells/CellValueRecords.h"
#include "sheet/workbook/cells/tests/XlsxCellText.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/sheetdata/MultipleValueRecords.h"
#include "sheet/workbook/sheetdata/RkNumber.h"
#include "sheet/workbook/sheetdata/RowRecordList.h"

using namespace sheet;

namespace {

std::int64_t WrittenSize(TCellAndRowRecordList &row, TBytes &bytes) {
    MemOle2 out;
    row.WriteAll(out, TCellSaveState{}, 0);
    bytes = out.GetBytes();
    return static_cast<std::int64_t>(bytes.size());
}

template <class Run> void ReadRun(TCellAndRowRecordList &row, const TBytes &body) {
    std::unique_ptr<TContinueRecord> none;
    Run run(0, body, none, nullptr);
    while (!run.AtEnd())
        row.PutCell(run.TakeNextCell());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t selector = input.Byte();
    const std::string_view rest = input.Rest();
    const TBytes body(reinterpret_cast<const std::uint8_t *>(rest.data()),
                      reinterpret_cast<const std::uint8_t *>(rest.data()) + rest.size());
    TCellAndRowRecordList row(nullptr, 4);
    try {
        switch (selector % 6) {
        case 0: {
            auto rk = TRKRecord::CreateFromBiff(body);
            XlsxCellText(*rk, selector & 0x10, selector & 0x20);
            row.PutCell(TCell::MakeInlineRk(1, 0, rk->Rk));
            break;
        }
        case 1:
        case 2: {
            std::unique_ptr<TLabelRecord> label;
            if (selector % 6 == 1)
                label = std::make_unique<TLabelRecord>(body);
            else
                label = std::make_unique<TRStringRecord>(body);
            XlsxCellText(*label, false, false);
            MemOle2 own;
            label->WriteBiff(own, nullptr, 0);
            FUZZ_CHECK(own.GetBytes() == TBytes(body.begin() + 6, body.end()));
            row.PutCell(TCell::FromRecord(2, 0, label.release()));
            break;
        }
        case 3:
            ReadRun<TMulRKRecord>(row, body);
            break;
        case 4:
            ReadRun<TMulBlankRecord>(row, body);
            break;
        default: {
            auto record = TRowRecord::CreateFromBiff(body);
            MemOle2 out;
            record->WriteRow(out, TCellSaveState{}, 0, 0, 256);
            FUZZ_CHECK(out.Size() == record->FullSize());
            const TBytes bytes = out.GetBytes();
            auto again = TRowRecord::CreateFromBiff(TBytes(bytes.begin() + 4, bytes.end()));
            FUZZ_CHECK(again->Options() == record->Options() && again->Height() == record->Height());
            return 0;
        }
        }
        TBytes bytes;
        const std::int64_t measured = row.RangeSaveSize(TXlsCellRange::Create(0, 0, MaxRowIndex, MaxColIndex));
        if (row.Count() > 0 && row.ItemAt(row.Count() - 1).Column() > 255)
            return 0; // a run the format cannot hold is refused when written
        FUZZ_CHECK(WrittenSize(row, bytes) == measured);
    } catch (const Exception &) {
    }
    return 0;
}
