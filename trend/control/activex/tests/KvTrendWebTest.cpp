// SRC inside a browser page: the control takes the page from the client site the host hands
// over and fetches the definition relative to it from the web server.
#include "TrendTestEnvironment.h"

#include "GateTestSupport.h"

#include "platform/com/ClientSite.h"
#include "platform/system/Process.h"
#include "trend/control/activex/KvTrend.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

bool Accepts(int port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

TEST(TrendWeb, SrcIsFetchedRelativeToThePage) {
    TTempFolder folder;
    {
        auto writer = MakeAuto<TKvTrend>();
        writer->Call("SetGrapTitle", std::string("Web越し"));
        std::filesystem::create_directories(folder.File("screens"));
        folder.Write("screens/line1.kdt", writer->Call("SaveToText").AsText());
    }
    int port = FreeLoopbackPort();
    TProcess server;
    ASSERT_TRUE(server.Start({"/usr/bin/python3", "-m", "http.server", std::to_string(port), "--bind", "127.0.0.1",
                              "--directory", folder.Path()}))
        << server.LastError();
    for (int i = 0; i < 200 && !Accepts(port); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(Accepts(port));

    auto trend = MakeAuto<TKvTrend>();
    trend->SetClientSite(std::make_shared<TFixedClientSite>("/screens/outer.kda"));
    auto page = std::make_shared<TFixedClientSite>("http://127.0.0.1:" + std::to_string(port) + "/screens/page.html");
    trend->Call("SetClientSite2", TAutoPtr<TAutoObject>(MakeAuto<TClientSiteObject>(page)));
    trend->Put("SRC", TVariant(std::string("line1.kdt")));
    EXPECT_TRUE(trend->Chart().FbInWeb);
    EXPECT_EQ(trend->Call("GetGrapTitle").AsText(), "Web越し");
    EXPECT_EQ(trend->Get("SRC").AsText(), "line1.kdt");
    server.Kill(SIGTERM);
    server.Wait(5000);
}

// SaveToFile inside a page posts the definition to the page's web server and answers false.
TEST(TrendWeb, SaveToFileInAPagePostsTheDefinition) {
    TTempFolder folder;
    folder.Write("page.html", "");
    folder.Write("serve.py", "import http.server, sys\n"
                             "class H(http.server.SimpleHTTPRequestHandler):\n"
                             "    def do_POST(self):\n"
                             "        body = self.rfile.read(int(self.headers['Content-Length']))\n"
                             "        open(sys.argv[3] + self.path.replace('/', '_'), 'wb').write(body)\n"
                             "        self.send_response(200)\n"
                             "        self.send_header('Content-Length', '0')\n"
                             "        self.end_headers()\n"
                             "http.server.test(H, port=int(sys.argv[1]), bind=sys.argv[2])\n");
    int port = FreeLoopbackPort();
    TProcess server;
    ASSERT_TRUE(server.Start(
        {"/usr/bin/python3", folder.File("serve.py"), std::to_string(port), "127.0.0.1", folder.File("posted")}))
        << server.LastError();
    for (int i = 0; i < 200 && !Accepts(port); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(Accepts(port));

    auto trend = MakeAuto<TKvTrend>();
    auto page = std::make_shared<TFixedClientSite>("http://127.0.0.1:" + std::to_string(port) + "/page.html");
    trend->Call("SetClientSite2", TAutoPtr<TAutoObject>(MakeAuto<TClientSiteObject>(page)));
    trend->Chart().FbInWeb = true;
    trend->Call("SetGrapTitle", std::string("posted"));
    EXPECT_FALSE(trend->Call("SaveToFile", std::string("trend/line2.kdt")).AsBoolean());
    server.Kill(SIGTERM);
    server.Wait(5000);

    std::string body = folder.Read("posted_@@@SAVE_TREND");
    std::string path;
    for (char c : std::string("trend\\line2.kdt\t")) {
        path += c;
        path += '\0';
    }
    ASSERT_EQ(body.substr(0, path.size()), path);
    EXPECT_NE(body.find("<GrapTitle>posted</GrapTitle>"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("trend/line2.kdt"));
    EXPECT_TRUE(trend->Chart().fFilename.empty());
}

} // namespace

namespace {

std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The suite's own web server: a definition fetched by SRC from a page, changed and saved by
// SaveToFile inside the page or by the chart's Save button, lands under the document root as the
// chart's own text, once per save, and the next page that names it shows the change.
TEST(TrendWeb, OurWebServerServesAndKeepsTheDefinitionOfAPage) {
    TGateFixture gate;
    {
        auto writer = MakeAuto<TKvTrend>();
        writer->Call("SetGrapTitle", std::string("first"));
        gate.WriteFile("screens/page.html", "<html></html>");
        gate.WriteFile("screens/line1.kdt", writer->Call("SaveToText").AsText());
    }
    ASSERT_TRUE(gate.Start());
    const std::string base = "http://127.0.0.1:" + std::to_string(gate.Port());
    auto open = [&] {
        auto trend = MakeAuto<TKvTrend>();
        auto page = std::make_shared<TFixedClientSite>(base + "/screens/page.html");
        trend->Call("SetClientSite2", TAutoPtr<TAutoObject>(MakeAuto<TClientSiteObject>(page)));
        trend->Put("SRC", TVariant(std::string("line1.kdt")));
        return trend;
    };

    auto trend = open();
    ASSERT_TRUE(trend->Chart().FbInWeb);
    EXPECT_EQ(trend->Call("GetGrapTitle").AsText(), "first");
    EXPECT_EQ(trend->Chart().fWebFilePath, base + "/screens/line1.kdt");
    trend->Call("SetGrapTitle", std::string("kept by the server"));
    // Inside a page the answer is false: the reply of the post is not looked at.
    EXPECT_FALSE(trend->Call("SaveToFile", std::string("screens/line1.kdt")).AsBoolean());
    const std::string sent = trend->Call("SaveToText").AsText();
    ASSERT_TRUE(WaitUntil([&] { return Slurp(gate.Root() + "/screens/line1.kdt") == sent; }, 5000))
        << Slurp(gate.Root() + "/screens/line1.kdt");

    // The full address the page resolved names the same file.
    trend->Call("SetGrapTitle", std::string("by its address"));
    EXPECT_FALSE(trend->Call("SaveToFile", trend->Chart().fWebFilePath).AsBoolean());
    ASSERT_TRUE(WaitUntil(
        [&] { return Slurp(gate.Root() + "/screens/line1.kdt").find("by its address") != std::string::npos; }, 5000));

    // The chart's Save button saves the page's definition to where it came from.
    trend->Call("SetGrapTitle", std::string("by the button"));
    ASSERT_TRUE(trend->Chart().FHooks.SaveDefinition);
    trend->Chart().FHooks.SaveDefinition(trend->Chart());
    ASSERT_TRUE(WaitUntil(
        [&] { return Slurp(gate.Root() + "/screens/line1.kdt").find("by the button") != std::string::npos; }, 5000));

    auto again = open();
    EXPECT_EQ(again->Call("GetGrapTitle").AsText(), "by the button");
    gate.Stop();
    // The server keeps a definition and closes without a reply: each save is posted once, not
    // taken for a failure and posted again.
    int stored = 0;
    for (const TLogLine &line : gate.Logs())
        stored += line.Text.rfind("SaveTrend ", 0) == 0;
    EXPECT_EQ(stored, 3);
}

} // namespace
