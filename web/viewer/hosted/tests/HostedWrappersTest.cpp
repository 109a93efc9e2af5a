// The wrappers of hosted controls against the suite's real control modules: each suite wrapper
// opens its module by class id, every member it calls exists there under the same dispatch id
// and name, and calls go through; the outside controls get no window and their calls raise.
#include "platform/com/AutoObject.h"
#include "platform/ui/Application.h"
#include "testing/TempFolder.h"
#include "web/viewer/hosted/HostedWrappers.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Keeps the application object alive around the whole test run. GoogleTest calls SetUp of a global
// environment before it constructs the first fixture, which matters because HostedWrappersTest
// creates a QWidget in a member initialiser and Qt needs an application object by then.
class TUiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};

::testing::Environment *const gUiEnvironment = ::testing::AddGlobalTestEnvironment(new TUiEnvironment);

// Gives each test a registry and data folder of its own and registers the suite's modules there,
// so that creating a control by class id does not depend on what is installed on the machine.
class HostedWrappersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The three variables are set before the loop below starts the host program, since a child
        // process only gets the environment that exists when it is launched.
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        setenv("XDG_DATA_HOME", Temp.File("data").c_str(), 1);
        setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 1);
        // Outside controls have a null SuiteModule and are skipped, as there is no module to
        // register for them.
        for (const TWrapperClass &c : WrapperClasses())
            if (c.SuiteModule) {
                std::string output;
                // A nonzero exit code ends SetUp and GoogleTest then skips the test body, so a
                // failed registration shows up here with the program's output and not as a
                // puzzling Create failure later.
                ASSERT_EQ(RunProgram({KV_BIN_DIR "/KvControlHost", "--register",
                                      std::string(KV_BIN_DIR "/lib") + c.SuiteModule + ".so"},
                                     &output),
                          0)
                    << output;
            }
    }
    void TearDown() override {
        for (const char *name : {"KORVANE_REGISTRY_DIR", "XDG_DATA_HOME", "KORVANE_LIB_PATH"})
            unsetenv(name);
    }
    TTempFolder Temp;
    // Declared after Temp and therefore destroyed before it, so the parent widget is gone when the
    // folder goes. Wrappers that are locals of a test body are destroyed earlier still.
    std::unique_ptr<QWidget> Owner = std::make_unique<QWidget>();
    QWidget &Parent = *Owner;
};

// Creates one suite wrapper and compares it with the live module. The setter comes as a member
// pointer so that one body serves the six classes. A failed ASSERT returns from this helper only,
// and the calling test goes on with the next wrapper. Outside controls do not fit here, because
// their table has empty names.
template <class W> void ExpectOpens(QWidget &parent, const std::string &document, void (W::*setSrc)(const std::string &)) {
    W wrapper;
    std::string error;
    ASSERT_TRUE(wrapper.Create("KvTREND", true, &parent, TRect{5, 6, 205, 156}, 1234, error)) << error;
    ASSERT_TRUE(wrapper.GetSafeHwnd());
    EXPECT_EQ(wrapper.GetSafeHwnd()->parentWidget(), &parent);
    // TRect holds edges while QRect takes a size: 205 - 5 gives the width 200 and 156 - 6 the
    // height 150.
    EXPECT_EQ(wrapper.GetSafeHwnd()->geometry(), QRect(5, 6, 200, 150));
    TAutoObject *object = wrapper.Object();
    EXPECT_EQ(object->Members().InterfaceName(), std::string("I") + wrapper.Class().Control);
    // Every member the viewer calls is the module's member of that id and name.
    for (const TWrapperMember &m : wrapper.Class().Members)
        EXPECT_EQ(object->GetIDOfName(m.Name), m.Id) << wrapper.Class().Wrapper << " " << m.Name;
    (wrapper.*setSrc)(document);
    // Read back from the control's own object, which shows that the put arrived there and was not
    // just kept by the wrapper.
    EXPECT_EQ(object->Get("SRC").AsText(), document) << wrapper.Class().Wrapper;
}

TEST_F(HostedWrappersTest, SuiteWrappersOpenTheirModules) {
    ExpectOpens<CKvTrend>(Parent, "", &CKvTrend::SetSRC);
    // Nothing here creates this file, yet the put has to succeed and the path has to read back.
    // The trend control differs: the next test expects it to raise for a missing document.
    ExpectOpens<CKvEvGrid>(Parent, Temp.File("missing.kgr"), &CKvEvGrid::SetSRC);
    ExpectOpens<CKvEmsControl>(Parent, "", &CKvEmsControl::SetSRC);
    ExpectOpens<CKvGrid>(Parent, "", &CKvGrid::SetSRC);
    ExpectOpens<CKvGantt>(Parent, "", &CKvGantt::SetSRC);
    ExpectOpens<CKvExcel>(Parent, "", &CKvExcel::SetSRC);
}

