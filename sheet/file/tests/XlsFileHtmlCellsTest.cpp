// Cells written from HTML and read back as HTML: runs where the font changes, typed text still
// typed, the colour of the number format around the cell; python3-xlrd sees the runs we saved.
// Header and footer texts as HTML: fields filled in, font codes as markup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"
#include "sheet/functions/DateTokens.h"
#include "sheet/model/formats/html/RichStringHtml.h"
#include "sheet/model/formats/records/ConditionalFormatRules.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/workbook/formats/FormatRecord.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/file/tests/SavedBookTest.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Drives one in-memory workbook through both directions of the HTML conversion: the tests write
// markup or plain values into column 1, then compare the stored text, runs and formats, or the
// markup read back. Cells written from HTML hold runs only where the font departs from the cell's
// own, so the expected run lists and the expected markup depend on the cell format in use. The
// header and footer tests take no cell as input and pass file path, page and page count as
// arguments. The date test also replaces the worksheet clock, which outlives the workbook and has
// to be put back.
class XlsFileHtmlCells : public TSavedBookTest {
protected:
    XlsFileHtmlCells() : TSavedBookTest(1) {}

    TCellValue Cell(int row, int col) {
        int format;
        return Book.ReadCell(row, col, format);
    }
};

TEST_F(XlsFileHtmlCells, HtmlIsReadAsTypedRichText) {
    struct Case {
        const char16_t *Html;
        TCellValueKind Kind;
        const char16_t *Text;        // the string, for string cells
        double Number;               // the number, for number cells
        std::vector<int> BoldRunsAt; // first characters of the runs, each marked bold (1) or not (0)
        std::vector<int> Bold;
    };
    // In the first case the "a" before the first run has the cell's font, a bold run begins at
    // character 1, and a run at 2 ends the bold. The number loses its italic tag and is still read
    // as 12.5, not as text.
    const std::vector<Case> cases = {
        {u"a<b>b</b>c", cvString, u"abc", 0, {1, 2}, {1, 0}},
        {u"<i>12.5</i>", cvNumber, nullptr, 12.5, {}, {}},
        {u"&lt;x&gt; &amp; &eacute;", cvString, u"<x> & \u00e9", 0, {}, {}},
        {u"<b>all</b>", cvString, u"all", 0, {0}, {1}}, // no run at the end of the text
        {u"", cvEmpty, nullptr, 0, {}, {}},
    };
    int row = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.Html));
        Book.WriteCellFromHtml(row, 1, -1, c.Html);
        // The row moves on here, so each case is written to a fresh cell and the empty markup of
        // the last case meets a cell that nothing filled before.
        const TCellValue value = Cell(row++, 1);
        ASSERT_EQ(value.Kind, c.Kind);
        if (c.Kind == cvNumber) {
            EXPECT_EQ(value.Number, c.Number);
        }
        // Text is null in the number and empty cases, so they must not reach the string comparison
        // below.
        if (c.Kind != cvString)
            continue;
        EXPECT_EQ(value.RichText.Text, c.Text);
        // This has to stop the test on a mismatch, because the loop indexes the runs by the
        // expected count.
        ASSERT_EQ(value.RichText.Runs.size(), c.BoldRunsAt.size());
        for (std::size_t i = 0; i < c.BoldRunsAt.size(); ++i) {
            EXPECT_EQ(value.RichText.Runs[i].FirstChar, c.BoldRunsAt[i]);
            // Bit 1 of the style is bold; masking it leaves other style bits out of the
            // comparison.
            EXPECT_EQ(value.RichText.Runs[i].Font.Style & 1, c.Bold[i]);
        }
    }
}

TEST_F(XlsFileHtmlCells, ALineBreakWrapsTheCell) {
    Book.WriteCellFromHtml(1, 1, -1, u"first<br>second");
    EXPECT_EQ(Cell(1, 1).RichText.Text, u"first\nsecond");
    // The format index is read after the write, since the break changes the cell's format as well
    // as its text.
    EXPECT_TRUE(Book.FormatAt(Book.CellFormatIndex(1, 1)).WrapText);
}

