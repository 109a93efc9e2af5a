// Tests of the preview window, headless: paging, zoom layouts, button layout, printing a
// range from the print dialog, the modal preview of a grid and the copy commands.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QWheelEvent>

#include <filesystem>

#include "PrintTestSupport.h"
#include "platform/ui/DialogDriver.h"
#include "shared/remote/print/PLPREVFRM.h"
#include "shared/remote/print/PrintDialog.h"
#include "shared/remote/print/plDBGridPrev.h"

namespace {

// Makes pages that use text, lines, fills, justified paragraphs and a circle, so a saved picture
// of the window shows each of them. Pages are separated by NextPage, so a count of 1 never calls
// it.
void DrawPages(TCustomplPrev &prev, int pages) {
    prev.BeginDraw();
    for (int page = 1; page <= pages; ++page) {
        prev.FontName("IPAPGothic");
        prev.FontSize(28);
        // The blanks around the number make it a word of its own in the PDF, which lets a test
        // tell by the number which page was printed.
        prev.TextOutCT(1050, 300, "プレビュー " + std::to_string(page) + " 頁");
        prev.PenWidth(5);
        prev.PenColor(clNavy);
        prev.RectLine(200, 1900, 200, 2770);
        prev.BrushColor(RGB(0xDD, 0xEE, 0xFF));
        prev.BrushStyle(bsSolid);
        prev.Rectangle(300, 1800, 600, 900);
        prev.FontSize(14);
        std::vector<std::string> text = {"この頁は印刷プレビューの表示を確かめるための見本です。"
                                         "日本語の段落は両端揃えで折り返され、句読点は行頭に来ません。"};
        // The paragraph goes into a box given as left, right, top, bottom: 300 to 1800 across,
        // 1000 to 2600 down. The format is a set of bits, and here only justification is set.
        prev.StringListOut(text, FoBit(foJustify), 300, 1800, 1000, 2600, 80, 2);
        prev.Circle(1050, 2000, 400);
        if (page < pages)
            prev.NextPage();
    }
    prev.EndDraw();
}

bool Enabled(TplPrevForm &form, const char *name) {
    return form.Button(name)->isEnabled();
}

} // namespace

