// The stand-in data logger against clients that do not play along: column-list requests
// whose replies are never read, and connections that stay silent, while a bystander is served.
#include "outside/datalogger/DataLoggerServer.h"

#include "platform/net/Socket.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace {

std::string Message(size_t length) {
    std::string m(length, '\0');
    for (int i = 0; i < 4; ++i)
        m[size_t(i)] = char((length >> (8 * i)) & 255);
    return m;
}

std::string OpenRequest() {
    std::string r = Message(35);
    r[8] = 1;
    r[16] = 1;
    return r;
}

std::string ColumnListRequest(int table) {
    std::string r = Message(43);
    r[34] = 6;
    r[40] = char(table);
    return r;
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// One whole message (its length word first) within five seconds; empty when none came.
std::string ReadMessage(TSocket &s) {
    std::string m(4, '\0');
    size_t got = 0;
    auto need = [&](size_t n) {
        while (got < n) {
            long r = s.Receive(m.data() + got, n - got, 5000);
            if (r <= 0)
                return false;
            got += size_t(r);
        }
        return true;
    };
    if (!need(4))
        return {};
    size_t length = size_t(uint8_t(m[0])) | size_t(uint8_t(m[1])) << 8 | size_t(uint8_t(m[2])) << 16;
    m.resize(std::max<size_t>(length, 4));
    return need(m.size()) ? m : std::string();
}

// A bystander opens the link and lists the columns: both answered (keep-alives skipped).
bool BystanderServed(int port) {
    TSocket s = ConnectTcp("127.0.0.1", port);
    std::string open = OpenRequest(), columns = ColumnListRequest(1);
    if (!s.SendAll(open.data(), open.size()))
        return false;
    std::string reply;
    do
        reply = ReadMessage(s);
    while (reply.size() == 17);
    if (reply.size() != 33 || !s.SendAll(columns.data(), columns.size()))
        return false;
    do
        reply = ReadMessage(s);
    while (reply.size() == 17);
    return reply.size() > 46 && reply.compare(46, 4, "Temp") == 0;
}

std::vector<TLoggerTable> Tables() {
    return ParseLoggerCsv("#TABLE,Line1\nTemp:5,Count:3\n20.5,1\n");
}

} // namespace

TEST(DataLoggerServer, RepliesNobodyReadsDoNotPileUp) {
    TDataLoggerServer server(Tables());
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(BystanderServed(server.CommandPort()));
    long before = ResidentKiB();
    // 60,000 column lists asked for, none read: some 490 MiB of replies if all were made.
    TSocket greedy = ConnectTcp("127.0.0.1", server.CommandPort());
    std::string asks;
    for (int i = 0; i < 60000; ++i)
        asks += ColumnListRequest(1);
    size_t sent = 0;
    for (int tries = 0; tries < 200 && sent < asks.size(); ++tries) {
        ssize_t n = ::send(greedy.Fd(), asks.data() + sent, asks.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0)
            sent += size_t(n);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(BystanderServed(server.CommandPort()));
    long after = ResidentKiB();
    std::printf("60,000 unread column lists: resident %ld KiB before, %ld KiB after\n", before, after);
#if !defined(__SANITIZE_ADDRESS__)
    // Under the address sanitizer freed replies stay resident in its quarantine.
    EXPECT_LT(after - before, 64 * 1024);
#endif
    EXPECT_LE(server.Requests().size(), TDataLoggerServer::KeptRequests);
}

TEST(DataLoggerServer, SilentConnectionsAreClosed) {
    TDataLoggerServer server(Tables());
    server.IdleTimeoutMs = 500;
    // Keep-alives often enough that the bystander's link passes some to the data connection
    // it took, which the server then closes with the link.
    server.KeepAliveMs = 1;
    ASSERT_TRUE(server.Start());
    std::vector<TSocket> silent;
    for (int i = 0; i < 20; ++i)
        silent.push_back(ConnectTcp("127.0.0.1", server.DataPort()));
    EXPECT_TRUE(BystanderServed(server.CommandPort()));
    for (TSocket &s : silent) {
        char bytes[64];
        long r;
        while ((r = s.Receive(bytes, sizeof bytes, 5000)) > 0) {
        }
        EXPECT_EQ(r, 0); // closed by the server
    }
    EXPECT_TRUE(BystanderServed(server.CommandPort()));
}

TEST(DataLoggerServer, LinksAndDataConnectionsThatNeverPairAreBounded) {
    TDataLoggerServer server(Tables());
    ASSERT_TRUE(server.Start());
    auto settles = [&](auto condition) {
        for (int i = 0; i < 500 && !condition(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return condition();
    };
    // One connection opening its link ten thousand times holds one place.
    TSocket again = ConnectTcp("127.0.0.1", server.CommandPort());
    std::string opens;
    for (int i = 0; i < 10000; ++i)
        opens += OpenRequest();
    ASSERT_TRUE(again.SendAll(opens.data(), opens.size()));
    EXPECT_TRUE(settles([&] { return server.Requests().size() == TDataLoggerServer::KeptRequests; }));
    // Many links without a data connection, then many data connections without a link.
    std::vector<TSocket> links, streams;
    for (int i = 0; i < 150; ++i) {
        links.push_back(ConnectTcp("127.0.0.1", server.CommandPort()));
        std::string open = OpenRequest();
        ASSERT_TRUE(links.back().SendAll(open.data(), open.size()));
    }
    EXPECT_TRUE(settles([&] { return server.Unpaired() == TDataLoggerServer::MaxUnpaired; }));
    for (int i = 0; i < 300; ++i)
        streams.push_back(ConnectTcp("127.0.0.1", server.DataPort()));
    EXPECT_TRUE(settles([&] { return server.Unpaired() == TDataLoggerServer::MaxUnpaired; }))
        << "the waiting links took data connections, the rest wait bounded: " << server.Unpaired();
    EXPECT_LE(server.Unpaired(), TDataLoggerServer::MaxUnpaired);
    EXPECT_TRUE(BystanderServed(server.CommandPort()));
    // Whoever goes away leaves nothing behind.
    again.Close();
    links.clear();
    streams.clear();
    EXPECT_TRUE(settles([&] { return server.Unpaired() == 0; })) << server.Unpaired();
}
