// The chart's video clip job against the stand-in video server: the clip around the chosen
// moment is fetched on the worker and played in the box; a failed fetch is reported once, by
// the chart's thread; the browser page's web server address rules.
#include "trend/control/commands/KvVideoClip.h"
#include "outside/videoserver/VideoServer.h"
#include "platform/registry/Registry.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "shared/services/video/FormVideoBox.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/commands/KvTrendCommands.h"
#include "trend/control/data/KvChartData.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {

// Plays nothing and only keeps state: Opened, when set, receives the name of the file handed to
// Open, and Running alone answers both Playing and Paused. The fixed length of 15000 ms equals the
// 5 + 10 seconds the fixture asks for.
class TSilentPlayer : public TVideoPlayer {
public:
    std::string *Opened = nullptr;
    bool Running = false;
    QWidget Picture;
    void Open(const std::string &fileName) override {
        if (Opened)
            *Opened = fileName;
    }
    void Clear() override {}
    void Play() override { Running = true; }
    void Pause() override { Running = false; }
    void Stop() override { Running = false; }
    bool Playing() const override { return Running; }
    bool Paused() const override { return !Running; }
    std::int64_t PositionMs() const override { return 0; }
    void SetPositionMs(std::int64_t) override {}
    std::int64_t DurationMs() const override { return 15000; }
    int Volume() const override { return 0; }
    void SetVolume(int) override {}
    QWidget *VideoWidget() override { return &Picture; }
};

