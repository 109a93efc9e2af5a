// History from databases: query grouping with checked names, and the same two pens loaded
// through the SQLite ODBC driver, through the remote SQLite server stand-in and from PostgreSQL.
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/CodePage.h"
#include "shared/services/db/tests/PostgresServer.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvChartPoints.h"
#include "trend/control/data/KvCsvExchange.h"
#include "trend/control/data/KvHistoryRows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace {

using TPoints = std::vector<std::pair<std::int64_t, double>>;

TPoints PointsOf(const TKvChart &chart, int pen) {
    TPoints out;
    const TKvDataSeries &d = *chart.SeriesAttribute[pen].Data;
    for (const TKDataXY &p : d.MMData)
        if (!p.Empty())
            out.emplace_back(p.x, p.y);
    for (int i = 0; i < d.fUsedRec; ++i)
        out.emplace_back(d.DataXY[static_cast<size_t>(i)].x, d.DataXY[static_cast<size_t>(i)].y);
    return out;
}

class HistoryDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        E = DtToMs(EncodeDate(2026, 12, 19) + EncodeTime(12, 0, 0));
        chart.FXValueMAX64D = chart.FXValueMAX64U = E;
        chart.FXValueRange64 = R;
        for (int n = 1; n <= KvPenCount; ++n)
            chart.SeriesAttribute[n].colName.clear();
        Pen(1, "hist", "a");
        Pen(2, "hist", "b");
        // Rows every 30 s from 11:45 to 12:05; the 12:00:30 row's a is not a number.
        std::string text = "create table hist(t TEXT, a REAL, b REAL);", real = "create table hist(t REAL, a, b);";
        for (int k = 0; k <= 40; ++k) {
            TDateTime t = EncodeDate(2026, 12, 19) + EncodeTime(11, 45, 0) + k * 30.0 / 86400;
            TCalendarTime c = DecodeDateTime(t);
            char ts[64], days[64];
            std::snprintf(ts, sizeof ts, "%04d-%02d-%02d %02d:%02d:%02d", c.Year, c.Month, c.Day, c.Hour, c.Minute,
                          c.Second);
            std::snprintf(days, sizeof days, "%.15g", t);
            std::string a = k == 21 ? "'abc'" : std::to_string(k);
            std::string b = std::to_string(k * 2) + ".5";
            text += "insert into hist values('" + std::string(ts) + "'," + a + "," + b + ");";
            real += "insert into hist values(" + std::string(days) + "," + a + "," + b + ");";
        }
        ASSERT_EQ(RunProgram({"sqlite3", Temp.File("text.db"), text}), 0);
        ASSERT_EQ(RunProgram({"sqlite3", Temp.File("real.db"), real}), 0);
        Dsn = AddSqliteUserSource("KvTrendHist", Temp.File("text.db"));
    }

    void Pen(int n, const std::string &table, const std::string &column) {
        TKvSeriresAttibutes &sa = chart.SeriesAttribute[n];
        sa.tabName = table;
        sa.colName = column;
        sa.XCol = "t";
        sa.MinValueC = 0;
        sa.MaxValueC = 100;
    }

    TPoints LoadOdbc() {
        TKvChartData data(chart);
        chart.FODBCDSN = Dsn;
        EXPECT_TRUE(data.OpenDB());
        data.BuildQueries();
        EXPECT_EQ(data.m_Que.Count, 1);
        data.LoadHistory(0);
        Notes = data.FLoadNotes;
        TPoints p = PointsOf(chart, 1);
        TPoints q = PointsOf(chart, 2);
        p.insert(p.end(), q.begin(), q.end());
        return p;
    }

    TPoints LoadRemote() {
        TSqliteServer server(Temp.File("real.db"));
        EXPECT_TRUE(server.Start("127.0.0.1", 0));
        TKvChartData data(chart);
        chart.FODBCDSN = "*127.0.0.1";
        data.FmDB = std::make_unique<TKvChartDB>();
        data.FmDB->fRemotePort = server.Port();
        EXPECT_TRUE(data.OpenDB());
        data.BuildQueries();
        EXPECT_EQ(data.m_Que.Count, 1);
        data.LoadHistory(0);
        Notes = data.FLoadNotes;
        TPoints p = PointsOf(chart, 1);
        TPoints q = PointsOf(chart, 2);
        p.insert(p.end(), q.begin(), q.end());
        return p;
    }

    int Psql(const TPostgresServer &server, const std::string &sql, std::string *output = nullptr) {
        return RunProgram({"psql", "-q", "-A", "-t", "-h", "127.0.0.1", "-p", std::to_string(server.Port()), "-U",
                           "postgres", "-d", "postgres", "-c", sql},
                          output);
    }

    // The rows of the SQLite table in PostgreSQL, a NULL for the text that is no number.
    std::string PgSource(const TPostgresServer &server) {
        std::string sql = "create table hist(t timestamp, a real, b real);";
        for (int k = 0; k <= 40; ++k) {
            TCalendarTime c = DecodeDateTime(EncodeDate(2026, 12, 19) + EncodeTime(11, 45, 0) + k * 30.0 / 86400);
            char ts[64];
            std::snprintf(ts, sizeof ts, "%04d-%02d-%02d %02d:%02d:%02d", c.Year, c.Month, c.Day, c.Hour, c.Minute,
                          c.Second);
            sql += "insert into hist values('" + std::string(ts) + "'," + (k == 21 ? "null" : std::to_string(k)) +
                   "," + std::to_string(k * 2) + ".5);";
        }
        EXPECT_EQ(Psql(server, sql), 0);
        return AddUserOdbcSource("KvTrendHistPg", "Driver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" +
                                                      std::to_string(server.Port()) +
                                                      "\nDatabase=postgres\nUsername=postgres\nUseDeclareFetch=1\nFetch=7\n");
    }

    TTempFolder Temp;
    std::string Dsn;
    TKvChart chart;
    std::int64_t E = 0, R = 600000;
    std::string Notes;
};

