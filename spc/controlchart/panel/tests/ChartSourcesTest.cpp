// The chart's file and database sources: one data set from a CSV file, from SQLite through
// ODBC and from the remote SQLite server gives the same subgroups and limits; the window's ends
// reach the query; unsorted rows load in time order; and what a broken source says.
#include "ChartTestSupport.h"

#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/MessageBox.h"
#include "shared/remote/sql/SqlText.h"
#include "spc/controlchart/panel/CChart.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>

namespace {

using TGroups = std::vector<std::vector<double>>;

// Each test gets its own chart and its own temporary folder. Temp is declared before Chart, so the
// folder is still there when the chart is destroyed. The data sources and servers that tests
// create as locals in that folder are gone before either of them.
class ChartSources : public ::testing::Test {
protected:
    // The recorded messages are kept outside the fixture, so they are emptied here. Without that,
    // a box from an earlier test would upset the checks for exactly one message or for none.
    void SetUp() override {
        ClearRecordedMessages();
        Chart.Init();
    }
    // Plotted values are compared with plain equality, so a sample must come through text, ODBC or
    // the remote protocol as the very same double. The limits are computed from them and get the
    // few-ulp tolerance of EXPECT_DOUBLE_EQ.
    void ExpectSameChart(const TControlChart &a, const TControlChart &b) {
        EXPECT_EQ(PlottedValues(a), PlottedValues(b));
        EXPECT_DOUBLE_EQ(a.FXAvl, b.FXAvl);
        EXPECT_DOUBLE_EQ(a.FXUCL, b.FXUCL);
        EXPECT_DOUBLE_EQ(a.FXLCL, b.FXLCL);
        EXPECT_DOUBLE_EQ(a.FRUCL, b.FRUCL);
        EXPECT_DOUBLE_EQ(a.FRAvl, b.FRAvl);
    }
    TTempFolder Temp;
    TControlChart Chart;
};

// Nine subgroups of three over 09:32 .. 10:00, a row outside the window, rows out of order.
const char *const KRows[][4] = {
    {"2031/01/05 09:40:00", "10.1", "10.3", "9.9"}, {"2031/01/05 09:32:00", "10.0", "10.2", "10.4"},
    {"2031/01/05 09:36:00", "9.8", "10.1", "10.0"}, {"2031/01/05 09:44:00", "10.6", "10.2", "10.3"},
    {"2031/01/05 09:48:00", "9.7", "9.9", "10.1"},  {"2031/01/05 09:52:00", "10.0", "10.0", "10.2"},
    {"2031/01/05 09:56:00", "10.4", "10.1", "9.6"}, {"2031/01/05 10:00:00", "10.2", "9.9", "10.0"},
    {"2031/01/05 09:00:00", "50", "50", "50"},
};

} // namespace

// The database dialog opens with the column lists the chart keeps, which take its choice on OK
// only; the data columns are what the settings document saves.
TEST_F(ChartSources, TheDatabaseDialogOpensWithTheKeptColumnListsAndKeepsItsChoice) {
    using TList = std::vector<std::string>;
    Chart.FList1 = {"V1", "V2"};
    Chart.FList2 = {"F"};
    Chart.FList3 = {"A"};
    // The callback stands in for the dialog, so its checks see FDBP as DBConnect filled it from
    // FList1, FList2 and FList3. Returning true is the OK answer and lets the edited lists flow
    // back.
    Chart.SettingsDialog = [this](TChartDialog d) {
        EXPECT_EQ(d, TChartDialog::DBConnect);
        EXPECT_EQ(Chart.FDBP.colum, (TList{"V1", "V2"}));
        EXPECT_EQ(Chart.FDBP.filter, TList{"F"});
        EXPECT_EQ(Chart.FDBP.acc, TList{"A"});
        Chart.FDBP.colum = {"W"};
        Chart.FDBP.filter.clear();
        Chart.FDBP.acc = {"B", "C"};
        return true;
    };
    Chart.DBConnect();
    EXPECT_EQ(Chart.FList1, TList{"W"});
    EXPECT_TRUE(Chart.FList2.empty());
    EXPECT_EQ(Chart.FList3, (TList{"B", "C"}));
    // The second round answers false, as a cancelled dialog does. "Z" has been written to
    // FDBP.colum by then but must not reach FList1, which stays at "W".
    Chart.SettingsDialog = [this](TChartDialog) {
        Chart.FDBP.colum = {"Z"};
        return false;
    };
    Chart.DBConnect();
    EXPECT_EQ(Chart.FList1, TList{"W"});
    // The settings go through a file into a second chart, so the value read cannot be one left in
    // memory. Only FList1 is expected back from it.
    Chart.WriteParam(Temp.File("lists.xml"));
    TControlChart read;
    read.Init();
    read.ReadParam(Temp.File("lists.xml"));
    EXPECT_EQ(read.FList1, TList{"W"});
    Chart.Init();
    EXPECT_TRUE(Chart.FList1.empty() && Chart.FList2.empty() && Chart.FList3.empty());
}

