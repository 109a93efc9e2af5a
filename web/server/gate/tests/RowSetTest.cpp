// Row sets of the data-row service: raw KvDATA000 requests of kind 4 to a running server, over
// SQLite through the SQLite3 ODBC driver and through the remote SQLite stand-in as the back end,
// with the rows checked against what the sqlite3 shell reads from the same file.
#include "DataTestSupport.h"
#include "TrendTestSupport.h"

#include "web/server/gate/RowSetProducers.h"
#include "web/server/gate/WebDataAccess.h"

#include "outside/sqliteserver/SqliteServer.h"
#include "shared/remote/sql/WebDB.h"
#include "platform/registry/Registry.h"
#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr double Second = 1.0 / 86400.0;

double Base() {
    return EncodeDate(2026, 12, 19);
}

TRowSet AskRows(const TGateFixture &gate, const std::string &text, double from = 0, double to = 0) {
    TDataReply reply = PostData(gate, "rows/KvDATA000", DataRequestBody(4, text, from, to));
    TRowSet rowSet;
    EXPECT_EQ(reply.Status, 200) << text;
    EXPECT_EQ(reply.Flag, 1);
    EXPECT_EQ(reply.Size, static_cast<int32_t>(12 + reply.Data.size()));
    EXPECT_TRUE(ParseRowSet(reply.Data, rowSet)) << text;
    return rowSet;
}

bool Logged(TGateFixture &gate, const std::string &text) {
    for (const TLogLine &line : gate.Logs())
        if (line.Text == text)
            return true;
    return false;
}

class RowSetOdbcTest : public ::testing::Test {
protected:
    void SetUp() override {
        Db.Sqlite("create table r(n NUMERIC, i INTEGER, d REAL, s VARCHAR(300), c CHAR(10), t TIMESTAMP, b BLOB);"
                  "insert into r values (12.5, 3, 0.25, printf('%.300c', 'x'), 'ab        ',"
                  " '2026-12-19 10:20:30.000', x'0102'), (NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
                  " (-1, 2, 3, '', 'cd', '2026-12-20 00:00:00.000', NULL);");
        ASSERT_TRUE(Gate.Start());
    }
    TRowSet Ask(const std::string &text, double from = 0, double to = 0) { return AskRows(Gate, text, from, to); }
    TGateFixture Gate;
    TDataDatabase Db{Gate};
};

} // namespace

// The controls' own database client in a browser page (KvDATA000; VuRIZIRIZ of the SPC charts)
// against the running server: the statement it really sends gets the rows the database holds.
TEST_F(RowSetOdbcTest, TheControlsWebDatabaseClientReadsTheRows) {
    for (const char *service : {"KvDATA000", "VuRIZIRIZ"}) {
        SCOPED_TRACE(service);
        TWebDB db;
        db.fServiceName = service;
        db.Connect("http://127.0.0.1:" + std::to_string(Gate.Port()) + "/");
        ASSERT_EQ(db.Exec("select i, c from r where i is not null order by rowid", 0), -1);
        EXPECT_EQ(db.FieldCount(), 2);
        EXPECT_EQ(db.RecordCount(), 2);
        ASSERT_EQ(db.FetchNext(), 0);
        EXPECT_EQ(db.FieldString(0), "3");
        EXPECT_EQ(db.FieldString(1), "ab        ");
        ASSERT_EQ(db.FetchNext(), 0);
        EXPECT_EQ(db.FieldString(0), "2");
        EXPECT_EQ(db.FieldString(1), "cd");
        EXPECT_NE(db.FetchNext(), 0);
        // A statement the database refuses is an error with its reason, never an empty result.
        EXPECT_THROW(db.Exec("select nothing from nowhere", 0), ESQLerror);
    }
}

