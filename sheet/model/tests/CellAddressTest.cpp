// A1 and R1C1 texts: parse-and-print tables, sheet quoting, range texts over a workbook and the
// core errors for bad texts.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "TestText.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/values/CellAddress.h"

using namespace sheet;

namespace {

class TFakeWorkbook : public TCoreExcelFile {
public:
    explicit TFakeWorkbook(std::vector<std::u16string> sheets) : Sheets(std::move(sheets)) {}
    // Unknown file names give null instead of an error. The linked books are borrowed pointers and
    // must outlive their use here.
    TCoreExcelFile *GetLinkedWorkbook(std::u16string_view fileName) override {
        auto it = Linked.find(std::u16string(fileName));
        return it == Linked.end() ? nullptr : it->second;
    }
    // Returns a 1-based index and compares names exactly, including case. A missing name gives -1,
    // or core error 9 if the caller asks for it.
    int GetSheetIndex(std::u16string_view name, bool raiseIfMissing) override {
        for (std::size_t i = 0; i < Sheets.size(); ++i)
            if (Sheets[i] == name)
                return static_cast<int>(i) + 1;
        if (raiseIfMissing)
            RaiseCoreError(9, {name});
        return -1;
    }
    // Takes the same 1-based index; at() throws for 0 or an index past the last sheet.
    std::u16string GetSheetName(int index) override { return Sheets.at(index - 1); }
    std::vector<std::u16string> Sheets;
    std::map<std::u16string, TCoreExcelFile *> Linked;
};

// Gives -1 when no core error is raised, which some tests below expect as their result.
int CoreErrorOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const EZoduVerCoreException &e) {
        return e.ErrorCode();
    }
    return -1;
}

} // namespace

TEST(CellAddress, ColumnLetters) {
    // The cases sit where the number of letters changes: 26 to 27 and 702 to 703. XFD is 24 * 676
    // + 6 * 26 + 4 = 16384, the last column.
    struct {
        int col;
        const char16_t *letters;
    } cases[] = {{1, u"A"},   {26, u"Z"},   {27, u"AA"},   {52, u"AZ"},
                 {53, u"BA"}, {702, u"ZZ"}, {703, u"AAA"}, {16384, u"XFD"}};
    for (auto c : cases) {
        EXPECT_EQ(ColumnLetters(c.col), c.letters);
        std::size_t pos = 0;
        int col;
        ASSERT_TRUE(ParseColumnLetters(c.letters, pos, col));
        EXPECT_EQ(col, c.col);
    }
}

TEST(CellAddress, A1TextsParseAndPrintBack) {
    struct {
        const char16_t *text;
        const char16_t *printed; // upper-cased, as parsing reads it
        int row, col;
    } cases[] = {
        {u"B3", u"B3", 3, 2},
        {u"$A$1", u"$A$1", 1, 1},
        {u"C$2", u"C$2", 2, 3},
        {u"$c2", u"$C2", 2, 3},
        {u"XFD1048576", u"XFD1048576", 1048576, 16384},
        {u"sheet1!b2", u"SHEET1!B2", 2, 2},
        {u"'It''s'!A1", u"'IT''S'!A1", 1, 1},
        {u"'My Sheet'!C$2", u"'MY SHEET'!C$2", 2, 3},
    };
    for (auto &c : cases) {
        TCellAddress a = TCellAddress::CreateFromText(c.text);
        EXPECT_EQ(a.Row, c.row) << Utf16ToUtf8(c.text);
        EXPECT_EQ(a.Col, c.col) << Utf16ToUtf8(c.text);
        EXPECT_TRUE(a.HasValue());
        EXPECT_EQ(a.ToString(), c.printed);
        // Reading the printed text again must give an equal address, including sheet name and
        // absolute marks.
        EXPECT_EQ(TCellAddress::CreateFromText(a.ToString()), a);
    }
    // The doubled quote stands for one quote in the stored name, and parsing has upper-cased the
    // letters.
    EXPECT_EQ(TCellAddress::CreateFromText(u"'It''s'!A1").Sheet, u"IT'S");
    // An address built directly keeps the case of its sheet name, unlike a parsed one. Its first
    // flag is for the row, so the dollar sign precedes the 2.
    EXPECT_EQ(TCellAddress(u"My Sheet", 2, 3, true, false).ToString(), u"'My Sheet'!C$2");
}

