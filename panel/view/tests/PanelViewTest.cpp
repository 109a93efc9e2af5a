// The panel view: the reset layout, documents applied and stored back byte for byte, the
// stacking and keep-on-top rules, fit-to-size scaling, hit testing, and a cut-off document.
#include "panel/view/PanelView.h"

#include "panel/babridge/BaViewerBridge.h"
#include "panel/document/PanelDocument.h"
#include "platform/registry/Registry.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Application.h"
#include "testing/TempFolder.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// Holds the application for a scope. Qt widgets need a QApplication from before they are built
// until after they are gone, so an object of this type has to be declared ahead of the widgets it
// serves.
struct TWithApplication {
    TWithApplication() { TApplication::Ensure(); }
    ~TWithApplication() { TApplication::Release(); }
};

struct TViewFixture : ::testing::Test {
    // Members are built in this order and destroyed in reverse, so the application outlives the
    // view and the settings outlive the view that was given them.
    TWithApplication Application;
    TPanelSettings Settings;
    CPanelView View{Settings};

    // Returns the front windows of the stacking order, front first. The count is capped at the
    // length of the order, since resize would otherwise pad the result with zeros that look like
    // window 0.
    std::vector<int> Top(std::size_t count) {
        std::vector<int> order = View.ZOrder();
        order.resize(std::min(count, order.size()));
        return order;
    }
};

// A document with three visible windows, each framed differently: 0 is plain, 3 is fixed with a
// close button, 5 has no title bar and no border. The tests change single fields of it before
// writing it.
TPanelDocument ThreeWindows() {
    TPanelDocument d;
    for (int i : {0, 3, 5}) {
        d.Windows[i].Visible = 1;
        d.Windows[i].Caption = "Window " + std::to_string(i);
    }
    d.Windows[3].Flags = PanelWindowFixed | PanelWindowCloseButton;
    d.Windows[5].TitleMarker = "1";
    d.Windows[5].BorderMarker = "NoBorder";
    // Front window first. Only the three visible windows are listed; -1 fills the rest of the 17
    // places.
    d.Stacking = {3, 0, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    d.Trailer[0] = "kept";
    return d;
}

} // namespace

TEST_F(TViewFixture, ResetLayout) {
    EXPECT_TRUE(View.Window(0).isVisibleTo(&View));
    EXPECT_EQ(View.Window(0).geometry(), QRect(10, 10, 390, 290));
    EXPECT_EQ(View.Window(0).Caption(), "Window0");
    EXPECT_FALSE(View.Window(16).isVisibleTo(&View));
    // Window 0 starts at 10 and window 16 at 330, which fits a cascade of 20 pixels per window: 10
    // + 16 * 20.
    EXPECT_EQ(View.Window(16).geometry().topLeft(), QPoint(330, 330));
}

TEST_F(TViewFixture, AppliedDocumentStoresBackByteForByte) {
    std::string bytes = WritePanelDocument(ThreeWindows());
    View.ApplyDocument(ReadPanelDocument(bytes));
    EXPECT_TRUE(View.Window(3).FFixed);
    EXPECT_TRUE(View.Window(3).FCloseButton);
    EXPECT_TRUE(View.Window(5).FNoTitleBar);
    EXPECT_EQ(View.Window(5).Host().m_nMargin, 0);
    EXPECT_EQ(View.FirstVisibleWindow(), 0);
    EXPECT_EQ(Top(3), (std::vector<int>{3, 0, 5}));
    // The writer lists every window of the live stacking order.
    TPanelDocument stored = View.StoreDocument();
    EXPECT_EQ(stored.Stacking[2], 5);
    EXPECT_NE(stored.Stacking[16], -1);
    std::string written = WritePanelDocument(stored);
    // The live order names all 17 windows where the source document had -1 in 14 places. Putting
    // the source order back leaves every other field to be compared byte for byte.
    stored.Stacking = ThreeWindows().Stacking;
    EXPECT_EQ(WritePanelDocument(stored), bytes);
    // This time the document already carries the full order, so a second round trip has to give
    // the same bytes with nothing put back.
    View.ApplyDocument(ReadPanelDocument(written));
    EXPECT_EQ(WritePanelDocument(View.StoreDocument()), written);
}