TEST_F(RowSetOdbcTest, FieldsAreTypedByTheColumnDescriptions) {
    TRowSet r = Ask("select n, i, d, s, c, t, b from r order by rowid");
    ASSERT_EQ(r.Columns, 7);
    ASSERT_EQ(r.Rows.size(), 3u);
    const auto &first = r.Rows[0];
    EXPECT_EQ(first[0].Kind, 0);
    EXPECT_EQ(first[0].Number, 12.5);
    EXPECT_EQ(first[1].Kind, 0);
    EXPECT_EQ(first[1].Number, 3);
    EXPECT_EQ(first[2].Number, 0.25);
    // 300 characters are cut to 200: first byte 216.
    EXPECT_EQ(first[3].Kind, 216);
    EXPECT_EQ(first[3].Text, std::string(200, 'x'));
    // In ANSI text the padding of a short text stays.
    EXPECT_EQ(first[4].Text, "ab        ");
    EXPECT_EQ(first[5].Kind, 1);
    EXPECT_NEAR(first[5].Number, Base() + (10 * 3600 + 20 * 60 + 30) * Second, 1e-9);
    EXPECT_EQ(first[6].Kind, 2); // a blob column is not sent
    for (const TRowField &f : r.Rows[1])
        EXPECT_EQ(f.Kind, 2);
    EXPECT_EQ(r.Rows[2][3].Kind, 2); // empty text
    EXPECT_EQ(r.Rows[2][4].Text, "cd");

    // UTF-8 texts lose their trailing blanks.
    TRowSet utf8 = Ask("UTF8::select c, s from r order by rowid");
    EXPECT_EQ(utf8.Rows[0][0].Text, "ab");
    EXPECT_EQ(utf8.Rows[0][1].Text.size(), 239u);
    EXPECT_EQ(utf8.Rows[2][0].Text, "cd");
}

// ANSI texts: blanks stay up to 16 bytes, a text of 240 bytes or more (after its blanks) is cut to 200.
TEST_F(RowSetOdbcTest, AnsiTextsAtTheirBlankAndCutLimits) {
    Db.Sqlite("create table l(n INTEGER, s VARCHAR(300));"
              "insert into l values (1, 'abc' || printf('%.13c', ' ')), (2, 'abc' || printf('%.14c', ' ')),"
              " (3, printf('%.239c', 'x')), (4, printf('%.240c', 'x')), (5, printf('%.239c', 'x') || ' ');");
    const std::string blanks13(13, ' ');
    const std::vector<std::string> expected = {"abc" + blanks13, "abc", std::string(239, 'x'), std::string(200, 'x'),
                                               std::string(239, 'x')};
    TRowSet r = Ask("select s from l order by n");
    ASSERT_EQ(r.Rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.Rows[i][0].Text, expected[i]) << i + 1;
        EXPECT_EQ(r.Rows[i][0].Kind, static_cast<int>(16 + expected[i].size())) << i + 1;
    }
}

TEST_F(RowSetOdbcTest, RowsMatchTheShell) {
    Db.Sqlite("create table m(v REAL, s TEXT, t TIMESTAMP);"
              "with recursive q(i) as (select 0 union all select i + 1 from q where i < 499) "
              "insert into m select case when i % 7 = 0 then NULL else i * 1.25 - 100 end,"
              " case i % 3 when 0 then 'ポンプ' || i when 1 then 'valve ' || i end,"
              " strftime('%Y-%m-%d %H:%M:%f', '2026-12-19', '+' || (i * 37) || ' seconds') from q;");
    std::string shell = Db.Sqlite("select iif(v is null, null, printf('%.15g', v)), s, "
                                  "strftime('%Y-%m-%d %H:%M:%S', t) from m where t >= '2026-12-19 01:00:00.000' "
                                  "order by t;");
    ASSERT_FALSE(shell.empty());
    std::string sql = "select v, s, t from m where t >= :tfrom order by t";
    EXPECT_EQ(RenderRowSet(Ask(Utf8ToAnsi(sql), Base() + 3600 * Second), true), shell);
    EXPECT_EQ(RenderRowSet(Ask("UTF8::" + sql, Base() + 3600 * Second), false), shell);
}

