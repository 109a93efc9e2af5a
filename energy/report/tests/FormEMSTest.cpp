// The report form and its meter dialog over a SQLite database through ODBC: grid rows and
// compare columns, the chart's series and axes, the clipboard text, and the dialog driven
// headless; the pictures are written for a look.
#include "energy/report/FormEMS.h"
#include "energy/report/DialogMetaSel.h"
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/com/ClientSite.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "shared/remote/sql/SqlText.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"
#include "web/server/gate/WebServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

using namespace Energy;

namespace {

class TFormEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TFormEnvironment);

const char *const Schema = R"(
create table KvEMS_DEF(KvEMS_SID INTEGER, KvEMS_LID INTEGER, KvEMS_CAPTION TEXT, KvEMS_LOCATION TEXT, KvEMS_EQUIPMENT TEXT,
    KvEMS_COMMENT TEXT, KvEMS_UNIT TEXT, KvEMS_DATATYPE INTEGER, KvEMS_GRAPH_MAX TEXT, KvEMS_GRAPH_MIN TEXT,
    KvEMS_HOUR_METHOD INTEGER, KvEMS_MONTH_METHOD INTEGER);
with recursive n(i) as (select 1 union all select i + 1 from n where i < 14)
insert into KvEMS_DEF select 1, i, 'M' || i, 'L', 'E', '', 'kWh', case when i = 3 then 8 else 1 + (i % 2) * 9 end,
    '500,9000,90000', '0,0,0', 2, 6 from n;
create table KvEMS_CONV(KvEMS_FROM INTEGER, KvEMS_TO INTEGER, KvEMS_Coefficient REAL);
create table KvEMS_HOUR(KvEMS_PTIME TIMESTAMP, KvEMS_SID INTEGER, METER001 REAL, METER002 REAL, METER003 REAL);
with recursive n(i) as (select 0 union all select i + 1 from n where i < 24 * 100)
insert into KvEMS_HOUR select strftime('%Y-%m-%d %H:%M:%f', '2024-01-01 00:00:00', '+' || i || ' hours'), 1,
    10 + i % 7, 20 + i % 5, 3 + i % 3 from n;
)";

std::string Line(int id, int type, const std::string &unit = "kWh") {
    return JoinMeterLine({std::to_string(id), "M" + std::to_string(id), "", "", "", unit, std::to_string(type),
                          "500,9000,90000", "0,0,0", "2", "6"});
}

class FormEMSTest : public testing::Test {
protected:
    void SetUp() override {
        std::string output;
        ASSERT_EQ(RunProgram({"sqlite3", Temp.File("e.db"), Schema}, &output), 0) << output;
        Dsn = AddSqliteUserSource("EnergyTest", Temp.File("e.db"));
        Form.fSettings.fstrDBDSN = Dsn;
        Form.resize(900, 600);
    }
    void Report(int type, TDateTime date) {
        Form.cmbDayMonthYear->SetItemIndex(type);
        Form.SetPickerDate(date);
        Form.LoadData();
    }
    std::string Cell(int col, int row) { return Form.DataGrid00->Cells(col, row); }

    TTempFolder Temp;
    std::string Dsn;
    TFormEMS Form;
};

} // namespace