TEST_F(TViewFixture, KeepOnTopRules) {
    TPanelDocument d = ThreeWindows();
    TPanelSecurityRecord s;
    s.Window0AtBottom = s.Window8OnTop = true;
    d.Trailer[2] = FormatPanelSecurity(s);
    View.ApplyDocument(ReadPanelDocument(WritePanelDocument(d)));
    // Raising window 3 brings it only to second place, because window 8 is kept on top by the
    // security record. Window 0 stays last for the same reason, although the document stacks it
    // second.
    View.ShowPanelWindow(3, 1);
    std::vector<int> order = View.ZOrder();
    EXPECT_EQ(order.front(), 8);
    EXPECT_EQ(order[1], 3);
    EXPECT_EQ(order.back(), 0);
}

TEST_F(TViewFixture, FitToSizeScalesDesignRectangles) {
    TPanelDocument d;
    d.DesignWidth = 800;
    d.DesignHeight = 600;
    d.Windows[0].Right = 400;
    d.Windows[0].Bottom = 300;
    // The size is twice the design size of 800 x 600, so the rectangle from (10, 10) to (400, 300)
    // doubles: 10 becomes 20, 390 becomes 780 and 290 becomes 580.
    View.SetCurrentSize(QSize(1600, 1200));
    View.ApplyDocument(ReadPanelDocument(WritePanelDocument(d)));
    CPanelWindow &w = View.Window(0);
    EXPECT_EQ(w.geometry(), QRect(20, 20, 780, 580));
    // The way back divides by the same factor: the window now stands at x = 30, which is 15 in
    // design units.
    w.move(w.x() + 10, w.y());
    View.StoreDesignRect(w);
    EXPECT_EQ(w.FDesignX, 15);
    TPanelDocument off;
    // A design width of zero gives no scale factor to work with, so fit-to-size is off and the
    // rectangle is used as written.
    off.DesignWidth = 0;
    off.DesignHeight = 600;
    View.ApplyDocument(ReadPanelDocument(WritePanelDocument(off)));
    EXPECT_FALSE(View.FitToSize());
    EXPECT_EQ(View.Window(0).geometry(), QRect(10, 10, 390, 290));

    // Before the control knows its size nothing is scaled, either way.
    View.SetCurrentSize(QSize(0, 0));
    View.ApplyDocument(ReadPanelDocument(WritePanelDocument(d)));
    // Fit-to-size stays on as a setting even while there is no size to scale by. The design
    // rectangle must pass through unchanged in both directions, or it would be lost before the
    // first real resize.
    EXPECT_TRUE(View.FitToSize());
    EXPECT_EQ(View.Window(0).geometry(), QRect(10, 10, 390, 290));
    View.StoreDesignRect(View.Window(0));
    EXPECT_EQ(View.Window(0).FDesignX, 10);
    EXPECT_EQ(View.Window(0).FDesignWidth, 390);
}

TEST_F(TViewFixture, HitTestOfTheFrame) {
    CPanelWindow &w = View.Window(0); // 390 x 290, margin 4, title 20
    w.FCloseButton = true;
    struct TCase {
        QPoint Point;
        // The corner zone is wider than the 4 pixel margin: (385, 285) lies 5 pixels from both
        // edges and still counts. The top margin wins over the title bar, so y = 1 resizes and y =
        // 19 moves.
        int Part;
    } cases[] = {{{385, 285}, HitCorner}, {{100, 1}, HitTop}, {{370, 1}, HitTop}, {{100, 19}, HitMove},
                 {{1, 100}, HitLeft},     {{388, 100}, HitRight}, {{100, 288}, HitBottom}, {{100, 100}, HitNone}};
    for (const TCase &c : cases)
        EXPECT_EQ(w.HitTest(c.Point), c.Part) << c.Point.x() << "," << c.Point.y();
    w.FFixed = true;
    EXPECT_EQ(w.HitTest({100, 19}), HitNone);
}

