// The client master against the stand-in BA server, on the raw road and through the web
// server's relay: fetch order, pushes, the watchdog, a dropped server, the reload after a
// group edit, and operations under rights.
#include "BaTestSupport.h"

#include "building/viewer/link/BaMessages.h"
#include "platform/system/MessageBox.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The test user-security library must be the one found when the viewer first asks.
const bool GuardPath = [] {
    setenv("KORVANE_LIB_PATH", KV_BA_GUARD_DIR ":" KV_BIN_DIR, 1);
    return true;
}();

class ClientRoads : public ::testing::TestWithParam<TRoad> {};

TEST_P(ClientRoads, StartLoadsEverythingInOrderAndPushesUpdateCounters) {
    TBaFixture fixture(GetParam());
    ASSERT_TRUE(fixture.Started);
    auto master = fixture.Master();
    master->Start(false);
    ASSERT_EQ(master->State(), TKClientMas::Connected);
    EXPECT_EQ(fixture.Server.RequestCodes(),
              (std::vector<int32_t>{8193, 8194, 8209, 8210, 8225, 8211, 8212, 8226, 8227}));
    ASSERT_EQ(master->GetPointList().size(), 3u);
    EXPECT_EQ(master->GetPointList()[0]->PointId, "AHU-01");
    EXPECT_EQ(master->GetPointList()[0]->Name, "空調機1");
    EXPECT_EQ(master->GetPointList()[0]->RunState, 1);
    ASSERT_EQ(master->GroupsById.size(), 2u);
    ASSERT_EQ(master->ManagementRoot.Children.size(), 1u);
    EXPECT_EQ(master->ManagementRoot.Children[0]->Children.size(), 2u);
    ASSERT_EQ(master->UserTreeRoot.Children.size(), 1u);
    EXPECT_EQ(master->UserTreeRoot.Children[0]->Items[0], "plan.kda\tArg");
    ASSERT_EQ(master->ScreenList.size(), 1u); // the 8-column line is skipped
    EXPECT_EQ(master->ScreenList[0]->ScreenText, "Plan\tc2\tc3\tsay 'hi'");
    EXPECT_EQ(master->ScreenList[0]->IconNo, 7);
    EXPECT_EQ(master->ScreenList[0]->ScreenType, 1);
    EXPECT_FALSE(master->Settings().OnOffMessage);
    EXPECT_EQ(master->Settings().OnStr, "入");
    EXPECT_EQ(master->Settings().InterlockCaption[3], "連動4");
    ASSERT_TRUE(master->KindIcons);
    EXPECT_EQ(master->KindIcons->Images.size(), 200u);
    ASSERT_NE(master->IconList(1, 60), nullptr);
    EXPECT_EQ(master->IconList(1, 60)->Images.size(), 7u);
    EXPECT_EQ(master->IconList(201, 24)->Images.size(), 2u);

    TPointInfo1 *ahu2 = master->FindPoint("AHU-02");
    TCGroup1 *group = master->FindGroup("C_0001");
    const int64_t pointCount = ahu2->ChangeCount, groupCount = group->ChangeCount;
    EXPECT_EQ(ahu2->Summary.State, 0);
    ASSERT_TRUE(fixture.Server.SetRunState("AHU-02", 1));
    ASSERT_TRUE(WaitFor([&] { return ahu2->ChangeCount == pointCount + 1 && ahu2->Summary.State == 1; }));
    EXPECT_EQ(group->ChangeCount, groupCount + 1);
    EXPECT_EQ(master->FindGroup("C_0002")->ChangeCount, 1); // the snapshot only
    EXPECT_EQ(ahu2->RunState, 1);
    EXPECT_EQ(ahu2->Summary.State, 1);
    ASSERT_TRUE(fixture.Server.SetAlarm("AHU-01", 3, "異常発生"));
    ASSERT_TRUE(WaitFor([&] { return master->FindPoint("AHU-01")->Summary.Alarm == 3; }));
    std::string text;
    PointStateText(*master->FindPoint("AHU-01"), text);
    EXPECT_EQ(text, "異常発生");
    EXPECT_EQ(group->Summary.Alarm, 3);
    EXPECT_EQ(master->ManagementRoot.Children[0]->Children[0]->Summary.Alarm, 3);
}

