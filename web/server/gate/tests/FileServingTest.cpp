// Request reading and file serving of KvHttpGate against curl and raw sockets on loopback:
// decoding, the root confinement, redirects, content types, limits and the frame's edge cases.
#include "GateTestSupport.h"

#include "web/server/gate/FileService.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

// Tests the gate at three depths: the path and content-type functions called directly, a
// TDownloadPacer and a TWebServer driven by hand, and a running server reached over a loopback
// port. googletest builds a new FileServing object for each test, so each one starts with its own
// root and server and may add files while the server runs. Tests that need other limits or pacing
// build their own TGateFixture and set its Config before Start. Many replies are compared whole,
// so a change in header spelling or order shows up here.
class FileServing : public testing::Test {
protected:
    // A fatal assertion in SetUp makes googletest skip the test body, so no test runs against a
    // server that failed to start.
    void SetUp() override {
        Gate.WriteFile("docs/a b.htm", "<p>a b</p>");
        Gate.WriteFile("sub/index.htm", "index");
        Gate.WriteFile("Book.XLS", "xls");
        Gate.WriteFile("Book.xlsx", "xlsx");
        Gate.WriteFile("page.html", "html");
        // Written through Folder, not WriteFile, so it exists outside the root. A 404 for it then
        // shows confinement and not merely a missing file.
        Gate.Folder.Write("secret.txt", "outside the root");
        ASSERT_TRUE(Gate.Start());
    }
    // The target goes out byte for byte, without the path clean-up a client like curl does, and
    // the result is the raw reply with its status line and headers.
    std::string Get(const std::string &target) { return Gate.Exchange("GET " + target + " HTTP/1.0\r\n\r\n"); }
    TGateFixture Gate;
};

TEST(RequestPath, DecodesEscapesBlanksAndSeparators) {
    struct {
        const char *Header;
        const char *Path;
        // True only when an escape was really decoded: '+' turns into a blank without setting it,
        // and a malformed or cut escape ends the path there ("/ab%zzcd" gives "ab") and leaves it
        // false.
        bool Escaped;
    } cases[] = {
        {"GET /docs/a%20b.htm HTTP/1.0", "docs\\a b.htm", true},
        {"GET /docs/a+b.htm HTTP/1.0", "docs\\a b.htm", false},
        {"GET /x%41%6a HTTP/1.0", "xAj", true},
        {"GET /ab%zzcd HTTP/1.0", "ab", false},
        {"GET /ab%4", "ab", false},
        {"GET /a%7e HTTP/1.0", "a~", true},
    };
    // Both outputs are declared inside the loop so that a case cannot pass on what the one before
    // it left behind.
    for (const auto &c : cases) {
        std::string path;
        bool escaped = false;
        ASSERT_TRUE(TryDecodeRequestPath(c.Header, path, escaped)) << c.Header;
        EXPECT_EQ(path, c.Path) << c.Header;
        EXPECT_EQ(escaped, c.Escaped) << c.Header;
    }
    std::string path;
    bool escaped;
    // Control characters are refused after decoding. 0x1f and 0x7f are the edges, while %7e ('~')
    // is accepted above. A decoded CR LF could otherwise start a new header line wherever the path
    // is repeated, as in a redirect's Location.
    for (const char *refused : {"GET /a%00b HTTP/1.0", "GET /a%0d%0aSet-Cookie:x HTTP/1.0", "GET /a%09 HTTP/1.0",
                                "GET /a%1f HTTP/1.0", "GET /a%7f HTTP/1.0"})
        EXPECT_FALSE(TryDecodeRequestPath(refused, path, escaped)) << refused;
    EXPECT_FALSE(TryDecodeRequestPath("GET /" + std::string(300, 'a'), path, escaped));
    // The decoded path holds 263 bytes, escapes counted once decoded.
    EXPECT_TRUE(TryDecodeRequestPath("GET /" + std::string(263, 'a') + " HTTP/1.0", path, escaped));
    EXPECT_EQ(path.size(), 263u);
    EXPECT_FALSE(TryDecodeRequestPath("GET /" + std::string(264, 'a') + " HTTP/1.0", path, escaped));
    // 262 letters and "%41" are 265 bytes as sent but 263 once decoded, which just fits. One more
    // letter below makes 264 and is refused.
    EXPECT_TRUE(TryDecodeRequestPath("GET /" + std::string(262, 'a') + "%41 HTTP/1.0", path, escaped));
    EXPECT_FALSE(TryDecodeRequestPath("GET /" + std::string(263, 'a') + "%41 HTTP/1.0", path, escaped));
}

