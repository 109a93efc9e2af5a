// The BA viewer bridge against a recording library registered under the BA viewer's class:
// one connection per process, direct or over HTTP, the view window number, disconnect and a
// new connection; without the registration every connect fails and the registry is read once.
#include "panel/babridge/BaViewerBridge.h"
#include "platform/registry/Registry.h"
#include "platform/system/DynamicLibrary.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Fake and Bridge load the same library file, and the tests rely on both reaching the same call
// log: the bridge makes the calls and Calls reads them back.
class BaViewerBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before anything opens the registry, so each test starts from the registry in its own
        // temporary folder.
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        ASSERT_TRUE(Fake.Load(KV_FAKE_BA));
        Calls = Fake.Bind<const char *(*)()>("FakeBaCalls");
        ASSERT_NE(Calls, nullptr);
        // The log is global in the library and may hold calls of an earlier test in this process;
        // reading it empties it.
        Calls();
    }
    void TearDown() override { unsetenv("KORVANE_REGISTRY_DIR"); }
    void Register(const std::string &path) {
        TRegistry registry(THive::HKCR);
        ASSERT_TRUE(registry.OpenKey(std::string("\\CLSID\\") + BaViewerClassId + "\\InprocServer32", true));
        registry.WriteString("", path);
    }
    // Copies the text, since the returned buffer is overwritten by the next read.
    std::string TakeCalls() { return Calls(); }

    TTempFolder Temp;
    TDynamicLibrary Fake;
    const char *(*Calls)() = nullptr;
    // A fresh bridge for each test rather than Process(), because a failed load or an open
    // connection would carry over into the next test.
    TBaViewerBridge Bridge;
};

} // namespace

// The number set before connecting reaches no library call. Once connected, the two further
// connects return true without sending their 7, while SetViewWindowNumber(3) is passed on at once.
TEST_F(BaViewerBridgeTest, OneConnectionIsKeptForEveryAddress) {
    Register(KV_FAKE_BA);
    Bridge.SetViewWindowNumber(5);
    EXPECT_EQ(TakeCalls(), "") << "no connection yet";
    ASSERT_TRUE(Bridge.ConnectBaServer(5, std::string("plant:8080")));
    int32_t handle = Bridge.ConnectionHandle();
    EXPECT_NE(handle, 0);
    EXPECT_EQ(TakeCalls(), "ConnectHttp(plant:8080);SetViewWinNo(" + std::to_string(handle) + ",5);");
    EXPECT_TRUE(Bridge.ConnectBaServer(7, std::string("other:80")));
    EXPECT_TRUE(Bridge.ConnectBaServer(7, std::nullopt));
    EXPECT_EQ(Bridge.ConnectionHandle(), handle);
    EXPECT_EQ(TakeCalls(), "");
    Bridge.SetViewWindowNumber(3);
    EXPECT_EQ(TakeCalls(), "SetViewWinNo(" + std::to_string(handle) + ",3);");
}

// The log holds a single DisconnectHost although disconnect is called twice. The second connection
// gets another handle because the fake counts upwards, and it needs no new load.
TEST_F(BaViewerBridgeTest, DisconnectThenConnectAgainDirectly) {
    Register(KV_FAKE_BA);
    ASSERT_TRUE(Bridge.ConnectBaServer(-1, std::string("plant")));
    int32_t first = Bridge.ConnectionHandle();
    Bridge.DisconnectBaServer();
    EXPECT_EQ(Bridge.ConnectionHandle(), 0);
    Bridge.DisconnectBaServer();
    EXPECT_EQ(TakeCalls(), "ConnectHttp(plant);SetViewWinNo(" + std::to_string(first) + ",-1);DisconnectHost(" +
                               std::to_string(first) + ");");
    ASSERT_TRUE(Bridge.ConnectBaServer(2, std::nullopt));
    int32_t second = Bridge.ConnectionHandle();
    EXPECT_NE(second, first);
    EXPECT_EQ(TakeCalls(), "ConnectHost(localhost);SetViewWinNo(" + std::to_string(second) + ",2);");
}

// The fake returns 0 for the host "refuse". The log ends after ConnectHttp, which shows that the
// window number is sent only after a successful connection.
TEST_F(BaViewerBridgeTest, RefusedConnectionLeavesNoHandle) {
    Register(KV_FAKE_BA);
    EXPECT_FALSE(Bridge.ConnectBaServer(1, std::string("refuse")));
    EXPECT_EQ(Bridge.ConnectionHandle(), 0);
    EXPECT_EQ(TakeCalls(), "ConnectHttp(refuse);");
}

// The first connect finds no class and fixes the state at Failed, so the registration written
// afterwards changes nothing and the library sees no call.
TEST_F(BaViewerBridgeTest, WithoutRegistrationTheLoadFailsForGood) {
    EXPECT_FALSE(Bridge.ConnectBaServer(1, std::nullopt));
    EXPECT_EQ(Bridge.ConnectionHandle(), 0);
    // Registered later in the same process: the failed load is not tried again.
    Register(KV_FAKE_BA);
    EXPECT_FALSE(Bridge.LoadBaViewerLibrary());
    EXPECT_FALSE(Bridge.ConnectBaServer(1, std::string("plant")));
    EXPECT_EQ(TakeCalls(), "");
}

// A bare file name is turned down by the absolute-path test before Load is reached, so it fails
// even where the loader could find that file.
TEST_F(BaViewerBridgeTest, ARelativeRegisteredNameDoesNotLoad) {
    Register("libpanel_babridge_fakeba.so");
    EXPECT_FALSE(Bridge.LoadBaViewerLibrary());
}
