// The scatter chart form as a user meets it: points plotted with their statistics in the
// title, the axes and guide lines, the hint and the corner toggle, the document and CSV file
// through the form, the printout and the bitmap, the dialogs driven headless.
#include "platform/print/Printer.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Graphics.h"
#include "spc/charts/scatter/ScatterChartU.h"
#include "spc/charts/scatter/ScatterDialogs.h"
#include "spc/charts/scatter/ScatterDocument.h"
#include "spc/charts/common/ChartDbDialogs.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Works on a real form shown at 640 by 480, calling its handlers directly and answering its modal
// dialogs through TDialogDriver. A callback is queued with OnNextModal before the call that opens
// the dialog and runs while that call is still waiting. Refusals are checked by the text and
// number of the recorded messages. Messages and queued callbacks are cleared before each test, and
// after it the driver must have noted no failure. The dialogs are given a TFormat of the test's
// own, so what OK and Cancel write can be read from it directly.
class ScatterForm : public testing::Test {
protected:
    void SetUp() override {
        ClearRecordedMessages();
        TDialogDriver::Clear();
        Form.resize(640, 480);
        Form.show();
        // Lets the show and resize events run, so that the widgets have their real sizes before a
        // test asks for pixel positions.
        QApplication::processEvents();
    }
    void TearDown() override { EXPECT_TRUE(TDialogDriver::Failures().empty()); }
    TTempFolder Folder;
    TScatterChartForm Form;
};

TEST_F(ScatterForm, PlotTitleAxesAndLines) {
    Form.Settings.ChartTitle = "A";
    Form.CalcAndPlot({{"p", 0, 0}, {"q", 10, 20}, {"r", 5, 9}});
    EXPECT_NE(Form.Title().find("    A 相関係数(ｒ)："), std::string::npos);
    // The x values run from 0 to 10 and the axis adds 1, a tenth of that span, at each end: -1 to
    // 11.
    EXPECT_DOUBLE_EQ(Form.Axes().XMin, -1);
    EXPECT_DOUBLE_EQ(Form.Axes().XMax, 11);
    // The line runs from one edge of the X axis to the other and not between the outer points, so
    // its ends are at -1 and 11 and the second y is Slope * 11 + Intercept.
    ASSERT_EQ(Form.RegressionLine().size(), 2u);
    EXPECT_DOUBLE_EQ(Form.RegressionLine()[0].Value1, -1);
    EXPECT_NEAR(Form.RegressionLine()[1].Value2, Form.Stats.Slope * 11 + Form.Stats.Intercept, 1e-12);
    // A guide line with its flag off still has its points.
    EXPECT_DOUBLE_EQ(Form.GuideLine(0)[0].Value1, 10);
    // The guide follows the axis and not the data: it ends at the top of the Y axis, whatever the
    // largest y is.
    EXPECT_DOUBLE_EQ(Form.GuideLine(0)[1].Value2, Form.Axes().YMax);

    // One point leaves no statistics of the earlier plot in the title.
    Form.CalcAndPlot({{"s", 3, 3}});
    // A single point has no correlation, so the form drops it: Points is empty and the title is
    // down to the chart title.
    EXPECT_EQ(Form.Title(), "    A");
    EXPECT_TRUE(Form.Points.empty());
    Form.CalcAndPlot({});
    EXPECT_EQ(Form.Title(), "    A");

    // A fixed scale needs its flag as well as both limits. Redraw alone applies it, even with no
    // points left from the last plot.
    Form.Settings.bXVal = true;
    Form.Settings.XMaxVal = 4;
    Form.Settings.XMinVal = 2;
    Form.Redraw();
    EXPECT_DOUBLE_EQ(Form.Axes().XMin, 2);
    // The flag chooses the format. When it is off, the digits argument is not applied: -0.25 keeps
    // its decimals with 0 digits, and thousands are separated. When it is on, the digits are
    // exact, so 3 with 2 digits becomes "3.00".
    EXPECT_EQ(ScatterAxisLabel(1234.5, false, 0), "1,234.5");
    EXPECT_EQ(ScatterAxisLabel(-0.25, false, 0), "-0.25");
    EXPECT_EQ(ScatterAxisLabel(3, true, 0), "3");
    EXPECT_EQ(ScatterAxisLabel(3, true, 2), "3.00");
}

