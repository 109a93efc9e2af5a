// The KvWebHost program itself: started offscreen on a ".kvw" document with /start it serves
// a file that curl fetches, and the stop event "Ryx_PROCESS-<pid>" ends it; /REGSERVER and
// /UNREGSERVER write and remove the document type in the registry.
#include "platform/registry/Registry.h"
#include "platform/system/NamedEvent.h"
#include "platform/system/Process.h"
#include "shared/remote/weblink/WebLinkPackets.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// Ended by its stop event, or by SIGTERM the same clean way.
TEST(KvWebHostProgram, StartsOnItsDocumentServesAFileAndEndsOnTheStopEventOrSigterm) {
    for (const bool bySignal : {false, true}) {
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
        while (RunProgram({"curl", "-s", "-f", "-L", url}, &body) != 0 &&
               std::chrono::steady_clock::now() < deadline && program.Running())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(body, "<html>KvWebHost</html>\n");

        if (bySignal) {
            program.Kill(SIGTERM);
        } else {
            TNamedEvent stop;
            ASSERT_TRUE(stop.Open("Ryx_PROCESS-" + std::to_string(program.Pid())));
            stop.Set();
        }
        ASSERT_TRUE(program.Wait(20000));
        EXPECT_EQ(program.TermSignal(), 0) << bySignal;
        EXPECT_EQ(program.ExitCode(), 0) << bySignal;
        EXPECT_NE(RunProgram({"curl", "-s", "-f", url}), 0);
    }
}

// A KvCommon without its column-name function costs the alarm-log headings, not the live values:
// a polling viewer still gets its tag, and the program says what is missing.
TEST(KvWebHostProgram, ServesLiveValuesWhenOnlyTheAlarmLogNamesAreMissing) {
    TTempFolder temp;
    std::filesystem::create_directories(temp.File("www"));
    std::filesystem::create_directories(temp.File("lib"));
    std::filesystem::create_symlink(KV_BIN_DIR "/libKorCoreApi.so", temp.File("lib/libKorCoreApi.so"));
    // A library that loads but has no GetAlarmLogInfo.
    std::filesystem::create_symlink(KV_BIN_DIR "/libKorCoreApi.so", temp.File("lib/libKvCommon.so"));
    temp.Write("tags.csv", "name,type,value\nC,double,1.5\n");
    const int port = FreeLoopbackPort();
    temp.Write("site.kvw", Kvw(port, temp.File("www")));
    temp.Write("poll.bin", BuildSubscriptionPacket(0x0100007f, "screen", {"C"}));
    TProcessOptions options;
    options.Environment = {
        {"KORVANE_LIB_PATH", temp.File("lib")}, {"KORVANE_TAGFILE", temp.File("tags.csv")}, {"KORVANE_TAGSERVER", ""}};
    TProcess program;
    ASSERT_TRUE(program.Start({"/bin/sh", "-c", "exec \"$0\" \"$1\" /start 2>\"$2\"", Program, temp.File("site.kvw"),
                               temp.File("stderr.txt")},
                              options))
        << program.LastError();
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/POLLING";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int curl = -1;
    while ((curl = RunProgram({"curl", "-s", "-f", "--http1.0", "--data-binary", "@" + temp.File("poll.bin"), "-o",
                               temp.File("reply.bin"), url})) != 0 &&
           std::chrono::steady_clock::now() < deadline && program.Running())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(curl, 0);
    std::ifstream in(temp.File("reply.bin"), std::ios::binary);
    std::stringstream reply;
    reply << in.rdbuf();
    const double value = 1.5;
    EXPECT_NE(reply.str().find(std::string(reinterpret_cast<const char *>(&value), 8)), std::string::npos);
    TNamedEvent stop;
    ASSERT_TRUE(stop.Open("Ryx_PROCESS-" + std::to_string(program.Pid())));
    stop.Set();
    ASSERT_TRUE(program.Wait(20000));
    std::ifstream err(temp.File("stderr.txt"));
    std::stringstream said;
    said << err.rdbuf();
    EXPECT_NE(said.str().find("KvHttpGate: the alarm-log column names are empty: KvCommon lacks GetAlarmLogInfo"),
              std::string::npos)
        << said.str();
    EXPECT_EQ(said.str().find("no live values"), std::string::npos) << said.str();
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
