// The live link against loopback servers speaking /CONNECT, /CONNECT_LS, /POLLING and
// KvWebRunWrite: packet layouts, tag ids stored into the subscriber's table, change packets
// handed to the callback, the end of the link, and replies that lie about their sizes.
#include "shared/remote/weblink/WebLink.h"
#include "shared/remote/weblink/WebLinkPackets.h"

#include "platform/registry/Registry.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <unistd.h>

namespace {

// Runs the packet functions on fixed bytes and the links against a local HTTP server whose replies
// each test composes. Int, Double, Header and Packet assemble those replies; TTable plays the
// subscriber's memory and TDeliveries records what the callback gets. Deliveries can arrive on the
// link's own thread, so a test waits with WaitFor before it compares them. The fixture points the
// registry at a temporary folder, since a registered viewer control changes the path a link takes.
std::string Int(int32_t v) {
    std::string s;
    AppendLE32(s, v);
    return s;
}
std::string Double(double v) {
    return std::string(reinterpret_cast<const char *>(&v), 8);
}

// The reply header for the ids: "Kv", 2 bytes, M, 12 bytes, then id and 4 bytes per tag.
std::string Header(const std::vector<int32_t> &ids) {
    // M counts from its own four bytes on: 4 + 12 + 8 per tag, so three ids give 40 in a header of
    // 44 bytes.
    std::string h =
        "Kv" + std::string(2, '\0') + Int(static_cast<int32_t>(16 + 8 * ids.size())) + std::string(12, '\0');
    for (int32_t id : ids)
        h += Int(id) + Int(0);
    return h;
}
std::string Packet(int32_t count, const std::string &entries) {
    return Int(static_cast<int32_t>(12 + entries.size())) + Int(0) + Int(count) + entries;
}

// Counts and Entries grow together under Lock, so one index refers to the same call in both; the
// call that ends a link adds -1 and an empty string.
struct TDeliveries {
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<int32_t> Counts;
    std::vector<std::string> Entries;

    static void Callback(void *context, int32_t zero, int32_t count, const void *entries) {
        auto *self = static_cast<TDeliveries *>(context);
        EXPECT_EQ(zero, 0);
        std::lock_guard<std::mutex> lock(self->Lock);
        self->Counts.push_back(count);
        std::string bytes;
        if (entries) {
            // Walk the entries as a subscriber does: 12 bytes for a double, 20 for a text.
            const char *p = static_cast<const char *>(entries);
            for (int32_t i = 0; i < count; ++i) {
                uint32_t index;
                std::memcpy(&index, p, 4);
                size_t length = (index & 0x80000000u) ? 20 : 12;
                bytes.append(p, length);
                p += length;
            }
        }
        self->Entries.push_back(bytes);
        self->Changed.notify_all();
    }
    bool WaitFor(size_t n) {
        std::unique_lock<std::mutex> lock(Lock);
        // The predicate asks for at least n calls, so those that came before the wait count too.
        // After five seconds the result is false and the test fails instead of hanging.
        return Changed.wait_for(lock, std::chrono::seconds(5), [&] { return Counts.size() >= n; });
    }
};

// A subscriber's table of 256-byte entries: name at 0, id at 250.
struct TTable {
    // The zero fill ends each name and makes an id that was not stored read as 0. Names must stay
    // under 250 bytes, or they run into the id.
    explicit TTable(std::vector<std::string> names) : Bytes(names.size() * 256, '\0') {
        for (size_t i = 0; i < names.size(); ++i)
            std::memcpy(&Bytes[i * 256], names[i].data(), names[i].size());
    }
    int32_t Id(size_t i) const {
        int32_t id;
        // Offset 250 is not a multiple of four, so the id is copied out instead of read through an
        // int32_t pointer.
        std::memcpy(&id, &Bytes[i * 256 + 250], 4);
        return id;
    }
    int Count() const { return static_cast<int>(Bytes.size() / 256); }
    std::string Bytes;
};

class WebLinkTest : public ::testing::Test {
protected:
    // Each test gets its own registry folder, so a viewer key made by one cannot switch another to
    // polling.
    void SetUp() override { setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1); }
    void TearDown() override { unsetenv("KORVANE_REGISTRY_DIR"); }
    std::unique_ptr<TWebLink> Connect(const std::string &url, TTable &table, std::string &error, bool alt = false) {
        // 250, 0 and 256 are the id offset, name offset and stride of TTable and must change with
        // it.
        return WebConnectTags(TSiteLocation(), url, "doc.kgr", alt, error, &TDeliveries::Callback, &Seen, 250, 0, 256,
                              table.Bytes.data(), table.Count());
    }
    TTempFolder Temp;
    TDeliveries Seen;
};

} // namespace

