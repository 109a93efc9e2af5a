// The store driver: its request read field by field, the connection text, the QUERY_SQL loader
// against SQLite through ODBC, and the plug-in loaded by a running web server that curl asks
// for a report's records.
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/DynamicLibrary.h"
#include "reporthelpers/storedriver/StoreLoad.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/tests/PostgresServer.h"
#include "testing/TempFolder.h"
#include "web/server/gate/DriverPlugins.h"
#include "web/server/gate/WebServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

using namespace storedriver;
using sheet::TRepType, sheet::repDaily, sheet::repMonthly, sheet::repAnnual, sheet::repNone, sheet::tyDouble,
    sheet::tyString, sheet::tyNull;

namespace {

// Reads a plain value by memcpy, since the fields lie at unaligned offsets. Past the end it
// records a failure and gives zero, yet still moves the offset, so Decode's last check fails as
// well.
template <class T> T Get(const std::string &bytes, size_t &at) {
    T value{};
    EXPECT_LE(at + sizeof value, bytes.size());
    if (at + sizeof value <= bytes.size())
        std::memcpy(&value, bytes.data() + at, sizeof value);
    at += sizeof value;
    return value;
}

// The stream as text: "total|mode|count" then per record its time and items ("n", a number,
// "'text'", "t" for the record time).
std::string Decode(const std::string &bytes) {
    // The fixed head is 4+4+8+8+8+4+4+4+1+4 = 49 bytes, which is why a table without records
    // decodes to a text that starts with "49|". The reads must keep this order, including the
    // values that are read and dropped.
    size_t at = 0;
    const auto total = Get<std::int32_t>(bytes, at);
    Get<std::int32_t>(bytes, at);
    const double dt1 = Get<double>(bytes, at), dt2 = Get<double>(bytes, at);
    Get<double>(bytes, at);
    const auto rIndex = Get<std::int32_t>(bytes, at), tIndex = Get<std::int32_t>(bytes, at);
    const auto nc = Get<std::int32_t>(bytes, at);
    const auto mode = Get<std::uint8_t>(bytes, at);
    const auto count = Get<std::int32_t>(bytes, at);
    // The two indexes are printed with nothing between them: -1 and 0 appear as "-10" in the
    // expected texts, 0 and 0 as "00".
    std::string out = std::to_string(total) + "|" + DateTimeToText(dt1) + "-" + DateTimeToText(dt2) + "|" +
                      std::to_string(rIndex) + std::to_string(tIndex) + "|" + std::to_string(nc) + "|" +
                      std::to_string(mode) + "|" + std::to_string(count);
    // The check against the size stops a wrong count from looping far beyond the bytes.
    for (int r = 0; r < count && at < bytes.size(); ++r) {
        out += ";" + DateTimeToText(Get<double>(bytes, at));
        Get<double>(bytes, at);
        const auto items = Get<std::int32_t>(bytes, at);
        for (int i = 0; i < items; ++i) {
            const auto type = Get<std::uint8_t>(bytes, at);
            if (type == tyDouble) {
                char text[32];
                // "%g" keeps six digits, so 01:00 on day 42073 (42073.0417) prints as 42073 and
                // 13:00 (42073.5417) as 42073.5.
                std::snprintf(text, sizeof text, "%g", Get<double>(bytes, at));
                out += std::string(",") + text;
            } else if (type == tyString) {
                // The length counts bytes, not characters, so UTF-8 text comes out whole.
                const auto n = Get<std::int32_t>(bytes, at);
                out += ",'" + bytes.substr(at, size_t(n)) + "'";
                at += size_t(n);
            } else
                out += type == tyNull ? ",n" : ",t";
        }
    }
    // Catches both bytes left over and reads that ran past the end.
    EXPECT_EQ(at, bytes.size());
    return out;
}

TEST(StoreRequest, FieldsAndShortRequests) {
    // The offsets used below follow from these texts: Query takes 4+23 bytes and ends at 27, Table
    // ends at 32, Type at 36, Date1 at 44, Date2 at 52, Param at 57, Columns at 65, Sql at 77, and
    // the count of values at 81.
    TStoreRequest full{"QUERY_SQL\r\nSQL:SELECT 1", "T", 1, 42073.5, 42074, "p", "A\r\nB", "SELECT 2", {}};
    const std::string bytes = WriteStoreRequest(full);
    TStoreRequest r;
    std::string error;
    ASSERT_TRUE(ReadStoreRequest(bytes, r, error));
    EXPECT_EQ(r.Query, full.Query);
    EXPECT_EQ(r.Type, 1);
    EXPECT_EQ(r.Date2, 42074);
    EXPECT_EQ(r.Sql, "SELECT 2");
    // Cut anywhere: what is there is read, the rest stays 0 or empty.
    for (size_t cut : {size_t(0), size_t(3), size_t(27), size_t(40), bytes.size() - 5}) {
        // 0 and 3 end before the first count is whole, 27 ends right after Query, 40 is in the
        // middle of Date1, and the last cut, 76, takes one byte off the SQL text. r still holds
        // "SELECT 2" from the full read, so the first pass also shows that reading resets it.
        EXPECT_FALSE(ReadStoreRequest(bytes.substr(0, cut), r, error)) << cut;
        EXPECT_EQ(r.Sql, "") << cut;
        EXPECT_FALSE(error.empty());
    }
    // Cut inside the count of values: the SQL text is there, the request is not whole.
    EXPECT_FALSE(ReadStoreRequest(bytes.substr(0, bytes.size() - 1), r, error));
    EXPECT_EQ(r.Sql, "SELECT 2");
    ASSERT_FALSE(ReadStoreRequest(bytes.substr(0, 40), r, error));
    // With 40 bytes Query, Table and Type are whole, but only four of Date1's eight bytes are
    // there, so the date stays 0.
    EXPECT_EQ(r.Query, full.Query);
    EXPECT_EQ(r.Table, "T");
    EXPECT_EQ(r.Type, 1);
    EXPECT_EQ(r.Date1, 0);
    std::string negative = bytes;
    const std::int32_t minus = -9;
    // Overwrites Query's count with -9. Query is then taken as empty and reading goes on at its
    // first letters: "QUER" as a little-endian count is 1380275537, far more than the bytes left,
    // so Table fails.
    std::memcpy(negative.data(), &minus, 4);
    EXPECT_FALSE(ReadStoreRequest(negative, r, error));
    EXPECT_EQ(r.Query, "");
    EXPECT_EQ(RequestRepType(3), repNone);
    EXPECT_EQ(RequestRepType(-1), repNone);
    EXPECT_EQ(RequestRepType(2), repAnnual);
    EXPECT_EQ(SplitLines("A\r\nB\r\n"), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(SplitLines("").empty());
}

TEST(StoreRequest, BoundValuesRoundTrip) {
    TStoreRequest full{"Q", "T", 0, 1, 2, "", "", "SELECT ? ? ? ? ?", {}};
    // One value of each alternative, with its type spelled out so that the intended one is chosen:
    // 7LL is the long long, and std::string keeps the text from being a bare pointer.
    full.Values = {TSqlNull{}, 7LL, 2.5, std::string("it's"), TSqlDateTime{42073.5}};
    const std::string bytes = WriteStoreRequest(full);
    TStoreRequest r;
    std::string error;
    ASSERT_TRUE(ReadStoreRequest(bytes, r, error)) << error;
    ASSERT_EQ(r.Values.size(), 5u);
    EXPECT_TRUE(std::holds_alternative<TSqlNull>(r.Values[0]));
    EXPECT_EQ(std::get<long long>(r.Values[1]), 7);
    EXPECT_EQ(std::get<double>(r.Values[2]), 2.5);
    EXPECT_EQ(std::get<std::string>(r.Values[3]), "it's");
    EXPECT_EQ(std::get<TSqlDateTime>(r.Values[4]).fValue, 42073.5);
    // A request that ends after its SQL text has no values.
    const std::string noValues = WriteStoreRequest({"Q", "T", 0, 1, 2, "", "", "SELECT 1", {}});
    // Drops the four bytes of the zero count that the writer puts after the SQL text. r still
    // holds the five values from above, so the empty list also shows the reset.
    ASSERT_TRUE(ReadStoreRequest(noValues.substr(0, noValues.size() - 4), r, error)) << error;
    EXPECT_TRUE(r.Values.empty());
    EXPECT_EQ(r.Sql, "SELECT 1");
    // An unknown kind, or a count past the values that follow.
    std::string unknown = noValues;
    // Puts a count of 1 and the kind byte 9 in place of the zero count. The explicit length 5 is
    // needed because the literal contains zero bytes, at which a plain C string would end.
    unknown.replace(unknown.size() - 4, 4, std::string("\x01\0\0\0\x09", 5));
    EXPECT_FALSE(ReadStoreRequest(unknown, r, error));
    EXPECT_NE(error.find("unknown kind 9"), std::string::npos) << error;
    std::string counted = noValues;
    // Announces two values but leaves a single byte after the count.
    counted.replace(counted.size() - 4, 4, std::string("\x02\0\0\0\0", 5));
    EXPECT_FALSE(ReadStoreRequest(counted, r, error));
    EXPECT_FALSE(error.empty());
}

TEST(StoreRequest, ConnectionText) {
    struct TCase {
        const char *text, *dsn, *uid, *pwd;
    } cases[] = {
        {"DSN=plant;UID=;PWD=", "plant", "", ""},
        {"dsn=plant;Uid=op", "plant", "op", ""},
        {"UID=a;PWD=x=y;DSN=*remote", "*remote", "a", "x=y"},
        {"", "", "", ""},
    };
    for (const TCase &c : cases) {
        // The "?" marks show that each output is cleared, even when the text does not name it.
        std::string dsn = "?", uid = "?", pwd = "?";
        ReadConnectText(c.text, dsn, uid, pwd);
        EXPECT_EQ(dsn + "|" + uid + "|" + pwd, std::string(c.dsn) + "|" + c.uid + "|" + c.pwd) << c.text;
    }
    // The first ";" is inside a literal and does not end the statement; the second does, and only
    // blanks follow it.
    EXPECT_TRUE(IsSingleSelect("select * from T where a = ';' ;  "));
    EXPECT_TRUE(IsSingleSelect(" WITH x AS (SELECT 1) SELECT * FROM x"));
    EXPECT_FALSE(IsSingleSelect("SELECT 1; DELETE FROM T"));
    EXPECT_FALSE(IsSingleSelect("DELETE FROM T"));
    EXPECT_FALSE(IsSingleSelect("SELECT 'open"));
    // Statements that read only; a WITH that leads into a change, or a SELECT that makes a table, does not.
    for (const char *sql :
         {"WITH x AS (SELECT 1) INSERT INTO T SELECT * FROM x", "WITH x AS (SELECT 1) DELETE FROM T",
          "with d as (delete from T returning *) select * from d", "SELECT * INTO T2 FROM T",
          "SELECT * FROM T FOR UPDATE", "SELECT 1 /* open", "SELECT $$x$$", "SELECT 1 -- ; DROP TABLE T\n; SELECT 2"})
        EXPECT_FALSE(IsSingleSelect(sql)) << sql;
    // Forbidden words are harmless inside quotes, brackets and comments, or as part of a longer
    // word. A comment may also follow the closing ";", and a ";" inside a comment does not count.
    for (const char *sql : {"SELECT \"INSERT\", 'DELETE' FROM T -- UPDATE", "SELECT UPDATE_TIME FROM T /* ; */;",
                            "SELECT REPLACE(A, 'x', 'y') FROM T; -- end", "SELECT [DROP] FROM T"})
        EXPECT_TRUE(IsSingleSelect(sql)) << sql;
}

// Gives each test its own SQLite file with a small FLOW table and an ODBC data source that points
// to it. Load then takes a request through LoadStoreRequest and StreamOf and returns the decoded
// text, so one string comparison covers the period, the records and the byte format.
class StoreDriverDb : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver manager keeps what it read of a data source: every database gets a name of its own.
        static int next = 0;
        Dsn = "KvStore" + std::to_string(++next);
        Temp.Write("odbc.ini", "[" + Dsn + "]\nDriver=SQLite3\nDatabase=" + Temp.File("store.db") + "\n");
        // The driver manager finds the data source through this variable, so it has to be set
        // before the first Load connects by name.
        setenv("ODBCINI", Temp.File("odbc.ini").c_str(), 1);
        TLocalODBC db;
        // Filling the table names the driver and the file directly and so does not depend on
        // odbc.ini.
        db.Connect("DRIVER=SQLite3;Database=" + Temp.File("store.db"));
        ASSERT_TRUE(db.Connected());
        // The times lie around the limits of the periods: for 10 March the daily report takes the
        // two middle rows, the monthly one also takes the row of 9 March, and the April row
        // belongs to neither.
        for (const char *sql : {"CREATE TABLE FLOW (TIME timestamp, V real, NOTE text)",
                                "INSERT INTO FLOW VALUES ('2015-03-09 23:00:00', 1, 'late')",
                                "INSERT INTO FLOW VALUES ('2015-03-10 01:00:00', 2.5, NULL)",
                                "INSERT INTO FLOW VALUES ('2015-03-10 13:00:00', 3, 'b')",
                                "INSERT INTO FLOW VALUES ('2015-04-01 06:00:00', 4, 'next')"}) {
            db.Exec(sql, 0);
            ASSERT_FALSE(db.fbError) << db.fErrorInfo.ErrorMsg;
        }
    }
    void TearDown() override { unsetenv("ODBCINI"); }
    // An empty sql leaves the section's statement in force, and an empty dsn means the fixture's
    // own database.
    std::string Load(TRepType type, double d1, double d2, const std::string &sql = {},
                     const std::vector<TSqlValue> &values = {}, const std::string &dsn = {}) {
        TStoreRequest request{Query(), "FLOW", type, d1, d2, "", "TIME\r\nV\r\nNOTE", sql, values};
        sheet::TDataManager data;
        LoadStoreRequest(request, {dsn.empty() ? Dsn : dsn, "", ""}, data);
        return Decode(StreamOf(data));
    }
    std::string Query() const {
        std::string query;
        for (const std::string &line : Section)
            query += line + "\r\n";
        return query;
    }
    // The section names a data source "elsewhere" that odbc.ini does not define, so records arrive
    // only when the connection passed to LoadStoreRequest takes its place. The statement runs over
    // two lines to cover the joining of lines.
    const std::vector<std::string> Section = {"QUERY_SQL", "DSN:elsewhere", "TIME_FIELD:TIME",
                                              "SQL:SELECT TIME, V, NOTE FROM FLOW WHERE TIME >= {DATE1}",
                                              "AND TIME < {DATE2} ORDER BY TIME"};
    TTempFolder Temp;
    std::string Dsn;
};

