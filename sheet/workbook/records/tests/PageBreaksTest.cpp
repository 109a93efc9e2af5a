// Manual page breaks: loading, shifting, ranges and the 1023-break limit.
#include <gtest/gtest.h>

#include "sheet/model/core/Limits.h"
#include "sheet/workbook/records/PageBreaks.h"
#include "sheet/model/core/XlsAdapterErrors.h"

using namespace sheet;

namespace {

// Collects in memory what a page break list writes. Several of the other write methods do nothing,
// so a list that began to use WriteUInt32 or WriteMemory would lose those bytes without an error
// and the byte comparisons would have to show it.
struct TBytesWriter : IDataStream {
    TBytes Bytes;
    // The header goes into the same buffer as the body, so body offsets in these tests start at 4.
    void WriteRecordHeader(std::uint16_t id, std::uint16_t size) override {
        WriteUInt16(id);
        WriteUInt16(size);
    }
    void WriteRow(int) override {}
    void WriteCol(int) override {}
    void WriteColByte(int) override {}
    void WriteByte(std::uint8_t v) override { Bytes.push_back(v); }
    // Low byte first, as BIFF stores its words: 0x001B becomes 1B 00.
    void WriteUInt16(std::uint16_t v) override {
        WriteByte(std::uint8_t(v));
        WriteByte(std::uint8_t(v >> 8));
    }
    void WriteUInt32(std::uint32_t) override {}
    void WriteInt32(std::int32_t) override {}
    void WriteMemory(const void *, int) override {}
    // The count n is not checked against the array, so it must not exceed b.size().
    void WriteBytes(const TBytes &b, int n) override { Bytes.insert(Bytes.end(), b.begin(), b.begin() + n); }
    void WriteBytesRange(const TBytes &b, int o, int n) override {
        Bytes.insert(Bytes.end(), b.begin() + o, b.begin() + o + n);
    }
    void WritePlainBytes(const TBytes &b, int n) override { WriteBytes(b, n); }
    void WritePlainBytesRange(const TBytes &b, int o, int n) override { WriteBytesRange(b, o, n); }
    std::int64_t CurrentPosition() override { return static_cast<std::int64_t>(Bytes.size()); }
    std::u16string SourceFileName() override { return {}; }
    TEncryptionData &EncryptionData() override { throw Exception(u"none"); }
};

std::vector<int> Ids(const TPageBreakList &list) {
    std::vector<int> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids.push_back(list.BreakAt(i).BreakId());
    return ids;
}

// Returns -1 when nothing is thrown, which keeps that outcome apart from an adapter error whose
// code is 0. Exceptions of other types pass through and fail the test.
int AdapterCode(const std::function<void()> &f) {
    try {
        f();
    } catch (const EZoduVerXlsAdapterException &e) {
        return e.ErrorCode();
    }
    return -1;
}

} // namespace

TEST(PageBreaks, LoadedOncePerRowWithTheLastColumnWidened) {
    // A count of 3, then six bytes per break: row, first column, last column. The entries are (10,
    // 0, 255), (4, 0, 9) and (10, 1, 2), so the list must both sort them and drop the second row
    // 10.
    TPageBreakRecord record(HPageBreakRecordId, TBytes{3, 0, 10, 0, 0, 0, 255, 0, 4, 0, 0, 0, 9, 0, 10, 0, 1, 0, 2, 0});
    THPageBreakList list;
    list.LoadFromBiff8(record);
    EXPECT_EQ(Ids(list), (std::vector<int>{4, 10}));
    // Row 10 keeps the 255 of its first entry, widened to the last column of the current grid, not
    // the 2 of its duplicate.
    EXPECT_EQ(list.BreakAt(1).LastIndex(), ActiveMaxColIndex());
    // The count promises two breaks, but only the six bytes of one follow.
    EXPECT_THROW(TPageBreakRecord(HPageBreakRecordId, TBytes{2, 0, 1, 0, 0, 0, 0, 0}), EZoduVerXlsAdapterException);
}

