// The stand-in database server: request framing, the replies of each request kind over a
// real database file, several clients at once, and the program itself started on a free port.
#include "outside/sqliteserver/SqliteServer.h"
#include "outside/sqliteserver/RequestFramer.h"
#include "outside/sqliteserver/SqliteSession.h"
#include "platform/net/Socket.h"
#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

void Sql(const std::string &file, const std::string &sql) {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char *error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sql(Db, "create table T (TIME real, V real, NAME text);"
                "insert into T values (44561.0, 1.5, 'a'), (44561.5, 2.25, 'tab\there'), (44562.0, null, 'c');"
                "create view W as select * from T;");
    }
    std::string Handle(const std::string &request) {
        TSqliteSession session(Db);
        auto reply = session.Handle(request);
        return reply ? *reply : std::string("<none>");
    }
    TTempFolder Temp;
    std::string Db = Temp.File("d.db");
};

// Reads one reply of a known number of lines from a raw socket.
std::string ReadLines(TSocket &s, int lines) {
    std::string out;
    char c;
    while (lines > 0 && s.Receive(&c, 1, 5000) == 1) {
        out += c;
        if (c == '\n')
            --lines;
    }
    return out;
}

} // namespace

TEST(RequestFramer, EndsRequestsOnlyAtUnquotedSemicolons) {
    TRequestFramer framer;
    std::vector<std::string> requests;
    std::string first = "select 'a;b', \"c;\", [d;e] from t where x = 'it''s;';2", second = "00select 1;";
    ASSERT_TRUE(framer.Feed(first.data(), first.size(), requests));
    ASSERT_TRUE(framer.Feed(second.data(), second.size(), requests));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], "select 'a;b', \"c;\", [d;e] from t where x = 'it''s;'");
    EXPECT_EQ(requests[1], "200select 1");
}

TEST(RequestFramer, RefusesAnEndlessRequest) {
    TRequestFramer framer;
    std::vector<std::string> requests;
    std::string chunk(1 << 20, 'x');
    bool ok = true;
    for (int i = 0; i < 17 && ok; ++i)
        ok = framer.Feed(chunk.data(), chunk.size(), requests);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(requests.empty());
}

