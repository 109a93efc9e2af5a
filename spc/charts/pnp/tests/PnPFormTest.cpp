// The p/np chart form as a user meets it: samples added one at a time, the window and its
// drawing, the balloon over a marker, the alarm list with its CSV, the printout as a PDF, the
// bitmap file, the workbook read back by openpyxl, the settings document through the form, and a
// failed web load that leaves its error in the panel.
#include "platform/print/Printer.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/ExtCtrls.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "shared/services/xml/Encoding.h"
#include "spc/charts/pnp/PnPChartU.h"
#include "spc/charts/pnp/PnPDialogs.h"
#include "spc/charts/pnp/PnPDocument.h"
#include "spc/charts/pnp/PnPLoader.h"
#include "spc/charts/pnp/PnPPaint.h"
#include "testing/TempFolder.h"

#include <QApplication>
#include <QImage>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Rule 5 on the rightmost slot, rule 3 on the slot before.
const char *const LastTwoRules = "proc Func {i} {\n if {$i == 19} {return 5}\n if {$i == 18} {return 3}\n return 0\n}";

class PnPForm : public testing::Test {
protected:
    void SetUp() override {
        ClearRecordedMessages();
        TDialogDriver::Clear();
        Form.resize(800, 520);
        Form.show();
        QApplication::processEvents();
    }
    void TearDown() override { EXPECT_TRUE(TDialogDriver::Failures().empty()); }
    void AddLots(int count, int n = 100) {
        for (int i = 1; i <= count; ++i)
            Form.AddData("L" + std::to_string(i) + "," + std::to_string(n) + "," + std::to_string(i % 7));
    }

    TTempFolder Folder;
    TPnPChartForm Form;
};

TEST_F(PnPForm, AddDataMergesKeysAndKeepsTheNewestWindow) {
    EXPECT_EQ(Form.AddData("L1,100,3"), 0);
    const TDataManager &store = Form.Store();
    ASSERT_EQ(store.Count(), 20);
    EXPECT_DOUBLE_EQ(store.Get(19).p, 0.03);
    EXPECT_EQ(store.Get(18).n, 0);
    Form.AddData("L1,50,2");
    EXPECT_EQ(store.Get(19).n, 150);
    EXPECT_EQ(store.Get(19).np, 5);
    // An invalid sample adds no point; the answer is the rule of the rightmost slot.
    Form.Props.TCLRule = LastTwoRules;
    EXPECT_EQ(Form.AddData("L2,3,5"), 5);
    EXPECT_EQ(Form.Groups().size(), 1u);
    EXPECT_EQ(store.Get(19).key, "L1");

    Form.ClearData();
    Form.Props.TCLRule.clear();
    AddLots(21);
    ASSERT_EQ(Form.Groups().size(), 20u);
    EXPECT_EQ(Form.Groups().front().Key, "L2");
    EXPECT_EQ(store.Get(19).key, "L21");
    EXPECT_NE(store.Get(19).x, 0); // drawn
    // Only a set of exactly the window's size loses its oldest group; a larger loaded one keeps all.
    TPnPSamples loaded;
    for (int i = 1; i <= 25; ++i)
        loaded.push_back({"D" + std::to_string(i), 100, 1});
    Form.SetData(loaded);
    Form.AddData("D26,100,1");
    ASSERT_EQ(Form.Groups().size(), 26u);
    EXPECT_EQ(Form.Groups().front().Key, "D1");
}

