// Times bound on every ODBC road: a time kept without a fraction and the same time kept with
// ".000" fall on the same side of every bound, in SQLite through its ODBC driver (texts), in
// PostgreSQL (time stamps) and through the remote SQLite server (day numbers); times keep
// their milliseconds.
#include "shared/services/db/StampParameter.h"

#include "PostgresServer.h"
#include "outside/sqliteserver/SqliteServer.h"
#include "shared/remote/sql/RemoteSL3.h"
#include "shared/services/db/LocalODBC.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using TSides = std::vector<TStampSide>;
// SQLite compares these stamps as texts, where "00:00:00" sorts before "00:00:00.000". Low writes
// a whole second in the short form, High in the long one. So "T >= Low" and "T <= High" take in
// both forms, and "T < Low" and "T > High" leave both out.
constexpr TStampSide V = TStampSide::Value, L = TStampSide::Low, H = TStampSide::High;

// Strings together the first column of all rows, so "abcd" names the rows found and their order;
// the statements need an "order by" for that. Without arguments the statement goes through Exec,
// as the tests with date literals need.
std::string Keys(TAbstractSQL &db, const std::string &statement, const TSqlArgs &args) {
    if (args.empty())
        db.Exec(statement, 0);
    else
        db.ExecWP(statement, args);
    // A failed statement yields no rows and so an empty text, which one range case expects as its
    // right answer. The error flag is checked so that a failure cannot pass for it.
    if (auto *odbc = dynamic_cast<TLocalODBC *>(&db)) {
        EXPECT_FALSE(odbc->fbError) << odbc->fErrorInfo.ErrorMsg << ": " << statement;
    }
    std::string keys;
    while (db.FetchNext() == 0)
        keys += db.FieldString(0);
    db.Final();
    return keys;
}

// As day numbers these are 45413 and 45414, the values stored in the DAYS table.
const TDateTime Start = EncodeDate(2024, 5, 1), End = EncodeDate(2024, 5, 2);

// Each range over the rows: a and b on the start (without and with a fraction), c and d on the
// end, "p" the second before the start, "q" the second after the end.
struct TRangeCase {
    const char *Where;
    const char *Keys;
};
// The side follows the comparison next to the marker, also under "not": "T >= :E" is true for c
// and d with the low form, and its negation drops both.
const TRangeCase RangeCases[] = {
    {"T >= :S and T < :E", "ab"},
    {"T >= :S and T <= :E", "abcd"},
    {"T > :S and T <= :E", "cd"},
    {"T > :S and T < :E", ""},
    {"T between :S and :E", "abcd"},
    {":S <= T and :E > T", "ab"},
    {"(T >= (:S)) and not (T >= :E)", "ab"},
    {"T < :S", "p"},
    {"T > :E", "q"},
};

// Both bounds are passed each time, though "T < :S" names only one, so a pair without a marker
// must be accepted. The table needs the columns T and K.
void ExpectEveryRange(TAbstractSQL &db, const std::string &table = "EDGE") {
    for (const TRangeCase &c : RangeCases)
        EXPECT_EQ(Keys(db, "select K from " + table + " where " + c.Where + " order by K",
                       {std::string("S"), Start, std::string("E"), End}),
                  c.Keys)
            << c.Where;
}

} // namespace

