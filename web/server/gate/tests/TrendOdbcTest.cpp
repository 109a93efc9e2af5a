// The trend history service over ODBC: raw KvTREND00 requests to a running server on a SQLite
// database of 20,000 rows through the SQLite3 ODBC driver.
#include "TrendTestSupport.h"

#include "web/server/gate/WebDataAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

// Times here are doubles counted in days, so one second is 1/86400 and 7200 * Second is two hours.
constexpr double Second = 1.0 / 86400.0;

// Each test gets its own gate and its own database file. The server isn't started here: a test
// first puts its limits or extra tables in place and then calls Gate.Start().
class TrendOdbcTest : public ::testing::Test {
protected:
    // The digest set here is what the plain range test expects back in the reply's head. Counting
    // the rows stops a test at once if the table wasn't filled, since the database's constructor
    // doesn't look at the exit code of sqlite3.
    void SetUp() override {
        Gate.Config.ReadDigest = PasswordDigest("reader");
        ASSERT_EQ(Db.CountRows(), TTrendDatabase::Rows);
    }
    // Posts the body and parses the answer. A reply that can't be parsed fails the test but
    // doesn't end it, so callers check Series.size() before they index.
    TTrendReply Ask(const std::string &body, const std::string &path = "trend/KvTREND00") {
        TTrendReply reply;
        std::string http = PostTrend(Gate, path, body);
        EXPECT_TRUE(ParseTrendReply(http, reply)) << http.substr(0, 200);
        return reply;
    }
    // The order of these two matters: Db writes its files into Gate's folder and its connect
    // string into Gate.Config, so Gate must be built first and destroyed last.
    TGateFixture Gate;
    TTrendDatabase Db{Gate};
};

// Every second of a series' points is a whole multiple of step seconds.
bool AllOnGrid(const TTrendSeries &s, int step) {
    // Seconds are counted from Base(), which is midnight, and rounded because a time in days
    // doesn't hold whole seconds exactly. An empty series passes too, so the callers also check
    // the number of points.
    return std::all_of(s.begin(), s.end(), [&](const TTrendPoint &p) {
        long seconds = std::lround((p.Time - TTrendDatabase::Base()) * 86400.0);
        return seconds % step == 0;
    });
}

} // namespace

TEST_F(TrendOdbcTest, PlainRangeGivesEveryRowAndTextsInTheStringTable) {
    ASSERT_TRUE(Gate.Start());
    // Rows lie 5 s apart, so 7200 s hold 1440 steps and 1441 rows.
    double from = TTrendDatabase::Base(), to = from + 7200 * Second;
    TTrendReply r = Ask(TTrendRequestBuilder(from, to).Structured("select t,v,s", "trend", "t").Body());
    ASSERT_EQ(r.Status, 200);
    EXPECT_EQ(r.Header.find("Content-Type"), std::string::npos);
    // The line end is part of the search, so a length that merely begins with the right digits
    // doesn't match.
    EXPECT_NE(r.Header.find("Content-Length: " + std::to_string(r.Body.size()) + "\r\n"), std::string::npos);
    EXPECT_EQ(r.Reserved, 0);
    EXPECT_EQ(r.Digest, PasswordDigest("reader"));
    // The first column is the time and gives no series of its own; v and s give one each.
    ASSERT_EQ(r.Series.size(), 2u);
    ASSERT_EQ(r.Series[0].size(), 1441u); // both ends of the range included
    for (int n = 0; n <= 1440; ++n) {
        const TTrendPoint &v = r.Series[0][static_cast<size_t>(n)], &s = r.Series[1][static_cast<size_t>(n)];
        // The tolerance of 1e-9 days is about 0.09 ms, far below the 5 s between rows.
        ASSERT_NEAR(v.Time, TTrendDatabase::Time(n), 1e-9) << n;
        EXPECT_EQ(v.Value, TTrendDatabase::Value(n));
        // A text is sent as its place in the string table, counted from 1, and NULL as 0. Rows 0,
        // 1 and 2 hold ON, OFF and NULL and so give 1, 2 and 0.
        EXPECT_EQ(s.Value, n % 3 == 0 ? 1.0f : n % 3 == 1 ? 2.0f : 0.0f) << n;
    }
    EXPECT_TRUE(r.HasTable);
    // The table lists each text once, in the order the rows first bring it up.
    EXPECT_EQ(r.Texts, (std::vector<std::string>{"ON", "OFF"}));

    // No text met and no query: the body ends after the series.
    TTrendReply none = Ask(TTrendRequestBuilder(from, to).Body());
    // Sixteen bytes are just the head: size, reserved field, digest and a series count of 0.
    EXPECT_EQ(none.Body.size(), 16u);
    EXPECT_FALSE(none.HasTable);
    // Quoted names are accepted as well. With v alone no text is met, so there is no table after
    // the series.
    TTrendReply numbers = Ask(TTrendRequestBuilder(from, to).Structured("select \"t\",\"v\"", "\"trend\"", "t").Body());
    ASSERT_EQ(numbers.Series.size(), 1u);
    EXPECT_EQ(numbers.Series[0].size(), 1441u);
    EXPECT_FALSE(numbers.HasTable);
}

