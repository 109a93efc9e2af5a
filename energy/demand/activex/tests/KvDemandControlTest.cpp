// The demand control against the scheduler server stand-in: SRC fetches, loads and starts the
// monitor; delivered values draw; the settings dialog, driven headless, stores a document that
// loads back the same; damaged documents hide the monitor with a reason.
#include "GateTestSupport.h"
#include "energy/demand/DemandDocument.h"
#include "energy/demand/DialogDM.h"
#include "energy/demand/SchedulerLink.h"
#include "energy/demand/activex/KvDemand.h"
#include "platform/com/ClientSite.h"
#include "platform/registry/Registry.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "testing/TempFolder.h"
#include "web/server/gate/WebServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace Demand;

namespace {

class TDemandEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TDemandEnvironment);

class KvDemandControlTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        setenv("KORVANE_COMMON_APPDATA", Temp.Path().c_str(), 1);
        std::filesystem::create_directories(Temp.File("store"));
        std::filesystem::copy_file(KV_SOURCE_DIR "/samples/demand/PlantDemand.kdm", Temp.File("store/PlantDemand.kdm"));
        Port = FreeLoopbackPort();
        Server = fork();
        if (Server == 0) {
            execl(KV_BIN_DIR "/KvSchedulerService", "KvSchedulerService", "--folder", Temp.File("store").c_str(),
                  "--port", std::to_string(Port).c_str(), nullptr);
            _exit(127);
        }
        // The service makes its requests folder just before it listens.
        QDeadlineTimer deadline(10000);
        while (!std::filesystem::exists(Temp.File("store/requests")) && !deadline.hasExpired())
            QThread::msleep(20);
        QThread::msleep(100);
        TRegistry reg(THive::HKCU);
        ASSERT_TRUE(reg.OpenKey("Software\\Ryx\\Korvane\\Scheduler\\Client", true));
        reg.WriteString("DefaultHost", "127.0.0.1:" + std::to_string(Port));
    }
    void TearDown() override {
        kill(Server, SIGTERM);
        waitpid(Server, nullptr, 0);
        unsetenv("KORVANE_COMMON_APPDATA");
    }

    static void Deliver(TFormDemand &form, std::vector<TSlotEntry> entries) {
        form.TagValuesArrived(entries.data(), static_cast<int>(entries.size()));
    }

    TTempFolder Temp;
    pid_t Server = -1;
    int Port = 0;
};

} // namespace

TEST_F(KvDemandControlTest, SrcFetchesLoadsAndStartsTheMonitor) {
    auto control = MakeAuto<TKvDemand>();
    std::int64_t ticks = 0;
    control->TickCount = [&] { return ticks; };
    control->Put("SRC", TVariant(std::string("screens/PlantDemand.kdm")));
    TFormDemand *form = control->Monitor();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(control->LoadError(), "");
    EXPECT_EQ(form->fSettings.Name, "受電点1");
    EXPECT_TRUE(form->fMonitor.Started());
    EXPECT_TRUE(form->isVisible() || !form->isHidden());
    EXPECT_EQ(control->Get("SRC").AsText(), "");
    EXPECT_EQ(form->KOdoMeter1->Value(), 1000);

    // Values of a period in progress: minutes 1 to 16, a prediction, the remaining time.
    std::vector<TSlotEntry> values;
    for (int m = 1; m <= 16; ++m)
        values.push_back({slFirstMinute + m - 1, 30.0 * m + (m > 8 ? 12.0 * (m - 8) * (m - 8) / 4 : 0)});
    for (TSlotEntry &e : values)
        form->fMonitor.Slots[e.Slot].Id = e.Slot;
    form->fMonitor.Slots[slPrediction].Id = 2;
    form->fMonitor.Slots[slRemaining].Id = 37;
    Deliver(*form, values);
    Deliver(*form, {{slPrediction, 1040}, {slRemaining, 780}, {slCurrent, 912}});
    EXPECT_EQ(form->KOdoMeter3->Value(), 1040);
    EXPECT_EQ(form->KOdoMeter2->Value(), 912);
    EXPECT_EQ(form->Panel3->Caption(), "13:00");
    form->Timer1Timer();
    EXPECT_TRUE(form->fMonitor.AnyAlarm()); // the prediction is above alarm 1's 900
    EXPECT_TRUE(form->fLeds[0]->State());
    QWidget *widget = control->Widget();
    widget->resize(870, 640);
    RenderWidgetToPng(widget, Temp.File("demand.png"));

    // The same document within half a second is not fetched again; another one is.
    std::string changed = Temp.Read("store/PlantDemand.kdm");
    changed.replace(changed.find("受電点1"), std::string("受電点1").size(), "受電点2");
    Temp.Write("store/PlantDemand.kdm", changed);
    ticks = 200;
    control->Put("SRC", TVariant(std::string("screens/PlantDemand.kdm")));
    EXPECT_EQ(form->fSettings.Name, "受電点1");
    ticks = 800;
    control->Put("SRC", TVariant(std::string("screens/PlantDemand.kdm")));
    EXPECT_EQ(form->fSettings.Name, "受電点2");
}

