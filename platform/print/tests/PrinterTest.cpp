// Tests of the printer object: exact name matching, geometry under paper, orientation and
// resolution, device modes checked as a driver would, PDF jobs read back with pdftotext.
#include "platform/print/Printer.h"

#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include "testing/TempFolder.h"

namespace {

// Exercises the process-wide printer object on PDF writers alone, so no installed queue influences
// the results. The fixture registers two extra writers before each test and removes them
// afterwards; the tests then select one by name and check matching, geometry, jobs and forms. Qt
// keeps references to argc and argv for the life of the application, which is why both are static
// here, and the application is built once and shared by the tests.
QGuiApplication &App() {
    static int argc = 1;
    static char name[] = "print_tests";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

class PrinterTest : public ::testing::Test {
protected:
    // The label printer has unequal resolutions and four different margins, so a mixed-up axis or
    // sheet edge changes the expected numbers instead of going unnoticed.
    void SetUp() override {
        App();
        TPrinter &p = Printer();
        p.SetSystemPrintersVisible(false);
        TPrinterInfo label;
        label.Name = "Label Writer";
        label.XResolution = 300;
        label.YResolution = 600;
        label.MarginLeft = 50, label.MarginTop = 30, label.MarginRight = 20, label.MarginBottom = 10;
        label.Papers = TPrinterInfo::StandardPapers();
        label.Bins = TPrinterInfo::StandardBins();
        label.CanColor = label.CanDuplex = false;
        p.AddPdfPrinter(label);
        TPrinterInfo hidden = label;
        hidden.Name = "Hidden Queue";
        hidden.Hidden = true;
        p.AddPdfPrinter(hidden);
        // Gives index -1 a known meaning for the tests that rely on the default printer.
        p.SetDefaultPrinter("Korvane PDF");
    }
    // The printer object outlives each test, so added writers and the output path would otherwise
    // carry over into the next one.
    void TearDown() override {
        Printer().RemovePdfPrinter("Label Writer");
        Printer().RemovePdfPrinter("Hidden Queue");
        Printer().SetOutputFileName("");
    }
    TTempFolder FTemp;
};

} // namespace

TEST_F(PrinterTest, NamesMatchExactlyIgnoringCaseAndDeviceSuffix) {
    TPrinter &p = Printer();
    EXPECT_GE(p.IndexOf("Korvane PDF"), 0);
    EXPECT_EQ(p.IndexOf("korvane pdf"), p.IndexOf("Korvane PDF"));
    EXPECT_EQ(p.IndexOf("Label Writer,Label,USB001"), p.IndexOf("Label Writer"));
    EXPECT_EQ(p.IndexOf("Label"), -1);
    EXPECT_EQ(p.IndexOf("Label Writer 2"), -1);
    EXPECT_EQ(p.IndexOf(""), -1);
    p.SetPrinterIndex(-1);
    EXPECT_EQ(p.CurrentName(), "Korvane PDF");
    // An index beyond the list is expected to select the default printer, just as -1 does.
    p.SetPrinterIndex(1000);
    EXPECT_EQ(p.CurrentName(), "Korvane PDF");
}

TEST_F(PrinterTest, GeometryFollowsPaperOrientationAndResolution) {
    TPrinter &p = Printer();
    p.SetPrinterIndex(p.IndexOf("Label Writer"));
    EXPECT_EQ(p.DevMode().FormName, "A4");
    EXPECT_EQ(p.XResolution(), 300);
    EXPECT_EQ(p.YResolution(), 600);
    // 254 tenths of a millimetre make an inch, so A4's width gives 2100 * 300 / 254 = 2480 pixels,
    // with the fraction dropped.
    EXPECT_EQ(p.PhysicalWidth(), 2100 * 300 / 254);
    EXPECT_EQ(p.PhysicalHeight(), 2970 * 600 / 254);
    EXPECT_EQ(p.OffsetX(), 50 * 300 / 254);
    EXPECT_EQ(p.OffsetY(), 30 * 600 / 254);
    // The left and right margins, 50 + 20, come off before scaling: 2030 * 300 / 254 = 2397.
    EXPECT_EQ(p.PageWidth(), (2100 - 70) * 300 / 254);
    TDevMode d = p.DevMode();
    d.Orientation = DMORIENT_LANDSCAPE;
    d.Color = DMCOLOR_COLOR;
    d.Duplex = DMDUP_VERTICAL;
    ASSERT_TRUE(p.MergeDevMode(d));
    EXPECT_EQ(d.Color, DMCOLOR_MONOCHROME); // the driver limits what it cannot do
    EXPECT_EQ(d.Duplex, DMDUP_SIMPLEX);
    p.SetDevMode(d);
    EXPECT_EQ(p.PhysicalWidth(), 2970 * 300 / 254);
    EXPECT_EQ(p.OffsetX(), 30 * 300 / 254); // the sheet's top edge is now on the left
    TDevMode unknown = d;
    unknown.PaperSize = 999;
    EXPECT_FALSE(p.MergeDevMode(unknown));
    TDevMode unsupported = d;
    // Differs from d only in the DM_COLOR bit: claiming a field the printer lacks is refused,
    // whereas an unsuitable value without its bit was merely limited above.
    unsupported.Fields |= DM_COLOR;
    EXPECT_FALSE(p.MergeDevMode(unsupported));
}

TEST_F(PrinterTest, PdfJobWritesPagesInDevicePixels) {
    TPrinter &p = Printer();
    p.SetPrinterIndex(p.IndexOf("Label Writer"));
    std::string file = FTemp.File("job.pdf");
    p.SetOutputFileName(file);
    p.BeginDoc("ラベル");
    ASSERT_TRUE(p.Printing());
    // One inch from the printable area's corner in device pixels of each axis.
    p.Canvas()->setFont(QFont("IPAPGothic", 12));
    p.Canvas()->drawText(QPointF(300, 600), "Label");
    p.NewPage();
    p.Canvas()->drawText(QPointF(300, 600), "Second");
    EXPECT_EQ(p.PageNumber(), 2);
    p.EndDoc();
    EXPECT_FALSE(p.Printing());
    EXPECT_EQ(p.LastOutputFile(), file);
    std::string html;
    ASSERT_EQ(RunProgram({"pdftotext", "-bbox", file, "-"}, &html), 0);
    auto at = html.find(">Label<");
    ASSERT_NE(at, std::string::npos) << html;
    EXPECT_NE(html.find(">Second<"), std::string::npos);
    // The nearest xMin before the word belongs to its own box; 6 skips the attribute name, the
    // equals sign and the quote, and stod stops at the closing quote.
    auto xMin = html.rfind("xMin=\"", at);
    double x = std::stod(html.substr(xMin + 6));
    // In points: 72 for the 300 pixels at 300 dpi plus about 14.2 for the 5 mm left margin, so
    // about 86.2.
    EXPECT_NEAR(x, 72 + 50 * 72.0 / 254, 1.0);

    Printer().SetOutputFileName(FTemp.File("missing-folder/job.pdf"));
    EXPECT_THROW(p.BeginDoc("x"), EPrinterError);
    // A job that fails to start must leave no painter behind.
    EXPECT_FALSE(p.Printing());
}

TEST_F(PrinterTest, FormsBelongToTheirPrinter) {
    TPrinter &p = Printer();
    p.SetPrinterIndex(p.IndexOf("Label Writer"));
    ASSERT_TRUE(p.AddForm("ラベル 50x30", 500, 300));
    EXPECT_FALSE(p.AddForm("ラベル 50x30", 500, 300));
    // Current returns by value, so the copy has to be kept for as long as the form pointer into it
    // is used.
    const TPrinterInfo info = p.Current();
    const TPaperInfo *form = info.FindPaper("ラベル 50x30");
    ASSERT_NE(form, nullptr);
    EXPECT_GT(form->Number, DMPAPER_USER);
    p.SetPrinterIndex(p.IndexOf("Korvane PDF"));
    EXPECT_EQ(p.Current().FindPaper("ラベル 50x30") == nullptr, true);
    p.SetPrinterIndex(p.IndexOf("Label Writer"));
    // Succeeds only if the form survived the switch to the other printer and back.
    EXPECT_TRUE(p.DeleteForm("ラベル 50x30"));
    EXPECT_FALSE(p.DeleteForm("ラベル 50x30"));
}