TEST_F(ScatterForm, HintAndCornerToggle) {
    Form.Settings.bMarkHint = true;
    Form.CalcAndPlot({{"p", 0, 0}, {"q", 10, 20}});
    // The chart is drawn and the view repainted first, so that the pixel positions asked of the
    // axes belong to the view as shown.
    Form.RenderChart();
    QApplication::processEvents();
    Form.View()->repaint();
    // The mouse handler takes pixels, so the point q at (10, 20) is converted through the axes.
    const int x = Form.Axes().XPixel(10), y = Form.Axes().YPixel(20);
    // Two pixels beside the marker still count as on it and thirty do not; the exact reach lies
    // between and is not fixed here.
    Form.ChartMouseMove(x + 2, y);
    EXPECT_EQ(Form.HintText(), "q\r\nX=10\r\nY=20");
    Form.ChartMouseMove(x + 30, y);
    EXPECT_EQ(Form.HintText(), "");
    const int w = Form.View()->width(), h = Form.View()->height();
    // The limit is checked to the pixel: at w - 19 the toggle appears, and at w - 20 it goes away
    // with the height unchanged.
    Form.ChartMouseMove(w - 19, h - 19);
    EXPECT_TRUE(Form.CornerToggle()->isVisible());
    Form.ChartMouseMove(w - 20, h - 19);
    EXPECT_FALSE(Form.CornerToggle()->isVisible());
    Form.Panel2Click();
    EXPECT_FALSE(Form.ButtonBar()->isVisible());
}

TEST_F(ScatterForm, DocumentCsvAndOutputs) {
    // The first line is a heading. The second data row has only two fields, so its label is
    // missing and its position counted from 0, "1", takes the place.
    Folder.Write("p.csv", "h\r\na,1,2\r\n2,4.5\r\nc,3,5.5\r\n");
    TFormat f;
    f.CSVConnect = true;
    f.CSVFileName = Folder.File("p.csv");
    f.ChartTitle = "温度と強度";
    f.bDataCnt = true;
    f.bCopyButton = true;
    f.XLineHi = {true, 2.5, 0xFF0000, 1, 2};
    WriteScatterDocument(f, Folder.File("s.xml"));
    Form.LoadParam(Folder.File("s.xml"));
    EXPECT_EQ(Form.Points.size(), 3u);
    EXPECT_EQ(Form.Points[1].Text, "1");
    EXPECT_NE(Form.Title().find("データ数=3"), std::string::npos) << Form.Title();
    if (const char *keep = std::getenv("KV_KEEP_PNG"))
        Form.RenderChart().save(keep);
    Form.SaveParam(Folder.File("again.xml"));
    // Reads the saved file with the document functions and not through the form, so an error made
    // alike in the form's loading and saving would still show.
    EXPECT_EQ(ReadScatterDocument(Folder.File("again.xml")), Form.Settings);

    Form.SaveToBitmap(Folder.File("s.bmp"));
    EXPECT_FALSE(QImage(QString::fromStdString(Folder.File("s.bmp"))).isNull());
    // A PDF printer lets the printed text be read back with pdftotext. The system printers are
    // hidden, so the result does not depend on what the machine has installed.
    TPrinterInfo pdf;
    pdf.Name = "Korvane PDF";
    pdf.Papers = TPrinterInfo::StandardPapers();
    Printer().SetSystemPrintersVisible(false);
    Printer().AddPdfPrinter(pdf);
    Printer().SetPrinterIndex(Printer().IndexOf(pdf.Name));
    // The file name must be set before HardCopy, which prints at once to the selected printer.
    Printer().SetOutputFileName(Folder.File("s.pdf"));
    Form.HardCopy();
    std::string out;
    ASSERT_EQ(RunProgram({"pdftotext", "-layout", Folder.File("s.pdf"), "-"}, &out), 0) << out;
    EXPECT_NE(out.find("温度と強度"), std::string::npos) << out;
    EXPECT_NE(out.find("データ数=3"), std::string::npos) << out;

    Form.LoadCSV(Folder.File("missing.csv"));
    EXPECT_EQ(RecordedMessages().back().Text, "指定したファイルは見つかりませんでした\r\n" + Folder.File("missing.csv"));
    Folder.Write("bad.csv", "h\r\n1,x\r\n");
    try {
        Form.LoadCSV(Folder.File("bad.csv"));
        ADD_FAILURE() << "loaded";
    } catch (const EScatterConvert &e) {
        EXPECT_EQ(std::string(e.what()), Folder.File("bad.csv") + ": 'x' is not a number (line 2)");
    }
    // Neither failed load touched the three points already plotted.
    EXPECT_EQ(Form.Points.size(), 3u);
    Folder.Write("broken.xml", "<KORSPCScatterCHART><Props><TitleSize>x</TitleSize></Props></KORSPCScatterCHART>");
    // A copy taken before the damaged document, to compare all settings afterwards at once.
    const TFormat open = Form.Settings;
    Form.LoadParam(Folder.File("broken.xml"));
    EXPECT_EQ(RecordedMessages().back().Text, "定義ファイルの読み込みに失敗しました\r\n" + Folder.File("broken.xml"));
    EXPECT_EQ(Form.Settings, open) << "a damaged document keeps the open settings";
    EXPECT_EQ(Form.Points.size(), 3u);
}

