// The component link against a recording peer on a loopback port: the bytes of each call, the
// replies to gets, and replies that are damaged or never come.
#include "outside/feederhost/SlotProtocol.h"
#include "platform/net/TcpServer.h"
#include "samples/feeder/ComponentLink.h"
#include "samples/feeder/VozoTagTable.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace {

using TBytes = std::vector<unsigned char>;

// Takes ints so that byte lists can be written plainly; each must be within 0 to 255, as a larger
// one would lose its high bits.
TBytes Hex(std::initializer_list<int> bytes) {
    return TBytes(bytes.begin(), bytes.end());
}

// Joins the parts in the order given, so an expected stream can be listed frame by frame.
TBytes Cat(std::initializer_list<TBytes> parts) {
    TBytes all;
    for (const TBytes &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TBytes Text(const std::string &text) {
    return TBytes(text.begin(), text.end());
}

// The bytes in memory order, the same way the encoder writes a number.
template <class T> TBytes Raw(T v) {
    TBytes bytes(sizeof v);
    std::memcpy(bytes.data(), &v, sizeof v);
    return bytes;
}

// Records every byte it receives; each get frame is answered with the next scripted reply
// (or left unanswered when none is left).
class TRecordingPeer {
public:
    // TCP keeps no frame limits: one read may bring part of a frame or several. The bytes
    // therefore gather in FPending, and the loop takes off whole frames only.
    TRecordingPeer() {
        FServer.OnRead = [this](TTcpServer::TClientId client, const char *data, size_t size) {
            std::lock_guard lock(FMutex);
            FReceived.insert(FReceived.end(), data, data + size);
            FPending.insert(FPending.end(), data, data + size);
            // Five bytes are the length and the kind, the least needed to judge a frame.
            while (FPending.size() >= 5) {
                std::uint32_t length;
                std::memcpy(&length, FPending.data(), 4);
                // The length counts the body alone, so the whole frame is four bytes longer.
                if (FPending.size() < 4 + length)
                    break;
                // The kind follows the four length bytes; 2 marks a get, the one kind that is
                // answered.
                const bool get = FPending[4] == 2;
                FPending.erase(FPending.begin(), FPending.begin() + 4 + length);
                if (get && !FReplies.empty()) {
                    FServer.Send(client, std::string(FReplies.front().begin(), FReplies.front().end()));
                    FReplies.pop_front();
                }
            }
            FChanged.notify_all();
        };
        FServer.OnAccept = [this](TTcpServer::TClientId) {
            std::lock_guard lock(FMutex);
            ++FAccepted;
        };
        // Port 0 lets the system pick a free port, which Port() then reports.
        EXPECT_TRUE(FServer.Listen("127.0.0.1", 0));
        // Started last, so that both handlers are in place before the first connection.
        FServer.Start();
    }
    int Port() const { return FServer.Port(); }
    // To be called before the get it answers: a get that finds no reply queued is not answered
    // later.
    void Reply(TBytes bytes) {
        std::lock_guard lock(FMutex);
        FReplies.push_back(std::move(bytes));
    }
    // The bytes once at least count have come (or what came within 10 s).
    TBytes Received(size_t count) {
        std::unique_lock lock(FMutex);
        // After a timeout the bytes so far are returned, so a missing frame shows up as a failed
        // comparison and not as a hang.
        FChanged.wait_for(lock, std::chrono::seconds(10), [&] { return FReceived.size() >= count; });
        return FReceived;
    }
    int Accepted() {
        std::lock_guard lock(FMutex);
        return FAccepted;
    }

private:
    TTcpServer FServer;
    // Guards the members below it, which the handlers change while the test reads them.
    std::mutex FMutex;
    std::condition_variable FChanged;
    // FReceived keeps the whole stream for the comparison, while FPending loses each frame once it
    // is handled.
    TBytes FReceived, FPending;
    std::deque<TBytes> FReplies;
    int FAccepted = 0;
};

// Makes one call of each kind and compares the whole stream, so the order of the frames is checked
// along with their bytes.
TEST(SlotProtocol, CallsGoOutAsTheirBytes) {
    TRecordingPeer peer;
    TKvComApiLink api("127.0.0.1", peer.Port());
    // The length 9 is the type byte and the eight bytes of the double.
    peer.Reply(Cat({Hex({0x09, 0, 0, 0, 5}), Raw(32.0)}));
    api.SetNodeName("");
    api.SetTagName(0, VozoTagName(0));
    api.Connect();
    const TVariant got = api.Value(5);
    api.SetBlockWrite(true);
    api.SetValue(152, TVariant(std::int16_t(-2)));
    api.SetValue(243, TVariant(1.5f));
    api.SetValue(42, TVariant(0.25));
    api.Flush();
    api.Disconnect();
    // The TagName frame shows the sum: 6 for kind, id and count, 5 for the int32 slot, and 1 + 4 +
    // 32 for the name make 48. Value takes its slot as an int16, hence type 2 there and 3 here.
    const TBytes expected = Cat({
        Hex({11, 0, 0, 0, 4, 7, 0, 0, 0, 1, 8, 0, 0, 0, 0}),                                        // NodeName = ""
        Hex({48, 0, 0, 0, 4, 16, 0, 0, 0, 2, 3, 0, 0, 0, 0, 8, 32, 0, 0, 0}), Text(VozoTagName(0)), // TagName(0)
        Hex({6, 0, 0, 0, 1, 10, 0, 0, 0, 0}),                                                       // Connect
        Hex({9, 0, 0, 0, 2, 15, 0, 0, 0, 1, 2, 5, 0}),                                              // Value(5)
        Hex({9, 0, 0, 0, 4, 4, 0, 0, 0, 1, 11, 0xff, 0xff}),                                        // BlockWrite = true
        Hex({12, 0, 0, 0, 4, 15, 0, 0, 0, 2, 2, 152, 0, 2, 0xfe, 0xff}),                            // Value(152) = -2
        Hex({14, 0, 0, 0, 4, 15, 0, 0, 0, 2, 2, 243, 0, 4}), Raw(1.5f), // Value(243) = 1.5 single
        Hex({18, 0, 0, 0, 4, 15, 0, 0, 0, 2, 2, 42, 0, 5}), Raw(0.25),  // Value(42) = 0.25 double
        Hex({6, 0, 0, 0, 1, 11, 0, 0, 0, 0}),                           // Flush
        Hex({6, 0, 0, 0, 1, 8, 0, 0, 0, 0}),                            // Disconnect
    });
    EXPECT_EQ(peer.Received(expected.size()), expected);
    EXPECT_EQ(got, TVariant(32.0));
    // All calls must share one connection, as the link stays connected between them.
    EXPECT_EQ(peer.Accepted(), 1);
}

TEST(SlotProtocol, ServerControlCallsGoOutAsTheirBytes) {
    TTempFolder temp;
    temp.Write("KorVozo.KDD", VozoTagFileText());
    // Only the header line, so it defines no tag for any slot.
    temp.Write("broken.KDD", "name,type,value\n");
    TRecordingPeer peer;
    TKvSrvCtlLink srv("127.0.0.1", peer.Port());
    const std::string db = temp.File("KorVozo.mdb"), kdd = temp.File("KorVozo.KDD");
    srv.SetDataSource("KorVozo", db);
    srv.StartServer(temp.File("broken.KDD"), "KORDEMO"); // refused here: the server would bind no slot
    srv.StartServer(kdd, "KORDEMO");
    srv.StopServer();
    auto len = [](const std::string &s) { return Raw(std::uint32_t(s.size())); };
    // Each text costs 5 bytes besides its characters, the type and the length, and each call 6 for
    // kind, id and count. The start with the broken file must leave no bytes, so the good one
    // follows the data source directly.
    const TBytes expected = Cat({
        Raw(std::uint32_t(6 + 5 + 7 + 5 + db.size())),
        Hex({1, 5, 0, 0, 0, 2, 8}),
        len("KorVozo"),
        Text("KorVozo"),
        Hex({8}),
        len(db),
        Text(db),
        Raw(std::uint32_t(6 + 5 + kdd.size() + 5 + 7)),
        Hex({1, 7, 0, 0, 0, 2, 8}),
        len(kdd),
        Text(kdd),
        Hex({8}),
        len("KORDEMO"),
        Text("KORDEMO"),
        Hex({6, 0, 0, 0, 1, 3, 0, 0, 0, 0}),
    });
    EXPECT_EQ(peer.Received(expected.size()), expected);
}

// The cases are bodies without the length header, as DecodeSlotReply expects them. In the int16
// case 39 30 is 0x3039, low byte first, or 12345.
TEST(SlotProtocol, RepliesOfEveryKindDecode) {
    const std::vector<std::pair<TBytes, TVariant>> cases = {
        {Hex({0}), TVariant()},
        {Hex({2, 0x39, 0x30}), TVariant(std::int16_t(12345))},
        {Cat({Hex({3}), Raw(std::int32_t(-70000))}), TVariant(std::int32_t(-70000))},
        {Cat({Hex({4}), Raw(2.5f)}), TVariant(2.5f)},
        {Cat({Hex({5}), Raw(-1e300)}), TVariant(-1e300)},
        {Hex({11, 0xff, 0xff}), TVariant(true)},
        {Hex({11, 0, 0}), TVariant(false)},
        {Cat({Hex({8, 6, 0, 0, 0}), Text("硝化")}), TVariant(std::string("硝化"))},
    };
    for (const auto &[body, value] : cases)
        EXPECT_EQ(DecodeSlotReply(body.data(), body.size()), value) << value.Literal();
}

// Each body has one kind of damage: a double with two of its eight bytes, a text that claims nine
// bytes and has one, a type without a case, a byte too many, and 0xff, which never occurs in
// UTF-8.
TEST(SlotProtocol, DamagedRepliesAreRefused) {
    const std::vector<std::pair<TBytes, std::string>> cases = {
        {Hex({}), "the reply is cut short"},
        {Hex({5, 0, 0}), "the reply is cut short"},
        {Hex({8, 9, 0, 0, 0, 'a'}), "the reply is cut short"},
        {Hex({8, 0xff, 0xff, 0xff, 0xff}), "the reply is cut short"},
        {Hex({7, 0}), "a reply value of unknown type 7"},
        {Hex({2, 1, 0, 0}), "stray bytes after the reply value"},
        {Hex({8, 1, 0, 0, 0, 0xff}), "the reply text is not UTF-8"},
    };
    for (const auto &[body, message] : cases) {
        try {
            DecodeSlotReply(body.data(), body.size());
            // Reached only when the decoder accepts the damaged body.
            ADD_FAILURE() << message;
        } catch (const ESlotProtocolError &error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
    // One above the limit, the smallest length that must be refused.
    const TBytes tooLong = Raw(MaxSlotReply + 1);
    EXPECT_THROW(SlotReplyLength(tooLong.data()), ESlotProtocolError);
}

// After an unreadable reply the position in the stream can't be relied on, so the link must give
// up the connection and open another for the next call.
TEST(SlotProtocol, ABadReplyGivesEmptyAndTheNextCallConnectsAgain) {
    TRecordingPeer peer;
    TKvComApiLink api("127.0.0.1", peer.Port());
    // Both replies are queued up front. The peer hands them out by get and not by connection, so
    // the second one goes to the new connection.
    peer.Reply(Hex({2, 0, 0, 0, 7, 0}));    // unknown type: the stream is dropped
    peer.Reply(Hex({3, 0, 0, 0, 2, 7, 0})); // the answer on the new connection
    EXPECT_TRUE(api.Value(1).IsEmpty());
    EXPECT_EQ(api.Value(2), TVariant(std::int16_t(7)));
    // Two accepts prove the reconnect; a link that kept the old stream would show one.
    EXPECT_EQ(peer.Accepted(), 2);
}

// The calls that return nothing are checked by coming back at all: an exception would fail the
// test.
TEST(SlotProtocol, NoHostMeansNoResultAndNoStop) {
    const int port = FreeLoopbackPort(); // nobody listens there
    TKvComApiLink api("127.0.0.1", port);
    api.SetNodeName("");
    EXPECT_TRUE(api.Value(0).IsEmpty());
    api.Flush();
}

// Two links with four calls between them all fail on the same host and port, yet the expected
// output is a single line.
TEST(SlotProtocol, AHostThatCannotBeReachedIsSaidOnceForBothComponents) {
    const int port = FreeLoopbackPort(); // nobody listens there
    testing::internal::CaptureStderr();
    {
        // The links live in an inner block, so that whatever their destructors print is captured
        // too.
        TKvSrvCtlLink server("127.0.0.1", port);
        TKvComApiLink api("127.0.0.1", port);
        server.SetDataSource("KORDEMO", "");
        api.Connect();
        api.Value(0);
        server.StopServer();
    }
    // Compared as a whole, so a repeated or additional message fails the test.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "VozoFeeder: component host 127.0.0.1:" + std::to_string(port) + ": cannot connect\n");
}

} // namespace
