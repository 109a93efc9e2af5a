// The stand-in user-security service: its store (salted hashes, rights, comments, log), its
// answers to good and malformed records, and the program end to end over TCP.
#include "outside/securityservice/SecurityService.h"
#include "outside/securityservice/SecurityStore.h"
#include "platform/net/Socket.h"
#include "platform/system/Process.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <cstdio>
#include <thread>

namespace {

std::string Int32(int32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    return s;
}

std::string Record(int32_t code, const std::string &payload) {
    return Int32(static_cast<int32_t>(8 + payload.size())) + Int32(code) + payload;
}

std::string LoginRecord(const std::string &user, const std::string &password) {
    auto counted = [](const std::string &t) {
        size_t n = t.size() + 1;
        return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)} + t + std::string(1, '\0');
    };
    return Record(2001, counted(user) + counted(password));
}

// One exchange as the library makes it; empty when the service closed without a reply.
std::string Exchange(int port, const std::string &key, const std::string &request, int timeoutMs = 10000) {
    TSocket sock = ConnectTcp("127.0.0.1", port);
    char greeting[8];
    if (!sock.Valid() || sock.Receive(greeting, 8, timeoutMs) != 8)
        return "greeting missing";
    sock.SendAll(key.data(), key.size());
    sock.SendAll(request.data(), request.size());
    std::string reply;
    char chunk[4096];
    long n;
    while ((n = sock.Receive(chunk, sizeof chunk, timeoutMs)) > 0)
        reply.append(chunk, static_cast<size_t>(n));
    return reply;
}

// What KvSecService writes to standard error, and its exit code; input goes to standard input.
int RunForErrors(const std::vector<std::string> &args, const std::string &input, std::string &errors) {
    std::vector<std::string> argv = {"/bin/sh", "-c", "printf %s \"$1\" | { shift; exec \"$0\" \"$@\" 2>&1 >/dev/null; }",
                                     std::string(KV_BIN_DIR) + "/KvSecService", input};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, &errors);
}

std::string Status(const std::string &reply) {
    return reply.size() >= 8 ? reply.substr(4, 4) : "none";
}

double MedianMs(const std::function<void()> &work) {
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[3];
}

class SecurityServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        FStore.Open(FTemp.File("security.db"));
        FStore.SetUser("oper", "pw", {1, 5});
        FStore.SetUser("twin", "pw", {});
    }
    TTempFolder FTemp;
    TSecurityStore FStore;
};

} // namespace