TEST_P(ClientRoads, SilenceBeyondTheWatchdogReconnects) {
    TBaFixture fixture(GetParam());
    auto master = fixture.Master();
    int64_t now = 1000000;
    master->Clock = [&] { return now; };
    master->Start(false);
    ASSERT_EQ(master->State(), TKClientMas::Connected);
    now += 60000; // a full minute of silence is still allowed
    master->OnWatchdogTimer();
    QCoreApplication::processEvents();
    EXPECT_EQ(fixture.Count(8227), 1u);
    EXPECT_EQ(master->State(), TKClientMas::Connected);
    now += 1;
    master->OnWatchdogTimer();
    ASSERT_TRUE(WaitFor([&] { return fixture.Count(8227) == 2 && master->State() == TKClientMas::Connected; }));
    EXPECT_EQ(fixture.Count(8209), 2u); // reloaded, icons kept
    EXPECT_EQ(fixture.Count(8193), 1u);
}

TEST_P(ClientRoads, DroppedPushConnectionReconnectsAndKeepsFollowing) {
    TBaFixture fixture(GetParam());
    auto master = fixture.Master();
    master->Start(false);
    ASSERT_TRUE(WaitFor([&] { return fixture.Server.Subscribers() == 1; }));
    fixture.Server.DropSubscribers();
    ASSERT_TRUE(WaitFor([&] { return fixture.Count(8227) == 2 && master->State() == TKClientMas::Connected; }));
    ASSERT_TRUE(WaitFor([&] { return fixture.Server.Subscribers() == 1; }));
    TPointInfo1 *fan = master->FindPoint("FAN-01");
    ASSERT_TRUE(fixture.Server.SetRunState("FAN-01", 1));
    ASSERT_TRUE(WaitFor([&] { return master->FindPoint("FAN-01") && master->FindPoint("FAN-01")->RunState == 1; }));
    (void)fan;
}

TEST_P(ClientRoads, GroupEditReloadsOnceTheEditEnds) {
    TBaFixture fixture(GetParam());
    auto master = fixture.Master();
    master->LeftButtonDown = [] { return false; };
    master->Start(false);
    master->Editing = true;
    fixture.Server.PushGroupsEdited();
    ASSERT_TRUE(WaitFor([&] { return fixture.Count(8305) == 0 && fixture.Server.Subscribers() == 1; }));
    QCoreApplication::processEvents();
    master->OnRefreshTimer();
    EXPECT_EQ(fixture.Count(8209), 1u);
    master->Editing = false;
    ASSERT_TRUE(WaitFor([&] { return fixture.Count(8209) == 2; }));
    EXPECT_EQ(fixture.Count(8227), 2u);
    EXPECT_FALSE(master->Editing);
}

INSTANTIATE_TEST_SUITE_P(Roads, ClientRoads, ::testing::Values(TRoad::Raw, TRoad::Http),
                         [](const auto &info) { return info.param == TRoad::Raw ? "Raw" : "Http"; });

// A point's counter runs 0..1001 and a group's 0..1000, each then starting again at 0.
TEST(ClientMaster, ChangeCountersWrapAtTheirLimits) {
    TBaFixture fixture(TRoad::Raw);
    ASSERT_TRUE(fixture.Started);
    auto master = fixture.Master();
    master->Start(false);
    ASSERT_EQ(master->State(), TKClientMas::Connected);
    TPointInfo1 *ahu2 = master->FindPoint("AHU-02");
    TCGroup1 *group = master->FindGroup("C_0001");
    struct TStep {
        int64_t Point, Group;
    };
    const TStep steps[] = {{999, 998}, {1000, 999}, {1001, 1000}, {0, 0}, {1, 1}};
    ahu2->ChangeCount = 998;
    group->ChangeCount = 997;
    int run = 0;
    for (const TStep &step : steps) {
        run = 1 - run;
        ASSERT_TRUE(fixture.Server.SetRunState("AHU-02", run));
        ASSERT_TRUE(WaitFor([&] { return ahu2->ChangeCount == step.Point; })) << step.Point << " " << ahu2->ChangeCount;
        EXPECT_EQ(group->ChangeCount, step.Group);
    }
}

