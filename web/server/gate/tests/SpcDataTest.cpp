// The SPC data service and the envelope of both data services: raw VuRIZIRIZ and KvDATA000
// requests to a running server on a SQLite database through the SQLite3 ODBC driver, with the
// sums and groups checked against what the sqlite3 shell reads from the same file.
#include "DataTestSupport.h"

#include "web/server/gate/DataStatement.h"

#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

// Date values here count days, so a second is 1/86400 and Base() + 60 * Second is one minute past
// midnight.
constexpr double Second = 1.0 / 86400.0;

// Midnight of the day on which the times in table g fall. The SQL texts spell the same date by
// hand, so a change here has to be made in SetUp() and in the tests' statements too.
double Base() {
    return EncodeDate(2026, 12, 19);
}

// googletest builds a new fixture object, and with it a new server and database helper, for each
// test. SetUp() relies on a database without tables k, n and g, as its create statements make no
// allowance for existing ones.
class SpcDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        Gate.Config.ReadDigest = PasswordDigest("reader");
        // Times carry milliseconds, as the driver writes bound timestamps, so that text
        // comparison includes both ends of a range.
        Db.Sqlite("create table k(key TEXT, a REAL, b REAL);"
                  "insert into k values ('A', 1.5, 10), ('B', 2, 20), ('A', 3, 30);"
                  "create table n(key TEXT, v REAL);"
                  "insert into n values ('', 1), (NULL, 2), ('C', NULL), ('C', 4);"
                  "create table g(t TIMESTAMP, x REAL, y REAL);"
                  "insert into g values ('2026-12-19 00:00:10.000', 1, 2), ('2026-12-19 00:00:20.000', 5, 6),"
                  "('2026-12-19 00:00:10.000', 3, 4), (NULL, 7, 8), ('2026-12-19 00:00:30.000', NULL, 9),"
                  "('2026-12-19 00:05:00.000', 11, 12);");
        // A fatal failure in SetUp() keeps googletest from running the test body, so no request
        // goes to a server that did not start.
        ASSERT_TRUE(Gate.Start());
    }
    // The request carries the range 00:00:00 to 00:01:00, which a statement uses through :tfrom
    // and :tto. In table g the rows at 10, 20 and 30 seconds lie inside it and the one at 00:05:00
    // outside; a statement that names neither parameter reads them all.
    TDataReply Ask(int32_t kind, const std::string &text, const std::string &path = "spc/VuRIZIRIZ") {
        return PostData(Gate, path, DataRequestBody(kind, text, Base(), Base() + 60 * Second));
    }
    // For the key kinds 0, 1 and 3: kind 0 has one sum per record, the others two, and the parser
    // must be told which. The checks are EXPECT because googletest's ASSERT macros need a function
    // returning void, so after a failure the caller still gets whatever was parsed.
    std::vector<TKeySum> Keys(int32_t kind, const std::string &text) {
        TDataReply reply = Ask(kind, text);
        std::vector<TKeySum> records;
        EXPECT_EQ(reply.Status, 200) << text;
        EXPECT_TRUE(ParseKeyRecords(reply.Data, kind != 0, records)) << text;
        return records;
    }
    bool Logged(const std::string &prefix) {
        // A line shorter than the prefix is compared with the characters it has and comes out
        // unequal, without an exception.
        for (const TLogLine &line : Gate.Logs())
            if (line.Text.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }
    TGateFixture Gate;
    // Built from Gate, so it must stay declared after it: members are constructed in declaration
    // order and destroyed in reverse.
    TDataDatabase Db{Gate};
};

// Writes records the way the sqlite3 shell prints rows by default, with fields parted by "|" and a
// newline after each, so that the result can be compared directly with Db.Sqlite(). Key A with the
// sum 4.5 becomes "A|4.5\n".
std::string Render(const std::vector<TKeySum> &records, bool pairs) {
    std::string out;
    for (const TKeySum &r : records) {
        // Holds the numbers alone: "%.15g" gives at most 22 characters, so two of them with their
        // separators fit easily. The key is joined as a string and may be of any length.
        char line[128];
        if (pairs)
            std::snprintf(line, sizeof line, "|%.15g|%.15g\n", r.Sum1, r.Sum2);
        else
            std::snprintf(line, sizeof line, "|%.15g\n", r.Sum1);
        out += r.Key + line;
    }
    return out;
}

} // namespace

