// Operating a point end to end: KvBaServer serves the sample building, the viewer opens a
// point's settings dialog, the operator switches the point on, the server logs the request and
// pushes the new state back, and the viewer shows it. A right the user lacks sends nothing.
#include "building/viewer/forms/BaPanelHost.h"
#include "building/viewer/forms/ConfigForm.h"
#include "building/viewer/model/BaCodec.h"
#include "building/viewer/operation/OperationPanel.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "testing/TempFolder.h"

#include "../../master/tests/BaTestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The test user-security library: a user with the rights up to KV_TEST_BA_RIGHT.
const bool GuardPath = [] {
    // This runs during static initialisation, before any test body, so the path is set by the time
    // a test starts a viewer. The final 1 replaces a value inherited from the environment.
    setenv("KORVANE_LIB_PATH", KV_BA_GUARD_DIR ":" KV_BIN_DIR, 1);
    return true;
}();

// KvBaServer on the sample building, with what it prints.
class TServerProgram {
public:
    // If a pipe cannot be made, the constructor returns with FPid, FInput and FOutput still -1.
    // The destructor then skips them, Output() stays empty, and Says() fails instead of the test
    // crashing.
    TServerProgram() : Port(FreeLoopbackPort()) {
        // Its commands come on standard input, which must stay open while it runs.
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return;
        // The child takes the pipes as its standard input and output, then closes its copies of
        // the parent's ends. If it kept in[1], it would hold its own input open and never see it
        // end when the parent closes FInput.
        FPid = ::fork();
        if (FPid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            // Only the child gets here. If execl fails, _exit(127) ends it at once, without
            // running the exit handlers or flushing the buffers it copied from the test process.
            const std::string program = std::string(KV_BIN_DIR) + "/KvBaServer";
            const std::string model = std::string(KV_SAMPLES_DIR) + "/building/Plant.points";
            const std::string port = std::to_string(Port);
            ::execl(program.c_str(), program.c_str(), "--model", model.c_str(), "--port", port.c_str(),
                    "--heartbeat", "0", nullptr);
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        FInput = in[1];
        FOutput = out[0];
        ::fcntl(FOutput, F_SETFL, O_NONBLOCK);
    }
    // Closing the input ends the server's command stream, SIGTERM stops it, and waitpid reaps it,
    // so no server outlives its test. The output pipe is closed last, so whatever the server
    // prints while stopping still has a reader.
    ~TServerProgram() {
        if (FInput >= 0)
            ::close(FInput);
        if (FPid > 0) {
            ::kill(FPid, SIGTERM);
            ::waitpid(FPid, nullptr, 0);
        }
        if (FOutput >= 0)
            ::close(FOutput);
    }
    // Drains what is in the pipe and returns everything printed so far. The descriptor is
    // non-blocking, so an empty pipe gives -1 and ends the loop, as does end of file. Text is only
    // appended, so an offset taken earlier remains valid.
    const std::string &Output() {
        char buffer[4096];
        for (ssize_t n; (n = ::read(FOutput, buffer, sizeof buffer)) > 0;)
            FText.append(buffer, size_t(n));
        return FText;
    }
    // Searches the whole text since the start, not just new output, so a line from an earlier step
    // also satisfies it. Callers that repeat an operation need a text that differs each time.
    bool Says(const std::string &text) {
        return WaitFor([&] { return Output().find(text) != std::string::npos; });
    }
    const int Port;

private:
    pid_t FPid = -1;
    int FInput = -1, FOutput = -1;
    std::string FText;
};

// Server is declared before Master, so Master is destroyed first, while the server is still
// running. Master stays null if the server never reports that it is listening, which is why each
// test asserts it before use.
struct TViewer {
    TServerProgram Server;
    std::unique_ptr<TKClientMas> Master;
    TViewer() {
        TApplication::Ensure();
        // The dialog driver and the message record outlive a single test, so leftovers from the
        // previous one are dropped before anything is expected or counted.
        TDialogDriver::Clear();
        ClearRecordedMessages();
        if (!Server.Says("KvBaServer listening"))
            return;
        Master = std::make_unique<TKClientMas>(TBaLink::TMode::Raw, "127.0.0.1", Server.Port);
        Master->SetViews(std::make_unique<TBaPanelHost>(*Master));
        Master->Start(false);
    }
    std::string State(const char *id) {
        // The lookup result is dereferenced directly, so the ID must belong to a point in the
        // sample building.
        std::string text;
        PointStateText(*Master->FindPoint(id), text);
        return text;
    }
};

} // namespace

