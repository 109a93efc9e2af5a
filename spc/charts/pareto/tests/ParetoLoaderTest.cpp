// Loading Pareto rows: one SQLite database read through the SQLite3 ODBC driver and through
// the remote SQLite stand-in gives the same bars as the sqlite3 shell's GROUP BY; statement
// splitting, the period, failures and the CSV rules.
#include "spc/charts/pareto/ParetoLoader.h"
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/tests/PostgresServer.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

// Day numbers of 2024/05/01 and 2024/05/02 00:00.
constexpr TDateTime From = 45413;
// The unit is one day, so To is the midnight that ends the first day, and 45413.5 in the DAYS
// table is noon between the two.
constexpr TDateTime To = 45414;

// Drops the order of the items so that only names and sums are compared. A later item of the same
// name overwrites the earlier one, so the loader must have merged them: A with 1 and A with 2 left
// apart would show as 2, not 3.
std::map<std::string, double> Sums(const TParetoItems &items) {
    std::map<std::string, double> sums;
    for (const TWEBSD &item : items)
        sums[item.Text] = item.Value1;
    return sums;
}

// Gives each test a new database file, a data source that points to it, and a loader of its own.
class ParetoDb : public testing::Test {
protected:
    void SetUp() override {
        Db = Folder.File("spc.db");
        const std::string code70(70, 'L');
        // DEFECT keeps its times as text and DAYS as day numbers. The blank code, the 70-letter
        // code and the rows after the period are there to be dropped, cut and left out.
        const std::string sql =
            "create table DEFECT (PTIME timestamp, CODE text, NUM real);"
            "insert into DEFECT values ('2024-05-01 08:00:00', 'A', 5), ('2024-05-01 09:00:00', 'B', 2),"
            "('2024-05-01 10:00:00', 'A', 1.5), ('2024-05-01 11:00:00', 'キズ', 4),"
            "('2024-05-01 12:00:00', '', 9), ('2024-05-01 13:00:00', '" +
            code70 +
            "', 1),"
            "('2024-05-03 08:00:00', 'A', 100);"
            "create table DAYS (PTIME real, CODE text, NUM real);"
            "insert into DAYS values (45413.5, 'A', 1), (45413.6, 'C', 3), (45420, 'C', 50);";
        std::string out;
        ASSERT_EQ(RunProgram({"sqlite3", Db, sql}, &out), 0) << out;
        Dsn = AddSqliteUserSource("KvPareto", Db);
        // Messages are recorded outside the fixture. They are cleared last so that a test counts
        // only those of its own loads.
        ClearRecordedMessages();
    }

    // The sqlite3 shell's sums of the same period.
    std::map<std::string, double> ShellSums(const std::string &where) {
        std::string out;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns one.
        EXPECT_EQ(RunProgram({"sqlite3", "-separator", "\t", Db,
                              "select CODE, SUM(NUM) from DEFECT where " + where + " group by CODE"},
                             &out),
                  0);
        std::map<std::string, double> sums;
        std::istringstream lines(out);
        // A line is code, tab, sum: A, tab, 6.5 gives A = 6.5. The blank code's line begins with
        // the tab and is skipped, and names are cut to 64 bytes, so the map follows the same rules
        // the loader is held to.
        for (std::string line; std::getline(lines, line);)
            if (size_t tab = line.find('\t'); tab != std::string::npos && tab > 0)
                sums[line.substr(0, tab).substr(0, 64)] = std::stod(line.substr(tab + 1));
        return sums;
    }
    // An empty optional means that the load failed, while an empty list means that it worked and
    // found nothing. The error text is not passed on; tests read the recorded messages instead.
    std::optional<TParetoItems> Load(const std::string &source, const std::string &sql) {
        std::string webError;
        return Loader.QueryDatabase({source, "", "", sql, From, To}, nullptr, webError);
    }

    // Declared first and so destroyed last: the folder with the database outlives the loader that
    // reads it.
    TTempFolder Folder;
    std::string Db, Dsn;
    TParetoLoader Loader;
};