TEST(PageBreaks, InsertingAndDeletingRows) {
    THPageBreakList list;
    list.AddBreak(5, false);
    list.AddBreak(3, false);
    // A break on the insertion row itself moves too: 5 becomes 7, while 3 lies above and stays.
    list.InsertRows(5, 2);
    EXPECT_EQ(Ids(list), (std::vector<int>{3, 7}));
    THPageBreakList pinned;
    // With true as the second argument the break on the insertion row holds its place, while 8
    // still moves to 10.
    pinned.AddBreak(5, true);
    pinned.AddBreak(8, false);
    pinned.InsertRows(5, 2);
    EXPECT_EQ(Ids(pinned), (std::vector<int>{5, 10}));

    THPageBreakList deleting;
    for (int row : {5, 6, 7, 9, 2})
        deleting.AddBreak(row, false);
    // Rows 5 and 6 go. Breaks 7 and 9 move up to 5 and 7, break 2 stays, and the old 5 and 6 leave
    // no second entry at row 5.
    deleting.DeleteRows(5, 2);
    EXPECT_EQ(Ids(deleting), (std::vector<int>{2, 5, 7}));

    THPageBreakList edge;
    edge.AddBreak(ActiveMaxRowIndex() - 1, false);
    edge.AddBreak(3, false);
    // Moving the lower break by 5 would take it past the last row. The whole insertion is refused,
    // so break 3, which would have fitted, has not moved either.
    EXPECT_EQ(AdapterCode([&] { edge.InsertRows(0, 5); }), 49);
    EXPECT_EQ(Ids(edge), (std::vector<int>{3, ActiveMaxRowIndex() - 1}));
    EXPECT_EQ(AdapterCode([&] { edge.CopyBreaksFrom(edge); }), 0);
}