TEST_F(FormEMSTest, MonthRowsAndCompareColumns) {
    Form.fSettings.fMeterL = {Line(1, 1), Line(2, 1), Line(3, 8, "m3")};
    Form.fSettings.fDateComp[rtMonth * CompareRows + 0] = {true, 1};
    Form.fSettings.fDateComp[rtMonth * CompareRows + 1] = {true, -1};
    Form.fSettings.fDateComp[rtMonth * CompareRows + 2] = {true, 0};
    Report(rtMonth, EncodeDate(2024, 2, 10));
    EXPECT_EQ(Form.DataGrid00->RowCount(), 6 + 29);
    EXPECT_EQ(Cell(0, 6), "1");
    EXPECT_EQ(Cell(0, 34), "29");
    EXPECT_EQ(Cell(2, 2), "1: 電力");
    EXPECT_EQ(Cell(3, 4), "9000");
    // Day 1 of February: 24 hours from hour 744.
    double sum = 0;
    for (int i = 744; i < 768; ++i)
        sum += 10 + i % 7;
    EXPECT_EQ(Cell(1, 6), FloatToText(sum));
    EXPECT_EQ(Cell(4, 1), "+1月");
    EXPECT_EQ(Cell(4, 2), "CM1");
    EXPECT_EQ(Cell(5, 1), "-1月");
    EXPECT_EQ(Cell(5, 2), "CM-1");
    EXPECT_EQ(Cell(6, 2), "");
    // January's stacked totals in the -1 column; March has rows for the first days only.
    double january = 0;
    for (int i = 0; i < 24; ++i)
        january += 10 + i % 7 + 20 + i % 5;
    EXPECT_EQ(Cell(5, 6), FloatToText(january));

    TEnergyChart &chart = *Form.fNice;
    ASSERT_EQ(chart.Series.size(), 5u);
    EXPECT_TRUE(chart.Series[0].Bar);
    EXPECT_TRUE(chart.Series[1].Bar);
    EXPECT_FALSE(chart.Series[2].Bar);
    ASSERT_EQ(chart.Axes.size(), 1u);
    EXPECT_EQ(chart.Axes[0].Title, "M3    [m3]");
    EXPECT_EQ(chart.Axes[0].Max, 9000);
    EXPECT_EQ(chart.Series[3].Axis, 1); // compare columns stay on the main axis
    EXPECT_EQ(chart.XTitle, "2024/2");
    RenderWidgetToPng(&Form, Temp.File("ems-month.png"));

    // Another conversion than the stacked settings were made for: units and maxima go.
    Form.fSettings.fstrUnit0 = "kWh";
    Form.fSettings.fMaxs = {0, 7777, 0};
    Form.DrawGrap1b();
    EXPECT_EQ(chart.YMax, 7777);
    EXPECT_EQ(Cell(1, 3), "kWh");
    Form.cmbConv->SetItemIndex(2);
    EXPECT_EQ(Cell(1, 3), "");
    EXPECT_EQ(Cell(1, 4), "");
    EXPECT_NE(chart.YMax, 7777);
}

TEST_F(FormEMSTest, DayWindowAndCumulativeLine) {
    Form.fSettings.fMeterL = {Line(1, 1)};
    Form.fSettings.fiHour1 = 8;
    Form.fSettings.fiHour2 = 17;
    Form.fSettings.fbIntegrate = true;
    Report(rtDay, EncodeDate(2024, 1, 1));
    TEnergyChart &chart = *Form.fNice;
    ASSERT_EQ(chart.Series.size(), 2u);
    ASSERT_FALSE(chart.Series[0].Points.empty());
    ASSERT_FALSE(chart.Series[1].Points.empty());
    EXPECT_EQ(chart.Series[0].Points.front().first, 8);
    EXPECT_EQ(chart.Series[0].Points.back().first, 17);
    ASSERT_EQ(chart.Series[1].Name, "積上");
    double running = 0;
    for (int h = 0; h <= 8; ++h)
        running += 10 + h % 7;
    EXPECT_EQ(chart.Series[1].Points.front(), std::make_pair(8.0, running));
    // One bar: the title is its caption and unit.
    EXPECT_EQ(chart.Title, "M1    [kWh]");

    Form.fSettings.fMeterL.clear();
    Form.LoadData();
    EXPECT_TRUE(chart.Series.empty());
    EXPECT_EQ(chart.Title, "");
}

