// Sorting ranges of the workbook object: the cell order, the key rules (several keys, descending,
// blanks, ties, default keys), columns, the segment moves that apply an order, formulas and
// references that follow their rows, and a sorted report saved as .xls that LibreOffice
// recalculates to the same rows and results.
#include <gtest/gtest.h>

#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/file/SortRange.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/file/tests/SavedBookTest.h"

namespace sheet {
namespace {

std::string N(const std::u16string &text) {
    return Utf16ToUtf8(text);
}

void SetFormula(TXlsFile &book, int row, int col, const std::u16string &text) {
    book.WriteCellValue(row, col, -1, TCellValue::FromFormula(TFormula::Create(text)));
}

// The general text of each cell of a column (or row), one line.
std::string Line(TXlsFile &book, int first, int last, int fixed, bool column) {
    std::string out;
    // The index runs over rows when column is true and over columns otherwise, with fixed as the
    // other coordinate. An empty cell adds nothing between its commas, so three values and two
    // blanks read as "3,2,1,,".
    for (int i = first; i <= last; ++i) {
        if (i > first)
            out += ",";
        out += N((column ? book.ReadCell(i, fixed) : book.ReadCell(fixed, i)).ToString());
    }
    return out;
}

std::string FormulaText(TXlsFile &book, int row, int col) {
    // A cell without a formula has no token list, and the result is then empty. The sheet is fixed
    // at 1.
    const TParsedTokenList *tokens = book.CellFormulaTokens(1, row, col);
    if (!tokens)
        return {};
    TFormulaTextOptions options;
    options.Sheet = 1;
    // The text options count the cell's row and column from 0 while the workbook counts from 1.
    // Without the subtraction, relative references would be written as seen from a neighbouring
    // cell.
    options.CellRow = row - 1;
    options.CellCol = col - 1;
    options.Workbook = &book;
    return N(FormulaToText(*tokens, options));
}

class XlsFileSort : public TSavedBookTest {
protected:
    XlsFileSort() : TSavedBookTest(1) {}
    // Runs once before the suite's first test, so that formulas such as SUM can be calculated.
    static void SetUpTestSuite() { RegisterWorksheetFunctions(); }