TEST(StampParameter, SidesFollowTheComparisonAroundEachMarker) {
    // With the marker on the left the comparison is read from the other side: "? >= a" means "a <=
    // ?" and gives H. Markers in quotes, comments and quoted names are not counted. Plain brackets
    // around a marker are looked through, but an argument of a function stays V.
    const struct {
        const char *Sql;
        TSides Sides;
    } cases[] = {
        {"select * from t where a >= ? and a < ?", {L, L}},
        {"select * from t where a <= ? and a > ?", {H, H}},
        {"select * from t where a between ? and ? and b = ?", {L, H, V}},
        {"select * from t where ? <= a and ? >= a and ? < a and ? > a", {L, H, H, L}},
        {"insert into t values (?, ?)", {V, V}},
        {"select * from t where a >= '?' and b <> ? -- c >= ?\n and d <=?", {V, H}},
        {"select * from t where a >= /* ? */ ? and x between 1 and 2 and y > ?", {L, H}},
        {"select * from t where datetime(a) >= datetime(?) and a in (?, ?)", {V, V, V}},
        {"select * from \"a<=?\" where [b>=?] >= ?", {L}},
        {"select * from t where a >= ((?)) and (?) > a and round(?, 2) > a and f(1, ?) <= a", {L, L, V, V}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlaceholderStampSides(c.Sql), c.Sides) << c.Sql;
    // The second argument is the number of markers the caller has. The text has two, not three, so
    // no side can be assigned and three plain values come back.
    EXPECT_EQ(PlaceholderStampSides("a >= ? and b < ?", 3), (TSides{V, V, V}));
}

TEST(StampParameter, TextsKeepTheMillisecondAndLeaveTheFractionOffALowWholeSecond) {
    const TDateTime noon = EncodeDate(2021, 12, 1) + EncodeTime(12, 0, 0);
    EXPECT_EQ(StampParameterText(noon, L), "2021-12-01 12:00:00");
    EXPECT_EQ(StampParameterText(noon, H), "2021-12-01 12:00:00.000");
    EXPECT_EQ(StampParameterText(noon, V), "2021-12-01 12:00:00.000");
    EXPECT_EQ(StampParameterText(noon + 995.0 / 86400000.0, L), "2021-12-01 12:00:00.995");
    // 999.4 ms is rounded to .999 and stays in its second.
    EXPECT_EQ(StampParameterText(noon + 999.4 / 86400000.0, V), "2021-12-01 12:00:00.999");
    // This is 0.3 ms before midnight. Rounding to the millisecond carries into the next day, and
    // the low side then drops the fraction because the result is a whole second.
    EXPECT_EQ(StampParameterText(noon + 12 * 3600.0 / 86400 - 0.3 / 86400000.0, L), "2021-12-02 00:00:00");
    SQL_TIMESTAMP_STRUCT ts = DateTimeToTimestamp(noon + 990.0 / 86400000.0);
    EXPECT_EQ(ts.second, 0);
    // The ODBC structure counts the fraction in nanoseconds, so 990 ms are 990000000.
    EXPECT_EQ(ts.fraction, 990000000u);
}

// Holds the same six instants twice: as texts in EDGE, where a and b differ in their writing, and
// as day numbers in DAYS, where they are equal.
class StampRoads : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        // Written by the sqlite3 tool, so that the texts are stored exactly as given here. In DAYS
        // one second is 1 / 86400, about 0.00001157.
        ASSERT_EQ(RunProgram({"sqlite3", Db,
                              "create table EDGE (T timestamp, K text);"
                              "insert into EDGE values ('2024-04-30 23:59:59', 'p'), ('2024-05-01 00:00:00', 'a'), "
                              "('2024-05-01 00:00:00.000', 'b'), ('2024-05-02 00:00:00', 'c'), "
                              "('2024-05-02 00:00:00.000', 'd'), ('2024-05-02 00:00:01', 'q');"
                              "create table DAYS (T real, K text);"
                              "insert into DAYS values (45412.99998842, 'p'), (45413, 'a'), (45413.0, 'b'), "
                              "(45414, 'c'), (45414.0, 'd'), (45414.00001157, 'q');"}),
                  0);
        Odbc.Connect("DRIVER=SQLite3;Database=" + Db);
        ASSERT_TRUE(Odbc.Connected());
    }
    void TearDown() override { unsetenv("KORVANE_REGISTRY_DIR"); }

    TTempFolder Temp;
    std::string Db = Temp.File("edge.db");
    TLocalODBC Odbc;
};

