// The document host against stand-ins of the hosted controls: the control and the members fed
// for every extension in their order, reuse of screen, report and BA controls, the web screen
// viewer disposed on the next turn, refused members, controls that are not installed, the menu
// tree and the panel's BA connection.
#include "RecordingControls.h"
#include "platform/system/NumberedCallbacks.h"

#include "panel/babridge/BaViewerBridge.h"
#include "panel/view/DocumentHost.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Application.h"
#include "testing/TempFolder.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using TCalls = std::vector<std::string>;

const std::string True = TVariant(true).AsText();
const std::string False = TVariant(false).AsText();

const std::vector<std::string> AllWrappers = {"CKvWebScreen", "CKvRUN030", "CKvBaViewer",   "CKvTrend",    "CKvExcel",
                                              "CKvGrid",      "CKvGantt",  "CKvEmsControl", "CKvEvGrid",   "CKvEvMan",
                                              "CKvScheduler", "CKvDemand", "CKSPCCChartX",  "CWebBrowser2"};

struct TWithApplication {
    TWithApplication() { TApplication::Ensure(); }
};

class FeedFixture : public ::testing::Test, private TWithApplication {
protected:
    void SetUp() override {
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        RecordedCalls().clear();
        Settings.Folder = "/plant";
        Settings.HttpServer = "plant:8080";
        Settings.InputDlgType = 2;
        Parent.resize(400, 300);
        Host.m_pParentWnd = &Parent;
        Host.m_nMargin = 4;
        Host.m_nTopMargin = 20;
        Host.m_pBaBridge = &Bridge;
    }
    void TearDown() override { unsetenv("KORVANE_REGISTRY_DIR"); }
    void InBrowser(bool browser) {
        Settings.ClientSite =
            std::make_shared<TFixedClientSite>(browser ? "http://plant:8080/panels/main.kvp" : "/plant/main.kvp");
    }
    TCalls Load(const std::string &path, const std::string &rename = {}) {
        RecordedCalls().clear();
        Host.LoadDocument(path, rename, 0, {});
        return RecordedCalls();
    }
    std::string N() const { return std::to_string(Host.Number()); }
    std::string Provider() const { return std::to_string(CDocumentHost::BaConnectionProvider()); }

    TTempFolder Temp;
    TRecordingControls Controls{AllWrappers};
    TPanelSettings Settings;
    QWidget Parent;
    TBaViewerBridge Bridge;
    CDocumentHost Host{Settings};
};

} // namespace

TEST_F(FeedFixture, EveryExtensionGetsItsControlFedInOrder) {
    struct TCase {
        bool Browser;
        const char *Path;
        int ControlId;
        int Top;
        TCalls Calls;
    } cases[] = {
        {false,
         "a.kdt",
         123,
         24,
         {"CKvTrend 215 1", "CKvTrend 214 site", "CKvTrend 2 plant:8080", "CKvTrend 6 /plant/a.kdt"}},
        {false, "r.xlsx", 32773, 24, {"CKvExcel 231 site", "CKvExcel 230 plant:8080", "CKvExcel 229 /plant/r.xlsx"}},
        {false, "r.xls", 32773, 24, {"CKvExcel 231 site", "CKvExcel 230 plant:8080", "CKvExcel 229 /plant/r.xls"}},
        {false, "g.kvgr", 32772, 24, {"CKvGrid 231 site", "CKvGrid 230 plant:8080", "CKvGrid 229 /plant/g.kvgr"}},
        {false, "t.kvgnt", 32772, 24, {"CKvGantt 231 site", "CKvGantt 230 plant:8080", "CKvGantt 229 /plant/t.kvgnt"}},
        {false,
         "e.kemsm",
         123,
         24,
         {"CKvEmsControl 230 site", "CKvEmsControl 231 plant:8080", "CKvEmsControl 229 /plant/e.kemsm"}},
        {false, "l.kgr", 32770, 24, {"CKvEvGrid 224 plant:8080", "CKvEvGrid 225 site", "CKvEvGrid 217 /plant/l.kgr"}},
        {false,
         "m.kev2",
         32769,
         20,
         {"CKvEvMan 219 " + True, "CKvEvMan 218 " + True, "CKvEvMan 221 " + True, "CKvEvMan 229 plant:8080",
          "CKvEvMan 230 site", "CKvEvMan 217 /plant/m.kev2"}},
        {false,
         "s.kvsc2",
         32771,
         20,
         {"CKvScheduler 219 plant:8080", "CKvScheduler 218 site", "CKvScheduler 217 /plant/s.kvsc2"}},
        {false,
         "s.kvsc",
         32771,
         20,
         {"CKvScheduler 219 plant:8080", "CKvScheduler 218 site", "CKvScheduler 217 /plant/s.kvsc"}},
        {false, "d.kvdm", 32771, 20, {"CKvDemand 219 plant:8080", "CKvDemand 218 site", "CKvDemand 217 /plant/d.kvdm"}},
        {false, "c.xml", 32771, 20, {"CKSPCCChartX 222 plant:8080", "CKSPCCChartX 221 /plant/c.xml"}},
        {false, "p.html", 32771, 20, {"CWebBrowser2 104 /plant/p.html absent absent absent absent"}},
        {false, "p.htm", 32771, 20, {"CWebBrowser2 104 /plant/p.htm absent absent absent absent"}},
        {false, "b.kvba", 201, 24, {"CKvBaViewer 217 0", "CKvBaViewer 220 /plant/b.kvba"}},
        {false,
         "s.kda",
         32768,
         24,
         {"CKvRUN030 400 0", "CKvRUN030 2 /plant", "CKvRUN030 19 2", "CKvRUN030 118 /plant/s.kda ren -1"}},
        {true,
         "s.kda",
         32768,
         24,
         {"CKvWebScreen 1 /plant", "CKvWebScreen 16 2", "CKvWebScreen 41 site " + True, "CKvWebScreen 2 plant:8080",
          "CKvWebScreen 401 " + Provider() + " " + N(), "CKvWebScreen 42 s.kda ren -1 " + False}},
    };
    for (const TCase &c : cases) {
        InBrowser(c.Browser);
        Load("");
        EXPECT_EQ(Load(c.Path, "ren"), c.Calls) << c.Path;
        EXPECT_EQ(Host.ControlId(), c.ControlId) << c.Path;
        ASSERT_NE(Host.ControlWidget(), nullptr) << c.Path;
        EXPECT_EQ(Host.ControlWidget()->geometry(), QRect(4, c.Top, 392, 296 - c.Top)) << c.Path;
        EXPECT_EQ(Host.LoadProblem(), "") << c.Path;
    }
}

