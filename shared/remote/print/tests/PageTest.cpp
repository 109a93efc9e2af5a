// Tests of the print page component: attributes, paper geometry, recorded pages printed to
// PDF with text checked at its positions, page ranges, streamed values and pictures.
#include <QImage>

#include <filesystem>
#include <stdexcept>

#include "PrintTestSupport.h"
#include "platform/ui/DialogDriver.h"
#include "shared/remote/print/plPrev.h"

namespace {

// Three pages of mixed Japanese text, each with its page number.
void DrawThreePages(TCustomplPrev &prev) {
    // The recording is bracketed by BeginDraw and EndDraw, and NextPage is called between pages
    // only, so two calls make three pages. The font is set again on each page, so no page's text
    // depends on what the page before left on the canvas.
    prev.BeginDraw();
    for (int page = 1; page <= 3; ++page) {
        prev.FontName("IPAPGothic");
        prev.FontSize(12);
        prev.TextOutLT(300, 400, "頁" + std::to_string(page) + "です");
        if (page < 3)
            prev.NextPage();
    }
    prev.EndDraw();
}

} // namespace

// Canvas() is checked between BeginDraw and EndDraw, while the recording is open.
TEST_F(PrintTest, AttributesFollowTheirRules) {
    TCustomplPrev prev;
    prev.BeginDraw();
    ASSERT_NE(prev.Canvas(), nullptr);
    // The expected heights are points × 254 / 72, rounded and negative: 10 points give 35.28 and
    // so -35, 10.5 points give 37.04 and so -37.
    EXPECT_EQ(prev.Canvas()->Font.Height, -37); // 10.5 points to start with
    prev.FontSize(10);
    EXPECT_EQ(prev.Canvas()->Font.Height, -35);
    prev.FontSize(10.5);
    EXPECT_EQ(prev.Canvas()->Font.Height, -37);
    prev.FontSize(11); // 38.8 tenths of a millimetre round up
    EXPECT_EQ(prev.Canvas()->Font.Height, -39);
    // FontHeight does no conversion from points: 50 goes in and comes out as 50, with its sign
    // kept.
    prev.FontHeight(50);
    EXPECT_EQ(prev.Canvas()->Font.Height, 50);
    // The order matters here. A pen of width 1 drops to 0 when it turns dotted, and asking for 1
    // again while it is dotted still gives 0. A width of 3 is kept even with the dotted style.
    prev.PenWidth(1);
    prev.PenStyle(psDot);
    EXPECT_EQ(prev.Canvas()->Pen.Width, 0);
    prev.PenWidth(1);
    EXPECT_EQ(prev.Canvas()->Pen.Width, 0);
    prev.PenWidth(3);
    EXPECT_EQ(prev.Canvas()->Pen.Width, 3);
    TFont f;
    f.Name = "IPAGothic";
    f.Height = -60;
    prev.FontAssign(f);
    EXPECT_EQ(prev.Canvas()->Font.Height, -60);
    prev.EndDraw();
    // Halves go away from zero on both sides. The -2.5 case tells this apart from adding a half
    // and rounding down, which would give -2.
    EXPECT_EQ(TCustomplPrev::Roundoff(2.5), 3);
    EXPECT_EQ(TCustomplPrev::Roundoff(-2.5), -3);
    EXPECT_EQ(TCustomplPrev::Roundoff(-2.4), -2);
}