class VideoClip : public testing::Test {
protected:
    void SetUp() override {
        // Both variables point into the temporary folder before the chart and its commands are
        // made, so the test works on its own registry and runtime directory, not on the user's.
        setenv("KORVANE_REGISTRY_DIR", folder.File("registry").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
        folder.Write("KorNet.cnf", "web,127.0.0.1\n");
        {
            // The inner block ends the registry object before the server and the chart are set up.
            TRegistry registry(THive::HKLM);
            registry.OpenKey("SOFTWARE\\Ryx\\Korvane\\Net", true);
            registry.WriteString("path", folder.Path());
        }
        std::filesystem::create_directories(folder.File("clips"));
        // The length of 12 is given because the text starts with zero bytes, at which a plain C
        // string would end. The literal is split after \x18 because the "f" that follows is a hex
        // digit and would be read as part of the escape.
        folder.Write("clips/CAM1.mp4", std::string("\0\0\0\x18"
                                                   "ftypmp42",
                                                   12) +
                                           std::string(5000, 'v'));
        server = std::make_unique<TVideoServer>(folder.File("clips"));
        // Port 0 asks for any free port, so the number in use is known only after the start and is
        // read back through Port().
        ASSERT_TRUE(server->Start(0));

        chart = std::make_unique<TKvChart>();
        chart->resize(800, 500);
        data = std::make_unique<TKvChartData>(*chart);
        commands = std::make_unique<TKvTrendCommands>(*chart, data.get());
        commands->Video->VideoPort = server->Port();
        // Each player made reports into the fixture's own string, so a test can still read the
        // file name after the box and its player are gone.
        commands->Video->MakePlayer = [this] {
            auto player = std::make_unique<TSilentPlayer>();
            player->Opened = &opened;
            return player;
        };
        chart->fCameraName = "CAM1";
        chart->fVideoTitle = "Line 1";
        // Days with a fraction: .5 is noon. With 5 seconds before and 10 after, the clip should
        // start at 46000.5 - 5/86400 and last 15 seconds.
        chart->fdtOccur = 46000.5;
        chart->fiPrevSec = 5;
        chart->fiAfterSec = 10;
        // Messages and dialog records are not held by the fixture, so leftovers of an earlier test
        // would spoil the checks for empty ones.
        ClearRecordedMessages();
        TDialogDriver::Clear();
    }
    void TearDown() override {
        // Users go before what they use: the commands were given the chart and the data, and the
        // data's destructor still writes to the chart's hooks, so the chart must outlive it.
        commands.reset();
        data.reset();
        chart.reset();
        server.reset();
        // A test's handler captures that test's local variables, which no longer exist here.
        SetMessageBoxHandler(nullptr);
        unsetenv("KORVANE_REGISTRY_DIR");
        unsetenv("XDG_RUNTIME_DIR");
    }
    TTempFolder folder;
    std::unique_ptr<TVideoServer> server;
    std::unique_ptr<TKvChart> chart;
    std::unique_ptr<TKvChartData> data;
    std::unique_ptr<TKvTrendCommands> commands;
    std::string opened;
};

TEST_F(VideoClip, TheClipAroundTheMomentIsFetchedAndPlayed) {
    bool busyWhilePlaying = false;
    std::string title;
    // Registered before the command, because the box is shown and closed while the command runs.
    // The flags are taken inside the callback, the only moment at which the job can be seen busy.
    TDialogDriver::Expect<TFormVideoBox>([&](TFormVideoBox &box) {
        busyWhilePlaying = chart->fVideoBusy && commands->Video->Busy();
        title = box.windowTitle().toStdString();
        // The plot menu offers no second job meanwhile; a direct call does nothing either.
        commands->Video->ShowVideoClip();
        box.Close();
    });
    // Enters through the chart's hook, whereas the next test calls ShowVideoClip directly.
    chart->FHooks.VideoCommand(*chart);
    EXPECT_TRUE(TDialogDriver::Failures().empty());
    EXPECT_TRUE(busyWhilePlaying);
    EXPECT_NE(title.find("Line 1"), std::string::npos) << title;
    // One request although ShowVideoClip was called twice shows that the nested call did nothing.
    // ASSERT stops the test here, since the next line reads element 0.
    ASSERT_EQ(server->Requests().size(), 1u);
    TVideoRequest request = server->Requests()[0];
    EXPECT_EQ(request.Camera, "CAM1");
    EXPECT_EQ(request.Duration, 15);
    // The tolerance is in days: 1e-9 of a day is about 0.09 ms.
    EXPECT_NEAR(request.Start, 46000.5 - 5.0 / 86400, 1e-9);
    EXPECT_FALSE(opened.empty());
    EXPECT_FALSE(std::filesystem::exists(opened)); // the box removed its private clip
    EXPECT_FALSE(chart->fVideoBusy);
    EXPECT_FALSE(commands->Video->Busy());
    EXPECT_TRUE(RecordedMessages().empty());
}

TEST_F(VideoClip, InABrowserPageTheClipComesThroughTheWebServer) {
    chart->FbInWeb = true;
    chart->fWebFilePath = "defs/line1.kdt"; // no host of its own: the page's server is used
    data->FSite = [this] { return "http://127.0.0.1:" + std::to_string(server->Port()) + "/screens/a.html"; };
    TDialogDriver::Expect<TFormVideoBox>([](TFormVideoBox &box) { box.Close(); });
    commands->Video->ShowVideoClip();
    EXPECT_TRUE(TDialogDriver::Failures().empty());
    ASSERT_EQ(server->Requests().size(), 1u);
    EXPECT_EQ(server->Requests()[0].Camera, "CAM1");
    EXPECT_FALSE(opened.empty());
    EXPECT_TRUE(RecordedMessages().empty());
}

TEST_F(VideoClip, AFailedFetchIsReportedOnceByTheChartsThread) {
    // Read first, because the server pointer is null after the reset.
    const int port = server->Port();
    server.reset(); // nobody listens any more
    commands->Video->VideoPort = port;
    int shown = 0;
    std::thread::id shownOn;
    std::string text;
    unsigned flags = 0;
    // The handler replaces the message box and notes the thread it runs on, so the test can tell
    // the chart's thread from the worker.
    SetMessageBoxHandler([&](const std::string &t, const std::string &, unsigned f) {
        ++shown;
        shownOn = std::this_thread::get_id();
        text = t;
        flags = f;
        return IDOK;
    });
    commands->Video->ShowVideoClip();
    // Checked straight after the call, so the report must have been made before ShowVideoClip
    // returned.
    EXPECT_EQ(shown, 1);
    // The test's thread created the chart, so it is the chart's thread.
    EXPECT_EQ(shownOn, std::this_thread::get_id());
    EXPECT_EQ(text, "Can not connect host=127.0.0.1");
    EXPECT_EQ(flags, MB_OK | MB_ICONERROR);
    EXPECT_TRUE(opened.empty()); // no clip was played
    EXPECT_TRUE(TDialogDriver::Log().empty());
    EXPECT_FALSE(chart->fVideoBusy);
}

TEST(VideoClipAddress, TheWebServerOfABrowserPage) {
    TSiteLocation page = [] { return std::string("https://plant:8443/screens/line1.html"); };
    // An address given outright wins over the definition's host and the page, and loses its
    // trailing slash.
    EXPECT_EQ(TKvVideoClip::WebServerUrl("http://web:8080/", "http://other/a.kdt", page), "http://web:8080");
    // Without one, the definition's own host is next, with its port kept and its path dropped.
    EXPECT_EQ(TKvVideoClip::WebServerUrl("", "http://other:81/defs/a.kdt", page), "http://other:81");
    // A bare path names no host: the hosting page's server is used.
    EXPECT_EQ(TKvVideoClip::WebServerUrl("", "defs/a.kdt", page), "https://plant:8443");
    // With no page either, nothing names a server: scheme and host stay empty and the port is 0.
    EXPECT_EQ(TKvVideoClip::WebServerUrl("", "defs/a.kdt", nullptr), "://:0");
}

} // namespace
