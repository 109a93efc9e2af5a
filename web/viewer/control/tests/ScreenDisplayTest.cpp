// The viewer control's display and input without a server: tool tips, cursors and the
// crosshair under the mouse, Tab and Enter among the live control windows, the timed action
// list stepped by a clock of the test, the background picture with the front layer, the
// transition effects, and the internal commands with the event dialog.
#include "web/viewer/control/KorvaneCtrl.h"

#include "GateTestSupport.h"
#include "outside/baserver/BaServer.h"
#include "platform/com/ClientSite.h"
#include "platform/com/MemberTable.h"
#include "platform/registry/Registry.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/BandPainting.h"
#include "platform/ui/DialogDriver.h"
#include "shared/remote/sound/WaveOut.h"
#include "testing/TempFolder.h"
#include "web/viewer/control/BrowserNavigation.h"
#include "web/viewer/control/LinkEvent.h"
#include "web/viewer/control/PageCommands.h"
#include "web/viewer/control/PasswordDialog.h"
#include "web/viewer/control/ScreenDocument.h"
#include "web/viewer/control/ScreenTransition.h"
#include "web/viewer/control/ScreenView.h"
#include "web/viewer/control/TextDialogs.h"
#include "web/viewer/control/ViewerBeep.h"
#include "web/viewer/control/ViewerCursors.h"
#include "web/viewer/controls/CKvCtlEdit.h"
#include "web/viewer/controls/CKvCtlPush.h"
#include "web/viewer/controls/CKvCtlScroll.h"
#include "web/viewer/controls/HostKinds.h"
#include "web/viewer/model/expr/TagValueTable.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/CPixmaps.h"
#include "web/viewer/writer/ScreenDescription.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <tuple>

namespace {

// Each test drives a whole viewer control against a tag server process and a gate on a local port.
// Show turns a short text description into a document, lets the test change its model, writes it
// to disk and loads it through SRC, then waits until the first values are in. After that the tests
// call the mouse and timer handlers directly and read back tags, model objects or the rendered
// picture. Modal dialogs are answered by handlers set up before the click that opens them, and
// tests about time replace the link's clock before Show.
constexpr const char *Tags = "name,type,value\n"
                             "Level,double,40\n"
                             "Note,text,x\n"
                             ".127.0.0.1_Kv_LANG,double,1\n";

// Every screen registers the station's language tag, so a screen always has a session.
class ScreenDisplay : public testing::Test {
protected:
    // The order matters: the tag server must run before the gate starts, and the gate's port is
    // known only after its start, so the control gets its address last. The widget takes the size
    // most screens have, so that their pixels and the window's pixels coincide.
    void SetUp() override {
        TDialogDriver::Clear();
        Tagger = std::make_unique<TTagServerProcess>(Gate.Folder, Tags);
        ASSERT_TRUE(Tagger->Running());
        ASSERT_TRUE(Gate.Start());
        Ctrl = TAutoPtr<CKorvaneCtrl>(new CKorvaneCtrl());
        // The lookup service's port stays with the process once a test of the text reports read
        // it; these screens report nothing, so that they paint as a process without the service.
        Ctrl->TextReportHook = nullptr;
        Ctrl->Put("KvWebServer", TVariant("127.0.0.1:" + std::to_string(Gate.Port())));
        Ctrl->Widget()->resize(320, 240);
    }
    // The control goes first, while its gate still answers, then the gate, then the tag server
    // behind it. Dialog failures are counted after that, so that one raised during the shutdown is
    // seen too.
    void TearDown() override {
        Ctrl = TAutoPtr<CKorvaneCtrl>();
        // The clock set by UseClock captures this fixture and would otherwise be read by the next
        // test after the fixture is gone.
        LinkClock() = nullptr;
        Gate.Stop();
        Tagger.reset();
        EXPECT_TRUE(TDialogDriver::Failures().empty());
        TDialogDriver::Clear();
    }
    // The screen of the description, changed by edit before it is written, then shown live.
    void Show(const std::string &description, const std::function<void(TScreenDocument &)> &edit = {}) {
        // The assertions below leave only this function, not the test that called it. A test that
        // goes on to use the screen's objects can ask HasFatalFailure() first.
        TScreenDocument document = BuildScreenDocument(description);
        if (edit)
            edit(document);
        // Every screen gets a new file name, so Filename tells the screens of a test apart and
        // earlier ones stay on disk to be opened again.
        const std::string path = Gate.Root() + "/screen" + std::to_string(++Screens) + ".kda";
        WriteScreenDocument(path, document);
        // Loading happens inside this call, so the root group can be checked at once. The link to
        // the gate comes up later, while events are processed.
        Ctrl->Put("SRC", TVariant(path));
        ASSERT_NE(Ctrl->RootGroup(), nullptr) << Ctrl->LoadError();
        ASSERT_TRUE(WaitUntil([&] {
            QCoreApplication::processEvents();
            return Ctrl->HasLink() && Ctrl->StatusState() == StatusShown;
        })) << "status "
            << Ctrl->StatusState();
        // A shown status is not enough: the first values may still be on their way, and a test
        // reading a tag now would see its starting value.
        ASSERT_TRUE(WaitUntil([&] {
            QCoreApplication::processEvents();
            return !Ctrl->WaitingForValues();
        }));
    }
    // A clock the test steps; it replaces the steady one before a link starts.
    void UseClock() {
        // Time stands still until a test adds to Now, so whatever is measured with this clock
        // happens at a step the test chooses.
        LinkClock() = [this] { return Now.load(); };
    }
    CData *Object(int i) const { return Ctrl->RootGroup()->Member(i); }
    // Both flags are passed so that one helper serves methods and properties with arguments such
    // as MouseCursor. The arguments are a copy, so values a member writes back into them are lost;
    // a test that needs those calls Invoke itself.
    TVariant Call(const char *name, std::vector<TVariant> args = {}) {
        TInvokeResult result = Ctrl->Invoke(name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args);
        EXPECT_TRUE(result.Ok()) << name << ": " << result.Description;
        return result.Value;
    }
    // The indexes come first and the new value last.
    void PutIndexed(const char *name, std::vector<TVariant> args) {
        TInvokeResult result = Ctrl->Invoke(name, DISPATCH_PROPERTYPUT, args);
        EXPECT_TRUE(result.Ok()) << name << ": " << result.Description;
    }
    TScreenView &View() const { return *static_cast<TScreenView *>(Ctrl->Widget()); }
    // Meant for names that the screen is known to use, since the entry is returned by reference. A
    // test that expects no entry calls Find itself and compares with null.
    TagValueEntry &User(const std::string &name) const {
        TagValueEntry *entry = Ctrl->UserTags()->Find(name);
        EXPECT_NE(entry, nullptr) << name;
        return *entry;
    }
    // Pictures are kept for looking at only when a picture folder is given; no expectation depends
    // on them.
    void Save(const QImage &picture, const std::string &name) const {
        if (const std::string folder = PictureFolder("viewer-png"); !folder.empty())
            picture.save(QString::fromStdString(folder + "/" + name));
    }

