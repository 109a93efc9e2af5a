// The panel's user security against the real libKvGuard.so and the stand-in security service:
// the login dialog in place of the panel, the keypad login with rights, logins handed in by the
// container, idle log-off on an injected clock, the log entries and the desktop lock.
#include "panel/dialogs/KeypadLoginDlg.h"
#include "panel/menu/MenuCommandSink.h"
#include "panel/menu/MenuTreeCtrl.h"
#include "panel/security/PanelSecurity.h"

#include "outside/securityservice/SecurityService.h"
#include "outside/securityservice/SecurityStore.h"
#include "platform/registry/Registry.h"
#include "platform/system/CodePage.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Application.h"
#include "testing/TempFolder.h"
#include "web/security/KvGuard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Tests of the panel security run against a real service on a loopback port, while the panel view,
// the clock, the keys and the cursor are fakes. Every test builds a fresh store, service and
// security object on a temporary registry, loads settings through Load, and then acts through the
// keypad dialog, the library's own calls or the security object. Results are read from the fake
// host's records, the dialog's fields and the store's log rows. User changes travel as posted
// messages, so a test runs the event loop, through Type or Settle, before it looks at what they
// caused.
class TUiEnvironment : public ::testing::Environment {
public:
    // The application has to exist before a fixture is constructed, because the keypad dialog is a
    // fixture member and Qt widgets cannot be created without one.
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gUi = ::testing::AddGlobalTestEnvironment(new TUiEnvironment);

// The calls that would change something only leave a trace in a public field for the tests to
// compare. TopLevelWindows works the other way round: a test sets it and the security code reads
// it.
class TFakeHost : public TPanelSecurityHost {
public:
    // Starts as true, so a test that finds it false has proof that ShowPanelView(false) was
    // called.
    bool ViewShown = true;
    int Trims = 0;
    int TopLevelWindows = 1;
    bool Browser = false;
    std::vector<std::pair<std::string, std::string>> Commands;
    std::vector<std::vector<std::string>> Started;

    void ShowPanelView(bool show) override { ViewShown = show; }
    bool InWebBrowser() const override { return Browser; }
    std::string ServerHost() const override { return "127.0.0.1"; }
    uint16_t ServerPort() const override { return 1; }
    void TrimHistories() override { ++Trims; }
    void RunPanelCommand(const std::string &command, const std::string &parameter) override {
        Commands.emplace_back(command, parameter);
    }
    int VisibleTopLevelWindows() const override { return TopLevelWindows; }
    void StartProgram(const std::vector<std::string> &argv) override { Started.push_back(argv); }
};

// The service's monotonic milliseconds moved on by Advance; keys and cursor set by the test.
// With Base set, the clock is Base() + Advance, so that the idle time is exactly Advance.
class TFakeActivity : public TPanelActivity {
public:
    // Milliseconds; 64 bits wide, so that the sum with the clock is formed in full before the cast
    // cuts it to the 32-bit tick.
    int64_t Advance = 0;
    TKeyState Keys{};
    QPoint Cursor;
    std::function<uint32_t()> Base;
    uint32_t TickCount() override {
        if (Base)
            return static_cast<uint32_t>(Base() + Advance);
        auto now = std::chrono::steady_clock::now().time_since_epoch();
        // The cast keeps the low 32 bits, so only differences between two ticks carry meaning, not
        // a tick by itself.
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + Advance);
    }
    TKeyState KeyboardState() override { return Keys; }
    QPoint CursorPos() override { return Cursor; }
};