TEST_F(StoreDriverDb, QuerySectionsLoadTheReportsPeriod) {
    // The expected sizes can be checked by hand. A record has a head of 20 bytes, a number takes
    // 9, a NULL 1 and a text 5 plus its bytes. The daily records take 20+9+9+1 = 39 and 20+9+9+6 =
    // 44, and with the table's 49 that makes 132.
    const double day = EncodeDate(2015, 3, 10);
    // The report loader's raw table: the time column is the records' time.
    EXPECT_EQ(Load(repDaily, day, 0), "132|2015/03/10 00:00:00-2015/03/11 00:00:00|-10|3|3|2;"
                                      "2015/03/10 01:00:00,42073,2.5,n;2015/03/10 13:00:00,42073.5,3,'b'");
    // The first 53 characters end with the record count, so only the head is compared here. The
    // row of 9 March adds 20+9+9+9 = 47 bytes to the 132.
    EXPECT_EQ(Load(repMonthly, day, 0).substr(0, 53), "179|2015/03/01 00:00:00-2015/04/01 00:00:00|-10|3|3|3");
    // A report without a period reads nothing of it.
    EXPECT_EQ(Load(repNone, day - 1, day + 0.1), "49|1899/12/30 00:00:00-1899/12/30 00:00:00|-10|3|3|0");
    // The request's statement replaces the section's; its columns are those the table names.
    EXPECT_EQ(Load(repDaily, day, 0, "SELECT COUNT(*) AS V FROM FLOW"),
              "80|2015/03/10 00:00:00-2015/03/11 00:00:00|-10|3|3|1;1899/12/30 00:00:00,n,4,n");
    // These two statements and the far date are refused before the loader runs, hence
    // EStoreLoadError. The unknown table passes the checks and fails in the database, hence
    // ESQLerror.
    EXPECT_THROW(Load(repDaily, day, 0, "DELETE FROM FLOW"), EStoreLoadError);
    EXPECT_THROW(Load(repDaily, day, 0, "SELECT 1; DELETE FROM FLOW"), EStoreLoadError);
    EXPECT_THROW(Load(repDaily, 1e300, 0), EStoreLoadError);
    EXPECT_THROW(Load(repDaily, day, 0, "SELECT * FROM NOWHERE"), ESQLerror);
    sheet::TDataManager empty;
    // A section of another kind returns before the statement is looked at, so even a valid SELECT
    // in the request loads nothing.
    LoadStoreRequest({"QUERY_TABLE", "FLOW", 0, day, 0, "", "", "SELECT 1", {}}, {Dsn, "", ""}, empty);
    EXPECT_EQ(empty.Count(), 0);
}

