// The KvWebHost program itself: started offscreen on a ".kvw" document with /start it serves
// a file that curl fetches, and the stop event "Ryx_PROCESS-<pid>" ends it; /REGSERVER and
// /UNREGSERVER write and remove the document type in the registry.
#include "platform/registry/Registry.h"
#include "platform/system/NamedEvent.h"
#include "platform/system/Process.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

const std::string Program = KV_BIN_DIR "/KvWebHost";

std::string Kvw(int port, const std::string &root) {
    return "<?xml0 version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<KorvaneWebServer>\r\n  <PORTNO>" +
           std::to_string(port) + ".000000</PORTNO>\r\n  <rootdir>" + root +
           "</rootdir>\r\n  <DSN/>\r\n</KorvaneWebServer>\r\n";
}

std::string Default(const std::string &key) {
    TRegistry registry(THive::HKCR);
    std::string value;
    if (!registry.OpenKeyReadOnly(key) || !registry.TryReadString("", value))
        return "<none>";
    return value;
}

} // namespace

TEST(KvWebHostProgram, StartsOnItsDocumentServesAFileAndEndsOnTheStopEvent) {
    TTempFolder temp;
    std::filesystem::create_directories(temp.File("www"));
    // "/" leads to the default document.
    temp.Write("www/Default.htm", "<html>KvWebHost</html>\n");
    const int port = FreeLoopbackPort();
    temp.Write("site.kvw", Kvw(port, temp.File("www")));
    TProcess program;
    ASSERT_TRUE(program.Start({Program, temp.File("site.kvw"), "/start"})) << program.LastError();

    // The window and the server come up in their own time: ask until the page arrives.
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    std::string body;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (RunProgram({"curl", "-s", "-f", "-L", url}, &body) != 0 && std::chrono::steady_clock::now() < deadline &&
           program.Running())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(body, "<html>KvWebHost</html>\n");

    TNamedEvent stop;
    ASSERT_TRUE(stop.Open("Ryx_PROCESS-" + std::to_string(program.Pid())));
    stop.Set();
    ASSERT_TRUE(program.Wait(20000));
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_NE(RunProgram({"curl", "-s", "-f", url}), 0);
}

TEST(KvWebHostProgram, RegistersAndRemovesTheDocumentType) {
    ASSERT_EQ(RunProgram({Program, "/regserver"}), 0);
    EXPECT_EQ(Default("\\.KVW"), "KvWFile");
    EXPECT_EQ(Default("\\KvWFile"), "KorWebServerFile");
    EXPECT_EQ(Default("\\KvWFile\\DefaultIcon"), "\"" + Program + "\",0");
    EXPECT_EQ(Default("\\KvWFile\\shell\\open\\command"), "\"" + Program + "\" \"%1\"");
    ASSERT_EQ(RunProgram({Program, "/UNREGSERVER"}), 0);
    EXPECT_EQ(Default("\\.KVW"), "<none>");
    EXPECT_EQ(Default("\\KvWFile\\shell\\open\\command"), "<none>");
}
