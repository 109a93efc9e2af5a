// TRemoteSQLite3 against the stand-in server over a real database file, and against scripted
// servers that send what a broken or hostile peer could: lost rows, lying counts, garbage.
#include "shared/remote/sql/RemoteSL3.h"
#include "platform/system/ProblemReport.h"

#include "ScriptedServer.h"
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/registry/Registry.h"
#include "platform/system/ProblemReport.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Gives each test a registry folder of its own, so that stored settings and host names come from
// what the test wrote. The variable belongs to the whole process, so TearDown removes it before
// the next test.
class RegistryFolder : public ::testing::Test {
protected:
    void SetUp() override { setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1); }
    void TearDown() override { unsetenv("KORVANE_REGISTRY_DIR"); }
    TTempFolder Temp;
};

// Runs a real client against a real server over one small table. The members depend on their
// order: the file name needs Temp from the base, the server needs the file name, and on the way
// out the client goes before the server it talks to.
class RemoteSL3 : public RegistryFolder {
protected:
    void SetUp() override {
        // This override hides the base's SetUp, so without the call the variable would not be set.
        // It has to come before Connect, which looks host names up through the registry.
        RegistryFolder::SetUp();
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(Db.c_str(), &db), SQLITE_OK);
        // The rows hold the awkward cases: a null, a text outside ASCII, and a text with ';', the
        // character that ends a request. The times are day numbers, 44561.0 being midnight of
        // 2021-12-31 and 44561.25 six in the morning.
        ASSERT_EQ(sqlite3_exec(db,
                               "create table TREND1 (TIME real, V1 real, V2 integer, NAME text);"
                               "insert into TREND1 values (44561.0, 1.5, 1, 'a'), (44561.25, -2, 2, '温度'),"
                               "(44561.5, null, 3, 'x;y');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        // Port 0 lets the system choose a free port, so the real one can be passed to the client
        // only after Start and must be set before Connect.
        ASSERT_TRUE(Server.Start("127.0.0.1", 0));
        Sql.fServerPort = Server.Port();
        Sql.Connect("127.0.0.1");
        ASSERT_TRUE(Sql.Connected());
    }
    std::string Db = Temp.File("trend.db");
    TSqliteServer Server{Db};
    TRemoteSQLite3 Sql;
};

} // namespace

TEST_F(RemoteSL3, ThinnedAndWholeTrendRequestsGiveTheSameRows) {
    for (const char *keyword : {".TREND", ".tREND"}) {
        SCOPED_TRACE(keyword);
        // The keyword is followed by the start and end of the window and then the statement,
        // separated by commas. The window from 44560 to 44562 encloses the three rows, and so few
        // must survive the thinning too.
        ASSERT_EQ(Sql.Exec(std::string(keyword) + ",44560,44562,select TIME, V2 from TREND1 order by TIME", 0), 0);
        EXPECT_EQ(Sql.RecordCount(), 3);
        std::vector<std::string> times;
        while (Sql.FetchNext() == 0)
            times.push_back(Sql.FieldString(0));
        EXPECT_EQ(times, (std::vector<std::string>{"44561", "44561.25", "44561.5"}));
    }
}

TEST_F(RemoteSL3, ReadsResultSetsAndStatementsFromTheServer) {
    EXPECT_EQ(Sql.Exec("select TIME, V1, NAME from TREND1 order by TIME", 200), 0);
    EXPECT_EQ(Sql.RecordCount(), 3);
    ASSERT_EQ(Sql.FieldCount(), 3);
    EXPECT_EQ(Sql.Colname(2), "NAME");
    std::vector<std::string> rows;
    while (Sql.FetchNext() == 0)
        rows.push_back(Sql.FieldString(0) + "|" + Sql.FieldString(1) + "|" + Sql.FieldString("name"));
    // The null comes back as an empty text, hence the two bars side by side, and ';' inside a
    // value passes unharmed. The third field was read as "name" though the column is NAME, so the
    // lookup ignores case.
    EXPECT_EQ(rows, (std::vector<std::string>{"44561|1.5|a", "44561.25|-2|温度", "44561.5||x;y"}));
    EXPECT_TRUE(Sql.Eof());
    EXPECT_EQ(Sql.FetchNext(), 100);

    // The second argument limits the rows: two of the three come back, where the 200 above had no
    // effect.
    EXPECT_EQ(Sql.Exec("select NAME from TREND1 order by TIME", 2), 0);
    EXPECT_EQ(Sql.RecordCount(), 2);
    Sql.Final();
    // A statement that changes rows answers 1 and leaves their number in AffectedRecord: 'a' and
    // '温度' match, 'x;y' does not. The ';' inside the quoted text must not end the request early,
    // or the condition would arrive cut off.
    EXPECT_EQ(Sql.Exec("update TREND1 set V2 = V2 + 1 where NAME <> 'x;y'", 0), 1);
    EXPECT_EQ(Sql.AffectedRecord, 2);
    // With -1 the client waits for no reply, so the answer says nothing about success. The count
    // that follows shows that the row arrived: three rows before, four now.
    EXPECT_EQ(Sql.Exec("insert into TREND1 values (1, 1, 1, 'late')", -1), -1);
    EXPECT_EQ(Sql.Exec("select count(*) from TREND1", 0), 0);
    ASSERT_EQ(Sql.FetchNext(), 0);
    EXPECT_EQ(Sql.FieldString(0), "4");
    Sql.Final();

    try {
        Sql.Exec("select nope from TREND1", 0);
        FAIL();
    } catch (const ESQLerror &e) {
        // The exception text is the server's message, a space and the statement.
        EXPECT_STREQ(e.what(), "no such column: nope select nope from TREND1");
    }
}

