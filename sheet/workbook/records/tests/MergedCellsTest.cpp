// Merged areas: absorbing overlaps, lookups through the index, copies of ranges, MERGEDCELLS records
// split at 513 areas, and LibreOffice's own records read, changed, written back and reopened.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "sheet/model/core/Limits.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/records/MergedCells.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/records/tests/AdapterCode.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

using Rect = std::array<int, 4>; // first row, first column, last row, last column

std::vector<Rect> Areas(const TMergedCellList &list) {
    std::vector<Rect> out;
    for (int i = 0; i < list.Count(); ++i) {
        const TXlsCellRange r = list.MergedRangeAt(i).ToZeroBased();
        out.push_back({r.Top, r.Left, r.Bottom, r.Right});
    }
    return out;
}

std::vector<Rect> Sorted(std::vector<Rect> v) {
    std::sort(v.begin(), v.end());
    return v;
}

void Merge(TMergedCellList &list, std::initializer_list<Rect> rects, bool absorb = false) {
    for (const Rect &r : rects)
        list.MergeCells(r[0], r[1], absorb, r[3], r[2]);
}

TEST(MergedCells, AbsorbingWidensUntilNothingMoreMeetsTheArea) {
    TMergedCellList list;
    Merge(list, {{2, 1, 3, 3}, {3, 3, 4, 4}}); // B3:D4 and D4:E5
    list.MergeCells(1, 1, true, 2, 2);        // B2:C3
    EXPECT_EQ(Areas(list), (std::vector<Rect>{{1, 1, 4, 4}}));

    TMergedCellList sideBySide;
    Merge(sideBySide, {{2, 1, 3, 3}, {1, 1, 2, 2}});
    EXPECT_EQ(sideBySide.Count(), 2);
    EXPECT_EQ(sideBySide.CellMergedBounds(2, 1), TXlsCellRange::Create(1, 1, 2, 2)); // the last one met
}

TEST(MergedCells, LookupsAndUnmergingFindAreasThroughTheIndex) {
    TMergedCellList list;
    Merge(list, {{0, 0, 2, 2}, {0, 0, 1, 1}, {10, 10, 12, 11}});
    EXPECT_EQ(list.CellMergedBounds(11, 11), TXlsCellRange::Create(10, 10, 12, 11));
    EXPECT_EQ(list.CellMergedBounds(5, 5), TXlsCellRange::Create(5, 5, 5, 5));
    list.UnmergeExact(0, 0, 1, 1);
    EXPECT_EQ(Areas(list), (std::vector<Rect>{{0, 0, 2, 2}, {10, 10, 12, 11}}));
    // The index follows: nothing is found at a removed area any more.
    EXPECT_EQ(list.CellMergedBounds(11, 10), TXlsCellRange::Create(10, 10, 12, 11));

    Merge(list, {{20, 0, 21, 3}, {30, 0, 31, 0}});
    list.UnmergeAllInRange(0, 0, true, 3, 25); // only the areas wholly inside
    EXPECT_EQ(Areas(list), (std::vector<Rect>{{10, 10, 12, 11}, {30, 0, 31, 0}}));
    list.UnmergeAllInRange(11, 0, false, 10, 30); // every area meeting it
    EXPECT_TRUE(list.IsEmpty());

    int cursor = 0;
    Merge(list, {{4, 4, 5, 5}});
    EXPECT_EQ(list.NextMergedRange(cursor), TXlsCellRange::Create(5, 5, 6, 6));
    EXPECT_TRUE(list.NextMergedRange(cursor).IsNull());
    EXPECT_EQ(cursor, 1);
}

