// KvDbRelay end to end: the program on a free loopback port over a SQLite file through the
// SQLite3 ODBC driver (and PostgreSQL when its server can be started), spoken to over its line
// protocol; results checked against the sqlite3 shell and the suite's remote SQL client.
#include "RelayFixture.h"

#include "platform/system/DateTime.h"
#include "platform/system/NamedEvent.h"
#include "shared/remote/sql/RemoteSL3.h"
#include "shared/services/db/tests/PostgresServer.h"
#include "testing/TempFolder.h"
#include "web/server/dbproxy/ProxyListener.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

namespace {

// Cuts a reply at its LFs and each line at its TABs. A line with n TABs gives n + 1 fields, so
// empty cells keep their place: "\t\t2\t" becomes "", "", "2", "". The LF that ends the reply adds
// no line, and an empty reply gives no lines at all, so callers check the size before they index.
std::vector<std::vector<std::string>> Lines(const std::string &reply) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(reply);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        lines.push_back(fields);
    }
    return lines;
}

// Each test gets a fresh folder, database file, relay process and connected client, so rows one
// test inserts are not seen by the next.
class RelayOverSQLite : public ::testing::Test {
protected:
    // A failed ASSERT here keeps gtest from running the test body. The file is filled before the
    // relay starts; its rows give a whole and a fractional real, a row of NULLs and a multi-byte
    // text for the tests to tell apart.
    void SetUp() override {
        File = Temp.File("data.db");
        ASSERT_EQ(RunProgram({"sqlite3", File,
                              "create table t(a text, b integer, c real, d timestamp);"
                              "insert into t values('x', 1, 2.5, '2024-01-31 08:05:00');"
                              "insert into t values(NULL, NULL, 2.0, NULL);"
                              "insert into t values('日本語', 3, NULL, '2024-02-01 00:00:00');"
                              "create view v as select a from t;"}),
                  0);
        ASSERT_TRUE(Relay.Start("DRIVER=SQLite3;Database=" + File));
        ASSERT_TRUE(Client.Connect(Relay.Port()));
    }

    // Members are destroyed in reverse order: the client goes first, then the relay, and the
    // folder with the database file last.
    TTempFolder Temp;
    std::string File;
    TRelayProgram Relay;
    TRelayClient Client;
};

} // namespace

TEST_F(RelayOverSQLite, ResultSetLines) {
    // The count covers the names line and the rows; numbers, dates and NULL cells as written.
    EXPECT_EQ(Client.Exchange("select a, b, c, d from t order by rowid;"),
              "0\t4\na\tb\tc\td\nx\t1\t2.500000\t45322.3368055556\n\t\t2\t\n日本語\t3\t\t45323.0000000000\n");
    // A leading star asks for a type digit before each column name: 3 for the text column and 2
    // for the integer one here.
    EXPECT_EQ(Client.Exchange("*select a as A, b as B from t where b = 1;"), "0\t2\n3A\t2B\nx\t1\n");
    // No rows still brings the names line, so the count is 1 and not 0.
    EXPECT_EQ(Client.Exchange("select a from t where 0;"), "0\t1\na\n");
    // A statement without a result set announces no lines and adds a third field, the number of
    // rows it touched.
    EXPECT_EQ(Client.Exchange("update t set c = c;"), "0\t0\t3\n");
    EXPECT_EQ(Client.Exchange("update t set c = c where 0;"), "0\t0\t0\n"); // no row changed is still a count
    // The view v is listed along with the table t.
    EXPECT_EQ(Client.Exchange(".TABLES;"), "0\t3\nname\nt\nv\n");
    // A text holding TAB and LF cannot break the lines of the reply.
    EXPECT_EQ(Client.Exchange("select 'a' || char(9) || 'b' || char(10) || 'c  ';"), "0\t2\n'a' || char(9) || 'b' || "
                                                                                     "char(10) || 'c  '\na b c\n");
}

// With a TAB separator the shell prints rows in the relay's own form, a NULL as nothing and an LF
// after each row, so the two can be compared byte for byte. Only a and b are selected, since the
// relay formats reals and dates in its own way.
TEST_F(RelayOverSQLite, RowsMatchTheSqliteShell) {
    std::string shell;
    ASSERT_EQ(RunProgram({"sqlite3", "-separator", "\t", File, "select a, b from t order by rowid"}, &shell), 0);
    std::string reply = Client.Exchange("select a, b from t order by rowid;");
    // rfind from position 0 tests for a prefix. It is asserted because the substr below needs the
    // reply to be at least that long.
    ASSERT_EQ(reply.rfind("0\t4\na\tb\n", 0), 0u) << reply;
    EXPECT_EQ(reply.substr(std::string("0\t4\na\tb\n").size()), shell);
}

