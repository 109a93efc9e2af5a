// The renderer against LibreOffice on the same workbooks: pictures of the sheet compared by eye
// and by a pixel-difference score, and the page breaks of a long sheet.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/print/Printer.h"
#include "sheet/model/values/PaperSizes.h"
#include "sheet/report/view/SheetPages.h"
#include "sheet/report/view/SheetPrintDocument.h"
#include "sheet/report/view/SheetRenderEngine.h"
#include "sheet/report/view/SheetRenderer.h"
#include "sheet/file/XlsFile.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

std::u16string U16(const std::string &s) {
    return QString::fromStdString(s).toStdU16String();
}

bool LibreOfficePdf(const TTempFolder &temp, const std::string &workbook) {
    return RunProgram({"soffice", "-env:UserInstallation=file://" + temp.File("lo"), "--headless", "--convert-to",
                       "pdf", "--outdir", temp.File("lo-out"), workbook}) == 0;
}

std::string PdfText(const std::string &pdf) {
    std::string text;
    RunProgram({"pdftotext", "-layout", pdf, "-"}, &text);
    return text;
}

// The first and last row label ("R001") on each page of the text.
std::vector<std::pair<std::string, std::string>> RowsPerPage(const std::string &text) {
    std::vector<std::pair<std::string, std::string>> pages;
    std::stringstream all(text);
    std::string page;
    while (std::getline(all, page, '\f')) {
        std::string first, last;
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
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    long differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 64 || std::abs(qGreen(p) - qGreen(q)) > 64 ||
                std::abs(qBlue(p) - qBlue(q)) > 64)
                ++differing;
        }
    return w && h ? double(differing) / (double(w) * h) : 1;
}

// Keeps the pictures where a reader can look at them when KV_KEEP_PICTURES names a folder.
void Keep(const std::string &file, const std::string &name) {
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
    int hooked = 0;
    const QImage screen = renderer.RenderImage(used, options, 96, 1, [&](int, int, double, double, double, double) { ++hooked; });
    EXPECT_EQ(hooked, used.RowCount() * used.ColCount());
    ASSERT_TRUE(screen.save(QString::fromStdString(temp.File("screen.png"))));
    Keep(temp.File("screen.png"), "styled-screen.png");

    // Both printed at the same resolution: the pages line up where the layouts agree.
    PrintToPdf(file, temp.File("ours.pdf"));
    ASSERT_TRUE(LibreOfficePdf(temp, book));
    ASSERT_EQ(RunProgram({"pdftoppm", "-r", "96", "-png", "-singlefile", temp.File("ours.pdf"), temp.File("ours")}), 0);
    ASSERT_EQ(RunProgram({"pdftoppm", "-r", "96", "-png", "-singlefile", temp.File("lo-out/styled.pdf"), temp.File("lo")}), 0);
    Keep(temp.File("ours.png"), "styled-ours-page.png");
    Keep(temp.File("lo.png"), "styled-libreoffice-page.png");
    const QImage ours(QString::fromStdString(temp.File("ours.png")));
    const QImage lo(QString::fromStdString(temp.File("lo.png")));
    ASSERT_FALSE(ours.isNull());
    ASSERT_FALSE(lo.isNull());
    EXPECT_EQ(ours.size(), lo.size());
    const double score = DifferenceScore(ours, lo);
    std::printf("pixel difference against LibreOffice: %.4f of the page\n", score);
    RecordProperty("PixelDifference", std::to_string(score));
    EXPECT_LT(score, 0.25); // a sanity bound: a blank or misplaced page is far above it
}

TEST(SheetRendererPeer, PageBreaksFallWhereLibreOfficeBreaks) {
    struct TCase {
        const char *Top, *Bottom;
    };
    for (const TCase c : {TCase{"0.75", "0.75"}, TCase{"1.5", "0.4"}}) {
        SCOPED_TRACE(std::string(c.Top) + " " + c.Bottom);
        TTempFolder temp;
        const std::string book = temp.File("pages.xlsx");
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/make_pages.py", book, c.Top, c.Bottom}), 0);
        ASSERT_TRUE(LibreOfficePdf(temp, book));
        const auto theirs = RowsPerPage(PdfText(temp.File("lo-out/pages.pdf")));
        TXlsFile file(U16(book));
        PrintToPdf(file, temp.File("ours.pdf"));
        const auto ours = RowsPerPage(PdfText(temp.File("ours.pdf")));
        ASSERT_GT(theirs.size(), 1u);
        EXPECT_EQ(ours, theirs);

        // The same ends become the sheet's page breaks.
        TSheetRenderEngine::Install();
        const int added = file.InsertAutoPageBreaks(0, 100);
        EXPECT_EQ(added, static_cast<int>(theirs.size()) - 1);
        for (size_t i = 0; i + 1 < theirs.size(); ++i)
            EXPECT_TRUE(file.HasRowPageBreak(std::stoi(theirs[i].second.substr(1))));
        TRenderEngineFactory::Install(nullptr);
    }
}

TEST(SheetRendererPeer, NumbersThatFitTheirColumnArePrintedAsLibreOfficePrintsThem) {
    TTempFolder temp;
    const std::string book = temp.File("numbers.xlsx");
    // Columns of the default width in the default font and in Arial, and one too narrow; 99999.125
    // is too wide for a default column in both.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\n"
                          "from openpyxl.styles import Font\n"
                          "b = openpyxl.Workbook(); s = b.active\n"
                          "for r, v in enumerate([347.369, 0.5], 1):\n"
                          "    for c, font in enumerate([None, Font(name='Arial', size=10), None], 1):\n"
                          "        cell = s.cell(r, c, v); cell.number_format = '0.000'\n"
                          "        if font: cell.font = font\n"
                          "s['A3'] = 99999.125; s['A3'].number_format = '0.000'\n"
                          "s.column_dimensions['C'].width = 4\n"
                          "b.save(sys.argv[1])\n",
                          book}),
              0);
    TXlsFile file(U16(book));
    PrintToPdf(file, temp.File("ours.pdf"));
    ASSERT_TRUE(LibreOfficePdf(temp, book));
    const std::string ours = PdfText(temp.File("ours.pdf")), theirs = PdfText(temp.File("lo-out/numbers.pdf"));
    const auto count = [](const std::string &text, const std::string &what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    for (const char *number : {"347.369", "0.500", "99999.125"})
        EXPECT_EQ(count(ours, number), count(theirs, number)) << number << "\nours:\n"
                                                              << ours << "\nLibreOffice:\n"
                                                              << theirs;
    EXPECT_EQ(count(theirs, "347.369"), 2u) << theirs;
    // The narrow column and the wide number show hashes in both.
    EXPECT_EQ(count(ours, "##"), count(theirs, "##")) << ours << theirs;
}
