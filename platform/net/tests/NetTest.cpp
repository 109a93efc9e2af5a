// The socket layer against itself: an echo server with several clients at once, HTTP requests
// against a loopback server that answers canned replies, and a read ended from another thread.
#include "platform/net/HttpClient.h"
#include "platform/net/Socket.h"
#include "platform/net/TcpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// Answers every connection with a fixed reply once the request head (and its body) arrived.
class TCannedHttp {
public:
    // The handler is set before Start because the loop thread calls it. With close false the
    // connection stays open after the reply, so a client sees no end of stream.
    explicit TCannedHttp(std::string reply, bool close = true) : FReply(std::move(reply)) {
        FServer.OnRead = [this, close](TTcpServer::TClientId id, const char *p, size_t n) {
            // Collected per client, since one request may arrive over several reads and requests
            // of different clients may interleave.
            std::string &in = FIn[id];
            in.append(p, n);
            size_t end = in.find("\r\n\r\n");
            if (end == std::string::npos)
                return;
            size_t cl = in.find("Content-Length: ");
            // 16 is the length of the searched text, and stoul stops at the line break after the
            // digits. Without the field the body counts as empty.
            size_t body = cl == std::string::npos ? 0 : std::stoul(in.substr(cl + 16));
            // The 4 is the blank line's "\r\n\r\n": with end at 50 and a body of 3, the reply
            // waits for 57 bytes.
            if (in.size() < end + 4 + body)
                return;
            // Stored before the reply is queued, so a test that has received the reply finds its
            // request here.
            LastRequest = in;
            FServer.Send(id, FReply);
            if (close)
                FServer.CloseAfterSend(id);
        };
        EXPECT_TRUE(FServer.Listen("127.0.0.1", 0));
        FServer.Start();
    }
    int Port() const { return FServer.Port(); }
    std::string LastRequest;

private:
    std::string FReply;
    std::map<TTcpServer::TClientId, std::string> FIn;
    // Declared last and so destroyed first: its destructor stops the loop thread before the
    // strings and the map that the handler uses go away.
    TTcpServer FServer;
};

} // namespace

TEST(TcpServer, EchoesToManyClientsAtOnce) {
    TTcpServer server;
    // The bytes are copied into a string because p points into the loop's read buffer, which the
    // next read overwrites.
    server.OnRead = [&](TTcpServer::TClientId id, const char *p, size_t n) { server.Send(id, std::string(p, n)); };
    ASSERT_TRUE(server.Listen("127.0.0.1", 0));
    server.Start();
    std::vector<std::thread> clients;
    std::atomic<int> good{0};
    for (int c = 0; c < 8; ++c)
        clients.emplace_back([&, c] {
            TSocket s = ConnectTcp("127.0.0.1", server.Port());
            // Each client has its own letter and length, for instance 100002 times 'c' for the
            // third, so bytes lost or sent to the wrong client make the comparison fail.
            std::string text(100000 + c, char('a' + c)), back;
            if (!s.SendAll(text.data(), text.size()))
                return;
            char buf[8192];
            // An echo of this size comes back in pieces, so it is gathered until the length is
            // reached.
            while (back.size() < text.size()) {
                long n = s.Receive(buf, sizeof buf, 5000);
                if (n <= 0)
                    return;
                back.append(buf, static_cast<size_t>(n));
            }
            if (back == text)
                ++good;
        });
    for (auto &t : clients)
        t.join();
    // A client that fails returns without counting itself, so any failure leaves the sum below 8.
    EXPECT_EQ(good, 8);
}