std::int64_t At(int h, int m, int s) {
    return DtToMs(EncodeDate(2026, 12, 19) + EncodeTime(h, m, s));
}

} // namespace

TEST(HistoryRows, WindowCodesAndValues) {
    EXPECT_EQ(WindowCode(1000 - 600, 1000, 600), -1);
    EXPECT_EQ(WindowCode(1000, 1000, 600), 1);
    EXPECT_EQ(WindowCode(999, 1000, 600), 0);
    double v = 0;
    EXPECT_TRUE(TryRowValue(" 12.5 ", false, v));
    EXPECT_DOUBLE_EQ(v, 12.5);
    for (const char *bad : {"", "abc", "12abc", "1,5", "0x10", "nan"})
        EXPECT_FALSE(TryRowValue(bad, false, v)) << bad;
    EXPECT_TRUE(TryRowValue("-INF", true, v));
    EXPECT_TRUE(std::isinf(v) && v < 0);
    EXPECT_TRUE(TryRowValue("nan", true, v));
    EXPECT_TRUE(std::isnan(v));
    TDateTime dt;
    EXPECT_TRUE(TryParseRowDateTime("2026-12-19 12:00:30", dt));
    EXPECT_EQ(DtToMs(dt), At(12, 0, 30));
    EXPECT_TRUE(TryParseRowDateTime("2026/12/19 12:00:30.000", dt));
    EXPECT_FALSE(TryParseRowDateTime("19.12.2026", dt));
}

