// The window print: a window's visible part captured from the screen, laid out on one page
// under the capture time, and printed from the preview to a PDF read back with pdftotext and
// pdftoppm.
#include "reporthelpers/previewer/WindowPrint.h"
#include "platform/print/Printer.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogDriver.h"
#include "testing/TempFolder.h"

#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

using namespace previewer;

namespace {

// Widgets and screens need the Qt application, so it is made before the first test runs.
class TEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
};
::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TEnvironment);

// The caller owns the window. Without a frame its frameGeometry() equals the geometry given, so
// the tests can expect exact sizes.
QWidget *ColouredWindow(const QRect &geometry, Qt::GlobalColor colour) {
    auto *w = new QWidget;
    w->setWindowFlag(Qt::FramelessWindowHint);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setGeometry(geometry);
    w->show();
    // Lets the show and paint events run, so that a capture right afterwards finds the colour on
    // the screen.
    TApplication::ProcessMessages();
    return w;
}

TEST(WindowPrint, OnlyTheVisiblePartIsCaptured) {
    const QRect desk = QGuiApplication::primaryScreen()->virtualGeometry();
    // 50 of the 200 pixels lie left of the desktop, which leaves a visible width of 150.
    std::unique_ptr<QWidget> top(ColouredWindow(QRect(desk.left() - 50, desk.top() + 40, 200, 120), Qt::blue));
    EXPECT_EQ(ClipToVisibleParents(top.get(), top->frameGeometry()), QRect(desk.left(), desk.top() + 40, 150, 120));
    auto *panel = new QWidget(top.get());
    panel->setGeometry(100, 10, 80, 80);
    // The child starts at 40 in a panel of 80, so 40 of its 100 pixels remain each way. Panel and
    // child are added after the window was shown and are never shown themselves, so the capture
    // below still finds plain blue.
    auto *child = new QWidget(panel);
    child->setGeometry(40, 40, 100, 100);
    const QRect childRect(child->mapToGlobal(QPoint(0, 0)), child->size());
    EXPECT_EQ(ClipToVisibleParents(child, childRect), QRect(child->mapToGlobal(QPoint(0, 0)), QSize(40, 40)));
    const QImage picture = CaptureWindowImage(top.get());
    EXPECT_EQ(picture.size(), QSize(150, 120));
    EXPECT_EQ(QColor(picture.pixel(10, 60)), QColor(Qt::blue));
}

// Where the picture lies on the rendered page: the pixels near its colour.
QRect ColouredPart(const QImage &page, QColor colour) {
    // Starts as a null rectangle; uniting it with single pixels grows the bounding box, and it
    // stays empty when no pixel matches.
    QRect part;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c(page.pixel(x, y));
            // Each channel may be off by up to 23, which admits slightly changed colours but drops
            // strongly blended edge pixels; the size checks therefore allow some play.
            if (std::abs(c.red() - colour.red()) < 24 && std::abs(c.green() - colour.green()) < 24 &&
                std::abs(c.blue() - colour.blue()) < 24)
                part |= QRect(x, y, 1, 1);
        }
    return part;
}

TEST(WindowPrint, ThePictureKeepsItsProportionsOnThePage) {
    // Shapes of 10 to 1 and 1 to 10 make it plain which side limits the scale: the wide picture
    // fills the width with a tenth of that as height, the tall one the reverse.
    struct TCase {
        QSize picture;
        bool fillsWidth;
    } cases[] = {{QSize(1000, 100), true}, {QSize(100, 1000), false}};
    for (const TCase &c : cases) {
        TForm13 host;
        host.Picture = QImage(c.picture, QImage::Format_RGB32);
        host.Picture.fill(Qt::red);
        TCustomplPrev &p = *host.plPrev1;
        p.SetDrawType(dtStat);
        p.SetDrawProc([&host] { host.PreviewPrintCallback(); });
        const QImage page = p.RenderPage(1, 840);
        const QRect part = ColouredPart(page, Qt::red);
        ASSERT_FALSE(part.isEmpty());
        // Pixels of the rendered page per page unit, to convert margins and sizes into what
        // ColouredPart measures.
        const double perUnit = 840.0 / p.ViewWidth();
        const double availableWidth = (p.PageWidth() - p.LeftMargin() - p.RightMargin()) * perUnit;
        // The 48 repeats the strip PreviewPrintCallback keeps for the time; the two must change
        // together.
        const double availableHeight = (p.PageHeight() - p.TopMargin() - 48 - p.BottomMargin()) * perUnit;
        if (c.fillsWidth) {
            EXPECT_NEAR(part.width(), availableWidth, 3);
            EXPECT_LT(part.height(), availableHeight / 2);
        } else {
            EXPECT_NEAR(part.height(), availableHeight, 3);
            EXPECT_LT(part.width(), availableWidth / 2);
        }
        // The rendered image begins at the left offset, not at the paper's edge, so the offset is
        // taken off the margin.
        EXPECT_NEAR(part.left(), (p.LeftMargin() - p.LeftOffset()) * perUnit, 3);
    }
}