TEST_F(ScatterForm, DialogsWriteOnlyOnOk) {
    TFormat f;
    // The dialog is given f when it is built, and Execute writes to it only when it returns true.
    TChartParam chart(f);
    TDialogDriver::OnNextModal([](QDialog &d) {
        TDialogDriver::SetText(d, "ChartTitle", "題");
        // A maximum of 0 is not above the minimum, so the first OK is refused and the dialog stays
        // open for the corrected 12.
        TDialogDriver::SetText(d, "XMaxVal", "0");
        TDialogDriver::Click(d, "OK");
        EXPECT_EQ(RecordedMessages().back().Text, "最大値は最小値以上でなければいけません");
        TDialogDriver::SetText(d, "XMaxVal", "12");
        TDialogDriver::Click(d, "OK");
    });
    ASSERT_TRUE(chart.Execute());
    EXPECT_EQ(f.ChartTitle, "題");
    EXPECT_DOUBLE_EQ(f.XMaxVal, 12);
    // The chart title holds 64 characters, the axis titles 14, and the title size spin 1 to 60;
    // a double-byte character counts as one.
    auto repeated = [](int count) {
        // The character takes three bytes in UTF-8, so 64 of them are 192 bytes: a limit counted
        // in bytes would cut the title short.
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "題";
        return text;
    };
    // Each row gives what is entered and then what is kept: at the upper limits, one above them,
    // at the lowest values, and with a title size of 0. Texts that are too long are cut and the
    // size is moved to the nearest limit: 65, 15 and 61 become 64, 14 and 60, and a size of 0
    // becomes 1.
    const struct {
        int Title, Axis, Size, KeptTitle, KeptAxis, KeptSize;
    } limits[] = {{64, 14, 60, 64, 14, 60}, {65, 15, 61, 64, 14, 60}, {1, 1, 1, 1, 1, 1}, {1, 1, 0, 1, 1, 1}};
    for (const auto &c : limits) {
        TChartParam limited(f);
        TDialogDriver::OnNextModal([&](QDialog &d) {
            TDialogDriver::SetText(d, "ChartTitle", repeated(c.Title));
            TDialogDriver::SetText(d, "XTitle", repeated(c.Axis));
            TDialogDriver::SetText(d, "YTitle", repeated(c.Axis));
            TDialogDriver::SetText(d, "TitleSize", std::to_string(c.Size));
            TDialogDriver::Click(d, "OK");
        });
        ASSERT_TRUE(limited.Execute());
        EXPECT_EQ(f.ChartTitle, repeated(c.KeptTitle)) << c.Title;
        EXPECT_EQ(f.XTitle, repeated(c.KeptAxis)) << c.Axis;
        EXPECT_EQ(f.YTitle, repeated(c.KeptAxis)) << c.Axis;
        EXPECT_EQ(f.TitleSize, c.KeptSize) << c.Size;
    }

    TGraphParam graph(f);
    TDialogDriver::OnNextModal([&f](QDialog &d) {
        // A guide value that is no number is named and the dialog stays open with nothing changed.
        TDialogDriver::SetChecked(d, "bYLineLo", true);
        TDialogDriver::SetText(d, "XLineHiValue", "abc");
        TDialogDriver::Click(d, "OK");
        EXPECT_EQ(RecordedMessages().back().Text, "'abc' は有効な浮動小数点数ではありません");
        EXPECT_TRUE(d.isVisible());
        // The bad text is in one guide and the tick in another, so this shows that a failing field
        // holds back the others too and that no part of the dialog is written early.
        EXPECT_FALSE(f.YLineLo.Shown);
        TDialogDriver::SetText(d, "XLineHiValue", "0");
        TDialogDriver::SetText(d, "YLineLoValue", "1.5");
        TDialogDriver::SetItemIndex(d, "YLineLoStyle", 2);
        TDialogDriver::Click(d, "OK");
    });
    ASSERT_TRUE(graph.Execute());
    // Colour and width were not touched and keep their defaults; the list index 2 is stored
    // directly as the style.
    EXPECT_EQ(f.YLineLo, (TScatterGuide{true, 1.5, clBlack, 2, 1}));

    TDBTimeScale scale(30);
    // Three zeros give no length of time and are refused, so the callback goes on in the same
    // dialog with values that are accepted.
    TDialogDriver::OnNextModal([](QDialog &d) {
        TDialogDriver::SetText(d, "Days", "0");
        TDialogDriver::SetText(d, "Hours", "0");
        TDialogDriver::SetText(d, "Minutes", "0");
        TDialogDriver::Click(d, "OK");
        EXPECT_EQ(RecordedMessages().back().Text, "日付時刻の指定が不正です");
        TDialogDriver::SetText(d, "Hours", "1");
        TDialogDriver::SetText(d, "Minutes", "30");
        TDialogDriver::Click(d, "OK");
    });
    double date = 0;
    ASSERT_TRUE(scale.Execute(date));
    // The result is in days: 1 hour 30 minutes is 1.5 / 24 = 0.0625.
    EXPECT_DOUBLE_EQ(date, 0.0625);
    // It opens on whole days, hours and minutes; each field holds at most 9999, 99999 and 99999.
    TDBTimeScale wide(1 + 13.5 / 24);
    // 1 + 13.5 / 24 days splits into 1 day, 13 hours and 30 minutes. The values entered next are
    // each one above their limit and are brought down to it.
    TDialogDriver::OnNextModal([](QDialog &d) {
        EXPECT_EQ(TDialogDriver::Text(d, "Days"), "1");
        EXPECT_EQ(TDialogDriver::Text(d, "Hours"), "13");
        EXPECT_EQ(TDialogDriver::Text(d, "Minutes"), "30");
        TDialogDriver::SetText(d, "Days", "10000");
        TDialogDriver::SetText(d, "Hours", "100000");
        TDialogDriver::SetText(d, "Minutes", "100000");
        TDialogDriver::Click(d, "OK");
    });
    ASSERT_TRUE(wide.Execute(date));
    // The fields are added up without a check against each other, so more than 23 hours or 59
    // minutes is allowed: 9999 + 4166.625 + 69.44375 days.
    EXPECT_DOUBLE_EQ(date, 9999 + 99999 / 24.0 + 99999 / 1440.0);

    // The period is opened with its start a day after its end; OK accepts it, but both times come
    // back equal, so no reversed period leaves the dialog.
    TDateTime start = 0, end = 0;
    TryTextToDateTime("2020/01/02 00:00:00", start);
    TryTextToDateTime("2020/01/01 00:00:00", end);
    TDBSelsectTime period(start, end);
    TDialogDriver::OnNextModal([](QDialog &d) { TDialogDriver::Click(d, "OK"); });
    ASSERT_TRUE(period.Execute(start, end));
    EXPECT_EQ(start, end);

    // A text that is no date and time is refused with the message, and Cancel keeps the period.
    const TDateTime kept = end;
    TDBSelsectTime bad(start, end);
    // Visibility has to be noted inside the callback, between OK and Cancel, because the dialog is
    // closed by the time Execute returns.
    bool stayed = false;
    TDialogDriver::OnNextModal([&](QDialog &d) {
        TDialogDriver::SetText(d, "EndTime", "soon");
        TDialogDriver::Click(d, "OK");
        stayed = d.isVisible();
        TDialogDriver::Click(d, "Cancel");
    });
    EXPECT_FALSE(bad.Execute(start, end));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(RecordedMessages().back().Text, "日付時刻の指定が不正です");
    // A cancelled Execute leaves its reference arguments as they were.
    EXPECT_EQ(end, kept);
}