TEST_F(PnPForm, BalloonAndCornerButton) {
    Form.Props.TCLRule = LastTwoRules;
    AddLots(20);
    const TPnPPoint &last = Form.Store().Get(19);
    ASSERT_GT(last.x, 0);
    Form.ChartMouseMove(last.x + 3, last.y - 3);
    EXPECT_EQ(Form.BalloonTitle(), "Rule5");
    EXPECT_EQ(Form.BalloonText(), "L20\r\nP: " + PnPFigure(Form.Props, last.p) + " %");
    Form.ChartMouseMove(last.x + 4, last.y);
    EXPECT_EQ(Form.BalloonText(), "");
    const TPnPPoint &plain = Form.Store().Get(5);
    Form.ChartMouseMove(plain.x, plain.y);
    EXPECT_EQ(Form.BalloonTitle(), "");
    EXPECT_NE(Form.BalloonText().find("L6\r\nP: "), std::string::npos);

    // The corner button shows in the corner and toggles the button bar.
    const QWidget *box = Form.PaintBox();
    // From the button's top-left pixel on; one pixel left of it or above it is outside.
    const QWidget *corner = Form.CornerButton();
    Form.ChartMouseMove(corner->x(), corner->y());
    EXPECT_TRUE(corner->isVisible());
    Form.ChartMouseMove(corner->x() - 1, corner->y());
    EXPECT_FALSE(corner->isVisible());
    Form.ChartMouseMove(corner->x(), corner->y() - 1);
    EXPECT_FALSE(corner->isVisible());
    Form.ChartMouseMove(box->width() - 5, box->height() - 5);
    EXPECT_TRUE(Form.CornerButton()->isVisible());
    Form.Panel3Click();
    EXPECT_FALSE(Form.ButtonBar()->isVisible());
    EXPECT_EQ(Form.CornerButton()->Caption(), "▲");
    Form.ButtonsVisible(false);
    Form.ChartMouseMove(Form.PaintBox()->width() - 5, Form.PaintBox()->height() - 5);
    EXPECT_FALSE(Form.CornerButton()->isVisible());
}

TEST_F(PnPForm, AlarmListAndItsCsv) {
    Form.Props.TCLRule = LastTwoRules;
    Form.Rules[4] = {5, "00ff00", "R5", "X"};
    Form.Rules[9] = {5, "", "", "Y, and more"};
    AddLots(20);
    const std::vector<TPnPAlarmEntry> entries = Form.AlarmEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Key, "L19");
    EXPECT_EQ(entries[0].Comment, "６点が増加、または減少している");
    EXPECT_EQ(entries[1].Comment, "X");
    // Right to left, the comments of one number joined; a field holding a comma is quoted.
    EXPECT_EQ(Form.AlarmListText(), "p管理図ルール\r\n発生Key,アラーム№,アラームコメント\r\n"
                                    "L20,5,\"XY, and more\"\r\nL19,3,６点が増加、または減少している\r\n");
    Form.AlarmListSave(Folder.File("alarms.csv"));
    EXPECT_EQ(ReadFileBytes(Folder.File("alarms.csv")), EncodeText(Form.AlarmListText(), enShiftJIS));
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import csv,sys\nrows = list(csv.reader(open(sys.argv[1], encoding='cp932', newline='')))\n"
                          "print(len(rows), rows[2])",
                          Folder.File("alarms.csv")},
                         &out),
              0)
        << out;
    EXPECT_NE(out.find("4 ['L20', '5', 'XY, and more']"), std::string::npos) << out;

    TDialogDriver::Expect<TPnPRuleList>([](TPnPRuleList &list) {
        QTableWidget *grid = list.Grid();
        EXPECT_EQ(list.Caption(), "アラーム一覧");
        EXPECT_EQ(grid->rowCount(), 100);
        EXPECT_EQ(grid->item(0, 1)->text().toStdString(), "L19");
        EXPECT_EQ(grid->item(1, 2)->text().toStdString(), "5");
        EXPECT_EQ(grid->item(2, 1)->text().toStdString(), "");
        TDialogDriver::Click(list, "閉じる");
    });
    Form.AlarmList();

    Form.Props.TCLRule.clear();
    Form.RunRules();
    EXPECT_EQ(Form.AlarmListText(), "p管理図ルール\r\n発生Key,アラーム№,アラームコメント\r\n");
}

// The list window holds the 100 leftmost hits; the CSV has them all.
TEST_F(PnPForm, TheAlarmListHoldsAHundredHits) {
    Form.Props.DrowDataCnt = 150;
    Form.Props.TCLRule = "proc Func {i} { if {$i >= 30} {return 2}; return 0 }";
    AddLots(150);
    const std::vector<TPnPAlarmEntry> entries = Form.AlarmEntries();
    ASSERT_EQ(entries.size(), 100u);
    EXPECT_EQ(entries.front().Key, "L31");
    EXPECT_EQ(entries.back().Key, "L130");
    const std::string csv = Form.AlarmListText();
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2 + 120);
}

TEST_F(PnPForm, AFailingScriptIsReportedOnce) {
    Form.Props.TCLRule = "proc Func {i} { error broken }";
    AddLots(3);
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_NE(RecordedMessages()[0].Text.find("broken"), std::string::npos);
}