TEST_F(KvDemandControlTest, TheDialogStoresADocumentThatLoadsBackTheSame) {
    auto control = MakeAuto<TKvDemand>();
    control->Put("SRC", TVariant(std::string("PlantDemand.kdm")));
    TFormDemand *form = control->Monitor();
    ASSERT_NE(form, nullptr);
    form->fSettings.Alarms[1].Start = 12.75; // a fraction the dialog shows rounded
    bool lockedAtFirst = false, wrongPasswordStaysLocked = false;
    TDialogDriver::Expect<TDialogDM>([&](TDialogDM &dialog) {
        lockedAtFirst = !dialog.LbButton3->isEnabled() && !dialog.TabSheet1->isEnabled();
        dialog.Edit1->SetText("wrong");
        dialog.Button1Click();
        wrongPasswordStaysLocked = !dialog.LbButton3->isEnabled();
        dialog.Edit1->SetText("demand");
        dialog.Button1Click();
        dialog.EditCaption->SetText("新しいタイトル");
        // A disabled row with a bad start passes; the enabled row 1 with finish below start does not.
        dialog.MOStringGrid2->SetCells(1, 6, "0");
        dialog.MOStringGrid2->SetCells(3, 6, "-5");
        dialog.MOStringGrid2->SetCells(3, 1, "95");
        EXPECT_EQ(dialog.FirstInvalidAlarmRow(), 1);
        dialog.LbButton3Click();
        EXPECT_TRUE(dialog.isVisible());
        dialog.MOStringGrid2->SetCells(3, 1, "40");
        dialog.MOStringGrid2->SetCells(7, 3, "0x00FF00");
        RenderWidgetToPng(&dialog, Temp.File("dialog.png"));
        dialog.LbButton3Click();
    });
    form->SpeedButton1Click();
    EXPECT_TRUE(TDialogDriver::Failures().empty());
    EXPECT_TRUE(lockedAtFirst);
    EXPECT_TRUE(wrongPasswordStaysLocked);
    EXPECT_EQ(form->fSettings.Caption, "新しいタイトル");
    EXPECT_EQ(form->fSettings.Alarms[1].Start, 12.75);
    EXPECT_EQ(form->fSettings.Alarms[2].Color, 0x00FF00);
    // The stand-in stores it under the name it is read by.
    QDeadlineTimer deadline(5000);
    std::string stored;
    while (!deadline.hasExpired() && stored.find("新しいタイトル") == std::string::npos) {
        stored = Temp.Read("store/PlantDemand.kdm");
        QThread::msleep(20);
    }
    TDemandSettings reread = ReadDemandDocument(stored, {});
    EXPECT_EQ(reread, form->fSettings);
}