TEST_F(SpcDataTest, KeySumsMergeRowsByKeyInOrderOfFirstAppearance) {
    TDataReply reply = Ask(0, "select key, a from k");
    ASSERT_EQ(reply.Status, 200);
    EXPECT_NE(reply.Header.find("\r\nContent-Type: application/octet-stream\r\n"), std::string::npos);
    // Both Content-Length and the reply's own Size count the 12 bytes that stand ahead of the
    // data.
    EXPECT_NE(reply.Header.find("Content-Length: " + std::to_string(12 + reply.Data.size()) + "\r\n"),
              std::string::npos);
    EXPECT_EQ(reply.Size, static_cast<int32_t>(12 + reply.Data.size()));
    EXPECT_EQ(reply.Flag, 0);
    EXPECT_EQ(reply.Digest, PasswordDigest("reader"));
    std::vector<TKeySum> records;
    ASSERT_TRUE(ParseKeyRecords(reply.Data, false, records));
    // A has 1.5 + 3 = 4.5 and comes first because its first row precedes B's. The literal fixes
    // the result; the shell query then confirms it independently, with min(rowid) giving the order
    // of first appearance that "group by" alone does not promise.
    EXPECT_EQ(Render(records, false), "A|4.5\nB|2\n");
    EXPECT_EQ(Render(records, false),
              Db.Sqlite("select key, printf('%.15g', sum(a)) from k group by key order by min(rowid);"));
    // Kind 1 sums both columns per key; kind 3 keeps every row, keys repeated.
    EXPECT_EQ(Render(Keys(1, "select key, a, b from k"), true),
              Db.Sqlite("select key, printf('%.15g|%.15g', sum(a), sum(b)) from k group by key order by min(rowid);"));
    EXPECT_EQ(Render(Keys(3, "select key, a, b from k"), true), "A|1.5|10\nB|2|20\nA|3|30\n");
}

TEST_F(SpcDataTest, EachKindLogsItsActivityLineInTheUisLanguage) {
    // English here, as the test environment's UI is; kinds 1 and 3 share their line.
    for (int32_t kind = 0; kind <= 3; ++kind)
        EXPECT_EQ(Ask(kind, kind == 2 ? "select t, x from g" : "select key, a, b from k").Status, 200) << kind;
    // Comparing the whole map also catches surplus lines: four requests must leave exactly four,
    // two of them under "(KFF)". The blank that ends the other two texts is part of what is
    // compared.
    std::map<std::string, int> seen;
    for (const TLogLine &line : Gate.Logs())
        if (line.Text.compare(0, 9, "SPC Data ") == 0)
            ++seen[line.Text];
    EXPECT_EQ(seen, (std::map<std::string, int>{{"SPC Data (KF) ", 1}, {"SPC Data (KFF)", 2}, {"SPC Data (DFn) ", 1}}));
}

TEST_F(SpcDataTest, TwoColumnsOfAPairKindSumUnderTheEmptyKey) {
    TDataReply reply = Ask(1, "select a, b from k");
    ASSERT_EQ(reply.Status, 200);
    // One record: L = 1 and the empty key's NUL, then the two sums.
    double sums[2] = {6.5, 60};
    // The first word is the number of records, the second the key length. The sums, 1.5 + 2 + 3
    // and 10 + 20 + 30, are exact in binary, so comparing their raw bytes is sound.
    EXPECT_EQ(reply.Data, LE32(1) + LE32(1) + std::string(1, '\0') + std::string(reinterpret_cast<char *>(sums), 16));
    EXPECT_EQ(Render(Keys(3, "select a, b from k"), true), "|1.5|10\n|2|20\n|3|30\n");
}

// NULL and '' are different keys. With three columns the row ('', 1) counts but (NULL, 2) still
// does not; if the two were merged, the empty key would show 3 instead of 1.
TEST_F(SpcDataTest, NullKeysAndValuesSkipRowsAndEmptyKeysCountOnlyBesideMoreColumns) {
    // Two columns: '' and NULL keys and the NULL value are skipped.
    EXPECT_EQ(Render(Keys(0, "select key, v from n"), false), "C|4\n");
    // Three columns: the empty key is a key of its own.
    EXPECT_EQ(Render(Keys(0, "select key, v, 0 from n"), false), "|1\nC|4\n");
    EXPECT_EQ(Render(Keys(1, "select key, v, v from n"), true), "|1|1\nC|4|4\n");
    // No rows: count 0.
    EXPECT_EQ(Ask(0, "select key, v from n where 1 = 0").Data, LE32(0));
}