class WindowPrintPdf : public ::testing::Test {
protected:
    // The tests print to a PDF printer set up here, so the result does not hang on the printers of
    // the machine.
    void SetUp() override {
        TPrinter &p = Printer();
        p.SetSystemPrintersVisible(false);
        TPrinterInfo pdf;
        pdf.Name = "Korvane PDF";
        pdf.Papers = TPrinterInfo::StandardPapers();
        pdf.Bins = TPrinterInfo::StandardBins();
        p.AddPdfPrinter(pdf);
        p.SetDefaultPrinter("Korvane PDF");
        p.SetPrinterIndex(-1);
        TDialogDriver::Clear();
    }
    // Printer() is shared by the whole process, so the output name is reset for whatever runs
    // next. Failures inside driven dialogs are collected by the driver and surface here.
    void TearDown() override {
        Printer().SetOutputFileName("");
        EXPECT_TRUE(TDialogDriver::Failures().empty());
    }
    TTempFolder Temp;
};

TEST_F(WindowPrintPdf, DoPrintShowsOnePageThatPrintsThePictureAndTheTime) {
    TDynamicLibrary library;
    ASSERT_TRUE(library.Load(std::string(KV_BIN_DIR) + "/libKvPreviewer.so")) << library.LastError();
    // The plain name works because DoPrint is exported with C linkage.
    auto doPrint = library.Bind<void (*)(void *)>("DoPrint");
    ASSERT_NE(doPrint, nullptr);
    std::unique_ptr<QWidget> window(ColouredWindow(QRect(30, 30, 400, 200), Qt::darkGreen));
    // The second round shows that a finished preview leaves the library fit for another call; each
    // round has its own PDF.
    for (int call = 1; call <= 2; ++call) {
        const std::string pdf = Temp.File("window" + std::to_string(call) + ".pdf");
        Printer().SetOutputFileName(pdf);
        std::string caption, saveButton;
        // Set before doPrint, which blocks until the preview closes. The handler for the print
        // dialog is in turn set before the click on PrintBtn that opens it.
        TDialogDriver::OnNextModal([&](QDialog &preview) {
            caption = preview.windowTitle().toStdString();
            saveButton = TDialogDriver::Text(preview, "SaveBtn");
            if (const char *keep = std::getenv("KV_KEEP_PICTURES"))
                preview.grab().save(QString(keep) + "/window-preview.png");
            TDialogDriver::OnNextModal([](QDialog &dialog) { TDialogDriver::Click(dialog, "印刷"); });
            TDialogDriver::Click(preview, "PrintBtn");
        });
        const TDateTime before = Now();
        doPrint(window.get());
        const TDateTime after = Now();
        // Nothing pending means that both the preview and the print dialog really came up.
        EXPECT_EQ(TDialogDriver::Pending(), 0);
        EXPECT_EQ(saveButton, "保存");
        std::string text;
        ASSERT_EQ(RunProgram({"pdftotext", pdf, "-"}, &text), 0);
        // The capture time lies between the two readings, also across midnight.
        EXPECT_TRUE(text.find(DateTimeToText(before).substr(0, 10)) != std::string::npos ||
                    text.find(DateTimeToText(after).substr(0, 10)) != std::string::npos)
            << text;
        // 20 dpi is enough to measure proportions; -singlefile keeps a page number out of the
        // name, so the result is page.png.
        ASSERT_EQ(RunProgram({"pdftoppm", "-r", "20", "-png", "-singlefile", pdf, Temp.File("page")}), 0);
        const QImage page(QString::fromStdString(Temp.File("page.png")));
        ASSERT_FALSE(page.isNull());
        const QRect part = ColouredPart(page, QColor(Qt::darkGreen));
        // The window fills the width between the margins, twice as wide as high.
        EXPECT_GT(part.width(), page.width() * 8 / 10);
        // The window is 400 x 200, hence 2.0; the margin absorbs a pixel of rounding at this low
        // resolution.
        EXPECT_NEAR(double(part.width()) / part.height(), 2.0, 0.15);
    }
}

} // namespace