// Nothing may carry over from one test to the next, which is why SetUp clears the process-wide
// login texts and TearDown removes the environment variable.
class PanelSecurityTest : public ::testing::Test {
protected:
    // The order matters: the registry folder is set before a key is opened, and the service must
    // be listening before its port can be written to the registry.
    void SetUp() override {
        setenv("KORVANE_REGISTRY_DIR", FTemp.File("registry").c_str(), 1);
        FStore.Open(FTemp.File("security.db"));
        // oper holds rights 1 and 5, night only 7 and the third user none, which lets the tests
        // tell a missing right from a wrong password.
        FStore.SetUser("oper", "1234", {1, 5});
        FStore.SetUser("night", "7777", {7});
        // The store gets the name in the ANSI code page while the dialog works on Unicode text, so
        // a login with this name also covers the conversion.
        FStore.SetUser(Utf8ToAnsi("山田"), "9876", {});
        FService = std::make_unique<TSecurityService>(FStore);
        // Port 0 leaves the choice of a free port to the system; the real number is known only
        // after Start and is read back through Port().
        ASSERT_TRUE(FService->Start("127.0.0.1", 0));
        TRegistry registry(THive::HKCU);
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ryx\\Korvane\\ServerSideServer", true));
        registry.WriteString("DefaultHost", "127.0.0.1");
        registry.WriteInteger("SecurityPort", FService->Port());
        TPanelSecurity::ClearStoredLogin();
        FSecurity = std::make_unique<TPanelSecurity>(FHost, &FDialog, FActivity);
    }
    // The logout comes first, while the service can still answer; then the panel side goes before
    // the service it talks to.
    void TearDown() override {
        if (FSecurity->Session()) {
            intptr_t session = FSecurity->Session();
            KvSecLogout(&session);
        }
        FSecurity.reset();
        FService.reset();
        unsetenv("KORVANE_REGISTRY_DIR");
    }
    // InitPanelSecurity works from the stored settings, so they have to be set first.
    void Load(const TPanelSecuritySettings &settings) {
        FSecurity->SetSettings(settings);
        FSecurity->InitPanelSecurity();
    }
    // Only the switch and the prompt differ from the defaults: Right1 is 1, which oper holds, idle
    // minutes are 0 and the user list is on.
    static TPanelSecuritySettings Secured() {
        TPanelSecuritySettings s;
        s.SecurityOn = true;
        s.Prompt = "Operator login";
        return s;
    }
    // The password goes in key by key. C comes first because a failed login leaves its digits in
    // the field: after 9999, the keys 1234 alone would be added to them. The event loop then runs
    // so that messages posted by the login are handled before the caller looks.
    void Type(const std::string &user, const std::string &password) {
        FDialog.UserCombo()->setEditText(QString::fromStdString(user));
        FDialog.PressKey("C");
        for (char c : password)
            FDialog.PressKey(std::string(1, c));
        FDialog.Login();
        QApplication::processEvents();
    }
    // Handling one posted message can post another; three rounds let a short chain run out.
    void Settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    TTempFolder FTemp;
    TSecurityStore FStore;
    std::unique_ptr<TSecurityService> FService;
    TFakeHost FHost;
    TFakeActivity FActivity;
    CKeypadLoginDlg FDialog;
    // Declared last so that it is destroyed first: it is built on the host, the dialog and the
    // activity above.
    std::unique_ptr<TPanelSecurity> FSecurity;
};

// A menu command that needs right 5, checked on the panel's session as the command language
// checks rights.
class TRightCheckedSink : public TMenuCommandSink {
public:
    explicit TRightCheckedSink(TPanelSecurity &security) : FSecurity(security) {}
    std::vector<std::string> Ran;
    int Refused = 0;
    void RunMenuCommand(const std::string &command, const std::string &) override {
        // The library takes the session by address, so a local copy is passed. It is read at each
        // command, which keeps the sink in step with a panel that has loaded again.
        intptr_t session = FSecurity.Session();
        char user[256] = {}, comment[256] = {};
        if (KvSecCheckUser(nullptr, &session, 5, 0, 0, 0, "", 0, 0, "", "", "", user, comment))
            Ran.push_back(command);
        else
            ++Refused;
    }

private:
    TPanelSecurity &FSecurity;
};

} // namespace

TEST_F(PanelSecurityTest, WithoutSecurityThereIsNoSession) {
    Load(TPanelSecuritySettings());
    EXPECT_EQ(FSecurity->Session(), 0);
    EXPECT_TRUE(FHost.ViewShown);
    EXPECT_FALSE(FSecurity->LoginShown());
    EXPECT_FALSE(FSecurity->IdleTimerRunning());
    // Both rights are 0 and logging is asked for, so only the missing session can be the reason
    // why neither a command nor a log row appears.
    FSecurity->KvSExecEvent(0, 0, 0, 1, "text", 1, 0, "", "", "", "oper", "", "ShowFile1", "a.kvp");
    EXPECT_TRUE(FHost.Commands.empty());
    EXPECT_TRUE(FStore.LogRows().empty());
}