// The statement sorts by descending time, yet the groups must come back ascending, so the order
// cannot stem from the query. In range are 1, 2, 3, 4 at 10 s, 5 and 6 at 20 s and 9 at 30 s:
// seven values, with the NULL x at 30 s left out.
TEST_F(SpcDataTest, TimeGroupsHoldTheValuesOfEqualTimesInAscendingTime) {
    TDataReply reply = Ask(2, "select t, x, y from g where t >= :tfrom and t <= :tto order by t desc");
    ASSERT_EQ(reply.Status, 200);
    int32_t values = 0;
    std::vector<TTimeGroup> groups;
    ASSERT_TRUE(ParseTimeGroups(reply.Data, values, groups));
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(values, 7);
    std::string ours;
    for (TTimeGroup &g : groups) {
        // The order of values inside a group is not under test, so they are sorted to match the
        // shell's "order by t, v".
        std::sort(g.Values.begin(), g.Values.end());
        for (double v : g.Values) {
            char line[64];
            // Seconds are not exact as fractions of a day, so the offset is rounded; the first
            // line reads "10|1".
            std::snprintf(line, sizeof line, "%ld|%g\n", std::lround((g.Time - Base()) * 86400), v);
            ours += line;
        }
    }
    EXPECT_EQ(ours, Db.Sqlite("select strftime('%s', t) - strftime('%s', '2026-12-19'), printf('%g', v) from "
                              "(select t, x as v from g union all select t, y from g) "
                              "where t is not null and v is not null and t >= '2026-12-19 00:00:00.000' and "
                              "t <= '2026-12-19 00:01:00.000' order by t, v;"));
    EXPECT_EQ(groups[0].Values.size(), 4u);
    EXPECT_EQ(groups[1].Values.size(), 2u);
    // An empty kind 2 reply has two zero counts, for values and groups, where the key kinds have
    // one.
    EXPECT_EQ(Ask(2, "select t, x from g where 1 = 0").Data, LE32(0) + LE32(0));
}

// The 35000 rows carry two values each, 70000 in all. The limit is reached with row 29999, as
// 30000 * 2 = 60000.
TEST_F(SpcDataTest, TimeGroupsStopAtSixtyThousandValues) {
    Db.Sqlite(
        "create table w(t TIMESTAMP, x REAL, y REAL);"
        "with recursive q(i) as (select 0 union all select i + 1 from q where i < 34999) "
        "insert into w select strftime('%Y-%m-%d %H:%M:%f', '2026-12-19', '+' || i || ' seconds'), i, -i from q;");
    // The second statement shows that the limit covers the whole request: rows from g would push
    // the count past 60000 if each statement had its own.
    TDataReply reply = Ask(2, "select t, x, y from w order by t\n---\nselect t, x from g");
    int32_t values = 0;
    std::vector<TTimeGroup> groups;
    ASSERT_TRUE(ParseTimeGroups(reply.Data, values, groups));
    EXPECT_EQ(values, 60000);
    ASSERT_EQ(groups.size(), 30000u);
    // The tolerance of 1e-9 days is under 0.1 ms, far below the one-second step between rows.
    EXPECT_NEAR(groups.back().Time, Base() + 29999 * Second, 1e-9);
    EXPECT_EQ(groups.back().Values, (std::vector<double>{29999, -29999}));
}

TEST_F(SpcDataTest, StatementsSeparatedByLinesOfThreeHyphensAllRun) {
    EXPECT_EQ(Render(Keys(0, "select key, a from k where key = 'A'\r\n---\r\nselect key, b from k\r\n"), false),
              "A|44.5\nB|20\n");
    EXPECT_EQ(Render(Keys(0, "\nselect key, a from k\n---\n\n---\nselect key, a from k where key = 'B'\n---"), false),
              "A|4.5\nB|4\n");
    TDataReply groups = Ask(2, "select t, x from g\r\n---\r\nselect t, y from g where t < :tto");
    int32_t values = 0;
    std::vector<TTimeGroup> parsed;
    ASSERT_TRUE(ParseTimeGroups(groups.Data, values, parsed));
    // The first statement has no range and gives x = 1, 5, 3 and 11; the second gives y = 2, 6, 4
    // and 9. Rows with a NULL time or value add nothing.
    EXPECT_EQ(values, 4 + 4);
}