TEST_F(KvDemandControlTest, APeriodTargetTagHidesTheDemandTabAndPowerShowsOnlyWhenAsked) {
    auto control = MakeAuto<TKvDemand>();
    control->Put("SRC", TVariant(std::string("PlantDemand.kdm")));
    TFormDemand *form = control->Monitor();
    ASSERT_NE(form, nullptr);
    for (const bool bound : {false, true}) {
        form->fMonitor.Slots[slPeriodTarget].Id = bound ? 101 : -1;
        bool demandTab = bound;
        TDialogDriver::Expect<TDialogDM>([&](TDialogDM &dialog) {
            demandTab = dialog.PageControl1->isTabVisible(dialog.PageControl1->indexOf(dialog.TabSheet3));
            TDialogDriver::Click(dialog, "LbButton4");
        });
        form->SpeedButton1Click();
        EXPECT_EQ(demandTab, !bound);
    }
    EXPECT_TRUE(TDialogDriver::Failures().empty());
    // The adjustment power row stands between the prediction and the remaining time only with both options.
    form->fSettings.VelnorMode = true;
    for (const bool power : {false, true}) {
        form->fSettings.ShowPower = power;
        form->ArrangeSidePanel();
        EXPECT_EQ(form->KOdoMeter4->isVisibleTo(form), power);
        const QWidget *above = power ? static_cast<QWidget *>(form->KOdoMeter4) : form->KOdoMeter3;
        EXPECT_EQ(form->Label2->y(), above->geometry().bottom() + 3) << power;
    }
}

TEST_F(KvDemandControlTest, ADamagedDocumentHidesTheMonitorWithItsReason) {
    Temp.Write("store/Bad.kdm", "<KorvaneDemand><Common Name=\"x\"/></KorvaneDemand>");
    auto control = MakeAuto<TKvDemand>();
    control->Put("SRC", TVariant(std::string("Bad.kdm")));
    ASSERT_NE(control->Monitor(), nullptr);
    EXPECT_TRUE(control->Monitor()->isHidden());
    EXPECT_NE(control->LoadError().find("Common has no usable attribute Comment"), std::string::npos)
        << control->LoadError();
    EXPECT_EQ(control->PoolCaption(), "Error cannot read from ScheduleManager Bad.kdm");
    // A name the server does not have leaves the state as it was.
    control->Put("SRC", TVariant(std::string("Missing.kdm")));
    EXPECT_NE(control->LoadError().find("no document"), std::string::npos);
}

TEST(SchedulerPacket, ItemsFollowTheTotalLength) {
    std::string packet = SchedulerRequestPacket({std::string("LOAD_FILE"), std::string(), std::int32_t(7), 1.5});
    ASSERT_EQ(packet.size(), 4u + 4 + 9 + 4 + 4 + 8);
    EXPECT_EQ(packet.substr(0, 4), std::string("\x21\0\0\0", 4));
    EXPECT_EQ(packet.substr(4, 13), std::string("\x09\0\0\0LOAD_FILE", 13));
    EXPECT_EQ(packet.substr(17, 4), std::string(4, '\0'));
    EXPECT_THROW(SendRequest("127.0.0.1", FreeLoopbackPort(), {std::string("X")}, false), ESchedulerError);
    // Names go as Shift_JIS, as the server keeps them; the document stream as its own bytes.
    packet = SchedulerRequestPacket({std::string("受電.kdm"), TSchedulerStream{"受"}});
    EXPECT_EQ(packet, std::string("\x17\0\0\0\x08\0\0\0\x8E\xF3\x93\x64.kdm\x03\0\0\0\xE5\x8F\x97", 23));
}

TEST_F(KvDemandControlTest, ADocumentWithAJapaneseNameLoads) {
    Temp.Write("store/受電.kdm", Temp.Read("store/PlantDemand.kdm"));
    auto control = MakeAuto<TKvDemand>();
    control->Put("SRC", TVariant(std::string("受電.kdm")));
    ASSERT_NE(control->Monitor(), nullptr);
    EXPECT_EQ(control->LoadError(), "");
    EXPECT_EQ(control->Monitor()->fSettings.Name, "受電点1");
}