// The times are picked at the edges: half a second, the last millisecond of a year, the first one
// of a leap day, and a time with no fraction.
TEST_F(RelayOverSQLite, DatesKeepTheirFractionOfASecondAsInTheSqliteShell) {
    ASSERT_EQ(RunProgram({"sqlite3", File,
                          "create table f(d timestamp);"
                          "insert into f values ('2024-01-01 12:00:00.500'), ('2024-12-31 23:59:59.999'),"
                          " ('2024-02-29 00:00:00.001'), ('2024-03-01 00:00:00');"}),
              0);
    // Whole milliseconds since 1899-12-30 over a day's milliseconds, from the shell's own reading.
    std::string shell;
    // 2415018.5 is the Julian day of 1899-12-30 00:00. Rounding to whole milliseconds first
    // removes the noise of the floating-point Julian day, which would show in the ten decimals.
    // For 2024-01-01 12:00:00.500 the result is 45292.5000057870.
    ASSERT_EQ(
        RunProgram(
            {"sqlite3", File,
             "select printf('%.10f', round((julianday(d) - 2415018.5) * 86400000) / 86400000.0) from f order by rowid"},
            &shell),
        0);
    EXPECT_EQ(Client.Exchange("select d from f order by rowid;"), "0\t5\nd\n" + shell);
}

// A cell holds at most 511 bytes and is never cut inside a character. The four rows reach that
// limit with two-byte characters, the same shifted by one byte, single bytes, and three-byte UTF-8
// characters.
TEST_F(RelayOverSQLite, LongTextsAreCutAt511BytesBetweenCharacters) {
    // In SQLite's printf a precision on %c repeats the character, so '%.300c' gives 300 letters,
    // which replace then turns into 300 multi-byte characters.
    ASSERT_EQ(RunProgram({"sqlite3", File,
                          "create table l(n integer, s text);"
                          "insert into l values (1, replace(printf('%.300c', 'a'), 'a', cast(x'82a0' as text))),"
                          " (2, 'x' || replace(printf('%.300c', 'a'), 'a', cast(x'82a0' as text))),"
                          " (3, printf('%.600c', 'y')), (4, replace(printf('%.200c', 'a'), 'a', 'あ'));"}),
              0);
    // One character of two bytes, lead 82 and trail A0, the same bytes the table holds.
    const std::string sjis = "\x82\xa0";
    std::string a255, a170;
    // 255 two-byte characters make 510 bytes; the 256th would need bytes 511 and 512, so it is
    // dropped whole.
    for (int i = 0; i < 255; ++i)
        a255 += sjis;
    // 170 three-byte characters also make 510 bytes, and the single byte left over is not filled.
    for (int i = 0; i < 170; ++i)
        a170 += "あ";
    // Shift_JIS in the plain request: a character that would lose its trail byte is left out.
    EXPECT_EQ(Client.Exchange("select s from l where n = 1;"), "0\t2\ns\n" + a255 + "\n");
    // The leading x brings the total to 1 + 510 = 511, so here the limit is met exactly.
    EXPECT_EQ(Client.Exchange("select s from l where n = 2;"), "0\t2\ns\nx" + a255 + "\n");
    EXPECT_EQ(Client.Exchange("select s from l where n = 3;"), "0\t2\ns\n" + std::string(511, 'y') + "\n");
    EXPECT_EQ(Client.Exchange("UTF8::select s from l where n = 4;"), "0\t2\ns\n" + a170 + "\n");
}

// A date between two # signs reaches SQL as a value. The datetime calls bring both sides to one
// text form, so a section with a time and one with only a day can be compared with the stored
// text.
TEST_F(RelayOverSQLite, DateSectionsAreBoundParameters) {
    EXPECT_EQ(Client.Exchange("select count(*) as n from t where datetime(d) = datetime(#2024/01/31 08:05:00#);"),
              "0\t2\nn\n1\n");
    // Matches the rows of January 31 and February 1; the row whose date is NULL compares as
    // neither true nor false and is not counted.
    EXPECT_EQ(Client.Exchange("select count(*) as n from t where datetime(d) >= datetime(#2024/01/31#);"),
              "0\t2\nn\n2\n");
    // A "#" inside a quoted string is text, and a bad date is refused.
    EXPECT_EQ(Client.Exchange("select '#2024/01/31#' as q;"), "0\t2\nq\n#2024/01/31#\n");
    // Month 13 does not exist, so the request ends in the error reply.
    EXPECT_EQ(Client.Exchange("select #2024/13/31# as q;"), "-1\t0\n");
    // A date section cannot carry SQL of its own.
    EXPECT_EQ(Client.Exchange("select count(*) as n from t where d = #2024/01/31' or '1' = '1#;"), "-1\t0\n");
    // The refused requests left the connection usable and the three rows in place.
    EXPECT_EQ(Client.Exchange("select count(*) as n from t;"), "0\t2\nn\n3\n");
}