TEST_F(RowSetOdbcTest, DateLiteralsBecomeTimestampParameters) {
    std::string sql = "select n from r where t >= #2026/12/19# and t < #2026/12/19 23:59:59# and t <= :tto";
    TRowSet r = Ask(sql, 0, Base() + 2);
    ASSERT_EQ(r.Rows.size(), 1u);
    EXPECT_EQ(r.Rows[0][0].Number, 12.5);
    EXPECT_EQ(Db.Sqlite("select count(*) from r where t >= '2026-12-19 00:00:00.000' and "
                        "t < '2026-12-19 23:59:59.000';"),
              "1\n");
    EXPECT_TRUE(Logged(Gate, "select n from r where t >= ?  and t < ?  and t <= ?"));
    // Signs and blanks inside the numbers are taken; a "#" in a quoted text is text.
    EXPECT_EQ(Ask("select n from r where t > # 2026/ 12/+19 0:0:0#").Rows.size(), 2u);
    TRowSet quoted = Ask("select '#2026/12/19#' || s from r where s = ''");
    ASSERT_EQ(quoted.Rows.size(), 1u);
    EXPECT_EQ(quoted.Rows[0][0].Text, "#2026/12/19#");
    // An incomplete literal stops the conversion; the rest reaches the driver, which refuses it.
    EXPECT_TRUE(PostData(Gate, "KvDATA000", DataRequestBody(4, "select n from r where t > #2026/12/19 10:20#")).Closed);
    // A marker the client wrote itself has no literal to bind.
    EXPECT_TRUE(PostData(Gate, "KvDATA000", DataRequestBody(4, "select n from r where t > :TIME_PARAM3")).Closed);
}

TEST(RowSetDates, ConversionKeepsIndexesAndStopsAtTheFirstBrokenLiteral) {
    struct {
        std::string In, Out;
        size_t Stamps;
    } cases[] = {
        {"a #2026/1/2# b #2026/01/02 3:04:05# c", "a :TIME_PARAM0  b :TIME_PARAM1  c", 2},
        {"a #2026/1/2 b #2026/1/3#", "a #2026/1/2 b #2026/1/3#", 0},
        {"a #2026/1/2# b #x# c #2026/1/3#", "a :TIME_PARAM0  b #x# c #2026/1/3#", 1},
        {"'#2026/1/2#' \"#1#\" #2026/1/2#", "'#2026/1/2#' \"#1#\" :TIME_PARAM0 ", 1},
        {"#-1/+2/ 3#", ":TIME_PARAM0 ", 1},
    };
    for (const auto &c : cases) {
        std::string text = c.In;
        std::vector<SQL_TIMESTAMP_STRUCT> stamps;
        ASSERT_TRUE(ConvertDateLiterals(text, stamps));
        EXPECT_EQ(text, c.Out) << c.In;
        EXPECT_EQ(stamps.size(), c.Stamps) << c.In;
    }
    std::string text = "a #2026/1/2# b #2026/01/02 3:04:05#";
    std::vector<SQL_TIMESTAMP_STRUCT> stamps;
    ASSERT_TRUE(ConvertDateLiterals(text, stamps));
    EXPECT_EQ(stamps[1].year, 2026);
    EXPECT_EQ(stamps[1].day, 2);
    EXPECT_EQ(stamps[1].hour, 3);
    EXPECT_EQ(stamps[1].second, 5);
    std::string many;
    for (size_t i = 0; i <= DateLiteralLimit; ++i)
        many += "#2026/1/1#";
    EXPECT_FALSE(ConvertDateLiterals(many, stamps));
}

TEST_F(RowSetOdbcTest, TheLastStatementGivesTheColumnCountAndAllStatementsTheRows) {
    TRowSet r = Ask("select n, i from r\n---\nselect s, c from r where 1 = 0");
    EXPECT_EQ(r.Columns, 2);
    EXPECT_EQ(r.Rows.size(), 3u);
    // The rows of every statement are walked with the last statement's count.
    TDataReply mixed = PostData(Gate, "KvDATA000", DataRequestBody(4, "select n, i, d from r\n---\nselect s from r"));
    EXPECT_EQ(GetLE32(mixed.Data, 0), 1);
    EXPECT_EQ(GetLE32(mixed.Data, 4), 6);
    TRowSet none = Ask("select n, s from r where 1 = 0");
    EXPECT_EQ(none.Columns, 2);
    EXPECT_TRUE(none.Rows.empty());
}

