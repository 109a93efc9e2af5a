// The real libKvGuard.so behind the suite's binding: loaded by name, logged in through the
// stand-in service, answering the binding's check and writing its log entry, and leaving no
// login block behind a program that ends.
#include "GuardFixture.h"

#include "platform/system/DynamicLibrary.h"
#include "shared/remote/security/KvGuard.h"
#include "web/security/KvGuard.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

class KvGuardLibraryTest : public TGuardFixture {
protected:
    void SetUp() override {
        TGuardFixture::SetUp();
        setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 1);
        ASSERT_TRUE(FLibrary.Load("KvGuard.DLL")) << FLibrary.LastError();
    }
    void TearDown() override {
        if (FLibrary.Loaded() && FHandle) {
            auto close = FLibrary.Bind<decltype(&KvSecClose)>("KvSecClose");
            close(&FHandle);
        }
        TGuardFixture::TearDown();
    }
    TDynamicLibrary FLibrary;
    intptr_t FHandle = 0;
};

} // namespace

TEST_F(KvGuardLibraryTest, ExportsAllThirteenFunctions) {
    for (const char *name : {"KvSecInitServer", "KvSecClose", "KvSecSetUserList", "KvSecSetCommentList", "KvSecLogin",
                             "KvSecCheckUser", "KvSecUserName", "KvSecSaveLog", "KvSecUserLive", "KvSecLastTick",
                             "KvSecLogout", "KvSecOption", "KvSecSetNotify"})
        EXPECT_NE(FLibrary.Symbol(name), nullptr) << name;
}

TEST_F(KvGuardLibraryTest, BindingChecksAndLogsThroughTheRealLibrary) {
    auto init = FLibrary.Bind<decltype(&KvSecInitServer)>("KvSecInitServer");
    auto login = FLibrary.Bind<decltype(&KvSecLogin)>("KvSecLogin");
    FHandle = init(nullptr, 0);
    ASSERT_NE(FHandle, 0);
    ASSERT_EQ(login(1, &FHandle, "oper", "Secr3t!x", 0, 0), 1);

    // The binding has a handle of its own; the login of this process is what it sees.
    TKvGuard guard("KvGuard.DLL");
    std::string user, comment;
    EXPECT_TRUE(guard.CheckUser(nullptr, 5, 0, 0, 0, "", 0, 0, "", "", "", &user, comment));
    EXPECT_EQ(user, "oper");
    EXPECT_EQ(comment, "");
    EXPECT_FALSE(guard.CheckUser(nullptr, 9, 0, 0, 0, "", 0, 0, "", "", "", &user, comment));
    EXPECT_TRUE(guard.CheckUser(nullptr, 5, 0, 3, 0, "", 0, 0, "", "", "", &user, comment)); // no dialog

    const std::string texts[8] = {"oper", "", "EvGrid", "", "確認", "点検", "", ""};
    EXPECT_TRUE(guard.SaveLog(71, "ack", 3, texts));
    auto rows = FStore.LogRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Kind, 71);
    EXPECT_EQ(rows[0].Texts3To9[1], "EvGrid");
    EXPECT_EQ(rows[0].Texts3To9[3], "\x8a\x6d\x94\x46"); // 確認 in Shift_JIS
}

namespace {

// Run by the test below as a program of its own: a context made and never closed, as a host that
// ends without logging out leaves it.
TEST(KvGuardLibraryChild, MakesAContextAndEnds) {
    if (!std::getenv("KV_GUARD_CHILD"))
        GTEST_SKIP() << "run by KvGuardLibrary.AProgramThatEndsLeavesNoLoginBlock";
    TDynamicLibrary library;
    ASSERT_TRUE(library.Load("KvGuard.DLL")) << library.LastError();
    auto init = library.Bind<decltype(&KvSecInitServer)>("KvSecInitServer");
    ASSERT_NE(init(nullptr, 0), 0);
    std::printf("pid=%d\n", static_cast<int>(getpid()));
}

TEST(KvGuardLibrary, AProgramThatEndsLeavesNoLoginBlock) {
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/env", "KV_GUARD_CHILD=1", std::filesystem::read_symlink("/proc/self/exe").string(),
                          "--gtest_filter=KvGuardLibraryChild.*"},
                         &out),
              0)
        << out;
    const size_t at = out.find("pid=");
    ASSERT_NE(at, std::string::npos) << out;
    // The block and its mutex, in whatever name space the program ran.
    const std::string block = "-KvGuard" + std::to_string(std::atoi(out.c_str() + at + 4));
    for (const auto &entry : std::filesystem::directory_iterator("/dev/shm")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.size() < block.size() || (name.compare(name.size() - block.size(), block.size(), block) != 0 &&
                                                   name.find(block + "Mutex") == std::string::npos))
            << name;
    }
}

} // namespace