// The web server's database as the remote SQLite server ("*HOST:PORT"), which keeps its times as
// serials: the same period gives the same records as through ODBC (the server's lines tell no
// NULL from an empty text), and a request's statement is refused alike unless it only reads.
TEST_F(StoreDriverDb, TheRemoteServerGivesTheSameRecords) {
    const std::string file = Temp.File("remote.db");
    std::string out;
    // The same four rows as in SetUp with their times as day numbers: 42072.9583 is 23:00 on 9
    // March, 42073.0417 is 01:00 on 10 March and 42095.25 is 06:00 on 1 April.
    ASSERT_EQ(RunProgram({"/usr/bin/sqlite3", file,
                          "CREATE TABLE FLOW (TIME real, V real, NOTE text);"
                          "INSERT INTO FLOW VALUES (42072.9583333333333, 1, 'late');"
                          "INSERT INTO FLOW VALUES (42073.0416666666667, 2.5, NULL);"
                          "INSERT INTO FLOW VALUES (42073.5416666666667, 3, 'b');"
                          "INSERT INTO FLOW VALUES (42095.25, 4, 'next');"},
                         &out),
              0)
        << out;
    TSqliteServer server(file);
    // Port 0 lets the system pick a free port, which is known only after the start, so the remote
    // name is built afterwards.
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    const std::string remote = "*127.0.0.1:" + std::to_string(server.Port());
    const double day = EncodeDate(2015, 3, 10);
    auto nullAsEmpty = [](std::string odbc) {
        // Only an "n" followed by ";" is replaced, that is a NULL ending a record that is not the
        // last. That is enough here, as the NULL note is followed by another record. The new text
        // no longer matches, so searching on from the same place ends.
        for (size_t at = odbc.find(",n;"); at != std::string::npos; at = odbc.find(",n;", at))
            odbc.replace(at, 3, ",'';");
        return odbc;
    };
    const std::string daily = Load(repDaily, day, 0), monthly = Load(repMonthly, day, 0);
    // The first three characters are the stream's size and are left out: a NULL takes 1 byte and
    // an empty text 5, so the two streams differ by 4 bytes for the same records.
    EXPECT_EQ(Load(repDaily, day, 0, {}, {}, remote).substr(3), nullAsEmpty(daily).substr(3));
    EXPECT_EQ(Load(repMonthly, day, 0, {}, {}, remote).substr(3), nullAsEmpty(monthly).substr(3));
    EXPECT_THROW(Load(repDaily, day, 0, "DELETE FROM FLOW", {}, remote), EStoreLoadError);
    // A request's own statement gives its record once, as over ODBC, not once per 6 hours.
    const std::string sql = "SELECT TIME, V, NOTE FROM FLOW WHERE NOTE = ? AND V > ?";
    const std::vector<TSqlValue> values{std::string("b"), 2.0};
    EXPECT_EQ(Load(repDaily, day, 0, sql, values, remote).substr(3), Load(repDaily, day, 0, sql, values).substr(3));
}