// Column 0 is the time and columns 1 to 5 are data. With FaccCnt at 1 the last data column is
// taken as text, which leaves a to d as values and puts "OK" in accDat[1], as texts count from 1.
TEST_F(ChartSources, TheCsvExampleGivesFourValuesAndTheText) {
    Temp.Write("one.csv", "Time,a,b,c,d,e\n2031/01/05 10:00,1.1,1.2,1.3,1.4,OK\n");
    Chart.FCSVForm.titolCheck = true;
    Chart.FCSVForm.DataStCol = 1;
    Chart.FCSVForm.DataFiCol = 5;
    Chart.FaccCnt = 1;
    Chart.LoadCSV(Temp.File("one.csv"));
    EXPECT_TRUE(Chart.FCSVConnect);
    EXPECT_FALSE(Chart.FDBConnect);
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{1.1, 1.2, 1.3, 1.4}}));
    EXPECT_EQ(Chart.FChartData.Items(0).accDat[1], "OK");
    EXPECT_DOUBLE_EQ(Chart.FMaxTime, At2031(10, 0));
    // As many texts as columns leave the first column a value.
    Chart.FaccCnt = 5;
    // Five texts asked of five data columns are cut to four. Column a stays the value 1.1, b to e
    // become texts 1 to 4, and so "OK" moves from accDat[1] to accDat[4].
    Chart.LoadCSV(Temp.File("one.csv"));
    EXPECT_EQ(Chart.FaccCnt, 4);
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{1.1}}));
    EXPECT_EQ(Chart.FChartData.Items(0).accDat[4], "OK");
}

TEST_F(ChartSources, LotFilesKeyFiltersAndMissingFiles) {
    // Column 0 is the lot, column 1 the filter key, and columns 2 and 3 the data. The "B" row is
    // filtered out, the row with a single value still adds its 3 to L1, and the line "short" has
    // no key column and adds nothing.
    Temp.Write("lots.csv", "L1,A,1,2\nL1,B,9,9\nL1,A,3\nL2,A,4,5\nshort\n");
    Chart.FLotType = true;
    Chart.FCSVForm.DataStCol = 2;
    Chart.FCSVForm.DataFiCol = 3;
    Chart.FCSVForm.KeyCheck = true;
    Chart.FCSVForm.KeyCol = 1;
    Chart.FCSVForm.Key = "A";
    Chart.LoadCSV(Temp.File("lots.csv"));
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{1, 2, 3}, {4, 5}}));
    // The lot list has one entry for each accepted row, not for each subgroup: L1 is there twice
    // because two of its rows passed the key filter.
    EXPECT_EQ(Chart.FCSVLotList, (std::vector<std::string>{"L1", "L1", "L2"}));

    Chart.LoadCSV(Temp.File("gone.csv"));
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text,
              "Load CSV Error : 指定したファイルは見つかりませんでした\r\n" + Temp.File("gone.csv"));
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{1, 2, 3}, {4, 5}})); // the chart keeps what it showed
}