TEST_F(PanelSecurityTest, TheLoginDialogStandsInForThePanelUntilALoginSucceeds) {
    TPanelSecuritySettings s = Secured();
    s.LoginLog = true;
    s.LogText = "login";
    s.LogNumber = 42;
    Load(s);
    EXPECT_NE(FSecurity->Session(), 0);
    EXPECT_TRUE(FSecurity->LoginShown());
    EXPECT_FALSE(FHost.ViewShown);
    EXPECT_EQ(FDialog.PromptLabel()->text(), "Operator login");
    EXPECT_GE(FDialog.UserCombo()->findText("oper"), 0);
    EXPECT_FALSE(FSecurity->IdleTimerRunning()); // idle minutes 0

    Type("oper", "9999");
    EXPECT_TRUE(FSecurity->LoginShown());
    EXPECT_EQ(FDialog.PasswordEdit()->text(), "9999"); // the fields keep their contents
    Type("oper", "1234");
    EXPECT_FALSE(FSecurity->LoginShown());
    EXPECT_TRUE(FHost.ViewShown);
    EXPECT_EQ(FSecurity->UserName(), "oper");

    // The service itself records the failed attempt (kind 83); the panel's entry is kind 65.
    std::vector<TOperationLogRow> rows;
    // With the service's rows for failed logins left out, exactly one row must remain, for the one
    // login that succeeded.
    for (const TOperationLogRow &row : FStore.LogRows())
        if (row.Kind != 83)
            rows.push_back(row);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Kind, 65);
    EXPECT_EQ(rows[0].Text1, "login");
    EXPECT_EQ(rows[0].Number, 42);
    EXPECT_EQ(rows[0].Text2, "oper");
    EXPECT_EQ(rows[0].Texts3To9[1], "KVPANEL");
    EXPECT_EQ(rows[0].Texts3To9[3], "Operator login");

    // Every load with security shows the login again.
    Load(s);
    EXPECT_TRUE(FSecurity->LoginShown());
}

TEST_F(PanelSecurityTest, TheDialogAsksForOneOfTheTwoRights) {
    // A 0 asks for no right, so the third user passes 0/0 but not 5/0: a 0 beside a real right
    // does not open the panel. For 5/7 one of the two is enough, and night passes on 7 alone. An
    // unknown user fails even where no right is asked for.
    struct Case {
        int right1, right2;
        std::string user, password;
        bool accepted;
    } cases[] = {
        {0, 0, "山田", "9876", true},   {5, 0, "山田", "9876", false}, {5, 0, "oper", "1234", true},
        {5, 7, "night", "7777", true}, {5, 7, "山田", "9876", false}, {0, 0, "nobody", "1", false},
    };
    for (const Case &c : cases) {
        TPanelSecuritySettings s = Secured();
        s.Right1 = c.right1;
        s.Right2 = c.right2;
        s.UserList = false;
        // Loading again brings the login back even after an accepted case, so LoginShown starts
        // out true for each row.
        Load(s);
        EXPECT_EQ(FDialog.UserCombo()->count(), 0);
        Type(c.user, c.password);
        EXPECT_EQ(!FSecurity->LoginShown(), c.accepted) << c.user << " " << c.right1 << "/" << c.right2;
    }
}

TEST_F(PanelSecurityTest, LoginTextsHandedInBeforeTheLoadAreTriedAtItsEnd) {
    // No document is loaded yet, so security is off and the texts are only kept; true does not
    // mean that somebody is logged in.
    EXPECT_TRUE(FSecurity->SetLoginUser("oper", "1234"));
    EXPECT_EQ(TPanelSecurity::StoredLoginUser(), "oper");
    Load(Secured());
    FSecurity->PostStoredLogin();
    Settle();
    EXPECT_FALSE(FSecurity->LoginShown());
    EXPECT_TRUE(FHost.ViewShown);

    Load(Secured());
    // With security on the call itself starts the attempt, and it returns true even for a wrong
    // password. The outcome shows only after the messages have run.
    EXPECT_TRUE(FSecurity->SetLoginUser("oper", "wrong"));
    Settle();
    EXPECT_TRUE(FSecurity->LoginShown());
    EXPECT_EQ(FDialog.UserCombo()->currentText(), "oper");
    EXPECT_EQ(FDialog.PasswordEdit()->text(), "");
}

