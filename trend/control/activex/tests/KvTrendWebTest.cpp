// SRC inside a browser page: the control takes the page from the client site the host hands
// over and fetches the definition relative to it from the web server.
#include "TrendTestEnvironment.h"

#include "platform/com/ClientSite.h"
#include "platform/system/Process.h"
#include "trend/control/activex/KvTrend.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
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

} // namespace