// Month, year and a day without an hour window plot their row labels inside the window 0 to
// 100; a day with an hour window plots those hours only. The chart casts bar shadows, shows
// values under the mouse, and writes in Tahoma.
TEST_F(FormEMSTest, XWindowOfEachReport) {
    Form.fSettings.fMeterL = {Line(1, 1)};
    const struct {
        int Type, Hour1, Hour2;
        double Min, Max, First, Last, LastPoint;
    } cases[] = {{rtMonth, 8, 17, 0, 100, 1, 29, 29}, {rtYear, 8, 17, 0, 100, 1, 12, 4}, // the data end in April
                 {rtDay, 0, 0, 0, 100, 0, 23, 23},    {rtDay, -1, 0, 0, 100, 0, 23, 23},
                 {rtDay, 8, 17, 8, 17, 0, 23, 17},    {rtDay, -3, 5, 0, 5, 0, 23, 5},
                 {rtDay, 9, 9, 9, 23, 0, 23, 23},     {rtDay, 1, 24, 1, 23, 0, 23, 23}};
    TEnergyChart &chart = *Form.fNice;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.Type) + " " + std::to_string(c.Hour1) + " " + std::to_string(c.Hour2));
        Form.fSettings.fiHour1 = c.Hour1;
        Form.fSettings.fiHour2 = c.Hour2;
        Report(c.Type, EncodeDate(2024, 2, 10));
        EXPECT_EQ(chart.XMin, c.Min);
        EXPECT_EQ(chart.XMax, c.Max);
        ASSERT_FALSE(chart.XValues.empty());
        EXPECT_EQ(chart.XValues.front(), c.First);
        EXPECT_EQ(chart.XValues.back(), c.Last);
        ASSERT_FALSE(chart.Series.empty());
        ASSERT_FALSE(chart.Series[0].Points.empty());
        EXPECT_EQ(chart.Series[0].Points.front().first, std::max(c.Min, c.First));
        EXPECT_EQ(chart.Series[0].Points.back().first, c.LastPoint);
        EXPECT_TRUE(chart.Shadows);
    }
    EXPECT_TRUE(chart.ShowValues());
    EXPECT_EQ(chart.FontName, "Tahoma");
}

// The chart draws shadows only when asked, keeps to the labelled slots inside its window,
// and names the point under a position.
TEST(EnergyChart, ShadowsSlotsAndValueUnderTheMouse) {
    TEnergyChart chart(nullptr);
    chart.resize(300, 200);
    chart.XMin = 0;
    chart.XMax = 100;
    chart.XValues = {5};
    chart.YMax = 10;
    TChartSeries bars;
    bars.Name = "A";
    bars.Bar = true;
    bars.Points = {{5, 10}};
    chart.Series = {bars};
    const QImage plain = chart.Picture();
    // One slot fills the plot: the bar stands in the middle, from the bottom to the top.
    EXPECT_EQ(chart.ValueAt(QPointF(150, 120)), "A  5: 10");
    EXPECT_EQ(chart.ValueAt(QPointF(2, 2)), "");
    chart.Shadows = true;
    const QImage shadowed = chart.Picture();
    EXPECT_NE(plain, shadowed);
    // A point outside the window has no slot and no hint.
    chart.Series[0].Points = {{5, 10}, {150, 10}};
    chart.Picture();
    EXPECT_EQ(chart.ValueAt(QPointF(150, 120)), "A  5: 10");
}

// No data source, or a value table that is not there: the meter columns stand with empty
// values, and the form shows no message.
TEST_F(FormEMSTest, NoSourceOrABadTableLeavesTheValuesEmptyWithoutAMessage) {
    Form.fSettings.fMeterL = {Line(1, 1)};
    for (const auto &[dsn, table] : {std::pair<std::string, std::string>{"", "KvEMS_HOUR"}, {Dsn, "NoSuchTable"}}) {
        SCOPED_TRACE(dsn + " " + table);
        ClearRecordedMessages();
        Form.fSettings.fstrDBDSN = dsn;
        Form.fSettings.fstrDBTabH = table;
        Report(rtDay, EncodeDate(2024, 1, 1));
        EXPECT_EQ(Cell(1, 0), "1");
        EXPECT_EQ(Cell(1, 1), "M1");
        for (int row = 6; row < Form.DataGrid00->RowCount(); ++row) {
            EXPECT_EQ(Cell(1, row), "") << row;
        }
        EXPECT_TRUE(RecordedMessages().empty());
    }
}