TEST_F(RemoteSL3, ListsTablesColumnsAndStatementColumns) {
    TStringList tables, columns, sqlColumns;
    Sql.GetTableNames(tables);
    EXPECT_EQ(tables, (TStringList{"TREND1"}));
    Sql.GetColumnNames("TREND1", columns);
    EXPECT_EQ(columns, (TStringList{"TIME", "V1", "V2", "NAME"}));
    Sql.GetSQLColumns("select TIME, V1, NAME, 1 as K from TREND1", sqlColumns);
    // Names and types alternate. TIME is declared real like V1 but is listed with the type TIME,
    // and K, an expression without a declared type, is listed as TEXT.
    EXPECT_EQ(sqlColumns, (TStringList{"TIME", "TIME", "V1", "REAL", "NAME", "TEXT", "K", "TEXT"}));
    // Emptied first, so that the check below sees only what the next call adds. A quote in the
    // table name must stay part of the name, which then matches no table; it must not end the name
    // and let the union run.
    columns.clear();
    Sql.GetColumnNames("TREND1\") union select 1,2,3,4,5,6 --", columns);
    EXPECT_TRUE(columns.empty());
}

TEST_F(RemoteSL3, BindsNamedDateTimesAndTimestampEscapes) {
    // Parameter names match without regard to case, :t1 with "T1" and :T2 with "t2". From 44561.2
    // up to but not including 44561.5 there is only the row at 44561.25.
    ASSERT_EQ(Sql.ExecWP("select NAME from TREND1 where TIME >= :t1 and TIME < :T2 order by TIME",
                         {std::string("T1"), 44561.2, std::string("t2"), 44561.5}),
              0);
    ASSERT_EQ(Sql.FetchNext(), 0);
    EXPECT_EQ(Sql.FieldString(0), "温度");
    EXPECT_EQ(Sql.FetchNext(), 100);
    // The escape stands for 44561.25, so the rows at 44561.25 and 44561.5 count and the one at
    // midnight does not.
    ASSERT_EQ(Sql.Exec("select count(*) from TREND1 where TIME >= {ts '2021-12-31 06:00:00'}", 0), 0);
    ASSERT_EQ(Sql.FetchNext(), 0);
    EXPECT_EQ(Sql.FieldString(0), "2");
    std::string sql = "select count(*) from TREND1 where TIME < [FROM]";
    // The placeholder is found in another case too, and the quarter of a day becomes 06:00:00
    // between number signs.
    Sql.ReplaceDatetime(sql, "[from]", 44561.25);
    EXPECT_EQ(sql, "select count(*) from TREND1 where TIME < #2021/12/31 06:00:00#");
    // SQLite itself knows no such date literal, so a count of 1, the midnight row, shows that it
    // was turned into a comparable number before the statement ran.
    ASSERT_EQ(Sql.Exec(sql, 0), 0);
    ASSERT_EQ(Sql.FetchNext(), 0);
    EXPECT_EQ(Sql.FieldString(0), "1");
    Sql.Final();
    ASSERT_EQ(Sql.Exec(".TREND,44560,44562,select TIME, V1 from TREND1 order by TIME", 0), 0);
    EXPECT_EQ(Sql.RecordCount(), 3);
    ASSERT_EQ(Sql.FetchNext(), 0);
    EXPECT_DOUBLE_EQ(Sql.FieldDateTime(0), 44561.0);
}

TEST(RemoteSL3Protocol, ProbesOnceThenSpeaksUtf8WithRowLimits) {
    TScriptedServer server([](const std::string &request, bool &) -> std::string {
        // The client asks once whether the server speaks UTF-8; status 0 means yes, and later
        // requests carry the "UTF8::" prefix. The handler sees the request without its closing
        // ';'.
        if (request == "1.UTF8?")
            return "0\t0\n";
        // The status line holds the status and the number of lines after it. That number includes
        // the names line, so 3 stands for two rows, which is what RecordCount gives below.
        return "0\t3\nA\tB\n1\t2\n3\t4\n";
    });
    TRemoteSQLite3 sql;
    sql.fServerPort = server.Port();
    sql.Connect("");
    ASSERT_EQ(sql.Exec("SELECT A, B FROM T", 200), 0);
    EXPECT_EQ(sql.RecordCount(), 2);
    EXPECT_EQ(sql.FetchNext(), 0);
    EXPECT_EQ(sql.FetchNext(), 0);
    EXPECT_EQ(sql.FieldString(1), "4");
    EXPECT_EQ(sql.FetchNext(), 100);
    sql.Exec("SELECT 1", -1);
    // Two statements, one probe. The limit 200 stands directly before the statement, and -1, which
    // asks for no reply, becomes a lone "-".
    EXPECT_EQ(server.Requests(3),
              (std::vector<std::string>{"1.UTF8?", "UTF8::200SELECT A, B FROM T", "UTF8::-SELECT 1"}));
}