TEST_F(PnPForm, PictureOutputs) {
    Form.Props.bCopy = false;
    AddLots(20);
    EXPECT_FALSE(Form.ButtonBar()->findChild<QWidget *>("Button1")->isVisible());
    Form.Props.bCopy = true;
    Form.Props.Titol = "不良率";
    Form.Redraw();
    EXPECT_TRUE(Form.ButtonBar()->findChild<QWidget *>("Button1")->isVisible());
    if (const char *keep = std::getenv("KV_KEEP_PNG"))
        Form.Bitmap().save(keep);

    Form.SaveToBitmap(Folder.File("chart.bmp"));
    QImage bmp(QString::fromStdString(Folder.File("chart.bmp")));
    EXPECT_EQ(bmp.size(), Form.Bitmap().size());
    std::string out;
    EXPECT_EQ(RunProgram({"file", Folder.File("chart.bmp")}, &out), 0);
    EXPECT_NE(out.find("bitmap"), std::string::npos) << out;

    TPrinterInfo pdf;
    pdf.Name = "Korvane PDF";
    pdf.Papers = TPrinterInfo::StandardPapers();
    Printer().SetSystemPrintersVisible(false);
    Printer().AddPdfPrinter(pdf);
    Printer().SetPrinterIndex(Printer().IndexOf(pdf.Name));
    Printer().SetOutputFileName(Folder.File("chart.pdf"));
    Form.BitmapHardCopy();
    ASSERT_EQ(RunProgram({"pdfinfo", Folder.File("chart.pdf")}, &out), 0) << out;
    EXPECT_NE(out.find("Pages:           1"), std::string::npos) << out;
    EXPECT_NE(out.find("842 x 595"), std::string::npos) << out; // landscape
    ASSERT_EQ(RunProgram({"pdfimages", "-list", Folder.File("chart.pdf")}, &out), 0) << out;
    EXPECT_NE(out.find("image"), std::string::npos) << out;
    // The picture holds no text of its own for pdftotext.
    ASSERT_EQ(RunProgram({"pdftotext", Folder.File("chart.pdf"), "-"}, &out), 0);

    // The paste: a new workbook with the window's values and the chart picture at E1.
    const std::string book = Folder.File("paste.xlsx");
    TDialogDriver::ChooseFile(book);
    Form.CopyToExcel();
    const std::string script = "import openpyxl,sys\n"
                               "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                               "rows = [[c.value for c in r] for r in ws.iter_rows(min_col=1, max_col=3)]\n"
                               "print(len(rows), rows[0], rows[20])\n"
                               "img = ws._images[0]\n"
                               "a = img.anchor._from\n"
                               "print(a.col, a.row, a.rowOff, img.width, img.height)\n";
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script, book}, &out), 0) << out;
    const TPnPPoint &last = Form.Store().Get(19);
    EXPECT_NE(out.find("21 ['KeyCode', 'n', 'np'] ['L20', 100, " + std::to_string(last.np) + "]"), std::string::npos)
        << out;
    // Drawing offsets are whole pixels: 10 points are 13 of them (123825 EMU).
    EXPECT_NE(out.find("4 0 123825 " + std::to_string(Form.Bitmap().width())), std::string::npos) << out;
}

TEST_F(PnPForm, ThePrintoutStaysInsideThePage) {
    AddLots(20);
    // A writer of half the usual resolution: a fixed number of printer pixels a chart pixel
    // would run past the paper.
    TPrinterInfo coarse;
    coarse.Name = "Coarse PDF";
    coarse.XResolution = coarse.YResolution = 300;
    coarse.Papers = TPrinterInfo::StandardPapers();
    Printer().SetSystemPrintersVisible(false);
    Printer().AddPdfPrinter(coarse);
    Printer().SetPrinterIndex(Printer().IndexOf(coarse.Name));
    Printer().SetOutputFileName(Folder.File("coarse.pdf"));
    Form.BitmapHardCopy();
    Printer().SetOutputFileName("");
    Printer().RemovePdfPrinter(coarse.Name);
    ASSERT_EQ(
        RunProgram({"pdftoppm", "-r", "30", "-png", "-singlefile", Folder.File("coarse.pdf"), Folder.File("page")}), 0);
    QImage page(QString::fromStdString(Folder.File("page.png")));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height());
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GT(right, left);
    // The chart's own white border makes the edges uncertain by a pixel or two.
    EXPECT_LT(right, page.width() - 2);
    EXPECT_LT(bottom, page.height() - 2);
    // Seven printer pixels a chart pixel across and eight down, shrunk alike.
    EXPECT_NEAR(double(right - left + 1) / (bottom - top + 1),
                7.0 * Form.Bitmap().width() / (8.0 * Form.Bitmap().height()), 0.08);
}

