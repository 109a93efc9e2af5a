// The panel's reports in a browser page: the report lines split into words, the report URLs,
// the report assistant line turned into a report or an aggregation on the server, the requests
// of the record editor relayed, and the results of the web server requests. The server is a
// recording loopback stand-in, and the suite's own web server for the road as a whole; the setting
// files also come from the suite's web host.
#include "panel/control/PanelReports.h"

#include "GateTestSupport.h"
#include "platform/registry/Registry.h"
#include "platform/system/DateTime.h"
#include "shared/services/net/InternetRequest.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// One request per connection: records "path body" and answers what the path asks for.
class TRecordingServer {
public:
    TRecordingServer() {
        FListen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int one = 1;
        setsockopt(FListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        bind(FListen, reinterpret_cast<sockaddr *>(&address), sizeof address);
        listen(FListen, 8);
        socklen_t length = sizeof address;
        getsockname(FListen, reinterpret_cast<sockaddr *>(&address), &length);
        FPort = ntohs(address.sin_port);
        FThread = std::thread([this] { Serve(); });
    }
    ~TRecordingServer() {
        shutdown(FListen, SHUT_RDWR);
        close(FListen);
        FThread.join();
    }
    int Port() const { return FPort; }
    std::vector<std::string> Requests() {
        std::lock_guard lock(FMutex);
        return FRequests;
    }
    // The reply to a path ending in that object.
    void Answer(const std::string &object, const std::string &reply) {
        std::lock_guard lock(FMutex);
        FAnswers.emplace_back(object, reply);
    }

private:
    void Serve() {
        for (;;) {
            int client = accept(FListen, nullptr, nullptr);
            if (client < 0)
                return;
            std::string request;
            char buffer[4096];
            std::size_t headEnd = std::string::npos;
            long long bodyLength = 0;
            while (true) {
                ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, std::size_t(n));
                if (headEnd == std::string::npos && (headEnd = request.find("\r\n\r\n")) != std::string::npos) {
                    std::size_t at = request.find("Content-Length: ");
                    bodyLength = at == std::string::npos || at > headEnd ? 0 : std::atoll(request.c_str() + at + 16);
                }
                if (headEnd != std::string::npos && request.size() >= headEnd + 4 + std::size_t(bodyLength))
                    break;
            }
            const std::size_t space = request.find(' ');
            const std::string path = request.substr(space + 1, request.find(' ', space + 1) - space - 1);
            std::string reply = "HTTP/1.0 404 Not Found\r\n\r\n";
            {
                std::lock_guard lock(FMutex);
                FRequests.push_back(path + " " + (headEnd == std::string::npos ? "" : request.substr(headEnd + 4)));
                for (const auto &[object, answer] : FAnswers)
                    if (path.ends_with(object))
                        reply = answer;
            }
            send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(client);
        }
    }

    int FListen = -1;
    int FPort = 0;
    std::thread FThread;
    std::mutex FMutex;
    std::vector<std::string> FRequests;
    std::vector<std::pair<std::string, std::string>> FAnswers;
};

std::string Ok(const std::string &body) {
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class PanelReports : public ::testing::Test {
protected:
    PanelReports() : FReports(nullptr, FServer, FNoLibrary.Path()) {
        FServer.Host = "127.0.0.1";
        FServer.Port = FStub.Port();
        FServer.InBrowser = true;
        FReports.Today = [] { return EncodeDate(2024, 3, 5) + 0.75; };
    }

    TRecordingServer FStub;
    TTempFolder FNoLibrary; // no record editor beside the panel
    TPanelServer FServer;
    TPanelReports FReports;
};

} // namespace