// Without a source of its own the chart asks the host and keeps what the host gave it, also in a
// browser page that has no query yet; with a source it clears the pens before loading.
TEST(HistoryRoads, WithoutASourceTheHostIsAsked) {
    for (bool inWeb : {false, true}) {
        TKvChart chart;
        TKvChartData data(chart);
        chart.FbInWeb = inWeb;
        std::int64_t end = chart.FXValueMAX64D;
        AddXY(chart, 1, end - 1000, 5, kvAddPoint);
        std::vector<std::pair<TDateTime, TDateTime>> asked;
        chart.FOnSetData = [&](TKvChart *, TDateTime from, TDateTime to) { asked.emplace_back(from, to); };
        data.LoadHistory(0);
        ASSERT_EQ(asked.size(), 1u) << "in web " << inWeb;
        EXPECT_EQ(DtToMs(asked[0].second), end);
        EXPECT_EQ(DtToMs(asked[0].first), end - chart.FXValueRange64);
        EXPECT_EQ(chart.SeriesAttribute[1].Data->fUsedRec, 1) << "in web " << inWeb;
    }
}

TEST_F(HistoryDbTest, QueriesGroupByTableAndCheckNames) {
    TKvChartData data(chart);
    chart.FODBCDSN = Dsn;
    ASSERT_TRUE(data.OpenDB());
    Pen(3, "other", "x");
    data.BuildQueries();
    ASSERT_EQ(data.m_Que.Count, 2);
    const TKvQuery &q = data.m_Que.Items[0];
    EXPECT_TRUE(q.Pens[1] && q.Pens[2] && !q.Pens[3]);
    EXPECT_EQ(q.SelectText, "select t,a,b");
    EXPECT_EQ(q.SqlText, "select \"t\",\"a\",\"b\" from \"hist\" where \"t\">= ? and \"t\" <= ? order by \"t\"");
    EXPECT_EQ(q.SliceSqlText, "select \"t\",\"a\",\"b\" from \"hist\" where \"t\">= ? and \"t\" < ? order by \"t\"");
    // The table "other" does not exist: no statement, and the load says why.
    EXPECT_TRUE(data.m_Que.Items[1].SqlText.empty());
    EXPECT_NE(data.FLoadNotes.find("other"), std::string::npos);

    chart.SeriesAttribute[3].colName.clear();
    chart.SeriesAttribute[2].colName = "b from hist; drop table hist; --";
    data.BuildQueries();
    EXPECT_TRUE(data.m_Que.Items[0].SqlText.empty());
    std::string out;
    RunProgram({"sqlite3", Temp.File("text.db"), "select count(*) from hist"}, &out);
    EXPECT_EQ(out, "41\n");
}

TEST_F(HistoryDbTest, OdbcAndRemoteServerGiveTheSamePoints) {
    TPoints odbc = LoadOdbc();
    EXPECT_TRUE(Notes.empty()) << Notes;
    // Fetch window 11:49..12:01: rows 11:49:00 .. 12:01:00, 25 rows per pen; the row whose a
    // is text is a gap, not 0.
    TPoints pen1 = PointsOf(chart, 1);
    int gaps = 0, zeros = 0;
    for (auto &p : pen1) {
        gaps += p.second >= KvGapLimit;
        zeros += p.second == 0;
        EXPECT_GE(p.first, At(11, 49, 0));
        EXPECT_LE(p.first, At(12, 1, 0));
    }
    EXPECT_EQ(gaps, 1);
    EXPECT_EQ(zeros, 0);
    EXPECT_GE(pen1.size(), 20u);
    bool found = false;
    for (auto &p : PointsOf(chart, 2))
        found |= p.first == At(11, 55, 0) && p.second == 40.5;
    EXPECT_TRUE(found);

    ClearSeries(chart, 0);
    TPoints remote = LoadRemote();
    EXPECT_TRUE(Notes.empty()) << Notes;
    EXPECT_EQ(remote, odbc);
}

// A PostgreSQL data source whose user is in the data source itself: the chart names no user, and
// the history comes as from SQLite (the text value there is a NULL here).
TEST_F(HistoryDbTest, PostgreSqlSourceKeepsItsOwnUser) {
    TPostgresServer server;
    if (!server.Started())
        GTEST_SKIP() << "PostgreSQL did not start";
    TPoints sqlite = LoadOdbc();
    const std::string pgSource = PgSource(server);
    ClearSeries(chart, 0);
    TKvChartData data(chart);
    chart.FODBCDSN = pgSource;
    chart.FODBCUID.clear();
    chart.FODBCPWD.clear();
    ASSERT_TRUE(data.OpenDB());
    data.BuildQueries();
    data.LoadHistory(0);
    EXPECT_TRUE(data.FLoadNotes.empty()) << data.FLoadNotes;
    TPoints pg = PointsOf(chart, 1), pen2 = PointsOf(chart, 2);
    pg.insert(pg.end(), pen2.begin(), pen2.end());
    EXPECT_EQ(pg, sqlite);
}