// A data source that cannot be reached, or refuses a period's statement, is said over the chart
// (the connection or the loader tells the holding program why), not shown as a report without
// readings; a source that answers again takes the notice away.
TEST_F(FormEMSTest, ASourceThatDoesNotAnswerIsSaidOverTheChart) {
    std::vector<std::string> problems;
    SetProblemHandler([&](const std::string &text) { problems.push_back(text); });
    Form.fSettings.fMeterL = {Line(1, 1)};
    Form.fSettings.fstrDBDSN = "NoSuchSource";
    ClearRecordedMessages();
    Report(rtDay, EncodeDate(2024, 1, 1));
    SetProblemHandler({});
    const std::string said = "data source \"NoSuchSource\": cannot connect; the report shows no values";
    EXPECT_EQ(Form.fNice->Notice, said);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("data source \"NoSuchSource\" cannot be opened"), std::string::npos) << problems[0];
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_EQ(Cell(1, 6), "");
    RenderWidgetToPng(&Form, Temp.File("ems-no-source.png"));
    Form.fSettings.fstrDBDSN = Dsn;
    Report(rtDay, EncodeDate(2024, 1, 1));
    EXPECT_EQ(Form.fNice->Notice, "");
    EXPECT_EQ(Cell(1, 6), "10");
    // A statement the source refuses says its cause the same way.
    Form.fSettings.fstrDBTabH = "NoSuchTable";
    Report(rtDay, EncodeDate(2024, 1, 1));
    EXPECT_NE(Form.fNice->Notice.find("data source \"" + Dsn + "\": site 1: "), std::string::npos) << Form.fNice->Notice;
    EXPECT_NE(Form.fNice->Notice.find("NoSuchTable"), std::string::npos) << Form.fNice->Notice;
    EXPECT_EQ(Cell(1, 6), "");
}

TEST_F(FormEMSTest, ClipboardTextDropsTrailingEmptyCellsAndQuotes) {
    Form.fSettings.fMeterL = {Line(1, 1)};
    Report(rtYear, EncodeDate(2024, 5, 1));
    Form.DataGrid00->SetCells(1, 1, "say \"hi\"");
    std::string text = Form.GridText();
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "METER\t1");
    EXPECT_NE(text.find("CAPTION\t\"say \"\"hi\"\"\"\r\n"), std::string::npos);
    EXPECT_EQ(Form.DataGrid00->RowCount(), 18);
}

// The clipboard text read back by python's csv reader (tab-separated, as a spreadsheet takes a
// paste) gives every cell of the grid as shown, quotes, line breaks, Japanese captions and
// numbers included.
TEST_F(FormEMSTest, TheClipboardTextReadsBackInPythonAsTheGridShows) {
    Form.fSettings.fMeterL = {Line(1, 1), Line(2, 1), Line(3, 8, "m³")};
    Form.fSettings.fDateComp[rtMonth * CompareRows + 0] = {true, -1};
    Report(rtMonth, EncodeDate(2024, 2, 10));
    Form.DataGrid00->SetCells(2, 1, "\"quoted\" 電力");
    Form.DataGrid00->SetCells(3, 1, "two\r\nlines");
    Temp.Write("grid.txt", Form.GridText());
    std::string output;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import csv, sys\n"
                          "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8'), delimiter='\\t'))\n"
                          "for r, row in enumerate(rows):\n"
                          "    for c, cell in enumerate(row):\n"
                          "        print('%d %d %s' % (r, c, cell.encode('utf-8').hex()))\n",
                          Temp.File("grid.txt")},
                         &output),
              0)
        << output;
    std::map<std::pair<int, int>, std::string> read;
    std::istringstream lines(output);
    for (int r, c; lines >> r >> c;) {
        std::string hex;
        std::getline(lines, hex);
        std::string bytes;
        for (size_t i = 1; i + 1 < hex.size(); i += 2)
            bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        read[{r, c}] = bytes;
    }
    int cells = 0;
    for (int row = 0; row < Form.DataGrid00->RowCount(); ++row)
        for (int col = 0; col < Form.DataGrid00->ColCount(); ++col) {
            const auto it = read.find({row, col});
            EXPECT_EQ(it == read.end() ? std::string() : it->second, Cell(col, row)) << row << " " << col;
            cells += !Cell(col, row).empty();
        }
    EXPECT_GT(cells, 4 * 29);
    EXPECT_EQ(read.at({1, 2}), "\"quoted\" 電力");
    EXPECT_EQ(read.at({1, 3}), "two\r\nlines");
}