// Registered screens: each line's number counted over all lines, the document type from the
// extension in any letter case; lines of 8 columns ("Eight", and "Short" of the plant) or without
// a name are skipped.
TEST(ClientMaster, ScreenListLinesKeepTheirNumberAndTheirDocumentType) {
    std::string model = BaTestModel;
    const std::string rest = "\tc2\tc3\t4\tc5\tc6\tc7\tx\n";
    model.replace(model.find("[screens]\n"), 10,
                  "[screens]\n"
                  "Sched\tplant.kvsc2\tc2\tc3\t7x\tc5\tc6\tc7\tx\n"
                  "Eight\ta.kda\tc2\tc3\t1\tc5\tc6\tc7\n"
                  "\tnameless.kda" +
                      rest + "Old\tplant.Ksc2" + rest + "Trend\tt.kdt" + rest + "Grid\tg.KGR" + rest + "Events\te.kev" +
                      rest + "Other\tdoc.ksc" + rest);
    TBaFixture fixture(TRoad::Raw, model);
    ASSERT_TRUE(fixture.Started);
    auto master = fixture.Master();
    master->Start(false);
    ASSERT_EQ(master->State(), TKClientMas::Connected);
    const struct {
        const char *Name;
        int Line, Type;
    } screens[] = {{"Events", 6, 4}, {"Grid", 5, 3},  {"Old", 3, 5},  {"Other", 7, 0},
                   {"Plan", 8, 1},   {"Sched", 0, 0}, {"Trend", 4, 2}};
    ASSERT_EQ(master->ScreenList.size(), std::size(screens));
    for (size_t i = 0; i < std::size(screens); ++i) {
        EXPECT_EQ(master->ScreenList[i]->Name, screens[i].Name);
        EXPECT_EQ(master->ScreenList[i]->Kind, screens[i].Line) << screens[i].Name;
        EXPECT_EQ(master->ScreenList[i]->ScreenType, screens[i].Type) << screens[i].Name;
    }
}

// A control group's captions are its members' when all of them agree and neither is empty;
// otherwise the server's defaults.
TEST(ClientMaster, GroupCaptionsAreTheMembersOnlyWhenTheyAgree) {
    const std::string points = "[points]\n"
                               "P1\tp1\tp1\t1F\t0\t1\t0\t0\t開\t閉\n"
                               "P2\tp2\tp2\t1F\t0\t1\t0\t0\t開\t閉\n"
                               "P3\tp3\tp3\t1F\t0\t1\t0\t0\t開\t止\n"
                               "P4\tp4\tp4\t1F\t0\t1\t0\t0\t入\t閉\n"
                               "P5\tp5\tp5\t1F\t0\t1\t0\t0\t\t閉\n"
                               "[groups]\n"
                               "SAME\ts\ts\t1\t0\t0\tP1,GONE,P2\n"
                               "OFFDIFF\ts\ts\t1\t0\t0\tP1,P3\n"
                               "ONDIFF\ts\ts\t1\t0\t0\tP1,P4\n"
                               "NOON\ts\ts\t1\t0\t0\tP5\n"
                               "NONE\ts\ts\t1\t0\t0\tGONE\n"
                               "[settings]\n[SERVER]\nON_STR=入れ\nOFF_STR=切り\n";
    TBaFixture fixture(TRoad::Raw, points);
    ASSERT_TRUE(fixture.Started);
    auto master = fixture.Master();
    master->Start(false);
    ASSERT_EQ(master->State(), TKClientMas::Connected);
    const struct {
        const char *Group, *On, *Off;
    } cases[] = {{"SAME", "開", "閉"},
                 {"OFFDIFF", "入れ", "切り"},
                 {"ONDIFF", "入れ", "切り"},
                 {"NOON", "入れ", "切り"},
                 {"NONE", "入れ", "切り"}};
    for (const auto &c : cases) {
        TCGroup1 *group = master->FindGroup(c.Group);
        ASSERT_NE(group, nullptr) << c.Group;
        std::string on = "x", off = "x";
        master->GetOnOffCaptions({nullptr, group, nullptr}, on, off);
        EXPECT_EQ(on + "/" + off, std::string(c.On) + "/" + c.Off) << c.Group;
    }
    // A point keeps its own captions, an empty one included; no target gives the defaults.
    std::string on, off;
    master->GetOnOffCaptions({master->FindPoint("P5"), nullptr, nullptr}, on, off);
    EXPECT_EQ(on + "/" + off, "/閉");
    master->GetOnOffCaptions({}, on, off);
    EXPECT_EQ(on + "/" + off, "入れ/切り");
}