// The same kind of markup gives one run at character 0 when the cell format is not bold, as in the
// typed text cases. Here the bold already comes from the cell, so no run is stored and the markup
// written back has no bold tag either.
TEST_F(XlsFileHtmlCells, ABoldCellFormatNeedsNoBoldRun) {
    TZvFormat bold = Book.FormatAt(0);
    bold.Font.Style |= 1;
    const int boldIndex = Book.AddFormat(bold);
    Book.WriteCellFromHtml(1, 1, boldIndex, u"<b>xy</b>");
    const TCellValue value = Cell(1, 1);
    ASSERT_EQ(value.RichText.Runs.size(), 0u);
    EXPECT_EQ(Book.ReadCellAsHtml(1, 1, hsFontTags), u"xy");
}

TEST_F(XlsFileHtmlCells, CellsAreWrittenAsHtml) {
    TZvFormat red = Book.FormatAt(0);
    red.Format = u"[Red]0.0";
    const int redIndex = Book.AddFormat(red);
    Book.WriteCellNumber(1, 1, redIndex, 5);
    Book.WriteCellFromHtml(2, 1, -1, u"a<b>b</b>c");
    // Of the two spaces before the 3, the first stays a plain space and the second becomes a
    // non-breaking one, as HTML would otherwise collapse them.
    Book.WriteCellText(3, 1, -1, u"1 < 2 &  3");
    struct Case {
        int Row;
        int Style;
        const char16_t *Html;
    };
    // Row 4 is never written, so it stands for the empty cell, which gives empty markup rather
    // than an error.
    const std::vector<Case> cases = {
        {1, hsFontTags, u"<font color = 'red'>5.0</font>"},
        {1, hsCss, u"<span style = 'color:red;'>5.0</span>"},
        {2, hsFontTags, u"a<b>b</b>c"},
        {3, hsFontTags, u"1 &lt; 2 &amp; &nbsp;3"},
        {4, hsFontTags, u""},
    };
    for (const Case &c : cases) {
        // Row and style are folded into one number so that a failure tells the two cases of row 1
        // apart.
        SCOPED_TRACE(c.Row * 10 + c.Style);
        EXPECT_EQ(Book.ReadCellAsHtml(c.Row, 1, c.Style), c.Html);
    }
    // Only the weight is looked for, so the style may carry other properties beside it.
    const std::u16string css = Book.ReadCellAsHtml(2, 1, hsCss);
    EXPECT_NE(css.find(u"font-weight:bold;"), std::u16string::npos) << Utf16ToUtf8(css);
}