TEST_F(RowSetOdbcTest, RowsAreCutAt14001RecordsAndBelowTenMebibytes) {
    Db.Sqlite("create table many(i INTEGER, a VARCHAR(200), b VARCHAR(200), c VARCHAR(200), d VARCHAR(200));"
              "with recursive q(i) as (select 0 union all select i + 1 from q where i < 19999) "
              "insert into many select i, printf('%.200c', 'a'), printf('%.200c', 'b'), printf('%.200c', 'c'),"
              " printf('%.200c', 'd') from q;");
    TRowSet counted = Ask("select i from many where i < 10000\n---\nselect i from many order by i");
    ASSERT_EQ(counted.Rows.size(), 14001u);
    EXPECT_EQ(counted.Rows.back()[0].Number, 4000);
    // Rows of four 202-byte text records: as many as keep the envelope below 10 MiB.
    TDataReply reply = PostData(Gate, "KvDATA000", DataRequestBody(4, "select a, b, c, d from many"));
    TRowSet wide;
    ASSERT_TRUE(ParseRowSet(reply.Data, wide));
    size_t fit = (RowSetByteLimit - 12 - 8 - 1) / 808;
    EXPECT_EQ(wide.Rows.size(), fit);
    EXPECT_LT(static_cast<size_t>(reply.Size), RowSetByteLimit);
    EXPECT_EQ(wide.Rows.back()[3].Text, std::string(200, 'd'));
}

// A statement is one SELECT, or one UPDATE of a table setting constants (a browser page's event
// list acknowledges so); anything else is refused with a reply that says why, and runs nothing.
TEST_F(RowSetOdbcTest, OnlyOneSelectOrOneConstantUpdatePerStatementRuns) {
    const std::string refused = "the statement is refused: only a SELECT, or an UPDATE of one table that sets "
                                "constants, runs here";
    for (const std::string &text :
         {std::string("delete from r"), std::string("select n from r; delete from r"),
          std::string("select n from r\n---\ndrop table r"), std::string("UTF8::insert into r(n) values (1)"),
          std::string("update r set i = 9; delete from r"), std::string("update r set i = 9 -- where i = 3"),
          std::string("update r set i = 9 /* all */"), std::string("update r set i = d"),
          std::string("update r set i = (select count(*) from r)"),
          std::string("update r set i = 9 where i in (select i from r)"), std::string("update r set i ="),
          std::string("update r set i = 'open"), std::string("update r i = 9"), std::string("update r set i = abs(9)"),
          std::string("update r set s = 'a\\' where i = 3"), std::string("update r set i = 9 where [s;x] = 1"),
          std::string("select 1 where '\\'' ; delete from r; select '\\''")}) {
        SCOPED_TRACE(text);
        TDataReply reply = PostData(Gate, "KvDATA000", DataRequestBody(4, text));
        EXPECT_EQ(reply.Status, 403);
        EXPECT_EQ(reply.Body, refused);
    }
    // The SPC service runs SELECTs only.
    EXPECT_TRUE(PostData(Gate, "VuRIZIRIZ", DataRequestBody(4, "update r set i = 9")).Closed);
    EXPECT_EQ(Db.Sqlite("select count(*) || ',' || total(i) from r;"), "3,5.0\n");
    // Texts with quotes and semicolons inside them, a date literal, sums of constants.
    TDataReply done = PostData(Gate, "KvDATA000",
                               DataRequestBody(4, "update r set i = 1+0, s = 'it''s; -- x', c = NULL where i = 3 and "
                                                  "t = #2026/12/19 10:20:30#;\n---\nselect i, s from r where i = 1"));
    ASSERT_EQ(done.Status, 200);
    EXPECT_EQ(GetLE32(done.Data, 4), 1);
    EXPECT_EQ(Db.Sqlite("select i || '|' || s || '|' || ifnull(c, '-') from r where rowid = 1;"), "1|it's; -- x|-\n");
}

// A server with a security service changes rows only for a holder of the write right: here no
// user-security library answers, so every update is refused and reads still run.
TEST_F(RowSetOdbcTest, ASecuredServerRefusesUpdatesWithoutTheWriteRight) {
    Gate.Stop();
    Gate.Config.SecurityHost = "127.0.0.1:1";
    ASSERT_TRUE(Gate.Start());
    TDataReply reply = PostData(Gate, "KvDATA000", DataRequestBody(4, "update r set i = 9"));
    EXPECT_EQ(reply.Status, 403);
    EXPECT_EQ(reply.Body, "the update is refused: the user does not hold the write right");
    EXPECT_EQ(Db.Sqlite("select total(i) from r;"), "5.0\n");
    EXPECT_EQ(PostData(Gate, "KvDATA000", DataRequestBody(4, "select i from r")).Status, 200);
}

