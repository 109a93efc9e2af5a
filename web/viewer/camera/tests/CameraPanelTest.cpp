// The camera panel against the camera stand-in: frames of both protocols shown fitted (pixels
// checked), reconnects after a dropped stream, damaged frames skipped, slow streams kept,
// commands sent on button presses, and the layout rules of the cells and buttons.
#include "web/viewer/camera/CGeneralCam.h"
#include "web/viewer/camera/CMelookCam.h"
#include "web/viewer/camera/CWebViewCam.h"
#include "web/viewer/camera/CameraPanel.h"
#include "web/viewer/camera/tests/CameraFixtures.h"
#include "web/viewer/controls/CKvCtlKv.h"
#include "web/viewer/controls/tests/ControlFixtures.h"
#include "platform/system/DynamicLibrary.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Red and Blue are the left and right halves of the frames, and Grey is what a view shows where it
// has no picture. Pixels of frames are compared through Near, because JPEG does not keep colours
// exactly.
const QColor Red(230, 20, 20), Blue(20, 30, 220), Grey(120, 120, 120);

class CameraPanelTest : public ::testing::Test {
protected:
    // A fixture member outlives the locals of the test body, so the frames and documents stay on
    // disk until the camera and the panel are gone.
    TTempFolder Temp;

    // MakeJpeg removes its intermediate PPM file, so the folder is left holding just f0.jpg,
    // f1.jpg and so on.
    std::string Frames(int w, int h, int count = 3) {
        const std::string folder = Temp.File("frames");
        std::filesystem::create_directories(folder);
        for (int i = 0; i < count; ++i)
            MakeJpeg(Temp, "frames/f" + std::to_string(i) + ".jpg", w, h, Red, Blue);
        return folder;
    }
    // Both root and body are inserted as ready XML text, so callers escape characters themselves,
    // as in "&amp;" for InitPTZ. The file name is fixed, so a second call replaces the first
    // document.
    std::string Document(const std::string &type, const std::string &root, const std::string &body) {
        Temp.Write("camera.kcam", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root CameraType=\"" + type +
                                      "\" FileVersion=\"1.0\" " + root + ">" + body + "</root>\r\n");
        return Temp.File("camera.kcam");
    }
    // A panel of w x h on a shown top-level window, filled from the document.
    std::unique_ptr<QWidget> Open(const std::string &document, int w, int h, CPaAPi *&panel) {
        // The caller has to keep the returned window for as long as it uses panel, which is a
        // plain pointer to a widget placed on it. The extra 20 pixels leave a margin of 10 on each
        // side.
        auto top = std::make_unique<QWidget>();
        top->resize(w + 20, h + 20);
        top->show();
        // A null pointer asks for a new panel. Tests that reopen a panel pass the existing pointer
        // instead.
        panel = nullptr;
        EXPECT_EQ(ShowCameraPanel(panel, 77, TRect{10, 10, 10 + w, 10 + h}, top.get(), document), 0);
        return top;
    }
    static QImage Shot(QWidget *w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Saves a picture for looking at by eye, and only when KV_CAMERA_PNG names a folder. No check
    // depends on it.
    static void Keep(QWidget *w, const char *name) {
        if (const char *folder = std::getenv("KV_CAMERA_PNG"))
            Shot(w).save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
    }
};

TEST_F(CameraPanelTest, CanonFramesAreShownFittedAndCentred) {
    TStandInCamera camera({Frames(640, 480), 0, 0, 0, 40, 0, 0});
    CPaAPi *panel;
    auto top = Open(Document("CanonWEB-VIEW", "", "<CANONWEBVIEW camera1=\"" + camera.HttpAddress() +
                                                      "\" StreamFormat=\"2\"/>"),
                    904, 488, panel);
    CWebViewCam *view = panel->CanonView(0);
    ASSERT_TRUE(view);
    ASSERT_TRUE(WaitFor([&] { return view->ReceivedFrames() >= 2; }));
    // The request shows what StreamFormat 2 turns into, a JPEG stream of 640x480.
    EXPECT_EQ(camera.Lines().front(), "video /-wvhttp-01-/video.cgi?v=jpg:640x480");
    // A 4:3 picture in an 850 x 480 view: full height, 640 wide at x 105, grey bars beside it.
    EXPECT_EQ(view->geometry(), QRect(4, 4, 850, 480));
    const QImage shot = Shot(view);
    // The picture covers x 105 to 744 and changes colour at 105 + 320 = 425. The probes at 100 and
    // 110, and at 740 and 750, stand about 5 pixels either side of its edges, close enough to
    // catch a wrong position but clear of blurred pixels.
    const struct {
        int X;
        QColor Colour;
    } probes[] = {{20, Grey}, {100, Grey}, {110, Red}, {400, Red}, {460, Blue}, {740, Blue}, {750, Grey}, {840, Grey}};
    for (const auto &p : probes)
        EXPECT_TRUE(Near(shot.pixel(p.X, 240), p.Colour)) << p.X << " " << std::hex << shot.pixel(p.X, 240);
    EXPECT_FALSE(panel->Quad());
    Keep(top.get(), "canon-single");
}

TEST_F(CameraPanelTest, CanonStreamReconnectsAfterADrop) {
    TStandInCamera camera({Frames(320, 240), 0, 0, 0, 20, 2, 0});
    CPaAPi *panel;
    auto top = Open(Document("CanonWEB-VIEW", "", "<CANONWEBVIEW camera1=\"" + camera.HttpAddress() + "\"/>"), 400,
                    300, panel);
    CWebViewCam *view = panel->CanonView(0);
    // A third video request means that two earlier streams were lost, hence at least two "dropped"
    // lines below. The counts are lower bounds because streams go on dropping and reconnecting
    // while the test looks.
    ASSERT_TRUE(WaitFor([&] { return camera.Count("video") >= 3 && view->ReceivedFrames() >= 5; }));
    EXPECT_GE(camera.Count("dropped"), 2);
    EXPECT_TRUE(view->HasFrame());
}

TEST_F(CameraPanelTest, DamagedFramesAreSkippedAndTheStreamGoesOn) {
    // The first frame is damaged: it always finds the mailbox free, so it is always decoded.
    TStandInCamera camera({Frames(320, 240), 0, 0, 0, 60, 0, 1});
    CPaAPi *panel;
    auto top = Open(Document("CanonWEB-VIEW", "", "<CANONWEBVIEW camera1=\"" + camera.HttpAddress() + "\"/>"), 400,
                    300, panel);
    CWebViewCam *view = panel->CanonView(0);
    ASSERT_TRUE(WaitFor([&] { return view->ReceivedFrames() >= 4; }));
    EXPECT_EQ(view->DamagedFrames(), 1);
    // A single request shows that the damaged frame was passed over within the same stream and did
    // not cause a reconnect.
    EXPECT_EQ(camera.Count("video"), 1);
    // The view is 400 - 54 = 346 wide and the picture fills that width, so x 100 lies in the red
    // half of a good frame that came after the damaged one.
    EXPECT_TRUE(Near(Shot(view).pixel(100, 150), Red));
}

TEST_F(CameraPanelTest, SlowStreamKeepsItsConnection) {
    TStandInCamera camera({Frames(160, 120, 1), 0, 0, 0, 400, 0, 0});
    CPaAPi *panel;
    auto top = Open(Document("CanonWEB-VIEW", "", "<CANONWEBVIEW camera1=\"" + camera.HttpAddress() + "\"/>"), 400,
                    300, panel);
    CWebViewCam *view = panel->CanonView(0);
    ASSERT_TRUE(WaitFor([&] { return view->ReceivedFrames() >= 3; }));
    // Three frames over one request show that the long pauses between them were not taken for a
    // lost connection.
    EXPECT_EQ(camera.Count("video"), 1);
}

TEST_F(CameraPanelTest, CanonButtonsMoveWhileHeldAndRecallThePosition) {
    TStandInCamera camera({Frames(160, 120, 1), 0, 0, 0, 40, 0, 0});
    CPaAPi *panel;
    auto top = Open(Document("CanonWEB-VIEW", "",
                             "<CANONWEBVIEW camera1=\"" + camera.HttpAddress() +
                                 "\" EnableInitPTZ=\"1\" InitPTZ=\"pan=100&amp;tilt=-20\"/>"),
                    400, 360, panel);
    EXPECT_TRUE(panel->Button(BtnPreset)->isVisible());
    // The signals are emitted directly, so no mouse events are needed. Each press is followed by
    // its release, because a movement lasts until the release sends the stop command.
    emit panel->Button(BtnLeft)->pressed();
    emit panel->Button(BtnLeft)->released();
    emit panel->Button(BtnZoomIn)->pressed();
    emit panel->Button(BtnZoomIn)->released();
    emit panel->Button(BtnPreset)->pressed();
    panel->CanonView(0)->FlushCommands();
    std::vector<std::string> controls;
    ASSERT_TRUE(WaitFor([&] { return camera.Count("control") >= 6; }));
    // The report line is cut after the 8 characters of "control " and the 24 of the path, so that
    // each entry starts at the '?' of its query.
    for (const std::string &l : camera.Lines())
        if (l.rfind("control ", 0) == 0)
            controls.push_back(l.substr(8 + 24));
    // The first entry is the initial position sent on opening, before any button. Then come left
    // and its stop, zoom in and its stop, and the same position again from the preset button. One
    // stop command ends pan, tilt and zoom together, whichever button was released.
    const std::vector<std::string> expected = {
        "?pan=100&tilt=-20",          "?pan.speed.dir=1000&pan=left",  "?tilt=stop&pan=stop&zoom=stop",
        "?zoom.speed.dir=500&zoom=tele", "?tilt=stop&pan=stop&zoom=stop", "?pan=100&tilt=-20"};
    EXPECT_EQ(controls, expected);
}

TEST_F(CameraPanelTest, MelookPicturesRegistrationAndCommands) {
    TStandInCamera camera({Frames(320, 240), 0, 0, 0, 40, 0, 0});
    CPaAPi *panel;
    // Leaves a view of 454 - 54 = 400 by 328 - 8 = 320 pixels beside the button column.
    auto top = Open(Document("Melook-VIEW", "",
                             "<MELOOKVIEW camera1=\"" + camera.MelookAddress() + "\" Refresh=\"5\" Preset=\"1\"/>"),
                    454, 328, panel);
    CMelookCam *view = panel->MelookView(0);
    ASSERT_TRUE(view);
    ASSERT_TRUE(WaitFor([&] { return view->ReceivedFrames() >= 2 && camera.Count("command") >= 1; }));
    const std::vector<std::string> lines = camera.Lines();
    // The line is searched for by its prefix, because the opening preset command is reported too
    // and the test relies on no order between the two.
    const auto reg = std::find_if(lines.begin(), lines.end(), [](auto &l) { return l.rfind("register", 0) == 0; });
    ASSERT_NE(reg, lines.end());
    EXPECT_NE(reg->find("register ok camera=127.0.0.1 own=127.0.0.1 callback="), std::string::npos) << *reg;
    // Refresh=5 is kept in the settings as index 4, and the registration has to send it as 5
    // again.
    EXPECT_NE(reg->find(" refresh=0005"), std::string::npos) << *reg;
    // Preset 1 is recalled once on opening, without a button press.
    EXPECT_EQ(camera.Count("command DA01 ok"), 1);
    // 320 x 240 in a 400 x 320 view: 400 x 300, centred vertically.
    const QImage shot = Shot(view);
    // The bars are (320 - 300) / 2 = 10 pixels high, so y 5 lies above the picture. The colour
    // changes at x 200, between the two probes that follow.
    EXPECT_TRUE(Near(shot.pixel(100, 5), Grey));
    EXPECT_TRUE(Near(shot.pixel(100, 160), Red));
    EXPECT_TRUE(Near(shot.pixel(300, 160), Blue));
    EXPECT_TRUE(panel->Button(BtnPreset)->isVisible());
    emit panel->Button(BtnLeft)->pressed();
    emit panel->Button(BtnLeft)->released();
    emit panel->Button(BtnPreset)->pressed();
    view->FlushCommands();
    ASSERT_TRUE(WaitFor([&] { return camera.Count("command") >= 4; }));
    std::vector<std::string> commands;
    for (const std::string &l : camera.Lines())
        if (l.rfind("command", 0) == 0)
            commands.push_back(l);
    // The opening recall comes first, then the movement to the left, the stop sent on release, and
    // the recall by the button. The recall on opening and the one by button are the same command.
    EXPECT_EQ(commands, (std::vector<std::string>{"command DA01 ok", "command AA2000 ok", "command AA0000 ok",
                                                  "command DA01 ok"}));
    Keep(top.get(), "melook-single");
}

TEST_F(CameraPanelTest, MelookDropTurnsGreyAndRegistersAgain) {
    TStandInCamera camera({Frames(160, 120), 0, 0, 0, 30, 2, 0});
    CPaAPi *panel;
    auto top = Open(Document("Melook-VIEW", "", "<MELOOKVIEW camera1=\"" + camera.MelookAddress() + "\"/>"), 400, 300,
                    panel);
    CMelookCam *view = panel->MelookView(0);
    // The third registration can follow only after the view has noticed two drops, and frames have
    // to keep arriving in between.
    ASSERT_TRUE(WaitFor([&] { return camera.Count("register ok") >= 3 && view->ReceivedFrames() >= 4; }));
    // Without a Refresh attribute the index is -1, which goes out as 0000.
    EXPECT_NE(camera.Lines()[0].find("refresh=0000"), std::string::npos);
    // Flushed before counting, so that a count of zero does not merely mean that a command is
    // still on its way.
    view->FlushCommands();
    EXPECT_EQ(camera.Count("command"), 0) << "preset 0 recalls nothing at the start";
    // A camera that goes away leaves the view grey.
    camera.Server().Stop();
    // Stopping the server does not change the view at once. The view has to notice the loss while
    // the event loop runs, so the test waits for the frame to go before it looks at the colour.
    ASSERT_TRUE(WaitFor([&] { return !view->HasFrame(); }));
    EXPECT_TRUE(Near(Shot(view).pixel(50, 50), Grey));
}

TEST_F(CameraPanelTest, QuadCellsAndSelection) {
    TStandInCamera camera({Frames(320, 240, 1), 0, 0, 0, 40, 0, 0});
    CPaAPi *panel;
    const std::string a = camera.HttpAddress();
    // There is no camera3, so cell 2 stays empty while camera4 keeps its own place in cell 3.
    auto top = Open(Document("CanonWEB-VIEW", "",
                             "<CANONWEBVIEW camera1=\"" + a + "\" camera2=\"" + a + "\" camera4=\"" + a + "\"/>"),
                    662, 412, panel);
    ASSERT_TRUE(panel->Quad());
    // g = (662 - 62) / 2 = 300, h = (412 - 12) / 2 = 200.
    EXPECT_EQ(panel->Cell(0), QRect(4, 4, 300, 200));
    // The second column starts at 4 + 300 + 4 = 308 and the second row at 4 + 200 + 4 = 208. The
    // 62 taken from the width is two gaps of 4 and the 54 of the button column.
    EXPECT_EQ(panel->Cell(1), QRect(308, 4, 300, 200));
    EXPECT_EQ(panel->Cell(2), QRect(4, 208, 300, 200));
    EXPECT_EQ(panel->Cell(3), QRect(308, 208, 300, 200));
    // The view of an empty cell exists but is hidden, so it can be asked without a null check.
    EXPECT_FALSE(panel->CanonView(2)->isVisible());
    EXPECT_FALSE(panel->Button(BtnPreset)->isVisible());
    ASSERT_TRUE(WaitFor([&] { return panel->CanonView(3)->ReceivedFrames() >= 1; }));
    // Emitting the view's signal stands for the user selecting that cell.
    emit panel->CanonView(3)->Selected(3);
    EXPECT_EQ(panel->SelectedCell(), 3);
    const QImage shot = Shot(panel);
    // Cell 3 starts at x 308 and cell 0 at x 4, so both probes read the single pixel just left of
    // a cell.
    EXPECT_EQ(QColor(shot.pixel(307, 300)), QColor(Qt::red));  // the selected cell's frame
    EXPECT_EQ(QColor(shot.pixel(3, 100)), QColor(Qt::black));  // another cell's frame
    Keep(panel, "canon-quad");
    // Reopened with one camera, the panel shows no cell frames.
    CPaAPi *same = panel;
    // Passing the existing pointer refills the same panel, which is why the old variable can be
    // checked afterwards.
    ShowCameraPanel(same, 77, TRect{10, 10, 672, 422}, top.get(),
                    Document("CanonWEB-VIEW", "", "<CANONWEBVIEW camera1=\"" + a + "\"/>"));
    ASSERT_FALSE(panel->Quad());
    // This pixel was black in the quad view, so grey shows that the old frame was painted over.
    EXPECT_TRUE(Near(Shot(panel).pixel(3, 100), Grey));
}

TEST_F(CameraPanelTest, LayoutRules) {
    // All cases use a panel 662 wide, so the expected sizes differ only through the number of
    // cells and the button column.
    const struct {
        const char *Type;
        std::string Body;
        int Height;
        bool Quad;
        // A single view is 662 - 4 = 658 wide without buttons and 662 - 54 = 608 with them. Four
        // cells are (662 - 12) / 2 = 325 wide without buttons and (662 - 62) / 2 = 300 with them.
        QRect Window0;
        // For Melook the preset button depends on a preset other than 0. For Canon it needs
        // EnableInitPTZ="1" and a single view, so the last two cases show the other buttons but
        // not this one.
        bool Buttons, Preset;
    } cases[] = {
        // Only camera3: four cells, the camera in cell 2.
        {"General-VIEW", "<GENERALVIEW camera3=\"rtsp://x/3\"/>", 412, true, QRect(4, 4, 325, 200), false, false},
        // RTSP kinds never show buttons, so the single view takes the width less 4.
        {"General-VIEW", "<GENERALVIEW camera1=\"rtsp://x/1\"/>", 412, false, QRect(4, 4, 658, 404), false, false},
        {"Neca6-VIEW", "<GENERALVIEW camera1=\"rtsp://x/1\"/>", 412, false, QRect(4, 4, 658, 404), false, false},
        {"Melook-VIEW", "<MELOOKVIEW camera1=\"127.0.0.1:1:1\" Preset=\"0\"/>", 412, false, QRect(4, 4, 608, 404),
         true, false},
        {"Melook-VIEW", "<MELOOKVIEW camera1=\"127.0.0.1:1:1\" Preset=\"3\"/>", 412, false, QRect(4, 4, 608, 404),
         true, true},
        // A Canon initial position shows MR in single view only.
        {"CanonWEB-VIEW", "<CANONWEBVIEW camera1=\"127.0.0.1:1\" EnableInitPTZ=\"1\" InitPTZ=\"pan=0\"/>", 412, false,
         QRect(4, 4, 608, 404), true, true},
        {"CanonWEB-VIEW", "<CANONWEBVIEW camera1=\"127.0.0.1:1\" camera2=\"127.0.0.1:1\" EnableInitPTZ=\"1\"/>", 412,
         true, QRect(4, 4, 300, 200), true, false},
        {"CanonWEB-VIEW", "<CANONWEBVIEW camera1=\"127.0.0.1:1\" EnableInitPTZ=\"0\"/>", 412, false,
         QRect(4, 4, 608, 404), true, false},
    };
    for (const auto &c : cases) {
        CPaAPi *panel;
        auto top = Open(Document(c.Type, "ShowController=\"1\"", c.Body), 662, c.Height, panel);
        EXPECT_EQ(panel->Quad(), c.Quad) << c.Type << c.Body;
        QWidget *w0 = panel->CameraWindow(0);
        // The first window has to exist in every case, even in the one where only camera3 is
        // given.
        ASSERT_TRUE(w0);
        EXPECT_EQ(w0->geometry(), c.Window0) << c.Type << c.Body;
        EXPECT_EQ(panel->Button(BtnUp)->isVisible(), c.Buttons) << c.Type << c.Body;
        EXPECT_EQ(panel->Button(BtnPreset)->isVisible(), c.Preset) << c.Type << c.Body;
        // Cell frames stand one pixel outside the cells, in quad view only.
        const QRgb beside = Shot(panel).pixel(3, 100);
        // Exactly the quad cases must differ from grey here. Comparing with grey accepts a frame
        // of either colour, so the check does not depend on which cell is selected.
        EXPECT_EQ(Near(beside, Grey), !c.Quad) << c.Type << c.Body << " " << QColor(beside).name().toStdString();
    }
}

TEST_F(CameraPanelTest, ShortPanelHidesButtonsBelowItsBottom) {
    CPaAPi *panel;
    auto top = Open(Document("Melook-VIEW", "", "<MELOOKVIEW camera1=\"127.0.0.1:1:1\"/>"), 400, 300, panel);
    // The buttons are 40 high and 45 apart, so in a panel 300 high the one ending at 290 fits and
    // the next, ending at 335, does not.
    EXPECT_TRUE(panel->Button(BtnZoomIn)->isVisible()); // bottom 290
    EXPECT_FALSE(panel->Button(BtnZoomOut)->isVisible()); // bottom 335
    // A button without room is also shrunk to one pixel in the corner, so it does not keep its
    // place in the column.
    EXPECT_EQ(panel->Button(BtnZoomOut)->geometry(), QRect(0, 0, 1, 1));
    // The column starts 45 pixels from the right edge: 400 - 45 = 355.
    EXPECT_EQ(panel->Button(BtnUp)->geometry(), QRect(355, 55, 40, 40));
}

TEST_F(CameraPanelTest, RtspViewWithoutItsLibraryStaysGrey) {
    CPaAPi *panel;
    auto top = Open(Document("General-VIEW", "", "<GENERALVIEW camera1=\"rtsp://127.0.0.1:1/x\"/>"), 300, 200, panel);
    // The test only means something in a process where the library was not found. With the library
    // bound, StartStream would take another path.
    ASSERT_FALSE(RtspLibraryBound());
    CGeneralCam *view = panel->GeneralView(0);
    // Without the library the start answers 0. StopStream is then called with no stream running,
    // and the view must still show plain grey.
    EXPECT_EQ(view->StartStream("rtsp://127.0.0.1:1/x"), 0);
    view->StopStream();
    EXPECT_TRUE(Near(Shot(view).pixel(20, 20), Grey));
}

TEST_F(CameraPanelTest, UnreadableDocumentReopensThePreviousCameras) {
    TStandInCamera camera({Frames(160, 120, 1), 0, 0, 0, 40, 0, 0});
    CPaAPi *panel;
    auto top = Open(Document("CanonWEB-VIEW", "", "<CANONWEBVIEW camera1=\"" + camera.HttpAddress() + "\"/>"), 400,
                    300, panel);
    ASSERT_TRUE(WaitFor([&] { return camera.Count("video") >= 1; }));
    // The tag is never closed, so reading fails and leaves the settings as they were. The panel
    // then opens again from those settings, which the second video request proves.
    Temp.Write("bad.kcam", "<root");
    CPaAPi *same = panel;
    ShowCameraPanel(same, 77, TRect{10, 10, 410, 310}, top.get(), Temp.File("bad.kcam"));
    EXPECT_EQ(same, panel);
    EXPECT_EQ(panel->Settings().Kind, CameraCanonWebView);
    ASSERT_TRUE(WaitFor([&] { return camera.Count("video") >= 2; }));
}

TEST_F(CameraPanelTest, PsApiWithoutItsControlLaysOutNothing) {
    CPaAPi *panel;
    auto top = Open(Document("PanasonicPS-API", "", "<PSAPI camera1=\"10.0.0.5,3\"/>"), 400, 300, panel);
    EXPECT_EQ(panel->PsStatus(0), PsNoWindow);
    EXPECT_EQ(panel->CameraWindow(0), nullptr);
    // The button may be missing or merely hidden, and both are accepted. The test for null comes
    // first so that isVisible is not called without a button.
    EXPECT_FALSE(panel->Button(0) && panel->Button(0)->isVisible());
}

TEST_F(CameraPanelTest, DocumentHostShowsItsCameraDocumentInThePanel) {
    // The handler is global and not tied to the host, so the test clears it again at its end.
    SetCameraPanelHandler(&ShowCameraPanelInSlot);
    TStandInCamera camera({Frames(320, 240, 1), 0, 0, 0, 40, 0, 0});
    const std::string document =
        Document("CanonWEB-VIEW", "", "<CANONWEBVIEW camera1=\"" + camera.HttpAddress() + "\"/>");
    TViewerWindow viewer;
    viewer.resize(500, 400);
    viewer.show();
    std::string asked;
    // Takes the place of the download: it notes the address asked for and answers with the path of
    // the local document.
    viewer.Fetch = [&](const std::string &wanted) {
        asked = wanted;
        return document;
    };
    CKvCtlKv host;
    Frame(host, 10, 20, 410, 320);
    // Only the third entry is filled, and Update has to pick it, fetch its address and switch the
    // host to the camera mode.
    host.FEntries = {"", "", "http://server/gate.kcam", ""};
    host.CreateControlWindow(&viewer, 0, 0, false);
    TBoundTags tags;
    tags.Bind(host);
    EXPECT_TRUE(tags.Update(host));
    EXPECT_EQ(asked, "http://server/gate.kcam");
    EXPECT_EQ(host.FDisplayModeKv, ModeCamera);
    auto *panel = qobject_cast<CPaAPi *>(host.Window());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->parentWidget(), &viewer);
    // The panel has to cover the host's frame, 400 x 300 at (10, 20), but may be larger, so the
    // check is for containment and not equality.
    EXPECT_TRUE(panel->geometry().contains(QRect(10, 20, 400, 300))) << panel->geometry().x();
    EXPECT_TRUE(panel->isVisible());
    ASSERT_TRUE(WaitFor([&] { return panel->CanonView(0)->ReceivedFrames() >= 1; }));
    EXPECT_TRUE(Near(Shot(panel->CanonView(0)).pixel(100, 146), Red));
    SetCameraPanelHandler(nullptr);
}