TEST_F(TrendOdbcTest, LongResultsAreReducedToTheMinimumAndMaximumOfEachSlot) {
    ASSERT_TRUE(Gate.Start());
    // 4000 slots of 25 s over 20,000 rows 5 s apart: five rows per slot, none on a slot edge.
    double from = TTrendDatabase::Base() - 2.5 * Second, to = from + 100000 * Second;
    TTrendReply r = Ask(TTrendRequestBuilder(from, to).Structured("select t,v,s", "trend", "t").Body());
    ASSERT_EQ(r.Series.size(), 2u);
    // No value occurs twice in the table, so the minimum and maximum of a slot are always two
    // different rows: 4000 * 2 points.
    ASSERT_EQ(r.Series[0].size(), 8000u);
    EXPECT_LE(r.Series[1].size(), 8002u);
    // Works out the expected pair of each slot from the table's formula. Slot k holds rows 5k to
    // 5k + 4.
    for (int slot = 0; slot < 4000; ++slot) {
        int low = slot * 5, high = slot * 5;
        for (int n = slot * 5; n < slot * 5 + 5; ++n) {
            if (TTrendDatabase::Value(n) < TTrendDatabase::Value(low))
                low = n;
            if (TTrendDatabase::Value(n) > TTrendDatabase::Value(high))
                high = n;
        }
        // The two points are sent in order of time, not of value. In slot 1 the maximum 19584 is
        // row 5 and the minimum 3319 is row 8, so the maximum comes first.
        int first = std::min(low, high), second = std::max(low, high);
        const TTrendPoint &a = r.Series[0][2 * static_cast<size_t>(slot)],
                          &b = r.Series[0][2 * static_cast<size_t>(slot) + 1];
        ASSERT_NEAR(a.Time, TTrendDatabase::Time(first), 1e-9) << slot;
        ASSERT_EQ(a.Value, TTrendDatabase::Value(first)) << slot;
        ASSERT_NEAR(b.Time, TTrendDatabase::Time(second), 1e-9) << slot;
        ASSERT_EQ(b.Value, TTrendDatabase::Value(second)) << slot;
    }
    // Places in the string table must come through the reduction unchanged; a value between them
    // would name no text.
    for (const TTrendPoint &p : r.Series[1])
        EXPECT_TRUE(p.Value == 0 || p.Value == 1 || p.Value == 2);

    // The raw list holds 9999 rows whole; from 10000 rows on the reduced table is sent.
    for (int rows : {9999, 10000}) {
        // Both ends lie on a row and are included, so the range from row 0 to row rows - 1 holds
        // exactly that many rows.
        TTrendReply limit = Ask(TTrendRequestBuilder(TTrendDatabase::Time(0), TTrendDatabase::Time(rows - 1))
                                    .Structured("select t,v", "trend", "t")
                                    .Body());
        ASSERT_EQ(limit.Series.size(), 1u);
        if (rows == 9999)
            EXPECT_EQ(limit.Series[0].size(), 9999u);
        else
            EXPECT_LE(limit.Series[0].size(), 8002u);
    }
}

