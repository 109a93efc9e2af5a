// The engine inside a browser page against a loopback server speaking the live session: the
// tags are subscribed by name, the first values arrive before the start returns, acknowledgement
// tags go back as web writes, the suspend-sound tag silences, and a lost session is reported.
#include "events/manager/engine/tests/EngineFixture.h"

#include "shared/remote/weblink/WebLinkPackets.h"
#include "shared/services/net/tests/LoopbackHttp.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

std::string Int(int32_t v) {
    std::string s;
    AppendLE32(s, v);
    return s;
}

std::string Number(int32_t index, double v) {
    return Int(index) + std::string(reinterpret_cast<const char *>(&v), 8);
}

// A text entry as the server streams it on /CONNECT_LS: its length with the NUL, then the text.
std::string Text(int32_t index, std::string text) {
    const size_t n = text.size() + 1;
    return Int(static_cast<int32_t>(static_cast<uint32_t>(index) | 0x80000000u)) + static_cast<char>(n & 0xFF) +
           static_cast<char>(n >> 8) + text + std::string(1, '\0');
}

// The reply header: "Kv", 2 bytes, its length, 12 bytes, then an id and 4 bytes per tag.
std::string Header(const std::vector<int32_t> &ids) {
    std::string h =
        "Kv" + std::string(2, '\0') + Int(static_cast<int32_t>(16 + 8 * ids.size())) + std::string(12, '\0');
    for (int32_t id : ids)
        h += Int(id) + Int(0);
    return h;
}

std::string Packet(int32_t count, const std::string &entries) {
    return Int(static_cast<int32_t>(12 + entries.size())) + Int(0) + Int(count) + entries;
}

template <class F> bool WaitUntil(F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TKevDocument WebDocument() {
    TKevDocument doc;
    doc.DB = {{"SuspendSound", "Mute"}, {"DSN", "KvEvents"}, {"LogTable", "EVLOG"}};
    doc.Rules = {{{"ID", "1"},
                  {"Enabled", "1"},
                  {"RuleID", "1"},
                  {"RuleID2", "1"},
                  {"Rule", "[A] > 5"},
                  {"EnableRep", "1"},
                  {"DbLevel", "1"}}};
    doc.Points = {{{"ID", "1"},
                   {"Enabled", "1"},
                   {"EnableSum", "1"},
                   {"COMMENT", "P"},
                   {"RuleID", "1"},
                   {"DES1S", ""},
                   {"ACK_TAG", "AckT"},
                   {"STR_CV", "Label"}}};
    return doc;
}

class EngineWebTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        Engine->fClientSite = [this] { return Server.Base() + "/screens/page.html"; };
        Engine->fHttpServer = Server.Base();
        Engine->fFilename = "screens/events.kev2";
        Engine->fWebWaitMs = 5000;
    }
    void TearDown() override {
        EngineTest::TearDown();
        unsetenv("KORVANE_REGISTRY_DIR");
    }

    // The tag list is A, AckT, Label, Mute (sorted); their ids at the server 7, 8, 11, 9.
    std::string Reply = "HTTP/1.0 200 OK\r\n\r\n" + Header({7, 8, 11, 9}) + Packet(2, Number(0, 1) + Number(3, 1));
    TLoopbackHttp Server{[this](const THttpSeen &seen) {
        if (seen.Path.ends_with("KvWebRunWrite"))
            return TLoopbackHttp::Reply(200, "");
        return TLoopbackHttp::TAnswer{Reply, false};
    }};
};

} // namespace

TEST_F(EngineWebTest, RunsOnTheLiveSession) {
    std::vector<TSSmode> silence;
    Engine->fHooks.OnSuspendSound = [&](TSSmode mode) { silence.push_back(mode); };
    Engine->fbDoLog = true; // a browser page never logs: the engine opens no database there
    std::string message;
    ASSERT_TRUE(Start(WebDocument(), &message)) << message;
    EXPECT_EQ(Engine->fDB, nullptr);
    THttpSeen connect = Server.Seen(1)[0];
    EXPECT_EQ(connect.Path, "/CONNECT_LS");
    EXPECT_EQ(connect.Body,
              BuildSubscriptionPacket(ClientAddress(), "screens/events.kev2", {"A", "AckT", "Label", "Mute"}));
    EXPECT_EQ(Engine->fpTagValues[1].id, 8);
    // The first values arrived before the start returned.
    EXPECT_EQ(Engine->fpTagValues[0].val0, 1);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::Normal);
    ASSERT_TRUE(WaitUntil([&] { return !silence.empty(); }));
    EXPECT_EQ(silence, std::vector<TSSmode>{ssTag});
    EXPECT_TRUE(Engine->fbSilentDown);

    // A change raises the event; the cleared acknowledgement goes back as a web write.
    Server.Push(Packet(2, Number(0, 10) + Text(2, "RUNNING")));
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(Engine->fMutex);
        return Engine->fpTagValues[0].val0 == 10;
    }));
    ScanAt(2000);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::Raised);
    EXPECT_EQ((*Engine->fPointList)[0].fSummV.fStrCV, "RUNNING");
    std::vector<THttpSeen> seen = Server.Seen(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].Path, "/KvWebRunWrite");
    const double zero = 0;
    const int32_t ackId = 8;
    EXPECT_EQ(seen[1].Body, BuildWriteRequest(1, &zero, &ackId, 8));
}

TEST_F(EngineWebTest, ALostSessionIsReportedByTheNextScan) {
    int disconnects = 0;
    Engine->fOnDisconnect = [&](TFormSumm &, const std::string &, const std::string &) { ++disconnects; };
    ASSERT_TRUE(Start(WebDocument()));
    Server.CloseLast();
    ASSERT_TRUE(WaitUntil([&] { return Engine->fbDisconnect.load(); }));
    ScanAt(2000);
    EXPECT_EQ(disconnects, 1);
}

TEST_F(EngineWebTest, NoSessionNoStart) {
    Reply = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
    std::string message;
    EXPECT_FALSE(Start(WebDocument(), &message));
    EXPECT_EQ(Engine->fWebHandle, nullptr);
    EXPECT_FALSE(Engine->Running());
}