TEST_F(PnPForm, DocumentThroughTheForm) {
    Form.LoadParam(Folder.File("missing.xml"));
    EXPECT_EQ(RecordedMessages().at(0).Text, "指定したファイルは見つかりませんでした\r\n" + Folder.File("missing.xml"));

    // A CSV document draws the np chart of its file at once.
    Folder.Write("s.csv", "A,50,1\r\nB,50,3\r\nC,50,2\r\n");
    TPnPDocument doc;
    InitPnPRules(doc.Rules);
    doc.Props.CSVConnect = true;
    doc.Props.CSVFileName = Folder.File("s.csv");
    doc.Props.CSVSample = 1;
    doc.Props.CSVDataCol = 2;
    doc.Props.DrowGraph = PnPGraphNP;
    doc.Props.DefaultMaxVal = 10;
    doc.Props.Titol = "np";
    WritePnPDocument(doc, Folder.File("np.xml"));
    Form.LoadParam(Folder.File("np.xml"));
    EXPECT_EQ(Form.Props.DrowGraph, PnPGraphNP);
    EXPECT_DOUBLE_EQ(Form.View.Current.Max, 10);
    EXPECT_DOUBLE_EQ(Form.Stats.NPAve, 2);
    EXPECT_EQ(Form.Store().Get(19).key, "C");

    Form.SaveParam(Folder.File("again.xml"));
    TPnPDocument again = ReadPnPDocument(Folder.File("again.xml"));
    EXPECT_EQ(again.Props, Form.Props);

    // A document for a browser page asks for the login outside one; Cancel leaves the defaults.
    doc.Props.WebDBConnect = true;
    WritePnPDocument(doc, Folder.File("web.xml"));
    TDialogDriver::OnNextModal([](QDialog &d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "データベース設定確認");
        TDialogDriver::Click(d, "CANCEL");
    });
    Form.LoadParam(Folder.File("web.xml"));
    EXPECT_EQ(Form.Props.Titol, "");
    EXPECT_FALSE(Form.Props.CSVConnect);

    Folder.Write("broken.xml", "<KORSPCPNPCHART><Props>");
    Form.LoadParam(Folder.File("broken.xml"));
    EXPECT_EQ(RecordedMessages().back().Text, "定義ファイルの読み込みに失敗しました\r\n" + Folder.File("broken.xml"));
}

