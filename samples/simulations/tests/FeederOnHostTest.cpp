// The feeder's components over the wire: the generators drive KvComponentHost, which started
// KvTagServer on the demo tag file; what they wrote is read back through the core API stand-in.
#include "SimulationFakes.h"
#include "outside/coreapi/RemoteSession.h"
#include "outside/coreapi/UnixSocket.h"
#include "platform/system/CodePage.h"
#include "platform/system/Process.h"
#include "samples/feeder/ComponentLink.h"
#include "samples/feeder/VozoTagTable.h"
#include "samples/simulations/SlotValues.h"
#include "samples/simulations/VozoSimulations.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

// Reads one tag through the server's catalog, whose names are looked up in the ANSI code page. An
// unknown name or a failed read gives -1e9, far from any value expected here, so the caller's
// check fails as well and an absent value is never dereferenced.
double Tag(TRemoteSession &session, const std::string &utf8Name) {
    const std::int32_t id = session.Catalog().FindId(Utf8ToAnsi("KORDEMO$KORDEMO2." + utf8Name + "$VALUE"));
    EXPECT_GT(id, 0) << utf8Name;
    std::vector<std::optional<TStoredTagValue>> values;
    if (id <= 0 || !session.Read({&id, 1}, values) || !values[0])
        return -1e9;
    return values[0]->Number;
}

// Makes up to 200 attempts with 25 ms between them, about 5 s when connections are refused at
// once. A started process need not be listening yet, so the links are made only after this.
bool Answers(int port) {
    for (int i = 0; i < 200; ++i) {
        if (ConnectTcp("127.0.0.1", port).Valid())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

TEST(FeederOnHost, OneTimerEventReachesTheTagServer) {
    TTempFolder temp;
    const std::string socket = temp.File("tags.sock");
    const int port = FreeLoopbackPort();
    TProcess host;
    ASSERT_TRUE(host.Start({KV_BIN_DIR "/KvComponentHost", "--port", std::to_string(port), "--socket", socket}));
    ASSERT_TRUE(Answers(port));

    TKvSrvCtlLink srvCtl("127.0.0.1", port);
    TKvComApiLink api("127.0.0.1", port);
    srvCtl.SetDataSource("KorVozo", temp.File("KorVozo.mdb"));
    srvCtl.StartServer(KV_FEEDER_DIR "/KorVozo.KDD", "KORDEMO");
    TVozoBases bases;
    // Fills in the bases from which the generators and the check of S + 11 count their slots, so
    // it has to come before them.
    KvDataTagSet(api, bases);
    api.Connect();
    TScriptedRandom random({0.5f});
    TSetClock clock;
    clock.Now = 43200;
    TVozoGenerators generators = MakeVozoGenerators(random, clock);
    // The struct keeps the generators; the loop only borrows pointers. The building's generator is
    // stepped below without a Start, as in its own test.
    for (TVozoGenerator *g : {generators.Mixing.get(), generators.Treatment.get(), generators.Line.get(),
                              generators.Trend.get()})
        g->Start(api, bases);
    // The set clock goes from noon (43200 s) to two seconds later.
    clock.Now = 43202;
    for (TVozoGenerator *g : {generators.Building.get(), generators.Mixing.get(), generators.Treatment.get(),
                              generators.Line.get(), generators.Trend.get()})
        g->Step(api, bases);

    // Read back through the component that wrote it; the tag checks below go through the tag
    // server's socket instead.
    EXPECT_EQ(SlotNumber(api.Value(std::int16_t(bases.S + 11))), 32);
    std::string error;
    auto session = TRemoteSession::TryConnect(socket, error);
    ASSERT_TRUE(session) << error;
    EXPECT_EQ(Tag(*session, "し尿貯留槽LV1"), 32);
    EXPECT_EQ(Tag(*session, "原料AﾀﾝｸLV"), 19);
    EXPECT_EQ(Tag(*session, "C_DATA015"), 995);
    EXPECT_EQ(Tag(*session, "AC1異常"), 0); // 0.5 x 100 is not above 50
    EXPECT_EQ(Tag(*session, "Bガ火全停解"), 1);
    // The tag names count from 1 and the slots from 0, so B_DATA03 is the reading with sin(2); the
    // draw of 0.5 adds 0.5 x 3.
    EXPECT_NEAR(Tag(*session, "B_DATA03"), std::sin(2.0) + 25 + 1.5, 1e-9);
    EXPECT_EQ(Tag(*session, "J_DATA01"), 1);
    session.reset();

    srvCtl.StopServer();
    api.Disconnect();
    // StopServer ends the tag server; a call after it still gets an answer.
    EXPECT_TRUE(api.Value(0).IsEmpty());
    EXPECT_LT(ConnectUnixSocket(socket, error), 0);
    // Exit code 0 means that the host handles SIGTERM and finishes by itself; a process ended by
    // the signal's default action does not exit with 0.
    host.Kill(SIGTERM);
    ASSERT_TRUE(host.Wait(5000));
    EXPECT_EQ(host.ExitCode(), 0);
}

} // namespace
