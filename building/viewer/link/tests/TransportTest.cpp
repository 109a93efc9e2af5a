// The blocking routines over a socket pair, the message payload readers on damaged input,
// and the socket window's notifications.
#include "building/viewer/link/BaLink.h"
#include "building/viewer/link/BaMessages.h"
#include "building/viewer/link/RyxSock.h"
#include "building/viewer/link/SyncThread.h"
#include "GateTestSupport.h"
#include "shared/services/net/tests/LoopbackHttp.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// Two connected stream sockets: the tests hand A to the code under test and play the peer on B. A
// value of -1 marks an end that the pair no longer owns, and the destructor leaves it alone.
struct TPair {
    int A = -1, B = -1;
    TPair() {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        A = fds[0];
        B = fds[1];
    }
    ~TPair() {
        if (A >= 0)
            ::close(A);
        if (B >= 0)
            ::close(B);
    }
    // Writes in one call while nobody is reading yet, so the bytes have to fit into the socket's
    // buffer.
    void Send(const std::string &bytes) const {
        ASSERT_EQ(::write(B, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
};

// Builds a message whose prefix states total and whose rest is filled with 'x': Message(12) is 4
// prefix bytes and 8 fill bytes. The prefix is kept whole even for a total below 4.
std::string Message(int total) {
    std::string m;
    AppendBaInt32(m, total);
    m.resize(size_t(std::max(total, 4)), 'x');
    return m;
}

TEST(BaReceive, ReadsExactlyOneMessage) {
    // 4 is a bare prefix, 8 a short message, and 10000 is larger than the 4096-byte buffer, so it
    // takes several reads.
    struct {
        int Total;
    } cases[] = {{4}, {8}, {10000}};
    for (const auto &c : cases) {
        TPair pair;
        // Both messages are waiting before the first receive, so a read past the end of the first
        // would damage the second.
        pair.Send(Message(c.Total) + Message(8));
        EXPECT_EQ(BaReceive(pair.A, 5), Message(c.Total)) << c.Total;
        EXPECT_EQ(BaReceive(pair.A, 5), Message(8)) << "the next message stays whole";
    }
}

TEST(BaReceive, CarryKeepsWhatFollows) {
    TPair pair;
    // One whole message and the first 6 of the next one's 9 bytes. A single read may take in 18
    // bytes, of which 6 must remain in carry.
    pair.Send(Message(12) + Message(9).substr(0, 6));
    std::string carry;
    EXPECT_EQ(BaReceive(pair.A, 5, &carry), Message(12));
    EXPECT_EQ(carry, Message(9).substr(0, 6));
    // The last 3 bytes complete the message whose beginning is in carry, and carry ends up empty.
    pair.Send(Message(9).substr(6));
    EXPECT_EQ(BaReceive(pair.A, 5, &carry), Message(9));
    EXPECT_TRUE(carry.empty());
}

TEST(BaReceive, BadLengthsClosedPeersAndSilenceRaise) {
    // The prefixes are little-endian: 03 00 00 00 is 3, just under the minimum; four FF bytes are
    // -1; 7F in the highest byte gives 2130706432, far above the limit. The cut message promises
    // 20 bytes and delivers 10 before the peer closes. The empty entry sends nothing and leaves
    // the peer open, so only the timeout can end the call.
    struct {
        std::string Bytes;
        bool ClosePeer;
        const char *Error;
    } cases[] = {
        {Message(4).replace(0, 4, std::string("\x03\0\0\0", 4)), false, "Recv bad length 3"},
        {std::string("\xFF\xFF\xFF\xFF", 4), false, "Recv bad length -1"},
        {std::string("\x00\x00\x00\x7F", 4), false, "Recv bad length 2130706432"},
        {Message(20).substr(0, 10), true, "Recv error"},
        {"", false, "Recv timeout"},
    };
    for (const auto &c : cases) {
        TPair pair;
        if (!c.Bytes.empty())
            pair.Send(c.Bytes);
        if (c.ClosePeer) {
            ::close(pair.B);
            pair.B = -1;
        }
        try {
            // The silent case uses 0 seconds, which polls once and raises without slowing the
            // test; the others get 5 seconds but fail as soon as their bytes or the close are
            // seen.
            BaReceive(pair.A, c.Error == std::string("Recv timeout") ? 0 : 5);
            ADD_FAILURE() << c.Error;
        } catch (const std::exception &e) {
            // Only the beginning is compared, because "Recv error" is followed by an error number.
            EXPECT_EQ(std::string(e.what()).substr(0, std::strlen(c.Error)), c.Error);
        }
        // A timeout leaves the socket open, so in that case the pair keeps A and closes it itself.
        if (std::string(c.Error) != "Recv timeout")
            pair.A = -1; // closed by the routine
    }
}

// 200 bytes at 50 ms each take about 10 seconds, while the limit is 1 second. Each gap is far
// shorter than the limit, so a timeout that started anew with each byte would never fire; only one
// deadline for the whole message passes this test.
TEST(BaReceive, AMessageThatDripsEndsAtTheTimeout) {
    TPair pair;
    std::atomic<bool> stop{false};
    std::thread drip([&] {
        const std::string m = Message(200);
        for (size_t i = 0; i < m.size() && !stop; ++i) {
            if (::write(pair.B, m.data() + i, 1) != 1)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    EXPECT_THROW(BaReceive(pair.A, 1), EBaRecvTimeout);
    // Set before the join, so the writer leaves its loop at the next byte instead of sending the
    // rest.
    stop = true;
    drip.join();
}

TEST(BaLink, ARawServerThatNeverAnswersLeavesNoSocketOpen) {
    // A listening socket that never accepts: the kernel takes the connection, nobody answers.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    // The port in the address is 0, so the kernel picks a free one; getsockname below reads back
    // which.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&at), &size), 0);
    // Counts the entries of /proc/self/fd, so it needs Linux. The descriptor that the iteration
    // itself opens is part of both counts and cancels out.
    auto openDescriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator{});
    };
    TRyxSocket window;
    TBaLink link(TBaLink::TMode::Raw, "127.0.0.1", ntohs(at.sin_port));
    // Each request polls once for an answer and gives up, so the three attempts take no noticeable
    // time.
    link.ReceiveTimeoutSeconds = 0;
    // Taken after the listener, the window and the link exist, so that a difference can only come
    // from the requests.
    const auto before = openDescriptors();
    for (int i = 0; i < 3; ++i)
        EXPECT_THROW(link.Request(std::string(12, '\0'), window), EBaRecvTimeout);
    // Three failed requests would show up as up to three extra descriptors if the timeout path
    // left its connection open.
    EXPECT_EQ(openDescriptors(), before);
    ::close(listener);
}

TEST(BaLink, AnHttpRelayThatCutsItsReplyIsAnErrorWithTheCause) {
    TLoopbackHttp relay([](const THttpSeen &) {
        // The header promises 64 bytes, but only the first 20 are sent before the answer ends.
        return TLoopbackHttp::TAnswer{"HTTP/1.0 200 OK\r\nContent-Length: 64\r\n\r\n" + Message(64).substr(0, 20)};
    });
    TRyxSocket window;
    TBaLink link(TBaLink::TMode::Http, "127.0.0.1:" + std::to_string(relay.Port()));
    try {
        link.Request(Message(12), window);
        ADD_FAILURE() << "no error";
    } catch (const ERyxSocketException &e) {
        // The text has to name the address, the relay and both byte counts, so that a cut reply
        // can be told from a refused one.
        EXPECT_EQ(std::string(e.what()), "ERROR Status 0 (" + relay.Base() +
                                             "/ReVAdServer): the reply from 127.0.0.1:" + std::to_string(relay.Port()) +
                                             " was cut after 20 of 64 bytes");
    }
}

// The relay answers with the greeting in front of the reply, or with the bare reply.
TEST(BaLink, HttpRepliesWithAndWithoutTheGreeting) {
    // The frame carries "payload", and Request is expected to return just that, without the
    // frame's header or the greeting.
    const std::string reply = BaFrame(BaCode::PointChanges, "payload");
    for (const std::string &body : {BaGreeting(7) + reply, reply}) {
        // The answer function refers to body, which outlives the relay because both end with the
        // same pass of the loop.
        TLoopbackHttp relay([&](const THttpSeen &) {
            return TLoopbackHttp::TAnswer{"HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                          "\r\n\r\n" + body};
        });
        TRyxSocket window;
        TBaLink link(TBaLink::TMode::Http, "127.0.0.1:" + std::to_string(relay.Port()));
        // The body's size in the failure text shows which of the two variants went wrong.
        EXPECT_EQ(link.Request(Message(12), window), "payload") << body.size();
    }
    // A greeting with no reply behind it carries no answer: it is not read as one.
    const std::string greeting = BaGreeting(7);
    // The 12 bytes of the greeting are the whole body here, so the HTTP exchange itself succeeds
    // and the failure must come from reading the content.
    TLoopbackHttp relay([&](const THttpSeen &) {
        return TLoopbackHttp::TAnswer{"HTTP/1.0 200 OK\r\nContent-Length: 12\r\n\r\n" + greeting};
    });
    TRyxSocket window;
    TBaLink link(TBaLink::TMode::Http, "127.0.0.1:" + std::to_string(relay.Port()));
    EXPECT_THROW(link.Request(Message(12), window), EBaFormat);
}

// A BA server for one request: the greeting on connect, then the reply to the whole request.
class TOneRequestBaServer {
public:
    // Binds, listens and reads the port before the thread starts, so a client can connect as soon
    // as the constructor returns: the kernel queues the connection even before accept runs.
    explicit TOneRequestBaServer(std::string reply) : FReply(std::move(reply)) {
        FListener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof at;
        ::bind(FListener, reinterpret_cast<sockaddr *>(&at), sizeof at);
        ::listen(FListener, 1);
        ::getsockname(FListener, reinterpret_cast<sockaddr *>(&at), &len);
        Port = ntohs(at.sin_port);
        FThread = std::thread([this] {
            const int peer = ::accept(FListener, nullptr, nullptr);
            if (peer < 0)
                return;
            const std::string greeting = BaGreeting(7);
            // The reply is attempted only when the greeting went out whole; otherwise the
            // connection is simply closed.
            if (::write(peer, greeting.data(), greeting.size()) == ssize_t(greeting.size())) {
                try {
                    // Stored before the reply is written, so a test that holds the answer finds
                    // the request recorded.
                    Received = BaReceive(peer, 5);
                    ::write(peer, FReply.data(), FReply.size());
                } catch (const std::exception &) {
                    return; // the receive closed the socket
                }
            }
            ::close(peer);
        });
    }
    // The shutdown wakes an accept that is still waiting for a client, without which the join
    // could block forever. The listener is closed only after the thread has ended and no longer
    // uses it.
    ~TOneRequestBaServer() {
        ::shutdown(FListener, SHUT_RDWR);
        FThread.join();
        ::close(FListener);
    }
    int Port = 0;
    std::string Received;

private:
    std::string FReply;
    int FListener = -1;
    std::thread FThread;
};

// The same request reaches the BA server straight and through the suite's web server, and both
// roads give the same answer.
TEST(BaLink, TheWebServersRelayGivesTheAnswerOfTheDirectRoad) {
    std::string request = Message(16);
    // A new server for each mode, since one instance serves a single connection.
    for (const TBaLink::TMode mode : {TBaLink::TMode::Raw, TBaLink::TMode::Http}) {
        TOneRequestBaServer ba(BaFrame(BaCode::PointChanges, "payload"));
        TGateFixture gate;
        // The gate's relay is pointed at this test's server, whose port differs from run to run.
        gate.Config.BaHost = "127.0.0.1:" + std::to_string(ba.Port);
        ASSERT_TRUE(gate.Start());
        TRyxSocket window;
        const bool relayed = mode == TBaLink::TMode::Http;
        // The direct road takes the BA server's port from the third argument; the relayed road
        // names the gate's port inside the address string.
        TBaLink link(mode, relayed ? "127.0.0.1:" + std::to_string(gate.Port()) : std::string("127.0.0.1"), ba.Port);
        EXPECT_EQ(link.Request(request, window), "payload");
        gate.Stop();
        // Compared byte for byte, so a relay that adds, drops or rewrites part of the request
        // fails here even if the answer is right.
        EXPECT_EQ(ba.Received, request);
    }
}

// Binding a socket and closing it again yields a port on which nobody listens, so the connection
// is refused at once. 111 is ECONNREFUSED on Linux.
TEST(BaConnect, RefusedConnectionNamesHostAndPort) {
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof at;
    ::bind(probe, reinterpret_cast<sockaddr *>(&at), sizeof at);
    ::getsockname(probe, reinterpret_cast<sockaddr *>(&at), &len);
    int port = ntohs(at.sin_port);
    ::close(probe);
    try {
        BaConnect("127.0.0.1", port, "");
        FAIL();
    } catch (const ERyxSocketException &e) {
        EXPECT_EQ(std::string(e.what()), "Connect error host=127.0.0.1 port=" + std::to_string(port) + " error=111");
    }
    // Names under .invalid are reserved and never resolve, so this ends in the address lookup and
    // no connection is tried.
    EXPECT_THROW(BaConnect("no-such-host.invalid", 3999, ""), std::runtime_error);
}

TEST(SocketWindow, ReadAndCloseReachTheHandler) {
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does.
    // The instance is not deleted, and later tests in the same process find and reuse it.
    static int argc = 1;
    static char name[] = "tests", *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    TPair pair;
    TRyxSocket window;
    std::vector<int> events;
    int socket = pair.A;
    pair.A = -1; // the window owns it now
    window.Watch(socket, [&](TRyxSocket &, int event, int) {
        events.push_back(event);
        if (event == BaEventRead) {
            // The bytes must be taken out here: the window only peeks, and a socket with data left
            // in it would signal a read again and again.
            char buffer[16];
            ::recv(socket, buffer, sizeof buffer, 0);
        }
    });
    pair.Send("abc");
    // Notifications are delivered only while events are processed. The loop ends with the first
    // event or after 2000 rounds, at least 10 seconds, so a lost event fails the test instead of
    // hanging it.
    for (int i = 0; i < 2000 && events.empty(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(pair.B);
    pair.B = -1;
    // Closing B makes the stream end, which the window has to report as the second event.
    for (int i = 0; i < 2000 && events.size() < 2; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The exact list also shows that the three bytes caused one read and the close was reported
    // once.
    EXPECT_EQ(events, (std::vector<int>{BaEventRead, BaEventClose}));
    EXPECT_FALSE(window.Watched(socket));
    // The error appears in decimal and in hexadecimal, 10053 being 2745, and the event 32 appears
    // as 20.
    EXPECT_EQ(SocketErrorText(10053, 32), "DEBUG2016B err=10053 2745 event=20 ");
}

TEST(PointStates, EntriesPositionByLengthAndDamageRaises) {
    TPointInfo1 p;
    p.PointId = "A";
    p.RunState = 1;
    p.OnCaption = "入";
    TBaWriter w;
    // The number of entries comes first, then the entries themselves.
    w.WriteInt32(2);
    TBaWriter entry;
    WritePointState(entry, p);
    // The first entry carries two extra bytes that a newer server appended.
    std::string longer = entry.Bytes + "zz";
    int32_t length = int32_t(longer.size());
    // The entry starts with its own length, which counts these 4 bytes too. It is overwritten so
    // that it covers the two added bytes.
    std::memcpy(longer.data(), &length, 4);
    w.WriteRaw(longer);
    p.PointId = "B";
    WritePointState(w, p);
    std::vector<std::string> ids;
    // The callback reads only the fields it knows and leaves "zz" unread. Entry B is still found,
    // because the next position follows from the length and not from where the reader stopped.
    ForEachPointState(w.Bytes, [&](const std::string &id, TBaReader &r) {
        TPointInfo1 q;
        ReadPointStateFields(r, q);
        EXPECT_EQ(q.OnCaption, "入");
        ids.push_back(id);
    });
    EXPECT_EQ(ids, (std::vector<std::string>{"A", "B"}));
    // Three kinds of damage: the last entry is cut short by 3 bytes, a count of 2147483647 has no
    // entries behind it, and a single entry states a length of 2, less than its own length field.
    const std::string damaged[] = {
        w.Bytes.substr(0, w.Bytes.size() - 3),
        std::string("\xFF\xFF\xFF\x7F", 4),
        std::string("\x01\0\0\0\x02\0\0\0", 8),
    };
    for (const std::string &bytes : damaged)
        EXPECT_THROW(ForEachPointState(bytes,
                                       [](const std::string &, TBaReader &r) {
                                           TPointInfo1 q;
                                           ReadPointStateFields(r, q);
                                       }),
                     EBaFormat);
}

TEST(Replies, CountsBeyondTheBytesAreRefused) {
    std::string lying;
    // A count of one million with no bytes behind it. Each reader must raise the format error
    // rather than trust the count.
    AppendBaInt32(lying, 1000000);
    EXPECT_THROW(ReadPointList(lying), EBaFormat);
    EXPECT_THROW(ReadTotals(lying), EBaFormat);
    EXPECT_THROW(ReadControlInfo(lying), EBaFormat);
    EXPECT_THROW(ReadControlStatus(lying), EBaFormat);
    // The second half writes a status and reads it back. StateSetId is not set here and must come
    // back as -1; 9.5 has an exact binary form, so comparing for equality works.
    TControlStatus s;
    s.LeadingValues = {7};
    s.StateCount = 2;
    s.StateNames[1] = "強";
    s.AnalogUnit = "℃";
    s.PresetMax = 9.5;
    TBaWriter w;
    WriteControlStatus(w, s);
    TControlStatus back = ReadControlStatus(w.Bytes);
    EXPECT_EQ(back.LeadingValues, s.LeadingValues);
    EXPECT_EQ(back.StateNames[1], "強");
    EXPECT_EQ(back.PresetMax, 9.5);
    EXPECT_EQ(back.StateSetId, -1);
}

} // namespace

namespace {

// One HTTP/1.0 answer on a loopback port: the status line, then the bytes, then the close.
class TStreamServer {
public:
    // The thread gets its own copy of bytes, because the parameter is gone once the constructor
    // returns.
    explicit TStreamServer(std::string bytes) {
        FFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof at;
        ::bind(FFd, reinterpret_cast<sockaddr *>(&at), sizeof at);
        ::listen(FFd, 1);
        ::getsockname(FFd, reinterpret_cast<sockaddr *>(&at), &len);
        Port = ntohs(at.sin_port);
        FThread = std::thread([this, bytes] {
            int client = ::accept(FFd, nullptr, nullptr);
            if (client < 0)
                return;
            std::string request;
            char buffer[4096];
            // Reads up to the blank line that ends the request's headers, or until the client
            // closes, before it answers.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, size_t(n));
            }
            // No Content-Length is given, so the close of the connection is what marks the end of
            // the stream.
            std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n" + bytes;
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
        });
    }
    // The join waits for the one connection to be served, so a test has to connect before the
    // server goes out of scope.
    ~TStreamServer() {
        FThread.join();
        ::close(FFd);
    }
    int Port = 0;

private:
    int FFd = -1;
    std::thread FThread;
};

TEST(SyncThread, HeaderPhaseSkipsToTheFirstPointChangesThenPostsEachMessage) {
    static int argc = 1;
    static char name[] = "tests", *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    const std::string pushed = BaFrame(BaCode::PointChanges, "second");
    // The greeting and the GroupsEdited frame come before the first PointChanges and must be
    // skipped; that frame gives the snapshot, and the last one has to arrive as a push.
    TStreamServer server(BaGreeting(7) + BaFrame(BaCode::GroupsEdited) + BaFrame(BaCode::PointChanges, "snapshot") +
                         pushed);
    TRyxSocket window;
    std::vector<std::string> posted;
    bool ended = false;
    // Runs inside processEvents on the test's own thread, so posted and ended need no lock. A null
    // message marks the end of the stream.
    window.OnSyncMessage = [&](TRyxSocket &, std::unique_ptr<std::string> message) {
        if (message)
            posted.push_back(*message);
        else
            ended = true;
    };
    // Declared after window and therefore destroyed first, while the window it refers to still
    // exists.
    TSyncThread thread(window);
    EXPECT_EQ(thread.Subscribe("http://127.0.0.1:" + std::to_string(server.Port) + "/ReVAdSync",
                               BaFrame(BaCode::PointStates)),
              "snapshot");
    // Waits for the end rather than for the first message, so that surplus messages would be seen
    // as well.
    for (int i = 0; i < 2000 && !ended; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(ended) << "the end of the stream is posted";
    // Just the second frame, complete with its header; neither the snapshot nor the skipped
    // messages may be posted.
    EXPECT_EQ(posted, (std::vector<std::string>{pushed}));
}

// The push road through the suite's web server: the BA server's stream passes its relay whole.
TEST(SyncThread, ThroughTheWebServersRelayTheSnapshotAndEachPushArrive) {
    static int argc = 1;
    static char name[] = "tests", *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    const std::string pushed = BaFrame(BaCode::PointChanges, "second");
    // The greeting is left out here because the server sends its own on connect.
    TOneRequestBaServer ba(BaFrame(BaCode::GroupsEdited) + BaFrame(BaCode::PointChanges, "snapshot") + pushed);
    TGateFixture gate;
    gate.Config.BaHost = "127.0.0.1:" + std::to_string(ba.Port);
    ASSERT_TRUE(gate.Start());
    TRyxSocket window;
    std::vector<std::string> posted;
    bool ended = false;
    window.OnSyncMessage = [&](TRyxSocket &, std::unique_ptr<std::string> message) {
        if (message)
            posted.push_back(*message);
        else
            ended = true;
    };
    TSyncThread thread(window);
    const std::string subscription = BaFrame(BaCode::PointStates);
    // The request goes to the gate's port, so the snapshot can only have come through the relay.
    EXPECT_EQ(thread.Subscribe("http://127.0.0.1:" + std::to_string(gate.Port()) + "/ReVAdSync", subscription),
              "snapshot");
    for (int i = 0; i < 2000 && !ended; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(ended) << "the end of the stream is posted";
    EXPECT_EQ(posted, (std::vector<std::string>{pushed}));
    // The subscription frame must reach the BA server unchanged, without any of the HTTP request
    // around it.
    EXPECT_EQ(ba.Received, subscription);
    gate.Stop();
}

} // namespace