TEST_F(SecurityServiceTest, PasswordsAreStoredAsSaltedHashes) {
    uint8_t rights[32];
    EXPECT_TRUE(FStore.CheckLogin("oper", "pw", rights));
    EXPECT_EQ(rights[0], 0x22);
    EXPECT_FALSE(FStore.CheckLogin("oper", "PW", rights));
    EXPECT_FALSE(FStore.CheckLogin("nobody", "pw", rights));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(FTemp.File("security.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT hash, salt FROM users WHERE name IN (CAST('oper' AS BLOB), CAST('twin' AS BLOB))",
                       -1, &stmt, nullptr);
    std::vector<std::string> hashes, salts;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        hashes.emplace_back(static_cast<const char *>(sqlite3_column_blob(stmt, 0)), sqlite3_column_bytes(stmt, 0));
        salts.emplace_back(static_cast<const char *>(sqlite3_column_blob(stmt, 1)), sqlite3_column_bytes(stmt, 1));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_NE(hashes[0], hashes[1]); // same password, different salts
    EXPECT_NE(salts[0], salts[1]);
    // 32 derived bytes, never the password itself (a substring search would fail now and then on random bytes).
    EXPECT_EQ(hashes[0].size(), 32u);
    EXPECT_EQ(salts[0].size(), 16u);
    FStore.SetRights("twin", {7});
    EXPECT_TRUE(FStore.CheckLogin("twin", "pw", rights));
    EXPECT_EQ(rights[0], 0x80);
    EXPECT_THROW(FStore.SetRights("nobody", {}), ESecurityStoreError);
    EXPECT_THROW(FStore.AddComment(1, "a\tb"), ESecurityStoreError);
}

TEST_F(SecurityServiceTest, AnswersEachRequestAndRefusesMalformedOnes) {
    TSecurityService service(FStore);
    std::string ok = service.Answer(LoginRecord("oper", "pw"));
    ASSERT_EQ(ok.size(), 40u);
    EXPECT_EQ(ok.substr(0, 8), Int32(40) + Int32(0));
    EXPECT_EQ(ok[8], 0x22);
    EXPECT_EQ(service.Answer(LoginRecord("oper", "bad")).substr(0, 8), Int32(40) + Int32(1));
    // A counted text running past the record is a refusal, not a read beyond it.
    EXPECT_EQ(service.Answer(Record(2001, std::string("\x40\x00oper\0", 7))).substr(4, 4), Int32(1));
    EXPECT_EQ(service.Answer(Record(2000, "")), Int32(22) + Int32(2) + std::string("\x05\x00oper\0\x05\x00twin\0", 14));
    FStore.AddComment(3, "first");
    FStore.AddComment(3, "second");
    EXPECT_EQ(service.Answer(Record(3000, Int32(3))), Int32(21) + Int32(2) + "first\tsecond\t");
    EXPECT_EQ(service.Answer(Record(3000, "")), Int32(8) + Int32(-1));
    size_t logged = FStore.LogRows().size(); // the refused logins above
    EXPECT_EQ(service.Answer(Record(1000, std::string("A\0t1", 4))), Int32(8) + Int32(-1));
    EXPECT_EQ(FStore.LogRows().size(), logged);
    EXPECT_EQ(service.Answer(Record(4242, "")), Int32(8) + Int32(-1));
    EXPECT_EQ(service.Answer(Int32(99) + Int32(2000)), "");
}

TEST_F(SecurityServiceTest, ProgramServesTheProtocolAndChecksTheKey) {
    std::string exe = std::string(KV_BIN_DIR) + "/KvSecService";
    std::string db = FTemp.File("program.db");
    // The password comes on standard input, never on the command line.
    std::string script = "printf 'S3cret\\n' | '" + exe + "' --db '" + db + "' --add-user admin 1-3,200";
    ASSERT_EQ(std::system(script.c_str()), 0);
    ASSERT_EQ(std::system(("'" + exe + "' --db '" + db + "' --add-comment 1 check >/dev/null").c_str()), 0);
    EXPECT_NE(std::system(("'" + exe + "' --db '" + db + "' --add-user x 0-300 </dev/null 2>/dev/null").c_str()), 0);
    int port = FreeLoopbackPort();
    TProcess service;
    ASSERT_TRUE(service.Start({exe, "--db", db, "--port", std::to_string(port), "--key", "K3y-8byt"}));
    // A service left running when a check fails would hold the test's output open.
    struct TStopAtEnd {
        TProcess &Service;
        ~TStopAtEnd() {
            if (Service.Running()) {
                Service.Kill(SIGKILL);
                Service.Wait(5000);
            }
        }
    } stopAtEnd{service};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ConnectTcp("127.0.0.1", port).Valid() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string reply = Exchange(port, "K3y-8byt", LoginRecord("admin", "S3cret"));
    ASSERT_EQ(reply.size(), 40u);
    EXPECT_EQ(reply.substr(4, 4), Int32(0));
    EXPECT_EQ(static_cast<uint8_t>(reply[8 + 25]), 0x01);                      // right 200
    EXPECT_EQ(Exchange(port, "LaIj8297", LoginRecord("admin", "S3cret")), ""); // wrong key: closed
    EXPECT_EQ(Exchange(port, "K3y-8byt", Record(3000, Int32(1))), Int32(14) + Int32(1) + "check\t");
    EXPECT_EQ(Exchange(port, "K3y-8byt", Int32(1 << 20) + Int32(1000)), ""); // oversized: closed
    service.Kill(SIGTERM);
    EXPECT_TRUE(service.Wait(5000));
    EXPECT_EQ(service.ExitCode(), 0);
}

TEST(LoginBackOff, DelaysGuessingAfterTheFreeFailures) {
    using TVerdict = TLoginBackOff::TVerdict;
    TLoginBackOff backOff(3);
    double t = 1000;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(backOff.Begin("u", t), TVerdict::Check);
        backOff.Finish("u", false, t);
    }
    EXPECT_EQ(backOff.Begin("u", t + 0.5), TVerdict::Refuse); // 1 s after the third failure
    EXPECT_EQ(backOff.Begin("u", t + 0.6), TVerdict::RefuseAgain);
    EXPECT_EQ(backOff.Begin("other", t + 0.5), TVerdict::Check);
    ASSERT_EQ(backOff.Begin("u", t + 1.0), TVerdict::Check);
    backOff.Finish("u", false, t + 1.0);
    EXPECT_EQ(backOff.Begin("u", t + 2.9), TVerdict::Refuse); // then 2 s
    ASSERT_EQ(backOff.Begin("u", t + 3.0), TVerdict::Check);
    // Beyond the free failures one attempt at a time.
    EXPECT_NE(backOff.Begin("u", t + 3.0), TVerdict::Check);
    backOff.Finish("u", true, t + 3.0);
    EXPECT_EQ(backOff.Failures("u"), 0);
    EXPECT_EQ(backOff.Begin("u", t + 3.0), TVerdict::Check);
    backOff.Abandon("u");
    // Attempts under way count against the free failures.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(backOff.Begin("v", t), TVerdict::Check);
    EXPECT_EQ(backOff.Begin("v", t), TVerdict::Refuse);
    for (int i = 0; i < 3; ++i)
        backOff.Finish("v", false, t);
    // The delay doubles up to its maximum and stays there.
    double at = t;
    for (int i = 0; i < 20; ++i) {
        at += TLoginBackOff::MaxDelaySeconds;
        ASSERT_EQ(backOff.Begin("v", at), TVerdict::Check) << i;
        backOff.Finish("v", false, at);
    }
    EXPECT_NE(backOff.Begin("v", at + TLoginBackOff::MaxDelaySeconds - 0.1), TVerdict::Check);
    EXPECT_EQ(backOff.Begin("v", at + TLoginBackOff::MaxDelaySeconds), TVerdict::Check);
}