TEST_F(StampRoads, SqliteThroughOdbcSelectsBothFormsOfAStamp) {
    ExpectEveryRange(Odbc);
    // Date literals are bound the same way.
    EXPECT_EQ(Keys(Odbc, "select K from EDGE where T >= #2024/05/01 00:00:00# and T < #2024/05/02# order by K", {}),
              "ab");
    EXPECT_EQ(Keys(Odbc, "select K from EDGE where T > #2024/05/01 00:00:00# and T <= #2024/05/02# order by K", {}),
              "cd");
}

TEST_F(StampRoads, WrittenTimesKeepTheirMilliseconds) {
    const TDateTime at = Start + EncodeTime(8, 0, 59) + 995.0 / 86400000.0;
    Odbc.ExecWP("insert into EDGE values (:T, 'w')", {std::string("T"), at});
    ASSERT_FALSE(Odbc.fbError) << Odbc.fErrorInfo.ErrorMsg;
    // One second later than the first time, which carries into the next minute: 08:00:59.995
    // becomes 08:01:00.995. ExecWP and ExecArray are thus both checked for keeping the fraction.
    TSqlColumn times{"T", TSqlColumn::Timestamp, {at + 1.0 / 86400}, {}};
    TSqlColumn keys{"K", TSqlColumn::Text, {}, {"x"}};
    Odbc.ExecArray("insert into EDGE values (:T, :K)", {times, keys});
    std::string out;
    // Read with the tool and not through ODBC, so the stored text itself is compared.
    ASSERT_EQ(RunProgram({"sqlite3", Db, "select T from EDGE where K in ('w', 'x') order by T"}, &out), 0);
    EXPECT_EQ(out, "2024-05-01 08:00:59.995\n2024-05-01 08:01:00.995\n");
    Odbc.Exec("select T from EDGE where K = 'w'", 0);
    ASSERT_EQ(Odbc.FetchNext(), 0);
    EXPECT_NEAR(Odbc.FieldDateTime(0), at, 0.1 / 86400000.0);
    Odbc.Final();
}

TEST_F(StampRoads, TheRemoteServerComparesDayNumbersOfBothForms) {
    TSqliteServer server(Db);
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    TRemoteSQLite3 remote;
    remote.fServerPort = server.Port();
    remote.Connect("127.0.0.1");
    ASSERT_TRUE(remote.Connected());
    // Here the bounds are compared as numbers, so both forms of a stamp are one value, and the
    // same expected keys must come out.
    ExpectEveryRange(remote, "DAYS");
}

TEST(PostgresStamps, RangesAndMillisecondsAsOnSqlite) {
    TPostgresServer server;
    ASSERT_TRUE(server.Started());
    TLocalODBC pg;
    pg.Connect(server.ConnectionText());
    ASSERT_TRUE(pg.Connected());
    // PostgreSQL turns the texts into timestamps, so a and b are stored as equal values, as are c
    // and d.
    pg.Exec("create table EDGE (T timestamp, K text);"
            "insert into EDGE values ('2024-04-30 23:59:59', 'p'), ('2024-05-01 00:00:00', 'a'), "
            "('2024-05-01 00:00:00.000', 'b'), ('2024-05-02 00:00:00', 'c'), ('2024-05-02 00:00:00.000', 'd'), "
            "('2024-05-02 00:00:01', 'q')",
            0);
    ASSERT_FALSE(pg.fbError) << pg.fErrorInfo.ErrorMsg;
    ExpectEveryRange(pg);
    // Five milliseconds before midnight: rounding to the second would move the time into the next
    // day.
    const TDateTime at = Start + EncodeTime(23, 59, 59) + 995.0 / 86400000.0;
    pg.ExecWP("insert into EDGE values (:T, 'w')", {std::string("T"), at});
    ASSERT_FALSE(pg.fbError) << pg.fErrorInfo.ErrorMsg;
    // to_char has the server write the stored value, so the check does not rest on how the driver
    // reads timestamps.
    EXPECT_EQ(Keys(pg, "select to_char(T, 'YYYY-MM-DD HH24:MI:SS.MS') from EDGE where K = 'w'", {}),
              "2024-05-01 23:59:59.995");
}
