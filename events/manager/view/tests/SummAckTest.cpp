// Acknowledgement, silence and alarm sound of the server window over a running engine and the
// core API stand-in: one and all rows, a held event revealed, the operator's right asked of the
// real user-security library with the stand-in security service behind it, the operation log
// rows, the silence button and tag (and a silence the tag server refuses), and the level sounds
// on a silent output.
#include "SummFixture.h"

#include "outside/securityservice/SecurityService.h"
#include "outside/securityservice/SecurityStore.h"
#include "platform/registry/Registry.h"
#include "platform/system/CodePage.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "shared/remote/security/KvGuard.h"
#include "shared/remote/sound/KWavePlayer.h"
#include "web/security/KvGuard.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace {

bool WaitFor(const std::function<bool()> &done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

class SummAck : public SummTest {
protected:
    // Both points raised and unacknowledged.
    void RaiseBoth(const std::function<void(TDataObject &)> &adjust = {}) {
        Tags(TwoPointTags);
        ASSERT_TRUE(StartWindow(TwoPoints(), adjust));
        Write("T1", 60);
        Write("T2", 70);
        WaitWindowSeen("T1", 60);
        WaitWindowSeen("T2", 70);
        ScanWindow(2000);
        ASSERT_EQ(Window->GetErrorCount(), 2);
    }
    TPointItem1 &Point(int i) { return (*Window->Engine().fPointList)[i]; }
};

TEST_F(SummAck, AcknowledgeAllAndOneWriteTheAcknowledgementTags) {
    RaiseBoth();
    EXPECT_FALSE(Point(0).fbAck);
    // Row 1 is the level-3 point (level descending among unacknowledged raised rows).
    EXPECT_EQ(Window->GetInternalText(TFormSummWindow::scPoint, 1), "Tank B");
    Window->MOStringGrid1CheckCellClick(5, false, 1);
    EXPECT_TRUE(Point(1).fbAck);
    EXPECT_FALSE(Point(0).fbAck);
    EXPECT_EQ(Read("A2"), 1);
    EXPECT_EQ(Read("A1"), 0);
    // Rows beyond the list and acknowledged rows change nothing.
    Window->MOStringGrid1CheckCellClick(5, true, 9);
    Window->btnAllAckClick();
    EXPECT_TRUE(Point(0).fbAck);
    EXPECT_EQ(Read("A1"), 1);
    // Everything acknowledged: a further acknowledge-all writes no tag.
    Write("A1", 0);
    Window->btnAllAckClick();
    EXPECT_EQ(Read("A1"), 0);
}

TEST_F(SummAck, AcknowledgeAllRevealsAHeldEventFirst) {
    RaiseBoth();
    TPointItem1 &held = Point(0);
    held.fbSummValid = true;
    held.fSumm.fStat2 = "newer event";
    Window->btnAllAckClick();
    EXPECT_FALSE(held.fbAck);
    EXPECT_FALSE(held.fbSummValid);
    EXPECT_EQ(held.fSummV.fStat2, "newer event");
    EXPECT_TRUE(Point(1).fbAck);
    Window->btnAllAckClick();
    EXPECT_TRUE(held.fbAck);
}

TEST_F(SummAck, TheAllAcknowledgeTagAcknowledgesInsideTheScan) {
    RaiseBoth();
    Write("AllAck", 1);
    WaitWindowSeen("AllAck", 1);
    ScanWindow(3000);
    EXPECT_TRUE(Point(0).fbAck);
    EXPECT_TRUE(Point(1).fbAck);
    EXPECT_EQ(Read("A1"), 1);
}

TEST_F(SummAck, SilenceButtonWritesTheTagAndTheTagSilencesTheButton) {
    RaiseBoth();
    ASSERT_TRUE(Window->btnSlient->isVisibleTo(Window.get()));
    Window->btnSlient->SetDown(true);
    Window->btnSlientClick();
    EXPECT_TRUE(Window->Engine().fbSilentDown);
    EXPECT_NE(Window->Engine().fdwSilent, 0u);
    EXPECT_EQ(Read("Mute"), 1);
    Window->btnSlient->SetDown(false);
    Window->btnSlientClick();
    EXPECT_EQ(Read("Mute"), 0);
    // The tag from outside: the button follows.
    Write("Mute", 1);
    EXPECT_TRUE(WaitFor([&] { return Window->btnSlient->Down(); }));
}

TEST_F(SummAck, ASilenceTheTagServerRefusesIsSaid) {
    RaiseBoth();
    // The tag server has gone (the connections of the test and of the engine are closed).
    KorCoreApiD::DisconnectNet();
    KorCoreApiD::DisconnectNet();
    std::vector<std::string> said;
    SetProblemHandler([&](const std::string &text) { said.push_back(text); });
    Window->btnSlient->SetDown(true);
    Window->btnSlientClick();
    SetProblemHandler({});
    EXPECT_EQ(said,
              std::vector<std::string>{"the tag server did not take the event manager's write of its silence tag"});
}

TEST_F(SummAck, LevelSoundsFollowTheChoiceAndTheSilence) {
    const std::string two = WaveFile("two.wav", 400, '\x22');
    const std::string three = WaveFile("three.wav", 400, '\x33');
    RaiseBoth([&](TDataObject &d) {
        d.fLevelDef->data[3].SOUND2 = two;
        d.fLevelDef->data[3].SOUND3 = three;
    });
    // Level 3 unacknowledged with sound 1 chosen: the level has no SOUND1, nothing plays.
    EXPECT_EQ(Window->Engine().fLevelNACK, 3);
    EXPECT_FALSE(Sound->IsOpen());
    Window->ComboBox1->SetItemIndex(2);
    ASSERT_TRUE(WaitFor([&] { return Sound->Played().size() >= 400; }));
    EXPECT_EQ(Sound->Played().substr(0, 400), std::string(400, '\x22'));
    EXPECT_EQ(Sound->Volume() & 0xFFFF, 0xFFFFu * 75 / 100);
    // Silenced: volume 0.
    Window->btnSlient->SetDown(true);
    Window->btnSlientClick();
    EXPECT_EQ(Sound->Volume(), 0u);
    // "No sound" only stops.
    Window->ComboBox1->SetItemIndex(0);
    EXPECT_FALSE(Window->fSound->Active());
    // Once everything is acknowledged the sound stops.
    Window->ComboBox1->SetItemIndex(3);
    ASSERT_TRUE(Window->fSound->Active());
    Window->btnAllAckClick();
    EXPECT_EQ(Window->Engine().fLevelNACK, 0);
    EXPECT_FALSE(Window->fSound->Active());
    // A sound file that cannot be read plays nothing, without a message.
    Window->ComboBox1->SetItemIndex(1);
    Window->Engine().fData->fLevelDef->data[3].SOUND1 = Temp.File("missing.wav");
    Window->PlayLevelSound(3);
    EXPECT_FALSE(Window->fSound->Active());
}

// The operator's right through libKvGuard.so and the stand-in service.
class SummAckRights : public SummAck {
protected:
    void SetUp() override {
        SummAck::SetUp();
        FStore.Open(Temp.File("security.db"));
        FStore.SetUser("oper", "Secr3t!x", {1, 5});
        FService = std::make_unique<TSecurityService>(FStore);
        ASSERT_TRUE(FService->Start("127.0.0.1", 0));
        TRegistry registry(THive::HKCU);
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ryx\\Korvane\\ServerSideServer", true));
        registry.WriteString("DefaultHost", "127.0.0.1");
        registry.WriteInteger("SecurityPort", FService->Port());
        ASSERT_TRUE(FLibrary.Load("KvGuard.DLL")) << FLibrary.LastError();
        FHandle = FLibrary.Bind<decltype(&KvSecInitServer)>("KvSecInitServer")(nullptr, 0);
        ASSERT_NE(FHandle, 0);
        ASSERT_EQ(FLibrary.Bind<decltype(&KvSecLogin)>("KvSecLogin")(1, &FHandle, "oper", "Secr3t!x", 0, 0), 1);
        LoadKvGuard();
        ASSERT_TRUE(KvGuard().Present());
    }
    void TearDown() override {
        if (FHandle) {
            FLibrary.Bind<decltype(&KvSecLogout)>("KvSecLogout")(&FHandle);
            FLibrary.Bind<decltype(&KvSecClose)>("KvSecClose")(&FHandle);
        }
        FService.reset();
        SummAck::TearDown();
    }
    static std::function<void(TDataObject &)> Guard(int operation, int right, bool saveLog) {
        return [=](TDataObject &d) {
            TSecurityEntry &e = d.fSecurityDef->Entry(operation);
            e.Enable = true;
            e.SaveLog = saveLog;
            e.Auth1 = right;
            e.UserStr = "制御室";
            e.UserInt = 42;
        };
    }

    TSecurityStore FStore;
    std::unique_ptr<TSecurityService> FService;
    TDynamicLibrary FLibrary;
    intptr_t FHandle = 0;
};

TEST_F(SummAckRights, HeldRightAcknowledgesAndLogsEachPoint) {
    RaiseBoth(Guard(TSecurityDef::Ack, 5, true));
    Window->btnAllAckClick();
    EXPECT_TRUE(Point(0).fbAck);
    EXPECT_TRUE(Point(1).fbAck);
    const auto rows = FStore.LogRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Kind, 69);
    EXPECT_EQ(rows[0].Text1, Utf8ToAnsi("制御室"));
    EXPECT_EQ(rows[0].Number, 42);
    EXPECT_EQ(rows[0].Text2, "oper");
    // Caption, comment, status text, operation, reason, event value, recovery value.
    const std::string caption = rows[0].Texts3To9[0];
    EXPECT_TRUE(caption == "High 1" || caption == "High 2") << caption;
    EXPECT_EQ(rows[0].Texts3To9[2], Utf8ToAnsi("発生中"));
    EXPECT_EQ(rows[0].Texts3To9[3], Utf8ToAnsi("全確認"));
}