TEST(TcpServer, ReportsCloseAndRefusesSendsToGoneClients) {
    TTcpServer server;
    // 0 can stand for "not closed yet" because the server's ids start at 1.
    std::atomic<TTcpServer::TClientId> closed{0};
    server.OnClose = [&](TTcpServer::TClientId id) { closed = id; };
    ASSERT_TRUE(server.Listen("127.0.0.1", 0));
    server.Start();
    {
        TSocket s = ConnectTcp("127.0.0.1", server.Port());
        ASSERT_TRUE(s.Valid());
    }
    // Waits up to 2.5 s for the loop thread to notice the close.
    for (int i = 0; i < 500 && closed == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(closed, 0);
    // The client is erased before OnClose runs, so no further wait is needed once closed is set.
    EXPECT_FALSE(server.Send(closed, "x"));
}

TEST(TcpServer, PausesAcceptingWhileNoDescriptorIsLeftAndResumes) {
    TTcpServer server;
    server.OnRead = [&](TTcpServer::TClientId id, const char *p, size_t n) { server.Send(id, std::string(p, n)); };
    ASSERT_TRUE(server.Listen("127.0.0.1", 0));
    server.Start();
    TSocket client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)); // made while descriptors are left
    ASSERT_TRUE(client.Valid());

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    // A low soft limit keeps the filling loop below short; a limit already under 512 is left as it
    // is.
    low.rlim_cur = std::min<rlim_t>(old.rlim_cur, 512);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> fillers;
    // Duplicates one descriptor until the process has none left. The check after it makes sure
    // that the limit ended the loop and not some other error.
    for (int fd; (fd = ::fcntl(client.Fd(), F_DUPFD_CLOEXEC, 0)) >= 0;)
        fillers.push_back(fd);
    ASSERT_EQ(errno, EMFILE);

    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(server.Port()));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel completes the connection without an accept, so this succeeds although the server
    // has no descriptor for it.
    ASSERT_EQ(::connect(client.Fd(), reinterpret_cast<sockaddr *>(&at), sizeof at), 0); // waits in the backlog
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    // With a retry every 250 ms the loop should try to accept only about four times in this
    // second.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ::getrusage(RUSAGE_SELF, &after);
    // User plus system time in milliseconds, taken for the whole process and so including the loop
    // thread; this one is asleep meanwhile.
    auto cpuMs = [](const rusage &u) {
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
    };
    // Freed before the expectations below. Closing these does not wake the loop; its next timed
    // retry accepts the waiting client.
    for (int fd : fillers)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &old);
    // An accept loop that retried at once would have used the whole second.
    std::printf("CPU without descriptors: %.1f ms in 1 s\n", cpuMs(after) - cpuMs(before));
    EXPECT_LT(cpuMs(after) - cpuMs(before), 300.0);

    // The echo shows that the connection left waiting in the backlog was accepted after all.
    ASSERT_TRUE(client.SendAll("ping", 4));
    char back[4] = {};
    EXPECT_EQ(client.Receive(back, sizeof back, 5000), 4);
    EXPECT_EQ(std::string(back, 4), "ping");
}