TEST_F(FormEMSTest, TheMeterDialogAddsRemovesAndKeepsCancelledEdits) {
    TEnergySettings settings = Form.fSettings;
    TMeterSelection selection{{Line(1, 1)}, DefaultDateComp(), false, "total", "kWh", {100, 0, 0}};
    TDialogMetaSel dialog;
    TDialogDriver::Expect<TDialogMetaSel>([&](TDialogMetaSel &d) {
        EXPECT_EQ(d.EasyList0->topLevelItemCount(), 14);
        // Meter 1 is chosen already.
        EXPECT_TRUE(d.EasyList0->findItems("1", Qt::MatchExactly, 0).value(0)->isHidden());
        d.EasyList0->selectAll();
        d.actionAddExecute();
        EXPECT_EQ(d.MOGrid->RowCount(), 12); // ten meters at most
        EXPECT_EQ(d.fMeterL.size(), 10u);
        d.MOGrid->SetRow(4);
        std::string third = d.MOGrid->Cells(1, 4), fourth = d.MOGrid->Cells(1, 5);
        d.actionRemove1Execute();
        EXPECT_EQ(d.MOGrid->Cells(1, 4), fourth);
        EXPECT_EQ(d.fMeterL.size(), 9u);
        // The stacked total's row is no meter: removing there does nothing.
        d.MOGrid->SetRow(1);
        d.actionRemove1Execute();
        EXPECT_EQ(d.MOGrid->RowCount(), 11);
        EXPECT_EQ(d.fMeterL.size(), 9u);
        EXPECT_EQ(d.MOGrid->Cells(1, 1), "積上");
        // The removed meter shows in the list again.
        for (int i = 0; i < d.EasyList0->topLevelItemCount(); ++i)
            if (d.EasyList0->topLevelItem(i)->text(0).toStdString() == third) {
                EXPECT_FALSE(d.EasyList0->topLevelItem(i)->isHidden());
            }
        // Sorting by DATATYPE goes by the code.
        d.EasyList0->sortItems(6, Qt::AscendingOrder);
        EXPECT_EQ(d.EasyList0->topLevelItem(0)->text(6).toStdString().substr(0, 2), "1:");
        RenderWidgetToPng(&d, Temp.File("metasel.png"));
        d.reject();
    });
    EXPECT_FALSE(dialog.DoEdit(nullptr, false, "", "", selection, settings));
    EXPECT_EQ(selection.MeterL, std::vector<std::string>{Line(1, 1)});
    EXPECT_EQ(selection.Caption0, "total");

    TDialogDriver::Expect<TDialogMetaSel>([&](TDialogMetaSel &d) {
        d.MOGrid->SetCells(2, 2, "Main");
        d.MOGrid->SetCells(4, 1, "250");
        d.MOStringGrid1->SetCells(1, 7, "1");
        d.MOStringGrid1->SetCells(2, 7, "-3");
        d.CheckBox1->SetChecked(true);
        d.accept();
    });
    TDialogMetaSel again;
    ASSERT_TRUE(again.DoEdit(nullptr, false, "", "", selection, settings));
    EXPECT_EQ(SplitMeterLine(selection.MeterL[0])[mfCaption], "Main");
    EXPECT_EQ(selection.Maxs[0], 250);
    EXPECT_TRUE(selection.DateComp[6].Enabled);
    EXPECT_EQ(selection.DateComp[6].Diff, -3);
    EXPECT_TRUE(selection.Integrate);
    EXPECT_TRUE(TDialogDriver::Failures().empty());

    // A multi-site report lists site and meter; a meter chosen under the single site gains the
    // default site.
    settings.fDBIDs = "2";
    TDialogDriver::Expect<TDialogMetaSel>([&](TDialogMetaSel &d) {
        EXPECT_EQ(d.MOGrid->Cells(1, 2), "1-1");
        ASSERT_EQ(d.EasyList0->topLevelItemCount(), 14);
        EXPECT_EQ(d.EasyList0->topLevelItem(0)->text(0).toStdString(), "1-1");
        EXPECT_TRUE(d.EasyList0->topLevelItem(0)->isHidden());
        EXPECT_FALSE(d.EasyList0->topLevelItem(1)->isHidden());
        d.accept();
    });
    TDialogMetaSel sites;
    ASSERT_TRUE(sites.DoEdit(nullptr, false, "", "", selection, settings));
    EXPECT_EQ(SplitMeterLine(selection.MeterL[0])[mfId], "1-1");
    EXPECT_TRUE(TDialogDriver::Failures().empty());
    settings.fDBIDs.clear();

    // Without a data source the dialog is not shown.
    settings.fstrDBDSN.clear();
    EXPECT_FALSE(again.DoEdit(nullptr, false, "", "", selection, settings));
}