// One window is taken through its whole life: opened, paged, asked to open again, measured, closed
// and destroyed. The events list is compared along the way, so a second show or a missing destroy
// would be noticed.
TEST_F(PrintTest, ModelessPreviewShowsPagesAndFollowsThePageNumber) {
    TCustomplPrev prev;
    prev.FormWidth = 900;
    prev.FormHeight = 700;
    DrawPages(prev, 3);
    std::vector<std::string> events;
    prev.OnFormShow = [&](auto *) { events.push_back("show"); };
    prev.OnFormClose = [&](auto *) { events.push_back("close"); };
    prev.OnFormDestroy = [&](auto *) { events.push_back("destroy"); };
    // The call returns with the window open, so the test can go on working it. The component made
    // the window itself, which AutoCreateForm reports below.
    prev.PreviewModeless();
    auto *form = qobject_cast<TplPrevForm *>(prev.Form());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(events, std::vector<std::string>{"show"});
    EXPECT_TRUE(prev.IsPrevFormShow());
    EXPECT_TRUE(prev.AutoCreateForm());
    EXPECT_EQ(prev.FormName(), "plPrevForm__plPrev1");
    EXPECT_EQ(form->windowTitle().toStdString(), "印刷プレビュー");
    EXPECT_EQ(form->StatusText(0).toStdString(), " Page  1/3  A4");
    EXPECT_FALSE(Enabled(*form, "FirstPageBtn"));
    EXPECT_FALSE(Enabled(*form, "PriorPageBtn"));
    EXPECT_TRUE(Enabled(*form, "NextPageBtn"));
    EXPECT_TRUE(Enabled(*form, "LastPageBtn"));
    EXPECT_TRUE(Enabled(*form, "PrintBtn"));
    // Recorded pages offer no printer set-up.
    EXPECT_FALSE(form->Button("PrinterSetBtn")->isVisible());

    form->Button("NextPageBtn")->click();
    EXPECT_EQ(prev.PageNumber(), 2);
    EXPECT_TRUE(Enabled(*form, "PriorPageBtn"));
    form->LastPageBtnClick();
    EXPECT_EQ(prev.PageNumber(), 3);
    EXPECT_FALSE(Enabled(*form, "NextPageBtn"));
    // A page outside 1 to 3 is refused with false and the page shown stays, so callers can try a
    // number without checking it first.
    EXPECT_FALSE(prev.Display(0));
    EXPECT_FALSE(prev.Display(4));
    EXPECT_EQ(prev.PageNumber(), 3);
    EXPECT_TRUE(prev.Display(3)); // the first and the last page are shown, the ones beyond are not
    EXPECT_TRUE(prev.Display(1));
    EXPECT_EQ(prev.PageNumber(), 1);
    EXPECT_TRUE(prev.Display(2));
    EXPECT_EQ(form->StatusText(0).toStdString(), " Page  2/3  A4");

    // While it shows, a modal preview is refused with a warning and a modeless one brings it up.
    TDialogDriver::Clear();
    // The log was cleared just before, so the single entry checked below is this warning and
    // nothing left from earlier.
    TDialogDriver::AnswerMessage(1);
    prev.PreviewModal();
    ASSERT_EQ(TDialogDriver::Log().size(), 1u);
    EXPECT_EQ(TDialogDriver::Log()[0], "印刷プレビュー制御コンポーネント: "
                                       "表示中のフォームをモーダル表示で開くことはできません(矛盾)．　　");
    EXPECT_EQ(prev.Form(), form);
    prev.PreviewModeless();
    EXPECT_EQ(prev.Form(), form);
    EXPECT_TRUE(form->isVisible());
    // Asking again keeps the same window on the same page and sends no second show event.
    EXPECT_EQ(prev.PageNumber(), 2);
    EXPECT_EQ(events, std::vector<std::string>{"show"});

    // Whole page: the picture keeps the paper's shape inside the scroll box, 15 pixels clear.
    QRect b = form->ImageBounds();
    QSize box = form->ScrollBox()->viewport()->size();
    // Which side has the 15 pixels depends on the shape of the window: the picture fills the box
    // in the tighter direction and is centred in the other, so either one may be the exact one.
    EXPECT_TRUE(b.left() == 15 || b.top() == 15);
    EXPECT_NEAR(double(b.height()) / b.width(), 2970.0 / 2100, 0.02);
    EXPECT_LE(b.bottom(), box.height());
    // The shadow starts 2 pixels in and is 2 pixels larger, so it sticks out 4 pixels to the right
    // and below. A picture at 15, 200 wide, ends at 215 and its shadow at 219.
    EXPECT_EQ(form->Shadow()->geometry(), QRect(b.left() + 2, b.top() + 2, b.width() + 2, b.height() + 2));
    EXPECT_TRUE(form->Shadow()->isVisible());
    EXPECT_TRUE(form->Frame()->isVisible());
    QImage grabbed = form->grab().toImage();
    // This is the shadow's last pixel, at its lower right corner, where the picture does not cover
    // it and its grey can be read.
    QPoint shadowAt = form->Shadow()->mapTo(form, QPoint(b.width() + 1, b.height() + 1));
    EXPECT_EQ(grabbed.pixelColor(shadowAt), QColor(0x74, 0x74, 0x74));

    std::string shot = FTemp.File("preview-form.png");
    ASSERT_TRUE(form->grab().save(QString::fromStdString(shot)));
    // When the variable is set, a copy of the picture is kept in that directory. Without it getenv
    // returns null and only the temporary file is written.
    if (const char *keep = std::getenv("KV_PRINT_SNAPSHOTS"))
        form->grab().save(QString::fromStdString(std::string(keep) + "/preview-form.png"));
    std::string page = FTemp.File("preview-page.png");
    QImage rendered = prev.RenderPage(1, 840);
    ASSERT_TRUE(rendered.save(QString::fromStdString(page)));
    if (const char *keep = std::getenv("KV_PRINT_SNAPSHOTS"))
        rendered.save(QString::fromStdString(std::string(keep) + "/preview-page.png"));

    form->close();
    // The window is destroyed after the close, so pending events are run before the checks. The
    // form pointer must not be used from here on.
    QCoreApplication::processEvents();
    EXPECT_FALSE(prev.IsPrevFormShow());
    EXPECT_EQ(prev.Form(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"show", "close", "destroy"}));
}