    TGateFixture Gate;
    std::unique_ptr<TTagServerProcess> Tagger;
    TTempFolder Folder;
    int Screens = 0;
    std::atomic<uint32_t> Now{100000};
    TAutoPtr<CKorvaneCtrl> Ctrl;
};

// A live edit window bound to a user tag, at (x, y), 80 x 24.
std::unique_ptr<CKvCtlEdit> Edit(int x, int y, const std::string &binding) {
    // Design points are sixteenths of a pixel: x = 10 gives a left edge of 160 and a right edge of
    // (10 + 80) * 16 = 1440.
    auto edit = std::make_unique<CKvCtlEdit>();
    edit->FDesignRect[0] = {x * 16, y * 16};
    edit->FDesignRect[1] = {(x + 80) * 16, (y + 24) * 16};
    // The corners are set separately from the design rectangle, so whoever changes the rectangle
    // later has to make this call again.
    edit->SetCornersFromPoints(edit->FDesignRect[0], edit->FDesignRect[1]);
    edit->FDisplayMode = 1;
    edit->FBinding->FExpression = binding;
    edit->FBinding->FEnabled = 1;
    return edit;
}

TEST_F(ScreenDisplay, ToolTipsAndCursorsFollowTheMouse) {
    Show("screen 320 240\n"
         "rect 10 10 100 50 fill #3a7bd5 click write {Run} 1\n"
         "rect 150 10 100 50 fill #c0c0c0\n"
         "rect 10 120 100 50 fill #80c080 click write {Run} 0\n"
         "rect 150 120 100 50 fill #c0c0c0\n"
         "rect 150 180 100 50 fill #c0c0c0\n",
         [](TScreenDocument &d) {
             // The file holds a backslash and an n, two characters; the expected tip below holds a
             // real line break in their place.
             d.Root->Member(0)->SetTooltip("Pump 1\\nrunning");
             d.Root->Member(0)->SetCursorNumber(10);
             d.Root->Member(1)->SetTooltip("@a@Alarm reset");
             d.Root->Member(2)->SetCursorNumber(5);
             d.Root->Member(1)->SetCursorNumber(8); // no click action: the arrow
             d.Root->Member(3)->SetTooltip("@\xC3\xA9@Vanne");
             d.Root->Member(4)->SetTooltip("@a#Valve");
         });
    struct TCase {
        int X, Y;
        const char *Tip;
        Qt::CursorShape Shape;
    } cases[] = {
        {50, 30, "Pump 1\nrunning", Qt::PointingHandCursor},
        {200, 30, "Alarm reset", Qt::ArrowCursor}, // the function-key marker is not shown
        {50, 140, "", Qt::BitmapCursor},           // cursor 5 of a click write
        {200, 140, "Vanne", Qt::ArrowCursor},      // any one character between the at signs
        {200, 200, "@a#Valve", Qt::ArrowCursor},   // no third at sign: no marker
        {300, 220, "", Qt::ArrowCursor},
    };
    // The tip text and the cursor are settled by the move itself and can be read right after it,
    // whereas the tip's window needs the event loop.
    for (const TCase &c : cases) {
        Ctrl->OnMouseMove(c.X, c.Y);
        EXPECT_EQ(Ctrl->LastToolTip(), c.Tip) << c.X << "," << c.Y;
        EXPECT_EQ(Ctrl->ShownCursor().shape(), c.Shape) << c.X << "," << c.Y;
    }
    // A new tip shows after a pause, not at the move itself.
    Ctrl->OnMouseMove(50, 30);
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_TRUE(WaitUntil([] {
        QCoreApplication::processEvents();
        return QToolTip::isVisible();
    }));
    EXPECT_EQ(QToolTip::text(), "Pump 1\nrunning");
    Ctrl->OnMouseMove(300, 220);
    EXPECT_TRUE(WaitUntil([] {
        QCoreApplication::processEvents();
        return !QToolTip::isVisible();
    })) << "no tip here";
    // A cursor file replaces cursor 10; one that cannot be read gives the default back.
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(Folder.File("red.png"))));
    PutIndexed("MouseCursor", {TVariant(int16_t{10}), TVariant(Folder.File("red.png"))});
    EXPECT_EQ(Call("MouseCursor", {TVariant(int16_t{10})}).AsText(), Folder.File("red.png"));
    // A bitmap shape alone would prove little, since cursor 5 gives one as well. The red pixel
    // shows that the picture comes from the file.
    Ctrl->OnMouseMove(60, 30);
    EXPECT_EQ(Ctrl->ShownCursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(Ctrl->ShownCursor().pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
    PutIndexed("MouseCursor", {TVariant(int16_t{10}), TVariant(Folder.File("absent.cur"))});
    EXPECT_EQ(Call("MouseCursor", {TVariant(int16_t{10})}).AsText(), "");
    Ctrl->OnMouseMove(50, 30);
    EXPECT_EQ(Ctrl->ShownCursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(ViewerCursorResource(12), 218);
}

TEST_F(ScreenDisplay, CursorFileHotSpots) {
    // One directory entry of a cursor file, 16 bytes: a width and height of 32, then the hot spot
    // as two little-endian words, 5 and 7, and eight bytes left at zero.
    const std::string entry =
        std::string("\x20\x20\x00\x00", 4) + std::string("\x05\x00\x07\x00", 4) + std::string(8, '\0');
    struct TCase {
        std::string Bytes;
        bool Read;
        int X, Y;
    } cases[] = {
        {std::string("\0\0\2\0\1\0", 6) + entry, true, 5, 7},
        {std::string("\0\0\1\0\1\0", 6) + entry, false, 0, 0}, // an icon has no hot spot
        {std::string("\0\0\2\0\0\0", 6) + entry, false, 0, 0},
        {std::string("\0\0\2\0\1\0", 6) + entry.substr(0, 10), false, 0, 0},
    };
    // The six bytes in front of the entry hold the type, 2 for a cursor and 1 for an icon, and the
    // number of entries. The refused rows have the wrong type, a count of 0 and an entry cut to 10
    // of its 16 bytes.
    for (const TCase &c : cases) {
        int x = 0, y = 0;
        EXPECT_EQ(CursorFileHotSpot(c.Bytes, x, y), c.Read);
        if (c.Read) {
            EXPECT_EQ((std::pair{x, y}), (std::pair{c.X, c.Y}));
        }
    }
}

TEST_F(ScreenDisplay, CrosshairInvertsItsLinesAndGoesAway) {
    Show("screen 320 240 background #ffffff\nrect 100 100 50 50 fill #000000\n");
    // Taken before the crosshair is switched on, so that the last comparison can prove that
    // nothing of it stays behind.
    const QImage plain = View().Render();
    // Index -1 is not a cursor number but the switch of the crosshair, "1" for on and "0" for off.
    PutIndexed("MouseCursor", {TVariant(int16_t{-1}), TVariant(std::string("1"))});
    // The lines run through x = 120 and y = 40. The pixel (10, 40) lies on the horizontal one over
    // white, and (120, 120) on the vertical one inside the black box.
    Ctrl->OnMouseMove(120, 40);
    const QImage crossed = View().Render();
    EXPECT_EQ(crossed.pixelColor(10, 40), QColor(Qt::black)) << "white turns black on the line";
    EXPECT_EQ(crossed.pixelColor(120, 120), QColor(Qt::white)) << "black turns white";
    EXPECT_EQ(crossed.pixelColor(10, 10), plain.pixelColor(10, 10));
    Save(crossed, "screen-crosshair.png");
    PutIndexed("MouseCursor", {TVariant(int16_t{-1}), TVariant(std::string("0"))});
    EXPECT_EQ(View().Render(), plain);
}

TEST_F(ScreenDisplay, HitTestFindsObjectsAnywhereOnAWideScreen) {
    // The screen is far wider than the 320-pixel window, so the second box can be found only if
    // the search works on the whole document and not on the visible part.
    Show("screen 10000 100\n"
         "rect 10 10 100 50 fill #3a7bd5 click write {Run} 1\n"
         "rect 9000 10 100 50 fill #c0c0c0 click write {Run} 2\n");
    struct TCase {
        int X, Y;
        CData *Owner;
    } cases[] = {
        {50, 30, Object(0)}, {9050, 30, Object(1)}, {9050, 80, nullptr}, {5000, 30, nullptr}, {-5, -5, nullptr},
    };
    // The owner comes back twice, as the result and through the pointer. Both must agree, also for
    // a miss; (9050, 80) misses because the box ends at y = 60.
    for (const TCase &c : cases) {
        CData *hit = nullptr;
        EXPECT_EQ(Ctrl->HitTest(c.X, c.Y, &hit), c.Owner) << c.X << "," << c.Y;
        EXPECT_EQ(hit, c.Owner) << c.X << "," << c.Y;
    }
}

// The rows of the rectangle in which the picture holds dark pixels.
int DarkRows(const QImage &picture, const TRect &r) {
    // A row counts once, however many dark pixels it has, so the result measures the height of the
    // letters and not their number. Right and Bottom are exclusive. The rectangle must lie inside
    // the picture, because its pixels are read directly.
    int rows = 0;
    for (int y = r.Top; y < r.Bottom; ++y) {
        bool dark = false;
        for (int x = r.Left; x < r.Right && !dark; ++x)
            dark = qGray(picture.pixel(x, y)) < 96;
        rows += dark ? 1 : 0;
    }
    return rows;
}

TEST_F(ScreenDisplay, FrontLayerGroupsKeepTheirControlsStaticWithTheirFontToAnyDepth) {
    // Text of 32 pixels in a frameless edit of 150 x 44 at (x, y).
    const auto big = [](int x, int y) {
        // Starts from the usual small edit and enlarges it, hence the second call that sets the
        // corners.
        auto edit = Edit(x, y, "");
        edit->FDesignRect[1] = {(x + 150) * 16, (y + 44) * 16};
        edit->SetCornersFromPoints(edit->FDesignRect[0], edit->FDesignRect[1]);
        edit->FBinding->FEnabled = 0;
        // Without a frame, and with black text on white, the letters are the only dark pixels in
        // the box, which is what DarkRows relies on.
        edit->FBorderStyle = 0;
        edit->FText = "HHH";
        edit->FFaceName = "IPAGothic";
        edit->FFontHeight = 32;
        edit->FTextColor = 0;
        edit->FBackColor = 0xFFFFFF;
        return edit;
    };
    // An edit; a front-layer group holding an edit and a group with an edit; an edit on the front
    // layer itself; a last edit.
    Show("screen 320 240 background #ffffff\n", [&](TScreenDocument &d) {
        d.Root->InsertMember(Edit(10, 10, "{$E0}"), -1);
        auto inner = std::make_unique<CGroup>();
        inner->InsertMember(big(165, 50), -1);
        auto front = std::make_unique<CGroup>();
        // This flag puts an object on the front layer. Here it is set on the group alone, so the
        // edits inside have to take it over from their parent at either depth.
        front->FObjectFlag = 1;
        // The inner group's box has to be computed before the outer one's, since a group's box is
        // built from those of its members.
        inner->RecomputeBox();
        front->InsertMember(big(10, 50), -1);
        front->InsertMember(std::move(inner), -1);
        front->RecomputeBox();
        d.Root->InsertMember(std::move(front), -1);
        auto own = big(10, 110);
        own->FObjectFlag = 1;
        d.Root->InsertMember(std::move(own), -1);
        d.Root->InsertMember(Edit(10, 170, "{$E4}"), -1);
    });
    if (HasFatalFailure())
        return;
    // The counts are asserted before the casts below, which trust the position of each object in
    // the tree.
    ASSERT_EQ(Ctrl->RootGroup()->MemberCount(), 4);
    auto *live = static_cast<CKvCtlEdit *>(Object(0));
    auto *front = static_cast<CGroup *>(Object(1));
    ASSERT_EQ(front->MemberCount(), 2);
    ASSERT_EQ(static_cast<CGroup *>(front->Member(1))->MemberCount(), 1);
    auto *inFront = static_cast<CKvCtlEdit *>(front->Member(0));
    auto *nested = static_cast<CKvCtlEdit *>(static_cast<CGroup *>(front->Member(1))->Member(0));
    auto *flagged = static_cast<CKvCtlEdit *>(Object(2));
    auto *after = static_cast<CKvCtlEdit *>(Object(3));
    ASSERT_NE(live->Window(), nullptr);
    EXPECT_EQ(live->FControlId, 1001);
    EXPECT_EQ(after->FControlId, 1002) << "the front layer takes no ids";
    EXPECT_EQ(Ctrl->ControlById(1002), after);
    EXPECT_NE(after->Window(), nullptr);
    const QImage background = Ctrl->BackgroundBitmap();
    const QImage shown = View().Render();
    Save(shown, "screen-front-layer.png");
    // The trace number packs the place of the edit: left 10 and top 50 would read 10050.
    for (CKvCtlEdit *still : {inFront, nested, flagged}) {
        SCOPED_TRACE(still->FBounds.Left * 1000 + still->FBounds.Top);
        EXPECT_EQ(still->Window(), nullptr);
        EXPECT_EQ(still->FControlId, 0);
        // Capitals of the 32-pixel face stand over 20 rows; the default font's would not.
        EXPECT_GT(DarkRows(background, still->FBounds), 20) << "the static image keeps the control's font";
        EXPECT_GT(DarkRows(shown, still->FBounds), 20);
    }
}

TEST_F(ScreenDisplay, TabAndEnterWalkTheControlWindows) {
    // The control stands between two plain line edits, so that leaving it forwards or backwards
    // has somewhere to go.
    QWidget container;
    auto *layout = new QHBoxLayout(&container);
    auto *before = new QLineEdit(&container);
    layout->addWidget(before);
    layout->addWidget(Ctrl->Widget());
    auto *after = new QLineEdit(&container);
    layout->addWidget(after);
    container.show();
    // Qt reports a focus widget only for the active window, so the container must be active before
    // any focus is compared.
    QApplication::setActiveWindow(&container);
    Show("screen 320 240\n", [](TScreenDocument &d) {
        for (int i = 0; i < 3; ++i)
            d.Root->InsertMember(Edit(10, 10 + 40 * i, "{$E" + std::to_string(i) + "}"), i);
    });
    std::vector<QWidget *> edits;
    for (int i = 0; i < 3; ++i)
        edits.push_back(static_cast<CKvCtlEdit *>(Object(i))->Window());
    ASSERT_NE(edits[0], nullptr);
    // The control's focus goes to the first window.
    Ctrl->Widget()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), edits[0]);
    struct TStep {
        QWidget *From;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        QWidget *To;
    } steps[] = {
        {edits[0], Qt::Key_Tab, Qt::NoModifier, edits[1]},
        {edits[1], Qt::Key_Tab, Qt::NoModifier, edits[2]},
        {edits[2], Qt::Key_Tab, Qt::NoModifier, after}, // out of the control at the last one
        {edits[2], Qt::Key_Backtab, Qt::ShiftModifier, edits[1]},
        {edits[0], Qt::Key_Backtab, Qt::ShiftModifier, before},
        {edits[0], Qt::Key_Return, Qt::NoModifier, edits[1]},
        {edits[2], Qt::Key_Return, Qt::NoModifier, edits[0]},
    };
    // Each step sets its own starting focus, so a failed one does not spoil the next. The table
    // shows the two keys differ at the end: Tab on the last window leaves the control, while Enter
    // goes round to the first.
    for (const TStep &s : steps) {
        s.From->setFocus();
        QTest::keyClick(s.From, s.Key, s.Modifiers);
        EXPECT_EQ(QApplication::focusWidget(), s.To)
            << "from window " << (std::find(edits.begin(), edits.end(), s.From) - edits.begin()) << " key " << s.Key;
    }
    // Leaving a window wrote its entry; back into the control, the last window has the focus.
    static_cast<QLineEdit *>(edits[1])->setText("tank 2");
    edits[1]->setFocus();
    QTest::keyClick(edits[1], Qt::Key_Tab);
    EXPECT_EQ(User("$E1").FSecondText, "tank 2");
    QTest::keyClick(edits[2], Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    Ctrl->Widget()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), edits[2]);
    // The container lives on the stack and deletes its children when it goes. The control's widget
    // is taken out first, because TearDown still has to release the control that owns it.
    Ctrl->Widget()->setParent(nullptr);
}

