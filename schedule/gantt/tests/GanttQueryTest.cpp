// The data query over one SQLite history: through the SQLite3 ODBC driver (times as text)
// and through the remote SQLite server stand-in (times as day numbers), which must give the
// same bars; the statements of the eight-hour slices; names and filters checked against the
// catalog before they reach a statement.
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/registry/Registry.h"
#include "schedule/gantt/GanttChart.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"
#include "web/server/gate/WebServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// The time counts from midnight of 2024-05-01 and may leave that day: {0, -30, 0} is 23:30 the
// evening before and {25, 30, 0} is 01:30 the day after.
struct TSample {
    int hour, minute, second;
    int run, alm, line;
};

// Day 2024-05-01: RUN is on 11:00-13:00 on line 2; a row sits exactly on the first slice's end.
const TSample Samples[] = {
    {0, -30, 0, 1, 0, 2}, {7, 0, 0, 0, 1, 2},  {10, 0, 0, 0, 0, 2}, {11, 0, 0, 1, 0, 2},
    {12, 0, 0, 1, 0, 3},  {13, 0, 0, 0, 1, 2}, {20, 0, 0, 1, 0, 2}, {25, 30, 0, 1, 1, 2},
};

class GanttQuery : public testing::Test {
protected:
    // Points the registry at a fresh folder and puts there the path under which KorNet.cnf maps
    // PLANT1 to this machine. The same rows then go into two databases, text.db with times as text
    // for the ODBC source and real.db with times as day numbers for the remote server. A change to
    // one table must be made to the other, or the bars of the two can no longer be compared.
    void SetUp() override {
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        TRegistry reg(THive::HKLM);
        ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Ryx\\Korvane\\Net", true));
        reg.WriteString("path", Temp.Path() + "/");
        Temp.Write("KorNet.cnf", "PLANT1, 127.0.0.1\n");
        std::string text = "create table T1(DT TEXT, RUN, ALM, LINE, \"MY COL\");";
        std::string real = "create table T1(DT REAL, RUN, ALM, LINE, \"MY COL\");";
        for (const TSample &s : Samples) {
            // The 3600.0 keeps the sum in floating point, so the division by 86400 gives a
            // fraction of a day. For {0, -30, 0} it is -1800 / 86400, half an hour before
            // midnight.
            TDateTime t = EncodeDate(2024, 5, 1) + (s.hour * 3600.0 + s.minute * 60 + s.second) / 86400;
            TCalendarTime c = DecodeDateTime(t);
            char ts[64], days[64];
            std::snprintf(ts, sizeof ts, "'%04d-%02d-%02d %02d:%02d:%02d'", c.Year, c.Month, c.Day, c.Hour, c.Minute,
                          c.Second);
            std::snprintf(days, sizeof days, "%.15g", t);
            std::string values = "," + std::to_string(s.run) + "," + std::to_string(s.alm) + "," +
                                 std::to_string(s.line) + "," + std::to_string(s.run * 10) + ");";
            text += "insert into T1 values(" + std::string(ts) + values;
            real += "insert into T1 values(" + std::string(days) + values;
        }
        ASSERT_EQ(RunProgram({"sqlite3", Temp.File("text.db"), text}), 0);
        ASSERT_EQ(RunProgram({"sqlite3", Temp.File("real.db"), real}), 0);
        Dsn = AddSqliteUserSource("KvGanttHist", Temp.File("text.db"));
    }
    // The variable belongs to the whole process, so it is removed again lest later tests look into
    // this test's folder.
    void TearDown() override { unsetenv("KORVANE_REGISTRY_DIR"); }