// Folders ahead of the last path part make no difference to the flag, and kind 4 gets a reply with
// the flag as well.
TEST_F(SpcDataTest, TheFlagWordFollowsThePathWhateverTheKind) {
    for (int32_t kind = 0; kind <= 4; ++kind) {
        std::string text = kind == 2 ? "select t, x from g" : "select key, a, b from k";
        EXPECT_EQ(Ask(kind, text, "KvDATA000").Flag, 1) << kind;
        EXPECT_EQ(Ask(kind, text, "a/b/KvDATA000").Flag, 1) << kind;
        EXPECT_EQ(Ask(kind, text, "VuRIZIRIZ").Flag, 0) << kind;
    }
}

TEST_F(SpcDataTest, KeysKeepTheEncodingTheClientChose) {
    Db.Sqlite("create table j(key TEXT, v REAL); insert into j values ('ポンプ', 2), ('弁', 3);");
    // ANSI clients write and read Shift_JIS; a UTF8:: text is UTF-8 both ways.
    std::vector<TKeySum> ansi = Keys(0, Utf8ToAnsi("select key, v from j where key = 'ポンプ'"));
    // A single record also proves that the condition on the key matched, so the statement was
    // converted on its way in, not just the key on its way out.
    ASSERT_EQ(ansi.size(), 1u);
    EXPECT_EQ(ansi[0].Key, Utf8ToAnsi("ポンプ"));
    std::vector<TKeySum> utf8 = Keys(0, "UTF8::select key, v from j where key = 'ポンプ'");
    ASSERT_EQ(utf8.size(), 1u);
    EXPECT_EQ(utf8[0].Key, "ポンプ");
    // Keys beyond 1023 bytes lose the excess, UTF-8 ones at a character boundary.
    std::vector<TKeySum> longKeys =
        Keys(0, "UTF8::select printf('%.1100c', 'k'), 1 union all select printf('%.1021c', 'x') || 'ポンプ', 2");
    ASSERT_EQ(longKeys.size(), 2u);
    EXPECT_EQ(longKeys[0].Key, std::string(1023, 'k'));
    // After 1021 bytes there is room for two more, but each of the added characters takes three in
    // UTF-8, so none is kept.
    EXPECT_EQ(longKeys[1].Key, std::string(1021, 'x'));
    // Kind 2 knows no marker: the text is taken as it is, which is no SELECT.
    EXPECT_TRUE(Ask(2, "UTF8::select t, x from g").Closed);
}