// Live values through the core API stand-in: the tag list resolves, a written minute value
// reaches the chart, and the clock button of the settings dialog writes slot 38.
TEST_F(KvDemandControlTest, LiveValuesComeFromTheCoreApiAndTheClockButtonWritesItsTag) {
    std::string tags = "name,type,value\n";
    for (const char *name : {"Demand1_Changed", "Demand1_Predict", "Demand1_Current", "Demand1_AlertCount",
                             "Demand1_Remain", "Demand1_ClockSync"})
        tags += std::string(name) + ",double,0\n";
    for (int m = 1; m <= 29; ++m)
        tags += "Demand1_Min" + std::string(m < 10 ? "0" : "") + std::to_string(m) + ",double,0\n";
    Temp.Write("tags.csv", tags);
    setenv("KORVANE_TAGFILE", Temp.File("tags.csv").c_str(), 1);
    unsetenv("KORVANE_TAGSERVER");
    auto control = MakeAuto<TKvDemand>();
    control->Put("SRC", TVariant(std::string("PlantDemand.kdm")));
    TFormDemand *form = control->Monitor();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(KorCoreApiD::KvWrite, nullptr);
    EXPECT_GE(form->fMonitor.Slots[slFirstMinute].Id, 0);
    EXPECT_GE(form->fMonitor.Slots[slClockSync].Id, 0);
    EXPECT_EQ(form->fMonitor.Slots[5].Id, -1); // no name in the list
    EXPECT_GE(form->fSubscription, 0);

    const std::int32_t minute3 = form->fMonitor.Slots[slFirstMinute + 2].Id;
    const double value = 123.5;
    KorCoreApiD::KvWrite(0, "", 4, 1, 8, &minute3, &value);
    QDeadlineTimer deadline(10000);
    while (form->fMonitor.History(3) != 123.5 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(form->fMonitor.History(3), 123.5);

    TDialogDriver::Expect<TDialogDM>([](TDialogDM &dialog) {
        EXPECT_TRUE(dialog.PageControl1->isTabVisible(dialog.PageControl1->indexOf(dialog.TabSheet2)));
        dialog.SpeedButton1Click();
    });
    form->SpeedButton1Click();
    KorCoreApiD::TCoreTagValue record{};
    record.Id = form->fMonitor.Slots[slClockSync].Id;
    ASSERT_NE(KorCoreApiD::KvRead, nullptr);
    KorCoreApiD::KvRead(0, "", 1, &record);
    double written = 0;
    std::memcpy(&written, record.Value, 8);
    EXPECT_EQ(written, 1.0);
    unsetenv("KORVANE_TAGFILE");
}

// The lamp and the LEDs against the line rules: a violated line blinks the lamp and lights its
// LED while the legend entry of its window turns red; with the alert count the lamp says the
// count and no LED is used.
TEST_F(KvDemandControlTest, TheLampAndTheLedsFollowTheLinesAndTheAlertCount) {
    auto control = MakeAuto<TKvDemand>();
    control->Put("SRC", TVariant(std::string("PlantDemand.kdm")));
    TFormDemand *form = control->Monitor();
    ASSERT_NE(form, nullptr);
    TDemandSettings &s = form->fSettings;
    s.DemandValue = 1000;
    s.bPeriDemand = false;
    s.FPGraphVisible = true;
    for (TDemandAlarm &alarm : s.Alarms)
        alarm.Enable = false;
    s.Alarms[0] = {true, "a1", 90, 95, 0, 30, 0};
    s.Alarms[1] = {true, "a2", 0, 30, 5, 20, 0}; // 10 a minute from minute 5 to 19
    form->fMonitor.Slots[slPrediction].Id = -1;
    form->fMonitor.Start();
    form->RebuildChart();
    Deliver(*form, {{slFirstMinute + 9, 150}});
    form->Timer1Timer();
    EXPECT_TRUE(form->fLamp->State());
    EXPECT_EQ(form->fLeds[0]->State(), false);
    EXPECT_EQ(form->fLeds[1]->State(), true);
    // Legend: 4 series entries, then alarm 1's window (5) and alarm 2's (6).
    EXPECT_EQ(form->LegendTextColor(5), s.AxisColor);
    EXPECT_EQ(form->LegendTextColor(6), clRed);
    form->Timer1Timer();
    EXPECT_FALSE(form->fLamp->State()); // it blinks
    EXPECT_EQ(form->fLeds[1]->State(), true);
    Deliver(*form, {{slFirstMinute + 10, 100}});
    form->Timer1Timer();
    EXPECT_FALSE(form->fLamp->State());
    EXPECT_FALSE(form->fLeds[1]->State());

    s.AlertCount = true;
    s.Alarms[0] = {true, "a1", 0, 10, 0, 30, 0}; // 0 to 100 over the period
    form->fMonitor.Start();
    form->RebuildChart();
    Deliver(*form, {{slFirstMinute, 200}, {slFirstMinute + 1, 200}, {slFirstMinute + 2, 200}});
    form->Timer1Timer();
    EXPECT_TRUE(form->fLamp->State());
    EXPECT_EQ(form->fLamp->Caption(), "警報 3");
    EXPECT_FALSE(form->fLeds[0]->isVisible());
    form->fMonitor.Start();
    Deliver(*form, {{slFirstMinute, 1}});
    form->Timer1Timer();
    EXPECT_FALSE(form->fLamp->State());
    EXPECT_EQ(form->fLamp->Caption(), "警報");
}

// A runtime that does not answer is said on the chart and to the holding program; the counters
// of live values stay blank rather than showing a demand of 0. A link that ends later is said
// the same way, and values that come again take the notice away.
TEST_F(KvDemandControlTest, ALiveSourceThatDoesNotAnswerIsSaidAndShowsNoZeroDemand) {
    std::vector<std::string> problems;
    SetProblemHandler([&](const std::string &text) { problems.push_back(text); });
    setenv("KORVANE_TAGSERVER", Temp.File("no-runtime.sock").c_str(), 1);
    auto control = MakeAuto<TKvDemand>();
    control->Put("SRC", TVariant(std::string("PlantDemand.kdm")));
    unsetenv("KORVANE_TAGSERVER");
    SetProblemHandler({});
    TFormDemand *form = control->Monitor();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->isHidden());
    EXPECT_EQ(form->SourceProblem(), "no live values: cannot connect to the Korvane runtime");
    EXPECT_EQ(form->fChart->Notice, form->SourceProblem());
    EXPECT_EQ(problems, std::vector<std::string>{"PlantDemand.kdm: " + form->SourceProblem()});
    EXPECT_EQ(form->KOdoMeter2->Value(), -1);
    EXPECT_EQ(form->KOdoMeter3->Value(), -1);
    form->resize(870, 642);
    RenderWidgetToPng(form, Temp.File("demand-no-runtime.png"));

    Deliver(*form, {{slCurrent, 420.4}});
    EXPECT_EQ(form->SourceProblem(), "");
    EXPECT_EQ(form->fChart->Notice, "");
    EXPECT_EQ(form->KOdoMeter2->Value(), 420);
    form->LiveLinkEnded();
    EXPECT_EQ(form->SourceProblem(), "no live values: the live link ended");
    EXPECT_EQ(form->KOdoMeter2->Value(), -1);
}

