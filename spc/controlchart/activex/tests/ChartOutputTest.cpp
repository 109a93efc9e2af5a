// The chart page out of the control through its members: image files by extension, the form
// picture, the clipboard at a size, the printed PDF and the spreadsheet export.
#include "ChartControlFixture.h"
#include "platform/print/Printer.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Clipboard.h"
#include "spc/controlchart/activex/KSPCCChartX.h"
#include "platform/ui/DialogDriver.h"
#include "spc/charts/common/ChartWorkbook.h"
#include "testing/TempFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// Drives the control's output members by name through Invoke and checks what comes out: files on
// disk, the clipboard, a printed PDF and spreadsheet calls. The fixture loads five readings of
// three values, one minute apart, and the tests work from that data, so the expected columns and
// picture sizes trace back to it. Results are read back by other programs as well as by Qt:
// Pillow, the PDF tools, openpyxl and LibreOffice. Spreadsheet output goes through a sink made by
// a factory on the chart, which a test replaces before it runs the export.
std::string Head(const std::string &path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    // Cut to the bytes really read: a missing or short file gives a shorter string, so a signature
    // check fails instead of comparing padding.
    s.resize(static_cast<size_t>(in.gcount()));
    return s;
}

// What the export asked of the spreadsheet, call by call.
struct TRecordingSheet : TSpreadsheetSink {
    // Both pointers refer to variables of the test, which must outlive the sink. The log therefore
    // survives the sink and can be read after the export.
    std::vector<std::string> *Log;
    QImage *Picture;
    explicit TRecordingSheet(std::vector<std::string> &log, QImage &picture) : Log(&log), Picture(&picture) {}
    void EnsureWorkbook() override { Log->push_back("workbook"); }
    void SelectCell(int row, int col) override {
        // Rows and columns count from 1, so row 1, column 8 is logged as "select H1".
        Log->push_back("select " + SpreadsheetColumnName(col) + std::to_string(row));
    }
    void PasteText(const std::string &text) override { Log->push_back("text " + text); }
    void PastePicture(const QImage &picture, double w, double h, int top) override {
        *Picture = picture;
        // std::to_string writes a double with six decimals, so a scale of 1 appears as "1.000000"
        // in the expected log.
        Log->push_back("picture " + std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(top));
    }
};

class ChartOutput : public TChartControlTest {
protected:
    void SetUp() override {
        TChartControlTest::SetUp();
        const TDateTime t0 = EncodeDate(2026, 12, 19) + EncodeTime(8, 0, 0);
        // One string is one group of three values. The second gives the mean 30.5 / 3 =
        // 10.1666666666667 and the range 12 - 8 = 4 that the spreadsheet tests expect; changing a
        // value here changes their columns.
        const char *texts[] = {"10,11,9", "10.5,12,8", "11,10,9", "9,10,11.25", "10,10,10"};
        for (int i = 0; i < 5; ++i) {
            // Times count in days, so i / 1440.0 steps by one minute: 08:00 to 08:04.
            std::vector<TVariant> args{TVariant(TVarDate{t0 + i / 1440.0}), TVariant(std::string(texts[i])),
                                       TVariant(int32_t(0)), TVariant(int32_t(0))};
            // A fatal failure in SetUp keeps the test body from running, so no test works on
            // partly loaded data.
            ASSERT_TRUE(chart->Invoke("AddData", DISPATCH_METHOD, args).Ok());
        }
        chart->Call("TitleName", std::string("出力テスト"));
    }
    // Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. After a
    // failed call the test goes on, with the member's name and error description in the message.
    TInvokeResult Run(const std::string &name, std::vector<TVariant> args) {
        TInvokeResult r = chart->Invoke(name, DISPATCH_METHOD, args);
        EXPECT_TRUE(r.Ok()) << name << ": " << r.Description;
        return r;
    }
};

