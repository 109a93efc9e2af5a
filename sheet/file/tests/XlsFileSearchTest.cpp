// Finding and replacing cell values in the workbook object: a table of searches over one sheet
// (case, whole cells, formula texts, dates in both date systems, both directions, start cells and
// range edges) and replaces with and without a callback, read back from the saved file.
#include <gtest/gtest.h>

#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/file/tests/SavedBookTest.h"

namespace sheet {
namespace {

// Unscoped with an int base, so that flags joined with | stay a plain int for Find, ReplaceMatches
// and TSearchCase::Flags. Leaving a flag out picks the opposite: 0 searches by columns, matches
// parts of a cell, tells upper from lower case and leaves formula texts out.
enum : int { ByRows = 1, Whole = 2, IgnoreCase = 4, InFormulas = 8 };

constexpr double Jan15th2024 = 45306; // days since 1899-12-30

// Starts from a copy of format 0, so the new format differs from the default only in its number
// format. Returns the index to pass when a cell is written.
int AddNumberFormat(TXlsFile &book, const char16_t *format) {
    TZvFormat f = book.FormatAt(0);
    f.Format = format;
    return book.AddFormat(f);
}

// The text carries its leading "=". The cell has no result to search for until the book is
// recalculated.
void SetFormula(TXlsFile &book, int row, int col, const std::u16string &text) {
    book.WriteCellValue(row, col, -1, TCellValue::FromFormula(TFormula::Create(text)));
}

// Row 1: "xaby", 5, 5 as a date, 2024-01-15 as a date. Row 2: "Pump", =B1*2, "pump station",
// "PUMP". Row 3: TRUE, "ab", a formatted blank, "end". Row 4: A4 absent, "Ab". Row 5: "x" in A to C.
// Row 6: "x" in A and B.
void FillSheet(TXlsFile &book) {
    // C1, D1 and the blank C3 share this format. It is what tells the 5 in C1 from the plain 5 in
    // B1 when searching.
    const int dated = AddNumberFormat(book, u"yyyy-mm-dd");
    book.WriteCellText(1, 1, -1, u"xaby");
    book.WriteCellNumber(1, 2, -1, 5);
    book.WriteCellNumber(1, 3, dated, 5);
    book.WriteCellDateTime(1, 4, dated, Jan15th2024);
    book.WriteCellText(2, 1, -1, u"Pump");
    SetFormula(book, 2, 2, u"=B1*2");
    book.WriteCellText(2, 3, -1, u"pump station");
    book.WriteCellText(2, 4, -1, u"PUMP");
    book.WriteCellValue(3, 1, -1, TCellValue::FromBoolean(true));
    book.WriteCellText(3, 2, -1, u"ab");
    // Only a format is applied here, no value, so C3 is a stored cell that is empty. A4 is not
    // written at all, and the searches for an empty value need both kinds.
    book.ApplyFormatToRange(TXlsCellRange::Create(3, 3, 3, 3), dated);
    book.WriteCellText(3, 4, -1, u"end");
    book.WriteCellText(4, 2, -1, u"Ab");
    // Row 5 reaches column C while row 6 stops at B. A by-columns search for an empty value
    // therefore finds C6 when row 5 is in its range, and nothing when the range is row 6 alone.
    for (int col = 1; col <= 3; ++col)
        book.WriteCellText(5, col, -1, u"x");
    for (int col = 1; col <= 2; ++col)
        book.WriteCellText(6, col, -1, u"x");
    // B2 needs its result, 5 * 2 = 10, before any test looks for a formula by its value.
    book.Recalc(true);
}

class XlsFileSearch : public TSavedBookTest {
protected:
    XlsFileSearch() : TSavedBookTest(1) {}
    // Runs once, before the first test of this suite, so the functions are registered before any
    // Recalc. The plain TEST at the end belongs to another suite and does not use this.
    static void SetUpTestSuite() { RegisterWorksheetFunctions(); }
};

struct TSearchCase {
    // All cases run in one loop, so this text is what tells which of them failed.
    const char *Name;
    TCellValue Value;
    TXlsCellRange Range; // null: the used area
    // The start cell itself is not searched: from B3, which holds "ab", a whole-cell search for
    // "ab" finds nothing more.
    TCellAddress Start;  // empty: from the top-left
    int Flags;
    TCellAddress Found; // empty: nothing
};

const TXlsCellRange All;
const TCellAddress None;

TEST_F(XlsFileSearch, FindsTheFirstMatchAfterTheStartCell) {
    FillSheet(Book);
    // The date case with 6 relies on the 1900 date system: 6 days after 1899-12-30 is 1900-01-05,
    // whose serial is 5 because that system counts a 29 February 1900 that did not exist. From
    // March 1900 on, day count and serial agree, so 45306 stands for itself. A number matches only
    // a cell without a date format, and a date-time only one with it. With Whole, a formula cell
    // is compared by its text, so B2 is not found by its value 10.
    const TSearchCase cases[] = {
        {"part of a text", TCellValue::FromText(u"ab"), All, None, ByRows, TCellAddress(1, 1)},
        {"whole text only", TCellValue::FromText(u"ab"), All, None, ByRows | Whole, TCellAddress(3, 2)},
        {"whole text, by columns", TCellValue::FromText(u"ab"), All, None, Whole, TCellAddress(3, 2)},
        {"after the first whole match", TCellValue::FromText(u"ab"), All, TCellAddress(3, 2), ByRows | Whole, None},
        {"ignoring case after it", TCellValue::FromText(u"ab"), All, TCellAddress(3, 2), ByRows | Whole | IgnoreCase,
         TCellAddress(4, 2)},
        {"case counts", TCellValue::FromText(u"AB"), All, None, ByRows | Whole, None},
        {"case ignored", TCellValue::FromText(u"AB"), All, None, ByRows | Whole | IgnoreCase, TCellAddress(3, 2)},
        {"upper-case text found ignoring case", TCellValue::FromText(u"pump"), All, TCellAddress(2, 3),
         ByRows | IgnoreCase, TCellAddress(2, 4)},
        {"text by rows", TCellValue::FromText(u"pump"), All, None, ByRows, TCellAddress(2, 3)},
        {"text by columns from a start", TCellValue::FromText(u"pump"), All, TCellAddress(2, 1), IgnoreCase,
         TCellAddress(2, 3)},
        {"number, not in a date cell", TCellValue::FromNumber(5), All, TCellAddress(1, 2), ByRows | Whole, None},
        {"number", TCellValue::FromNumber(5), All, None, ByRows | Whole, TCellAddress(1, 2)},
        {"date-time of serial 5 only in the date cell", TCellValue::FromDateTime(6), All, None, ByRows | Whole,
         TCellAddress(1, 3)},
        {"date", TCellValue::FromDateTime(Jan15th2024), All, None, ByRows | Whole, TCellAddress(1, 4)},
        {"the date's serial as a plain number", TCellValue::FromNumber(Jan15th2024), All, None, ByRows | Whole, None},
        {"a formula by its value", TCellValue::FromNumber(10), All, None, ByRows, TCellAddress(2, 2)},
        {"a formula's value is not its whole contents", TCellValue::FromNumber(10), All, None, ByRows | Whole, None},
        {"formula text not searched", TCellValue::FromText(u"B1"), All, None, ByRows, None},
        {"formula text searched", TCellValue::FromText(u"B1"), All, None, ByRows | InFormulas, TCellAddress(2, 2)},
        {"whole formula text", TCellValue::FromText(u"=b1*2"), All, None, ByRows | InFormulas | Whole | IgnoreCase,
         TCellAddress(2, 2)},
        {"Boolean", TCellValue::FromBoolean(true), All, None, Whole, TCellAddress(3, 1)},
        {"empty by rows: a stored blank", TCellValue::Empty(), All, None, ByRows, TCellAddress(3, 3)},
        {"empty by columns: an absent cell", TCellValue::Empty(), All, None, 0, TCellAddress(4, 1)},
        {"start on the right edge goes to the next row's left", TCellValue::FromText(u"ab"),
         TXlsCellRange::Create(1, 1, 4, 2), TCellAddress(3, 2), ByRows | IgnoreCase | Whole, TCellAddress(4, 2)},
        {"start on the last cell never wraps", TCellValue::FromText(u"ab"), TXlsCellRange::Create(1, 1, 4, 2),
         TCellAddress(4, 2), ByRows | IgnoreCase, None},
        {"start on the last row of a column goes on at the next column's top", TCellValue::FromText(u"ab"),
         TXlsCellRange::Create(1, 1, 4, 2), TCellAddress(4, 1), IgnoreCase, TCellAddress(3, 2)},
        // By columns, the rows seen in the first two columns bound the columns that are searched.
        {"empty by columns: no absent cell past the used columns", TCellValue::Empty(),
         TXlsCellRange::Create(6, 1, 6, 4), None, 0, None},
        {"empty by columns: the second column's rows widen the used columns", TCellValue::Empty(),
         TXlsCellRange::Create(5, 1, 6, 4), TCellAddress(5, 1), 0, TCellAddress(6, 3)},
        {"outside the range", TCellValue::FromText(u"ab"), TXlsCellRange::Create(1, 3, 4, 4), None, ByRows, None},
        {"inside the range", TCellValue::FromText(u"PUMP"), TXlsCellRange::Create(1, 4, 4, 4), None, ByRows | Whole,
         TCellAddress(2, 4)},
    };
    for (const TSearchCase &c : cases) {
        // Find takes the start from this variable and writes the found position back into it, so
        // each case works on its own copy.
        TCellAddress cell = c.Start;
        EXPECT_EQ(Book.Find(c.Value, c.Range, cell, c.Flags), c.Found.HasValue()) << c.Name;
        // After a failed search the cell must be empty rather than still hold the start, since
        // Found is then None.
        EXPECT_EQ(cell, c.Found) << c.Name << ": " << cell.Row << "," << cell.Col;
    }
}

// A date-time is searched by its serial in the workbook's own date system.
TEST_F(XlsFileSearch, DatesAreFoundInThe1904System) {
    // Set before the sheet is filled, so that the date in D1 is stored in the 1904 system: 45306 -
    // 1462 = 43844.
    Book.SetDates1904(true);
    FillSheet(Book);
    EXPECT_EQ(Book.ReadCell(1, 4).AsNumber(), Jan15th2024 - 1462);
    TCellAddress cell;
    EXPECT_TRUE(Book.Find(TCellValue::FromDateTime(Jan15th2024), All, cell, ByRows | Whole));
    EXPECT_EQ(cell, TCellAddress(1, 4));
    // The search above left the cell at D1. Without this reset the next one would start after D1
    // and fail even if D1 matched.
    cell = None;
    // This is exactly the number D1 stores, yet as a plain number it must not match a date cell.
    EXPECT_FALSE(Book.Find(TCellValue::FromNumber(Jan15th2024 - 1462), All, cell, ByRows | Whole));
    // The new date is written in the same system.
    EXPECT_EQ(Book.ReplaceMatches(TCellValue::FromDateTime(Jan15th2024), TCellValue::FromDateTime(Jan15th2024 + 1),
                                  All, Whole, nullptr),
              1);
    // The next day reads back as 45307 - 1462 = 43845, so the saved file has kept the 1904 system
    // too.
    EXPECT_EQ(SavedAndOpened()->ReadCell(1, 4).AsNumber(), Jan15th2024 + 1 - 1462);
}

// Each round starts from the cell found by the last one, and the loop ends because Find does not
// wrap to the top. A cell is reported once however many matches it holds: "Pump" contains two.
TEST_F(XlsFileSearch, FindWalksEveryMatchInTurn) {
    FillSheet(Book);
    std::vector<std::pair<int, int>> found;
    for (TCellAddress cell; Book.Find(TCellValue::FromText(u"p"), All, cell, ByRows | IgnoreCase);)
        found.emplace_back(cell.Row, cell.Col);
    EXPECT_EQ(found, (std::vector<std::pair<int, int>>{{2, 1}, {2, 3}, {2, 4}}));
}

TEST_F(XlsFileSearch, ReplaceKeepsRunsAndValueKindsAndLeavesFormulasAlone) {
    FillSheet(Book);
    TZvFont bold = Book.FormatAt(0).Font, italic = bold;
    bold.Style |= 1;
    italic.Style |= 2;
    const TZvFont plain = Book.FormatAt(0).Font;
    // Replaces the "x" in A5 with one letter in each of three fonts: bold, italic, plain. "A" and
    // "a" both become "b", giving "bhb", and the count is 1 because cells are counted, not
    // matches. The range is A5 alone, as other texts contain an "a" as well.
    Book.WriteCellRichText(5, 1, -1,
                           TRichString::CreateWithRuns(u"Aha", {TRTFRun::Create(0, bold), TRTFRun::Create(1, italic),
                                                                TRTFRun::Create(2, plain)}));
    EXPECT_EQ(Book.ReplaceMatches(TCellValue::FromText(u"a"), TCellValue::FromText(u"b"),
                                  TXlsCellRange::Create(5, 1, 5, 1), IgnoreCase, nullptr),
              1);
    // A whole number keeps being a number; the date-formatted 5 is not a match for it.
    EXPECT_EQ(Book.ReplaceMatches(TCellValue::FromNumber(5), TCellValue::FromNumber(7), All, Whole, nullptr), 1);
    // B1 is now 7, so B2 must be brought from 10 to 14. Otherwise the next replace would return 0
    // merely because no cell has that value.
    Book.Recalc(true);
    // The formula's value matches but the formula is not rewritten or counted.
    EXPECT_EQ(Book.ReplaceMatches(TCellValue::FromNumber(14), TCellValue::FromNumber(1), All, 0, nullptr), 0);
    // The stored blank matches an empty search value but is never filled.
    EXPECT_EQ(Book.ReplaceMatches(TCellValue::Empty(), TCellValue::FromText(u"z"), All, 0, nullptr), 0);
    // A text that becomes a formula.
    EXPECT_EQ(Book.ReplaceMatches(TCellValue::FromText(u"end"), TCellValue::FromText(u"=B1+1"), All, Whole, nullptr),
              1);
    // Inside formula texts.
    EXPECT_EQ(
        Book.ReplaceMatches(TCellValue::FromText(u"B1*2"), TCellValue::FromText(u"B1*3"), All, InFormulas, nullptr), 1);
    // A new date into the date cell.
    EXPECT_EQ(Book.ReplaceMatches(TCellValue::FromDateTime(Jan15th2024), TCellValue::FromDateTime(Jan15th2024 + 1), All,
                                  Whole, nullptr),
              1);
    Book.Recalc(true);

    // From here on the checks read the reopened copy, so the replacements, the text runs and the
    // formulas must all survive saving.
    auto again = SavedAndOpened();
    again->Recalc(true);
    const TCellValue aha = again->ReadCell(5, 1);
    ASSERT_TRUE(aha.IsString());
    EXPECT_EQ(aha.RichText.Text, u"bhb");
    // An assertion that stops the test, as the lines below read runs 0 and 1. The third run, in
    // the default font, is not insisted on.
    ASSERT_GE(aha.RichText.RunCount(), 2);
    // The mask keeps just the two style bits set above, so this checks that the first run is bold
    // and not also italic. The next line checks the reverse.
    EXPECT_EQ(aha.RichText.GetRun(0).Font.Style & 3, 1);
    EXPECT_EQ(aha.RichText.GetRun(1).Font.Style & 3, 2);
    EXPECT_EQ(again->ReadCell(1, 2).AsNumber(), 7);
    // The date-formatted 5 has kept its value although 5 was replaced by 7 in B1.
    EXPECT_EQ(again->ReadCell(1, 3).AsNumber(), 5);
    EXPECT_EQ(again->ReadCell(1, 4).AsNumber(), Jan15th2024 + 1);
    EXPECT_TRUE(again->ReadCell(3, 3).IsEmpty());
    const TCellValue times3 = again->ReadCell(2, 2);
    ASSERT_TRUE(times3.IsFormula());
    EXPECT_EQ(times3.RichText.Text, u"=B1*3");
    // 7 * 3, which takes both the replaced number in B1 and the replaced text of this formula.
    EXPECT_EQ(times3.Resolved().AsNumber(), 21);
    const TCellValue plus1 = again->ReadCell(3, 4);
    ASSERT_TRUE(plus1.IsFormula());
    // The replacement text "=B1+1" was entered as a formula, so it gives 7 + 1.
    EXPECT_EQ(plus1.Resolved().AsNumber(), 8);
}

TEST_F(XlsFileSearch, TheCallbackSeesEachReplacementAndMayWriteItself) {
    FillSheet(Book);
    // Format 0 with the bold bit added, for the second callback to hand out.
    const int boldIndex = [&] {
        TZvFormat f = Book.FormatAt(0);
        f.Font.Style |= 1;
        return Book.AddFormat(f);
    }();
    std::vector<std::string> seen;
    // The callback gets the finished new value before it is written: both letters of "PUMP" match,
    // giving "qUMq". Setting Handled leaves the writing to the callback, which here writes
    // nothing, so the cells keep their texts but still count towards the result.
    const int handled = Book.ReplaceMatches(
        TCellValue::FromText(u"p"), TCellValue::FromText(u"q"), All, IgnoreCase, [&](TReplaceAction &action) {
            seen.push_back(std::to_string(action.ReplacementNumber) + ":" + std::to_string(action.Row) + "," +
                           std::to_string(action.Col) + "=" + Utf16ToUtf8(action.Value.ToString()));
            action.Handled = true;
        });
    EXPECT_EQ(handled, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"1:2,1=qumq", "2:2,3=qumq station", "3:2,4=qUMq"}));
    // The second replace below relies on these texts being unchanged, as it looks for "pump"
    // again.
    EXPECT_EQ(Book.ReadCell(2, 1).AsText(), u"Pump");
    EXPECT_EQ(Book.ReadCell(2, 4).AsText(), u"PUMP");

