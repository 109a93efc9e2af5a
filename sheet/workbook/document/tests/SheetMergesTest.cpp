// Merged cells and manual page breaks as members of a sheet: read from their records, written back,
// copied with the sheet, and following the cells when rows or columns are inserted or deleted.
#include <gtest/gtest.h>

#include <functional>

#include "sheet/model/core/Limits.h"
#include "sheet/workbook/records/SaveData.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/document/SheetKinds.h"
#include "sheet/workbook/document/WorkbookGlobals.h"

namespace sheet {
namespace {

// The first two choose whether InsertAndCopyRange moves whole rows or whole columns, the last two
// whether the inserted cells bring the source's content, merged areas included, or come empty.
constexpr int InsertRows = 2, InsertCols = 3, CopyAll = 0, CopyNothing = 2;

// A worksheet with the operations the cases change it by.
struct MergeSheet {
    // The sheet is built empty and not read from a file, so the step that follows loading is run
    // by hand.
    MergeSheet() { Sheet.CompleteAfterLoad(); }

    std::vector<TXlsCellRange> Merged() const {
        std::vector<TXlsCellRange> ranges;
        int position = 0;
        // NextMergedCell moves position on with each call and ends with a null range. Its areas
        // are turned to 0-based, the numbering the tests write theirs in.
        for (TXlsCellRange r = Sheet.NextMergedCell(position); !r.IsNull(); r = Sheet.NextMergedCell(position))
            ranges.push_back(r.ToZeroBased());
        return ranges;
    }
    // Source and destination are the same sheet and globals, since the cases change a sheet within
    // itself.
    TSheetInfo Info() { return TSheetInfo(0, 0, 0, &Globals, &Globals, &Sheet, &Sheet, false); }
    // count copies of rows first..last inserted at row dest.
    void InsertRowCopies(int first, int last, int dest, int count, int copyMode) {
        TSheetInfo info = Info();
        // The range spans all columns, as whole rows are inserted. The rows added are count times
        // the rows of the range: copying rows 1 to 2 twice at row 3 adds four.
        Sheet.InsertAndCopyRange(TXlsCellRange::Create(first, 0, last, MaxColIndex), InsertRows, &info, copyMode, 0,
                                 count, 0, dest);
    }
    void InsertColCopies(int first, int last, int dest, int count) {
        TSheetInfo info = Info();
        Sheet.InsertAndCopyRange(TXlsCellRange::Create(0, first, MaxRowIndex, last), InsertCols, &info, CopyNothing,
                                 count, 0, dest, 0);
    }
    void DeleteRows(int first, int last) {
        TSheetInfo info = Info();
        Sheet.DeleteRange(TXlsCellRange::Create(first, 0, last, MaxColIndex), 1, &info, 0);
    }
    void DeleteCols(int first, int last) {
        TSheetInfo info = Info();
        Sheet.DeleteRange(TXlsCellRange::Create(0, first, MaxRowIndex, last), 0, &info, 1);
    }
    TBytes Written() {
        TSaveData saveData;
        // The records are written from the globals alone, without a workbook around the sheet.
        saveData.Init(nullptr, nullptr, &Globals, 0, 0);
        TBiffBytesStream out;
        Sheet.WriteRecords(out, saveData);
        return out.Bytes;
    }
    // The bodies of the records with that id in a written substream.
    static std::vector<TBytes> Bodies(const TBytes &bytes, int id) {
        std::vector<TBytes> bodies;
        // A record is a 2-byte id and a 2-byte body size, low byte first, then the body. The bytes
        // E5 00 0A 00 head a record 0x00E5 with 10 bytes, and the next one starts 14 bytes further
        // on.
        for (std::size_t at = 0; at + 4 <= bytes.size();) {
            const int size = bytes[at + 2] | bytes[at + 3] << 8;
            if ((bytes[at] | bytes[at + 1] << 8) == id)
                bodies.emplace_back(bytes.begin() + at + 4, bytes.begin() + at + 4 + size);
            at += 4 + size;
        }
        return bodies;
    }