TEST_F(StoreDriverDb, ReportDatesRunFromYearOneToTheLastDayOfYear9999) {
    // Both ends of the calendar, each with and without a time of day. For the negative day the
    // fraction is subtracted, so -693593.5 is noon of that same day.
    for (double date : {-693593.0, -693593.5, 2958465.0, 2958465.5}) {
        SCOPED_TRACE(date);
        EXPECT_NO_THROW(Load(repNone, date, date));
    }
    for (double date : {-693594.0, 2958466.0}) {
        SCOPED_TRACE(date);
        // Only the second date is out of range, which shows that it is checked even where the
        // first is fine and the report type uses no period.
        EXPECT_THROW(Load(repNone, 0, date), EStoreLoadError);
    }
}

// The query dialog's values reach the database bound to the "?" markers, never as SQL text.
TEST_F(StoreDriverDb, TheRequestsValuesAreBoundToItsMarkers) {
    const double day = EncodeDate(2015, 3, 10);
    const std::string sql = "SELECT TIME, V, NOTE FROM FLOW WHERE NOTE = ? AND V > ?";
    // One record of 20+9+9+6 = 44 bytes after the head of 49 gives 93. The statement has no date
    // condition; the markers alone choose the row.
    EXPECT_EQ(Load(repDaily, day, 0, sql, {std::string("b"), 2.0}),
              "93|2015/03/10 00:00:00-2015/03/11 00:00:00|-10|3|3|1;2015/03/10 13:00:00,42073.5,3,'b'");
    // Put into the SQL text, this value would make the condition true for all the rows. Bound to
    // the marker it is compared as one text, which no note equals, so no record comes back.
    EXPECT_EQ(Load(repDaily, day, 0, sql, {std::string("b' OR '1'='1"), 0.0}),
              "49|2015/03/10 00:00:00-2015/03/11 00:00:00|-10|3|3|0");
    // One value for two markers passes the statement check and fails only when the statement is
    // run.
    EXPECT_THROW(Load(repDaily, day, 0, sql, {std::string("b")}), ESQLerror);
}