// The four settings dialogs reached through the form: Cancel changes nothing; on OK the line
// settings reload the source and copy the shown chart's line flags, the rules run on the points
// already there (no reload), the chart settings set the initial scale, the period sets From.
TEST_F(PnPForm, TheDialogsApplyTheirChangeOnlyOnOk) {
    Folder.Write("s.csv", "A,50,1\r\nB,50,3\r\n");
    Form.Props.CSVConnect = true;
    Form.Props.CSVFileName = Folder.File("s.csv");
    Form.Props.CSVSample = 1;
    Form.Props.CSVDataCol = 2;
    Form.Props.TCLRule = LastTwoRules;
    Form.Reload();
    ASSERT_EQ(Form.Groups().size(), 2u);
    Folder.Write("s.csv", "A,50,1\r\nB,50,3\r\nC,50,2\r\n");
    const TProps before = Form.Props;

    const auto cancel = [](QDialog &d) {
        TDialogDriver::Click(d, d.findChild<QWidget *>("Cancel") ? "Cancel" : "CANCEL");
    };
    TDialogDriver::OnNextModal(cancel);
    Form.LineParamSet();
    TDialogDriver::OnNextModal(cancel);
    Form.RuleSet();
    TDialogDriver::OnNextModal(cancel);
    Form.ChartParamSet();
    TDialogDriver::OnNextModal(cancel);
    Form.TimeSetClick();
    EXPECT_EQ(Form.Props, before);
    EXPECT_EQ(Form.Groups().size(), 2u);

    TDialogDriver::OnNextModal([](QDialog &d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "警報設定画面");
        d.findChild<TMemo *>("TCLRule")->SetText("proc Func {i} { return [expr {$i == 19 ? 4 : 0}] }");
        TDialogDriver::Click(d, "OK");
    });
    Form.RuleSet();
    EXPECT_EQ(Form.Groups().size(), 2u);
    ASSERT_EQ(Form.AlarmEntries().size(), 1u);
    EXPECT_EQ(Form.AlarmEntries()[0].RuleNo, 4);

    TDialogDriver::OnNextModal([](QDialog &d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "表示設定画面");
        TDialogDriver::SetChecked(d, "PUCLFlg", false);
        TDialogDriver::SetChecked(d, "NPLCLFlg", false);
        TDialogDriver::Click(d, "OK");
    });
    Form.LineParamSet();
    EXPECT_EQ(Form.Groups().size(), 3u);
    EXPECT_FALSE(Form.View.UCLShown);
    EXPECT_TRUE(Form.View.LCLShown);

    TDialogDriver::OnNextModal([](QDialog &d) {
        TDialogDriver::SetText(d, "PMaxVal", "40");
        TDialogDriver::SetText(d, "PMinVal", "10");
        TDialogDriver::Click(d, "OK");
    });
    Form.ChartParamSet();
    EXPECT_DOUBLE_EQ(Form.View.Current.Max, 0.4);
    EXPECT_DOUBLE_EQ(Form.View.Current.Min, 0.1);

    TryTextToDateTime("2024/03/01 00:00:00", Form.To);
    TDialogDriver::OnNextModal([](QDialog &d) {
        TDialogDriver::SetText(d, "Days", "2");
        TDialogDriver::SetText(d, "Hours", "12");
        TDialogDriver::Click(d, "OK");
    });
    Form.TimeSetClick();
    EXPECT_DOUBLE_EQ(Form.Props.dt, 2.5);
    EXPECT_EQ(FormatSlashDateTime(Form.From), "2024/02/27 12:00:00");
}

TEST_F(PnPForm, TheNpChartNeedsOneSampleSize) {
    Form.AddData("A,10,1");
    Form.AddData("B,20,1");
    Form.GraphChange(PnPGraphNP);
    EXPECT_EQ(RecordedMessages().at(0).Text, "サンプルの大きさが一定でありません");
    EXPECT_EQ(Form.Props.DrowGraph, PnPGraphP);
    Form.ClearData();
    Form.AddData("A,50,1");
    Form.AddData("B,50,3");
    Form.GraphChange(PnPGraphNP);
    EXPECT_EQ(Form.Props.DrowGraph, PnPGraphNP);
    EXPECT_DOUBLE_EQ(Form.Stats.NPAve, 2);
    // The np chart's balloon gives the count; the marker stands at the count.
    const TPnPPoint &last = Form.Store().Get(19);
    ASSERT_GT(last.x, 0);
    const int bottom = Form.Bitmap().height() - 60, height = bottom - 60;
    const TPnPScale &scale = Form.View.Current;
    EXPECT_EQ(last.y, bottom - int(std::trunc(height * (3 - scale.Min) / (scale.Max - scale.Min) + 0.5)));
    Form.ChartMouseMove(last.x - 3, last.y + 3);
    EXPECT_EQ(Form.BalloonText(), "B\r\nNP: 3");
    EXPECT_EQ(Form.BalloonTitle(), "");
    Form.ChartMouseMove(last.x, last.y - 4);
    EXPECT_EQ(Form.BalloonText(), "");
}

TEST(PnPAxis, KeysStandInPiecesOfSixCharacters) {
    using TPieces = std::vector<std::string>;
    const struct {
        const char *Key;
        TPieces Pieces;
    } cases[] = {
        {"", {""}},
        {"abcde", {"abcde"}},
        {"abcdef", {"abcdef", ""}},
        {"abcdefghijkl", {"abcdef", "ghijkl", ""}},
        {"abcdefghijklm", {"abcdef", "ghijkl", "m"}},
        {"ロット番号A1B", {"ロット番号A", "1B"}}, // a double-byte character counts as one
    };
    for (const auto &c : cases)
        EXPECT_EQ(PnPKeyPieces(c.Key), c.Pieces) << c.Key;
}

