// The renderer against LibreOffice on the same workbooks: pictures of the sheet compared by eye
// and by a pixel-difference score, and the page breaks of a long sheet.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/print/Printer.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/values/PaperSizes.h"
#include "sheet/report/view/SheetPages.h"
#include "sheet/report/view/SheetPrintDocument.h"
#include "sheet/report/view/SheetRenderEngine.h"
#include "sheet/report/view/SheetRenderer.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// The tests hold paths as UTF-8 for the programs they run, while the workbook is opened by a
// UTF-16 path.
std::u16string U16(const std::string &s) {
    return QString::fromStdString(s).toStdU16String();
}

bool LibreOfficePdf(const TTempFolder &temp, const std::string &workbook) {
    // A profile folder of its own inside the temporary folder keeps the conversion apart from a
    // LibreOffice that is already running and from the user's settings. The PDF takes the
    // workbook's base name, so styled.xlsx becomes lo-out/styled.pdf.
    return RunProgram({"soffice", "-env:UserInstallation=file://" + temp.File("lo"), "--headless", "--convert-to",
                       "pdf", "--outdir", temp.File("lo-out"), workbook}) == 0;
}

// The exit code is not checked. When pdftotext fails the text is normally empty, and the callers
// notice that by the pages or words they then miss.
std::string PdfText(const std::string &pdf) {
    std::string text;
    RunProgram({"pdftotext", "-layout", pdf, "-"}, &text);
    return text;
}

// The first and last row label ("R001") on each page of the text.
std::vector<std::pair<std::string, std::string>> RowsPerPage(const std::string &text) {
    // Pages without a label get no entry, so an index here counts the pages with rows and not the
    // pages of the PDF.
    std::vector<std::pair<std::string, std::string>> pages;
    std::stringstream all(text);
    std::string page;
    while (std::getline(all, page, '\f')) {
        std::string first, last;
        // A label is an R with a digit right after it and another two places further on, which
        // keeps other words with an R out. The length test comes first so that page[at + 3]
        // exists. With repeated title rows the first label of each page is "R001", and the last
        // label still shows where the page ends.
        for (size_t at = page.find('R'); at != std::string::npos; at = page.find('R', at + 1))
            if (at + 4 <= page.size() && std::isdigit(static_cast<unsigned char>(page[at + 1])) &&
                std::isdigit(static_cast<unsigned char>(page[at + 3]))) {
                if (first.empty())
                    first = page.substr(at, 4);
                last = page.substr(at, 4);
            }
        if (!first.empty())
            pages.push_back({first, last});
    }
    return pages;
}

// Prints the active sheet from its first page to its last. The printer is shared, so this also
// changes the chosen printer and output file for whatever prints next.
void PrintToPdf(TXlsFile &file, const std::string &pdf) {
    TPrinter &printer = Printer();
    printer.SetSystemPrintersVisible(false);
    printer.SetPrinterIndex(printer.IndexOf("Korvane PDF"));
    printer.SetOutputFileName(pdf);
    TSheetPrintDocument document(file);
    document.BeginPrint("sheet");
    document.PrintSheet(1, -1);
    document.EndPrint();
}

// Share of pixels (0..1) whose colour differs by more than a quarter of the range in a channel.
double DifferenceScore(const QImage &a, const QImage &b) {
    // Just the top left part that both pictures have is compared. A difference in size does not
    // count here, so a caller that cares about it must compare the sizes itself.
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    long differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 64 || std::abs(qGreen(p) - qGreen(q)) > 64 ||
                std::abs(qBlue(p) - qBlue(q)) > 64)
                ++differing;
        }
    // An empty picture scores 1, the worst value, which also avoids a division by zero. For 100 x
    // 50 pixels with 500 differing the score is 0.1.
    return w && h ? double(differing) / (double(w) * h) : 1;
}

// Keeps the pictures where a reader can look at them when KV_KEEP_PICTURES names a folder.
void Keep(const std::string &file, const std::string &name) {
    // Without the variable nothing is copied. The folder must exist already, since copy_file
    // throws when it cannot write; pictures of an earlier run are replaced.
    if (const char *folder = std::getenv("KV_KEEP_PICTURES"))
        std::filesystem::copy_file(file, std::string(folder) + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
}

} // namespace