TEST_F(TrendOdbcTest, ThinnedVariantKeepsRowsOnTheGridOfTheSpan) {
    ASSERT_TRUE(Gate.Start());
    double base = TTrendDatabase::Base();
    // The path is a parameter because the last part of it selects the variant: sKvTREND00 thins,
    // KvTREND00 doesn't. Folders before the name make no difference.
    auto ask = [&](double from, double to, const char *path) {
        return Ask(TTrendRequestBuilder(from, to).Structured("select t,v", "trend", "t").Body(), path);
    };
    // Two days: whole minutes only; 20,000 rows counted, so the reduced table is sent, which holds
    // each kept row (one per 43.2 s slot at most).
    TTrendReply twoDays = ask(base - 2.5 * Second, base - 2.5 * Second + 2, "x/sKvTREND00");
    ASSERT_EQ(twoDays.Series.size(), 1u);
    // The data ends at 99995 s, within the two days. Whole minutes from 0 to 99960 s make 1667
    // rows.
    EXPECT_EQ(twoDays.Series[0].size(), 1667u);
    EXPECT_TRUE(AllOnGrid(twoDays.Series[0], 60));
    // Half a day: every 10 s from the raw list.
    TTrendReply halfDay = ask(base, base + 0.5, "sKvTREND00");
    // Half a day is 43200 s, which gives 4320 steps of 10 s and one more row for the end. That is
    // below 10000, so nothing is reduced.
    EXPECT_EQ(halfDay.Series[0].size(), 4321u);
    EXPECT_TRUE(AllOnGrid(halfDay.Series[0], 10));
    // A span of exactly 1.5 hours is not thinned.
    TTrendReply short_ = ask(base, base + 0.0625, "sKvTREND00");
    // 0.0625 days are 5400 s: 1080 steps of 5 s and 1081 rows, each of them kept.
    EXPECT_EQ(short_.Series[0].size(), 1081u);
    // The same two days without the s: reduced, not thinned.
    TTrendReply plain = ask(base - 2.5 * Second, base - 2.5 * Second + 2, "KvTREND00");
    EXPECT_LE(plain.Series[0].size(), 8002u);
    // More points than there are whole minutes in the data shows that rows off the minute grid
    // were sent.
    EXPECT_GT(plain.Series[0].size(), 1667u);
}

TEST_F(TrendOdbcTest, FreeFormBindsTheRangeNamesAndRunsOnlyOneSelect) {
    ASSERT_TRUE(Gate.Start());
    double from = TTrendDatabase::Base(), to = from + 7200 * Second;
    // Gives the number of points in the first series, or -1 if there is no series or it is empty.
    // The status must be 200 in both cases, so a refused statement shows only as missing data.
    auto count = [&](const std::string &sql) {
        TTrendReply r = Ask(TTrendRequestBuilder(from, to).Free(sql).Body());
        EXPECT_EQ(r.Status, 200) << sql;
        return r.Series.empty() || r.Series[0].empty() ? -1 : static_cast<int>(r.Series[0].size());
    };
    EXPECT_EQ(count("select t, v from trend where t >= :tfrom and t <= :tto order by t"), 1441);
    // The range names are found in any case, in any order and more than once.
    EXPECT_EQ(count("select t, v from trend where t <= :TTO and t >= :TFrom and t <= :tto"), 1441);
    EXPECT_EQ(count("select t, v from trend where t >= :tfrom and t <= :other"), -1); // left unbound
    EXPECT_EQ(count("select t from trend"), -1);                                      // no value column
    EXPECT_EQ(count("delete from trend"), -1);
    // A second statement is refused, and so is a semicolon that stands inside an SQL comment, as
    // in the case after this.
    EXPECT_EQ(count("select t, v from trend; delete from trend"), -1);
    EXPECT_EQ(count("select t, v from trend -- ; delete from trend"), -1);
    // The count is taken from the file by a separate sqlite3 process, so it shows that neither
    // delete took effect, whatever the replies said.
    EXPECT_EQ(Db.CountRows(), TTrendDatabase::Rows);
}

