// The one-shot exchanges, the streamed request thread and the raw response reader against
// loopback servers.
#include "shared/services/net/HttpSend.h"
#include "shared/services/net/InternetRequest.h"
#include "shared/services/net/TcpSocket.h"

#include "LoopbackHttp.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

// Runs the HTTP code against servers on the loopback address, in three groups: the one-shot
// exchanges, the streamed request with its reader callbacks, and the raw response reader with its
// chunk decoder. A test scripts the server's bytes through a handler or a list of pieces, makes
// the call, then compares the result, the error text and often the request the server saw. Output
// strings often start with old text, to show whether a call appends to them, empties them or
// leaves them alone. Cases that share a pattern stand in tables and get a fresh server per row.
TEST(InternetRequest, PostsFormBodiesAndReadsTheReply) {
    TLoopbackHttp server([](const THttpSeen &seen) { return TLoopbackHttp::Reply(200, "got " + seen.Body); });
    std::string out;
    EXPECT_EQ(GetDataFromInternet(server.Base() + "/dir/a b&c.txt?x=1", "k=v", 3, &out), 200);
    EXPECT_EQ(out, "got k=v");
    THttpSeen seen = server.Seen(1)[0];
    EXPECT_EQ(seen.Method, "POST");
    // The path as CrackUrl encodes it: the blank becomes "+", "&" becomes "%26", and the query is
    // left off.
    EXPECT_EQ(seen.Path, "/dir/a+b%26c.txt");
    EXPECT_NE(seen.Head.find("HTTP/1.0\r\n"), std::string::npos);
    EXPECT_NE(seen.Head.find("Content-type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    // Replies are appended, so without this the next one would land behind "got k=v".
    out.clear();
    EXPECT_EQ(HttpGetToStream(server.Base() + "/g", out), 200);
    EXPECT_EQ(server.Seen(2)[1].Method, "GET");
}

TEST(InternetRequest, TriesThreeTimesWhileNoStatusComes) {
    std::atomic<int> calls{0};
    TLoopbackHttp server([&](const THttpSeen &) {
        // The first two requests get no bytes at all, hence no status; only the third is answered,
        // which is the last of the three tries.
        if (++calls < 3)
            return TLoopbackHttp::TAnswer{"", true, true};
        return TLoopbackHttp::Reply(200, "third");
    });
    std::string out;
    EXPECT_EQ(GetDataFromInternet(server.Base() + "/x", nullptr, 0, &out), 200);
    EXPECT_EQ(out, "third");
    EXPECT_EQ(calls, 3);
    out.clear();
    EXPECT_EQ(GetDataFromInternet(server.Base() + "/404", nullptr, 0, &out), 200); // the handler now always answers
    // A 404 is a status all the same, so it is answered as such, and its body "no" must not reach
    // out.
    TLoopbackHttp missing([](const THttpSeen &) { return TLoopbackHttp::Reply(404, "no"); });
    out.clear();
    EXPECT_EQ(GetDataFromInternet(missing.Base() + "/x", nullptr, 0, &out), 404);
    EXPECT_TRUE(out.empty());
    // "bad" is no port number, so no request can be made and the answer is 0.
    EXPECT_EQ(GetDataFromInternet("http://127.0.0.1:bad/", nullptr, 0, &out), 0);
}

// A row holds the raw reply, the expected status, the text added to out and a part of why. The
// first declares 4 bytes and sends 5, so "whol" is taken. The second declares 9 and sends 4, so
// the answer is 0 and why counts "4 of 9". The fifth declares 2^63, one more than a signed 64-bit
// number holds, and why then names no total.
TEST(InternetRequest, ACutReplyIsNoReply) {
    struct {
        std::string Bytes;
        int Status;
        std::string Body, Why;
    } cases[] = {
        {"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nwhole", 200, "whol", ""},
        {"HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\nhalf", 0, "", "was cut after 4 of 9 bytes"},
        {"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nhalf\r\n", 0, "", "was cut after 4 bytes"},
        {"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nhalf\r\n0\r\n\r\n", 200, "half", ""},
        {"HTTP/1.0 200 OK\r\nContent-Length: 9223372036854775808\r\n\r\nabc", 0, "", "was cut after 3 bytes"},
        {"HTTP/1.0 404 Gone\r\n\r\n", 404, "", "status 404 from 127.0.0.1:"},
        {"garbage\r\n\r\n", 0, "", "no reply from 127.0.0.1:"},
    };
    for (const auto &c : cases) {
        TLoopbackHttp server([&](const THttpSeen &) { return TLoopbackHttp::TAnswer{c.Bytes}; });
        // The text already in out shows that a whole reply is added behind it and that a cut one
        // adds nothing.
        std::string out = "kept:", why;
        EXPECT_EQ(GetDataFromInternet(server.Base() + "/x", "q", 1, &out, &why), c.Status) << c.Bytes;
        EXPECT_EQ(out, "kept:" + c.Body) << c.Bytes;
        EXPECT_NE(why.find(c.Why), std::string::npos) << why;
        // An empty text is found in any string, so for the good rows only this check proves that
        // why stayed empty.
        EXPECT_EQ(c.Why.empty(), why.empty()) << why;
    }
    // The exchange with a web server service says the same cause.
    TLoopbackHttp cut([](const THttpSeen &) {
        // 8 of 99 bytes arrive. That is more than the 4 that HttpExchange drops, so the false
        // answer comes from the cut and not from a reply that is too short.
        return TLoopbackHttp::TAnswer{"HTTP/1.0 200 OK\r\nContent-Length: 99\r\n\r\nHEADrows"};
    });
    std::string data, why;
    // Starts at -1, so that the 0 expected below can only have been set by the call.
    int status = -1;
    EXPECT_FALSE(HttpExchange("VuRIZIRIZ", TSiteLocation(), data, "q", 1, cut.Base(), &status, &why));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(data.empty());
    EXPECT_NE(why.find("cut after 8 of 99 bytes"), std::string::npos) << why;
}

// A reply body is taken up to its bound, declared or not; one byte past it is refused whole.
TEST(InternetRequest, AReplyPastItsBoundIsRefusedNotGathered) {
    // Exactly as long as the bound of 10 passed below; with "x" added it is one byte too long. The
    // last row says so in its chunk size, "b", which is hex for 11.
    const std::string ten = "0123456789";
    struct {
        std::string Bytes;
        int Status;
        std::string Body;
    } cases[] = {
        {"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n" + ten, 200, ten},
        {"HTTP/1.0 200 OK\r\nContent-Length: 11\r\n\r\n" + ten + "x", 0, ""},
        {"HTTP/1.0 200 OK\r\n\r\n" + ten, 200, ten},
        {"HTTP/1.0 200 OK\r\n\r\n" + ten + "x", 0, ""},
        {"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nb\r\n" + ten + "x\r\n0\r\n\r\n", 0, ""},
    };
    for (const auto &c : cases) {
        TLoopbackHttp server([&](const THttpSeen &) { return TLoopbackHttp::TAnswer{c.Bytes}; });
        std::string out = "kept:", why;
        // The rows cover a declared length, a body ended by the close and a chunked one, as the
        // bound must hold however the length is told.
        EXPECT_EQ(GetDataFromInternet(server.Base() + "/x", "q", 1, &out, &why, 10), c.Status) << c.Bytes;
        EXPECT_EQ(out, "kept:" + c.Body) << c.Bytes;
        // A whole reply leaves why empty. A refused one names the server with its port and the
        // bound, not the size that was sent.
        EXPECT_EQ(why, c.Status == 200 ? "" : "the reply from 127.0.0.1:" + std::to_string(server.Port()) +
                                                 " is longer than 10 bytes")
            << c.Bytes;
    }
}

TEST(InternetRequest, ABoundedLoadTellsACutFromAStall) {
    const std::string head = "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n0123456789";
    // Both servers send 10 of the 100 declared bytes. One then closes; the other keeps the
    // connection open and silent, so only the wait of 300 ms ends that load.
    for (bool close : {true, false}) {
        TLoopbackHttp server([&](const THttpSeen &) { return TLoopbackHttp::TAnswer{head, close}; });
        // The old text must be gone after the failure, so a caller cannot take it for a loaded
        // body.
        std::string body = "old", why;
        EXPECT_FALSE(LoadUrlBounded(TSiteLocation(), server.Base() + "/def.txt", 1000, 300, body, why));
        EXPECT_TRUE(body.empty());
        // The close is reported with its byte counts, the stall with the time allowed: 300 ms is
        // written as 0.3 s.
        EXPECT_EQ(why,
                  server.Base() + "/def.txt" +
                      (close ? std::string(" was cut after 10 of 100 bytes") : " did not come whole within 0.3 s"));
    }
}

// Nobody listens at the port: the refusal is said, in the bounded load and the plain one alike.
TEST(InternetRequest, ARefusedConnectionIsSaidAsSuch) {
    // The port is one that was free when asked for, so the connection attempt is refused.
    const std::string server = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
    const std::string refused = "cannot connect to " + server + ": Connection refused";
    std::string body = "old", why;
    // With 30 seconds allowed, the failure must come from the refusal and not from the wait
    // running out.
    EXPECT_FALSE(LoadUrlBounded(TSiteLocation(), "http://" + server + "/def.txt", 1000, 30000, body, why));
    EXPECT_TRUE(body.empty());
    EXPECT_EQ(why, "http://" + server + "/def.txt: " + refused);
    std::string out;
    EXPECT_EQ(GetDataFromInternet("http://" + server + "/x", nullptr, 0, &out, &why), 0);
    // The plain call gives the cause alone, without the URL that LoadUrlBounded puts before it. It
    // also replaces the text left in why by the call before.
    EXPECT_EQ(why, refused);
}

// A web server named by its IPv6 address is reached there, its address in the request's Host.
TEST(InternetRequest, AServerAtAnIPv6AddressIsReached) {
    const int listener = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    // The port stays 0, so the system picks a free one at the bind; getsockname then reads which
    // one it was.
    sockaddr_in6 at{};
    at.sin6_family = AF_INET6;
    at.sin6_addr = in6addr_loopback;
    socklen_t size = sizeof at;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(listener, 2), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&at), &size), 0);
    const int port = ntohs(at.sin6_port);
    // Filled by the server thread and read by the test only after the join.
    std::string seen;
    std::thread server([&] {
        // A client that never comes must not hold the test.
        pollfd waiting{listener, POLLIN, 0};
        if (::poll(&waiting, 1, 10000) != 1)
            return;
        const int client = ::accept(listener, nullptr, nullptr);
        char buffer[4096];
        // Reads until the blank line that ends the request head, since a GET has no body to wait
        // for. A closed or failed connection gives n <= 0 and ends the loop too.
        for (long n; seen.find("\r\n\r\n") == std::string::npos && (n = ::recv(client, buffer, sizeof buffer, 0)) > 0;)
            seen.append(buffer, static_cast<size_t>(n));
        const std::string reply = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok";
        ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(client);
    });
    const std::string base = "http://[::1]:" + std::to_string(port) + "/";
    std::string host, why;
    int found = 0;
    ASSERT_TRUE(WebServerHostPort(base, TSiteLocation(), host, found));
    // The host keeps its brackets, so the address put together below is a valid URL again; without
    // them its colons would run into the port.
    EXPECT_EQ(host, "[::1]");
    EXPECT_EQ(found, port);
    std::string out;
    EXPECT_EQ(GetDataFromInternet("http://" + host + ":" + std::to_string(found) + "/x.kda", nullptr, 0, &out, &why),
              200)
        << why;
    // The join comes before seen is checked, as the thread writes to it until then.
    server.join();
    ::close(listener);
    EXPECT_EQ(out, "ok");
    EXPECT_NE(seen.find("\r\nHost: [::1]:" + std::to_string(port) + "\r\n"), std::string::npos) << seen;
}

