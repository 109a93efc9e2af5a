// The scheduler control in KvControlHost: the module registered into a private registry (no
// document type), its members, and SRC loading the document from the scheduler service stand-in
// into the monitor, rendered to PNG.
#include "outside/schedulerservice/SchedulerService.h"
#include "platform/system/CodePage.h"
#include "schedule/scheduler/archive/SciZipFile.h"
#include "testing/TempFolder.h"
#include "web/server/gate/WebServer.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

const std::string Module = KV_BIN_DIR "/libKvPlanner.so";
const std::string Host = KV_BIN_DIR "/KvControlHost";

class SchedulerHost : public testing::Test {
protected:
    void SetUp() override {
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        setenv("XDG_DATA_HOME", Temp.File("data").c_str(), 1);
        std::string output;
        ASSERT_EQ(RunProgram({Host, "--register", Module}, &output), 0) << output;
        std::filesystem::create_directories(Temp.File("docs"));
        std::string basic = "BName|工場\r\nStateColor1|自動|0xFFFFFF|0x00A000\r\nStateColor2|手動|0xFFFFFF|0x0000FF\r\n"
                            "StateColor3|運転|0xFFFFFF|0x00A000\r\nStateColor4|停止|0xFFFFFF|0x0000FF\r\n";
        std::string master = "G|FAN1\r\nP0|\r\n";
        for (int d = 0; d < 8; ++d)
            master += "W" + std::to_string(d) + "\r\nT|0|06:00|18:00\r\n";
        Temp.Write("docs/Plant.KVSC2",
                   scheduler::WriteArchive({{"Basic.txt", Utf8ToAnsi(basic)},
                                            {"SCHEDULE.TXT", master},
                                            {"GROUPEX.TXT", Utf8ToAnsi("FAN1\tx\t0\t1\t\t\t\t\t換気\r\n")}}));
        ASSERT_TRUE(Service.Start("127.0.0.1", 0));
        SetServiceHost("127.0.0.1:" + std::to_string(Service.Port()));
    }
    void TearDown() override {
        Service.Stop();
        unsetenv("KORVANE_REGISTRY_DIR");
        unsetenv("XDG_DATA_HOME");
    }
    void SetServiceHost(const std::string &host) {
        std::ofstream(Temp.File("registry/HKCU.txt"))
            << "# Korvane registry hive HKCU\n[Software\\Ryx\\Korvane\\Scheduler\\Client]\n\"DefaultHost\"=str:\""
            << host << "\"\n";
    }
    // The host run from the temporary folder, its output and error output together.
    int RunHost(std::vector<std::string> args, std::string &output) {
        std::vector<std::string> argv = {
            "/bin/sh", "-c", "cd \"$0\" && host=\"$1\" && shift && exec \"$host\" \"$@\" 2>&1", Temp.Path(), Host};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv, &output);
    }
    int Requests() {
        if (!std::filesystem::exists(Temp.File("docs/requests")))
            return 0;
        int n = 0;
        for ([[maybe_unused]] const auto &item : std::filesystem::directory_iterator(Temp.File("docs/requests")))
            ++n;
        return n;
    }
    TTempFolder Temp;
    schedulerservice::TSchedulerService Service{Temp.File("docs")};
};

} // namespace

TEST_F(SchedulerHost, RegistersTheClassWithoutADocumentType) {
    std::string output;
    ASSERT_EQ(RunHost({"KvPlanner.KvScheduler", "--members"}, output), 0) << output;
    for (const char *member : {"217 SRC", "218 SetOleClientSite", "219 Server", "207 OnKeyPress", "208 OnPaint"})
        EXPECT_NE(output.find(member), std::string::npos) << member << "\n" << output;
    ASSERT_EQ(RunHost({"{1ACC6379-114C-4AC8-9CF3-461778BAAF32}", "--exit"}, output), 0) << output;
    EXPECT_NE(RunHost({"--document", Temp.File("docs/Plant.KVSC2"), "--exit"}, output), 0) << output;
}

TEST_F(SchedulerHost, SrcLoadsTheDocumentFromTheService) {
    std::string output, png = Temp.File("monitor.png");
    ASSERT_EQ(RunHost({"KvPlanner.KvScheduler", "SRC=docs/Plant.KVSC2", "--invoke", "SRC", "--size", "1100x500",
                       "--snapshot", png},
                      output),
              0)
        << output;
    EXPECT_NE(output.find("SRC() = \"" + Temp.File("docs/Plant.KVSC2") + "\""), std::string::npos) << output;
    EXPECT_EQ(Requests(), 1);
    std::string request = Temp.Read("docs/requests/000001-LOAD_FILE.bin");
    EXPECT_EQ(request.substr(request.size() - 11), "Plant.KVSC2");
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(1100, 500));
    // The automatic badge of FAN1 and its span between 06:00 and 18:00.
    EXPECT_EQ(image.pixelColor(10, 32 + 60 - 6), QColor(0, 0xA0, 0));
    int red = 0;
    for (int x = 150; x < 800; ++x)
        red += image.pixelColor(x, 32 + 20).red() == 255 && image.pixelColor(x, 32 + 20).green() < 100;
    EXPECT_GT(red, 100);
}