// A trend result (".TREND", or ".tREND" thinned by the server) has no line of column names: every
// line after the status is a row, and the column names stay the status fields. Any other
// statement has the names line, also one that spells the keyword in another case.
TEST(RemoteSL3Protocol, TrendResultsHaveNoColumnNamesLine) {
    TScriptedServer server([](const std::string &request, bool &) -> std::string {
        if (request == "1.UTF8?")
            return "0\t0\n";
        // The same two lines answer each spelling of the keyword, so the differences below come
        // from how the client reads them and not from the server.
        return "0\t2\n44561.5\t1.5\n44561.75\t2.5\n";
    });
    TRemoteSQLite3 sql;
    sql.fServerPort = server.Port();
    sql.Connect("");
    ASSERT_EQ(sql.Exec(".TREND,44561,44562,select T, V from H", 0), 0);
    EXPECT_EQ(sql.RecordCount(), 2);
    EXPECT_EQ(sql.FieldCount(), 2);
    ASSERT_EQ(sql.FetchNext(), 0);
    EXPECT_EQ(sql.FieldString(1), "1.5");
    ASSERT_EQ(sql.FetchNext(), 0);
    EXPECT_EQ(sql.FieldString(1), "2.5");
    EXPECT_EQ(sql.FetchNext(), 100);
    ASSERT_EQ(sql.Exec(".tREND,44561,44562,select T, V from H", 0), 0);
    EXPECT_EQ(sql.RecordCount(), 2);
    ASSERT_EQ(sql.FetchNext(), 0);
    EXPECT_EQ(sql.FieldString(0), "44561.5");
    // Neither of the two trend spellings, so the first line is taken as column names: "44561.5"
    // turns into the name of column 0 and one row remains, the one with 2.5.
    ASSERT_EQ(sql.Exec(".trend,44561,44562,select T, V from H", 0), 0);
    EXPECT_EQ(sql.RecordCount(), 1);
    EXPECT_EQ(sql.Colname(0), "44561.5");
    ASSERT_EQ(sql.FetchNext(), 0);
    EXPECT_EQ(sql.FieldString(1), "2.5");
    EXPECT_EQ(sql.FetchNext(), 100);
}