// A push button clicked while a press on the screen is still held (its write running) writes
// nothing; after the release it writes its value.
TEST_F(ScreenDisplay, APushClickedWhileTheLeftButtonIsHeldWritesNothing) {
    Show("screen 320 240\nrect 10 150 100 50 fill #c0c0c0 click write {Other} 1\n", [](TScreenDocument &d) {
        auto push = std::make_unique<CKvCtlPush>();
        // The design rectangle is in sixteenths of a pixel again: the button spans (10, 10) to
        // (90, 35).
        push->FDesignRect[0] = {10 * 16, 10 * 16};
        push->FDesignRect[1] = {90 * 16, 35 * 16};
        push->SetCornersFromPoints(push->FDesignRect[0], push->FDesignRect[1]);
        push->FDisplayMode = 1;
        push->FBinding->FExpression = "{P}";
        push->FBinding->FEnabled = 1;
        push->FBinding->FNumber = 7;
        d.Root->InsertMember(std::move(push), -1);
    });
    auto *button = static_cast<QAbstractButton *>(static_cast<CKvCtl *>(Object(1))->Window());
    ASSERT_NE(button, nullptr);
    // The press falls into the box at (10, 150) and is held on purpose until the button has been
    // clicked once.
    Ctrl->OnLeftPress(50, 170);
    button->click();
    // The button's value is 7, so a 0 here shows that the click wrote nothing.
    EXPECT_EQ(User("P").FSecondNumber, 0);
    Ctrl->OnLeftRelease(50, 170);
    button->click();
    EXPECT_EQ(User("P").FSecondNumber, 7);
}

// A scroll bar dragged by the operator writes its tag at every track position.
TEST_F(ScreenDisplay, ADraggedScrollBarWritesAtEveryTrackPosition) {
    Show("screen 320 240\n", [](TScreenDocument &d) {
        auto bar = std::make_unique<CKvCtlScroll>();
        bar->FDesignRect[0] = {10 * 16, 10 * 16};
        bar->FDesignRect[1] = {200 * 16, 30 * 16};
        bar->SetCornersFromPoints(bar->FDesignRect[0], bar->FDesignRect[1]);
        bar->FDisplayMode = 1;
        bar->FBinding->FExpression = "{Pos}";
        bar->FBinding->FEnabled = 1;
        d.Root->InsertMember(std::move(bar), -1);
    });
    auto *bar = qobject_cast<QScrollBar *>(static_cast<CKvCtl *>(Object(0))->Window());
    ASSERT_NE(bar, nullptr);
    // With the slider marked as held down, Qt treats each change of position as a drag by the
    // operator. The positions 30 and 31 are neighbours, so a step of one must be written too.
    bar->setSliderDown(true);
    for (int position : {30, 31, 100}) {
        bar->setSliderPosition(position);
        EXPECT_EQ(User("Pos").FSecondNumber, position);
    }
    bar->setSliderDown(false);
}

TEST_F(ScreenDisplay, EnterOnTheOnlyWindowKeepsTheFocusAndTheEntry) {
    QWidget container;
    auto *layout = new QHBoxLayout(&container);
    // The line edit after the control gives Tab a place to go to, so staying on Enter and leaving
    // on Tab can be told apart.
    layout->addWidget(Ctrl->Widget());
    auto *after = new QLineEdit(&container);
    layout->addWidget(after);
    container.show();
    QApplication::setActiveWindow(&container);
    Show("screen 320 240\n", [](TScreenDocument &d) { d.Root->InsertMember(Edit(10, 10, "{$E0}"), 0); });
    auto *edit = static_cast<QLineEdit *>(static_cast<CKvCtlEdit *>(Object(0))->Window());
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->setText("tank 1");
    // With one window, the next one in the round is the window itself. The focus therefore does
    // not leave it, and it is leaving that writes the entry.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    // Find is used in place of User because the tag may have no entry yet, which is as good as an
    // unwritten one here.
    const TagValueEntry *entry = Ctrl->UserTags()->Find("$E0");
    EXPECT_TRUE(entry == nullptr || entry->FSecondText != "tank 1") << "Enter alone writes nothing";
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(User("$E0").FSecondText, "tank 1") << "leaving the window writes the entry";
    Ctrl->Widget()->setParent(nullptr);
}

// A text written to a server tag is cut by characters: 255 from an action, 16 from a live edit.
TEST_F(ScreenDisplay, TextWritesToAServerTagCountCharacters) {
    Show("screen 320 240\nrect 10 10 100 50 fill #c0c0c0 click write [Note] 0\n",
         [](TScreenDocument &d) { d.Root->InsertMember(Edit(10, 100, "[Note]"), 1); });
    TagValueEntry *note = Ctrl->ServerTags()->Find("Note");
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->FValueType == 5 || note->FValueType == 8) << note->FValueType;
    auto repeat = [](const std::string &unit, size_t n) {
        std::string text;
        for (size_t i = 0; i < n; ++i)
            text += unit;
        return text;
    };
    // The tag server's value comes back in the session's next frame.
    auto arrives = [&](const std::string &text) {
        return WaitUntil([&] {
            QCoreApplication::processEvents();
            return note->FCurrentText == text;
        });
    };
    // One character of three bytes in UTF-8. 300 of them are 900 bytes, and the expected 255
    // characters are 765 bytes, so a limit counted in bytes would give a different text.
    const std::string kana = "\xE3\x81\x82";
    // A text that is too long is cut and still reported as written, with 0. Each expected text
    // differs from the one before it, so a wait cannot be satisfied by the value left from the
    // previous write.
    EXPECT_EQ(Ctrl->WriteTag(Object(0), 0, 0, repeat(kana, 300), "", ""), 0);
    EXPECT_TRUE(arrives(repeat(kana, 255)));
    EXPECT_EQ(Ctrl->WriteTag(Object(0), 0, 0, repeat("a", 256), "", ""), 0);
    EXPECT_TRUE(arrives(repeat("a", 255)));
    EXPECT_EQ(Ctrl->WriteTagFromControl(Object(1), 0, 0, repeat(kana, 20)), 0);
    EXPECT_TRUE(arrives(repeat(kana, 16)));
    EXPECT_EQ(Ctrl->WriteTagFromControl(Object(1), 0, 0, repeat("b", 17)), 0);
    EXPECT_TRUE(arrives(repeat("b", 16)));
}

// A text entry click asks for at most 128 characters for a local text tag, and for the server
// tag's own text limit otherwise; OK writes what was entered.
TEST_F(ScreenDisplay, TextEntryClicksAskWithTheTargetsLimit) {
    for (const char *target : {"{$T}", "[Note]"}) {
        SCOPED_TRACE(target);
        Show(std::string("screen 320 240\nrect 10 10 100 50 fill #c0c0c0 click entry ") + target + " 0 0 Name\n",
             [](TScreenDocument &d) { d.Root->Member(0)->FTouchAction.FData->FKind = 2; });
        const bool local = target[0] == '{';
        const TagValueEntry *entry = local ? &User("$T") : Ctrl->ServerTags()->Find("Note");
        ASSERT_NE(entry, nullptr);
        // A server tag's limit is read from its entry and is taken as at least 1, so the dialog is
        // never expected to allow no character at all.
        const int limit = local ? 128 : std::max(entry->FReserved, 1);
        int asked = -1;
        // The answer is set up before the click, since the dialog is modal and the call to
        // OnLeftRelease does not return until it is closed.
        TDialogDriver::Expect<CTextEntryDialog>([&](CTextEntryDialog &d) {
            asked = d.Edit()->maxLength();
            // QLineEdit cuts a text to its maximum length. The 200 letters thus become exactly as
            // many as the dialog allows, 128 for the local tag, and that is the text expected in
            // the tag.
            d.Edit()->setText(QString(200, 'x'));
            d.Press("OK");
        });
        // The click goes to the middle of the box as the control laid it out, so no coordinates
        // have to be kept in step with the description.
        const TRect &r = Object(0)->FBounds;
        Ctrl->OnLeftPress((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        Ctrl->OnLeftRelease((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        EXPECT_EQ(asked, limit);
        const std::string written(static_cast<size_t>(limit), 'x');
        if (local)
            EXPECT_EQ(entry->FSecondText, written);
        else // the tag server's value comes back in the session's next frame
            EXPECT_TRUE(WaitUntil([&] {
                QCoreApplication::processEvents();
                return entry->FCurrentText == written;
            })) << entry->FCurrentText;
    }
}

TEST_F(ScreenDisplay, TheKeptFrameRepaintedWhereValuesChangedShowsTheWholeRepaint) {
    UseClock();
    // Boxes coloured and values written by user variables, and lamps blinking while theirs are on.
    std::string screen = "screen 640 400 background #e3e8ee blink 500\n";
    // Eight cells a row, 78 pixels apart, in rows 60 pixels apart. Cell 11 is column 3 of row 1
    // and starts at (244, 70).
    const auto cell = [](int k) { return QRect(10 + (k % 8) * 78, 10 + (k / 8) * 60, 70, 52); };
    for (int k = 0; k < 40; ++k) {
        const QRect c = cell(k);
        const std::string x = std::to_string(c.x()), y = std::to_string(c.y()), v = "{V" + std::to_string(k) + "}";
        screen += "rect " + x + " " + y + " 70 30 fill #c0c8d0 when " + v + ">50 #2eaa4f line #2d3c4b 1\n";
        screen += "value " + x + " " + std::to_string(c.y() + 32) + " 50 18 " + v + " digits 4 decimals 1 size 11\n";
        screen += "ellipse " + std::to_string(c.x() + 62) + " " + std::to_string(c.y() + 42) + " 7 fill #6b7480 when " +
                  v + ">80 #ff2a2a blink " + v + ">80\n";
    }
    // The window takes the screen's full size before the load, so that every cell is visible and
    // can be compared.
    Ctrl->Widget()->resize(640, 400);
    Show(screen);
    if (HasFatalFailure())
        return;
    // The first rendering paints everything and leaves the kept frame that the partial repaints
    // below build on.
    View().Render();
    EXPECT_EQ(Ctrl->LastBands(), BandCount(QRect(0, 0, 640, 400))) << "a large area is painted in bands";
    // A fixed seed, so that a run which fails can be repeated with the same cells and values.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> value(0, 100);
    for (int cycle = 0; cycle < 8; ++cycle) {
        SCOPED_TRACE(cycle);
        QRect area;
        // The three cells may coincide, which does no harm. The area is the box around them, each
        // widened by 5 pixels so that outlines and smoothed edges fall inside.
        for (int n = 0; n < 3; ++n) {
            const int k = static_cast<int>(random() % 40);
            // The value is set in the table directly and not by a write, so the control learns of
            // it only when UpdateScreen looks for changes.
            User("V" + std::to_string(k)).FCurrentNumber = value(random);
            area |= cell(k).adjusted(-5, -5, 5, 5);
        }
        Ctrl->UpdateScreen(0);
        if (cycle % 2) {
            // The next blink phase: the lamps change wherever they are.
            Now += 500;
            // Timer 100 is the blink timer. It is called by hand after the clock has moved on by
            // the screen's 500 ms, so the phase changes exactly here.
            Ctrl->OnTimer(100);
            for (int k = 0; k < 40; ++k)
                area |= cell(k).adjusted(-5, -5, 5, 5);
        }
        // The partial repaint has to come first: a whole one would mend whatever it missed. The
        // copy keeps its pixels apart from the frame that the next rendering paints.
        const QImage partial = View().Render(area).copy();
        const QImage whole = View().Render();
        EXPECT_EQ(partial, whole) << "a repaint of the changed cells leaves the picture a whole repaint gives";
        if (cycle == 7)
            Save(whole, "screen-after-updates.png");
    }
}

// Values changed in two far corners: the window's paint draws the two changed places, as the
// update listed them, not the box between them, and shows what a whole repaint shows.
TEST_F(ScreenDisplay, APaintDrawsTheChangedRectanglesNotTheirBox) {
    std::string screen = "screen 640 400 background #e3e8ee\n";
    // Two boxes in opposite corners, coloured by V0 and V1. The box around both would be 620
    // pixels wide, which the width check further down tells from two separate ones.
    for (const auto &[k, x, y] : {std::tuple{0, 10, 10}, std::tuple{1, 560, 340}})
        screen += "rect " + std::to_string(x) + " " + std::to_string(y) + " 70 30 fill #c0c8d0 when {V" +
                  std::to_string(k) + "}>50 #2eaa4f\n";
    Ctrl->Widget()->resize(640, 400);
    // The painted rectangles are recorded by the window's own paint, so the widget has to be shown
    // and not merely rendered.
    Ctrl->Widget()->show();
    Show(screen);
    if (HasFatalFailure())
        return;
    // The first paint covers the whole window. It has to be over before the values change, or it
    // would swallow the two places.
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return !View().LastPaintRects().empty();
    }));
    User("V0").FCurrentNumber = 80;
    User("V1").FCurrentNumber = 80;
    Ctrl->UpdateScreen(0);
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return View().LastPaintRects().size() == 2;
    })) << View().LastPaintRects().size()
        << " rectangles painted";
    const std::vector<QRect> painted = View().LastPaintRects();
    EXPECT_TRUE(painted[0].contains(QRect(10, 10, 70, 30)) && painted[0].width() < 100) << painted[0].x();
    EXPECT_TRUE(painted[1].contains(QRect(560, 340, 70, 30)) && painted[1].width() < 100) << painted[1].x();
    // The kept frame (a pixel drawn again) is the whole repaint's picture: both boxes turned green.
    const QImage kept = View().Render(QRect(0, 0, 1, 1)).copy();
    EXPECT_EQ(kept, View().Render());
    EXPECT_EQ(kept.pixelColor(40, 20), QColor(0x2e, 0xaa, 0x4f));
    EXPECT_EQ(kept.pixelColor(590, 350), QColor(0x2e, 0xaa, 0x4f));
    Ctrl->Widget()->hide();
}