TEST(SheetRendererPeer, StyledSheetLooksAsLibreOfficePrintsIt) {
    TTempFolder temp;
    QImage picture(96, 64, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0x80, 0x40));
    {
        // The block ends the painter before the picture is saved.
        QPainter p(&picture);
        p.fillRect(20, 16, 56, 32, QColor(0xf0, 0xc0, 0x20));
    }
    ASSERT_TRUE(picture.save(QString::fromStdString(temp.File("pic.png"))));
    const std::string book = temp.File("styled.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/make_styled.py", book, temp.File("pic.png")}), 0);

    TXlsFile file(U16(book));
    TSheetRenderer renderer(file);
    TSheetDrawOptions options;
    options.Gridlines = file.ShowGridLines();
    options.FrozenAt = file.FrozenPanesCell();
    const TXlsCellRange used = TSheetRenderer::UsedRange(file);
    EXPECT_GE(used.Bottom, 22); // the picture reaches below the last cell
    // Counts the calls of the cell hook. It must run once for every cell of the drawn range, blank
    // ones included: 22 rows by 5 columns would make 110 calls.
    int hooked = 0;
    const QImage screen =
        renderer.RenderImage(used, options, 96, 1, [&](int, int, double, double, double, double) { ++hooked; });
    EXPECT_EQ(hooked, used.RowCount() * used.ColCount());
    ASSERT_TRUE(screen.save(QString::fromStdString(temp.File("screen.png"))));
    Keep(temp.File("screen.png"), "styled-screen.png");

    // Both printed at the same resolution: the pages line up where the layouts agree.
    PrintToPdf(file, temp.File("ours.pdf"));
    ASSERT_TRUE(LibreOfficePdf(temp, book));
    // With -singlefile pdftoppm draws the first page alone and adds no page number to the name, so
    // the result is ours.png. Both PDFs are drawn at 96 dots per inch, or the pixels could not be
    // compared.
    ASSERT_EQ(RunProgram({"pdftoppm", "-r", "96", "-png", "-singlefile", temp.File("ours.pdf"), temp.File("ours")}), 0);
    ASSERT_EQ(
        RunProgram({"pdftoppm", "-r", "96", "-png", "-singlefile", temp.File("lo-out/styled.pdf"), temp.File("lo")}),
        0);
    Keep(temp.File("ours.png"), "styled-ours-page.png");
    Keep(temp.File("lo.png"), "styled-libreoffice-page.png");
    const QImage ours(QString::fromStdString(temp.File("ours.png")));
    const QImage lo(QString::fromStdString(temp.File("lo.png")));
    ASSERT_FALSE(ours.isNull());
    ASSERT_FALSE(lo.isNull());
    // Needed beside the score, which looks at the common part of the two pictures and would hide a
    // page of another size.
    EXPECT_EQ(ours.size(), lo.size());
    const double score = DifferenceScore(ours, lo);
    std::printf("pixel difference against LibreOffice: %.4f of the page\n", score);
    // Puts the score into the test's report, so that a slow drift below the bound can still be
    // seen.
    RecordProperty("PixelDifference", std::to_string(score));
    EXPECT_LT(score, 0.25); // a sanity bound: a blank or misplaced page is far above it
}