// Asked to, the cell's own font (and what its conditional formats give it) is markup as well; a
// sheet that shows formulas shows their text.
TEST_F(XlsFileHtmlCells, TheCellsFontAndConditionalFormatsAreMarkupWhenAsked) {
    TZvFormat bold = Book.FormatAt(0);
    bold.Font.Style |= 1;
    Book.WriteCellText(1, 1, Book.AddFormat(bold), u"xy");
    Book.WriteCellNumber(2, 1, -1, 7);
    Book.WriteCellNumber(3, 1, -1, 4);
    // The limit of 5 lies between the two numbers: 7 in row 2 meets the rule and turns bold, 4 in
    // row 3 does not.
    auto rule = TConditionalCellIsRule::CreateRule(1, false, cfoGreaterThan, u"=5", u"");
    rule->Format().ApplyFont.BoldItalic = true;
    rule->Format().Font.Style = 1;
    Book.AddConditionalFormat(TConditionalFormat::Create({TXlsCellRange::Create(2, 1, 3, 1)}, {rule}, false));
    Book.WriteCellValue(4, 1, -1, TCellValue::FromFormula(TFormula::Create(u"=1<2")));
    // Row 4 is expected to show TRUE, the result of 1<2, so the formula is calculated before the
    // cells are read.
    Book.Recalc(true);
    THtmlWriteOptions tags;
    const struct {
        int Row;
        bool UseCellFormat;
        const char16_t *Html;
    } cases[] = {
        {1, false, u"xy"}, {1, true, u"<b>xy</b>"}, {2, false, u"7"},
        {2, true, u"<b>7</b>"}, {3, true, u"4"},   {4, false, u"TRUE"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Book.CellAsHtml(c.Row, 1, c.UseCellFormat, tags), c.Html) << c.Row << " " << c.UseCellFormat;
    // From here the formula cell gives its escaped text through both calls, while the constant in
    // row 2 still shows 7.
    Book.SetShowFormulaText(true);
    EXPECT_EQ(Book.CellAsHtml(4, 1, false, tags), u"=1&lt;2");
    EXPECT_EQ(Book.ReadCellAsHtml(4, 1, hsFontTags), u"=1&lt;2");
    EXPECT_EQ(Book.CellAsHtml(2, 1, false, tags), u"7");
    EXPECT_EQ(CoreErrorOf([&] { Book.CellAsHtml(0, 1, true, tags); }), 3);
}

TEST_F(XlsFileHtmlCells, WithoutAFileOrOutsideTheSheetNothingIsWritten) {
    // No workbook is opened or created in this object, and both reading and writing report that as
    // error 2.
    TXlsFile none;
    EXPECT_EQ(CoreErrorOf([&] { none.ReadCellAsHtml(1, 1, 0); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { none.WriteCellFromHtml(1, 1, -1, u"x"); }), 2);
    // Row 0 lies before the first row and column 20000 past the 16384 columns of an Excel sheet;
    // which error comes back is left open.
    EXPECT_NE(CoreErrorOf([&] { Book.WriteCellFromHtml(0, 1, -1, u"x"); }), -1);
    EXPECT_NE(CoreErrorOf([&] { Book.WriteCellFromHtml(1, 20000, -1, u"x"); }), -1);
}

TEST_F(XlsFileHtmlCells, XlrdSeesTheRunsOfTheSavedFile) {
    Book.WriteCellFromHtml(1, 1, -1, u"Hot <b>water</b> <font color='#ff0000'>now</font>");
    const std::string path = Saved();
    std::string out;
    // xlrd fills the run list only when the book is opened with formatting_info.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, xlrd\n"
                          "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                          "s = b.sheet_by_index(0)\n"
                          "print(s.cell_value(0, 0))\n"
                          "for pos, f in s.rich_text_runlist_map[(0, 0)]:\n"
                          "    font = b.font_list[f]\n"
                          "    print(pos, font.weight, b.colour_map.get(font.colour_index))\n",
                          path},
                         &out),
              0)
        << out;
    // "Hot " takes characters 0 to 3 in the cell's font and has no run. Bold begins at 4, the
    // plain space after "water" needs its own run at 9, and the red word starts at 10. Weight 700
    // is bold, 400 regular.
    EXPECT_EQ(out, "Hot water now\n4 700 (0, 0, 0)\n9 400 (0, 0, 0)\n10 400 (255, 0, 0)\n");
}

