// The login state of a process through the library's operations against the stand-in service:
// shared state across handles, commits, rights, the silent and dialog modes, the operation log,
// notifications and options.
#include "GuardFixture.h"

#include "platform/system/CodePage.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/StdCtrls.h"
#include "web/security/KvSecContext.h"
#include "web/security/KvSecLoginDialog.h"
#include "web/security/KvSecNotifyEvent.h"
#include "web/security/KvSecOperations.h"

#include <QCoreApplication>

#include <cstring>
#include <unistd.h>

namespace {

class TNotifyCounter : public QObject {
public:
    int Count = 0;
    uint32_t Last = 0;
    bool event(QEvent *e) override {
        if (e->type() != TKvSecNotifyEvent::KvSecNotifyType)
            return QObject::event(e);
        ++Count;
        Last = static_cast<TKvSecNotifyEvent *>(e)->Message;
        return true;
    }
};

std::string UserNameOf(intptr_t *handle) {
    char out[64];
    GuardUserName(handle, out);
    return out;
}

// Answers the next login dialog with this user and password and presses OK.
void AnswerLogin(const std::string &user, const std::string &password, const std::string &comment = {}) {
    TDialogDriver::Expect<KvSecLoginDialog>([=](KvSecLoginDialog &d) {
        d.UserCombo()->SetText(user);
        d.PasswordEdit()->SetText(password);
        d.CommentCombo()->SetText(comment);
        d.Press("OK");
    });
}

class KvSecLoginTest : public TGuardFixture {
protected:
    void SetUp() override {
        TGuardFixture::SetUp();
        TDialogDriver::Clear();
        FHandle = InitDirect();
        ASSERT_NE(FHandle, 0);
    }
    void TearDown() override {
        GuardClose(&FHandle);
        GuardClose(&FOther);
        EXPECT_TRUE(TDialogDriver::Failures().empty());
        TDialogDriver::Clear();
        TGuardFixture::TearDown();
    }
    intptr_t FHandle = 0;
    intptr_t FOther = 0;
};

} // namespace

TEST_F(KvSecLoginTest, CommittedLoginInOneHandleIsSeenThroughAnother) {
    ASSERT_EQ(GuardLogin(1, &FHandle, "oper", "Secr3t!x", 1, 0), 1);
    EXPECT_EQ(UserNameOf(&FOther), "oper"); // a context made on demand maps the same block
    ASSERT_NE(FOther, 0);
    int32_t loggedIn = 0;
    EXPECT_NE(GuardLastTick(&FOther, &loggedIn), 0u);
    EXPECT_EQ(loggedIn, 1);
    GuardLogout(&FOther);
    EXPECT_EQ(UserNameOf(&FHandle), "");
    EXPECT_EQ(GuardLastTick(&FHandle, nullptr), GuardLastTick(&FOther, nullptr));
}

TEST_F(KvSecLoginTest, RefusedAndUncommittedLoginsLeaveTheStateAlone) {
    ASSERT_EQ(GuardLogin(1, &FHandle, "oper", "Secr3t!x", 0, 0), 1);
    uint32_t tick = GuardLastTick(&FHandle, nullptr);
    usleep(5000);
    EXPECT_EQ(GuardLogin(0, &FHandle, "admin", "adm1n", 10, 0), 1);
    EXPECT_EQ(GuardLogin(1, &FHandle, "admin", "wrong", 0, 0), 0);
    EXPECT_EQ(GuardLogin(1, &FHandle, "nobody", "x", 0, 0), 0);
    EXPECT_EQ(GuardLogin(1, &FHandle, "oper", "Secr3t!x", 2, 3), 0); // lacks both rights
    EXPECT_EQ(GuardLogin(1, &FHandle, std::string(64, 'u').c_str(), "x", 0, 0), 0);
    EXPECT_EQ(UserNameOf(&FHandle), "oper");
    EXPECT_EQ(GuardLastTick(&FHandle, nullptr), tick);
    // right1 0: any valid user; right2 stands in when right1 is not held.
    EXPECT_EQ(GuardLogin(0, &FHandle, Utf8ToAnsi("山田").c_str(), "9876", 0, 0), 1);
    EXPECT_EQ(GuardLogin(0, &FHandle, "oper", "Secr3t!x", 2, 5), 1);
}

TEST_F(KvSecLoginTest, PasswordIsNeverKeptInTheBlockNorHandedOut) {
    ASSERT_EQ(GuardLogin(1, &FHandle, "oper", "Secr3t!x", 0, 0), 1);
    const auto *block = reinterpret_cast<const char *>(&KvSecContextOf(&FHandle)->Block());
    EXPECT_EQ(std::string(block, 1024).find("Secr3t"), std::string::npos);
    char out[64];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(GuardOption(&FHandle, 1001, reinterpret_cast<intptr_t>(out)), 0);
    EXPECT_EQ(out[0], '\0');
}