TEST_F(PrintTest, ZoomLayoutsFollowTheirRules) {
    TCustomplPrev prev;
    DrawPages(prev, 1);
    prev.PreviewModeless();
    auto *form = qobject_cast<TplPrevForm *>(prev.Form());
    ASSERT_NE(form, nullptr);
    // A single page: no paging.
    for (const char *name : {"FirstPageBtn", "PriorPageBtn", "NextPageBtn", "LastPageBtn"})
        EXPECT_FALSE(Enabled(*form, name)) << name;
    form->PageWidthBtnClick();
    QRect b = form->ImageBounds();
    EXPECT_EQ(b.left(), 15);
    // Page width leaves 15 pixels free on each side, hence 30 less than the visible width.
    EXPECT_EQ(b.width(), form->ScrollBox()->viewport()->width() - 30);
    EXPECT_EQ(prev.ZoomType, ztPageWidth);

    form->ZoomDownBtnClick();
    QRect down = form->ImageBounds();
    // Each step down takes 90 percent in whole numbers, the fraction dropped: 605 becomes 544.
    // Zooming from a fitted layout also changes the zoom type to ztOther, which is what stops
    // later resizing from fitting the page again.
    EXPECT_EQ(down.width(), b.width() * 90 / 100);
    EXPECT_EQ(prev.ZoomType, ztOther);
    // Resizing keeps a zoomed picture as it is.
    form->resize(form->width() + 80, form->height() + 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->ImageBounds(), down);
    while (form->ImageBounds().width() > 100)
        form->ZoomDownBtnClick();
    QRect small = form->ImageBounds();
    form->ZoomDownBtnClick();
    // At 100 pixels or less a further click changes nothing, and it is this refused click that
    // disables the button. Zooming up enables it again.
    EXPECT_EQ(form->ImageBounds(), small);
    EXPECT_FALSE(Enabled(*form, "ZoomDownBtn"));
    EXPECT_TRUE(Enabled(*form, "ZoomUpBtn"));
    form->ZoomUpBtnClick();
    // A step up is times 100 / 90, again cut to whole pixels, so it need not undo a step down: 95
    // goes down to 85, and 85 goes up to 94.
    EXPECT_EQ(form->ImageBounds().width(), small.width() * 100 / 90);
    EXPECT_TRUE(Enabled(*form, "ZoomDownBtn"));
    // A picture of exactly 100 pixels is not made smaller; one of 101 is. Find a window width whose
    // page-width picture comes down to exactly 100.
    auto landsOn100 = [](int w) {
        // Follows the same whole-number steps as the button. 125 goes to 112 and then to exactly
        // 100, while 111 goes to 99 and misses it.
        while (w > 100)
            w = w * 90 / 100;
        return w == 100;
    };
    bool found = false;
    for (int extra = 0; extra < 200 && !found; ++extra) {
        form->resize(500 + extra, form->height());
        QCoreApplication::processEvents();
        // The layout is chosen again at every width, because a zoomed picture does not follow the
        // window. Events are run first so that the scroll box has its new size.
        form->PageWidthBtnClick();
        found = landsOn100(form->ImageBounds().width());
    }
    ASSERT_TRUE(found);
    while (form->ImageBounds().width() > 100)
        form->ZoomDownBtnClick();
    EXPECT_EQ(form->ImageBounds().width(), 100);
    // Arriving at exactly 100 leaves the button enabled; the next click is the one that does
    // nothing and disables it.
    EXPECT_TRUE(Enabled(*form, "ZoomDownBtn"));
    form->ZoomDownBtnClick();
    EXPECT_EQ(form->ImageBounds().width(), 100);
    EXPECT_FALSE(Enabled(*form, "ZoomDownBtn"));

    // The window cannot be made smaller than 350 x 350.
    form->resize(100, 100);
    EXPECT_GE(form->width(), 350);
    EXPECT_GE(form->height(), 350);
    form->close();
}