// A leading minus runs the request without any reply. A reply sent by mistake would be read by the
// next Exchange in place of the probe's "0\t0", so the probes turn a missing silence into a
// failure.
TEST_F(RelayOverSQLite, NoReplyForms) {
    // Nothing comes back, so the probe's reply is the next thing on the connection.
    ASSERT_TRUE(Client.Send("-insert into t(a, b) values('n', 10);"));
    EXPECT_EQ(Client.Exchange("1.UTF8?;"), "0\t0\n");
    ASSERT_TRUE(Client.Send("-insert into t(a, d) values('m', #2024/03/01 00:00:00#);"));
    // The minus goes together with a row limit, and even a statement with rows stays silent.
    ASSERT_TRUE(Client.Send("-5select * from t;"));
    EXPECT_EQ(Client.Exchange("utf8::1.utf8?;"), "0\t0\n");
    // Silence alone could also mean that nothing ran; finding both inserted rows, n by its number
    // and m by its date section, shows that the two inserts were carried out.
    EXPECT_EQ(Client.Exchange("select a from t where b = 10 or datetime(d) = '2024-03-01 00:00:00' order by a;"),
              "0\t3\na\nm\nn\n");
}

// The UTF8:: prefix makes both directions UTF-8: column names and cells in the reply as well as
// the literals in the request.
TEST_F(RelayOverSQLite, Utf8Requests) {
    EXPECT_EQ(Client.Exchange("UTF8::select a as 名前, b from t where a = '日本語';"), "0\t2\n名前\tb\n日本語\t3\n");
    EXPECT_EQ(Client.Exchange("UTF8::insert into t(a) values('漢字テキスト');"), "0\t0\t1\n");
    // Reads the stored bytes as hex, so no conversion of the reply can hide a wrong one at insert:
    // six characters of three bytes give 36 digits. The NULL row from SetUp has c = 2.0 and is
    // filtered out.
    EXPECT_EQ(Client.Exchange("select hex(a) as h from t where b is null and c is null;"),
              "0\t2\nh\nE6BCA2E5AD97E38386E382ADE382B9E38388\n");
    EXPECT_EQ(Client.Exchange("UTF8::.tables;"), "0\t3\nname\nt\nv\n");
}

// The requests all go over one connection. Each must bring exactly one reply, since a missing or
// surplus one would put the following comparisons out of step.
TEST_F(RelayOverSQLite, BadRequestsGetTheErrorReplyAndTheProgramGoesOn) {
    // Covers a failing statement, an unknown dot command, bytes that are no SQL, empty requests
    // with and without prefix, too many values, and trend requests with missing or non-numeric
    // limits.
    for (const char *request : {"select * from nosuch;", ".SQLCOLUMN select * from t;", "\x01\x02\xff;", ";", "UTF8::;",
                                "insert into t values(1,2,3,4,5);", ".TREND,x;", ".TREND,1,2,select;"}) {
        EXPECT_EQ(Client.Exchange(request), "-1\t0\n") << request;
    }
    // A request longer than the request buffer is not served, but answered.
    std::string longRequest = "select '" + std::string(20000, 'x') + "';";
    EXPECT_EQ(Client.Exchange(longRequest), "-1\t0\n");
    // A text longer than the cell buffer is cut at 511 bytes.
    std::string reply = Client.Exchange("select '" + std::string(600, 'y') + "' as y;");
    EXPECT_EQ(reply, "0\t2\ny\n" + std::string(511, 'y') + "\n");
    // Still three rows: the insert with five values for four columns added nothing.
    EXPECT_EQ(Client.Exchange("select count(*) as n from t;"), "0\t2\nn\n3\n");
    EXPECT_TRUE(Relay.Process().Running());
}