TEST(InternetRequest, ExchangeDropsTheFirstFourBytes) {
    // The handler holds reply by reference, so a new value set between two exchanges is what the
    // server sends next.
    std::string reply = "HEAD";
    TLoopbackHttp server([&](const THttpSeen &) { return TLoopbackHttp::Reply(200, reply); });
    std::string data = "stale";
    int status = 0;
    // "HEAD" is exactly the 4 dropped bytes. Nothing is left, so the answer is false although the
    // status is 200, and "stale" must be gone from data.
    EXPECT_FALSE(HttpExchange("KvDATA000", TSiteLocation(), data, "q", 1, server.Base(), &status));
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(data.empty());
    reply = "HEADx"; // one byte past the four dropped
    EXPECT_TRUE(HttpExchange("KvDATA000", TSiteLocation(), data, "q", 1, server.Base()));
    EXPECT_EQ(data, "x");
    reply = "HEADpayload";
    EXPECT_TRUE(HttpExchange("KvDATA000", TSiteLocation(), data, "q", 1, server.Base()));
    EXPECT_EQ(data, "payload");
    // The path is passed without a slash and reaches the server with one. The third request
    // recorded has index 2.
    EXPECT_EQ(server.Seen(3)[2].Path, "/KvDATA000");
    // No host in the base address: the hosting page gives it.
    TSiteLocation page = [&] { return server.Base() + "/app/view.html"; };
    EXPECT_TRUE(HttpExchange("KvDATA000", page, data, "q", 1, ""));
    // Neither the base address nor a page gives a host here, so there is no server to ask.
    EXPECT_FALSE(HttpExchange("KvDATA000", TSiteLocation(), data, "q", 1, ""));
    // 70000 lies above 65535, the highest port.
    EXPECT_FALSE(HttpExchange("KvDATA000", TSiteLocation(), data, "q", 1, "http://127.0.0.1:70000/"));
}