// Dragging a frame part by the mouse: edges and moves stop at the view's left and top borders,
// a fixed window stays where it is, and its close button still closes it.
TEST_F(TViewFixture, DraggingStopsAtTheViewsBordersAndAFixedWindowStays) {
    View.ApplyDocument(ReadPanelDocument(WritePanelDocument(ThreeWindows())));
    // Sends one press, move and release straight to the window. sendEvent returns after the event
    // is handled, so the geometry can be checked at once. The move event names no button of its
    // own but reports the left one as held, as Qt does during a drag.
    auto drag = [](CPanelWindow &w, QPoint from, QPoint by) {
        const QPoint global = w.mapToGlobal(from);
        QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &press);
        QMouseEvent move(QEvent::MouseMove, from + by, global + by, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, from + by, global + by, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&w, &release);
    };
    const struct {
        QPoint From, By;
        QRect Expected; // window 0 starts at (10, 10), 390 x 290
    } cases[] = {
        {{1, 100}, {-5, 0}, QRect(5, 10, 395, 290)},     // left edge
        {{1, 100}, {-50, 0}, QRect(0, 10, 400, 290)},    // left edge past the border
        {{100, 1}, {0, -50}, QRect(10, 0, 390, 300)},    // top edge past the border
        {{100, 19}, {20, 30}, QRect(30, 40, 390, 290)},  // move
        {{100, 19}, {-50, -50}, QRect(0, 0, 390, 290)},  // move past both borders keeps the size
        {{388, 100}, {10, 0}, QRect(10, 10, 400, 290)},  // right edge
        {{100, 288}, {0, 10}, QRect(10, 10, 390, 300)},  // bottom edge
        {{385, 285}, {10, 20}, QRect(10, 10, 400, 310)}, // corner
    };
    for (const auto &c : cases) {
        CPanelWindow &w = View.Window(0);
        // Each case starts from the same rectangle, so the result of one drag does not carry over
        // into the next.
        w.setGeometry(10, 10, 390, 290);
        drag(w, c.From, c.By);
        EXPECT_EQ(w.geometry(), c.Expected) << c.From.x() << "," << c.From.y();
    }
    CPanelWindow &fixed = View.Window(3);
    const QRect before = fixed.geometry();
    // One drag on the title bar and one on the left edge, so that both moving and resizing are
    // tried on the fixed window.
    drag(fixed, {100, 19}, {40, 40});
    drag(fixed, {1, 100}, {-5, 0});
    EXPECT_EQ(fixed.geometry(), before);
    ASSERT_TRUE(fixed.isVisibleTo(&View));
    fixed.grab(); // the buttons take their places when the title bar is painted
    // A negative position would mean that painting gave the button no place, and the click below
    // would then miss it.
    ASSERT_GE(fixed.FCloseButtonX, 0);
    QPoint close(fixed.FCloseButtonX + 2, 10);
    QMouseEvent press(QEvent::MouseButtonPress, close, fixed.mapToGlobal(close), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The press alone closes the window; no release is sent.
    QApplication::sendEvent(&fixed, &press);
    EXPECT_FALSE(fixed.isVisibleTo(&View));
}

