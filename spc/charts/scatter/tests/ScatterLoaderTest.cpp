// Loading scatter points: CSV labels and lines, and one SQLite table read through the SQLite3
// ODBC driver, the remote SQLite stand-in and the web server's SPC data service giving the
// same points; two-column results, statement splitting and failures.
#include "spc/charts/scatter/ScatterLoader.h"
#include "spc/charts/scatter/ScatterChartU.h"
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/MessageBox.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "shared/services/xml/Encoding.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Checks that scatter points come out the same whichever way they are loaded. The CSV test passes
// text straight to ScatterCsvPoints. The database tests build a fresh SQLite file for each test
// and send SQL through Load or through a whole chart form. The shape of the DSN picks the way: a
// plain name means ODBC and a leading asterisk the remote server, while a web road passed to
// LoadDB takes the points from an HTTP reply. Failures show up as recorded messages, so the order
// of loads and of ClearRecordedMessages matters.
constexpr TDateTime From = 45413; // 2024/05/01
// Midnight that ends the day. The queries compare with <=, so a point exactly at this moment still
// belongs to the period.
constexpr TDateTime To = 45414;

// The four bytes go out in the machine's own byte order, with no conversion.
std::string Int(int32_t v) {
    return std::string(reinterpret_cast<const char *>(&v), 4);
}
// A zero byte comes before the eight raw bytes of the double.
std::string Num(double v) {
    return std::string(1, '\0') + std::string(reinterpret_cast<const char *>(&v), 8);
}
// The first byte is 16 plus the length in Shift-JIS, not in UTF-8, and the closing zero is not
// counted: "試料1" takes 2 + 2 + 1 = 5 bytes, so it starts with 21. One byte holds the sum only for
// texts of up to 239 bytes.
std::string Text(const std::string &t) {
    const std::string bytes = EncodeText(t, enShiftJIS);
    return std::string(1, static_cast<char>(16 + bytes.size())) + bytes + '\0';
}

TEST(ScatterCsv, LabelsAndLines) {
    // The header is skipped, and so are the blank line and the row of four fields. Only two-field
    // rows use up a running number, so "3,4" becomes "1" although it is the second data row, and
    // "5,6" becomes "2".
    const TScatterPoints points = ScatterCsvPoints("header\r\na,1.5,2\r\n3,4\r\nb,c,d,e\r\n\r\n5,6\r\n");
    EXPECT_EQ(points, (TScatterPoints{{"a", 1.5, 2}, {"1", 3, 4}, {"2", 5, 6}}));
    EXPECT_EQ(ScatterCsvPoints("header\ra,1.5,2\r3,4\r\r5,6"), points) << "lines ended by a lone CR";
    // A row with the right number of fields but no numbers in them ends the whole load, unlike a
    // row with the wrong number of fields.
    EXPECT_THROW(ScatterCsvPoints("h\r\n1,2\r\nx,y\r\n"), EScatterConvert);
    EXPECT_TRUE(ScatterCsvPoints("only a header\r\n").empty());
}

class ScatterDb : public testing::Test {
protected:
    void SetUp() override {
        Db = Folder.File("s.db");
        // D has a text where a number belongs and E lies after the period, so neither may appear
        // in a load of the day. MT holds the same rows with the time as text: 2415018.5 is the
        // Julian day of 1899-12-30, the zero of TDateTime, so 45413.2 becomes 2024-05-01 04:48:00.
        const std::string sql = "create table M (PTIME real, CODE text, T real, Y real);"
                                "insert into M values (45413.2, '試料1', 20.5, 3.1), (45413.4, 'B', 22, 3.6),"
                                "(45413.6, 'C', 25.25, 4.4), (45413.7, 'D', 'bad', 1), (45415, 'E', 1, 1);"
                                "create table MT as select datetime(PTIME + 2415018.5) as PTIME, CODE, T, Y from M;";
        std::string out;
        ASSERT_EQ(RunProgram({"sqlite3", Db, sql}, &out), 0) << out;
        Dsn = AddSqliteUserSource("KvScatter", Db);
        // Tests look at the first message or expect none, so nothing from the setup may remain.
        ClearRecordedMessages();
    }
    // Passes no web road, and drops the error text; callers look at the recorded messages instead.
    TScatterPoints Load(const std::string &dsn, const std::string &sql) {
        Format.DBDSN = dsn;
        Format.DBSQL = sql;
        std::string error;
        return Loader.LoadDB(Format, From, To, nullptr, error);
    }

    // Declared first and so destroyed last, after the loader that reads the file in it.
    TTempFolder Folder;
    std::string Db, Dsn;
    TFormat Format;
    TScatterLoader Loader;
};

