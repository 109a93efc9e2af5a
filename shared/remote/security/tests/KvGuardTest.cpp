// Tests of the user-security binding against a recording stand-in library: absence, the
// arguments in ANSI, buffers copied back, log texts cut to their buffers, closing.
#include "shared/remote/security/KvGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/system/CodePage.h"
#include "testing/TempFolder.h"

namespace {

class KvGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KORVANE_LIB_PATH", KV_FAKE_GUARD_DIR, 1);
        setenv("KV_FAKE_GUARD_LOG", FTemp.File("calls.log").c_str(), 1);
        setenv("KV_FAKE_GUARD_ANSWER", "1", 1);
        unsetenv("KV_FAKE_GUARD_USER");
        unsetenv("KV_FAKE_GUARD_COMMENT");
    }
    std::string Calls() const {
        FILE *f = fopen(FTemp.File("calls.log").c_str(), "rb");
        if (!f)
            return "";
        std::string s;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        fclose(f);
        return AnsiToUtf8(s);
    }
    TTempFolder FTemp;
};

} // namespace

TEST_F(KvGuardTest, AbsentLibraryAnswersFalseAndIsLookedForOnce) {
    TKvGuard guard("KvGuardNotInstalled.DLL");
    std::string user = "x", comment = "y";
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(guard.CheckUser(nullptr, 1, 2, 1, 0, "t", 0, 0, "d", "c", "m", &user, comment));
        EXPECT_TRUE(guard.Tried());
        EXPECT_FALSE(guard.Present());
    }
    EXPECT_TRUE(comment.empty());
    const std::string texts[8];
    EXPECT_FALSE(guard.SaveLog(71, "a", 1, texts));
    EXPECT_EQ(guard.UserName(), "GUEST");
    EXPECT_EQ(Calls(), "");
}

TEST_F(KvGuardTest, CheckUserPassesFourteenArgumentsInAnsiAndCopiesTheBuffers) {
    setenv("KV_FAKE_GUARD_USER", Utf8ToAnsi("山田").c_str(), 1);
    setenv("KV_FAKE_GUARD_COMMENT", Utf8ToAnsi("点検のため").c_str(), 1);
    {
        TKvGuard guard;
        std::string user, comment;
        int parent = 0;
        EXPECT_TRUE(
            guard.CheckUser(&parent, 3, 4, 2, 7, "確認", 9, 1, "ダイアログ", "操作", "メッセージ", &user, comment));
        EXPECT_TRUE(guard.Present());
        EXPECT_EQ(user, "山田");
        EXPECT_EQ(comment, "点検のため");

        // A nil user buffer is allowed; the comment is always filled, empty when none came.
        unsetenv("KV_FAKE_GUARD_COMMENT");
        setenv("KV_FAKE_GUARD_ANSWER", "0", 1);
        comment = "old";
        EXPECT_FALSE(guard.CheckUser(nullptr, 1, 1, 0, 0, "", 0, 0, "", "", "", nullptr, comment));
        EXPECT_EQ(comment, "");
        std::string log = Calls();
        EXPECT_NE(log.find("|" + std::to_string(0x5EC) + "|3|4|2|7|確認|9|1|ダイアログ|操作|メッセージ\n"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("check|" + std::to_string(reinterpret_cast<uintptr_t>(&parent))), std::string::npos);
    }
    // The handle filled on first use is closed once when the binding goes.
    std::string log = Calls();
    EXPECT_NE(log.find("close|" + std::to_string(0x5EC) + "\n"), std::string::npos) << log;
}

TEST_F(KvGuardTest, ABindingThatNeverCalledClosesNothing) {
    {
        TKvGuard guard;
        guard.LoadKvGuard();
        EXPECT_TRUE(guard.Present());
    }
    EXPECT_EQ(Calls(), "");
}

TEST_F(KvGuardTest, SaveLogSendsNineTextsCutToTheirBuffers) {
    {
        TKvGuard guard;
        const std::string texts[8] = {"山田", "", "EvGrid", "", "確認", std::string(300, 'x'), "", ""};
        setenv("KV_FAKE_GUARD_ANSWER", "0", 1);
        EXPECT_TRUE(guard.SaveLog(71, "設定", 12, texts));
        setenv("KV_FAKE_GUARD_ANSWER", "-1", 1); // the service could not be reached
        EXPECT_FALSE(guard.SaveLog(71, "設定", 12, texts));
    }
    std::string log = Calls();
    EXPECT_NE(
        log.find("log|" + std::to_string(0x5EC) + "|71|設定|12|山田||EvGrid||確認|" + std::string(255, 'x') + "||\n"),
        std::string::npos)
        << log;
}

TEST(KvGuardText, AnsiFittedNeverSplitsADoubleByteCharacter) {
    EXPECT_EQ(AnsiFitted("abc", 255), "abc");
    std::string kanji(200, 'a');
    for (int i = 0; i < 40; ++i)
        kanji += "漢";
    std::string ansi = AnsiFitted(kanji, 255);
    EXPECT_EQ(ansi.size(), 254u); // 200 + 27 characters of two bytes
    EXPECT_EQ(
        AnsiToUtf8(ansi), std::string(200, 'a') + [] {
            std::string s;
            for (int i = 0; i < 27; ++i)
                s += "漢";
            return s;
        }());
}

TEST_F(KvGuardTest, ProcessWideBindingUsesKvGuardDll) {
    std::string comment;
    EXPECT_TRUE(KvGuardCheckUser(nullptr, 1, 0, 0, 0, "", 0, 0, "", "", "", nullptr, comment));
    setenv("KV_FAKE_GUARD_ANSWER", "0", 1);
    EXPECT_TRUE(KvGuardSaveLog(71, "s", 1, "u", "", "EvGrid", "", "c", "n", "", ""));
    EXPECT_TRUE(KvGuard().Present());
    setenv("KV_FAKE_GUARD_USER", Utf8ToAnsi("山田").c_str(), 1);
    EXPECT_EQ(KvGuardUserName(), "山田");
    EXPECT_NE(Calls().find("log|" + std::to_string(0x5EC) + "|71|s|1|u||EvGrid||c|n||"), std::string::npos);
}
