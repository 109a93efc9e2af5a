// The operator panel control with its menus, dialog windows and user security wired in: panel
// documents written for the test, the real libKvGuard.so against the stand-in security service,
// menus clicked and chosen headless, dialog windows opened and closed by commands, the question
// box answered through the dialog driver, and the persisted properties.
#include "panel/control/KvOperatorPanel.h"

#include "GateTestSupport.h"

#include "panel/dialogs/ConfirmBox.h"
#include "panel/dialogs/KeypadLoginDlg.h"
#include "panel/document/PanelDocument.h"
#include "outside/securityservice/SecurityService.h"
#include "outside/securityservice/SecurityStore.h"
#include "platform/com/ClientSite.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogDriver.h"
#include "testing/TempFolder.h"
#include "web/security/KvGuard.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// One application for the whole run: the dialog driver watches the application it was set up in.
class TUiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gUi = ::testing::AddGlobalTestEnvironment(new TUiEnvironment);

// Pictures to look at, into $KV_PICTURES when it is set.
void SavePicture(TControl &control, const char *name) {
    if (const char *out = getenv("KV_PICTURES"))
        control.Render().save(QString(out) + "/" + name);
}

void Settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A panel whose window 0 shows the menu and window 2 is empty and hidden; security as given.
std::string PanelWithMenu(const TPanelSecurityRecord &security) {
    TPanelDocument d;
    d.Windows[0].Caption = "Menu";
    d.Windows[0].Path = "plant.kvmn";
    d.Windows[0].Visible = 1;
    d.Trailer[2] = FormatPanelSecurity(security);
    return WritePanelDocument(d);
}

class PanelWiring : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KORVANE_REGISTRY_DIR", FTemp.File("registry").c_str(), 1);
        FStore.Open(FTemp.File("security.db"));
        FStore.SetUser("oper", "1234", {1, 5});
        FStore.SetUser("guest", "0000", {1});
        FService = std::make_unique<TSecurityService>(FStore);
        ASSERT_TRUE(FService->Start("127.0.0.1", 0));
        TRegistry registry(THive::HKCU);
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ryx\\Korvane\\ServerSideServer", true));
        registry.WriteString("DefaultHost", "127.0.0.1");
        registry.WriteInteger("SecurityPort", FService->Port());
        TPanelSecurity::ClearStoredLogin();
        FTemp.Write("plant.kvmn", R"(<KvMenu><GROUP NAME="ROOT"><Items>
<ITEM NAME="Pumps" PATH="@pumps.none" WIN="2"/></Items></GROUP></KvMenu>)");
        FPanel->SetSize(QSize(900, 600));
        FPanel->Widget();
    }
    void TearDown() override {
        if (intptr_t session = FPanel->View()->Session().Session())
            KvSecLogout(&session);
        FPanel.Reset();
        TDialogDriver::Clear();
        FService.reset();
        unsetenv("KORVANE_REGISTRY_DIR");
    }
    void Open(const std::string &bytes) {
        FTemp.Write("panel.kvp", bytes);
        TVariant value(FTemp.File("panel.kvp"));
        TInvokeResult result = FPanel->Invoke("SRC", DISPATCH_PROPERTYPUT, std::span<TVariant>(&value, 1));
        ASSERT_TRUE(result.Ok()) << result.Description;
        Settle();
    }
    CMenuTreeCtrl *Menu() { return FPanel->View()->Window(0).Host().MenuTree(); }
    void ClickPumps() {
        ASSERT_NE(Menu(), nullptr) << FPanel->View()->Window(0).Host().LoadProblem();
        ASSERT_EQ(Menu()->topLevelItemCount(), 1);
        Menu()->ClickItem(Menu()->topLevelItem(0));
        Settle();
    }
    CPanelWindow &Window(int i) { return FPanel->View()->Window(i); }

    TTempFolder FTemp;
    TSecurityStore FStore;
    std::unique_ptr<TSecurityService> FService;
    TAutoPtr<TKvOperatorPanel> FPanel{MakeAuto<TKvOperatorPanel>()};
};

} // namespace

TEST_F(PanelWiring, AMenuEntryShowsItsDocumentInItsWindow) {
    Open(PanelWithMenu({}));
    EXPECT_FALSE(Window(2).isVisibleTo(FPanel->View()));
    ClickPumps();
    EXPECT_TRUE(Window(2).isVisibleTo(FPanel->View()));
    EXPECT_EQ(Window(2).Host().m_strPath, FTemp.Path() + "/pumps.none");
    EXPECT_EQ(FPanel->View()->RefusedCommands(), 0);
}

