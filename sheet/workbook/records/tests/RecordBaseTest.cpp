// Raw records, continue chains, ranges, range guards, record lists and stamps.
#include <gtest/gtest.h>

#include <climits>

#include "sheet/model/core/Limits.h"
#include "sheet/workbook/records/BaseRecordList.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/biff/RangeGuards.h"
#include "sheet/workbook/records/RowColRecord.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/model/core/XlsAdapterErrors.h"

using namespace sheet;

namespace {

// Returns the code of an adapter error, or -1 when nothing is thrown, because 0 is itself a code
// in use. Exceptions of other types pass through and fail the test. The message is written only on
// an adapter error.
int AdapterCode(const std::function<void()> &f, std::u16string *message = nullptr) {
    try {
        f();
    } catch (const EZoduVerXlsAdapterException &e) {
        if (message)
            *message = e.Message();
        return e.ErrorCode();
    }
    return -1;
}

} // namespace

TEST(RawRecord, SizesCopiesAndContinueChains) {
    TxBaseRecord empty(0x00E5, {});
    EXPECT_EQ(empty.FullSize(), 4);
    EXPECT_EQ(empty.BodySize(), 0);

    TxBaseRecord record(0x00FC, {1, 2, 3});
    record.AddContinue(std::make_unique<TContinueRecord>(0x003C, TBytes{4, 5}));
    // The second continuation hangs on the first, not on the record. A record takes only one
    // direct continuation, so the next AddContinue on it throws.
    record.Continue()->AddContinue(std::make_unique<TContinueRecord>(0x003C, TBytes{6}));
    EXPECT_THROW(record.AddContinue(std::make_unique<TContinueRecord>(0x003C, TBytes{})), EZoduVerCoreException);
    // Three headers of 4 bytes plus bodies of 3, 2 and 1 bytes. BodySize covers the whole chain
    // but leaves the headers out.
    EXPECT_EQ(record.FullSize(), 12 + 6);
    EXPECT_EQ(record.BodySize(), 6);
    THeaderRecordingStream out;
    record.WriteBiff(out, nullptr, 0);
    // Each header carries the size of its own part and not the total of 6. The stream keeps
    // headers apart from the bytes, so the bodies read as one run.
    EXPECT_EQ(out.Headers, (std::vector<std::pair<int, int>>{{0xFC, 3}, {0x3C, 2}, {0x3C, 1}}));
    EXPECT_EQ(out.Bytes, (TBytes{1, 2, 3, 4, 5, 6}));

    auto copy = record.CopyForSheet(nullptr);
    auto *raw = static_cast<TxBaseRecord *>(copy.get());
    // Changing both the copy's body and its continuation shows that the chain is copied as well,
    // not shared with the source.
    raw->Data[0] = 99;
    raw->Continue()->Data[0] = 98;
    EXPECT_EQ(record.Data[0], 1);
    EXPECT_EQ(record.Continue()->Data[0], 4);
    EXPECT_EQ(copy->FullSize(), record.FullSize());
}

TEST(RawRecord, AccessorsStayInsideTheBody) {
    TxBaseRecord record(1, {0xFE, 0xFF, 1, 0});
    // The low byte comes first: FE FF reads as 0xFFFE unsigned and -2 signed.
    EXPECT_EQ(record.UInt16At(0), 0xFFFE);
    EXPECT_EQ(record.Int16At(0), -2);
    EXPECT_EQ(record.UInt32At(0), 0x0001FFFEu);
    // The whole value must fit, not just its first byte: two bytes from offset 3, or four from
    // offset 1, run past a body of four bytes. For CopyDataRange the second argument is a length,
    // so 2 and 3 would end at 5.
    EXPECT_THROW(record.UInt16At(3), ERangeError);
    EXPECT_THROW(record.UInt32At(1), ERangeError);
    EXPECT_THROW(record.CopyDataRange(2, 3), ERangeError);
    EXPECT_EQ(record.CopyDataRange(2, 2), (TBytes{1, 0}));
    // 8233 is the largest size accepted; one more is refused with code 4.
    TRecordHeader header{0x0809, 8234};
    EXPECT_EQ(AdapterCode([&] { header.CheckedSize(); }), 4);
    header.SetSize(8233);
    EXPECT_EQ(header.CheckedSize(), 8233);
    EXPECT_TRUE(IsContinueRecordId(0x087F));
    EXPECT_FALSE(IsContinueRecordId(0x0809));
    for (int id : {0x003C, 0x043C, 0x0812, 0x0875, 0x087F, 0x089F})
        EXPECT_TRUE(IsContinueRecordId(id)) << id;
    // These ids lie right beside accepted ones or between them, so a check by span instead of by
    // exact id would fail here.
    for (int id : {0x003B, 0x003D, 0x083C, 0x0811, 0x0876, 0x089E, 0x08A0})
        EXPECT_FALSE(IsContinueRecordId(id)) << id;
}