    // Declared before the sheet, which is built with its address and destroyed before it.
    TWorkbookGlobals Globals;
    TWorkSheet Sheet{&Globals, NewGuid()};
};

// Inheriting the sheet gives each test a new one and lets it call the operations as its own.
class SheetMerges : public ::testing::Test, public MergeSheet {};

TEST_F(SheetMerges, CornersComeInAnyOrderAndMeetingAreasAreAbsorbed) {
    Sheet.MergeCells(2, 2, 1, 1);
    EXPECT_EQ(Merged(), std::vector{TXlsCellRange::Create(1, 1, 2, 2)});
    Sheet.MergeCells(2, 2, 3, 3); // meets B2:C3 at C3
    Sheet.MergeCells(10, 0, 11, 0);
    // The two areas share only C3, yet they become one area covering both; the area in column A
    // touches neither and stays apart.
    EXPECT_EQ(Merged(), (std::vector{TXlsCellRange::Create(1, 1, 3, 3), TXlsCellRange::Create(10, 0, 11, 0)}));
    EXPECT_EQ(Sheet.GetMergedBounds(3, 1), TXlsCellRange::Create(1, 1, 3, 3));
    // A cell outside the merged areas is its own bounds.
    EXPECT_EQ(Sheet.GetMergedBounds(5, 5), TXlsCellRange::Create(5, 5, 5, 5));
    Sheet.UnmergeCells(1, 1, 2, 2); // not equal to any area
    EXPECT_EQ(Sheet.MergedCellCount(), 2);
    // UnmergeCells wants exactly the area's bounds, but takes the corners in either order.
    Sheet.UnmergeCells(3, 3, 1, 1);
    EXPECT_EQ(Merged(), std::vector{TXlsCellRange::Create(10, 0, 11, 0)});
    // With the flag set, only areas wholly inside the range are unmerged; without it, as in the
    // next call, sharing a cell is enough.
    Sheet.UnmergeInRange(11, 0, 11, 0, true); // not wholly inside
    EXPECT_EQ(Sheet.MergedCellCount(), 1);
    Sheet.UnmergeInRange(11, 0, 11, 0, false);
    EXPECT_EQ(Sheet.MergedCellCount(), 0);
}

TEST_F(SheetMerges, AreasFollowInsertedAndDeletedRowsAndColumns) {
    struct Case {
        const char *name;
        std::function<void(MergeSheet &)> change;
        std::vector<TXlsCellRange> expected;
    };
    // The area each case starts from. An insertion or deletion before it shifts it, a deletion
    // inside it shrinks it, and one over the whole of it removes it; an insertion behind it leaves
    // it alone.
    const TXlsCellRange b2c3 = TXlsCellRange::Create(1, 1, 2, 2);
    const std::vector<Case> cases = {
        {"two rows inserted above", [](MergeSheet &t) { t.InsertRowCopies(0, 0, 0, 2, CopyNothing); },
         {TXlsCellRange::Create(3, 1, 4, 2)}},
        {"rows inserted below", [](MergeSheet &t) { t.InsertRowCopies(5, 5, 5, 3, CopyNothing); }, {b2c3}},
        {"a column inserted left", [](MergeSheet &t) { t.InsertColCopies(0, 0, 0, 1); },
         {TXlsCellRange::Create(1, 2, 2, 3)}},
        {"the row above deleted", [](MergeSheet &t) { t.DeleteRows(0, 0); }, {TXlsCellRange::Create(0, 1, 1, 2)}},
        {"both rows of the area deleted", [](MergeSheet &t) { t.DeleteRows(1, 2); }, {}},
        {"a column of the area deleted", [](MergeSheet &t) { t.DeleteCols(2, 2); },
         {TXlsCellRange::Create(1, 1, 2, 1)}},
        {"copies of its rows inserted below", [](MergeSheet &t) { t.InsertRowCopies(1, 2, 3, 2, CopyAll); },
         {b2c3, TXlsCellRange::Create(3, 1, 4, 2), TXlsCellRange::Create(5, 1, 6, 2)}},
        {"copies inserted without cells", [](MergeSheet &t) { t.InsertRowCopies(1, 2, 3, 2, CopyNothing); },
         {b2c3}},
    };
    for (const Case &c : cases) {
        // A new sheet for each case, so that no change carries over to the next.
        MergeSheet t;
        t.Sheet.MergeCells(1, 1, 2, 2);
        c.change(t);
        EXPECT_EQ(t.Merged(), c.expected) << c.name;
    }
}

TEST_F(SheetMerges, AOneColumnAreaLeftOneCellHighGoes) {
    // E2:E3 loses its second row. The single cell left is no merged area, while an area that loses
    // one of two columns but keeps two rows remains.
    Sheet.MergeCells(1, 4, 2, 4);
    DeleteRows(2, 2);
    EXPECT_EQ(Sheet.MergedCellCount(), 0);
}

TEST_F(SheetMerges, PageBreaksFollowWholeRowsAndColumnsOnly) {
    Sheet.HPageBreaks.AddBreak(5, false);
    // The second argument pins a break: it stays where it is when rows are inserted exactly there.
    Sheet.HPageBreaks.AddBreak(2, true);
    Sheet.VPageBreaks.AddBreak(4, false);
    InsertRowCopies(2, 2, 2, 2, CopyNothing); // at the pinned break: it stays
    EXPECT_TRUE(Sheet.HPageBreaks.HasBreak(2));
    // The break at 5 lies below the insertion and moves by its two rows.
    EXPECT_TRUE(Sheet.HPageBreaks.HasBreak(7));
    DeleteRows(0, 0);
    // A deletion above moves both breaks up by one, the pinned one too: 7 to 6 and 2 to 1.
    EXPECT_TRUE(Sheet.HPageBreaks.HasBreak(6));
    EXPECT_TRUE(Sheet.HPageBreaks.HasBreak(1));
    InsertColCopies(1, 1, 1, 3);
    // Three columns inserted at 1 take the break from 4 to 7.
    EXPECT_TRUE(Sheet.VPageBreaks.HasBreak(7));
    // Cells shifted down under a few columns leave the breaks alone.
    TSheetInfo info = Info();
    // Only columns A to D shift, by five rows. A break that wrongly followed them would stand at 6
    // + 5 = 11.
    Sheet.InsertAndCopyRange(TXlsCellRange::Create(0, 0, 0, 3), 4, &info, CopyNothing, 0, 5, 0, 0);
    EXPECT_TRUE(Sheet.HPageBreaks.HasBreak(6));
    EXPECT_TRUE(Sheet.HPageBreaks.HasBreak(1));
    EXPECT_FALSE(Sheet.HPageBreaks.HasBreak(11));
    // And cells shifted right beside a few rows.
    Sheet.InsertAndCopyRange(TXlsCellRange::Create(0, 0, 3, 0), 4, &info, CopyNothing, 5, 0, 0, 0);
    // Here the shift is five columns, so following it would have taken the break from 7 to 12.
    EXPECT_TRUE(Sheet.VPageBreaks.HasBreak(7));
    EXPECT_FALSE(Sheet.VPageBreaks.HasBreak(12));
    // All seven columns before the break go, which brings it to 0; it is kept there.
    DeleteCols(0, 6);
    EXPECT_EQ(Sheet.VPageBreaks.Count(), 1);
    EXPECT_TRUE(Sheet.VPageBreaks.HasBreak(0));
}

TEST_F(SheetMerges, RecordsAreReadWrittenAndCopiedWithTheSheet) {
    // MERGEDCELLS with B2:C3, HORIZONTALPAGEBREAKS with a break at row 10.
    Sheet.Place(ssMergedCells, std::make_unique<TxBaseRecord>(0x00E5, TBytes{1, 0, 1, 0, 2, 0, 1, 0, 2, 0}));
    Sheet.Place(ssHPageBreaks, std::make_unique<TxBaseRecord>(0x001B, TBytes{1, 0, 10, 0, 0, 0, 255, 0}));
    // Placing a raw record fills the sheet's own list, which the calls below then add to.
    EXPECT_EQ(Merged(), std::vector{TXlsCellRange::Create(1, 1, 2, 2)});
    EXPECT_TRUE(Sheet.HPageBreaks.HasBreak(10));
    Sheet.MergeCells(4, 0, 4, 3);
    Sheet.VPageBreaks.AddBreak(3, false);

    const TBytes bytes = Written();
    // Both areas go into one record: the count 2, then first row, last row, first column and last
    // column of each, as 2-byte numbers.
    EXPECT_EQ(Bodies(bytes, 0x00E5),
              std::vector<TBytes>({{2, 0, 1, 0, 2, 0, 1, 0, 2, 0, 4, 0, 4, 0, 0, 0, 3, 0}}));
    ASSERT_EQ(Bodies(bytes, 0x001B).size(), 1u);
    // Byte 2 is the low byte of the first break's position, right after the 2-byte count.
    EXPECT_EQ(Bodies(bytes, 0x001B)[0][2], 10);
    ASSERT_EQ(Bodies(bytes, 0x001A).size(), 1u);
    EXPECT_EQ(Bodies(bytes, 0x001A)[0][2], 3);

    std::unique_ptr<TSheet> full = Sheet.CloneSheet(nullptr, nullptr);
    EXPECT_EQ(full->MergedCellCount(), 2);
    EXPECT_TRUE(full->HPageBreaks.HasBreak(10));
    // Page breaks belong to the settings and are copied; merged areas belong to the cells and are
    // not.
    std::unique_ptr<TSheet> settings = Sheet.CloneSettingsOnly(nullptr);
    EXPECT_EQ(settings->MergedCellCount(), 0);
    EXPECT_TRUE(settings->VPageBreaks.HasBreak(3));
}

TEST_F(SheetMerges, AShortRecordIsRefusedWithTheRecordNamed) {
    try {
        // The count announces two areas, but the bytes of one follow.
        Sheet.Place(ssMergedCells, std::make_unique<TxBaseRecord>(0x00E5, TBytes{2, 0, 1, 0, 2, 0, 1, 0, 2, 0}));
        FAIL() << "no error";
    } catch (const EZoduVerException &e) {
        EXPECT_NE(e.Message().find(u"MERGEDCELLS"), std::u16string::npos);
    }
}

} // namespace
} // namespace sheet