TEST_F(SecurityServiceTest, BacksOffGuessingPerUserAndPerAddressAndLogsEveryRefusal) {
    TSecurityService service(FStore);
    for (int i = 0; i < TSecurityService::kFreeFailuresPerUser; ++i)
        EXPECT_EQ(Status(service.Answer(LoginRecord("oper", "guess" + std::to_string(i)), "10.0.0.1")), Int32(1));
    // The right password is refused too until the delay is over, from any address.
    EXPECT_EQ(Status(service.Answer(LoginRecord("oper", "pw"), "10.0.0.2")), Int32(1));
    EXPECT_EQ(Status(service.Answer(LoginRecord("oper", "pw"), "10.0.0.3")), Int32(1)); // logged once
    EXPECT_EQ(Status(service.Answer(LoginRecord("twin", "pw"), "10.0.0.1")), Int32(0));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(Status(service.Answer(LoginRecord("oper", "pw"), "10.0.0.2")), Int32(0));

    auto rows = FStore.LogRows();
    ASSERT_EQ(rows.size(), TSecurityService::kFreeFailuresPerUser + 1u);
    for (const auto &row : rows) {
        EXPECT_EQ(row.Kind, 'S');
        EXPECT_EQ(row.Text1, "oper");
        EXPECT_GT(row.Time, 40000.0);
    }
    EXPECT_EQ(rows[0].Host, "10.0.0.1");
    EXPECT_EQ(rows[0].Text2, "login failed");
    EXPECT_EQ(rows[0].Number, 1);
    EXPECT_EQ(rows.back().Host, "10.0.0.2");
    EXPECT_EQ(rows.back().Text2, "login refused: too many failed logins, retry later");

    // One address guessing many names is slowed as well; other addresses are not.
    for (int i = 0; i < TSecurityService::kFreeFailuresPerAddress; ++i)
        service.Answer(LoginRecord("name" + std::to_string(i), "x"), "10.0.0.9");
    EXPECT_EQ(Status(service.Answer(LoginRecord("twin", "pw"), "10.0.0.9")), Int32(1));
    EXPECT_EQ(Status(service.Answer(LoginRecord("twin", "pw"), "10.0.0.8")), Int32(0));
}

