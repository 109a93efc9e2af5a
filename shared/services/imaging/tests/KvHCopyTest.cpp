// The hard copy control: page placement, captures saved as bitmap files, printing to the
// suite's PDF writer (read back with poppler's tools) and the diagnostic copy rule.
#include "shared/services/imaging/KvHCopy.h"

#include "platform/print/Printer.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "shared/services/imaging/BigBitmap.h"
#include "testing/TempFolder.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Checks the hard copy control end to end: the placement arithmetic first, then real captures and
// prints of a small form filled with red. The HardCopy fixture gives each test its own temporary
// folder, the PDF printer as default and an active 320 x 200 window. Tests set options on a
// TKvHCopy, run one of its save or print calls and judge the result from the file written or from
// the shared Printer() state. PdfPages reads printed output back through external programs.
TEST(HardCopyPlacement, FitsBelowTheTextBand) {
    EXPECT_EQ(HardCopyPlacement(6000, 4500, 50, 1280, 1024, 1280, 1024, 100), Rect(219, 50, 219 + 5562, 50 + 4450));
    // Against the screen size a 640 x 480 window prints at half the width of a full screen.
    TRect window = HardCopyPlacement(6000, 4500, 50, 1280, 1024, 640, 480, 100);
    // 4450 units remain under the band, so a unit of screen height scales by 4450 / 1024 = 4.3457,
    // and 640 x 4.3457 = 2781.25 gives 2781.
    EXPECT_EQ(window.Width(), 2781);
    // 1000 x 4.3457... = 4345.70 rounds up; 5562.5 above rounds to the even 5562.
    EXPECT_EQ(HardCopyPlacement(6000, 4500, 50, 1280, 1024, 1000, 1024, 100).Width(), 4346);
    // ZoomScale 50 halves the fitted size and then centres it in both directions: Left is 3219 / 2
    // = 1609, and Top is 2225 / 2 + 50 = 1162, so the picture stays clear of the text band.
    TRect half = HardCopyPlacement(6000, 4500, 50, 1280, 1024, 1280, 1024, 50);
    EXPECT_EQ(half.Width(), 2781);
    EXPECT_EQ(half.Height(), 2225);
    EXPECT_EQ(half.Left, (6000 - 2781) / 2);
    EXPECT_EQ(half.Top, (4500 - 50 - 2225) / 2 + 50);
    // The codes are the Windows DMPAPER numbers, which the printing tests below expect again in
    // DevMode().PaperSize.
    EXPECT_EQ(HdPaperCode(ps_A4), 9);
    EXPECT_EQ(HdPaperCode(ps_A3), 8);
    EXPECT_EQ(HdPaperCode(ps_B5), 13);
    EXPECT_EQ(HdPaperCode(ps_B4), 12);
}

// Builds the window that the captures look for. FTemp is declared before FForm and so outlives it,
// and TearDown puts back the process-wide settings that would otherwise leak into later tests.
class HardCopy : public ::testing::Test {
protected:
    void SetUp() override {
        // HardCopyDiagnosticFile() lies below this folder, so a diagnostic file in the real user's
        // data folder can neither affect a test nor be overwritten by one.
        setenv("XDG_DATA_HOME", FTemp.Path().c_str(), 1);
        Printer().SetSystemPrintersVisible(false);
        Printer().SetDefaultPrinter("Korvane PDF");
        Printer().SetOutputFileName(FTemp.File("out.pdf"));
        FForm = std::make_unique<TForm>();
        FForm->SetCaption("Plant view");
        FForm->resize(320, 200);
        auto *panel = new TPanel(FForm.get(), "Panel1");
        panel->setGeometry(0, 0, 320, 200);
        panel->SetColor(clRed);
        FForm->show();
        FForm->activateWindow();
        // The capture takes the active window, so the form must be shown, activated and have its
        // events processed before a test body starts.
        QApplication::setActiveWindow(FForm.get());
        QApplication::processEvents();
    }
    void TearDown() override {
        FForm.reset();
        Printer().SetOutputFileName("");
        unsetenv("XDG_DATA_HOME");
    }
    TTempFolder FTemp;
    std::unique_ptr<TForm> FForm;
};

TEST_F(HardCopy, DefaultsAndOwner) {
    TKvHCopy copy(FForm.get());
    EXPECT_EQ(copy.ColorMode, 0);
    EXPECT_EQ(copy.ZoomScale, 100);
    EXPECT_TRUE(copy.bPrintTime);
    EXPECT_EQ(copy.PrOrientation, poLandscape);
    EXPECT_EQ(copy.PaperSize, ps_A4);
    EXPECT_FALSE(copy.PskeyActive());
    // An owner is required: a null one is refused with an exception in the constructor, so no
    // half-built control is left.
    EXPECT_THROW(TKvHCopy(nullptr), std::bad_cast);
    copy.SetPskeyActive(true);
    EXPECT_TRUE(copy.PskeyActive());
    copy.SetPskeyActive(false);
    EXPECT_FALSE(copy.PskeyActive());
}