// The centre line stands only strictly inside the scale; the np chart's lower limit also only
// above 0, probed by pixel on the row the line would take.
TEST(PnPPaint, LinesStandOnlyInsideTheScale) {
    struct TCase {
        int Graph;
        bool Lower;
        double Value;
        bool Drawn;
    };
    // p chart scale 0 to 0.5; np chart scale -5 to 10.
    const TCase cases[] = {{PnPGraphP, false, 0.5, false},  {PnPGraphP, false, 0.49, true},
                           {PnPGraphP, false, 0.0, false},  {PnPGraphP, false, 0.01, true},
                           {PnPGraphNP, false, 10, false},  {PnPGraphNP, false, 9.9, true},
                           {PnPGraphNP, true, 0, false},    {PnPGraphNP, true, -1, false},
                           {PnPGraphNP, true, 0.5, true},   {PnPGraphNP, true, 10, false},
                           {PnPGraphNP, true, 9.9, true}};
    for (const TCase &c : cases) {
        TProps s;
        s.DrowGraph = c.Graph;
        s.DrowDataCnt = 4;
        s.CLColor = s.LCLColor = clRed;
        s.CLStyle = s.LCLStyle = 0;
        TPnPRuleTable rules;
        TDataManager store;
        for (int k = 0; k < 4; ++k)
            store.Add();
        TPnPStatistics stats;
        (c.Lower ? stats.NPLCL : c.Graph == PnPGraphP ? stats.PAve : stats.NPAve) = c.Value;
        TPnPView view;
        view.Current = c.Graph == PnPGraphP ? TPnPScale{0.5, 0} : TPnPScale{10, -5};
        view.CLShown = !c.Lower;
        view.UCLShown = false;
        view.LCLShown = c.Lower;
        QImage image(600, 400, QImage::Format_RGB32);
        {
            TCanvas canvas(&image);
            PaintPnPChart(canvas, 600, 400, {s, rules, store, stats, view, true});
        }
        const int height = 400 - 60 - 60;
        const int y = 340 - int(std::trunc(height * (c.Value - view.Current.Min) /
                                           (view.Current.Max - view.Current.Min) + 0.5));
        const QRgb red = qRgb(GetRValue(clRed), GetGValue(clRed), GetBValue(clRed));
        EXPECT_EQ(image.pixel(130, y) == red, c.Drawn) << c.Graph << " " << c.Lower << " " << c.Value;
    }
}

// The p chart's limits step through the slots' own limits: an upper limit of 0 draws nothing
// and the last slot carries the line on to the right edge; a lower limit of 0 breaks the line,
// which comes back up from the bottom at the next slot with one.
TEST(PnPPaint, StepsOfThePLimits) {
    TProps s;
    s.DrowDataCnt = 4;
    s.UCLColor = s.LCLColor = clRed;
    s.UCLStyle = s.LCLStyle = 0;
    TPnPRuleTable rules;
    TDataManager store;
    const double ucl[] = {0.4, 0, 0, 0}, lcl[] = {0.1, 0, 0.1, 0.1};
    for (int k = 0; k < 4; ++k) {
        TPnPPoint &point = store.Add();
        point.UCL = ucl[k];
        point.LCL = lcl[k];
    }
    TPnPStatistics stats;
    TPnPView view;
    view.Current = {0.5, 0};
    view.CLShown = false;
    QImage image(600, 400, QImage::Format_RGB32);
    {
        TCanvas canvas(&image);
        PaintPnPChart(canvas, 600, 400, {s, rules, store, stats, view, true});
    }
    const QRgb red = qRgb(GetRValue(clRed), GetGValue(clRed), GetBValue(clRed));
    auto drawn = [&](int x, int y) { return image.pixel(x, y) == red; };
    // Plot 80..500 x 60..340: slots' midpoints at 133, 238, 343, 448; 0.4 at y 116, 0.1 at 284.
    EXPECT_TRUE(drawn(100, 116));
    EXPECT_TRUE(drawn(300, 116)); // carried over the slots without a limit
    EXPECT_TRUE(drawn(495, 116));
    EXPECT_FALSE(drawn(238, 200));
    EXPECT_TRUE(drawn(200, 284));
    EXPECT_FALSE(drawn(300, 284)); // the break
    EXPECT_FALSE(drawn(238, 312));
    EXPECT_TRUE(drawn(343, 312)); // back up from the bottom
    EXPECT_TRUE(drawn(400, 284));
    EXPECT_TRUE(drawn(495, 284));
}