// Each axis whose Max is not above its Min gets its own message, scale enabled or not.
TEST_F(ScatterForm, ChartDialogNamesEachFailingAxis) {
    // Equal limits are refused like reversed ones. The rows cover X alone, Y alone, both axes and
    // neither, with one message expected for each axis that fails.
    const struct {
        const char *XMax, *XMin, *YMax, *YMin;
        size_t Messages;
    } cases[] = {{"1", "1", "5", "0", 1}, {"5", "0", "0", "0", 1}, {"0", "1", "-1", "2", 2}, {"2", "1", "2", "1", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.XMax) + " " + c.XMin + " " + c.YMax + " " + c.YMin);
        TFormat f;
        f.bXVal = f.bYVal = false;
        TChartParam chart(f);
        TDialogDriver::OnNextModal([&c, &f](QDialog &d) {
            TDialogDriver::SetText(d, "XMaxVal", c.XMax);
            TDialogDriver::SetText(d, "XMinVal", c.XMin);
            TDialogDriver::SetText(d, "YMaxVal", c.YMax);
            TDialogDriver::SetText(d, "YMinVal", c.YMin);
            // Cleared right before the click, so only the messages caused by OK are counted.
            ClearRecordedMessages();
            TDialogDriver::Click(d, "OK");
            EXPECT_EQ(RecordedMessages().size(), c.Messages);
            for (const TRecordedMessage &m : RecordedMessages()) {
                EXPECT_EQ(m.Text, "最大値は最小値以上でなければいけません");
                EXPECT_EQ(m.Caption, "エラーメッセージ");
            }
            if (c.Messages > 0) {
                EXPECT_TRUE(d.isVisible());
                EXPECT_DOUBLE_EQ(f.XMaxVal, TFormat().XMaxVal);
                // After a refusal the dialog is still open, and without Cancel the modal call
                // would not return.
                TDialogDriver::Click(d, "Cancel");
            }
        });
        EXPECT_EQ(chart.Execute(), c.Messages == 0);
    }
}