TEST(RemoteSL3Protocol, StaysAnsiWhenTheServerRefusesUtf8) {
    TScriptedServer server([](const std::string &request, bool &) -> std::string {
        // A status other than 0 refuses UTF-8. Statements then go out without the prefix and in
        // Shift_JIS, and the replies are decoded from it.
        if (request == "1.UTF8?")
            return "1\t0\tunknown\n";
        return "0\t2\nN\n\x89\xB7\x93\x78\n"; // one row holding 温度 in Shift_JIS
    });
    TRemoteSQLite3 sql;
    sql.fServerPort = server.Port();
    sql.Connect("local");
    ASSERT_EQ(sql.Exec("select N from T where N = '温度'", 0), 0);
    ASSERT_EQ(sql.FetchNext(), 0);
    EXPECT_EQ(sql.FieldString(0), "温度");
    ASSERT_EQ(server.Requests().size(), 2u);
    // The four bytes are the two characters in Shift_JIS, two bytes each. With a limit of 0
    // nothing is written before the statement.
    EXPECT_EQ(server.Requests()[1], "select N from T where N = '\x89\xB7\x93\x78'");
    // A text Shift_JIS lacks is refused by name, never sent as "?".
    try {
        sql.Exec("insert into T (N) values ('LOT한')", 0);
        ADD_FAILURE();
    } catch (const ESQLerror &e) {
        EXPECT_NE(std::string(e.what()).find("U+D55C cannot be written in Shift_JIS"), std::string::npos) << e.what();
    }
    // Still the probe and the select: the text was refused before anything was sent.
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST(RemoteSL3Protocol, BadRepliesAreErrorsNeverRowsOrCrashes) {
    // A names line and one good row, then a line that passes the length limit by 65536 bytes
    // without ever ending, so the client has to give up by counting bytes and not by finding a
    // line end.
    const std::string endless = "0\t3\nA\nr1\n" + std::string(TTcpClient::MaxLineBytes + 65536, 'x');
    // Each case is one reply to the statement and what the client must make of it. The announced
    // count includes the names line: "0\t4\nA\nr1\nr2\n" promises three rows and brings two, so
    // two are delivered, FetchNext then answers -1, and the report says 2 of 3.
    struct {
        std::string reply;
        bool close;
        int exec;            // expected Exec answer, or 99 for an ESQLerror
        int fetches;         // rows delivered before the failure
        int lastFetch;       // answer after them
        std::string problem; // what a result cut short says after "remote SQLite server 127.0.0.1:PORT"
    } cases[] = {
        // a row lost to the closed connection
        {"0\t4\nA\nr1\nr2\n", true, 0, 2, -1,
         ": the connection was lost after 2 of 3 rows (the server closed the connection)"},
        // a count that lies, at the most rows a status may announce and past it
        {"0\t10000000\nA\nr1\n", true, 0, 1, -1,
         ": the connection was lost after 1 of 9999999 rows (the server closed the connection)"},
        {"0\t10000001\nA\nr1\n", true, 99, 0, 100, ""},
        {"0\t2147483647\nA\nr1\n", true, 99, 0, 100, ""},
        {"0\t3\nA\nr1\nr2\n", false, 0, 2, 100, ""}, // a proper result
        {"0\n", false, 99, 0, 100, ""},                 // too few fields
        {"0\t0\tdone\n", false, 99, 0, 100, ""},        // a count of changed rows that is none
        {"x\ty\n", false, 99, 0, 100, ""},              // not numbers
        {"0\t1\n", true, 99, 0, 100, ""},               // the column line is missing
        {"7\t0\n", false, 99, 0, 100, ""},              // an error without its text
        {"0\t-5\n", false, 0, 0, 100, ""},              // a negative count
        {"", true, 99, 0, 100, ""},                     // no answer at all, twice
        // a line that never ends
        {endless, false, 0, 1, -1,
         ": the reply was refused after 1 of 2 rows (a reply line longer than 16777216 bytes)"},
        // the rest never comes
        {"0\t3\nA\nr1\n", false, 0, 1, -1,
         ": the reply was refused after 1 of 2 rows (the reply did not end within 2 s)"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> problems;
        // The handler writes into a vector of this turn of the loop, so it is taken out again
        // below before the vector goes.
        SetProblemHandler([&problems](const std::string &text) { problems.push_back(text); });
        TScriptedServer server([&](const std::string &request, bool &close) -> std::string {
            if (request == "1.UTF8?")
                return "0\t0\n";
            // Set for the statement alone; the probe leaves the connection open, so the failure
            // falls into the reply under test.
            close = c.close;
            return c.reply;
        });
        TRemoteSQLite3 sql;
        // Short, because the case whose rest never comes waits for the whole time-out.
        sql.fTimeOutSec = 2;
        sql.fServerPort = server.Port();
        sql.Connect("127.0.0.1");
        int exec;
        try {
            exec = sql.Exec("select A from T", 0);
        } catch (const ESQLerror &) {
            // Stands for the exception in the table. FetchNext is called after it all the same and
            // must answer 100, as there is no result to read.
            exec = 99;
        }
        EXPECT_EQ(exec, c.exec) << c.reply;
        int rows = 0, answer;
        // Stops at the first answer other than 0: 100 is the proper end, -1 a result cut short.
        while ((answer = sql.FetchNext()) == 0)
            ++rows;
        SetProblemHandler({});
        EXPECT_EQ(rows, c.fetches) << c.reply;
        EXPECT_EQ(answer, c.lastFetch) << c.reply;
        // A result cut short is said; the others fail loudly or are whole.
        const std::vector<std::string> said =
            c.problem.empty() ? std::vector<std::string>{}
                              : std::vector<std::string>{"remote SQLite server 127.0.0.1:" +
                                                         std::to_string(server.Port()) + c.problem};
        // Compares the whole list, so a second report of the same failure, or one for a proper
        // result, fails the test too.
        EXPECT_EQ(problems, said) << c.reply;
    }
}

TEST(RemoteSL3Protocol, AResetIsSaidAsAResetNotAsSilence) {
    // Answers the probe and then half a result, and resets the connection.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0 and the system picks one; getsockname writes it back into at, where the
    // client's port is read from later. Listening starts before the thread does, so a connection
    // made before accept waits in the queue.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&at), &size), 0);
    std::thread server([listener] {
        int client = ::accept(listener, nullptr, nullptr);
        std::string in;
        char buffer[256];
        // Waits for a whole request, which ends with ';', removes it and sends the reply. What
        // came after the ';' stays in the buffer for the next call.
        auto answer = [&](const char *reply) {
            while (in.find(';') == std::string::npos) {
                long n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    return;
                in.append(buffer, size_t(n));
            }
            in.erase(0, in.find(';') + 1);
            ::send(client, reply, std::strlen(reply), MSG_NOSIGNAL);
        };
        answer("0\t0\n");
        // Announces a names line and two rows but sends one row, so the client is still waiting
        // when the reset comes.
        answer("0\t3\nA\nr1\n");
        // Gives the client time to read the first row, since a reset can discard data that has
        // arrived but was not read yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Lingering for 0 seconds makes close send a reset instead of an orderly end. Without it
        // the client would see the connection closed by the server, which has a different message.
        linger reset{1, 0};
        ::setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(client);
    });
    std::vector<std::string> problems;
    SetProblemHandler([&problems](const std::string &text) { problems.push_back(text); });
    TRemoteSQLite3 sql;
    // Far longer than the 100 ms pause, so the failure can only be the reset and not the deadline.
    sql.fTimeOutSec = 30;
    sql.fServerPort = ntohs(at.sin_port);
    sql.Connect("127.0.0.1");
    ASSERT_EQ(sql.Exec("select A from T", 0), 0);
    EXPECT_EQ(sql.FetchNext(), 0);
    EXPECT_EQ(sql.FetchNext(), -1);
    SetProblemHandler({});
    server.join();
    ::close(listener);
    EXPECT_EQ(problems,
              (std::vector<std::string>{"remote SQLite server 127.0.0.1:" + std::to_string(ntohs(at.sin_port)) +
                                        ": the connection was lost after 1 of 2 rows (the connection failed: "
                                        "Connection reset by peer)"}));
}

TEST(RemoteSL3Protocol, TheNextRequestReopensALostConnection) {
    TScriptedServer server([](const std::string &request, bool &close) -> std::string {
        // Also after the probe, so each request finds its connection closed and has to open
        // another.
        close = true; // the server forgets every client after one answer
        // The row is the last character of the request, "select 2" giving "2", so a reply left
        // over from an earlier statement would be noticed.
        return request == "1.UTF8?" ? "0\t0\n" : "0\t2\nN\n" + request.substr(request.size() - 1) + "\n";
    });
    TRemoteSQLite3 sql;
    sql.fServerPort = server.Port();
    sql.Connect("127.0.0.1");
    for (const char *n : {"1", "2", "3"}) {
        ASSERT_EQ(sql.Exec(std::string("select ") + n, 0), 0);
        ASSERT_EQ(sql.FetchNext(), 0);
        EXPECT_EQ(sql.FieldString(0), n);
        EXPECT_EQ(sql.FetchNext(), 100);
    }
}

TEST(RemoteSL3Protocol, NotConnectedIsAnErrorAndSaid) {
    std::vector<std::string> said;
    SetProblemHandler([&](const std::string &text) { said.push_back(text); });
    TRemoteSQLite3 sql;
    // Nothing listens on this port, so the connection is refused.
    sql.fServerPort = FreeLoopbackPort();
    sql.Connect("127.0.0.1");
    SetProblemHandler({});
    // Connect does not raise for a server that is away: it reports through the handler and leaves
    // Connected false. The exception comes with the first statement.
    EXPECT_FALSE(sql.Connected());
    EXPECT_THROW(sql.Exec("select 1", 0), ESQLerror);
    EXPECT_EQ(said, std::vector<std::string>{"remote SQLite server 127.0.0.1:" + std::to_string(sql.fServerPort) +
                                             " does not answer"});
}

TEST(RemoteSL3Protocol, AServerThatNeverAnswersIsNamedWithItsPort) {
    // The server takes the connection and the request, and says nothing.
    TScriptedServer server([](const std::string &, bool &) -> std::string { return ""; });
    TRemoteSQLite3 sql;
    sql.fTimeOutSec = 1;
    sql.fServerPort = server.Port();
    sql.Connect("127.0.0.1");
    // Connected holds although the probe will get no answer: Connect does not wait for a reply, so
    // the silence shows only in Exec.
    ASSERT_TRUE(sql.Connected());
    const std::string name = "remote SQLite server 127.0.0.1:" + std::to_string(server.Port());
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            sql.Exec("select 1", 0);
            ADD_FAILURE();
        } catch (const ESQLerror &e) {
            // The late reply is refused as late, the statement is not run again, and the next
            // one goes on a new connection.
            EXPECT_EQ(std::string(e.what()), name + ": no reply within 1 s");
        }
    }
    // Two attempts make two requests, the probe and one statement. The statement has no "UTF8::"
    // because the server never agreed to it, and a third entry would mean that something was sent
    // twice.
    EXPECT_EQ(server.Requests(3), (std::vector<std::string>{"1.UTF8?", "select 1"}));
}