TEST(InternetRequest, LoadsRelativeUrlsFromTheHostingPage) {
    TLoopbackHttp server([](const THttpSeen &seen) { return TLoopbackHttp::Reply(200, "body of " + seen.Path); });
    TSiteLocation page = [&] { return server.Base() + "/app/view.html"; };
    bool inBrowser = false;
    std::string full;
    // "view.html" is cut from the page address, and "data/x.csv" goes into the folder "/app/" that
    // remains.
    EXPECT_EQ(LoadUrlToStream(inBrowser, page, "data/x.csv", &full), "body of /app/data/x.csv");
    EXPECT_TRUE(inBrowser);
    EXPECT_EQ(full, server.Base() + "/app/data/x.csv");
    // This page address has no path, so ResolveAgainstPage must add the "/" between host and file.
    TSiteLocation root = [&] { return server.Base(); };
    EXPECT_EQ(LoadUrlToStream(inBrowser, root, "data/x.csv"), "body of /data/x.csv");
    // Without a site the address stays relative and cannot be fetched. inBrowser is still true
    // from the calls before, so the false below shows that it is set anew.
    EXPECT_EQ(LoadUrlToStream(inBrowser, TSiteLocation(), "data/x.csv"), "");
    EXPECT_FALSE(inBrowser);
}