TEST(MergedCells, RangesFromOutsideAreCheckedButRecordsAreKeptAsRead) {
    OldFormatLimitsMode = 0;
    TMergedCellList list;
    for (TXlsCellRange r : {TXlsCellRange::Create(-1, 0, 2, 2), TXlsCellRange::Create(3, 0, 2, 2),
                            TXlsCellRange::Create(0, 0, MaxRowIndex + 1, 1), TXlsCellRange::Create(0, -1, 1, 1),
                            TXlsCellRange::Create(0, 3, 1, 2), TXlsCellRange::Create(0, 0, 1, MaxColIndex + 1),
                            TXlsCellRange::Create(4, 4, 4, 4)})
        list.AddRange(r);
    EXPECT_TRUE(list.IsEmpty());
    list.AddRange(TXlsCellRange::Create(0, 0, MaxRowIndex, 0));
    EXPECT_EQ(list.Count(), 1);
    // Rows past the old grid fail only when written.
    EXPECT_EQ(AdapterCode([&] { TBiffBytesStream s; list.WriteRecords(s, nullptr); }), 49);

    TCellMergingRecord reversed(0x00E5, {1, 0, 9, 0, 2, 0, 1, 0, 3, 0});
    TMergedCellList fromFile;
    reversed.AddRangesTo(fromFile);
    EXPECT_EQ(Areas(fromFile), (std::vector<Rect>{{9, 1, 2, 3}}));
}

TEST(MergedCells, DamagedRecordsAreRefused) {
    const TBytes bodies[] = {{}, {1}, {2, 0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 1, 0, 0}};
    for (const TBytes &body : bodies) {
        TCellMergingRecord record(0x00E5, body);
        TMergedCellList list;
        std::u16string message;
        EXPECT_EQ(AdapterCode([&] { record.AddRangesTo(list); }, &message), 4) << body.size();
        EXPECT_NE(message.find(u"MERGEDCELLS"), std::u16string::npos);
    }
    // A count whose ranges go on in a CONTINUE record reads whole.
    TCellMergingRecord split(0x00E5, {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 5});
    split.AddContinue(std::make_unique<TContinueRecord>(0x003C, TBytes{0, 6, 0, 2, 0, 3, 0}));
    TMergedCellList list;
    split.AddRangesTo(list);
    EXPECT_EQ(Areas(list), (std::vector<Rect>{{0, 0, 1, 1}, {5, 2, 6, 3}}));
}

TEST(MergedCells, WritesRecordsOfAtMost513Areas) {
    TMergedCellList list;
    for (int i = 0; i < 1000; ++i)
        list.AddMergedCell(std::make_unique<TMergedCell>(i * 2, 0, i * 2 + 1, 1));
    THeaderRecordingStream out;
    list.WriteRecords(out, nullptr);
    EXPECT_EQ(out.Headers, (std::vector<std::pair<int, int>>{{0x00E5, 4106}, {0x00E5, 3898}}));
    EXPECT_EQ(list.StoredSize(nullptr), 2 * 6 + 1000 * 8);
    ASSERT_EQ(out.Bytes.size(), 4106u + 3898u);
    EXPECT_EQ(ReadUInt16LE(out.Bytes, 0), 513);
    EXPECT_EQ(ReadUInt16LE(out.Bytes, 4106), 487);
    EXPECT_EQ(ReadUInt16LE(out.Bytes, 4106 + 2), 1026); // area 513's first row

    // Part of the sheet: 514 areas lie wholly inside rows 0..1027.
    const TXlsCellRange part = TXlsCellRange::Create(0, 0, 1027, 5);
    THeaderRecordingStream inside;
    list.WriteRecords(inside, &part);
    EXPECT_EQ(inside.Headers, (std::vector<std::pair<int, int>>{{0x00E5, 4106}, {0x00E5, 10}}));
    EXPECT_EQ(list.StoredSize(&part), 2 * 6 + 514 * 8);
    // Exactly 513 inside: one full record.
    const TXlsCellRange full = TXlsCellRange::Create(0, 0, 1025, 5);
    THeaderRecordingStream one;
    list.WriteRecords(one, &full);
    EXPECT_EQ(one.Headers, (std::vector<std::pair<int, int>>{{0x00E5, 4106}}));
    EXPECT_EQ(list.StoredSize(&full), 6 + 513 * 8);
    const TXlsCellRange none = TXlsCellRange::Create(0, 2, 5, 5);
    EXPECT_EQ(list.StoredSize(&none), 0);
    THeaderRecordingStream nothing;
    list.WriteRecords(nothing, &none);
    TMergedCellList().WriteRecords(nothing, nullptr);
    EXPECT_TRUE(nothing.Headers.empty());
    EXPECT_EQ(TMergedCellList().StoredSize(nullptr), 0);
}

