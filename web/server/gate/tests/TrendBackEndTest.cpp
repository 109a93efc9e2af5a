// The back-end road of the trend history service and its line client, against a scripted line
// server and the SQLite line-protocol stand-in; the reduction and encoding on their own.
#include "TrendTestSupport.h"

#include "web/server/gate/WebDataAccess.h"

#include "outside/sqliteserver/SqliteServer.h"
#include "platform/net/Socket.h"
#include "platform/registry/Registry.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Answers each connection with the next scripted reply after reading a request that ends in ";".
class TScriptedLineServer {
public:
    // The port is left at 0, so the system picks a free one and getsockname() stores it in Address
    // for the clients. The thread starts last, when the socket already listens; a client may
    // therefore connect as soon as the constructor returns.
    explicit TScriptedLineServer(std::vector<std::string> replies) : FReplies(std::move(replies)) {
        FFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FFd, reinterpret_cast<sockaddr *>(&at), sizeof at);
        ::listen(FFd, 8);
        socklen_t length = sizeof Address;
        ::getsockname(FFd, reinterpret_cast<sockaddr *>(&Address), &length);
        FThread = std::thread([this] { Serve(); });
    }
    // On Linux the shutdown wakes an accept() that still waits, which happens when a test sent
    // fewer requests than it scripted replies. The descriptor is closed after the join, so the
    // thread cannot be using it any more.
    ~TScriptedLineServer() {
        ::shutdown(FFd, SHUT_RDWR);
        FThread.join();
        ::close(FFd);
    }
    // Returns a copy made under the lock, since the serving thread may still be adding requests.
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> lock(FLock);
        return FRequests;
    }
    sockaddr_in Address{};

private:
    // Serves one connection per scripted reply and then ends, so a test must script a reply for
    // each query it sends. A further client could still connect, because the socket goes on
    // listening, but nobody would answer it.
    void Serve() {
        for (const std::string &reply : FReplies) {
            int fd = ::accept(FFd, nullptr, nullptr);
            if (fd < 0)
                return;
            TSocket client(fd);
            std::string request;
            char buffer[4096];
            // A request may arrive in pieces, so reading goes on until the closing ";". The empty
            // check comes first because back() needs at least one character. If receiving ends
            // early, the partial request is still recorded and answered.
            while (request.empty() || request.back() != ';') {
                long got = client.Receive(buffer, sizeof buffer, 3000);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(got));
            }
            {
                std::lock_guard<std::mutex> lock(FLock);
                // Recorded before the reply goes out, so a client that has its reply also finds
                // its request in Requests().
                FRequests.push_back(request);
            }
            client.SendAll(reply.data(), reply.size());
        }
    }
    int FFd = -1;
    std::vector<std::string> FReplies;
    std::vector<std::string> FRequests;
    // Guards FRequests. FReplies needs no lock, as it is not changed once the thread runs.
    std::mutex FLock;
    std::thread FThread;
};

// The two belong together: the points of a text pen hold numbers that refer to entries in Strings.
struct TBackEndRun {
    std::vector<TTrendSeries> Series;
    TTrendStrings Strings;
};

// Runs a request through the parser and the back-end query without HTTP. gate.Server must have
// been created beforehand, as it is dereferenced here, but it need not be started. A parse failure
// is reported and the query still runs.
TBackEndRun RunBackEnd(TGateFixture &gate, const sockaddr_in &address, const std::string &body, bool thinned) {
    TTrendRequest request;
    std::string error;
    EXPECT_TRUE(TryParseTrendRequest(body, request, error)) << error;
    TBackEndRun run;
    TrendQueryBackEnd(*gate.Server, address, request, thinned, run.Series, run.Strings);
    return run;
}

} // namespace