TEST_F(TViewFixture, CutOffSecondHalfStillShowsTheFirstAndRestoresStacking) {
    TPanelDocument d = ThreeWindows();
    // Window 12 belongs to the second half of the document, which is the part the cut damages. Its
    // staying hidden shows that a half read incompletely is not applied.
    d.Windows[12].Visible = 1;
    std::string bytes = WritePanelDocument(d);
    TPanelReadResult read = ReadPanelDocument(bytes.substr(0, bytes.size() - 200));
    // Fatal on purpose: if the cut of 200 bytes fell into another part of the document, the checks
    // below would test something else.
    ASSERT_EQ(read.Stage, TPanelReadStage::SecondHalfCut);
    View.ApplyDocument(read);
    EXPECT_TRUE(View.Window(3).isVisibleTo(&View));
    EXPECT_FALSE(View.Window(12).isVisibleTo(&View));
    EXPECT_EQ(Top(3), (std::vector<int>{3, 0, 5}));
}

// A document cut before its security record is read may ask for a login: none of its windows
// shows, not even those of its first half; the panel keeps the document it showed.
TEST_F(TViewFixture, DocumentCutBeforeItsSecurityKeepsThePanelShown) {
    TPanelDocument shown = ThreeWindows();
    shown.Windows[0].Caption = "Shown";
    View.ApplyDocument(ReadPanelDocument(WritePanelDocument(shown)));
    TPanelDocument d = ThreeWindows();
    d.Windows[0].Caption = "Secret";
    d.Windows[12].Visible = 1;
    d.Trailer[2] = FormatPanelSecurity({.Security = true});
    const std::string bytes = WritePanelDocument(d);
    // The written record is searched for in the bytes, so the cuts follow it if the format in
    // front of it grows or shrinks.
    const size_t security = bytes.find(d.Trailer[2]);
    ASSERT_NE(security, std::string::npos);
    // The cuts leave an empty document, one that ends near its start, one that ends just before
    // the security record and one that ends three bytes into it.
    for (size_t cut : {size_t(0), size_t(40), security - 1, security + 3}) {
        TPanelReadResult read = ReadPanelDocument(bytes.substr(0, cut));
        // The comparison relies on the stages being declared in reading order: anything up to
        // FirstWindows means that the security record was not reached in full.
        ASSERT_LE(read.Stage, TPanelReadStage::FirstWindows) << cut;
        View.ApplyDocument(read);
        EXPECT_EQ(View.Window(0).Caption(), "Shown") << cut;
        EXPECT_TRUE(View.Window(3).isVisibleTo(&View)) << cut;
        EXPECT_FALSE(View.Window(12).isVisibleTo(&View)) << cut;
        EXPECT_FALSE(View.Security().Security) << cut;
    }
}

TEST_F(TViewFixture, CommandsReachTheWindows) {
    // The argument 2 toggles: the same command shows the hidden window and then hides it again.
    View.RunPanelCommand(TCommandSource::Of(0), "ShowWindow12 2", "");
    EXPECT_TRUE(View.Window(12).isVisibleTo(&View));
    View.RunPanelCommand(TCommandSource::Of(0), "ShowWindow12 2", "");
    EXPECT_FALSE(View.Window(12).isVisibleTo(&View));
    // The number in the command picks the target, so window 4 opens a file in window 7 and shows
    // it. An unknown extension still leaves the path set, and the load problem names the
    // extension.
    View.RunPanelCommand(TCommandSource::Of(4), "ShowFile7", "plain.unknown");
    EXPECT_TRUE(View.Window(7).isVisibleTo(&View));
    EXPECT_EQ(View.Window(7).Host().m_strPath, "plain.unknown");
    EXPECT_NE(View.Window(7).Host().LoadProblem().find(".unknown"), std::string::npos);
    // End acts on the window that sends it, here 7, and also empties its document path.
    View.RunPanelCommand(TCommandSource::Of(7), "End", "");
    EXPECT_FALSE(View.Window(7).isVisibleTo(&View));
    EXPECT_EQ(View.Window(7).Host().m_strPath, "");
}