// Reads the same protocol through the suite's own client, so that the relay and that client are
// checked against each other and not only against strings in this test.
TEST_F(RelayOverSQLite, RemoteSqlClientReadsTheReplies) {
    TRemoteSQLite3 sql;
    sql.fServerPort = Relay.Port();
    sql.fTimeOutSec = 5;
    sql.Connect("127.0.0.1");
    ASSERT_TRUE(sql.Connected());
    ASSERT_EQ(sql.Exec("select a, b from t order by rowid", 0), 0);
    std::vector<std::string> rows;
    // FetchNext returns 0 for each row and something else at the end. The row of NULLs arrives as
    // two empty strings, hence the bare "|".
    while (sql.FetchNext() == 0)
        rows.push_back(sql.FieldString(0) + "|" + sql.FieldString(1));
    EXPECT_EQ(rows, (std::vector<std::string>{"x|1", "|", "日本語|3"}));
    EXPECT_EQ(sql.Colname(1), "b");
    TStringList tables;
    sql.GetTableNames(tables);
    EXPECT_EQ(tables, (TStringList{"t", "v"}));
}

namespace {

// 20,000 history rows one second apart from 2024-01-01 00:00:00 with a value that jumps about.
void FillHistory(const std::string &file) {
    // 7919 leaves 919 modulo 1000 and shares no factor with it, so the values run 0, 919, 838 and
    // so on through 0 to 999 before they repeat. The extra row lies an hour earlier with a value
    // above all others, which makes 20,001 rows. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    ASSERT_EQ(RunProgram({"sqlite3", file,
                          "create table h(t timestamp, v real, s text);"
                          "with recursive n(i) as (select 0 union all select i + 1 from n where i < 19999) "
                          "insert into h select datetime('2024-01-01 00:00:00', '+' || i || ' seconds'), "
                          "(i * 7919) % 1000, 'S' || (i % 3) from n;"
                          "insert into h values('2023-12-31 23:00:00', 5000, 'before');"}),
              0);
}

// Gives a time as the relay counts it, in days since 1899-12-30: 2024-05-01 00:00:00 is 45413.
double Ole(int year, int month, int day, int hour, int minute, int second) {
    TCalendarTime time;
    time.Year = year;
    time.Month = month;
    time.Day = day;
    time.Hour = hour;
    time.Minute = minute;
    time.Second = second;
    return EncodeDateTime(time);
}

// Trend replies write numbers in this form, so the limits put into a request can be compared with
// the reply as text. A whole day prints as 45413 and 2.5 as 2.5, unlike the 2.500000 of a plain
// select.
std::string G16(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.16g", value);
    return buffer;
}

} // namespace

// Recomputes the reduction independently of the relay and compares it line by line. The window is
// 19,999 seconds cut into 3000 buckets of about 6.67 seconds, each answered by a low and a high
// row.
TEST_F(RelayOverSQLite, TrendReducesToBucketMinimaAndMaxima) {
    FillHistory(File);
    double t1 = Ole(2024, 1, 1, 0, 0, 0), t2 = Ole(2024, 1, 1, 5, 33, 19); // the last row's time
    std::string a = G16(t1), b = G16(t2);
    std::string reply = Client.Exchange(".TREND," + a + "," + b + ",select t, v, s from h where t >= " + a +
                                        " and t <= " + b + " order by 1;");
    auto lines = Lines(reply);
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(lines[0][0], "0");
    size_t count = std::stoul(lines[0][1]);
    // A trend reply has no names line, so header plus announced rows is the whole of it.
    ASSERT_EQ(count + 1, lines.size());
    // 3000 buckets of two rows, plus at most one row from outside the window.
    EXPECT_LE(count, 6001u);

    // The expected low and high row of every bucket, from the same data.
    struct TBucket {
        double FirstTime = 0, LastTime = 0, Min = 1e300, Max = -1e300;
        int Rows = 0;
    };
    std::map<int, TBucket> buckets;
    for (int i = 0; i < 20000; ++i) {
        double e = t1 + i / 86400.0;
        double v = (static_cast<long long>(i) * 7919) % 1000;
        // The last row lies exactly at t2 and would compute as bucket 3000; min puts it into 2999,
        // the last one.
        int k = std::min(2999, static_cast<int>(3000 * (e - t1) / (t2 - t1)));
        TBucket &bucket = buckets[k];
        // The first row of a bucket sets its low time, each later one moves its high time. Rows 0
        // to 6 fall into bucket 0 with values 0, 919, 838, 757, 676, 595 and 514, so the reply
        // must give row 0's time with 0 and row 6's time with 919.
        if (bucket.Rows++ == 0)
            bucket.FirstTime = e;
        bucket.LastTime = e;
        bucket.Min = std::min(bucket.Min, v);
        bucket.Max = std::max(bucket.Max, v);
    }
    size_t line = 1;
    for (auto &[k, bucket] : buckets) {
        ASSERT_LT(line + 1, lines.size());
        // The walk in pairs needs two lines from each bucket, which it can only expect when the
        // bucket has two rows or more.
        ASSERT_GE(bucket.Rows, 2);
        // Times pass through text and floating-point arithmetic, so they may differ by 1e-8 days,
        // just under a millisecond; the whole-number values must match exactly.
        EXPECT_NEAR(std::stod(lines[line][0]), bucket.FirstTime, 1e-8) << "bucket " << k;
        EXPECT_EQ(std::stod(lines[line][1]), bucket.Min) << "bucket " << k;
        EXPECT_NEAR(std::stod(lines[line + 1][0]), bucket.LastTime, 1e-8) << "bucket " << k;
        EXPECT_EQ(std::stod(lines[line + 1][1]), bucket.Max) << "bucket " << k;
        EXPECT_EQ(lines[line][2].substr(0, 1), "S");
        line += 2;
    }
    // Nothing may follow the last bucket, as the query returned no row outside the window.
    EXPECT_EQ(line, lines.size());

    // With the row before the window in the result, the reply begins with it.
    reply = Client.Exchange(".TREND," + a + "," + b + ",select t, v, s from h order by 1;");
    lines = Lines(reply);
    ASSERT_GT(lines.size(), 2u);
    EXPECT_LE(std::stoul(lines[0][1]), 6001u);
    // Values inside the window stop at 999, so 5000 can only come from the row an hour before it.
    EXPECT_EQ(lines[1][1], "5000");
    EXPECT_EQ(lines[1][2], "before");
}