TEST_F(PanelSecurityTest, IdleLogOffAfterTheConfiguredMinutes) {
    TPanelSecuritySettings s = Secured();
    s.IdleMinutes = 5;
    Load(s);
    EXPECT_TRUE(FSecurity->IdleTimerRunning());
    Type("oper", "1234");
    ASSERT_FALSE(FSecurity->LoginShown());

    // The service stamps activity with its own clock, which the panel's clock runs Advance
    // ahead of: after activity, Advance is the idle time. A changed keyboard state is activity.
    FActivity.Advance = 200000;
    FActivity.Keys[0] = 1;
    FSecurity->IdleCheck();
    EXPECT_EQ(FSecurity->UserName(), "oper");
    // Five minutes are 300000 ms. The 10000 ms still left here absorb the real time the test
    // takes, which adds to the idle time.
    FActivity.Advance = 290000;
    FSecurity->IdleCheck();
    EXPECT_EQ(FSecurity->UserName(), "oper");

    // Well past five minutes without activity: logged off, histories cut, login shown again.
    FActivity.Advance = 300000 + 5000;
    FSecurity->IdleCheck();
    Settle();
    EXPECT_EQ(FSecurity->UserName(), "");
    EXPECT_GE(FHost.Trims, 1);
    EXPECT_TRUE(FSecurity->LoginShown());
    EXPECT_FALSE(FHost.ViewShown);
}

// Idle exactly the configured minutes is not yet too long; one millisecond more is.
TEST_F(PanelSecurityTest, IdleLogOffOnlyPastTheLimit) {
    TPanelSecuritySettings s = Secured();
    s.IdleMinutes = 1;
    Load(s);
    Type("oper", "1234");
    ASSERT_FALSE(FSecurity->LoginShown());
    // Reads the service's last stamp at each call, so the panel's tick minus that stamp is Advance
    // to the millisecond: 60000 equals the one-minute limit and keeps the user, 60001 passes it.
    // On the running clock the test's own duration would blur this edge.
    FActivity.Base = [this] {
        intptr_t session = FSecurity->Session();
        int32_t loggedIn = 0;
        return KvSecLastTick(&session, &loggedIn);
    };
    FActivity.Advance = 60000;
    FSecurity->IdleCheck();
    EXPECT_EQ(FSecurity->UserName(), "oper");
    FActivity.Advance = 60001;
    FSecurity->IdleCheck();
    EXPECT_EQ(FSecurity->UserName(), "");
}

// With idle minutes 0 no timer runs, and a check made anyway logs nobody off.
TEST_F(PanelSecurityTest, NoIdleMinutesNoIdleLogOff) {
    TPanelSecuritySettings s = Secured();
    s.IdleMinutes = 0;
    Load(s);
    EXPECT_FALSE(FSecurity->IdleTimerRunning());
    Type("oper", "1234");
    ASSERT_FALSE(FSecurity->LoginShown());
    // An hour without activity: 0 minutes has to mean no limit, not a limit of zero milliseconds.
    FActivity.Advance = 3600000;
    FSecurity->IdleCheck();
    EXPECT_EQ(FSecurity->UserName(), "oper");
}