TEST(TrendBackEnd, LineClientSplitsFieldsAndKeepsTheEmptyLastField) {
    TScriptedLineServer server({"0\t3\na\tb\nc\t\n\n", "-1\t0\n", "0\t3\na\tb\n", "0\t2"});
    // Reused for all the queries, so the checks also show that nothing of an earlier reply stays
    // behind: Lines goes from 3 to 0.
    TBackEndReply reply;
    ASSERT_EQ(BackEndQuery(server.Address, "select 1;", reply), 0);
    // The header announces status 0 and three lines, and the last of them is empty. Four fields
    // come out, not 3 * 2 = 6, so Fields cannot be indexed by line times columns when lines are
    // short.
    EXPECT_EQ(reply.Fields, (std::vector<std::string>{"a", "b", "c", ""}));
    EXPECT_EQ(reply.Columns, 2);
    EXPECT_EQ(reply.Lines, 3);
    // The return value 0 means that a complete reply was read; the service's own error is in
    // Status. BackEndFailure() therefore takes both.
    ASSERT_EQ(BackEndQuery(server.Address, "bad;", reply), 0);
    EXPECT_EQ(reply.Status, -1);
    EXPECT_EQ(reply.Lines, 0);
    EXPECT_EQ(BackEndFailure(0, reply), "the database service answered an error");
    // Replies that end before their announced lines or their header are no result.
    EXPECT_EQ(BackEndQuery(server.Address, "cut;", reply), 3);
    // Lines tells how many arrived, one here, not the three that the header announced.
    EXPECT_EQ(reply.Lines, 1);
    EXPECT_EQ(BackEndQuery(server.Address, "no header;", reply), 3);
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"select 1;", "bad;", "cut;", "no header;"}));
    // The same address with a port on which nothing listens: a failed connection gives 1, distinct
    // from the 3 of a reply cut short.
    sockaddr_in nobody = server.Address;
    nobody.sin_port = htons(static_cast<uint16_t>(FreeLoopbackPort()));
    EXPECT_EQ(BackEndQuery(nobody, "x;", reply), 1);
}

TEST(TrendBackEnd, AlarmColumnNamesComeFromField1OfTheFirst13RowsOfTheTableInfo) {
    // One name is a character over the limit of 31 and loses its last letter; the other fits
    // exactly and stays whole.
    const std::string long32(32, 'L'), long31(31, 'M');
    // The 15 lines are the heading and 14 rows, one row more than there are names to fill.
    std::string info = "0\t15\ncid\tname\ttype\tnotnull\tdflt_value\tpk\n0\t" + long32 + "\tTEXT\t0\t\t0\n1\t" +
                       long31 + "\tTEXT\t0\t\t0\n";
    for (int row = 3; row <= 14; ++row)
        info += std::to_string(row - 1) + "\tC" + std::to_string(row) + "\tTEXT\t0\t\t0\n";
    TScriptedLineServer server({info, "-1\t0\n", "0\t3\ncid\tname\n0\tA\n1\tB\n", "0\t2\ncid\n0\n"});
    // Kept through all four replies, because the later checks are about which names a reply leaves
    // untouched.
    std::array<std::string, 13> names;
    TBackEndReply reply;
    ASSERT_EQ(BackEndQuery(server.Address, "100 pragma table_info(\"A\");", reply), 0);
    TakeAlarmColumns(reply, names);
    std::array<std::string, 13> full = {std::string(31, 'L'), long31};
    for (size_t i = 2; i < 13; ++i)
        full[i] = "C" + std::to_string(i + 1); // the 14th row, C14, has no name to fill
    EXPECT_EQ(names, full);
    // An error reply, fewer rows or a single column change only the names they carry.
    ASSERT_EQ(BackEndQuery(server.Address, "x;", reply), 0);
    TakeAlarmColumns(reply, names);
    EXPECT_EQ(names, full);
    // Two rows replace the first two names, and the other eleven stay as the first reply set them.
    // The reply after it has no second column and so changes nothing.
    ASSERT_EQ(BackEndQuery(server.Address, "x;", reply), 0);
    TakeAlarmColumns(reply, names);
    full[0] = "A";
    full[1] = "B";
    EXPECT_EQ(names, full);
    ASSERT_EQ(BackEndQuery(server.Address, "x;", reply), 0);
    TakeAlarmColumns(reply, names);
    EXPECT_EQ(names, full);
}

