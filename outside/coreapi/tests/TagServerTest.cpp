// KvTagServer with the library in shared mode: one table for several processes, clients that
// die or misbehave, a server that goes away, and a tag file it refuses.
#include "ChildProcess.h"
#include "CoreApiLibrary.h"

#include "outside/coreapi/UnixSocket.h"
#include "outside/coreapi/Wire.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Runs a real tag server as a child process and checks what this process, linked to it through the
// library, and other processes see of the shared table. The fixture writes a three-tag file,
// starts the server on a socket in a temporary folder and connects; tests then write through the
// library or through KvTagClient and wait for callbacks in a collector. Several tests kill, stop
// or restart the server in between to watch the link fail and recover. The load test at the end
// leaves the library out and speaks the wire protocol itself. Deliveries come from other threads
// and processes, so results are awaited with a time limit instead of read at once.
const std::string Bin = KV_BIN_DIR;

// The condition is tried before the clock is read, so it runs at least once and once more after
// the last sleep. The time limit is checked only between tries, so a condition that blocks can
// overrun it.
bool WaitUntilTrue(const std::function<bool()> &condition, int timeoutMs = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A file that cannot be opened gives an empty string, so the polling loops below may call this
// before a child has written anything.
std::string Slurp(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test its own folder, server and connection. By the order of the tag file Flow is id
// 1, Mode is 2 and Trip is 3, and the tests use these numbers directly. Server is declared after
// Folder and so is destroyed before the folder that holds its socket and output files.
class TagServer : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Api.Complete());
        Folder.Write("tags.csv", "name,type,value\nFlow,double,1.5\nMode,text,Auto\nTrip,alarm,0\n");
        Socket = Folder.File("tags.sock");
        StartServer();
        // The library learns the socket path from this variable, so it must be set before
        // ConnectNet, and the server must already be listening.
        setenv("KORVANE_TAGSERVER", Socket.c_str(), 1);
        ASSERT_EQ(Api.ConnectNet(), 1);
        Connected = true;
    }
    // GoogleTest runs this even when an assertion in SetUp failed, so Connected tells whether
    // there is a connection to give back.
    void TearDown() override {
        if (Connected)
            Api.DisconnectNet();
        unsetenv("KORVANE_TAGSERVER");
    }
    // Tests call this again to restart the server on the same path. The new process is created
    // before the old object is released, so the old server has to be ended first.
    void StartServer() {
        Server = std::make_unique<TChildProcess>(
            std::vector<std::string>{Bin + "/KvTagServer", "--socket", Socket, "--tags", Folder.File("tags.csv")},
            Folder.File("server.err"), Folder.File("server.out"));
        ASSERT_TRUE(WaitForSocket(Socket));
    }
    // Runs KvTagClient to its end as a separate process; it finds the server through the variable
    // set in SetUp.
    int Client(const std::vector<std::string> &args, std::string *out = nullptr) {
        std::vector<std::string> argv{Bin + "/KvTagClient"};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv, out);
    }
    TCoreApi &Api = TCoreApi::Get();
    TTempFolder Folder;
    std::string Socket;
    std::unique_ptr<TChildProcess> Server;
    bool Connected = false;
};