// One site object is handed to four controls through three differently named members, and these
// calls pass when none of them raises.
TEST_F(HostedWrappersTest, SiteAndLookMembersReachTheControl) {
    auto site = std::make_shared<TFixedClientSite>(Temp.File("screens/main.kda"));
    CKvTrend trend;
    std::string error;
    ASSERT_TRUE(trend.Create("KvTREND", false, &Parent, TRect{0, 0, 100, 80}, 1, error)) << error;
    EXPECT_FALSE(trend.GetSafeHwnd()->isVisible());
    trend.SetClientSite2(site);
    trend.SetBackColor(0x00FF00);
    trend.ShowCSVButton(1);
    EXPECT_EQ(trend.Object()->Get("BackColor").AsInt32(), 0x00FF00);
    // A failure inside the control comes back as the dispatch exception, with the control's text.
    try {
        // SetSRC has to throw here. If it returns, ADD_FAILURE records the failure without ending
        // the test, so the remaining controls are still tried.
        trend.SetSRC(Temp.File("missing.kdt"));
        ADD_FAILURE() << "a missing trend document was accepted";
    } catch (const EDispatchException &e) {
        // Looks for the file name only, so the rest of the control's message may change freely.
        EXPECT_NE(std::string(e.what()).find("missing.kdt"), std::string::npos) << e.what();
    }
    CKvEvGrid events;
    ASSERT_TRUE(events.Create("KvTREND", false, &Parent, TRect{0, 0, 100, 80}, 2, error)) << error;
    events.SetOleClientSite(site);
    CKvGrid grid;
    ASSERT_TRUE(grid.Create("KvGrid", false, &Parent, TRect{0, 0, 100, 80}, 9999, error)) << error;
    grid.SetClientSite(site);
    CKvEmsControl energy;
    ASSERT_TRUE(energy.Create("EMS", false, &Parent, TRect{0, 0, 100, 80}, 3, error)) << error;
    energy.SetClientSite2(site);
}

// After a failed Create the wrapper has no window but still answers Class() from the table, and a
// later call has to throw, not pass silently.
TEST_F(HostedWrappersTest, OutsideControlsHaveNoWindowAndTheirCallsRaise) {
    CipropsapiCtrl camera;
    CFBDQFP px;
    CKvGWHelp nested;
    std::string error;
    EXPECT_FALSE(camera.Create("", false, &Parent, TRect{0, 0, 100, 100}, 0xF0000, error));
    EXPECT_FALSE(px.Create("KvTREND", true, &Parent, TRect{0, 0, 10, 10}, 1, error));
    EXPECT_FALSE(nested.Create("CKvGWHelp", true, &Parent, TRect{0, 0, 10, 10}, 1, error));
    // The list type is spelled out because the three pointers have different types, from which a
    // plain braced list could not be deduced.
    for (CHostedWrapper *w : std::initializer_list<CHostedWrapper *>{&camera, &px, &nested}) {
        EXPECT_EQ(w->GetSafeHwnd(), nullptr) << w->Class().Wrapper;
        EXPECT_EQ(w->Class().SuiteModule, nullptr) << w->Class().Wrapper;
    }
    EXPECT_THROW(camera.Start(), EDispatchException);
    EXPECT_THROW(camera.Move(1, -200, 0, 0), EDispatchException);
    EXPECT_THROW(px.SetText("ON"), EDispatchException);
    EXPECT_THROW(nested.ShowDocument("a.kda", "p"), EDispatchException);
}