TEST(WebLinkPackets, LayOutSubscriptionAndWriteRequests) {
    std::string packet = BuildSubscriptionPacket(0x0100007f, "doc.kgr", {"T1"});
    ASSERT_EQ(packet.size(), 33u);
    EXPECT_EQ(packet, std::string("Kv\0\0", 4) + Int(25) + Int(0x0100007f) + Int(8) + std::string("doc.kgr\0", 8) +
                          Int(1) + std::string("\3\0T1\0", 5));
    EXPECT_EQ(BuildSubscriptionPacket(1, "", {}).substr(16, 7), std::string("NONAME\0", 7));
    double value = 21.5;
    int32_t id = 5;
    std::string write = BuildWriteRequest(1, &value, &id, 8);
    EXPECT_EQ(write, Int(28) + Int(1) + Int(1) + Int(8) + Int(5) + Double(21.5));
    std::string table(2 * 8, 'x'); // names that fill their entries have no zero byte
    // Each name begins 2 bytes into its 8-byte entry, so reading stops after 6 characters, at the
    // entry's end.
    EXPECT_EQ(TableTagNames(table.data(), 2, 8, 2), (std::vector<std::string>{"xxxxxx", "xxxxxx"}));
}

TEST(WebLinkPackets, NamesTheClientMachine) {
    char host[256] = {0};
    gethostname(host, sizeof host - 1);
    // The comparison ignores case, so this spelling also falls back to the host name.
    setenv("CLIENTNAME", "console", 1);
    EXPECT_EQ(ClientMachineName(), host);
    setenv("CLIENTNAME", "TERM7", 1);
    EXPECT_EQ(ClientMachineName(), "TERM7");
    EXPECT_EQ(ClientAddress(), ClientNameHash("TERM7")); // a name that does not resolve
    EXPECT_EQ(ClientNameHash("AB"), (65u * 137 + 66) & 0xffffff);
    unsetenv("CLIENTNAME");
}

TEST_F(WebLinkTest, StreamsChangesUntilTheServerEndsTheLink) {
    TLoopbackHttp server([](const THttpSeen &) {
        return TLoopbackHttp::TAnswer{"HTTP/1.0 200 OK\r\n\r\n" + Header({-1, 7, 9}), false};
    });
    TTable table({"A", "B", "C"});
    std::string error;
    auto link = Connect(server.Base(), table, error);
    ASSERT_TRUE(link) << error;
    // An unknown tag gets its -1 in the table, and the link still stands because the other two are
    // known.
    EXPECT_EQ(table.Id(0), -1);
    EXPECT_EQ(table.Id(1), 7);
    EXPECT_EQ(table.Id(2), 9);
    THttpSeen seen = server.Seen(1)[0];
    EXPECT_EQ(seen.Path, "/CONNECT");
    EXPECT_EQ(seen.Body.substr(0, 2), "Kv");

    std::string text = Int(static_cast<int32_t>(0x80000002u)) + std::string("RUN\0\0\0\0\0\0\0\0\0\0\0\0\0", 16);
    std::string number = Int(2) + Double(3.25);
    server.Push(Packet(0, ""));                          // nothing changed: no call
    // The cut falls inside the 12-byte head, after two bytes of the count, so the reader must
    // gather input before it can check the 44-byte packet.
    server.Push(Packet(2, text + number).substr(0, 10)); // split across reads
    server.Push(Packet(2, text + number).substr(10));
    ASSERT_TRUE(Seen.WaitFor(1));
    server.CloseLast();
    ASSERT_TRUE(Seen.WaitFor(2));
    std::lock_guard<std::mutex> lock(Seen.Lock);
    EXPECT_EQ(Seen.Counts, (std::vector<int32_t>{2, -1}));
    EXPECT_EQ(Seen.Entries[0], text + number);
}