// A flowing dashed line moves its dashes at every line-stream step of the live screen: the step
// repaints it, so the kept frame shows what a whole repaint shows.
TEST_F(ScreenDisplay, AFlowingLineIsRepaintedAtEveryLineStreamStep) {
    Ctrl->Widget()->resize(320, 240);
    Ctrl->Widget()->show();
    Show("screen 320 240 background #ffffff\nrect 40 40 200 100 line #ff0000 3\n", [](TScreenDocument &d) {
        // Style 3 gives the outline dashes and the flow setting makes them move; a solid line
        // would look the same after a step.
        auto *line = dynamic_cast<CPicture *>(d.Root->Member(0));
        line->SetLineStyle(3);
        line->SetLineFlow(1);
    });
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return !View().LastPaintRects().empty();
    }));
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        // A paint of a corner first, so that the next paint seen is the step's.
        View().update(QRect(300, 220, 4, 4));
        // The point (100, 40) lies on the top edge of the box. Waiting for a paint that does not
        // begin with it makes sure a later paint containing it comes from the timer step.
        ASSERT_TRUE(WaitUntil([&] {
            QCoreApplication::processEvents();
            const std::vector<QRect> &rects = View().LastPaintRects();
            return !rects.empty() && !rects.front().contains(100, 40);
        }));
        // A copy of the kept frame before the step, so that the comparison afterwards is made with
        // the old position of the dashes.
        const QImage before = View().Render(QRect(0, 0, 1, 1)).copy();
        // Timer 103 is the line-stream timer, called by hand so that the dashes move at a known
        // moment.
        Ctrl->OnTimer(103);
        const bool painted = WaitUntil([&] {
            QCoreApplication::processEvents();
            const std::vector<QRect> &rects = View().LastPaintRects();
            return std::any_of(rects.begin(), rects.end(), [](const QRect &r) { return r.contains(100, 40); });
        });
        EXPECT_TRUE(painted) << "the line is repainted";
        const QImage kept = View().Render(QRect(0, 0, 1, 1)).copy();
        EXPECT_NE(kept, before) << "the dashes moved";
        EXPECT_EQ(kept, View().Render());
        View().Render(QRect(0, 0, 1, 1));
    }
    Ctrl->Widget()->hide();
}

TEST_F(ScreenDisplay, TimedActionsRunByRounds) {
    UseClock();
    // period, condition, target, value: once; every second round; every round while {Go}.
    Show("screen 320 240\nvalue 10 10 80 20 {Once}\nvalue 10 40 80 20 {Every2}\nvalue 10 70 80 20 {Go}\n",
         [](TScreenDocument &d) {
             // Items follow each other as four tab-separated fields. Period 0 runs an item once,
             // and 2 runs it in every second round. The item that would count {Skipped} has an
             // empty target, and the items around it show that the reading stays in step after it.
             d.TimedActionText = "0\t1\t{Once}\t{Once}+1\t"
                                 "2\t1\t{Every2}\t{Every2}+1\t"
                                 "1\t{Go}\t{Count}\t{Count}+1\t"
                                 "1\t1\t\t{Skipped}+1\t"
                                 "0\t1e200\t{Huge}\t1\t"
                                 "0\t9.9e199\t{Large}\t1\t"
                                 "0\t-1\t{Negative}\t1\t"
                                 "0\t1\t{HugeValue}\t1e200\t"
                                 "0\t1\t{LargeValue}\t9.9e199\t"
                                 "1\t1\t{$Label}\t\"round\"\n";
         });
    Ctrl->OnTimer(101); // round 0, unless the window's own timer ran it already
    EXPECT_EQ(Ctrl->TimedRound(), 1);
    // Each step calls the timer twice. The call after 250 ms must do nothing, and the one after
    // another 750 ms completes the second and runs one round, so four steps lead from round 1 to
    // round 5.
    auto step = [&](int rounds) {
        for (int i = 0; i < rounds; ++i) {
            Now += 250;
            Ctrl->OnTimer(101); // not yet a second since the last round
            Now += 750;
            Ctrl->OnTimer(101);
        }
    };
    step(4);
    EXPECT_EQ(Ctrl->TimedRound(), 5);
    EXPECT_EQ(User("Once").FCurrentNumber, 1);
    EXPECT_EQ(User("Every2").FCurrentNumber, 3) << "rounds 0, 2 and 4";
    EXPECT_EQ(User("Count").FCurrentNumber, 0) << "{Go} is 0";
    EXPECT_EQ(User("$Label").FSecondText, "round");
    EXPECT_EQ(Ctrl->UserTags()->Find("Skipped"), nullptr) << "an item with an empty field is skipped";
    // A condition holds when it is not 0 and below 1e200, the mark of a missing value.
    EXPECT_EQ(User("Huge").FCurrentNumber, 0);
    EXPECT_EQ(User("Large").FCurrentNumber, 1);
    EXPECT_EQ(User("Negative").FCurrentNumber, 1);
    // So is a value: 1e200 is never assigned.
    EXPECT_EQ(User("HugeValue").FCurrentNumber, 0);
    EXPECT_EQ(User("LargeValue").FCurrentNumber, 9.9e199);
    // UserTagNum takes the tag's number and not its name, so the name is looked up first. From
    // here on {Go} is 1, and each of the next three rounds adds one to {Count}.
    PutIndexed("UserTagNum", {Call("UserTagToID", {TVariant(std::string("Go"))}), TVariant(1.0)});
    step(3);
    EXPECT_EQ(User("Count").FCurrentNumber, 3);
}

// A write with pulse seconds falls back to 0 once more than that time has passed; without pulse
// seconds the value stays.
TEST_F(ScreenDisplay, APulsedWriteFallsBackToZeroAfterItsSeconds) {
    UseClock();
    for (int seconds : {2, 0}) {
        SCOPED_TRACE(seconds);
        std::vector<std::vector<TVariant>> changes;
        // The arguments are copied, because the span only views what the caller holds during the
        // event.
        Ctrl->Advise([&](const std::string &name, TDispId, std::span<TVariant> args) {
            if (name == "UserTagChange")
                changes.emplace_back(args.begin(), args.end());
        });
        Show("screen 320 240\nrect 10 10 100 50 fill #c0c0c0 click write {P} 5\n",
             [&](TScreenDocument &d) { d.Root->Member(0)->FTouchAction.FData->FReserved = seconds; });
        const TRect &r = Object(0)->FBounds;
        Ctrl->OnLeftPress((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        Ctrl->OnLeftRelease((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        ASSERT_EQ(User("P").FSecondNumber, 5);
        // The click's own write raised an event too. It is dropped, so that what remains is the
        // fall back to 0.
        changes.clear();
        // The clock reaches exactly 2000 ms after the write, which is not enough. The single
        // millisecond added below is, so the comparison is strict.
        Now += 2000;
        Ctrl->OnTimer(101);
        EXPECT_EQ(User("P").FSecondNumber, 5) << "exactly the pulse time is not yet past it";
        Now += 1;
        Ctrl->OnTimer(101);
        EXPECT_EQ(User("P").FSecondNumber, seconds ? 0 : 5);
        ASSERT_EQ(changes.size(), seconds ? 1u : 0u);
        if (seconds) {
            EXPECT_EQ(changes[0][0].AsInt32(), 1);
            // A user tag is reported by its index with the sign reversed.
            EXPECT_EQ(changes[0][1].AsInt32(), -User("P").FIndex);
            EXPECT_EQ(changes[0][3].AsDouble(), 0.0);
        }
    }
}

TEST_F(ScreenDisplay, LoadFromTheCurrentFolderRunsTheTimedActionsWhenNoValuesArePending) {
    TScreenDocument document = BuildScreenDocument("screen 320 240\nvalue 10 10 80 20 {Once}\n");
    document.TimedActionText = "0\t1\t{Once}\t{Once}+1\n";
    WriteScreenDocument(Gate.Root() + "/here.kda", document);
    // No server answers, so no values are pending after the load.
    struct TCase {
        const char *CurrentDir;
        std::string Src;
        int Round;
    } cases[] = {{"", Gate.Root() + "/here.kda", -1}, {"set", "here.kda", 1}};
    // Each case uses a new control, because the round it has reached and its tags must start
    // afresh. The address leads to a port where nothing answers, not to the fixture's gate.
    for (const TCase &c : cases) {
        Ctrl = TAutoPtr<CKorvaneCtrl>(new CKorvaneCtrl());
        Ctrl->Put("KvWebServer", TVariant(std::string("127.0.0.1:1")));
        // The folder has to be set before SRC, since putting SRC loads the screen at once and
        // would resolve the relative name without it.
        if (*c.CurrentDir)
            Ctrl->Put("CurrentDir", TVariant(Gate.Root()));
        Ctrl->Put("SRC", TVariant(c.Src));
        ASSERT_NE(Ctrl->RootGroup(), nullptr) << Ctrl->LoadError();
        EXPECT_EQ(Ctrl->StatusState(), StatusCannotConnect);
        EXPECT_EQ(Ctrl->TimedRound(), c.Round) << "CurrentDir " << c.CurrentDir;
        // The tag confirms what the round number says: the action has run once, or not at all.
        EXPECT_EQ(User("Once").FCurrentNumber, c.Round == 1 ? 1 : 0) << "CurrentDir " << c.CurrentDir;
    }
}

TEST_F(ScreenDisplay, TimedActionsSkipMissingValues) {
    UseClock();
    Show("screen 320 240\nvalue 10 10 80 20 {Out}\n",
         [](TScreenDocument &d) { d.TimedActionText = "0\t[Missing]>0\t{Out}\t5"; });
    // Three full seconds pass, so the rounds do run and it is the condition that holds the action
    // back.
    for (int i = 0; i < 3; ++i) {
        Now += 1000;
        Ctrl->OnTimer(101);
    }
    EXPECT_EQ(User("Out").FCurrentNumber, 0) << "a tag the server does not know has no value: never due";
}

TEST_F(ScreenDisplay, BackgroundPictureUnderTheScreen) {
    Show("screen 320 240 background #ffffff\nrect 100 100 50 50 fill #00ff00\n",
         [](TScreenDocument &d) { d.Root->Member(0)->FObjectFlag = 1; }); // front layer
    EXPECT_EQ(Ctrl->BackgroundBitmap().size(), QSize(320, 240));
    EXPECT_EQ(Ctrl->BackgroundBitmap().pixelColor(120, 120), QColor(0, 255, 0)) << "the front layer is in it";
    QImage sky(64, 48, QImage::Format_RGB32);
    sky.fill(QColor(0x40, 0x80, 0xC0));
    ASSERT_TRUE(sky.save(QString::fromStdString(Folder.File("sky.png"))));
    Ctrl->Put("BackImage", TVariant(Folder.File("sky.png")));
    EXPECT_EQ(Ctrl->Get("BackImage").AsText(), Folder.File("sky.png"));
    const QImage shown = View().Render();
    // The picture store keeps 5-6-5 colours.
    const QColor sky565 = shown.pixelColor(10, 10);
    // Five bits of red and blue leave steps of 8 and six bits of green steps of 4, hence the
    // tolerances.
    EXPECT_NEAR(sky565.red(), 0x40, 8);
    EXPECT_NEAR(sky565.green(), 0x80, 4);
    EXPECT_NEAR(sky565.blue(), 0xC0, 8);
    // The box on the front layer must lie over the new picture and not be hidden by it.
    EXPECT_EQ(shown.pixelColor(120, 120), QColor(0, 255, 0));
    Save(shown, "screen-background.png");
    Ctrl->Put("BackImage", TVariant(Folder.File("absent.png")));
    EXPECT_EQ(Ctrl->Get("BackImage").AsText(), Folder.File("sky.png")) << "a file without a picture changes nothing";
}

TEST_F(ScreenDisplay, TransitionAreas) {
    const QRect all(0, 0, 400, 200);
    // Effects 1 to 4 cut the 400 x 200 area into 41 strips of a fortieth of a side, 10 wide or 5
    // to 6 high, and end with the whole area, which makes 42. Effect 5 grows a box out of the
    // middle by 12 x 6 in 41 steps, the last of them 492 x 246 and so larger than the area. Other
    // numbers give the whole area at once.
    struct TCase {
        int Effect;
        size_t Count;
        QRect First, Last;
    } cases[] = {
        {1, 42, QRect(0, 0, 10, 200), all},
        {2, 42, QRect(400, 0, 10, 200), all},
        {3, 42, QRect(0, 0, 400, 5), all},
        {4, 42, QRect(0, 200, 400, 6), all},
        {5, 41, QRect(201, 101, 12, 6), QRect(0, 0, 12 * 41, 6 * 41)},
        {0, 1, all, all},
        {7, 1, all, all},
    };
    for (const TCase &c : cases) {
        const std::vector<QRect> areas = TransitionAreas(c.Effect, all);
        ASSERT_EQ(areas.size(), c.Count) << c.Effect;
        EXPECT_EQ(areas.front(), c.First) << c.Effect;
        EXPECT_EQ(areas.back(), c.Last) << c.Effect;
    }
    // Strip 40 starts at x = 400, just past the right edge; the full area follows it as the last
    // entry.
    EXPECT_EQ(TransitionAreas(1, all)[40], QRect(400, 0, 10, 200));
}

TEST_F(ScreenDisplay, TransitionCopiesTheNewScreenOverTheOld) {
    Show("screen 320 240 background #ff0000\n");
    // The effect copies over what the view showed last, so the red screen has to be drawn before
    // the next one is loaded.
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return View().Render().pixelColor(300, 100) == QColor(255, 0, 0);
    }));
    Show("screen 320 240 background #0000ff\n", [](TScreenDocument &d) { d.TransitionEffect = 1; });
    // The drawing that shows the first values starts the transition.
    QImage first;
    // Each pass draws again and keeps the picture, so the loop ends with exactly the drawing that
    // began the transition, before a further strip is copied.
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        first = View().Render();
        return View().InTransition();
    }));
    EXPECT_EQ(first.pixelColor(2, 100), QColor(0, 0, 255)) << "the first strip is new";
    EXPECT_EQ(first.pixelColor(300, 100), QColor(255, 0, 0)) << "the rest still old";
    // The remaining strips follow while events are processed, so the loop needs no rendering of
    // its own.
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return !View().InTransition();
    }));
    EXPECT_EQ(View().Render().pixelColor(300, 100), QColor(0, 0, 255));
}