// 6000 rows are the most that come back unreduced, so every row must appear with its own time,
// value and text.
TEST_F(RelayOverSQLite, TrendRowsAsFetchedUpTo6000) {
    FillHistory(File);
    double t1 = Ole(2024, 1, 1, 0, 0, 0), t2 = Ole(2024, 1, 2, 0, 0, 0);
    std::string a = G16(t1), b = G16(t2);
    auto lines = Lines(Client.Exchange(".trend," + a + "," + b + ",select t, v, s, null, 1.5 from h where t >= " + a +
                                       " order by 1 limit 6000;"));
    ASSERT_EQ(lines.size(), 6001u);
    EXPECT_EQ(lines[0], (std::vector<std::string>{"0", "6000"}));
    // A NULL column is an empty field, and the constant 1.5 shows that a column need not come from
    // the table.
    EXPECT_EQ(lines[1], (std::vector<std::string>{G16(t1), "0", "S0", "", "1.5"}));
    EXPECT_EQ(lines[6000][1], G16((5999LL * 7919) % 1000));

    // Asks for 40 columns, t and 39 times v; the reply keeps the first 32.
    std::string columns = "t";
    for (int i = 1; i < 40; ++i)
        columns += ", v";
    lines = Lines(Client.Exchange(".TREND," + a + "," + b + ",select " + columns + " from h limit 2;"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].size(), 32u);

    EXPECT_EQ(Client.Exchange(".TREND," + a + "," + b + ",select nothing from nowhere;"), "-1\t0\n");
    EXPECT_EQ(Client.Exchange("select count(*) as n from h;"), "0\t2\nn\n20001\n");
    // A row-limit prefix caps the rows; without one every row is answered, none cut unsaid.
    EXPECT_EQ(Client.Exchange("2select v from h order by t;"), "0\t3\nv\n5000\n0\n");
    // The join doubles the 20,001 rows to 40,002. With the names line the header counts 40,003,
    // and the header itself makes 40,004 lines.
    auto all = Lines(Client.Exchange("select 1 as x from h, (select 1 union all select 2) order by 1;"));
    ASSERT_EQ(all.size(), 40004u);
    EXPECT_EQ(all[0], (std::vector<std::string>{"0", "40003"}));
    // A limit of 0 means no limit: 20,001 rows, the names line and the header.
    EXPECT_EQ(Lines(Client.Exchange("0select 1 as x from h;")).size(), 20003u);
}

