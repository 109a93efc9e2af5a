// The blocking client against a loopback server that answers with prepared bytes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/net/TcpServer.h"
#include "sheet/report/client/ClientSocket.h"
#include "sheet/report/client/Registration.h"
#include "testing/TempFolder.h"

namespace {

std::string Int32(int32_t v) {
    return std::string(reinterpret_cast<const char *>(&v), 4);
}

// Answers every request with reply, then closes when asked.
class TReplyServer {
public:
    TReplyServer(std::string reply, bool close) {
        FServer.OnRead = [this, reply, close](TTcpServer::TClientId client, const char *, size_t) {
            FServer.Send(client, reply);
            if (close)
                FServer.CloseAfterSend(client);
        };
        EXPECT_TRUE(FServer.Listen("127.0.0.1", 0));
        FServer.Start();
    }
    int Port() const { return FServer.Port(); }

private:
    TTcpServer FServer;
};

// Answers one request with its reply in the given pieces, a pause between them so that the
// client meets each piece on its own, then closes.
class TPieceServer {
public:
    explicit TPieceServer(std::vector<std::string> pieces) {
        FListen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(FListen, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
        EXPECT_EQ(listen(FListen, 1), 0);
        socklen_t length = sizeof at;
        getsockname(FListen, reinterpret_cast<sockaddr *>(&at), &length);
        FPort = ntohs(at.sin_port);
        FThread = std::thread([this, pieces] {
            const int client = accept(FListen, nullptr, nullptr);
            if (client < 0)
                return;
            char request[64];
            if (recv(client, request, sizeof request, 0) > 0)
                for (const std::string &piece : pieces) {
                    send(client, piece.data(), piece.size(), MSG_NOSIGNAL);
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            close(client);
        });
    }
    ~TPieceServer() {
        shutdown(FListen, SHUT_RDWR); // a client that never came no longer holds the thread in accept
        FThread.join();
        close(FListen);
    }
    int Port() const { return FPort; }

private:
    int FListen = -1;
    int FPort = 0;
    std::thread FThread;
};

} // namespace

// The length and the body may come in any pieces: three bytes of the length, or a body short of
// its last byte, are waited on.
TEST(ClientSocket, AReplyInPiecesIsReadWhole) {
    struct TCase {
        const char *Name;
        std::vector<std::string> Pieces;
        std::string Expected;
    };
    const std::string negative = Int32(-5), body = Int32(10) + "abcdef";
    const TCase cases[] = {
        {"length split after its third byte", {negative.substr(0, 3), negative.substr(3) + "q"}, negative + "q"},
        {"last byte of the body alone", {body.substr(0, 9), body.substr(9)}, body},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPieceServer server(c.Pieces);
        TClientSocket socket;
        socket.Connect("127.0.0.1", server.Port());
        const auto reply = socket.SendRecv("ping", false);
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(*reply, c.Expected);
    }
}

TEST(ClientSocket, ReplyCarriesItsOwnLength) {
    struct TCase {
        const char *Name;
        std::string Reply;
        std::string Expected;
    };
    const std::string body = Int32(10) + "abcdef";
    // Longer than one piece, followed by bytes of no reply: the receive stops at the length.
    const std::string large = Int32(20000) + std::string(19996, 'l');
    const TCase cases[] = {
        {"whole reply", body, body},
        {"reply over several pieces", large + std::string(10000, 'n'), large},
        {"length of exactly 4 ends after the first piece", Int32(4) + "xy", Int32(4) + "xy"},
        {"length of 4 or less ends after the first piece, extra bytes kept", Int32(3) + "xyz", Int32(3) + "xyz"},
        {"negative length ends at once", Int32(-5) + "q", Int32(-5) + "q"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TReplyServer server(c.Reply, false);
        TClientSocket socket;
        socket.Connect("127.0.0.1", server.Port());
        const auto reply = socket.SendRecv("ping", true);
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(*reply, c.Expected);
    }
}

TEST(ClientSocket, FailuresRaiseTheirMessagesOrAnswerNothing) {
    TClientSocket socket;
    EXPECT_FALSE(socket.SendRecv("x", false).has_value());
    try {
        socket.SendRecv("x", true);
        FAIL();
    } catch (const TKTCPException &e) {
        EXPECT_STREQ(e.what(), "エラー メッセージ1");
    }
    // The peer closes before the length is complete, then before the body is.
    for (const auto &[reply, message] :
         {std::pair{std::string("ab"), "エラー メッセージ3"}, std::pair{Int32(100) + "short", "エラー メッセージ4"}}) {
        TReplyServer server(reply, true);
        TClientSocket client;
        client.Connect("127.0.0.1", server.Port());
        try {
            client.SendRecv("x", true);
            FAIL();
        } catch (const TKTCPException &e) {
            EXPECT_STREQ(e.what(), message);
        }
        EXPECT_FALSE(client.Connected());
        client.Close();
        client.Close(); // harmless twice
    }
    const int port = FreeLoopbackPort();
    try {
        socket.Connect("127.0.0.1", port);
        FAIL();
    } catch (const TKTCPException &e) {
        EXPECT_EQ(std::string(e.what()).rfind("connect \"127.0.0.1:" + std::to_string(port) + "\" error=", 0), 0u)
            << e.what();
    }
    try {
        socket.Connect("no-such-host.invalid", 80);
        FAIL();
    } catch (const TKTCPException &e) {
        EXPECT_STREQ(e.what(), "host unknown");
    }
}

TEST(ClientSocket, AServiceThatStopsAnsweringEndsTheWait) {
    // Accepts, answers part of the reply (or nothing) and stays silent without closing.
    for (const auto &[reply, message] : {std::pair{std::string(), "エラー メッセージ3"},
                                         std::pair{Int32(0x7fffffff) + "part", "エラー メッセージ4"}}) {
        TReplyServer server(reply, false);
        TClientSocket socket;
        socket.WaitMs = 200;
        socket.Connect("127.0.0.1", server.Port());
        try {
            socket.SendRecv("x", true);
            FAIL();
        } catch (const TKTCPException &e) {
            EXPECT_STREQ(e.what(), message);
        }
        EXPECT_FALSE(socket.Connected());
    }
    TReplyServer silent(std::string(5, 'a'), false);
    TClientSocket registration;
    registration.WaitMs = 200;
    registration.Connect("127.0.0.1", silent.Port());
    std::string got;
    EXPECT_FALSE(SendAndWaitAck(registration, "request", got));
    EXPECT_FALSE(registration.Connected());
}

TEST(ClientSocket, AcknowledgementNeedsEightBytes) {
    for (const auto &[reply, ok] : {std::pair{std::string(7, 'a'), false}, std::pair{std::string(8, 'a'), true},
                                    std::pair{std::string(20, 'b'), true}}) {
        TReplyServer server(reply, true);
        TClientSocket socket;
        socket.Connect("localhost", server.Port()); // a name, resolved to its first address
        std::string got;
        EXPECT_EQ(SendAndWaitAck(socket, "request", got), ok) << reply.size();
    }
}