namespace {

// The server with the remote SQLite stand-in as its back end, named in the network file.
class RowSetBackEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        File = Gate.Folder.File("lines.db");
        Sqlite("create table h(t REAL, v REAL, s TEXT);"
               "insert into h values (46375.5, 2.5, 'a'), (46375.25, 1, 'ポンプ'), (46376, 3, NULL),"
               " (46377, -4, printf('%.300c', 'x'));");
        std::string host = ProcessLoopbackHost(8);
        ASSERT_TRUE(BackEnd.Start(host, BackEndPort));
        Gate.Folder.Write("KorNet.cnf", "Plant," + host + "\n");
        TRegistry registry(THive::HKLM);
        ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\Ryx\\Korvane\\Net", true));
        registry.WriteString("path", Gate.Folder.File(""));
        Gate.Config.ConnectString = "DSN=*plant;";
        Gate.Config.DatabaseAllowed = true;
        ASSERT_TRUE(Gate.Start());
    }
    std::string Sqlite(const std::string &sql) const {
        std::string output;
        RunProgram({"sqlite3", "-separator", "|", File, sql}, &output);
        return output;
    }
    TGateFixture Gate;
    std::string File;
    TSqliteServer BackEnd{Gate.Folder.File("lines.db")};
};

} // namespace

TEST_F(RowSetBackEndTest, EveryFieldArrivesAsTextAndTheNamesLineIsSkipped) {
    double from = EncodeDate(2026, 12, 19) + 6 * 3600 * Second, to = EncodeDate(2026, 12, 20);
    ASSERT_EQ(from, 46375.25);
    TRowSet r = AskRows(Gate, "select t, v, s from h where t >= :tfrom and t <= :tto order by t", from, to);
    EXPECT_EQ(r.Columns, 3);
    for (const auto &row : r.Rows)
        for (const TRowField &f : row)
            EXPECT_GE(f.Kind, 16);
    EXPECT_EQ(RenderRowSet(r, true),
              Sqlite("select printf('%.15g|%.15g', t, v), s from h where t >= 46375.25 and t <= 46376 order by t;"));
    // The range names became date literals; the back end reads those.
    EXPECT_TRUE(Logged(Gate, "select t, v, s from h where t >= #2026/12/19 06:00:00# and t <= #2026/12/20 00:00:00# "
                             "order by t;"));
    // Literals of the client's own go through unchanged.
    TRowSet literal = AskRows(Gate, "select v from h where t > #2026/12/19 12:00:00#");
    EXPECT_EQ(RenderRowSet(literal, true), "3\n-4\n");
    EXPECT_TRUE(Logged(Gate, "select v from h where t > #2026/12/19 12:00:00#;"));
    // A reply of only the names line adds no rows.
    TRowSet none = AskRows(Gate, "select v, s from h where 1 = 0");
    EXPECT_EQ(none.Columns, 2);
    EXPECT_TRUE(none.Rows.empty());
}

TEST_F(RowSetBackEndTest, TextsKeepTheClientsEncodingAndFitTheRecord) {
    TRowSet ansi = AskRows(Gate, "select s from h where v = 1\n---\nselect s from h where v = -4");
    ASSERT_EQ(ansi.Rows.size(), 2u);
    EXPECT_EQ(ansi.Rows[0][0].Text, Utf8ToAnsi("ポンプ"));
    EXPECT_EQ(ansi.Rows[1][0].Text, std::string(239, 'x'));
    // The marker holds for every statement of the text.
    TRowSet utf8 = AskRows(Gate, "UTF8::select s from h where v = 1\n---\nselect s from h where s = 'ポンプ'");
    ASSERT_EQ(utf8.Rows.size(), 2u);
    EXPECT_EQ(utf8.Rows[0][0].Text, "ポンプ");
    EXPECT_EQ(utf8.Rows[1][0].Text, "ポンプ");
}