    // Items: RUN and ALM of line 2 share one query; RUN of line 3 has its own.
    void Configure(TGanttChart &g, const std::string &dsn) {
        // The first two items differ in the case of table and time column yet must end up in one
        // query. "again" reads the same column as "run3" and still gets bars of its own, while
        // "nodt" has no time column and adds no statement. The password holds a semicolon, which
        // also separates the fields of an ODBC connection string.
        std::string doc =
            "<KorvaneGanttChart><DB DSN=\"" + dsn +
            "\" UID=\"op\" PWD=\"se;cret\"/><Items>"
            "<Item Group=\"L2\" Name=\"run\" Table=\"t1\" DateTime=\"dt\" Column=\"RUN\" Filter=\"LINE = 2\"/>"
            "<Item Group=\"L2\" Name=\"alm\" Table=\"T1\" DateTime=\"DT\" Column=\"ALM\" Filter=\"LINE = 2\"/>"
            "<Item Group=\"L3\" Name=\"run3\" Table=\"T1\" DateTime=\"DT\" Column=\"RUN\" Filter=\"line=3\"/>"
            "<Item Group=\"L3\" Name=\"again\" Table=\"T1\" DateTime=\"DT\" Column=\"run\" Filter=\"line=3\"/>"
            "<Item Group=\"L3\" Name=\"nodt\" Table=\"T1\" Column=\"RUN\"/>"
            "</Items></KorvaneGanttChart>";
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with a
        // chart that was never refreshed.
        ASSERT_TRUE(g.LoadFromText(doc));
        g.fDate = EncodeDate(2024, 5, 1);
        g.FOnStatement = [this](const std::string &s) { Statements.push_back(s); };
        // Cleared just before the refresh, so afterwards the list holds the statements of this
        // chart alone, even when a test configures several charts in turn.
        Statements.clear();
        g.RefreshData();
    }

    // One line per bar, as group index/item index and then start and end, in the order of the
    // list. In the charts of Configure, 1/0 is "run3", the first item of the second group.
    static std::vector<std::string> Bars(const TGanttChart &g) {
        std::vector<std::string> out;
        for (const TGantt1 &b : g.fGanttList)
            out.push_back(std::to_string(b.fMac) + "/" + std::to_string(b.fID) + " " + DateTimeToText(b.st) + " - " +
                          DateTimeToText(b.ed));
        return out;
    }

    TTempFolder Temp;
    std::string Dsn;
    std::vector<std::string> Statements;
};

} // namespace

