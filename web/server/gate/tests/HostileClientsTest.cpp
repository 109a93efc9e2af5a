// KvHttpGate against clients that would take the service down on their own: headers and bodies
// that trickle, slots held by slow senders, clients past the slots, bodies announced and never
// sent, and downloads that are not read.
#include "GateTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::string Get(const std::string &path) {
    return "GET " + path + " HTTP/1.0\r\n\r\n";
}

TEST(HostileClients, HeadersAndBodiesThatTrickleAreCutAtTheirDeadlines) {
    TGateFixture gate;
    gate.Config.Limits.HeaderTimeoutMs = 1000;
    gate.Config.Limits.BodyTimeoutMs = 1000;
    ASSERT_TRUE(gate.Start());
    TRawClient header(gate.Port()), body(gate.Port());
    body.Send("POST /x HTTP/1.0\r\nContent-Length: 100\r\n\r\n");
    bool headerClosed = false, bodyClosed = false;
    // A byte every 100 ms keeps the idle timer away; only the deadlines end them.
    for (int i = 0; i < 60 && !(headerClosed && bodyClosed); ++i) {
        if (!headerClosed)
            headerClosed = !header.Send("G") || header.ClosedWithin(50);
        if (!bodyClosed)
            bodyClosed = !body.Send("b") || body.ClosedWithin(50);
    }
    EXPECT_TRUE(headerClosed);
    EXPECT_TRUE(bodyClosed);
}

TEST(HostileClients, SlowSendersInEverySlotDoNotLockOthersOut) {
    TGateFixture gate;
    gate.Config.Limits.ConnectionSlots = 8;
    gate.Config.Limits.HeaderTimeoutMs = 60000;
    gate.WriteFile("f.htm", "ok");
    ASSERT_TRUE(gate.Start());
    std::vector<std::unique_ptr<TRawClient>> slow;
    for (int i = 0; i < 8; ++i) {
        slow.push_back(std::make_unique<TRawClient>(gate.Port()));
        slow.back()->Send("GET /f");
    }
    ASSERT_TRUE(WaitUntil([&] { return gate.Server->Snapshot().size() == 8; }));
    std::this_thread::sleep_for(1100ms);
    EXPECT_NE(gate.Exchange(Get("/f.htm"), 5000).find("\r\n\r\nok"), std::string::npos);
    int closed = 0;
    for (auto &client : slow)
        closed += client->ClosedWithin(100) ? 1 : 0;
    EXPECT_GE(closed, 1); // the oldest unfinished request gave its slot up
}

TEST(HostileClients, ClientsPastTheSlotsWaitForOneInsteadOfBeingDropped) {
    TGateFixture gate;
    gate.Config.Limits.ConnectionSlots = 4;
    gate.WriteFile("f.htm", "ok");
    ASSERT_TRUE(gate.Start());
    EXPECT_EQ(gate.Server->SlotCount(), 4);
    // Requests that are complete and never answered hold their slots.
    std::vector<std::unique_ptr<TRawClient>> holders;
    for (int i = 0; i < 4; ++i) {
        holders.push_back(std::make_unique<TRawClient>(gate.Port()));
        holders.back()->Send("POST /nothing HTTP/1.0\r\nContent-Length: 2\r\n\r\nab");
    }
    ASSERT_TRUE(WaitUntil([&] {
        auto all = gate.Server->Snapshot();
        return all.size() == 4 &&
               std::all_of(all.begin(), all.end(), [](auto &c) { return c->State == csDispatched; });
    }));
    TRawClient waiting(gate.Port());
    waiting.Send(Get("/f.htm"));
    EXPECT_FALSE(waiting.ClosedWithin(1500));
    EXPECT_EQ(waiting.Buffered(), "");
    holders.pop_back();
    ASSERT_TRUE(waiting.ClosedWithin(3000));
    EXPECT_NE(waiting.Buffered().find("\r\n\r\nok"), std::string::npos);
}