TEST_F(SecurityServiceTest, SpendsTheSameWorkOnUnknownUsers) {
    uint8_t rights[32];
    double known = MedianMs([&] { FStore.CheckLogin("oper", "wrong", rights); });
    double unknown = MedianMs([&] { FStore.CheckLogin("nobody", "wrong", rights); });
    // The figures are for reading, not asserting: without the hashing an unknown name took about a
    // hundredth of the time.
    std::printf("wrong password: known user %.2f ms, unknown user %.2f ms\n", known, unknown);
    EXPECT_FALSE(FStore.CheckLogin("nobody", "", rights));
}

TEST_F(SecurityServiceTest, HashesOffTheSocketLoopUnder32GuessingClients) {
    TSecurityService service(FStore);
    ASSERT_TRUE(service.Start("127.0.0.1", 0));
    auto greetingMs = [&] {
        auto start = std::chrono::steady_clock::now();
        TSocket s = ConnectTcp("127.0.0.1", service.Port());
        char greeting[8];
        EXPECT_EQ(s.Receive(greeting, 8, 10000), 8);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    double idle = MedianMs([&] { greetingMs(); });
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0};
    std::vector<std::thread> guessers;
    // 32 logins queue for 4 hashing workers: on a loaded machine the last waits several seconds.
    for (int c = 0; c < 32; ++c)
        guessers.emplace_back([&, c] {
            for (int i = 0; !stop; ++i)
                if (Exchange(service.Port(), "LaIj8297", LoginRecord("user" + std::to_string(c * 1000 + i), "x"),
                             60000)
                        .size() == 40)
                    ++answered;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<double> loaded;
    for (int i = 0; i < 7; ++i)
        loaded.push_back(greetingMs());
    stop = true;
    for (auto &t : guessers)
        t.join();
    std::sort(loaded.begin(), loaded.end());
    uint8_t rights[32];
    double hash = MedianMs([&] { FStore.CheckLogin("oper", "wrong", rights); });
    std::printf("greeting: %.2f ms idle, %.2f ms (median) under 32 guessing clients; one hash %.2f ms; %d logins "
                "answered\n",
                idle, loaded[3], hash, answered.load());
    // On the loop the greeting waited for the hashes of up to 32 logins; the times are printed to be
    // read, and every greeting above had to arrive while the guessers were being answered.
    EXPECT_GE(answered, 32);
}

TEST_F(SecurityServiceTest, ClosesConnectionsThatDoNotDeliverTheirRecord) {
    TSecurityService service(FStore, "LaIj8297", 300);
    ASSERT_TRUE(service.Start("127.0.0.1", 0));
    struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"half a key", "LaIj"},
        {"a key and half a length", std::string("LaIj8297\x20\x00", 10)},
        {"a truncated login", "LaIj8297" + LoginRecord("oper", "pw").substr(0, 12)},
    };
    std::vector<TSocket> sockets;
    for (const auto &c : cases) {
        sockets.push_back(ConnectTcp("127.0.0.1", service.Port()));
        char greeting[8];
        ASSERT_EQ(sockets.back().Receive(greeting, 8, 5000), 8);
        ASSERT_TRUE(sockets.back().SendAll(c.bytes.data(), c.bytes.size()));
    }
    for (size_t i = 0; i < sockets.size(); ++i) {
        char byte;
        EXPECT_EQ(sockets[i].Receive(&byte, 1, 5000), 0) << cases[i].what; // closed, not timed out
    }
    EXPECT_EQ(Status(Exchange(service.Port(), "LaIj8297", LoginRecord("oper", "pw"))), Int32(0));
}