TEST_F(WebLinkTest, RefusesLinksWithoutKnownTagsOrWithBadHeaders) {
    std::string reply;
    TLoopbackHttp server([&](const THttpSeen &) { return TLoopbackHttp::TAnswer{reply, false}; });
    TTable table({"A", "B"});
    std::string error;
    // Each reply fails in its own way. With two tags a header may take 20 + 16 + 65536 = 65572
    // bytes, far below the announced 0x7ffffff0, and one id cannot answer two tags. The 404 case
    // has to stay last, as the error text compared after the loop comes from it.
    struct {
        std::string reply;
        const char *why;
    } cases[] = {
        {"HTTP/1.0 200 OK\r\n\r\n" + Header({-1, -1}), "no tag known"},
        {"HTTP/1.0 200 OK\r\n\r\n" + std::string("Xv\0\0", 4) + Int(32) + std::string(32, '\0'), "not Kv"},
        {"HTTP/1.0 200 OK\r\n\r\n" + std::string("Kv\0\0", 4) + Int(0x7ffffff0), "a lying header length"},
        {"HTTP/1.0 200 OK\r\n\r\n" + Header({7}), "a header shorter than the tag list"},
        {"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n", "a bad status"},
    };
    for (const auto &c : cases) {
        reply = c.reply;
        EXPECT_FALSE(Connect(server.Base(), table, error)) << c.why;
    }
    EXPECT_EQ(error, "ERROR Status 404 (" + server.Base() + "/CONNECT)");
    EXPECT_FALSE(Connect("http://host:bad/", table, error));
    std::lock_guard<std::mutex> lock(Seen.Lock);
    for (int32_t count : Seen.Counts)
        EXPECT_EQ(count, -1); // a refused link reports at most its end, never data
}

TEST_F(WebLinkTest, EndsTheLinkOnALyingChangePacket) {
    TLoopbackHttp server([](const THttpSeen &) {
        return TLoopbackHttp::TAnswer{"HTTP/1.0 200 OK\r\n\r\n" + Header({1}), false};
    });
    // In turn: a length above the 16 MiB limit, a length below the 12-byte head, five entries
    // announced with one present, and index 3 where a single tag is subscribed.
    for (std::string bad :
         {Int(0x7fffffff), Int(8) + Int(0), Packet(5, Int(0) + Double(1)), Packet(1, Int(3) + Double(1))}) {
        // Declared before the link, so it is destroyed after it and the link's thread cannot call
        // into a dead object.
        TDeliveries seen;
        TTable table({"A"});
        std::string error;
        auto link = WebConnectTags(TSiteLocation(), "", server.Base() + "/doc.kgr", true, error, &TDeliveries::Callback,
                                   &seen, -1, 0, 256, table.Bytes.data(), 1);
        ASSERT_TRUE(link) << error;
        server.Push(bad);
        ASSERT_TRUE(seen.WaitFor(1));
        EXPECT_EQ(seen.Counts, (std::vector<int32_t>{-1}));
        EXPECT_EQ(table.Id(0), 0); // no id stored without an id offset
    }
    EXPECT_EQ(server.Seen(1)[0].Path, "/CONNECT_LS");
}