// Only a changed keyboard state or a moved cursor is activity that the service is told of.
TEST_F(PanelSecurityTest, AStillCursorIsNoActivity) {
    TPanelSecuritySettings s = Secured();
    s.IdleMinutes = 5;
    Load(s);
    Type("oper", "1234");
    // Returns the service's own stamp, which moves only when activity is reported to it; loggedIn
    // is an output the call needs and the test ignores.
    auto lastActivity = [this] {
        intptr_t session = FSecurity->Session();
        int32_t loggedIn = 0;
        return KvSecLastTick(&session, &loggedIn);
    };
    FActivity.Cursor = QPoint(3, 4);
    FSecurity->IdleCheck();
    const uint32_t moved = lastActivity();
    // The pause lets the millisecond clock move on; without it a wrongly reported activity could
    // get the same stamp and pass unnoticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    FSecurity->IdleCheck();
    EXPECT_EQ(lastActivity(), moved);
    // One pixel in one direction is enough to count as a move.
    FActivity.Cursor = QPoint(4, 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    FSecurity->IdleCheck();
    EXPECT_NE(lastActivity(), moved);
}

// The document's user-list choice reaches the service: its own login dialog lists the users
// only when the list is on.
TEST_F(PanelSecurityTest, TheUserListChoiceReachesTheServicesDialog) {
    for (bool list : {false, true}) {
        TPanelSecuritySettings s = Secured();
        s.UserList = list;
        Load(s);
        // -1 tells a dialog that never opened, or had no such box, from one with an empty list,
        // which gives 0.
        int listed = -1;
        // Registered before the event, because a modal dialog holds up KvSExecEvent until it is
        // closed.
        TDialogDriver::OnNextModal([&](QDialog &dialog) {
            if (auto *users = dialog.findChild<QComboBox *>("UserName"))
                listed = users->count();
        });
        FSecurity->KvSExecEvent(5, 0, 1, 0, "", 0, 0, "title", "", "", "", "", "End", "");
        EXPECT_EQ(listed, list ? 3 : 0) << list;
        EXPECT_TRUE(FHost.Commands.empty());
    }
}

TEST_F(PanelSecurityTest, IdleLogOffWithAPopupOpenLeavesThePanelShown) {
    TPanelSecuritySettings s = Secured();
    s.IdleMinutes = 1;
    Load(s);
    Type("oper", "1234");
    // A second top-level window stands for an open popup. At 62000 ms against a limit of 60000 the
    // user is still logged off, but the login does not take the panel's place.
    FHost.TopLevelWindows = 2;
    FActivity.Cursor = QPoint(5, 5); // a moved cursor is activity
    FSecurity->IdleCheck();
    FActivity.Advance = 61000 + 1000;
    FSecurity->IdleCheck();
    EXPECT_EQ(FSecurity->UserName(), "");
    EXPECT_FALSE(FSecurity->LoginShown());
    EXPECT_TRUE(FHost.ViewShown);
}

TEST_F(PanelSecurityTest, DesktopLockAtEachUserChange) {
    TRegistry classes(THive::HKCR);
    ASSERT_TRUE(classes.OpenKey(std::string("\\CLSID\\") + TPanelSecurity::DeskModeClass + "\\InProcServer32", true));
    // The registered library only supplies the folder: the program expected below is DeskModeCtl
    // beside it.
    classes.WriteString("", "/opt/korvane/deskmode/DeskMode.so");

    TPanelSecuritySettings s = Secured();
    // Without the login screen the panel stays visible with nobody logged in, so the user-change
    // actions can be seen apart from the dialog.
    s.NoLoginScreen = true;
    s.DesktopLock = true;
    s.ClearHistory = true;
    Load(s);
    EXPECT_FALSE(FSecurity->LoginShown());
    EXPECT_TRUE(FHost.ViewShown);
    // The load itself runs the user-change actions with nobody logged in, hence /lock and one cut
    // of the histories.
    ASSERT_EQ(FHost.Started.size(), 1u);
    EXPECT_EQ(FHost.Started[0],
              (std::vector<std::string>{"/opt/korvane/deskmode/DeskModeCtl", "/changemode", "/lock"}));
    EXPECT_EQ(FHost.Trims, 1);

    intptr_t session = FSecurity->Session();
    // This login goes through the library, past the keypad; the panel learns of it by a message
    // that Settle delivers.
    ASSERT_EQ(KvSecLogin(1, &session, "oper", "1234", 0, 0), 1);
    Settle();
    ASSERT_EQ(FHost.Started.size(), 2u);
    EXPECT_EQ(FHost.Started[1],
              (std::vector<std::string>{"/opt/korvane/deskmode/DeskModeCtl", "/changemode", "/u", "oper", "/p", ""}));

    // The "LOGOFF;" prefix: logged off, histories cut, the panel stays visible.
    FSecurity->LogOffUser();
    Settle();
    EXPECT_EQ(FSecurity->UserName(), "");
    EXPECT_TRUE(FHost.ViewShown);
    EXPECT_EQ(FHost.Started.size(), 3u);

    // Without the registration nothing is started.
    classes.DeleteKey(std::string("\\CLSID\\") + TPanelSecurity::DeskModeClass);
    // Called directly, since no login or log-off happens here that would bring it about.
    FSecurity->UserChanged();
    EXPECT_EQ(FHost.Started.size(), 3u);
}

TEST_F(PanelSecurityTest, ExecEventLogsAndRunsItsCommandForAUserWithTheRight) {
    Load(Secured());
    // Nobody logged in: a silent check (mode 0) of right 5 refuses the command.
    FSecurity->KvSExecEvent(5, 0, 0, 1, "valve opened", 7, 9, "title", "caption", "EQ1", "oper", "checked",
                            "ShowFile3", "b.kvp");
    // A refused event leaves no log entry either, although bLog is 1.
    EXPECT_TRUE(FHost.Commands.empty());
    EXPECT_TRUE(FStore.LogRows().empty());

    intptr_t session = FSecurity->Session();
    ASSERT_EQ(KvSecLogin(1, &session, "oper", "1234", 0, 0), 1);
    // The log names the user the service checked, not the one the caller wrote.
    FSecurity->KvSExecEvent(5, 0, 3, 1, "valve opened", 7, 9, "title", "caption", "EQ1", "someone", "checked",
                            "ShowFile3", "b.kvp");
    ASSERT_EQ(FHost.Commands.size(), 1u);
    EXPECT_EQ(FHost.Commands[0], (std::pair<std::string, std::string>("ShowFile3", "b.kvp")));
    std::vector<TOperationLogRow> rows;
    for (const TOperationLogRow &row : FStore.LogRows())
        if (row.Kind == 65)
            rows.push_back(row);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Text1, "valve opened");
    EXPECT_EQ(rows[0].Number, 7);
    EXPECT_EQ(rows[0].Text2, "oper");
    EXPECT_EQ(rows[0].Texts3To9[1], "EQ1");
    EXPECT_EQ(rows[0].Texts3To9[3], "caption");
    EXPECT_EQ(rows[0].Texts3To9[4], "checked");

    // Right 7 is not oper's; right 0 asks for none; bLog 0 writes nothing.
    FSecurity->KvSExecEvent(7, 0, 0, 1, "", 0, 0, "", "", "", "", "", "End", "");
    EXPECT_EQ(FHost.Commands.size(), 1u);
    FSecurity->KvSExecEvent(0, 0, 0, 0, "", 0, 0, "", "", "", "", "", "End", "");
    EXPECT_EQ(FHost.Commands.size(), 2u);
    size_t logged = 0;
    for (const TOperationLogRow &row : FStore.LogRows())
        logged += row.Kind == 65;
    EXPECT_EQ(logged, 1u);
}