// A program's arguments arrive as the command wrote them, blanks, quotes and Japanese included;
// a program that is not there is said.
TEST_F(TViewFixture, ProgramsGetTheirArgumentsAndAMissingOneIsSaid) {
    TTempFolder temp;
    std::vector<std::string> problems;
    // The handler refers to a local vector. It is taken out again before the first ASSERT, which
    // can leave the function early and would leave a dangling reference behind.
    SetProblemHandler([&](const std::string &text) { problems.push_back(text); });
    // The script writes its remaining arguments one per line to a .part file and then renames it.
    // The wait below looks only for the final name, so it can never read a half-written file.
    temp.Write("args.py",
               "import os, sys\nopen(sys.argv[1] + '.part', 'w', encoding='utf-8').write('\\n'.join(sys.argv[2:]))\n"
               "os.replace(sys.argv[1] + '.part', sys.argv[1])\n");
    // Inside quotes a doubled quote stands for one, so the second argument arrives as say "hi".
    // The bare pair of quotes is an empty argument and gives the empty line in the output. $HOME;x
    // arrives literally, as no shell expands or splits it.
    View.RunPanelCommand(TCommandSource::Of(0), "ExternalProgram",
                         "/usr/bin/python3 " + temp.File("args.py") + " " + temp.File("out.txt") +
                             " \"a b\" \"say \"\"hi\"\"\" 日本語 it's \"\" $HOME;x");
    // The command does not wait for the program, so the test polls for its output and gives up
    // after 20 seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(temp.File("out.txt")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(temp.Read("out.txt"), "a b\nsay \"hi\"\n日本語\nit's\n\n$HOME;x");
    EXPECT_TRUE(problems.empty());

    View.RunPanelCommand(TCommandSource::Of(0), "ExternalProgram", "\"" + temp.File("no such program") + "\" x");
    SetProblemHandler({});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("no such program"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("No such file"), std::string::npos) << problems[0];
}

// The document's BA view window is in force before its windows load: a BA tree among them asks
// for its first list at once, in the window the document names and not in its own.
TEST(PanelViewBa, TheBaViewWindowIsSetBeforeTheWindowsLoad) {
    TWithApplication application;
    TTempFolder temp;
    // Points the registry at a temporary folder before the first key is opened, so the fake server
    // is registered there and not in the user's own registry.
    setenv("KORVANE_REGISTRY_DIR", temp.File("registry").c_str(), 1);
    {
        TRegistry registry(THive::HKCR);
        ASSERT_TRUE(registry.OpenKey(std::string("\\CLSID\\") + BaViewerClassId + "\\InprocServer32", true));
        registry.WriteString("", KV_FAKE_BA);
    }
    TDynamicLibrary fake;
    // The test loads the same library that the registry names, to reach the function that reports
    // the calls the fake server received.
    ASSERT_TRUE(fake.Load(KV_FAKE_BA));
    auto calls = fake.Bind<const char *(*)()>("FakeBaCalls");
    ASSERT_NE(calls, nullptr);
    calls();
    TPanelSettings settings;
    TPanelDocument d;
    d.Windows[0].Visible = 1;
    d.Windows[0].Path = "TREE.kvba";
    // The 1 in this record is the view window that SetViewWinNo has to receive below.
    d.Trailer[3] = "0\t\t1\t";
    {
        // The view lives in a scope of its own, so its windows are gone before the bridge
        // disconnects from the server.
        CPanelView view{settings};
        view.ApplyDocument(ReadPanelDocument(WritePanelDocument(d)));
        const int32_t handle = TBaViewerBridge::Process().ConnectionHandle();
        ASSERT_NE(handle, 0);
        const std::string seen = calls();
        EXPECT_NE(seen.find("SetViewWinNo(" + std::to_string(handle) + ",1);"), std::string::npos) << seen;
        // Finding the right call is not enough: a tree that first asked with -1 and was corrected
        // later would pass the check above but fail here.
        EXPECT_EQ(seen.find(",-1);"), std::string::npos) << seen;
    }
    TBaViewerBridge::Process().DisconnectBaServer();
    unsetenv("KORVANE_REGISTRY_DIR");
}