TEST(CellAddress, BadA1TextsRaiseInvalidCell) {
    // Among these, XFE is column 16385 and A1048577 is one row too far; A0 fails because texts
    // count rows from 1. The others are incomplete or carry something extra.
    for (const char16_t *bad : {u"XFE1", u"A0", u"A1048577", u"A1B", u"", u"1A", u"AAAA1", u"A", u"$$A1", u"A-1"}) {
        TCellAddress a;
        // TryParse reports a bad text by returning false, while CreateFromText raises error 26
        // with the text quoted in the message.
        EXPECT_FALSE(a.TryParse(bad)) << Utf16ToUtf8(bad);
        try {
            TCellAddress::CreateFromText(bad);
            // Records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << Utf16ToUtf8(bad);
        } catch (const EZoduVerCoreException &e) {
            EXPECT_EQ(e.ErrorCode(), 26);
            EXPECT_EQ(e.Message(), u"Invalid Cell: \"" + std::u16string(bad) + u"\"");
        }
    }
    TCellAddress a;
    EXPECT_EQ(CoreErrorOf([&] { a.SetRow(1048577); }), 3);
    EXPECT_EQ(CoreErrorOf([&] { a.SetCol(-1); }), 4);
    EXPECT_EQ(CoreErrorOf([&] { a.SetCol(16385); }), 4);
    // Zero passes the setter, unlike the values refused above, and the address is null.
    a.SetRow(0);
    EXPECT_TRUE(a.IsNull());
}

// The last row and column are valid, one past them is not; the R1C1 reader stops at the formula length.
TEST(CellAddress, EdgesOfTheLimits) {
    TCellAddress a;
    a.SetRow(MaxRowCount);
    a.SetCol(MaxColCount);
    EXPECT_EQ(a.Row, MaxRowCount);
    EXPECT_EQ(a.Col, MaxColCount);
    EXPECT_EQ(CoreErrorOf([&] { a.SetRow(MaxRowCount + 1); }), 3);
    EXPECT_EQ(CoreErrorOf([&] { a.SetRow(-1); }), 3);
    EXPECT_EQ(CoreErrorOf([&] { a.SetCol(MaxColCount + 1); }), 4);
    EXPECT_EQ(a.Row, MaxRowCount) << "a refused value changes nothing";
    bool restEmpty, rowMissing, colMissing;
    // "R[" and zeros: the advance onto position MaxFormulaLength raises, one short of it does not.
    const std::u16string justShort = u"R[" + std::u16string(MaxFormulaLength - 3, u'0');
    EXPECT_EQ(CoreErrorOf([&] { a.TryParse(justShort, 1, false, 3, 2, restEmpty, rowMissing, colMissing); }), -1);
    const std::u16string reaching = u"R[" + std::u16string(MaxFormulaLength - 2, u'0');
    EXPECT_EQ(CoreErrorOf([&] { a.TryParse(reaching, 1, false, 3, 2, restEmpty, rowMissing, colMissing); }), 10);
    // A name read as R1C1 with trailing text needs quotes while its number is a row.
    struct {
        const char16_t *name;
        bool quoted;
    } names[] = {
        {u"R1048576X", true}, {u"R1048577X", false}, {u"C1048576X", true}, {u"C1048577X", false}, {u"R0X", false},
        // The digits go on past the row count: the whole number is read, and it is no row.
        {u"R10485760X", false}};
    // The number after C is held against the row count too: C1048576X needs quotes although no
    // such column exists.
    for (auto &n : names) {
        EXPECT_EQ(NeedsQuotes(n.name), n.quoted) << Utf16ToUtf8(n.name);
    }
}

