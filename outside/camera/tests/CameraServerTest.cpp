// KvCameraServer as a program: it reports its ports, curl drives its command URL, its stream
// carries the folder's files in name order with the chosen one damaged, and bad arguments or an
// empty folder are refused with the reason; in-process, connections past the bound, silent
// ones and streams nobody reads end while a bystander is served.
#include "outside/camera/CameraServer.h"
#include "platform/net/Socket.h"
#include "testing/TempFolder.h"
#include "web/viewer/camera/protocol/MjpegPartReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string Program = std::string(KV_BIN_DIR) + "/KvCameraServer";

class TServerProcess {
public:
    explicit TServerProcess(std::vector<std::string> args) {
        args.insert(args.begin(), Program);
        int in[2], out[2];
        EXPECT_EQ(::pipe(in), 0);
        EXPECT_EQ(::pipe(out), 0);
        FPid = ::fork();
        if (FPid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            std::vector<char *> argv;
            for (std::string &a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(Program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        FIn = in[1];
        FOut = ::fdopen(out[0], "r");
    }
    ~TServerProcess() {
        if (FIn >= 0 && FPid > 0)
            ::write(FIn, "quit\n", 5);
        ::close(FIn);
        int status = 0;
        if (FPid > 0)
            ::waitpid(FPid, &status, 0);
        std::fclose(FOut);
    }
    // The exit status once it ended on this signal; -1 when it did not end by exiting.
    int EndBy(int signalNumber) {
        ::kill(FPid, signalNumber);
        int status = 0;
        ::waitpid(FPid, &status, 0);
        FPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Line() {
        char line[512] = {};
        return std::fgets(line, sizeof line, FOut) ? std::string(line) : std::string();
    }

private:
    pid_t FPid = -1;
    int FIn = -1;
    FILE *FOut = nullptr;
};

TEST(KvCameraServer, ServesTheFolderAndTakesCommands) {
    TTempFolder temp;
    // The server sends files as they are; any bytes do for the stream's framing.
    temp.Write("b.jpg", std::string(3000, 'b'));
    temp.Write("a.jpg", std::string(100, 'a'));
    temp.Write("notes.txt", "not a picture");
    TServerProcess server({"--folder", temp.Path(), "--interval", "5", "--damage", "3"});
    int http = 0, melook = 0, command = 0;
    ASSERT_EQ(
        std::sscanf(server.Line().c_str(), "KvCameraServer http=%d melook=%d command=%d", &http, &melook, &command), 3);
    EXPECT_GT(http, 0);
    EXPECT_GT(melook, 0);
    EXPECT_GT(command, 0);

    std::string reply;
    ASSERT_EQ(RunProgram(
                  {"curl", "-s",
                   "http://127.0.0.1:" + std::to_string(http) + "/-wvhttp-01-/control.cgi?pan.speed.dir=1000&pan=left"},
                  &reply),
              0);
    EXPECT_EQ(reply, "OK\n");
    EXPECT_EQ(server.Line(), "control /-wvhttp-01-/control.cgi?pan.speed.dir=1000&pan=left\n");

    TSocket s = ConnectTcp("127.0.0.1", http);
    ASSERT_TRUE(s.Valid());
    const std::string request = "GET /-wvhttp-01-/video.cgi?v=jpg HTTP/1.0\r\n\r\n";
    ASSERT_TRUE(s.SendAll(request.data(), request.size()));
    TMjpegPartReader reader;
    std::vector<std::string> pictures;
    char buffer[4096];
    while (pictures.size() < 4) {
        const long n = s.Receive(buffer, sizeof buffer, 10000);
        ASSERT_GT(n, 0);
        reader.Feed(buffer, size_t(n));
        std::string picture, error;
        while (reader.Next(picture, error) == TMjpegPartReader::Picture)
            pictures.push_back(picture);
        ASSERT_TRUE(error.empty()) << error;
    }
    EXPECT_EQ(pictures[0], std::string(100, 'a'));
    EXPECT_EQ(pictures[1], std::string(3000, 'b'));
    EXPECT_EQ(pictures[2].size(), 100u);
    EXPECT_NE(pictures[2], std::string(100, 'a')); // the third frame sent is the damaged one
    EXPECT_EQ(pictures[3], std::string(3000, 'b'));
    EXPECT_EQ(server.Line(), "video /-wvhttp-01-/video.cgi?v=jpg\n");
    EXPECT_EQ(server.Line(), "damaged frame 3\n");
}

TEST(KvCameraServer, EndsCleanlyOnSigtermAndSigint) {
    for (int signalNumber : {SIGTERM, SIGINT}) {
        TTempFolder temp;
        temp.Write("a.jpg", std::string(100, 'a'));
        TServerProcess server({"--folder", temp.Path()});
        ASSERT_EQ(server.Line().rfind("KvCameraServer http=", 0), 0u);
        EXPECT_EQ(server.EndBy(signalNumber), 0) << signalNumber;
    }
}

TEST(KvCameraServer, RefusesWhatItCannotServe) {
    TTempFolder temp;
    const struct {
        std::vector<std::string> Args;
        int Code;
        const char *Message;
    } cases[] = {
        {{}, 2, "--folder DIR is required"},
        {{"--folder", temp.Path(), "--port", "x"}, 2, "not a number for --port: x"},
        {{"--folder", temp.Path(), "--speed", "1"}, 2, "unknown argument --speed"},
        {{"--folder", temp.Path()}, 1, "no JPEG files in"},
        {{"--folder", temp.File("missing")}, 1, "cannot read the folder"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> argv{"/bin/sh", "-c", "\"$0\" \"$@\" 2>&1 </dev/null", Program};
        argv.insert(argv.end(), c.Args.begin(), c.Args.end());
        std::string output;
        EXPECT_EQ(RunProgram(argv, &output), c.Code) << output;
        EXPECT_NE(output.find(c.Message), std::string::npos) << output;
    }
}

// Files of the folder that no viewer can show are named on stderr at the start: an empty one is
// left out, one that does not decode is served as it is (a broken camera's pictures).
TEST(KvCameraServer, SaysWhichFilesAreNoPictures) {
    TTempFolder temp;
    std::filesystem::copy_file(
        std::filesystem::path(KV_TEST_DATA "/../../../../samples/camera/frames/frame-01.jpg").lexically_normal(),
        temp.File("a.jpg"));
    temp.Write("b.jpg", "\xff\xd8 not the rest of a picture");
    temp.Write("c.jpeg", "");
    std::string output;
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", "\"$0\" \"$@\" 2>&1 </dev/null", Program, "--folder", temp.Path()}, &output),
              0);
    EXPECT_EQ(output.find("a.jpg"), std::string::npos) << output;
    EXPECT_NE(output.find("KvCameraServer: " + temp.File("b.jpg") + " does not decode as a JPEG picture ("),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("KvCameraServer: " + temp.File("c.jpeg") + " is empty: left out"), std::string::npos)
        << output;
    EXPECT_NE(output.find("KvCameraServer http="), std::string::npos) << output;
}

} // namespace

namespace {

// The command URL answered within five seconds, asked again while it is refused.
bool BystanderServed(int port) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        TSocket s = ConnectTcp("127.0.0.1", port);
        const std::string request = "GET /-wvhttp-01-/control.cgi?pan=1 HTTP/1.0\r\n\r\n";
        std::string reply;
        char chunk[256];
        long n;
        if (s.Valid() && s.SendAll(request.data(), request.size()))
            while ((n = s.Receive(chunk, sizeof chunk, 1000)) > 0)
                reply.append(chunk, static_cast<size_t>(n));
        if (reply.find("\r\n\r\nOK\n") != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool WaitFor(const std::function<bool()> &condition) {
    for (int i = 0; i < 1000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

TEST(CameraServer, BoundsConnectionsTimesOutSilentOnesAndJoinsWhatEnds) {
    TTempFolder temp;
    temp.Write("a.jpg", "\xff\xd8" + std::string(1 << 20, 'j') + "\xff\xd9");
    TCameraServerOptions options;
    options.Folder = temp.Path();
    options.MaxConnections = 16;
    options.RequestTimeoutMs = 1000;
    options.IdleTimeoutMs = 2000;
    TCameraServer server(options);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    ASSERT_TRUE(BystanderServed(server.HttpPort()));
    // A stream nobody reads, and a hundred connections that never say a word.
    TSocket stalled = ConnectTcp("127.0.0.1", server.HttpPort());
    const std::string video = "GET /-wvhttp-01-/video.cgi HTTP/1.0\r\n\r\n";
    ASSERT_TRUE(stalled.SendAll(video.data(), video.size()));
    std::vector<TSocket> silent;
    for (int i = 0; i < 100; ++i)
        silent.push_back(ConnectTcp("127.0.0.1", i % 3 == 0   ? server.MelookPort()
                                                 : i % 3 == 1 ? server.CommandPort()
                                                              : server.HttpPort()));
    EXPECT_LE(server.Connections(), options.MaxConnections);
    EXPECT_LE(server.Threads(), 3 + options.MaxConnections);
    EXPECT_TRUE(BystanderServed(server.HttpPort()));
    // The silent ones and the stalled stream end on their own, and their threads are joined.
    EXPECT_TRUE(WaitFor([&] { return server.Connections() == 0 && server.Threads() == 3; }))
        << server.Connections() << " connections, " << server.Threads() << " threads";
    EXPECT_TRUE(BystanderServed(server.HttpPort()));
    server.Stop();
}