// The two axes have different resolutions, 600 across and 300 down, so a calculation that mixed
// them up would give sizes wrong by a factor of two.
TEST_F(PrintTest, PaperGeometryComesFromTheSettingsInUse) {
    TplSetPrinter sp;
    sp.SetPrinterName("Office Laser");
    sp.SetPaperName("A4");
    TCustomplPrev prev;
    prev.SetplSetPrinter(&sp);
    EXPECT_EQ(prev.XResolution(), 600);
    EXPECT_EQ(prev.YResolution(), 300);
    // Pixels back to 0.1 mm: truncated sizes, margins rounded up on the left and top.
    EXPECT_EQ(prev.PaperWidth(), int(4960 * 254.0 / 600));
    // 3507 pixels at 300 per inch are 2969.26 tenths of a millimetre, cut to 2969. The width goes
    // the same way: 4960 pixels at 600 per inch are 2099.73, cut to 2099.
    EXPECT_EQ(prev.PaperHeight(), int(3507 * 254.0 / 300));
    // 99 pixels at 600 per inch are 41.91 and 49 pixels at 300 per inch are 41.49. Both round up
    // to 42, so the left and top offsets agree although the pixel counts differ.
    EXPECT_EQ(prev.LeftOffset(), int(std::ceil(99 * 254.0 / 600)));
    EXPECT_EQ(prev.TopOffset(), int(std::ceil(49 * 254.0 / 300)));
    // RightOffset and BottomOffset are positions measured from the left and top paper edges, not
    // margin widths, which is why PageWidth below is the right offset less the left one.
    EXPECT_NEAR(prev.RightOffset(), 2100 - 42, 2);
    EXPECT_NEAR(prev.BottomOffset(), 2970 - 42, 2);
    EXPECT_NEAR(prev.PaperRatio(), 2970.0 / 2100, 0.01);
    // The geometry is calculated again after the flag changes. On the turned page the left margin
    // is the one that was on the right, and as both are about 42 the expected value stays the same
    // within 2.
    prev.InversePrint = true;
    prev.CalcPaperGeometry();
    EXPECT_NEAR(prev.LeftOffset(), 42, 2);
    prev.InversePrint = false;

    // With the static draw type the designed size replaces the printer's paper: the width becomes
    // 1000 although the settings still say A4.
    prev.SetDrawType(dtStat);
    prev.DesignedPaperSize(1000, 1480);
    prev.CalcPaperGeometry();
    EXPECT_EQ(prev.PaperWidth(), 1000);
    EXPECT_EQ(prev.PageWidth(), prev.RightOffset() - prev.LeftOffset());

    // The assigned settings component goes: the internal one takes over.
    prev.PrinterDestroyed(&sp);
    // sp itself is still alive here; the call only tells the component that it is going. From then
    // on plSetPrinter returns the internal settings component, which is named Default.
    EXPECT_EQ(prev.plSetPrinter()->Name, "Default");
}

// With every printer removed, the component still gets a usable size, 100 by 100 tenths of a
// millimetre, and pages can still be recorded. Printing is what gets refused, with one message.
TEST_F(PrintTest, NoPrinterFallsBackToTenMillimetres) {
    Printer().RemovePdfPrinter("Office Laser");
    Printer().RemovePdfPrinter("Adobe Acrobat Writer");
    Printer().RemovePdfPrinter("Korvane PDF");
    {
        // The component is created after the printers are removed and is destroyed at the end of
        // the block, before a printer is added again.
        TCustomplPrev prev;
        EXPECT_TRUE(prev.NoPrinter());
        EXPECT_EQ(prev.PaperWidth(), 100);
        EXPECT_EQ(prev.PaperHeight(), 100);
        DrawThreePages(prev);
        // The answer is queued before Print, because the message box opens inside that call.
        TDialogDriver::AnswerMessage(1);
        prev.Print();
        EXPECT_EQ(TDialogDriver::Log().size(), 1u);
        EXPECT_NE(TDialogDriver::Log()[0].find("プリンタがインストールされていないので印刷できません"),
                  std::string::npos);
    }
    // The removals act on what Printer() returns, which outlives this test's local objects, so a
    // PDF printer with the standard papers is added again at the end.
    TPrinterInfo pdf;
    pdf.Name = "Korvane PDF";
    pdf.Papers = TPrinterInfo::StandardPapers();
    Printer().AddPdfPrinter(pdf);
}