TEST_F(SummAckRights, MissingRightAcknowledgesNothing) {
    RaiseBoth(Guard(TSecurityDef::Ack, 9, true));
    Window->btnAllAckClick();
    Window->MOStringGrid1CheckCellClick(5, true, 1);
    EXPECT_FALSE(Point(0).fbAck);
    EXPECT_FALSE(Point(1).fbAck);
    EXPECT_EQ(Read("A1"), 0);
    EXPECT_TRUE(FStore.LogRows().empty());
}

TEST_F(SummAckRights, RefusedSilenceSpringsBackAndLeavesTheTag) {
    RaiseBoth(Guard(TSecurityDef::MuteAlarm, 9, true));
    Window->btnSlient->SetDown(true);
    Window->btnSlientClick();
    EXPECT_FALSE(Window->btnSlient->Down());
    EXPECT_FALSE(Window->Engine().fbSilentDown);
    EXPECT_EQ(Read("Mute"), 0);
    EXPECT_TRUE(FStore.LogRows().empty());
}

TEST_F(SummAckRights, SilenceFromTheTagLogsTheForcedText) {
    RaiseBoth(Guard(TSecurityDef::MuteAlarm, 5, true));
    Window->btnSlient->SetDown(true);
    Window->btnSlientClick();
    auto rows = FStore.LogRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Texts3To9[1], "ZoViz2");
    EXPECT_EQ(rows[0].Texts3To9[2], Utf8ToAnsi("ダイアログなし"));
    EXPECT_EQ(rows[0].Texts3To9[3], Utf8ToAnsi("消音"));
    // The tag releases the silence: no check, the forced text is logged.
    Write("Mute", 0);
    ASSERT_TRUE(WaitFor([&] { return !Window->btnSlient->Down(); }));
    rows = FStore.LogRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Texts3To9[3], Utf8ToAnsi("消音解除[強制]"));
}

TEST_F(SummAckRights, ChangingTheSoundAsksAndLogs) {
    RaiseBoth(Guard(TSecurityDef::ChangeAlarm, 5, true));
    Window->ComboBox1->SetItemIndex(3);
    const auto rows = FStore.LogRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Texts3To9[3], Utf8ToAnsi("警報音変更"));
}