TEST(ExcelRange, WidensClampsAndChecks) {
    OldFormatLimitsMode = 0;
    TExcelRange range;
    range.LoadFromBiff8(TBytes{0, 0, 0xFF, 0xFF, 2, 0, 3, 0}, true);
    EXPECT_EQ(range.R2, MaxRowIndex);
    EXPECT_EQ(range.C2, 3);
    // Starting at 65535 as well, the range is a single row at the old edge and is not widened.
    range.LoadFromBiff8(TBytes{0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 3, 0}, true);
    EXPECT_EQ(range.R1, 65535);
    EXPECT_EQ(range.R2, 65535);
    // Whole rows and columns of the old grid cover the whole new grid; a range held in the last row or
    // column alone stays there.
    const struct {
        int R1, R2, C1, C2;
        bool Widen;
        int WantR2, WantC2;
    } widen[] = {
        {65534, 65535, 2, 3, true, MaxRowIndex, 3},  {5, 6, 0, 255, true, 6, MaxColIndex},
        {5, 6, 254, 255, true, 6, MaxColIndex},      {5, 6, 255, 255, true, 6, 255},
        {0, 65535, 0, 255, false, 65535, 255},       {0, 65534, 0, 254, true, 65534, 254},
    };
    // Only an end at the old limit is widened, and only if the range starts before it: columns
    // 254..255 reach the new last column, 255..255 stay. An end one short of the limit is kept,
    // and so is everything when the flag is off. Starts never change.
    for (const auto &c : widen) {
        const TBytes bytes = {std::uint8_t(c.R1), std::uint8_t(c.R1 >> 8), std::uint8_t(c.R2), std::uint8_t(c.R2 >> 8),
                              std::uint8_t(c.C1), std::uint8_t(c.C1 >> 8), std::uint8_t(c.C2), std::uint8_t(c.C2 >> 8)};
        range.LoadFromBiff8(bytes, c.Widen);
        EXPECT_EQ(range.R1, c.R1);
        EXPECT_EQ(range.R2, c.WantR2) << c.R1 << ".." << c.R2;
        EXPECT_EQ(range.C1, c.C1);
        EXPECT_EQ(range.C2, c.WantC2) << c.C1 << ".." << c.C2;
    }

    // With true an end past the old grid is cut to 65535; with false the same range is refused.
    TExcelRange whole(0, 0, MaxRowIndex, 3);
    EXPECT_EQ(whole.ToBiff8Bytes(true), (TBytes{0, 0, 0xFF, 0xFF, 0, 0, 3, 0}));
    EXPECT_EQ(AdapterCode([&] { whole.ToBiff8Bytes(false); }), 49);
    // Only a range's end is cut onto the grid: a range starting past it would cover other cells.
    const struct {
        TExcelRange Range;
        int Code;
    } past[] = {
        {TExcelRange(70000, 0, 70010, 3), 49}, {TExcelRange(0, 300, 5, 400), 50}, {TExcelRange(0, 0, 5, 300), -1},
        {TExcelRange(65535, 0, 65536, 3), -1}, {TExcelRange(65536, 0, 65536, 3), 49},
        {TExcelRange(0, 255, 5, 256), -1},     {TExcelRange(0, 256, 5, 256), 50}};
    // Rows 65535..65536 pass because the start still fits and only the end is cut; 65536..65536
    // has no cell on the old grid and is refused. Columns behave alike around 255, with code 50.
    for (const auto &c : past)
        EXPECT_EQ(AdapterCode([&] { c.Range.ToBiff8Bytes(true); }), c.Code) << c.Range.R1 << "," << c.Range.C1;
    EXPECT_TRUE(TExcelRange(4, 2, 4, 2).IsOneCell());
    EXPECT_FALSE(TExcelRange(4, 2, 5, 2).IsOneCell());
    // Sharing the single corner cell (2, 2) counts as an intersection, since both bounds are
    // inclusive.
    EXPECT_TRUE(TExcelRange(0, 0, 2, 2).Intersects(TExcelRange(2, 2, 3, 3)));
    EXPECT_TRUE(TExcelRange(1, 1, 2, 2).InsideArea(0, 0, 2, 2));
    // The flag asks for cell ranges counted from 1, so column 3 becomes 4, and FromCellRange with
    // the same flag brings it back to 3.
    auto cells = TExcelRange(0, 1, 2, 3).ToCellRange(true);
    EXPECT_EQ(cells.Top, 1);
    EXPECT_EQ(cells.Right, 4);
    EXPECT_EQ(TExcelRange::FromCellRange(cells, true).C2, 3);
}