TEST_F(ParetoDb, OdbcAndRemoteGiveTheShellsSums) {
    const auto expected = ShellSums("PTIME between '2024-05-01 00:00:00' and '2024-05-02 00:00:00'");
    // The four are A with 5 + 1.5 = 6.5, B with 2, キズ with 4 and the cut long code with 1. The
    // count keeps the comparison below from passing on two empty maps.
    ASSERT_EQ(expected.size(), 4u);
    const std::string odbcSql = "select CODE, SUM(NUM) from DEFECT\r\nwhere PTIME >= :tfrom and PTIME <= :tto\r\n"
                                "group by CODE\r\n---\r\n";
    auto odbc = Load(Dsn, odbcSql);
    ASSERT_TRUE(odbc) << (RecordedMessages().empty() ? "" : RecordedMessages()[0].Text);
    EXPECT_EQ(Sums(*odbc), expected);

    TSqliteServer server(Db);
    // Port 0 lets the system choose a free port, so the loader must be given the real one before
    // its first remote load.
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    Loader.FRemotePort = server.Port();
    // The remote server reads "#...#" as day numbers: the DAYS table keeps times that way.
    auto remote = Load("*127.0.0.1", "select CODE, SUM(NUM) from DAYS where PTIME >= :tfrom and PTIME <= :tto "
                                     "and PTIME >= :tfrom group by CODE\r\n---\r\n");
    ASSERT_TRUE(remote);
    // 45413.5 and 45413.6 lie inside the period and 45420 does not, so C is 3 and not 53. The
    // statement names :tfrom twice, and both places must be filled in.
    EXPECT_EQ(Sums(*remote), (std::map<std::string, double>{{"A", 1}, {"C", 3}}));
    remote = Load("*127.0.0.1", "select CODE, NUM from DEFECT\r\n---\r\n");
    ASSERT_TRUE(remote);
    // This statement has no GROUP BY, so the loader itself adds the rows of one code: A is 5 + 1.5
    // + 100 = 106.5. It has no markers either, so the period does not limit it, and the shell's
    // condition 1 takes all rows as well.
    EXPECT_EQ(Sums(*remote), ShellSums("1"));
}

// Rows on the period's ends, kept as texts with and without a fraction, and a second outside
// each end: the row at midnight at the start counts like the shell counts it.
TEST_F(ParetoDb, OdbcCountsTheRowsOnBothEndsOfThePeriod) {
    std::string out;
    ASSERT_EQ(RunProgram({"sqlite3", Db,
                          "create table EDGE (PTIME timestamp, CODE text, NUM real);"
                          "insert into EDGE values ('2024-04-30 23:59:59', 'A', 1000), "
                          "('2024-05-01 00:00:00', 'A', 1), ('2024-05-01 00:00:00.000', 'B', 2), "
                          "('2024-05-02 00:00:00', 'A', 10), ('2024-05-02 00:00:00.000', 'B', 20), "
                          "('2024-05-02 00:00:01', 'B', 1000);"},
                         &out),
              0)
        << out;
    // datetime() brings both spellings to one form. Compared as plain text, '2024-05-02
    // 00:00:00.000' sorts after the shorter end of the period, and B would lose its 20.
    ASSERT_EQ(RunProgram({"sqlite3", "-separator", "=", Db,
                          "select CODE, SUM(NUM) from EDGE where datetime(PTIME) between '2024-05-01 00:00:00' "
                          "and '2024-05-02 00:00:00' group by CODE"},
                         &out),
              0);
    // A is 1 + 10 and B is 2 + 20. The rows of 1000 lie one second outside, so a slip at either
    // end shows at once.
    EXPECT_EQ(out, "A=11.0\nB=22.0\n");
    // Markers in any case are bound; a quoted ':tfrom' is text.
    auto odbc = Load(Dsn, "select CODE, SUM(NUM) from EDGE\r\nwhere PTIME >= :TFrom and PTIME <= :tto "
                                 "and ':tfrom' <> ''\r\ngroup by CODE\r\n---\r\n");
    ASSERT_TRUE(odbc) << (RecordedMessages().empty() ? "" : RecordedMessages()[0].Text);
    EXPECT_EQ(Sums(*odbc), (std::map<std::string, double>{{"A", 11}, {"B", 22}}));
}