// The dialog lists the same meters over the remote SQLite server and, in a browser page, through
// the page's web server as through ODBC.
TEST_F(FormEMSTest, TheMeterDialogListsTheSameMetersOnEveryRoad) {
    struct TPage : TClientSite {
        std::string Page;
        std::string Location() const override { return Page; }
    };
    auto listed = [](TDialogMetaSel &d) {
        std::vector<std::string> rows;
        for (int i = 0; i < d.EasyList0->topLevelItemCount(); ++i) {
            std::string row;
            for (int c = 0; c <= 11; ++c)
                row += d.EasyList0->topLevelItem(i)->text(c).toStdString() + "|";
            rows.push_back(row);
        }
        return rows;
    };
    TMeterSelection selection{{Line(1, 1)}, DefaultDateComp(), false, "total", "kWh", {100, 0, 0}};
    auto list = [&](TEnergySettings settings, bool inWeb, const std::shared_ptr<TClientSite> &site) {
        std::vector<std::string> rows;
        TDialogDriver::Expect<TDialogMetaSel>([&](TDialogMetaSel &d) {
            rows = listed(d);
            d.reject();
        });
        TDialogMetaSel dialog;
        EXPECT_FALSE(dialog.DoEdit(site, inWeb, "", "ems1.kems", selection, settings));
        return rows;
    };
    const std::vector<std::string> viaOdbc = list(Form.fSettings, false, nullptr);
    ASSERT_EQ(viaOdbc.size(), 14u);
    EXPECT_NE(std::find_if(viaOdbc.begin(), viaOdbc.end(),
                           [](const std::string &row) { return row.rfind("3|M3|L|E||kWh|", 0) == 0; }),
              viaOdbc.end());

    TSqliteServer server(Temp.File("e.db"));
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    TEnergySettings remote = Form.fSettings;
    remote.fstrDBDSN = "*127.0.0.1:" + std::to_string(server.Port());
    EXPECT_EQ(list(remote, false, nullptr), viaOdbc);

    TGateConfig config;
    std::filesystem::create_directories(Temp.File("root"));
    config.ListenAddress = "127.0.0.1";
    config.Port = 0;
    config.DocumentRoot = Temp.File("root") + "/";
    config.ConnectString = "DSN=" + Dsn + ";UID=;PWD=;";
    config.DatabaseAllowed = true;
    std::shared_ptr<TWebServer> gate = TWebServer::Create(config);
    ASSERT_TRUE(gate->Start());
    auto page = std::make_shared<TPage>();
    page->Page = "http://127.0.0.1:" + std::to_string(gate->Port()) + "/screens/ems.htm";
    EXPECT_EQ(list(Form.fSettings, true, page), viaOdbc);
    gate->Stop();
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}

// The meter grid's titles, some with full-width brackets, show whole in their columns.
TEST(DialogMetaSel, TheMeterGridsTitlesFitTheirColumns) {
    TDialogMetaSel dialog;
    const QFontMetrics metrics(dialog.MOGrid->font());
    for (int c = 1; c < dialog.MOGrid->ColCount(); ++c) {
        const std::string title = dialog.MOGrid->Cells(c, 0);
        EXPECT_GE(dialog.MOGrid->ColWidths(c), metrics.horizontalAdvance(QString::fromStdString(title)) + 4) << title;
    }
}