TEST_F(PrintTest, MixedJapanesePageLandsWhereItWasDrawn) {
    std::string file = Pdf("mixed.pdf");
    // The office printer's margins and resolution must not move anything on the paper.
    TplSetPrinter sp;
    // The settings are assigned before anything is recorded, so the whole recording is made under
    // the laser's 600 by 300 resolution and its margins.
    sp.SetPrinterName("Office Laser");
    sp.SetPaperName("A4");
    TCustomplPrev prev;
    prev.SetplSetPrinter(&sp);
    prev.Title = "混在テキスト";
    prev.BeginDraw();
    prev.FontName("IPAPGothic");
    prev.FontSize(12);
    // The last two letters name the point of the text that sits on the given position. RT puts the
    // right end at 1800 and the top at 600, CC puts the middle of the text at 1050, 800, and LB
    // puts the bottom at 1000.
    prev.TextOutLT(300, 400, "監視レポート2026年12月");
    prev.TextOutRT(1800, 600, "右寄せABC");
    prev.TextOutCC(1050, 800, "中央の文字");
    prev.TextOutLB(300, 1000, "基準線Hg");
    // Boxes are given as left, right, top, bottom, not as two corner points: this one runs from
    // 300 to 1800 across and from 1100 to 1200 down, and the text ends at its right side, 1800.
    prev.TextRectRC(300, 1800, 1100, 1200, "枠内右端");
    prev.Rectangle(300, 1800, 1100, 1200);
    prev.NextPage();
    prev.FontSize(20);
    prev.TextOutLT(500, 500, "二頁目");
    prev.EndDraw();
    // The page count of the recording is settled before printing, so a wrong count in the PDF
    // below can only come from the printing.
    ASSERT_EQ(prev.PageCount(), 2);
    prev.Print();
    EXPECT_EQ(Printer().LastOutputFile(), file);
    ASSERT_EQ(PdfPageCount(file), 2);

    auto words = PdfWords(file);
    const TPdfWord *left = FindWord(words, "監視レポート2026年12月", 1);
    ASSERT_NE(left, nullptr);
    EXPECT_NEAR(left->XMin, Pt(300), 1.5);
    EXPECT_NEAR(left->YMin, Pt(400), 2.5);
    const TPdfWord *right = FindWord(words, "右寄せABC", 1);
    ASSERT_NE(right, nullptr);
    EXPECT_NEAR(right->XMax, Pt(1800), 1.5);
    EXPECT_NEAR(right->YMin, Pt(600), 2.5);
    const TPdfWord *centre = FindWord(words, "中央の文字", 1);
    ASSERT_NE(centre, nullptr);
    EXPECT_NEAR((centre->XMin + centre->XMax) / 2, Pt(1050), 1.5);
    EXPECT_NEAR((centre->YMin + centre->YMax) / 2, Pt(800), 2.5);
    const TPdfWord *bottom = FindWord(words, "基準線Hg", 1);
    ASSERT_NE(bottom, nullptr);
    EXPECT_NEAR(bottom->YMax, Pt(1000), 2.5);
    const TPdfWord *boxed = FindWord(words, "枠内右端", 1);
    ASSERT_NE(boxed, nullptr);
    EXPECT_NEAR(boxed->XMax, Pt(1800), 1.5);
    const TPdfWord *second = FindWord(words, "二頁目", 2);
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(second->XMin, Pt(500), 1.5);
}

// One recording is printed twice with different settings and never drawn again, so the offsets and
// the turn are applied when printing, not when recording.
TEST_F(PrintTest, PrintOffsetAndInversePrintMoveThePrintout) {
    std::string file = Pdf("offset.pdf");
    TCustomplPrev prev;
    prev.BeginDraw();
    prev.FontSize(12);
    prev.TextOutLT(300, 400, "移動");
    prev.EndDraw();
    // The offsets are in the same tenths of a millimetre as the drawing: 300 + 100 puts the text
    // at 400 across, and 400 + 50 puts it at 450 down.
    prev.PrintOffsetX = 100;
    prev.PrintOffsetY = 50;
    prev.Print();
    auto words = PdfWords(file);
    const TPdfWord *moved = FindWord(words, "移動");
    ASSERT_NE(moved, nullptr);
    EXPECT_NEAR(moved->XMin, Pt(400), 1.5);
    EXPECT_NEAR(moved->YMin, Pt(450), 2.5);

    file = Pdf("inverse.pdf");
    // The offsets go back to zero first, as they would otherwise shift the turned text away from
    // the mirrored position expected below.
    prev.PrintOffsetX = prev.PrintOffsetY = 0;
    prev.InversePrint = true;
    prev.Print();
    words = PdfWords(file);
    const TPdfWord *turned = FindWord(words, "移動");
    ASSERT_NE(turned, nullptr);
    // Turned by 180 degrees: the text now ends 30 mm from the right edge.
    EXPECT_NEAR(turned->XMax, Pt(prev.PaperWidth() - 300), 2.5);
}