TEST_F(RowSetBackEndTest, RowsStopBelowTenMebibytes) {
    Sqlite("create table big(s TEXT);"
           "with recursive q(i) as (select 0 union all select i + 1 from q where i < 59999) "
           "insert into big select printf('%.200c', 'y') from q;");
    TDataReply reply = PostData(Gate, "KvDATA000", DataRequestBody(4, "select s from big"));
    TRowSet r;
    ASSERT_TRUE(ParseRowSet(reply.Data, r));
    EXPECT_EQ(r.Rows.size(), (RowSetByteLimit - 12 - 8 - 1) / 202);
    EXPECT_LT(static_cast<size_t>(reply.Size), RowSetByteLimit);
}

TEST_F(RowSetBackEndTest, OnlySelectsAndConstantUpdatesReachTheBackEndAndSpcKindsNeedOdbc) {
    for (const std::string &text : {std::string("delete from h"), std::string("select v from h; delete from h"),
                                    std::string("select v from h\n---\nupdate h set v = t"),
                                    std::string("-delete from h"), std::string("UTF8::drop table h")})
        EXPECT_EQ(PostData(Gate, "KvDATA000", DataRequestBody(4, text)).Status, 403) << text;
    EXPECT_EQ(Sqlite("select count(*), sum(v) from h;"), "4|2.5\n");
    EXPECT_EQ(
        PostData(Gate, "KvDATA000", DataRequestBody(4, "select v from h\n---\nupdate h set v = 0 where v < 0")).Status,
        200);
    EXPECT_EQ(Sqlite("select count(*), sum(v) from h;"), "4|6.5\n");
    for (int32_t kind = 0; kind <= 3; ++kind)
        EXPECT_TRUE(PostData(Gate, "VuRIZIRIZ", DataRequestBody(kind, "select s, v from h")).Closed) << kind;
}

// A back end that does not answer is said: the row request closes without a reply, the trend
// request gets a status, never an empty table or chart.
TEST(RowSetBackEnd, AnUnreachableBackEndIsSaidNotAnsweredAsEmpty) {
    TGateFixture gate;
    // Nobody listens on the back-end port of this address.
    gate.Folder.Write("KorNet.cnf", "Plant," + ProcessLoopbackHost(9) + "\n");
    {
        TRegistry registry(THive::HKLM);
        ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\Ryx\\Korvane\\Net", true));
        registry.WriteString("path", gate.Folder.File(""));
    }
    gate.Config.ConnectString = "DSN=*plant;";
    gate.Config.DatabaseAllowed = true;
    ASSERT_TRUE(gate.Start());
    EXPECT_TRUE(PostData(gate, "rows/KvDATA000", DataRequestBody(4, "select v from h")).Closed);
    std::string trend = TTrendRequestBuilder(1, 2).Free("select t, v from h").Body();
    EXPECT_EQ(PostTrend(gate, "KvTREND00", trend), "HTTP/1.0 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n");
    bool logged = false;
    for (const TLogLine &line : gate.Logs())
        logged = logged || line.Text == "error BackEnd::the database service does not answer: select v from h;";
    EXPECT_TRUE(logged);
}

// Requests wait for a database service that keeps silent on their own: files are served meanwhile,
// and the request is closed without a reply once the service goes away.
TEST(RowSetBackEnd, ASilentBackEndHoldsUpNoOtherClient) {
    const std::string host = ProcessLoopbackHost(8);
    int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(BackEndPort);
    inet_pton(AF_INET, host.c_str(), &at.sin_addr);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
    ::listen(silent, 4);
    TGateFixture gate;
    gate.Folder.Write("KorNet.cnf", "Plant," + host + "\n");
    {
        TRegistry registry(THive::HKLM);
        ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\Ryx\\Korvane\\Net", true));
        registry.WriteString("path", gate.Folder.File(""));
    }
    gate.Config.ConnectString = "DSN=*plant;";
    gate.Config.DatabaseAllowed = true;
    gate.WriteFile("f.htm", "ok");
    ASSERT_TRUE(gate.Start());
    std::string body = DataRequestBody(4, "select v from h");
    TRawClient rows(gate.Port());
    rows.Send("POST /KvDATA000 HTTP/1.0\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_FALSE(rows.ClosedWithin(300));
    std::string file = gate.Exchange("GET /f.htm HTTP/1.0\r\n\r\n", 3000);
    EXPECT_NE(file.find("\r\n\r\nok"), std::string::npos) << file;
    ::close(silent);
    EXPECT_TRUE(rows.ClosedWithin(10000));
    EXPECT_EQ(rows.Buffered(), "");
}