// Every text of the seven dialogs is in the one face; the period dialog heads both captions.
TEST_F(ScatterForm, DialogsUseTheirFaceAndHeadings) {
    // Widgets carry the family the font is mapped to, which can differ from the name asked for, so
    // the mapped name is what they are compared with.
    const std::string family = MapFontFamily(ScatterDialogFont);
    TFormat f;
    TGraphParam graph(f);
    TChartParam chart(f);
    TDBSelsectTime period(0, 1);
    TDBTimeScale scale(1);
    for (QWidget *dialog : std::initializer_list<QWidget *>{&graph, &chart, &period, &scale}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        // The search goes through all levels of children, so texts inside group boxes and panels
        // are covered as well.
        for (QWidget *w : dialog->findChildren<QWidget *>()) {
            EXPECT_EQ(w->font().family().toStdString(), family) << w->objectName().toStdString();
        }
    }
    for (const char *name : {"HStartTime", "HEndTime"}) {
        EXPECT_EQ(TDialogDriver::Text(period, name), "サンプリング");
    }
    // The database dialogs the form opens, and the picker they open, carry the same face.
    TDialogDriver::OnNextModal([&family](QDialog &d) {
        EXPECT_EQ(d.font().family().toStdString(), family);
        TDialogDriver::Click(d, "Cancel");
    });
    Form.SetDBConnect();
    // Nothing pending means that the dialog did open and the callback ran; otherwise its checks
    // would have been skipped without a sign.
    EXPECT_EQ(TDialogDriver::Pending(), 0);
}

// The scatter chart takes a data source without a query: the empty text is kept, not closed
// into a statement of its own.
TEST_F(ScatterForm, AnEmptyQueryTextStaysEmpty) {
    // Starts from a text that is not empty, so the empty result can only come from the dialog.
    Form.Settings.DBSQL = "before";
    TDialogDriver::OnNextModal([](QDialog &d) {
        TDialogDriver::SetText(d, "DataSource", "*127.0.0.1");
        TDialogDriver::SetText(d, "Memo1", "");
        TDialogDriver::Click(d, "OK");
    });
    Form.SetDBConnect();
    EXPECT_EQ(TDialogDriver::Pending(), 0);
    EXPECT_EQ(Form.Settings.DBDSN, "*127.0.0.1");
    // No "---" is added here, unlike a query with text, which is stored with that closing line.
    EXPECT_EQ(Form.Settings.DBSQL, "");
}