TEST_F(GanttQuery, OdbcAndTheRemoteServerGiveTheSameBars) {
    TGanttChart odbc;
    Configure(odbc, Dsn);
    EXPECT_EQ(odbc.fRefreshError, "");
    std::vector<std::string> expected = {
        "0/0 2024/05/01 00:00:00 - 2024/05/01 07:00:00", "0/0 2024/05/01 11:00:00 - 2024/05/01 13:00:00",
        "0/0 2024/05/01 20:00:00 - 2024/05/02 00:00:00", "0/1 2024/05/01 07:00:00 - 2024/05/01 10:00:00",
        "0/1 2024/05/01 13:00:00 - 2024/05/01 20:00:00", "1/0 2024/05/01 12:00:00 - 2024/05/02 00:00:00",
        "1/1 2024/05/01 12:00:00 - 2024/05/02 00:00:00",
    };
    EXPECT_EQ(Bars(odbc), expected);
    ASSERT_EQ(Statements.size(), 8u); // two queries of four slices; the item without a time column none
    // The window opens an hour before the period, which is how the 23:30 row is found. A slice
    // leaves out its own end, so the row at exactly 07:00 is read by the second slice and not
    // twice.
    EXPECT_EQ(Statements[0], "SELECT \"DT\", \"RUN\",\"ALM\" FROM \"T1\" WHERE \"DT\" >= #2024/04/30 23:00:00# and "
                             "\"DT\" < #2024/05/01 07:00:00# AND (\"LINE\" = 2) ORDER BY \"DT\" ASC");
    // The slices run from 23:00 to 07:00, 15:00, 23:00 and 01:00. The last is only two hours long
    // and includes its end, since no further slice would pick up a row there.
    EXPECT_NE(Statements[3].find(">= #2024/05/01 23:00:00# and \"DT\" <= #2024/05/02 01:00:00#"), std::string::npos);
    // The second query starts here. Its column list carries RUN twice, one for each item, and the
    // filter written as line=3 comes out with the quoted catalog name.
    EXPECT_NE(Statements[4].find("\"RUN\",\"RUN\" FROM"), std::string::npos) << Statements[4];
    EXPECT_NE(Statements[4].find("AND (\"LINE\" = 3)"), std::string::npos) << Statements[4];

    TSqliteServer server(Temp.File("real.db"));
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    TGanttChart remote;
    // Port 0 let the system choose a free port, so the number is known only after Start. It must
    // be set before Configure, which already runs the refresh.
    remote.fRemotePort = server.Port();
    Configure(remote, "*PLANT1");
    EXPECT_EQ(remote.fRefreshError, "");
    EXPECT_EQ(Bars(remote), expected);
    EXPECT_EQ(Statements.size(), 8u);

    // In a browser page without a web server address of its own, the rows come through the
    // page's server, whose data source the settings document cannot change.
    TGateConfig config;
    std::filesystem::create_directories(Temp.File("root"));
    config.ListenAddress = "127.0.0.1";
    config.Port = 0;
    config.DocumentRoot = Temp.File("root") + "/";
    // The server has the working source, while the chart below is given NoSuchSource. Equal bars
    // therefore prove that the server's own source was used.
    config.ConnectString = "DSN=" + Dsn + ";UID=;PWD=;";
    config.DatabaseAllowed = true;
    std::shared_ptr<TWebServer> gate = TWebServer::Create(config);
    ASSERT_TRUE(gate->Start());
    TGanttChart web;
    web.fbInWeb = true;
    web.fWebFile = "gantt1.xml";
    const std::string page = "http://127.0.0.1:" + std::to_string(gate->Port()) + "/screens/page.htm";
    // The page address is the only place where the chart gets to know the server's port.
    web.fClientSite = [page] { return page; };
    Configure(web, "NoSuchSource");
    EXPECT_EQ(web.fRefreshError, "");
    EXPECT_EQ(Bars(web), expected);
    EXPECT_EQ(Statements.size(), 8u);
    gate->Stop();
}

// Each case must be stopped before a statement is made, report an error and leave no bars. The
// third filter would close the parenthesis put around it, giving AND (1=1) OR (1=1), and so free
// the query from its time limits. The one ending in -- x would turn the closing parenthesis into a
// comment.
TEST_F(GanttQuery, RefusesNamesAndFiltersTheDatabaseDoesNotHold) {
    struct {
        const char *table, *column, *filter;
    } cases[] = {
        {"T1; DROP TABLE T1", "RUN", ""},
        {"T1", "RUN FROM T1 --", ""},
        {"T1", "RUN", "1=1) OR (1=1"},
        {"T1", "RUN", "LINE = 2; DROP TABLE T1"},
        {"T1", "RUN", "LINE = 2 UNION SELECT 1"},
        {"T1", "RUN", "LINE = 2 -- x"},
        {"T1", "RUN", "NOSUCH = 2"},
        {"T1", "RUN", "LINE = (SELECT 2)"},
    };
    for (const auto &c : cases) {
        TGanttChart g;
        std::string doc = "<KorvaneGanttChart><DB DSN=\"" + Dsn + "\"/><Items><Item Name=\"x\" Table=\"" +
                          c.table + "\" DateTime=\"DT\" Column=\"" + c.column + "\" Filter=\"" + c.filter +
                          "\"/></Items></KorvaneGanttChart>";
        ASSERT_TRUE(g.LoadFromText(doc));
        g.fDate = EncodeDate(2024, 5, 1);
        Statements.clear();
        g.FOnStatement = [this](const std::string &s) { Statements.push_back(s); };
        g.RefreshData();
        // The streamed text is evaluated only on failure, so Statements[0] is not read while the
        // list is empty.
        EXPECT_TRUE(Statements.empty()) << c.table << " " << c.column << " " << c.filter << ": " << Statements[0];
        EXPECT_NE(g.fRefreshError, "") << c.filter;
        EXPECT_TRUE(g.fGanttList.empty());
    }
    std::string out;
    // Counted outside the chart: the table still exists and holds its eight sample rows.
    ASSERT_EQ(RunProgram({"sqlite3", Temp.File("text.db"), "select count(*) from T1"}, &out), 0);
    EXPECT_EQ(out, "8\n");

    // A quoted name with a blank, a text literal and the allowed words pass.
    TGanttChart g;
    ASSERT_TRUE(
        g.LoadFromText("<KorvaneGanttChart><DB DSN=\"" + Dsn + "\"/><Items><Item Name=\"x\" Table=\"T1\" "
                       "DateTime=\"DT\" Column=\"MY COL\" Filter=\"LINE IN (2, 3) AND NOT &quot;my col&quot; IS "
                       "NULL AND 'a''b' &lt;&gt; 'c'\"/></Items></KorvaneGanttChart>"));
    g.fDate = EncodeDate(2024, 5, 1);
    Statements.clear();
    g.FOnStatement = [this](const std::string &s) { Statements.push_back(s); };
    g.RefreshData();
    EXPECT_EQ(g.fRefreshError, "");
    ASSERT_EQ(Statements.size(), 4u);
    EXPECT_NE(Statements[0].find("\"MY COL\" FROM \"T1\""), std::string::npos) << Statements[0];
    // The filter is put together again from its parts, which explains the blanks inside the
    // brackets. Column names take the catalog's spelling, my col becoming MY COL, while the
    // literal with its doubled quote stays as written.
    EXPECT_NE(Statements[0].find("AND (\"LINE\" IN ( 2 , 3 ) AND NOT \"MY COL\" IS NULL AND 'a''b' <> 'c')"),
              std::string::npos)
        << Statements[0];
    EXPECT_EQ(g.fGanttList.size(), 3u);
}