TEST(TrendBackEnd, RequestLinesCarryTheRangeAndTheThinnedKeyword) {
    TGateFixture gate;
    gate.Server = TWebServer::Create(gate.Config);
    TScriptedLineServer server({"0\t0\n", "0\t0\n", "0\t0\n"});
    // Both numbers are exact in binary and short in decimal, so the request lines can be compared
    // as literal text.
    double from = 46375.25, to = 46375.5;
    std::string body = TTrendRequestBuilder(from, to)
                           .Structured("select t,a,b", "h", "t")
                           .Free("select t, x from g where t >= :tfrom and t < :tto")
                           .Free("select t, y, z from k")
                           .Body();
    TBackEndRun run = RunBackEnd(gate, server.Address, body, true);
    std::vector<std::string> sent = server.Requests();
    ASSERT_EQ(sent.size(), 3u);
    // A structured statement gets its names quoted, a range that includes both ends and an order
    // by its first column. A free one just has :tfrom and :tto replaced, so the third, which names
    // neither, is sent unchanged behind the same prefix.
    EXPECT_EQ(sent[0], ".tREND,46375.25,46375.5,select \"t\",\"a\",\"b\" from \"h\" where \"t\" >= 46375.25 and "
                       "\"t\" <= 46375.5 order by 1;");
    EXPECT_EQ(sent[1], ".tREND,46375.25,46375.5,select t, x from g where t >= 46375.25 and t < 46375.5;");
    EXPECT_EQ(sent[2], ".tREND,46375.25,46375.5,select t, y, z from k;");
    // No rows and no columns: as many empty series as the statements name.
    ASSERT_EQ(run.Series.size(), 2u + 1u + 2u);
    for (const TTrendSeries &s : run.Series)
        EXPECT_TRUE(s.empty());
}

TEST(TrendBackEnd, ANumericPenTurnsIntoATextPenAtItsFirstText) {
    TGateFixture gate;
    gate.Server = TWebServer::Create(gate.Config);
    // Column a: numbers, then ON; column b: numbers, empty and "" fields; the rows arrive out of
    // order and the last one is short.
    TScriptedLineServer server({"0\t5\n3\t12.5\t\"\"\n1\t7\t1.5\n2\tON\t\n4\t\"\"\n5\t\t9\n"});
    TBackEndRun run =
        RunBackEnd(gate, server.Address, TTrendRequestBuilder(0, 10).Free("select t,a,b from x").Body(), false);
    ASSERT_EQ(run.Series.size(), 2u);
    std::vector<std::vector<TTrendSeries>> wrapped{run.Series};
    std::string http;
    TTrendReply reply;
    std::string encoded;
    // The points are still in order of arrival, at times 3, 1, 2, 4 and 5. Sorting moves them
    // without altering their text numbers, which were given out during the query.
    for (TTrendSeries &s : run.Series)
        std::sort(s.begin(), s.end(), [](const TTrendPoint &a, const TTrendPoint &b) { return a.Time < b.Time; });
    ASSERT_TRUE(TryEncodeTrendReply(0, run.Series, run.Strings, true, encoded));
    // The parser expects a whole HTTP answer, so a minimal header is put in front of the encoded
    // body.
    ASSERT_TRUE(ParseTrendReply("HTTP/1.0 200 OK\r\n\r\n" + encoded, reply));
    // Texts in the order first met: 12.5 and 7 (read again when the pen turned), ON, then "".
    EXPECT_EQ(reply.Texts, (std::vector<std::string>{"12.5", "7", "ON", "\"\""}));
    // In a text pen a Value is a position in Texts counted from 1, with 0 for the empty text. The
    // row at time 1 holds "7", which was met second, hence 2.
    const TTrendSeries &a = reply.Series[0], &b = reply.Series[1];
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0].Time, 1);
    EXPECT_EQ(a[0].Value, 2); // "7"
    EXPECT_EQ(a[1].Value, 3); // ON
    EXPECT_EQ(a[2].Value, 1); // "12.5"
    EXPECT_EQ(a[3].Value, 4); // a "" field is an ordinary text in a text pen
    EXPECT_EQ(a[4].Value, 0); // an empty field is the empty text
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(b[0].Value, 1.5f);
    EXPECT_EQ(b[1].Value, TrendNoValue); // empty
    EXPECT_EQ(b[2].Value, TrendNoValue); // ""
    EXPECT_EQ(b[3].Value, TrendNoValue); // missing
    EXPECT_EQ(b[4].Value, 9);
}