TEST(CellAddress, R1C1TextsParseAndPrintBack) {
    // Referring cell: row 2, column 3 (1-based).
    struct {
        const char16_t *text;
        int row, col;
        bool rowAbs, colAbs;
    } cases[] = {
        {u"R[-1]C", 1, 3, false, false},      {u"R[-5]C", 1048573, 3, false, false}, {u"RC[2]", 2, 5, false, false},
        {u"R1C1", 1, 1, true, true},          {u"r10c[-3]", 10, 16384, true, false}, {u"RC", 2, 3, false, false},
        {u"R[1048576]C1", 2, 1, false, true},
    };
    for (auto &c : cases) {
        TCellAddress a;
        bool restEmpty, rowMissing, colMissing;
        // The referring cell is passed here as column, then row, both 1-based.
        ASSERT_TRUE(a.TryParse(c.text, 1, false, 3, 2, restEmpty, rowMissing, colMissing)) << Utf16ToUtf8(c.text);
        EXPECT_EQ(a.Row, c.row) << Utf16ToUtf8(c.text);
        EXPECT_EQ(a.Col, c.col) << Utf16ToUtf8(c.text);
        EXPECT_EQ(a.RowAbsolute, c.rowAbs);
        EXPECT_EQ(a.ColAbsolute, c.colAbs);
        // Printed relative to the 0-based referring cell and read again, it names the same cell.
        TCellAddress back;
        // ToR1C1Text takes the same cell as row, then column, both 0-based: 1, 2 here against 3, 2
        // for parsing.
        ASSERT_TRUE(back.TryParse(a.ToR1C1Text(1, 2), 1, false, 3, 2, restEmpty, rowMissing, colMissing));
        EXPECT_EQ(back, a) << Utf16ToUtf8(a.ToR1C1Text(1, 2));
    }
    // With -1 as the referring row and column, the offsets equal the 1-based row and column: 4 -
    // (-1) = 5 and 5 - (-1) = 6.
    EXPECT_EQ(TCellAddress(5, 6).ToR1C1Text(-1, -1), u"R[5]C[6]");
    // Column 4 is 3 when counted from 0, the same as the referring column, so C is printed without
    // an offset.
    EXPECT_EQ(TCellAddress(3, 4, true, false).ToR1C1Text(2, 3), u"R3C");
    TCellAddress a;
    bool restEmpty, rowMissing, colMissing;
    // A row on its own is accepted. The caller must look at colMissing before using Col, which is
    // then -1.
    ASSERT_TRUE(a.TryParse(u"R3", 1, false, 3, 2, restEmpty, rowMissing, colMissing));
    EXPECT_TRUE(colMissing);
    EXPECT_EQ(a.Col, -1);
    for (const char16_t *bad : {u"R[1C", u"X1", u"", u"R1C1 x"})
        EXPECT_FALSE(a.TryParse(bad, 1, false, 3, 2, restEmpty, rowMissing, colMissing)) << Utf16ToUtf8(bad);
    // The third argument allows trailing text: the same text failed just above with false.
    // restEmpty then tells that something was left over.
    EXPECT_TRUE(a.TryParse(u"R1C1 x", 1, true, 3, 2, restEmpty, rowMissing, colMissing));
    EXPECT_FALSE(restEmpty);
    std::u16string tooLong = u"R" + std::u16string(9000, u'1');
    // Only the absence of an error is checked; the result of TryParse is discarded. The bracketed
    // text of similar length below does raise error 10.
    EXPECT_EQ(CoreErrorOf([&] { a.TryParse(tooLong, 1, false, 3, 2, restEmpty, rowMissing, colMissing); }), -1);
    std::u16string longRelative = u"R[" + std::u16string(9000, u'0');
    EXPECT_EQ(CoreErrorOf([&] { a.TryParse(longRelative, 1, false, 3, 2, restEmpty, rowMissing, colMissing); }), 10);
}