TEST_F(ScreenDisplay, InternalCommands) {
    Show("screen 320 240\n");
    struct TKeys : QObject {
        std::vector<std::pair<int, int>> Seen; // type, key
        // Returning false lets the event go on to its receiver, so the filter only listens.
        bool eventFilter(QObject *, QEvent *e) override {
            if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
                Seen.emplace_back(e->type(), static_cast<QKeyEvent *>(e)->key());
            return false;
        }
    } keys;
    Ctrl->Widget()->window()->installEventFilter(&keys);
    struct TCase {
        const char *Command, *Parameter;
        int Result;
    } cases[] = {
        {"openie", "file:///etc/passwd", 1}, // run, but only web addresses open
        {"OpenIE", "javascript:alert(1)", 1},
        {"internalcommand", "windowskey", 1},
        {"InternalCommand", "Reboot", 1},
        {"NoSuchCommand", "", 0},
        {"Java", "f()", 0},
    };
    // A result of 1 says that the command was recognised, not that it had an effect: the file
    // address gives 1 although it is not opened. An unknown command gives 0.
    for (const TCase &c : cases)
        EXPECT_EQ(Ctrl->RunCommand(c.Command, c.Parameter), c.Result) << c.Command;
    // Exactly one press and one release, from the "windowskey" row; the other commands of the
    // table must not send any key.
    EXPECT_EQ(keys.Seen, (std::vector<std::pair<int, int>>{{QEvent::KeyPress, Qt::Key_Super_L},
                                                           {QEvent::KeyRelease, Qt::Key_Super_L}}));
    // A page runs the same commands; without the log flag nothing is logged.
    keys.Seen.clear();
    // The last two arguments carry the command and its parameter. Both have extra letters at the
    // end and must still be recognised.
    Call("KvSExecEvent", {TVariant(0), TVariant(0), TVariant(0), TVariant(0), TVariant(std::string("us")), TVariant(0),
                          TVariant(0), TVariant(std::string("s1")), TVariant(std::string("s2")),
                          TVariant(std::string("s3")), TVariant(std::string("someone")), TVariant(std::string("c")),
                          TVariant(std::string("InternalCommandX")), TVariant(std::string("WindowsKeyNow"))});
    EXPECT_EQ(keys.Seen.size(), 2u) << "names and parameters compare on their first characters";
    QWidget *top = Ctrl->Widget()->window();
    EXPECT_EQ(Ctrl->RunCommand("internalcommand", "minimize"), 1);
    EXPECT_TRUE(top->windowState() & Qt::WindowMinimized);
    // The window state is put back, so that the minimised window does not stay behind for whatever
    // follows.
    top->setWindowState(Qt::WindowNoState);
    struct TAddress {
        const char *Text;
        bool Web;
    } addresses[] = {
        {"http://127.0.0.1/plant.htm", true}, {"https://station/a?b=1", true}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},       {"http:///nohost", false},       {"plant.htm", false}};
    for (const TAddress &a : addresses)
        EXPECT_EQ(IsBrowserAddress(a.Text), a.Web) << a.Text;
}

// The page that hosts the viewer: its script functions, as a browser would offer them.
class TScriptPage : public TClientSite {
public:
    // One script function is offered through the member table, the way a page's functions are
    // found by name. Show notes its arguments as text, so a test can compare both the values and
    // the number of calls.
    class TScript : public TAutoObject {
    public:
        const TMemberTable &Members() const override {
            static const TMemberTable table = TMemberTable("IPage").Method("show", 1, &TScript::Show);
            return table;
        }
        void Show(TVariant a, TVariant b) { Calls.push_back("show(" + a.AsText() + "|" + b.AsText() + ")"); }
        std::vector<std::string> Calls;
    };
    std::string Location() const override { return "http://plant/screens/main.html"; }
    TAutoPtr<TAutoObject> PageScript() const override { return Script; }
    // The page holds the script object itself, so a test can read the calls after the command has
    // returned.
    TAutoPtr<TScript> Script = TAutoPtr<TScript>(new TScript);
};

// The JavaScript command calls a function of the page that hosts the viewer.
TEST_F(ScreenDisplay, JavaScriptCommandsCallThePage) {
    auto page = std::make_shared<TScriptPage>();
    Ctrl->SetClientSite(page);
    // The parameter is read as a call: the quoted text arrives without its quotes and 2.5 as a
    // second argument, giving "show(Tank 1|2.5)". The list below has this one entry, so the
    // missing function left no trace.
    EXPECT_EQ(Ctrl->RunCommand("javascript", "show(\"Tank 1\", 2.5)"), 1);
    EXPECT_EQ(Ctrl->RunCommand("JavaScript", "missing(1)"), 0) << "a function the page does not have";
    EXPECT_EQ(page->Script->Calls, std::vector<std::string>{"show(Tank 1|2.5)"});
}