TEST_F(TrendOdbcTest, NamesOfStructuredQueriesMustBeInTheCatalog) {
    ASSERT_TRUE(Gate.Start());
    double from = TTrendDatabase::Base(), to = from + 60 * Second;
    // Each entry spoils one part of an otherwise good query: the table, a column, the time name,
    // an expression in place of a column, and the missing select word.
    struct {
        const char *Select, *Table, *Time;
    } refused[] = {
        {"select t,v", "trend where 1 = 1; drop table trend", "t"},
        {"select t,nosuch", "trend", "t"},
        {"select t,v", "trend", "t) or (1 = 1"},
        {"select t,(select count(*) from trend)", "trend", "t"},
        {"t,v", "trend", "t"},
    };
    for (const auto &q : refused) {
        TTrendReply r = Ask(TTrendRequestBuilder(from, to).Structured(q.Select, q.Table, q.Time).Body());
        EXPECT_EQ(r.Status, 200);
        // Holds for a reply without any series as well as for one whose series are all empty.
        EXPECT_TRUE(std::all_of(r.Series.begin(), r.Series.end(), [](const TTrendSeries &s) { return s.empty(); }))
            << q.Select << " " << q.Table << " " << q.Time;
    }
    // A refused or failing record gives empty series for its pens, so that the series of the
    // others stay on their own pens.
    TTrendReply mixed = Ask(TTrendRequestBuilder(from, to)
                                .Structured("select t,nosuch", "trend", "t")
                                .Free("select t, v, v from missing where t >= :tfrom")
                                .Structured("select T,V", "TREND", "T")
                                .Body());
    ASSERT_EQ(mixed.Series.size(), 4u);
    EXPECT_TRUE(mixed.Series[0].empty() && mixed.Series[1].empty() && mixed.Series[2].empty());
    EXPECT_EQ(mixed.Series[3].size(), 13u);
    EXPECT_EQ(Db.CountRows(), TTrendDatabase::Rows);
}

TEST_F(TrendOdbcTest, BadRequestsGetAnErrorStatus) {
    ASSERT_TRUE(Gate.Start());
    std::string good = TTrendRequestBuilder(1, 2).Structured("select t,v", "trend", "t").Body();
    // Swaps only the leading total, so the rest of the body stays well formed.
    auto withTotal = [&](int32_t total) { return LE32(total) + good.substr(4); };
    std::string longLabel = TTrendRequestBuilder(1, 2, std::string(1024, 'x')).Body();
    std::string longTable = TTrendRequestBuilder(1, 2).Structured("select t,v", std::string(1024, 't'), "t").Body();
    // The total of 12 is right for these 12 bytes, which leaves the negative label length as the
    // only error.
    std::string negativeLabel = LE32(12) + LE32(-5) + std::string(4, '\0');
    std::string hugeCount = TTrendRequestBuilder(1, 2).Body();
    // Without records the count is the last field. It now promises a million records with no bytes
    // behind it, while the total still fits.
    hugeCount.replace(hugeCount.size() - 4, 4, LE32(1000000));
    // Cutting 3 bytes takes the final "t" and half of the length before it. The total is then
    // corrected, so that the request fails on the record and not on its size.
    std::string shortRecord = good.substr(0, good.size() - 3);
    shortRecord.replace(0, 4, LE32(static_cast<int32_t>(shortRecord.size())));
    // The last body, a single byte, is too short even for the total.
    for (const std::string &body : {withTotal(static_cast<int32_t>(good.size()) + 1), withTotal(-1), longLabel,
                                    longTable, negativeLabel, hugeCount, shortRecord, std::string("\x01")}) {
        std::string http = PostTrend(Gate, "KvTREND00", body);
        EXPECT_EQ(http.substr(0, 12), "HTTP/1.0 400") << http;
    }
    EXPECT_EQ(Ask(good).Status, 200); // the server is unharmed
    // Texts of 1023 bytes, the limit, are taken.
    EXPECT_EQ(
        Ask(TTrendRequestBuilder(1, 2, std::string(1023, 'x')).Structured("select t,v", "trend", "t").Body()).Status,
        200);

    // Has the same connect string but leaves DatabaseAllowed unset, so a configured database alone
    // isn't enough to be served.
    TGateFixture closed;
    closed.Config.ConnectString = Gate.Config.ConnectString;
    ASSERT_TRUE(closed.Start());
    EXPECT_EQ(PostTrend(closed, "KvTREND00", good).substr(0, 12), "HTTP/1.0 403");
}

