// The range list of MERGEDCELLS, CONDFMT and DV records: merging on add, reading across CONTINUE
// records, splitting into records, and following inserted, deleted, moved and cleared cells.
#include <gtest/gtest.h>

#include "sheet/model/core/Limits.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/RangeValuesList.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/records/tests/AdapterCode.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"

namespace sheet {
namespace {

using Rect = std::array<int, 4>; // first row, first column, last row, last column

// Returns the ranges in list order, so a comparison with the result checks the order of the ranges
// as well as their bounds.
std::vector<Rect> Of(const TRangeValuesList &list) {
    std::vector<Rect> out;
    for (int i = 0; i < list.Count(); ++i) {
        const TExcelRange &r = list.Items(i);
        out.push_back({r.R1, r.C1, r.R2, r.C2});
    }
    return out;
}

// The ranges go in one after another as written, through AddMerged or Add for the whole batch. The
// order matters with AddMerged, where a range already in the list can absorb a later one.
void Fill(TRangeValuesList &list, std::initializer_list<Rect> rects, bool merged = false) {
    for (const Rect &r : rects) {
        auto range = std::make_unique<TExcelRange>(r[0], r[1], r[2], r[3]);
        merged ? list.AddMerged(std::move(range)) : list.Add(std::move(range));
    }
}

// Two ranges join when their columns are the same and their rows touch or overlap, or when their
// rows are the same and their columns adjoin: rows 0..2 and 3..5 of column 0 become 0..5. A free
// row between them (0..2 and 4..5) or a different width (column 0 against columns 0..1) keeps them
// apart. In "one merge" the added rows 2..3 touch both neighbours but join only 4..5, which leaves
// 0..1 beside 2..5.
TEST(RangeValuesList, OnlyDataValidationsMergeTouchingRangesOnAdd) {
    struct Case {
        const char *name;
        TRangeListSettings settings;
        // An initializer_list only refers to its elements. They live as long as the cases array
        // because it is initialised in place; a Case copied out to outlive it would refer to dead
        // elements.
        std::initializer_list<Rect> added;
        std::vector<Rect> expected;
    } cases[] = {
        {"rows below", TRangeListSettings::DataValidation(), {{0, 0, 2, 0}, {3, 0, 5, 0}}, {{0, 0, 5, 0}}},
        {"rows above, overlapping", TRangeListSettings::DataValidation(), {{4, 1, 8, 1}, {2, 1, 5, 1}}, {{2, 1, 8, 1}}},
        {"columns beside", TRangeListSettings::DataValidation(), {{1, 0, 2, 1}, {1, 2, 2, 3}}, {{1, 0, 2, 3}}},
        {"other columns", TRangeListSettings::DataValidation(), {{0, 0, 3, 0}, {4, 0, 4, 1}}, {{0, 0, 3, 0}, {4, 0, 4, 1}}},
        {"gap", TRangeListSettings::DataValidation(), {{0, 0, 2, 0}, {4, 0, 5, 0}}, {{0, 0, 2, 0}, {4, 0, 5, 0}}},
        // One merge per add: the grown range is not tried against the others again.
        {"one merge", TRangeListSettings::DataValidation(), {{0, 0, 1, 0}, {4, 0, 5, 0}, {2, 0, 3, 0}},
         {{0, 0, 1, 0}, {2, 0, 5, 0}}},
        {"merged cells", TRangeListSettings::MergedCells(), {{0, 0, 2, 0}, {3, 0, 5, 0}}, {{0, 0, 2, 0}, {3, 0, 5, 0}}},
        {"conditional format", TRangeListSettings::ConditionalFormat(), {{0, 0, 2, 0}, {3, 0, 5, 0}},
         {{0, 0, 2, 0}, {3, 0, 5, 0}}},
    };
    for (const Case &c : cases) {
        TRangeValuesList list(c.settings);
        // AddMerged is called for the three kinds alike, so a difference in the outcome comes from
        // the settings, not from the call.
        Fill(list, c.added, true);
        EXPECT_EQ(Of(list), c.expected) << c.name;
    }
}

TEST(RangeValuesList, CellRangesConvertBothWaysAndCopiesAreDeep) {
    const std::vector<TXlsCellRange> ranges{TXlsCellRange::Create(1, 2, 3, 4), TXlsCellRange::Create(5, 5, 5, 5)};
    // The true flag means that the cell ranges count from 1: Create(1, 2, 3, 4) is held as rows
    // 0..2 and columns 1..3. Reading back with true restores the input, while false hands out the
    // held indexes unchanged.
    auto list = TRangeValuesList::CreateFromCellRanges(TRangeListSettings::ConditionalFormat(), &ranges, true);
    EXPECT_EQ(Of(*list), (std::vector<Rect>{{0, 1, 2, 3}, {4, 4, 4, 4}}));
    EXPECT_EQ(list->GetCellRanges(true), ranges);
    EXPECT_EQ(list->GetCellRanges(false)[0], TXlsCellRange::Create(0, 1, 2, 3));
    // A null source gives an empty list, not a null pointer.
    EXPECT_EQ(TRangeValuesList::CreateFromCellRanges(TRangeListSettings::ConditionalFormat(), nullptr, true)->Count(), 0);

    TRangeValuesList copy(TRangeListSettings::ConditionalFormat());
    copy.CopyFrom(list.get());
    // Copying from null must leave the ranges already copied in place, or the access to item 0 on
    // the next line would throw.
    copy.CopyFrom(nullptr);
    copy.Items(0).R1 = 40;
    EXPECT_EQ(list->Items(0).R1, 0);
    // Copying a list onto itself is refused with error code 0, so 0 must not be read as success
    // here.
    EXPECT_EQ(AdapterCode([&] { copy.CopyFrom(&copy); }), 0);
    // The copy holds two ranges, so an index equal to the count is already out of range.
    EXPECT_THROW(copy.Items(2), EArgumentOutOfRangeException);
    EXPECT_THROW(copy.Items(-1), EArgumentOutOfRangeException);
}

TEST(RangeValuesList, ReadsRangesOnThroughContinueRecordsAndRefusesShortChains) {
    // Count 3 after a 2-byte fixed part; the second range is cut by the CONTINUE record.
    TBytes head{0xAA, 0xBB, 3, 0, 1, 0, 2, 0, 3, 0, 4, 0, 0xFF, 0xFF};
    // The cut falls after the first row (65535) of the second range. These bytes go on with its
    // last row 65535 and columns 0..255, then the third range: row 7, columns 0..1. A stored range
    // is first row, last row, first column, last column, which is not the order of Rect.
    TBytes rest{0xFF, 0xFF, 0, 0, 0xFF, 0, 7, 0, 7, 0, 0, 0, 1, 0};
    TxBaseRecord record(0x01BE, head);
    record.AddContinue(std::make_unique<TContinueRecord>(0x003C, rest));
    // The limits mode is global, so the test sets the value its expectations rely on instead of
    // taking over what an earlier test left.
    OldFormatLimitsMode = 0;
    TRangeValuesList adapted(TRangeListSettings::DataValidation());
    adapted.ReadRanges(record, 2, u"DV");
    // The last column 255 of the second range is widened to the end of the new grid. Its rows stay
    // at 65535 because the range also starts there: it lies in the last old row and does not run
    // down to it.
    EXPECT_EQ(Of(adapted), (std::vector<Rect>{{1, 3, 2, 4}, {65535, 0, 65535, MaxColIndex}, {7, 0, 7, 1}}));
    // The same bytes read as merged cells are not widened, so column 255 stays 255.
    TRangeValuesList exact(TRangeListSettings::MergedCells());
    exact.ReadRanges(record, 2, u"DV");
    EXPECT_EQ(exact.Items(1).C2, 255);

    // Without the CONTINUE record the count still promises three ranges, but the body ends two
    // bytes into the second. The error text carries the name passed to ReadRanges.
    TxBaseRecord shortRecord(0x01BE, head);
    std::u16string message;
    EXPECT_EQ(AdapterCode([&] { TRangeValuesList(TRangeListSettings::DataValidation()).ReadRanges(shortRecord, 2, u"DV"); },
                          &message),
              4);
    EXPECT_NE(message.find(u"DV"), std::u16string::npos);
    // An empty body has no room even for the count, which is refused with the same code as a
    // missing range.
    TxBaseRecord empty(0x00E5, {});
    EXPECT_EQ(AdapterCode([&] { TRangeValuesList(TRangeListSettings::MergedCells()).ReadRanges(empty, 0, u"MERGEDCELLS"); }), 4);
}

// A record takes up to 432 ranges for data validations and 513 for merged cells. The earlier
// records are filled and the last one takes the rest, so 1027 merged ranges become 513, 513 and 1.
// The lists stay empty throughout: the split is computed from the count passed in.
TEST(RangeValuesList, SplitsIntoRecordsOfItsKind) {
    TRangeValuesList dv(TRangeListSettings::DataValidation()), merged(TRangeListSettings::MergedCells());
    struct Case {
        const TRangeValuesList &list;
        int n, records, first, last;
    } cases[] = {{dv, 0, 1, 0, 0},        {dv, 1, 1, 1, 1},         {dv, 432, 1, 432, 432},
                 {dv, 433, 2, 432, 1},    {merged, 513, 1, 513, 513}, {merged, 1000, 2, 513, 487},
                 {merged, 1026, 2, 513, 513}, {merged, 1027, 3, 513, 1}};
    for (const Case &c : cases) {
        EXPECT_EQ(c.list.RecordCount(c.n), c.records) << c.n;
        EXPECT_EQ(c.list.RangesInRecord(0, c.n), c.first) << c.n;
        EXPECT_EQ(c.list.RangesInRecord(c.records - 1, c.n), c.last) << c.n;
        // The data is the fixed part of 10 bytes, a count of 2 bytes and 8 bytes per range.
        // StoredSize adds the 4-byte header of each record, hence 16 per record; with no ranges
        // one record of 16 bytes remains.
        EXPECT_EQ(c.list.RecordDataSize(c.records - 1, c.n, 10), 8 * c.last + 12) << c.n;
        EXPECT_EQ(c.list.StoredSize(c.n, 10), c.records * 16 + 8 * c.n) << c.n;
    }
}

TEST(RangeValuesList, WritesRecordRangesClampedOrRefusedByKind) {
    OldFormatLimitsMode = 0;
    TRangeValuesList cf(TRangeListSettings::ConditionalFormat());
    Fill(cf, {{0, 0, MaxRowIndex, 3}, {2, 200, 4, MaxColIndex}});
    TBiffBytesStream out;
    cf.WriteRecordRanges(out, 0);
    // The count comes first, then both ranges with their ends cut: the last row becomes 65535 and
    // the last column 255, while the starts 0 and 200 are written as they are.
    EXPECT_EQ(out.Bytes, (TBytes{2, 0, 0, 0, 0xFF, 0xFF, 0, 0, 3, 0, 2, 0, 4, 0, 200, 0, 0xFF, 0}));
    // A range starting past the grid is refused: cut onto column IV it would format other cells.
    TRangeValuesList past(TRangeListSettings::ConditionalFormat());
    Fill(past, {{2, 300, 4, MaxColIndex}});
    EXPECT_EQ(AdapterCode([&] {
                  TBiffBytesStream s;
                  past.WriteRecordRanges(s, 0);
              }),
              50);

    TRangeValuesList merged(TRangeListSettings::MergedCells());
    Fill(merged, {{65536, 0, 65537, 1}});
    EXPECT_EQ(AdapterCode([&] { TBiffBytesStream s; merged.WriteRecordRanges(s, 0); }), 49);
    TRangeValuesList wide(TRangeListSettings::MergedCells());
    // Column index 256 is the first past the old grid. The message counts from 1 and so names 257.
    Fill(wide, {{0, 256, 1, 257}});
    std::u16string message;
    EXPECT_EQ(AdapterCode([&] { TBiffBytesStream s; wide.WriteRecordRanges(s, 0); }, &message), 50);
    EXPECT_NE(message.find(u"257"), std::u16string::npos);
}

TEST(RangeValuesList, WritesOnlyTheRangesInsideAnAreaRecordByRecord) {
    TRangeValuesList dv(TRangeListSettings::DataValidation());
    // The ranges sit on even rows two apart, so none touches another. Those with an odd index use
    // columns 0..1, the others 50..51, which puts exactly half of the 440 inside the area tested
    // below.
    for (int i = 0; i < 440; ++i)
        Fill(dv, {{i * 2, i % 2 ? 0 : 50, i * 2, i % 2 ? 1 : 51}}); // odd ones inside columns 0..10
    const TXlsCellRange area = TXlsCellRange::Create(0, 0, 5000, 10);
    EXPECT_EQ(dv.CountRangesInside(area), 220);
    // The search starts after the index given, so -1 begins at the front. A result of -1 means
    // that no further range lies inside.
    EXPECT_EQ(dv.NextRangeInside(area, -1), 1);
    EXPECT_EQ(dv.NextRangeInside(area, 1), 3);
    EXPECT_EQ(dv.NextRangeInside(area, 439), -1);
    TBiffBytesStream out;
    // The last argument is the number of ranges inside the area, counted beforehand, and not the
    // size of the list. All 220 fit into record 0, giving 2 + 220 * 8 = 1762 bytes.
    dv.WriteRecordRangesInside(out, 0, area, 220);
    ASSERT_EQ(out.Bytes.size(), 2u + 220 * 8);
    EXPECT_EQ(ReadUInt16LE(out.Bytes, 0), 220);
    EXPECT_EQ(ReadUInt16LE(out.Bytes, 2), 2);             // range 1: row 2
    EXPECT_EQ(ReadUInt16LE(out.Bytes, 2 + 219 * 8), 878); // range 439
}

// The counts in rows and cols are multiples of the area's height or width, not single rows: an
// area of rows 2..3 with rows = 1 moves a range from row 5 to 7. Negative counts delete the area.
struct ShiftCase {
    const char *name;
    TRangeListSettings settings;
    std::initializer_list<Rect> ranges;
    TXlsCellRange area;
    int rows, cols;
    std::vector<Rect> expected;
};

// A range only partly covered across the shift is cut: in "first column inside" columns 2..3 move
// down two rows while 4..6 stay behind. Merged cells drop pieces of a single cell, which data
// validations keep. A range pushed past the end is held in the last row and not refused, so rows
// MaxRowIndex - 1 and MaxRowIndex both end up at MaxRowIndex.
TEST(RangeValuesList, InsertionsAndDeletionsMoveSplitAndDropRanges) {
    OldFormatLimitsMode = 0;
    const auto mc = TRangeListSettings::MergedCells(), dv = TRangeListSettings::DataValidation();
    const ShiftCase cases[] = {
        {"rows inserted above", dv, {{5, 0, 7, 2}}, TXlsCellRange::Create(2, 0, 3, MaxColIndex), 1, 0, {{7, 0, 9, 2}}},
        {"rows inserted inside stretch", dv, {{1, 0, 7, 2}}, TXlsCellRange::Create(2, 0, 2, MaxColIndex), 3, 0,
         {{1, 0, 10, 2}}},
        {"range above untouched", dv, {{0, 0, 1, 2}}, TXlsCellRange::Create(2, 0, 2, MaxColIndex), 1, 0, {{0, 0, 1, 2}}},
        // B2:D2 under an insertion of one row over column C only.
        {"split three ways", dv, {{1, 1, 1, 3}}, TXlsCellRange::Create(1, 2, 1, 2), 1, 0,
         {{1, 1, 1, 1}, {1, 3, 1, 3}, {2, 2, 2, 2}}},
        {"split three ways, merged", mc, {{1, 1, 1, 3}}, TXlsCellRange::Create(1, 2, 1, 2), 1, 0, {}},
        {"first column inside", dv, {{3, 2, 4, 6}}, TXlsCellRange::Create(0, 0, 0, 3), 2, 0, {{5, 2, 6, 3}, {3, 4, 4, 6}}},
        {"deleted away", dv, {{3, 0, 4, 0}}, TXlsCellRange::Create(3, 0, 4, MaxColIndex), -1, 0, {}},
        {"deleted to one cell, kept", dv, {{3, 0, 5, 0}}, TXlsCellRange::Create(4, 0, 5, MaxColIndex), -1, 0,
         {{3, 0, 3, 0}}},
        {"deleted past its end, the rows above kept", dv, {{3, 0, 5, 0}}, TXlsCellRange::Create(4, 0, 8, MaxColIndex), -1,
         0, {{3, 0, 3, 0}}},
        {"deleted to one cell, merged", mc, {{3, 0, 5, 0}}, TXlsCellRange::Create(4, 0, 5, MaxColIndex), -1, 0, {}},
        {"deleted rows above", mc, {{10, 0, 12, 1}}, TXlsCellRange::Create(0, 0, 4, MaxColIndex), -1, 0,
         {{5, 0, 7, 1}}},
        {"columns inserted", dv, {{0, 3, 0, 5}}, TXlsCellRange::Create(0, 4, MaxRowIndex, 4), 0, 2, {{0, 3, 0, 7}}},
        {"columns deleted", dv, {{0, 3, 2, 5}}, TXlsCellRange::Create(0, 0, MaxRowIndex, 1), 0, -1, {{0, 1, 2, 3}}},
        {"pushed off the grid", dv, {{MaxRowIndex - 1, 0, MaxRowIndex, 0}},
         TXlsCellRange::Create(0, 0, 9, MaxColIndex), 1, 0, {{MaxRowIndex, 0, MaxRowIndex, 0}}},
    };
    for (const ShiftCase &c : cases) {
        TRangeValuesList list(c.settings);
        Fill(list, c.ranges);
        list.ShiftForInsert(c.area, c.rows, c.cols, nullptr);
        EXPECT_EQ(Of(list), c.expected) << c.name;
    }
}

TEST(RangeValuesList, MovesCutRangesToTheAreaAndClearWhatTheyLandOn) {
    TRangeValuesList list(TRangeListSettings::DataValidation());
    // B2:D4 half inside the moved area A1:C3, and F8:F8 where the area lands.
    Fill(list, {{1, 1, 3, 3}, {6, 5, 6, 5}, {20, 20, 20, 20}});
    TSheetInfo same(0, 0, 0, nullptr, nullptr, nullptr, nullptr, false);
    list.ShiftForMove(TXlsCellRange::Create(0, 0, 2, 2), 5, 4, &same);
    // The offset is 5 rows and 4 columns. The part of the first range inside the area, rows 1..2
    // and columns 1..2, lands on rows 6..7 and columns 5..6 and keeps its place in the list. The
    // uncovered parts, column 3 and the rest of row 3, are appended. The range at row 6, column 5
    // lay under the destination and is gone.
    EXPECT_EQ(Of(list), (std::vector<Rect>{{6, 5, 7, 6}, {20, 20, 20, 20}, {1, 3, 3, 3}, {3, 1, 3, 2}}));

    // The third argument differs from the first two, and the move then leaves the list alone
    // although its area covers all four ranges. The ClearArea result below also depends on their
    // bounds being unchanged.
    TSheetInfo other(0, 0, 1, nullptr, nullptr, nullptr, nullptr, false);
    list.ShiftForMove(TXlsCellRange::Create(0, 0, 30, 30), 40, 40, &other);
    EXPECT_EQ(list.Count(), 4);

    EXPECT_TRUE(list.ClearArea(TXlsCellRange::Create(3, 2, 7, 5)));
    // The untouched range comes first and the cut remainders follow. Rows 6..7 lose column 5 and
    // keep column 6, rows 1..3 of column 3 lose row 3, and row 3 keeps only column 1. The return
    // value tells whether the area hit anything.
    EXPECT_EQ(Of(list), (std::vector<Rect>{{20, 20, 20, 20}, {3, 1, 3, 1}, {1, 3, 2, 3}, {6, 6, 7, 6}}));
    EXPECT_FALSE(list.ClearArea(TXlsCellRange::Create(50, 50, 60, 60)));
}

// The row decides before the column: the corner (1, 9) wins over (5, 2). The result is the first
// cell of an existing range, not the corner (1, 2) of a box around them all. An empty list gives a
// null address.
TEST(RangeValuesList, AnchorCellIsTheTopLeftMostFirstCorner) {
    TRangeValuesList list(TRangeListSettings::ConditionalFormat());
    EXPECT_TRUE(list.AnchorCell().IsNull());
    Fill(list, {{4, 4, 6, 6}, {5, 2, 5, 2}, {1, 9, 2, 9}});
    const TCellAddress anchor = list.AnchorCell();
    EXPECT_EQ(anchor.Row, 1);
    EXPECT_EQ(anchor.Col, 9);
}

} // namespace
} // namespace sheet