// The same ends over PostgreSQL's time stamps.
TEST_F(ParetoDb, PostgresCountsTheRowsOnBothEndsOfThePeriod) {
    TPostgresServer server;
    // The test needs a running server and is skipped, not failed, on a machine where none starts.
    if (!server.Started())
        GTEST_SKIP() << "no PostgreSQL server";
    // The table is made over a connection of the test's own; the loader then reaches it through
    // the data source registered below.
    TLocalODBC db;
    db.Connect(server.ConnectionText());
    ASSERT_TRUE(db.Connected());
    db.Exec("create table EDGE (PTIME timestamp, CODE varchar(8), NUM float)", 0);
    // A failed statement is noted in fbError, so it is checked after each Exec; otherwise a
    // missing table would look like a fault of the loader.
    ASSERT_FALSE(db.fbError) << db.fErrorInfo.ErrorMsg;
    db.Exec("insert into EDGE values ('2024-04-30 23:59:59', 'A', 1000), ('2024-05-01 00:00:00', 'A', 1), "
            "('2024-05-01 00:00:00.5', 'B', 2), ('2024-05-02 00:00:00', 'A', 10), ('2024-05-02 00:00:00.5', 'B', "
            "1000), ('2024-05-02 00:00:01', 'B', 1000)",
            0);
    ASSERT_FALSE(db.fbError) << db.fErrorInfo.ErrorMsg;
    const std::string pg = AddUserOdbcSource("KvParetoPg", "Driver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" +
                                                               std::to_string(server.Port()) + "\nDatabase=postgres\n");
    std::string webError;
    auto odbc = Loader.QueryDatabase({pg, "postgres", "", "select CODE, SUM(NUM) from EDGE\r\nwhere PTIME >= "
                                      ":tfrom and PTIME <= :tto\r\ngroup by CODE\r\n---\r\n", From, To},
                                     nullptr, webError);
    ASSERT_TRUE(odbc) << (RecordedMessages().empty() ? "" : RecordedMessages()[0].Text);
    // Half a second after the start counts and half a second after the end does not, so B is 2.
    // The row exactly on the end counts, which makes A 1 + 10.
    EXPECT_EQ(Sums(*odbc), (std::map<std::string, double>{{"A", 11}, {"B", 2}}));
}

TEST_F(ParetoDb, StatementsAreSummedAndFailuresKeepTheChart) {
    auto two = Load(Dsn, "select 'A', 1\r\n---\r\nselect 'A', 2 union all select 'B', 'x'\r\n---\r\n");
    ASSERT_TRUE(two);
    // A adds up across the two statements, 1 + 2. B has a value that is no number and gets no bar
    // at all, unlike in a CSV file, where such a value counts as 0.
    EXPECT_EQ(Sums(*two), (std::map<std::string, double>{{"A", 3}}));
    auto none = Load(Dsn, "select 'A', 1");
    ASSERT_TRUE(none);
    // Without a separator line there is no statement to run. That is a successful load of nothing,
    // not a failure.
    EXPECT_TRUE(none->empty());

    // The first statement succeeds, but its rows are not handed out once the second fails: a load
    // gives all of its statements or nothing.
    EXPECT_FALSE(Load(Dsn, "select 'A', 1\r\n---\r\nselect nonsense from nowhere\r\n---\r\n"));
    EXPECT_FALSE(Load("NoSuchSource", "select 'A', 1\r\n---\r\n"));
    const auto messages = RecordedMessages();
    // One message for each failed load. The two loads above, the empty one included, must not have
    // said anything.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].Text, "SQL文が不正です");
    EXPECT_EQ(messages[1].Text, "データソース名が不正です");
}

// The remote road's failures: a statement the server refuses, after one it answered, and a
// server that has gone; each keeps the chart and says "SQL文が不正です".
TEST_F(ParetoDb, RemoteFailuresKeepTheChart) {
    // Held by pointer so that the server can be ended halfway through the test while the loader
    // keeps its port.
    auto server = std::make_unique<TSqliteServer>(Db);
    ASSERT_TRUE(server->Start("127.0.0.1", 0));
    Loader.FRemotePort = server->Port();
    auto two = Load("*127.0.0.1", "select 'A', 1\r\n---\r\nselect 'A', 2 union all select 'B', 'x'\r\n---\r\n");
    ASSERT_TRUE(two);
    EXPECT_EQ(Sums(*two), (std::map<std::string, double>{{"A", 3}}));
    EXPECT_FALSE(Load("*127.0.0.1", "select 'A', 1\r\n---\r\nselect nonsense from nowhere\r\n---\r\n"));
    // From here on nothing listens on the port, so the next load fails at the connection and not
    // at the statement.
    server.reset();
    EXPECT_FALSE(Load("*127.0.0.1", "select 'A', 1\r\n---\r\n"));
    // A port may follow the host after a colon. Text that is no number must end as an ordinary
    // failed load, not as an exception.
    EXPECT_FALSE(Load("*127.0.0.1:notaport", "select 'A', 1\r\n---\r\n")) << "a port that is no port";
    const auto messages = RecordedMessages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].Text, "SQL文が不正です");
    EXPECT_EQ(messages[1].Text, "SQL文が不正です");
    EXPECT_EQ(messages[2].Text, "SQL文が不正です");
}