// PostgreSQL gives the names the statement did not quote in lower case; the report's columns
// are still found, and the day's ends, NULL, an empty text and a quote come as stored (the
// time items print to six digits).
TEST(StoreDriverPostgres, TheReportsColumnsAreFoundWhateverTheirCase) {
    TPostgresServer server;
    if (!server.Started())
        GTEST_SKIP() << "no PostgreSQL server could be started here";
    TTempFolder temp;
    temp.Write("odbc.ini", "[KvStorePg]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" +
                               std::to_string(server.Port()) + "\nDatabase=postgres\nUsername=postgres\n");
    setenv("ODBCINI", temp.File("odbc.ini").c_str(), 1);
    TLocalODBC db;
    db.Connect(server.ConnectionText());
    ASSERT_TRUE(db.Connected());
    // The rows sit on the edges of the day: 00:00:00 on the 10th belongs to the period, and
    // 00:00:00 on the 11th is already outside because the end is exclusive.
    for (const char *sql : {"CREATE TABLE FLOW (TIME timestamp, V double precision, NOTE varchar(20))",
                            "INSERT INTO FLOW VALUES ('2015-03-09 23:59:59', 1, 'before')",
                            "INSERT INTO FLOW VALUES ('2015-03-10 00:00:00', 0.5, NULL)",
                            "INSERT INTO FLOW VALUES ('2015-03-10 13:00:00', 2.5, 'it''s 日本語')",
                            "INSERT INTO FLOW VALUES ('2015-03-10 23:59:59', 3, '')",
                            "INSERT INTO FLOW VALUES ('2015-03-11 00:00:00', 4, 'next')"}) {
        db.Exec(sql, 0);
        ASSERT_FALSE(db.fbError) << db.fErrorInfo.ErrorMsg;
    }
    const std::string query = "QUERY_SQL\r\nTIME_FIELD:TIME\r\nSQL:SELECT TIME, V, NOTE FROM FLOW WHERE TIME >= "
                              "{DATE1}\r\nAND TIME < {DATE2} ORDER BY TIME\r\n";
    sheet::TDataManager data;
    LoadStoreRequest({query, "FLOW", 0, EncodeDate(2015, 3, 10), 0, "", "TIME\r\nV\r\nNOTE", "", {}},
                     {"KvStorePg", "postgres", ""}, data);
    unsetenv("ODBCINI");
    // 188 is the head of 49 plus records of 39, 57 and 43 bytes. The Japanese note counts 14
    // bytes, 5 for "it's " and 3 for each of its characters. 23:59:59 is 42073.99999, which six
    // digits round to 42074.
    EXPECT_EQ(Decode(StreamOf(data)), "188|2015/03/10 00:00:00-2015/03/11 00:00:00|-10|3|3|3;"
                                      "2015/03/10 00:00:00,42073,0.5,n;2015/03/10 13:00:00,42073.5,2.5,'it's 日本語';"
                                      "2015/03/10 23:59:59,42074,3,''");
}