namespace sheet {
namespace {

// Follows the order of a real insertion: ShiftForInsert makes room, then InsertCopies fills it.
// The rows argument counts copies of the source block, so two copies of a three-row block move the
// range at row 20 to 26. InsertCopies has to leave alone a range the shift has already stretched.
TEST(RangeValuesList, InsertedCopiesStretchNeighboursOrCopyTheirParts) {
    OldFormatLimitsMode = 0;
    const TXlsCellRange row1 = TXlsCellRange::Create(1, 0, 1, MaxColIndex);
    struct Case {
        const char *name;
        std::initializer_list<Rect> ranges;
        TXlsCellRange source;
        int destRow, destCol, rows;
        std::vector<Rect> expected;
    } cases[] = {
        // Row 2 copied twice below itself: a range over it was already stretched by the insertion.
        {"stretched by the insertion", {{1, 1, 4, 1}}, row1, 2, 0, 2, {{1, 1, 6, 1}}},
        // A range ending just above the copies grows over them.
        {"neighbour grows", {{0, 1, 1, 1}}, row1, 2, 0, 2, {{0, 1, 3, 1}}},
        // Not aligned: the source block A2:D2 copied to F3 gets one copy over both inserted rows.
        {"whole-height copy", {{1, 1, 1, 2}}, TXlsCellRange::Create(1, 0, 1, 3), 2, 5, 2, {{1, 1, 1, 2}, {2, 6, 3, 7}}},
        // A range inside part of a three-row source is copied into each copy.
        {"copies per block", {{2, 1, 2, 1}}, TXlsCellRange::Create(1, 0, 3, 3), 10, 0, 2,
         {{2, 1, 2, 1}, {11, 1, 11, 1}, {14, 1, 14, 1}}},
        {"outside the source", {{20, 1, 22, 1}}, TXlsCellRange::Create(1, 0, 3, 3), 10, 0, 2, {{26, 1, 28, 1}}},
    };
    for (const Case &c : cases) {
        TRangeValuesList list(TRangeListSettings::DataValidation());
        Fill(list, c.ranges);
        // The inserted block is as large as the source but lies at the destination; shifting by
        // the source itself would open the gap in the wrong place.
        const TXlsCellRange block = c.source.OffsetTo(c.destRow, c.destCol);
        list.ShiftForInsert(block, c.rows, 0, nullptr);
        const TXlsCellRange bounds = list.InsertCopies(c.source, c.destRow, c.destCol, c.rows, 0);
        EXPECT_EQ(Of(list), c.expected) << c.name;
        // The returned bounds enclose the added ranges only. They are null when a neighbour merely
        // grew, since the number of ranges is then unchanged.
        EXPECT_EQ(bounds.IsNull(), Of(list).size() == c.ranges.size()) << c.name;
    }
    TRangeValuesList list(TRangeListSettings::DataValidation());
    Fill(list, {{2, 1, 2, 1}});
    EXPECT_EQ(list.InsertCopies(TXlsCellRange::Create(1, 0, 3, 3), 10, 0, 2, 0), TXlsCellRange::Create(11, 1, 14, 1));
    // Only the copies remain. The list held rows 2, 11 and 14; row 2 lies in the source and gives
    // 11 and 14 anew, while the old ranges, including the earlier copies, are dropped.
    list.ReplaceWithCopies(TXlsCellRange::Create(1, 0, 3, 3), 10, 0, 2, 0);
    EXPECT_EQ(Of(list), (std::vector<Rect>{{11, 1, 11, 1}, {14, 1, 14, 1}}));

    // Columns mirror rows: B2 inside A1:C3 copied once to the right at column D.
    TRangeValuesList cols(TRangeListSettings::ConditionalFormat());
    Fill(cols, {{1, 1, 1, 1}});
    cols.InsertCopies(TXlsCellRange::Create(0, 0, 2, 2), 0, 3, 0, 1);
    EXPECT_EQ(Of(cols), (std::vector<Rect>{{1, 1, 1, 1}, {1, 4, 1, 4}}));
}

// Only ranges wholly inside the source are copied; the one in column 5 is neither copied nor
// stretched. Copies lie one block height apart, so row 2 gives rows 5 and 8.
TEST(RangeValuesList, ContainedRangesAreCopiedIntoEveryInsertedBlock) {
    OldFormatLimitsMode = 0;
    TRangeValuesList below(TRangeListSettings::MergedCells());
    Fill(below, {{2, 0, 2, 1}, {0, 5, 9, 5}});
    below.CopyContainedRanges(TXlsCellRange::Create(1, 0, 3, 3), 4, 0, 2, 0);
    EXPECT_EQ(Of(below), (std::vector<Rect>{{2, 0, 2, 1}, {0, 5, 9, 5}, {5, 0, 5, 1}, {8, 0, 8, 1}}));

    // The area itself moved down past the copies inserted at its place.
    TRangeValuesList moved(TRangeListSettings::MergedCells());
    Fill(moved, {{6, 0, 7, 1}});
    // The destination equals the source's top, so its contents have already moved down by two
    // rows. They are looked up at rows 6..7 and copied back to 4..5.
    moved.CopyContainedRanges(TXlsCellRange::Create(4, 0, 5, 3), 4, 0, 1, 0);
    EXPECT_EQ(Of(moved), (std::vector<Rect>{{6, 0, 7, 1}, {4, 0, 5, 1}}));

    TRangeValuesList right(TRangeListSettings::MergedCells());
    Fill(right, {{0, 1, 1, 2}});
    right.CopyContainedRanges(TXlsCellRange::Create(0, 0, 3, 2), 0, 3, 0, 2);
    EXPECT_EQ(Of(right), (std::vector<Rect>{{0, 1, 1, 2}, {0, 4, 1, 5}, {0, 7, 1, 8}}));

    TRangeValuesList edge(TRangeListSettings::MergedCells());
    Fill(edge, {{MaxRowIndex - 1, 0, MaxRowIndex, 1}});
    std::u16string message;
    // The copy would cover rows MaxRowIndex and MaxRowIndex + 1. Unlike the shift, which holds a
    // range at the edge, copying refuses this; the message gives the row counted from 1.
    EXPECT_EQ(AdapterCode([&] {
                  edge.CopyContainedRanges(TXlsCellRange::Create(MaxRowIndex - 1, 0, MaxRowIndex, 3), MaxRowIndex, 0, 1, 0);
              },
                          &message),
              49);
    EXPECT_NE(message.find(u"1048577"), std::u16string::npos);
}

} // namespace
} // namespace sheet