TEST_F(ChartSources, CsvOdbcAndRemoteGiveTheSameChart) {
    std::string csv = "PTIME,A,B,C\n", inserts;
    // One set of rows is written in three forms: slashed dates for the CSV file, dashed ISO text
    // for table M, and day numbers for table MN. The sample texts are the same in all three, so a
    // difference between the charts can only come from the way they were loaded.
    for (const auto &r : KRows) {
        csv += std::string(r[0]) + "," + r[1] + "," + r[2] + "," + r[3] + "\n";
        std::string iso = r[0];
        std::replace(iso.begin(), iso.end(), '/', '-');
        TDateTime t = TextToDateTime(r[0]);
        inserts += "insert into M values ('" + iso + "', " + r[1] + ", " + r[2] + ", " + r[3] + ");" +
                   "insert into MN values (" + FloatToFixed16(t) + ", " + r[1] + ", " + r[2] + ", " + r[3] + ");";
    }
    Temp.Write("m.csv", csv);
    TSqliteDataSource source(Temp);
    source.Shell("create table M (PTIME timestamp, A real, B real, C real);"
                 "create table MN (PTIME real, A real, B real, C real);" +
                 inserts);

    TControlChart fromCsv;
    fromCsv.Init();
    fromCsv.FCSVForm.titolCheck = true;
    fromCsv.FCSVForm.DataStCol = 1;
    fromCsv.FCSVForm.DataFiCol = 3;
    fromCsv.LoadCSV(Temp.File("m.csv"));
    // 30 minutes up to 10:00: the row of 09:00 is outside.
    ASSERT_EQ(fromCsv.FChartData.Count(), 8);
    // The first subgroup is the 09:32 row, which stands second in the file, so this also shows
    // that rows are sorted by time on loading.
    EXPECT_EQ(PlottedValues(fromCsv)[0], (std::vector<double>{10.0, 10.2, 10.4}));

    Chart.FDBP.DataSource = source.Dsn();
    Chart.FMaxTime = At2031(10, 0);
    // The query ends at the "---" mark. The words after it would be a syntax error if they were
    // sent, so an empty message list shows they were dropped. :tfrom and :tto take the window's
    // ends, here 09:30 and 10:00, which is why FMaxTime is set before LoadDB.
    Chart.FDBP.sql = "select PTIME, A, B, C from M where PTIME >= :tfrom and PTIME <= :tto\r\n---\r\nnot used";
    Chart.LoadDB();
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_TRUE(Chart.FDBConnect);
    ExpectSameChart(Chart, fromCsv);

    TSqliteServer server(source.File());
    // Port 0 lets the system pick a free port, so the chart has to be given server.Port()
    // afterwards. The leading "*" in the data source name is what sends the query to the remote
    // server instead of ODBC.
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    TControlChart remote;
    remote.Init();
    remote.FRemotePort = server.Port();
    remote.FDBP.DataSource = "*127.0.0.1";
    remote.FMaxTime = At2031(10, 0);
    // The remote server keeps times as day numbers and reads "#...#" dates as day numbers.
    remote.FDBP.sql = "select PTIME, A, B, C from MN where PTIME >= :tfrom and PTIME <= :tto ---";
    remote.LoadDB();
    EXPECT_TRUE(RecordedMessages().empty());
    ExpectSameChart(remote, fromCsv);
}