TEST_F(HardCopy, SavesTheActiveWindowAsABitmapFile) {
    TKvHCopy copy(FForm.get());
    copy.SaveActiveWindow(FTemp.File("win.bmp"));
    QImage saved(QString::fromStdString(FTemp.File("win.bmp")));
    // A hard stop, because the pixel read next needs a picture that loaded with the full window
    // size.
    ASSERT_EQ(saved.size(), QSize(320, 200));
    EXPECT_EQ(FromQColor(saved.pixelColor(160, 100)), clRed);

    copy.ColorMode = 1;
    copy.SaveActiveWindow(FTemp.File("mono.bmp"));
    TBigBitmap mono;
    mono.LoadFromFile(FTemp.File("mono.bmp"));
    // ColorMode sets the depth of the saved file: 1 gives one bit per pixel and 4 gives four.
    // TBigBitmap is used for reading since it reports the depth found in the file.
    EXPECT_EQ(mono.PixelFormat(), bbpf1bit);
    copy.ColorMode = 4;
    copy.SaveActiveWindow(FTemp.File("four.bmp"));
    TBigBitmap four;
    four.LoadFromFile(FTemp.File("four.bmp"));
    EXPECT_EQ(four.PixelFormat(), bbpf4bit);
    // Pure red is one of the standard 16 colours, so it must survive the reduction to four bits
    // unchanged.
    EXPECT_EQ(four.Canvas().Pixel(160, 100), clRed);

    // The whole screen: a picture of the primary screen's size.
    copy.ColorMode = 0;
    copy.SaveScreen(FTemp.File("screen.bmp"));
    QImage screen(QString::fromStdString(FTemp.File("screen.bmp")));
    EXPECT_EQ(screen.size(), QGuiApplication::primaryScreen()->size());
}

// The two forms differ in size, so the size of the grabbed image alone tells which window was
// taken. The fixture's form was the active one until it was minimised.
TEST_F(HardCopy, MinimisedForegroundWindowIsPassedOver) {
    TForm other;
    other.resize(150, 90);
    other.show();
    FForm->showMinimized();
    QApplication::processEvents();
    QImage image = TKvHCopy::GrabActiveWindow();
    EXPECT_EQ(image.size(), QSize(150, 90));
}