TEST(TrendBackEnd, ServesTheSameRowsAsTheSqliteStandIn) {
    TGateFixture gate;
    gate.Server = TWebServer::Create(gate.Config);
    std::string db = gate.Folder.File("lines.db");
    std::string output;
    ASSERT_EQ(RunProgram({"sqlite3", db,
                          "create table h(t REAL, v REAL, s TEXT);"
                          "insert into h values (46375.5, 2.5, 'a'), (46375.25, 1, 'b'), (46376, 3, 'a');"},
                         &output),
              0);
    TSqliteServer server(db);
    int port = FreeLoopbackPort();
    ASSERT_TRUE(server.Start("127.0.0.1", port));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    TBackEndRun run = RunBackEnd(
        gate, address, TTrendRequestBuilder(46375, 46375.75).Structured("select t,v,s", "h", "t").Body(), false);
    ASSERT_EQ(run.Series.size(), 2u);
    // The range ends at 46375.75, so the row at 46376 is left out and two points remain.
    ASSERT_EQ(run.Series[0].size(), 2u);
    EXPECT_EQ(run.Series[0][0].Time, 46375.25);
    EXPECT_EQ(run.Series[0][1].Value, 2.5f);
    // The rows come ordered by time, so "b" at 46375.25 is met before "a", although "a" was
    // inserted first.
    EXPECT_EQ(run.Series[1][0].Value, 1.0f); // "b" first met
    EXPECT_EQ(run.Strings.Count(), 2u);
    // Names are quoted, so a table text cannot add a statement.
    TBackEndRun refused = RunBackEnd(
        gate, address, TTrendRequestBuilder(0, 1e6).Structured("select t,v", "h; drop table h", "t").Body(), false);
    // A statement that yields no rows still leaves an empty series for the column it names, so the
    // number of series keeps matching the request.
    ASSERT_EQ(refused.Series.size(), 1u);
    EXPECT_TRUE(refused.Series[0].empty());
    RunProgram({"sqlite3", db, "select count(*) from h;"}, &output);
    EXPECT_EQ(output.substr(0, 1), "3");
}

TEST(TrendReduction, EachSlotKeepsItsHighestAndLowestPointInTimeOrder) {
    // Values arriving 0.1 s apart in one slot, and the arrivals (0 first) that stay.
    struct {
        std::vector<float> Values;
        // Positions in Values. In the first case 9 (position 3) ends up as the highest and 1
        // (position 4) as the lowest; 5 and 7 are displaced on the way, and 6 lies between the two
        // and is dropped.
        std::vector<int> Kept;
    } cases[] = {
        {{5, 7, 6, 9, 1}, {3, 4}},
        {{5, 5, 7}, {0, 2}}, // a new highest replaces the later of two equal values
        {{5, 5, 3}, {0, 2}}, // and so does a new lowest
        {{5, 5, 5}, {0, 1}}, // an equal value is dropped
    };
    for (const auto &c : cases) {
        TTrendReduction reduction(0, 4000);
        for (size_t i = 0; i < c.Values.size(); ++i)
            reduction.Add(10.1 + static_cast<double>(i) * 0.1, c.Values[i]);
        TTrendSeries out;
        reduction.AppendTo(out);
        ASSERT_EQ(out.size(), c.Kept.size()) << ::testing::PrintToString(c.Values);
        for (size_t k = 0; k < out.size(); ++k) {
            const auto arrival = static_cast<size_t>(c.Kept[k]);
            EXPECT_DOUBLE_EQ(out[k].Time, 10.1 + static_cast<double>(arrival) * 0.1)
                << ::testing::PrintToString(c.Values) << " " << k;
            EXPECT_EQ(out[k].Value, c.Values[arrival]) << ::testing::PrintToString(c.Values) << " " << k;
        }
    }

    // One point on each side of the range survives, so four additions leave two. A time equal to
    // the end counts as beyond it: 4000 takes the place of 4001.
    TTrendReduction edges(0, 4000);
    edges.Add(-3, 1);   // before the range
    edges.Add(-2, 2);   // the latest before it wins
    edges.Add(4001, 3); // after it
    edges.Add(4000, 4); // the earliest at or after the end wins
    TTrendSeries out;
    edges.AppendTo(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].Time, -2);
    EXPECT_EQ(out[1].Value, 4);

    TTrendReduction earlier(0, 4000);
    earlier.Add(3.9, 1);
    earlier.Add(3.1, 2); // arrives out of order: moved in front
    TTrendSeries two;
    earlier.AppendTo(two);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_DOUBLE_EQ(two[0].Time, 3.1);
}