TEST_F(TrendOdbcTest, TheTimerClosesTheIdleDatabase) {
    // The limit has to be set before the start, and this test sends no request while it waits: the
    // closing must come from the server itself.
    Gate.Config.Disconnect2 = 1;
    ASSERT_TRUE(Gate.Start());
    std::string body = TTrendRequestBuilder(TTrendDatabase::Base(), TTrendDatabase::Base() + 60 * Second)
                           .Structured("select t,v", "trend", "t")
                           .Body();
    // With at(), a reply without series fails this test by an exception instead of reading past
    // the end.
    EXPECT_EQ(Ask(body).Series.at(0).size(), 13u);
    EXPECT_TRUE(Gate.Server->DataAccess().Open());
    EXPECT_TRUE(WaitUntil([&] { return !Gate.Server->DataAccess().Open(); }, 5000));
    EXPECT_EQ(Ask(body).Series.at(0).size(), 13u); // reopened on the next use
    EXPECT_TRUE(Gate.Server->DataAccess().Open());
}

TEST_F(TrendOdbcTest, WithoutTheTimerTheIdleDatabaseClosesAtTheNextRequest) {
    // Sets Disconnect, not Disconnect2 as in the test before; with this one the passing of time
    // alone closes nothing.
    Gate.Config.Disconnect = 1;
    ASSERT_TRUE(Gate.Start());
    std::string body = TTrendRequestBuilder(TTrendDatabase::Base(), TTrendDatabase::Base() + 60 * Second)
                           .Structured("select t,v", "trend", "t")
                           .Body();
    EXPECT_EQ(Ask(body).Series.at(0).size(), 13u);
    // Past the limit and two timer ticks: still open, as only the next use checks.
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    EXPECT_TRUE(Gate.Server->DataAccess().Open());
    // This request comes after the limit has passed and must still bring all 13 rows.
    EXPECT_EQ(Ask(body).Series.at(0).size(), 13u);
}

// A database that does not open is said with a status, not sent as a range without data.
TEST(TrendOdbc, AFailedConnectionIsSaid) {
    TGateFixture gate;
    gate.Config.ConnectString = "DSN=KvNoSuchSource;";
    // Without this the answer would be 403 before any connection is tried.
    gate.Config.DatabaseAllowed = true;
    ASSERT_TRUE(gate.Start());
    EXPECT_EQ(PostTrend(gate, "KvTREND00", TTrendRequestBuilder(1, 2).Structured("select t,v", "trend", "t").Body()),
              "HTTP/1.0 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n");
    EXPECT_FALSE(gate.Server->DataAccess().Open());
    // The client only learns the status; the log must name the failed opening. One matching line
    // among any others is enough.
    bool logged = false;
    for (const TLogLine &line : gate.Logs())
        logged = logged || line.Text == "DBOpen Faild";
    EXPECT_TRUE(logged);
}