// Two neighbouring points that break the same rule get one label, at the first of them; a
// point after one of another rule gets its own.
TEST(PnPPaint, OneLabelForARunOfTheSameRule) {
    TProps s;
    s.DrowDataCnt = 4;
    TPnPRuleTable rules;
    rules[0] = {5, "00ff00", "WWW", ""};
    rules[1] = {6, "00ff00", "WWW", ""};
    TDataManager store;
    const int ruleOf[] = {0, 5, 5, 6};
    for (int k = 0; k < 4; ++k) {
        TPnPPoint &point = store.Add();
        point.n = 100;
        point.np = 10;
        point.p = 0.1;
        point.rule = ruleOf[k];
    }
    TPnPStatistics stats;
    TPnPView view;
    view.Current = {0.5, 0};
    view.CLShown = view.UCLShown = view.LCLShown = false;
    QImage image(600, 400, QImage::Format_RGB32);
    {
        TCanvas canvas(&image);
        PaintPnPChart(canvas, 600, 400, {s, rules, store, stats, view, true});
    }
    // Below the middle of the plot the label stands 20 pixels under the marker.
    auto greenUnder = [&](int k) {
        int count = 0;
        const TPnPPoint &point = store.Get(k);
        for (int y = point.y + 20; y < point.y + 40; ++y)
            for (int x = point.x - 10; x < point.x + 30; ++x) {
                const QRgb c = image.pixel(x, y);
                count += qGreen(c) > 200 && qRed(c) < 100 && qBlue(c) < 100;
            }
        return count;
    };
    EXPECT_EQ(greenUnder(0), 0);
    EXPECT_GT(greenUnder(1), 0);
    EXPECT_EQ(greenUnder(2), 0);
    EXPECT_GT(greenUnder(3), 0);
}

TEST(PnPAxis, Steps) {
    struct TCase {
        int Height;
        double Range;
        bool PChart;
        double Pixels;
        int Steps;
    };
    // c = range / (H div 30): 0.1/10 -> step 0.01; 100/10 -> step 10; 3/10 on the np chart -> 1.
    const TCase cases[] = {{300, 0.1, true, 30, 10},
                           {300, 100, false, 30, 10},
                           {300, 3, false, 100, 3},
                           // The mantissa at and beside each of its limits 1, 2, 5 and 10.
                           {300, 10, true, 30, 10},
                           {300, 15, true, 40, 7},
                           {300, 20, true, 75, 4},
                           {300, 30, true, 50, 6},
                           {300, 50, true, 60, 5},
                           {300, 70, true, 300.0 / 7, 7},
                           // Below 1 the p chart takes smaller decades, the np chart none.
                           {300, 3, true, 50, 6},
                           {300, 10, false, 30, 10},
                           {300, 5, false, 60, 5},
                           {300, 0, true, 0, 0},
                           {0, 1, true, 0, 0}};
    for (const TCase &c : cases) {
        int steps = -1;
        EXPECT_NEAR(PnPAxisStep(30, c.Height, c.Range, c.PChart, steps), c.Pixels, 1e-9) << c.Range;
        EXPECT_EQ(steps, c.Steps) << c.Range;
    }
}

} // namespace