TEST(RangeGuards, LimitsAndMessages) {
    std::u16string message;
    EXPECT_EQ(AdapterCode([] { CheckRange0To65535(70000); }, &message), 49);
    // The guard takes an index from 0, while the message counts from 1: index 70000 is reported as
    // 70001 against a maximum of 65536 rows.
    EXPECT_EQ(message, u"Too many rows (70001): The maximum number of rows supported by this file format is 65536.");
    EXPECT_NO_THROW(CheckRange0To65535(65535));
    EXPECT_NO_THROW(CheckRange0To65535(0));
    EXPECT_EQ(AdapterCode([] { CheckRange0To65535(-1); }), 49);
    EXPECT_EQ(AdapterCode([] { CheckRange0To255(256); }), 50);
    EXPECT_NO_THROW(CheckRange0To255(255));
    EXPECT_EQ(AdapterCode([] { CheckRange0To255(-1); }), 50);
    // The upper bound is one less than the type allows: 32767 is refused and 32766 passes, while
    // the lowest value -32768 is accepted. The result is the raw 16-bit pattern, here 0x8000.
    // CheckSigned8 follows the same pattern with 127, 126 and -128.
    EXPECT_EQ(AdapterCode([] { CheckSigned16(32767); }), 49);
    EXPECT_EQ(CheckSigned16(32766), 0x7FFE);
    EXPECT_EQ(CheckSigned16(-32768), 0x8000);
    EXPECT_EQ(AdapterCode([] { CheckSigned16(-32769); }), 49);
    EXPECT_EQ(AdapterCode([] { CheckSigned8(127); }), 50);
    EXPECT_EQ(CheckSigned8(126), 0x7E);
    EXPECT_EQ(CheckSigned8(-128), 0x80);
    EXPECT_EQ(AdapterCode([] { CheckSigned8(-129); }), 50);
    EXPECT_EQ(AdapterCode([] { CheckXfIndex(4001); }), 74);
    EXPECT_EQ(CheckXfIndex(4000), 4000);
    EXPECT_EQ(CheckXfIndex(0), 0);
    EXPECT_EQ(AdapterCode([] { CheckXfIndex(-1); }), 74);
    EXPECT_EQ(ToBiffRow(MaxRowIndex), 65535);
    EXPECT_EQ(ToBiffCol(MaxColIndex), 255);
    // This switch is global and turns off the mapping between the last rows of both grids in
    // either direction. It must be reset below, or later checks would run in exact mode. EXPECT
    // goes on after a failure and so reaches the reset; an ASSERT in between could leave the
    // function before it.
    ExactLimits = true;
    EXPECT_EQ(AdapterCode([] { ToBiffRow(MaxRowIndex); }), 49);
    EXPECT_EQ(FromBiffRow(65535), 65535);
    ExactLimits = false;
    OldFormatLimitsMode = 0;
    EXPECT_EQ(FromBiffRow(65535), MaxRowIndex);
    EXPECT_EQ(FromBiffCol(255), MaxColIndex);
    EXPECT_EQ(MaxXfIndex(), 65535);
    // Clamping cuts the index to 4000 where CheckXfIndex would throw, and clears the flag to
    // report the cut.
    bool flag = true;
    EXPECT_EQ(ClampXfIndex(5000, flag), 4000);
    EXPECT_FALSE(flag);
    // Without arguments the placeholders stay in the text.
    EXPECT_EQ(FormatXlsAdapterMessage(49), u"Too many rows ({0}): The maximum number of rows supported by this file format is {1}.");
    EXPECT_EQ(FormatXlsAdapterMessage(8, {3, 4, 0x1F}), u"Error reading formula at row 3, column 4. Token Id: 0x1F is not supported");
    EXPECT_EQ(FormatXlsAdapterMessage(62, {u"x", 5}), u"The string \"x\" is longer than the maximum allowed by Excel (5 characters)\" ");
    EXPECT_EQ(FormatXlsAdapterMessage(500), u"ZoduVer: Internal Error");
}

