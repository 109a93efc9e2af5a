// KvHttpGate against clients that would take the service down on their own: headers and bodies
// that trickle, slots held by slow senders, clients past the slots, bodies announced and never
// sent, and downloads that are not read.
#include "GateTestSupport.h"

#include "web/server/gate/RequestFraming.h"

#include "shared/remote/weblink/WebLinkPackets.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::string Get(const std::string &path) {
    return "GET " + path + " HTTP/1.0\r\n\r\n";
}

// A client socket from a loopback address of its own (127.0.0.2, ...): another client address.
class TClientFrom {
public:
    TClientFrom(const char *source, int port) : FFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &at.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        timeval limit{5, 0};
        ::setsockopt(FFd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        FConnected = ::bind(FFd, reinterpret_cast<sockaddr *>(&at), sizeof at) == 0 &&
                     ::connect(FFd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0;
    }
    ~TClientFrom() { ::close(FFd); }
    bool Send(const std::string &bytes) {
        return FConnected &&
               ::send(FFd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    void ShutWrite() { ::shutdown(FFd, SHUT_WR); }
    // Reads up to and including the blank line that ends a reply header.
    bool ReadHeader(std::string &header) {
        char b;
        while (header.find("\r\n\r\n") == std::string::npos)
            if (::recv(FFd, &b, 1, 0) != 1)
                return false;
            else
                header += b;
        return true;
    }
    // Everything until the server closes; false when it did not close within 5 s of silence,
    // or reset the connection.
    bool ReadToClose(std::string &out) {
        char chunk[65536];
        for (;;) {
            ssize_t n = ::recv(FFd, chunk, sizeof chunk, 0);
            if (n == 0)
                return true;
            if (n < 0)
                return false;
            out.append(chunk, static_cast<size_t>(n));
        }
    }

private:
    int FFd;
    bool FConnected = false;
};

// The body of a whole file reply, empty when the reply is not a 200 with as many bytes as it says.
std::string WholeBody(const std::string &reply) {
    size_t end = reply.find("\r\n\r\n"), length = reply.find("Content-Length: ");
    if (reply.rfind("HTTP/1.0 200 OK\r\n", 0) != 0 || end == std::string::npos || length > end)
        return {};
    std::string body = reply.substr(end + 4);
    return body.size() == std::stoull(reply.substr(length + 16)) ? body : std::string();
}

bool BystanderServed(int port) {
    TClientFrom bystander("127.0.0.9", port);
    std::string reply;
    return bystander.Send(Get("/f.htm")) && bystander.ReadToClose(reply) && WholeBody(reply) == "ok";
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
    gate.WriteFile("big.bin", "");
    ASSERT_EQ(::truncate((gate.Root() + "/big.bin").c_str(), 64ll << 20), 0);
    ASSERT_TRUE(gate.Start());
    EXPECT_EQ(gate.Server->SlotCount(), 4);
    // Complete requests whose downloads are not read hold their slots.
    std::vector<std::unique_ptr<TRawClient>> holders;
    for (int i = 0; i < 4; ++i) {
        holders.push_back(std::make_unique<TRawClient>(gate.Port()));
        holders.back()->Send(Get("/big.bin"));
    }
    ASSERT_TRUE(WaitUntil([&] {
        auto all = gate.Server->Snapshot();
        return all.size() == 4 && std::all_of(all.begin(), all.end(), [](auto &c) {
                   std::lock_guard<std::mutex> lock(c->Lock);
                   return c->FileLeft > 0;
               });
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

TEST(HostileClients, EveryCompleteRequestIsAnsweredAndGivesItsSlotBack) {
    TGateFixture gate;
    gate.Config.Limits.ConnectionSlots = 8;
    gate.WriteFile("f.htm", "ok");
    ASSERT_TRUE(gate.Start());
    struct {
        const char *request, *status;
    } cases[] = {
        {"GET /\r\n\r\n", "HTTP/1.0 400 Bad Request\r\n"},
        {"GET /a\r\nHost: x\r\n\r\n", "HTTP/1.0 400 Bad Request\r\n"},
        {"GET /?%00 HTTP/1.0\r\n\r\n", "HTTP/1.0 301 Moved Permanently\r\n"},
        {"GET /f.htm?%00 HTTP/1.0\r\n\r\n", "HTTP/1.0 200 OK\r\n"},
        {"POST /x/CONNECT\r\nContent-Length: 2\r\n\r\nKv", "HTTP/1.0 400 Bad Request\r\n"},
        {"POST /x/CONNECT HTTP/1.0\r\nContent-Length: 4\r\n\r\nXXXX", "HTTP/1.0 400 Bad Request\r\n"},
        {"POST /x/unknown HTTP/1.0\r\nContent-Length: 1\r\n\r\na", "HTTP/1.0 404 Object Not Found\r\n"},
        // Relayed services: too short for any, and one without a host.
        {"POST /x/KvSScheduler HTTP/1.0\r\nContent-Length: 3\r\n\r\nabc", "HTTP/1.0 400 Bad Request\r\n"},
        {"POST /KvSScheduler HTTP/1.0\r\nContent-Length: 4\r\n\r\nabcd", "HTTP/1.0 502 Bad Gateway\r\n"},
    };
    for (const auto &c : cases) {
        // Twice the slots of each, all sent at once and none closed by the client.
        std::vector<std::unique_ptr<TRawClient>> clients;
        for (int i = 0; i < 16; ++i) {
            clients.push_back(std::make_unique<TRawClient>(gate.Port()));
            clients.back()->Send(c.request);
        }
        EXPECT_TRUE(BystanderServed(gate.Port())) << c.request;
        for (auto &client : clients) {
            ASSERT_TRUE(client->ClosedWithin(5000)) << c.request;
            EXPECT_EQ(client->Buffered().rfind(c.status, 0), 0u) << c.request << client->Buffered();
        }
    }
}

TEST(HostileClients, OneAddressCannotTakeEverySlot) {
    TGateFixture gate;
    gate.Config.Limits.ConnectionSlots = 8;
    gate.Config.Limits.SlotsPerAddress = 4;
    gate.WriteFile("f.htm", "ok");
    gate.WriteFile("big.bin", "");
    ASSERT_EQ(::truncate((gate.Root() + "/big.bin").c_str(), 64ll << 20), 0);
    ASSERT_TRUE(gate.Start());
    // Downloads nobody reads, more than the slots, from one address.
    std::vector<std::unique_ptr<TRawClient>> greedy;
    for (int i = 0; i < 12; ++i) {
        greedy.push_back(std::make_unique<TRawClient>(gate.Port()));
        greedy.back()->Send(Get("/big.bin"));
    }
    // Four hold their slots; the rest are refused at once instead of waiting for one.
    ASSERT_TRUE(WaitUntil([&] {
        auto all = gate.Server->Snapshot();
        return all.size() == 4 && std::all_of(all.begin(), all.end(), [](auto &c) {
                   std::lock_guard<std::mutex> lock(c->Lock);
                   return c->FileLeft > 0;
               });
    }));
    // Other addresses go on, several at once.
    std::vector<std::thread> others;
    std::atomic<int> served{0};
    for (const char *source : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"})
        others.emplace_back([&, source] {
            TClientFrom other(source, gate.Port());
            std::string reply;
            if (other.Send(Get("/f.htm")) && other.ReadToClose(reply) && WholeBody(reply) == "ok")
                ++served;
        });
    for (auto &t : others)
        t.join();
    EXPECT_EQ(served, 4);
    // The share comes back as the greedy address lets its slots go.
    greedy.clear();
    ASSERT_TRUE(WaitUntil([&] { return gate.Server->Snapshot().empty(); }));
    EXPECT_NE(gate.Exchange(Get("/f.htm")).find("\r\n\r\nok"), std::string::npos);
}

// Live sessions of a few addresses, each within its share, cannot take every slot between them.
TEST(HostileClients, LiveSessionsOfFewAddressesLeaveSlotsForOthers) {
    TGateFixture gate;
    TTagServerProcess tagger(gate.Folder, "name,type,value\nC,double,1.5\n");
    ASSERT_TRUE(tagger.Running());
    gate.Config.Limits.ConnectionSlots = 8;
    gate.Config.Limits.SlotsPerAddress = 2;
    gate.WriteFile("f.htm", "ok");
    ASSERT_TRUE(gate.Start());
    std::string body = BuildSubscriptionPacket(0, "screen", {"C"});
    std::string connect =
        "POST /CONNECT HTTP/1.0\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    std::vector<std::unique_ptr<TClientFrom>> sessions;
    std::vector<std::string> heads;
    for (const char *source : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"})
        for (int i = 0; i < 2; ++i) {
            sessions.push_back(std::make_unique<TClientFrom>(source, gate.Port()));
            std::string head;
            EXPECT_TRUE(sessions.back()->Send(connect) && sessions.back()->ReadHeader(head));
            heads.push_back(head.substr(0, head.find("\r\n")));
        }
    std::vector<std::string> expected(7, "HTTP/1.0 200 OK");
    expected.push_back("HTTP/1.0 503 Service Unavailable");
    EXPECT_EQ(heads, expected);
    EXPECT_TRUE(BystanderServed(gate.Port()));
    // The sessions that were let in go on, and a place that frees up takes a new one.
    sessions.front().reset();
    ASSERT_TRUE(WaitUntil([&] { return gate.Server->Snapshot().size() == 6; }));
    TClientFrom again("127.0.0.2", gate.Port());
    std::string head;
    ASSERT_TRUE(again.Send(connect) && again.ReadHeader(head));
    EXPECT_EQ(head.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << head;
    EXPECT_TRUE(BystanderServed(gate.Port()));
}

// A body that ends before its Content-Length is refused and nothing of it is kept.
TEST(HostileClients, ABodyEndingShortOfItsLengthIsRefused) {
    TGateFixture gate;
    gate.WriteFile("f.htm", "ok");
    ASSERT_TRUE(gate.Start());
    TClientFrom client("127.0.0.1", gate.Port());
    ASSERT_TRUE(client.Send("POST /@@@USERDEF001 HTTP/1.0\r\nContent-Length: 100\r\n\r\n" + LE32(96) + "cut"));
    client.ShutWrite();
    std::string reply;
    ASSERT_TRUE(client.ReadToClose(reply));
    EXPECT_EQ(reply, "HTTP/1.0 400 Bad Request\r\n\r\n");
    struct stat st {};
    EXPECT_NE(::stat(gate.Folder.File("common/Ryx/Korvane/KvUserDef.bin").c_str(), &st), 0);
    EXPECT_TRUE(BystanderServed(gate.Port()));
}

// A refused request ends with its refusal and an orderly close, not a reset that would take the
// refusal with it, though the client had sent more than the server read.
TEST(HostileClients, RefusalsArriveBeforeAnOrderlyClose) {
    TGateFixture gate;
    ASSERT_TRUE(gate.Start());
    for (const std::string &request : {"GET /f.htm HTTP/1.0\r\nX-A: " + std::string(65536, 'a') + "\r\n\r\n",
                                       "POST /x HTTP/1.0\r\n" + std::string(3000 * 8, 'h') + "\r\n\r\n"}) {
        TClientFrom client("127.0.0.1", gate.Port());
        ASSERT_TRUE(client.Send(request));
        std::string reply;
        EXPECT_TRUE(client.ReadToClose(reply));
        EXPECT_EQ(reply, "HTTP/1.0 400 Bad Request\r\n\r\n");
    }
}

// Where the body of a request ends is unknown when its Content-Length is no whole number or two
// of them disagree: 400 and the close at once, not a wait for a body that never comes.
TEST(HostileClients, ABadContentLengthIsRefusedAndClosed) {
    TGateFixture gate;
    gate.WriteFile("f.htm", "ok");
    ASSERT_TRUE(gate.Start());
    for (const char *fields : {"Content-Length: -5\r\n", "Content-Length: abc\r\n",
                               "Content-Length: 5\r\nContent-Length: 500000\r\n", "Content-Length: 5, 6\r\n"}) {
        TClientFrom client("127.0.0.1", gate.Port());
        ASSERT_TRUE(client.Send(std::string("POST /x HTTP/1.1\r\nHost: h\r\n") + fields + "\r\nhello"));
        std::string reply;
        EXPECT_TRUE(client.ReadToClose(reply)) << fields;
        EXPECT_EQ(reply, "HTTP/1.0 400 Bad Request\r\n\r\n") << fields;
    }
    // Curl sends the length it is told to.
    std::string status;
    EXPECT_EQ(RunProgram({"curl", "-s", "-o", "/dev/null", "-w", "%{http_code}", "--max-time", "30", "-H",
                          "Content-Length: -5", "--data", "hello",
                          "http://127.0.0.1:" + std::to_string(gate.Port()) + "/f.htm"},
                         &status),
              0);
    EXPECT_EQ(status, "400");
    // Repeats that agree frame the body as one.
    TClientFrom agreeing("127.0.0.1", gate.Port());
    ASSERT_TRUE(agreeing.Send("POST /x/unknown HTTP/1.0\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\na"));
    std::string reply;
    EXPECT_TRUE(agreeing.ReadToClose(reply));
    EXPECT_EQ(reply.rfind("HTTP/1.0 404 Object Not Found\r\n", 0), 0u) << reply;
    EXPECT_TRUE(BystanderServed(gate.Port()));
}

TEST(HostileClients, HalfClosedClientsGetTheWholeFile) {
    TGateFixture gate;
    gate.WriteFile("f.htm", "ok");
    std::string pattern;
    for (int i = 0; pattern.size() < (1u << 20); ++i)
        pattern += std::to_string(i) + ",";
    pattern.resize(1u << 20);
    gate.WriteFile("mib.txt", pattern);
    gate.WriteFile("big.bin", "");
    ASSERT_EQ(::truncate((gate.Root() + "/big.bin").c_str(), 100ll << 20), 0);
    ASSERT_TRUE(gate.Start());
    for (const char *path : {"/mib.txt", "/big.bin"}) {
        TClientFrom client("127.0.0.1", gate.Port());
        ASSERT_TRUE(client.Send(Get(path)));
        client.ShutWrite();
        std::thread reader;
        std::string reply;
        bool closed = false;
        reader = std::thread([&] { closed = client.ReadToClose(reply); });
        EXPECT_TRUE(BystanderServed(gate.Port())) << path;
        reader.join();
        EXPECT_TRUE(closed) << path;
        std::string body = WholeBody(reply);
        EXPECT_EQ(body.size(), std::string(path) == "/mib.txt" ? pattern.size() : size_t{100} << 20) << path;
        if (std::string(path) == "/mib.txt") {
            EXPECT_EQ(body, pattern);
        }
    }
}

// A client that keeps its connection gets one reply after the other on it, requests sent ahead
// of their turn included; one that says close, or goes quiet past the header deadline, is closed.
TEST(KeepAlive, RepliesFollowOnOneConnectionAndQuietOnesAreClosed) {
    TGateFixture gate;
    gate.Config.Limits.HeaderTimeoutMs = 1000;
    gate.WriteFile("f.htm", "ok");
    gate.WriteFile("g.htm", std::string(100000, 'g'));
    ASSERT_TRUE(gate.Start());
    TRawClient client(gate.Port());
    client.Send("GET /f.htm HTTP/1.1\r\nHost: x\r\n\r\nGET /g.htm HTTP/1.1\r\nHost: x\r\n\r\n"
                "GET /f.htm HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n");
    for (size_t size : {size_t{2}, size_t{100000}, size_t{2}}) {
        std::string header;
        ASSERT_TRUE(client.ReadHeader(header));
        EXPECT_EQ(header.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << header;
        EXPECT_NE(header.find("\r\nConnection: keep-alive\r\n"), std::string::npos) << header;
        EXPECT_NE(header.find("Content-Length: " + std::to_string(size) + "\r\n"), std::string::npos) << header;
        ASSERT_TRUE(client.Need(size));
        EXPECT_EQ(client.Take(size), size == 2 ? "ok" : std::string(100000, 'g'));
    }
    EXPECT_FALSE(client.ClosedWithin(200));
    client.Send("GET /f.htm HTTP/1.1\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(client.ClosedWithin(5000));
    EXPECT_EQ(client.Buffered().find("Connection:"), std::string::npos);
    EXPECT_NE(client.Buffered().find("\r\n\r\nok"), std::string::npos);
    // Not a file: answered and closed as before.
    TRawClient missing(gate.Port());
    missing.Send("GET /none.htm HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(missing.ClosedWithin(5000));
    EXPECT_EQ(missing.Buffered(), "HTTP/1.0 404 Object Not Found\r\n\r\n");
    TRawClient quiet(gate.Port());
    quiet.Send("GET /f.htm HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(quiet.ClosedWithin(5000));
    EXPECT_NE(quiet.Buffered().find("\r\n\r\nok"), std::string::npos);
}

// Kept connections that hold every slot give them up to new clients, as unfinished requests do.
TEST(KeepAlive, KeptConnectionsInEverySlotDoNotLockOthersOut) {
    TGateFixture gate;
    gate.Config.Limits.ConnectionSlots = 4;
    gate.WriteFile("f.htm", "ok");
    ASSERT_TRUE(gate.Start());
    std::vector<std::unique_ptr<TRawClient>> kept;
    for (int i = 0; i < 4; ++i) {
        kept.push_back(std::make_unique<TRawClient>(gate.Port()));
        kept.back()->Send("GET /f.htm HTTP/1.1\r\n\r\n");
        std::string header;
        ASSERT_TRUE(kept.back()->ReadHeader(header));
    }
    std::this_thread::sleep_for(1100ms);
    EXPECT_TRUE(BystanderServed(gate.Port()));
}

// One address holds 256 connections by default, as a proxy's many clients would; a site behind
// such a proxy raises the share in the host program's .ini.
TEST(HostileClients, TheShareOfOneAddressIsRaisedInTheIni) {
    for (const char *ini : {"", "[Limits]\r\nSlotsPerAddress=1024\r\n"}) {
        TGateFixture gate;
        gate.Folder.Write("host.ini", ini);
        gate.Config.IniPath = gate.Folder.File("host.ini");
        ReadGateIniFile(gate.Config);
        gate.WriteFile("f.htm", "ok");
        ASSERT_TRUE(gate.Start());
        std::vector<std::unique_ptr<TClientFrom>> clients;
        for (int i = 0; i < 300; ++i)
            clients.push_back(std::make_unique<TClientFrom>("127.0.0.1", gate.Port()));
        int served = 0, refused = 0;
        for (auto &client : clients) {
            std::string reply;
            client->Send(Get("/f.htm"));
            client->ReadToClose(reply);
            served += WholeBody(reply) == "ok";
            refused += reply == "HTTP/1.0 503 Service Unavailable\r\n\r\n";
        }
        EXPECT_EQ(served, *ini ? 300 : 256) << ini;
        EXPECT_EQ(refused, *ini ? 0 : 44) << ini;
    }
}

// Clients that close and come straight back never find their own closed connections counted
// against their address: no 503 while they stay within the share.
TEST(HostileClients, ReconnectingClientsWithinTheirShareAreNeverRefused) {
    TGateFixture gate;
    gate.Config.Limits.ConnectionSlots = 8;
    gate.Config.Limits.SlotsPerAddress = 8;
    gate.WriteFile("f.htm", "ok");
    ASSERT_TRUE(gate.Start());
    std::atomic<int> served{0}, refused{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 8; ++i)
        clients.emplace_back([&] {
            for (int round = 0; round < 100; ++round) {
                TClientFrom client("127.0.0.1", gate.Port());
                std::string reply;
                if (client.Send(Get("/f.htm")) && client.ReadToClose(reply))
                    ++(WholeBody(reply) == "ok" ? served : refused);
            }
        });
    for (auto &t : clients)
        t.join();
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(served, 800);
}

// The limits hold their own value: a header of exactly the limit and a body of exactly the
// limit are taken, one byte more is refused; version 2 of the viewer asks for chunks.
TEST(RequestFraming, LimitsAreInclusive) {
    const std::string head = "POST /CONNECT HTTP/1.0\r\nContent-Length: ";
    struct {
        std::string Bytes;
        TFrameStatus Status;
        bool Chunked;
    } cases[] = {
        {head + "100\r\n" + std::string(64 - head.size() - 5, 'x') + "\r\n\r\n", TFrameStatus::Complete, false},
        {head + "100\r\n" + std::string(64 - head.size() - 4, 'x') + "\r\n\r\n", TFrameStatus::HeaderTooLarge, false},
        {std::string(64, 'x'), TFrameStatus::NeedMore, false},
        {std::string(65, 'x'), TFrameStatus::HeaderTooLarge, false},
        {head + "101\r\n\r\n", TFrameStatus::BodyTooLarge, false},
        {head + "-1\r\n\r\n", TFrameStatus::BadContentLength, false},
        {"POST / HTTP/1.0\r\nUser-Agent: Korvane/2\r\n\r\n", TFrameStatus::Complete, true},
        {"POST / HTTP/1.0\r\nUser-Agent: Korvane/1.9\r\n\r\n", TFrameStatus::Complete, false},
    };
    for (const auto &c : cases) {
        TRequestFrame frame;
        EXPECT_EQ(FrameRequestHead(c.Bytes, 64, 100, frame), c.Status) << c.Bytes;
        EXPECT_EQ(frame.ChunkedFraming, c.Chunked) << c.Bytes;
    }
}

} // namespace