TEST_F(GanttQuery, NoDataSourceOrNoConnectionMeansNoQuery) {
    for (const char *dsn : {"", "NoSuchSource"}) {
        TGanttChart g;
        Configure(g, dsn);
        EXPECT_TRUE(Statements.empty()) << dsn;
        EXPECT_TRUE(g.fGanttList.empty());
        // The password never shows in what the refresh reports.
        EXPECT_EQ(g.fRefreshError.find("se;cret"), std::string::npos);
    }
    // Unlike the charts above, this one has no settings loaded at all, so it has neither a source
    // nor items.
    TGanttChart empty;
    empty.FOnStatement = [this](const std::string &s) { Statements.push_back(s); };
    empty.RefreshData();
    EXPECT_TRUE(Statements.empty());
}

TEST_F(GanttQuery, ARowWithoutATimeEndsTheRefreshKeepingTheTablesBefore) {
    ASSERT_EQ(RunProgram({"sqlite3", Temp.File("text.db"),
                          "create table T2(DT TEXT, V); insert into T2 values('2024-05-01 09:00:00', 1);"
                          "insert into T2 values('2024-05-01 10:00:xx', 1);"}),
              0);
    TGanttChart g;
    ASSERT_TRUE(g.LoadFromText(
        "<KorvaneGanttChart><DB DSN=\"" + Dsn + "\"/><Items>"
        "<Item Group=\"A\" Name=\"run\" Table=\"T1\" DateTime=\"DT\" Column=\"RUN\" Filter=\"LINE = 2\"/>"
        "<Item Group=\"B\" Name=\"v\" Table=\"T2\" DateTime=\"DT\" Column=\"V\"/></Items></KorvaneGanttChart>"));
    g.fDate = EncodeDate(2024, 5, 1);
    g.RefreshData();
    EXPECT_NE(g.fRefreshError.find("no readable time: 2024-05-01 10:00:xx"), std::string::npos) << g.fRefreshError;
    EXPECT_EQ(g.fGanttList.size(), 3u); // the bars of T1 stay
    // Group B has no bar although its 09:00 row is readable and on: a table that fails part way
    // contributes nothing.
    for (const TGantt1 &b : g.fGanttList)
        EXPECT_EQ(b.fMac, 0);
}