TEST_F(ScatterDb, EveryRoadGivesTheSamePoints) {
    const TScatterPoints expected{{"試料1", 20.5, 3.1}, {"B", 22, 3.6}, {"C", 25.25, 4.4}};
    EXPECT_EQ(Load(Dsn, "select CODE, T, Y from MT where PTIME >= :tfrom and PTIME <= :tto\r\n---\r\n"),
              expected);
    TSqliteServer server(Db);
    // Port 0 lets the system pick a free port, which the loader must then be told.
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    Loader.FRemotePort = server.Port();
    EXPECT_EQ(Load("*127.0.0.1", "select CODE, T, Y from M where PTIME >= :tfrom and PTIME <= :tto\r\n---\r\n"),
              expected);
    // Two-column results are labelled by their running number, anew for each statement.
    EXPECT_EQ(Load("*127.0.0.1", "select T, Y from M where CODE = 'B'\r\n---\r\nselect T, Y from M where CODE in "
                                 "('C', 'E') order by T\r\n---\r\n"),
              (TScatterPoints{{"1", 22, 3.6}, {"1", 1, 1}, {"2", 25.25, 4.4}}));

    std::string reply = "DROP" + Int(0) + Int(0) + Int(3) + Int(3);
    for (const TWEBSD &p : expected)
        reply += Text(p.Text) + Num(p.Value1) + Num(p.Value2);
    // The handler refers to reply, which is declared earlier and so outlives the server. It sends
    // the same bytes whatever is asked.
    TLoopbackHttp http([&](const THttpSeen &) { return TLoopbackHttp::Reply(200, reply); });
    TScatterWebRoad road{[] { return std::string("http://127.0.0.1/page.html"); }, http.Base()};
    std::string error;
    // There is no period in this query: run against the table it would also return E, so the
    // expected three points can only come from the HTTP reply.
    Format.DBSQL = "select CODE, T, Y from M\r\n---\r\n";
    EXPECT_EQ(Loader.LoadDB(Format, From, To, &road, error), expected);
    EXPECT_EQ(error, "");
}

// Texts without a fraction on the period's first second and the second before it.
TEST_F(ScatterDb, OdbcReadsThePointAtThePeriodsStart) {
    std::string out;
    ASSERT_EQ(RunProgram({"sqlite3", Db,
                          "insert into MT values ('2024-04-30 23:59:59', 'before', 1, 1), "
                          "('2024-05-01 00:00:00', 'first', 2, 2), ('2024-05-02 00:00:00', 'last', 3, 3);"},
                         &out),
              0)
        << out;
    // SQLite compares these times as text. A bound written with a fraction, such as "2024-05-01
    // 00:00:00.000", would sort after the stored "2024-05-01 00:00:00" and lose the first point.
    EXPECT_EQ(Load(Dsn, "select CODE, T, Y from MT where PTIME >= :tfrom and PTIME <= :tto and CODE in "
                                "('before', 'first', 'last') order by PTIME\r\n---\r\n"),
              (TScatterPoints{{"first", 2, 2}, {"last", 3, 3}}));
}

TEST_F(ScatterDb, FailuresGiveWhatWasReadBefore) {
    EXPECT_TRUE(Load(Dsn, "select CODE, T, Y from M").empty()) << "no \"---\", no statement";
    // The registered name differs from this one only in case.
    EXPECT_TRUE(Load("kvscatter", "select 'a', 1, 2\r\n---\r\n").empty());
    EXPECT_EQ(RecordedMessages().at(0).Text, "SQLエラー：データソース名が不正です");
    // On ODBC a failed statement does not stop the one after it.
    EXPECT_EQ(Load(Dsn, "select nonsense\r\n---\r\nselect 'a', 1, 2\r\n---\r\n"),
              (TScatterPoints{{"a", 1, 2}}));

    TSqliteServer server(Db);
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    Loader.FRemotePort = server.Port();
    // The points of the first statement survive the failure of the second.
    EXPECT_EQ(Load("*127.0.0.1", "select 'a', 1, 2\r\n---\r\nselect nonsense from nowhere\r\n---\r\n"),
              (TScatterPoints{{"a", 1, 2}}));
    EXPECT_TRUE(RecordedMessages().back().Text.starts_with("SQLError:"));
    ClearRecordedMessages();
    EXPECT_TRUE(Load("*127.0.0.1:notaport", "select 'a', 1, 2\r\n---\r\n").empty()) << "a port that is no port";
    // Calling back() on an empty list is undefined, so the test must stop here if nothing was
    // recorded.
    ASSERT_FALSE(RecordedMessages().empty());
    EXPECT_NE(RecordedMessages().back().Text.find("the port is not a number"), std::string::npos);
}

// A period set on the form with a database behind it is asked of the database, through ODBC
// and through the remote server.
TEST_F(ScatterDb, APeriodSetOnTheFormIsAskedOfTheDatabase) {
    TSqliteServer server(Db);
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    for (bool remote : {false, true}) {
        SCOPED_TRACE(remote ? "remote server" : "ODBC");
        TScatterChartForm form;
        form.Loader.FRemotePort = server.Port();
        form.Settings.DBDSN = remote ? "*127.0.0.1" : Dsn;
        form.Settings.DBConnect = true;
        // No SQL is set yet, so this only fixes the period; SetSQL then loads with it at once.
        form.SamplingTimeSet(From, To);
        form.SetSQL(std::string("select CODE, T, Y from ") + (remote ? "M" : "MT") +
                    " where PTIME >= :tfrom and PTIME <= :tto\r\n---\r\n");
        EXPECT_EQ(form.Points, (TScatterPoints{{"試料1", 20.5, 3.1}, {"B", 22, 3.6}, {"C", 25.25, 4.4}}));
        // 07:12 to 15:36 of the first day: B and C.
        form.SamplingTimeSet(From + 0.3, From + 0.65);
        EXPECT_EQ(form.Points, (TScatterPoints{{"B", 22, 3.6}, {"C", 25.25, 4.4}}));
        // Covers the period set before there was any SQL as well: that must not bring up a message
        // either.
        EXPECT_TRUE(RecordedMessages().empty());
    }
}

} // namespace