// Takes the backslash form that TryDecodeRequestPath produces and returns it with '/'. Climbing is
// refused with either separator: "docs\..\..\x" starts inside the root, but one folder down and
// two up ends outside it.
TEST(RequestPath, RelativePathRefusesClimbingAndDrives) {
    std::string relative;
    EXPECT_TRUE(TryRelativeFilePath("docs\\a b.htm", relative));
    EXPECT_EQ(relative, "docs/a b.htm");
    for (const char *refused : {"..\\secret.txt", "docs\\..\\..\\x", "C:\\x", "a/../../b"})
        EXPECT_FALSE(TryRelativeFilePath(refused, relative)) << refused;
}

// The whole header line is compared, and its spelling differs by type ("Content-type" or
// "Content-Type"), so the two must not be unified without changing these strings. Endings match in
// either case.
TEST(RequestPath, ContentTypesByEnding) {
    EXPECT_STREQ(ContentTypeLine("a.kgr"), "Content-Type: application/ryx-kgr");
    EXPECT_STREQ(ContentTypeLine("a.KDA"), "Content-Type: application/ryx-kda");
    EXPECT_STREQ(ContentTypeLine("a.mht"), "Content-type: Message/Rfc822");
    EXPECT_STREQ(ContentTypeLine("Book.XLS"), "Content-type: application/vnd.ms-excel");
    EXPECT_STREQ(ContentTypeLine("Book.xlsx"), "Content-Type: application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    EXPECT_STREQ(ContentTypeLine("a.htm"), "Content-type: text/html");
    EXPECT_STREQ(ContentTypeLine("a.html"), "Content-type: text/html");
    // ".htm" has exactly 4 bytes, so it is not compared at all. ".html" has 5: its last 4 are
    // "html", which is no match, and it is too short for the 5-byte comparison.
    EXPECT_STREQ(ContentTypeLine(".htm"), "Content-Type: application/octet-stream");
    // A name is compared over its last 4 only when longer than 4, over its last 5 when longer than 5.
    EXPECT_STREQ(ContentTypeLine(".html"), "Content-Type: application/octet-stream");
    EXPECT_STREQ(ContentTypeLine("a.HTML"), "Content-type: text/html");
}

TEST_F(FileServing, ServesFilesWithTypesThroughCurl) {
    EXPECT_EQ(Gate.Curl({}, "/docs/a%20b.htm"), "<p>a b</p>");
    EXPECT_EQ(Gate.Curl({}, "/docs/a+b.htm"), "<p>a b</p>");
    // The query is cut off before the file is looked up.
    std::string head = Gate.Curl({"-i"}, "/docs/a%20b.htm?x=1");
    EXPECT_NE(head.find("HTTP/1.0 200 OK\r\nContent-type: text/html\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("Last-Modified: "), std::string::npos);
    EXPECT_NE(head.find(" GMT\r\nContent-Length: 10\r\n\r\n<p>a b</p>"), std::string::npos) << head;
    EXPECT_NE(Gate.Curl({"-i"}, "/Book.XLS").find("Content-type: application/vnd.ms-excel"), std::string::npos);
    EXPECT_NE(Gate.Curl({"-i"}, "/Book.xlsx").find("Content-Type: application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"),
              std::string::npos);
    EXPECT_TRUE(Gate.WaitForLog(2));
}

// A file past 2 GiB (sparse: the test writes only its last bytes) leaves whole, from the file.
TEST_F(FileServing, AFileOverTwoGibibytesIsServedWhole) {
    // 2147483651, four more than a signed 32-bit integer holds, so a length or offset kept in one
    // would fail. The LL matters, as 2 << 30 already overflows an int.
    const long long size = (2LL << 30) + 3;
    {
        const int fd = ::open((Gate.Root() + "/big.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "END", 3, size - 3), 3);
        ::close(fd);
    }
    std::string tail;
    const std::string url = "http://127.0.0.1:" + std::to_string(Gate.Port()) + "/big.bin";
    // tail keeps three bytes, so the test never holds 2 GiB in memory. The shell returns tail's
    // status, not curl's, which is why the bytes and the saved header are checked separately.
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "curl -s -D '" + Gate.Folder.File("head.txt") + "' '" + url + "' | tail -c 3"},
                         &tail),
              0);
    EXPECT_EQ(tail, "END") << "every byte arrived, the last ones too";
    const std::string head = Gate.Folder.Read("head.txt");
    EXPECT_EQ(head.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("Content-Length: " + std::to_string(size) + "\r\n"), std::string::npos) << head;
}

TEST_F(FileServing, FolderRedirectsToTheDefaultDocument) {
    EXPECT_EQ(Get("/sub"), "HTTP/1.0 301 Moved Permanently\r\nLocation: /sub/index.htm\r\n\r\n");
    EXPECT_EQ(Get("/sub/"), "HTTP/1.0 301 Moved Permanently\r\nLocation: /sub/index.htm\r\n\r\n");
    EXPECT_EQ(Get("/"), "HTTP/1.0 301 Moved Permanently\r\nLocation: /index.htm\r\n\r\n");
    EXPECT_EQ(Gate.Curl({"-L"}, "/sub"), "index");
}

TEST_F(FileServing, NothingOutsideTheRootIsServed) {
    // The link's own name is harmless and passes the path checks, so it can only be refused by
    // where it leads.
    ASSERT_EQ(::symlink(Gate.Folder.File("secret.txt").c_str(), (Gate.Root() + "/link.txt").c_str()), 0);
    // Refused and missing targets get the same reply, so it does not reveal whether a file exists
    // outside the root.
    const std::string notFound = "HTTP/1.0 404 Object Not Found\r\n\r\n";
    for (const char *target :
         {"/../secret.txt", "/%2e%2e/secret.txt", "/sub/%2E%2E%2F..%2Fsecret.txt", "/..%5Csecret.txt", "/link.txt",
          "/a%00.htm", "/x%0d%0aLocation:%20/evil", "/missing.htm"})
        EXPECT_EQ(Get(target), notFound) << target;
    // Without this option curl would remove "/../" itself and ask for /secret.txt. The output is
    // empty because the 404 has no body.
    EXPECT_EQ(Gate.Curl({"--path-as-is"}, "/../secret.txt"), "");
    bool logged = false;
    for (const TLogLine &line : Gate.Logs())
        logged = logged || line.Text == "File not found";
    EXPECT_TRUE(logged);
}

TEST_F(FileServing, SpecialFilesComeFromTheCommonFolderWhateverThePath) {
    ASSERT_TRUE(MakeFolders(Gate.Folder.File("common/Ryx/Korvane")));
    Gate.Folder.Write("common/Ryx/Korvane/Trend001.txt", "trend list");
    // The folders in the request are ignored and the name is matched without regard to case. The
    // file lies outside the root, so this is a deliberate exception to the confinement.
    EXPECT_EQ(Gate.Curl({}, "/any/folder/@@@TREND001"), "trend list");
    // The activity line names the file actually served, in the UI's language (English here).
    bool logged = false;
    // "load file" and the path are joined without a blank.
    for (const TLogLine &line : Gate.Logs())
        logged = logged || line.Text == "load file" + Gate.Folder.File("common") + "/Ryx/Korvane/Trend001.txt";
    EXPECT_TRUE(logged);
}

TEST_F(FileServing, OtherMethodsShortLinesAndPosts) {
    EXPECT_EQ(Gate.Exchange("OPTIONS / HTTP/1.0\r\n\r\n"),
              "HTTP/1.0 200 OK\r\nAllow: OPTIONS, GET, POST\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(Gate.Exchange("HEAD /sub/index.htm HTTP/1.0\r\n\r\n"), "HTTP/1.0 501 Not Implemented\r\n\r\n");
    // No body: a bad request, with a length of 0 or without one; unknown service: not found.
    EXPECT_EQ(Gate.Exchange("POST /x/POLLING HTTP/1.0\r\n\r\n"), "HTTP/1.0 400 Bad Request\r\n\r\n");
    // The missing body is noticed before the service is looked up: the same unknown name gives 400
    // here and 404 below, once two bytes follow.
    EXPECT_EQ(Gate.Exchange("POST /nothing HTTP/1.0\r\nContent-Length: 0\r\n\r\n"),
              "HTTP/1.0 400 Bad Request\r\n\r\n");
    EXPECT_EQ(Gate.Exchange("POST /nothing HTTP/1.0\r\nContent-Length: 2\r\n\r\nab", 3000),
              "HTTP/1.0 404 Object Not Found\r\n\r\n");
    // A query on the root is the root.
    EXPECT_EQ(Gate.Exchange("GET /?x HTTP/1.0\r\n\r\n", 3000),
              "HTTP/1.0 301 Moved Permanently\r\nLocation: /index.htm\r\n\r\n");
}

TEST_F(FileServing, HeaderAndBodyInPieces) {
    TRawClient client(Gate.Port());
    // The cuts fall inside the path and before the closing blank line, so the server has to keep
    // what it has read and go on. The pauses make separate reads likely.
    client.Send("GET /sub/ind");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    client.Send("ex.htm HTTP/1.0\r\nHost: x\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    client.Send("\r\n");
    ASSERT_TRUE(client.ClosedWithin(3000));
    EXPECT_NE(client.Buffered().find("\r\n\r\nindex"), std::string::npos);

    // A body sent after the header, with bytes beyond Content-Length: the tag write handler
    // reads exactly 16 bytes and finds a total length larger than them.
    TRawClient post(Gate.Port());
    // Four of the 16 body bytes travel with the header and twelve follow, then eleven too many.
    // The first field claims 17, more than the 16 read, so the handler closes without a reply.
    post.Send("POST /KvWebScreenWrite HTTP/1.0\r\ncontent-length: 16\r\n\r\n" + LE32(17));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    post.Send(LE32(1) + LE32(0) + LE32(0) + "extra bytes");
    EXPECT_TRUE(post.ClosedWithin(3000));
    EXPECT_EQ(post.Buffered(), "");
}

TEST(DownloadPacing, RequestsWithinTheIntervalQueueForTheAlarmPages) {
    TGateFixture gate;
    gate.Config.WaitFileEnabled = true;
    // Long enough that the later requests surely fall within the interval of the first.
    gate.Config.WaitFileInterval = 100000;
    gate.Config.WaitFileExtensions = {".csv"};
    gate.WriteFile("a.csv", "1");
    gate.WriteFile("a.htm", "2");
    ASSERT_TRUE(gate.Start());
    EXPECT_NE(gate.Exchange("GET /a.csv HTTP/1.0\r\n\r\n").find("\r\n\r\n1"), std::string::npos);
    EXPECT_TRUE(gate.Server->Pacer().TakePending().empty());
    TRawClient second(gate.Port()), page(gate.Port());
    second.Send("GET /A.CSV HTTP/1.0\r\n\r\n");
    page.Send("GET /a.htm HTTP/1.0\r\n\r\n");
    EXPECT_TRUE(second.ClosedWithin(3000)); // the request itself is served
    EXPECT_TRUE(page.ClosedWithin(3000));
    // Served and reaped: the queue keeps no connection alive.
    EXPECT_TRUE(gate.Server->Pacer().TakePending().empty());

    // Note takes the time as an argument, so the interval can be tested without waiting.
    TDownloadPacer pacer;
    pacer.Configure(true, 1000, {".csv"});
    // The test must hold this pointer: the queue does not keep connections alive, so without it
    // nothing would be left to take.
    auto c = std::make_shared<TWebConnection>(-1, 0, 1);
    pacer.Note("x\\a.csv", c, 5000);
    // 500 after the first download and under the interval of 1000, so it is queued. The .htm below
    // is not a listed ending, which leaves one entry.
    pacer.Note("x\\b.csv", c, 5500);
    pacer.Note("x\\b.htm", c, 5600);
    EXPECT_EQ(pacer.TakePending().size(), 1u);
    pacer.Note("x\\c.csv", c, 7000); // the interval has passed: recorded, not queued
    EXPECT_TRUE(pacer.TakePending().empty());
}

TEST(FrameLimits, OversizedRequestsAreRefused) {
    TGateFixture gate;
    gate.Config.Limits.MaxHeaderBytes = 2048;
    gate.Config.Limits.MaxContentLength = 1000;
    ASSERT_TRUE(gate.Start());
    // No line end ever comes: the request is refused for passing 2048 bytes, not after a complete
    // header.
    EXPECT_EQ(gate.Exchange("GET /" + std::string(4000, 'a')), "HTTP/1.0 400 Bad Request\r\n\r\n");
    // Twenty digits, beyond even an unsigned 64-bit integer. The value must count as too large and
    // not wrap to a small one.
    EXPECT_EQ(gate.Exchange("POST /x HTTP/1.0\r\nContent-Length: 99999999999999999999\r\n\r\n"),
              "HTTP/1.0 413 Request Entity Too Large\r\n\r\n");
    EXPECT_EQ(gate.Exchange("POST /x HTTP/1.0\r\nContent-Length: 1001\r\n\r\n"),
              "HTTP/1.0 413 Request Entity Too Large\r\n\r\n");
}

TEST(FrameLimits, AStreamThatIsNotReadIsDroppedAtTheQueueLimit) {
    TGateConfig config;
    config.Limits.MaxSendQueue = 256 * 1024;
    auto server = TWebServer::Create(config);
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    // With a small socket buffer the kernel takes little, so the unread data piles up in the
    // server's own queue.
    int small = 4096;
    ::setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    auto viewer = std::make_shared<TWebConnection>(pair[0], 0, 1);
    viewer->CloseAfterSend = false; // a live stream
    // 64 blocks of 16384 bytes are 1 MiB, four times the limit, so the loop is bound to reach it
    // and ends early once the connection is closing.
    for (int i = 0; i < 64 && !viewer->Closing; ++i)
        server->SendResponse(viewer, std::string(16384, 'f'));
    EXPECT_TRUE(viewer->Closing);
    EXPECT_LE(server->Unsent(viewer), config.Limits.MaxSendQueue);
    ::close(pair[1]);
}

TEST(FrameLimits, IdleConnectionsAreClosed) {
    TGateFixture gate;
    gate.Config.Limits.IdleTimeoutMs = 500;
    ASSERT_TRUE(gate.Start());
    TRawClient silent(gate.Port());
    // The request is never finished, so only a timeout can end the connection. The 4000 ms allowed
    // below leave ample room over the 500 set.
    silent.Send("GET /half");
    EXPECT_TRUE(silent.ClosedWithin(4000));
    EXPECT_TRUE(gate.WaitForLog(2));
}

} // namespace