// A window set away from the one loaded is asked of the database, through ODBC and through the
// remote server, from every way that sets the chart's time.
TEST_F(ChartSources, ATimeSetOutsideTheLoadedWindowReadsTheDatabase) {
    TSqliteDataSource source(Temp);
    // A row every 4 minutes from 08:32 to 10:00, its value the minute of the day.
    std::string inserts;
    for (int minute = 8 * 60 + 32; minute <= 10 * 60; minute += 4) {
        char iso[32];
        std::snprintf(iso, sizeof iso, "2031-01-05 %02d:%02d:00", minute / 60, minute % 60);
        inserts += "insert into M values ('" + std::string(iso) + "', " + std::to_string(minute) + ");" +
                   "insert into MN values (" + FloatToFixed16(At2031(minute / 60, minute % 60)) + ", " +
                   std::to_string(minute) + ");";
    }
    source.Shell("create table M (PTIME timestamp, A real);create table MN (PTIME real, A real);" + inserts);
    TSqliteServer server(source.File());
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    // 08:30 .. 09:00: eight subgroups, 08:32 to 09:00.
    TGroups due;
    // The minutes 512, 516 and so on to 540 make eight subgroups of one value each.
    for (int minute = 8 * 60 + 32; minute <= 9 * 60; minute += 4)
        due.push_back({double(minute)});
    struct TWay {
        const char *Name;
        std::function<void(TCChart &)> Set;
    };
    // Each way names the same window, 08:30 to 09:00, by its end, by its start or by both, so one
    // expected result serves them all.
    const TWay ways[] = {
        {"DateTimeSet at the end", [](TCChart &p) { p.Chart().DateTimeSet(At2031(9, 0), true); }},
        {"DateTimeSet at the start", [](TCChart &p) { p.Chart().DateTimeSet(At2031(8, 30), false); }},
        {"RDate", [](TCChart &p) { p.SetRDate("2031/01/05 09:00:00"); }},
        {"LDate", [](TCChart &p) { p.SetLDate("2031/01/05 08:30:00"); }},
        {"ValueFromTo at one edge", [](TCChart &p) { p.SetValueFromTo("2031/01/05 09:00:00,R"); }},
        {"ValueFromTo from and to", [](TCChart &p) { p.SetValueFromTo("2031/01/05 08:30:00,2031/01/05 09:00:00"); }},
        {"time dialog",
         [](TCChart &p) {
             // Only the time dialog is answered with OK. If DateTimeDlg opened another one, the
             // answer would be false and the window would stay where it was.
             p.Chart().SettingsDialog = [&p](TChartDialog d) {
                 p.Chart().FTimeDlgTime = At2031(8, 30);
                 p.Chart().FTimeDlgEnd = false;
                 return d == TChartDialog::TimeSet;
             };
             p.Chart().DateTimeDlg();
         }},
    };
    for (bool remote : {false, true})
        for (const TWay &way : ways) {
            SCOPED_TRACE(std::string(remote ? "remote " : "ODBC ") + way.Name);
            // A new panel for each pairing of source and way starts from the 09:30 to 10:00
            // window, so a way that does nothing cannot pass on the window its predecessor left.
            TCChart panel;
            TControlChart &c = panel.Chart();
            c.FRemotePort = server.Port();
            c.FDBP.DataSource = remote ? "*127.0.0.1" : source.Dsn();
            c.FDBP.sql = std::string("select PTIME, A from ") + (remote ? "MN" : "M") +
                         " where PTIME >= :tfrom and PTIME <= :tto ---";
            c.FMaxTime = At2031(10, 0);
            c.LoadDB();
            ASSERT_EQ(c.FChartData.Count(), 8);
            way.Set(panel);
            // The first load also gave eight subgroups, so a count would not show whether the
            // database was asked again. The values do, as each one is the minute its row was
            // taken.
            EXPECT_EQ(PlottedValues(c), due);
            EXPECT_TRUE(RecordedMessages().empty());
        }
}