TEST(CellAddress, SheetNameQuoting) {
    // A name needs quotes if it could be read as something else, such as a cell, an R1C1 reference
    // or a truth value, or if it holds characters like spaces and quotes or starts with a digit.
    for (const char16_t *name : {u"Sales 2020", u"A1", u"R2D2", u"C", u"r", u"TRUE", u"false", u"1Q", u"[x", u"C3PO",
                                 u"RC", u"R1C1", u"It's", u"\u8868", u"[a]b c", u"xfd1048576"})
        EXPECT_TRUE(NeedsQuotes(name)) << Utf16ToUtf8(name);
    // A1048577 and XFE1 look like cells but lie outside the sheet, and R0x has no valid row
    // number, so none can be mistaken for a reference.
    for (const char16_t *name : {u"Sheet1", u"Rabbit", u"[Book]Sheet", u"My_Sheet", u"A1048577", u"XFE1", u"R0x"})
        EXPECT_FALSE(NeedsQuotes(name)) << Utf16ToUtf8(name);
    EXPECT_EQ(QuoteSheetName(u"It's"), u"'It''s'");
    EXPECT_EQ(QuoteSheetName(u"Sheet1"), u"Sheet1");
    // Only the quoted part is unwrapped; the text after the closing quote is kept.
    EXPECT_EQ(UnquoteText(u"'Sheet 1'!A1", u'\''), u"Sheet 1!A1");
    EXPECT_EQ(UnquoteText(u"'a''b'", u'\''), u"a'b");
    std::u16string file, rest;
    // The folder before the bracket is dropped, and the quotes around the whole reference are
    // removed.
    SplitExternalReference(u"'C:\\x\\[Book1.xlsx]Data'", file, rest);
    EXPECT_EQ(file, u"Book1.xlsx");
    EXPECT_EQ(rest, u"Data");
    SplitExternalReference(u"Data", file, rest);
    EXPECT_EQ(file, u"");
    std::u16string name;
    int end;
    EXPECT_FALSE(UnquoteSheetName(u"", name, end));
    EXPECT_FALSE(UnquoteSheetName(u"'", name, end));
    EXPECT_FALSE(UnquoteSheetName(u"'open", name, end));
    ASSERT_TRUE(UnquoteSheetName(u"'a b'!A1", name, end));
    EXPECT_EQ(name, u"a b");
    // The end is the 0-based position just after the closing quote, here that of the exclamation
    // mark.
    EXPECT_EQ(end, 5);
}

TEST(RangeText, WholeRowsColumnsAndSheets) {
    TFakeWorkbook book({u"Sheet1", u"Sheet2", u"Sheet3", u"My Sheet"});
    TFakeWorkbook other({u"Data"});
    book.Linked[u"Other.xlsx"] = &other;
    // Whole columns and rows come out in ascending order whichever way they are written, as $C:A
    // and 5:3 show. A range of cells such as C3:A1 keeps its corners as given, so Top may exceed
    // Bottom.
    struct {
        const char16_t *text;
        bool r1c1;
        int top, left, bottom, right, first, last;
    } cases[] = {
        {u"A:C", false, 1, 1, 1048576, 3, 7, 7},
        {u"$C:A", false, 1, 1, 1048576, 3, 7, 7},
        {u"5:3", false, 3, 1, 5, 16384, 7, 7},
        {u"B2", false, 2, 2, 2, 2, 7, 7},
        {u"C3:A1", false, 3, 3, 1, 1, 7, 7},
        {u"Sheet1:Sheet3!B2", false, 2, 2, 2, 2, 1, 3},
        {u"'My Sheet'!A1:B2", false, 1, 1, 2, 2, 4, 4},
        {u"Sheet2!A:B", false, 1, 1, 1048576, 2, 2, 2},
        {u"R3", true, 3, 1, 3, 16384, 7, 7},
        {u"C2:C4", true, 1, 2, 1048576, 4, 7, 7},
        {u"R[-1]C:RC[1]", true, 4, 5, 5, 6, 7, 7},
    };
    for (auto &c : cases) {
        TRangeTextResult r;
        // Sheet 7 is used when the text names none. The book has only four sheets, so the number
        // is passed through without a lookup. Cell 5, 5 is the base for relative references:
        // R[-1]C is row 4, column 5.
        ASSERT_TRUE(ParseRangeText(&book, c.text, 7, 5, 5, c.r1c1, r)) << Utf16ToUtf8(c.text);
        EXPECT_EQ((std::vector<int>{r.Top, r.Left, r.Bottom, r.Right, r.FirstSheet, r.LastSheet}),
                  (std::vector<int>{c.top, c.left, c.bottom, c.right, c.first, c.last}))
            << Utf16ToUtf8(c.text);
        EXPECT_EQ(r.Workbook, &book);
    }
    TRangeTextResult r;
    // The sheet is looked up in the linked workbook, so FirstSheet is an index into other, not
    // into book.
    ASSERT_TRUE(ParseRangeText(&book, u"[Other.xlsx]Data!A1", 1, 1, 1, false, r));
    EXPECT_EQ(r.Workbook, &other);
    EXPECT_EQ(r.FirstSheet, 1);
    for (const char16_t *bad : {u"Nope!A1", u"Sheet1!", u"A1:B2:C3", u"S1:S2:S3!A1", u"[Missing.xlsx]Data!A1",
                                u"Sheet1!Sheet2!A1", u"A1:", u"ZZZZ1"}) {
        EXPECT_FALSE(ParseRangeText(&book, bad, 1, 1, 1, false, r)) << Utf16ToUtf8(bad);
        // For the same bad texts the raising variant gives error 26, where ParseRangeText returns
        // false.
        EXPECT_EQ(CoreErrorOf([&] { ParseRangeTextOrRaise(&book, bad, 1, 1, 1, false); }), 26);
    }
    // A sheet name can't be resolved without a workbook, and this gives false instead of an error.
    EXPECT_FALSE(ParseRangeText(nullptr, u"Sheet1!A1", 1, 1, 1, false, r));
}