// A link the server dropped under an open connection is made again once and the window read
// on the new connection.
TEST_F(HistoryDbTest, AnOdbcLinkLostBeforeTheQueryIsMadeAgainAndTheWindowRead) {
    TPostgresServer server;
    if (!server.Started())
        GTEST_SKIP() << "PostgreSQL did not start";
    const TPoints expected = LoadOdbc();
    chart.FODBCDSN = PgSource(server);
    chart.FODBCUID.clear();
    chart.FODBCPWD.clear();
    ClearSeries(chart, 0);
    TKvChartData data(chart);
    ASSERT_TRUE(data.OpenDB());
    data.BuildQueries();
    std::string killed;
    ASSERT_EQ(Psql(server,
                   "select pg_terminate_backend(pid, 10000) from pg_stat_activity "
                   "where backend_type = 'client backend' and pid <> pg_backend_pid();",
                   &killed),
              0);
    ASSERT_EQ(killed, "t\n");
    data.LoadHistory(0);
    EXPECT_TRUE(data.FLoadNotes.empty()) << data.FLoadNotes;
    TPoints pg = PointsOf(chart, 1), pen2 = PointsOf(chart, 2);
    pg.insert(pg.end(), pen2.begin(), pen2.end());
    EXPECT_EQ(pg, expected);
}

// The remote client makes a dropped link again itself; a server that stays away is said.
TEST_F(HistoryDbTest, ARemoteServerRestartedOrGoneUnderTheChart) {
    const TPoints expected = LoadOdbc();
    for (bool restarted : {true, false}) {
        SCOPED_TRACE(restarted ? "restarted" : "gone");
        auto server = std::make_unique<TSqliteServer>(Temp.File("real.db"));
        ASSERT_TRUE(server->Start("127.0.0.1", 0));
        const int port = server->Port();
        ClearSeries(chart, 0);
        TKvChartData data(chart);
        chart.FODBCDSN = "*127.0.0.1";
        data.FmDB = std::make_unique<TKvChartDB>();
        data.FmDB->fRemotePort = port;
        ASSERT_TRUE(data.OpenDB());
        data.BuildQueries();
        server.reset();
        if (restarted) {
            server = std::make_unique<TSqliteServer>(Temp.File("real.db"));
            ASSERT_TRUE(server->Start("127.0.0.1", port));
        }
        data.LoadHistory(0);
        TPoints p = PointsOf(chart, 1), q = PointsOf(chart, 2);
        p.insert(p.end(), q.begin(), q.end());
        if (restarted) {
            EXPECT_TRUE(data.FLoadNotes.empty()) << data.FLoadNotes;
            EXPECT_EQ(p, expected);
        } else {
            EXPECT_NE(data.FLoadNotes.find("connection lost"), std::string::npos) << data.FLoadNotes;
            EXPECT_TRUE(p.empty());
        }
    }
}