// In a browser page the menu comes from the suite's web server through the panel's download, and
// an "@" entry names a document beside the menu on that server.
TEST_F(PanelWiring, InABrowserPageTheMenuComesFromTheWebServer) {
    TGateFixture web;
    web.WriteFile("panel.kvp", PanelWithMenu({}));
    web.WriteFile("plant.kvmn", R"(<KvMenu><GROUP NAME="ROOT"><GROUP NAME="Area"></GROUP><Items>
<ITEM NAME="Pumps" PATH="@doc\pumps.none" WIN="2"/></Items></GROUP></KvMenu>)");
    ASSERT_TRUE(web.Start());
    const std::string base = "http://127.0.0.1:" + std::to_string(web.Port()) + "/";
    FPanel->SetClientSite(std::make_shared<TFixedClientSite>(base + "page.htm"));
    TVariant value(std::string("panel.kvp"));
    ASSERT_TRUE(FPanel->Invoke("SRC", DISPATCH_PROPERTYPUT, std::span<TVariant>(&value, 1)).Ok());
    Settle();
    ASSERT_NE(Menu(), nullptr) << Window(0).Host().LoadProblem();
    ASSERT_EQ(Menu()->topLevelItemCount(), 2) << Window(0).Host().LoadProblem();
    EXPECT_EQ(Menu()->topLevelItem(0)->text(0), "Area");
    EXPECT_EQ(Menu()->topLevelItem(1)->text(0), "Pumps");
    Menu()->ClickItem(Menu()->topLevelItem(1));
    Settle();
    EXPECT_TRUE(Window(2).isVisibleTo(FPanel->View()));
    EXPECT_EQ(Window(2).Host().m_strPath, base + "doc/pumps.none");
}

TEST_F(PanelWiring, AMenuCommandIsRefusedBeforeTheLoginAndRunsAfterIt) {
    TPanelSecurityRecord security;
    security.Security = true;
    security.Right1 = 5;
    security.Prompt = "Operator login";
    Open(PanelWithMenu(security));
    TOperatorPanelView &view = *FPanel->View();
    EXPECT_TRUE(view.Session().LoginShown());
    EXPECT_FALSE(view.isVisibleTo(FPanel->Widget()));
    EXPECT_TRUE(view.LoginDialog().isVisibleTo(FPanel->Widget()));

    SavePicture(*FPanel, "panel-login.png");
    ClickPumps();
    EXPECT_EQ(view.RefusedCommands(), 1);
    EXPECT_FALSE(Window(2).isVisibleTo(&view));
    // The container's own ShowFile is not held to the login.
    FPanel->ShowFile(5, "doc.none", "Five", -1, -1, -1, -1, 1, -1, -1, -1, -1, -1);
    Settle();
    EXPECT_EQ(Window(5).Host().m_strPath, "doc.none");
    EXPECT_EQ(view.RefusedCommands(), 1);

    // A user without right 5 does not get past the keypad.
    EXPECT_TRUE(FPanel->SetLoginUser("guest", "0000"));
    Settle();
    EXPECT_TRUE(view.Session().LoginShown());
    EXPECT_EQ(view.LoginDialog().PasswordEdit()->text(), "");

    EXPECT_TRUE(FPanel->SetLoginUser("oper", "1234"));
    Settle();
    EXPECT_FALSE(view.Session().LoginShown());
    EXPECT_TRUE(view.isVisibleTo(FPanel->Widget()));
    ClickPumps();
    EXPECT_TRUE(Window(2).isVisibleTo(&view));
    EXPECT_EQ(Window(2).Host().m_strPath, FTemp.Path() + "/pumps.none");
    EXPECT_EQ(view.RefusedCommands(), 1);
    SavePicture(*FPanel, "panel-after-login.png");

    // "LOGOFF;" runs its command, then logs off: the next command is refused again.
    view.RunPanelCommand(TCommandSource::Of(0), "LOGOFF;ShowWindow3", "");
    EXPECT_TRUE(Window(3).isVisibleTo(&view));
    view.RunPanelCommand(TCommandSource::Of(0), "ShowWindow4", "");
    EXPECT_FALSE(Window(4).isVisibleTo(&view));
    EXPECT_EQ(view.RefusedCommands(), 2);
}

