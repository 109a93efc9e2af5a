// The stand-in video service against clients that do not play along: many downloads of a
// large clip that nobody reads, a header that never ends, one that trickles, and silent
// connections, each while a bystander fetches a clip.
#include "outside/videoserver/VideoServer.h"

#include "platform/net/Socket.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

std::string ClipRequest(const std::string &camera) {
    std::string r = std::string("KV\0\0", 4);
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            r += char((v >> (8 * i)) & 255);
    };
    put32(uint32_t(24 + camera.size()));
    put32(uint32_t(camera.size()));
    r += camera;
    double start = 46000.5;
    r.append(reinterpret_cast<const char *>(&start), 8);
    put32(60);
    return r;
}

std::string Post(const std::string &body) {
    return "POST /KvSVmsServer HTTP/1.0\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Everything until the server closes (5 s of silence ends it too).
std::string ReadAll(TSocket &s) {
    std::string out;
    char chunk[65536];
    long n;
    while ((n = s.Receive(chunk, sizeof chunk, 5000)) > 0)
        out.append(chunk, size_t(n));
    return out;
}

class VideoServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(Temp.File("clips"));
        Small = std::string("\0\0\0\x18"
                            "ftypmp42",
                            12) +
                std::string(20000, 'v');
        Temp.Write("clips/CAM1.mp4", Small);
    }
    // The bystander's clip over TCP: the 8-byte head, then the whole clip.
    bool BystanderServed(int port) {
        TSocket s = ConnectTcp("127.0.0.1", port);
        std::string request = ClipRequest("CAM1");
        if (!s.SendAll(request.data(), request.size()))
            return false;
        std::string reply = ReadAll(s);
        return reply.size() == 8 + Small.size() && reply.compare(8, std::string::npos, Small) == 0;
    }
    TTempFolder Temp;
    std::string Small;
};

TEST_F(VideoServerTest, ClipsLeaveFromTheFileWhetherReadOrNot) {
    std::string big(50u << 20, '\0');
    for (size_t i = 0; i < big.size(); i += 4096)
        big[i] = char(i / 4096);
    Temp.Write("clips/BIG.mp4", big);
    TVideoServer server(Temp.File("clips"));
    ASSERT_TRUE(server.Start(0));
    ASSERT_TRUE(BystanderServed(server.Port()));
    long before = ResidentKiB();
    // Twenty downloads of 50 MB that nobody reads: a gigabyte if each clip sat in memory.
    std::vector<TSocket> stalled;
    std::string request = ClipRequest("BIG");
    for (int i = 0; i < 20; ++i) {
        stalled.push_back(ConnectTcp("127.0.0.1", server.Port()));
        ASSERT_TRUE(stalled.back().SendAll(request.data(), request.size()));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(BystanderServed(server.Port()));
    long after = ResidentKiB();
    std::printf("20 unread 50 MB clips: resident %ld KiB before, %ld KiB after\n", before, after);
    EXPECT_LT(after - before, 100 * 1024);
    // One of them read to the end gets the whole clip, over HTTP as well.
    std::string whole = ReadAll(stalled.front());
    ASSERT_EQ(whole.size(), 8 + big.size());
    EXPECT_TRUE(whole.compare(8, std::string::npos, big) == 0);
    TSocket http = ConnectTcp("127.0.0.1", server.Port());
    std::string post = Post(request);
    ASSERT_TRUE(http.SendAll(post.data(), post.size()));
    std::string reply = ReadAll(http);
    std::string head = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                       std::to_string(8 + big.size()) + "\r\n\r\n";
    ASSERT_EQ(reply.size(), head.size() + 8 + big.size());
    EXPECT_EQ(reply.substr(0, head.size()), head);
}

TEST_F(VideoServerTest, RequestsMustComeWholeWithinTheirLimits) {
    TVideoServer server(Temp.File("clips"));
    server.RequestTimeoutMs = 1000;
    server.IdleTimeoutMs = 2000;
    ASSERT_TRUE(server.Start(0));
    // A header that never ends: refused once it passes the limit, not buffered to the end.
    TSocket endless = ConnectTcp("127.0.0.1", server.Port());
    std::string line = "POST /KvSVmsServer HTTP/1.0\r\n";
    std::string filler = "X-Pad: " + std::string(1000, 'p') + "\r\n";
    std::string all = line;
    while (all.size() < (16u << 20))
        all += filler;
    size_t sent = 0;
    for (int tries = 0; tries < 400 && sent < all.size(); ++tries) {
        ssize_t n = ::send(endless.Fd(), all.data() + sent, all.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n <= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        else
            sent += size_t(n);
    }
    EXPECT_LT(sent, all.size());
    EXPECT_TRUE(BystanderServed(server.Port()));
    // A header that trickles, a byte at a time, and a connection that says nothing at all.
    TSocket trickle = ConnectTcp("127.0.0.1", server.Port());
    TSocket silent = ConnectTcp("127.0.0.1", server.Port());
    bool closed = false;
    for (int i = 0; i < 100 && !closed; ++i) {
        closed = !trickle.SendAll("P", 1);
        char c;
        closed = closed || trickle.Receive(&c, 1, 50) == 0;
        if (i % 10 == 0) {
            EXPECT_TRUE(BystanderServed(server.Port()));
        }
    }
    EXPECT_TRUE(closed);
    char c;
    EXPECT_EQ(silent.Receive(&c, 1, 5000), 0);
    EXPECT_TRUE(BystanderServed(server.Port()));
}

TEST_F(VideoServerTest, ABadContentLengthIsRefused) {
    TVideoServer server(Temp.File("clips"));
    ASSERT_TRUE(server.Start(0));
    for (const char *fields : {"Content-Length: -5\r\n", "Content-Length: abc\r\n",
                               "Content-Length: 5\r\nContent-Length: 500000\r\n"}) {
        TSocket s = ConnectTcp("127.0.0.1", server.Port());
        const std::string request = std::string("POST /KvSVmsServer HTTP/1.0\r\n") + fields + "\r\nhello";
        ASSERT_TRUE(s.SendAll(request.data(), request.size()));
        EXPECT_EQ(ReadAll(s), "HTTP/1.0 400 Bad Request\r\nContent-Length: 0\r\n\r\n") << fields;
    }
    EXPECT_TRUE(BystanderServed(server.Port()));
}

} // namespace