TEST_F(FeedFixture, ReportScreenAndBaControlsAreReused) {
    InBrowser(false);
    Load("r.xlsx");
    QWidget *report = Host.ControlWidget();
    EXPECT_EQ(Load("s.xls"), (TCalls{"CKvExcel 229 /plant/s.xls"}));
    EXPECT_EQ(Host.ControlWidget(), report);

    Load("s.kda");
    QWidget *screen = Host.ControlWidget();
    EXPECT_EQ(Load("T.KDA", "r2"),
              (TCalls{"CKvRUN030 19 2", "CKvRUN030 2 /plant", "CKvRUN030 400 0", "CKvRUN030 118 /plant/T.KDA r2 -1"}));
    EXPECT_EQ(Host.ControlWidget(), screen);

    Load("b.kvba");
    EXPECT_EQ(Load("c.KVBA"), (TCalls{"CKvBaViewer 220 /plant/c.KVBA"}));

    InBrowser(true);
    Load("w.kda");
    EXPECT_EQ(Load("x.kda"), (TCalls{"CKvWebScreen 16 2", "CKvWebScreen 1 /plant", "CKvWebScreen 41 site " + True,
                                     "CKvWebScreen 2 plant:8080", "CKvWebScreen 400 0",
                                     "CKvWebScreen 401 " + Provider() + " " + N(), "CKvWebScreen 42 x.kda  -1 " + False}));
}

TEST_F(FeedFixture, ATrendOverATrendIsANewControl) {
    InBrowser(false);
    Load("a.kdt");
    QPointer<QWidget> first = Host.ControlWidget();
    EXPECT_EQ(Load("b.kdt").size(), 4u);
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(Host.ControlWidget(), nullptr);
}

