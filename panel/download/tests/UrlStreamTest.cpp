// The URL download against a scripted loopback server (whole, cut, refused, oversized and silent
// answers) and against python's web server: only a complete 2xx answer is a document, every
// failure names the URL and its cause.
#include "panel/download/UrlStream.h"
#include "panel/download/DownloadCallback.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Answers one request with the given pieces, then closes (or, with Hold, keeps the
// connection silent until the client gives up).
class TScriptedServer {
public:
    // Binds without a port, so the system picks a free one and getsockname reads it back. The
    // socket listens before the thread starts, so a client can connect as soon as the constructor
    // returns.
    explicit TScriptedServer(std::vector<std::string> pieces, bool hold = false) : FPieces(std::move(pieces)) {
        FListen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(FListen, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(FListen, reinterpret_cast<sockaddr *>(&address), &length);
        FPort = ntohs(address.sin_port);
        listen(FListen, 1);
        FThread = std::thread([this, hold] {
            int client = accept(FListen, nullptr, nullptr);
            if (client < 0)
                return;
            std::string request;
            char buffer[1024];
            // Reads up to the blank line that ends the headers; closing with unread request bytes
            // could reset the connection and lose the answer.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, std::size_t(n));
            }
            Request = request;
            // A client that refuses the answer may close early; MSG_NOSIGNAL turns the SIGPIPE
            // that would end the test program into a plain error.
            for (const std::string &piece : FPieces)
                send(client, piece.data(), piece.size(), MSG_NOSIGNAL);
            // Waits until recv reports that the client has closed its end.
            if (hold)
                while (recv(client, buffer, sizeof buffer, 0) > 0) {
                }
            close(client);
        });
    }
    // The shutdown wakes an accept still waiting, so the join cannot hang when no client came; the
    // socket is closed only after the thread has stopped using it.
    ~TScriptedServer() {
        shutdown(FListen, SHUT_RDWR);
        FThread.join();
        close(FListen);
    }
    std::string Url(const std::string &path = "/panels/main.kvp") const {
        return "http://127.0.0.1:" + std::to_string(FPort) + path;
    }
    // Set before the first piece is sent, so it holds the full request headers by the time a
    // client has its answer.
    std::string Request;

private:
    std::vector<std::string> FPieces;
    int FListen = -1;
    int FPort = 0;
    std::thread FThread;
};

// Notes the flags of each block, then lets the real callback store it, so one test can check both
// the notifications and the file.
class TCountingCallback : public CDownloadCallback {
public:
    HRESULT OnDataAvailable(uint32_t flags, uint32_t size, uint32_t format, TStorageMedium *medium) override {
        Flags.push_back(flags);
        return CDownloadCallback::OnDataAvailable(flags, size, format, medium);
    }
    std::vector<uint32_t> Flags;
};

struct TResult {
    bool Ok;
    std::string Bytes, Error;
};

TResult Fetch(const std::string &url, TDownloadLimits limits = {}) {
    TResult r;
    r.Ok = DownloadToMemory(url, limits, r.Bytes, r.Error);
    return r;
}

// Counts upwards, so a lost, repeated or swapped block changes the text; Body(5) is "0;1;2".
std::string Body(std::size_t size) {
    std::string body;
    for (int i = 0; body.size() < size; ++i)
        body += std::to_string(i) + ';';
    body.resize(size);
    return body;
}

} // namespace

TEST(UrlStream, AWholeAnswerArrivesInBlocksInOrder) {
    std::string body = Body(100000);
    TScriptedServer server({"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n",
                            body.substr(0, 40000), body.substr(40000)});
    TCountingCallback callback;
    CMemFile file;
    callback.m_pTarget = &file;
    std::string error;
    ASSERT_EQ(URLOpenStream(server.Url(), callback, {}, error), S_OK) << error;
    EXPECT_EQ(file.Bytes(), body);
    // libcurl hands over at most 16 KB a call by default, so 100000 bytes take several blocks and
    // the last is not the first.
    ASSERT_GE(callback.Flags.size(), 2u);
    EXPECT_EQ(callback.Flags.front(), BSCF_FIRSTDATANOTIFICATION);
    EXPECT_EQ(callback.Flags.back(), BSCF_INTERMEDIATEDATANOTIFICATION);
    EXPECT_NE(server.Request.find("GET /panels/main.kvp HTTP/1.1\r\n"), std::string::npos) << server.Request;
    EXPECT_NE(server.Request.find("Cache-Control: no-cache"), std::string::npos);
}

