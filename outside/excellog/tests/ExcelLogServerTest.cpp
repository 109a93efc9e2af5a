// The registration service stand-in: requests streamed to the spool and numbered on after a
// restart without replacing a file, the bounds on connections, bytes in progress and silent
// peers, and the program killed in the middle of a request.
#include "outside/excellog/ExcelLogServer.h"
#include "platform/net/Socket.h"
#include "platform/system/Process.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

namespace {

// A registration request of the given total length (at least 26 bytes) and record count.
std::string Request(int32_t length, int32_t count, char fill) {
    std::string bytes = "0000";
    for (int32_t value : {length, 2000, count})
        bytes.append(reinterpret_cast<const char *>(&value), 4);
    bytes.resize(static_cast<size_t>(length), fill);
    return bytes;
}

std::string Acknowledgement(int32_t count) {
    int32_t reply[2] = {8, count};
    return std::string(reinterpret_cast<const char *>(reply), 8);
}

// Sends the bytes from the loopback address and reads what comes back until the close.
std::string Exchange(int port, const std::string &bytes, const char *from = "127.0.0.1") {
    TSocket s(ConnectFromLoopback(from, port));
    std::string reply;
    if (!s.SendAll(bytes.data(), bytes.size()))
        return reply;
    char chunk[64];
    long n;
    while ((n = s.Receive(chunk, sizeof chunk, 10000)) > 0)
        reply.append(chunk, static_cast<size_t>(n));
    return reply;
}

std::set<std::string> Names(const std::string &folder) {
    std::set<std::string> names;
    for (const auto &item : std::filesystem::directory_iterator(folder))
        names.insert(item.path().filename().string());
    return names;
}

// True once the test holds (at most 30 s of looks).
template <typename T> bool Eventually(T test) {
    for (int i = 0; i < 3000 && !test(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return test();
}

} // namespace

TEST(ExcelLogServer, NumbersOnAfterTheSpoolAndNeverReplacesAFile) {
    TTempFolder temp;
    std::filesystem::create_directories(temp.File("spool"));
    temp.Write("spool/request-7.bin", "kept by an earlier run");
    temp.Write("spool/request-x.bin", "not a number");
    temp.Write("spool/notes.txt", "beside the spool");
    const std::string a = Request(40, 1, 'a'), b = Request(3 << 20, 2, 'b'), c = Request(26, 3, 'c');
    {
        TExcelLogServer server(temp.File("spool"));
        ASSERT_TRUE(server.Listen("127.0.0.1", 0));
        server.Start();
        EXPECT_EQ(Exchange(server.Port(), a), Acknowledgement(1));
        EXPECT_EQ(Exchange(server.Port(), b), Acknowledgement(2));
        EXPECT_EQ(server.Requests(), (std::vector<std::string>{a, b}));
    }
    // A restart goes on after the highest number; a file that appears meanwhile is passed by.
    TExcelLogServer server(temp.File("spool"));
    ASSERT_TRUE(server.Listen("127.0.0.1", 0));
    server.Start();
    temp.Write("spool/request-10.bin", "put there by another");
    EXPECT_EQ(Exchange(server.Port(), c), Acknowledgement(3));
    EXPECT_EQ(temp.Read("spool/request-7.bin"), "kept by an earlier run");
    EXPECT_EQ(temp.Read("spool/request-8.bin"), a);
    EXPECT_EQ(temp.Read("spool/request-9.bin"), b);
    EXPECT_EQ(temp.Read("spool/request-10.bin"), "put there by another");
    EXPECT_EQ(temp.Read("spool/request-11.bin"), c);
    EXPECT_EQ(Names(temp.File("spool")),
              (std::set<std::string>{"notes.txt", "request-10.bin", "request-11.bin", "request-7.bin", "request-8.bin",
                                     "request-9.bin", "request-x.bin"}));
    EXPECT_TRUE(server.Refusals().empty());
}

// Unfinished requests take no more than the bytes allowed in progress, connections past the
// limit are closed at once, and the service goes on once they are gone.
TEST(ExcelLogServer, BoundsConnectionsAndBytesInProgress) {
    TTempFolder temp;
    std::filesystem::create_directories(temp.File("spool"));
    TExcelLogServer server(temp.File("spool"));
    server.MaxConnections = 6;
    server.MaxPendingBytes = 3u << 20;
    ASSERT_TRUE(server.Listen("127.0.0.1", 0));
    server.Start();
    std::vector<TSocket> unfinished;
    const std::string announced = Request(1 << 20, 1, 'u').substr(0, 4096);
    // Each from an address of its own, so that only the limit of them all counts.
    for (int i = 0; i < 3; ++i) {
        unfinished.emplace_back(ConnectFromLoopback(("127.0.0." + std::to_string(i + 2)).c_str(), server.Port()));
        ASSERT_TRUE(unfinished.back().SendAll(announced.data(), announced.size()));
    }
    ASSERT_TRUE(Eventually([&] { return server.PendingBytes() == 3u << 20; }));
    EXPECT_EQ(Exchange(server.Port(), Request(1 << 20, 1, 'v')), "") << "past the bytes in progress";
    ASSERT_FALSE(server.Refusals().empty());
    EXPECT_EQ(server.Refusals().back(),
              "a request of 1048576 bytes while 3145728 bytes are in progress (at most 3145728)");
    std::vector<TSocket> silent;
    for (int i = 0; i < 3; ++i)
        silent.emplace_back(ConnectFromLoopback(("127.0.0." + std::to_string(i + 5)).c_str(), server.Port()));
    ASSERT_TRUE(Eventually([&] { return server.Connections() == 6; }));
    for (int i = 0; i < 50; ++i) {
        TSocket extra = ConnectTcp("127.0.0.1", server.Port());
        char c;
        EXPECT_EQ(extra.Receive(&c, 1, 10000), 0) << "past the connection limit";
    }
    EXPECT_EQ(server.Refusals().back(), "more than 6 connections at once");
    EXPECT_EQ(server.Connections(), 6u);
    unfinished.clear();
    silent.clear();
    ASSERT_TRUE(Eventually([&] { return server.Connections() == 0 && server.PendingBytes() == 0; }));
    EXPECT_TRUE(Names(temp.File("spool")).empty()) << "unfinished requests leave no file";
    const std::string whole = Request(2 << 20, 5, 'w');
    EXPECT_EQ(Exchange(server.Port(), whole), Acknowledgement(5));
    EXPECT_EQ(temp.Read("spool/request-1.bin"), whole);
}

// Trickling connections of one address fill its share and no more: other addresses still
// register, and the last quarter of the connections is kept for addresses that have none.
TEST(ExcelLogServer, OneAddressFillsItsShareAndOthersStillRegister) {
    TTempFolder temp;
    std::filesystem::create_directories(temp.File("spool"));
    TExcelLogServer server(temp.File("spool"));
    server.MaxConnections = 8;
    server.ConnectionsPerAddress = 4;
    ASSERT_TRUE(server.Listen("127.0.0.1", 0));
    server.Start();
    std::vector<TSocket> greedy;
    for (int i = 0; i < 4; ++i) {
        greedy.emplace_back(ConnectFromLoopback("127.0.0.1", server.Port()));
        ASSERT_TRUE(greedy.back().SendAll("00", 2));
    }
    ASSERT_TRUE(Eventually([&] { return server.Connections() == 4; }));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Exchange(server.Port(), Request(40, 1, 'g')), "") << "past the share of 127.0.0.1";
    EXPECT_EQ(server.Refusals().back(), "more than 4 connections at once from 127.0.0.1");
    std::vector<TSocket> second;
    for (int i = 0; i < 2; ++i)
        second.emplace_back(ConnectFromLoopback("127.0.0.2", server.Port()));
    ASSERT_TRUE(Eventually([&] { return server.Connections() == 6; }));
    EXPECT_EQ(Exchange(server.Port(), Request(40, 2, 'r'), "127.0.0.2"), "") << "kept for addresses that have none";
    EXPECT_EQ(server.Refusals().back(),
              "the last 2 of 8 connections are kept for other addresses (127.0.0.2 has some)");
    EXPECT_EQ(Exchange(server.Port(), Request(40, 3, 't'), "127.0.0.3"), Acknowledgement(3));
    EXPECT_EQ(temp.Read("spool/request-1.bin"), Request(40, 3, 't'));
    // The share comes back as the connections go.
    greedy.clear();
    ASSERT_TRUE(Eventually([&] { return server.Connections() == 2; }));
    EXPECT_EQ(Exchange(server.Port(), Request(40, 4, 'a')), Acknowledgement(4));
}

TEST(ExcelLogServer, ClosesSilentAndTricklingPeers) {
    TTempFolder temp;
    std::filesystem::create_directories(temp.File("spool"));
    TExcelLogServer server(temp.File("spool"));
    server.IdleTimeoutMs = 300;
    server.RequestTimeoutMs = 1000;
    ASSERT_TRUE(server.Listen("127.0.0.1", 0));
    server.Start();
    std::vector<TSocket> silent;
    for (int i = 0; i < 20; ++i)
        silent.push_back(ConnectTcp("127.0.0.1", server.Port()));
    // One byte at a time, never silent for long, never whole.
    TSocket trickling = ConnectTcp("127.0.0.1", server.Port());
    const std::string request = Request(1000, 1, 't');
    bool closed = false;
    for (size_t i = 0; i < request.size() && !closed; ++i) {
        closed = !trickling.SendAll(&request[i], 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        char c;
        closed = closed || trickling.Receive(&c, 1, 0) == 0;
    }
    EXPECT_TRUE(closed);
    char c;
    for (TSocket &s : silent)
        EXPECT_EQ(s.Receive(&c, 1, 10000), 0);
    ASSERT_TRUE(Eventually([&] { return server.Connections() == 0 && server.PendingBytes() == 0; }));
    EXPECT_TRUE(Names(temp.File("spool")).empty());
}

TEST(ExcelLogServer, WithoutASpoolKeepsTheLatestRequestsInMemory) {
    TExcelLogServer server;
    ASSERT_TRUE(server.Listen("127.0.0.1", 0));
    server.Start();
    for (int i = 0; i < 70; ++i)
        ASSERT_EQ(Exchange(server.Port(), Request(30, i, static_cast<char>('0' + i))), Acknowledgement(i));
    const std::vector<std::string> kept = server.Requests();
    ASSERT_EQ(kept.size(), TExcelLogServer::MaxRequestsInMemory);
    EXPECT_EQ(kept.front(), Request(30, 6, '6'));
    EXPECT_EQ(kept.back(), Request(30, 69, static_cast<char>('0' + 69)));
}

// Killed in the middle of a request, the program has lost nothing it acknowledged, left no
// half request, and after a restart numbers on.
TEST(ExcelLogServer, ProgramKilledMidRequestKeepsWhatItAcknowledged) {
    TTempFolder temp;
    std::filesystem::create_directories(temp.File("spool"));
    const std::string a = Request(100, 1, 'a'), b = Request(200, 2, 'b'), c = Request(8 << 20, 3, 'c'),
                      d = Request(300, 4, 'd');
    auto start = [&](TProcess &program, int &port) {
        port = FreeLoopbackPort();
        ASSERT_TRUE(program.Start(
            {KV_BIN_DIR "/KvExcelLogServer", "--port", std::to_string(port), "--spool", temp.File("spool")}));
        ASSERT_TRUE(Eventually([&] { return ConnectTcp("127.0.0.1", port).Valid(); }));
    };
    int port = 0;
    {
        TProcess program;
        start(program, port);
        EXPECT_EQ(Exchange(port, a), Acknowledgement(1));
        EXPECT_EQ(Exchange(port, b), Acknowledgement(2));
        TSocket cut = ConnectTcp("127.0.0.1", port);
        ASSERT_TRUE(cut.SendAll(c.data(), c.size() / 2));
        program.Kill(SIGKILL);
        ASSERT_TRUE(program.Wait(10000));
    }
    EXPECT_EQ(Names(temp.File("spool")), (std::set<std::string>{"request-1.bin", "request-2.bin"}));
    TProcess program;
    start(program, port);
    EXPECT_EQ(Exchange(port, d), Acknowledgement(4));
    EXPECT_EQ(temp.Read("spool/request-1.bin"), a);
    EXPECT_EQ(temp.Read("spool/request-2.bin"), b);
    EXPECT_EQ(temp.Read("spool/request-3.bin"), d);
    program.Kill(SIGTERM);
    ASSERT_TRUE(program.Wait(10000));
    EXPECT_EQ(program.ExitCode(), 0);
}

TEST(ExcelLogServer, ProgramSaysAMissingSpoolFolderWithExitOne) {
    TTempFolder temp;
    std::string output;
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", "exec \"$0\" --port 0 --spool \"$1\" 2>&1", KV_BIN_DIR "/KvExcelLogServer",
                          temp.File("nowhere")},
                         &output),
              1);
    EXPECT_NE(output.find("KvExcelLogServer: folder \"" + temp.File("nowhere") + "\" not found"), std::string::npos)
        << output;
    EXPECT_EQ(output.find("usage:"), std::string::npos) << output;
    EXPECT_EQ(RunProgram({KV_BIN_DIR "/KvExcelLogServer", "--port", "x"}), 2);
}
