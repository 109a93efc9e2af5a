// Screens' BA points through the bridge: the BA viewer library found by its class registration,
// a point drawn live from the stand-in BA server and redrawn after a push; and a bridge that
// found nothing, which never tries again.
#include "ControlFixtures.h"

#include "outside/baserver/BaServer.h"
#include "platform/registry/Registry.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/NumberedCallbacks.h"
#include "platform/system/Process.h"
#include "testing/TempFolder.h"
#include "web/viewer/controls/BaViewerBridge.h"
#include "web/viewer/controls/CKvCtlKv.h"
#include "web/viewer/controls/HostKinds.h"
#include "web/viewer/model/shapes/CGroup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace {

// Checks the bridge to the BA viewer library with test libraries and with a live local server. The
// binding lasts for the whole process, so tests that need a failed or special one run in a forked
// child and answer through its exit code. The live tests register the library in a temporary
// registry, start the server and write its address there before anything connects. The connection
// handle then reaches the bridge directly or through the connect callback, after which
// TBoundTags::Update checks a point for changes and StaticImage draws it.
const std::string BaModule = KV_BIN_DIR "/libKvBuildingView.so";

// A shown window that keeps what it was asked to repaint.
class TPaintRecorder : public QWidget {
public:
    TPaintRecorder() {
        resize(320, 240);
        show();
    }
    // The region repainted since the last call, once the pending repaints are done.
    QRegion Settle() {
        // Handling one event may post another, so the queue is run several times before the region
        // is taken.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QRegion painted = FPainted;
        // Each call starts a new record, so a call whose result is ignored serves to drop earlier
        // repaints.
        FPainted = QRegion();
        return painted;
    }

protected:
    void paintEvent(QPaintEvent *e) override { FPainted += e->region(); }

private:
    QRegion FPainted;
};

void Register(const TTempFolder &temp) {
    // The program started below inherits the environment, so both variables must be set first for
    // the registration to land in temp. The folder has to outlive every later use of the registry.
    setenv("KORVANE_REGISTRY_DIR", temp.File("registry").c_str(), 1);
    setenv("XDG_DATA_HOME", temp.File("data").c_str(), 1);
    std::string output;
    ASSERT_EQ(RunProgram({KV_BIN_DIR "/KvControlHost", "--register", BaModule}, &output), 0) << output;
}