TEST(RowColRecord, OffsetsAndStamps) {
    int row = 10;
    OffsetIndexChecked(row, 5, 65535, 49);
    EXPECT_EQ(row, 15);
    std::u16string message;
    // The sum is 15 + 65530 = 65545, reported as 65546 counted from 1. The index must not change
    // when the offset is refused.
    EXPECT_EQ(AdapterCode([&] { OffsetIndexChecked(row, 65530, 65535, 49); }, &message), 49);
    EXPECT_NE(message.find(u"(65546)"), std::u16string::npos);
    EXPECT_EQ(row, 15);
    // Both ends of the index range are kept; one beyond either is refused and leaves the index.
    for (auto [delta, code] : {std::pair(65520, -1), std::pair(65521, 49), std::pair(-15, -1), std::pair(-16, 49)}) {
        // From 15, the offsets 65520 and -15 land exactly on 65535 and 0. One step further in
        // either direction gives 65536 or -1 and is refused.
        int shifted = 15;
        EXPECT_EQ(AdapterCode([&] { OffsetIndexChecked(shifted, delta, 65535, 49); }), code) << delta;
        EXPECT_EQ(shifted, code < 0 ? 15 + delta : 15) << delta;
    }
    // Integer overflow is reported by its own exception and not by code 49, so the sum must be
    // checked before it is compared with the limit.
    int big = INT_MAX;
    EXPECT_THROW(OffsetIndexChecked(big, 1, 65535, 49), EIntOverflow);
    EXPECT_EQ(NextStamp(65533), 65534);
    // Stamps wrap from 65534 to 1, so neither 65535 nor 0 is handed out.
    EXPECT_EQ(NextStamp(65534), 1);
    EXPECT_EQ(NextStamp(0), 1);
    TChangeStamp stamp = TChangeStamp::Create(5);
    // The copy keeps the earlier state, which is what lets Differs notice the change.
    TChangeStamp other = stamp;
    stamp.Advance();
    EXPECT_TRUE(stamp.Differs(other));
    stamp.NextGeneration();
    EXPECT_EQ(stamp.Counter, 0);
    EXPECT_EQ(stamp.Generation, 1);
}

namespace {

class THookedList : public TBaseRecordList<TxBaseRecord> {
public:
    THookedList()
        : TBaseRecordList([](const TxBaseRecord &a, const TxBaseRecord &b) { return a.Id - b.Id; }) {}
    std::vector<std::string> Log;
    void RecordAdded(TxBaseRecord *r, int i) override { Log.push_back("+" + std::to_string(r->Id) + "@" + std::to_string(i)); }
    void RecordRemoved(TxBaseRecord *r, int i) override {
        // The removal hook copes with a null record and logs it as -1.
        Log.push_back("-" + std::to_string(r ? r->Id : -1) + "@" + std::to_string(i));
    }
};

std::unique_ptr<TxBaseRecord> Rec(int id) {
    return std::make_unique<TxBaseRecord>(id, TBytes{1});
}

} // namespace

