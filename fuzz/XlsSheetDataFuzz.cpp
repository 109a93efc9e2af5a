// The sheet data readers on record bodies from a file (RK, ROW, COLINFO, NAMECMT, WSBOOL and
// MTRSETTINGS), and the row lists under a sequence of edits. Readers read or refuse with an
// exception of the file layers; what reads writes as many bytes as it reports. After every edit
// each row stays sorted by column and writes as many bytes as it reports.
// Input: a selector byte, then the record body or the edits (five bytes each).
#include <cmath>

#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/sheetdata/ColInfoList.h"
#include "sheet/workbook/sheetdata/RkNumber.h"
#include "sheet/workbook/sheetdata/RowColList.h"
#include "sheet/workbook/sheetdata/SettingsRecords.h"

using namespace sheet;

namespace {

class TRows : public TBaseRowColList {
public:
    std::unique_ptr<TBaseRowColRecordList> NewRowList(int capacity) const override {
        return std::make_unique<TCellAndRowRecordList>(nullptr, capacity);
    }
    void Check() const {
        for (int r = 0; r < RowCount(); ++r) {
            const TBaseRowColRecordList &row = *RowAt(r);
            for (int k = 1; k < row.Count(); ++k)
                FUZZ_CHECK(row.ItemAt(k - 1).Column() < row.ItemAt(k).Column());
        }
        TBiffBytesStream out;
        const_cast<TRows *>(this)->WriteRows(out, TCellSaveState{}, TXlsCellRange::Create(0, 0, 255, 255));
        FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) == SaveSizeOf(TXlsCellRange::Create(0, 0, 255, 255)));
    }
};

void Edit(TRows &rows, const std::uint8_t *op) {
    const int a = op[1] % 24, b = op[2] % 24, c = op[3] % 4 + 1, d = op[4] % 24;
    const TXlsCellRange range = TXlsCellRange::Create(a, b, a + c - 1, (op[0] & 0x40) ? MaxColIndex : b + c - 1);
    switch (op[0] % 8) {
    case 0:
        if (rows.RowCount() <= a)
            rows.PutRow(rows.NewRowList(0), a);
        rows.RowAt(a)->PutCell(TCell::MakeInlineRk(b, d, static_cast<std::uint32_t>(d) << 2 | 2));
        break;
    case 1:
        if (rows.RowCount() <= a)
            rows.PutRow(rows.NewRowList(0), a);
        rows.RowAt(a)->PutCell(TCell::FromRecord(b, d, new TNumberRecord(d / 7.0)));
        break;
    case 2:
        if (rows.RowCount() <= a)
            rows.PutRow(rows.NewRowList(0), a);
        rows.RowAt(a)->PutCell(TCell::MakeBlank(b, d));
        break;
    case 3:
        rows.InsertAndCopyCells(range, 0, nullptr, op[4] % 6, 0, op[3] % 3, d % 8, d);
        break;
    case 4:
        rows.InsertAndCopyCells(range, 0, nullptr, op[4] % 6, op[3] % 3, 0, d, d % 8);
        break;
    case 5:
        rows.RemoveRange(range, op[3] % 2, nullptr, op[3] % 2 ? 0 : 1);
        break;
    case 6:
        if (d != a || (op[4] % 5) != b)
            rows.MoveCells(range, d, op[0] & 0x80, nullptr, (op[0] & 0x40) ? 0 : op[4] % 5);
        break;
    default:
        (op[0] & 0x80) ? rows.ClearRange(range) : rows.ClearRangeValues(range);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t selector = input.Byte();
    const std::string_view rest = input.Rest();
    const std::span<const std::uint8_t> body(reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size());
    TBiffBytesStream out;
    try {
        switch (selector % 7) {
        case 0: {
            auto rk = TRKRecord::CreateFromBiff(body);
            std::uint32_t again;
            double value = RkToDouble(rk->Rk);
            // Some scaled forms do not come back from their double; those cells are stored as NUMBER.
            if (TryEncodeRk(value, again))
                FUZZ_CHECK(RkToDouble(again) == value);
            TCell cell = TCell::FromRecord(3, 1, rk.release());
            cell.WriteRecord(out, TCellSaveState{}, 1, 0);
            // An RK that spells an infinity or NaN goes out as a #NUM! BOOLERR.
            FUZZ_CHECK(out.Bytes.size() == (std::isfinite(value) ? 14u : std::size_t{TCell::NanErrorSize}));
            break;
        }
        case 1: {
            auto row = TRowRecord::CreateFromBiff(body);
            row->WriteRow(out, TCellSaveState{}, 0, 0, 0);
            FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) == row->FullSize());
            FUZZ_CHECK(row->Height() <= MaxRowHeightTwips);
            break;
        }
        case 2: {
            TColInfoList list(selector & 0x10);
            for (std::size_t at = 0; at + 12 <= body.size(); at += 12)
                list.ReadColInfoRecord(TColInfoRecord(0x7D, TBytes(body.begin() + at, body.begin() + at + 12), nullptr));
            TColInfoRecord(0x7D, TBytes(body.begin(), body.end()), nullptr);
            const std::int64_t size = list.WriteColInfosInside(out, TCellSaveState{}, TXlsCellRange());
            FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) == size);
            FUZZ_CHECK(size == list.ColInfosSizeInside(TXlsCellRange()));
            list.GetColumnBlocks(0, MaxColIndex);
            list.LastFormattedCol();
            list.FirstFormattedCol();
            break;
        }
        case 3:
            TNameCmtRecord::CreateFromBiff(body);
            break;
        case 4:
            FUZZ_CHECK((WsBoolValue(ReadWsBool(body)) & ~0xF5F1) == 0);
            break;
        case 5: {
            TMTRSettingsRecord settings(0x089A, TBytes(body.begin(), body.end()));
            settings.ThreadCount();
            break;
        }
        default: {
            TRows rows;
            for (std::size_t at = 0; at + 5 <= body.size() && at < 5 * 64; at += 5) {
                try {
                    Edit(rows, body.data() + at);
                } catch (const EZoduVerException &) {
                }
                rows.Check();
            }
        }
        }
    } catch (const Exception &) {
    }
    return 0;
}