// In a browser page an SRC that names no panel document is ignored whole: the panel stays, and
// so does the operator who logged in to it.
TEST_F(PanelWiring, InABrowserPageAnSrcThatIsNoPanelKeepsTheLogin) {
    TPanelSecurityRecord security;
    security.Security = true;
    security.Right1 = 5;
    // The suite's web server serves the page's panel and relays the logins to the security service.
    TGateFixture web;
    web.Config.SecurityHost = "127.0.0.1:" + std::to_string(FService->Port());
    web.WriteFile("panel.kvp", PanelWithMenu(security));
    web.WriteFile("plant.kvmn", R"(<KvMenu><GROUP NAME="ROOT"><Items></Items></GROUP></KvMenu>)");
    ASSERT_TRUE(web.Start());
    FPanel->SetClientSite(
        std::make_shared<TFixedClientSite>("http://127.0.0.1:" + std::to_string(web.Port()) + "/page.htm"));
    auto put = [&](const std::string &src) {
        TVariant value(src);
        return FPanel->Invoke("SRC", DISPATCH_PROPERTYPUT, std::span<TVariant>(&value, 1));
    };
    ASSERT_TRUE(put("panel.kvp").Ok());
    Settle();
    TOperatorPanelView &view = *FPanel->View();
    ASSERT_TRUE(view.Session().LoginShown());
    EXPECT_TRUE(FPanel->SetLoginUser("oper", "1234"));
    Settle();
    ASSERT_FALSE(view.Session().LoginShown());
    // Only the session may keep the operator: a fresh one would not log in again by itself.
    TPanelSecurity::ClearStoredLogin();
    for (const char *other : {"page2.htm", "panel.kv", "kvp"}) {
        SCOPED_TRACE(other);
        EXPECT_TRUE(put(other).Ok());
        Settle();
        EXPECT_FALSE(view.Session().LoginShown());
        EXPECT_EQ(view.Session().UserName(), "oper");
        EXPECT_EQ(Window(0).Caption(), "Menu");
    }
    int panelLoads = 0;
    for (const TLogLine &line : web.Logs())
        panelLoads += line.Text.find("panel.kvp") != std::string::npos;
    EXPECT_EQ(panelLoads, 1);
}

TEST_F(PanelWiring, ExecEventRunsUnderTheSessionOnly) {
    Open(PanelWithMenu({}));
    FPanel->KvSExecEvent(0, 0, 0, 0, "", 0, 0, "", "", "", "", "", "ShowWindow5", "");
    EXPECT_FALSE(Window(5).isVisibleTo(FPanel->View())); // no security: no session

    TPanelSecurityRecord security;
    security.Security = true;
    security.NoLoginScreen = true;
    Open(PanelWithMenu(security));
    EXPECT_FALSE(FPanel->View()->Session().LoginShown());
    intptr_t session = FPanel->View()->Session().Session();
    ASSERT_EQ(KvSecLogin(1, &session, "oper", "1234", 0, 0), 1);
    FPanel->KvSExecEvent(5, 0, 0, 1, "opened", 3, 0, "", "cap", "EQ", "", "", "ShowWindow5", "");
    EXPECT_TRUE(Window(5).isVisibleTo(FPanel->View()));
    FPanel->KvSExecEvent(7, 0, 0, 1, "opened", 3, 0, "", "cap", "EQ", "", "", "ShowWindow6", "");
    EXPECT_FALSE(Window(6).isVisibleTo(FPanel->View()));
}

TEST_F(PanelWiring, TheMenuPopupRunsTheChosenEntry) {
    FTemp.Write("popup.kvmn", R"(<KvMenu><GROUP NAME="ROOT"><Items>
<ITEM NAME="ShowWindow7"/><ITEM NAME="ShowWindow8"/></Items></GROUP></KvMenu>)");
    Open(PanelWithMenu({}));
    TOperatorPanelView &view = *FPanel->View();
    std::vector<std::string> offered;
    view.MenuRunner = [&](QMenu &menu) {
        for (QAction *action : menu.actions())
            offered.push_back(action->text().toStdString());
        return menu.actions().at(1)->data().toInt();
    };
    view.RunPanelCommand(TCommandSource::Of(0), "ShowMenu", "popup.kvmn");
    EXPECT_EQ(offered, (std::vector<std::string>{"ShowWindow7", "ShowWindow8"}));
    EXPECT_FALSE(Window(7).isVisibleTo(&view));
    EXPECT_TRUE(Window(8).isVisibleTo(&view));
    view.MenuRunner = [](QMenu &) { return 0; }; // closed without a choice
    view.RunPanelCommand(TCommandSource::Of(0), "ShowMenu", "popup.kvmn");
    EXPECT_FALSE(Window(7).isVisibleTo(&view));
}

