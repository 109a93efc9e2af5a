// The printed pages of a sheet read back from the PDF: the header and footer of each page with
// its number, the page count and the print date and time.
#include <gtest/gtest.h>

#include <QString>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/print/Printer.h"
#include "platform/system/DateTime.h"
#include "sheet/file/XlsFile.h"
#include "sheet/functions/DateTokens.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/report/view/SheetPages.h"
#include "sheet/report/view/SheetPrintDocument.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// The text of each page of a PDF file.
std::vector<std::string> PdfPages(const std::string &pdf) {
    // pdftotext puts a form feed after each page, so splitting at it yields one string per page. A
    // failed run marks the test as failed but still returns the pages of whatever text came.
    std::string text;
    EXPECT_EQ(RunProgram({"pdftotext", "-layout", pdf, "-"}, &text), 0);
    std::vector<std::string> pages;
    std::stringstream all(text);
    for (std::string page; std::getline(all, page, '\f');)
        pages.push_back(page);
    // Drops the piece after the last form feed when it holds nothing but blanks. Blank pages
    // before it stay, so that an index still matches its page: pages[2] is page 3.
    if (!pages.empty() && pages.back().find_first_not_of(" \n") == std::string::npos)
        pages.pop_back();
    return pages;
}

bool Has(const std::string &page, const std::string &text) {
    return page.find(text) != std::string::npos;
}

} // namespace

TEST(SheetPages, HeadersAndFootersCarryTheirPageTheCountAndThePrintTime) {
    TTempFolder temp;
    // A fixed clock makes &D and &T predictable: the time 9:05:07 on 2 January 2026 is expected as
    // "2026/01/02 9:05", without the seconds. It is set through a global function, so it stays in
    // force until the printing is done and is then taken back.
    SetWorksheetClock([] { return EncodeDateTime({2026, 1, 2, 9, 5, 7}); });
    TXlsFile file;
    file.CreateEmptyWorkbook(1);
    for (int r = 1; r <= 150; ++r)
        file.WriteCellText(r, 1, 0, QString("R%1").arg(r, 3, 10, QChar('0')).toStdU16String());
    THeaderAndFooter texts;
    texts.SetDefaultHeader(u"&LPrinted &D &T&C&A&R&&");
    texts.SetDefaultFooter(u"&CPage &P of &N");
    // With both switches on, the three pages show three sets of texts: page 1 the First pair, page
    // 2 the Even pair and page 3 the default pair.
    texts.DifferentFirst = true;
    texts.FirstHeader = u"&CCover sheet";
    texts.FirstFooter = u"&CFirst of &N";
    texts.DifferentOddEven = true;
    texts.EvenHeader = u"&REven &P";
    texts.EvenFooter = u"&LLeft &P of &N";
    file.SetPageHeaderAndFooter(texts);
    ASSERT_EQ(TSheetPages(file).Count(), 3);

    TPrinter &printer = Printer();
    // The document is given no printer, so it prints to the shared one that Printer() returns. The
    // printer and the output file must therefore be chosen before BeginPrint, and each test
    // chooses them anew.
    printer.SetSystemPrintersVisible(false);
    printer.SetPrinterIndex(printer.IndexOf("Korvane PDF"));
    printer.SetOutputFileName(temp.File("pages.pdf"));
    TSheetPrintDocument document(file);
    document.BeginPrint("pages");
    // Starts at page 1; the count of -1 sets no limit, so all three pages are printed.
    document.PrintSheet(1, -1);
    document.EndPrint();
    SetWorksheetClock(nullptr);

    const std::vector<std::string> pages = PdfPages(temp.File("pages.pdf"));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(Has(pages[0], "Cover sheet")) << pages[0];
    EXPECT_TRUE(Has(pages[0], "First of 3")) << pages[0];
    // "Printed" stands in the default header alone, so finding it here would mean that page 1 got
    // the default text as well.
    EXPECT_FALSE(Has(pages[0], "Printed")) << pages[0];
    EXPECT_TRUE(Has(pages[1], "Even 2")) << pages[1];
    EXPECT_TRUE(Has(pages[1], "Left 2 of 3")) << pages[1];
    EXPECT_TRUE(Has(pages[2], "Printed 2026/01/02 9:05")) << pages[2];
    // &A becomes the sheet's name, and the doubled && in the header becomes a single ampersand,
    // checked next.
    EXPECT_TRUE(Has(pages[2], "Sheet1")) << pages[2];
    EXPECT_TRUE(Has(pages[2], "&")) << pages[2];
    EXPECT_TRUE(Has(pages[2], "Page 3 of 3")) << pages[2];
}