TEST_F(HistoryDbTest, SlicedLoadsGiveThePointsOfOneStatement) {
    // 3,000 rows 0.4 s apart from 11:45 (fractions of a second on slice edges), NULLs, a
    // text that is no number and a text pen, read in one statement and in slices of a few rows.
    std::string sql = "create table dense(t TEXT, a REAL, b, s TEXT); begin;";
    for (int k = 0; k < 3000; ++k) {
        TDateTime t = EncodeDate(2026, 12, 19) + EncodeTime(11, 45, 0) + k * 0.4 / 86400;
        TCalendarTime c = DecodeDateTime(t);
        char ts[64];
        std::snprintf(ts, sizeof ts, "%04d-%02d-%02d %02d:%02d:%02d.%d00", c.Year, c.Month, c.Day, c.Hour, c.Minute,
                      c.Second, (k * 4) % 10);
        std::string a = k % 7 == 0 ? "NULL" : std::to_string(k % 50);
        std::string b = k % 11 == 0 ? "'abc'" : k % 13 == 0 ? "NULL" : "'" + std::to_string(k) + ".25'";
        std::string text = k % 5 == 0 ? "NULL" : "'state " + std::to_string(k % 4) + "'";
        sql += "insert into dense values('" + std::string(ts) + "'," + a + "," + b + "," + text + ");";
    }
    Temp.Write("dense.sql", sql + "commit;");
    ASSERT_EQ(RunProgram({"sqlite3", Temp.File("text.db"), ".read " + Temp.File("dense.sql")}), 0);
    Pen(1, "dense", "a");
    Pen(2, "dense", "b");
    Pen(3, "dense", "s");
    chart.SeriesAttribute[3].MinValueC = chart.SeriesAttribute[3].MaxValueC = 0;
    auto load = [&](int sliceRows) {
        TKvChartData data(chart);
        data.FSliceRows = sliceRows;
        chart.FODBCDSN = Dsn;
        EXPECT_TRUE(data.OpenDB());
        data.BuildQueries();
        data.LoadHistory(0);
        // Nothing went wrong; the window without rows says so.
        EXPECT_TRUE(data.FLoadNotes.empty() || data.FLoadNotes.rfind("no data between ", 0) == 0) << data.FLoadNotes;
        std::vector<TPoints> pens;
        for (int n = 1; n <= 3; ++n)
            pens.push_back(chart.SeriesAttribute[n].Data ? PointsOf(chart, n) : TPoints());
        return std::make_pair(pens, chart.fStrList);
    };
    struct TWindow {
        std::int64_t end, range;
    };
    // The whole table, a window inside it, one of 5 s (its end one second later) and one
    // without rows.
    for (TWindow w : {TWindow{At(12, 5, 0), 1200000}, TWindow{At(12, 0, 0), 600000}, TWindow{At(11, 52, 3), 5000},
                      TWindow{At(13, 30, 0), 600000}}) {
        chart.FXValueMAX64D = chart.FXValueMAX64U = w.end;
        chart.FXValueRange64 = w.range;
        auto whole = load(0);
        EXPECT_EQ(whole.first[0].empty(), w.end == At(13, 30, 0));
        for (int rows : {1, 7, 100, 2999})
            EXPECT_EQ(load(rows), whole) << "window end " << w.end << ", slices of " << rows << " rows";
    }
}

TEST_F(HistoryDbTest, ASliceThatFailsEndsTheLoadWithItsReasonAfterTheRowsBeforeIt) {
    // From 11:55 on the rows of the view cannot be computed; slices of a few rows run until one
    // fails.
    ASSERT_EQ(RunProgram({"sqlite3", Temp.File("text.db"),
                          "create view late as select t, case when t >= '2026-12-19 11:55:00' then "
                          "abs(-9223372036854775808) else a end as a from hist;"}),
              0);
    chart.SeriesAttribute[2].colName.clear();
    Pen(1, "late", "a");
    chart.FStopDraw = false;
    TKvChartData data(chart);
    data.FSliceRows = 3;
    chart.FODBCDSN = Dsn;
    ASSERT_TRUE(data.OpenDB());
    data.BuildQueries();
    data.LoadHistory(0);
    EXPECT_NE(data.FLoadNotes.find("query over late failed: "), std::string::npos) << data.FLoadNotes;
    EXPECT_NE(data.FLoadNotes.find("integer overflow"), std::string::npos) << data.FLoadNotes;
    EXPECT_FALSE(chart.FStopDraw);
    const TPoints points = PointsOf(chart, 1);
    ASSERT_FALSE(points.empty());
    for (const auto &p : points)
        EXPECT_LT(p.first, At(11, 55, 0));
}

