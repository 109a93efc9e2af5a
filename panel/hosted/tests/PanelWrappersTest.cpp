// The panel's wrappers against the suite's real control modules: every suite wrapper creates
// its control by class id, every member the panel calls is the module's member of that dispatch
// id (and name), and the calls go through; the outside controls get no control site and their
// calls do nothing.
#include "panel/hosted/PanelWrappers.h"
#include "platform/com/AutoObject.h"
#include "platform/ui/Application.h"
#include "testing/TempFolder.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Panel;

namespace {

// Parent in the fixture is a QWidget, which needs a running application object. An environment is
// set up before the first test and torn down after the last, so the application outlives each
// fixture.
class TUiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};

::testing::Environment *const gUiEnvironment = ::testing::AddGlobalTestEnvironment(new TUiEnvironment);

// The temporary folder and the registrations are shared by the whole suite, while Parent is new
// for each test. The wrappers are locals of the test bodies, so they are destroyed before the
// Parent that their control windows belong to.
class PanelWrappersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Temp = new TTempFolder;
        // The variables are set before the registrations below, so that these go to the temporary
        // registry folder; the last argument 1 replaces a value already set.
        setenv("KORVANE_REGISTRY_DIR", Temp->File("registry").c_str(), 1);
        setenv("XDG_DATA_HOME", Temp->File("data").c_str(), 1);
        setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 1);
        for (const TPanelWrapperClass &c : PanelWrapperClasses())
            if (c.SuiteModule) {
                std::string output;
                // The module name becomes a library file name: KvPlotControl gives
                // libKvPlotControl.so under KV_BIN_DIR. A failed assertion leaves this function,
                // so the modules after it stay unregistered.
                ASSERT_EQ(RunProgram({KV_BIN_DIR "/KvControlHost", "--register",
                                      std::string(KV_BIN_DIR "/lib") + c.SuiteModule + ".so"},
                                     &output),
                          0)
                    << output;
            }
    }
    static void TearDownTestSuite() {
        for (const char *name : {"KORVANE_REGISTRY_DIR", "XDG_DATA_HOME", "KORVANE_LIB_PATH"})
            unsetenv(name);
        delete Temp;
    }
    static TTempFolder *Temp;
    QWidget Parent;
};

TTempFolder *PanelWrappersTest::Temp = nullptr;

} // namespace

TEST_F(PanelWrappersTest, SuiteWrappersCreateTheirControlsWithEveryMember) {
    for (const TPanelWrapperClass &c : PanelWrapperClasses()) {
        // Only classes with a suite module were registered in SetUpTestSuite, so the others cannot
        // be created here.
        if (!c.SuiteModule)
            continue;
        CPanelWrapper wrapper(c.Wrapper);
        std::string error;
        ASSERT_TRUE(wrapper.Create("ignored", "KvBaViewer1", true, TRect{4, 24, 204, 124}, &Parent, 32771, error))
            << c.Wrapper << ": " << error;
        EXPECT_TRUE(wrapper.HasControlSite());
        EXPECT_TRUE(wrapper.IsKindOf(c.Wrapper));
        EXPECT_EQ(wrapper.GetSafeHwnd()->parentWidget(), &Parent);
        // TRect holds edges and QRect a size: 204 - 4 gives the width 200 and 124 - 24 the height
        // 100.
        EXPECT_EQ(wrapper.GetSafeHwnd()->geometry(), QRect(4, 24, 200, 100)) << c.Wrapper;
        for (const TPanelMember &m : c.Members) {
            // Calls go out by number alone, so a table id that differs from the module's would
            // reach another member; looking up the name in the live control shows such a
            // difference.
            EXPECT_EQ(wrapper.Object()->GetIDOfName(m.Name), m.Id) << c.Wrapper << " " << m.Name;
        }
    }
}