// Bounds are tried at the limit and a little past it: 3 still gives 60 while 3.01 gives 600, and
// 400 gives 7200 while 400.5 gives 0.
TEST(TrendReduction, ThinningIntervalsBelongToTheirUpperBound) {
    struct {
        double Span;
        int Interval;
    } cases[] = {{0.0625, -1}, {0.07, 10},    {0.625, 10}, {0.7, 60},     {3, 60},    {3.01, 600},
                 {35, 600},    {35.01, 3600}, {200, 3600}, {200.01, 7200}, {400, 7200}, {400.5, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(TrendThinningInterval(c.Span), c.Interval) << c.Span;
}

TEST(TrendReply, EmptyRequestsGiveSixteenOrEighteenBytes) {
    TTrendStrings strings;
    std::string body;
    ASSERT_TRUE(TryEncodeTrendReply(7, {}, strings, true, body));
    EXPECT_EQ(body.size(), 18u);
    ASSERT_TRUE(TryEncodeTrendReply(7, {}, strings, false, body));
    // Four words with no series, the first being the body's own size. The string table adds two
    // bytes even when it has no texts, which makes the 18 above.
    EXPECT_EQ(body, LE32(16) + LE32(0) + LE32(7) + LE32(0));
    // The empty text is number 0; others are numbered from 1 as they are first asked for. Case
    // matters, and a repeated text gets its old number back.
    EXPECT_EQ(strings.Index(""), 0);
    EXPECT_EQ(strings.Index("x"), 1);
    EXPECT_EQ(strings.Index("X"), 2);
    EXPECT_EQ(strings.Index("x"), 1);
    // Commas inside parentheses or quotes do not part columns, so this list has three. The
    // keywords match in either case, and a text without "select" counts 0.
    EXPECT_EQ(CountSelectColumns("Select a, max(b, c), ',' From t"), 3);
    EXPECT_EQ(CountSelectColumns("select t from"), 1);
    EXPECT_EQ(CountSelectColumns("from t"), 0);
}

TEST(TrendBackEnd, ServerAnswersThroughTheBackEndNamedInTheNetworkFile) {
    TGateFixture gate;
    std::string db = gate.Folder.File("lines.db");
    std::string output;
    ASSERT_EQ(RunProgram({"sqlite3", db,
                          "create table h(t REAL, v REAL, s TEXT);"
                          "insert into h values (46375.5, 2.5, 'a'), (46375.25, 1, 'b'), (46376, 3, 'a');"
                          "create table alarms(id INTEGER, tag TEXT, at REAL);"},
                         &output),
              0);
    // The back-end port is fixed, so the stand-in listens on a loopback address of its own.
    std::string host = "127." + std::to_string(1 + getpid() % 250) + "." + std::to_string(getpid() / 250 % 250) + ".7";
    // The host is built from the process number, so test runs side by side rarely collide on the
    // fixed port: process 1234 gets 127.235.4.7. Linux treats the whole 127 range as loopback.
    TSqliteServer backEnd(db);
    ASSERT_TRUE(backEnd.Start(host, BackEndPort));
    gate.Folder.Write("KorNet.cnf", "Plant," + host + "\n");
    {
        TRegistry registry(THive::HKLM);
        ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\Ryx\\Korvane\\Net", true));
        registry.WriteString("path", gate.Folder.File(""));
    }
    // The name behind the asterisk is looked up in KorNet.cnf, where it stands as "Plant"; the
    // lookup has to succeed in spite of the different case.
    gate.Config.ConnectString = "DSN=*plant;";
    gate.Config.DatabaseAllowed = true;
    // Names the table whose columns the server reads through the back end. It was created with id,
    // tag and at, so column 1 is checked to be "tag" below.
    gate.Config.AlarmNames[4] = "alarms";
    ASSERT_TRUE(gate.Start());

    TTrendReply reply;
    ASSERT_TRUE(ParseTrendReply(PostTrend(gate, "KvTREND00",
                                          TTrendRequestBuilder(46375, 46375.75)
                                              .Structured("select t,v,s", "h", "t")
                                              .Free("select t, v from h where t > :tfrom")
                                              .Body()),
                                reply));
    ASSERT_EQ(reply.Status, 200);
    ASSERT_EQ(reply.Series.size(), 3u);
    EXPECT_EQ(reply.Series[0].size(), 2u);
    EXPECT_EQ(reply.Series[0][0].Time, 46375.25); // sorted by time
    // The free statement has a lower limit alone, so it also returns the row at 46376, which the
    // structured one leaves out.
    EXPECT_EQ(reply.Series[2].size(), 3u);
    EXPECT_EQ(reply.Texts, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(gate.Server->DataAccess().AlarmColumns()[1], "tag");

    ASSERT_TRUE(ParseTrendReply(PostTrend(gate, "KvTREND00", TTrendRequestBuilder(1, 2).Body()), reply));
    EXPECT_EQ(reply.Body.size(), 18u); // the back-end road always writes the string table
    EXPECT_TRUE(reply.HasTable);
}