TEST_F(ChartOutput, ImageFilesByExtension) {
    struct TCase {
        const char *Name;
        std::string Magic;
        const char *Format;
    };
    // The extension picks the format whatever its case; an unknown one (f.txt) or none at all (g)
    // gives a BMP.
    const TCase cases[] = {
        {"a.png", "\x89PNG", "PNG"}, {"b.PNG", "\x89PNG", "PNG"},    {"c.jpg", "\xFF\xD8\xFF", "JPEG"},
        {"d.JPEG", "\xFF\xD8\xFF", "JPEG"}, {"e.gif", "GIF89a", "GIF"}, {"f.txt", "BM", "BMP"},
        {"g", "BM", "BMP"},          {"h.bmp", "BM", "BMP"},
    };
    const QImage page = Chart().FBitmap.Image();
    for (const TCase &k : cases) {
        const std::string path = folder.File(k.Name);
        Run("SaveToBitmap", {TVariant(path)});
        EXPECT_EQ(Head(path, k.Magic.size()), k.Magic) << k.Name;
        QImage back;
        // The format is named here because f.txt and g have no extension that tells it.
        ASSERT_TRUE(back.load(QString::fromStdString(path), k.Format)) << k.Name;
        EXPECT_EQ(back.size(), page.size()) << k.Name;
    }
    // The BMP is 8 bits per pixel and the same picture as the PNG and the GIF.
    EXPECT_EQ(static_cast<unsigned char>(Head(folder.File("f.txt"), 30)[28]), 8);
    QImage png(QString::fromStdString(folder.File("a.png"))), gif(QString::fromStdString(folder.File("e.gif")), "GIF");
    QImage bmp(QString::fromStdString(folder.File("h.bmp")), "BMP");
    // Images with a palette and without store pixels differently; converting both to RGB32
    // compares the colours themselves.
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), gif.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), bmp.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(Head(folder.File("a.png"), 64), Head(folder.File("b.PNG"), 64));
    // GIF read back by an independent decoder.
    std::string out;
    // With -c the first extra argument is sys.argv[1]. Pillow opens files lazily, so load() is
    // what forces the whole picture to be decoded.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys\nfrom PIL import Image\nim=Image.open(sys.argv[1]);im.load();print(im.size)",
                          folder.File("e.gif")},
                         &out),
              0);
    EXPECT_EQ(out, "(" + std::to_string(page.width()) + ", " + std::to_string(page.height()) + ")\n");

    // The folder "none" is not created, so the write must fail, and the error must name the path.
    std::vector<TVariant> badPath{TVariant(folder.File("none/x.png"))};
    TInvokeResult bad = chart->Invoke("SaveToBitmap", DISPATCH_METHOD, badPath);
    EXPECT_FALSE(bad.Ok());
    EXPECT_NE(bad.Description.find("none/x.png"), std::string::npos);
}

TEST_F(ChartOutput, FormPictureLessTheToolbar) {
    TControlChart &c = Chart();
    c.show();
    // Lets the pending show and layout events run, so that the heights compared below are the
    // settled ones.
    QApplication::processEvents();
    Run("SaveToBitmap2", {TVariant(folder.File("form.png"))});
    QImage with(QString::fromStdString(folder.File("form.png")));
    EXPECT_EQ(with.height(), c.height() - c.ButtonPanel->height());
    // With the buttons hidden there is nothing to leave out, and the picture must have the full
    // height of the control.
    c.VisibleButtonList(false);
    QApplication::processEvents();
    Run("SaveToBitmap2", {TVariant(folder.File("full.png"))});
    QImage without(QString::fromStdString(folder.File("full.png")));
    EXPECT_EQ(without.height(), c.height());
    EXPECT_EQ(without.width(), c.width());
}

TEST_F(ChartOutput, ClipAtASizeKeepsThePageColour) {
    TControlChart &c = Chart();
    // A colour unlike the one passed to ChartClip, so the check below can tell whether the page's
    // own colour was put back.
    c.FFormColor = 0x00C0FF;
    const QSize page(c.FBitmap.Width(), c.FBitmap.Height());
    // The height comes first, then the width: 300, 500 must give a picture 500 wide and 300 high.
    Run("ChartClip", {TVariant(int32_t(300)), TVariant(int32_t(500)), TVariant(int32_t(0xFF0000))});
    const QImage clip = QGuiApplication::clipboard()->image();
    ASSERT_EQ(clip.size(), QSize(500, 300));
    EXPECT_EQ(clip.pixel(2, 2), qRgb(0, 0, 255)); // the colour given (blue-green-red 0xFF0000)
    EXPECT_EQ(c.FFormColor, 0x00C0FF);
    EXPECT_EQ(QSize(c.FBitmap.Width(), c.FBitmap.Height()), page);
}