// Calls without an expectation are checked too: a refusal throws EDispatchException, which fails
// the test. Where a property is read back, the value is shown to have arrived in the control.
TEST_F(PanelWrappersTest, FeedingCallsReachTheControls) {
    auto site = std::make_shared<TFixedClientSite>(Temp->File("panels/main.kvp"));
    std::string error;
    CKvTrend trend;
    ASSERT_TRUE(trend.Create("", "", true, TRect{0, 0, 100, 80}, &Parent, 123, error)) << error;
    trend.ShowCSVButton(1);
    trend.SetClientSite2(site);
    trend.SetHttpserver("plant:8080");
    trend.SetSRC("");
    EXPECT_EQ(trend.Object()->Get("httpserver").AsText(), "plant:8080");

    CKvGrid grid;
    ASSERT_TRUE(grid.Create("", "", true, TRect{0, 0, 100, 80}, &Parent, 32772, error)) << error;
    grid.SetClientSite(site);
    grid.SetHttpserver("plant");
    grid.SetSRC(Temp->File("panels/none.kvgr"));
    // The test does not create this file; it checks only that the control keeps the path it was
    // given.
    EXPECT_EQ(grid.Object()->Get("SRC").AsText(), Temp->File("panels/none.kvgr"));

    CKvEvMan desk;
    ASSERT_TRUE(desk.Create("", "", true, TRect{0, 0, 100, 80}, &Parent, 32769, error)) << error;
    desk.SetEnableExec(true);
    desk.SetEnableLog(true);
    desk.SetEnableWriteTag(true);
    desk.SetHttpserver("plant");
    desk.SetClientSite(site);

    CKvScheduler scheduler;
    ASSERT_TRUE(scheduler.Create("", "", true, TRect{0, 0, 100, 80}, &Parent, 32771, error)) << error;
    scheduler.SetServer("plant");
    scheduler.SetOleClientSite(site);

    CKSPCCChartX chart;
    ASSERT_TRUE(chart.Create("", "", true, TRect{0, 0, 100, 80}, &Parent, 32771, error)) << error;
    chart.SetHttpserver("plant");
    EXPECT_EQ(chart.Object()->Get("httpserver").AsText(), "plant");

    CKvBaViewer ba;
    ASSERT_TRUE(ba.Create("", "KvBaViewer1", true, TRect{0, 0, 100, 80}, &Parent, 201, error)) << error;
    ba.SetConnection(0);
}

TEST_F(PanelWrappersTest, RefusedCallRaisesWithTheControlsText) {
    CKvBaViewer ba;
    std::string error;
    ASSERT_TRUE(ba.Create("", "KvBaViewer1", true, TRect{0, 0, 100, 80}, &Parent, 201, error)) << error;
    ba.SetConnection(0);
    try {
        ba.SRC(Temp->File("TREE.kvba"));
        // Reached only when SRC returns normally, which is the failure here.
        ADD_FAILURE() << "a BA document without a connection loaded";
    } catch (const EDispatchException &e) {
        // The wrapper's own prefix is "KvBaViewer member 220: ", so the word SetConnection can
        // come only from the control's text.
        EXPECT_NE(std::string(e.what()).find("SetConnection"), std::string::npos) << e.what();
    }
}

TEST_F(PanelWrappersTest, OutsideControlsHaveNoSiteAndTheirCallsDoNothing) {
    std::string error;
    CKvRUN030 screen;
    EXPECT_FALSE(screen.Create("", "", true, TRect{0, 0, 10, 10}, &Parent, 32768, error));
    EXPECT_FALSE(screen.HasControlSite());
    EXPECT_FALSE(error.empty());
    // Without a control these calls return an empty variant after the table check, so they also
    // confirm that their ids, kinds and argument counts match the table.
    screen.Member400(7);
    screen.Member118("a.kda", "", -1);
    CFBDQTDA melsec;
    EXPECT_FALSE(melsec.Create("", "", false, TRect{0, 0, 10, 10}, &Parent, 123, error));
    melsec.SetProperty1("FP1");
    // The empty variant InvokeHelper returns reads as false.
    EXPECT_FALSE(melsec.Member3());
    CWebBrowser2 browser;
    EXPECT_FALSE(browser.Create("", "", true, TRect{0, 0, 10, 10}, &Parent, 32771, error));
    browser.Navigate("http://plant/index.html");
}

TEST(PanelWrapperClasses, EveryClassIsKnownByItsRuntimeName) {
    EXPECT_EQ(PanelWrapperClasses().size(), 15u);
    for (const TPanelWrapperClass &c : PanelWrapperClasses()) {
        // Comparing addresses shows that the lookup returns the table row itself; a duplicate name
        // would give the earlier row and fail here.
        EXPECT_EQ(PanelWrapperClassOf(c.Wrapper), &c);
    }
    EXPECT_EQ(PanelWrapperClassOf("CKvCtl"), nullptr);
    const TPanelMember *load = PanelMemberOf(*PanelWrapperClassOf("CKvWebScreen"), 42, TPanelCall::PropertyPut);
    ASSERT_NE(load, nullptr);
    // LoadKdaFile fills four of the five argument places, so this covers the stop at the first
    // None.
    EXPECT_EQ(PanelArgCount(*load), 4);
}