// Each case gives the range asked for and the pages expected. 5 to 2 is put in order as 2 to 5 and
// cut at the last page, leaving 2 and 3; 0 to 0 prints all three pages; 3 to 1 is turned round to
// 1 to 3.
TEST_F(PrintTest, PageRangeIsOrderedAndLimited) {
    TCustomplPrev prev;
    DrawThreePages(prev);
    struct TCase {
        int From, To;
        std::vector<int> Pages;
    } cases[] = {{5, 2, {2, 3}}, {0, 0, {1, 2, 3}}, {2, 2, {2}}, {3, 1, {1, 2, 3}}};
    int n = 0;
    for (const TCase &c : cases) {
        std::string file = Pdf("range" + std::to_string(n++) + ".pdf");
        std::vector<int> printed;
        // The handler holds a reference to this round's vector, so it is replaced in every round
        // before Print is called.
        prev.OnPrint = [&](TCustomplPrev *, int page) { printed.push_back(page); };
        prev.SetPrintRange(c.From, c.To);
        prev.Print();
        EXPECT_EQ(printed, c.Pages) << c.From << ".." << c.To;
        ASSERT_EQ(PdfPageCount(file), int(c.Pages.size()));
        auto words = PdfWords(file);
        // Pages in the PDF count from 1 whatever the range, so for the range 2 to 3 the text of
        // recorded page 2 is looked for on PDF page 1.
        EXPECT_NE(FindWord(words, "頁" + std::to_string(c.Pages.front()) + "です", 1), nullptr);
    }
}

// Tractor-feed paper shows its sprocket holes in the preview, on both edges and down to the
// bottom; other sources show plain paper. The source name is matched in its full-width form.
TEST_F(PrintTest, TractorFeedPaperShowsItsHoles) {
    for (auto [bin, holes] : {std::pair{"ﾄﾗｸﾀﾌｨｰﾀﾞ", true}, {"自動選択", false}}) {
        TplSetPrinter sp;
        sp.Name = "Feed";
        sp.SetPrinterName("Office Laser");
        sp.SetPaperName("A4");
        ASSERT_TRUE(sp.SetBinName(bin));
        TCustomplPrev prev;
        prev.SetplSetPrinter(&sp);
        // An empty recording is enough to give a page 1 to render, and with nothing drawn on it a
        // pixel that isn't white must come from the holes.
        prev.BeginDraw();
        prev.EndDraw();
        // Rendered as wide as the paper is in tenths of a millimetre, one pixel is one tenth: 60
        // is 6 mm, and the seventh hole is at 60 + 6 × 127 = 822 down.
        QImage page = prev.RenderPage(1, prev.PaperWidth());
        int w = page.width();
        // Hole centres 6 mm in from each side; the seventh row is 6 + 6 × 12.7 mm down.
        for (QPoint at : {QPoint(60, 60), QPoint(w - 60, 60), QPoint(60, 60 + 6 * 127)})
            EXPECT_EQ(page.pixelColor(at) != QColor(Qt::white), holes) << bin << " " << at.x() << "," << at.y();
        // The top middle of the page must stay white with both sources, so a page coloured all
        // over would not pass for one with holes.
        EXPECT_EQ(page.pixelColor(w / 2, 60), QColor(Qt::white)) << bin;
        prev.SetplSetPrinter(nullptr);
    }
}