TEST_F(ScreenDisplay, EventDialogRunsThePairsOfTheAnswer) {
    Show("screen 320 240\nrect 10 10 100 50 fill #c0c0c0 click write {Answer} 1\n", [](TScreenDocument &d) {
        ActionData &a = *d.Root->Member(0)->FTouchAction.FData;
        a.FKind = 99;
        // Entries numbered 0 are the message and the three captions in order. The others are pairs
        // of target and value that belong to the button of their number, so button 1 has two pairs
        // and the others one each.
        a.FEntries = {{0, "\"Open valve 3?\"", ""}, {0, "\"Open\"", ""},       {0, "\"Close\"", ""},
                      {0, "\"Cancel\"", ""},        {1, "{Answer}", "1"},      {2, "{Answer}", "2"},
                      {3, "{Answer}", "3"},         {1, "{$Said}", "\"open\""}};
    });
    struct TCase {
        const char *Button;
        double Answer;
        const char *Said;
    } cases[] = {{"Button223", 1, "open"}, {"Button224", 2, "open"}, {"Button225", 3, "open"}};
    // {$Said} is written by the first button alone. It stays "open" in the later rows because
    // nothing overwrites it, which shows that their answers did not run the pairs of button 1 with
    // another value.
    for (const TCase &c : cases) {
        // Set up before the click, because the release opens the dialog and waits inside it.
        TDialogDriver::OnNextModal([&](QDialog &dialog) { TDialogDriver::Click(dialog, c.Button); });
        const TRect &r = Object(0)->FBounds;
        Ctrl->OnLeftPress((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        Ctrl->OnLeftRelease((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        EXPECT_EQ(User("Answer").FCurrentNumber, c.Answer) << c.Button;
        EXPECT_EQ(User("$Said").FSecondText, c.Said) << c.Button;
    }
    EXPECT_EQ(LastEventTexts(), (std::array<std::string, 4>{"Open valve 3?", "Open", "Close", "Cancel"}));
}

// A right click runs the command of the object's right action, reports it to the page and then
// opens the action's screen; an action that only names a group member list runs no command.
TEST_F(ScreenDisplay, RightClickRunsItsCommandThenOpensItsScreen) {
    std::vector<std::vector<TVariant>> clicks;
    // The copies outlive the event; the span of arguments does not.
    Ctrl->Advise([&](const std::string &name, TDispId, std::span<TVariant> args) {
        if (name == "MouseClick")
            clicks.emplace_back(args.begin(), args.end());
    });
    // This screen serves as the target that the right action opens, so its file must exist and its
    // name be known before the loop.
    Show("screen 320 240\n");
    const std::string first = Ctrl->Filename();
    for (uint8_t memberList : {0, 1}) {
        SCOPED_TRACE(int(memberList));
        clicks.clear();
        Show("screen 320 240\nrect 10 10 100 50 fill #c0c0c0\n", [&](TScreenDocument &d) {
            auto right = std::make_unique<ActionExtension>();
            right->FEnabled = 1;
            // FText1 is the screen to open, FText2 the command and FText3 its parameter. With
            // FFlag2 set, the two texts name a group and a member instead, so no command may run.
            right->FText1 = first;
            right->FText2 = "NoSuchCommand";
            right->FText3 = "p";
            right->FFlag1 = 1;
            right->FFlag2 = memberList;
            d.Root->Member(0)->FTouchAction.FExtension.Ptr() = std::move(right);
        });
        const TRect &r = Object(0)->FBounds;
        const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
        Ctrl->OnRightPress(x, y);
        Ctrl->OnRightRelease(x, y);
        // The command is unknown to the viewer and is still reported to the page, with 2 as the
        // first argument for a right click. With a member list there is no report, yet the target
        // screen opens in both cases.
        if (memberList == 0) {
            ASSERT_EQ(clicks.size(), 1u);
            ASSERT_EQ(clicks[0].size(), 3u);
            EXPECT_EQ(clicks[0][0].AsInt32(), 2);
            EXPECT_EQ(clicks[0][1].AsText(), "NoSuchCommand");
            EXPECT_EQ(clicks[0][2].AsText(), "p");
        } else {
            EXPECT_TRUE(clicks.empty());
        }
        EXPECT_EQ(Ctrl->Filename(), first);
    }
}

// A wave output that counts what it is given to play.
class TCountingWaveOut : public TWaveOut {
public:
    // Opening must succeed, or nothing would be handed over for playing and the count would stay 0
    // for the wrong reason.
    bool Open(const TWaveFormatEx &) override { return true; }
    // Counts the buffer and drops it; the done callback is not called.
    void Write(const std::string *, uint32_t, TDone) override { ++Writes; }
    void Reset() override {}
    void Close() override {}
    void SetVolume(uint32_t) override {}
    int Writes = 0;
};

// With "DOWN" = 1 in the station's Korvane.ini a click action runs at the press, and the release
// adds nothing; "BEEP" = 1 sounds the click tone, any other value none. The settings are read once
// per process: each row runs in a process of its own.
TEST_F(ScreenDisplay, PressExecutionRunsTheClickAtThePress) {
    // In this style Google Test starts the test program again for each exit check and runs this
    // one test from its beginning, SetUp included. The child therefore has read no settings yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct {
        const char *Settings;
        double Pressed, Released;
        int Tones;
    } rows[] = {{"DOWN=1\r\nBEEP=2\r\n", 1, 1, 0}, {"BEEP=1\r\n", 0, 1, 1}, {"DOWN=0\r\nBEEP=0\r\n", 0, 1, 0}};
    // The action adds 1 to {Run}, so the tag counts executions: 1 after the press and still 1
    // after the release means that the release did not run it again.
    for (const auto &row : rows) {
        // The exit code carries the values of a failed row: 10 + 3 * pressed + released + 20 *
        // tones. Nothing at the press, one run at the release and two tones would give 51.
        EXPECT_EXIT(
            {
                Folder.Write("Korvane.ini", std::string("[RUN]\r\n") + row.Settings);
                TRegistry reg(THive::HKLM);
                reg.OpenKey("\\Software\\Ryx\\Korvane\\Net", true);
                reg.WriteString("path", Folder.Path());
                auto tones = std::make_shared<TCountingWaveOut>();
                SetClickToneOutput(tones);
                Show("screen 320 240\nrect 10 10 100 50 fill #c0c0c0 click write {Run} {Run}+1\n");
                const TRect &r = Object(0)->FBounds;
                const int x = (r.Left + r.Right) / 2;
                const int y = (r.Top + r.Bottom) / 2;
                Ctrl->OnLeftPress(x, y);
                const double pressed = User("Run").FSecondNumber;
                Ctrl->OnLeftRelease(x, y);
                const double released = User("Run").FSecondNumber;
                const int played = tones->Writes;
                // The process ends here: its tag server must not outlive it.
                Ctrl = TAutoPtr<CKorvaneCtrl>();
                Gate.Stop();
                Tagger.reset();
                std::exit(pressed == row.Pressed && released == row.Released && played == row.Tones
                              ? 0
                              : 10 + static_cast<int>(pressed * 3 + released) + 20 * played);
            },
            ::testing::ExitedWithCode(0), "")
            << row.Settings;
    }
}

// A BA point of a live screen: the first press selects it, the next operates it (its menu); no
// action of an enclosing object runs. The BA library binds once per process: a process of its own.
TEST_F(ScreenDisplay, PressesOnABaPointSelectThenOperateIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells where it stopped: 2 for the registration of the module, 3 for the BA
    // server, 4 for the library's entry point. From 10 on the screen was reached: 11 means the
    // point was selected but not operated, 12 the reverse and 10 neither.
    EXPECT_EXIT(
        {
            const std::string module = std::string(KV_BIN_DIR) + "/libKvBuildingView.so";
            if (RunProgram({std::string(KV_BIN_DIR) + "/KvControlHost", "--register", module}) != 0)
                std::exit(2);
            TBaServer server(ParseBaServerModel("[points]\nAHU-01\tAir 1\tA1\t1F\t0\t3\t0\t0\n"));
            server.SetHeartbeatMs(0);
            if (!server.Start(0))
                std::exit(3);
            TRegistry registry(THive::HKCU);
            registry.OpenKey("\\Software\\Ryx\\Korvane\\BAServer", true);
            registry.WriteString("DefaultHost", "127.0.0.1:" + std::to_string(server.Port()));
            TDynamicLibrary library;
            auto connect = library.Load(module) ? library.Bind<intptr_t (*)(void *)>("ConnectHost") : nullptr;
            if (!connect)
                std::exit(4);
            Call("SetBAServer", {TVariant(static_cast<int32_t>(connect(nullptr)))});
            Show("screen 320 240\n", [](TScreenDocument &d) {
                auto point = std::make_unique<CKvCtlBA>();
                point->FDesignRect[0] = {20 * 16, 20 * 16};
                point->FDesignRect[1] = {170 * 16, 130 * 16};
                point->SetCornersFromPoints(point->FDesignRect[0], point->FDesignRect[1]);
                point->FDisplayMode = 1;
                // The name has to match the point in the server's model above, or the object would
                // have no point to show.
                point->FPointName = "AHU-01";
                point->FPointOption = "LNP";
                d.Root->InsertMember(std::move(point), -1);
            });
            View().Render();
            TRect drawn;
            Object(0)->GetBoundingRect(drawn);
            const int x = drawn.Left + 5;
            const int y = drawn.Top + 5;
            Ctrl->OnLeftPress(x, y);
            Ctrl->OnLeftRelease(x, y);
            const bool selected = SelectedBaPoint() == Object(0) && !QApplication::activePopupWidget();
            Ctrl->OnLeftPress(x, y);
            Ctrl->OnLeftRelease(x, y);
            const bool operated = QApplication::activePopupWidget() != nullptr;
            if (QWidget *menu = QApplication::activePopupWidget())
                menu->hide();
            // The process ends here: its tag server must not outlive it.
            Ctrl = TAutoPtr<CKorvaneCtrl>();
            Gate.Stop();
            Tagger.reset();
            std::exit(selected && operated ? 0 : 10 + (selected ? 1 : 0) + (operated ? 2 : 0));
        },
        ::testing::ExitedWithCode(0), "");
}

// The event definitions are the group member lists that the top-level objects' actions join.
TEST_F(ScreenDisplay, EventDefinitionsAreTheGroupsTheActionsJoin) {
    Show("screen 320 240\n"
         "rect 10 10 50 30 fill #c0c0c0 click write {A} 1\n"
         "rect 70 10 50 30 fill #c0c0c0 click write {B} 1\n"
         "rect 130 10 50 30 fill #c0c0c0 click write {C} 1\n",
         [](TScreenDocument &d) {
             // The second name differs from the first only in case and joins the same group, which
             // keeps its first spelling. The third repeats a pair already listed, so the group
             // ends with P1 and P2.
             const char *groups[][2] = {{"Pumps", "P1"}, {"pumps", "P2"}, {"Pumps", "P1"}};
             for (int i = 0; i < 3; ++i) {
                 ActionData &a = *d.Root->Member(i)->FTouchAction.FData;
                 // This option marks an action that joins a group, with the group in FText2 and
                 // the member in FText3.
                 a.FOptions[2] = 1;
                 a.FText2 = groups[i][0];
                 a.FText3 = groups[i][1];
             }
             // The last box also joins a group by its right click, under another name. That makes
             // the second event, after the one from the left clicks.
             auto right = std::make_unique<ActionExtension>();
             right->FEnabled = 1;
             right->FFlag2 = 1;
             right->FText2 = "Valves";
             right->FText3 = "V1";
             d.Root->Member(2)->FTouchAction.FExtension.Ptr() = std::move(right);
         });
    EXPECT_EQ(Ctrl->Get("EventCount").AsInt32(), 2);
    EXPECT_EQ(Call("EventData", {TVariant(0)}).AsText(), "Pumps");
    EXPECT_EQ(Call("UserCount", {TVariant(0)}).AsInt32(), 2) << "a member is listed once";
    EXPECT_EQ(Call("UserData", {TVariant(0), TVariant(1)}).AsText(), "P2");
    EXPECT_EQ(Call("EventData", {TVariant(1)}).AsText(), "Valves");
    EXPECT_EQ(Call("UserData", {TVariant(1), TVariant(0)}).AsText(), "V1");
    // Index 2 lies past the two events and gives -1, which an event without members could not be
    // confused with.
    EXPECT_EQ(Call("UserCount", {TVariant(2)}).AsInt32(), -1);
    // A new screen has its own.
    Show("screen 320 240\n");
    EXPECT_EQ(Ctrl->Get("EventCount").AsInt32(), 0);
}

// A document's blink period of 0 or less blinks once a second; a stored one below 50 ms is held
// at 50 ms, as the property is, so that a screen cannot keep the window redrawing.
TEST_F(ScreenDisplay, TheDocumentsBlinkAndLineStreamPeriods) {
    for (auto [stored, used] : {std::pair{0, 1000}, std::pair{-5, 1000}, std::pair{1, 50}, std::pair{49, 50},
                                std::pair{50, 50}, std::pair{300, 300}}) {
        Show("screen 320 240\n", [stored = stored](TScreenDocument &d) { d.BlinkTime = stored; });
        EXPECT_EQ(Ctrl->Get("BlinkTime").AsInt32(), used) << stored;
    }
    // For the line stream a stored 0 means 10 seconds and not the 1 second of blinking, while the
    // lower bound of 50 ms is the same. The running timer must have taken the period over as well.
    for (auto [stored, used] : {std::pair{0, 10000}, std::pair{1, 50}, std::pair{50, 50}, std::pair{700, 700}}) {
        Show("screen 320 240\n", [stored = stored](TScreenDocument &d) { d.LineStreamTime = stored; });
        EXPECT_EQ(Ctrl->Get("LineStreamTime").AsInt32(), used) << stored;
        EXPECT_EQ(Ctrl->TimerPeriod(103), used) << stored;
    }
    // A period put while the screen runs restarts its timer with it, held at 50 ms as well.
    for (auto [put, used] : {std::pair{5000, 5000}, std::pair{49, 50}, std::pair{50, 50}}) {
        Ctrl->Put("LineStreamTime", int16_t(put));
        EXPECT_EQ(Ctrl->TimerPeriod(103), used) << put;
        Ctrl->Put("BlinkTime", int16_t(put));
        // The blink timer runs at a tenth of the blink period: 5000 gives 500, and the held 50
        // gives 5.
        EXPECT_EQ(Ctrl->TimerPeriod(100), used / 10) << put;
    }
}

// A write on double click runs neither on the click nor on a double click away from the press.
// A disabled object (display state 3) runs no action; every other shown state does.
TEST_F(ScreenDisplay, AClickOnADisabledObjectWritesNothing) {
    Show("screen 320 240\nrect 10 10 100 50 fill #c0c0c0 click write {Run} {Run}+1\n");
    const TRect &r = Object(0)->FBounds;
    const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    struct {
        uint8_t State;
        double Run;
    } rows[] = {{3, 0}, {2, 1}, {4, 2}};
    // {Run} goes on counting over the rows. The disabled state comes first and leaves it at 0,
    // then each of the other two states adds one.
    for (const auto &row : rows) {
        Object(0)->FDisplayMode = row.State;
        Ctrl->OnLeftPress(x, y);
        Ctrl->OnLeftRelease(x, y);
        EXPECT_EQ(User("Run").FSecondNumber, row.Run) << int(row.State);
    }
}

// A click whose command changes the screen (here the page, answering MouseClick) stops before
// opening its own target screen; when the command leaves the screen, the target opens.
TEST_F(ScreenDisplay, AClickWhoseCommandChangedTheScreenOpensNoTarget) {
    const std::string elsewhere = Gate.Root() + "/elsewhere.kda", target = Gate.Root() + "/target.kda";
    // Both files are written beforehand, so that whichever the click opens can be loaded and
    // Filename tells them apart.
    for (const std::string &path : {elsewhere, target}) {
        TScreenDocument document = BuildScreenDocument("screen 320 240\n");
        WriteScreenDocument(path, document);
    }
    for (bool pageLoads : {true, false}) {
        SCOPED_TRACE(pageLoads);
        // The page answers in the middle of the click, so the screen and the clicked object are
        // replaced while the control is still working through that object's action.
        Ctrl->Advise([&](const std::string &name, TDispId, std::span<TVariant>) {
            if (name == "MouseClick" && pageLoads)
                Ctrl->Put("SRC", TVariant(elsewhere));
        });
        Show("screen 320 240\nrect 10 10 100 50 fill #c0c0c0 click write {Run} 1\n", [&](TScreenDocument &d) {
            ActionData &a = *d.Root->Member(0)->FTouchAction.FData;
            // The target screen is in FText1 and the command in FText2; the command comes first
            // and is what lets the page step in.
            a.FText1 = target;
            a.FText2 = "NoSuchCommand";
            a.FOptions[1] = 1;
        });
        const TRect &r = Object(0)->FBounds;
        Ctrl->OnLeftPress((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        Ctrl->OnLeftRelease((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        EXPECT_EQ(Ctrl->Filename(), pageLoads ? elsewhere : target);
    }
}

TEST_F(ScreenDisplay, DoubleClickWritesOnlyAtThePressPoint) {
    Show("screen 320 240\nrect 10 10 100 50 fill #c0c0c0 click write {Run} 7\n",
         [](TScreenDocument &d) { d.Root->Member(0)->FTouchAction.FData->FKind = 3; });
    const TRect &r = Object(0)->FBounds;
    const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    Ctrl->OnLeftPress(x, y);
    Ctrl->OnLeftRelease(x, y);
    EXPECT_EQ(User("Run").FSecondNumber, 0) << "a click";
    // A single pixel beside the press point is already too far.
    Ctrl->OnLeftDoubleClick(x + 1, y);
    Ctrl->OnLeftRelease(x + 1, y);
    EXPECT_EQ(User("Run").FSecondNumber, 0) << "a double click beside the press point";
    Ctrl->OnLeftPress(x, y);
    Ctrl->OnLeftRelease(x, y);
    // The second press of a double click arrives as its own call between two releases, as a window
    // would deliver it, and the point is the one pressed just before.
    Ctrl->OnLeftDoubleClick(x, y);
    Ctrl->OnLeftRelease(x, y);
    EXPECT_EQ(User("Run").FSecondNumber, 7);
}

TEST_F(ScreenDisplay, AConfirmedWriteAsksWithTheActionsOwnMessage) {
    Show("screen 320 240\nrect 10 10 100 50 fill #c0c0c0 click write {Run} 7 confirm\n", [](TScreenDocument &d) {
        ActionData &a = *d.Root->Member(0)->FTouchAction.FData;
        // The message is itself an expression, two quoted texts joined by a plus, because the flag
        // below says so. The backslash and n inside it are still two characters at this point.
        a.FExtra2 = "\"Start pump \" + \"?\\nNow\"";
        a.FExtra2IsExpression = 1;
    });
    const TRect &r = Object(0)->FBounds;
    // Cancel comes first, while {Run} is still 0. After an OK the tag would hold 7 already, and a
    // Cancel that wrote would go unnoticed.
    for (const char *button : {"Cancel", "OK"}) {
        SCOPED_TRACE(button);
        std::string shown, title;
        TDialogDriver::Expect<CMessageDialog>([&](CMessageDialog &d) {
            shown = d.Text()->text().toStdString();
            title = d.windowTitle().toStdString();
            d.Press(button);
        });
        Ctrl->OnLeftPress((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        Ctrl->OnLeftRelease((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        // The text is checked in pieces, its start of 11 characters, the question mark, the line
        // break and its end, so nothing is demanded about what stands between them.
        EXPECT_EQ(shown.substr(0, 11), "Start pump ");
        EXPECT_NE(shown.find("?"), std::string::npos);
        EXPECT_NE(shown.find('\n'), std::string::npos) << "the two characters \\n break the line";
        EXPECT_EQ(shown.substr(shown.size() - 3), "Now");
        EXPECT_EQ(title, "Write ?");
        EXPECT_EQ(User("Run").FSecondNumber, std::string(button) == "OK" ? 7 : 0);
    }
}

TEST_F(ScreenDisplay, AConfirmedDragAsksWithTheMessageAndCaptionOfItsExtraValues) {
    Show("screen 320 240\nrect 10 10 40 40 fill #c0c0c0 click write {Pos} 0 confirm\n", [](TScreenDocument &d) {
        CData &object = *d.Root->Member(0);
        ActionData &a = *object.FTouchAction.FData;
        a.FKind = 7; // its target stays, so that its extra values are bound as expressions
        // The first extra value is the message as an expression; the second is the caption and is
        // taken literally, because its flag is 0.
        a.FExtra1 = "\"Move \" + \"valve?\"";
        a.FExtra2 = "Valve 3";
        a.FExtra2IsExpression = 0;
        object.FMoveX.Ptr() = std::make_unique<MoveRecord>();
        object.FMoveX->FEnabled = 1;
        object.FMoveX->FExpression = "{Pos}";
        // The values 0 to 100 are spread over a way of 160 pixels. The drag from x = 30 to x = 110
        // covers 80 of them, so the release writes 50.
        object.FMoveX->FMinimum = 0;
        object.FMoveX->FMaximum = 100;
        object.FMoveX->FEndOffset = 160;
    });
    std::vector<std::pair<std::string, std::string>> shown;
    // A second release while the box is open is ignored.
    SetMessageBoxHandler([&](const std::string &text, const std::string &caption, unsigned) {
        shown.emplace_back(text, caption);
        // The second release is sent only from the first box, so that if it did open another, the
        // test would end with two entries and not go on forever.
        if (shown.size() == 1)
            Ctrl->OnLeftRelease(110, 30);
        return IDOK;
    });
    Ctrl->OnLeftPress(30, 30);
    Ctrl->OnMouseMove(110, 30);
    Ctrl->OnLeftRelease(110, 30);
    // The handler refers to local variables of this test and has to be gone before they are.
    SetMessageBoxHandler({});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Move valve?");
    EXPECT_EQ(shown[0].second, "Valve 3");
    EXPECT_EQ(User("Pos").FSecondNumber, 50);
}

TEST_F(ScreenDisplay, ClickToneIsFourHundredFortyHertz) {
    TWaveFormatEx format;
    const std::string samples = ToneSamples(440, 200, format);
    // Samples are 16 bits on one channel, so 200 ms take a fifth of the sampling rate, times two
    // bytes.
    EXPECT_EQ(format.nSamplesPerSec * 200 / 1000 * 2, samples.size());
    // Zero crossings upward: 440 a second, 88 in 200 ms.
    int crossings = 0;
    for (size_t i = 2; i + 1 < samples.size(); i += 2) {
        // Puts a signed sample together from its low and high byte. A crossing is counted where
        // the sample before is negative and this one is not, so each wave counts once.
        auto at = [&](size_t k) { return static_cast<int16_t>(uint8_t(samples[k]) | uint8_t(samples[k + 1]) << 8); };
        crossings += at(i - 2) < 0 && at(i) >= 0;
    }
    // The start and the end of the tone may cut a wave, which is why one crossing more or less is
    // allowed.
    EXPECT_NEAR(crossings, 88, 1);
    auto silent = std::make_shared<TSilentWaveOut>();
    SetClickToneOutput(silent);
    PlayClickTone();
    EXPECT_TRUE(WaitUntil([&] { return silent->Played().size() == samples.size(); }));
    // The output is shared by the process, so the test's own one is taken out again.
    SetClickToneOutput(nullptr);
}

} // namespace

namespace {

TEST_F(ScreenDisplay, SetDispPosSizeShowsAPartOfTheDocument) {
    Ctrl->Widget()->resize(640, 480);
    Show("screen 640 480\nrect 0 0 320 240 fill #ff0000\nrect 320 240 320 240 fill #0000ff\n");
    EXPECT_TRUE(Call("SetDispPosSize",
                     {TVariant(int16_t{0}), TVariant(int16_t{0}), TVariant(int16_t{320}), TVariant(int16_t{240})})
                    .AsBoolean());
    // A part of 320 x 240 in a window of 640 x 480 needs 200 percent.
    EXPECT_EQ(Ctrl->Get("DispScaleWidth").AsInt32(), 200);
    EXPECT_EQ(Ctrl->ScrollOrigin(), (TPoint{0, 0}));
    EXPECT_EQ(View().Render().pixelColor(600, 440), QColor(255, 0, 0)) << "the top-left quarter fills the window";
    Call("SetDispPosSize",
         {TVariant(int16_t{320}), TVariant(int16_t{240}), TVariant(int16_t{320}), TVariant(int16_t{240})});
    // The origin counts zoomed pixels: document position 320 at 200 percent is 640.
    EXPECT_EQ(Ctrl->ScrollOrigin(), (TPoint{640, 480}));
    EXPECT_EQ(View().Render().pixelColor(20, 20), QColor(0, 0, 255));
    // Past the end it is held so that the window stays inside the document.
    Call("SetDispPosSize",
         {TVariant(int16_t{600}), TVariant(int16_t{400}), TVariant(int16_t{320}), TVariant(int16_t{240})});
    // Position 600 would be 1200 zoomed pixels. The document is 1280 wide at this zoom and the
    // window shows 640 of them, so the origin stops at 640; downwards it stops at 960 - 480 = 480.
    EXPECT_EQ(Ctrl->ScrollOrigin(), (TPoint{640, 480}));
    // The position reads in document pixels; a negative value keeps its axis.
    EXPECT_EQ(Ctrl->Get("DispScaleHeight").AsInt32(), 200);
    EXPECT_EQ(Ctrl->Get("DispX").AsInt32(), 320);
    EXPECT_EQ(Ctrl->Get("DispY").AsInt32(), 240);
    EXPECT_TRUE(Call("SetDispPos", {TVariant(int16_t{-1}), TVariant(int16_t{0})}).AsBoolean());
    EXPECT_EQ(Ctrl->Get("DispX").AsInt32(), 320);
    EXPECT_EQ(Ctrl->Get("DispY").AsInt32(), 0);
    // The member writes the size back into its arguments, so Invoke is called with a vector of the
    // test's own. Call passes a copy and would lose them.
    std::vector<TVariant> size{TVariant(int32_t{0}), TVariant(int32_t{0})};
    EXPECT_TRUE(Ctrl->Invoke("GetDispSize", DISPATCH_METHOD, size).Value.AsBoolean());
    EXPECT_EQ(size[0].AsInt32(), 640);
    EXPECT_EQ(size[1].AsInt32(), 480);
    // Stretched, the position and the scales read 0 and cannot be set.
    Show("screen 640 480\nrect 0 0 320 240 fill #ff0000\n", [](TScreenDocument &d) { d.DisplayMode = 2; });
    EXPECT_FALSE(Call("SetDispPos", {TVariant(int16_t{10}), TVariant(int16_t{10})}).AsBoolean());
    for (const char *name : {"DispX", "DispY", "DispScaleWidth", "DispScaleHeight"})
        EXPECT_EQ(Ctrl->Get(name).AsInt32(), 0) << name;
    // Fitted, the document keeps its shape: the smaller of the two ratios on both axes.
    Ctrl->Widget()->resize(400, 400);
    Show("screen 800 600\n", [](TScreenDocument &d) { d.DisplayMode = 3; });
    // 400 / 800 is 50 percent and 400 / 600 about 67, so the width decides for both axes.
    EXPECT_EQ(Ctrl->Get("DispScaleWidth").AsInt32(), 50);
    EXPECT_EQ(Ctrl->Get("DispScaleHeight").AsInt32(), 50);
}

// The page's display size scales a shown screen only when both sides are above 0.
TEST_F(ScreenDisplay, ThePagesDisplaySizeNeedsBothSidesAboveZero) {
    Show("screen 640 480\n");
    struct {
        int16_t Width, Height;
        int ExpectedWidth, ExpectedHeight;
    } rows[] = {{0, 150, 100, 100},  {150, 0, 100, 100}, {-1, 150, 100, 100},
                {150, -1, 100, 100}, {1, 1, 1, 1},       {150, 120, 150, 120}};
    // The scale is put back to 100 before every row, so an ignored size reads 100 and not what the
    // row before left. The sizes act as percentages: 150 and 120 come back unchanged.
    for (const auto &row : rows) {
        Call("SetDispScale", {TVariant(int16_t{100}), TVariant(int16_t{100})});
        Ctrl->LoadProperties({{"DispWidth", TVariant(row.Width)}, {"DispHeight", TVariant(row.Height)}});
        EXPECT_EQ(Ctrl->Get("DispScaleWidth").AsInt32(), row.ExpectedWidth) << row.Width << " " << row.Height;
        EXPECT_EQ(Ctrl->Get("DispScaleHeight").AsInt32(), row.ExpectedHeight) << row.Width << " " << row.Height;
    }
}

// A live window stays on its place of the screen, and the scroll bars show where the screen
// stands, however it is scrolled or zoomed: by the bars, the wheel, the position and the scale
// members.
TEST_F(ScreenDisplay, ControlWindowsFollowTheScrollAndTheZoom) {
    Show("screen 640 480\n", [](TScreenDocument &d) {
        d.DisplayMode = 1;
        d.Root->InsertMember(Edit(200, 150, "{$E0}"), 0);
    });
    const CKvCtlEdit &edit = *static_cast<CKvCtlEdit *>(Object(0));
    ASSERT_NE(edit.Window(), nullptr);
    // Computed anew at each call, because a zoom changes the object's box and a scroll the origin.
    // The window's place is the box less the origin.
    const auto shown = [&] {
        const TRect &b = edit.FBounds;
        const TPoint o = Ctrl->ScrollOrigin();
        return QRect(b.Left - o.X, b.Top - o.Y, b.Width(), b.Height());
    };
    EXPECT_EQ(edit.Window()->geometry(), shown());
    EXPECT_EQ(edit.Window()->x(), 199) << "at its place, unscrolled";
    struct TStep {
        const char *Way;
        std::function<void()> Move;
        TPoint Origin;
    } steps[] = {
        {"scroll bars", [&] { View().findChildren<QScrollBar *>()[0]->setValue(150); }, {150, 0}},
        {"wheel", [&] { Ctrl->ScrollBy(0, 20); }, {150, 20}},
        {"SetDispPos",
         [&] {
             Call("SetDispPos", {TVariant(int16_t{100}), TVariant(int16_t{100})});
         },
         {100, 100}},
        {"SetDispScalePos",
         [&] {
             Call("SetDispScalePos",
                  {TVariant(int16_t{200}), TVariant(int16_t{200}), TVariant(int16_t{150}), TVariant(int16_t{100})});
         },
         {300, 200}},
    };
    // The steps build on each other: the wheel adds 20 downwards to the 150 that the bar left. In
    // the last one, position (150, 100) at 200 percent gives the origin (300, 200).
    for (const TStep &s : steps) {
        s.Move();
        QCoreApplication::processEvents();
        SCOPED_TRACE(s.Way);
        EXPECT_EQ(Ctrl->ScrollOrigin(), s.Origin);
        EXPECT_EQ(edit.Window()->geometry(), shown());
        const QList<QScrollBar *> bars = View().findChildren<QScrollBar *>();
        EXPECT_EQ(bars[0]->value(), s.Origin.X) << "the bars show where the screen stands";
        EXPECT_EQ(bars[1]->value(), s.Origin.Y);
    }
    // The edit is 80 pixels wide in the design, hence 160 at twice the size.
    EXPECT_GE(edit.Window()->width(), 160) << "zoomed to 200 %";
}

TEST_F(ScreenDisplay, CreateMetaFileWritesTheWholeScreen) {
    Ctrl->Widget()->resize(200, 100); // smaller than the screen: the file still holds all of it
    Show("screen 400 300 background #ffffff\nrect 300 200 60 60 fill #00a000\ntext 10 10 200 30 \"Tank 1\"\n");
    // Remembered because the file is written at the document's own size whatever the window shows,
    // and the screen must look the same afterwards.
    const double zoom = Ctrl->RootGroup()->FLocal.A;
    const std::string svg = Folder.File("screen.svg"), pdf = Folder.File("screen.pdf");
    EXPECT_TRUE(Call("CreateMetaFile", {TVariant(svg)}).AsBoolean());
    EXPECT_TRUE(Call("CreateMetaFile", {TVariant(pdf)}).AsBoolean());
    // The ending of the name selects the format; .emf is refused, and so is a path whose folder
    // does not exist.
    EXPECT_FALSE(Call("CreateMetaFile", {TVariant(Folder.File("screen.emf"))}).AsBoolean());
    EXPECT_FALSE(Call("CreateMetaFile", {TVariant(Folder.File("no/such/folder/screen.svg"))}).AsBoolean());
    EXPECT_EQ(Ctrl->RootGroup()->FLocal.A, zoom) << "the screen's zoom comes back";
    std::string out;
    // Finding the words proves that the text went into the PDF as text and not as a picture of
    // letters.
    ASSERT_EQ(RunProgram({"/usr/bin/pdftotext", pdf, "-"}, &out), 0);
    EXPECT_NE(out.find("Tank 1"), std::string::npos) << out;
    // At 72 dots an inch one pixel is one PDF point, so the page picture must have exactly the
    // document's 400 x 300.
    ASSERT_EQ(RunProgram({"/usr/bin/pdftoppm", "-png", "-r", "72", "-singlefile", pdf, Folder.File("page")}, nullptr),
              0);
    const QImage page(QString::fromStdString(Folder.File("page.png")));
    ASSERT_EQ(page.size(), QSize(400, 300));
    EXPECT_EQ(page.pixelColor(330, 230), QColor(0, 0xA0, 0));
    Save(page, "screen-metafile.png");
    std::ifstream in(svg);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("viewBox=\"0 0 400 300\""), std::string::npos);
    EXPECT_NE(text.find("<desc>Korvane</desc>"), std::string::npos);
}

} // namespace

namespace {

TEST_F(ScreenDisplay, DocumentPasswordHidesTheScreenUntilGiven) {
    Show("screen 320 240 background #00ff00\n");
    const std::string first = Ctrl->Filename();
    Show("screen 320 240 background #0000ff\n", [](TScreenDocument &d) { d.ReadPassword = "Abc"; });
    const std::string second = Ctrl->Filename();
    // Show returned with the screen reported as shown, so the password state comes up after that,
    // with this drawing at the latest. The status is therefore read after it.
    QImage shown = View().Render();
    EXPECT_EQ(Ctrl->StatusState(), StatusDocumentPassword);
    EXPECT_NE(shown.pixelColor(300, 200), QColor(0, 0, 255)) << "nothing of the screen shows";
    auto *dialog = Ctrl->DocumentPasswordDialog();
    ASSERT_NE(dialog, nullptr);
    Save(Ctrl->Widget()->grab().toImage(), "screen-document-password.png");
    QWidget *cancel = nullptr;
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text() == "Cancel")
            cancel = button;
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isHidden()) << "there is a screen to go back to";
    // Letter case counts.
    dialog->Edit()->setText("abc");
    TDialogDriver::Click(*dialog, "OK");
    EXPECT_EQ(dialog->Prompt()->text().toStdString(), "Reinput ");
    EXPECT_TRUE(dialog->Edit()->text().isEmpty());
    View().Render();
    EXPECT_EQ(Ctrl->StatusState(), StatusDocumentPassword);
    dialog->Edit()->setText("Abc");
    TDialogDriver::Click(*dialog, "OK");
    EXPECT_EQ(Ctrl->StatusState(), StatusShown);
    shown = View().Render();
    EXPECT_EQ(shown.pixelColor(300, 200), QColor(0, 0, 255));
    // Asked again for the next screen with one; Cancel goes back to the screen before.
    Show("screen 320 240 background #0000ff\n", [](TScreenDocument &d) { d.ReadPassword = "Xyz"; });
    // As before, the dialog is fetched after a drawing, and anew, since the earlier pointer
    // belongs to the question already answered.
    View().Render();
    dialog = Ctrl->DocumentPasswordDialog();
    ASSERT_NE(dialog, nullptr);
    TDialogDriver::Click(*dialog, "Cancel");
    // Going back loads a screen, which is left to the event loop and not done inside the click.
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return Ctrl->Filename() == second;
    })) << Ctrl->Filename();
    EXPECT_NE(first, second);
}

} // namespace

namespace {

// A browser page holding the control: it records where it is sent.
class TBrowserPage : public TClientSite, public IBrowserSite {
public:
    std::string Location() const override { return "http://station/screens/index.htm"; }
    std::string CurrentUrl() const override { return Location(); }
    // Frame and address are kept in one string, so that a test can compare the whole list at once.
    void Navigate(const std::string &frame, const std::string &url) override { Navigated.push_back(frame + " " + url); }
    std::vector<std::string> Navigated;
};

TEST_F(ScreenDisplay, BrowserPagesOpenWhatIsNotAScreen) {
    auto page = std::make_shared<TBrowserPage>();
    std::vector<TVariant> site{TVariant(TAutoPtr<TAutoObject>(new TClientSiteObject(page))), TVariant(true)};
    ASSERT_TRUE(Ctrl->Invoke("SetClientSite", DISPATCH_PROPERTYPUT, site).Ok());
    Show("screen 320 240\n");
    const TScreenDocument *shown = Ctrl->Document();
    // The part before the semicolon names the frame. The rest is a relative address, completed
    // from the page's own: "index.htm" gives way to "next.htm" in the same folder.
    Ctrl->Put("Filename", TVariant(std::string("frame1;next.htm")));
    EXPECT_EQ(page->Navigated, (std::vector<std::string>{"frame1 http://station/screens/next.htm"}));
    // The same document pointer as before shows that the control did not load anything itself.
    EXPECT_EQ(Ctrl->Document(), shown) << "the screen stays";
}

} // namespace
