// Named-service relays, driver plug-ins and the data-edit bridge of KvHttpGate, against small
// back-end services on loopback (and the live sheet's registration service stand-in) and the test
// plug-ins in the test program's drivers folder.
#include "GateTestSupport.h"

#include "web/server/gate/DriverPlugins.h"

#include "outside/excellog/ExcelLogServer.h"
#include "reporthelpers/editrequest/EditRequest.h"
#include "shared/remote/sql/WebData.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// Accepts one connection, reads requestBytes bytes, answers the pieces of its reply with a pause
// between them (so that they arrive apart), closes.
class TFakeService {
public:
    TFakeService(size_t requestBytes, std::string reply) : TFakeService(requestBytes, std::vector{reply}) {}
    TFakeService(size_t requestBytes, std::vector<std::string> pieces) {
        FFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof at;
        ::bind(FFd, reinterpret_cast<sockaddr *>(&at), sizeof at);
        ::listen(FFd, 4);
        ::getsockname(FFd, reinterpret_cast<sockaddr *>(&at), &len);
        Port = ntohs(at.sin_port);
        FThread = std::thread([this, requestBytes, pieces] {
            int client = ::accept(FFd, nullptr, nullptr);
            if (client < 0)
                return;
            TSocket socket(client);
            char buffer[4096];
            while (Received.size() < requestBytes) {
                long n = socket.Receive(buffer, sizeof buffer, 5000);
                if (n <= 0)
                    break;
                Received.append(buffer, static_cast<size_t>(n));
            }
            for (size_t i = 0; i < pieces.size(); ++i) {
                if (i > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                socket.SendAll(pieces[i].data(), pieces[i].size());
            }
        });
    }
    ~TFakeService() {
        ::shutdown(FFd, SHUT_RDWR);
        FThread.join();
        ::close(FFd);
    }
    int Port = 0;
    std::string Received;

private:
    int FFd = -1;
    std::thread FThread;
};

std::string Post(const std::string &path, const std::string &body) {
    return "POST " + path + " HTTP/1.0\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

const std::string OkHead = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: ";

TEST(ServiceRelay, ReplyModesFrameTheServiceReply) {
    struct {
        const char *Path;
        std::string Reply;
        std::string Expected;
        std::string Sent;
    } cases[] = {
        {"/KvSScheduler", LE32(4), OkHead + "4\r\n\r\n" + LE32(4), "body"},
        {"/KvSScheduler", LE32(10) + "abcdef", OkHead + "10\r\n\r\n" + LE32(10) + "abcdef", "body"},
        // Bytes after the announced length are not part of the reply.
        {"/KvSScheduler", LE32(6) + "abz", OkHead + "6\r\n\r\n" + LE32(6) + "ab", "body"},
        // A reply longer than the relay's buffer passes through in pieces.
        {"/KvSScheduler", LE32(40000) + std::string(39996, 'z'),
         OkHead + "40000\r\n\r\n" + LE32(40000) + std::string(39996, 'z'), "body"},
        {"/KvSSecurity", "GREETING" + LE32(6) + "xy", OkHead + "6\r\n\r\n" + LE32(6) + "xy", "LaIj8297body"},
        {"/ReVAdServer", LE32(0) + LE32(0) + LE32(7) + LE32(20) + std::string(16, 'r'),
         OkHead + "32\r\n\r\n" + LE32(12) + LE32(4096) + LE32(7) + LE32(20) + std::string(16, 'r'), "body"},
        {"/ReVAdSync", std::string(50000, 's'),
         "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n" + std::string(50000, 's'), "body"},
        {"/KvExcelLog", "12345678", OkHead + "8\r\n\r\n12345678", "body"},
    };
    for (const auto &c : cases) {
        TFakeService service(c.Sent.size(), c.Reply);
        TGateFixture gate;
        std::string host = "127.0.0.1:" + std::to_string(service.Port);
        gate.Config.SchedulerHost = gate.Config.SecurityHost = gate.Config.BaHost = gate.Config.ExcelHost = host;
        ASSERT_TRUE(gate.Start());
        EXPECT_EQ(gate.Exchange(Post(std::string("/some/folder") + c.Path, "body")), c.Expected) << c.Path;
        EXPECT_EQ(service.Received, c.Sent) << c.Path;
    }
    // The header of a mode waits for its length field however the service's bytes arrive.
    struct {
        const char *Path;
        std::vector<std::string> Pieces;
        std::string Expected;
    } pieces[] = {
        {"/KvSSecurity", {"GREETING", LE32(6) + "xy"}, OkHead + "6\r\n\r\n" + LE32(6) + "xy"},
        {"/ReVAdServer",
         {LE32(0) + LE32(0) + LE32(7), LE32(6) + "rr"},
         OkHead + "18\r\n\r\n" + LE32(12) + LE32(4096) + LE32(7) + LE32(6) + "rr"},
        {"/KvExcelLog", {"1234", "5678"}, OkHead + "8\r\n\r\n12345678"},
    };
    for (const auto &c : pieces) {
        TFakeService service(4, c.Pieces);
        TGateFixture gate;
        gate.Config.SecurityHost = gate.Config.BaHost = gate.Config.ExcelHost =
            "127.0.0.1:" + std::to_string(service.Port);
        ASSERT_TRUE(gate.Start());
        EXPECT_EQ(gate.Exchange(Post(std::string("/x") + c.Path, "body")), c.Expected) << c.Path;
    }
}

// A service without a host and a request too short for any service are answered at once: left
// unanswered they would hold their slots until the idle limit.
TEST(ServiceRelay, ServiceOffAndShortRequestsAreAnsweredAtOnceAndAnUnreachableOneIsSaid) {
    TGateFixture gate;
    const std::string host = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
    gate.Config.BaHost = host;
    ASSERT_TRUE(gate.Start());
    auto failure = [](const char *status, const std::string &reason) {
        return std::string("HTTP/1.0 ") + status +
               "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(reason.size()) + "\r\n\r\n" + reason;
    };
    EXPECT_EQ(gate.Exchange(Post("/KvSScheduler", "body")),
              failure("502 Bad Gateway", "no host is set for KvSScheduler"));
    EXPECT_EQ(gate.Exchange(Post("/ReVAdServer", "body")),
              failure("502 Bad Gateway", "the service at " + host + " cannot be reached"));
    // The length limit holds on both sides: 3 bytes are refused, 4 go to the service.
    for (const char *body : {"", "a", "abc"}) {
        TRawClient tiny(gate.Port());
        tiny.Send(Post("/x/KvSScheduler", body));
        ASSERT_TRUE(tiny.ClosedWithin(3000)) << body;
        EXPECT_EQ(tiny.Buffered(), failure("400 Bad Request", "a request for KvSScheduler has fewer than 4 bytes"));
    }
    EXPECT_EQ(gate.Exchange(Post("/ReVAdServer", "abcd")),
              failure("502 Bad Gateway", "the service at " + host + " cannot be reached"));
}

TEST(ServiceRelay, AStreamServiceThatEndsOrStaysSilentBeforeAnyByteGetsNoReply) {
    for (bool silent : {false, true}) {
        TFakeService service(silent ? 1000 : 4, "");
        TGateFixture gate;
        gate.Config.BaHost = "127.0.0.1:" + std::to_string(service.Port);
        gate.Config.Limits.IdleTimeoutMs = 400;
        ASSERT_TRUE(gate.Start());
        EXPECT_EQ(gate.Exchange(Post("/ReVAdSync", "body")), "") << (silent ? "silent" : "closes");
    }
}

// A command the service takes whole and closes on is delivered; one it leaves unanswered, or a
// reply it cuts short, is said as a failure.
TEST(ServiceRelay, ACommandTakenWithoutAReplyIsToldFromOneLost) {
    struct {
        size_t Takes;
        std::string Reply;
        std::string Status;
    } cases[] = {
        {4, "", "HTTP/1.0 204 No Content\r\n\r\n"},
        {4, "ab", "HTTP/1.0 502 Bad Gateway\r\n"},
        {1000, "", "HTTP/1.0 504 Gateway Timeout\r\n"},
    };
    for (const auto &c : cases) {
        TFakeService service(c.Takes, c.Reply);
        TGateFixture gate;
        gate.Config.SchedulerHost = "127.0.0.1:" + std::to_string(service.Port);
        gate.Config.Limits.IdleTimeoutMs = 400;
        ASSERT_TRUE(gate.Start());
        const std::string reply = gate.Exchange(Post("/KvSScheduler", "body"));
        EXPECT_TRUE(reply.starts_with(c.Status)) << reply;
        EXPECT_EQ(service.Received, "body");
    }
}

TEST(ServiceRelay, StopDoesNotWaitForASilentService) {
    // A listener nobody serves: connects succeed, nothing is ever answered.
    int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof at;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
    ::listen(silent, 4);
    ::getsockname(silent, reinterpret_cast<sockaddr *>(&at), &len);
    TGateFixture gate;
    gate.Config.SchedulerHost = "127.0.0.1:" + std::to_string(ntohs(at.sin_port));
    gate.Config.Limits.StopWaitMs = 1000;
    ASSERT_TRUE(gate.Start());
    TRawClient client(gate.Port());
    client.Send(Post("/KvSScheduler", "body"));
    EXPECT_FALSE(client.ClosedWithin(300));
    auto begin = std::chrono::steady_clock::now();
    gate.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
    EXPECT_TRUE(client.ClosedWithin(1000));
    ::close(silent);
}

TEST(DriverPlugins, FirstLoadedPluginAnswersItsEnding) {
    TGateFixture gate;
    gate.Config.ConnectString = "DSN=plant;UID=u;PWD=p;";
    ASSERT_TRUE(gate.Start());
    ASSERT_EQ(gate.Server->Plugins().Count(), 2u);
    EXPECT_EQ(gate.Exchange(Post("/x/TestDrv", "hello")), OkHead + "13\r\n\r\nA:hello:plant");
    EXPECT_EQ(gate.Exchange(Post("/TestDrv", "EMPTY")), OkHead + "0\r\n\r\n");
    // No body reaches a plug-in: the client is told at once.
    EXPECT_EQ(gate.Exchange("POST /TestDrv HTTP/1.0\r\n\r\n"), "HTTP/1.0 400 Bad Request\r\n\r\n");
}

// The drivers folder loads its libraries in name order: one without DoInit is skipped and
// counted nowhere, others than libraries are not looked at, and the seventeenth never loads.
TEST(DriverPlugins, AtMostSixteenPluginsLoadAndOnlyThoseThatNameThemselves) {
    TGateFixture gate;
    gate.Config.ProgramFolder = gate.Folder.Path();
    const std::string drivers = gate.Folder.File("drivers");
    std::filesystem::create_directories(drivers);
    const std::string plugin = ProgramFolder() + "/drivers/liba-driver.so";
    std::filesystem::copy_file(ProgramFolder() + "/libRecordEditor.so", drivers + "/00-no-init.so");
    gate.Folder.Write("drivers/01-readme.txt", "not a library");
    for (int i = 2; i <= 18; ++i)
        std::filesystem::copy_file(plugin, drivers + "/" + (i < 10 ? "0" : "") + std::to_string(i) + ".so");
    ASSERT_TRUE(gate.Start());
    EXPECT_EQ(gate.Server->Plugins().Count(), 16u);
    EXPECT_EQ(gate.Exchange(Post("/TestDrv", "x")), OkHead + "4\r\n\r\nA:x:");
}

// A data-edit request as the editor frames it.
std::string EditRequest(const std::string &command, const std::string &setting, const std::string &user = "") {
    recordeditor::TEditRequest request;
    request.Command = command;
    request.Setting = setting;
    request.User = user;
    return recordeditor::WriteEditRequest(request);
}

TEST(DriverPlugins, DataEditBridgeTakesOnlyTheSettingsOfTheReportFolder) {
    const std::string served = "<REPSETTING DSN=\"plant\"/>";
    const std::string request = EditRequest("LOAD", served);
    TGateFixture gate;
    gate.WriteFile("reports/daily.krs", served);
    gate.WriteFile("reports/other.krs", "<REPSETTING DSN=\"plan\"/>");
    gate.Config.ReportDir = gate.Folder.File("root/reports") + "/";
    ASSERT_TRUE(gate.Start());
    EXPECT_EQ(gate.Exchange(Post("/@@@PROXY_KREP", request)),
              "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(request.size() + 5) + "\r\n\r\nEDIT:" + request);
    // A setting of the client's own names any database and table: it is not run.
    const std::string forbidden = "HTTP/1.0 403 Forbidden\r\nContent-Length: 0\r\n\r\n";
    for (const std::string &body :
         {EditRequest("SAVE", "<REPSETTING DSN=\"other\"/>"), EditRequest("LOAD", served.substr(0, served.size() - 1)),
          EditRequest("LOAD", served + " "), std::string("LOAD x")})
        EXPECT_EQ(gate.Exchange(Post("/@@@PROXY_KREP", body)), forbidden);
    gate.Stop();
    TGateFixture noFolder;
    ASSERT_TRUE(noFolder.Start());
    EXPECT_EQ(noFolder.Exchange(Post("/@@@PROXY_KREP", request)), forbidden);
    noFolder.Stop();
    TGateFixture missing;
    missing.WriteFile("reports/daily.krs", served);
    missing.Config.ReportDir = missing.Folder.File("root/reports") + "/";
    missing.Config.ProgramFolder = missing.Folder.Path();
    ASSERT_TRUE(missing.Start());
    EXPECT_EQ(missing.Server->Plugins().Count(), 0u);
    EXPECT_EQ(missing.Exchange(Post("/@@@PROXY_KREP", request)), "");
}

// A library's broken answer closes that connection with a note; the server goes on serving.
TEST(DriverPlugins, ADataEditAnswerWithoutBytesClosesOnlyItsConnection) {
    const std::string served = "<REPSETTING DSN=\"plant\"/>";
    TGateFixture gate;
    gate.WriteFile("reports/daily.krs", served);
    gate.WriteFile("reports/none.krs", "<REPSETTING DSN=\"NO-ANSWER\"/>");
    gate.WriteFile("reports/negative.krs", "<REPSETTING DSN=\"BELOW-ZERO\"/>");
    gate.Config.ReportDir = gate.Folder.File("root/reports") + "/";
    ASSERT_TRUE(gate.Start());
    const struct {
        const char *Setting, *Said;
    } cases[] = {{"<REPSETTING DSN=\"NO-ANSWER\"/>", "answered 4096 bytes without an answer"},
                 {"<REPSETTING DSN=\"BELOW-ZERO\"/>", "answered -1 bytes, a size no reply may have"}};
    for (const auto &c : cases) {
        EXPECT_EQ(gate.Exchange(Post("/@@@PROXY_KREP", EditRequest("LOAD", c.Setting))), "") << c.Setting;
        bool said = false;
        for (const TLogLine &line : gate.Logs())
            said |= line.Text.find(c.Said) != std::string::npos;
        EXPECT_TRUE(said) << c.Said;
    }
    const std::string request = EditRequest("LOAD", served);
    EXPECT_EQ(gate.Exchange(Post("/@@@PROXY_KREP", request)),
              "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(request.size() + 5) + "\r\n\r\nEDIT:" + request);
}

// A save names the user the server checked: the one of its credentials when the security
// service accepts them, none without credentials, whatever user the panel wrote into it.
TEST(DriverPlugins, ADataEditSaveNamesOnlyTheUserTheServerChecked) {
    const std::string served = "<REPSETTING DSN=\"plant\"/>";
    TGateFixture gate;
    gate.WriteFile("reports/daily.krs", served);
    gate.Config.ReportDir = gate.Folder.File("root/reports") + "/";
    ASSERT_TRUE(gate.Start());
    setenv("KORVANE_LIB_PATH", (std::string(KV_BIN_DIR) + "/../tests/guard:" + KV_BIN_DIR).c_str(), 1);
    auto save = [&](const std::string &authorization) {
        const std::string body = EditRequest("SAVE", served, "admin");
        return gate.Exchange("POST /@@@PROXY_KREP HTTP/1.0\r\n" + authorization +
                             "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    };
    auto handed = [&served](const std::string &user) {
        const std::string body = EditRequest("SAVE", served, user);
        return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size() + 5) + "\r\n\r\nEDIT:" + body;
    };
    EXPECT_EQ(save("Authorization: Basic b3A6cHc=\r\n"), handed("op")); // op:pw
    EXPECT_EQ(save(""), handed(""));
    EXPECT_EQ(save("Authorization: Basic b3A6YmFk\r\n"), "HTTP/1.0 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
    setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 1);
    bool saidUnchecked = false, saidRefused = false;
    for (const TLogLine &line : gate.Logs()) {
        saidUnchecked |= line.Text.find("recorded without the user \"admin\" it names") != std::string::npos;
        saidRefused |= line.Text.find("did not accept user \"op\"") != std::string::npos;
    }
    EXPECT_TRUE(saidUnchecked);
    EXPECT_TRUE(saidRefused);
    // A load carries no user to check and goes on unchanged.
    const std::string load = EditRequest("LOAD", served, "admin");
    EXPECT_EQ(gate.Exchange(Post("/@@@PROXY_KREP", load)),
              "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(load.size() + 5) + "\r\n\r\nEDIT:" + load);
}

TEST(DriverPlugins, CodeOthersCanChangeIsNotTrusted) {
    TTempFolder folder;
    folder.Write("lib.so", "x");
    EXPECT_TRUE(TrustedCodeFile(folder.File("lib.so")));
    ::chmod(folder.File("lib.so").c_str(), 0666);
    EXPECT_FALSE(TrustedCodeFile(folder.File("lib.so")));
}

} // namespace

namespace {

std::string Le(int32_t v) {
    return std::string(reinterpret_cast<const char *>(&v), 4);
}

} // namespace

// The live sheet in a browser page registers through the web server's "KvExcelLog" relay: the
// request it sends (as `WebSpcDataRequest` sends it) reaches the registration service whole, and
// the service's 8-byte acknowledgement comes back without its first 4 bytes.
TEST(ServiceRelay, TheLiveSheetsRegistrationReachesTheExcelLogService) {
    TExcelLogServer service;
    ASSERT_TRUE(service.Listen("127.0.0.1", 0));
    service.Start();
    TGateFixture gate;
    gate.Config.ExcelHost = "127.0.0.1:" + std::to_string(service.Port());
    ASSERT_TRUE(gate.Start());
    // "0000", total length, command 2000, one record: the log name, the time, a column and its value.
    std::string record = std::string("\x03\x00", 2) + "LOG";
    const double when = 46000.25, value = 42.5;
    record += std::string(reinterpret_cast<const char *>(&when), 8) + std::string("\x02\x00", 2) + "T1" +
              std::string("\xff\xff", 2) + std::string(reinterpret_cast<const char *>(&value), 8);
    const std::string request = "0000" + Le(static_cast<int32_t>(16 + record.size())) + Le(2000) + Le(1) + record;
    std::string reply, why;
    int status = 0;
    ASSERT_TRUE(WebSpcDataRequest({}, "http://127.0.0.1:" + std::to_string(gate.Port()) + "/", "KvExcelLog", reply,
                                  request.data(), request.size(), &status, &why))
        << why;
    EXPECT_EQ(status, 200);
    EXPECT_EQ(reply.size(), 4u);
    ASSERT_TRUE(WaitUntil([&] { return service.Requests().size() == 1; }));
    EXPECT_EQ(service.Requests()[0], request);
    service.Stop();
}
