// GUTS, DEFAULTROWHEIGHT, SYNC and LPR records.
#include <gtest/gtest.h>

#include "sheet/model/core/Streams.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/SheetSettingRecords.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/model/core/XlsAdapterErrors.h"

using namespace sheet;

namespace {

// Rows and columns checked against the sheet's limits as the workbook's writer checks them.
class TBodyStream : public TBiffBytesStream {
public:
    void WriteRow(int v) override {
        // The value counts from 0 but the message counts from 1, so row 65536 is reported as 65537
        // of 65536.
        if (v < 0 || v > 65535)
            RaiseXlsAdapterError(49, {v + 1, 65536});
        WriteUInt16(static_cast<std::uint16_t>(v));
    }
    void WriteCol(int v) override {
        if (v < 0 || v > 255)
            RaiseXlsAdapterError(50, {v + 1, 256});
        WriteUInt16(static_cast<std::uint16_t>(v));
    }
};

} // namespace

TEST(SheetSettingRecords, GutterFromOutlineLevels) {
    TGutsRecord guts;
    EXPECT_TRUE(guts.Recompute);
    // A depth of 3 is stored as 4 levels, with a gutter of 17 + 12 * 4 = 65. A depth of 0 means no
    // outline and stores 0 for both.
    guts.SetRowLevels(3);
    guts.SetColLevels(0);
    EXPECT_EQ(guts.UInt16At(0), 65);
    EXPECT_EQ(guts.RowLevels(), 4);
    EXPECT_EQ(guts.UInt16At(2), 0);
    EXPECT_EQ(guts.ColLevels(), 0);
    struct Case {
        // The depth is limited to 0 through 7: 8 and 9 give the same 17 + 12 * 8 = 113 as 7, and
        // -1 counts as no outline.
        int Depth, Gutter, Levels;
    } cases[] = {{7, 113, 8}, {8, 113, 8}, {9, 113, 8}, {1, 41, 2}, {-1, 0, 0}};
    for (const Case &c : cases) {
        guts.SetColLevels(c.Depth);
        EXPECT_EQ(guts.UInt16At(2), c.Gutter) << c.Depth;
        EXPECT_EQ(guts.ColLevels(), c.Levels) << c.Depth;
    }
    // The four words are the row gutter, the column gutter, the row levels and the column levels.
    // A record read from a file keeps its values and is not marked for recomputing, and its copy
    // must inherit that.
    TGutsRecord read(GutsRecordId, TBytes{1, 0, 2, 0, 3, 0, 4, 0});
    EXPECT_FALSE(read.Recompute);
    auto copy = read.ShallowCopy();
    EXPECT_FALSE(static_cast<TGutsRecord &>(*copy).Recompute);
    EXPECT_EQ(static_cast<TGutsRecord &>(*copy).ColLevels(), 4);
    EXPECT_THROW(TGutsRecord(GutsRecordId, TBytes(7)), EZoduVerXlsAdapterException);
}

TEST(SheetSettingRecords, DefaultRowHeightAndSync) {
    TDefaultRowHeightRecord height;
    EXPECT_EQ(height.Height(), 255);
    EXPECT_EQ(height.Options(), 0);
    // Heights are held between 0 and the maximum rather than refused, so 9000 and -1 end at the
    // two limits.
    height.SetHeight(9000);
    EXPECT_EQ(height.Height(), MaxRowHeight);
    height.SetHeight(-1);
    EXPECT_EQ(height.Height(), 0);
    height.SetHeight(MaxRowHeight + 1);
    EXPECT_EQ(height.Height(), MaxRowHeight);
    height.SetHeight(MaxRowHeight);
    EXPECT_EQ(height.Height(), 8190);
    height.SetHeight(300);
    height.SetOptions(2);
    TMemoryStream memory;
    TPxlStream pocket(memory);
    height.WritePocket(pocket, 0, nullptr);
    // The height comes last, low byte first: 300 is 0x012C.
    EXPECT_EQ(StreamToBytes(memory), (TBytes{0x25, 1, 0, 0x2C, 0x01}));

    auto sync = TSyncRecord::CreateFromBiff(TBytes{5, 0, 7, 0});
    TBodyStream out;
    sync->WriteBiff(out, nullptr, 0);
    EXPECT_EQ(out.Bytes, (TBytes{0x97, 0, 4, 0, 5, 0, 7, 0}));
    // Creating the record accepts a row outside the sheet. The limit is applied by the stream when
    // the row is written.
    auto far = TSyncRecord::Create(70000, 0);
    try {
        far->WriteBiff(out, nullptr, 0);
        ADD_FAILURE();
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 49);
    }
    // The body is a row and a column of two bytes each, so three bytes are refused.
    EXPECT_THROW(TSyncRecord::CreateFromBiff(TBytes{1, 2, 3}), EZoduVerXlsAdapterException);
    EXPECT_EQ(DefaultSheetFlags, 0x04C1);
}