TEST_F(SessionTest, AnswersEachRequestKind) {
    struct {
        const char *request, *reply;
    } cases[] = {
        {"1.UTF8?", "0\t0\n"},
        {"UTF8::.TABLES", "0\t3\nname\nT\nW\n"},
        {"UTF8::select * from T order by TIME",
         "0\t4\nTIME\tV\tNAME\n44561\t1.5\ta\n44561.5\t2.25\ttab here\n44562\t\tc\n"},
        {"UTF8::2select V from T order by TIME", "0\t3\nV\n1.5\n2.25\n"},
        {"UTF8::select V from T where 0", "0\t1\nV\n"},
        {"UTF8::select nope from T", "1\t0\tno such column: nope\n"},
        {"UTF8::.SQLCOLUMN select TIME, V, NAME, 1 as K from T",
         "0\t5\nNAME\tTYPE\nTIME\tREAL\nV\tREAL\nNAME\tTEXT\nK\t\n"},
        {"UTF8::.TREND,44560,44563,select TIME, V from T order by TIME", "0\t3\n44561\t1.5\n44561.5\t2.25\n44562\t\n"},
        {"UTF8::select count(*) from T where TIME >= #2021/12/31 12:00:00#", "0\t2\ncount(*)\n2\n"},
        {"UTF8::select '#2021/12/01#;' as X", "0\t2\nX\n#2021/12/01#;\n"},
        {"UTF8::  ", "<none>"},
        {"UTF8::.TREND,a,b,select 1", "1\t0\tbad trend request\n"},
        {"UTF8::update T set V = 0 where NAME <> 'a'", "0\t0\t2\n"},
        {"UTF8::-update T set V = 0", "<none>"},
        {"UTF8::select sum(V) from T", "0\t2\nsum(V)\n0\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Handle(c.request), c.reply) << c.request;
}

TEST_F(SessionTest, ThinsTrendRowsOnRequest) {
    std::string sql = "create table R (TIME real, V real);";
    for (int i = 0; i < 5000; ++i)
        sql += "insert into R values (" + std::to_string(44561.0 + i / 5000.0) + ", " + std::to_string(i) + ");";
    Sql(Db, "begin;" + sql + "commit;");
    std::string full = Handle("UTF8::.TREND,44561,44562,select TIME, V from R order by TIME");
    std::string thin = Handle("UTF8::.tREND,44561,44562,select TIME, V from R order by TIME");
    EXPECT_EQ(full.substr(0, 7), "0\t5000\n");
    EXPECT_EQ(thin.substr(0, 7), "0\t1000\n");
}

TEST_F(SessionTest, SpeaksTheAnsiCodePageToClientsWithoutUtf8) {
    Sql(Db, "insert into T values (1, 1, '温度');");
    std::string reply = Handle(Utf8ToAnsi("select NAME from T where NAME = '温度'"));
    EXPECT_EQ(reply, "0\t2\nNAME\n" + Utf8ToAnsi("温度") + "\n");
    EXPECT_EQ(Handle("UTF8::select NAME from T where NAME = '温度'"), "0\t2\nNAME\n温度\n");
}

TEST_F(SessionTest, ReportsAMissingDatabase) {
    TSqliteSession session(Temp.File("none.db"));
    auto reply = session.Handle("UTF8::select 1");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->substr(0, 4), "1\t0\t");
}

TEST_F(SessionTest, ServesManyClientsAtOnce) {
    TSqliteServer server(Db);
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    std::atomic<int> good{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 12; ++c)
        clients.emplace_back([&, c] {
            TSocket s = ConnectTcp("127.0.0.1", server.Port());
            bool ok = s.Valid();
            for (int i = 0; i < 20 && ok; ++i) {
                std::string q = "UTF8::select " + std::to_string(c * 100 + i) + " as N;";
                ok = s.SendAll(q.data(), q.size()) &&
                     ReadLines(s, 3) == "0\t2\nN\n" + std::to_string(c * 100 + i) + "\n";
            }
            if (ok)
                ++good;
        });
    for (auto &t : clients)
        t.join();
    EXPECT_EQ(good, 12);
}

TEST_F(SessionTest, SurvivesGarbageAndClientsThatVanish) {
    TSqliteServer server(Db);
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    {
        TSocket s = ConnectTcp("127.0.0.1", server.Port());
        std::string junk = std::string(1, '\0') + "\xff\xfe'unterminated literal; select 1;";
        ASSERT_TRUE(s.SendAll(junk.data(), junk.size()));
    } // gone in the middle of a request
    {
        TSocket s = ConnectTcp("127.0.0.1", server.Port());
        std::string bad = "UTF8::select \xc3\x28 from T;\xff\xfeselect;UTF8::.TREND,1;";
        ASSERT_TRUE(s.SendAll(bad.data(), bad.size()));
        EXPECT_EQ(ReadLines(s, 3).substr(0, 4), "1\t0\t");
        std::string slow = "UTF8::select count(*) from T, T, T, T, T, T, T, T, T, T, T, T;";
        ASSERT_TRUE(s.SendAll(slow.data(), slow.size()));
    } // gone while its query runs
    TSocket s = ConnectTcp("127.0.0.1", server.Port());
    std::string q = "UTF8::select 7 as N;";
    ASSERT_TRUE(s.SendAll(q.data(), q.size()));
    EXPECT_EQ(ReadLines(s, 3), "0\t2\nN\n7\n");
}

TEST_F(SessionTest, ProgramListensOnTheGivenPortAndStopsOnTerm) {
    std::string program = std::string(KV_BIN_DIR) + "/KvSQLiteServer";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {program, "--port", "0", Db};
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(out[0]);
    size_t colon = line.rfind(':');
    ASSERT_NE(colon, std::string::npos) << line;
    int port = std::stoi(line.substr(colon + 1));
    {
        TSocket s = ConnectTcp("127.0.0.1", port);
        ASSERT_TRUE(s.Valid());
        std::string q = "1.UTF8?;";
        ASSERT_TRUE(s.SendAll(q.data(), q.size()));
        EXPECT_EQ(ReadLines(s, 1), "0\t0\n");
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::string output;
    EXPECT_EQ(RunProgram({program, "--port", "99999", Db}, &output), 2);
    EXPECT_EQ(RunProgram({program, Temp.File("missing.db")}, &output), 1);
}