// Repeats the class ids and member counts by hand, so a deliberate change to the table has to be
// made here too.
TEST(HostedWrapperTable, ClassIdsAndMembers) {
    const struct {
        const char *Wrapper, *ClassId;
        size_t Members;
    } cases[] = {
        {"CKvTrend", "{CDCDDE5C-9770-44A2-81A7-E2CC3616D865}", 4},
        {"CKvEvGrid", "{3F0FB5A9-0A90-4112-9946-26C8D590EA7F}", 2},
        {"CKvEmsControl", "{41749F9B-9BF4-42EA-A8F7-CFAF819488E8}", 2},
        {"CKvGrid", "{5E22791A-F667-49B2-A624-F67823A17DDA}", 2},
        {"CKvGantt", "{A9BB2278-102E-4CA9-8FC0-219670B68B6B}", 2},
        {"CKvExcel", "{F7032371-7198-49C4-9CB5-6002A96D2FAD}", 2},
        {"CipropsapiCtrl", "{69ADBDBE-2035-4144-B52E-14753EB07CE9}", 16},
        {"CFBDQFP", "{8D1EA8C8-2A42-45DF-BFC4-E29C12D69CC9}", 1},
        {"CKvGWHelp", "{A5F7CFB8-3054-43FA-B882-73E7CA91FD13}", 2},
    };
    // With equal sizes and nine different names found below, the table can hold no further
    // wrapper.
    ASSERT_EQ(WrapperClasses().size(), std::size(cases));
    for (const auto &c : cases) {
        const TWrapperClass *w = WrapperClassOf(c.Wrapper);
        ASSERT_TRUE(w) << c.Wrapper;
        EXPECT_STREQ(w->ClassId, c.ClassId);
        EXPECT_EQ(w->Members.size(), c.Members) << c.Wrapper;
    }
    EXPECT_EQ(WrapperClassOf("CKvNothing"), nullptr);
    const TWrapperClass &trend = *WrapperClassOf("CKvTrend");
    EXPECT_STREQ(WrapperMemberOf(trend, 6, TWrapperCall::PropertyPut)->Name, "SRC");
    EXPECT_EQ(WrapperMemberOf(trend, 6, TWrapperCall::Method), nullptr);
}

// The callback runs only if the sender equals FOwnerId, but OnControlEvent returns true in both
// cases. The pair 0 and 0 shows that an owner id of zero is compared like any other number. A
// delivered event gives 5, doc and arg joined as 5docarg.
TEST(HostedWrapperEvents, NestedScreenEventReachesItsOwnerOnly) {
    const struct {
        int32_t Owner, Sender;
        bool Called;
    } cases[] = {{7, 7, true}, {7, 8, false}, {0, 0, true}};
    for (const auto &c : cases) {
        CKvGWHelp nested;
        nested.FOwnerId = c.Owner;
        std::string seen;
        nested.FCallback = [&](QWidget *, int32_t value, const std::string &a, const std::string &b) {
            seen = std::to_string(value) + a + b;
        };
        EXPECT_TRUE(nested.OnControlEvent(c.Sender, 5, "doc", "arg"));
        EXPECT_EQ(seen, c.Called ? "5docarg" : "") << c.Owner << " " << c.Sender;
    }
}

} // namespace

// The PS-API control's members as the camera panel calls them: DISPID, kind, argument count and result.
TEST(HostedWrapperTable, CameraControlMembers) {
    using C = TWrapperCall;
    // For a method the flag describes the result, and false means no result, as for 82. Method
    // arguments are expected to be Int32 whatever the flag says.
    const struct {
        TDispId Id;
        C Call;
        int Args;
        bool Integer; // 32-bit integer argument (or result for methods), else text
    } cases[] = {
        {1, C::PropertyPut, 1, false}, {2, C::PropertyPut, 1, true},  {8, C::PropertyPut, 1, false},
        {9, C::PropertyPut, 1, false}, {13, C::PropertyPut, 1, true}, {14, C::PropertyPut, 1, true},
        {15, C::PropertyPut, 1, true}, {16, C::PropertyPut, 1, true}, {29, C::PropertyPut, 1, true},
        {41, C::PropertyPut, 1, true}, {71, C::PropertyPut, 1, true}, {80, C::Method, 0, true},
        {82, C::Method, 0, false},     {85, C::Method, 2, true},      {92, C::Method, 6, true},
        {95, C::Method, 4, true},
    };
    const TWrapperClass &camera = *WrapperClassOf("CipropsapiCtrl");
    for (const auto &c : cases) {
        const TWrapperMember *m = WrapperMemberOf(camera, c.Id, c.Call);
        ASSERT_TRUE(m) << c.Id;
        int args = 0;
        // The bound of six comes first in the condition because member 92 uses every slot, and
        // reading on for a None would leave the array.
        while (args < 6 && m->Args[args] != TWrapperType::None)
            ++args;
        EXPECT_EQ(args, c.Args) << c.Id;
        const TWrapperType integer = TWrapperType::Int32;
        if (c.Call == C::PropertyPut) {
            EXPECT_EQ(m->Args[0], c.Integer ? integer : TWrapperType::Text) << c.Id;
        } else {
            EXPECT_EQ(m->Result, c.Integer ? integer : TWrapperType::None) << c.Id;
            for (int i = 0; i < args; ++i) {
                EXPECT_EQ(m->Args[i], integer) << c.Id;
            }
        }
    }
}