TEST_F(XlsFileHtmlCells, HeaderAndFooterCodesBecomeHtml) {
    // The ampersand in the name shows that text filled in for &A is escaped too.
    Book.RenameActiveSheet(u"Pumps & Valves");
    struct Case {
        const char16_t *Text;
        int HtmlMode;
        const char16_t *Html;
    };
    // The page is 3 of 7 in every case, so &P+2 gives 5 and &P-1 gives 2, while a plus sign
    // without a number stays text. The second &B ends the bold. Section codes and the picture code
    // &G leave nothing in the markup.
    const std::vector<Case> cases = {
        {u"", 0, u""},
        {u"Page &P of &N", 0, u"Page 3 of 7"},
        {u"&P+2 &P-1 &P+x", 0, u"5 2 3+x"},
        {u"&A", 0, u"Pumps &amp; Valves"},
        {u"&F in &Z", 0, u"report.xls in /data/run/"},
        {u"a && b &Q", 0, u"a &amp; b &amp;Q"}, // not a code: kept as written
        {u"one\ntwo", 0, u"one<br>two"},
        {u"one\ntwo", 1, u"one<br />two"},
        {u"&Bhot&B water", 0, u"<b>hot</b>&nbsp;water"},
        {u"&Lleft&Ccentre&G", 0, u"leftcentre"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.Text));
        EXPECT_EQ(Book.HeaderFooterToHtml(c.Text, u"/data/run/report.xls", 3, 7, c.HtmlMode), c.Html);
    }
}

TEST_F(XlsFileHtmlCells, HeaderAndFooterFontCodesChangeTheFont) {
    struct Case {
        const char16_t *Text;
        const char16_t *Part; // what the markup holds
    };
    // The colour code takes exactly six hex digits, so the "red" after them is text; the part
    // looked for is the attribute, where FF0000 is written by name. A size of 24 points becomes
    // HTML size 6.
    const std::vector<Case> cases = {
        {u"&\"Courier New,Bold Italic\"x", u"face = 'Courier New'"},
        {u"&\"Courier New,Bold Italic\"x", u"<b><i>x"},
        {u"&KFF0000red", u"color = 'red'"},
        {u"&24big", u"size = '6'"},
        {u"&Uunder", u"<u>under"},
        {u"&Xup", u"<sup>up"},
        {u"&Sgone", u"<strike>gone"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.Text));
        const std::u16string html = Book.HeaderFooterToHtml(c.Text, u"", 1, 1, 0);
        EXPECT_NE(html.find(c.Part), std::u16string::npos) << Utf16ToUtf8(html);
    }
}

TEST_F(XlsFileHtmlCells, HeaderAndFooterDatesAreToday) {
    struct Case {
        TDateTime Day, Time; // of the worksheet clock
        const char16_t *Shown; // &T in "h:mm"
    };
    // The seconds of 23:59:50 are cut off, not rounded up to the next day, and midnight shows as
    // hour 0.
    const std::vector<Case> cases = {
        {EncodeDate(2026, 3, 7), EncodeTime(5, 4, 0), u"5:04"}, // one digit of hours
        {EncodeDate(2026, 12, 31), EncodeTime(23, 59, 50), u"23:59"},
        {EncodeDate(2028, 2, 29), EncodeTime(0, 0, 0), u"0:00"},
    };
    TZvFormat dated = Book.FormatAt(0);
    dated.Format = BuiltinFormatString(14);
    const int dateFormat = Book.AddFormat(dated);
    for (const Case &c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.Shown));
        // &D is the day as a cell in the regional short date shows it.
        Book.WriteCellNumber(1, 1, dateFormat, DateTimeToSerial(false, c.Day));
        TUIColor color;
        // The expected day comes from a cell and not from a literal, so the comparison holds under
        // any regional date setting.
        const std::u16string day = Book.ReadCellAsDisplayText(1, 1, 1, color, -1).Text;
        SetWorksheetClock([&] { return c.Day + c.Time; });
        EXPECT_EQ(Book.HeaderFooterToHtml(u"&D", u"", 1, 1, 0), day);
        EXPECT_EQ(Book.HeaderFooterToHtml(u"&T", u"", 1, 1, 0), c.Shown);
    }
    // The clock last set refers to this test's cases, so it must be removed before they go out of
    // scope; a later reader of the clock in the same process would otherwise call into dead
    // objects.
    SetWorksheetClock(nullptr);
    TXlsFile none;
    EXPECT_EQ(CoreErrorOf([&] { none.HeaderFooterToHtml(u"&P", u"", 1, 1, 0); }), 2);
}

} // namespace
} // namespace sheet