TEST(ClientMaster, RefusedServerRetriesThenConnects) {
    TApplication::Ensure();
    int port = FreeLoopbackPort();
    TKClientMas master(TBaLink::TMode::Raw, "127.0.0.1", port);
    master.Start(false);
    EXPECT_EQ(master.State(), TKClientMas::Connecting);
    EXPECT_FALSE(master.Started());
    TBaServer server(ParseBaServerModel(BaTestModel));
    ASSERT_TRUE(server.Start(port));
    master.OnReconnectTimer();
    EXPECT_EQ(master.State(), TKClientMas::Connected);
    EXPECT_TRUE(master.Started());
}

TEST(ClientMaster, HttpFailureIsAnErrorNotAnEmptyAnswer) {
    TBaFixture fixture(TRoad::Http);
    auto master = fixture.Master();
    master->Start(false);
    ASSERT_EQ(master->State(), TKClientMas::Connected);
    fixture.Gate->Stop();
    size_t groups = master->ControlGroups.size();
    EXPECT_THROW(master->FetchControlGroups(), std::exception);
    EXPECT_THROW(master->FetchManagementGroups(), std::exception);
    EXPECT_EQ(master->ControlGroups.size(), groups);
    EXPECT_EQ(master->ManagementRoot.Children.size(), 1u);
}

// The ID, then the rest of an 8289 request after the host name.
struct TOperation {
    std::vector<std::string> Targets;
    std::string User;
    std::string Block;
};

TOperation ReadOperation(const std::string &payload) {
    TBaReader r(payload);
    TOperation op;
    int32_t n = r.ReadInt32();
    for (int32_t i = 0; i < n; ++i)
        op.Targets.push_back(r.ReadBaString());
    EXPECT_EQ(r.ReadInt32(), 2);
    EXPECT_EQ(r.ReadInt32(), 0);
    EXPECT_EQ(r.ReadInt32(), 1);
    EXPECT_EQ(r.ReadBaString(), "");
    char host[257] = {};
    ::gethostname(host, 256);
    EXPECT_EQ(r.ReadBaString(), host);
    op.User = r.ReadBaString();
    op.Block = std::string(r.ReadRaw(r.Remaining()));
    return op;
}

std::string OnOffBlock(bool on) {
    TBaWriter w;
    for (int32_t v : {16, 1, 4097, on ? 1 : 0})
        w.WriteInt32(v);
    return w.Bytes;
}