TEST(KvDemandMembers, DispatchIdsEventsAndTheKeyASinkLeaves) {
    std::vector<std::string> events; // outlives the control, which reports OnDestroy
    std::int16_t seen = 0;
    auto control = MakeAuto<TKvDemand>();
    control->Advise([&](const std::string &name, TDispId, std::span<TVariant> args) {
        events.push_back(name);
        if (name == "OnKeyPress") {
            seen = args[0].AsInt16();
            args[0] = TVariant(std::int16_t{'b'});
        }
    });
    EXPECT_EQ(control->Members().Find("SRC")->Id, 217);
    EXPECT_EQ(control->Members().Find("SetOleClientSite")->Id, 218);
    EXPECT_EQ(control->Members().Find("Server")->Id, 219);
    control->Put("Server", TVariant(std::string("ignored")));
    EXPECT_EQ(control->Get("Server").AsText(), "");
    EXPECT_EQ(control->Get("Caption").AsText(), "KvDemand");
    EXPECT_THROW(control->Call("SetOleClientSite", TVariant(std::int32_t{12345})), std::exception);
    EXPECT_EQ(static_cast<TActiveFormWindow *>(control->Widget())->OnKeyPress(std::int16_t{'a'}), 'b');
    EXPECT_EQ(seen, 'a');
    QImage image = control->Render(QSize(300, 200));
    EXPECT_NE(std::find(events.begin(), events.end(), "OnPaint"), events.end());
    control.Reset();
    EXPECT_EQ(events.back(), "OnDestroy");
}