TEST(MergedCells, CopiesOfRangesClipAndAbsorb) {
    TMergedCellList source;
    Merge(source, {{0, 0, 0, 2}, {2, 0, 3, 1}, {10, 0, 11, 1}}); // A1:C1, A3:B4, A11:B12
    TMergedCellList dest;
    Merge(dest, {{21, 0, 22, 0}});
    // Columns A only, rows 1..5: A1:C1 becomes one cell and is skipped; A3:B4 is cut to A3:A4.
    TMergedCellList::MergeRange(dest, source, TXlsCellRange::Create(0, 0, 4, 0), 0, 20);
    EXPECT_EQ(Areas(dest), (std::vector<Rect>{{21, 0, 23, 0}}));
    // Into the same list: A1:C4 onto row 10 absorbs A11:B12.
    TMergedCellList::MergeRange(source, source, TXlsCellRange::Create(0, 0, 3, 2), 0, 9);
    EXPECT_EQ(Sorted(Areas(source)), (std::vector<Rect>{{0, 0, 0, 2}, {2, 0, 3, 1}, {9, 0, 9, 2}, {10, 0, 12, 1}}));

    TMergedCellList copy;
    copy.CopyFrom(source);
    EXPECT_EQ(Areas(copy), Areas(source));
    EXPECT_EQ(AdapterCode([&] { copy.CopyFrom(copy); }), 0);
    TSheetBounds bounds{5, -1, 5, 1};
    copy.ExtendBounds(bounds);
    EXPECT_EQ(bounds.FirstRow, 0);
    EXPECT_EQ(bounds.FirstCol, 0);
    EXPECT_EQ(bounds.LastRow, 12);
    EXPECT_EQ(bounds.ColBound, 3);
}

TEST(MergedCells, InsertedAndDeletedRowsMoveAreasAndDropOneCellLeftovers) {
    OldFormatLimitsMode = 0;
    TMergedCellList list;
    Merge(list, {{2, 0, 4, 0}, {10, 1, 11, 2}});
    list.ShiftForInsert(TXlsCellRange::Create(3, 0, 4, MaxColIndex), -1, 0, nullptr); // rows 4-5 deleted
    EXPECT_EQ(Areas(list), (std::vector<Rect>{{8, 1, 9, 2}}));
    EXPECT_EQ(list.CellMergedBounds(9, 2), TXlsCellRange::Create(8, 1, 9, 2));
    TSheetInfo same(0, 0, 0, nullptr, nullptr, nullptr, nullptr, false);
    list.ShiftForMove(TXlsCellRange::Create(8, 1, 9, 2), 0, 5, &same);
    EXPECT_EQ(list.CellMergedBounds(1, 6), TXlsCellRange::Create(0, 5, 1, 6));

    // A template row with F1:G2 merged, copied twice below rows 1-2: each copy is merged too, and
    // the copies are found by cell.
    const TXlsCellRange rows = TXlsCellRange::Create(0, 0, 1, MaxColIndex);
    list.ShiftForInsert(rows.OffsetTo(2, 0), 2, 0, nullptr);
    list.CopyContainedRanges(rows, 2, 0, 2, 0);
    EXPECT_EQ(Sorted(Areas(list)), (std::vector<Rect>{{0, 5, 1, 6}, {2, 5, 3, 6}, {4, 5, 5, 6}}));
    EXPECT_EQ(list.CellMergedBounds(5, 5), TXlsCellRange::Create(4, 5, 5, 6));
}