    // This callback leaves Handled alone, so ReplaceMatches writes the value and format set in the
    // action instead of the "valve" passed in. Whole keeps "pump station" out of it.
    EXPECT_EQ(Book.ReplaceMatches(
                  TCellValue::FromText(u"pump"), TCellValue::FromText(u"valve"), All, IgnoreCase | Whole,
                  [&](TReplaceAction &action) {
                      action.FormatIndex = boldIndex;
                      // Adding the number to u'0' gives a digit only up to 9, which is enough for
                      // the two matches here.
                      action.Value =
                          TCellValue::FromText(u"Valve " + std::u16string(1, u'0' + action.ReplacementNumber));
                  }),
              2);
    auto again = SavedAndOpened();
    EXPECT_EQ(again->ReadCell(2, 1).AsText(), u"Valve 1");
    EXPECT_EQ(again->ReadCell(2, 4).AsText(), u"Valve 2");
    EXPECT_EQ(again->ReadCell(2, 3).AsText(), u"pump station");
    EXPECT_EQ(again->FormatAt(again->CellFormatIndex(2, 4)).Font.Style & 1, 1);
}

// Cells emptied one after another in a row are each visited once.
TEST_F(XlsFileSearch, ReplacingByNothingEmptiesEveryMatch) {
    FillSheet(Book);
    // Turns the two cells of row 6 into matches and adds a third, so three neighbours are emptied
    // in one pass. With B3 and B4 that makes the five counted below.
    for (int col = 1; col <= 3; ++col)
        Book.WriteCellText(6, col, -1, u"AB");
    EXPECT_EQ(Book.ReplaceMatches(TCellValue::FromText(u"ab"), TCellValue::Empty(), All, Whole | IgnoreCase, nullptr),
              5);
    // Only the first pair names its type; the list's element type is deduced from it and the other
    // braces convert to it.
    for (auto [row, col] : {std::pair{3, 2}, {4, 2}, {6, 1}, {6, 2}, {6, 3}})
        EXPECT_TRUE(Book.ReadCell(row, col).IsEmpty()) << row << "," << col;
    // "xaby" contains "ab" but is not a whole match, so it stays.
    EXPECT_EQ(Book.ReadCell(1, 1).AsText(), u"xaby");
}

// Uses no fixture, so the workbook has had nothing created or opened in it. Both calls must raise
// core error 2 rather than report that nothing was found.
TEST(XlsFileSearchWithoutFile, RaisesNoOpenFile) {
    TXlsFile book;
    TCellAddress cell;
    EXPECT_EQ(CoreErrorOf([&] { book.Find(TCellValue::FromNumber(1), All, cell, 0); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { book.ReplaceMatches(TCellValue::FromNumber(1), {}, All, 0, nullptr); }), 2);
}

} // namespace
} // namespace sheet
