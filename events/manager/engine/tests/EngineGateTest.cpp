// The engine inside a browser page against the suite's running web server and its tag server:
// the tags come by name over the live session and a cleared acknowledgement is written back
// through the web write path, so that the tag server holds it.
#include "events/manager/engine/tests/EngineFixture.h"

#include "GateTestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

bool Pumped(const std::function<bool()> &done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TKevDocument AckDocument() {
    TKevDocument doc;
    doc.DB = {{"SuspendSound", "Mute"}, {"DSN", "KvEvents"}, {"LogTable", "EVLOG"}};
    doc.Rules = {{{"ID", "1"}, {"Enabled", "1"}, {"RuleID", "1"}, {"RuleID2", "1"}, {"Rule", "[A] > 5"},
                  {"EnableRep", "1"}, {"DbLevel", "1"}}};
    doc.Points = {{{"ID", "1"}, {"Enabled", "1"}, {"EnableSum", "1"}, {"COMMENT", "P"}, {"RuleID", "1"},
                   {"DES1S", ""}, {"ACK_TAG", "AckT"}, {"STR_CV", "Label"}}};
    return doc;
}

class EngineOnTheGate : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        Tagger = std::make_unique<TTagServerProcess>(Gate.Folder, "name,type,value\nA,double,1\nAckT,double,1\n"
                                                                  "Label,text,idle\nMute,double,1\n");
        ASSERT_TRUE(Tagger->Running());
        ASSERT_TRUE(Gate.Start());
        const std::string base = "http://127.0.0.1:" + std::to_string(Gate.Port());
        Engine->fClientSite = [base] { return base + "/screens/page.html"; };
        Engine->fHttpServer = base;
        Engine->fFilename = "screens/events.kev2";
        Engine->fWebWaitMs = 5000;
    }
    void TearDown() override {
        EngineTest::TearDown();
        Gate.Stop();
        Tagger.reset();
        unsetenv("KORVANE_REGISTRY_DIR");
    }
    double Seen(int i) {
        std::lock_guard<std::mutex> lock(Engine->fMutex);
        return Engine->fpTagValues[static_cast<size_t>(i)].val0;
    }
    TGateFixture Gate;
    std::unique_ptr<TTagServerProcess> Tagger;
};

} // namespace

TEST_F(EngineOnTheGate, TheClearedAcknowledgementReachesTheTagServer) {
    std::string message;
    ASSERT_TRUE(Start(AckDocument(), &message)) << message;
    // A, AckT, Label, Mute in the engine's sorted list.
    EXPECT_EQ(Seen(1), 1);
    ASSERT_TRUE(Tagger->Write("A", "10"));
    ASSERT_TRUE(Pumped([&] { return Seen(0) == 10; }));
    ScanAt(2000);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::Raised);
    // The engine's write went through the web server: the tag server holds it.
    EXPECT_TRUE(Pumped([&] { return Read("AckT") == 0; }));
}