TEST(OperationEndToEnd, OperatorSwitchesAPointOnFromItsSettingsDialog) {
    unsetenv("KV_TEST_BA_RIGHT");
    TViewer v;
    ASSERT_TRUE(v.Master);
    ASSERT_EQ(v.Master->State(), TKClientMas::Connected);
    TPointInfo1 *point = v.Master->FindPoint("AHU-02");
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(point->RunState, 0);
    const std::string stopped = v.State("AHU-02");

    // The question before sending ("設定を行いますか？") is answered Yes.
    PushMessageBoxAnswer(IDYES);
    // The handler is registered before OpenSettings because it plays the operator while that call
    // has the dialog open.
    TDialogDriver::Expect<TFormConfig>([](TFormConfig &d) {
        EXPECT_FALSE(d.Find<QWidget>("Button1")->isEnabled()) << "nothing chosen yet";
        d.Find<TCheckBox>("ckShowExt")->SetChecked(true);
        TFormConfigSub *panel = d.Panel();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->Find<QWidget>("ckOnOff")->isEnabled());
        EXPECT_TRUE(panel->Find<TRadioButton>("RadioButton2")->Checked()) << "the point is stopped";
        // The tick selects on/off as something to send, and the radio button gives the value:
        // RadioButton1 is on, RadioButton2 off. Button1 becomes available only after a choice has
        // been made.
        panel->Find<TCheckBox>("ckOnOff")->SetChecked(true);
        panel->Find<TRadioButton>("RadioButton1")->SetChecked(true);
        EXPECT_TRUE(d.Find<QWidget>("Button1")->isEnabled());
        if (const char *folder = std::getenv("KV_DIALOG_SNAPSHOTS"))
            TryRenderWidgetToPng(&d, std::string(folder) + "/ba-settings-operation.png");
        d.Press("Button1");
    });
    v.Master->OpenSettings({point, nullptr, nullptr}, nullptr);
    EXPECT_TRUE(TDialogDriver::Failures().empty());

    EXPECT_TRUE(v.Server.Says("operation AHU-02 by operator1 at ")) << v.Server.Output();
    // Item 4097 carries on/off, so 1 is the chosen "on". The group test below sends the same item
    // with 0.
    EXPECT_NE(v.Server.Output().find(": 4097=1\n"), std::string::npos) << v.Server.Output();
    // The state arrives by push after the request has been answered, so it has to be waited for.
    // The caption checks below depend on it, hence the assertion.
    ASSERT_TRUE(WaitFor([&] { return point->RunState == 1; })) << "the pushed state reaches the viewer";
    EXPECT_NE(v.State("AHU-02"), stopped);
    EXPECT_EQ(v.State("AHU-02"), point->OnCaption);

    // The settings dialog opened again shows the point running.
    std::string shown;
    TDialogDriver::Expect<TFormConfig>([&](TFormConfig &d) {
        shown = d.PanelText(4);
        EXPECT_TRUE(d.Panel()->Find<TRadioButton>("RadioButton1")->Checked());
        d.Press("Button2");
    });
    v.Master->OpenSettings({point, nullptr, nullptr}, nullptr);
    EXPECT_EQ(shown, "状態: " + point->OnCaption);
}

TEST(OperationEndToEnd, ForbiddenOperationIsRefusedBeforeAnythingIsSent) {
    unsetenv("KV_TEST_BA_RIGHT");
    TViewer v;
    ASSERT_TRUE(v.Master);
    TPointInfo1 *pump = v.Master->FindPoint("PMP-01");
    ASSERT_NE(pump, nullptr);
    ASSERT_EQ(pump->OperationRight, 3);
    // Both ways to operate the pump are tried, the dialog and the direct switch, because each has
    // to check the right for itself.
    v.Master->OpenSettings({pump, nullptr, nullptr}, nullptr);
    v.Master->SwitchOnOff(nullptr, {pump, nullptr, nullptr}, true);
    EXPECT_TRUE(TDialogDriver::Log().empty()) << "no settings dialog without the right";
    EXPECT_TRUE(RecordedMessages().empty()) << "no question either";

    // With the right the same switch goes through, and it is the first operation the server saw.
    setenv("KV_TEST_BA_RIGHT", "3", 1);
    PushMessageBoxAnswer(IDYES);
    v.Master->SwitchOnOff(nullptr, {pump, nullptr, nullptr}, true);
    // Removed before the next assertion, which may leave the test early and would otherwise pass
    // the raised right on to later tests.
    unsetenv("KV_TEST_BA_RIGHT");
    ASSERT_TRUE(v.Server.Says("operation PMP-01")) << v.Server.Output();
    const std::string log = v.Server.Output();
    // The first "operation " in the log must start exactly where the PMP-01 line does, and the
    // search one character further on must find no second one. Together they show that the two
    // refused attempts never reached the server.
    EXPECT_EQ(log.find("operation "), log.find("operation PMP-01 by operator1"));
    EXPECT_EQ(log.find("operation ", log.find("operation ") + 1), std::string::npos);
    EXPECT_TRUE(WaitFor([&] { return pump->RunState == 1; }));
}