TEST(PointOperations, RefusedWithoutTheRightAndSentWithIt) {
    TBaFixture fixture(TRoad::Raw);
    auto master = fixture.Master();
    master->Start(false);
    auto operations = [&] {
        std::vector<TBaRecord> ops;
        for (const TBaRecord &r : fixture.Server.Records())
            if (r.Code == 8289)
                ops.push_back(r);
        return ops;
    };
    struct {
        const char *Target;
        const char *Right; // granted to the user, null for none
        bool On;
        std::vector<std::string> Sent; // targets of the request, empty when nothing goes out
    } cases[] = {
        {"AHU-01", nullptr, true, {"AHU-01"}},  // no right asked
        {"FAN-01", nullptr, true, {}},          // right 3, the user holds none
        {"FAN-01", "2", false, {}},             // right 3, the user holds up to 2
        {"FAN-01", "3", false, {"FAN-01"}},     // held
        {"C_0001", nullptr, true, {"C_0001"}},  // members ask no right
        {"C_0002", "3", true, {}},              // first member unknown: never confirmed
    };
    for (const auto &c : cases) {
        if (c.Right)
            setenv("KV_TEST_BA_RIGHT", c.Right, 1);
        else
            unsetenv("KV_TEST_BA_RIGHT");
        size_t before = operations().size();
        TBaTarget target{master->FindPoint(c.Target), master->FindGroup(c.Target), nullptr};
        master->SwitchOnOff(nullptr, target, c.On);
        auto ops = operations();
        if (c.Sent.empty()) {
            EXPECT_EQ(ops.size(), before) << c.Target;
            continue;
        }
        ASSERT_EQ(ops.size(), before + 1) << c.Target;
        TOperation op = ReadOperation(ops.back().Payload);
        EXPECT_EQ(op.Targets, c.Sent);
        EXPECT_EQ(op.User, "operator1");
        EXPECT_EQ(op.Block, OnOffBlock(c.On));
    }
    unsetenv("KV_TEST_BA_RIGHT");
    ASSERT_TRUE(WaitFor([&] { return master->FindPoint("AHU-02")->RunState == 1; })); // C_0001 ON applied

    // Right 1, the lowest that asks: refused without it, sent with it.
    TPointInfo1 *lowest = master->FindPoint("AHU-01");
    lowest->OperationRight = 1;
    for (const char *right : {static_cast<const char *>(nullptr), "1"}) {
        if (right)
            setenv("KV_TEST_BA_RIGHT", right, 1);
        const size_t sentBefore = operations().size();
        master->SwitchOnOff(nullptr, {lowest, nullptr, nullptr}, true);
        EXPECT_EQ(operations().size(), sentBefore + (right ? 1 : 0)) << (right ? right : "none");
    }
    unsetenv("KV_TEST_BA_RIGHT");
    lowest->OperationRight = 0;

    // A group whose later member asks for right 3 needs it, although its first member asks none.
    TCGroup1 *group = master->FindGroup("C_0001");
    group->Members = {"AHU-01", "FAN-01"};
    const TBaTarget target{nullptr, group, nullptr};
    const size_t before = operations().size();
    master->SwitchOnOff(nullptr, target, false);
    EXPECT_EQ(operations().size(), before);
    // A first member asking right 2 does not lower what the group needs.
    master->FindPoint("AHU-01")->OperationRight = 2;
    setenv("KV_TEST_BA_RIGHT", "2", 1);
    master->SwitchOnOff(nullptr, target, false);
    EXPECT_EQ(operations().size(), before);
    setenv("KV_TEST_BA_RIGHT", "3", 1);
    master->SwitchOnOff(nullptr, target, false);
    unsetenv("KV_TEST_BA_RIGHT");
    EXPECT_EQ(operations().size(), before + 1);
}

// The flat interface's direct operation asks for the highest right of the points it names (a
// control group for its members'), as an operation from the point's menu does.
TEST(PointOperations, DirectOperationAsksForTheRightOfItsPoints) {
    TBaFixture fixture(TRoad::Raw);
    auto master = fixture.Master(); // not started: the points are fetched for the check
    auto operations = [&] {
        size_t n = 0;
        for (const TBaRecord &r : fixture.Server.Records())
            n += r.Code == 8289 ? 1 : 0;
        return n;
    };
    struct {
        const char *Targets;
        const char *Command;
        const char *Right; // granted to the user, null for none
        bool Sent;
    } cases[] = {
        {"AHU-01;AHU-02", "INCONTROL", nullptr, true},  // no right asked
        {"AHU-01;FAN-01", "INCONTROL", nullptr, false}, // FAN-01 asks for right 3
        {"AHU-01;FAN-01", "INCONTROL", "2", false},
        {"AHU-01;FAN-01", "INCONTROL", "3", true},
        {"Morning (G1),AHU-01, FAN-01;", "INSCHEDULE", nullptr, false}, // a schedule text names them too
        {"C_0002", "INCONTROL", "2", false},                            // its member FAN-01
        {"UNKNOWN", "INCONTROL", nullptr, true},                        // the server decides
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Targets + std::string(" ") + (c.Right ? c.Right : "-"));
        if (c.Right)
            setenv("KV_TEST_BA_RIGHT", c.Right, 1);
        else
            unsetenv("KV_TEST_BA_RIGHT");
        const size_t before = operations();
        EXPECT_EQ(master->DirectOperation("", c.Targets, c.Command), c.Sent);
        EXPECT_EQ(operations(), before + (c.Sent ? 1 : 0));
    }
    unsetenv("KV_TEST_BA_RIGHT");
    // The request carries the three texts as given.
    const TBaRecord last = fixture.Server.Records().back();
    TBaReader r(last.Payload);
    EXPECT_EQ(r.ReadInt32(), -4);
    EXPECT_EQ(r.ReadInt32(), 0);
    EXPECT_EQ(r.ReadBaString(), "");
    EXPECT_EQ(r.ReadBaString(), "UNKNOWN");
    EXPECT_EQ(r.ReadBaString(), "INCONTROL");
}

