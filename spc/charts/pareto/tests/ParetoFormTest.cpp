// The Pareto chart form: the chart painted offscreen and probed by pixel, the document loaded
// and saved through the form, the web document opened outside a browser, the sources chosen
// by Refresh, TitleName, and the corner toggle of the button bar.
#include "platform/print/Printer.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "spc/charts/pareto/PChartU.h"
#include "spc/charts/pareto/ParetoDocument.h"
#include "testing/TempFolder.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

QRgb Rgb(TColor c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

TEST(ParetoPaint, BarsLineAndWallsAtTheirPixels) {
    TFormat1 s = DefaultParetoSettings();
    s.D3Graph = false;
    s.BackColor = RGB(255, 255, 224);
    s.GraphColor = clRed;
    s.LineColor = clGreen;
    s.Title = "不良内訳";
    TParetoItems items;
    AddParetoItem(items, "キズ", 50);
    AddParetoItem(items, "汚れ", 30);
    AddParetoItem(items, "欠け", 20);
    const TParetoPlot plot = BuildParetoPlot(items, s, 45413, 45414);
    QImage image(600, 400, QImage::Format_RGB32);
    TCanvas canvas(&image);
    const TParetoGeometry g = PaintParetoChart(canvas, {0, 0, 600, 400}, plot, s);
    TTempFolder folder;
    ASSERT_TRUE(image.save(QString::fromStdString(folder.File("pareto.png"))));
    const std::string keep = std::getenv("KV_KEEP_PNG") ? std::getenv("KV_KEEP_PNG") : "";
    if (!keep.empty())
        image.save(QString::fromStdString(keep));

    // Bar 0 fills its slot from 0 to 50 of a left axis running to 100.
    const int x0 = g.XPixel(0) + g.SlotWidth() / 4, y50 = g.YPixel(50);
    EXPECT_EQ(image.pixel(x0, (y50 + g.Plot.Bottom) / 2), Rgb(clRed));
    EXPECT_EQ(image.pixel(x0, y50 - 40), Rgb(s.BackColor)); // above the bar: the back wall
    EXPECT_EQ(image.pixel(g.XPixel(2), g.YPixel(10)), Rgb(clRed));
    EXPECT_EQ(image.pixel(g.XPixel(2), g.YPixel(30)), Rgb(s.BackColor));
    // The line's pointers: 80 % at the right edge of bar 1.
    EXPECT_EQ(image.pixel(g.XPixel(1.5), g.YRightPixel(80)), Rgb(clGreen));
    // The frame outside the plot takes the form colour.
    EXPECT_EQ(image.pixel(2, 398), Rgb(ColorToRGB(clBtnFace)));
}

TEST(ParetoPaint, EachBarItsColourInThreeDimensions) {
    TFormat1 s = DefaultParetoSettings();
    s.EachColor = true;
    s.CmtStyle = true;
    s.GraphCnt = 5;
    TParetoItems items;
    for (int i = 0; i < 8; ++i)
        AddParetoItem(items, "項目" + std::to_string(i), 10 - i);
    const TParetoPlot plot = BuildParetoPlot(items, s, 45413, 45414);
    QImage image(500, 360, QImage::Format_RGB32);
    TCanvas canvas(&image);
    const TParetoGeometry g = PaintParetoChart(canvas, {0, 0, 500, 360}, plot, s);
    if (const char *keep = std::getenv("KV_KEEP_PNG3D"))
        image.save(keep);
    ASSERT_GT(g.Depth, 0);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(image.pixel(g.XPixel(k), g.Plot.Bottom - 3), Rgb(ParetoPaletteColor(k))) << k;
}

class ParetoForm : public testing::Test {
protected:
    void SetUp() override {
        ClearRecordedMessages();
        TDialogDriver::Clear();
        Form.resize(640, 480);
    }
    std::string Csv() {
        Folder.Write("rows.csv", "time,code,value\r\n2024/05/01 10:00:00,A,5\r\n2024/05/01 11:00:00,B,3\r\n"
                                 "2024/05/01 12:00:00,A\r\n");
        return Folder.File("rows.csv");
    }
    TTempFolder Folder;
    TPChart1 Form;
};

TEST_F(ParetoForm, CsvSourceAndPeriod) {
    Form.LoadCSV(Csv());
    EXPECT_TRUE(Form.Plot().Bars.empty()); // the period is the last 30 days
    Form.SetDateTime(EncodeDateTime({2024, 5, 2, 0, 0, 0}), EncodeDateTime({2024, 5, 1, 0, 0, 0}));
    ASSERT_EQ(Form.Plot().Bars.size(), 2u);
    EXPECT_EQ(Form.Plot().Bars[0].Name, "A");
    EXPECT_DOUBLE_EQ(Form.Total, 9);
    EXPECT_EQ(Form.GetValueFromTo(), "2024/05/01 00:00:00,2024/05/02 00:00:00");
    Form.BottomAxisCnt(1);
    EXPECT_EQ(Form.Plot().Bars[0].Name, "その他");
    Form.TitleName("題");
    EXPECT_EQ(Form.TitleLines()[0],
              "題\u3000\u3000期間 2024/05/01 00:00:00 - 2024/05/02 00:00:00\u3000\u3000サンプル累計 9");
    // SetSQL loads from the database although the source is the CSV file.
    Form.SetSQL("select 1, 2\r\n---\r\n");
    ASSERT_FALSE(RecordedMessages().empty());
    EXPECT_EQ(RecordedMessages().back().Text, "データソース名が不正です");
}

TEST_F(ParetoForm, DocumentThroughTheForm) {
    Form.LoadCSV(Csv());
    Form.Settings.Title = "保存";
    Form.Settings.DBWebUse = true;
    Form.Settings.DBDataSource = "PCHART";
    Form.Settings.DBPass = "pw";
    const std::string path = Folder.File("p.xml");
    Form.SaveParam(path);
    EXPECT_EQ(Form.Settings.DBDataSource, "PCHART"); // saving never changes the form
    const TFormat1 stored = ReadParetoSettings(path);
    EXPECT_EQ(stored.DBDataSource + stored.DBName + stored.DBPass, "");

    // Opened outside a browser, the web document asks for its data source.
    TDialogDriver::OnNextModal([](QDialog &d) {
        TDialogDriver::SetText(d, "DataSource", "DSN1");
        TDialogDriver::Click(d, "OK");
    });
    Form.LoadParam(path);
    EXPECT_EQ(Form.Settings.Title, "保存");
    EXPECT_EQ(Form.Settings.DBDataSource, "DSN1");
    TDialogDriver::OnNextModal([](QDialog &d) { TDialogDriver::Click(d, "Cancel"); });
    Form.LoadParam(path);
    EXPECT_EQ(Form.Settings.Title, "");

    // Older documents keep the form colour of their time.
    TFormat1 old = DefaultParetoSettings();
    old.Ver_No = 300;
    old.FormColor = 255;
    Folder.Write("old.xml", ParetoDocumentBytes(old));
    Form.LoadParam(Folder.File("old.xml"));
    EXPECT_EQ(Form.Settings.FormColor, clBtnFace);
    EXPECT_EQ(Form.Settings.Ver_No, 300);
    // The colour is taken from version 340 on.
    for (const auto &[version, colour] : {std::pair{339, TColor(clBtnFace)}, std::pair{340, TColor(255)}}) {
        old.Ver_No = version;
        Folder.Write("old.xml", ParetoDocumentBytes(old));
        Form.LoadParam(Folder.File("old.xml"));
        EXPECT_EQ(Form.Settings.FormColor, colour) << version;
    }
    old.Ver_No = 300;
    Folder.Write("old.xml", ParetoDocumentBytes(old));
    Form.LoadParam(Folder.File("old.xml"));

    // A document that is not there or does not read names itself and leaves the chart as it was.
    Form.LoadParam(Folder.File("missing.xml"));
    EXPECT_EQ(RecordedMessages().back().Text,
              "指定したファイルは見つかりませんでした\r\n" + Folder.File("missing.xml"));
    EXPECT_EQ(Form.Settings.Ver_No, 300);
    Folder.Write("bad.xml", "<KORSPCPARETOCHART/>");
    Form.LoadParam(Folder.File("bad.xml"));
    EXPECT_EQ(RecordedMessages().back().Text, "定義ファイルの読み込みに失敗しました\r\n" + Folder.File("bad.xml"));
    EXPECT_EQ(Form.Settings.Ver_No, 300);
    EXPECT_EQ(Form.Settings.GraphCnt, 10);
}

TEST_F(ParetoForm, CornerToggleFlipsTheButtonBar) {
    Form.show();
    const int w = Form.View()->width(), h = Form.View()->height();
    Form.ChartMouseMove(w - 37, h - 37);
    EXPECT_FALSE(Form.CornerToggle()->isHidden());
    Form.ChartMouseMove(w - 38, h - 37);
    EXPECT_TRUE(Form.CornerToggle()->isHidden());
    ASSERT_TRUE(Form.Settings.Button);
    Form.ChartMouseMove(w - 10, h - 10);
    Form.CornerToggle()->OnClick();
    EXPECT_FALSE(Form.Settings.Button);
    EXPECT_TRUE(Form.ButtonBar()->isHidden());
    Form.hide();
}

TEST_F(ParetoForm, BitmapPrintAndSpreadsheet) {
    Form.LoadCSV(Csv());
    Form.SetDateTime(EncodeDateTime({2024, 5, 2, 0, 0, 0}), EncodeDateTime({2024, 5, 1, 0, 0, 0}));
    const std::string bmp = Folder.File("chart.bmp");
    Form.SaveToBitmap(bmp);
    QImage image(QString::fromStdString(bmp));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(1, image.height() - 2), qRgb(255, 255, 255)); // drawn on white

    TPrinterInfo pdf;
    pdf.Name = "Korvane PDF";
    pdf.Papers = TPrinterInfo::StandardPapers();
    Printer().SetSystemPrintersVisible(false);
    Printer().AddPdfPrinter(pdf);
    Printer().SetPrinterIndex(Printer().IndexOf(pdf.Name));
    Printer().SetOutputFileName(Folder.File("chart.pdf"));
    Form.HardCopy();
    std::string text;
    ASSERT_EQ(RunProgram({"pdfinfo", Folder.File("chart.pdf")}, &text), 0) << text;
    EXPECT_NE(text.find("Pages:           1"), std::string::npos) << text;
    EXPECT_NE(text.find("842 x 595"), std::string::npos) << text; // landscape
    // The chart is laid out on the page itself: its texts stay text, and it fills the page's width.
    ASSERT_EQ(RunProgram({"pdftotext", "-bbox", Folder.File("chart.pdf"), "-"}, &text), 0);
    EXPECT_NE(text.find(">サンプル累計</word>"), std::string::npos) << text;
    ASSERT_EQ(
        RunProgram({"pdftoppm", "-r", "30", "-png", "-singlefile", Folder.File("chart.pdf"), Folder.File("page")}), 0);
    QImage page(QString::fromStdString(Folder.File("page.png")));
    ASSERT_FALSE(page.isNull());
    int right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255))
                right = std::max(right, x), bottom = std::max(bottom, y);
    EXPECT_GT(right, page.width() * 9 / 10);
    EXPECT_GT(bottom, page.height() * 8 / 10);

    // The paste: a new workbook with the chart's picture at A1, 10 points down.
    const std::string book = Folder.File("paste.xlsx");
    TDialogDriver::ChooseFile(book);
    Form.BitmapCopy();
    const std::string script = "import openpyxl,sys\n"
                               "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                               "img = ws._images[0]\n"
                               "a = img.anchor._from\n"
                               "print(len(ws._images), a.col, a.row, a.rowOff, img.width, img.height)\n";
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script, book}, &text), 0) << text;
    // Drawing offsets are whole pixels: 10 points are 13 of them (123825 EMU).
    EXPECT_EQ(text, "1 0 0 123825 " + std::to_string(Form.View()->width()) + " " +
                        std::to_string(Form.View()->height()) + "\n");
}

} // namespace

// The bar's paste into a file no workbook format is named by: the error in a box, no file.
TEST_F(ParetoForm, APasteIntoAFileOfNoWorkbookFormatIsSaidFromTheButton) {
    Form.LoadCSV(Csv());
    ClearRecordedMessages();
    const std::string book = Folder.File("paste.csv");
    TDialogDriver::ChooseFile(book);
    auto *paste = Form.findChild<QAbstractButton *>("Button2");
    ASSERT_NE(paste, nullptr);
    paste->click();
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_NE(RecordedMessages()[0].Text.find("paste.csv"), std::string::npos) << RecordedMessages()[0].Text;
    EXPECT_FALSE(std::filesystem::exists(book));
}
