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

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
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

// The whole reply of a session to one request, "<none>" when it wrote nothing.
std::string Answer(TSqliteSession &session, const std::string &request) {
    std::string out;
    bool wrote = false;
    EXPECT_TRUE(session.Handle(request, [&](std::string_view piece) {
        out += piece;
        wrote = true;
        return true;
    }));
    return wrote ? out : "<none>";
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sql(Db, "create table T (TIME real, V real, NAME text);"
                "insert into T values (44561.0, 1.5, 'a'), (44561.5, 2.25, 'tab\there'), (44562.0, null, 'c');"
                "create view W as select * from T;");
    }
    std::string Handle(const std::string &request, size_t maxReply = TSqliteSession::DefaultMaxReplyBytes) {
        TSqliteSession session(Db, maxReply);
        return Answer(session, request);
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

// KvSQLiteServer as a child process: started on a free port, its peak memory, stopped by SIGTERM.
class TServerProgram {
public:
    ~TServerProgram() {
        if (FPid > 0) {
            kill(FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
        }
    }
    bool Start(std::vector<std::string> args) {
        std::string program = std::string(KV_BIN_DIR) + "/KvSQLiteServer";
        args.insert(args.begin(), {program, "--port", "0"});
        int out[2];
        if (pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // Under the address checker freed blocks wait in its quarantine and count in the resident
        // peak; the server gets none, so the peak is what the server itself keeps alive.
        std::vector<std::string> env;
        std::string checker = "ASAN_OPTIONS=quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
        for (char **e = environ; *e; ++e)
            if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0)
                checker += std::string(":") + (*e + 13);
            else
                env.emplace_back(*e);
        env.push_back(checker);
        std::vector<char *> envp;
        for (auto &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        int rc = posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        std::string line;
        char c;
        while (rc == 0 && read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        size_t colon = line.rfind(':');
        if (rc != 0 || colon == std::string::npos)
            return false;
        FPort = std::stoi(line.substr(colon + 1));
        return true;
    }
    int Port() const { return FPort; }
    // The peak resident memory in KiB (VmHWM).
    long PeakKiB() const {
        std::ifstream status("/proc/" + std::to_string(FPid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmHWM:", 0) == 0)
                return std::stol(line.substr(6));
        return -1;
    }
    // Limits the server's address space to what it has now and extraBytes more.
    bool LimitAddressSpace(long extraBytes) const {
        std::ifstream status("/proc/" + std::to_string(FPid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0) {
                rlimit limit{};
                limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(std::stol(line.substr(7)) * 1024 + extraBytes);
                return ::prlimit(FPid, RLIMIT_AS, &limit, nullptr) == 0;
            }
        return false;
    }
    bool Running() const { return ::kill(FPid, 0) == 0 && ::waitpid(FPid, nullptr, WNOHANG) == 0; }
    // SIGTERM, then the exit code once it ended within timeoutMs; -1 when it did not end.
    int Terminate(int timeoutMs) {
        kill(FPid, SIGTERM);
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            int status = 0;
            if (waitpid(FPid, &status, WNOHANG) == FPid) {
                FPid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    pid_t FPid = -1;
    int FPort = 0;
};

// What the program writes to standard error, and its exit code.
int RunForErrors(const std::vector<std::string> &args, std::string &errors) {
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1 >/dev/null",
                                     std::string(KV_BIN_DIR) + "/KvSQLiteServer"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, &errors);
}

// Reads one whole reply (status line, the lines it counts) from the socket; buffer keeps what
// arrived beyond it.
std::string ReadReply(TSocket &s, std::string &buffer, int timeoutMs = 10000) {
    size_t at = 0;
    auto line = [&](std::string &out) {
        for (;;) {
            size_t end = buffer.find('\n', at);
            if (end != std::string::npos) {
                out.assign(buffer, at, end + 1 - at);
                at = end + 1;
                return true;
            }
            buffer.erase(0, at);
            at = 0;
            char chunk[65536];
            long n = s.Receive(chunk, sizeof chunk, timeoutMs);
            if (n <= 0)
                return false;
            buffer.append(chunk, static_cast<size_t>(n));
        }
    };
    struct TKeepRest {
        std::string &Buffer;
        size_t &At;
        ~TKeepRest() { Buffer.erase(0, At); }
    } keepRest{buffer, at};
    std::string head;
    if (!line(head))
        return {};
    std::string reply = head;
    size_t tab = head.find('\t');
    if (head[0] != '0' || tab == std::string::npos || head.find('\t', tab + 1) != std::string::npos)
        return reply;
    for (long n = std::stol(head.substr(tab + 1)); n > 0; --n) {
        std::string next;
        if (!line(next))
            return {};
        reply += next;
    }
    return reply;
}

int ThreadsOfThisProcess() {
    int threads = 0;
    for ([[maybe_unused]] const auto &task : std::filesystem::directory_iterator("/proc/self/task"))
        ++threads;
    return threads;
}

// Waits (at most 30 s) until the test process runs that many threads or fewer.
bool ThreadsFallTo(int threads) {
    for (int i = 0; i < 3000 && ThreadsOfThisProcess() > threads; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ThreadsOfThisProcess() <= threads;
}

// A query of a fresh client, answered once the server has room for it (at most 30 s of tries).
std::string AnswerOnceServed(int port, const std::string &query) {
    std::string reply;
    for (int i = 0; i < 300; ++i) {
        TSocket s = ConnectTcp("127.0.0.1", port);
        std::string buffer;
        if (s.SendAll(query.data(), query.size()))
            reply = ReadReply(s, buffer);
        if (reply.rfind("1\t0\t", 0) != 0)
            return reply;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return reply;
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
    EXPECT_EQ(Answer(session, "UTF8::select 1").substr(0, 4), "1\t0\t");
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


TEST(RequestFramer, KnowsCommentsAndQuotedIdentifiers) {
    struct {
        const char *stream;
        std::vector<std::string> requests;
    } cases[] = {
        {"select 1 -- it's a comment;select 2;", {"select 1 -- it's a comment", "select 2"}},
        {"select 1 -- [x\n, 2;", {"select 1 -- [x\n, 2"}},
        {"select /* it's; [a */ 1;2select 2;", {"select /* it's; [a */ 1", "2select 2"}},
        {"select /*/ ; */ 1;", {"select /*/ ; */ 1"}},
        {"select `a;'b`, [c;\"d], \"e;`f\" from t;", {"select `a;'b`, [c;\"d], \"e;`f\" from t"}},
        {"select 2 - -1;select 3;", {"select 2 - -1", "select 3"}},
        {"select 1 -- a\n-5;", {"select 1 -- a\n-5"}},
        {"select '--', '/*';select 4;", {"select '--', '/*'", "select 4"}},
        {"-update T set V = 1 -- done;UTF8::.TABLES;", {"-update T set V = 1 -- done", "UTF8::.TABLES"}},
    };
    for (const auto &c : cases) {
        std::string stream = c.stream;
        // Whole, then byte by byte: the marks may be split between two receives.
        for (size_t step : {stream.size(), size_t{1}}) {
            TRequestFramer framer;
            std::vector<std::string> requests;
            for (size_t at = 0; at < stream.size(); at += step)
                ASSERT_TRUE(framer.Feed(stream.data() + at, std::min(step, stream.size() - at), requests));
            EXPECT_EQ(requests, c.requests) << c.stream << " in steps of " << step;
        }
    }
}

TEST_F(SessionTest, ReplacesHashDatesOnlyInCode) {
    EXPECT_EQ(Handle("UTF8::select count(*) from T -- it's\n where TIME >= #2021/12/31 12:00:00#"),
              "0\t2\ncount(*)\n2\n");
    EXPECT_EQ(Handle("UTF8::select 1 as [#2021/12/31#]"), "0\t2\n#2021/12/31#\n1\n");
}

TEST_F(SessionTest, RefusesNulBytesInARequest) {
    for (const std::string &request : {std::string("select 1\0 union select 2", 25), std::string("\0", 1),
                                       std::string("UTF8::select 1\0", 15), std::string("update T set V = 9\0", 19)})
        EXPECT_EQ(Handle(request), "1\t0\tthe request holds a NUL byte\n");
    EXPECT_EQ(Handle("UTF8::select count(*) from T where V = 9"), "0\t2\ncount(*)\n0\n");
}

TEST_F(SessionTest, ReachesNoFileButTheServedDatabase) {
    std::string other = Temp.File("other.db"), copy = Temp.File("copy.db");
    Sql(other, "create table secrets (hash text); insert into secrets values ('x');");
    const std::string denied = "1\t0\tnot authorized\n", vacuumDenied = "1\t0\tauthorization denied\n";
    struct {
        std::string request, reply;
    } cases[] = {
        {"UTF8::attach '" + other + "' as o", denied},
        {"UTF8::attach database '" + other + "' as o; select * from o.secrets", denied},
        {"UTF8::detach main", denied},
        {"UTF8::vacuum into '" + copy + "'", vacuumDenied},
        {"UTF8::vacuum main into '" + copy + "'", vacuumDenied},
        {"UTF8::select load_extension('/lib/x86_64-linux-gnu/libc.so.6')",
         "1\t0\tnot authorized to use function: load_extension\n"},
        {"UTF8::pragma temp_store_directory = '" + Temp.Path() + "'", denied},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Handle(c.request), c.reply) << c.request;
    EXPECT_FALSE(std::ifstream(copy).good());
    // The served database itself stays fully usable.
    EXPECT_EQ(Handle("UTF8::vacuum"), "0\t0\t0\n");
    EXPECT_EQ(Handle("UTF8::pragma table_info(T)").substr(0, 6), "0\t4\nci");
    EXPECT_EQ(Handle("UTF8::create temp table X (a); insert into X values (1); select a from X"), "0\t2\na\n1\n");
}

// What Debian's SQLite build offers that reaches past the served database: code addresses,
// process-wide limits, and the SQL that corrupts the shared file. Each is refused or has no effect.
TEST_F(SessionTest, RefusesWhatReachesPastTheDatabase) {
    const std::string denied = "1\t0\tnot authorized\n";
    const std::string noTokenizer = "1\t0\tnot authorized to use function: fts3_tokenizer\n";
    struct {
        std::string request, reply;
    } cases[] = {
        {"UTF8::select hex(fts3_tokenizer('simple'))", noTokenizer},
        {"UTF8::select fts3_tokenizer('evil', x'4141414141414141')", noTokenizer},
        {"UTF8::select FTS3_Tokenizer('porter')", "1\t0\tnot authorized to use function: FTS3_Tokenizer\n"},
        {"UTF8::create view Z as select fts3_tokenizer('simple') as p", "0\t0\t0\n"},
        {"UTF8::select p from Z", "1\t0\tunsafe use of fts3_tokenizer()\n"},
        {"UTF8::pragma hard_heap_limit = 1", denied},
        {"UTF8::pragma soft_heap_limit = 1", denied},
        {"UTF8::pragma data_store_directory = '/tmp'", denied},
        {"UTF8::pragma writable_schema = 1; update sqlite_master set sql = 'x' where name = 'T'",
         "1\t0\ttable sqlite_master may not be modified\n"},
        {"UTF8::pragma journal_mode = off", "0\t2\njournal_mode\ndelete\n"},
        {"UTF8::pragma schema_version = 1; select count(*) from T", "0\t2\ncount(*)\n3\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Handle(c.request), c.reply) << c.request;
    // The built-in tokenizers still work.
    EXPECT_EQ(Handle("UTF8::create virtual table F using fts4(body, tokenize=porter);"
                     "insert into F values ('running pumps'); select count(*) from F where F match 'pump'"),
              "0\t2\ncount(*)\n1\n");
}

TEST_F(SessionTest, ServesABystanderWhileAClientAimsATokenizerAtAMadeUpAddress) {
    TSqliteServer server(Db);
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    TSocket bystander = ConnectTcp("127.0.0.1", server.Port());
    std::string buffer;
    auto served = [&] {
        std::string q = "UTF8::select count(*) as N from T;";
        return bystander.SendAll(q.data(), q.size()) && ReadReply(bystander, buffer, 5000) == "0\t2\nN\n3\n";
    };
    ASSERT_TRUE(served());
    TSocket attacker = ConnectTcp("127.0.0.1", server.Port());
    std::string attack = "UTF8::select fts3_tokenizer('evil', x'4141414141414141');"
                         "UTF8::create virtual table E using fts3(tokenize=evil);"
                         "UTF8::insert into E values ('boom');";
    ASSERT_TRUE(attacker.SendAll(attack.data(), attack.size()));
    std::string attackBuffer, attackReplies;
    for (int i = 0; i < 3; ++i)
        attackReplies += ReadReply(attacker, attackBuffer, 5000).substr(0, 4);
    EXPECT_EQ(attackReplies, "1\t0\t1\t0\t1\t0\t");
    EXPECT_TRUE(served());
}

TEST_F(SessionTest, CapsAReplyWithAnErrorReply) {
    const std::string endless = "UTF8::with recursive c(x) as (select 1 union all select x + 1 from c) select x from c";
    EXPECT_EQ(Handle(endless, 100000), "1\t0\tthe reply is larger than the server's limit of 100000 bytes\n");
    EXPECT_EQ(Handle("UTF8::with recursive c(x) as (select 1 union all select x + 1 from c limit 5) select x from c",
                     100000),
              "0\t6\nx\n1\n2\n3\n4\n5\n");
    // A reply past the memory part of the spool streams from its temporary file.
    std::string big = Handle("UTF8::with recursive c(x) as (select 1 union all select x + 1 from c limit 200000) "
                             "select x from c");
    EXPECT_EQ(big.substr(0, 13), "0\t200001\nx\n1\n");
    EXPECT_EQ(big.substr(big.size() - 7), "200000\n");
    EXPECT_EQ(std::count(big.begin(), big.end(), '\n'), 200002);
}

TEST_F(SessionTest, RegressionInputsOfTheRequestLoopAreAnsweredAndTheServerStops) {
    TServerProgram program;
    ASSERT_TRUE(program.Start({Db}));
    for (const char *name : {"nul-request-hang", "nul-after-statement-hang"}) {
        std::ifstream in(std::string(KV_TEST_DATA) + "/" + name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << name;
        TSocket s = ConnectTcp("127.0.0.1", program.Port());
        std::string followUp = "UTF8::select 5 as N;";
        ASSERT_TRUE(s.SendAll(bytes.data(), bytes.size()) && s.SendAll(followUp.data(), followUp.size()));
        std::string buffer;
        EXPECT_EQ(ReadReply(s, buffer), "1\t0\tthe request holds a NUL byte\n") << name;
        EXPECT_EQ(ReadReply(s, buffer), "0\t2\nN\n5\n") << name;
    }
    EXPECT_EQ(program.Terminate(10000), 0);
}

TEST_F(SessionTest, InterruptsTheQueryOfAClientThatWentAway) {
    TSqliteServer server(Db);
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    {
        // An endless read of T holds the database's read lock for as long as it runs.
        TSocket s = ConnectTcp("127.0.0.1", server.Port());
        std::string q = "UTF8::with recursive c(x) as (select 1 union all select x + 1 from c) "
                        "select count(*) from c, T;";
        ASSERT_TRUE(s.SendAll(q.data(), q.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // A writer commits only once that query ended (else "database is locked" after 10 s).
    TSocket s = ConnectTcp("127.0.0.1", server.Port());
    std::string write = "UTF8::insert into T values (1, 2, 'w');";
    ASSERT_TRUE(s.SendAll(write.data(), write.size()));
    EXPECT_EQ(ReadLines(s, 1), "0\t0\t1\n");
}

TEST_F(SessionTest, StreamsALargeReplyInBoundedMemory) {
    TServerProgram program;
    ASSERT_TRUE(program.Start({Db}));
    long before = program.PeakKiB();
    TSocket s = ConnectTcp("127.0.0.1", program.Port());
    // 3000 rows of 32 KiB of hex: 98 MB.
    std::string q = "UTF8::with recursive c(x) as (select 1 union all select x + 1 from c limit 3000) "
                    "select x, zeroblob(16384) as P from c;";
    ASSERT_TRUE(s.SendAll(q.data(), q.size()));
    std::string buffer;
    std::string reply = ReadReply(s, buffer);
    ASSERT_EQ(reply.substr(0, 11), "0\t3001\nx\tP\n");
    EXPECT_GT(reply.size(), 98'000'000u);
    long peak = program.PeakKiB();
    std::printf("98 MB reply: server peak %ld KiB (%ld KiB before the request)\n", peak, before);
    EXPECT_LT(peak - before, 32 * 1024);
    EXPECT_EQ(program.Terminate(10000), 0);
}

TEST_F(SessionTest, HoldsBackAClientThatDoesNotReadAndLosesNothing) {
    TServerProgram program;
    ASSERT_TRUE(program.Start({Db}));
    long before = program.PeakKiB();
    TSocket s = ConnectTcp("127.0.0.1", program.Port());
    constexpr int Requests = 2000; // each reply holds 64 KiB of hex: 128 MB in all
    std::thread sender([&] {
        for (int i = 0; i < Requests; ++i) {
            std::string q = "UTF8::select " + std::to_string(i) + " as N, zeroblob(32768) as B;";
            if (!s.SendAll(q.data(), q.size()))
                return;
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // nothing is read meanwhile
    long held = program.PeakKiB();
    std::string buffer;
    int good = 0;
    for (int i = 0; i < Requests; ++i) {
        std::string reply = ReadReply(s, buffer), number = std::to_string(i);
        if (reply.rfind("0\t2\nN\tB\n" + number + "\t", 0) == 0 && reply.size() == 8 + number.size() + 1 + 65536 + 1)
            ++good;
    }
    sender.join();
    std::printf("2000 pipelined 64 KiB replies: server peak %ld KiB while unread, %ld KiB at the end (%ld before)\n",
                held, program.PeakKiB(), before);
    EXPECT_EQ(good, Requests);
    EXPECT_LT(held - before, 32 * 1024);
    EXPECT_LT(program.PeakKiB() - before, 32 * 1024);
    EXPECT_EQ(program.Terminate(10000), 0);
}

TEST_F(SessionTest, KeepsEveryAcknowledgedWriteOf32ClientsAtOnce) {
    Sql(Db, "create table L (C integer, I integer);");
    TSqliteServer server(Db);
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    std::atomic<int> acknowledged{0}, answered{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 32; ++c)
        clients.emplace_back([&, c] {
            TSocket s = ConnectTcp("127.0.0.1", server.Port());
            std::string buffer;
            for (int i = 0; i < 8 && s.Valid(); ++i) {
                std::string q = "UTF8::insert into L values (" + std::to_string(c) + ", " + std::to_string(i) + ");";
                if (!s.SendAll(q.data(), q.size()))
                    return;
                // Writers wait for each other (up to the busy time-out of 10 s each).
                std::string reply = ReadReply(s, buffer, 60000);
                // Each write is either acknowledged or refused with the reason (a busy database).
                if (reply == "0\t0\t1\n")
                    ++acknowledged;
                if (reply == "0\t0\t1\n" || reply == "1\t0\tdatabase is locked\n")
                    ++answered;
                else
                    ADD_FAILURE() << reply;
            }
        });
    for (auto &t : clients)
        t.join();
    EXPECT_EQ(answered, 32 * 8);
    EXPECT_GT(acknowledged, 0);
    std::string n = std::to_string(acknowledged.load());
    EXPECT_EQ(Handle("UTF8::select count(*) as N, count(distinct C * 100 + I) as D from L"),
              "0\t2\nN\tD\n" + n + "\t" + n + "\n");
}

TEST_F(SessionTest, ProgramListensOnTheGivenPortAndStopsOnTerm) {
    TServerProgram program;
    ASSERT_TRUE(program.Start({Db}));
    {
        TSocket s = ConnectTcp("127.0.0.1", program.Port());
        ASSERT_TRUE(s.Valid());
        std::string q = "1.UTF8?;";
        ASSERT_TRUE(s.SendAll(q.data(), q.size()));
        EXPECT_EQ(ReadLines(s, 1), "0\t0\n");
    }
    EXPECT_EQ(program.Terminate(10000), 0);
}

TEST_F(SessionTest, ProgramChecksItsCommandLineAndItsFile) {
    for (const char *help : {"--help", "-h"}) {
        std::string output;
        EXPECT_EQ(RunProgram({std::string(KV_BIN_DIR) + "/KvSQLiteServer", help}, &output), 0);
        EXPECT_EQ(output.rfind("usage: KvSQLiteServer", 0), 0u) << output;
    }
    Temp.Write("notes.txt", "these are not tables\n");
    struct {
        std::vector<std::string> args;
        int code;
        std::string message;
    } cases[] = {
        {{"--port", "abc", Db}, 2, "bad port \"abc\""},
        {{"--port", "99999", Db}, 2, "bad port \"99999\""},
        {{"--port"}, 2, "--port needs a value"},
        {{"--max-reply", "lots", Db}, 2, "bad reply limit \"lots\""},
        {{"--per-address", "0", Db}, 2, "bad client limit \"0\""},
        {{"--verbose", Db}, 2, "unknown option --verbose"},
        {{Db, Db}, 2, "unexpected "},
        {{}, 2, "no database file given"},
        {{Temp.File("missing.db")}, 1, "No such file or directory"},
        {{Temp.Path()}, 1, "is not a file"},
        {{Temp.File("notes.txt")}, 1, "notes.txt is not an SQLite database"},
        {{"--bind", "somewhere", Db}, 1, "cannot listen on somewhere"},
    };
    for (const auto &c : cases) {
        std::string errors;
        EXPECT_EQ(RunForErrors(c.args, errors), c.code) << c.message;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_EQ(errors.find("usage:") != std::string::npos, c.code == 2) << errors;
    }
    EXPECT_EQ(Temp.Read("notes.txt"), "these are not tables\n");
}

// Silent clients past the limit get the reason as the answer to their first request and hold
// no thread; the clients being served go on.
TEST_F(SessionTest, ServesAtMostItsClientLimitAndRefusesTheRestWithTheReason) {
    TSqliteServer server(Db);
    server.MaxClients = 8;
    const int before = ThreadsOfThisProcess();
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    // Each from an address of its own, so that only the limit of them all counts.
    std::vector<TSocket> served;
    for (int i = 0; i < 8; ++i)
        served.emplace_back(ConnectFromLoopback(("127.0.0." + std::to_string(i + 2)).c_str(), server.Port()));
    std::string buffer;
    const std::string query = "UTF8::select 7 as N;";
    ASSERT_TRUE(served[0].SendAll(query.data(), query.size()));
    EXPECT_EQ(ReadReply(served[0], buffer), "0\t2\nN\n7\n");
    for (int i = 0; i < 300; ++i) {
        TSocket s = ConnectTcp("127.0.0.1", server.Port());
        ASSERT_TRUE(s.SendAll(query.data(), query.size()));
        std::string rest;
        ASSERT_EQ(ReadReply(s, rest), "1\t0\tthe server serves 8 clients at once; try again later\n") << i;
        char c;
        EXPECT_LE(s.Receive(&c, 1, 10000), 0) << "a refused client is closed";
    }
    EXPECT_LE(ThreadsOfThisProcess(), before + 1 + 8);
    for (TSocket &s : served) {
        ASSERT_TRUE(s.SendAll(query.data(), query.size()));
        std::string own;
        EXPECT_EQ(ReadReply(s, own), "0\t2\nN\n7\n");
    }
    served.clear();
    EXPECT_EQ(AnswerOnceServed(server.Port(), query), "0\t2\nN\n7\n");
}

// Silent clients of one address fill its share and no more; another address still gets in, and
// the last quarter of the clients is kept for addresses that have none.
TEST_F(SessionTest, OneAddressFillsItsShareAndOthersStillGetIn) {
    TSqliteServer server(Db);
    server.MaxClients = 8;
    server.ClientsPerAddress = 4;
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    const std::string query = "UTF8::select 7 as N;";
    auto answer = [&](TSocket &s) {
        std::string rest;
        return s.SendAll(query.data(), query.size()) ? ReadReply(s, rest) : std::string("not sent");
    };
    const std::string busy = "1\t0\tthe server serves 4 clients of 127.0.0.1 at once; try again later\n";
    const std::string reserved =
        "1\t0\tthe last 2 of the server's 8 clients are kept for other addresses; try again later\n";
    std::vector<TSocket> greedy;
    for (int i = 0; i < 4; ++i)
        greedy.emplace_back(ConnectFromLoopback("127.0.0.1", server.Port()));
    for (int i = 0; i < 20; ++i) {
        TSocket more(ConnectFromLoopback("127.0.0.1", server.Port()));
        ASSERT_EQ(answer(more), busy) << i;
    }
    std::vector<TSocket> second;
    for (int i = 0; i < 2; ++i) {
        second.emplace_back(ConnectFromLoopback("127.0.0.2", server.Port()));
        EXPECT_EQ(answer(second.back()), "0\t2\nN\n7\n");
    }
    // Six of eight taken: 127.0.0.2, which has some, is kept out of the last two; a third
    // address is not.
    TSocket past(ConnectFromLoopback("127.0.0.2", server.Port()));
    EXPECT_EQ(answer(past), reserved);
    TSocket third(ConnectFromLoopback("127.0.0.3", server.Port()));
    EXPECT_EQ(answer(third), "0\t2\nN\n7\n");
    for (TSocket &s : greedy)
        EXPECT_EQ(answer(s), "0\t2\nN\n7\n");
    // A share given back is taken again.
    greedy.clear();
    EXPECT_EQ(AnswerOnceServed(server.Port(), query), "0\t2\nN\n7\n");
}

// A client that asks nothing, one that never ends its request and one that takes nothing of
// its reply are closed, and their threads end (the last one's reply is not read: it would
// trickle through its small window for long).
TEST_F(SessionTest, ClosesClientsThatAskNothingOrTakeNothing) {
    TSqliteServer server(Db);
    server.MaxClients = 3;
    server.IdleTimeoutMs = 300;
    const int before = ThreadsOfThisProcess();
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    TSocket silent = ConnectTcp("127.0.0.1", server.Port());
    TSocket partial = ConnectTcp("127.0.0.1", server.Port());
    const std::string start = "UTF8::select 1 as N";
    ASSERT_TRUE(partial.SendAll(start.data(), start.size()));
    TSocket deaf = ConnectTcp("127.0.0.1", server.Port());
    const int small = 4096;
    ::setsockopt(deaf.Fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    const std::string large = "UTF8::with recursive n(i) as (select 1 union all select i + 1 from n where i < 200000) "
                              "select i, 'some padding to make the reply large' from n;";
    ASSERT_TRUE(deaf.SendAll(large.data(), large.size()));
    char c;
    EXPECT_EQ(silent.Receive(&c, 1, 10000), 0);
    EXPECT_EQ(partial.Receive(&c, 1, 10000), 0);
    // Counted once the sessions were served and closed: before, their threads may not be there yet.
    EXPECT_TRUE(ThreadsFallTo(before + 1)) << ThreadsOfThisProcess() - before;
    EXPECT_EQ(AnswerOnceServed(server.Port(), "UTF8::select 7 as N;"), "0\t2\nN\n7\n");
}

// Out of address space for another thread, the program refuses that client and serves on.
TEST_F(SessionTest, ProgramOutOfThreadsRefusesTheNextClientAndServesOn) {
    TServerProgram program;
    ASSERT_TRUE(program.Start({"--max-clients", "100000", Db}));
    ASSERT_TRUE(program.LimitAddressSpace(256L << 20));
    const std::string query = "UTF8::select 7 as N;";
    std::vector<TSocket> clients;
    std::string refusal;
    for (int i = 0; i < 2000 && refusal.empty(); ++i) {
        clients.push_back(ConnectTcp("127.0.0.1", program.Port()));
        std::string buffer, reply;
        if (clients.back().SendAll(query.data(), query.size()))
            reply = ReadReply(clients.back(), buffer);
        // A client whose worker ran out of memory is closed instead: it alone is lost.
        if (reply.rfind("1\t0\t", 0) == 0)
            refusal = reply;
        else if (!reply.empty()) {
            ASSERT_EQ(reply, "0\t2\nN\n7\n") << "client " << i;
        }
    }
    EXPECT_EQ(refusal.rfind("1\t0\tthe server cannot take another client now: ", 0), 0u) << refusal;
    ASSERT_TRUE(program.Running());
    clients.clear();
    EXPECT_EQ(AnswerOnceServed(program.Port(), query), "0\t2\nN\n7\n");
    EXPECT_EQ(program.Terminate(10000), 0);
}