// A page that fails ends the job: the error goes on, no file stands for the printout, and the
// next job prints.
TEST_F(PrintTest, AFailedPageLeavesNoPrintout) {
    // The handler throws at page 2, when page 1 has already been through the job, so the test
    // covers a job that breaks off half way and not one that never started.
    std::string file = Pdf("failed.pdf");
    TCustomplPrev prev;
    DrawThreePages(prev);
    prev.OnPrint = [](TCustomplPrev *, int page) {
        if (page == 2)
            throw std::runtime_error("paper jam");
    };
    EXPECT_THROW(prev.Print(), std::runtime_error);
    EXPECT_FALSE(Printer().Printing());
    EXPECT_FALSE(std::filesystem::exists(file));
    // The handler goes first, or page 2 would throw again. The recording has survived the failure:
    // all three pages print without being drawn anew.
    prev.OnPrint = nullptr;
    prev.Print();
    EXPECT_EQ(PdfPageCount(file), 3);
}

// The handler draws through the sender while each page is being composed, so the footer reaches
// the PDF although the recording was already finished when the handler was set.
TEST_F(PrintTest, BeforeViewAddsToEveryComposedPage) {
    std::string file = Pdf("footer.pdf");
    TCustomplPrev prev;
    DrawThreePages(prev);
    prev.OnBeforeView = [](TCustomplPrev *sender, int page) {
        sender->FontSize(9);
        sender->TextOutCB(1050, 2800, "- " + std::to_string(page) + " -");
    };
    prev.Print();
    // pdftotext splits words at blanks, so the footer "- 2 -" comes back in pieces and the number
    // is looked for by itself on its own page.
    auto words = PdfWords(file);
    for (int page = 1; page <= 3; ++page)
        EXPECT_NE(FindWord(words, std::to_string(page), page), nullptr) << page;
}

// Nothing is recorded here: the procedure is called for a page when that page is needed and reads
// PageNumber to know which one. The page count has to be set by hand, as there is no recording to
// count.
TEST_F(PrintTest, DrawingProcedureMakesStaticPages) {
    std::string file = Pdf("stat.pdf");
    TCustomplPrev prev;
    prev.SetDrawType(dtStat);
    prev.SetPageCount(2);
    std::vector<int> drawn;
    prev.SetDrawProc([&] {
        drawn.push_back(prev.PageNumber());
        prev.FontSize(14);
        prev.TextOutLT(200, 200, "静的" + std::to_string(prev.PageNumber()));
    });
    prev.SetPrintRange(1, 2);
    prev.Print();
    // Printing calls the procedure once for each page, in page order.
    EXPECT_EQ(drawn, (std::vector<int>{1, 2}));
    auto words = PdfWords(file);
    EXPECT_NE(FindWord(words, "静的2", 2), nullptr);
    // An error in the procedure reaches the caller, and the canvas that was open for the page is
    // gone afterwards, so a later call doesn't find a half-drawn page.
    prev.SetDrawProc([] { throw std::runtime_error("draw failed"); });
    EXPECT_THROW(prev.GetMetaImage(1), std::runtime_error);
    EXPECT_EQ(prev.Canvas(), nullptr);
}

// With neither a recording nor a drawing procedure, GetMetaImage quietly returns null, while Print
// tells the user with a single message.
TEST_F(PrintTest, NothingToDrawIsReported) {
    TCustomplPrev prev;
    EXPECT_EQ(prev.GetMetaImage(1), nullptr);
    TDialogDriver::AnswerMessage(1);
    prev.Print();
    ASSERT_EQ(TDialogDriver::Log().size(), 1u);
    EXPECT_NE(TDialogDriver::Log()[0].find("Canvasへの描画コードが見つかりません"), std::string::npos);
}