// The RTSP library is bound once per process, so the view with the library runs in a child
// process of this test program that finds the library's stand-in.
TEST(RtspView, FramesFromTheLibraryAreShownAndGivenBack) {
    // The first run has no KV_RTSP_CHILD and starts this program again with the variable set. The
    // child then skips this branch, which keeps it from starting a further child.
    if (!std::getenv("KV_RTSP_CHILD")) {
        std::string output;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        EXPECT_EQ(RunProgram({"/usr/bin/env", "KV_RTSP_CHILD=1", "KORVANE_LIB_PATH=" KV_RTSP_DIR, self,
                              "--gtest_filter=RtspView.*"},
                             &output),
                  0)
            << output;
        // Google Test also exits with 0 when the filter matches nothing, so the output is checked
        // for the one test that passed.
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        return;
    }
    ASSERT_TRUE(RtspLibraryBound());
    TTempFolder temp;
    temp.Write("rtsp.kcam", "<root CameraType=\"General-VIEW\"><GENERALVIEW camera1=\"rtsp://cam/1\"/></root>");
    QWidget top;
    top.resize(340, 260);
    top.show();
    CPaAPi *panel = nullptr;
    ShowCameraPanel(panel, 1, TRect{10, 10, 330, 250}, &top, temp.File("rtsp.kcam"));
    CGeneralCam *view = panel->GeneralView(0);
    ASSERT_EQ(view->geometry(), QRect(4, 4, 316, 232));
    // 64 x 48 scaled by 232 / 48 to 309 x 232 at x 3: green above, yellow below.
    const QColor yellow(0xE0, 0xE0, 0), green(0, 0xC0, 0);
    // The library stores the bottom row first with yellow in those rows, so green at y 60 also
    // shows that the picture is turned the right way up.
    ASSERT_TRUE(WaitFor([&] { return Near(view->grab().toImage().pixel(158, 60), green); }));
    const QImage shot = view->grab().toImage();
    EXPECT_TRUE(Near(shot.pixel(158, 170), yellow));
    EXPECT_TRUE(Near(shot.pixel(1, 100), Grey));
    // The stream has to end before the frames are counted, since its thread refills the view's
    // slot whenever that is empty.
    view->StopStream();
    TDynamicLibrary library;
    // Loading the library again reaches the copy already in this process, so the counter covers
    // the frames that the view received.
    ASSERT_TRUE(library.Load("KvRTSP.DLL"));
    const auto outstanding = library.Bind<int (*)()>("FakeRtspOutstanding");
    ASSERT_TRUE(outstanding);
    // Each frame handed out adds one and each frame given back takes one away. Zero means that the
    // view returned them all, including one still waiting in its slot.
    EXPECT_EQ(outstanding(), 0);
    EXPECT_TRUE(Near(view->grab().toImage().pixel(158, 60), Grey));
}

} // namespace