TEST(PointOperations, QuestionAnsweredNoSendsNothing) {
    std::string model = BaTestModel;
    model.replace(model.find("ONOFF_MESSAGE=0"), 15, "ONOFF_MESSAGE=1");
    TBaFixture fixture(TRoad::Raw, model);
    auto master = fixture.Master();
    master->Start(false);
    ClearRecordedMessages();
    PushMessageBoxAnswer(IDNO);
    master->SwitchOnOff(nullptr, {master->FindPoint("AHU-01"), nullptr, nullptr}, false);
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "[空調機1]\r\n停止しますか？");
    EXPECT_TRUE(fixture.Server.Records().empty());
    PushMessageBoxAnswer(IDYES);
    master->SwitchOnOff(nullptr, {master->FindPoint("AHU-01"), nullptr, nullptr}, false);
    EXPECT_EQ(fixture.Server.Records().size(), 1u);
}

TEST(PointOperations, PopupEnablesFromTheControlStatus) {
    TBaFixture fixture(TRoad::Raw);
    auto master = fixture.Master();
    master->Start(false);
    uint8_t desc[BaPointDescriptorSize] = {};
    ASSERT_TRUE(master->ResolvePointDescriptor({desc}, true, "", "AHU-01").Point);
    master->ShowPointMenu("AHU-01", nullptr, {desc});
    QMenu *menu = master->PopupMenu();
    ASSERT_NE(menu, nullptr);
    QList<QAction *> items = menu->actions();
    EXPECT_EQ(items[0]->text().toStdString(), "空調機1");
    EXPECT_EQ(items[1]->text().toStdString(), "AHU-01");
    EXPECT_TRUE(items[3]->isEnabled());
    EXPECT_TRUE(items[4]->isEnabled());
    EXPECT_TRUE(items[5]->isEnabled());
    items[4]->trigger();
    ASSERT_EQ(fixture.Server.Records().size(), 1u);
    EXPECT_EQ(ReadOperation(fixture.Server.Records()[0].Payload).Block, OnOffBlock(false));
    menu->hide();
    uint8_t unknown[BaPointDescriptorSize] = {};
    master->ShowPointMenu("NOPE", nullptr, {unknown});
    EXPECT_FALSE(menu->isVisible());

    // A point under inspection: its settings open, ON and OFF do not.
    TBaWriter inspection;
    for (int32_t v : {16, 1, 4096, 1})
        inspection.WriteInt32(v);
    master->SendOperation({"AHU-01"}, inspection.Bytes, 1, "");
    master->ShowPointMenu("AHU-01", nullptr, {desc});
    EXPECT_FALSE(items[3]->isEnabled());
    EXPECT_FALSE(items[4]->isEnabled());
    EXPECT_TRUE(items[5]->isEnabled());
    menu->hide();
    // Inhibit bit 1 closes the settings (and with them ON and OFF); bit 0 only ON and OFF.
    for (const auto &[inhibit, settings] : {std::pair{2, false}, std::pair{1, true}}) {
        ASSERT_TRUE(fixture.Server.SetControlWords("AHU-01", inhibit, 3));
        master->ShowPointMenu("AHU-01", nullptr, {desc});
        EXPECT_EQ(items[5]->isEnabled(), settings) << inhibit;
        EXPECT_FALSE(items[3]->isEnabled()) << inhibit;
        menu->hide();
    }
}

} // namespace