TEST_F(ChartOutput, PrintedPageIsTheChartInLandscape) {
    TPrinter &printer = TPrinter::Instance();
    TPrinterInfo writer;
    writer.Name = "Korvane PDF";
    writer.Papers = TPrinterInfo::StandardPapers();
    printer.SetSystemPrintersVisible(false);
    printer.AddPdfPrinter(writer);
    // The index can be looked up only after the printer has been added.
    printer.SetPrinterIndex(printer.IndexOf(writer.Name));
    const std::string pdf = folder.File("chart.pdf");
    printer.SetOutputFileName(pdf);
    Run("BitmapHardCopy", {});
    // The printer is one shared instance, so the file name would otherwise stay set for a later
    // print.
    printer.SetOutputFileName("");
    std::string info;
    ASSERT_EQ(RunProgram({"pdfinfo", pdf}, &info), 0);
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    const size_t size = info.find("Page size:");
    ASSERT_NE(size, std::string::npos);
    double w = 0, h = 0;
    ASSERT_EQ(std::sscanf(info.c_str() + size, "Page size: %lf x %lf", &w, &h), 2);
    EXPECT_GT(w, h);
    // With -singlefile the output is exactly page.png, with no page number added to the name.
    ASSERT_EQ(RunProgram({"pdftoppm", "-r", "30", "-png", "-singlefile", pdf, folder.File("page")}), 0);
    QImage page(QString::fromStdString(folder.File("page.png")));
    ASSERT_FALSE(page.isNull());
    // Seven printer pixels a page pixel across and eight down: the extent of what is not white
    // has the page bitmap's aspect times 7/8.
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GT(right, left);
    const double aspect = double(right - left + 1) / (bottom - top + 1);
    // A page bitmap of 800 by 600, for example, should print at 5600 / 4800 = 1.167. The tolerance
    // takes up the rounding to whole pixels at 30 dpi.
    EXPECT_NEAR(aspect, 7.0 * Chart().FBitmap.Width() / (8.0 * Chart().FBitmap.Height()), 0.08);
}

