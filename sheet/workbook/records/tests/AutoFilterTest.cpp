// The autofilter's records as written and measured, its copies, and the table autofilter moved.
#include <gtest/gtest.h>

#include "sheet/workbook/records/AutoFilter.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"

using namespace sheet;

namespace {

// Each call writes into a new recording stream, so two results can be compared directly. A pair
// holds the record id and the length of its body, without the 4-byte header.
std::vector<std::pair<int, int>> Headers(TAutoFilter &filter) {
    THeaderRecordingStream out;
    filter.WriteRecords(out, nullptr);
    return out.Headers;
}

} // namespace

TEST(AutoFilter, WritesItsCountOnlyWhenColumnsHaveDropDowns) {
    TAutoFilter none;
    EXPECT_FALSE(none.Exists());
    EXPECT_TRUE(Headers(none).empty());
    EXPECT_EQ(none.StoredSize(), 0);

    // An empty info body gives a count of 0 yet still marks the filter as existing, so criteria
    // records are written without a count record in front of them.
    TAutoFilter filter;
    filter.ReadInfo(TBytes{});
    EXPECT_EQ(filter.DropDownCount, 0) << "a short AUTOFILTERINFO counts no columns";
    EXPECT_TRUE(filter.Exists());
    filter.FilterRecords.AddRecord(std::make_unique<TxBaseRecord>(AutoFilterRecordId, TBytes(24, 1)));
    filter.SecondRecords.AddRecord(std::make_unique<TxBaseRecord>(AutoFilter12RecordId, TBytes(60, 2)));
    EXPECT_EQ(Headers(filter), (std::vector<std::pair<int, int>>{{0x9E, 24}, {0x87E, 60}}));
    // Sizes include the 4-byte record header: 24 + 4 = 28 and 60 + 4 = 64.
    EXPECT_EQ(filter.StoredSize(), 28 + 64);

    // The count is little-endian, so {3, 0} is 3. It adds a 2-byte record ahead of the others, and
    // 2 + 4 = 6 bytes to the size.
    filter.ReadInfo(TBytes{3, 0});
    THeaderRecordingStream out;
    filter.WriteRecords(out, nullptr);
    EXPECT_EQ(out.Headers.front(), (std::pair<int, int>{0x9D, 2}));
    EXPECT_EQ(out.Bytes[0], 3);
    EXPECT_EQ(filter.StoredSize(), 6 + 28 + 64);

    auto copy = filter.Copy(nullptr);
    EXPECT_EQ(Headers(*copy), Headers(filter));
    EXPECT_NE(copy->FilterRecords.ItemAt(0), filter.FilterRecords.ItemAt(0)) << "no record is shared";
    // Writing through the copy shows that the data bytes are separate too, not only the record
    // objects.
    static_cast<TxBaseRecord *>(copy->FilterRecords.ItemAt(0))->Data[0] = 9;
    EXPECT_EQ(static_cast<TxBaseRecord *>(filter.FilterRecords.ItemAt(0))->Data[0], 1);

    filter.Remove();
    EXPECT_FALSE(filter.Exists());
    EXPECT_EQ(filter.StoredSize(), 0);
}

TEST(AutoFilter, FindsTheCustomViewOfAnAutoFilter12) {
    TBytes body(60, 0);
    std::array<std::uint8_t, 16> guid{};
    EXPECT_FALSE(AutoFilter12ViewGuid(body, guid));
    // The GUID is found once bytes 40 to 43 are 0xFF; it then fills bytes 44 to 59, so 60 bytes is
    // the shortest body that holds it.
    for (int i = 40; i < 44; ++i)
        body[static_cast<std::size_t>(i)] = 0xFF;
    body[44] = 0x12;
    body[59] = 0x34;
    ASSERT_TRUE(AutoFilter12ViewGuid(body, guid));
    EXPECT_EQ(guid[0], 0x12);
    EXPECT_EQ(guid[15], 0x34);
    body.resize(59);
    EXPECT_FALSE(AutoFilter12ViewGuid(body, guid)) << "a GUID cut short";
}

TEST(XlsxAutoFilter, CopiesMoveTheRange) {
    TXlsxAutoFilter table;
    table.Range = TXlsCellRange::Create(1, 1, 10, 3);
    table.Columns.resize(2);
    table.SortState = std::make_unique<TXlsxSortState>();
    // Five rows down and one column right: rows 1..10 become 6..15 and columns 1..3 become 2..4.
    auto moved = TXlsxAutoFilter::CopyOffset(table, 5, 1);
    EXPECT_EQ(moved->Range.Top, 6);
    EXPECT_EQ(moved->Range.Left, 2);
    EXPECT_EQ(moved->Range.Bottom, 15);
    EXPECT_EQ(moved->Range.Right, 4);
    EXPECT_EQ(moved->Columns.size(), 2u);
    EXPECT_NE(moved->SortState, nullptr);
    // A table without a range must stay without one, rather than gain a range made of the bare
    // offsets.
    EXPECT_FALSE(TXlsxAutoFilter::CopyOffset(TXlsxAutoFilter(), 5, 1)->Range.HasValue);
}