TEST(TcpServer, PausedClientsAreNotReadAndTheirCloseIsSeen) {
    TTcpServer server;
    std::atomic<size_t> received{0};
    std::atomic<bool> closed{false};
    std::atomic<TTcpServer::TClientId> first{0};
    server.OnAccept = [&](TTcpServer::TClientId id) {
        first = id;
        // Paused from within OnAccept, before the loop first polls the client, so not even the
        // first bytes are read.
        server.SetReading(id, false);
    };
    server.OnRead = [&](TTcpServer::TClientId, const char *, size_t n) { received += n; };
    server.OnClose = [&](TTcpServer::TClientId) { closed = true; };
    ASSERT_TRUE(server.Listen("127.0.0.1", 0));
    server.Start();
    {
        TSocket s = ConnectTcp("127.0.0.1", server.Port());
        ASSERT_TRUE(s.SendAll("abc", 3));
        // Time enough for a loop that ignored the pause to read the three bytes.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(received, 0u);
        EXPECT_EQ(server.PeerAddress(first), "127.0.0.1");
        // The bytes waited in the socket, so resuming delivers them without the client sending
        // again.
        server.SetReading(first, true);
        for (int i = 0; i < 500 && received < 3; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(received, 3u);
        // Paused again before the socket goes out of scope, so the close has to be noticed without
        // a read.
        server.SetReading(first, false);
    }
    for (int i = 0; i < 500 && !closed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(closed);
}

// A client that sends requests and never reads the replies: reading it stops once its replies
// pile up past the limit, and it is closed once it has been silent for the idle time; a
// bystander is answered throughout.
TEST(TcpServer, HoldsBackClientsThatDoNotReadAndClosesIdleOnes) {
    TTcpServer server;
    server.MaxQueued = 256 * 1024;
    server.IdleTimeoutMs = 1500;
    std::atomic<size_t> received{0};
    std::atomic<int> closed{0};
    server.OnRead = [&](TTcpServer::TClientId id, const char *p, size_t n) {
        received += n;
        // Every '?' asks for 64 bytes, so a full 64 KiB read of them queues 4 MiB of replies.
        for (size_t i = 0; i < n; ++i)
            if (p[i] == '?')
                server.Send(id, std::string(64, 'r'));
    };
    server.OnClose = [&](TTcpServer::TClientId) { ++closed; };
    ASSERT_TRUE(server.Listen("127.0.0.1", 0));
    server.Start();
    TSocket greedy = ConnectTcp("127.0.0.1", server.Port());
    ASSERT_TRUE(greedy.Valid());
    // Up to 1 GiB of replies asked for; the client stops being read long before.
    std::string asks(1024, '?');
    // MSG_DONTWAIT makes send fail once the socket buffers are full, which ends the loop; a
    // blocking send would hang the test, as the server has stopped reading.
    for (int i = 0; i < 16384 && ::send(greedy.Fd(), asks.data(), asks.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0; ++i) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LE(received, size_t{1} << 20);
    // At most one read's worth of replies past the limit.
    EXPECT_LE(server.Queued(1), server.MaxQueued + 64 * 64 * 1024);
    TSocket bystander = ConnectTcp("127.0.0.1", server.Port());
    ASSERT_TRUE(bystander.SendAll("?", 1));
    std::string reply(64, '\0');
    size_t got = 0;
    while (got < reply.size()) {
        long n = bystander.Receive(reply.data() + got, reply.size() - got, 5000);
        ASSERT_GT(n, 0);
        got += static_cast<size_t>(n);
    }
    EXPECT_EQ(reply, std::string(64, 'r'));
    // Neither sends nor takes a byte from now on: both are closed after the idle time.
    for (int i = 0; i < 1000 && closed < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(closed, 2);
}

TEST(Socket, ConnectFailsCleanly) {
    in_addr a{};
    EXPECT_TRUE(ParseDottedIPv4("127.0.0.1", a));
    EXPECT_FALSE(ParseDottedIPv4("localhost", a));
    // The .invalid domain is reserved and does not resolve, so the failure comes from the name
    // lookup.
    EXPECT_FALSE(ConnectTcp("no-such-host.invalid", 80).Valid());
    EXPECT_FALSE(ConnectTcp("127.0.0.1", 0).Valid());
    EXPECT_FALSE(ConnectTcp("127.0.0.1", 70000).Valid());
}

TEST(HttpRequest, PostsAndReadsStatusHeadersAndBody) {
    TCannedHttp server("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhelloEXTRA");
    THttpRequest request;
    ASSERT_TRUE(request.Send("127.0.0.1", server.Port(), "POST", "/a%20b", "X-Test: 1\r\n", "k=v", 3, 5000));
    EXPECT_EQ(request.Status(), 200);
    // Asked for in lower case although the reply spells it otherwise: header names match in any
    // case.
    EXPECT_EQ(request.Header("content-type"), "text/plain");
    EXPECT_EQ(request.ContentLength(), 5);
    std::string body;
    char buf[3];
    size_t n;
    // The buffer is smaller than the body, so the content length has to hold across several reads.
    while ((n = request.Read(buf, sizeof buf)) > 0)
        body.append(buf, n);
    EXPECT_EQ(body, "hello"); // bytes past the content length are not body
    // The first 25 characters reach just into the Host header and show that the path goes out as
    // given, its %20 not encoded a second time.
    EXPECT_EQ(server.LastRequest.substr(0, 25), "POST /a%20b HTTP/1.0\r\nHos");
    EXPECT_NE(server.LastRequest.find("X-Test: 1\r\nContent-Length: 3\r\n\r\nk=v"), std::string::npos);
}

TEST(HttpRequest, DecodesChunkedBodies) {
    struct {
        const char *Reply;
        std::string Body;
        bool Whole;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n10;x=1\r\n0123456789abcdef\r\n0\r\n\r\n",
         "abc0123456789abcdef", true},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc", "abc", false},     // ends mid-stream
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabcd\r\n", "ab", false}, // chunk longer than said
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n", "", false}, // not a size
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n", "abc", true},   // no trailer
    };
    // Chunk sizes are hexadecimal: in the first row "10" means 16 bytes and the ";x=1" after it is
    // ignored, giving 3 + 16 = 19 bytes of body. The 5-byte buffer makes that chunk span several
    // reads.
    for (const auto &c : cases) {
        TCannedHttp server(c.Reply);
        THttpRequest request;
        ASSERT_TRUE(request.Send("127.0.0.1", server.Port(), "GET", "/", "", nullptr, 0, 5000));
        std::string body;
        char buf[5];
        size_t n;
        while ((n = request.Read(buf, sizeof buf)) > 0)
            body.append(buf, n);
        EXPECT_EQ(body, c.Body) << c.Reply;
        // Asked after Read has returned 0, which by itself does not tell a finished body from a
        // broken one.
        EXPECT_EQ(request.BodyWhole(), c.Whole) << c.Reply;
    }
}

TEST(HttpRequest, SaysWhetherAPlainBodyCameWhole) {
    struct {
        std::string Reply;
        bool Close;
        std::string Body;
        bool Whole;
    } cases[] = {
        {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", true, "hello", true},
        {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA", true, "hello", true},
        {"HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\nhello", true, "hello", false},  // the server hung up early
        {"HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\nhello", false, "hello", false}, // the rest never came
        {"HTTP/1.0 200 OK\r\nContent-Length: 9223372036854775808\r\n\r\nhello", true, "hello", false}, // unmeetable
        {"HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\nhello", true, "hello", false},
        {"HTTP/1.0 200 OK\r\n\r\nhello", true, "hello", true},
        {"HTTP/1.0 200 OK\r\n\r\nhello", false, "hello", false}, // no length, and no end but the time-out
    };
    for (const auto &c : cases) {
        TCannedHttp server(c.Reply, c.Close);
        THttpRequest request;
        // The short time-out matters for the rows whose server stays open, where nothing else ends
        // the read.
        ASSERT_TRUE(request.Send("127.0.0.1", server.Port(), "GET", "/", "", nullptr, 0, 200));
        std::string body;
        char buf[4];
        size_t n;
        while ((n = request.Read(buf, sizeof buf)) > 0)
            body.append(buf, n);
        EXPECT_EQ(body, c.Body) << c.Reply;
        EXPECT_EQ(request.BodyWhole(), c.Whole) << c.Reply << " close " << c.Close;
    }
}

TEST(HttpRequest, RejectsWhatIsNotAnHttpReply) {
    // The status must have three digits and be at least 100, which rules out 2000, 20 and 099; the
    // third reply lacks the blank line that ends the headers.
    for (const char *reply : {"garbage\r\n\r\n", "HTTP/1.0 2000 OK\r\n\r\n", "HTTP/1.0 200 OK\r\n", "",
                              "HTTQ/1.0 200 OK\r\n\r\n", "HTTP/1.0 099 Low\r\n\r\n", "HTTP/1.0 20 OK\r\n\r\n"}) {
        TCannedHttp server(reply);
        THttpRequest request;
        EXPECT_FALSE(request.Send("127.0.0.1", server.Port(), "GET", "/", "", nullptr, 0, 5000)) << reply;
        // A refused reply leaves no status behind, even where its first line was well formed.
        EXPECT_EQ(request.Status(), 0);
    }
}

TEST(HttpRequest, AbortEndsABlockedRead) {
    TCannedHttp server("HTTP/1.0 200 OK\r\n\r\nstart", false); // never closes
    THttpRequest request;
    ASSERT_TRUE(request.Send("127.0.0.1", server.Port(), "GET", "/", "", nullptr, 0));
    char buf[16];
    EXPECT_EQ(request.Read(buf, sizeof buf), 5u);
    // The delay gives the main thread time to block in the second Read, which nothing but Abort
    // would end with this server.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        request.Abort();
    });
    EXPECT_EQ(request.Read(buf, sizeof buf), 0u);
    // Joined before request goes out of scope, as the thread refers to it, and because destroying
    // a joinable std::thread ends the program.
    stopper.join();
}

TEST(HttpRequest, ANegativeContentLengthIsNoLength) {
    TCannedHttp server("HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\nhello");
    THttpRequest request;
    ASSERT_TRUE(request.Send("127.0.0.1", server.Port(), "GET", "/", "", nullptr, 0, 5000));
    // -1 stands for no usable length, so the -5 is not passed on to the caller.
    EXPECT_EQ(request.ContentLength(), -1);
    std::string body;
    char buf[8];
    size_t n;
    while ((n = request.Read(buf, sizeof buf)) > 0)
        body.append(buf, n);
    EXPECT_EQ(body, "hello") << "the body runs to the close";
}