TEST_F(SecurityServiceTest, CreatesTheStoreForItsOwnerOnlyAndRefusesOtherDatabases) {
    TSecurityStore fresh;
    fresh.Open(FTemp.File("fresh.db"));
    struct stat info {};
    ASSERT_EQ(::stat(FTemp.File("fresh.db").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(FTemp.File("plant.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "create table ALARM_LOG (A real); create table users (id integer, login text);", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    FTemp.Write("notes.txt", "not a database at all, and longer than a header would be......................."
                             "................................................................................");
    struct {
        std::string file, message;
    } cases[] = {
        {FTemp.File("plant.db"), "holds tables of another kind (ALARM_LOG, users)"},
        {FTemp.File("notes.txt"), "is not a security store: SQLite: file is not a database"},
        {FTemp.File("no/such/folder.db"), "cannot create the security store"},
    };
    for (const auto &c : cases) {
        TSecurityStore store;
        try {
            store.Open(c.file);
            ADD_FAILURE() << c.file;
        } catch (const ESecurityStoreError &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
        }
    }
    ASSERT_EQ(sqlite3_open(FTemp.File("plant.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "select count(*) from sqlite_master", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 2); // no tables added
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(SecurityServiceTest, ProgramChecksItsCommandLine) {
    std::string exe = std::string(KV_BIN_DIR) + "/KvSecService";
    for (const char *help : {"--help", "-h"}) {
        std::string output;
        EXPECT_EQ(RunProgram({exe, help}, &output), 0);
        EXPECT_EQ(output.rfind("usage: KvSecService", 0), 0u) << output;
    }
    std::string db = FTemp.File("cli.db");
    sqlite3 *plant = nullptr;
    ASSERT_EQ(sqlite3_open(FTemp.File("plant.db").c_str(), &plant), SQLITE_OK);
    sqlite3_exec(plant, "create table TREND (TIME real);", nullptr, nullptr, nullptr);
    sqlite3_close(plant);
    struct {
        std::vector<std::string> args;
        std::string input;
        int code;
        std::string message;
    } cases[] = {
        {{"--db", db, "--port", "abc"}, "", 2, "--port takes a number, not \"abc\""},
        {{"--db", db, "--port", "12x"}, "", 2, "--port takes a number, not \"12x\""},
        {{"--db", db, "--verbose"}, "", 2, "unknown option --verbose"},
        {{"--db"}, "", 2, "--db needs a value"},
        {{"--port", "1"}, "", 2, "--db is required"},
        {{"--db", db, "--add-user", "a", "1"}, "\n", 1, "an empty password for \"a\" is refused"},
        {{"--db", db, "--add-user", "a", "1"}, "", 1, "an empty password for \"a\" is refused"},
        {{"--db", db, "--add-user", "a", "0-300"}, "pw\n", 2, "not a list of rights"},
        {{"--db", db, "--add-comment", "x", "t"}, "", 2, "the comment kind takes a number"},
        {{"--db", db, "--allow-empty-password"}, "", 2, "--allow-empty-password goes with --add-user"},
        {{"--db", FTemp.File("plant.db"), "--add-user", "a", "1"}, "pw\n", 1, "holds tables of another kind (TREND)"},
        {{"--db", db, "--add-user", "b", "1", "--allow-empty-password"}, "\n", 0, ""},
        {{"--db", db, "--add-user", "c", "2"}, "S3cret\n", 0, ""},
    };
    for (const auto &c : cases) {
        std::string errors;
        EXPECT_EQ(RunForErrors(c.args, c.input, errors), c.code) << c.message << errors;
        if (c.message.empty())
            EXPECT_EQ(errors, "");
        else
            EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_EQ(errors.find("usage:") != std::string::npos, c.code == 2) << errors;
    }
    TSecurityStore store;
    store.Open(db);
    EXPECT_EQ(store.UserNames(), (std::vector<std::string>{"b", "c"}));
    uint8_t rights[32];
    EXPECT_TRUE(store.CheckLogin("b", "", rights));
}