TEST(SheetPages, EverySheetPrintsOnItsOwnPaper) {
    TTempFolder temp;
    TXlsFile file;
    file.CreateEmptyWorkbook(2);
    file.SetActiveSheet(1);
    file.WriteCellText(1, 1, 0, u"Upright");
    file.SetActiveSheet(2);
    // Applies to the active sheet, which is sheet 2 here. Sheet 1 keeps its upright paper, so the
    // two sheets need different page sizes in one file.
    file.SetPrintOrientation(1);
    for (int c = 1; c <= 13; ++c)
        file.WriteCellText(1, c, 0, QString("C%1").arg(c, 2, 10, QChar('0')).toStdU16String());
    // TSheetPages lays out the sheet that is active when it is built, so this one is made before
    // sheet 1 is activated again. Both layouts are kept to check the PDF against.
    const TSheetPages wide(file);
    ASSERT_GT(wide.PaperWidth(), wide.PaperHeight());
    file.SetActiveSheet(1);
    const TSheetPages upright(file);
    ASSERT_LT(upright.PaperWidth(), upright.PaperHeight());

    TPrinter &printer = Printer();
    printer.SetSystemPrintersVisible(false);
    printer.SetPrinterIndex(printer.IndexOf("Korvane PDF"));
    printer.SetOutputFileName(temp.File("sheets.pdf"));
    TSheetPrintDocument document(file);
    document.BeginPrint("sheets");
    document.PrintAllSheets(1, -1);
    document.EndPrint();

    std::string info;
    // Given a page range, pdfinfo writes one size line for each page in it. The 9 is an upper
    // limit that may lie beyond the last page.
    ASSERT_EQ(RunProgram({"pdfinfo", "-f", "1", "-l", "9", temp.File("sheets.pdf")}, &info), 0);
    // The single cell of sheet 1 takes one page, and the pages of the wide sheet follow it.
    const int pages = 1 + wide.Count();
    for (int page = 1; page <= pages; ++page) {
        const TSheetPages &paper = page == 1 ? upright : wide;
        char label[32];
        // The number is padded to four places as pdfinfo pads it, so page 1 is looked up as "Page
        // 1 size:".
        std::snprintf(label, sizeof label, "Page %4d size:", page);
        const size_t at = info.find(label);
        ASSERT_NE(at, std::string::npos) << label << "\n" << info;
        double w = 0, h = 0;
        ASSERT_EQ(std::sscanf(info.c_str() + at + std::strlen(label), "%lf x %lf", &w, &h), 2);
        // The file keeps whole points.
        EXPECT_NEAR(w, paper.PaperWidth(), 1) << page;
        EXPECT_NEAR(h, paper.PaperHeight(), 1) << page;
    }
    // Every column of the wide sheet is on the paper, once.
    std::string text;
    ASSERT_EQ(RunProgram({"pdftotext", "-layout", temp.File("sheets.pdf"), "-"}, &text), 0);
    for (int c = 1; c <= 13; ++c) {
        // Two digits keep the labels apart: "C01" is not part of "C10", while "C1" would be. The
        // second search starts just after the first hit, so a column printed on two pages is found
        // again and fails.
        const std::string label = QString("C%1").arg(c, 2, 10, QChar('0')).toStdString();
        const size_t at = text.find(label);
        EXPECT_NE(at, std::string::npos) << label << "\n" << text;
        EXPECT_EQ(text.find(label, at + 1), std::string::npos) << label;
    }
}

