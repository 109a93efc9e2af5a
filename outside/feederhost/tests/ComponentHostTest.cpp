// The component host in this process, with the real tag server program behind it, driven by a
// raw client over TCP: the server control, slot binding, slot and block writes, refused frames
// and calls with wrong arguments.
#include "outside/coreapi/RemoteSession.h"
#include "outside/coreapi/UnixSocket.h"
#include "outside/feederhost/ComponentHost.h"
#include "platform/net/Socket.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

using namespace VozoDispId;

namespace {

class ComponentHostTest : public testing::Test {
protected:
    void SetUp() override {
        Temp.Write("tags.csv", "name,type,value\nLEVEL,double,0\nPUMP,double,0\nNOTE,text,\n");
        std::string error;
        ASSERT_TRUE(Host.Listen("127.0.0.1", 0, error)) << error;
        Host.Start();
    }

    TSocket Client() { return ConnectTcp("127.0.0.1", Host.Port()); }
    static void Call(TSocket &socket, TSlotCallKind kind, std::int32_t dispId, const std::vector<TVariant> &args) {
        const auto frame = EncodeSlotCall(kind, dispId, args);
        ASSERT_TRUE(socket.SendAll(frame.data(), frame.size()));
    }
    static TVariant Get(TSocket &socket, const std::vector<TVariant> &args, std::int32_t dispId = ComValue) {
        Call(socket, TSlotCallKind::Get, dispId, args);
        unsigned char header[4];
        if (!ReceiveAll(socket, header, 4))
            return TVariant("no reply");
        std::vector<unsigned char> body(SlotReplyLength(header));
        if (!ReceiveAll(socket, body.data(), body.size()))
            return TVariant("reply cut short");
        return DecodeSlotReply(body.data(), body.size());
    }
    static bool ReceiveAll(TSocket &socket, unsigned char *data, size_t size) {
        while (size > 0) {
            const long got = socket.Receive(data, size, 5000);
            if (got <= 0)
                return false;
            data += got;
            size -= static_cast<size_t>(got);
        }
        return true;
    }
    double Stored(const std::string &name) {
        std::string error;
        auto session = TRemoteSession::TryConnect(Socket, error);
        EXPECT_TRUE(session) << error;
        if (!session)
            return -1;
        const std::int32_t id = session->Catalog().FindId(name);
        std::vector<std::optional<TStoredTagValue>> values;
        return session->Read({&id, 1}, values) && values[0] ? values[0]->Number : -1;
    }
    bool Logged(const std::string &line) {
        std::lock_guard lock(LogMutex);
        return std::any_of(Log.begin(), Log.end(), [&](const std::string &l) { return l.find(line) != std::string::npos; });
    }