TEST(SheetRendererPeer, PageBreaksFallWhereLibreOfficeBreaks) {
    // With title rows every later page starts with them and holds fewer rows of its own.
    struct TCase {
        // Kept as text because they are handed to the script as they stand. Empty Titles means
        // that the argument is left out altogether.
        const char *Top, *Bottom, *Titles;
    };
    // The second case has unequal margins, so a mix-up of top and bottom or a layout that assumes
    // equal ones has a chance to show. The third repeats rows 1 and 2 on the later pages.
    for (const TCase c : {TCase{"0.75", "0.75", ""}, TCase{"1.5", "0.4", ""}, TCase{"0.75", "0.75", "$1:$2"}}) {
        SCOPED_TRACE(std::string(c.Top) + " " + c.Bottom + " " + c.Titles);
        TTempFolder temp;
        const std::string book = temp.File("pages.xlsx");
        std::vector<std::string> make = {"/usr/bin/python3", KV_TEST_DATA "/make_pages.py", book, c.Top, c.Bottom};
        if (*c.Titles)
            make.push_back(c.Titles);
        ASSERT_EQ(RunProgram(make), 0);
        ASSERT_TRUE(LibreOfficePdf(temp, book));
        const auto theirs = RowsPerPage(PdfText(temp.File("lo-out/pages.pdf")));
        TXlsFile file(U16(book));
        PrintToPdf(file, temp.File("ours.pdf"));
        const auto ours = RowsPerPage(PdfText(temp.File("ours.pdf")));
        // With a single page there would be no break to compare, and the checks below would prove
        // nothing.
        ASSERT_GT(theirs.size(), 1u);
        EXPECT_EQ(ours, theirs);

        // The same ends become the sheet's page breaks.
        TSheetRenderEngine::Install();
        // The engine has to be installed before this call, which needs it to measure the pages.
        // The last page ends without a break, so 4 pages give 3 breaks.
        const int added = file.InsertAutoPageBreaks(0, 100);
        EXPECT_EQ(added, static_cast<int>(theirs.size()) - 1);
        // The last label of a page names the row that the break follows: "R048" loses its R and
        // becomes row 48. Writing the limit as i + 1 leaves out the last page and avoids
        // subtracting from an unsigned size.
        for (size_t i = 0; i + 1 < theirs.size(); ++i)
            EXPECT_TRUE(file.HasRowPageBreak(std::stoi(theirs[i].second.substr(1))));
        // The engine is installed for the whole program, so it is removed again before the next
        // case or test.
        TRenderEngineFactory::Install(nullptr);
    }
}

TEST(SheetRendererPeer, RowsRepeatedAtTheTopArePrintedOnEveryPageAsLibreOfficePrintsThem) {
    TTempFolder temp;
    const std::string book = temp.File("titles.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/make_pages.py", book, "0.75", "0.75", "$1:$2"}), 0);
    ASSERT_TRUE(LibreOfficePdf(temp, book));
    const std::string theirs = PdfText(temp.File("lo-out/titles.pdf"));
    TXlsFile file(U16(book));
    PrintToPdf(file, temp.File("ours.pdf"));
    const std::string ours = PdfText(temp.File("ours.pdf"));
    // Makes sure that at least one page follows the first, since the repeated rows show their
    // effect there.
    ASSERT_GT(RowsPerPage(theirs).size(), 1u);
    EXPECT_EQ(RowsPerPage(ours), RowsPerPage(theirs));
    // Each page starts with the two title rows; every other row is printed once, in order.
    std::stringstream pages(ours);
    // The first row below the two titles. The counter runs on from page to page, so a row that is
    // lost, doubled or out of order at a break upsets the comparison.
    int next = 3;
    for (std::string page; std::getline(pages, page, '\f');) {
        // Passes over text without labels, such as the piece that may follow the last form feed.
        if (page.find('R') == std::string::npos)
            continue;
        std::stringstream lines(page);
        std::vector<int> rows;
        // With -layout each printed row is a line of its own, so one label is taken per line:
        // "R012" gives 12.
        for (std::string line; std::getline(lines, line);)
            if (size_t at = line.find('R'); at != std::string::npos && at + 4 <= line.size())
                rows.push_back(std::stoi(line.substr(at + 1, 3)));
        // Two titles and at least one row of the page's own. The check has to stop the test,
        // because rows[0] and rows[1] are read next.
        ASSERT_GE(rows.size(), 3u) << page;
        EXPECT_EQ(rows[0], 1) << page;
        EXPECT_EQ(rows[1], 2) << page;
        // EXPECT_EQ evaluates its arguments once, so next moves on by exactly one for each row.
        for (size_t i = 2; i < rows.size(); ++i)
            EXPECT_EQ(rows[i], next++) << page;
    }
    // The counter stands one past the last row printed, so 151 means that rows 3 to 150 all
    // appeared.
    EXPECT_EQ(next, 151);
}