// A POST through curl to the running web server, the answer's body.
std::string Post(int port, const std::string &file) {
    std::string out;
    // "--data-binary" sends the file unchanged, where curl's plain data option would drop line
    // breaks and spoil the binary request. The path is the command name that DoInit hands out.
    EXPECT_EQ(RunProgram({"curl", "-s", "--max-time", "10", "--data-binary", "@" + file,
                          "http://127.0.0.1:" + std::to_string(port) + "/KorDashCmd"},
                         &out),
              0);
    return out;
}

TEST_F(StoreDriverDb, TheWebServerLoadsThePluginAndAnswersWithTheRecords) {
    std::filesystem::create_directories(Temp.File("program/drivers"));
    // The plug-in is copied into a drivers folder under the program folder set in the
    // configuration below, and the plug-in count after the start shows that it was picked up from
    // there.
    std::filesystem::copy_file(KV_DRIVER_FILE, Temp.File("program/drivers/libKorStoreDriver.so"));
    // chmod sets these modes exactly, whatever the umask of the test run gave the new folders and
    // the copy.
    for (const char *path : {"program", "program/drivers", "program/drivers/libKorStoreDriver.so"})
        ::chmod(Temp.File(path).c_str(), 0755);
    std::filesystem::create_directories(Temp.File("root"));
    TGateConfig config;
    config.ListenAddress = "127.0.0.1";
    config.Port = 0;
    config.DocumentRoot = Temp.File("root") + "/";
    config.ProgramFolder = Temp.File("program");
    // In the form ReadConnectText takes apart; the section's own "elsewhere" would lead to no
    // database.
    config.ConnectString = "DSN=" + Dsn + ";UID=;PWD=";
    auto server = TWebServer::Create(config);
    ASSERT_TRUE(server->Start());
    ASSERT_EQ(server->Plugins().Count(), 1u);
    const std::string query = Query();
    Temp.Write("daily.bin",
               WriteStoreRequest({query, "FLOW", 0, EncodeDate(2015, 3, 10), 0, "", "TIME\r\nV\r\nNOTE", "", {}}));
    const std::string daily = Post(server->Port(), Temp.File("daily.bin"));
    // The same text as from Load with the same day, so the web server and curl pass the stream on
    // byte for byte.
    EXPECT_EQ(Decode(daily), "132|2015/03/10 00:00:00-2015/03/11 00:00:00|-10|3|3|2;"
                             "2015/03/10 01:00:00,42073,2.5,n;2015/03/10 13:00:00,42073.5,3,'b'");
    // A statement that would change the database is refused with an empty, valid answer.
    Temp.Write("delete.bin", WriteStoreRequest({query, "FLOW", 0, 0, 0, "", "", "DELETE FROM FLOW", {}}));
    // DoReq answers a refused statement with a newly made table, hence the indexes "00" here
    // instead of the "-10" of a loaded one. The dates of 0 are inside the calendar, so it is the
    // statement that is refused.
    EXPECT_EQ(Decode(Post(server->Port(), Temp.File("delete.bin"))),
              "49|1899/12/30 00:00:00-1899/12/30 00:00:00|00|0|0|0");
    // A single byte is not even a whole first count, so the request cannot be read; the answer is
    // still a whole stream of 49 bytes.
    Temp.Write("short.bin", "\x05");
    EXPECT_EQ(Decode(Post(server->Port(), Temp.File("short.bin"))).substr(0, 3), "49|");
    // The first request again, to show that the refused ones left the plug-in and its data source
    // usable.
    EXPECT_EQ(Decode(Post(server->Port(), Temp.File("daily.bin"))), Decode(daily));
    server->Stop();
}

