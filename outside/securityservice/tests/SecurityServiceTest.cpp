// The stand-in user-security service: its store (salted hashes, rights, comments, log), its
// answers to good and malformed records, and the program end to end over TCP.
#include "outside/securityservice/SecurityService.h"
#include "outside/securityservice/SecurityStore.h"
#include "platform/net/Socket.h"
#include "platform/system/Process.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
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
std::string Exchange(int port, const std::string &key, const std::string &request) {
    TSocket sock = ConnectTcp("127.0.0.1", port);
    char greeting[8];
    if (!sock.Valid() || sock.Receive(greeting, 8, 2000) != 8)
        return "greeting missing";
    sock.SendAll(key.data(), key.size());
    sock.SendAll(request.data(), request.size());
    std::string reply;
    char chunk[4096];
    long n;
    while ((n = sock.Receive(chunk, sizeof chunk, 2000)) > 0)
        reply.append(chunk, static_cast<size_t>(n));
    return reply;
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
    EXPECT_EQ(service.Answer(Record(1000, std::string("A\0t1", 4))), Int32(8) + Int32(-1));
    EXPECT_TRUE(FStore.LogRows().empty());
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
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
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