// Over the SQLite driver a row kept as "…09:30:00", exactly at the window's start, is the
// window's; so is its end, kept either way.
TEST_F(ChartSources, TheRowsOnTheWindowsEndsAreReadOverOdbc) {
    TSqliteDataSource source(Temp);
    // SQLite keeps these times as text, where "10:00:00.000" sorts after "10:00:00" although both
    // are the same moment. The rows valued 1 and 5 lie one second outside the window and must stay
    // out.
    source.Shell("create table T (PTIME timestamp, A real);"
                 "insert into T values ('2031-01-05 09:29:59', 1), ('2031-01-05 09:30:00', 2),"
                 "('2031-01-05 10:00:00', 3), ('2031-01-05 10:00:00.000', 4), ('2031-01-05 10:00:01', 5);");
    Chart.FDBP.DataSource = source.Dsn();
    Chart.FMaxTime = At2031(10, 0);
    Chart.FDBP.sql = "select PTIME, A from T where PTIME >= :tfrom and PTIME <= :tto order by A ---";
    Chart.LoadDB();
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{2}, {3, 4}})); // one time, one subgroup
}

TEST_F(ChartSources, QueryFailures) {
    TSqliteDataSource source(Temp);
    source.Shell("create table T (PTIME timestamp, A real, B text, C text, D text);"
                 "insert into T values ('2031-01-05 09:50:00', 1, 'x', 'y', 'z');");
    Chart.FDBP.DataSource = source.Dsn();
    Chart.FMaxTime = At2031(10, 0);

    // Three columns carry the key, at least one value and so at most one text.
    const struct {
        // The count of texts asked for, and the count left after loading. Two columns remain
        // beside the key, so 1 fits and is kept, while 2 or 3 would leave no value and drop to 0.
        // The CSV load differs here: it cuts to the largest count that fits.
        int acc, kept;
    } texts[] = {{3, 0}, {2, 0}, {1, 1}};
    for (const auto &k : texts) {
        // LoadDB writes the corrected count back to FaccCnt, so it is set anew in each round.
        Chart.FaccCnt = k.acc;
        Chart.FDBP.sql = "select PTIME, A, B from T ---";
        Chart.LoadDB();
        EXPECT_EQ(Chart.FaccCnt, k.kept) << k.acc;
        EXPECT_EQ(PlottedValues(Chart), (TGroups{{1}})) << k.acc;
    }
    EXPECT_EQ(Chart.FChartData.Items(0).accDat[1], "x");

    Chart.FDBP.sql = "select nothing from nowhere ---";
    Chart.LoadDB();
    ASSERT_EQ(RecordedMessages().size(), 1u);
    // Only the start of the message is compared, by rfind at position 0. A query that fails leaves
    // the previous subgroups on the chart.
    EXPECT_EQ(RecordedMessages()[0].Text.rfind("SQL文が不正です ", 0), 0u) << RecordedMessages()[0].Text;
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{1}}));

    Chart.FDBP.sql = "select PTIME, A from T";
    // A query without the "---" mark is not reported in a box: LoadDB throws, and the chart is
    // left with no subgroups.
    EXPECT_THROW(Chart.LoadDB(), std::runtime_error);
    EXPECT_EQ(Chart.FChartData.Count(), 0);
}

// A result key that is no date and time is named in a message and ends the reading; the rows
// before it are the chart's.
TEST_F(ChartSources, AKeyThatIsNoTimeEndsTheReading) {
    TSqliteDataSource source(Temp);
    // N fixes the reading order, so the unreadable key falls between two good rows. The row valued
    // 3 is well formed and inside the window, yet it stays unread because the reading has already
    // ended.
    source.Shell("create table T (N integer, PTIME text, A real);"
                 "insert into T values (1, '2031-01-05 09:50:00', 1), (2, 'soon', 2), (3, '2031-01-05 09:55:00', 3);");
    Chart.FDBP.DataSource = source.Dsn();
    Chart.FMaxTime = At2031(10, 0);
    Chart.FDBP.sql = "select PTIME, A from T order by N ---";
    Chart.LoadDB();
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "'soon' is not a valid date and time");
    EXPECT_EQ(RecordedMessages()[0].Caption, "Error");
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{1}}));
}