// The mouse wheel over the page moves the vertical scroll position by the wheel's turn divided by
// five, the remainder dropped, in the direction of the turn.
TEST_F(PrintTest, TheWheelScrollsThePageByAFifthOfItsTurn) {
    // At page width the page is higher than the scroll box, which gives the bar a range. It must
    // exceed 100, so that none of the positions checked, 75 at most, is cut off at the end.
    TCustomplPrev prev;
    DrawPages(prev, 1);
    prev.PreviewModeless();
    auto *form = qobject_cast<TplPrevForm *>(prev.Form());
    ASSERT_NE(form, nullptr);
    form->PageWidthBtnClick();
    QCoreApplication::processEvents();
    QScrollBar *bar = form->ScrollBox()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    auto turn = [&](int delta) {
        QWheelEvent wheel(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // sendEvent delivers the event before it returns, so the bar's value can be read straight
        // away.
        QCoreApplication::sendEvent(form->ScrollBox()->viewport(), &wheel);
        return bar->value();
    };
    bar->setValue(50);
    // A negative turn moves down the page: 50 + 120 / 5 = 74. Then 9 / 5 adds 1, 4 / 5 adds
    // nothing, and a turn of 120 the other way takes 24 off again, giving 51.
    EXPECT_EQ(turn(-120), 74);
    EXPECT_EQ(turn(-9), 75);
    EXPECT_EQ(turn(4), 75);
    EXPECT_EQ(turn(120), 51);
    form->close();
}

TEST_F(PrintTest, ButtonsCloseUpWithoutThePrintButton) {
    TCustomplPrev prev;
    DrawPages(prev, 1);
    // The options are single bits, cleared and set before the window opens so that its first
    // layout already uses them.
    prev.BtnOptions &= ~BtnBit(boPrintBtn);
    prev.BtnOptions |= BtnBit(boHelpBtn);
    prev.PreviewModeless();
    auto *form = qobject_cast<TplPrevForm *>(prev.Form());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->Button("PrintBtn")->isVisible());
    QToolButton *first = form->Button("FirstPageBtn");
    // The first page button moves to the left end, 2 pixels in, and the next one follows with a
    // gap of 1 pixel, so the hidden print button leaves no hole.
    EXPECT_EQ(first->x(), 2);
    EXPECT_EQ(form->Button("PriorPageBtn")->x(), first->x() + first->width() + 1);
    EXPECT_TRUE(form->Button("HelpBtn")->isVisible());
    EXPECT_FALSE(form->Button("InfoBtn")->isVisible());
    form->close();
}

TEST_F(PrintTest, AWindowShowsTheComponentItOwns) {
    // A window placed by the program with its component on it: the window finds the component
    // itself, names itself in it and opens on its pages.
    struct TCountingPrev : TCustomplPrev {
        using TCustomplPrev::TCustomplPrev;
        // Counts the calls and reports success each time, so Made shows that opening the window
        // asks for the pages exactly once.
        int Made = 0;
        bool MakePages() override { return ++Made > 0; }
    };
    TplPrevForm form;
    form.setObjectName("ReportPreview");
    TCustomplPrev other; // owned by no window
    // The window is passed as owner, which is how the window finds it. Declared after the window,
    // the component is destroyed before its owner.
    TCountingPrev prev(&form);
    prev.Title = "月報";
    prev.FormWidth = 700;
    DrawPages(prev, 2);
    form.Show();
    EXPECT_EQ(form.plPrev(), &prev);
    EXPECT_EQ(prev.Form(), &form);
    EXPECT_EQ(prev.FormName(), "ReportPreview");
    EXPECT_EQ(prev.Made, 1);
    EXPECT_EQ(form.windowTitle().toStdString(), "月報");
    EXPECT_EQ(form.width(), 700);
    EXPECT_EQ(form.StatusText(0).toStdString(), " Page  1/2  A4");
    EXPECT_TRUE(Enabled(form, "NextPageBtn"));
    form.close();

    // A window without a component of its own shows nothing and stays unlinked.
    TplPrevForm bare;
    bare.Show();
    EXPECT_EQ(bare.plPrev(), nullptr);
    bare.close();
}