// Each case fixes an answer, a limit and the text after the URL. A declared length of 5000 is
// refused from the header; without a length the limit is found while counting, even for 1001 bytes
// against 1000. The bad chunk size ZZ yields libcurl's own text, so only the separator is checked.
TEST(UrlStream, FailuresNameTheUrlAndTheCause) {
    struct TCase {
        const char *Name;
        std::vector<std::string> Pieces;
        std::size_t MaxBytes;
        const char *Cause;
    } cases[] = {
        {"cut",
         {"HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n", Body(400)},
         1 << 20,
         ": the download ended after 400 of 1000 bytes"},
        {"not found",
         {"HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"},
         1 << 20,
         ": the server answers status 404"},
        {"server error without body",
         {"HTTP/1.0 500 Broken\r\nContent-Length: 0\r\n\r\n"},
         1 << 20,
         ": the server answers status 500"},
        {"declared too large",
         {"HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\n", Body(5000)},
         1000,
         ": the download is larger than 1000 bytes"},
        {"too large without length",
         {"HTTP/1.0 200 OK\r\n\r\n", Body(5000)},
         1000,
         ": the download is larger than 1000 bytes"},
        {"one byte too large without length",
         {"HTTP/1.0 200 OK\r\n\r\n", Body(1001)},
         1000,
         ": the download is larger than 1000 bytes"},
        {"bad chunk", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nabcde\r\nZZ\r\n"}, 1 << 20, ": "},
    };
    for (const TCase &c : cases) {
        TScriptedServer server(c.Pieces);
        TDownloadLimits limits;
        limits.MaxBytes = c.MaxBytes;
        TResult r = Fetch(server.Url(), limits);
        EXPECT_FALSE(r.Ok) << c.Name;
        // rfind from position 0 finds the text only at the start, so this is a prefix test.
        EXPECT_EQ(r.Error.rfind(server.Url() + c.Cause, 0), 0u) << c.Name << ": " << r.Error;
    }
}

// A download exactly as large as the limit is whole.
TEST(UrlStream, ADownloadOfTheLimitsSizeArrives) {
    // The limit itself is allowed: arriving in one block, 1000 is not greater than 1000 - 0.
    const std::string body = Body(1000);
    TScriptedServer server({"HTTP/1.0 200 OK\r\n\r\n", body});
    TDownloadLimits limits;
    limits.MaxBytes = 1000;
    TResult r = Fetch(server.Url(), limits);
    EXPECT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.Bytes, body);
}

// The status check comes before the callback, so "denied" is neither notified nor stored.
TEST(UrlStream, AnErrorPageIsNotDelivered) {
    TScriptedServer server({"HTTP/1.0 403 Forbidden\r\nContent-Length: 6\r\n\r\ndenied"});
    TCountingCallback callback;
    CMemFile file;
    callback.m_pTarget = &file;
    std::string error;
    EXPECT_EQ(URLOpenStream(server.Url(), callback, {}, error), E_FAIL);
    EXPECT_TRUE(callback.Flags.empty());
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(UrlStream, ASilentServerEndsInTheTimeLimit) {
    // Takes the request and then stays silent, so no status arrives and the timeout text is the
    // one chosen.
    TScriptedServer server({}, true);
    TDownloadLimits limits;
    limits.TotalTimeoutMs = 300;
    TResult r = Fetch(server.Url(), limits);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, server.Url() + ": no complete answer within 300 ms");
}

TEST(UrlStream, OnlyWebAddressesAreFetched) {
    TTempFolder temp;
    // The file exists, so the failure comes from the refused scheme and not from a missing file.
    temp.Write("main.kvp", "local");
    for (const std::string &url : {"file://" + temp.File("main.kvp"), std::string("ftp://127.0.0.1/main.kvp")}) {
        TResult r = Fetch(url);
        EXPECT_FALSE(r.Ok) << url;
        EXPECT_EQ(r.Error.rfind(url + ": ", 0), 0u) << r.Error;
    }
    int port = FreeLoopbackPort();
    TResult r = Fetch("http://127.0.0.1:" + std::to_string(port) + "/a.kvp");
    EXPECT_FALSE(r.Ok);
    // Without the first letter the search matches whichever case libcurl's text uses.
    EXPECT_NE(r.Error.find("onnect"), std::string::npos) << r.Error;
}

TEST(UrlStream, PythonsWebServerServesTheWholeFile) {
    TTempFolder temp;
    std::string body = Body(70000);
    temp.Write("menu.kvmn", body);
    const int port = FreeLoopbackPort();
    pid_t server = fork();
    if (server == 0) {
        execl("/usr/bin/python3", "python3", "-m", "http.server", std::to_string(port).c_str(), "--bind", "127.0.0.1",
              "--directory", temp.Path().c_str(), nullptr);
        // Reached only if python could not be started; _exit leaves the child without running the
        // exit handlers it copied from the parent.
        _exit(127);
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/menu.kvmn";
    TResult r{false, {}, {}};
    // The server needs time to start listening, so a refused try is repeated, up to 100 times with
    // 50 ms between them, about 5 seconds.
    for (int i = 0; i < 100 && !r.Ok; ++i) {
        r = Fetch(url);
        if (!r.Ok)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.Bytes, body);
    TResult missing = Fetch("http://127.0.0.1:" + std::to_string(port) + "/none.kvmn");
    EXPECT_FALSE(missing.Ok);
    EXPECT_NE(missing.Error.find("status 404"), std::string::npos) << missing.Error;
    // waitpid collects the ended child, which would otherwise stay as a zombie until the test
    // program ends.
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
}