TEST_F(TagServer, ASubscriptionSeesAWriteFromAnotherProcess) {
    TCollector c;
    int32_t ids[2] = {Api.Id("Flow"), Api.Id("Mode")};
    ASSERT_EQ(ids[0], 1);
    int32_t sub = Api.KvAsyncSelect(0, "", 4, TCollector::Callback, &c, 55, 2, ids);
    ASSERT_GT(sub, 0);
    // The current value arrives on subscribing, before anything has been written.
    ASSERT_TRUE(c.WaitFor([](auto &e) { return HasNumber(e, 0, 1.5); }));

    ASSERT_EQ(Client({"write", "Flow", "9.5"}), 0);
    ASSERT_EQ(Client({"write", "Mode", "Manual"}), 0);
    // Index is the position in the list of subscribed ids, not the tag id: Mode has id 2 but index
    // 1. The two writes may arrive in separate deliveries, so the whole collection is searched
    // each time.
    ASSERT_TRUE(c.WaitFor([](auto &entries) {
        bool text = false;
        for (const TEntry &e : entries)
            text = text || (e.Text && e.Index == 1 && e.Chars == "Manual" && e.Size == 20);
        return text && HasNumber(entries, 0, 9.5);
    }));
    // Callbacks come on a thread other than the subscribing one, so whatever they touch needs its
    // own locking.
    for (std::thread::id t : c.Threads())
        EXPECT_NE(t, std::this_thread::get_id());
    // The 55 passed on subscribing comes back with every delivery.
    for (int32_t v : c.Values())
        EXPECT_EQ(v, 55);
    EXPECT_EQ(Api.ReadNumber(1), 9.5);

    // And the other way round: this process writes, another one reads.
    EXPECT_TRUE(Api.WriteNumber(1, 4.25));
    std::string out;
    EXPECT_EQ(Client({"read", "Flow"}, &out), 0);
    EXPECT_EQ(out, "Flow = 4.25\n");
    EXPECT_EQ(Api.KvRemoveAsync(sub), 1);
}

TEST_F(TagServer, UnknownIdsChangeNothingOverTheWire) {
    int32_t ids[2] = {1, 40};
    double values[2] = {2, 3};
    // Id 1 exists and id 40 does not; the write is refused as a whole, so Flow stays at 1.5.
    EXPECT_EQ(Api.KvWrite(0, "", 0, 2, 16, ids, values), -1);
    EXPECT_EQ(Api.ReadNumber(1), 1.5);
    TCoreTagValue r{};
    r.id = 40;
    // An arbitrary mark: a failed read must leave the caller's block as it was.
    r.type = 77;
    EXPECT_EQ(Api.KvRead(0, "", 1, &r), 0);
    EXPECT_EQ(r.type, 77);
    int32_t unknown = 40;
    EXPECT_EQ(Api.KvAsyncSelect(0, "", 4, TCollector::Callback, nullptr, 0, 1, &unknown), -1);
    EXPECT_EQ(Api.GetTagCount(), 3);
    // A text the table cannot take is refused, and the link stays up.
    std::vector<unsigned char> block(2 + 2001, 'x');
    // The block is a two-byte length followed by that many bytes, here 2000 times 'x' and a
    // closing zero, 2003 bytes in all.
    int16_t n = 2001;
    std::memcpy(block.data(), &n, 2);
    block.back() = 0;
    int32_t mode = 2;
    EXPECT_EQ(Api.KvWrite_LS(0, "", 0, 1, static_cast<int32_t>(block.size()), &mode, block.data()), -1);
    EXPECT_TRUE(Api.WriteNumber(1, 2.5));
}