TEST(WebLinkPackets, LongStringTextsReachSubscribersInTheShortForm) {
    auto text = [](const std::string &t) {
        std::string n(2, '\0');
        // Only the low length byte is set, which is enough for texts of up to 254 characters; the
        // NUL is counted.
        n[0] = static_cast<char>(t.size() + 1);
        return n + t + std::string(1, '\0');
    };
    std::string packet = Packet(3, Int(static_cast<int32_t>(0x80000000u)) + text("Pump running at full speed") +
                                       Int(1) + Double(2.5) + Int(static_cast<int32_t>(0x80000001u)) + text(""));
    int32_t count = 0;
    std::string entries;
    ASSERT_TRUE(ReadChangePacket(packet, 2, true, count, entries));
    EXPECT_EQ(count, 3);
    // The first text is cut to its first 16 characters and the empty one becomes 16 zeros, which
    // makes 20 + 12 + 20 = 52 bytes.
    EXPECT_EQ(entries, Int(static_cast<int32_t>(0x80000000u)) + "Pump running at " + Int(1) + Double(2.5) +
                           Int(static_cast<int32_t>(0x80000001u)) + std::string(16, '\0'));
    // Read as 16-byte texts the same bytes are misaligned, and a length beyond the packet is refused.
    EXPECT_FALSE(ReadChangePacket(packet, 2, false, count, entries) && entries.size() == 52);
    EXPECT_FALSE(ReadChangePacket(Packet(1, Int(static_cast<int32_t>(0x80000000u)) + std::string("\x40\0ab", 4)), 2,
                                  true, count, entries));
}

TEST_F(WebLinkTest, StopsARunningLinkWithoutAnEndCall) {
    TLoopbackHttp server([](const THttpSeen &) {
        return TLoopbackHttp::TAnswer{"HTTP/1.0 200 OK\r\n\r\n" + Header({4}), false};
    });
    TTable table({"A"});
    std::string error;
    auto link = Connect(server.Base(), table, error);
    ASSERT_TRUE(link);
    WebDisconnect(link);
    EXPECT_FALSE(link);
    std::lock_guard<std::mutex> lock(Seen.Lock);
    // A stop asked for by the subscriber is not reported with -1, and the thread has ended by now,
    // so no call can come later.
    EXPECT_TRUE(Seen.Counts.empty());
}

TEST_F(WebLinkTest, PollsWhenTheRuntimeViewerIsInstalled) {
    TRegistry reg(THive::HKCR);
    // true creates the key. Its presence is what WebRunControlInstalled looks for, and it must
    // exist before Connect picks the path.
    ASSERT_TRUE(reg.OpenKey("CLSID\\{02D4BFF9-F136-4EA2-BB4A-DEEBBD86565F}", true));
    EXPECT_TRUE(WebRunControlInstalled());
    std::string body = Header({3}) + Packet(0, "");
    TLoopbackHttp server([&](const THttpSeen &) { return TLoopbackHttp::Reply(200, body); });
    TTable table({"A"});
    std::string error;
    auto link = Connect(server.Base(), table, error);
    ASSERT_TRUE(link) << error;
    EXPECT_EQ(table.Id(0), 3);
    EXPECT_EQ(server.Seen(1)[0].Path, "/POLLING");
    ASSERT_TRUE(Seen.WaitFor(1)); // the first packet is handed over even with no entries
    EXPECT_EQ(Seen.Counts[0], 0);
    link.reset();
}

TEST_F(WebLinkTest, AStreamedOnlyLinkConnectsEvenWhereTheRuntimeViewerIsInstalled) {
    TRegistry reg(THive::HKCR);
    ASSERT_TRUE(reg.OpenKey("CLSID\\{02D4BFF9-F136-4EA2-BB4A-DEEBBD86565F}", true));
    TLoopbackHttp server([&](const THttpSeen &) { return TLoopbackHttp::Reply(200, Header({4})); });
    TTable table({"A"});
    std::string error;
    // The last argument, streamedOnly, outweighs the registered viewer class. The id offset of -1
    // leaves the table without ids.
    auto link = WebConnectTags(TSiteLocation(), server.Base(), "doc.txt", false, error, &TDeliveries::Callback, &Seen,
                               -1, 0, 256, table.Bytes.data(), 1, true);
    ASSERT_TRUE(link) << error;
    EXPECT_EQ(server.Seen(1)[0].Path, "/CONNECT");
    link.reset();
}