// Times kept without a fraction and with ".000" on both ends of a window: a date section or a
// trend limit opening it takes both, one closing it before its second neither.
TEST_F(RelayOverSQLite, BothFormsOfAStampFallOnTheSameSideOfABound) {
    // As plain text the stamp without a fraction sorts before the same one with ".000", so a
    // simple text comparison would split the pairs a/b and c/d at a bound. Row p, one second
    // before the window, must stay out each time.
    ASSERT_EQ(RunProgram({"sqlite3", File,
                          "create table e(t timestamp, v real, k text);"
                          "insert into e values ('2024-04-30 23:59:59', 1, 'p'), ('2024-05-01 00:00:00', 2, 'a'), "
                          "('2024-05-01 00:00:00.000', 3, 'b'), ('2024-05-02 00:00:00', 4, 'c'), "
                          "('2024-05-02 00:00:00.000', 5, 'd');"}),
              0);
    EXPECT_EQ(Client.Exchange("select k from e where t >= #2024/05/01 00:00:00# and t < #2024/05/02# order by k;"),
              "0\t3\nk\na\nb\n");
    // The same pairs with the open and closed ends exchanged: a and b drop out together, c and d
    // come in together.
    EXPECT_EQ(Client.Exchange("select k from e where t > #2024/05/01 00:00:00# and t <= #2024/05/02# order by k;"),
              "0\t3\nk\nc\nd\n");
    const std::string a = G16(Ole(2024, 5, 1, 0, 0, 0)), b = G16(Ole(2024, 5, 2, 0, 0, 0));
    // SQLite sorts any text above any number, so the stored stamps can meet these numeric limits
    // as expected only when the relay gives the limits to SQL as times.
    auto lines = Lines(Client.Exchange(".TREND," + a + "," + b + ",select t, v from e where t >= " + a + " and t < " +
                                       b + " order by v;"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], (std::vector<std::string>{a, "2"}));
    EXPECT_EQ(lines[2], (std::vector<std::string>{a, "3"}));
    lines = Lines(Client.Exchange(".TREND," + a + "," + b + ",select t, v from e where t between " + a + " and " + b +
                                  " order by v;"));
    // Between includes both ends: four rows and the header.
    EXPECT_EQ(lines.size(), 5u);
}

// The event exists before the relay starts, because the relay ends at once when the named event is
// missing. The process id in the name keeps test runs side by side from stopping each other's
// relays.
TEST(RelayProgram, StopEventEndsTheProgram) {
    TTempFolder temp;
    std::string name = "KvDbRelayTestStop" + std::to_string(::getpid());
    TNamedEvent event;
    ASSERT_TRUE(event.Create(name, true, false));
    TRelayProgram relay;
    ASSERT_TRUE(relay.Start("DRIVER=SQLite3;Database=" + temp.File("x.db"), {"/STOPEVENT", name}));
    // Still running after 300 ms, so the later end is the work of the event and not of a failed
    // start.
    EXPECT_FALSE(relay.Process().Wait(300));
    ASSERT_TRUE(event.Set());
    EXPECT_TRUE(relay.Process().Wait(3000));
    EXPECT_EQ(relay.Process().ExitCode(), 0);
}

// The signal arrives while a client is connected. A process killed by SIGTERM would report that
// signal; 0 for the signal and for the exit code shows that the relay caught it and ended by
// itself.
TEST(RelayProgram, SigtermEndsTheProgramAsItsStopDoes) {
    TTempFolder temp;
    TRelayProgram relay;
    ASSERT_TRUE(relay.Start("DRIVER=SQLite3;Database=" + temp.File("x.db")));
    TRelayClient client;
    ASSERT_TRUE(client.Connect(relay.Port()));
    EXPECT_EQ(client.Exchange("select 1 as x;"), "0\t2\nx\n1\n");
    relay.Process().Kill(SIGTERM);
    ASSERT_TRUE(relay.Process().Wait(20000));
    EXPECT_EQ(relay.Process().TermSignal(), 0);
    EXPECT_EQ(relay.Process().ExitCode(), 0);
}

// Two ways to end without a request: a stop event that cannot be opened, and the end of the
// process named by /CALLER.
TEST(RelayProgram, MissingStopEventOrCallerEndsTheProgram) {
    TTempFolder temp;
    TRelayProgram noEvent;
    // Launch and not Start, since the program may be gone before it ever listens.
    ASSERT_TRUE(noEvent.Launch("DRIVER=SQLite3;Database=" + temp.File("x.db"), {"/STOPEVENT", "KvNoSuchEvent0"}));
    EXPECT_TRUE(noEvent.Process().Wait(3000));

    TProcess caller;
    ASSERT_TRUE(caller.Start({"sleep", "30"}));
    TRelayProgram relay;
    ASSERT_TRUE(relay.Start("DRIVER=SQLite3;Database=" + temp.File("x.db"), {"/CALLER", std::to_string(caller.Pid())}));
    EXPECT_FALSE(relay.Process().Wait(300));
    caller.Kill();
    // A killed child keeps its process id until its parent has waited for it, so it is waited for
    // before the relay is expected to find it gone.
    caller.Wait(3000);
    EXPECT_TRUE(relay.Process().Wait(3000));
}