TEST_F(KvSecLoginTest, UserNameOfSixtyThreeBytesIsKeptWhole) {
    std::string name(63, 'n');
    FStore.SetUser(name, "p", {});
    ASSERT_EQ(GuardLogin(1, &FHandle, name.c_str(), "p", 0, 0), 1);
    EXPECT_EQ(UserNameOf(&FHandle), name);
}

// The block holds 63 bytes and a NUL: a longer name is refused, never logged in cut.
TEST_F(KvSecLoginTest, UserNameOfSixtyFourBytesIsRefused) {
    std::string name(64, 'n');
    FStore.SetUser(name, "p", {});
    EXPECT_EQ(GuardLogin(1, &FHandle, name.c_str(), "p", 0, 0), 0);
    EXPECT_EQ(GuardLogin(0, &FHandle, name.c_str(), "p", 0, 0), 0);
}

TEST_F(KvSecLoginTest, ModeThreeAnswersWithoutADialogWhenTheRightIsHeld) {
    ASSERT_EQ(GuardLogin(1, &FHandle, "oper", "Secr3t!x", 0, 0), 1);
    char user[256], comment[256];
    std::memset(comment, 'x', sizeof comment);
    for (int mode : {3, 4, 9, 0}) {
        EXPECT_EQ(GuardCheckUser(nullptr, &FHandle, 5, 0, mode, 0, "", 0, 1, "t", "", "", user, comment), 1) << mode;
        EXPECT_STREQ(user, "oper");
        EXPECT_STREQ(comment, "");
    }
    EXPECT_EQ(GuardCheckUser(nullptr, &FHandle, 7, 0, 0, 0, "", 0, 1, "t", "", "", user, comment), 0);
    EXPECT_TRUE(TDialogDriver::Log().empty()); // no dialog was shown
}

TEST_F(KvSecLoginTest, ModeOneAsksEvenThenAndOnlyVerifies) {
    ASSERT_EQ(GuardLogin(1, &FHandle, "oper", "Secr3t!x", 0, 0), 1);
    AnswerLogin("admin", "adm1n", "first");
    char user[256], comment[256];
    EXPECT_EQ(GuardCheckUser(nullptr, &FHandle, 5, 0, 1, 0, "", 0, 1, "Ack", "i1", "i2", user, comment), 1);
    EXPECT_STREQ(user, "admin");
    EXPECT_STREQ(comment, "first");
    EXPECT_EQ(UserNameOf(&FHandle), "oper");
    EXPECT_EQ(TDialogDriver::Log().size(), 1u);
}

TEST_F(KvSecLoginTest, ModeFourLogsTheVerifiedUserInAndCancelRefuses) {
    char user[256], comment[256];
    AnswerLogin("admin", "adm1n");
    EXPECT_EQ(GuardCheckUser(nullptr, &FHandle, 10, 0, 4, 0, "", 0, 0, "t", "", "", user, comment), 1);
    EXPECT_EQ(UserNameOf(&FHandle), "admin");
    // A wrong password keeps the dialog open; the driver then cancels it.
    AnswerLogin("oper", "wrong");
    EXPECT_EQ(GuardCheckUser(nullptr, &FHandle, 200, 0, -5, 0, "", 0, 0, "t", "", "", user, comment), 0);
    EXPECT_STREQ(user, "admin");
    EXPECT_EQ(UserNameOf(&FHandle), "admin");
}

// A user without the right is asked in every mode but 0; only modes 2 and 4 (and what stands for
// them) make the verified user the process's user: above 4 acts as 3, below 0 as 1.
TEST_F(KvSecLoginTest, OnlyTheCommittingModesChangeTheLoggedInUser) {
    const struct {
        int Mode;
        bool Commits;
    } modes[] = {{1, false}, {2, true}, {3, false}, {4, true}, {5, false}, {-1, false}};
    char user[256], comment[256];
    for (const auto &m : modes) {
        ASSERT_EQ(GuardLogin(1, &FHandle, "oper", "Secr3t!x", 0, 0), 1);
        AnswerLogin("admin", "adm1n");
        EXPECT_EQ(GuardCheckUser(nullptr, &FHandle, 10, 0, m.Mode, 0, "", 0, 0, "t", "", "", user, comment), 1)
            << m.Mode;
        EXPECT_STREQ(user, "admin") << m.Mode;
        EXPECT_EQ(UserNameOf(&FHandle), m.Commits ? "admin" : "oper") << m.Mode;
    }
    EXPECT_EQ(TDialogDriver::Log().size(), std::size(modes));
}

TEST_F(KvSecLoginTest, CheckUserWithoutTransportOrContextAnswersZero) {
    GuardClose(&FHandle); // the last context: the block goes, and with it the transport
    char user[256] = "x", comment[256] = "y";
    EXPECT_EQ(GuardCheckUser(nullptr, &FOther, 0, 0, 0, 0, "", 0, 0, "", "", "", user, comment), 0);
    EXPECT_STREQ(user, "");
    EXPECT_STREQ(comment, "");
    EXPECT_EQ(GuardCheckUser(nullptr, nullptr, 0, 0, 0, 0, "", 0, 0, "", "", "", user, comment), 0);
    EXPECT_EQ(GuardLastTick(nullptr, nullptr), 0u);
    int32_t flag = 7;
    EXPECT_EQ(GuardLastTick(nullptr, &flag), 0u);
    EXPECT_EQ(flag, 0);
}