TEST_F(TagServer, ClientsThatDieOrTalkNonsenseDisturbNobody) {
    TCollector c;
    int32_t flow = 1;
    ASSERT_GT(Api.KvAsyncSelect(0, "", 4, TCollector::Callback, &c, 0, 1, &flow), 0);

    // Another subscriber, killed while subscribed.
    std::string watchOut = Folder.File("watch.out");
    TChildProcess watcher({Bin + "/KvTagClient", "watch", "--seconds", "30", "Flow"}, "", watchOut);
    // Output from the watcher shows that its subscription is in place; killing it earlier would
    // not test a lost subscriber. The loop gives up after about 5 s.
    for (int i = 0; i < 500 && Slurp(watchOut).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(Slurp(watchOut), "");
    // SIGKILL leaves the watcher no chance to unsubscribe, so the server learns of its end only
    // from the closed connection.
    watcher.Kill(SIGKILL);
    watcher.Wait();

    // Clients that send garbage, or half a frame, then vanish.
    for (std::string bytes : {std::string("\xFF\xFF\xFF\xFF\x02"), std::string("\x09\x00\x00\x00\x03\x01", 6),
                              std::string("\x05\x00\x00\x00\x63\x00\x00\x00\x00", 9)}) {
        // The explicit lengths 6 and 9 above keep the zero bytes, at which a string made from a
        // plain literal would end.
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path is copied with its closing zero, so it must be shorter than the fixed array.
        ASSERT_LT(Socket.size(), sizeof address.sun_path) << Socket;
        std::memcpy(address.sun_path, Socket.c_str(), Socket.size() + 1);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        // Without MSG_NOSIGNAL, sending to a connection the server has already closed would raise
        // SIGPIPE and end the test program.
        ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        close(fd);
    }

    EXPECT_TRUE(Api.WriteNumber(1, 6.5));
    ASSERT_TRUE(c.WaitFor([](auto &e) { return HasNumber(e, 0, 6.5); }));
    ASSERT_EQ(Client({"write", "Flow", "7.5"}), 0);
    ASSERT_TRUE(c.WaitFor([](auto &e) { return HasNumber(e, 0, 7.5); }));
    EXPECT_EQ(Server->Wait(0), -1); // still running
    // The server logs in its own time, possibly after these sockets are closed, so its error file
    // is polled for up to about 5 s.
    for (int i = 0; i < 500 && Slurp(Folder.File("server.err")).find("bad frame length") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(Slurp(Folder.File("server.err")).find("bad frame length"), std::string::npos);
}

TEST_F(TagServer, AlarmsReachOtherProcesses) {
    struct TSeen {
        std::mutex Mutex;
        std::condition_variable Cv;
        std::vector<int32_t> Tags;
    } seen;
    // The lambda captures nothing, so it converts to a plain function pointer; its state comes in
    // through the context pointer, and seen must outlive the registration.
    auto callback = [](void *context, void *, int32_t tag, double) {
        auto *s = static_cast<TSeen *>(context);
        std::lock_guard lock(s->Mutex);
        s->Tags.push_back(tag);
        s->Cv.notify_all();
    };
    int32_t reg = Api.KvRegisterAlarm(0, callback, &seen, nullptr, 0);
    ASSERT_GT(reg, 0);
    ASSERT_EQ(Client({"write", "Trip", "1"}), 0);
    std::unique_lock lock(seen.Mutex);
    ASSERT_TRUE(seen.Cv.wait_for(lock, std::chrono::seconds(5), [&] { return !seen.Tags.empty(); }));
    EXPECT_EQ(seen.Tags[0], 3);
    // An alarm still arriving needs this mutex, so it is not held during the removal.
    lock.unlock();
    EXPECT_EQ(Api.KvRemoveAlarm(reg), 1);
}

TEST_F(TagServer, AServerThatGoesAwayFailsCallsUntilItIsBack) {
    TCollector c;
    int32_t flow = 1;
    int32_t sub = Api.KvAsyncSelect(0, "", 4, TCollector::Callback, &c, 0, 1, &flow);
    ASSERT_GT(sub, 0);
    Server->Kill(SIGTERM);
    // SIGTERM ends the server in good order with exit code 0, unlike the SIGKILL in the next test.
    EXPECT_EQ(Server->Wait(), 0);
    EXPECT_NE(access(Socket.c_str(), F_OK), 0); // the socket file is removed

    // The loss shows at the next call at the latest; nothing hangs or crashes.
    Api.WriteNumber(1, 2);
    // The result of the write before is left open because the loss may not have been noticed by
    // then; this one has to fail.
    EXPECT_FALSE(Api.WriteNumber(1, 2));
    TCoreTagValue r{};
    r.id = 1;
    EXPECT_EQ(Api.KvRead(0, "", 1, &r), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Api.ConnectNet(), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot connect to"), std::string::npos);

    StartServer();
    // The connection of SetUp still counts, so one DisconnectNet must leave the link up, which the
    // write after it shows.
    ASSERT_EQ(Api.ConnectNet(), 1); // the link is back, with the subscription
    Api.DisconnectNet();            // the count is back to the one of SetUp
    EXPECT_TRUE(Api.WriteNumber(1, 3));
    EXPECT_EQ(Api.ReadNumber(1), 3);
    EXPECT_TRUE(c.WaitFor([](auto &e) { return HasNumber(e, 0, 3); }));
    EXPECT_EQ(Api.KvRemoveAsync(sub), 1); // before its collector goes
}

TEST_F(TagServer, SubscriptionsComeBackWhenTheServerDoes) {
    TCollector c;
    int32_t flow = 1;
    int32_t sub = Api.KvAsyncSelect(0, "", 4, TCollector::Callback, &c, 0, 1, &flow);
    ASSERT_GT(sub, 0);
    ASSERT_TRUE(c.WaitFor([](auto &e) { return HasNumber(e, 0, 1.5); }));
    // A killed server cannot remove its socket file, so the next one starts on a path that already
    // exists.
    Server->Kill(SIGKILL);
    Server->Wait();
    StartServer();
    // Nobody calls ConnectNet: the library finds the server again by itself and subscribes anew.
    ASSERT_TRUE(WaitUntilTrue([&] { return Client({"write", "Flow", "8.75"}) == 0; }));
    // The value was written by another process straight to the new server, so it can reach this
    // collector only through a renewed subscription.
    EXPECT_TRUE(c.WaitFor([](auto &e) { return HasNumber(e, 0, 8.75); }, 10000));
    EXPECT_TRUE(Api.WriteNumber(1, 2.25));
    EXPECT_TRUE(c.WaitFor([](auto &e) { return HasNumber(e, 0, 2.25); }));
    EXPECT_EQ(Api.KvRemoveAsync(sub), 1);
}

TEST_F(TagServer, AReplyTooLateRenewsTheLinkAndSubscriptionsGoOn) {
    TCollector c;
    int32_t flow = 1;
    int32_t sub = Api.KvAsyncSelect(0, "", 4, TCollector::Callback, &c, 0, 1, &flow);
    ASSERT_GT(sub, 0);
    ASSERT_TRUE(c.WaitFor([](auto &e) { return HasNumber(e, 0, 1.5); }));
    // A stopped process keeps its connections open, so nothing but the missing answer shows the
    // trouble.
    Server->Kill(SIGSTOP); // answers nothing for longer than a request may wait
    // False means that no answer came in time; whether the server still applies the 3 after it
    // resumes is not checked.
    EXPECT_FALSE(Api.WriteNumber(1, 3));
    Server->Kill(SIGCONT);
    ASSERT_EQ(Client({"write", "Flow", "4.5"}), 0);
    EXPECT_TRUE(c.WaitFor([](auto &e) { return HasNumber(e, 0, 4.5); }, 15000));
    // The link is renewed in the background, so a write may fail a few times before it goes
    // through.
    EXPECT_TRUE(WaitUntilTrue([&] { return Api.WriteNumber(1, 5); }));
    EXPECT_EQ(Api.KvRemoveAsync(sub), 1);
}

TEST_F(TagServer, ASubscriptionNamingOneTagOftenEndsQuicklyAndSigtermStaysEffective) {
    TCollector other;
    int32_t flow = 1;
    int32_t held = Api.KvAsyncSelect(0, "", 4, TCollector::Callback, &other, 0, 1, &flow);
    ASSERT_GT(held, 0);
    auto ignore = [](void *, int32_t, int32_t, const void *) {};
    // All 200,000 positions name tag 1, which the held subscription names too, so removing the big
    // one must leave the other entry of the same tag in place.
    std::vector<int32_t> many(200000, 1);
    int32_t big = Api.KvAsyncSelect(0, "", 4, ignore, nullptr, 0, static_cast<int32_t>(many.size()), many.data());
    ASSERT_GT(big, 0);
    EXPECT_EQ(Api.KvRemoveAsync(big), 1);
    // The link survived the removal: the next request is answered.
    EXPECT_TRUE(Api.WriteNumber(1, 5.5));
    EXPECT_TRUE(other.WaitFor([](auto &e) { return HasNumber(e, 0, 5.5); }));
    // One subscription past the bound is refused, and the link stays up.
    std::vector<int32_t> tooMany(300000, 2);
    // 200,000 positions were accepted above and 300,000 are not, so the bound lies between the
    // two.
    EXPECT_EQ(Api.KvAsyncSelect(0, "", 4, ignore, nullptr, 0, static_cast<int32_t>(tooMany.size()), tooMany.data()),
              -1);
    EXPECT_TRUE(Api.WriteNumber(1, 6.5));
    std::string out;
    EXPECT_EQ(Client({"read", "Flow"}, &out), 0);
    EXPECT_EQ(out, "Flow = 6.5\n");

    // A client that drops a big subscription by vanishing, then SIGTERM while that is taken apart.
    EXPECT_EQ(Api.KvRemoveAsync(held), 1);
    big = Api.KvAsyncSelect(0, "", 4, ignore, nullptr, 0, static_cast<int32_t>(many.size()), many.data());
    ASSERT_GT(big, 0);
    // The big subscription is not removed first, so the server has to clear it when the connection
    // closes.
    Api.DisconnectNet();
    // The connection is already given back, and TearDown must not do it a second time.
    Connected = false;
    Server->Kill(SIGTERM);
    EXPECT_EQ(Server->Wait(5000), 0);
}

TEST(TagServerStart, AMalformedTagFileStopsItWithTheLine) {
    TTempFolder folder;
    folder.Write("bad.csv", "name,type\nA,double\nB,double,x1\n");
    TChildProcess server({Bin + "/KvTagServer", "--socket", folder.File("s.sock"), "--tags", folder.File("bad.csv")},
                         folder.File("err"));
    // An unusable file is no usage error.
    EXPECT_EQ(server.Wait(), 1);
    EXPECT_NE(Slurp(folder.File("err")).find("bad.csv line 3: value \"x1\" is not a number"), std::string::npos)
        << Slurp(folder.File("err"));
    // The tag file is the same bad one, yet the exit code is 2: the missing socket path is found
    // before the file matters.
    TChildProcess noSocket({Bin + "/KvTagServer", "--tags", folder.File("bad.csv")}, folder.File("err2"));
    EXPECT_EQ(noSocket.Wait(), 2);
}

} // namespace

namespace {

// A raw client of the wire protocol: whole frames sent and taken, deliveries skipped.
class TWireClient {
public:
    // A failed connect is not reported here and its reason is dropped. With a negative descriptor
    // Send returns false, and poll ignores it, so Take runs out its five seconds.
    explicit TWireClient(const std::string &socket) {
        std::string error;
        FFd = ConnectUnixSocket(socket, error);
    }
    ~TWireClient() {
        if (FFd >= 0)
            close(FFd);
    }
    int Fd() const { return FFd; }
    // The whole frame goes out in one call, and a partial send counts as failure because the rest
    // is not sent later.
    bool Send(TWireWriter &frame) {
        const std::vector<unsigned char> &bytes = frame.Frame();
        return FFd >= 0 && ::send(FFd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // The next frame of the kind within five seconds; false when none came.
    bool Take(TWireKind wanted, std::vector<unsigned char> &payload) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            size_t consumed = 0;
            TWireKind kind;
            bool found = false;
            // Frames of other kinds are passed over and lost. The loop stops at the first wanted
            // one, so frames behind it stay in FIn for the next call.
            while (!found && TakeWireFrame(FIn, consumed, kind, payload))
                found = kind == wanted;
            // Removes what was consumed in one go, found or not; an incomplete frame stays at the
            // front until Drain brings the rest.
            FIn.erase(FIn.begin(), FIn.begin() + static_cast<std::ptrdiff_t>(consumed));
            if (found)
                return true;
            // Waiting in slices of 100 ms lets the loop look at its deadline again even when the
            // server stays silent.
            if (!Drain(100))
                return false;
        }
        return false;
    }
    // Reads what is there (waiting up to waitMs); false when the server closed.
    bool Drain(int waitMs, bool keep = true) {
        // A timeout also returns true, which means the link is not known to be closed, not that
        // data came.
        pollfd p{FFd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0)
            return true;
        unsigned char chunk[65536];
        ssize_t n = ::recv(FFd, chunk, sizeof chunk, 0);
        // Zero is an orderly close by the server and a negative result an error; either way
        // nothing more is read.
        if (n <= 0)
            return false;
        // With keep false the bytes are thrown away, so a subscriber that only has to empty its
        // socket does not grow in memory.
        if (keep)
            FIn.insert(FIn.end(), chunk, chunk + n);
        return true;
    }

private:
    int FFd = -1;
    // Bytes received but not yet taken; between calls of Take it starts at a frame boundary.
    std::vector<unsigned char> FIn;
};

} // namespace

// The times are printed, not checked. What fails the test is a catalog or a reply that does not
// come within the five seconds of Take.
TEST(TagServerLoad, ABystanderIsServedBeside200SubscribersOf10000Positions) {
    TTempFolder folder;
    std::string socket = folder.File("tags.sock");
    TChildProcess server({Bin + "/KvTagServer", "--socket", socket, "--tags", KV_DEMO_TAGS}, folder.File("err"),
                         folder.File("out"));
    ASSERT_TRUE(WaitForSocket(socket));
    int32_t tags = 0;
    {
        // The server sends the catalog unasked on connecting, and it begins with the number of
        // tags. The block closes this connection before the load starts.
        TWireClient probe(socket);
        std::vector<unsigned char> catalog;
        ASSERT_TRUE(probe.Take(TWireKind::Catalog, catalog));
        tags = TWireReader(catalog.data(), catalog.size()).Get<int32_t>();
    }
    ASSERT_GT(tags, 10);
    // Every subscriber names the plant's tags round and round, 10,000 positions, and reads
    // what it is sent.
    std::vector<std::unique_ptr<TWireClient>> subscribers;
    for (int s = 0; s < 200; ++s) {
        subscribers.push_back(std::make_unique<TWireClient>(socket));
        TWireWriter subscribe(TWireKind::Subscribe);
        subscribe.Put(int32_t{1});
        subscribe.Put(uint32_t{10000});
        // Ids start at 1, so with 30 tags i = 29 gives 30 and i = 30 gives 1 again. The number of
        // ids must match the count put before them.
        for (int32_t i = 0; i < 10000; ++i)
            subscribe.Put(1 + i % tags);
        ASSERT_TRUE(subscribers.back()->Send(subscribe));
    }
    std::atomic<bool> done{false};
    // One thread empties all 200 sockets without waiting on any, so they do not fill up while the
    // bystander is timed. Until it is joined the subscribers belong to this thread alone.
    std::thread readers([&] {
        while (!done)
            for (auto &s : subscribers)
                s->Drain(0, false);
    });
    std::vector<double> latencies;
    for (int round = 0; round < 10; ++round) {
        auto start = std::chrono::steady_clock::now();
        // A fresh connection each round, so the time covers connecting, the catalog and one read.
        TWireClient bystander(socket);
        std::vector<unsigned char> payload;
        ASSERT_TRUE(bystander.Take(TWireKind::Catalog, payload)) << "round " << round;
        TWireWriter read(TWireKind::Read);
        read.Put(uint32_t{3});
        for (int32_t id : {1, 2, 3})
            read.Put(id);
        ASSERT_TRUE(bystander.Send(read));
        ASSERT_TRUE(bystander.Take(TWireKind::Reply, payload)) << "round " << round;
        // The reply begins with the number of values, one for each of the three ids asked for.
        EXPECT_EQ(TWireReader(payload.data(), payload.size()).Get<uint32_t>(), 3u);
        latencies.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // The flag comes first, or join would wait forever; the thread must be finished before the
    // subscribers it uses are destroyed.
    done = true;
    readers.join();
    std::sort(latencies.begin(), latencies.end());
    std::string peak;
    // On Linux, VmHWM is the peak resident memory of a process. The server is still running here,
    // so its entry exists; if the line is not found, peak stays empty and only the times are
    // printed.
    std::ifstream status("/proc/" + std::to_string(server.Pid()) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            peak = line.substr(6);
    // With ten sorted times the median printed is the element at index 5, the upper of the two in
    // the middle.
    std::printf("bystander catalog and read beside 200 x 10,000 positions: median %.3f s, max %.3f s; server peak%s\n",
                latencies[latencies.size() / 2], latencies.back(), peak.c_str());
}