TEST_F(SpcDataTest, FailuresCloseTheConnectionWithoutAReply) {
    std::string many;
    for (int i = 0; i < 65; ++i)
        many += "select key, a from k\n---\n";
    struct {
        int32_t Kind;
        std::string Text;
    } cases[] = {
        {0, "select key, nosuch from k"},
        {0, "select key from k"}, // no value column to read
        {0, "delete from k"},
        {1, "select key, a, b from k; delete from k"},
        {3, "select key, a, b from k -- ; delete from k"},
        {2, "update k set a = 0"},
        {4, "drop table k"},
        {0, "select key, a from k\n---\ninsert into k values ('Z', 1, 1)"},
        {5, "select key, a from k"},
        {-1, "select key, a from k"},
        {0, many},
        {0, "select key, a from k where a > :tfrom and key = :" + std::string(1100, 'x')},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(Ask(c.Kind, c.Text).Closed) << c.Kind << " " << c.Text.substr(0, 60);
    // Three rows and 1.5 + 2 + 3 = 6.5 mean that no delete, update, drop or insert took effect,
    // even the insert that followed a valid SELECT in the same text.
    EXPECT_EQ(Db.Sqlite("select count(*), sum(a) from k;"), "3|6.5\n");
    EXPECT_TRUE(Logged("error NotSelect::delete from k"));
    EXPECT_TRUE(Logged("error more than 64 statements"));
    // 64 statements are still taken.
    std::string sixtyFour;
    for (int i = 0; i < 64; ++i)
        sixtyFour += "select key, a from k\n---\n";
    // The same rows are summed 64 times: 64 * 4.5 = 288 and 64 * 2 = 128.
    EXPECT_EQ(Render(Keys(0, sixtyFour), false), "A|288\nB|128\n");
}

TEST_F(SpcDataTest, BadBodiesGetAnErrorStatusAndTheServerGoesOn) {
    // In the body the total length is at byte 0, the text length at byte 32 and the text starts at
    // byte 36; the edits below rely on these offsets.
    std::string good = DataRequestBody(0, "select key, a from k");
    auto withTotal = [&](int32_t total) { return LE32(total) + good.substr(4); };
    std::string negativeText = good;
    negativeText.replace(32, 4, LE32(-2));
    std::string longText = good;
    longText.replace(32, 4, LE32(static_cast<int32_t>(good.size())));
    // The totals are one byte too many, one less than the 36 bytes ahead of the text, and
    // negative. The text lengths are negative and 36 bytes beyond the end; the last two bodies
    // stop before the text.
    for (const std::string &body : {withTotal(static_cast<int32_t>(good.size()) + 1), withTotal(35), withTotal(-1),
                                    negativeText, longText, good.substr(0, 20), std::string("\x01")}) {
        TDataReply reply = PostData(Gate, "VuRIZIRIZ", body);
        EXPECT_EQ(reply.Status, 400) << reply.Header;
    }
    // A text without its NUL is read to the end of its length.
    std::string unterminated = DataRequestBody(0, "select key, a from k");
    // Without the NUL the body is one byte shorter, so both lengths are written anew. The old
    // total would be one too many, which is a case refused above.
    unterminated.pop_back();
    unterminated.replace(0, 4, LE32(static_cast<int32_t>(unterminated.size())));
    unterminated.replace(32, 4, LE32(static_cast<int32_t>(unterminated.size() - 36)));
    std::vector<TKeySum> records;
    ASSERT_TRUE(ParseKeyRecords(PostData(Gate, "VuRIZIRIZ", unterminated).Data, false, records));
    EXPECT_EQ(Render(records, false), "A|4.5\nB|2\n");

    // This server gets nothing but the connection string, and the same good body is answered with
    // 403 instead of a closed connection.
    TGateFixture closed;
    closed.Config.ConnectString = Gate.Config.ConnectString;
    ASSERT_TRUE(closed.Start());
    EXPECT_EQ(PostData(closed, "KvDATA000", good).Status, 403);
}

TEST(SpcData, WithoutADatabaseConnectionEveryKindCloses) {
    TGateFixture gate;
    gate.Config.ConnectString = "DSN=KvNoSuchSource;";
    // With the database allowed, the request gets as far as opening the connection, and it is that
    // step which has to fail.
    gate.Config.DatabaseAllowed = true;
    ASSERT_TRUE(gate.Start());
    for (int32_t kind = 0; kind <= 4; ++kind)
        EXPECT_TRUE(PostData(gate, "VuRIZIRIZ", DataRequestBody(kind, "select 1, 2")).Closed) << kind;
    bool logged = false;
    for (const TLogLine &line : gate.Logs())
        logged = logged || line.Text == "DBOpen Faild";
    EXPECT_TRUE(logged);
}

// Calls the splitter directly, without a server. CR and LF each become a blank, so "\r\n from"
// yields three blanks, and the ends are trimmed. Three hyphens split in the middle of a line too,
// and the character after them is dropped, as the x in "---x" shows.
TEST(SpcData, StatementTextsSplitAtLinesOfThreeHyphens) {
    struct {
        std::string Text;
        std::vector<std::string> Statements;
    } cases[] = {
        {"select 1", {"select 1"}},
        {"  select 1\r\n from t  ", {"select 1   from t"}},
        {"select 1\r\n---\r\nselect 2", {"select 1", "select 2"}},
        {"select 1\n---\nselect 2\n---\n", {"select 1", "select 2"}},
        {"select 1---", {"select 1"}},
        {"select 1---x", {"select 1"}},
        {"select 1---xselect 2", {"select 1", "select 2"}},
        {"---\n---\n", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitDataStatements(c.Text), c.Statements) << c.Text;
}