TEST(BaBridge, ABridgeThatFoundNoLibraryNeverTriesAgain) {
    // In a child: the failed state is the process's for good.
    pid_t pid = ::fork();
    if (pid == 0) {
        TTempFolder temp;
        setenv("KORVANE_REGISTRY_DIR", temp.File("registry").c_str(), 1);
        // The child tells its outcome by exit code: 1 when a call answers something other than
        // failure, 2 when a later bind succeeds.
        int code = 0;
        uint8_t record[64] = {};
        int32_t bounds[4] = {};
        QImage image(10, 10, QImage::Format_ARGB32);
        QPainter painter(&image);
        if (BaBridge::BindBaViewer() != 0 || BaBridge::PointIsDirty("A", record) != -1 ||
            BaBridge::DrawPoint(painter, QRect(0, 0, 5, 5), "A", "L", bounds, record) != -1 ||
            BaBridge::PointClick("A", nullptr, record, 0) != -1)
            code = 1;
        std::string output;
        // From here on the library could be found, so a 0 from the next bind shows that the first
        // failure was kept.
        RunProgram({KV_BIN_DIR "/KvControlHost", "--register", BaModule}, &output);
        if (BaBridge::BindBaViewer() != 0)
            code = 2;
        // The exit below runs no destructors and none of the exit handlers taken over from the
        // parent, so the painter is ended by hand.
        painter.end();
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Only a child that ended by itself has an exit code; one killed by a signal fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A library with DrawPoint alone is drawn through it and leaves the redraw flag as it was; one
// with DrawPoint2 alone draws nothing, since DrawPoint must be there. Each in a child: the
// bridge binds once per process.
TEST(BaBridge, TheDrawingFormFollowsTheExportsOfTheLibrary) {
    struct {
        const char *Library;
        // The first library's 7 must come back through the bridge unchanged; -1 is also what a
        // bridge without any library answers.
        int Result;
    } cases[] = {{"libKvTestBaDrawPoint.so", 7}, {"libKvTestBaDrawPoint2.so", -1}};
    for (const auto &c : cases) {
        pid_t pid = ::fork();
        if (pid == 0) {
            TTempFolder temp;
            setenv("KORVANE_REGISTRY_DIR", temp.File("registry").c_str(), 1);
            {
                // The inner block closes the registry object before the bridge looks the class up.
                TRegistry classes(THive::HKCR);
                classes.OpenKey("\\CLSID\\{509FE03D-7242-48A7-B04A-03F96B1BBAF2}\\InprocServer32", true);
                classes.WriteString("", std::string(KV_TEST_BA_DIR) + "/" + c.Library);
            }
            uint8_t record[64] = {};
            int32_t bounds[4] = {};
            QImage image(10, 10, QImage::Format_ARGB32);
            QPainter painter(&image);
            BaBridge::RedrawFlag() = 0;
            // No bind comes first, so DrawPoint has to find the library itself.
            const int result = BaBridge::DrawPoint(painter, QRect(1, 2, 5, 5), "A", "L", bounds, record);
            // The exit code is settled in this order: 3 when the library is not bound, 1 for a
            // wrong result, 2 for a changed redraw flag, 0 when all is as expected. The second
            // library must count as bound too, although it draws nothing.
            painter.end();
            ::_exit(BaBridge::BindBaViewer() != 1 ? 3 : result != c.Result ? 1 : BaBridge::RedrawFlag() != 0 ? 2 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.Library;
    }
}

TEST(BaBridge, TextsAreCutTo1023Bytes) {
    EXPECT_EQ(BaBridge::LibraryText(std::string(2000, 'a')).size(), 1023u);
    // The library gets its text in Shift-JIS, where each of these two characters takes two bytes,
    // not the three of UTF-8.
    EXPECT_EQ(BaBridge::LibraryText("運転"), std::string("\x89\x5E\x93\x5D"));
}

TEST(BaBridge, ScreenPointsDrawLiveFromTheServer) {
    TTempFolder temp;
    Register(temp);
    TBaServer server(ParseBaServerModel("[points]\nAHU-01\tAir 1\tA1\t1F\t0\t3\t0\t0\n"));
    server.SetHeartbeatMs(0);
    // Port 0 lets the system pick a free port, so the address for the registry is known only after
    // the start.
    ASSERT_TRUE(server.Start(0));
    TRegistry registry(THive::HKCU);
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ryx\\Korvane\\BAServer", true));
    registry.WriteString("DefaultHost", "127.0.0.1:" + std::to_string(server.Port()));

    // The host (the operator panel) connects through the library and hands the handle over.
    ASSERT_EQ(BaBridge::BindBaViewer(), 1);
    // Loading the same file again gives the module already in the process, so a handle made here
    // is valid in the calls of the bridge.
    TDynamicLibrary library;
    ASSERT_TRUE(library.Load(BaModule));
    auto connect = library.Bind<intptr_t (*)(void *)>("ConnectHost");
    auto disconnect = library.Bind<void (*)(intptr_t)>("DisconnectHost");
    ASSERT_TRUE(connect && disconnect);
    intptr_t handle = connect(nullptr);
    BaBridge::ConnectionHandle() = int32_t(handle);

    CKvCtlBA point;
    Frame(point, 6, 6, 150, 110);
    point.FPointName = "AHU-01";
    point.FPointOption = "LNP";
    TPaintRecorder parent;
    point.CreateHostedWindow(&parent, false, false, TRect{});
    TBoundTags tags;
    // The check only marks the point as due; the library draws it in StaticImage below, and
    // FPointState is filled then.
    EXPECT_FALSE(tags.Update(point));
    EXPECT_NE(point.FLastDirty, 0) << "the first check connects and asks for a drawing";
    TBitmap image = StaticImage(point, 160, 120, "ba-live-point");
    EXPECT_EQ(point.FPointState[0], 1) << "the descriptor names a point";
    EXPECT_NE(image.Canvas().Pixel(20, 30), TColor(clWhite)) << "the symbol";
    TRect drawn;
    // Read after the drawing and kept, because the repaint region and the places clicked below are
    // worked out from it.
    point.GetBoundingRect(drawn);
    EXPECT_EQ(drawn.Left, 6);
    EXPECT_GT(drawn.Bottom, 60);
    const int32_t drawnDirty = point.FLastDirty;
    // Drops the repaints so far, so that the next call shows just what the second check causes.
    parent.Settle();
    EXPECT_FALSE(tags.Update(point));
    EXPECT_EQ(point.FLastDirty, drawnDirty) << "nothing changed since the drawing";
    EXPECT_TRUE(parent.Settle().isEmpty()) << "nothing to repaint";
    ASSERT_TRUE(server.SetRunState("AHU-01", 1));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The push comes over a connection at no fixed time, so the check and the event loop take
    // turns until the dirty value changes or ten seconds are over.
    while (point.FLastDirty == drawnDirty && std::chrono::steady_clock::now() < until) {
        tags.Update(point);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    EXPECT_NE(point.FLastDirty, drawnDirty) << "the push reaches the screen";
    // The point repaints with 4 pixels round it, 8 more at the right and 30 more below.
    const QRegion repainted = parent.Settle();
    // The width grows by 4 + 4 + 8 = 16 and the height by 4 + 4 + 30 = 38: a drawing of 50 x 60 at
    // (6, 6) repaints 66 x 98 at (2, 2).
    const QRect grown(drawn.Left - 4, drawn.Top - 4, drawn.Width() + 16, drawn.Height() + 38);
    EXPECT_EQ(repainted.boundingRect(), grown);
    StaticImage(point, 160, 120, "ba-live-point-running");
    EXPECT_FALSE(tags.Update(point));

    // In a group shown at twice the size the symbol is twice as large.
    CGroup zoomed;
    zoomed.FWorld.A = zoomed.FWorld.D = 2;
    CKvCtlBA large;
    Frame(large, 6, 6, 310, 230);
    // The group is declared first and so outlives the control that points to it.
    large.FParent = &zoomed;
    large.FPointName = "AHU-01";
    large.FPointOption = "LNP";
    tags.Update(large);
    StaticImage(large, 320, 240, "ba-live-point-zoomed");
    TRect big;
    large.GetBoundingRect(big);
    // Rounding may move either edge a little: for a height of 60, anything from 118 to 122 passes.
    EXPECT_NEAR(big.Height(), 2 * drawn.Height(), 2) << "drawn at the group's zoom";

    // The first click selects the point and frames it; the next one operates it (its menu).
    point.GetBoundingRect(drawn);
    EXPECT_EQ(point.HandlePointer(0, drawn.Left + 2, drawn.Top + 2, 1), 1);
    EXPECT_EQ(SelectedBaPoint(), &point);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "selected, not operated";
    TBitmap framed = StaticImage(point, 160, 120, "ba-live-point-selected");
    // The frame lies outside the bounds, bright one pixel out and darker two pixels out. TColor
    // holds red in its lowest byte, so 0x00FFFF is full red and green, which is yellow.
    EXPECT_EQ(framed.Canvas().Pixel(drawn.Left - 1, drawn.Top + 4), TColor(0x00FFFF)) << "the yellow frame";
    EXPECT_EQ(framed.Canvas().Pixel(drawn.Left - 2, drawn.Top + 4), TColor(0x00C8C8));
    EXPECT_EQ(point.HandlePointer(0, drawn.Left + 2, drawn.Top + 2, 1), 1);
    QWidget *menu = QApplication::activePopupWidget();
    EXPECT_NE(menu, nullptr) << "the selected point is operated";
    // A menu left open would still be the active popup when the host's first click is checked
    // below.
    if (menu)
        menu->hide();

    // A document host in BA mode shows the same point live and takes the selection over.
    CKvCtlKv host;
    Frame(host, 6, 6, 150, 110);
    // The second entry joins the mode, the point's name and its option with colons; creating the
    // window splits it into the two fields checked below.
    host.FEntries = {"", "BA:AHU-01:LNP", "", ""};
    host.CreateControlWindow(nullptr, 0, 0, false);
    ASSERT_EQ(host.FBaPointName, "AHU-01");
    EXPECT_EQ(host.FBaPointOption, "LNP");
    EXPECT_FALSE(tags.Update(host));
    EXPECT_NE(host.FLastDirty, 0) << "the check asks for a drawing";
    TBitmap hosted = StaticImage(host, 160, 120, "ba-hosted-point");
    EXPECT_EQ(host.FPointState[0], 1) << "drawn by the library, not as a placeholder";
    TRect hostDrawn;
    host.GetBoundingRect(hostDrawn);
    EXPECT_EQ(host.HitTestByPixel(hosted.Canvas(), hostDrawn.Left + 2, hostDrawn.Top + 2, nullptr), &host);
    EXPECT_EQ(host.HandlePointer(0, hostDrawn.Left + 2, hostDrawn.Top + 2, 1), 1);
    // One selection serves all controls, so the host replaces the point. Its first click only
    // selects, although the same BA point had been selected through the other control.
    EXPECT_EQ(SelectedBaPoint(), &host);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Cleared before the disconnect, so that the bridge never holds a closed handle.
    BaBridge::ConnectionHandle() = 0;
    disconnect(handle);
    unsetenv("KORVANE_REGISTRY_DIR");
}

// A screen given no connection asks the container's connect callback, once a drawing while it
// answers none, and draws live with the handle it answers.
TEST(BaBridge, APointWithoutAConnectionAsksTheContainersCallback) {
    TTempFolder temp;
    Register(temp);
    TBaServer server(ParseBaServerModel("[points]\nAHU-01\tAir 1\tA1\t1F\t0\t3\t0\t0\n"));
    server.SetHeartbeatMs(0);
    ASSERT_TRUE(server.Start(0));
    TRegistry registry(THive::HKCU);
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ryx\\Korvane\\BAServer", true));
    registry.WriteString("DefaultHost", "127.0.0.1:" + std::to_string(server.Port()));
    TDynamicLibrary library;
    ASSERT_TRUE(library.Load(BaModule));
    auto connect = library.Bind<intptr_t (*)(void *)>("ConnectHost");
    auto disconnect = library.Bind<void (*)(intptr_t)>("DisconnectHost");
    ASSERT_TRUE(connect && disconnect);

    // The handle is shared by the whole process, and one left set would keep the callback from
    // being asked.
    BaBridge::ConnectionHandle() = 0;
    int asked = 0;
    bool ready = false;
    intptr_t handle = 0;
    std::vector<int32_t> contexts;
    // The bridge is given a number in place of a function, and a context value, 7 here, that comes
    // back with each call.
    const int32_t number = RegisterNumberedCallback([&](int32_t context) {
        ++asked;
        contexts.push_back(context);
        // Until ready is set the answer is 0, which means no connection; after that the first call
        // connects and later ones would get the same handle.
        if (ready && handle == 0)
            handle = connect(nullptr);
        return int32_t(handle);
    });
    BaBridge::SetConnectCallback(number, 7);
    CKvCtlBA point;
    Frame(point, 6, 6, 150, 110);
    point.FPointName = "AHU-01";
    point.FPointOption = "LNP";
    StaticImage(point, 160, 120, "ba-asked-none");
    EXPECT_EQ(asked, 1) << "asked once for the drawing";
    EXPECT_EQ(point.FPointState[0], 0) << "no connection: the placeholder";
    // The click counts as handled even though just the placeholder is shown.
    EXPECT_EQ(point.HandlePointer(0, 10, 10, 1), 1);
    EXPECT_EQ(asked, 2) << "a click asks too";

    ready = true;
    TBoundTags tags;
    EXPECT_FALSE(tags.Update(point));
    EXPECT_NE(point.FLastDirty, 0) << "the connection the callback gave asks for a drawing";
    // The three requests are the drawing, the click and this check; the last one brought the
    // handle, which the bridge then keeps.
    EXPECT_EQ(asked, 3);
    EXPECT_NE(handle, 0);
    EXPECT_EQ(BaBridge::ConnectionHandle(), int32_t(handle));
    StaticImage(point, 160, 120, "ba-asked-live");
    EXPECT_EQ(point.FPointState[0], 1) << "drawn by the library";
    EXPECT_EQ(asked, 3) << "a connection once given is not asked for again";
    EXPECT_EQ(contexts, (std::vector<int32_t>{7, 7, 7}));

    // The callback works on locals of this test, so the bridge must forget the number before it is
    // given back and the test returns.
    BaBridge::SetConnectCallback(0, 0);
    UnregisterNumberedCallback(number);
    BaBridge::ConnectionHandle() = 0;
    disconnect(handle);
    unsetenv("KORVANE_REGISTRY_DIR");
}

} // namespace