TEST_F(KvSecLoginTest, OperationLogEntryReachesTheServiceOrFails) {
    std::string japanese = Utf8ToAnsi("確認");
    ASSERT_EQ(GuardSaveLog(&FHandle, 71, "ack", 42, "oper", "", "EvGrid", "", japanese.c_str(), "c", "", nullptr), 0);
    auto rows = FStore.LogRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Kind, 71);
    EXPECT_EQ(rows[0].Text1, "ack");
    EXPECT_EQ(rows[0].Number, 42);
    EXPECT_EQ(rows[0].Text2, "oper");
    EXPECT_EQ(rows[0].Texts3To9[1], "EvGrid");
    EXPECT_EQ(rows[0].Texts3To9[3], japanese);
    EXPECT_EQ(rows[0].Texts3To9[6], "");
    char host[256] = {};
    gethostname(host, 255);
    EXPECT_EQ(rows[0].Host, host);
    EXPECT_GT(rows[0].Time, 40000.0);

    FService->Stop();
    EXPECT_EQ(GuardSaveLog(&FHandle, 71, "ack", 43, "", "", "", "", "", "", "", ""), -1);
    EXPECT_EQ(GuardSaveLog(nullptr, 71, "ack", 43, "", "", "", "", "", "", "", ""), -1);
    EXPECT_EQ(FStore.LogRows().size(), 1u);
}

TEST_F(KvSecLoginTest, NotifyIsPostedWhenTheUserChangesAndOnEveryLogout) {
    TNotifyCounter window;
    GuardOption(&FHandle, static_cast<int32_t>(0x80000000u | 0x4321u), reinterpret_cast<intptr_t>(&window));
    auto settle = [] { QCoreApplication::sendPostedEvents(); };
    GuardLogin(1, &FHandle, "oper", "Secr3t!x", 0, 0);
    settle();
    EXPECT_EQ(window.Count, 1);
    EXPECT_EQ(window.Last, 0x4321u);
    GuardLogin(1, &FHandle, "oper", "Secr3t!x", 0, 0);
    GuardLogin(0, &FHandle, "admin", "adm1n", 0, 0);
    settle();
    EXPECT_EQ(window.Count, 1);
    GuardLogin(1, &FHandle, "admin", "adm1n", 0, 0);
    GuardLogout(&FHandle);
    GuardLogout(&FHandle);
    settle();
    EXPECT_EQ(window.Count, 4);
}

TEST_F(KvSecLoginTest, UserListOptionAndCommentKindFillTheDialog) {
    char user[256], comment[256];
    std::vector<std::string> users, comments;
    auto look = [&] {
        TDialogDriver::Expect<KvSecLoginDialog>([&](KvSecLoginDialog &d) {
            users = d.UserCombo()->Items();
            comments = d.CommentCombo()->Items();
        });
    };
    look();
    GuardCheckUser(nullptr, &FHandle, 0, 0, 1, 0, "", 0, 1, "t", "", "", user, comment);
    EXPECT_EQ(users, (std::vector<std::string>{"admin", "oper", "山田"}));
    EXPECT_EQ(comments, (std::vector<std::string>{"first", "点検のため"}));
    GuardOption(&FHandle, 1000, 0);
    look();
    GuardCheckUser(nullptr, &FHandle, 0, 0, 1, 0, "", 0, 0, "t", "", "", user, comment);
    EXPECT_TRUE(users.empty());
    EXPECT_TRUE(comments.empty()); // kind 0 asks for no comments
    GuardOption(&FHandle, 1000, 1);
    look();
    GuardCheckUser(nullptr, &FHandle, 0, 0, 1, 0, "", 0, 2, "t", "", "", user, comment);
    EXPECT_EQ(users.size(), 3u);
    EXPECT_EQ(comments, (std::vector<std::string>{"other kind"}));
}

TEST_F(KvSecLoginTest, CommentKindsOfZeroOrLessAskForNoComments) {
    FStore.AddComment(0, "zero kind");
    FStore.AddComment(-1, "negative kind");
    char user[256], comment[256];
    for (int kind : {0, -1}) {
        std::vector<std::string> comments{"not looked at"};
        TDialogDriver::Expect<KvSecLoginDialog>(
            [&](KvSecLoginDialog &d) { comments = d.CommentCombo()->Items(); });
        GuardCheckUser(nullptr, &FHandle, 0, 0, 1, 0, "", 0, kind, "t", "", "", user, comment);
        EXPECT_TRUE(comments.empty()) << kind;
    }
}