TEST(SheetRendererPeer, ASheetFittedToPagesTallKeepsThatCountWithItsRepeatedRows) {
    // Two page counts make sure that the scale follows the setting and does not fit one count by
    // chance.
    for (const char *tall : {"3", "4"}) {
        SCOPED_TRACE(tall);
        TTempFolder temp;
        const std::string book = temp.File("fit.xlsx");
        // With -c, sys.argv[1] is the workbook and sys.argv[2] the number of pages. The six title
        // rows are printed again on every page after the first, so the scale must leave room for
        // them: 3 pages carry 400 + 2 x 6 = 412 rows and 4 pages carry 418. A scale worked out for
        // 400 rows could run over onto a further page.
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                              "import sys, openpyxl\n"
                              "b = openpyxl.Workbook(); s = b.active\n"
                              "for r in range(1, 401):\n"
                              "    s.cell(r, 1, 'R%03d' % r); s.row_dimensions[r].height = 18\n"
                              "s.print_title_rows = '$1:$6'\n"
                              "s.page_setup.paperSize = s.PAPERSIZE_A4\n"
                              "s.page_setup.fitToWidth = 1; s.page_setup.fitToHeight = int(sys.argv[2])\n"
                              "s.sheet_properties.pageSetUpPr.fitToPage = True\n"
                              "b.save(sys.argv[1])\n",
                              book, tall}),
                  0);
        ASSERT_TRUE(LibreOfficePdf(temp, book));
        TXlsFile file(U16(book));
        PrintToPdf(file, temp.File("ours.pdf"));
        const auto ours = RowsPerPage(PdfText(temp.File("ours.pdf")));
        const auto theirs = RowsPerPage(PdfText(temp.File("lo-out/fit.pdf")));
        // Checks the reference first: if LibreOffice itself missed the requested count, comparing
        // with it would mean little.
        EXPECT_EQ(theirs.size(), size_t(std::stoi(tall)));
        // The number of pages is compared here and not the rows at which they break.
        EXPECT_EQ(ours.size(), theirs.size());
        ASSERT_FALSE(ours.empty());
        // The right number of pages could also come from cutting off the end, so the last row must
        // be there too.
        EXPECT_EQ(ours.back().second, "R400");
    }
}

TEST(SheetRendererPeer, NumbersThatFitTheirColumnArePrintedAsLibreOfficePrintsThem) {
    TTempFolder temp;
    const std::string book = temp.File("numbers.xlsx");
    // Columns of the default width in the default font and in Arial, and one too narrow; 99999.125
    // is too wide for a default column in both, and so are 1/3 and 1234567.891 in General.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\n"
                          "from openpyxl.styles import Font\n"
                          "b = openpyxl.Workbook(); s = b.active\n"
                          "for r, v in enumerate([347.369, 0.5], 1):\n"
                          "    for c, font in enumerate([None, Font(name='Arial', size=10), None], 1):\n"
                          "        cell = s.cell(r, c, v); cell.number_format = '0.000'\n"
                          "        if font: cell.font = font\n"
                          "s['A3'] = 99999.125; s['A3'].number_format = '0.000'\n"
                          "s['A4'] = 1 / 3; s['A5'] = 1234567.891\n"
                          "s.column_dimensions['C'].width = 4\n"
                          "b.save(sys.argv[1])\n",
                          book}),
              0);
    TXlsFile file(U16(book));
    PrintToPdf(file, temp.File("ours.pdf"));
    ASSERT_TRUE(LibreOfficePdf(temp, book));
    const std::string ours = PdfText(temp.File("ours.pdf")), theirs = PdfText(temp.File("lo-out/numbers.pdf"));
    // Counts how often a text occurs. Each search begins one character after the last hit, which
    // ends the loop once nothing more is found.
    const auto count = [](const std::string &text, const std::string &what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    // The counts are compared and not the places, since the two programs may space the text
    // differently. A number shown as hashes in both counts zero on each side and agrees.
    for (const char *number : {"347.369", "0.500", "99999.125"})
        EXPECT_EQ(count(ours, number), count(theirs, number)) << number << "\nours:\n"
                                                              << ours << "\nLibreOffice:\n"
                                                              << theirs;
    // Equal counts would also hold if the number were missing from both. The value stands in three
    // columns, and the narrow one cannot show it, which leaves two.
    EXPECT_EQ(count(theirs, "347.369"), 2u) << theirs;
    // The narrow column and the wide number show hashes in both; General numbers keep fewer
    // digits instead.
    // (each as a run of "#": LibreOffice writes three, the cell's width of them here)
    const auto hashed = [](const std::string &text) {
        // Counts runs of two or more hashes, whatever their length: "### ####" gives 2. After a
        // hit the search resumes at the next character that is not a hash; if there is none, the
        // position is npos and the search from there ends the loop.
        size_t n = 0;
        for (size_t at = text.find("##"); at != std::string::npos;
             at = text.find("##", text.find_first_not_of('#', at)))
            ++n;
        return n;
    };
    EXPECT_EQ(hashed(ours), hashed(theirs)) << ours << theirs;
    // One third in General is cut to the digits that fit, so it must begin with 0.333 and not turn
    // into hashes.
    EXPECT_EQ(count(ours, "0.333"), 1u) << ours;
}