// Makes 200 rows one second apart. Row 100 holds 100 letters, row 150 an x and 21 three-byte
// characters, and the others "short" with two trailing blanks.
TEST_F(TrendOdbcTest, TextsLongerThanTheFetchBufferAreCutAndTheRowsGoOn) {
    std::string output;
    ASSERT_EQ(RunProgram({"sqlite3", Db.File,
                          "create table pens(t TIMESTAMP, s VARCHAR(200));"
                          "with recursive n(i) as (select 0 union all select i + 1 from n where i < 199) "
                          "insert into pens select strftime('%Y-%m-%d %H:%M:%f', '2026-12-19 00:00:00', '+' || i || "
                          "' seconds'), case i when 100 then printf('%.100c', 'L') when 150 then 'x' || "
                          "replace(printf('%.21c', '_'), '_', '温') else 'short  ' end from n;"},
                         &output),
              0);
    ASSERT_TRUE(Gate.Start());
    TTrendReply r = Ask(TTrendRequestBuilder(TTrendDatabase::Base(), TTrendDatabase::Base() + 300 * Second)
                            .Structured("select t,s", "pens", "t")
                            .Body());
    ASSERT_EQ(r.Series.size(), 1u);
    // All 200 rows arrive, so a cut text in row 100 or 150 doesn't end the reading.
    EXPECT_EQ(r.Series[0].size(), 200u);
    // The cut falls between characters: 64 bytes of "x" and 21 three-byte characters keep 20.
    std::string kept = "x";
    for (int i = 0; i < 20; ++i)
        kept += "温";
    // The blanks after "short" are gone, and 63 bytes is the most that is kept. Twenty characters
    // and the x make 61 bytes; one more would make 64.
    EXPECT_EQ(r.Texts, (std::vector<std::string>{"short", std::string(63, 'L'), kept}));
}

// Times kept without a fraction and with ".000" at both ends of the range: both forms of each end
// are read, and a range that ends before its last second reads neither of that second's.
TEST_F(TrendOdbcTest, BothFormsOfAStampAtTheRangesEndsAreRead) {
    // SQLite compares these stamps as text, where "00:00:00" sorts before "00:00:00.000". One
    // plain bound could therefore lose one form of an end. Rows 1 and 6 lie a second outside the
    // range, and each row has its own value to tell it by.
    ASSERT_EQ(RunProgram({"sqlite3", Db.File,
                          "create table edge(t TIMESTAMP, v REAL);"
                          "insert into edge values ('2026-12-18 23:59:59', 1), ('2026-12-19 00:00:00', 2), "
                          "('2026-12-19 00:00:00.000', 3), ('2026-12-19 01:00:00', 4), "
                          "('2026-12-19 01:00:00.000', 5), ('2026-12-19 01:00:01', 6);"}),
              0);
    ASSERT_TRUE(Gate.Start());
    const double from = TTrendDatabase::Base(), to = from + 3600 * Second;
    auto values = [&](const TTrendRequestBuilder &request) {
        TTrendReply r = Ask(request.Body());
        EXPECT_EQ(r.Status, 200);
        std::vector<float> out;
        for (const TTrendPoint &p : r.Series.empty() ? TTrendSeries() : r.Series[0])
            out.push_back(p.Value);
        // Sorted because the free query has no order by, and two forms of one stamp have no fixed
        // order between them.
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(values(TTrendRequestBuilder(from, to).Structured("select t,v", "edge", "t")),
              (std::vector<float>{2, 3, 4, 5}));
    // With "<" on the end, both forms of 01:00:00 must stay out, while ">=" still takes both forms
    // of the start.
    EXPECT_EQ(values(TTrendRequestBuilder(from, to).Free("select t, v from edge where t >= :tfrom and t < :tto")),
              (std::vector<float>{2, 3}));
}