// Returns the page count that pdfinfo reports, or 0 when its output has no "Pages:" line, as with
// a missing file. The text of the document goes to *text unless that is null. Exit codes are not
// looked at, so callers judge by the count and the text.
int PdfPages(const std::string &pdf, std::string *text) {
    std::string out;
    RunProgram({"pdftotext", "-layout", pdf, "-"}, &out);
    if (text)
        *text = out;
    std::string info;
    RunProgram({"pdfinfo", pdf}, &info);
    auto at = info.find("Pages:");
    // Skips the six characters of "Pages:"; atoi then passes over the padding, so "Pages:   1"
    // gives 1.
    return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

TEST_F(HardCopy, PrintsTheWindowLandscapeWithTitleAndTime) {
    TKvHCopy copy(FForm.get());
    copy.Title = "Boiler 3";
    copy.PrintActiveWindow();
    std::string text;
    ASSERT_EQ(PdfPages(FTemp.File("out.pdf"), &text), 1);
    EXPECT_NE(text.find("Boiler 3"), std::string::npos);
    // Only the first ten characters are searched for, since the rest of the time text can change
    // between printing and this call to Now().
    EXPECT_NE(text.find(DateTimeToText(Now()).substr(0, 10)), std::string::npos);
    // The page, rendered: landscape, red picture in the middle, white margins at the sides.
    ASSERT_EQ(RunProgram({"pdftoppm", "-r", "20", "-png", "-singlefile", FTemp.File("out.pdf"), FTemp.File("page")}),
              0);
    // With -singlefile, pdftoppm adds no page number to the name, hence page.png. At 20 dots per
    // inch a landscape A4 page is roughly 234 x 165 pixels.
    QImage page(QString::fromStdString(FTemp.File("page.png")));
    ASSERT_GT(page.width(), page.height());
    // The 320 x 200 picture is limited by the page width: white bands above and below it.
    QColor middle = page.pixelColor(page.width() / 2, page.height() / 2);
    // Limits instead of exact values leave room for small colour shifts when the page is rendered.
    EXPECT_GT(middle.red(), 240);
    EXPECT_LT(middle.green(), 16);
    EXPECT_EQ(FromQColor(page.pixelColor(page.width() / 2, page.height() - 2)), clWhite);
    EXPECT_EQ(Printer().DevMode().PaperSize, 9);
    EXPECT_EQ(Printer().DevMode().Orientation, DMORIENT_LANDSCAPE);
    // Printing does not create the diagnostic copy by itself; the next test shows that a file
    // already in place is what asks for it.
    EXPECT_FALSE(std::filesystem::exists(HardCopyDiagnosticFile()));
}

TEST_F(HardCopy, MonochromeAskesThePrinterForMonochromeAndDiagnosticCopyIsKept) {
    std::filesystem::create_directories(std::filesystem::path(HardCopyDiagnosticFile()).parent_path());
    // An empty file is enough to switch the copy on. Printing then replaces its content with the
    // picture.
    FTemp.Write("korvane/KvPrint00.bmp", "");
    ASSERT_EQ(HardCopyDiagnosticFile(), FTemp.File("korvane/KvPrint00.bmp"));
    TKvHCopy copy(FForm.get());
    copy.ColorMode = 1;
    copy.PaperSize = ps_B5;
    copy.PrOrientation = poPortrait;
    copy.PrintActiveWindow();
    EXPECT_EQ(Printer().DevMode().Color, DMCOLOR_MONOCHROME);
    EXPECT_EQ(Printer().DevMode().PaperSize, 13);
    TBigBitmap diagnostic;
    diagnostic.LoadFromFile(HardCopyDiagnosticFile());
    // The copy has the window's own width of 320 pixels, not the size it is stretched to on paper,
    // and it already carries the reduced depth.
    EXPECT_EQ(diagnostic.Width(), 320);
    EXPECT_EQ(diagnostic.PixelFormat(), bbpf1bit);
}

TEST_F(HardCopy, PrinterOfTheExactNameElseTheDefault) {
    TPrinterInfo second;
    second.Name = "Second PDF";
    second.Papers = TPrinterInfo::StandardPapers();
    Printer().AddPdfPrinter(second);
    TKvHCopy copy(FForm.get());
    // A shorter and a longer variant of the real name both fall back to the default, so neither a
    // prefix nor a partial match selects a printer.
    for (auto [name, used] : {std::pair{"Second PDF", "Second PDF"},
                              {"Second", "Korvane PDF"},
                              {"Second PDF x", "Korvane PDF"},
                              {"", "Korvane PDF"}}) {
        copy.PrinterName = name;
        copy.PrintActiveWindow();
        EXPECT_EQ(Printer().CurrentName(), used) << name;
    }
    // Printer() is shared by the whole program, so the added printer must go before other tests
    // run.
    Printer().RemovePdfPrinter("Second PDF");
    // The whole screen prints the same way.
    std::filesystem::remove(FTemp.File("out.pdf"));
    // The earlier out.pdf has just been removed, so the page counted below can only come from this
    // call.
    copy.PrintScreen();
    EXPECT_EQ(PdfPages(FTemp.File("out.pdf"), nullptr), 1);
}

TEST_F(HardCopy, PrintScreenKeysReportToTheOwner) {
    TKvHCopy copy(FForm.get());
    std::vector<bool> reports;
    copy.OnSnapShot = [&](bool altMode) { reports.push_back(altMode); };
    QTest::keyClick(FForm.get(), Qt::Key_Print);
    // The key must go unreported until SetPskeyActive(true), and again after it is switched off,
    // when the count stays at 2. In between, the flag passed is false for the plain key and true
    // with Alt.
    EXPECT_TRUE(reports.empty());
    copy.SetPskeyActive(true);
    QTest::keyClick(FForm.get(), Qt::Key_Print);
    QTest::keyClick(FForm.get(), Qt::Key_Print, Qt::AltModifier);
    EXPECT_EQ(reports, (std::vector<bool>{false, true}));
    copy.SetPskeyActive(false);
    QTest::keyClick(FForm.get(), Qt::Key_Print);
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(HardCopy, PrintsBitmapFilesAndRefusesMetafiles) {
    TBigBitmap picture;
    picture.SetPixelFormat(bbpf24bit);
    picture.SetSize(40, 30);
    picture.Canvas().Brush.Color = clBlue;
    picture.Canvas().FillRect(Rect(0, 0, 40, 30));
    picture.SaveToFile(FTemp.File("pic.bmp"));
    TKvHCopy copy(FForm.get());
    copy.bPrintTime = false;
    copy.PrintFile(FTemp.File("pic.bmp"));
    EXPECT_EQ(PdfPages(FTemp.File("out.pdf"), nullptr), 1);
    // drawing.wmf was never written, yet the error is EInvalidGraphic and not EStreamError: the
    // kind of file is refused before a missing file is noticed.
    EXPECT_THROW(copy.PrintFile(FTemp.File("drawing.wmf")), EInvalidGraphic);
    EXPECT_THROW(copy.PrintFile(FTemp.File("missing.bmp")), EStreamError);
}

} // namespace