// LibreOffice's records of 601 merged areas: read, compared with openpyxl and xlrd, written back
// as the same bytes, changed, and reopened by LibreOffice.
class MergedCellsPeer : public ::testing::Test {
protected:
    static std::vector<Rect> Parse(const std::string &text) {
        std::vector<Rect> out;
        std::istringstream in(text);
        Rect r;
        while (in >> r[0] >> r[1] >> r[2] >> r[3])
            out.push_back(r);
        return out;
    }
    static std::vector<Rect> Openpyxl(const std::string &path) {
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/merged_workbook.py", "read", path}, &out), 0);
        return Parse(out);
    }
    static int Convert(TTempFolder &folder, const std::string &path, const std::string &to, const std::string &outdir) {
        return RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                           "--convert-to", to, "--outdir", outdir, path});
    }
    // The areas LibreOffice reads of its "book.xls" with the records of list in place of the bytes
    // from first to end of its workbook stream.
    static std::vector<Rect> ReopenedWith(TTempFolder &folder, const TBytes &stream, std::size_t first,
                                          std::size_t end, TMergedCellList &list) {
        TBiffBytesStream changed;
        list.WriteRecords(changed, nullptr);
        TBytes edited(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(first));
        edited.insert(edited.end(), changed.Bytes.begin(), changed.Bytes.end());
        edited.insert(edited.end(), stream.begin() + static_cast<std::ptrdiff_t>(end), stream.end());
        {
            TFileStream input(folder.File("book.xls"), false);
            TFileStream output(folder.File("ours.xls"), true);
            TOle2File file(input);
            file.PrepareForWrite(output, u"Workbook", {});
            file.WritePlainBytes(edited, static_cast<int>(edited.size()));
            file.FinishWrite();
        }
        EXPECT_EQ(RunProgram({"mkdir", "-p", folder.File("back")}), 0);
        EXPECT_EQ(Convert(folder, folder.File("ours.xls"), "xlsx", folder.File("back")), 0);
        return Openpyxl(folder.File("back/ours.xlsx"));
    }
};

TEST_F(MergedCellsPeer, LibreOfficeRecordsRoundTrip) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/merged_workbook.py", "write", folder.File("book.xlsx")}), 0);
    ASSERT_EQ(Convert(folder, folder.File("book.xlsx"), "xls", folder.Path()), 0);
    const std::vector<Rect> expected = Openpyxl(folder.File("book.xlsx"));
    ASSERT_EQ(expected.size(), 601u);
    std::string xlrdText;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/xlrd_merged.py", folder.File("book.xls")}, &xlrdText), 0);
    EXPECT_EQ(Parse(xlrdText), expected);

    const TBytes stream = ReadWorkbook(folder.File("book.xls"));
    const auto records = Records(stream);
    TMergedCellList list;
    std::size_t first = stream.size(), end = 0;
    TBytes theirs;
    for (const TRawRecord &r : records)
        if (r.Id == TMergedCellList::RecordId) {
            TCellMergingRecord(r.Id, r.Body).AddRangesTo(list);
            first = std::min(first, r.Offset);
            end = r.Offset + 4 + r.Body.size();
            theirs.insert(theirs.end(), stream.begin() + r.Offset, stream.begin() + end);
        }
    ASSERT_GT(end, first);
    EXPECT_EQ(Sorted(Areas(list)), expected);
    EXPECT_EQ(list.CellMergedBounds(4, 4), TXlsCellRange::Create(3, 3, 5, 4));

    TBiffBytesStream ours;
    list.WriteRecords(ours, nullptr);
    EXPECT_EQ(static_cast<std::int64_t>(ours.Bytes.size()), list.StoredSize(nullptr));
    // LibreOffice splits its records its own way; what they say must be the same.
    TMergedCellList reread;
    for (const TRawRecord &r : Records(ours.Bytes))
        TCellMergingRecord(r.Id, r.Body).AddRangesTo(reread);
    EXPECT_EQ(Areas(reread), Areas(list));

    // Change the areas, put our records in place of LibreOffice's and let it reopen the file.
    list.UnmergeExact(0, 0, 1, 1);
    list.MergeCells(0, 3, true, 7, 0); // D1:H1 absorbs D1:E2 and G1:H3
    std::vector<Rect> want = Sorted(Areas(list));
    EXPECT_EQ(ReopenedWith(folder, stream, first, end, list), want);
    EXPECT_NE(std::find(want.begin(), want.end(), Rect{0, 3, 2, 7}), want.end());
}