// The relay listens before it opens the database, so a bad driver shows only when a client
// connects.
TEST(RelayProgram, BadDatabaseEndsTheProgramAtTheFirstClient) {
    TRelayProgram relay;
    ASSERT_TRUE(relay.Launch("DRIVER=NoSuchDriver;Database=x"));
    TRelayClient client;
    // Tries to connect for about three seconds. The 10 ms wait on the process is the pause between
    // tries and returns early if the relay has ended.
    for (int i = 0; i < 300 && !client.Connect(relay.Port()); ++i)
        relay.Process().Wait(10);
    EXPECT_TRUE(relay.Process().Wait(3000));
    EXPECT_NE(relay.Process().ExitCode(), 0);
}

// The second relay is started by hand because the fixture would pick a free port for it. Exit code
// 1 tells this failure from the 2 of bad arguments.
TEST(RelayProgram, ThePortIsTakenAlready) {
    TTempFolder temp;
    TRelayProgram first;
    ASSERT_TRUE(first.Start("DRIVER=SQLite3;Database=" + temp.File("x.db")));
    TProcess second;
    ASSERT_TRUE(second.Start(
        {std::string(KV_BIN_DIR) + "/KvDbRelay", "/DSN", "DRIVER=SQLite3", "/PORT", std::to_string(first.Port())}));
    EXPECT_TRUE(second.Wait(3000));
    EXPECT_EQ(second.ExitCode(), 1);
}

// A full relay still lets the 257th client connect, then closes it. All 256 others have been
// served, so none of them is given up for the newcomer, unlike the silent ones in the next test.
TEST(RelayProgram, The257thConnectionIsClosed) {
    TTempFolder temp;
    TRelayProgram relay;
    ASSERT_TRUE(relay.Start("DRIVER=SQLite3;Database=" + temp.File("x.db")));
    // The probe connection of Start has gone; each of these is answered, so it holds a slot.
    std::vector<std::unique_ptr<TRelayClient>> clients;
    for (int i = 0; i < 256; ++i) {
        clients.push_back(std::make_unique<TRelayClient>());
        ASSERT_TRUE(clients.back()->Connect(relay.Port()));
        ASSERT_EQ(clients.back()->Exchange("1.UTF8?;"), "0\t0\n") << i;
    }
    TRelayClient extra;
    ASSERT_TRUE(extra.Connect(relay.Port()));
    EXPECT_TRUE(extra.ClosedWithin(3000));
    // Frees one slot. The relay notices the closed connection in its own time, so the loop
    // connects anew until a probe is answered; a refused try gives an empty reply.
    clients.pop_back();
    TRelayClient again;
    bool served = false;
    for (int i = 0; i < 100 && !served; ++i) {
        ASSERT_TRUE(again.Connect(relay.Port()));
        served = again.Exchange("1.UTF8?;") == "0\t0\n";
    }
    EXPECT_TRUE(served);
}

// With every slot held by a client that never sent a request, a new connection must still get in,
// which means that a silent one is closed for it.
TEST(RelayProgram, SilentConnectionsTimeOutAndCannotLockTheWebServerOut) {
    TTempFolder temp;
    TRelayProgram relay;
    ASSERT_TRUE(relay.Start("DRIVER=SQLite3;Database=" + temp.File("x.db"), {"/IDLE", "2"}));
    // Every slot taken by connections that send nothing.
    std::vector<std::unique_ptr<TRelayClient>> silent;
    for (size_t i = 0; i < TProxyListener::Slots; ++i) {
        silent.push_back(std::make_unique<TRelayClient>());
        ASSERT_TRUE(silent.back()->Connect(relay.Port()));
    }
    // Gives the relay time to accept all of them, so the slots are really full when the next
    // clients come.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The web server's connections (one per request) are still served, each at its first try.
    for (int i = 0; i < 20; ++i) {
        TRelayClient web;
        ASSERT_TRUE(web.Connect(relay.Port()));
        EXPECT_EQ(web.Exchange("1.UTF8?;"), "0\t0\n") << i;
    }
    // A partial request is no use either; the silent ones are closed by the idle time-out
    // (those that were not made room for the requests above).
    TRelayClient partial;
    ASSERT_TRUE(partial.Connect(relay.Port()));
    // Without the closing semicolon the request is not complete, and the bytes sent so far do not
    // keep the connection open.
    ASSERT_TRUE(partial.Send("select 1"));
    EXPECT_TRUE(partial.ClosedWithin(5000));
    size_t closed = 0;
    for (auto &client : silent)
        closed += client->ClosedWithin(5000) ? 1 : 0;
    EXPECT_EQ(closed, silent.size());
    // A connection in use is kept as long as it is used.
    TRelayClient steady;
    ASSERT_TRUE(steady.Connect(relay.Port()));
    // The three pauses add up to 3 seconds, more than the idle time of 2, but each is only 1
    // second: the time runs anew from each request.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(steady.Exchange("1.UTF8?;"), "0\t0\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
    EXPECT_EQ(steady.Exchange("1.UTF8?;"), "0\t0\n");
}