    // Values down column A from row 1.
    void Column(std::initializer_list<TCellValue> values, int col = 1) {
        // The row advances for blank values too, but nothing is written for them. {1, blank, 3}
        // fills rows 1 and 3, and row 2 keeps whatever it held before.
        int row = 0;
        for (const TCellValue &v : values)
            if (++row, v.IsNotEmpty())
                Book.WriteCellValue(row, col, -1, v);
    }
};

TCellValue Num(double x) {
    return TCellValue::FromNumber(x);
}
TCellValue Text(const char16_t *t) {
    return TCellValue::FromText(t);
}

TEST(XlsFileSortOrder, CellsCompareNumbersTextBooleansErrorsThenBlanks) {
    const TCellValue blank, yes = TCellValue::FromBoolean(true), no = TCellValue::FromBoolean(false),
                            div0 = TCellValue::FromError(0x07), na = TCellValue::FromError(0x2A);
    // The formula carries its result 5, and the cases below compare it by that result, not by its
    // text.
    const TCellValue formula5 = TCellValue::FromFormula(TFormula::Create(u"=2+3", TSingleFormulaValue::FromNumber(5)));
    // Expected is the sign of A against B. Numbers match within a relative tolerance: 1E6 and 1E6
    // + 1E-7 count as equal, while 1E6 + 1E-5 is larger. Text ignores case, and error values are
    // ordered by their code, so 0x07 comes before 0x2A.
    struct TCase {
        TCellValue A, B;
        int Expected;
    } cases[] = {
        {blank, blank, 0},
        {blank, Num(1), 1},
        {Num(1), blank, -1},
        {div0, na, -1},
        {na, Num(1), 1},
        {Text(u"a"), div0, -1},
        {Num(1), Num(2), -1},
        {Num(1), Num(1 + 1E-13), 0},
        {Num(1E6), Num(1E6 + 1E-7), 0},
        {Num(1E6 + 1E-5), Num(1E6), 1},
        {Num(5), Text(u"5"), -1},
        {Num(5), yes, -1},
        {Text(u"b"), Text(u"A"), 1},
        {Text(u"a"), Text(u"A"), 0},
        {Text(u"a"), Num(9), 1},
        {Text(u"a"), no, -1},
        {no, yes, -1},
        {yes, Num(1), 1},
        {yes, Text(u"z"), 1},
        {yes, TCellValue::FromDateTime(5), 0}, // date-times, which cell reads never give, have no place
        {formula5, Num(5), 0},
        {formula5, Num(4), 1},
        {yes, div0, -1},
        {div0, blank, -1},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(TCellValue::CompareForSort(c.A, c.B), c.Expected) << N(c.A.ToString()) << " vs " << N(c.B.ToString());
    EXPECT_FALSE(TCellComparer::Shared(false).Dates1904());
    EXPECT_TRUE(TCellComparer::Shared(true).Dates1904());
}

TEST_F(XlsFileSort, OneKeyAscendingAndDescendingKeepsBlanksLastAndTiesInOrder) {
    // The value lists are bound in place when the array is initialised, and their backing arrays
    // live as long as the array does. A list copied out of it would not extend that life.
    struct TCase {
        const char *Name;
        std::initializer_list<TCellValue> Values;
        bool Descending;
        const char *Expected;
    } cases[] = {
        {"numbers before text",
         {Text(u"x"), Num(3), Num(1), TCellValue::FromBoolean(true), Num(2)},
         false,
         "1,2,3,x,TRUE"},
        {"text before numbers descending", {Text(u"x"), Num(3), Num(1), Num(2)}, true, "x,3,2,1"},
        {"blanks stay last descending", {Num(1), {}, Num(3), {}, Num(2)}, true, "3,2,1,,"},
        {"case ignored, ties keep range order", {Text(u"b"), Text(u"A"), Text(u"a")}, false, "A,a,b"},
        {"text in the culture's order: punctuation, digits, letters with their accented forms",
         {Text(u"f"), Text(u"\u00E9"), Text(u"_"), Text(u"a"), Text(u"~"), Text(u"1"), Text(u"E")},
         false,
         "_,~,1,a,E,\xC3\xA9,f"},
        {"errors after Booleans, before blanks",
         {{}, TCellValue::FromError(0x07), TCellValue::FromBoolean(false), Text(u"t"), Num(0)},
         false,
         "0,t,FALSE,#DIV/0!,"},
    };
    for (const TCase &c : cases) {
        // Each case needs a fresh workbook, because Column does not clear cells for blank values
        // and the values of the case before would show through.
        Book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        Column(c.Values);
        const int last = static_cast<int>(c.Values.size());
        // The flag true moves rows. The keys are column numbers of the sheet, and each has its own
        // descending flag.
        Book.Sort(TXlsCellRange::Create(1, 1, last, 1), true, {1}, {c.Descending});
        EXPECT_EQ(Line(Book, 1, last, 1, true), c.Expected) << c.Name;
        // The scratch row is gone again.
        EXPECT_EQ(Book.CellCountInRow(last + 1), 0) << c.Name;
        // The saved file must not hold the scratch row either. The count may be smaller than the
        // range, since blanks sorted to the end need not be stored as rows.
        EXPECT_LE(SavedAndOpened()->RowCount(), last) << c.Name;
    }
}

TEST_F(XlsFileSort, TwoKeysMoveWholeRowSegmentsWithTheirFormats) {
    const int boldIndex = [&] {
        TZvFormat f = Book.FormatAt(0);
        f.Font.Style |= 1;
        return Book.AddFormat(f);
    }();
    // By group and then by falling amount the rows 1 to 5 come out as 5, 2, 4, 3, 1. Column 3
    // records these old row numbers, which makes the order of the tie visible.
    const char16_t *groups[] = {u"b", u"a", u"b", u"a", u"a"};
    const double amounts[] = {1, 2, 3, 2, 5};
    for (int i = 0; i < 5; ++i) {
        Book.WriteCellText(i + 1, 1, -1, groups[i]);
        Book.WriteCellNumber(i + 1, 2, i == 2 ? boldIndex : -1, amounts[i]);
        Book.WriteCellNumber(i + 1, 3, -1, i + 1); // where the row stood
    }
    // Stands in row 1 but beyond the three sorted columns, so it must stay when the rest of its
    // row moves.
    Book.WriteCellText(1, 4, -1, u"outside");
    // Keys: the group ascending, then the amount descending.
    Book.Sort(TXlsCellRange::Create(1, 1, 5, 3), true, {1, 2}, {false, true});
    EXPECT_EQ(Line(Book, 1, 5, 1, true), "a,a,a,b,b");
    EXPECT_EQ(Line(Book, 1, 5, 2, true), "5,2,2,3,1");
    EXPECT_EQ(Line(Book, 1, 5, 3, true), "5,2,4,3,1"); // the tie 2, 2 keeps rows 2 and 4 in order
    // The bold amount 3 came from row 3 and is now in row 4, which shows that the format moved
    // with its cell.
    EXPECT_EQ(Book.CellFormatIndex(4, 2), boldIndex);
    EXPECT_EQ(N(Book.ReadCell(1, 4).ToString()), "outside");
}

TEST_F(XlsFileSort, WithoutKeysTheFirstEightColumnsAreKeysAndOthersMayBeOutsideTheRange) {
    // Rows equal in their first 8 columns and different in the 9th keep their order.
    for (int row = 1; row <= 3; ++row) {
        // Rows 1 and 2 are equal in all eight key columns and row 3 is smaller, so only row 3 has
        // to move.
        for (int col = 1; col <= 8; ++col)
            Book.WriteCellNumber(row, col, -1, row == 3 ? 0 : 1);
        Book.WriteCellNumber(row, 9, -1, 10 - row);
        Book.WriteCellNumber(row, 12, -1, row);
    }
    Book.Sort(TXlsCellRange::Create(1, 1, 3, 12), true, {}, {});
    // Column 9 held 9, 8, 7. If it were a key as well, rows 1 and 2 would change places and the
    // result would be 7,8,9.
    EXPECT_EQ(Line(Book, 1, 3, 9, true), "7,9,8");
    // A key column outside the range orders the range's rows; its own cells stay.
    Book.WriteCellNumber(1, 14, -1, 3);
    Book.WriteCellNumber(2, 14, -1, 1);
    Book.WriteCellNumber(3, 14, -1, 2);
    // After the first sort column 12 holds 3, 1, 2, and the keys in column 14 are the same
    // numbers. Ordering by them gives 1, 2, 3, while column 14 itself stays as it was written.
    Book.Sort(TXlsCellRange::Create(1, 12, 3, 12), true, {14}, {});
    EXPECT_EQ(Line(Book, 1, 3, 12, true), "1,2,3");
    EXPECT_EQ(Line(Book, 1, 3, 14, true), "3,1,2");
}

TEST_F(XlsFileSort, ColumnsSortByAKeyRow) {
    const double keys[] = {3, 1, 2};
    for (int col = 1; col <= 3; ++col) {
        Book.WriteCellNumber(1, col, -1, keys[col - 1]);
        Book.WriteCellText(2, col, -1, std::u16string(1, u'a' + col - 1));
    }
    Book.WriteCellText(3, 1, -1, u"below");
    // With false the columns move and the key 1 is a row number. The keys 3, 1, 2 stand above a,
    // b, c, so the letters end up as b, c, a.
    Book.Sort(TXlsCellRange::Create(1, 1, 2, 3), false, {1}, {});
    EXPECT_EQ(Line(Book, 1, 3, 1, false), "1,2,3");
    EXPECT_EQ(Line(Book, 1, 3, 2, false), "b,c,a");
    EXPECT_EQ(N(Book.ReadCell(3, 1).ToString()), "below");
    // The column count is back to 3, so no scratch column remains beside the range.
    EXPECT_EQ(Book.ColCount(), 3);
}

TEST_F(XlsFileSort, AnOrderIsAppliedByCyclesOfSegmentMoves) {
    Column({Num(3), Num(1), Num(2)});
    EXPECT_EQ(Book.SortRangeGather(TXlsCellRange::Create(1, 1, 3, 1), true), 3);
    // Rows 2, 3, 1: one cycle of three rows, four moves through the scratch row.
    EXPECT_EQ(Book.SortRangeApply(TXlsCellRange::Create(1, 1, 3, 1), true, {1, 2, 0}), 4);
    EXPECT_EQ(Line(Book, 1, 3, 1, true), "1,2,3");
    EXPECT_EQ(Book.CellCountInRow(4), 0);
    // In order already: nothing moves.
    EXPECT_EQ(Book.SortRangeApply(TXlsCellRange::Create(1, 1, 3, 1), true, {0, 1, 2}), 0);
    // Two cycles of two rows: three moves each.
    Column({Num(2), Num(1), Num(4), Num(3)});
    EXPECT_EQ(Book.SortRangeApply(TXlsCellRange::Create(1, 1, 4, 1), true, {1, 0, 3, 2}), 6);
    EXPECT_EQ(Line(Book, 1, 4, 1, true), "1,2,3,4");
    // The wrong orders are one of the wrong length, one that names a row twice and one with an
    // offset past the last row. Each must be refused before a segment moves, as the unchanged
    // column after the loop shows.
    for (const std::vector<int> &bad : {std::vector<int>{0, 1}, {0, 0, 1, 2}, {0, 1, 2, 4}})
        EXPECT_THROW(Book.SortRangeApply(TXlsCellRange::Create(1, 1, 4, 1), true, bad), EArgumentOutOfRangeException);
    EXPECT_EQ(Line(Book, 1, 4, 1, true), "1,2,3,4");
}

TEST_F(XlsFileSort, ReferencesFollowTheMovedRowsOnlyWithMoveOptionZero) {
    for (int option : {0, 1}) {
        Book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        Column({Num(30), Num(10), Num(20)});
        // The formula lies outside the sorted range, so it never moves itself and only its
        // reference can change.
        SetFormula(Book, 5, 1, u"=A1");
        // A comparer of the caller's: largest first.
        Book.SortRange(
            TXlsCellRange::Create(1, 1, 3, 1), true, {1}, {},
            [](const TCellValue &a, const TCellValue &b) { return TCellValue::CompareForSort(b, a); }, option);
        Book.Recalc(true);
        EXPECT_EQ(Line(Book, 1, 3, 1, true), "30,20,10") << option;
        EXPECT_EQ(FormulaText(Book, 5, 1), "=A1") << option;
    }
    // 30 stays in row 1 above; one that moves shows the difference.
    for (int option : {0, 1}) {
        Book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        Column({Num(30), Num(10), Num(20)});
        SetFormula(Book, 5, 1, u"=A2");
        // An empty comparer leaves the default order in place. The 10 moves from row 2 to row 1:
        // with option 0 the reference follows it to A1 and reads 10, with option 1 it stays at A2
        // and reads the 20 that arrived there.
        Book.SortRange(TXlsCellRange::Create(1, 1, 3, 1), true, {1}, {}, {}, option);
        Book.Recalc(true);
        EXPECT_EQ(FormulaText(Book, 5, 1), option == 0 ? "=A1" : "=A2") << option;
        EXPECT_EQ(Book.ReadCell(5, 1).Resolved().AsNumber(), option == 0 ? 10 : 20) << option;
    }
}

TEST_F(XlsFileSort, FailuresLeaveTheSheetAsItWas) {
    // A workbook object in which nothing was created or opened has no sheet to sort and must
    // report core error 2.
    TXlsFile none;
    EXPECT_EQ(CoreErrorOf([&] { none.Sort(TXlsCellRange::Create(1, 1, 2, 1), true, {1}, {}); }), 2);
    // No room for the scratch row below the sheet's last row.
    Book.WriteCellNumber(MaxRowCount - 1, 1, -1, 2);
    Book.WriteCellNumber(MaxRowCount, 1, -1, 1);
    EXPECT_EQ(
        AdapterErrorOf([&] { Book.Sort(TXlsCellRange::Create(MaxRowCount - 1, 1, MaxRowCount, 1), true, {1}, {}); }),
        72);
    EXPECT_EQ(Book.ReadCell(MaxRowCount, 1).AsNumber(), 1);
    EXPECT_EQ(CoreErrorOf([&] { Book.Sort(TXlsCellRange(), true, {1}, {}); }), 28);
}

// Rows of a report with formulas that read their own row and a total that reads the band, sorted
// by two keys, saved and recalculated by LibreOffice.
TEST_F(XlsFileSort, ASortedReportReadsTheSameInLibreOffice) {
    struct TRow {
        const char16_t *Name, *Group;
        double Amount;
    } rows[] = {{u"p1", u"north", 4}, {u"p2", u"South", 7}, {u"p3", u"north", 9}, {u"p4", u"east", 4},
                {u"p5", u"south", 1}, {u"p6", u"North", 4}, {u"p7", u"east", 8}};
    Book.WriteCellText(1, 1, -1, u"name");
    Book.WriteCellText(1, 2, -1, u"group");
    Book.WriteCellText(1, 3, -1, u"amount");
    Book.WriteCellText(1, 4, -1, u"double");
    for (int i = 0; i < 7; ++i) {
        const int row = i + 2;
        Book.WriteCellText(row, 1, -1, rows[i].Name);
        Book.WriteCellText(row, 2, -1, rows[i].Group);
        Book.WriteCellNumber(row, 3, -1, rows[i].Amount);
        SetFormula(Book, row, 4, u"=C" + Utf8ToUtf16(std::to_string(row)) + u"*2");
    }
    // The total in row 10 is outside the sorted rows but reads all of them. Reordering within
    // C2:C8 must leave both the formula and its result, 37, as they are.
    SetFormula(Book, 10, 3, u"=SUM(C2:C8)");
    SetFormula(Book, 10, 4, u"=SUM(D2:D8)/C10");
    SetFormula(Book, 11, 1, u"=A2&\"-\"&D2"); // follows the row that stood at the top
    Book.Recalc(true);
    // Taken before the sort, when A2 and D2 give "p1-8". The same text is expected afterwards,
    // because the reference follows p1 to its new row.
    const std::string firstBefore = N(Book.ReadCell(11, 1).Resolved().ToString());

    // Group ascending ignoring case, then amount descending; ties keep their order.
    Book.Sort(TXlsCellRange::Create(2, 1, 8, 4), true, {2, 3}, {false, true});
    Book.Recalc(true);
    const std::string expected = "name,group,amount,double\n"
                                 "p7,east,8,16\n"
                                 "p4,east,4,8\n"
                                 "p3,north,9,18\n"
                                 "p1,north,4,8\n"
                                 "p6,North,4,8\n"
                                 "p2,South,7,14\n"
                                 "p5,south,1,2\n"
                                 ",,,\n"
                                 ",,37,2\n" +
                                 firstBefore + ",,,\n";
    std::string ours;
    for (int row = 1; row <= 11; ++row)
        ours += Line(Book, 1, 4, row, false) + "\n";
    EXPECT_EQ(ours, expected);
    // Each formula that moved must read its own new row: the one of p7 came from row 8 and now
    // reads C2.
    for (int row = 2; row <= 8; ++row)
        EXPECT_EQ(FormulaText(Book, row, 4), "=C" + std::to_string(row) + "*2") << row;
    // The row of p1 went from 2 to 5, and both references of the formula moved with it.
    EXPECT_EQ(FormulaText(Book, 11, 1), "=A5&\"-\"&D5");

    const std::string path = Saved();
    std::string lo;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/lo_recalc_csv.py", path, Folder.File("profile")}, &lo), 0)
        << lo;
    // The same expected text serves for our own cells and for LibreOffice's CSV, so the two
    // readings cannot drift apart unnoticed.
    EXPECT_EQ(lo, "sheet Sheet1\n" + expected);
}

} // namespace
} // namespace sheet