// Areas of our own in place of LibreOffice's, through inserted and deleted rows and columns:
// LibreOffice reopens them where the operation put them, and areas left one cell go.
TEST_F(MergedCellsPeer, AreasFollowRowsAndColumnsIntoLibreOffice) {
    OldFormatLimitsMode = 0;
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/merged_workbook.py", "write", folder.File("book.xlsx")}), 0);
    ASSERT_EQ(Convert(folder, folder.File("book.xlsx"), "xls", folder.Path()), 0);
    const TBytes stream = ReadWorkbook(folder.File("book.xls"));
    std::size_t first = stream.size(), end = 0;
    for (const TRawRecord &r : Records(stream))
        if (r.Id == TMergedCellList::RecordId) {
            first = std::min(first, r.Offset);
            end = r.Offset + 4 + r.Body.size();
        }
    ASSERT_GT(end, first);
    // A1:B2, D1:E3, B5:C6, A8:A9, C10:F10
    const std::initializer_list<Rect> start = {{0, 0, 1, 1}, {0, 3, 2, 4}, {4, 1, 5, 2}, {7, 0, 8, 0}, {9, 2, 9, 5}};
    const TXlsCellRange row2 = TXlsCellRange::Create(1, 0, 1, MaxColIndex);
    const TXlsCellRange columnB = TXlsCellRange::Create(0, 1, MaxRowIndex, 1);
    struct TCase {
        const char *Name;
        TXlsCellRange Area;
        int Rows, Cols; // inserted (negative: deleted) rows or columns of the area's size
        std::vector<Rect> Want;
    } const cases[] = {
        {"two rows inserted above row 2", row2, 2, 0,
         {{0, 0, 3, 1}, {0, 3, 4, 4}, {6, 1, 7, 2}, {9, 0, 10, 0}, {11, 2, 11, 5}}},
        {"row 2 deleted", row2, -1, 0, {{0, 0, 0, 1}, {0, 3, 1, 4}, {3, 1, 4, 2}, {6, 0, 7, 0}, {8, 2, 8, 5}}},
        {"rows 5 and 6 deleted", TXlsCellRange::Create(4, 0, 5, MaxColIndex), -1, 0,
         {{0, 0, 1, 1}, {0, 3, 2, 4}, {5, 0, 6, 0}, {7, 2, 7, 5}}},
        {"a column inserted before B", columnB, 0, 1,
         {{0, 0, 1, 2}, {0, 4, 2, 5}, {4, 2, 5, 3}, {7, 0, 8, 0}, {9, 3, 9, 6}}},
        {"column A deleted", TXlsCellRange::Create(0, 0, MaxRowIndex, 0), 0, -1,
         {{0, 0, 1, 0}, {0, 2, 2, 3}, {4, 0, 5, 1}, {9, 1, 9, 4}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TMergedCellList list;
        Merge(list, start);
        list.ShiftForInsert(c.Area, c.Rows, c.Cols, nullptr);
        EXPECT_EQ(Sorted(Areas(list)), c.Want);
        EXPECT_EQ(ReopenedWith(folder, stream, first, end, list), c.Want);
    }
}

} // namespace
} // namespace sheet