// In a browser page the document and the tags' values come through the page's web server; a
// reply that holds only
// its length word is tried three times, a second apart, and then given up, the monitor keeping
// the document it had.
TEST_F(KvDemandControlTest, InABrowserPageTheDocumentAndTheValuesComeThroughThePagesServer) {
    std::string tags = "name,type,value\n";
    for (const char *name : {"Demand1_Changed", "Demand1_Predict", "Demand1_Current", "Demand1_AlertCount",
                             "Demand1_Remain", "Demand1_ClockSync"})
        tags += std::string(name) + ",double,0\n";
    for (int m = 1; m <= 29; ++m)
        tags += "Demand1_Min" + std::string(m < 10 ? "0" : "") + std::to_string(m) + ",double,0\n";
    unsetenv("KORVANE_TAGFILE");
    TTempFolder tagFolder;
    TTagServerProcess tagger(tagFolder, tags);
    ASSERT_TRUE(tagger.Running());
    TGateConfig config;
    std::filesystem::create_directories(Temp.File("root"));
    config.ListenAddress = "127.0.0.1";
    config.Port = 0;
    config.DocumentRoot = Temp.File("root") + "/";
    config.SchedulerHost = "127.0.0.1:" + std::to_string(Port);
    std::shared_ptr<TWebServer> server = TWebServer::Create(config);
    ASSERT_TRUE(server->Start());
    // The page's server is the only road.
    TRegistry reg(THive::HKCU);
    ASSERT_TRUE(reg.OpenKey("Software\\Ryx\\Korvane\\Scheduler\\Client", true));
    reg.WriteString("DefaultHost", "127.0.0.1:" + std::to_string(FreeLoopbackPort()));
    auto control = MakeAuto<TKvDemand>();
    std::vector<int> waits;
    control->Wait = [&](int ms) { waits.push_back(ms); };
    std::int64_t tick = 0;
    control->TickCount = [&] { return tick; };
    control->Call("SetOleClientSite",
                  MakeAuto<TClientSiteObject>(std::make_shared<TFixedClientSite>(
                      "http://127.0.0.1:" + std::to_string(server->Port()) + "/screens/page.html")));
    control->Put("SRC", TVariant(std::string("screens/PlantDemand.kdm")));
    TFormDemand *form = control->Monitor();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->fSettings.Name, "受電点1") << control->LoadError();
    EXPECT_TRUE(form->fbInWeb);
    EXPECT_EQ(control->LoadError(), "");
    EXPECT_TRUE(form->fMonitor.Started());
    EXPECT_TRUE(waits.empty());
    // The tags' values come through the page's server.
    EXPECT_GE(form->fMonitor.Slots[slFirstMinute + 2].Id, 0);
    ASSERT_TRUE(tagger.Write("Demand1_Min03", "123.5"));
    QDeadlineTimer deadline(10000);
    while (form->fMonitor.History(3) != 123.5 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(form->fMonitor.History(3), 123.5);

    // A settings change goes to the scheduler through the page's server too, and the clock
    // button writes its tag through the page's server's write path.
    TDialogDriver::Expect<TDialogDM>([&](TDialogDM &dialog) {
        dialog.SpeedButton1Click();
        dialog.Edit1->SetText("demand");
        dialog.Button1Click();
        dialog.EditCaption->SetText("ウェブから");
        dialog.LbButton3Click();
    });
    form->SpeedButton1Click();
    EXPECT_TRUE(TDialogDriver::Failures().empty());
    std::string stored;
    QDeadlineTimer saved(10000);
    while (!saved.hasExpired() && stored.find("ウェブから") == std::string::npos) {
        stored = Temp.Read("store/PlantDemand.kdm");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(ReadDemandDocument(stored, {}).Caption, "ウェブから");
    EXPECT_TRUE(WaitUntil([&] { return tagger.Read("Demand1_ClockSync") == "1"; }))
        << tagger.Read("Demand1_ClockSync");

    tick += 1000;
    control->Put("SRC", TVariant(std::string("Empty.kdm")));
    EXPECT_EQ(waits, (std::vector<int>{1000, 1000}));
    EXPECT_EQ(form->fSettings.Name, "受電点1");
    EXPECT_TRUE(form->fMonitor.Started());
    EXPECT_NE(control->LoadError().find("no document"), std::string::npos) << control->LoadError();
    int asked = 0;
    for (const auto &kept : std::filesystem::directory_iterator(Temp.File("store/requests"))) {
        const std::string request = Temp.Read("store/requests/" + kept.path().filename().string());
        asked += request.size() >= 9 && request.substr(request.size() - 9) == "Empty.kdm";
    }
    EXPECT_EQ(asked, 3);
    server->Stop();
}