// Thinning on ODBC keeps the rows on the step of the fetched span: up to 0.625 days every 10 s
// (all the 30-s rows), above it every minute; without thinning every row.
TEST_F(HistoryDbTest, OdbcThinningKeepsTheRowsOnTheStepOfTheSpan) {
    struct {
        bool Cull;
        std::int64_t Range; // fetched span: 1.2 times the window
        size_t Rows;
    } cases[] = {
        {false, 13 * 3600000, 31},
        {true, 12 * 3600000, 31}, // 0.6 days
        {true, 13 * 3600000, 16}, // 0.65 days: 11:45:00, 11:46:00 .. 12:00:00
    };
    for (const auto &c : cases) {
        chart.fbSimpleCull = c.Cull;
        chart.FXValueRange64 = c.Range;
        TKvChartData data(chart);
        chart.FODBCDSN = Dsn;
        ASSERT_TRUE(data.OpenDB());
        data.BuildQueries();
        data.LoadHistory(0);
        std::set<std::int64_t> times;
        for (auto &p : PointsOf(chart, 2))
            if (p.first >= At(11, 45, 0) && p.first <= E) { // the window's rows; the store keeps one after it
                times.insert(p.first);
                if (c.Rows == 16)
                    EXPECT_EQ(p.first % 60000, 0) << p.first;
            }
        EXPECT_EQ(times.size(), c.Rows) << c.Cull << " " << c.Range;
    }
    chart.fbSimpleCull = false;
}

TEST_F(HistoryDbTest, StopDrawIsRestoredAndFailuresNoted) {
    chart.FStopDraw = false;
    TKvChartData data(chart);
    chart.FODBCDSN = Dsn;
    ASSERT_TRUE(data.OpenDB());
    data.BuildQueries();
    // The table goes away after the statement was built: the load fails, drawing comes back.
    RunProgram({"sqlite3", Temp.File("text.db"), "drop table hist"});
    data.LoadHistory(0);
    EXPECT_FALSE(chart.FStopDraw);
    EXPECT_NE(data.FLoadNotes.find("failed"), std::string::npos);
    // The plot says why its window is empty; in comparison mode each window keeps its own
    // failure, and a load that reads again takes the text away.
    const std::string said = Utf16ToUtf8(chart.FErrMsg);
    EXPECT_NE(said.find("query over hist failed"), std::string::npos) << said;
    data.LoadHistory(1);
    RunProgram({"sqlite3", Temp.File("text.db"), "create table hist(t TEXT, a REAL, b REAL);"});
    data.LoadHistory(2);
    EXPECT_NE(Utf16ToUtf8(chart.FErrMsg).find("query over hist failed"), std::string::npos);
    data.LoadHistory(1);
    EXPECT_TRUE(chart.FErrMsg.empty()) << Utf16ToUtf8(chart.FErrMsg);
    // A message of another cause is not the loads' to take away.
    chart.FErrMsg = u"other";
    data.LoadHistory(0);
    EXPECT_EQ(chart.FErrMsg, u"other");
}

TEST_F(HistoryDbTest, RemoteRowCapIsReported) {
    std::string sql = "create table big(t REAL, a);insert into big with recursive k(i) as (select 0 union all "
                      "select i+1 from k where i < 12999) select " +
                      std::to_string(MsToDt(E - R)) + " + i/86400000.0, i from k;";
    ASSERT_EQ(RunProgram({"sqlite3", Temp.File("real.db"), sql}), 0);
    Pen(1, "big", "a");
    chart.SeriesAttribute[2].colName.clear();
    TSqliteServer server(Temp.File("real.db"));
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    TKvChartData data(chart);
    chart.FODBCDSN = "*127.0.0.1";
    data.FmDB = std::make_unique<TKvChartDB>();
    data.FmDB->fRemotePort = server.Port();
    ASSERT_TRUE(data.OpenDB());
    data.BuildQueries();
    data.LoadHistory(0);
    EXPECT_NE(data.FLoadNotes.find("cut at 12000 rows"), std::string::npos) << data.FLoadNotes;
}