TEST(RecordList, SortedFlagHooksAndDetachedPositions) {
    THookedList list;
    EXPECT_TRUE(list.Sorted());
    // Appending clears the flag even for a single record, whereas InsertRecord below keeps it:
    // there the caller answers for the position.
    list.AddRecord(Rec(3));
    EXPECT_FALSE(list.Sorted());
    list.SortRecords();
    list.InsertRecord(0, Rec(1));
    EXPECT_TRUE(list.Sorted());
    list.AddRecord(Rec(2));
    int index = -1;
    // The list is 1, 3, 2 at this point and no longer flagged as sorted. The search sorts it first
    // and finds 2 at index 1. For the missing 4 it returns the place where it would go, 3.
    EXPECT_TRUE(list.FindRecord(*Rec(2), index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list.FindRecord(*Rec(4), index));
    EXPECT_EQ(index, 3);

    // Detaching leaves an empty place, so the other records keep their indexes. Filling it with
    // SetRecord logs only an addition, since nothing is replaced.
    auto detached = list.DetachRecord(0);
    list.Log.clear();
    list.SetRecord(0, Rec(7));
    EXPECT_EQ(list.Log, (std::vector<std::string>{"+7@0"}));
    list.Log.clear();
    list.ClearRecords();
    // Clearing runs from the last position to the first, so the hooks see indexes that are still
    // valid.
    EXPECT_EQ(list.Log, (std::vector<std::string>{"-3@2", "-2@1", "-7@0"}));

    THookedList empty;
    empty.AddRecord(Rec(1));
    auto gone = empty.DetachRecord(0);
    // An empty place adds nothing to the size and writes no header.
    EXPECT_EQ(empty.FullSize(), 0);
    THeaderRecordingStream out;
    empty.WriteBiff(out, nullptr, 0);
    EXPECT_TRUE(out.Headers.empty());
    EXPECT_EQ(AdapterCode([&] { empty.CopyRecordsFrom(&empty, nullptr); }), 0);
    EXPECT_THROW(empty.ItemAt(5), EArgumentOutOfRangeException);
}

// A sorted list keeps its flag across a detach; the search steps over the empty places.
TEST(RecordList, FindRecordAfterDetachedPositions) {
    THookedList list;
    for (int id : {10, 20, 30, 40, 50})
        list.AddRecord(Rec(id));
    list.SortRecords();
    auto second = list.DetachRecord(1);
    // Index 2 is still the record 30 because the first detach did not close the gap. The list is
    // now 10, two empty places, 40 and 50.
    auto middle = list.DetachRecord(2);
    // The indexes below hold only while the list is flagged as sorted, since a search on an
    // unsorted list would reorder it first.
    ASSERT_TRUE(list.Sorted());
    struct Case {
        int Id;
        bool Found;
        int Index;
    } const cases[] = {{5, false, 0}, {10, true, 0}, {15, false, 1}, {30, false, 1},
                       {40, true, 3}, {50, true, 4}, {55, false, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Id);
        int index = -1;
        EXPECT_EQ(list.FindRecord(*Rec(c.Id), index), c.Found);
        // A missing id gets the place right after the last smaller record, even if that place is
        // empty: 15 and 30 both give 1, not 3 where 40 stands. Past the end the index is 5, the
        // number of places.
        EXPECT_EQ(index, c.Index);
    }
    // With only an empty place left there is no record to compare with; the search must still end,
    // reporting not found at index 0.
    THookedList hollow;
    hollow.AddRecord(Rec(1));
    hollow.SortRecords();
    auto only = hollow.DetachRecord(0);
    int index = -1;
    EXPECT_FALSE(hollow.FindRecord(*Rec(1), index));
    EXPECT_EQ(index, 0);
}