TEST_F(ScatterForm, MarkerLabelAndHintBoxesWriteTheirOwnFlags) {
    // One flag is on and the other off in each round, so boxes wired to each other's flag would
    // show up in either half of the test.
    for (const auto &[label, hint] : {std::pair{true, false}, {false, true}}) {
        TFormat f;
        f.bMarkLabel = label;
        f.bMarkHint = hint;
        // The boxes open with the flags: OK alone keeps them.
        TGraphParam unchanged(f);
        TDialogDriver::OnNextModal([](QDialog &d) { TDialogDriver::Click(d, "OK"); });
        ASSERT_TRUE(unchanged.Execute());
        EXPECT_EQ(f.bMarkLabel, label);
        EXPECT_EQ(f.bMarkHint, hint);
        // The second dialog turns both flags round, which shows that each box is written as well
        // as read.
        TGraphParam flipped(f);
        TDialogDriver::OnNextModal([label, hint](QDialog &d) {
            TDialogDriver::SetChecked(d, "bMarkLabel", !label);
            TDialogDriver::SetChecked(d, "bMarkHint", !hint);
            TDialogDriver::Click(d, "OK");
        });
        ASSERT_TRUE(flipped.Execute());
        EXPECT_EQ(f.bMarkLabel, !label);
        EXPECT_EQ(f.bMarkHint, !hint);
    }
}

// The table picker over a SQLite data source: the key column is optional, both data columns
// are required.
TEST_F(ScatterForm, TablePickerTakesAnOptionalKeyColumn) {
    std::string out;
    // The column order matters: the rows clicked below count from 0 in this order, so TM is 0, K
    // is 1, A is 2, B is 3 and W is 4.
    ASSERT_EQ(RunProgram({"sqlite3", Folder.File("t.db"), "create table T (TM real, K text, A real, B real, W text)"},
                         &out),
              0);
    // The source goes into the system file, and ODBCINI points to a file that is not there, so the
    // user's own sources cannot take its place.
    OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource("KvScatterPick", Folder.File("t.db")));
    setenv("ODBCINI", Folder.File("none.ini").c_str(), 1);
    // The last row shows the full form: key row 1 puts "K" in front of the data columns, and
    // condition row 4 adds a line for "W" that ends after the equals sign, leaving the value to be
    // typed in.
    const struct {
        int KeyRow, WhereRow; // -1: no such column
        const char *Select, *Where;
    } cases[] = {{-1, -1, "select \"A\", \"B\"", ""},
                 {1, -1, "select \"K\", \"A\", \"B\"", ""},
                 {1, 4, "select \"K\", \"A\", \"B\"", "and \"W\" =\r\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.KeyRow);
        Form.Settings.DBSQL = "";
        TDialogDriver::OnNextModal([&c](QDialog &d) {
            TDialogDriver::SetText(d, "DataSource", "KvScatterPick");
            // Queued from within the first dialog's callback, because the picker opens only at the
            // TableSet click further down, while that dialog is still running.
            TDialogDriver::OnNextModal([&c](QDialog &picker) {
                // ClickCheck belongs to the picker's own class, so the general dialog reference
                // has to be cast. Its first argument is the list: 0 key, 1 first data column, 2
                // second data column, 3 condition.
                auto &set = dynamic_cast<TChartTableSet &>(picker);
                TDialogDriver::SetItemIndex(picker, "Table", 0);
                TDialogDriver::SetItemIndex(picker, "TimeColumn", 0);
                if (c.KeyRow >= 0)
                    set.ClickCheck(0, c.KeyRow);
                auto last = [] { return RecordedMessages().empty() ? "" : RecordedMessages().back().Text; };
                // OK is tried after each step. The missing data columns are named one at a time,
                // Data1 before Data2, and a missing key is never named, even in the row that has
                // none.
                TDialogDriver::Click(picker, "OK");
                EXPECT_EQ(last(), "Data1の項目が選択されていません");
                set.ClickCheck(1, 2);
                TDialogDriver::Click(picker, "OK");
                EXPECT_EQ(last(), "Data2の項目が選択されていません");
                set.ClickCheck(2, 3);
                if (c.WhereRow >= 0)
                    set.ClickCheck(3, c.WhereRow);
                // Removes the two refusals recorded above, so an empty record means that the last
                // OK was accepted.
                ClearRecordedMessages();
                TDialogDriver::Click(picker, "OK");
                EXPECT_TRUE(RecordedMessages().empty());
            });
            TDialogDriver::Click(d, "TableSet");
            TDialogDriver::Click(d, "OK");
        });
        Form.SetDBConnect();
        // The time column chosen first bounds the period through the placeholders :tfrom and :tto,
        // and the statement ends in "---" with or without a condition line.
        EXPECT_EQ(Form.Settings.DBSQL, std::string(c.Select) +
                                           "\r\nfrom \"T\"\r\nwhere \"TM\" >= :tfrom\r\nand \"TM\" <= :tto\r\n" +
                                           c.Where + "---");
    }
    unsetenv("ODBCINI");
}

} // namespace