TEST(PanelReportWords, QuotedWordsAndBlanks) {
    struct Case {
        const char *Text;
        std::vector<std::string> Words;
    } cases[] = {
        {"  KvRepAst.exe /DX  r20240305 \"monthly report.xls\" ", {"KvRepAst.exe", "/DX", "r20240305", "monthly report.xls"}},
        {"one", {"one"}},
        {"", {}},
        {"a \"open quote", {"a", "\"open quote"}},
        {"\"\" b", {"", "b"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SplitWords(c.Text), c.Words) << c.Text;
}

TEST(PanelReportUrls, BaseFromTheServerOrThePage) {
    struct Case {
        TPanelServer Server;
        const char *Location, *Base;
    } cases[] = {
        {{"srv", 8080, true}, "", "http://srv:8080"},
        {{"srv", 80, true}, "", "http://srv:80"},
        {{"srv", 443, true}, "", "https://srv:443"},
        {{"", 80, true}, "https://page.example/panel/a.kvp", "https://page.example:443"},
        {{"", 80, true}, "http://page.example:81/a.kvp", "http://page.example:81"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReportBaseUrl(c.Server, c.Location), c.Base) << c.Location;
    EXPECT_EQ(ReportCommandLine("http://srv:8080", "reports\\monthly.xls", EncodeDate(2024, 3, 5), "mht"),
              "iexplore \"http://srv:8080/REP_monthly20240305.mht\"");
}

TEST_F(PanelReports, ReportAssistantLinesBecomeReportUrls) {
    struct Case {
        const char *Line, *Command;
    } cases[] = {
        // D and I: the date from the third word, the report file the fourth; X: a workbook.
        {"C:\\Korvane\\KVREPAST.EXE /DIX r20231231 monthly.xls", "REP_monthly20231231.xls"},
        {"KvRepAst /DI r20240400 monthly.xls", "REP_monthly20240401.mht"}, // day 0 counts as 1
        // Neither I nor A: today's report.
        {"kvrepast.exe /P daily.xls", "REP_daily20240305.mht"},
    };
    for (const Case &c : cases) {
        std::string parameter = c.Line;
        EXPECT_TRUE(FReports.PrepareExternalProgram(parameter)) << c.Line;
        EXPECT_EQ(parameter, "iexplore \"http://127.0.0.1:" + std::to_string(FStub.Port()) + "/" + c.Command + "\"")
            << c.Line;
    }
    // Other programs and short lines stay as they are.
    for (const char *line : {"notepad.exe /DX r20231231 monthly.xls", "KvRepAst.exe /D"}) {
        std::string parameter = line;
        EXPECT_TRUE(FReports.PrepareExternalProgram(parameter));
        EXPECT_EQ(parameter, line);
    }
    EXPECT_TRUE(FStub.Requests().empty());
}

TEST_F(PanelReports, WithoutTheEditorLibraryTheDateDialogAsks) {
    int asked = 0;
    FReports.AskReportDate = [&]() -> std::optional<TDateTime> {
        ++asked;
        return EncodeDate(2023, 7, 9);
    };
    std::string parameter = "KvRepAst.exe /I weekly.xls";
    EXPECT_TRUE(FReports.PrepareExternalProgram(parameter));
    EXPECT_NE(parameter.find("/REP_weekly20230709.mht\""), std::string::npos) << parameter;
    EXPECT_EQ(asked, 1);

    // Cancel ends the command.
    FReports.AskReportDate = [] { return std::optional<TDateTime>(); };
    parameter = "KvRepAst.exe /I weekly.xls";
    EXPECT_FALSE(FReports.PrepareExternalProgram(parameter));
}

TEST_F(PanelReports, TheSwitchAOnlyAggregatesOnTheServer) {
    FReports.AskReportDate = [] { return std::optional<TDateTime>(EncodeDate(2024, 1, 2)); };
    std::string parameter = "KvRepAst.exe /A reports/monthly.xls";
    EXPECT_FALSE(FReports.PrepareExternalProgram(parameter));
    ASSERT_EQ(FStub.Requests().size(), 1u);
    EXPECT_EQ(FStub.Requests()[0], "/@@@AGRE_KREP  monthly.xls");

    // With D as well, A still asks for the date rather than reading it from the third word.
    int asked = 0;
    FReports.AskReportDate = [&] {
        ++asked;
        return std::optional<TDateTime>(EncodeDate(2024, 1, 2));
    };
    parameter = "KvRepAst.exe /DA r20230405 monthly.xls";
    EXPECT_FALSE(FReports.PrepareExternalProgram(parameter));
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(FStub.Requests().size(), 2u);
    EXPECT_EQ(FStub.Requests()[1], "/@@@AGRE_KREP  monthly.xls");
}

TEST_F(PanelReports, TheEditorsRequestsAreRelayedAndItsReportsShown) {
    FStub.Answer("@@@PROXY_KREP", Ok("rows"));
    char16_t *reply = nullptr;
    std::int32_t length = 0;
    void (*freeReply)(void *) = nullptr;
    EXPECT_EQ(TPanelReports::EditNotify(&FReports, "LOAD x", 6, &reply, &length, &freeReply), 0);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(reply), std::size_t(length)), "rows");
    ASSERT_NE(freeReply, nullptr);
    freeReply(reply);
    EXPECT_EQ(FStub.Requests().back(), "/@@@PROXY_KREP LOAD x");

    std::vector<std::string> started;
    FReports.StartCommandLine = [&](const std::string &line) { started.push_back(line); };
    EXPECT_EQ(TPanelReports::PrintNotify(&FReports, nullptr, EncodeDate(2024, 3, 5), u"xlsx", u"/X monthly.xls"), 0);
    EXPECT_EQ(TPanelReports::PrintNotify(&FReports, nullptr, EncodeDate(2024, 3, 5), u"xlsx", u"monthly.xls"), 0);
    ASSERT_EQ(started.size(), 2u);
    const std::string base = "iexplore \"http://127.0.0.1:" + std::to_string(FStub.Port());
    EXPECT_EQ(started[0], base + "/REP_monthly20240305.xlsx\"");
    EXPECT_EQ(started[1], base + "/REP_monthly20240305.mht\"");

    EXPECT_EQ(TPanelReports::PrintNotify(&FReports, nullptr, 0, u"AGRE", u"/A 2024/03/05 monthly.xls"), 0);
    EXPECT_EQ(FStub.Requests().back(), "/@@@AGRE_KREP /A 2024/03/05 monthly.xls");
}

TEST_F(PanelReports, WebServerResults) {
    FStub.Answer("full", Ok("abc"));
    FStub.Answer("nolength", "HTTP/1.0 200 OK\r\n\r\nabc");
    FStub.Answer("cut", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc");
    const std::string server = "http://127.0.0.1:" + std::to_string(FStub.Port());
    struct Case {
        const char *Object;
        int Result;
        long long Length;
    } cases[] = {{"full", PostSucceeded, 3}, {"missing", PostRefused, -1}, {"nolength", PostNoLength, -1},
                 {"cut", PostNetworkError, -1}};
    for (const Case &c : cases) {
        std::string reply;
        long long length = 0;
        EXPECT_EQ(PostToWebServer(server, "", c.Object, "body", reply, length, 3), c.Result) << c.Object;
        EXPECT_EQ(length, c.Length) << c.Object;
    }
    std::string reply;
    long long length = 0;
    // No host anywhere, or a port nobody listens on.
    EXPECT_EQ(PostToWebServer("", "", "x", "b", reply, length, 3), PostNotSent);
    EXPECT_EQ(PostToWebServer("http://127.0.0.1:" + std::to_string(FreeLoopbackPort()), "", "x", "b", reply, length, 3),
              PostNotSent);
    // The page's location stands in for a server address without a host.
    EXPECT_EQ(PostToWebServer("", server + "/panel/a.kvp", "full", "b", reply, length, 3), PostSucceeded);
    EXPECT_EQ(reply, "abc");
}

// With the record editor beside the panel, "DbEdit" in a browser page fetches the setting file
// by its name (the second word) from the server's report folder and hands it to the editor;
// without the library it does nothing.
TEST_F(PanelReports, DataEditingFetchesTheSettingByName) {
    FStub.Answer("@@@LOAD_KREP", "HTTP/1.0 404 Not Found\r\n\r\n");
    FReports.DbEdit("", "edit reports/daily.krp");
    EXPECT_TRUE(FStub.Requests().empty());

    TPanelReports withEditor(nullptr, FServer, KV_BIN_DIR);
    withEditor.DbEdit("", "edit reports/daily.krp");
    withEditor.DbEdit("", "single.krp");
    ASSERT_EQ(FStub.Requests().size(), 2u);
    EXPECT_EQ(FStub.Requests()[0], "/@@@LOAD_KREP daily.krp");
    EXPECT_EQ(FStub.Requests()[1], "/@@@LOAD_KREP single.krp");
}

// The panel's report requests against the suite's own web server, as a browser page makes them:
// the setting file comes from the report folder, an aggregation line starts the report assistant
// there with the definition in that folder, and the page's own address stands in for the server's.
TEST(PanelReportsOnTheWebServer, SettingsAndAggregationsReachTheRunningServer) {
    TGateFixture gate;
    const std::string bin = gate.Folder.File("bin");
    std::filesystem::create_directories(bin);
    // The assistant records its arguments and makes the workbook it is asked for.
    gate.Folder.Write("bin/KvRepAst", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/args.log\"\n"
                                      "[ \"$1\" = /X ] && printf 'report %s' \"$2\" > \"$3\"\nexit 0\n");
    std::filesystem::permissions(bin + "/KvRepAst", std::filesystem::perms::owner_all);
    TRegistry registry(THive::HKLM);
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ryx\\Korvane\\Net", true));
    registry.WriteString("path", bin);
    std::filesystem::create_directories(gate.Folder.File("rep"));
    gate.Folder.Write("rep/Daily.krp", "the setting");
    gate.Config.ReportDir = gate.Folder.File("rep") + "/";
    ASSERT_TRUE(gate.Start());

    TTempFolder noLibrary;
    TPanelServer server;
    server.InBrowser = true;
    TPanelReports reports(nullptr, server, noLibrary.Path());
    reports.Location = [&] { return "http://127.0.0.1:" + std::to_string(gate.Port()) + "/panel/a.kvp"; };
    reports.AskReportDate = [] { return std::optional<TDateTime>(EncodeDate(2024, 1, 2)); };
    reports.Today = [] { return EncodeDate(2024, 3, 5) + 0.75; };
    std::string reply;
    long long length = 0;
    EXPECT_EQ(reports.LoadReportSetting("reports/Daily.krp", reply, length), PostSucceeded);
    EXPECT_EQ(reply.substr(0, static_cast<size_t>(std::max(length, 0LL))), "the setting");

    std::string parameter = "KvRepAst.exe /A reports/Daily.krp";
    EXPECT_FALSE(reports.PrepareExternalProgram(parameter));
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(bin + "/args.log"); }, 10000));
    std::ifstream in(bin + "/args.log");
    std::string args((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(args, gate.Folder.File("rep") + "/Daily.krp\n");

    // A report line of a day becomes the page's report address, which the server makes.
    parameter = "KvRepAst.exe /DIX r20240105 reports/Daily.krp";
    EXPECT_TRUE(reports.PrepareExternalProgram(parameter));
    const std::string url = "http://127.0.0.1:" + std::to_string(gate.Port()) + "/REP_Daily20240105.xls";
    EXPECT_EQ(parameter, "iexplore \"" + url + "\"");
    std::string report;
    EXPECT_EQ(GetDataFromInternet(url, nullptr, 0, &report), 200);
    EXPECT_EQ(report, "report 20240105");
}