namespace {

// Share of pixels in the rectangle that are not white.
double InkIn(const QImage &image, const QRect &box) {
    // The loops are held inside the picture, so a box that reaches over the edge is measured by
    // its inner part. Any channel below 230 makes a pixel ink, which includes the light grey of a
    // frame: 0xd9 is 217. A box with no pixels in the picture gives 0.
    long ink = 0, all = 0;
    for (int y = std::max(0, box.top()); y <= std::min(image.height() - 1, box.bottom()); ++y)
        for (int x = std::max(0, box.left()); x <= std::min(image.width() - 1, box.right()); ++x, ++all)
            if (qRed(image.pixel(x, y)) < 230 || qGreen(image.pixel(x, y)) < 230 || qBlue(image.pixel(x, y)) < 230)
                ++ink;
    return all ? double(ink) / double(all) : 0;
}

// Pixels near the colour.
long InkOf(const QImage &image, QRgb colour) {
    // All three channels must be within 40 of the colour, so slightly blended pixels still count
    // while white and the other series' colour do not. The true or false result is added as 1 or
    // 0.
    long ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            ink += std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40 &&
                   std::abs(qBlue(p) - qBlue(colour)) < 40;
        }
    return ink;
}

// Heights in pixels of the runs of one colour crossing the row just above the category axis,
// left to right: the bars of that series.
std::vector<int> BarHeights(const QImage &image, QRgb colour, const QRect &box) {
    auto near = [&](QRgb p) {
        return std::abs(qRed(p) - qRed(colour)) < 24 && std::abs(qGreen(p) - qGreen(colour)) < 24 &&
               std::abs(qBlue(p) - qBlue(colour)) < 24;
    };
    // The lowest row of the box that holds the colour is the bars' foot.
    int foot = -1;
    // Searches upwards from the bottom of the box. The break leaves the inner loop, and foot < 0
    // in the outer condition then ends the search. Anything of this colour lower than the bars,
    // such as a legend key, would be taken for their foot, so the box must hold none.
    for (int y = box.bottom(); y >= box.top() && foot < 0; --y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (near(image.pixel(x, y))) {
                foot = y;
                break;
            }
    std::vector<int> heights;
    // The colour does not occur in the box. Callers check the number of bars before they index the
    // result.
    if (foot < 0)
        return heights;
    for (int x = box.left(); x <= box.right(); ++x) {
        // Goes on at the first pixel of a run and passes over the rest. Two bars of this colour
        // that touch would count as one.
        if (!near(image.pixel(x, foot)) || (x > box.left() && near(image.pixel(x - 1, foot))))
            continue;
        // The middle of the run measures the bar.
        int end = x;
        while (end + 1 <= box.right() && near(image.pixel(end + 1, foot)))
            ++end;
        const int middle = (x + end) / 2;
        int top = foot;
        // Climbs while the colour lasts. With the foot at row 179 and the top at row 100 the
        // height is 179 - 100 + 1 = 80, both end rows included.
        while (top - 1 >= box.top() && near(image.pixel(middle, top - 1)))
            --top;
        heights.push_back(foot - top + 1);
        // Continues after this bar, so it is not measured a second time.
        x = end;
    }
    return heights;
}

// The frames of the charts on a page, top to bottom: rectangles whose top edge is a long run of
// the frame's light grey.
std::vector<QRect> ChartFrames(const QImage &page) {
    // Points outside the picture are not grey, so the runs below stop at its edges without tests
    // of their own. A channel may differ from 0xd9 by up to 23, which accepts 194 to 240 and
    // leaves white, at 255, out.
    auto grey = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= page.width() || y >= page.height())
            return false;
        const QRgb p = page.pixel(x, y);
        return std::abs(qRed(p) - 0xd9) < 24 && std::abs(qGreen(p) - 0xd9) < 24 && std::abs(qBlue(p) - 0xd9) < 24;
    };
    std::vector<QRect> frames;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (!grey(x, y))
                continue;
            int end = x;
            while (grey(end + 1, y))
                ++end;
            // Follows the left edge down from the corner. A grid line inside a chart is as long as
            // a frame's top but has no such edge at its left end, so it falls short of the height
            // asked for below.
            int bottom = y;
            while (grey(x, bottom + 1))
                ++bottom;
            // The pixel above must not be grey, so a line two pixels thick gives one frame and not
            // two. The rows are scanned from the top, which puts the frames in order; frames that
            // start on the same row go from left to right.
            if (end - x >= 150 && bottom - y >= 100 && !grey(x, y - 1))
                frames.push_back(QRect(QPoint(x, y), QPoint(end, bottom)));
            // Jumps to the end of the run, so that the same edge is not tried again from each of
            // its pixels.
            x = end;
        }
    return frames;
}

} // namespace