TEST_F(FormEMSTest, TheRefreshButtonAndItsTimer) {
    auto document = [this](const std::string &refresh, const std::string &autoRefresh) {
        return "<KvEMS><DB DSN=\"" + Dsn + "\" UID=\"\" PWD=\"\" TabDef=\"KvEMS_DEF\" TabHour=\"KvEMS_HOUR\" "
               "TabConv=\"KvEMS_CONV\" ID=\"1\" REFRESH=\"" + refresh + "\" AUTO_REFRESH=\"" + autoRefresh +
               "\" Period=\"1\" Convert=\"0\"/></KvEMS>";
    };
    Form.Load(document("0", "true"));
    EXPECT_EQ(Form.SpeedButton1->GroupIndex(), 0); // a plain button
    EXPECT_FALSE(Form.SpeedButton1->Down());
    Form.Load(document("60", "true"));
    EXPECT_EQ(Form.SpeedButton1->GroupIndex(), 1);
    EXPECT_TRUE(Form.SpeedButton1->Down());
    EXPECT_EQ(Form.cmbDayMonthYear->ItemIndex(), rtMonth);

    // Each tick after the interval goes back to this month; a date change by the user releases it.
    std::int64_t now = 1000000;
    Form.TickCount = [&] { return now; };
    Form.Today = [] { return EncodeDate(2025, 12, 31); };
    Form.SetPickerDate(EncodeDate(2024, 2, 10));
    Form.Timer1Timer();
    EXPECT_DOUBLE_EQ(Form.PickerDate(), EncodeDate(2025, 12, 1));
    EXPECT_TRUE(Form.SpeedButton1->Down());
    Form.SetPickerDate(EncodeDate(2024, 2, 10));
    now += 30000;
    Form.Timer1Timer(); // not yet 60 s
    EXPECT_DOUBLE_EQ(Form.PickerDate(), EncodeDate(2024, 2, 10));
    Form.Button3Click();
    EXPECT_DOUBLE_EQ(Form.PickerDate(), EncodeDate(2024, 1, 1));
    EXPECT_FALSE(Form.SpeedButton1->Down());
    now += 100000;
    Form.Timer1Timer();
    EXPECT_DOUBLE_EQ(Form.PickerDate(), EncodeDate(2024, 1, 1));
}

TEST_F(FormEMSTest, TheTimerWaitsMoreThanTheInterval) {
    auto document = [this](const std::string &refresh) {
        return "<KvEMS><DB DSN=\"" + Dsn + "\" UID=\"\" PWD=\"\" TabDef=\"KvEMS_DEF\" TabHour=\"KvEMS_HOUR\" "
               "TabConv=\"KvEMS_CONV\" ID=\"1\" REFRESH=\"" + refresh +
               "\" AUTO_REFRESH=\"true\" Period=\"1\" Convert=\"0\"/></KvEMS>";
    };
    // The button is a toggle from an interval of 1 second on.
    for (const auto &[refresh, group] : {std::pair{"-1", 0}, {"0", 0}, {"1", 1}, {"2", 1}}) {
        Form.Load(document(refresh));
        EXPECT_EQ(Form.SpeedButton1->GroupIndex(), group) << refresh;
        // Automatic refresh starts only with a toggle to hold it.
        EXPECT_EQ(Form.SpeedButton1->Down(), group == 1) << refresh;
    }
    Form.Load(document("60"));
    std::int64_t now = 1000000;
    Form.TickCount = [&] { return now; };
    Form.Timer1Timer();
    const TDateTime untouched = EncodeDate(2024, 2, 10);
    for (const auto &[elapsed, refreshes] : {std::pair{59999, false}, {60000, false}, {60001, true}}) {
        now = 1000000 + elapsed;
        Form.SetPickerDate(untouched);
        Form.Timer1Timer();
        EXPECT_EQ(Form.PickerDate() != untouched, refreshes) << elapsed;
    }
}