TEST_F(GanttQuery, AStateSetExactlyOnTheWindowsStartOpensThePeriod) {
    // The SQLite driver binds the start as "2024-04-30 23:00:00.000", which sorts after the
    // stored text "2024-04-30 23:00:00".
    const TDateTime on = EncodeDate(2024, 4, 30) + 23 * OneHour, off = EncodeDate(2024, 5, 1) + 5 * OneHour;
    char days[128];
    // 23:00 is the fraction 0.958333... of a day, so fifteen digits round it slightly down. The
    // stored time lies a hair before the hour and must still open the period.
    std::snprintf(days, sizeof days, "insert into T3 values(%.15g, 1); insert into T3 values(%.15g, 0);", on, off);
    ASSERT_EQ(RunProgram({"sqlite3", Temp.File("text.db"),
                          "create table T3(DT TEXT, V); insert into T3 values('2024-04-30 23:00:00', 1);"
                          "insert into T3 values('2024-05-01 05:00:00', 0);"}),
              0);
    ASSERT_EQ(RunProgram({"sqlite3", Temp.File("real.db"), std::string("create table T3(DT REAL, V);") + days}), 0);
    TSqliteServer server(Temp.File("real.db"));
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    for (const std::string &dsn : {Dsn, std::string("*PLANT1")}) {
        TGanttChart g;
        g.fRemotePort = server.Port();
        ASSERT_TRUE(g.LoadFromText("<KorvaneGanttChart><DB DSN=\"" + dsn +
                                   "\"/><Items><Item Name=\"v\" Table=\"T3\" DateTime=\"DT\" Column=\"V\"/>"
                                   "</Items></KorvaneGanttChart>"));
        g.fDate = EncodeDate(2024, 5, 1);
        g.RefreshData();
        EXPECT_EQ(g.fRefreshError, "") << dsn;
        // Without the row at 23:00 only the off row at 05:00 would be left, and there would be no
        // bar.
        EXPECT_EQ(Bars(g), std::vector<std::string>{"0/0 2024/05/01 00:00:00 - 2024/05/01 05:00:00"}) << dsn;
    }
}

// One query per eight-hour slice of the window from an hour before the period to an hour after
// it: a window of exactly eight hours is one slice, an hour more makes two.
TEST_F(GanttQuery, EightHourSlicesCoverTheWindowOfEachView) {
    // The window is the period plus two hours, divided by eight and rounded up. A full day gives
    // 26 hours and 4 slices, a range of 6 gives 8 hours and 1, a range of 7 gives 9 hours and 2.
    // The week has 170 hours and 22 slices, the 31 days of May 746 hours and 94.
    const struct {
        const char *range;
        size_t slices;
    } cases[] = {
        {"DefaultMode=\"0\"", 4},  {"DefaultMode=\"0\" DayRange=\"6\"", 1}, {"DefaultMode=\"0\" DayRange=\"7\"", 2},
        {"DefaultMode=\"1\"", 22}, {"DefaultMode=\"2\"", 94},
    };
    for (const auto &c : cases) {
        TGanttChart g;
        ASSERT_TRUE(g.LoadFromText("<KorvaneGanttChart><DB DSN=\"" + Dsn +
                                   "\"/><Items><Item Name=\"v\" Table=\"T1\" DateTime=\"DT\" Column=\"RUN\"/>"
                                   "</Items><Range " +
                                   c.range + "/></KorvaneGanttChart>"));
        // The date is fixed because the month's count depends on its length: 30 days would give
        // 722 hours and 91 slices.
        g.fDate = EncodeDate(2024, 5, 1);
        Statements.clear();
        g.FOnStatement = [this](const std::string &s) { Statements.push_back(s); };
        g.RefreshData();
        EXPECT_EQ(g.fRefreshError, "") << c.range;
        EXPECT_EQ(Statements.size(), c.slices) << c.range;
    }
}