TEST(SheetRendererPeer, ChartsLookAsLibreOfficePrintsThem) {
    TTempFolder temp;
    const std::string book = temp.File("charts.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/make_charts.py", book}), 0);
    TXlsFile file(U16(book));
    PrintToPdf(file, temp.File("ours.pdf"));
    ASSERT_TRUE(LibreOfficePdf(temp, book));
    ASSERT_EQ(RunProgram({"pdftoppm", "-r", "96", "-png", "-singlefile", temp.File("ours.pdf"), temp.File("ours")}), 0);
    ASSERT_EQ(
        RunProgram({"pdftoppm", "-r", "96", "-png", "-singlefile", temp.File("lo-out/charts.pdf"), temp.File("lo")}),
        0);
    Keep(temp.File("ours.png"), "charts-ours-page.png");
    Keep(temp.File("lo.png"), "charts-libreoffice-page.png");
    const QImage ours(QString::fromStdString(temp.File("ours.png")));
    const QImage lo(QString::fromStdString(temp.File("lo.png")));
    ASSERT_FALSE(ours.isNull());
    ASSERT_FALSE(lo.isNull());
    // Both pages show both charts at the anchors' size; the cells beside them may differ in width.
    const std::vector<QRect> frames = ChartFrames(ours), theirs = ChartFrames(lo);
    // Both counts must be right before going on, because the loops below pair the frames by index.
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_EQ(theirs.size(), 2u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_NEAR(frames[i].width(), theirs[i].width(), 3);
        EXPECT_NEAR(frames[i].height(), theirs[i].height(), 3);
        // The box is drawn in by 8 pixels on each side, so the frame's own line does not count and
        // an empty chart shows no ink.
        EXPECT_GT(InkIn(ours, frames[i].adjusted(8, 8, -8, -8)), 0.05);
    }
    // The column chart's first series: 10, 20, 40, 80, 60, 30 from the cells.
    const std::vector<int> bars = BarHeights(ours, qRgb(0x4f, 0x81, 0xbd), frames[0]);
    ASSERT_EQ(bars.size(), 6u);
    // Pixels for one unit of the data, taken from the tallest bar. If that bar is 160 pixels high,
    // a unit is 2 and the first bar should be 20, give or take 2. This holds when the axis starts
    // at zero; from another start the bars would not be in proportion to the values.
    const double unit = bars[3] / 80.0;
    const double expected[] = {10, 20, 40, 80, 60, 30};
    for (std::size_t i = 0; i < bars.size(); ++i)
        EXPECT_NEAR(bars[i], expected[i] * unit, 2.0) << "bar " << i;
    // Each chart against LibreOffice's, frame on frame: the ink of each series' colour (bars and
    // lines of the same data at a like size), and the pictures at a sixteenth of their size, so that
    // a label a few pixels away counts little, where an empty frame (a missing chart) scores 1.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const QImage a = ours.copy(frames[i]), b = lo.copy(theirs[i]);
        for (const QRgb colour : {qRgb(0x4f, 0x81, 0xbd), qRgb(0xc0, 0x50, 0x4d)}) {
            // The lower limit of 1 avoids a division by zero when LibreOffice's chart has none of
            // the colour; the ratio is then too high and the check fails unless ours has next to
            // none. With 900 pixels against 1000 the ratio is 0.9.
            const double ratio = double(InkOf(a, colour)) / double(std::max<long>(1, InkOf(b, colour)));
            EXPECT_GT(ratio, 0.7) << "chart " << i + 1;
            EXPECT_LT(ratio, 1.4) << "chart " << i + 1;
        }
        // Both pictures are brought to this one size, although the frames may differ by a few
        // pixels, so that they can be compared point by point. A frame of 480 x 288 becomes 30 x
        // 18.
        const QSize small = frames[i].size() / 16;
        const QImage sa = a.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage sb = b.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double apart = 0, missing = 0;
        for (int y = 0; y < small.height(); ++y)
            for (int x = 0; x < small.width(); ++x) {
                // Both sums run over the same points. A point of grey 175 here and 155 in
                // LibreOffice's picture adds 20 to apart and 100 to missing, a score of 0.2. If
                // LibreOffice's picture is white throughout, missing is 0 and the score is set to
                // 1, which fails the check.
                apart += std::abs(qGray(sa.pixel(x, y)) - qGray(sb.pixel(x, y)));
                missing += 255 - qGray(sb.pixel(x, y));
            }
        const double score = missing > 0 ? apart / missing : 1;
        std::printf("chart %zu: difference against LibreOffice: %.3f of a missing chart's\n", i + 1, score);
        RecordProperty("ChartDifference" + std::to_string(i + 1), std::to_string(score));
        EXPECT_LT(score, 0.8);
    }
}