    TTempFolder Temp;
    std::string Socket = Temp.File("tags.sock");
    std::mutex LogMutex;
    std::vector<std::string> Log;
    TComponentHost Host{{Socket, KV_BIN_DIR "/KvTagServer"}, [this](const std::string &line) {
                            std::lock_guard lock(LogMutex);
                            Log.push_back(line);
                        }};
};

TEST_F(ComponentHostTest, SlotsReadAndWriteTheTagsOfTheStartedServer) {
    TSocket control = Client();
    Call(control, TSlotCallKind::Method, SrvStartServer, {TVariant(Temp.File("tags.csv")), TVariant("KORDEMO")});
    TSocket api = Client();
    Call(api, TSlotCallKind::Put, ComNodeName, {TVariant("")});
    Call(api, TSlotCallKind::Put, ComTagName, {TVariant(std::int32_t(0)), TVariant("level")}); // case does not matter
    Call(api, TSlotCallKind::Put, ComTagName, {TVariant(std::int32_t(1)), TVariant("PUMP")});
    Call(api, TSlotCallKind::Put, ComTagName, {TVariant(std::int32_t(2)), TVariant("MISSING")});
    Call(api, TSlotCallKind::Put, ComTagName, {TVariant(std::int32_t(3)), TVariant("NOTE")});
    EXPECT_TRUE(Get(api, {TVariant(std::int16_t(0))}).IsEmpty()); // not connected yet
    Call(api, TSlotCallKind::Method, ComConnect, {});

    Call(api, TSlotCallKind::Put, ComValue, {TVariant(std::int16_t(0)), TVariant(12.5)});
    EXPECT_EQ(Get(api, {TVariant(std::int16_t(0))}), TVariant(12.5));
    EXPECT_EQ(Stored("LEVEL"), 12.5);

    // A block is written at Flush, in one go; until then a get sees the value put.
    Call(api, TSlotCallKind::Put, ComBlockWrite, {TVariant(true)});
    Call(api, TSlotCallKind::Put, ComValue, {TVariant(std::int16_t(1)), TVariant(std::int16_t(3))});
    Call(api, TSlotCallKind::Put, ComValue, {TVariant(std::int16_t(0)), TVariant()}); // empty: keeps 12.5
    EXPECT_EQ(Get(api, {TVariant(std::int16_t(1))}), TVariant(3.0));
    EXPECT_EQ(Stored("PUMP"), 0);
    Call(api, TSlotCallKind::Method, ComFlush, {});
    EXPECT_EQ(Get(api, {TVariant(std::int16_t(1))}), TVariant(3.0));
    EXPECT_EQ(Stored("PUMP"), 3);
    EXPECT_EQ(Stored("LEVEL"), 12.5);

    // After the flush puts go out one by one again; a text tag gives its text.
    Call(api, TSlotCallKind::Put, ComValue, {TVariant(std::int16_t(3)), TVariant("硝化槽")});
    EXPECT_EQ(Get(api, {TVariant(std::int16_t(3))}), TVariant("硝化槽"));
    EXPECT_TRUE(Get(api, {TVariant(std::int16_t(2))}).IsEmpty());
    EXPECT_TRUE(Logged("1 slot names are not on the tag server, the first slot 2 \"MISSING\""));

    Call(control, TSlotCallKind::Method, SrvStopServer, {});
    EXPECT_TRUE(Get(control, {TVariant(std::int16_t(0))}).IsEmpty()); // the loop went on
    std::string error;
    EXPECT_LT(ConnectUnixSocket(Socket, error), 0);
    EXPECT_TRUE(Logged("tag server KORDEMO stopped"));
}

TEST_F(ComponentHostTest, AFrameThatCannotBeReadClosesItsConnectionOnly) {
    TSocket bad = Client();
    const unsigned char frame[] = {6, 0, 0, 0, 9, 10, 0, 0, 0, 0};
    ASSERT_TRUE(bad.SendAll(frame, sizeof frame));
    unsigned char byte;
    EXPECT_EQ(bad.Receive(&byte, 1, 5000), 0); // closed by the host
    EXPECT_TRUE(Logged("a call of unknown kind 9; the connection is closed"));
    TSocket good = Client();
    EXPECT_TRUE(Get(good, {TVariant(std::int16_t(0))}).IsEmpty());
}

TEST_F(ComponentHostTest, CallsWithWrongArgumentsAreSkippedAndGetsStillAnswered) {
    TSocket api = Client();
    EXPECT_TRUE(Get(api, {TVariant("zero")}).IsEmpty());
    EXPECT_TRUE(Get(api, {TVariant(std::int32_t(40000))}).IsEmpty());
    EXPECT_TRUE(Get(api, {}, 99).IsEmpty());
    Call(api, TSlotCallKind::Method, 99, {});
    Call(api, TSlotCallKind::Put, ComTagName, {TVariant("zero"), TVariant("LEVEL")});
    Call(api, TSlotCallKind::Method, SrvStartServer, {TVariant(std::int16_t(1))});
    Call(api, TSlotCallKind::Put, ComNodeName, {TVariant("plant2")});
    Call(api, TSlotCallKind::Method, ComConnect, {});
    EXPECT_TRUE(Get(api, {TVariant(std::int16_t(0))}).IsEmpty());
    EXPECT_TRUE(Logged("Value wants one slot number from 0 to 32767; the call is skipped"));
    EXPECT_TRUE(Logged("no property get with dispatch id 99; answered Empty"));
    EXPECT_TRUE(Logged("no method with dispatch id 99; the call is skipped"));
    EXPECT_TRUE(Logged("TagName wants a slot number from 0 to 32767 and a text; the call is skipped"));
    EXPECT_TRUE(Logged("StartServer wants two texts; the call is skipped"));
    EXPECT_TRUE(Logged("node \"plant2\" is not served"));
}

TEST_F(ComponentHostTest, ATagServerThatCannotStartIsNamed) {
    Temp.Write("bad.csv", "name,type,value\nLEVEL,flaot,0\n");
    TSocket control = Client();
    Call(control, TSlotCallKind::Method, SrvStartServer, {TVariant(Temp.File("bad.csv")), TVariant("KORDEMO")});
    EXPECT_TRUE(Get(control, {TVariant(std::int16_t(0))}).IsEmpty());
    EXPECT_TRUE(Logged("the tag server KORDEMO on " + Temp.File("bad.csv") + " ended at start (exit code 1)"));
}

} // namespace