TEST_F(PrintTest, PrintButtonPrintsTheDialogsRangeAndShowsTheSamePageAgain) {
    std::string file = Pdf("form-range.pdf");
    TCustomplPrev prev;
    DrawPages(prev, 4);
    prev.PreviewModeless();
    auto *form = qobject_cast<TplPrevForm *>(prev.Form());
    ASSERT_NE(form, nullptr);
    // The last page is shown first and lies outside the range printed below, so coming back to it
    // can't be a leftover of printing page 3.
    prev.Display(4);
    bool asked = false;
    // Takes over the value handed in, so asked becomes true only if the handler was called and
    // printing was allowed beforehand.
    prev.OnPrintButtonClick = [&](TCustomplPrev *, bool &canPrint) { asked = canPrint; };
    // Set up before the click, because the dialog is modal and the click does not return until it
    // has been answered.
    TDialogDriver::Expect<TPrintDialog>([](TPrintDialog &d) {
        d.findChild<QRadioButton *>("PageNums")->setChecked(true);
        d.findChild<QSpinBox *>("FromPage")->setValue(2);
        d.findChild<QSpinBox *>("ToPage")->setValue(3);
        if (const char *keep = std::getenv("KV_PRINT_SNAPSHOTS"))
            d.grab().save(QString::fromStdString(std::string(keep) + "/print-dialog.png"));
        d.accept();
    });
    std::vector<int> printed;
    prev.OnPrint = [&](TCustomplPrev *, int page) { printed.push_back(page); };
    form->PrintBtnClick();
    EXPECT_TRUE(asked);
    EXPECT_EQ(printed, (std::vector<int>{2, 3}));
    EXPECT_EQ(PdfPageCount(file), 2);
    // The range starts at page 2, so the first page of the PDF carries the number 2.
    EXPECT_NE(FindWord(PdfWords(file), "2", 1), nullptr);
    EXPECT_EQ(prev.PageNumber(), 4);
    EXPECT_EQ(form->StatusText(0).toStdString(), " Page  4/4  A4");

    // A cancelled dialog prints nothing; a handler may refuse printing.
    printed.clear();
    TDialogDriver::OnNextModal([](QDialog &d) { d.reject(); });
    form->PrintBtnClick();
    prev.OnPrintButtonClick = [](TCustomplPrev *, bool &canPrint) { canPrint = false; };
    form->PrintBtnClick();
    // The OnPrint handler is still in place and its list was emptied before both clicks, so an
    // empty list shows that neither of them printed.
    EXPECT_TRUE(printed.empty());
    form->close();
}

// Pages drawn on request offer the printer set-up; the hard copy prints the window on one page;
// the close query may keep the window open.
TEST_F(PrintTest, SetUpHardCopyAndCloseQueryOfAPreviewWindow) {
    std::string file = Pdf("hardcopy.pdf");
    TCustomplPrev prev;
    prev.SetDrawType(dtStat);
    prev.SetPageCount(2);
    prev.BtnOptions |= BtnBit(boPrinterSetBtn);
    prev.SetDrawProc([&] { prev.TextOutLT(200, 200, "頁" + std::to_string(prev.PageNumber())); });
    prev.PreviewModeless();
    auto *form = qobject_cast<TplPrevForm *>(prev.Form());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Button("PrinterSetBtn")->isVisible());
    EXPECT_TRUE(Enabled(*form, "PrinterSetBtn"));
    form->NextPageBtnClick();
    int setups = 0;
    prev.OnPrinterSetupDialog = [&](TCustomplPrev *) { ++setups; };
    // The handler is called for the set-up. Afterwards the view is back at the paper's size and
    // the zoom at whole page, while the page number stays at 2.
    form->PrinterSetBtnClick(false);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(prev.ViewWidth(), prev.PaperWidth());
    EXPECT_EQ(prev.ViewHeight(), prev.PaperHeight());
    EXPECT_EQ(prev.ZoomType, ztWholePage);
    EXPECT_EQ(prev.PageNumber(), 2);
    EXPECT_EQ(form->StatusText(0).toStdString(), " Page  2/2  A4");

    TDialogDriver::Expect<TPrintDialog>([](TPrintDialog &d) { d.accept(); });
    form->HardCopy();
    // The document has two pages, so a single page in the file shows that the window was printed
    // and not the document.
    EXPECT_EQ(PdfPageCount(file), 1);
    EXPECT_EQ(prev.PageNumber(), 2);
    // A cancelled hard copy prints nothing.
    std::filesystem::remove(file);
    TDialogDriver::OnNextModal([](QDialog &d) { d.reject(); });
    form->HardCopy();
    EXPECT_FALSE(std::filesystem::exists(file));

    bool allow = false;
    // The handler reads allow through its reference at each close, so changing the variable later
    // is enough to let the window go.
    prev.OnFormCloseQuery = [&](TCustomplPrev *, bool &canClose) { canClose = allow; };
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(prev.IsPrevFormShow());
    allow = true;
    form->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(prev.IsPrevFormShow());
    EXPECT_EQ(prev.Form(), nullptr);
}