TEST(SheetRendererPeer, EveryChartKindIsDrawnOrSaysItIsNot) {
    TTempFolder temp;
    const std::string book = temp.File("kinds.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/make_chart_kinds.py", book}), 0);
    TXlsFile file(U16(book));
    PrintToPdf(file, temp.File("ours.pdf"));
    ASSERT_TRUE(LibreOfficePdf(temp, book));
    ASSERT_EQ(RunProgram({"pdftoppm", "-r", "96", "-png", "-singlefile", temp.File("ours.pdf"), temp.File("ours")}), 0);
    // LibreOffice's page is drawn here so that Keep can store it for the eye; the checks below
    // look at our page.
    ASSERT_EQ(
        RunProgram({"pdftoppm", "-r", "96", "-png", "-singlefile", temp.File("lo-out/kinds.pdf"), temp.File("lo")}), 0);
    Keep(temp.File("ours.png"), "kinds-ours-page.png");
    Keep(temp.File("lo.png"), "kinds-libreoffice-page.png");
    const QImage ours(QString::fromStdString(temp.File("ours.png")));
    const std::vector<QRect> frames = ChartFrames(ours);
    // Six kinds are recognised by their titles below and the seventh by its message, but all seven
    // must have a frame.
    ASSERT_EQ(frames.size(), 7u);
    for (const QRect &frame : frames)
        EXPECT_GT(InkIn(ours, frame.adjusted(8, 8, -8, -8)), 0.02);
    const std::string text = PdfText(temp.File("ours.pdf"));
    // The kind that is not drawn must say so in words, and that text also gives its frame the ink
    // asked for above.
    EXPECT_NE(text.find("Chart kind not drawn: radar"), std::string::npos) << text;
    for (const char *title : {"Stacked", "Bars", "Area", "Pie", "Doughnut", "Scatter"})
        EXPECT_NE(text.find(title), std::string::npos) << title;
}