TEST(OperationEndToEnd, FixedExtendedDisplayAndAControlGroupStopped) {
    unsetenv("KV_TEST_BA_RIGHT");
    TDialogDriver::Clear();
    ClearRecordedMessages();
    // The two settings are appended to the test model: CONFIG_EXTEND=1 keeps the extended part of
    // the dialog open, and CONFIG_MESSAGE=0 drops the question, so no answer is queued here.
    TBaFixture fixture(TRoad::Raw, std::string(BaTestModel) + "CONFIG_EXTEND=1\nCONFIG_MESSAGE=0\n");
    ASSERT_TRUE(fixture.Started);
    auto master = fixture.Master();
    master->SetViews(std::make_unique<TBaPanelHost>(*master));
    master->Start(false);
    TCGroup1 *group = master->FindGroup("C_0001");
    ASSERT_NE(group, nullptr);
    TDialogDriver::Expect<TFormConfig>([](TFormConfig &d) {
        EXPECT_TRUE(d.Find<TCheckBox>("ckShowExt")->Checked());
        EXPECT_TRUE(d.Find<QWidget>("ckShowExt")->isHidden()) << "the operator cannot switch it off";
        EXPECT_FALSE(d.Find<QWidget>("FormPanel1")->isHidden());
        d.Panel()->Find<TCheckBox>("ckOnOff")->SetChecked(true);
        d.Panel()->Find<TRadioButton>("RadioButton2")->SetChecked(true);
        d.Press("Button1");
    });
    master->OpenSettings({nullptr, group, nullptr}, nullptr);
    EXPECT_TRUE(TDialogDriver::Failures().empty());
    EXPECT_TRUE(RecordedMessages().empty()) << "CONFIG_MESSAGE=0 asks nothing";
    std::vector<TBaRecord> records = fixture.Server.Records();
    // Exactly one record is required before records[0] is touched. No wait is needed, as a request
    // returns only after the server's reply.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Code, 8289);
    TBaReader r(records[0].Payload);
    EXPECT_EQ(r.ReadInt32(), 1);
    EXPECT_EQ(r.ReadBaString(), "C_0001");
    EXPECT_EQ(r.ReadInt32(), 2);
    EXPECT_EQ(r.ReadInt32(), 0);
    EXPECT_EQ(r.ReadInt32(), 1);
    EXPECT_EQ(r.ReadBaString(), "");
    // This string is not compared, but it must be read to bring the reader to the user name.
    r.ReadBaString();
    EXPECT_EQ(r.ReadBaString(), "operator1");
    // The rest of the payload is gathered as 32-bit integers. The loop stops with fewer than four
    // bytes left, so it cannot read past the end.
    std::vector<int32_t> block;
    while (r.Remaining() >= 4)
        block.push_back(r.ReadInt32());
    EXPECT_EQ(block, (std::vector<int32_t>{16, 1, 4097, 0}));
    EXPECT_TRUE(WaitFor([&] { return master->FindPoint("AHU-01")->RunState == 0; }));
}

namespace {

// A set temperature typed in the settings dialog reaches the server as typed; one outside the
// cooling limits sends nothing and leaves the dialog open on its edit.
TEST(OperationEndToEnd, SetTemperatureArrivesAsTypedAndOneBeyondTheLimitsStays) {
    unsetenv("KV_TEST_BA_RIGHT");
    TViewer v;
    ASSERT_TRUE(v.Master);
    TPointInfo1 *point = v.Master->FindPoint("AHU-01");
    ASSERT_NE(point, nullptr);
    // The accepted values differ, so waiting for " 4100=20" cannot be satisfied by the line logged
    // for 27. Ending on 20 also shows that an operation still goes through after two refusals.
    struct {
        const char *Typed;
        const char *Logged; // null: nothing is sent
    } cases[] = {{"27", " 4100=27\n"}, {"-3", nullptr}, {"29", nullptr}, {"20", " 4100=20\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Typed);
        // Marks the end of the log so far. The search for a refused case starts here and so
        // ignores the operation logged for 27.
        const size_t before = v.Server.Output().size();
        PushMessageBoxAnswer(IDYES);
        bool stayed = false;
        TDialogDriver::Expect<TFormConfig>([&](TFormConfig &d) {
            d.Find<TCheckBox>("ckShowExt")->SetChecked(true);
            TFormConfigSub *panel = d.Panel();
            ASSERT_NE(panel, nullptr);
            ASSERT_TRUE(panel->Find<QWidget>("ckSetTemp")->isEnabled());
            panel->Find<TCheckBox>("ckSetTemp")->SetChecked(true);
            panel->Find<TEdit>("edSetTemp")->SetText(c.Typed);
            d.Press("Button1");
            // Button1 closes the dialog when the value is accepted. After a refusal it is still
            // visible and has to be closed with Button2, so that OpenSettings can return.
            stayed = d.isVisible();
            if (stayed)
                d.Press("Button2");
        });
        v.Master->OpenSettings({point, nullptr, nullptr}, nullptr);
        EXPECT_TRUE(TDialogDriver::Failures().empty());
        if (c.Logged) {
            EXPECT_TRUE(v.Server.Says(c.Logged));
            EXPECT_FALSE(stayed);
        } else {
            // The condition never holds, so this waits out its full limit and gives a wrongly sent
            // request time to show up in the log.
            WaitFor([] { return false; }, 300);
            EXPECT_EQ(v.Server.Output().find("operation", before), std::string::npos) << v.Server.Output();
            EXPECT_TRUE(stayed);
        }
    }
}

} // namespace