TEST(HostileClients, BodiesTakeMemoryAsTheyArriveUnderOneLimit) {
    TGateFixture gate;
    gate.WriteFile("f.htm", "ok");
    ASSERT_TRUE(gate.Start());
    // Sixty announced bodies of 64 MiB that never come.
    std::vector<std::unique_ptr<TRawClient>> announced;
    for (int i = 0; i < 60; ++i) {
        announced.push_back(std::make_unique<TRawClient>(gate.Port()));
        announced.back()->Send("POST /x HTTP/1.0\r\nContent-Length: 67108864\r\n\r\n0123456789");
    }
    ASSERT_TRUE(WaitUntil([&] {
        auto all = gate.Server->Snapshot();
        return all.size() == 60 &&
               std::all_of(all.begin(), all.end(), [](auto &c) { return c->State == csReadingBody; });
    }));
    EXPECT_LT(gate.Server->PendingBodyBytes(), 64u * 1024);
    EXPECT_NE(gate.Exchange(Get("/f.htm")).find("\r\n\r\nok"), std::string::npos);
    announced.clear();
    ASSERT_TRUE(WaitUntil([&] { return gate.Server->PendingBodyBytes() == 0; }));

    gate.Stop();
    gate.Config.Limits.MaxPendingBodyBytes = 1024 * 1024;
    ASSERT_TRUE(gate.Start());
    const std::string head = "POST /nothing HTTP/1.0\r\nContent-Length: 1048576\r\n\r\n";
    TRawClient first(gate.Port());
    first.Send(head + std::string(700 * 1024, 'a'));
    ASSERT_TRUE(WaitUntil([&] { return gate.Server->PendingBodyBytes() >= 700 * 1024; }));
    TRawClient second(gate.Port());
    second.Send(head + std::string(700 * 1024, 'b'));
    EXPECT_TRUE(second.ClosedWithin(3000)); // refused with 503, or reset while still sending
    EXPECT_TRUE(second.Buffered().empty() ||
                second.Buffered() == "HTTP/1.0 503 Service Unavailable\r\n\r\n")
        << second.Buffered();
    EXPECT_LE(gate.Server->PendingBodyBytes(), 1024u * 1024);
    EXPECT_FALSE(first.ClosedWithin(200)); // the first body goes on
    first.Send(std::string(1048576 - 700 * 1024, 'a'));
    ASSERT_TRUE(WaitUntil([&] { return gate.Server->PendingBodyBytes() == 0; }));
}

TEST(HostileClients, FilesLeaveFromTheFileInPiecesFairly) {
    TGateFixture gate;
    gate.WriteFile("f.htm", "ok");
    std::string pattern;
    for (int i = 0; pattern.size() < 3 * 1024 * 1024 + 7; ++i)
        pattern += std::to_string(i) + ",";
    gate.WriteFile("pattern.txt", pattern);
    gate.WriteFile("big.bin", "");
    ASSERT_EQ(::truncate((gate.Root() + "/big.bin").c_str(), 64ll << 20), 0);
    ASSERT_TRUE(gate.Start());
    EXPECT_EQ(gate.Curl({}, "/pattern.txt"), pattern);

    // Downloads of 64 MiB that nobody reads.
    std::vector<std::unique_ptr<TRawClient>> stalled;
    for (int i = 0; i < 8; ++i) {
        stalled.push_back(std::make_unique<TRawClient>(gate.Port()));
        stalled.back()->Send(Get("/big.bin"));
    }
    ASSERT_TRUE(WaitUntil([&] {
        int started = 0;
        for (auto &c : gate.Server->Snapshot()) {
            std::lock_guard<std::mutex> lock(c->Lock);
            started += c->FileLeft > 0 ? 1 : 0;
        }
        return started == 8;
    }));
    EXPECT_NE(gate.Exchange(Get("/f.htm"), 2000).find("\r\n\r\nok"), std::string::npos);
    for (auto &c : gate.Server->Snapshot()) {
        std::lock_guard<std::mutex> lock(c->Lock);
        EXPECT_LE(c->SendQueue.size(), 64u * 1024);
    }

    // Downloaders that go away halfway, while the file is still being sent to them.
    for (auto &client : stalled) {
        ASSERT_TRUE(client->Need(1024 * 1024));
        client.reset();
    }
    ASSERT_TRUE(WaitUntil([&] { return gate.Server->Snapshot().empty(); }));
    EXPECT_NE(gate.Exchange(Get("/f.htm"), 2000).find("\r\n\r\nok"), std::string::npos);
}

} // namespace