namespace {

// Header: 4 bytes of length L then L bytes; packets: 4 bytes of length then that many.
class TTestSend : public ThttpSend {
public:
    // Stops here, while Packets, Lock and the overrides still exist. By the time a base class
    // destructor runs, the derived part is gone and a callback could no longer reach it.
    ~TTestSend() override { Stop(); }
    std::vector<std::string> Packets;
    std::atomic<int> Disconnects{0};
    std::mutex Lock;

protected:
    // Needs at least 4 bytes, which both readers check first. The copy avoids reading a number at
    // an unaligned address, and the byte order is the machine's own, as in Framed.
    static uint32_t Length(const std::string &s) {
        uint32_t n;
        std::memcpy(&n, s.data(), 4);
        return n;
    }
    // readLength tells how many bytes are still missing: 0 ends the header and -1 refuses it. For
    // Framed("head") an empty stream asks for 4, the 4 length bytes ask for 4 + 4 - 4 = 4 more,
    // and 8 bytes give 0.
    void HeaderReader(std::string &stream, int &readLength) override {
        if (stream.size() < 4)
            readLength = static_cast<int>(4 - stream.size());
        else if (Length(stream) > 1000)
            readLength = -1;
        else
            readLength = static_cast<int>(4 + Length(stream) - stream.size());
    }
    // Either asks for the missing bytes or stores the finished packet. For Framed("one") it asks
    // for 4, then for 4 + 3 - 4 = 3, and with 7 bytes present it keeps "one".
    void PacketReader(std::string &stream, int &readLength) override {
        if (stream.size() < 4) {
            readLength = static_cast<int>(4 - stream.size());
            return;
        }
        if (stream.size() < 4 + Length(stream)) {
            readLength = static_cast<int>(4 + Length(stream) - stream.size());
            return;
        }
        std::lock_guard<std::mutex> lock(Lock);
        Packets.push_back(stream.substr(4));
        // The whole stream is dropped, so bytes read beyond the requested length would be lost to
        // the next packet. The 4 set below asks for that packet's length.
        stream.clear();
        readLength = 4;
    }
    void OnDisconnected() override { ++Disconnects; }
};

// Puts the length in front in the byte order that Length reads back: "one" becomes 7 bytes, the
// number 3 and the three letters.
std::string Framed(const std::string &s) {
    uint32_t n = static_cast<uint32_t>(s.size());
    return std::string(reinterpret_cast<const char *>(&n), 4) + s;
}

} // namespace