// A component is written, read into a second one and written again; equal bytes show that no value
// was lost or changed on the way.
TEST_F(PrintTest, PageStreamsRoundTripByteForByte) {
    TCustomplPrev prev;
    prev.Name = "plPrev1";
    prev.plSetPrinter()->SetPrinterName("Office Laser");
    prev.plSetPrinter()->SetPaperName("JIS B5");
    prev.plSetPrinter()->SetOrientation(poLandscape);
    // The geometry is worked out again once printer, paper and orientation are all set, so the
    // streamed design values match the final choice.
    prev.CalcPaperGeometry();
    prev.SetMargin(3, 150);
    prev.SetMargin(1, 200);
    prev.Title = "月報";
    std::string bytes = WriteComponent(prev.WriteState());
    TStreamedComponent c = ReadComponent(bytes);
    const TStreamValue *design = c.Find("DesignPaperValue");
    ASSERT_NE(design, nullptr);
    ASSERT_EQ(design->List.size(), 13u);
    // The design values are found by their place in the list: the printer name is at 0, the paper
    // name at 1, the orientation at 7 and the paper number at 12. Changing the order would change
    // what a stored stream means.
    EXPECT_EQ(design->List[0].Bytes, "Office Laser");
    EXPECT_EQ(design->List[1].Bytes, "JIS B5");
    EXPECT_EQ(design->List[7].Int, 1);
    EXPECT_EQ(design->List[12].Int, 13);
    const TStreamValue *data = c.Find("PrinterData");
    ASSERT_NE(data, nullptr);
    // PrinterData holds a whole component stream of its own inside a byte value, that of the
    // internal settings component.
    EXPECT_EQ(ReadComponent(data->Bytes).Name, "Default");

    // The current printer is changed before reading, so the laser and its paper in the second
    // component must come from the stream and not from the printer in use.
    Printer().SetPrinterIndex(Printer().IndexOf("Korvane PDF"));
    TCustomplPrev back;
    back.ReadState(c);
    // Loaded is called after ReadState, when all the streamed values are in, and before anything
    // is asked of the component.
    back.Loaded();
    EXPECT_EQ(WriteComponent(back.WriteState()), bytes);
    EXPECT_EQ(back.LeftMargin(), 150);
    EXPECT_EQ(back.plSetPrinter()->PaperName(), "JIS B5");
    EXPECT_FALSE(back.SavedPrinterText().empty());

    // The saved settings text restores a printer chosen elsewhere.
    std::string text = back.SavePrinterToText();
    back.plSetPrinter()->SetPrinterName("Korvane PDF");
    back.RestorePrinterFromText(text);
    EXPECT_EQ(back.plSetPrinter()->PrinterName(), "Office Laser");

    // A recording with UseOriginPaperSize forces the stored paper and orientation back.
    back.plSetPrinter()->SetPaperName("A4");
    back.plSetPrinter()->SetOrientation(poPortrait);
    // BeginDraw is where the stored paper comes back: A4 upright was chosen just above, yet after
    // the recording the settings are at JIS B5 landscape again and the paper is wider than it is
    // high.
    back.UseOriginPaperSize = true;
    back.BeginDraw();
    back.EndDraw();
    EXPECT_EQ(back.plSetPrinter()->PaperNumber(), 13);
    EXPECT_EQ(back.plSetPrinter()->Orientation(), poLandscape);
    EXPECT_GT(back.PaperWidth(), back.PaperHeight());
}

// The modal preview returns with all three pages printed and no window made, so no answer for a
// window is queued here.
TEST_F(PrintTest, AcrobatWriterPrintsInsteadOfPreviewing) {
    std::string file = Pdf("acrobat.pdf");
    TplSetPrinter sp;
    sp.SetPrinterName("Adobe Acrobat Writer");
    TCustomplPrev prev;
    prev.SetplSetPrinter(&sp);
    EXPECT_TRUE(prev.AcrobatOut());
    DrawThreePages(prev);
    prev.PreviewModal();
    EXPECT_EQ(PdfPageCount(file), 3);
    EXPECT_EQ(prev.Form(), nullptr);
}