// The extension .KVSC2 in any case selects the archive; the same bytes under another extension
// are read as the older document, which has no group of that archive to show.
TEST_F(SchedulerHost, TheExtensionChoosesTheArchive) {
    const std::string archive = Temp.Read("docs/Plant.KVSC2");
    const struct {
        const char *Name;
        bool Archive;
    } cases[] = {{"plant.kvsc2", true}, {"Plant.Kvsc2", true}, {"Plant.KVSC", false}, {"Plant.KVSC2.bak", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Temp.Write(std::string("docs/") + c.Name, archive);
        std::string output, png = Temp.File("extension.png");
        std::filesystem::remove(png);
        RunHost({"KvPlanner.KvScheduler", std::string("SRC=docs/") + c.Name, "--size", "1100x500", "--snapshot", png},
                output);
        QImage image(QString::fromStdString(png));
        ASSERT_FALSE(image.isNull()) << output;
        EXPECT_EQ(image.pixelColor(10, 32 + 60 - 6) == QColor(0, 0xA0, 0), c.Archive) << output;
    }
}

TEST_F(SchedulerHost, WithoutTheServiceSrcStillSucceeds) {
    Service.Stop();
    SetServiceHost("127.0.0.1:" + std::to_string(FreeLoopbackPort()));
    std::string output, png = Temp.File("none.png");
    // The put succeeds; the snapshot is drawn and fails with the reason, since nothing could be read.
    ASSERT_EQ(
        RunHost({"KvPlanner.KvScheduler", "SRC=docs/Plant.KVSC2", "--size", "600x300", "--snapshot", png}, output), 1)
        << output;
    EXPECT_NE(output.find("KvControlHost: Cannot load "), std::string::npos) << output;
    EXPECT_NE(output.find("Plant.KVSC2: Can not connect to 127.0.0.1"), std::string::npos) << output;
    QImage image(QString::fromStdString(png));
    // The control at its size, with the status line that says why under it.
    ASSERT_EQ(image.width(), 600);
    ASSERT_GT(image.height(), 300);
    // Only the pool with its caption: no green badge anywhere.
    EXPECT_NE(image.pixelColor(10, 32 + 60 - 6), QColor(0, 0xA0, 0));
}

TEST_F(SchedulerHost, ADamagedDocumentIsToldWithItsName) {
    std::string bytes = Temp.Read("docs/Plant.KVSC2");
    // A byte inside the first entry's data, behind its name and extra field.
    std::size_t data = 30 + static_cast<unsigned char>(bytes[26]) + static_cast<unsigned char>(bytes[28]) + 2;
    bytes[data] = static_cast<char>(bytes[data] ^ 0xFF);
    Temp.Write("docs/Plant.KVSC2", bytes);
    std::string output;
    RunHost({"KvPlanner.KvScheduler", "SRC=docs/Plant.KVSC2", "--snapshot", Temp.File("damaged.png")}, output);
    EXPECT_NE(output.find("KvControlHost: Cannot load \"" + Temp.File("docs/Plant.KVSC2") +
                          "\": CRC Error in \"Basic.txt\"."),
              std::string::npos)
        << output;
}

TEST_F(SchedulerHost, ServerCountsOnlyOnceTheHostingFormExists) {
    std::string output;
    ASSERT_EQ(RunHost({"KvPlanner.KvScheduler", "Server=srv1", "--invoke", "Server", "SRC=", "Server=srv2", "--invoke",
                       "Server", "--exit"},
                      output),
              0)
        << output;
    EXPECT_NE(output.find("Server() = \"\""), std::string::npos) << output;
    EXPECT_NE(output.find("Server() = \"srv2\""), std::string::npos) << output;
    EXPECT_EQ(Requests(), 0);
}

// In a browser page the document comes through the page's web server: the request names the
// file by its local name, the monitor draws it, and a name the service does not have is told.
TEST_F(SchedulerHost, InABrowserPageTheDocumentComesThroughThePagesServer) {
    TGateConfig config;
    std::filesystem::create_directories(Temp.File("root"));
    config.ListenAddress = "127.0.0.1";
    config.Port = 0;
    config.DocumentRoot = Temp.File("root") + "/";
    config.SchedulerHost = "127.0.0.1:" + std::to_string(Service.Port());
    std::shared_ptr<TWebServer> server = TWebServer::Create(config);
    ASSERT_TRUE(server->Start());
    // No service of its own: the page's server is the only road.
    SetServiceHost("127.0.0.1:" + std::to_string(FreeLoopbackPort()));
    const std::string page = "http://127.0.0.1:" + std::to_string(server->Port()) + "/plant/schedule.htm";
    std::string output, png = Temp.File("web.png");
    ASSERT_EQ(RunHost({"KvPlanner.KvScheduler", "--location", page, "SRC=Plant.KVSC2", "--invoke", "SRC", "--size",
                       "1100x500", "--snapshot", png},
                      output),
              0)
        << output;
    EXPECT_NE(output.find("SRC() = \"Plant.KVSC2\""), std::string::npos) << output;
    EXPECT_EQ(Requests(), 1);
    std::string request = Temp.Read("docs/requests/000001-LOAD_FILE.bin");
    EXPECT_EQ(request.substr(request.size() - 11), "Plant.KVSC2");
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(1100, 500));
    EXPECT_EQ(image.pixelColor(10, 32 + 60 - 6), QColor(0, 0xA0, 0));

    ASSERT_EQ(RunHost({"KvPlanner.KvScheduler", "--location", page, "SRC=Missing.KVSC2", "--size", "600x300",
                       "--snapshot", Temp.File("missing.png")},
                      output),
              1)
        << output;
    EXPECT_NE(output.find("KvControlHost: Cannot load Missing.KVSC2"), std::string::npos) << output;
    server->Stop();
}