TEST(SheetRendererPeer, BinaryChartsAreDrawnFromTheirRecords) {
    TTempFolder temp;
    const std::string book = temp.File("charts.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/make_charts.py", book}), 0);
    // LibreOffice writes the binary workbook with the charts as chart substreams.
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + temp.File("lo"), "--headless", "--convert-to",
                          "xls", "--outdir", temp.File("xls"), book}),
              0);
    const std::string xls = temp.File("xls/charts.xls");
    TXlsFile file(U16(xls));
    // Checked before printing, so that charts lost in reading are told apart from charts that are
    // badly drawn.
    ASSERT_EQ(file.ActiveSheetChartCount(), 2);
    PrintToPdf(file, temp.File("ours.pdf"));
    // Converts the binary workbook and not the first one, so the two printed pages come from the
    // same input.
    ASSERT_TRUE(LibreOfficePdf(temp, xls));
    ASSERT_EQ(RunProgram({"pdftoppm", "-r", "96", "-png", "-singlefile", temp.File("ours.pdf"), temp.File("ours")}), 0);
    ASSERT_EQ(
        RunProgram({"pdftoppm", "-r", "96", "-png", "-singlefile", temp.File("lo-out/charts.pdf"), temp.File("lo")}),
        0);
    Keep(temp.File("ours.png"), "charts-xls-ours-page.png");
    Keep(temp.File("lo.png"), "charts-xls-libreoffice-page.png");
    const QImage ours(QString::fromStdString(temp.File("ours.png")));
    const std::vector<QRect> frames = ChartFrames(ours);
    ASSERT_EQ(frames.size(), 2u);
    // The same data and series colour as in the workbook the binary file was made from, so the
    // bars must come out in the same proportions after the change of format.
    const std::vector<int> bars = BarHeights(ours, qRgb(0x4f, 0x81, 0xbd), frames[0]);
    ASSERT_EQ(bars.size(), 6u);
    // The tallest bar again sets the scale, so the check does not depend on the size at which the
    // chart is printed.
    const double unit = bars[3] / 80.0;
    const double expected[] = {10, 20, 40, 80, 60, 30};
    for (std::size_t i = 0; i < bars.size(); ++i)
        EXPECT_NEAR(bars[i], expected[i] * unit, 2.0) << "bar " << i;
    const std::string text = PdfText(temp.File("ours.pdf"));
    // Titles and names are looked up as text in the PDF, which shows that they were read from the
    // file and written as characters and not as a picture.
    for (const char *shown : {"Levels", "Trend", "Tank1", "Tank2", "Hour"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown;
}

TEST(SheetRendererPeer, ChartSheetFillsItsPage) {
    TTempFolder temp;
    const std::string book = temp.File("sheet.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/make_chart_sheet.py", book}), 0);
    TXlsFile file(U16(book));
    // PrintToPdf prints the active sheet, so the chart sheet has to be made active first.
    file.SetActiveSheet(2);
    ASSERT_EQ(file.ActiveSheetKind(), skChart);
    PrintToPdf(file, temp.File("ours.pdf"));
    ASSERT_EQ(RunProgram({"pdftoppm", "-r", "96", "-png", "-singlefile", temp.File("ours.pdf"), temp.File("ours")}), 0);
    Keep(temp.File("ours.png"), "chart-sheet-ours-page.png");
    const QImage ours(QString::fromStdString(temp.File("ours.png")));
    const std::vector<QRect> frames = ChartFrames(ours);
    // A chart sheet holds one chart, and the size checks below read its frame.
    ASSERT_EQ(frames.size(), 1u);
    // Within the margins, most of the page.
    EXPECT_GT(frames[0].width(), ours.width() * 0.7);
    EXPECT_GT(frames[0].height(), ours.height() * 0.7);
    const std::vector<int> bars = BarHeights(ours, qRgb(0x4f, 0x81, 0xbd), frames[0]);
    ASSERT_EQ(bars.size(), 3u);
    // The middle bar should be four times the first and twice the last, as with heights 50, 200
    // and 100. Multiplying the short bar also multiplies its rounding: one pixel too many in the
    // first becomes 4, which the tolerance still allows.
    EXPECT_NEAR(bars[0] * 4.0, bars[1], 4);
    EXPECT_NEAR(bars[2] * 2.0, bars[1], 4);
    EXPECT_NE(PdfText(temp.File("ours.pdf")).find("Levels"), std::string::npos);
}