TEST_F(ChartSources, LimitsAndCapabilityAgreeWithAnIndependentComputation) {
    // 25 subgroups of five around 10, a pseudo-random spread of +-0.5.
    std::string csv = "PTIME,x1,x2,x3,x4,x5\n";
    // The fixed seed gives the same file on every run, and the unsigned arithmetic wraps by
    // definition. The (g % 7) * 0.03 term shifts whole subgroups by up to 0.18, so their means
    // differ by more than the noise within them.
    uint32_t seed = 12345;
    for (int g = 0; g < 25; ++g) {
        // The times run from 09:35 to 09:59, so all 25 subgroups fit in the 30 minutes that end at
        // the last one.
        csv += DateTimeToText(At2031(9, 35 + g));
        for (int k = 0; k < 5; ++k) {
            seed = seed * 1103515245u + 12345u;
            csv += "," + std::to_string(10.0 + ((seed >> 8) % 1000) / 1000.0 - 0.5 + (g % 7) * 0.03);
        }
        csv += "\n";
    }
    Temp.Write("cap.csv", csv);
    Chart.FCSVForm.titolCheck = true;
    Chart.FCSVForm.DataStCol = 1;
    Chart.FCSVForm.DataFiCol = 5;
    Chart.LoadCSV(Temp.File("cap.csv"));
    ASSERT_EQ(Chart.FChartData.Count(), 25);

    std::string out;
    ASSERT_EQ(
        RunProgram({"/usr/bin/python3", KV_PANEL_TEST_DATA "/xbar_r_limits.py", Temp.File("cap.csv"), "11", "9"}, &out),
        0)
        << out;
    std::istringstream in(out);
    double xbb, ucl, lcl, rbar, rucl, rlcl, within, total, cp, cpk;
    // The script's ten numbers are read by position, so this order must match its output. An
    // output that is short or not numeric fails here and is shown.
    ASSERT_TRUE(in >> xbb >> ucl >> lcl >> rbar >> rucl >> rlcl >> within >> total >> cp >> cpk) << out;
    EXPECT_NEAR(Chart.FXAvl, xbb, 1e-9);
    EXPECT_NEAR(Chart.FXUCL, ucl, 1e-9);
    EXPECT_NEAR(Chart.FXLCL, lcl, 1e-9);
    EXPECT_NEAR(Chart.FRAvl, rbar, 1e-9);
    EXPECT_NEAR(Chart.FRUCL, rucl, 1e-9);
    EXPECT_NEAR(Chart.FRLCL, rlcl, 1e-9);
    double sigma = 0, chartCp = 0, chartCpk = 0;
    // The sigma has to be fetched first, because CpCpkFunc works from it. It is matched with the
    // script's total figure, not the one within subgroups.
    Chart.GetCalcSigma(sigma);
    EXPECT_NEAR(sigma, total, 1e-9);
    TControlChart::CpCpkFunc(11, 9, sigma, 6, Chart.FXAvl, chartCp, chartCpk);
    EXPECT_NEAR(chartCp, cp, 1e-9);
    EXPECT_NEAR(chartCpk, cpk, 1e-9);
}

TEST_F(ChartSources, ARowWithoutAKeyPassesNothingToTheNextSubgroup) {
    // The row without a lot is the widest, with five values. Were its 4 and 5 left behind in the
    // row buffer, L1 would average 42 / 5 = 8.4 instead of 11, and FMaxRow would be 5 instead of
    // 3.
    Temp.Write("lots.csv", ",1,2,3,4,5\nL1,10,11,12\nL2,1,2,3\n");
    Chart.FLotType = true;
    Chart.FCSVForm.DataStCol = 1;
    Chart.FCSVForm.DataFiCol = 5;
    Chart.LoadCSV(Temp.File("lots.csv"));
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{10, 11, 12}, {1, 2, 3}}));
    EXPECT_EQ(Chart.FMaxRow, 3);
    ASSERT_EQ(Chart.FChartData.Count(), 2);
    EXPECT_DOUBLE_EQ(Chart.FChartData.Items(0).xave, 11);
}