TEST_F(PnPForm, ControlLinesAndQueryTextFromTheHost) {
    Form.ControlLinesSet(1, false, 5, 10, 0);
    EXPECT_FALSE(Form.Props.PControlAuto);
    EXPECT_DOUBLE_EQ(Form.Props.PCLVal, 0.05);
    EXPECT_DOUBLE_EQ(Form.Props.PUCLVal, 0.10);
    EXPECT_DOUBLE_EQ(Form.Props.PLCLVal, 0);
    Form.ControlLinesSet(2, false, 4, 9, 1);
    EXPECT_DOUBLE_EQ(Form.Props.NPUCLVal, 9);
    Form.ControlLinesSet(3, true, 7, 7, 7); // no such chart: nothing changes
    EXPECT_FALSE(Form.Props.PControlAuto);
    EXPECT_DOUBLE_EQ(Form.Props.PCLVal, 0.05);
    EXPECT_DOUBLE_EQ(Form.Props.NPCLVal, 4);

    Form.Props.DBSQL = "kept";
    Form.SetSQL("");
    EXPECT_EQ(Form.Props.DBSQL, "kept");
    ClearRecordedMessages();
    Form.SetSQL("select LOT, N, NP from INSP");
    EXPECT_EQ(Form.Props.DBSQL, "select LOT, N, NP from INSP---");
    EXPECT_FALSE(Form.Props.DBConnect); // loads once, but does not connect the chart
    ASSERT_EQ(RecordedMessages().size(), 1u); // no data source named
    EXPECT_EQ(RecordedMessages()[0].Text, PnPBadDataSourceText);
}

TEST_F(PnPForm, CsvColumnsFilterPeriodAndWindowFromTheHost) {
    Folder.Write("s.csv", "2024/05/01 10:00:00,A,10,1,x\r\n2024/05/01 11:00:00,B,20,2,y\r\n"
                          "2024/05/01 12:00:00,C,30,3,x\r\n");
    Form.Props.CSVDateb = true;
    Form.Props.CSVKeyCol = 1;
    Form.Props.CSVSample = 2;
    Form.Props.CSVDataCol = 3;
    Form.From = 45413; // 2024/05/01 00:00
    Form.To = 45414;
    Form.LoadCSV(Folder.File("s.csv"));
    EXPECT_EQ(Form.Groups(), (TPnPSamples{{"A", 10, 1}, {"B", 20, 2}, {"C", 30, 3}}));
    Form.CSVDataCols(1, 3, 50, true);
    EXPECT_EQ(Form.Groups(), (TPnPSamples{{"A", 50, 1}, {"B", 50, 2}, {"C", 50, 3}}));
    Form.CSVFilterSet(true, 4, "x");
    EXPECT_EQ(Form.Groups(), (TPnPSamples{{"A", 50, 1}, {"C", 50, 3}}));
    // 0.1 day up to 11:30 holds 10:00 only.
    Form.SamplingTimeSet(45413 + 11.5 / 24, 0.1);
    EXPECT_DOUBLE_EQ(Form.From, 45413 + 11.5 / 24 - 0.1);
    EXPECT_EQ(Form.Groups(), (TPnPSamples{{"A", 50, 1}}));
    Form.BottomAxisScale(5);
    EXPECT_EQ(Form.Store().Count(), 5);
    EXPECT_EQ(Form.Store().Get(4).key, "A");
    // Without a CSV connection the columns change and nothing reloads.
    Form.Props.CSVConnect = false;
    Form.CSVFilterSet(false, 0, "");
    EXPECT_EQ(Form.Groups(), (TPnPSamples{{"A", 50, 1}}));
}

TEST_F(PnPForm, AFailedWebLoadKeepsItsErrorInThePanel) {
    auto word = [](int32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); };
    auto number = [](double v) { return std::string(1, '\0') + std::string(reinterpret_cast<const char *>(&v), 8); };
    const std::string good = "DROP" + word(0) + word(0) + word(3) + word(1) + std::string(1, char(18)) + "L1" + '\0' +
                             number(100) + number(3);
    int calls = 0;
    TLoopbackHttp http([&](const THttpSeen &) {
        return ++calls == 1 ? TLoopbackHttp::Reply(500, "") : TLoopbackHttp::Reply(200, good);
    });
    TPanel panel(nullptr, "Panel");
    Form.FHostPanel = &panel;
    Form.InWeb = true;
    Form.FWebServer = http.Base();
    Form.Props.DBConnect = true;
    Form.Props.DBSQL = "select LOT, N, NP from INSP\r\n---\r\n";
    Form.LoadDB();
    EXPECT_TRUE(Form.isHidden());
    const std::string error = panel.Caption();
    EXPECT_NE(error.find("500"), std::string::npos) << error;
    // The server answers now; the panel keeps the error for the rest of the control's life.
    Form.LoadDB();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(Form.isHidden());
    EXPECT_EQ(panel.Caption(), error);
    Form.FHostPanel = nullptr;
}
