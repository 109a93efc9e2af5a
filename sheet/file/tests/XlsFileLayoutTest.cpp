// The layout side of the workbook object on its own: merged cells, page breaks and column
// keep-together levels, column formats, options and blocks, and named styles, with the argument
// errors each refuses.
#include <gtest/gtest.h>

#include <functional>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Limits.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Streams.h"
#include "sheet/model/formats/records/VirtualCells.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/values/PageSetup.h"
#include "sheet/model/values/PaperSizes.h"
#include "sheet/file/RenderEngine.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"

namespace sheet {
namespace {

// Rows come before columns in both corners: R(5, 1, 7, 2) is A5:B7.
TXlsCellRange R(int top, int left, int bottom, int right) {
    return TXlsCellRange::Create(top, left, bottom, right);
}

// Gives each test a new workbook of two empty sheets with the first one active. Calls without a
// sheet number work on the active sheet, and the second sheet serves to show that settings stay on
// their own sheet.
class XlsFileLayout : public ::testing::Test {
protected:
    XlsFileLayout() { Book.CreateEmptyWorkbook(2, TExcelFileFormat::v2010); }
    // Positions run from 1 to the count. The ranges are returned in stored order, so comparing the
    // result with a vector checks that order too.
    std::vector<TXlsCellRange> Merged() {
        std::vector<TXlsCellRange> ranges;
        for (int i = 1; i <= Book.MergedCellCount(); ++i)
            ranges.push_back(Book.MergedRangeAt(i));
        return ranges;
    }
    TXlsFile Book;
};

TEST_F(XlsFileLayout, MergingOrdersTheCornersAndAbsorbsWhatItMeets) {
    Book.MergeCells(3, 3, 2, 2); // C3 to B2
    EXPECT_EQ(Merged(), std::vector{R(2, 2, 3, 3)});
    // C3:D4 shares only C3 with B2:C3, and the result is the one rectangle around both, B2:D4.
    Book.MergeCells(3, 3, 4, 4);
    EXPECT_EQ(Merged(), std::vector{R(2, 2, 4, 4)});
    Book.MergeCells(6, 1, 6, 2);
    Book.MergeCells(5, 1, 7, 1); // meets A6:B6 and grows over it
    EXPECT_EQ(Merged(), (std::vector{R(2, 2, 4, 4), R(5, 1, 7, 2)}));
    // The position is read and written by the call: it is the number of ranges already returned,
    // so a walk starts at 0. At the end the call returns a null range and leaves the position
    // alone.
    int position = 0;
    EXPECT_EQ(Book.NextMergedRange(position), R(2, 2, 4, 4));
    EXPECT_EQ(position, 1);
    EXPECT_EQ(Book.NextMergedRange(position), R(5, 1, 7, 2));
    EXPECT_EQ(position, 2);
    EXPECT_TRUE(Book.NextMergedRange(position).IsNull()) << "the position reached the count";
    EXPECT_EQ(position, 2);
    // With no workbook open the walk just ends at once, while MergedCellCount raises error 2 in
    // the same state.
    TXlsFile noSheet;
    position = 0;
    EXPECT_TRUE(noSheet.NextMergedRange(position).IsNull());
    EXPECT_EQ(Book.CellMergedBounds(4, 3), R(2, 2, 4, 4));
    // A cell outside the merges gets its own single-cell range here, whereas MergedRangeOfCell
    // below returns a null range for it.
    EXPECT_EQ(Book.CellMergedBounds(9, 9), R(9, 9, 9, 9));
    EXPECT_EQ(Book.CellMergedBoundsOnSheet(2, 3, 3), R(3, 3, 3, 3));
    EXPECT_TRUE(Book.MergedRangeOfCell(9, 9).IsNull());
    EXPECT_EQ(Book.MergedRangeOfCell(6, 2), R(5, 1, 7, 2));
    // The corners are given bottom first; the area is B1:C7, and a merge that only partly lies in
    // it is listed as well.
    EXPECT_EQ(Book.MergedRangesInRange(R(7, 2, 1, 3)), (std::vector{R(2, 2, 4, 4), R(5, 1, 7, 2)}));
    EXPECT_EQ(Book.MergedRangesInRange(R(1, 5, 9, 9)), std::vector<TXlsCellRange>{});

    Book.UnmergeCells(2, 2, 2, 3); // part of B2:D4 only
    EXPECT_EQ(Book.MergedCellCount(), 2);
    // Unmerging takes the exact range, B2:D4, but its corners may come in either order.
    Book.UnmergeCells(4, 4, 2, 2);
    EXPECT_EQ(Merged(), std::vector{R(5, 1, 7, 2)});
    // A6:I9 covers only rows 6 and 7 of the merge A5:B7. With true a merge must lie wholly inside
    // to be removed, so it stays; with false touching the area is enough.
    Book.UnmergeAllInRange(6, 1, 9, 9, true);
    EXPECT_EQ(Book.MergedCellCount(), 1);
    Book.UnmergeAllInRange(6, 1, 9, 9, false);
    EXPECT_EQ(Book.MergedCellCount(), 0);
    Book.MergeCells(5, 1, 7, 2);
    Book.UnmergeAllInRange(9, 9, 6, 1, false); // corners in any order
    EXPECT_EQ(Book.MergedCellCount(), 0);
    Book.SetActiveSheet(2);
    EXPECT_EQ(Book.MergedCellCount(), 0);
}

// Error 3 stands for a row, 4 for a column, 5 for another argument or an index, and 2 for a
// workbook that is not open; -1 means that nothing was raised. The arguments are checked in the
// order they are given, so the first bad one decides the code.
TEST_F(XlsFileLayout, MergeArgumentsOffTheSheetAreRefusedInTheirOrder) {
    const int rowEnd = ActiveMaxRowCount(), colEnd = ActiveMaxColCount();
    struct Case {
        int r1, c1, r2, c2, error;
    };
    for (const Case &c : std::vector<Case>{{0, 1, 2, 2, 3},
                                           {1, 0, 2, 2, 4},
                                           {0, 0, 0, 0, 3}, // the first row goes first
                                           {1, 0, 0, 1, 4}, // the first column before the last row
                                           {1, 1, rowEnd + 1, 2, 3},
                                           {1, 1, 2, colEnd + 1, 4},
                                           {-5, 1, 2, 2, 3},
                                           {1, 1, rowEnd, colEnd, -1}}) {
        // A new workbook for each case keeps the count below at 1 or 0 for that case alone,
        // whatever the cases before it merged.
        TXlsFile book;
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        EXPECT_EQ(CoreErrorOf([&] { book.MergeCells(c.r1, c.c1, c.r2, c.c2); }), c.error)
            << c.r1 << " " << c.c1 << " " << c.r2 << " " << c.c2;
        // A refused call must leave no merge behind, and the last case shows that a merge over the
        // whole sheet is accepted.
        EXPECT_EQ(book.MergedCellCount(), c.error < 0 ? 1 : 0);
        if (c.error > 0) {
            EXPECT_EQ(CoreErrorOf([&] { book.UnmergeCells(c.r1, c.c1, c.r2, c.c2); }), c.error);
            EXPECT_EQ(CoreErrorOf([&] { book.UnmergeAllInRange(c.r1, c.c1, c.r2, c.c2, false); }), c.error);
        }
    }
    Book.MergeCells(1, 1, 2, 2);
    // There is one merge, so 1 is the only valid position: 0 is below it and 2 is past the count.
    for (int index : {0, 2, -1})
        EXPECT_EQ(CoreErrorOf([&] { Book.MergedRangeAt(index); }), 5) << index;
    EXPECT_EQ(CoreErrorOf([&] { Book.CellMergedBounds(0, 1); }), 3);
    EXPECT_EQ(CoreErrorOf([&] { Book.CellMergedBoundsOnSheet(1, 1, colEnd + 1); }), 4);
    TXlsFile empty;
    EXPECT_EQ(CoreErrorOf([&] { empty.MergeCells(1, 1, 2, 2); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { empty.MergedCellCount(); }), 2);
}

// A break read from either format moves with rows inserted where it stands, so copies of the
// rows above it are not cut off from each other.
TEST(XlsFileLayoutFiles, ABreakReadFromAFileMovesWithRowsInsertedAtIt) {
    // The same workbook goes through both formats, because each has a reader of its own that must
    // bring the break back in a form that moves with its rows.
    for (const int format : {static_cast<int>(ffXlsx), static_cast<int>(ffXls)}) {
        SCOPED_TRACE(format);
        TMemoryStream stream;
        {
            TXlsFile book;
            book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
            book.WriteCellText(4, 1, -1, u"record");
            book.InsertRowPageBreak(4);
            book.WriteWorkbookStream(stream, format);
        }
        // Writing leaves the stream at its end, so it is set back to the start before it is read.
        stream.Seek(0, 0);
        TXlsFile book;
        book.ReadWorkbookStream(stream);
        // Break 4 lies between rows 4 and 5. Two rows go in at row 5, so the break moves down by
        // two, to 6, and stays below the last copy.
        book.InsertCopiesOfRange(R(4, 1, 4, 1), 5, 1, 2, 2); // two whole-row copies below row 4
        EXPECT_FALSE(book.HasRowPageBreak(4));
        EXPECT_TRUE(book.HasRowPageBreak(6));
    }
}

TEST_F(XlsFileLayout, PageBreaksAreKeptByTheNumberGiven) {
    Book.InsertRowPageBreak(10);
    // Zero is a valid break number, although rows themselves count from 1; the refused calls below
    // begin at -1.
    Book.InsertRowPageBreak(0, 1);
    Book.InsertRowPageBreak(10); // already there
    Book.InsertColPageBreak(3);
    EXPECT_EQ(Book.HorizontalPageBreakCount(), 2);
    EXPECT_EQ(Book.VerticalPageBreakCount(), 1);
    EXPECT_TRUE(Book.HasRowPageBreak(10));
    EXPECT_TRUE(Book.HasRowPageBreak(0));
    EXPECT_FALSE(Book.HasRowPageBreak(11));
    EXPECT_TRUE(Book.HasColPageBreak(3));
    // Deleting a break that does not exist is no error and leaves the others as they are.
    Book.DeleteRowPageBreak(11); // none there
    Book.DeleteRowPageBreak(10);
    EXPECT_EQ(Book.HorizontalPageBreakCount(), 1);
    Book.DeleteColPageBreak(3);
    EXPECT_EQ(Book.VerticalPageBreakCount(), 0);
    // The last column's number is still accepted, and one past it is refused below.
    Book.InsertColPageBreak(ActiveMaxColCount());
    Book.ClearPageBreaks();
    EXPECT_EQ(Book.HorizontalPageBreakCount() + Book.VerticalPageBreakCount(), 0);

    // Rows give error 3 and columns error 4. Asking for a break and deleting one check the number
    // as strictly as inserting one does.
    const std::vector<std::pair<std::function<void()>, int>> refused = {
        {[&] { Book.InsertRowPageBreak(-1); }, 3},
        {[&] { Book.InsertRowPageBreak(ActiveMaxRowCount() + 1); }, 3},
        {[&] { Book.HasRowPageBreak(-1); }, 3},
        {[&] { Book.DeleteRowPageBreak(-1); }, 3},
        {[&] { Book.InsertColPageBreak(-1); }, 4},
        {[&] { Book.HasColPageBreak(ActiveMaxColCount() + 1); }, 4},
        {[&] { Book.DeleteColPageBreak(-1); }, 4},
    };
    for (std::size_t i = 0; i < refused.size(); ++i)
        EXPECT_EQ(CoreErrorOf(refused[i].first), refused[i].second) << i;
    // The breaks were cleared before the refused calls, so a count of zero shows that none of them
    // stored anything.
    EXPECT_EQ(Book.HorizontalPageBreakCount() + Book.VerticalPageBreakCount(), 0);
}

TEST_F(XlsFileLayout, ColumnLevelsCoverBothBoundsAndOnlyRiseWithoutReplacing) {
    EXPECT_FALSE(Book.HasColsKeptTogether());
    // The arguments are the first and last column, whether to replace, and the level. Both ends
    // are included, so columns 2, 3 and 4 get level 3.
    Book.KeepColsTogether(2, 4, false, 3);
    for (int col = 1; col <= 5; ++col)
        EXPECT_EQ(Book.ColKeepTogetherLevel(col), col >= 2 && col <= 4 ? 3 : 0) << col;
    EXPECT_TRUE(Book.HasColsKeptTogether());
    // Level 2 over columns 3 to 6 leaves 3 and 4 at their higher level 3 and raises 5 and 6 from 0
    // to 2.
    Book.KeepColsTogether(3, 6, false, 2);
    EXPECT_EQ(Book.ColKeepTogetherLevel(3), 3);
    EXPECT_EQ(Book.ColKeepTogetherLevel(6), 2);
    // Only replacing can lower a level: column 3 goes from 3 to 1, and its neighbour 4 keeps 3.
    Book.KeepColsTogether(3, 3, true, 1);
    EXPECT_EQ(Book.ColKeepTogetherLevel(3), 1);
    EXPECT_EQ(Book.ColKeepTogetherLevel(4), 3);
    // Replacing with level 0 is how levels are cleared; without replacing, a 0 could not lower
    // anything.
    Book.KeepColsTogether(1, 10, true, 0);
    EXPECT_FALSE(Book.HasColsKeptTogether());
    EXPECT_EQ(CoreErrorOf([&] { Book.KeepColsTogether(1, 2, false, -1); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { Book.KeepColsTogether(0, 2, false, 1); }), 4);
    EXPECT_EQ(CoreErrorOf([&] { Book.ColKeepTogetherLevel(0); }), 4);

    // The text in C1 puts a cell to the right of column 2, so the row of levels written below is
    // checked on both sides of the one level that is set.
    Book.WriteCellText(1, 3, -1, u"x");
    Book.KeepColsTogether(2, 2, true, 7);
    Book.WriteColKeepLevelsToRow(5, -1);
    EXPECT_EQ(Book.ReadCell(5, 1).AsNumber(), 0);
    EXPECT_EQ(Book.ReadCell(5, 2).AsNumber(), 7);
    EXPECT_EQ(Book.ReadCell(5, 3).AsNumber(), 0);
}

// Rows keep their second bound out, unlike columns: (r, r + 1) is the one row r that the range copy
// and the report engine set. Without replacing, levels only rise; level 0 makes no row records.
TEST_F(XlsFileLayout, RowLevelsLeaveTheirEndRowOutAndOnlyRiseWithoutReplacing) {
    // End is the first row past the range, so 5 to 8 sets rows 5, 6 and 7, and 5 to 5 sets
    // nothing. Levels[0] belongs to row 4, a row before most of the ranges, which catches a range
    // that starts too early.
    struct Case {
        int First, End, Level;
        bool Replace;
        std::vector<int> Levels; // rows 4 to 9 afterwards
    };
    const std::vector<Case> cases = {
        {5, 5, 3, false, {0, 0, 0, 0, 0, 0}},
        {5, 6, 3, true, {0, 3, 0, 0, 0, 0}},
        {5, 8, 3, false, {0, 3, 3, 3, 0, 0}},
        {4, 10, 3, false, {3, 3, 3, 3, 3, 3}},
    };
    for (const Case &c : cases) {
        TXlsFile book;
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        book.KeepRowsTogether(c.First, c.End, c.Replace, c.Level);
        for (int row = 4; row <= 9; ++row)
            EXPECT_EQ(book.RowKeepTogetherLevel(row), c.Levels[row - 4]) << c.First << "-" << c.End << " row " << row;
        // The empty range 5 to 5 must leave no level behind, even though its level argument is 3.
        EXPECT_EQ(book.HasRowsKeptTogether(), c.End > c.First) << c.First << "-" << c.End;
    }

    // Rows 2 to 5 get level 3. The calls after it end at 4 and so reach rows 2 and 3 only, which
    // is why row 4 still has level 3 after the replacement.
    Book.KeepRowsTogether(2, 6, false, 3);
    Book.KeepRowsTogether(2, 4, false, 2);
    EXPECT_EQ(Book.RowKeepTogetherLevel(2), 3) << "a lower level leaves a higher one";
    Book.KeepRowsTogether(2, 4, true, 2);
    EXPECT_EQ(Book.RowKeepTogetherLevel(3), 2) << "replacing lowers it";
    EXPECT_EQ(Book.RowKeepTogetherLevel(4), 3);
    // Level 0 clears the rows that have records and makes none past them.
    Book.KeepRowsTogether(1, 40, true, 0);
    EXPECT_FALSE(Book.HasRowsKeptTogether());
    EXPECT_EQ(Book.RowCount(), 5);
    EXPECT_TRUE(Book.RowIsEmpty(20));
    EXPECT_EQ(Book.RowKeepTogetherLevel(20), 0);

    const std::vector<std::pair<std::function<void()>, int>> refused = {
        {[&] { Book.KeepRowsTogether(0, 2, false, 1); }, 3},
        {[&] { Book.KeepRowsTogether(1, ActiveMaxRowCount() + 1, false, 1); }, 3},
        {[&] { Book.KeepRowsTogether(1, 2, false, -1); }, 5},
        {[&] { Book.RowKeepTogetherLevel(0); }, 3},
    };
    for (std::size_t i = 0; i < refused.size(); ++i)
        EXPECT_EQ(CoreErrorOf(refused[i].first), refused[i].second) << i;
    // A range over nearly the whole sheet with level 0 must not create a record for each row, so
    // the count is still 5.
    Book.KeepRowsTogether(1, ActiveMaxRowCount(), false, 0); // the last row index + 1 is a bound
    EXPECT_EQ(Book.RowCount(), 5);

    // Row 3 is the only one with a level now, so the column written next must hold 6 in G3 and 0
    // in the rows around it.
    Book.KeepRowsTogether(3, 4, true, 6);
    Book.WriteRowKeepLevelsToColumn(7, -1);
    EXPECT_EQ(Book.ReadCell(2, 7).AsNumber(), 0);
    EXPECT_EQ(Book.ReadCell(3, 7).AsNumber(), 6);
    EXPECT_EQ(Book.ReadCell(5, 7).AsNumber(), 0);
}

// A paper size of no known dimensions takes them from the printer's own settings, when they are a
// Windows printer's (two zero bytes, then its device mode): a known paper there, or a width and a
// length in tenths of a millimetre.
TEST_F(XlsFileLayout, APaperOfNoKnownSizeTakesThePrintersOwn) {
    EXPECT_TRUE(Book.PrintPaperDimensions().PaperName.empty()) << "no printer data";
    // Width and length together win over a paper number, so 0x0E with paper 9 is still "Custom";
    // the width alone is not enough. Sizes come out in hundredths of an inch: 2100 tenths of a
    // millimetre are 210 mm, and 210 / 25.4 * 100 = 826.77. The last two cases mark the shortest
    // data accepted, 87 bytes.
    const struct {
        std::size_t Size;
        std::uint32_t Fields; // 2 paper, 4 length, 8 width
        int Paper;
        const char16_t *Name;
        double Width, Height;
    } cases[] = {
        {200, 0x0C, 0, u"Custom", 826.77, 1169.29},
        {200, 0x0E, 9, u"Custom", 826.77, 1169.29},
        {200, 0x02, 9, u"A4", 826.77, 1169.29},
        {200, 0x02, 49, u"", 0, 0},
        {200, 0x08, 0, u"", 0, 0},
        {86, 0x0C, 0, u"", 0, 0},
        {87, 0x0C, 0, u"Custom", 826.77, 1169.29},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Size << " " << c.Fields << " " << c.Paper);
        std::vector<std::uint8_t> mode(c.Size, 0);
        // Stores the low byte first, as Windows does, and skips a value that would not fit, so a
        // short buffer is never written past its end.
        auto put16 = [&](std::size_t at, int v) {
            if (at + 1 < mode.size()) {
                mode[at] = static_cast<std::uint8_t>(v & 0xFF);
                mode[at + 1] = static_cast<std::uint8_t>(v >> 8);
            }
        };
        // The offsets include the two leading zero bytes: the fields mask, at 72 in the Windows
        // device mode, is at 74 here. The masks used fit in its low byte, so the other bytes stay
        // zero.
        mode[74] = static_cast<std::uint8_t>(c.Fields);
        put16(80, c.Paper);
        // The length comes before the width in the device mode, so 2970 is the height and 2100 the
        // width.
        put16(82, 2970);
        put16(84, 2100);
        Book.SetPrinterDriverSettings(TPrinterDriverSettings(mode));
        Book.SetPrintPaperSize(256); // user-defined: no size of its own
        const TPaperDimensions paper = Book.PrintPaperDimensions();
        EXPECT_EQ(paper.PaperName, c.Name);
        EXPECT_NEAR(paper.Width, c.Width, 0.005);
        EXPECT_NEAR(paper.Height, c.Height, 0.005);
    }
    // The printer's settings from the last case are still stored here, and the known paper number
    // goes before them.
    Book.SetPrintPaperSize(9);
    EXPECT_EQ(Book.PrintPaperDimensions().PaperName, u"A4") << "a known paper is its own";
    EXPECT_TRUE(Book.PrinterDriverSettings().HasData());
    Book.SetPrinterDriverSettings(TPrinterDriverSettings());
    EXPECT_TRUE(Book.PrinterDriverSettings().IsEmpty()) << "empty settings remove the stored ones";
}

// The 2003 sheet stores no margins: it has the default ones, 1.9 cm at the sides and 2.5 cm above and below.
TEST(XlsFileMargins, MarginsTheSheetDoesNotStoreAreTheDefaultOnes) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    const TXlsMargins margins = book.PrintMargins();
    // Margins are in inches: 1.9 / 2.54 = 0.7480314960629921 and 2.5 / 2.54 = 0.984251968503937.
    EXPECT_DOUBLE_EQ(margins.Left, 0.7480314960629921);
    EXPECT_DOUBLE_EQ(margins.Right, 0.7480314960629921);
    EXPECT_DOUBLE_EQ(margins.Top, 0.984251968503937);
    EXPECT_DOUBLE_EQ(margins.Bottom, 0.984251968503937);
}

// Records what the workbook object asks of the rendering engine.
class RecordingEngine : public TRenderEngine {
public:
    // Besides recording the call it sets a real break at 40, so a test can see that the engine
    // worked on the caller's own workbook, and its return value 1 must come back to the caller.
    int InsertAutoPageBreaks(TExcelFile &workbook, int percent, int scale, const TPaperDimensions *page,
                             const TXlsCellRange *range) override {
        // Pointers are not kept, as they may not outlive the call: a missing page is stored as
        // width -1 and a missing range as a null range.
        Calls.push_back({&workbook, percent, scale, page ? page->Width : -1, range ? *range : TXlsCellRange()});
        workbook.InsertRowPageBreak(40);
        return 1;
    }
    void WriteClipboardHtml(TExcelFile &, const TXlsCellRange &, TStream &) override {}
    // Three plain bytes stand in for an image, so a test can tell from the stream's content how
    // many images were written to it.
    void RenderCellsImage(TExcelFile &workbook, const TXlsCellRange &range, double dpi, double zoom,
                          TStream &png) override {
        Drawn.push_back({&workbook, range, -1, u"", dpi, zoom});
        png.Write("png", 3);
    }
    // The fixed sizes let a test check that both results reach the caller unchanged and are not
    // swapped.
    void MeasureCellRange(TExcelFile &workbook, const TXlsCellRange &range, double &width, double &height) override {
        Drawn.push_back({&workbook, range, -1, u"", 0, 0});
        width = 12.5, height = 30;
    }
    void RenderObjectImage(TExcelFile &workbook, int object, std::u16string_view path, double dpi,
                           TStream &png) override {
        Drawn.push_back({&workbook, TXlsCellRange(), object, std::u16string(path), dpi, 0});
        png.Write("png", 3);
    }
    void RenderObjectSvg(TExcelFile &workbook, int object, std::u16string_view path, TStream &svg) override {
        Drawn.push_back({&workbook, TXlsCellRange(), object, std::u16string(path), 0, 0});
        svg.Write("<svg/>", 6);
    }
    // One record serves all the drawing and measuring calls. What a call does not have is filled
    // with a neutral value: object -1 and an empty path for cells, a null range for objects, and 0
    // for a missing resolution or zoom.
    struct Drawing {
        TExcelFile *Workbook;
        TXlsCellRange Range;
        int Object;
        std::u16string Path;
        double Dpi, Zoom;
    };
    // Kept in the order of the calls, which the tests rely on when they look at entries by index.
    std::vector<Drawing> Drawn;
    struct Call {
        TExcelFile *Workbook;
        int Percent, Scale;
        double PageWidth;
        TXlsCellRange Range;
    };
    std::vector<Call> Calls;
};

// The image entry points check what is the workbook's to check and pass the rest on unchanged.
TEST_F(XlsFileLayout, ImagesOfCellsAndObjectsComeFromTheEngine) {
    TMemoryStream out;
    // This part must run before an engine is installed; the factory's engine is shared by the
    // whole process, not held by the workbook.
    try {
        Book.RenderCellsImage(TXlsCellRange::Create(1, 1, 2, 2), 96, 1, out);
        FAIL() << "no error without an engine";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), u"The render engine has not been initialized for the current platform.");
    }
    auto engine = std::make_shared<RecordingEngine>();
    TRenderEngineFactory::Install(engine);
    const int rows = ActiveMaxRowCount(), cols = ActiveMaxColCount();
    struct TCase {
        int Top, Left, Bottom, Right, Error;
    };
    // The whole sheet is accepted, and each other case has one bound just off it: row 0, one row
    // too many, column 0 and one column too many.
    const TCase cases[] = {
        {1, 1, rows, cols, -1}, {0, 1, 2, 2, 3}, {1, 1, rows + 1, 2, 3}, {1, 0, 2, 2, 4}, {1, 1, 2, cols + 1, 4},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.Top) + "," + std::to_string(c.Left) + ":" + std::to_string(c.Bottom) + "," +
                     std::to_string(c.Right));
        const TXlsCellRange range = TXlsCellRange::Create(c.Top, c.Left, c.Bottom, c.Right);
        // Only the accepted case may reach the engine. A refused one that got through would add an
        // entry to Drawn and three more bytes to the stream.
        EXPECT_EQ(CoreErrorOf([&] { Book.RenderCellsImage(range, 150, 2, out); }), c.Error);
    }
    double width = 0, height = 0;
    Book.MeasureCellRange(TXlsCellRange::Create(3, 2, 4, 5), width, height);
    Book.RenderObjectImage(7, u"@\\a", 300, out);
    EXPECT_EQ(Book.RenderObjectSvgText(2, u""), "<svg/>");
    TXlsFile closed;
    EXPECT_EQ(CoreErrorOf([&] { closed.RenderObjectImage(1, u"", 96, out); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { closed.RenderObjectSvgText(1, u""); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { closed.RenderCellsImage(TXlsCellRange::Create(1, 1, 1, 1), 96, 1, out); }), 2);
    closed.MeasureCellRange(TXlsCellRange::Create(1, 1, 1, 1), width, height); // needs no open file
    // The engine is taken out before the checks, because a failing ASSERT returns from the test at
    // once and would leave it installed for the tests that follow.
    TRenderEngineFactory::Install(nullptr);
    EXPECT_EQ(width, 12.5);
    EXPECT_EQ(height, 30);
    // One accepted cell image, the measuring, the object image, the object's SVG and the measuring
    // on the closed workbook make five.
    ASSERT_EQ(engine->Drawn.size(), 5u);
    EXPECT_EQ(engine->Drawn[0].Range.Bottom, rows);
    EXPECT_EQ(engine->Drawn[0].Dpi, 150);
    EXPECT_EQ(engine->Drawn[0].Zoom, 2);
    EXPECT_EQ(engine->Drawn[1].Range.Right, 5);
    EXPECT_EQ(engine->Drawn[2].Object, 7);
    EXPECT_EQ(engine->Drawn[2].Path, u"@\\a");
    EXPECT_EQ(engine->Drawn[2].Dpi, 300);
    EXPECT_EQ(engine->Drawn[3].Object, 2);
    EXPECT_EQ(engine->Drawn[4].Workbook, &closed);
    // Two images were written here, one of cells and one of an object; the SVG went back to its
    // caller as text instead.
    EXPECT_EQ(out.Data(), (TBytes{'p', 'n', 'g', 'p', 'n', 'g'}));
}

// The scale may run from 50 to 100 and the percent from 0 to 100. Wrong arguments give error 5
// even while no engine is installed, so they are checked before the engine is looked for.
TEST_F(XlsFileLayout, AutomaticBreaksCheckTheirArgumentsAndNeedAnEngine) {
    EXPECT_EQ(CoreErrorOf([&] { Book.InsertAutoPageBreaks(50, 49); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { Book.InsertAutoPageBreaks(50, 101); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { Book.InsertAutoPageBreaks(-1, 100); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { Book.InsertAutoPageBreaksForPage(101, TPaperDimensions()); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { Book.InsertAutoPageBreaksInRange(101, TXlsCellRange::Create(1, 1, 9, 3)); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { Book.InsertAutoPageBreaksInRange(-1, TXlsCellRange::Create(1, 1, 9, 3)); }), 5);
    try {
        Book.InsertAutoPageBreaks(50, 100);
        FAIL() << "no error without an engine";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), u"The render engine has not been initialized for the current platform.");
    }

    auto engine = std::make_shared<RecordingEngine>();
    TRenderEngineFactory::Install(engine);
    // Each of the calls returns the engine's own count, 1. The plain call passes its scale of 80
    // on, while the page and range variants take none and must reach the engine with 100.
    EXPECT_EQ(Book.InsertAutoPageBreaks(20, 80), 1);
    EXPECT_EQ(Book.InsertAutoPageBreaksForPage(30, TPaperDimensions::Create(u"A4", 827, 1169)), 1);
    // The percent's own limits are taken; a range is broken at the page's real size.
    EXPECT_EQ(Book.InsertAutoPageBreaksInRange(0, TXlsCellRange::Create(2, 1, 90, 3)), 1);
    EXPECT_EQ(Book.InsertAutoPageBreaksInRange(100, TXlsCellRange::Create(2, 1, 90, 3)), 1);
    // Removed before the ASSERT below, which could leave the test early and let later tests run
    // with this engine.
    TRenderEngineFactory::Install(nullptr);
    ASSERT_EQ(engine->Calls.size(), 4u);
    EXPECT_TRUE(engine->Calls[0].Range.IsNull());
    EXPECT_TRUE(engine->Calls[1].Range.IsNull());
    EXPECT_EQ(engine->Calls[2].Percent, 0);
    EXPECT_EQ(engine->Calls[2].Scale, 100);
    // No page is passed for a range, which the recording engine stores as -1; only the variant for
    // a page hands one over, with width 827.
    EXPECT_EQ(engine->Calls[2].PageWidth, -1);
    EXPECT_EQ(engine->Calls[2].Range.Top, 2);
    EXPECT_EQ(engine->Calls[2].Range.Bottom, 90);
    EXPECT_EQ(engine->Calls[3].Percent, 100);
    EXPECT_EQ(engine->Calls[0].Workbook, &Book);
    EXPECT_EQ(engine->Calls[0].Percent, 20);
    EXPECT_EQ(engine->Calls[0].Scale, 80);
    EXPECT_EQ(engine->Calls[0].PageWidth, -1);
    EXPECT_EQ(engine->Calls[1].Scale, 100);
    EXPECT_EQ(engine->Calls[1].PageWidth, 827);
    EXPECT_TRUE(Book.HasRowPageBreak(40));
}

TEST_F(XlsFileLayout, ColumnFormatsAndOptions) {
    TZvFormat bold = Book.FormatAt(0);
    bold.Font.Style |= 1;
    const int boldIndex = Book.AddFormat(bold);
    Book.WriteCellText(1, 2, -1, u"kept");
    Book.WriteCellText(3, 2, -1, u"also");

    // -1 means that the column has no record of its own, and cells written in it do not change
    // that.
    EXPECT_EQ(Book.ColFormat(2), -1);
    EXPECT_TRUE(Book.ColIsEmpty(2));
    // False sets the format on the column alone, so B1 keeps format 0 although the column now has
    // a record; the record takes the default width. True, further down, also rewrites the cells
    // that exist, B1 and B3.
    Book.ApplyColFormat(2, boldIndex, false);
    EXPECT_EQ(Book.ColFormat(2), boldIndex);
    EXPECT_EQ(Book.ColWidth(2), Book.DefaultColWidth());
    EXPECT_FALSE(Book.ColIsEmpty(2));
    EXPECT_EQ(Book.CellFormatIndex(1, 2), 0);
    Book.ApplyColFormat(2, boldIndex, true);
    EXPECT_EQ(Book.CellFormatIndex(1, 2), boldIndex);
    EXPECT_EQ(Book.CellFormatIndex(3, 2), boldIndex);
    // The visible format of a cell without one of its own: the row's, then the column's, then the default.
    TZvFormat italic = Book.FormatAt(0);
    italic.Font.Style |= 2;
    const int italicIndex = Book.AddFormat(italic);
    Book.ApplyRowFormat(5, italicIndex, false);
    // B5 has no cell, so row 5 and column 2 both offer a format and the row's wins. B6 has only
    // the column's to take, B3 has its own, and D6 has none at all and falls back to the default.
    EXPECT_EQ(Book.VisibleFormatIndex(5, 2), italicIndex);
    EXPECT_EQ(Book.VisibleFormatIndex(6, 2), boldIndex);
    EXPECT_EQ(Book.VisibleFormatIndex(3, 2), boldIndex);
    EXPECT_EQ(Book.VisibleFormatIndex(6, 4), Book.DefaultFormatIndex());
    Book.StoreColWidth(3, 4000);
    Book.ApplyColFormat(3, -1, false); // a negative format stores 0, the width stays
    EXPECT_EQ(Book.ColFormat(3), 0);
    EXPECT_EQ(Book.ColWidth(3), 4000);

    Book.ApplyColFormatRange(5, 7, boldIndex, false);
    for (int col : {5, 6, 7})
        EXPECT_EQ(Book.ColFormatOnSheet(1, col), boldIndex) << col;
    EXPECT_EQ(Book.ColFormatOnSheet(2, 5), -1);
    // Columns 6 and 7 have records from the call before and get format 0. Columns 8 and 9 have
    // none and stay without, so 9 still reads -1.
    Book.ApplyColFormatRange(6, 9, -1, false); // existing columns get 0, no new ones
    EXPECT_EQ(Book.ColFormat(6), 0);
    EXPECT_EQ(Book.ColFormat(9), -1);

    EXPECT_EQ(Book.ColOptions(10), 0);
    // Bit 1 of the options hides the column, and storing 0 shows it again.
    Book.StoreColOptions(10, 1);
    EXPECT_EQ(Book.ColOptions(10), 1);
    EXPECT_TRUE(Book.ColHidden(10));
    Book.StoreColOptions(10, 0);
    EXPECT_FALSE(Book.ColHidden(10));

    // The columns may come in either order: 12 and 11 set both columns, each with the width, the
    // format and the options given.
    Book.ApplyColFormatRecord(12, 11, 3000, boldIndex, 2);
    EXPECT_EQ(Book.ColWidth(11), 3000);
    EXPECT_EQ(Book.ColFormat(12), boldIndex);
    EXPECT_EQ(Book.ColOptions(12), 2);

    // A range is refused if either end is off the sheet, as with 1 to 0, and the column is checked
    // on reading as well as on storing.
    for (auto action : std::vector<std::function<void()>>{[&] { Book.ColFormat(0); },
                                                          [&] { Book.ApplyColFormat(ActiveMaxColCount() + 1, 0, false); },
                                                          [&] { Book.ApplyColFormatRange(1, 0, 0, false); },
                                                          [&] { Book.StoreColOptions(0, 1); },
                                                          [&] { Book.ColIsEmpty(-3); }})
        EXPECT_EQ(CoreErrorOf(action), 4);
}

TEST_F(XlsFileLayout, ColumnBlocksAreRunsOfEqualColumns) {
    // Columns 2 to 4 are equal and make one block, column 6 another, and 20 to the last column a
    // third; the columns between them have no records and so no block.
    Book.StoreColWidthRange(2, 4, 3000);
    Book.StoreColWidth(6, 5000);
    Book.ApplyColFormatRange(20, ActiveMaxColCount(), 0, false);
    // The block around column 3 is returned whole, from column 2, and not cut to the range asked
    // for. The end may lie past the sheet: the last block stops at the last real column.
    const std::vector<TColumnBlock> blocks = Book.ColumnBlocks(1, 3, ActiveMaxColCount() + 100);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].FirstColumn, 2);
    EXPECT_EQ(blocks[0].LastColumn, 4);
    EXPECT_EQ(blocks[0].Width, 3000);
    EXPECT_EQ(blocks[1].FirstColumn, 6);
    EXPECT_EQ(blocks[2].FirstColumn, 20);
    EXPECT_EQ(blocks[2].LastColumn, ActiveMaxColCount());
    EXPECT_TRUE(Book.ColumnBlocks(1, 5, 5).empty());
    EXPECT_EQ(CoreErrorOf([&] { Book.ColumnBlocks(1, 0, 5); }), 4);

    // Within the workbook: columns 2..6 onto 30..34 of the second sheet.
    Book.SetActiveSheet(2);
    // The arguments after the source are its sheet, the number of columns, the first target column
    // and the first source column. Column 2 goes to 30, 4 to 32 and 6 to 34; column 5 has no
    // record, so 33 stays empty.
    Book.CopyColumnBlocksFrom(Book, 1, 5, 30, 2);
    EXPECT_EQ(Book.ColWidth(30), 3000);
    EXPECT_EQ(Book.ColWidth(32), 3000);
    EXPECT_TRUE(Book.ColIsEmpty(33));
    EXPECT_EQ(Book.ColWidth(34), 5000);
    EXPECT_TRUE(Book.ColIsEmpty(35));
}

TEST_F(XlsFileLayout, ColumnBlocksOfAnotherWorkbookBringTheirFormats) {
    TXlsFile source;
    source.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    TZvFormat money = source.FormatAt(0);
    money.Format = u"0.000";
    const int moneyIndex = source.AddFormat(money);
    source.ApplyColFormatRecord(2, 3, 4444, moneyIndex, 2);

    // Three columns from column 1 go to 5, 6 and 7. The source's column 1 has no record, so 5
    // stays empty, and 2 and 3 arrive at 6 and 7.
    Book.CopyColumnBlocksFrom(source, 1, 3, 5, 1);
    EXPECT_TRUE(Book.ColIsEmpty(5));
    EXPECT_EQ(Book.ColWidth(6), 4444);
    EXPECT_EQ(Book.ColWidth(7), 4444);
    // A format index counts only in its own workbook, so the copied column is checked by what its
    // format holds, not by the source's index.
    EXPECT_EQ(Book.FormatAt(Book.ColFormat(7)).Format, u"0.000");
    EXPECT_TRUE(Book.ColIsEmpty(8));
    EXPECT_EQ(CoreErrorOf([&] { Book.CopyColumnBlocksFrom(source, 1, 3, 0, 1); }), 4);
}

TEST_F(XlsFileLayout, FontsAreFoundAddedAndReplaced) {
    TZvFont font = Book.FontAt(0);
    const int fonts = Book.FontCount();
    // Adding a font equal to one already there returns that font's index and makes no new one.
    EXPECT_EQ(Book.AddFont(font), 0);
    font.Size20 = 333;
    const int added = Book.AddFont(font);
    EXPECT_EQ(Book.AddFont(font), added);
    EXPECT_EQ(Book.FontCount(), fonts + 1);
    font.Name = u"Courier New";
    // Replacing changes the font in place: its index stays valid and the count does not grow.
    Book.SetFontAt(added, font);
    EXPECT_EQ(Book.FontAt(added).Name, u"Courier New");
    EXPECT_EQ(Book.FontCount(), fonts + 1);
    // Index 4 does not exist, so the newest font's index is its position plus one, and the limit.
    EXPECT_EQ(added, fonts + 1);
    EXPECT_EQ(CoreErrorOf([&] { Book.SetFontAt(added + 1, font); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { Book.SetFontAt(-1, font); }), 5);
    // Without a workbook the font calls say so before any index check.
    TXlsFile none;
    EXPECT_EQ(CoreErrorOf([&] { none.SetFontAt(0, font); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { none.AddFormat(TZvFormat()); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { none.SetFormatAt(0, TZvFormat()); }), 2);
}

TEST_F(XlsFileLayout, NamedStylesAreStoredRenamedAndDeleted) {
    const int styles = Book.StyleCount();
    TZvFormat style = Book.StyleFormatByName(u"Normal");
    ASSERT_FALSE(style.Font.Name.empty());
    style.Font.Style |= 1;
    style.Format = u"0.0";
    // A style's format may not be added as a cell format and gives error 162; it has to go through
    // StoreNamedStyle, with cells using a format based on it.
    EXPECT_EQ(CoreErrorOf([&] { Book.AddFormat(style); }), 162);
    Book.StoreNamedStyle(u"Tag", style);
    EXPECT_EQ(Book.StyleCount(), styles + 1);
    EXPECT_EQ(Book.StyleFormatByName(u"Tag").Format, u"0.0");

    // With 1 as second argument the result is a cell format whose parent is the style, which
    // AddFormat takes.
    TZvFormat cell = Book.StyleFormatByName(u"Tag", 1);
    EXPECT_FALSE(cell.IsStyle);
    EXPECT_EQ(cell.ParentStyle, u"Tag");
    const int tagged = Book.AddFormat(cell);
    EXPECT_EQ(Book.FormatAt(tagged).ParentStyle, u"Tag");

    // A changed style reaches the cell formats based on it.
    style.Format = u"0.00%";
    // Storing under a name already used changes that style and adds none.
    Book.StoreNamedStyle(u"Tag", style);
    EXPECT_EQ(Book.StyleCount(), styles + 1);
    EXPECT_EQ(Book.FormatAt(tagged).Format, u"0.00%");

    // Cell formats follow a renamed style to its new name, and the old name finds nothing any
    // more.
    Book.RenameStyle(u"Tag", u"Label");
    EXPECT_TRUE(Book.StyleFormatByName(u"Tag").IsNull());
    EXPECT_EQ(Book.FormatAt(tagged).ParentStyle, u"Label");
    // Cell formats based on a deleted style are not left pointing at it but fall back to Normal.
    // That is why Normal itself cannot be deleted, which gives error 161, while a name not found
    // gives 158.
    Book.DeleteStyle(u"Label");
    EXPECT_EQ(Book.StyleCount(), styles);
    EXPECT_EQ(Book.FormatAt(tagged).ParentStyleName(), u"Normal");
    EXPECT_EQ(CoreErrorOf([&] { Book.DeleteStyle(u"Label"); }), 158);
    EXPECT_EQ(CoreErrorOf([&] { Book.DeleteStyle(u"Normal"); }), 161);

    // A built-in style that the file lacks still has its format.
    EXPECT_TRUE(Book.StyleFormatByName(u"Good").IsStyle);
    EXPECT_FALSE(Book.StyleFormatByName(u"Good").IsNull());
    // An unknown name gives a null format and no error, so callers have to test IsNull before they
    // use the result.
    EXPECT_TRUE(Book.StyleFormatByName(u"No such style").IsNull());
    EXPECT_EQ(Book.StyleNameAt(1).empty(), false);
    // Styles are counted from 1, so 0 and one past the count are refused.
    EXPECT_EQ(CoreErrorOf([&] { Book.StyleNameAt(0); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { Book.StyleFormatAt(styles + 1); }), 5);
}

TEST_F(XlsFileLayout, FormatsAreReplacedOnlyByTheirOwnKind) {
    TZvFormat cell = Book.FormatAt(0);
    // Cell formats count from 0, so the count itself is already one past the last index.
    EXPECT_EQ(CoreErrorOf([&] { Book.SetFormatAt(Book.FormatCount(), cell); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { Book.SetFormatAt(-1, cell); }), 5);
    TZvFormat style = Book.StyleFormatAt(1);
    ASSERT_TRUE(style.IsStyle);
    style.Format = u"0.0000";
    // A style's format put at index 0 changes the style Normal, and cell format 0 then reads the
    // new number format too.
    Book.SetFormatAt(0, style);
    EXPECT_EQ(Book.StyleFormatByName(u"Normal").Format, u"0.0000");
    EXPECT_EQ(Book.FormatAt(0).Format, u"0.0000");
}

TEST_F(XlsFileLayout, BuiltInStyleNamesCountOutlineLevelsFromOne) {
    struct Case {
        const char16_t *name;
        int kind, level;
    };
    for (const Case &c : std::vector<Case>{{u"Normal", 0, 0}, {u"RowLevel_1", 1, 1}, {u"ColLevel_7", 2, 7},
                                           {u"Good", 26, 0}, {u"Heading 1", 16, 0}}) {
        // Both start at -1, a value none of the cases expects, so the call must really write each
        // of them, the zeros included.
        int kind = -1, level = -1;
        ASSERT_TRUE(Book.TryParseBuiltInStyleName(c.name, kind, level)) << Utf16ToUtf8(c.name);
        EXPECT_EQ(kind, c.kind) << Utf16ToUtf8(c.name);
        EXPECT_EQ(level, c.level) << Utf16ToUtf8(c.name);
        // Parsing gives level 0 for a name without a level, while levels proper start at 1. The
        // way back is therefore always asked with at least 1, which leaves "Normal" and "Good"
        // without a number and gives "ColLevel_7" for 7.
        EXPECT_EQ(Book.BuiltInStyleName(kind, std::max(level, 1)), c.name);
    }
    int kind, level;
    // "RowLevel_0" has the right form, but its level is below the first one, so it is refused just
    // like a name that is not built in.
    EXPECT_FALSE(Book.TryParseBuiltInStyleName(u"RowLevel_0", kind, level));
    EXPECT_FALSE(Book.TryParseBuiltInStyleName(u"Mine", kind, level));
}

} // namespace
} // namespace sheet