TEST(HttpSend, ReadsTheHeaderThenStreamsPacketsUntilTheServerCloses) {
    TLoopbackHttp server([](const THttpSeen &) {
        // Header and first packet leave the server together, so the reader must stop after the 8
        // bytes of the header and leave "one" to PacketReader. The false keeps the connection open
        // for the later Push.
        return TLoopbackHttp::TAnswer{"HTTP/1.0 200 OK\r\n\r\n" + Framed("head") + Framed("one"), false};
    });
    TTestSend send;
    // A call that succeeds must clear the old error text.
    std::string error = "old", header;
    ASSERT_TRUE(send.DoRequst(server.Base() + "/CONNECT", "subscription", error, &header));
    EXPECT_EQ(error, "");
    // The header is handed over with its 4 length bytes, just as HeaderReader gathered it.
    EXPECT_EQ(header, Framed("head"));
    // Sent after DoRequst has returned, so "two" can only arrive through the running stream.
    server.Push(Framed("two"));
    server.CloseLast();
    // Waits at most 1000 times 5 ms, so a stream that fails to end makes the test fail after about
    // 5 seconds and not hang.
    for (int i = 0; i < 1000 && send.Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(send.Running());
    EXPECT_EQ(send.Packets, (std::vector<std::string>{"one", "two"}));
    // The close by the server must be reported once and not again.
    EXPECT_EQ(send.Disconnects, 1);
    EXPECT_EQ(server.Seen(1)[0].Body, "subscription");
    EXPECT_NE(server.Seen(1)[0].Head.find("User-Agent: Korvane/2"), std::string::npos);
}

TEST(HttpSend, StopsAStreamThatNeverEnds) {
    TLoopbackHttp server([](const THttpSeen &) {
        return TLoopbackHttp::TAnswer{"HTTP/1.0 200 OK\r\n\r\n" + Framed("h"), false};
    });
    // Held by pointer, so that the test chooses the moment of destruction.
    auto send = std::make_unique<TTestSend>();
    std::string error;
    ASSERT_TRUE(send->DoRequst(server.Base() + "/CONNECT", "x", error, nullptr));
    // Shows that the stream is still open, so the reset below has a live one to stop.
    EXPECT_TRUE(send->Running());
    send.reset(); // must return although the server keeps the stream open
}

TEST(HttpSend, FailsOnABadStatusOrHeader) {
    TLoopbackHttp notFound([](const THttpSeen &) { return TLoopbackHttp::Reply(404, Framed("h")); });
    TTestSend send;
    std::string error;
    EXPECT_FALSE(send.DoRequst(notFound.Base() + "/CONNECT", "x", error, nullptr));
    // The text names both the status and the address asked, so it makes sense without its context.
    EXPECT_EQ(error, "ERROR Status 404 (" + notFound.Base() + "/CONNECT)");
    // A refused request also counts as a disconnect, though no stream ever started.
    EXPECT_EQ(send.Disconnects, 1);
    // The four bytes give a length far above the 1000 that HeaderReader allows, so it sets -1 and
    // the request fails without waiting for the announced bytes.
    TLoopbackHttp lying(
        [](const THttpSeen &) { return TLoopbackHttp::TAnswer{"HTTP/1.0 200 OK\r\n\r\n\xff\xff\xff\x7f"}; });
    EXPECT_FALSE(send.DoRequst(lying.Base() + "/CONNECT", "x", error, nullptr));
    TLoopbackHttp truncated(
        [](const THttpSeen &) { return TLoopbackHttp::TAnswer{"HTTP/1.0 200 OK\r\n\r\n\x08\0\0\0abc"}; });
    EXPECT_FALSE(send.DoRequst(truncated.Base() + "/CONNECT", "x", error, nullptr));
    // Nobody listens at this port, so the failure comes before any status, and error must still
    // say something.
    EXPECT_FALSE(send.DoRequst("http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/", "x", error, nullptr));
    EXPECT_FALSE(error.empty());
}

TEST(HttpSend, DoPostTellsWhetherTheServerTookIt) {
    // Both servers reply with an empty body, so the result can only depend on the status.
    TLoopbackHttp ok([](const THttpSeen &) { return TLoopbackHttp::Reply(200, ""); });
    TLoopbackHttp refused([](const THttpSeen &) { return TLoopbackHttp::Reply(500, ""); });
    TTestSend send;
    std::string error;
    EXPECT_TRUE(send.DoPost(ok.Base() + "/KvWebRunWrite", "body", error));
    EXPECT_EQ(ok.Seen(1)[0].Body, "body");
    EXPECT_FALSE(send.DoPost(refused.Base() + "/KvWebRunWrite", "body", error));
    EXPECT_EQ(error, "ERROR Status 500 (" + refused.Base() + "/KvWebRunWrite)");
}

namespace {
// Sends the pieces to the first client, one after the other, then closes.
struct TPieceServer {
    // The handler keeps its own copies of pieces and close, as the parameters are gone when a
    // client connects. It also holds this, so the object must stay where it was built.
    explicit TPieceServer(std::vector<std::string> pieces, bool close = true) {
        Server.OnAccept = [this, pieces, close](TTcpServer::TClientId id) {
            for (const auto &p : pieces)
                Server.Send(id, p);
            // Without the close the client is left waiting on an open connection, which the
            // time-out test needs.
            if (close)
                Server.CloseAfterSend(id);
        };
        // The handler is set before this, so that no client can be accepted without it. Port 0
        // lets the system choose, and the tests read the choice from Port().
        Server.Listen("127.0.0.1", 0);
        Server.Start();
    }
    TTcpServer Server;
};
} // namespace

// The pieces are sent one by one, so a response may reach the reader in parts. The third row
// splits the size line "10", hex for 16, after the "1", and the decoder must wait for the line end
// before it takes the size.
TEST(TcpSocket, ReadsResponsesOfEveryBodyKind) {
    struct {
        std::vector<std::string> pieces;
        const char *body;
    } cases[] = {
        {{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", "hel", "lo"}, "hello"},
        {{"HTTP/1.1 200 OK\r\nContent-Length:   2\r\n\r\nabXYZ"}, "abXYZ"},
        {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "3\r\nab", "c\r\n", "1",
          "0\r\n0123456789abcdef\r\n0\r\n\r\n"},
         "abc0123456789abcdef"},
        {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nxyz\r\n0\r\n\r\n"}, "xyz"},
        {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nxyz\r\n0\r\n"}, "xyz"}, // size 0 ends it
        {{"HTTP/1.0 200 OK\r\n\r\nonly this"}, "only this"},
        {{"HTTP/1.0 204 OK\r\n\r\n"}, ""},
    };
    for (const auto &c : cases) {
        TPieceServer server(c.pieces);
        TTCPSock sock;
        sock.Connect("127.0.0.1", server.Server.Port());
        std::string header, body;
        sock.ReadRes(header, body);
        EXPECT_EQ(body, c.body) << c.pieces[0];
        // The header keeps its closing blank line, and no byte of the body stays behind it.
        EXPECT_EQ(header.substr(header.size() - 4), "\r\n\r\n");
    }
}

// "3\r\nabc\r" holds 7 bytes where 3 + 3 + 2 = 8 are needed, so more must come. In
// "3\r\nabcX\n0\r\n" the 8 bytes are there, but an "X" stands where the chunk's line end must
// begin, so the body is broken.
TEST(TcpSocket, ChunkedBodiesAreCompleteOnlyAtTheSizeZeroLine) {
    struct {
        const char *body;
        int state; // 1 complete, 0 more to come, -1 broken
        const char *decoded;
    } cases[] = {
        {"", 0, ""},
        {"3", 0, ""},
        {"3\r\nab", 0, ""},
        {"3\r\nabc\r", 0, ""}, // one byte short of the chunk's line end
        {"3\r\nabc\r\n", 0, "abc"},
        {"3\r\nabc\r\n0\r\n", 1, "abc"},
        {"3;ext=1\r\nabc\r\n0\r\n\r\n", 1, "abc"},
        {"3\r\nabcX\n0\r\n", -1, ""},
        {"g\r\n", -1, ""},
        {"3x\r\nabc\r\n", -1, ""},
    };
    for (const auto &c : cases) {
        std::string decoded;
        EXPECT_EQ(DecodeChunked(c.body, decoded), c.state) << c.body;
        // Only a complete body has a result to compare; for the other states the decoded column is
        // not checked.
        if (c.state == 1)
            EXPECT_EQ(decoded, c.decoded) << c.body;
    }
}

// In the third row "ab" fills the chunk of 2, and "cd" stands where its line end belongs. The
// length in the fifth is above the 1 GiB cap and is refused before any of the body is awaited. The
// last one closes before the blank line that ends a header.
TEST(TcpSocket, BrokenResponsesAreErrors) {
    for (std::vector<std::string> pieces : std::vector<std::vector<std::string>>{
             {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab"},                // closed mid-chunk
             {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n"},  // not a size
             {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabcd\r\n0\r\n\r\n"}, // chunk longer than said
             {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort"},
             {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999\r\n\r\n"},
             {"HTTP/1.1 200 OK\r\n"},
         }) {
        TPieceServer server(pieces);
        TTCPSock sock;
        sock.Connect("127.0.0.1", server.Server.Port());
        std::string header, body;
        EXPECT_THROW(sock.ReadRes(header, body), ETCPSockError) << pieces[0];
    }
    // Accepts the client, sends nothing and stays open, so only the reader's own time-out can end
    // the wait.
    TPieceServer silent({}, false);
    TTCPSock sock;
    // With the default of 30000 ms this one check would take half a minute.
    sock.ReadTimeoutMs = 100;
    sock.Connect("127.0.0.1", silent.Server.Port());
    std::string header, body;
    EXPECT_THROW(sock.ReadRes(header, body), ETCPSockError);
}

TEST(TcpSocket, ConnectErrorsNameTheirCause) {
    TTCPSock sock;
    try {
        // Names under ".invalid" are reserved and do not resolve, so the failure comes before any
        // connection is tried.
        sock.Connect("no-such-host.invalid", 80);
        FAIL();
    } catch (const ETCPSockError &e) {
        EXPECT_STREQ(e.what(), "getHost");
    }
    try {
        // The address resolves but nobody listens, which must give the other message, with the
        // host and without the port.
        sock.Connect("127.0.0.1", FreeLoopbackPort());
        FAIL();
    } catch (const ETCPSockError &e) {
        EXPECT_STREQ(e.what(), "Can not Connect 127.0.0.1");
    }
    TPieceServer server({"HTTP/1.0 200 OK\r\n\r\n"});
    // The same object connects after two failures, as Connect leaves it usable when it throws.
    sock.Connect("127.0.0.1", server.Server.Port());
    EXPECT_NO_THROW(sock.WriteStr("GET / HTTP/1.0\r\n\r\n"));
}

TEST(TcpSocket, ListeningSocketSaysWhenAConnectionWaits) {
    int port = FreeLoopbackPort();
    std::atomic<int> waiting{0};
    TTCPSock listener(port, [&] {
        ++waiting;
        // Taking the connection off the queue ends the signal; left there, it would make the
        // watcher call again and again for the same client.
        int fd = ::accept(listener.Handle(), nullptr, nullptr);
        if (fd >= 0)
            ::close(fd);
    });
    TTCPSock client;
    client.Connect("127.0.0.1", port);
    // Waits up to 400 times 5 ms, about 2 seconds, as the call comes from the watcher thread some
    // time after the connect.
    for (int i = 0; i < 400 && waiting == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(waiting, 1);
}