TEST(ParetoStatements, SplitAndDates) {
    // Only the dashes are taken out. The line breaks on both sides stay, so each statement ends in
    // two, and the tail after the last separator is dropped.
    EXPECT_EQ(SplitChartStatements("a\r\n---\r\nb\r\n---\r\ntail"),
              (std::vector<std::string>{"a\r\n\r\n", "b\r\n\r\n"}));
    EXPECT_TRUE(SplitChartStatements("no separator").empty());
    // The remote statement carries its times as literals between # signs, and each marker is
    // replaced, the repeated :tfrom too.
    EXPECT_EQ(RemoteChartStatement("t >= :tfrom and t <= :tto or t = :tfrom", From, To),
              "t >= #2024/05/01 00:00:00# and t <= #2024/05/02 00:00:00# or t = #2024/05/01 00:00:00#");
}

TEST(ParetoCsv, PeriodAndFields) {
    TTempFolder folder;
    folder.Write("rows.csv", "time,code,value\r\n"
                             "2024/05/01 00:00:00,A\r\n"
                             "2024/05/01 12:00:00,A,2.5\r\n"
                             "2024/05/02 00:00:00,B,1\r\n"
                             "2024/05/02 00:00:01,B,100\r\n"
                             "2024/04/30 23:59:59,B,100\r\n"
                             "2024/05/01 01:00:00,C,x\r\n"
                             "2024/05/01 02:00:00,C,nan\r\n"
                             "2024/05/01 03:00:00,E,-inf\r\n"
                             "not a time,D,1\r\n"
                             "no comma\r\n");
    TParetoLoader loader;
    auto items = loader.ReadCSVFile(folder.File("rows.csv"), From, To);
    ASSERT_TRUE(items);
    // A row without a value counts as 1, so A is 1 + 2.5. B keeps the row exactly on the end and
    // loses those a second outside. Values that are no finite number count as 0 but still make a
    // bar, as for C and E. The heading, D and the line without a comma have no readable time and
    // are skipped.
    EXPECT_EQ(Sums(*items), (std::map<std::string, double>{{"A", 3.5}, {"B", 1}, {"C", 0}, {"E", 0}}));
    // This test has no fixture to clear the messages, so it does so itself before counting them.
    ClearRecordedMessages();
    EXPECT_FALSE(loader.ReadCSVFile(folder.File("missing.csv"), From, To));
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "指定したファイルは見つかりませんでした\r\n" + folder.File("missing.csv"));
}

TEST(ParetoCsv, Utf8AndShiftJisFilesGiveTheSameBars) {
    const std::string rows = "日時,不良項目,件数\r\n"
                             "2024/05/01 08:00:00,ポンプ漏れ,2\r\n"
                             "2024/05/01 09:00:00,バルブ固着,1\r\n"
                             "2024/05/01 10:00:00,ポンプ漏れ,3\r\n"
                             "2024/05/01 11:00:00,温度センサ異常,4\r\n";
    // Two rows of ポンプ漏れ add up to 2 + 3 = 5, so the names must also match each other after
    // decoding.
    const std::map<std::string, double> expected{{"ポンプ漏れ", 5}, {"バルブ固着", 1}, {"温度センサ異常", 4}};
    TTempFolder folder;
    folder.Write("utf8.csv", rows);
    folder.Write("marked.csv", "\xEF\xBB\xBF" + rows);
    // The loader is given only a path, so it has to tell the encodings apart by the file's
    // content.
    folder.Write("sjis.csv", Utf8ToAnsi(rows));
    std::string crOnly = rows;
    for (size_t at; (at = crOnly.find("\r\n")) != std::string::npos;)
        crOnly.erase(at + 1, 1);
    // The loop has removed the LF after each CR, leaving CR alone as the line end. A reader that
    // splits only at LF would see one long line.
    folder.Write("cr.csv", crOnly);
    TParetoLoader loader;
    for (const char *name : {"utf8.csv", "marked.csv", "sjis.csv", "cr.csv"}) {
        auto items = loader.ReadCSVFile(folder.File(name), From, To);
        ASSERT_TRUE(items) << name;
        EXPECT_EQ(Sums(*items), expected) << name;
    }
}

} // namespace