TEST(RelayProgram, AnswersHelpAndRefusesBadArguments) {
    std::string program = std::string(KV_BIN_DIR) + "/KvDbRelay";
    for (const char *help : {"--help", "-h"}) {
        std::string output;
        EXPECT_EQ(RunProgram({program, help}, &output), 0);
        EXPECT_EQ(output.rfind("usage: KvDbRelay", 0), 0u) << output;
    }
    // The message names the option in its own form, /PORT, even when it was written as --port. The
    // second case ends in an option whose value is absent.
    struct {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"--port", "abc"}, "KvDbRelay: /PORT takes a number from 0 to 65535, not \"abc\"\nusage: KvDbRelay"},
        {{"/DSN", "x", "/VERBOSE", "1", "/CALLER"}, "KvDbRelay: /CALLER needs a value\nusage: KvDbRelay"},
    };
    for (const auto &c : cases) {
        // The shell swaps the streams so that RunProgram captures the errors: 2>&1 first points
        // them at the captured output, then >/dev/null drops the normal output. In the other order
        // both would be lost. The program path becomes $0, its arguments "$@", and exec hands its
        // exit code through.
        std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1 >/dev/null", program};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string errors;
        EXPECT_EQ(RunProgram(argv, &errors), 2) << c.message;
        EXPECT_EQ(errors.rfind(c.message, 0), 0u) << errors;
    }
}

TEST(RelayProgram, PasswordFromTheEnvironment) {
    TPostgresServer server;
    if (!server.Started())
        GTEST_SKIP() << "no PostgreSQL server";
    // The trust login ignores the password; the connect string must still be well formed.
    TRelayProgram relay;
    TProcessOptions options;
    // In an ODBC connect string a semicolon ends a value and a closing brace ends a quoted one, so
    // this password breaks the string unless it is quoted with the brace doubled.
    options.Environment = {{"KV_DBRELAY_PWD", "p;w}d"}};
    ASSERT_TRUE(relay.Start(server.ConnectionText(), {}, options));
    TRelayClient client;
    ASSERT_TRUE(client.Connect(relay.Port()));
    EXPECT_EQ(client.Exchange("select 1 as one;"), "0\t2\none\n1\n");
}

// Runs the main request forms against a second database, where types, dates and row counts come
// from another ODBC driver.
TEST(RelayProgram, PostgresThroughOdbc) {
    TPostgresServer server;
    if (!server.Started())
        GTEST_SKIP() << "no PostgreSQL server";
    TRelayProgram relay;
    ASSERT_TRUE(relay.Start(server.ConnectionText()));
    TRelayClient client;
    ASSERT_TRUE(client.Connect(relay.Port()));
    // Creating a table reports no row count, so the third field is missing, while the insert below
    // has one.
    EXPECT_EQ(client.Exchange("create table s(t timestamp, v double precision, n text);"), "0\t0\n");
    EXPECT_EQ(client.Exchange("UTF8::insert into s values(#2024/01/31 08:05:00#, 2.5, '温度'), "
                              "(#2024/01/31 09:00:00#, 2, NULL);"),
              "0\t0\t2\n");
    // The prefixes are combined, UTF8:: first and then the star. 09:00 is 0.375 of a day, and the
    // timestamp and double columns both get the digit 2.
    EXPECT_EQ(client.Exchange("UTF8::*select t, v, n from s where t >= #2024/01/31# order by t;"),
              "0\t3\n2t\t2v\t3n\n45322.3368055556\t2.500000\t温度\n45322.3750000000\t2\t\n");
    EXPECT_EQ(client.Exchange("select * from nosuch;"), "-1\t0\n");
    // The table list that SQLite answers is an error reply here.
    EXPECT_EQ(client.Exchange(".TABLES;"), "-1\t0\n");
    double t1 = Ole(2024, 1, 31, 0, 0, 0), t2 = Ole(2024, 2, 1, 0, 0, 0);
    std::string a = G16(t1), b = G16(t2);
    // PostgreSQL refuses statements in a transaction after one has failed, so this answer also
    // shows that the errors above left no such transaction open. Two rows are far below 6000 and
    // come back as fetched.
    EXPECT_EQ(client.Exchange("UTF8::.TREND," + a + "," + b + ",select t, v, n from s where t >= " + a +
                              " and t <= " + b + " order by 1;"),
              "0\t2\n" + G16(Ole(2024, 1, 31, 8, 5, 0)) + "\t2.5\t温度\n" + G16(Ole(2024, 1, 31, 9, 0, 0)) + "\t2\t\n");
}