TEST_F(PanelSecurityTest, CommandsNeedALoggedInUserWithTheDocumentsRight) {
    EXPECT_TRUE(FSecurity->CommandAllowed()); // no security: every command runs
    TPanelSecuritySettings s = Secured();
    s.NoLoginScreen = true;
    // oper holds only the second of the two rights, so the success below shows that either one is
    // enough.
    s.Right1 = 7;
    s.Right2 = 5;
    Load(s);
    EXPECT_FALSE(FSecurity->CommandAllowed());
    intptr_t session = FSecurity->Session();
    // The library is called without the dialog in between, so the name has to be given as it
    // stands in the store.
    ASSERT_EQ(KvSecLogin(1, &session, Utf8ToAnsi("山田").c_str(), "9876", 0, 0), 1);
    EXPECT_FALSE(FSecurity->CommandAllowed()); // logged in, but neither right
    // Logging in on the same session replaces the user; no log-off is needed in between.
    ASSERT_EQ(KvSecLogin(1, &session, "oper", "1234", 0, 0), 1);
    EXPECT_TRUE(FSecurity->CommandAllowed()); // right 5
    FSecurity->LogOffUser();
    EXPECT_FALSE(FSecurity->CommandAllowed());
    // With no right asked for, a refusal can only come from nobody being logged in.
    s.Right1 = 0;
    s.Right2 = 0;
    Load(s);
    EXPECT_FALSE(FSecurity->CommandAllowed()); // no right asked for, still a login
}

TEST_F(PanelSecurityTest, AMenuCommandThatNeedsARightRunsOnlyAfterTheLogin) {
    FTemp.Write("menu.kvmn", R"(<KvMenu><GROUP NAME="ROOT"><Items><ITEM NAME="Pumps" PATH="pumps.kda" WIN="1"/></Items>
</GROUP></KvMenu>)");
    Load(Secured());
    TRightCheckedSink sink(*FSecurity);
    // Declared after the sink it is given, so the tree is destroyed first.
    CMenuTreeCtrl menu(&sink);
    menu.LoadMenuFile(FTemp.File("menu.kvmn"), false, "");
    ASSERT_EQ(menu.topLevelItemCount(), 1);

    // The tree passes the click on even before the login; it is the sink's rights check that
    // refuses it.
    menu.ClickItem(menu.topLevelItem(0));
    EXPECT_EQ(sink.Refused, 1);
    EXPECT_TRUE(sink.Ran.empty());
    Type("oper", "1234");
    ASSERT_FALSE(FSecurity->LoginShown());
    menu.ClickItem(menu.topLevelItem(0));
    ASSERT_EQ(sink.Ran.size(), 1u);
    EXPECT_EQ(sink.Ran[0], "ShowFile1 \"\",,,,,\"\"");
}