TEST_F(WebLinkTest, APollThatFailsEndsTheLinkVisibly) {
    std::atomic<int> polls{0};
    std::string first = Header({3}) + Packet(1, Int(0) + Double(1.5));
    TLoopbackHttp server([&](const THttpSeen &) {
        ++polls;
        if (polls == 1)
            return TLoopbackHttp::Reply(200, first);
        if (polls == 2)
            return TLoopbackHttp::Reply(200, Header({3}) + Packet(1, Int(0) + Double(2.5)));
        return TLoopbackHttp::Reply(500, "");
    });
    // Built directly so that the interval can be set: at the default 10 seconds the second poll
    // would come after WaitFor's five have run out.
    TPolling polling(&Seen, &TDeliveries::Callback, 1);
    // Set before DoRequst, which starts the thread that polls at this interval.
    polling.fIntervalMs = 20;
    std::string header, error;
    ASSERT_TRUE(polling.DoRequst(server.Base() + "/POLLING", BuildSubscriptionPacket(1, "d", {"A"}), header, error));
    EXPECT_EQ(header, Header({3}));
    ASSERT_TRUE(Seen.WaitFor(3));
    std::lock_guard<std::mutex> lock(Seen.Lock);
    // The first count comes from DoRequst's own poll, the second from the polling thread, and the
    // 500 reply ends the link with -1.
    EXPECT_EQ(Seen.Counts, (std::vector<int32_t>{1, 1, -1}));
    EXPECT_EQ(Seen.Entries[1], Int(0) + Double(2.5));
}

TEST_F(WebLinkTest, PollRepliesAreCheckedBeforeUse) {
    std::string body;
    TLoopbackHttp server([&](const THttpSeen &) { return TLoopbackHttp::Reply(200, body); });
    TPolling polling(&Seen, &TDeliveries::Callback, 1);
    // In turn: a cut header, a missing change packet, a packet that announces 500 bytes but has
    // 12, a negative header length, and index 1 where only index 0 is subscribed.
    for (std::string bad :
         {std::string("Kv"), Header({3}), Header({3}) + Int(500) + Int(0) + Int(1),
          std::string("Kv\0\0", 4) + Int(-4) + std::string(40, '\0'), Header({3}) + Packet(1, Int(1) + Double(1))}) {
        body = bad;
        std::string header, packet, error;
        EXPECT_FALSE(polling.DoPost(server.Base() + "/POLLING", "p", error, header, packet));
        EXPECT_TRUE(header.empty());
    }
}

TEST_F(WebLinkTest, WritesValuesThroughTheWebServer) {
    TLoopbackHttp server([](const THttpSeen &) { return TLoopbackHttp::Reply(200, "ignored"); });
    double value = 21.5;
    int32_t id = 5;
    EXPECT_TRUE(WebRunWrite(TSiteLocation(), server.Base(), 1, &value, &id, 8));
    THttpSeen seen = server.Seen(1)[0];
    EXPECT_EQ(seen.Path, "/KvWebRunWrite");
    EXPECT_EQ(seen.Body, Int(28) + Int(1) + Int(1) + Int(8) + Int(5) + Double(21.5));
    // Without a server URL the server is taken from the page's address; the last call has neither
    // and fails.
    TSiteLocation page = [&] { return server.Base() + "/screens/a.html"; };
    EXPECT_TRUE(WebRunWrite(page, "", 1, &value, &id, 8));
    EXPECT_FALSE(WebRunWrite(TSiteLocation(), "", 1, &value, &id, 8));
}