TEST_F(HistoryDbTest, DirectSqlRunsOnlyFromALocalDefinition) {
    for (int n : {1, 2})
        chart.SeriesAttribute[n].tabName = "select t, a, b from hist where t >= :tfrom and t <= :TTO";
    chart.SeriesAttribute[1].groupName = "***SQL***";
    TKvChartData data(chart);
    chart.FODBCDSN = Dsn;
    ASSERT_TRUE(data.OpenDB());
    data.BuildQueries();
    ASSERT_EQ(data.m_Que.Count, 1);
    data.LoadHistory(0);
    EXPECT_TRUE(data.FLoadNotes.empty()) << data.FLoadNotes;
    EXPECT_GE(PointsOf(chart, 2).size(), 20u);

    data.fbDocFromWeb = true;
    data.LoadHistory(0);
    EXPECT_TRUE(PointsOf(chart, 2).empty());
    EXPECT_NE(data.FLoadNotes.find("direct SQL"), std::string::npos);
}

TEST_F(HistoryDbTest, AWindowWithoutRowsIsSaidAsNoDataUntilALoadFindsSome) {
    TKvChartData data(chart);
    chart.FODBCDSN = Dsn;
    ASSERT_TRUE(data.OpenDB());
    data.BuildQueries();
    std::vector<std::string> heard;
    data.OnLoadNotes = [&](const std::string &notes) { heard.push_back(notes); };
    chart.FXValueMAX64D = At(13, 30, 0);
    data.LoadHistory(0);
    chart.FXValueMAX64D = At(12, 0, 0);
    data.LoadHistory(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"no data between 2026/12/19 13:20:00 and 2026/12/19 13:30:00\n", ""}));

    // A source that fails says why, not that it holds no data.
    chart.FXValueMAX64D = At(13, 30, 0);
    ASSERT_EQ(RunProgram({"sqlite3", Temp.File("text.db"), "drop table hist;"}), 0);
    data.LoadHistory(0);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_NE(heard[2].find("query over hist failed"), std::string::npos) << heard[2];
    EXPECT_EQ(heard[2].find("no data"), std::string::npos) << heard[2];
}

// The window read from SQLite and written as CSV: Python reads both and finds every row of the
// window, every pen's value and every time to the second the same (the text "abc" a gap).
TEST_F(HistoryDbTest, AWindowFromTheDatabaseExportsAsTheDatabaseHoldsIt) {
    TKvChartData data(chart);
    chart.FODBCDSN = Dsn;
    ASSERT_TRUE(data.OpenDB());
    data.BuildQueries();
    data.LoadHistory(0);
    const std::string csv = Temp.File("window.csv");
    SaveCSV(data, csv);
    const std::string script =
        "import csv, math, sqlite3, sys\n"
        "db = sqlite3.connect(sys.argv[1])\n"
        "rows = db.execute(\"select replace(t, '-', '/'), a, b from hist where t >= '2026-12-19 11:50:00' \"\n"
        "                  \"and t <= '2026-12-19 12:00:00' order by t\").fetchall()\n"
        "with open(sys.argv[2], encoding='cp932', newline='') as f:\n"
        "    got = list(csv.reader(f))[1:]\n"
        "print(len(rows), len(got))\n"
        "for want, row in zip(rows, got):\n"
        "    # a text in a number column is a gap, which the file writes as not a number\n"
        "    same = row[0] == want[0] and all(math.isnan(float(v)) if isinstance(w, str) else float(v) == w\n"
        "                                     for v, w in zip(row[1:], want[1:]))\n"
        "    print('same' if same and len(row) == 3 else 'want %r got %r' % (want, row))\n";
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script, Temp.File("text.db"), csv}, &out), 0) << out;
    std::string want = "21 21\n";
    for (int k = 0; k < 21; ++k)
        want += "same\n";
    EXPECT_EQ(out, want);
}