TEST_F(FeedFixture, TheWebScreenViewerGoesOnTheNextTurn) {
    InBrowser(true);
    Load("w.kda");
    QPointer<QWidget> viewer = Host.ControlWidget();
    Load("a.kdt");
    EXPECT_FALSE(viewer.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_TRUE(viewer.isNull());
}

TEST_F(FeedFixture, WithoutExtensionOrKnownKindTheWindowIsEmpty) {
    InBrowser(false);
    Load("a.kdt");
    EXPECT_EQ(Load("README"), TCalls{});
    EXPECT_EQ(Host.ControlWidget(), nullptr);
    EXPECT_EQ(Host.ControlId(), 0);
    Load("a.txt");
    EXPECT_EQ(Host.ControlWidget(), nullptr);
    EXPECT_EQ(Host.LoadProblem(), "no control of the suite shows .txt documents");
}

TEST_F(FeedFixture, RefusedMembersReachTheCallerExceptTheEventManagersSrc) {
    InBrowser(false);
    TRecordingControls::Refuse("CKvTrend", 2, "no such server");
    try {
        Load("a.kdt");
        ADD_FAILURE() << "the refusal was dropped";
    } catch (const Panel::EDispatchException &e) {
        EXPECT_NE(std::string(e.what()).find("no such server"), std::string::npos) << e.what();
    }
    TRecordingControls::Refuse("CKvEvMan", 217, "bad document");
    TCalls calls = Load("m.kev2");
    EXPECT_EQ(calls.size(), 5u);
    EXPECT_NE(Host.ControlWidget(), nullptr);
}

TEST(DocumentHostFeed, WithoutTheScreenRuntimeTheScreenViewerShowsScreens) {
    TApplication::Ensure();
    TTempFolder temp;
    setenv("KORVANE_REGISTRY_DIR", temp.File("registry").c_str(), 1);
    TRecordingControls viewer({"CKvWebScreen"});
    TPanelSettings settings;
    settings.Folder = "/plant";
    settings.ClientSite = std::make_shared<TFixedClientSite>("/plant/main.kvp");
    QWidget parent;
    CDocumentHost host(settings);
    host.m_pParentWnd = &parent;
    RecordedCalls().clear();
    host.LoadDocument("s.kda", "r", 0, {});
    ASSERT_NE(host.Control(), nullptr);
    EXPECT_TRUE(host.Control()->IsKindOf("CKvWebScreen"));
    EXPECT_EQ(host.LoadProblem(), "");
    ASSERT_FALSE(RecordedCalls().empty());
    EXPECT_EQ(RecordedCalls().back(), "CKvWebScreen 42 /plant/s.kda r -1 " + False);
    QWidget *screen = host.ControlWidget();
    RecordedCalls().clear();
    host.LoadDocument("t.kda", "", 0, {});
    EXPECT_EQ(host.ControlWidget(), screen);
    EXPECT_EQ(RecordedCalls().size(), 7u);
    unsetenv("KORVANE_REGISTRY_DIR");
}

TEST(DocumentHostFeed, ControlsThatAreNotInstalled) {
    TApplication::Ensure();
    TTempFolder temp;
    setenv("KORVANE_REGISTRY_DIR", temp.File("registry").c_str(), 1);
    TPanelSettings settings;
    QWidget parent;
    CDocumentHost host(settings);
    host.m_pParentWnd = &parent;
    // A screen that cannot be created leaves the window empty; other wrappers stay without a site.
    host.LoadDocument("s.kda", {}, 0, {});
    EXPECT_EQ(host.Control(), nullptr);
    EXPECT_NE(host.LoadProblem().find("cannot be shown"), std::string::npos) << host.LoadProblem();
    host.LoadDocument("a.kdt", {}, 0, {});
    ASSERT_NE(host.Control(), nullptr);
    EXPECT_FALSE(host.Control()->HasControlSite());
    EXPECT_EQ(host.ControlWidget(), nullptr);
    unsetenv("KORVANE_REGISTRY_DIR");
}

TEST_F(FeedFixture, MenuFilesShowAsATreeWhoseEntriesSendCommands) {
    InBrowser(false);
    Settings.Folder = KV_SOURCE_DIR "/samples/panel";
    Load("plant-menu.kvmn");
    ASSERT_NE(Host.MenuTree(), nullptr);
    EXPECT_EQ(Host.ControlWidget(), Host.MenuTree());
    EXPECT_EQ(Host.ControlId(), 32771);
    EXPECT_EQ(Host.LoadProblem(), "");
    EXPECT_GT(Host.MenuTree()->topLevelItemCount(), 0);
    std::vector<std::string> commands;
    Host.OnMenuCommand = [&](const std::string &command, const std::string &argument) {
        commands.push_back(command + "|" + argument);
    };
    QTreeWidgetItem *entry = nullptr;
    for (QTreeWidgetItemIterator it(Host.MenuTree()); *it && !entry; ++it)
        if (Host.MenuTree()->ItemData(*it))
            entry = *it;
    ASSERT_NE(entry, nullptr);
    Host.MenuTree()->ClickItem(entry);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].rfind("ShowFile", 0), 0u) << commands[0];
    Load("a.kdt");
    EXPECT_EQ(Host.MenuTree(), nullptr);
}

TEST_F(FeedFixture, BaDocumentsShareThePanelsOneConnection) {
    {
        TRegistry registry(THive::HKCR);
        ASSERT_TRUE(registry.OpenKey(std::string("\\CLSID\\") + BaViewerClassId + "\\InprocServer32", true));
        registry.WriteString("", KV_FAKE_BA);
    }
    Settings.HttpServer.clear();
    InBrowser(true);
    Bridge.SetViewWindowNumber(3);
    TCalls calls = Load("b.kvba");
    const int32_t handle = Bridge.ConnectionHandle();
    ASSERT_NE(handle, 0);
    EXPECT_EQ(calls, (TCalls{"CKvBaViewer 217 " + std::to_string(handle), "CKvBaViewer 220 b.kvba"}));
    EXPECT_EQ(CDocumentHost::ProvideBaConnection(Host.Number()), handle);
    EXPECT_EQ(CDocumentHost::ProvideBaConnection(-5), 0);
    // What a browser-page screen is given to ask: the same connection through the callback's number.
    EXPECT_EQ(CallNumberedCallback(CDocumentHost::BaConnectionProvider(), Host.Number()), handle);
    EXPECT_EQ(CallNumberedCallback(CDocumentHost::BaConnectionProvider(), -5), 0);
    Load("w.kda");
    EXPECT_EQ(Load("x.kda")[4], "CKvWebScreen 400 " + std::to_string(handle));
    Bridge.DisconnectBaServer();
    const int32_t again = CDocumentHost::ProvideBaConnection(Host.Number());
    EXPECT_NE(again, 0);
    EXPECT_EQ(again, Bridge.ConnectionHandle());
}
