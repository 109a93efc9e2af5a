// The two roads to the service: direct TCP with its greeting and key, the web server relay,
// and what happens with silent, refusing or lying peers.
#include "GuardFixture.h"

#include "web/security/KvSecContext.h"
#include "web/security/KvSecOperations.h"
#include "web/security/KvSecRecords.h"
#include "web/security/KvSecTransport.h"

#include <arpa/inet.h>

#include <chrono>
#include <cstring>

namespace {

std::string Int32(int32_t v) {
    std::string s;
    KvSecAppendInt32(s, v);
    return s;
}

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

class KvSecTransportTest : public TGuardFixture {
protected:
    void TearDown() override {
        GuardClose(&FHandle);
        TGuardFixture::TearDown();
    }
    intptr_t FHandle = 0;
};

} // namespace

TEST_F(KvSecTransportTest, GreetingIsConsumedWhateverItHoldsAndTheKeyPrecedesTheRequest) {
    TScriptedPeer peer;
    peer.Greeting = std::string("\0\xff\x01zzzzz", 8);
    peer.Reply = [](const std::string &got) -> std::string {
        return got.size() >= 16 ? Int32(8) + Int32(0) : std::string();
    };
    ASSERT_TRUE(peer.Start());
    TKvSecSettings settings;
    std::optional<std::string> reply;
    EXPECT_EQ(KvSecTcpExchange(Loopback(peer.Port()), settings, KvSecUserListRequest(), reply), 8);
    ASSERT_TRUE(reply);
    EXPECT_EQ(peer.Received, "LaIj8297" + KvSecUserListRequest());

    // The key is a setting with the built-in default.
    SetSetting("SecurityKey", "Other123");
    SetSetting("SecurityPort", peer.Port());
    FHandle = GuardInitServer(nullptr, 0);
    KvSecSendRequest(*KvSecContextOf(&FHandle), KvSecUserListRequest(), reply);
    EXPECT_EQ(peer.Received.substr(0, 8), "Other123");
}

TEST_F(KvSecTransportTest, RepliesOfAnImpossibleLengthAreRefused) {
    std::string answers[] = {Int32(0x7fffffff) + Int32(0), Int32(2) + Int32(0), Int32(-40) + Int32(0),
                             Int32(40) + Int32(0)}; // the last is cut short by the peer closing
    for (const std::string &answer : answers) {
        TScriptedPeer peer;
        peer.Reply = [&](const std::string &got) { return got.size() >= 16 ? answer : std::string(); };
        ASSERT_TRUE(peer.Start());
        std::optional<std::string> reply;
        EXPECT_EQ(KvSecTcpExchange(Loopback(peer.Port()), TKvSecSettings{}, KvSecUserListRequest(), reply), -1);
        EXPECT_FALSE(reply);
    }
}

// A reply is its total length and what follows: any of 4 bytes or more is taken on either road
// and left to its reader, one that cannot hold its own length is refused.
TEST_F(KvSecTransportTest, RepliesOfFourBytesOrMoreAreTakenOnBothRoads) {
    const struct {
        int32_t Total;
        bool Taken;
    } cases[] = {{3, false}, {4, true}, {7, true}, {8, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Total);
        const std::string answer = (Int32(c.Total) + std::string(8, 'r')).substr(0, std::max(c.Total, 4));
        TScriptedPeer peer;
        peer.Reply = [&](const std::string &got) { return got.size() >= 16 ? answer : std::string(); };
        ASSERT_TRUE(peer.Start());
        std::optional<std::string> reply;
        EXPECT_EQ(KvSecTcpExchange(Loopback(peer.Port()), TKvSecSettings{}, KvSecUserListRequest(), reply),
                  c.Taken ? c.Total : -1);
        EXPECT_EQ(reply.has_value(), c.Taken);
        if (c.Taken)
            EXPECT_EQ(*reply, answer);
        THttpRelay relay(peer.Port());
        ASSERT_TRUE(relay.Start());
        EXPECT_EQ(HttpRelayRequest("127.0.0.1", relay.Port(), TKvSecSettings{}, KvSecUserListRequest(), reply),
                  c.Taken ? c.Total : 0);
        EXPECT_EQ(reply.has_value(), c.Taken);
    }
}

TEST_F(KvSecTransportTest, ASilentServiceRunsIntoTheTimeLimit) {
    TScriptedPeer peer;
    peer.Silent = true;
    ASSERT_TRUE(peer.Start());
    SetSetting("SecurityPort", peer.Port());
    SetSetting("ReplyTimeout", 200);
    FHandle = GuardInitServer(nullptr, 0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(GuardLogin(1, &FHandle, "oper", "Secr3t!x", 0, 0), 0);
    EXPECT_EQ(GuardSaveLog(&FHandle, 65, "", 0, "", "", "", "", "", "", "", ""), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(KvSecTransportTest, NoTransportAndAClosedPortFail) {
    intptr_t none = 0;
    TKvSecContext *context = KvSecResolve(&none);
    ASSERT_NE(context, nullptr);
    std::optional<std::string> reply;
    EXPECT_EQ(KvSecSendRequest(*context, KvSecUserListRequest(), reply), -1);
    GuardClose(&none);
    int closed = FreeLoopbackPort();
    EXPECT_EQ(KvSecTcpExchange(Loopback(closed), TKvSecSettings{}, KvSecUserListRequest(), reply), -1);
    EXPECT_EQ(HttpRelayRequest("127.0.0.1", closed, TKvSecSettings{}, KvSecUserListRequest(), reply), 0);
    EXPECT_FALSE(reply);
}

TEST_F(KvSecTransportTest, LoginThroughAnHttpRelayAndItsFailures) {
    THttpRelay relay(FService->Port());
    ASSERT_TRUE(relay.Start());
    FHandle = GuardInitServer("127.0.0.1", static_cast<uint16_t>(relay.Port()));
    ASSERT_NE(FHandle, 0);
    EXPECT_EQ(GuardLogin(1, &FHandle, "oper", "Secr3t!x", 5, 0), 1);
    EXPECT_EQ(relay.LastPath, "/KvSSecurity");
    char user[64];
    GuardUserName(&FHandle, user);
    EXPECT_STREQ(user, "oper");
    EXPECT_EQ(GuardSaveLog(&FHandle, 65, "write", 1, "oper", "", "", "", "", "", "", ""), 0);
    EXPECT_EQ(FStore.LogRows().size(), 1u);

    relay.Status = 500;
    EXPECT_EQ(GuardLogin(0, &FHandle, "oper", "Secr3t!x", 0, 0), 0);
    relay.Status = 200;
    relay.CutBody = 30; // a body shorter than its total length
    EXPECT_EQ(GuardLogin(0, &FHandle, "oper", "Secr3t!x", 0, 0), 0);
    relay.CutBody = 2;
    std::optional<std::string> reply;
    EXPECT_EQ(HttpRelayRequest("127.0.0.1", relay.Port(), TKvSecSettings{}, KvSecUserListRequest(), reply), 0);
    EXPECT_FALSE(reply);
}