TEST_F(ChartOutput, SpreadsheetColumnsAndPicture) {
    std::vector<std::string> log;
    QImage picture;
    // The factory holds log and picture by reference, so each sink it makes appends to the same
    // log.
    Chart().SpreadsheetSink = [&] { return std::make_unique<TRecordingSheet>(log, picture); };
    // Index 2 is the second value of a group: its heading in column E becomes this name, while
    // Data1 and Data3 keep theirs.
    Chart().FDataName[2] = "幅";
    Chart().FileLoad(Chart().FMaxTime);
    Run("BitmapCopy", {});
    // Each column is a select followed by one text, with rows parted by CR LF and none after the
    // last. Column G stays empty between the data and the picture at H1.
    const std::vector<std::string> expected = {
        "workbook",
        "select A1",
        "text Sampling Time\r\n2026/12/19 08:00:00\r\n2026/12/19 08:01:00\r\n2026/12/19 08:02:00\r\n"
        "2026/12/19 08:03:00\r\n2026/12/19 08:04:00",
        "select B1",
        "text Xbar\r\n10\r\n10.1666666666667\r\n10\r\n10.0833333333333\r\n10",
        "select C1",
        "text R\r\n2\r\n4\r\n2\r\n2.25\r\n0",
        "select D1",
        "text Data1\r\n10\r\n10.5\r\n11\r\n9\r\n10",
        "select E1",
        "text 幅\r\n11\r\n12\r\n10\r\n10\r\n10",
        "select F1",
        "text Data3\r\n9\r\n8\r\n9\r\n11.25\r\n10",
        "select H1",
        "picture 1.000000 1.000000 10",
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(picture.size(), QSize(Chart().FBitmap.Width(), Chart().FBitmap.Height()));

    // The histogram page has no Xbar and R/S columns.
    log.clear();
    Chart().FVisibleGrap = KGrapHisto;
    Run("BitmapCopy", {});
    // Entries 0 to 2 are the workbook and the time column, so 3 and 4 belong to column B, which
    // now holds the first data value.
    EXPECT_EQ(log[3], "select B1");
    EXPECT_EQ(log[4].substr(0, 10), "text Data1");

    // Without a sink of the host's the export becomes a workbook file the user names; a
    // cancelled file dialog is no failure.
    Chart().SpreadsheetSink = nullptr;
    const std::string named = folder.File("named.xlsx");
    // Answers the dialog of the first export. The second export has no name chosen for it and is
    // the cancelled case.
    TDialogDriver::ChooseFile(named);
    ASSERT_TRUE(chart->Invoke("BitmapCopy", DISPATCH_METHOD).Ok());
    EXPECT_TRUE(std::ifstream(named).good());
    EXPECT_TRUE(chart->Invoke("BitmapCopy", DISPATCH_METHOD).Ok());
}

// The export saved as a workbook by the suite's own package writer, read by the real peers.
TEST_F(ChartOutput, SpreadsheetWorkbookReadByOpenpyxlAndLibreOffice) {
    const std::string book = folder.File("chart.xlsx");
    Chart().FaccCnt = 0;
    Chart().SpreadsheetSink = [&] { return std::make_unique<TChartWorkbookSink>(book); };
    // The workbook must be complete on disk when this returns, since Python opens it next.
    Run("BitmapCopy", {});
    // openpyxl anchors count from 0, so column 7, row 0 is cell H1.
    const std::string py = "import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\nws = wb.active\n"
                           "for row in ws.iter_rows(values_only=True):\n    print(row)\n"
                           "img = ws._images[0]\nprint(len(ws._images), img.anchor._from.col, img.anchor._from.row,"
                           " img.width, img.height)\n";
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", py, book}, &out), 0) << out;
    const std::string w = std::to_string(Chart().FBitmap.Width()), h = std::to_string(Chart().FBitmap.Height());
    // Times come back as quoted strings but values as plain numbers, which shows that the numeric
    // text was stored as numbers.
    EXPECT_EQ(out, "('Sampling Time', 'Xbar', 'R', 'Data1', 'Data2', 'Data3')\n"
                   "('2026/12/19 08:00:00', 10, 2, 10, 11, 9)\n"
                   "('2026/12/19 08:01:00', 10.1666666666667, 4, 10.5, 12, 8)\n"
                   "('2026/12/19 08:02:00', 10, 2, 11, 10, 9)\n"
                   "('2026/12/19 08:03:00', 10.0833333333333, 2.25, 9, 10, 11.25)\n"
                   "('2026/12/19 08:04:00', 10, 0, 10, 10, 10)\n"
                   "1 7 0 " + w + " " + h + "\n");

    const std::string lo = folder.File("lo");
    // HOME and the profile lie in the test's folder, which keeps the user's own LibreOffice
    // settings out of the run. The filter numbers are a comma (44), a double quote (34) and UTF-8
    // (76).
    ASSERT_EQ(RunProgram({"/usr/bin/env", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "HOME=" + lo, "/usr/bin/soffice",
                          "-env:UserInstallation=file://" + lo + "/profile", "--headless", "--norestore",
                          "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", lo, book}),
              0);
    std::ifstream csvFile(lo + "/chart.csv", std::ios::binary);
    std::string csv{std::istreambuf_iterator<char>(csvFile), std::istreambuf_iterator<char>()};
    csv.erase(std::remove(csv.begin(), csv.end(), '\r'), csv.end());
    // The inner find ends the heading line and the outer one the first data row; the last + 1
    // keeps its line break.
    EXPECT_EQ(csv.substr(0, csv.find('\n', csv.find('\n') + 1) + 1),
              "Sampling Time,Xbar,R,Data1,Data2,Data3\n2026/12/19 08:00:00,10,2,10,11,9\n");
}

TEST(SpreadsheetColumns, NamesInA1Style) {
    struct TCase {
        int Col;
        const char *Name;
    };
    // The cases sit where a letter rolls over or the name grows. There is no zero digit: 702 = 26
    // * 26 + 26 is ZZ, and 703 = 676 + 26 + 1 is AAA.
    for (const TCase &k : {TCase{1, "A"}, TCase{26, "Z"}, TCase{27, "AA"}, TCase{52, "AZ"}, TCase{53, "BA"},
                           TCase{702, "ZZ"}, TCase{703, "AAA"}})
        EXPECT_EQ(SpreadsheetColumnName(k.Col), k.Name) << k.Col;
}

} // namespace
