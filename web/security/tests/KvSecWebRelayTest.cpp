// Logins through the suite's own web server: libKvHttpGate.so relays "KvSSecurity" to the
// stand-in service, as a component inside a browser page reaches it.
#include "GuardFixture.h"

#include "platform/system/DynamicLibrary.h"
#include "web/security/KvSecOperations.h"

#include <filesystem>

namespace {

using TStartWeb = int (*)(int, void *, void *, const char *, const char *, const char *, const char *, const char *,
                          int, const char *, const char *, const char *, const char *, const char *, const char *,
                          const char *, const char *, const char *, const char *);
using TStopWeb = void (*)();
using TSetSecurity = void (*)(const char *);

class KvSecWebServerTest : public TGuardFixture {};

} // namespace

TEST_F(KvSecWebServerTest, LoginAndLogThroughTheWebServerRelay) {
    std::string path = std::string(KV_BIN_DIR) + "/libKvHttpGate.so";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "the web server library is not built: " << path;
    // Kept loaded to the end of the process, as a host keeps its web server.
    static TDynamicLibrary &gate = *new TDynamicLibrary;
    ASSERT_TRUE(gate.Load(path)) << gate.LastError();
    auto start = gate.Bind<TStartWeb>("StartWeb");
    auto stop = gate.Bind<TStopWeb>("StopWeb");
    auto setSecurity = gate.Bind<TSetSecurity>("SetSecurity");
    ASSERT_TRUE(start && stop && setSecurity);
    setSecurity(("127.0.0.1:" + std::to_string(FService->Port())).c_str());
    int port = FreeLoopbackPort();
    std::string root = FTemp.Path() + "/";
    ASSERT_EQ(
        start(port, nullptr, nullptr, root.c_str(), "index.htm", "", "", "", 0, "", "", "", "", "", "", "", "", "", ""),
        1);
    intptr_t handle = GuardInitServer("127.0.0.1", static_cast<uint16_t>(port));
    EXPECT_EQ(GuardLogin(1, &handle, "admin", "adm1n", 200, 0), 1);
    EXPECT_EQ(GuardLogin(1, &handle, "admin", "wrong", 0, 0), 0);
    char user[64];
    GuardUserName(&handle, user);
    EXPECT_STREQ(user, "admin");
    EXPECT_EQ(GuardSaveLog(&handle, 65, "write", 7, "admin", "", "", "", "", "", "", ""), 0);
    auto rows = FStore.LogRows(); // the entry, after the service's own row for the wrong password
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Text2, "login failed");
    EXPECT_EQ(rows[1].Kind, 65);
    GuardClose(&handle);
    stop();
}