TEST_F(PrintTest, PicturesKeepTheirShapeWhenNotFitted) {
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(QString::fromStdString(FTemp.File("wide.png"))));
    // The extension is in capitals on purpose of the check below: the picture must load whatever
    // the case of its extension.
    ASSERT_TRUE(wide.save(QString::fromStdString(FTemp.File("wide.JPG")), "JPEG"));
    TCustomplPrev prev;
    prev.PaperColor = clWhite;
    prev.BeginDraw();
    // A box 100 wide, 20 high: the picture keeps 2:1 at full height, centred across.
    prev.StretchDrawPict(100, 200, 100, 120, false, FTemp.File("wide.png"));
    prev.StretchDrawPict(100, 200, 300, 400, true, FTemp.File("wide.JPG"));
    // A missing file throws while the recording is open. EndDraw still closes it, and both
    // pictures drawn before are on the rendered page.
    EXPECT_THROW(prev.DrawPict(0, 0, FTemp.File("missing.bmp")), EPictureError);
    prev.EndDraw();
    QImage page = prev.RenderPage(1, prev.ViewWidth());
    // The colour is tested with limits and not for equality, since JPEG does not keep the exact
    // red.
    auto red = [&](int x, int y) { return qRed(page.pixel(x, y)) > 200 && qGreen(page.pixel(x, y)) < 80; };
    EXPECT_TRUE(red(150, 110));
    // 20 high at 2:1 is 40 wide, centred on 150, so the picture covers 130 to 170: 132 is just
    // inside, 125 and 175 are outside.
    EXPECT_TRUE(red(132, 110));
    EXPECT_FALSE(red(125, 110));
    EXPECT_FALSE(red(175, 110));
    EXPECT_TRUE(red(105, 350)); // fitted: fills the box
    EXPECT_TRUE(red(195, 395));
}

// A rectangle fills with the brush and frames with the pen; the rectangle line draws the outline
// only; a fill uses the brush alone. A page starts with a clear brush.
TEST_F(PrintTest, RectangleFillsAndRectangleLineOnlyFrames) {
    TCustomplPrev prev;
    prev.PaperColor = clWhite;
    prev.BeginDraw();
    prev.BrushColor(clRed);
    // Drawn before the brush style is set: choosing a brush colour does not make the clear brush
    // solid, so this box gets a frame and stays white inside.
    prev.Rectangle(900, 1000, 100, 200);
    prev.BrushStyle(bsSolid);
    prev.PenColor(clBlack);
    prev.PenWidth(3);
    prev.Rectangle(100, 300, 100, 300);
    // The solid red brush is still set here, so a white middle at 500, 200 shows that RectLine
    // leaves the brush out.
    prev.RectLine(400, 600, 100, 300);
    prev.FillRect(700, 800, 100, 200);
    prev.EndDraw();
    QImage page = prev.RenderPage(1, prev.ViewWidth());
    auto red = [&](int x, int y) { return qRed(page.pixel(x, y)) > 200 && qGreen(page.pixel(x, y)) < 80; };
    auto white = [&](int x, int y) { return qRed(page.pixel(x, y)) > 200 && qGreen(page.pixel(x, y)) > 200; };
    auto dark = [&](int x, int y) { return qRed(page.pixel(x, y)) < 80 && qGreen(page.pixel(x, y)) < 80; };
    // The points lie inside the shapes or right on their edges. 850, 150 is between the filled
    // area, which ends at 800, and the unfilled frame, which starts at 900.
    EXPECT_TRUE(red(200, 200));
    EXPECT_TRUE(dark(100, 200));
    EXPECT_TRUE(white(500, 200));
    EXPECT_TRUE(dark(400, 200));
    EXPECT_TRUE(dark(600, 200));
    EXPECT_TRUE(dark(500, 300));
    EXPECT_TRUE(red(750, 150));
    EXPECT_TRUE(white(850, 150));
    EXPECT_TRUE(white(950, 150));
    EXPECT_TRUE(dark(900, 150));
}