// Without any printer the window's print and printer set-up say so and do nothing else.
TEST_F(PrintTest, AWindowWithoutAPrinterSaysSoForPrintAndSetUp) {
    for (const char *name : {"Office Laser", "Adobe Acrobat Writer", "Korvane PDF"})
        Printer().RemovePdfPrinter(name);
    {
        // The component lives in a block of its own, so it is created without any printer and is
        // gone before the printers are added again. Recording and previewing still work in that
        // state.
        TCustomplPrev prev;
        ASSERT_TRUE(prev.NoPrinter());
        DrawPages(prev, 2);
        prev.PreviewModeless();
        auto *form = qobject_cast<TplPrevForm *>(prev.Form());
        ASSERT_NE(form, nullptr);
        std::vector<int> printed;
        prev.OnPrint = [&](TCustomplPrev *, int page) { printed.push_back(page); };
        int setups = 0;
        prev.OnPrinterSetupDialog = [&](TCustomplPrev *) { ++setups; };
        TDialogDriver::Clear();
        // Each answer serves one message box, so a new one is queued before each of the two
        // clicks.
        TDialogDriver::AnswerMessage(1);
        form->PrintBtnClick();
        TDialogDriver::AnswerMessage(1);
        form->PrinterSetBtnClick(true);
        ASSERT_EQ(TDialogDriver::Log().size(), 2u);
        EXPECT_EQ(TDialogDriver::Log()[0], "　印刷: プリンタがインストールされていないので印刷できません．　　");
        EXPECT_EQ(TDialogDriver::Log()[1],
                  "　プリンタと用紙の設定: プリンタがインストールされていないので設定できません．　　");
        EXPECT_TRUE(printed.empty());
        EXPECT_EQ(setups, 0);
        form->close();
    }
    Printer().AddPdfPrinter(OfficeLaser());
    TPrinterInfo pdf;
    pdf.Name = "Korvane PDF";
    pdf.Papers = TPrinterInfo::StandardPapers();
    Printer().AddPdfPrinter(pdf);
}

TEST_F(PrintTest, ModalPreviewOfAGridAndTheCopyMenu) {
    TplDrawGrid grid;
    grid.ColCount = 3;
    // Column 0 is not printed, so two columns remain and the data list is read in pairs: a title
    // row and two data rows.
    grid.ColWidths = {10, 200, 300};
    grid.Font.Name = "IPAPGothic";
    grid.Font.SetSize(10);
    TplDBGridPrev prev;
    prev.SetMargin(1, 300);
    prev.SetMargin(3, 300);
    prev.FGrid = &grid;
    prev.FDataList = {"項目", "値", "温度", "25.3℃", "圧力", "0.82MPa"};
    bool shown = false;
    // A modal preview does not return until its window closes, so all the checks on the window run
    // inside this callback, which is registered before Preview and has to close the window at its
    // end.
    TDialogDriver::Expect<TplPrevForm>([&](TplPrevForm &form) {
        shown = form.isVisible();
        EXPECT_EQ(form.StatusText(0).toStdString(), " Page  1/1  A4");
        if (const char *keep = std::getenv("KV_PRINT_SNAPSHOTS"))
            form.grab().save(QString::fromStdString(std::string(keep) + "/preview-grid.png"));
        form.CopyPage();
        QImage copied = QGuiApplication::clipboard()->image();
        EXPECT_FALSE(copied.isNull());
        // The copied page is compared by its proportions, since its size in pixels is free, while
        // the copied window must have exactly the window's size.
        EXPECT_NEAR(double(copied.height()) / copied.width(), 2970.0 / 2100, 0.01);
        form.CopyWindow();
        EXPECT_EQ(QGuiApplication::clipboard()->image().size(), form.size());
        form.close();
    });
    prev.Preview();
    // If the window never came up, none of the checks in the callback would have run, so this flag
    // keeps the test from passing without them.
    EXPECT_TRUE(shown);
    EXPECT_EQ(prev.Form(), nullptr); // the window it made is gone
    EXPECT_EQ(prev.FormName(), "");
    EXPECT_TRUE(prev.Idle());
}