// A server that drips its reply a byte at a time gets the same deadline as a silent one: the
// wait is for the whole line, not restarted with every byte.
TEST(RemoteSL3Protocol, AServerThatDripsItsReplyDoesNotAnswerWithinTheSameDeadline) {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&at), &size), 0);
    // Shared by the test and the server thread, which looks at it in each of its loops so that the
    // join at the end returns.
    std::atomic<bool> stop{false};
    std::thread server([&] {
        while (!stop) {
            // accept alone would block for good once the client is finished; polling for 50 ms at
            // a time lets the loop see stop. It goes on accepting because the client may come back
            // on a new connection after a time-out.
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept(listener, nullptr, nullptr);
            std::string in;
            char buffer[256];
            for (long n; !stop && (n = ::recv(client, buffer, sizeof buffer, 0)) > 0;) {
                in.append(buffer, size_t(n));
                const size_t end = in.find(';');
                if (end == std::string::npos)
                    continue;
                const bool probe = in.compare(0, end, "1.UTF8?") == 0;
                in.erase(0, end + 1);
                if (probe) {
                    ::send(client, "0\t0\n", 4, MSG_NOSIGNAL);
                    continue;
                }
                // Each byte of a whole reply well within the deadline, the status line not.
                bool gone = false;
                // The status line is 4 bytes at 400 ms each, 1.6 s against a time-out of 1 s,
                // while each gap is well below it. With a wait restarted by every byte, the whole
                // reply would be accepted after 3.2 s.
                for (char b : std::string("0\t2\nN\n1\n")) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(400));
                    // A failed send means the client has hung up, and the server goes back to
                    // accepting. Testing stop first keeps the join from waiting for the rest of
                    // the reply.
                    if (stop || (gone = ::send(client, &b, 1, MSG_NOSIGNAL) != 1))
                        break;
                }
                if (gone)
                    break;
            }
            ::close(client);
        }
    });
    TRemoteSQLite3 sql;
    sql.fTimeOutSec = 1;
    sql.fServerPort = ntohs(at.sin_port);
    sql.Connect("127.0.0.1");
    ASSERT_TRUE(sql.Connected());
    // Stays empty if Exec succeeds, so the comparison below fails in that case as well.
    std::string said;
    try {
        sql.Exec("select 1 as N", 0);
    } catch (const ESQLerror &e) {
        said = e.what();
    }
    // Must be set before the join, since the thread ends only when it sees it.
    stop = true;
    server.join();
    ::close(listener);
    EXPECT_EQ(said, "remote SQLite server 127.0.0.1:" + std::to_string(ntohs(at.sin_port)) +
                        ": no reply within 1 s");
}

