// Resolving a settings document against the page, and downloading it from python's web server.
#include "energy/web/KWebUtils.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <csignal>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::shared_ptr<TClientSite> Page(const std::string &url) {
    return std::make_shared<TFixedClientSite>(url);
}

} // namespace

TEST(KWebUtils, RelativeNamesLandInThePagesFolder) {
    EXPECT_EQ(WebFileUrl(Page("http://host:81/screens/view.htm"), "ems1.xml"), "http://host:81/screens/ems1.xml");
    EXPECT_EQ(WebFileUrl(Page("http://host/screens/view.htm?a=1#x"), "ems1.xml"), "http://host/screens/ems1.xml");
    // The name is appended to the folder as given, so a leading '/' neither restarts at the
    // server's root nor merges with the folder's own slash.
    EXPECT_EQ(WebFileUrl(Page("http://host/screens/view.htm"), "/ems1.xml"), "http://host/screens//ems1.xml");
    EXPECT_EQ(WebFileUrl(Page("http://host/screens/view.htm"), "http://other/a.xml"), "http://other/a.xml");
    // A page address without a path counts as lying in the root folder "/".
    EXPECT_EQ(WebFileUrl(Page("http://host"), "a.xml"), "http://host/a.xml");
    // Outside a browser page the name stays as it is.
    EXPECT_EQ(WebFileUrl(Page("/home/op/screen.kda"), "ems1.xml"), "ems1.xml");
    EXPECT_EQ(WebFileUrl(nullptr, "ems1.xml"), "ems1.xml");
    EXPECT_FALSE(IsInWebBrowser(nullptr));
    EXPECT_TRUE(IsInWebBrowser(Page("https://host/x.htm")));
}

TEST(KWebUtils, DownloadsWholeBodiesAndRefusesErrorPages) {
    TTempFolder temp;
    std::string big;
    // Running numbers make a lost or repeated block visible in the comparison. The loop ends after
    // 10184, when the text is exactly 50000 bytes long.
    for (int i = 0; big.size() < 50000; ++i)
        big += std::to_string(i) + ",";
    std::filesystem::create_directories(temp.File("screens"));
    temp.Write("screens/big.xml", big);
    const int port = FreeLoopbackPort();
    pid_t server = fork();
    if (server == 0) {
        execl("/usr/bin/python3", "python3", "-m", "http.server", std::to_string(port).c_str(), "--bind", "127.0.0.1",
              "--directory", temp.Path().c_str(), nullptr);
        // Reached only when execl fails. _exit ends the child without running the test program's
        // exit handlers or destructors a second time.
        _exit(127);
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    std::optional<std::string> body;
    // The server needs a moment before it listens, and until then DownloadUrl returns nothing. A
    // hundred tries with 50 ms pauses allow it about five seconds.
    for (int i = 0; i < 100 && !body; ++i) {
        body = DownloadUrl(base + "/screens/big.xml");
        if (!body)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, big);
    bool inWeb = false;
    // No page.htm exists on the server; only the folder of the page's address matters.
    body = OpenWebFile(inWeb, Page(base + "/screens/page.htm"), "big.xml");
    EXPECT_TRUE(inWeb);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->size(), big.size());
    // A 404 page is no document.
    EXPECT_FALSE(OpenWebFile(inWeb, Page(base + "/screens/page.htm"), "missing.xml"));
    // An absolute address is fetched without a site.
    EXPECT_TRUE(OpenWebFile(inWeb, nullptr, base + "/screens/big.xml"));
    // The earlier call left inWeb true, so this shows that OpenWebFile writes it on each call.
    EXPECT_FALSE(inWeb);
    kill(server, SIGTERM);
    // Reaps the child, so the server has ended before temp goes out of scope.
    waitpid(server, nullptr, 0);
}