TEST_F(PanelWiring, DialogWindowsOpenAndCloseByCommand) {
    Open(PanelWithMenu({}));
    TOperatorPanelView &view = *FPanel->View();
    view.RunPanelCommand(TCommandSource::Of(0), "OneWindow100,50,400,300\"Pumps\"", "plant.kvmn");
    ASSERT_EQ(view.m_dialogs.size(), 1u);
    CPanelDialog *dialog = view.m_dialogs[0];
    EXPECT_EQ(dialog->geometry().size(), QSize(400, 300));
    EXPECT_EQ(dialog->windowTitle(), "Pumps");
    const int number = dialog->m_pHost()->WindowNumber();
    EXPECT_LT(number, 0);
    EXPECT_EQ(view.DialogOf(number), dialog);
    // Again from the same window: the same dialog; from another window: a second one.
    view.RunPanelCommand(TCommandSource::Of(0), "OneWindow100,50,400,300", "plant.kvmn");
    EXPECT_EQ(view.m_dialogs.size(), 1u);
    view.RunPanelCommand(TCommandSource::Of(1), "OneWindow", "plant.kvmn");
    EXPECT_EQ(view.m_dialogs.size(), 2u);

    // The menu in the dialog runs its commands with the dialog's host: window 2 shows the entry.
    ASSERT_NE(dialog->m_pHost()->Control(), nullptr);
    auto *tree = qobject_cast<CMenuTreeCtrl *>(dialog->m_pHost()->Control());
    ASSERT_NE(tree, nullptr);
    tree->ClickItem(tree->topLevelItem(0));
    Settle();
    EXPECT_EQ(Window(2).Host().m_strPath, FTemp.Path() + "/pumps.none");

    // "End" from the dialog's own host closes it; the view deletes it (message 2026).
    view.RunPanelCommand(TCommandSource::Of(number), "End", "");
    Settle();
    EXPECT_EQ(view.m_dialogs.size(), 1u);
    EXPECT_EQ(view.DialogOf(number), nullptr);
}

TEST_F(PanelWiring, EndAsksFirstWhenItHasTwoTexts) {
    Open(PanelWithMenu({}));
    int fired = 0;
    FPanel->Advise([&](const std::string &name, TDispId, std::span<TVariant>) { fired += name == "DoExitRequest"; });
    TOperatorPanelView &view = *FPanel->View();
    std::string caption, question;
    auto answer = [&](bool yes) {
        TDialogDriver::Expect<CConfirmBox>(std::function<void(CConfirmBox &)>([&, yes](CConfirmBox &box) {
            caption = box.windowTitle().toStdString();
            question = box.m_strQuestion;
            (yes ? box.YesButton() : box.NoButton())->click();
        }));
    };
    answer(false);
    view.RunPanelCommand(TCommandSource::Of(0), "End\"Close\"\"Close the screen?\"", "1");
    Settle();
    EXPECT_EQ(caption, "Close");
    EXPECT_EQ(question, "Close the screen?");
    EXPECT_EQ(fired, 0);
    answer(true);
    view.RunPanelCommand(TCommandSource::Of(0), "End\"Close\"\"Close the screen?\"", "1");
    Settle();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}

TEST_F(PanelWiring, PersistedPropertiesLoadAtTheFirstSize) {
    TPanelDocument d;
    d.Windows[0].Caption = "From the bag";
    d.Windows[0].Visible = 1;
    FTemp.Write("bag.kvp", WritePanelDocument(d));
    TAutoPtr<TKvOperatorPanel> panel{MakeAuto<TKvOperatorPanel>()};
    panel->LoadProperties({{"HTTPSERVER", TVariant(std::string("127.0.0.1:8085"))},
                           {"SRC", TVariant(FTemp.File("bag.kvp"))}});
    EXPECT_EQ(panel->GetHTTPServer(), "127.0.0.1:8085");
    EXPECT_EQ(panel->GetSRC(), FTemp.File("bag.kvp"));
    const auto saved = panel->SaveProperties();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].first, "HTTPSERVER");
    EXPECT_EQ(saved[1].first, "SRC");
    EXPECT_EQ(saved[1].second.AsText(), FTemp.File("bag.kvp"));

    // Placed 30 pixels wide or high the panel is still too small to load into.
    panel->SetSize(QSize(30, 200));
    QWidget *widget = panel->PlaceWidget(nullptr);
    Settle();
    EXPECT_NE(panel->View()->Window(0).Caption(), "From the bag");
    widget->resize(200, 30);
    Settle();
    EXPECT_NE(panel->View()->Window(0).Caption(), "From the bag");
    widget->resize(640, 480);
    Settle();
    EXPECT_EQ(panel->View()->Window(0).Caption(), "From the bag");
    widget->hide();
}