// A server that announces a million rows and sends one now and then, each well within the
// time-out, holds the reader no longer than the time-out: it bounds the whole reply.
TEST(RemoteSL3Protocol, RowsNowAndThenEndAtTheDeadlineOfTheWholeReply) {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&at), &size), 0);
    // Thirty rows at 250 ms take 7.5 s, well past the 2 s time-out, though each gap is far shorter
    // than it.
    constexpr int Rows = 30;
    std::atomic<bool> stop{false};
    std::thread server([&] {
        const int client = ::accept(listener, nullptr, nullptr);
        std::string in;
        char buffer[256];
        for (long n; !stop && (n = ::recv(client, buffer, sizeof buffer, 0)) > 0;) {
            in.append(buffer, size_t(n));
            const size_t end = in.find(';');
            if (end == std::string::npos)
                continue;
            const bool probe = in.compare(0, end, "1.UTF8?") == 0;
            in.erase(0, end + 1);
            if (probe) {
                ::send(client, "0\t0\n", 4, MSG_NOSIGNAL);
                continue;
            }
            ::send(client, "0\t1000000\nA\n", 12, MSG_NOSIGNAL);
            // The count just sent covers the names line too, so the client expects 999999 rows,
            // the number in the report below.
            for (int row = 0; row < Rows && !stop; ++row) {
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                if (::send(client, "r\n", 2, MSG_NOSIGNAL) != 2)
                    break;
            }
            // Keeps the connection open after the last row, so that the client fails on its
            // deadline and not on a closed connection.
            while (!stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::close(client);
    });
    std::vector<std::string> problems;
    SetProblemHandler([&problems](const std::string &text) { problems.push_back(text); });
    TRemoteSQLite3 sql;
    sql.fTimeOutSec = 2;
    sql.fServerPort = ntohs(at.sin_port);
    sql.Connect("127.0.0.1");
    // The status and names lines are enough for Exec to succeed; the deadline shows while the rows
    // are fetched.
    EXPECT_EQ(sql.Exec("select A from T", 0), 0);
    int rows = 0, answer;
    while ((answer = sql.FetchNext()) == 0)
        ++rows;
    SetProblemHandler({});
    stop = true;
    server.join();
    ::close(listener);
    EXPECT_EQ(answer, -1);
    // How many rows arrive in 2 s depends on the machine, so the test asks only that it was not
    // the full number. The report must still name exactly as many rows as FetchNext delivered.
    EXPECT_LT(rows, Rows);
    EXPECT_EQ(problems, std::vector<std::string>{"remote SQLite server 127.0.0.1:" + std::to_string(ntohs(at.sin_port)) +
                                                 ": the reply was refused after " + std::to_string(rows) +
                                                 " of 999999 rows (the reply did not end within 2 s)"});
}

// What one reply may hold is bounded in bytes as well as in rows: many short rows and a few long
// ones are refused alike once the reply holds more than the bound, each row counted with what
// keeping it costs; the refusal says so and the next statement is answered on a new connection.
TEST(RemoteSL3Protocol, AReplyHoldingMoreThanTheBoundIsRefused) {
    // Taken from the class, so the limits below follow its constants; only the message at the end
    // has the bound written out as 67108864.
    const size_t keep = TRemoteSQLite3::RowKeepBytes, bound = TRemoteSQLite3::MaxReplyBytes;
    // Status and names line ("0\tN\n", "A\n") first; every row then is "x...x\n".
    const std::string names = "A\n";
    // With its line end a long row has 1048576 bytes: 60 of them make 62914560, under the bound,
    // and 80 make 83886080, over it. The short rows have only 6000000 bytes of text together, so
    // it is the cost of keeping each row that takes them past.
    struct {
        const char *Name;
        size_t RowBytes; // a row's text, its line end not counted
        long long Rows;
        bool Whole;
    } cases[] = {
        {"long rows within the bound", 1024 * 1024 - 1, 60, true},
        {"long rows past the bound", 1024 * 1024 - 1, 80, false},
        {"short rows past the bound", 1, 3000000, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string status = "0\t" + std::to_string(c.Rows + 1) + "\n";
        // Built before the server and declared ahead of it, because the handler reads it by
        // reference for as long as the server runs.
        std::string reply = status + names;
        const std::string row = std::string(c.RowBytes, 'x') + "\n";
        for (long long i = 0; i < c.Rows; ++i)
            reply += row;
        TScriptedServer server([&](const std::string &request, bool &) -> std::string {
            if (request == "1.UTF8?")
                return "0\t0\n";
            // Only the follow-up statement gets the small reply; the first one gets the large.
            return request == "UTF8::select 2" ? "0\t2\nN\n2\n" : reply;
        });
        std::vector<std::string> problems;
        SetProblemHandler([&problems](const std::string &text) { problems.push_back(text); });
        TRemoteSQLite3 sql;
        // Generous, so that a slow transfer of the large reply does not end at the deadline
        // instead of at the bound.
        sql.fTimeOutSec = 60;
        sql.fServerPort = server.Port();
        sql.Connect("127.0.0.1");
        ASSERT_EQ(sql.Exec("select A from T", 0), 0);
        long long rows = 0;
        int answer;
        while ((answer = sql.FetchNext()) == 0)
            ++rows;
        SetProblemHandler({});
        const size_t perRow = row.size() + keep;
        // The status and names lines use up part of the bound first, each with its own keeping
        // cost; the rest divided by the cost of a row, rounded down, is the number of rows that
        // fit. For the long rows that is 63 at most, as 64 of them would fill the bound without
        // the two lines.
        const long long fit =
            static_cast<long long>((bound - (status.size() + keep) - (names.size() + keep)) / perRow);
        if (c.Whole) {
            EXPECT_EQ(answer, 100);
            EXPECT_EQ(rows, c.Rows);
            EXPECT_TRUE(problems.empty());
        } else {
            EXPECT_EQ(answer, -1);
            EXPECT_EQ(rows, fit);
            EXPECT_EQ(problems, std::vector<std::string>{"remote SQLite server 127.0.0.1:" +
                                                         std::to_string(server.Port()) + ": the reply was refused after " +
                                                         std::to_string(fit) + " of " + std::to_string(c.Rows) +
                                                         " rows (a reply holding more than 67108864 bytes)"});
        }
        // The rest of the refused reply must not be taken for the answer to this statement; the
        // row "2" shows that it is not.
        ASSERT_EQ(sql.Exec("select 2", 0), 0);
        EXPECT_EQ(sql.FetchNext(), 0);
        EXPECT_EQ(sql.FieldString(0), "2");
    }
}

TEST(RemoteSL3Protocol, AHostNamesItsOwnPortForThatConnectionOnly) {
    TScriptedServer server([](const std::string &, bool &) -> std::string { return "0\t0\n"; });
    TRemoteSQLite3 sql;
    // Nothing listens on the set port, so the connection below can only come from the port written
    // in the host.
    sql.fServerPort = FreeLoopbackPort();
    const int set = sql.fServerPort;
    // The leading '*' and the blank at the end are not part of the address.
    sql.Connect("*127.0.0.1:" + std::to_string(server.Port()) + " ");
    EXPECT_TRUE(sql.Connected());
    EXPECT_EQ(sql.Client().RemotePort, server.Port());
    EXPECT_EQ(sql.fServerPort, set);
    // The next host without a port goes to the set one again.
    std::vector<std::string> said;
    SetProblemHandler([&](const std::string &text) { said.push_back(text); });
    sql.Connect("*127.0.0.1");
    SetProblemHandler({});
    EXPECT_FALSE(sql.Connected());
    EXPECT_EQ(said, std::vector<std::string>{"remote SQLite server 127.0.0.1:" + std::to_string(set) +
                                             " does not answer"});
    // No digits, a number below the range, one just above it, and digits followed by a letter.
    // Each must raise and not fall back to the set port.
    for (const char *host : {"*127.0.0.1:", "*127.0.0.1:0", "*127.0.0.1:65536", "*127.0.0.1:37x"}) {
        try {
            sql.Connect(host);
            ADD_FAILURE() << host;
        } catch (const ESQLerror &e) {
            EXPECT_NE(std::string(e.what()).find("the port is not a number from 1 to 65535"), std::string::npos)
                << e.what();
        }
    }
}

TEST_F(RegistryFolder, TimeOutComesFromTheUserSettings) {
    EXPECT_EQ(TRemoteSQLite3().fTimeOutSec, 30);
    TRegistry reg(THive::HKCU);
    ASSERT_TRUE(reg.OpenKey("Software\\Ryx\\Korvane\\KvDB", true));
    // The key exists now but holds no TIMEOUT, which still gives 30.
    EXPECT_EQ(TRemoteSQLite3().fTimeOutSec, 30);
    // A stored value below 10 is raised to 10, also 0 and negative ones, which do not mean the
    // default: 5 gives 10, 11 stays 11. The setting is read when the object is made, hence a new
    // one for each value.
    for (auto [stored, used] : {std::pair{5, 10}, {10, 10}, {11, 11}, {0, 10}, {-3, 10}}) {
        reg.WriteInteger("TIMEOUT", stored);
        EXPECT_EQ(TRemoteSQLite3().fTimeOutSec, used) << stored;
    }
    reg.WriteInteger("TIMEOUT", 45);
    EXPECT_EQ(TRemoteSQLite3().fTimeOutSec, 45);
}

TEST_F(RegistryFolder, HostAliasesComeFromKorNetCnf) {
    TScriptedServer server([](const std::string &, bool &) -> std::string { return "0\t0\n"; });
    TRegistry reg(THive::HKLM);
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Ryx\\Korvane\\Net", true));
    // The value names the folder of the host list, with the slash at its end.
    reg.WriteString("path", Temp.Path() + "/");
    // Names match without regard to case, and blanks around the name and the address are dropped.
    // The wanted line is the second, so taking the first one would be noticed.
    Temp.Write("KorNet.cnf", "other , 10.255.255.1\n  Plant1 ,  127.0.0.1  \n");
    TRemoteSQLite3 sql;
    sql.fServerPort = server.Port();
    sql.Connect("*plant1  ");
    EXPECT_TRUE(sql.Connected());
    EXPECT_EQ(sql.Client().RemoteHost, "127.0.0.1");
    // With a host list that has lines, LOCAL is a name like any other.
    Temp.Write("KorNet.cnf", "local,127.0.0.1\n");
    // The same object sees the new list, so the file is read again at each Connect.
    sql.Connect("LOCAL");
    EXPECT_EQ(sql.Client().RemoteHost, "127.0.0.1");
    // An empty list leaves "local" with its built-in meaning, localhost.
    Temp.Write("KorNet.cnf", "");
    sql.Connect("local");
    EXPECT_EQ(sql.Client().RemoteHost, "localhost");
    // A line without a comma names nothing: the host stays the name, never localhost.
    Temp.Write("KorNet.cnf", "PLANTDB\nother,127.0.0.1\n");
    sql.Connect("*plantdb");
    EXPECT_EQ(sql.Client().RemoteHost, "PLANTDB");
    sql.Connect("*other");
    EXPECT_EQ(sql.Client().RemoteHost, "127.0.0.1");
}

TEST(TcpClientBlocks, ABlockEndsWhereItsLengthSays) {
    // Two blocks and the start of a third arrive in one piece: each read takes one block only.
    std::string first("\x09\0\0\0ABCDE", 9), second("\x05\0\0\0Z", 5);
    // The first four bytes of a block are its length, low byte first and counting themselves: 9 is
    // the length word and five letters, 5 the word and one letter. The third block breaks off
    // inside its length word. The sizes are given to std::string because the text holds zero
    // bytes.
    TScriptedServer server(
        [&](const std::string &, bool &) -> std::string { return first + second + std::string("\x20\0\0", 3); });
    TTcpClient client;
    client.RemoteHost = "127.0.0.1";
    client.RemotePort = server.Port();
    client.Connect();
    ASSERT_TRUE(client.Connected());
    // The ';' ends the request, which is what makes the scripted server answer.
    ASSERT_TRUE(client.SendBuf("go;", 3));
    // A block is returned with its length word still in front.
    EXPECT_EQ(client.RecvBuf(), first);
    EXPECT_EQ(client.RecvBuf(), second);
}

namespace {

// A loopback server that answers the probe and one request on the first connection and then
// closes it as an idle one; Closed() returns once it has. With reopen, the request of the next connection is kept.
class TIdleClosingServer {
public:
    explicit TIdleClosingServer(bool reopen) {
        FListener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        ::bind(FListener, reinterpret_cast<sockaddr *>(&at), sizeof at);
        ::listen(FListener, 4);
        ::getsockname(FListener, reinterpret_cast<sockaddr *>(&at), &size);
        FPort = ntohs(at.sin_port);
        FThread = std::thread([this, reopen] {
            int first = ::accept(FListener, nullptr, nullptr);
            // The probe and one statement. The same line serves for both: yes to UTF-8, and a
            // result without rows.
            for (int i = 0; i < 2; ++i) {
                ReadRequest(first);
                ::send(first, "0\t0\n", 4, MSG_NOSIGNAL);
            }
            ::close(first);
            // The listener is closed before Closed() can return, so a test that waits for it finds
            // new connections already refused.
            if (!reopen) {
                ::close(FListener);
                // Keeps the destructor from closing the descriptor a second time, when its number
                // may belong to something else.
                FListener = -1;
            }
            FClosed.set_value();
            if (!reopen)
                return;
            // Bounded, so that a request lost on the way ends the test rather than hanging it.
            pollfd p{FListener, POLLIN, 0};
            if (::poll(&p, 1, 10000) != 1)
                return;
            // Kept open, as a server does with a connection in use.
            FSecond = ::accept(FListener, nullptr, nullptr);
            // Read but not answered, as the client expects no reply to a statement sent with -1.
            FRequest = ReadRequest(FSecond);
        });
    }
    ~TIdleClosingServer() {
        // Request() may have joined the thread already. The descriptors are closed after the join
        // because the thread still uses them until then.
        if (FThread.joinable())
            FThread.join();
        for (int fd : {FSecond, FListener})
            if (fd >= 0)
                ::close(fd);
    }
    int Port() const { return FPort; }
    // May be called once for each server, since a promise gives out its future only once.
    void Closed() { FClosed.get_future().wait(); }
    // The request the second connection brought, once the server is done.
    std::string Request() {
        // The join makes FRequest complete before it is read. It also limits this to one call, and
        // to a server made with reopen, as otherwise the text stays empty.
        FThread.join();
        return FRequest;
    }

private:
    // Returns the text with its ';', or what had come when the connection ended. Bytes past the
    // ';' are not kept for the next call, so the client must wait for each reply before it sends
    // again.
    static std::string ReadRequest(int client) {
        std::string in;
        char buffer[256];
        while (in.find(';') == std::string::npos) {
            long n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            in.append(buffer, size_t(n));
        }
        return in;
    }

    int FListener = -1, FSecond = -1;
    int FPort = 0;
    std::promise<void> FClosed;
    std::string FRequest;
    std::thread FThread;
};

} // namespace

TEST(RemoteSL3Protocol, ARequestWithoutAReplyAfterAnIdleCloseGoesOnANewConnection) {
    TIdleClosingServer server(true);
    TRemoteSQLite3 sql;
    sql.fServerPort = server.Port();
    sql.Connect("127.0.0.1");
    ASSERT_EQ(sql.Exec("select 1", 0), 0);
    // Without this wait the insert could go out before the close. As no reply is awaited, a write
    // into a connection the other side has closed can look successful, so the client has to notice
    // the close by itself.
    server.Closed();
    EXPECT_EQ(sql.Exec("insert into T values (1, 'kept')", -1), -1);
    // The second connection starts with the statement itself: the agreement on UTF-8 is remembered
    // and the probe is not repeated.
    EXPECT_EQ(server.Request(), "UTF8::-insert into T values (1, 'kept');");
}

TEST(RemoteSL3Protocol, ARequestWithoutAReplyThatCannotGoOutIsAnError) {
    TIdleClosingServer server(false);
    TRemoteSQLite3 sql;
    sql.fServerPort = server.Port();
    sql.Connect("127.0.0.1");
    ASSERT_EQ(sql.Exec("select 1", 0), 0);
    // From here on the old connection is closed and the port takes no new one, so the insert has
    // nowhere to go and must not be answered with the usual -1.
    server.Closed();
    try {
        sql.Exec("insert into T values (2, 'lost')", -1);
        ADD_FAILURE() << "a lost request was taken as sent";
    } catch (const ESQLerror &e) {
        // The message gives both causes, the closed connection and the refused new one, and then
        // the statement as the caller wrote it, without the "UTF8::-" of the wire.
        EXPECT_STREQ(e.what(), "the request did not reach the server 127.0.0.1 (the server closed the connection, "
                               "and it does not take a new one): insert into T values (2, 'lost')");
    }
}