TEST(SheetPages, PageNumbersStartAtTheSetupsFirstNumber) {
    TTempFolder temp;
    TXlsFile file;
    file.CreateEmptyWorkbook(1);
    for (int r = 1; r <= 120; ++r)
        file.WriteCellText(r, 1, 0, u"row");
    file.SetPageFooter(u"&C- &P of &N -");
    // &P counts from the first number set below, while &N remains the count of pages. The three
    // footers read "- 7 of 3 -", "- 8 of 3 -" and "- 9 of 3 -".
    file.SetPrintFirstPageNumber(NullableInt32(7));
    ASSERT_EQ(TSheetPages(file).Count(), 3);
    TPrinter &printer = Printer();
    printer.SetSystemPrintersVisible(false);
    printer.SetPrinterIndex(printer.IndexOf("Korvane PDF"));
    printer.SetOutputFileName(temp.File("numbers.pdf"));
    TSheetPrintDocument document(file);
    document.BeginPrint("numbers");
    document.PrintSheet(1, -1);
    document.EndPrint();
    const std::vector<std::string> pages = PdfPages(temp.File("numbers.pdf"));
    ASSERT_EQ(pages.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Has(pages[size_t(i)], "- " + std::to_string(7 + i) + " of 3 -")) << pages[size_t(i)];
}

// A page of the grid that holds no value and no drawing object is left out; one with a value,
// with only a picture over it, or the one page of an empty sheet stays. Fills and borders alone
// are no content.
TEST(SheetPages, PagesThatHoldNothingAreLeftOut) {
    TXlsFile file;
    file.CreateEmptyWorkbook(1);
    const TSheetPages empty(file);
    EXPECT_EQ(empty.Count(), 1);
    // Pages down and across: values on the first column of pages and at the far corner.
    for (int row = 1; row <= 200; row += 10)
        file.WriteCellText(row, 1, 0, u"down");
    // Together with the values in column A this leaves one page right of the first column of pages
    // with content, the one that holds row 200. The pages above it are empty and must be missing
    // from the list.
    file.WriteCellText(200, 30, 0, u"corner");
    const TSheetPages grid(file);
    int starts = 0, acrossRight = 0;
    for (const TSheetPage &page : grid.Pages()) {
        EXPECT_TRUE(page.Cells.Left == 1 || page.Cells.Bottom >= 200) << page.Cells.Top << "," << page.Cells.Left;
        starts += page.Cells.Left == 1 ? 1 : 0;
        acrossRight += page.Cells.Left > 1 ? 1 : 0;
        // Numbers run on over the pages that are kept, without gaps for those left out, so each
        // equals the count of pages seen so far.
        EXPECT_EQ(page.Number, starts + acrossRight);
    }
    ASSERT_GE(grid.RowEnds().size(), 3u);
    ASSERT_GE(grid.ColEnds().size(), 1u);
    // RowEnds holds the breaks between pages, one fewer than the pages down. With 3 ends there are
    // 4 pages in the first column, and all of them have a value.
    EXPECT_EQ(starts, static_cast<int>(grid.RowEnds().size()) + 1);
    EXPECT_EQ(acrossRight, 1);
    // A fill on a page right of the first is no content.
    TZvFormat filled = file.FormatAt(0);
    // The fill goes to row 2 of column 30, on a page that was left out. The count must not change.
    filled.FillPattern.Pattern = 1;
    file.ApplyFormatToRange(TXlsCellRange::Create(2, 30, 2, 30), file.AddFormat(filled));
    EXPECT_EQ(TSheetPages(file).Count(), grid.Count());
    // A text box there is.
    file.AddTextBox(TClientAnchor::Create(atMoveAndResize, 2, 0, 30, 0, 4, 0, 31, 0), TRichString(u"note"));
    // The text box starts at the cell that was filled, so exactly the page that the fill could not
    // bring back is added. The grid layout was taken before both changes and serves as the base
    // for both counts.
    EXPECT_EQ(TSheetPages(file).Count(), grid.Count() + 1);
}