TEST(PageBreaks, WrittenLastIndexesAndRanges) {
    THPageBreakList h;
    // Added out of order, 2 before 1, because the written record must be sorted by row.
    h.AppendBreak(2, 0, false, 16383);
    h.AppendBreak(1, 0, false, 300);
    TBytesWriter out;
    h.WriteBiff(out, {}, TXlsCellRange());
    // The size 14 is the two-byte count plus two breaks of six bytes. Both last columns, 16383 and
    // 300, are cut to 255.
    EXPECT_EQ(out.Bytes, (TBytes{0x1B, 0, 14, 0, 2, 0, 1, 0, 0, 0, 255, 0, 2, 0, 0, 0, 255, 0}));
    EXPECT_EQ(h.FullSize(TXlsCellRange()), static_cast<std::int64_t>(out.Bytes.size()));

    TVPageBreakList v;
    // 1048575 is the last row of the large grid and stands for the whole column, so it is written
    // as 65535, the last row of the old format.
    v.AppendBreak(4, 0, false, 1048575);
    TBytesWriter vout;
    v.WriteBiff(vout, {}, TXlsCellRange());
    EXPECT_EQ(TBytes(vout.Bytes.end() - 2, vout.Bytes.end()), (TBytes{0xFF, 0xFF}));
    // 70000 is neither the end of the grid nor a row the file can hold. A vertical break is
    // refused here, unlike a horizontal one, whose last column is cut.
    v.AppendBreak(6, 0, false, 70000);
    EXPECT_EQ(AdapterCode([&] { v.WriteBiff(vout, {}, TXlsCellRange()); }), 49);
    // The last index beside the file's limits: written as it is, cut to 255, or refused.
    struct Case {
        bool Horizontal;
        int Last, Written, Code;
    } lasts[] = {{false, 1048575, 65535, -1},
                 {false, 1048576, 0, 49},
                 {false, 65535, 65535, -1},
                 {false, 65536, 0, 49},
                 {true, 255, 255, -1},
                 {true, 254, 254, -1},
                 {true, 256, 255, -1}};
    for (const Case &c : lasts) {
        THPageBreakList hl;
        TVPageBreakList vl;
        // The cast gives both branches of the conditional one common type; the two list classes
        // alone would not combine into a base reference.
        TPageBreakList &list = c.Horizontal ? static_cast<TPageBreakList &>(hl) : vl;
        list.AppendBreak(4, 0, false, c.Last);
        TBytesWriter w;
        EXPECT_EQ(AdapterCode([&] { list.WriteBiff(w, {}, TXlsCellRange()); }), c.Code) << c.Last;
        // The last index is the final word of a record with one break. A refused write has no such
        // word to check, so Written is not looked at for those cases.
        if (c.Code < 0)
            EXPECT_EQ(ReadUInt16LE(w.Bytes, w.Bytes.size() - 2), c.Written) << c.Last;
    }

    THPageBreakList ranged;
    for (int row : {2, 10, 20, 30})
        ranged.AddBreak(row, false);
    // Rows 10 and 20 fall inside a range from its first row to its last row, both included.
    struct Range {
        // First is a position in the sorted list, not a row: for 11..20 only row 20 is included,
        // at position 2, so the pair is 2 and 1. With no break inside, both are 0.
        int Top, Bottom, First, Count;
    } ranges[] = {{5, 25, 1, 2}, {10, 20, 1, 2}, {11, 20, 2, 1}, {10, 19, 1, 1}, {11, 19, 0, 0}};
    for (const Range &r : ranges) {
        int first, count;
        ranged.IncludedRange(TXlsCellRange::Create(r.Top, 0, r.Bottom, 3), first, count);
        EXPECT_EQ(first, r.First) << r.Top << ".." << r.Bottom;
        EXPECT_EQ(count, r.Count) << r.Top << ".." << r.Bottom;
    }
    TBytesWriter none;
    ranged.WriteBiff(none, {}, TXlsCellRange::Create(11, 0, 19, 3));
    // No break in the range means no record at all, not a record with a count of 0.
    EXPECT_TRUE(none.Bytes.empty());
}

TEST(PageBreaks, MoreThan1023AreCutOrRefused) {
    THPageBreakList full;
    // Exactly the limit: this must pass even with RaiseOnTooMany set.
    for (int row = 1; row <= MaxPageBreaks; ++row)
        full.AddBreak(row, false);
    EXPECT_FALSE(full.TooMany());
    TPageBreakWriteOptions raising;
    raising.RaiseOnTooMany = true;
    TBytesWriter all;
    full.WriteBiff(all, raising, TXlsCellRange());
    EXPECT_EQ(ReadUInt16LE(all.Bytes, 4), MaxPageBreaks);

    THPageBreakList list;
    // Added from the bottom up, so the test tells the sorted order from the order of adding: the
    // break that is cut is row 1024, although it was added first.
    for (int row = 1024; row >= 1; --row)
        list.AddBreak(row, false);
    EXPECT_TRUE(list.TooMany());
    EXPECT_EQ(list.SavedCount(), MaxPageBreaks);
    TBytesWriter out;
    list.WriteBiff(out, {}, TXlsCellRange());
    EXPECT_EQ(ReadUInt16LE(out.Bytes, 4), MaxPageBreaks);
    // Six bytes from the end starts the last break, and its first word is the row.
    EXPECT_EQ(ReadUInt16LE(out.Bytes, out.Bytes.size() - 6), 1023);
    TPageBreakWriteOptions strict;
    strict.RaiseOnTooMany = true;
    TBytesWriter refused;
    EXPECT_EQ(AdapterCode([&] { list.WriteBiff(refused, strict, TXlsCellRange()); }), 36);
    // The limit is checked before the header is written, so a refusal leaves no half record in the
    // stream.
    EXPECT_TRUE(refused.Bytes.empty());
}