TEST(XlsCellRange, Records) {
    // Spaces around the text are ignored. A sheet name is refused with error 26, and an empty text
    // has an error of its own, 28.
    EXPECT_EQ(TXlsCellRange::CreateFromText(u" A1:B2 "), TXlsCellRange::Create(1, 1, 2, 2));
    EXPECT_EQ(CoreErrorOf([] { TXlsCellRange::CreateFromText(u"Sheet1!A1:B2"); }), 26);
    EXPECT_EQ(CoreErrorOf([] { TXlsCellRange::CreateFromText(u""); }), 28);
    // The order is top, left, bottom, right, and both ends count: rows 2 to 5 are four rows.
    TXlsCellRange r = TXlsCellRange::Create(2, 3, 5, 4);
    EXPECT_EQ(r.RowCount(), 4);
    EXPECT_EQ(r.ColCount(), 2);
    EXPECT_TRUE(r.Contains(5, 3));
    EXPECT_FALSE(r.Contains(6, 3));
    EXPECT_EQ(r.OffsetTo(10, 10), TXlsCellRange::Create(10, 10, 13, 11));
    // Mode 2 moves the rows to 10 and starts the columns at 0; mode 3 does the reverse. The size
    // stays four rows by two columns in both.
    EXPECT_EQ(r.OffsetForInsertMode(10, 10, 2), TXlsCellRange::Create(10, 0, 13, 1));
    EXPECT_EQ(r.OffsetForInsertMode(10, 10, 3), TXlsCellRange::Create(0, 10, 3, 11));
    EXPECT_EQ(r.Transpose(), TXlsCellRange::Create(3, 2, 4, 5));
    EXPECT_EQ(r.ToZeroBased().ToOneBased(), r);
    // Arithmetic that leaves the int range raises instead of wrapping. The lowest int is written
    // as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_THROW(TXlsCellRange::Create(-2147483647 - 1, 0, 0, 0).ToZeroBased(), EIntOverflow);
    EXPECT_THROW(TXlsCellRange::Create(-2147483647, 0, 2147483647, 0).RowCount(), EIntOverflow);
    EXPECT_EQ(TXlsCellRange::FullRange().RowCount(), 1048576);
    TXlsCellRange cleared = r;
    cleared.Clear();
    EXPECT_TRUE(cleared.IsNull());
    EXPECT_EQ(cleared.Top, -1);
    EXPECT_EQ(r.GetHashCode(), TXlsCellRange::Create(2, 3, 5, 4).GetHashCode());
    TXlsCellRange ranges[] = {TXlsCellRange::Create(4, 2, 5, 5), TXlsCellRange::Create(1, 7, 2, 8)};
    // Top and left are the smallest over all ranges and may come from different ones: top 1 from
    // the second, left 2 from the first. With true, 1 is added to each, giving 2 and 3.
    TCellAddress topLeft = TopLeftOfRanges(ranges, true);
    EXPECT_EQ(topLeft.Row, 2);
    EXPECT_EQ(topLeft.Col, 3);
    // No ranges at all still gives a usable row of 1.
    EXPECT_EQ(TopLeftOfRanges({}, true).Row, 1);
    EXPECT_TRUE(TXls3DRange::Create(1, 1, 2, 2, 2, 2).IsOneCell());
    // The cell corners are the same as above, but the range spans sheets 1 to 2, so it is not one
    // cell.
    EXPECT_FALSE(TXls3DRange::Create(1, 2, 2, 2, 2, 2).IsOneCell());
    EXPECT_EQ(TCellAddress(u"S", 1, 2, false, true).GetHashCode(), TCellAddress(u"S", 1, 2, false, true).GetHashCode());
    EXPECT_NE(TCellAddress(u"S", 1, 2, false, true), TCellAddress(u"s", 1, 2, false, true));
}