TEST(StoreDriverPlugin, ExportsAsTheWebServerBindsThem) {
    TDynamicLibrary library;
    ASSERT_TRUE(library.Load(KV_DRIVER_FILE)) << library.LastError();
    auto init = library.Bind<void (*)(char *, const char *, int *)>("DoInit");
    auto req = library.Bind<void (*)(int, const void *, void **, int *, int *)>("DoReq");
    auto res = library.Bind<void (*)(void *, void *)>("DoRes");
    ASSERT_TRUE(init && req && res);
    char name[64];
    // 7 here and 5 for error below are values the driver does not give, so the checks show that it
    // wrote its own.
    int result = 7;
    init(name, "DSN=none", &result);
    EXPECT_STREQ(name, "KorDashCmd");
    EXPECT_EQ(result, 0);
    // "QUERY_TABLE" makes the load return at once, so this call succeeds without the data source
    // "none" having to exist.
    const std::string request = WriteStoreRequest({"QUERY_TABLE", "T", 3, 1, 2, "", "", "", {}});
    void *reply = nullptr;
    int error = 5, size = 0;
    req(int(request.size()), request.data(), &reply, &error, &size);
    EXPECT_EQ(error, 0);
    std::string bytes(size_t(size), '\0');
    // DoRes copies the reply and then deletes it, so each reply is fetched exactly once, into a
    // buffer at least as large as the size DoReq gave.
    res(reply, bytes.data());
    std::int32_t first = 0;
    std::memcpy(&first, bytes.data(), 4);
    // The stream begins with its own total length.
    EXPECT_EQ(first, size);
    EXPECT_EQ(Decode(bytes), "49|1899/12/30 00:00:00-1899/12/30 00:00:00|00|0|0|0");
    // Cut short, or a date no calendar holds: error 1 and a valid answer without records.
    const std::string farOff = WriteStoreRequest({"QUERY_SQL\r\nSQL:SELECT 1", "T", 0, 1e300, 0, "", "", "", {}});
    // "abc" fails while the request is read; farOff is read in full and fails at the date check.
    // Both paths must end in the same empty answer.
    for (const std::string &bad : {std::string("abc"), farOff}) {
        req(int(bad.size()), bad.data(), &reply, &error, &size);
        EXPECT_EQ(error, 1);
        // An ASSERT because bytes still has the 49 bytes of the first reply, and DoRes would write
        // a longer one past its end.
        ASSERT_EQ(size, 49);
        res(reply, bytes.data());
    }
}

} // namespace
