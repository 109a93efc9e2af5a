// The group: its box, hit tests live and in design with the action owner, the next object
// under the pointer, a hidden group around a live control, the text answers of its members, the
// function keys of marked names, registered as window shortcuts and pressed headless, the passes
// it hands to its members (overlays, link targets, layout, point bounds, picture uses) and the
// front layer that keeps whatever lies inside it without windows.
#include "ShapeFixtures.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/model/UpdateRegion.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/CPixmaps.h"
#include "web/viewer/model/shapes/CPolygon.h"
#include "web/viewer/model/shapes/HotKeyTable.h"
#include "web/viewer/model/shapes/ShortcutHotKeys.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// The second flag is the blink phase, which the blinking test switches between 1 and 0, so this
// run state keeps blinking objects in their visible phase.
const TRunFlags Live{1, 1, 0};

// Both action pointers are emptied, so that a hit test reports an owner only where a test has
// given one through GiveAction.
void NoActions(CData &o) {
    o.FTouchAction.FData.Ptr() = nullptr;
    o.FTouchAction.FExtension.Ptr() = nullptr;
}

// A square of side pixels at (x, y), filled black for the hit tests.
std::unique_ptr<CPolygon> Square(int x, int y, int side) {
    auto p = std::make_unique<CPolygon>();
    // Coordinates are held in sixteenths of a pixel: x = 10 and side = 20 give corners at 160 and
    // 480.
    const int a = x * 16, b = y * 16, s = side * 16;
    p->SetCornersFromPoints({a, b}, {a + s, b + s});
    // The outline closes by repeating its first point, which is why four corners make five
    // entries. FOutlineCount and the size of FDeviceOutline must stay at the same number.
    p->FUnitOutline = {{a, b}, {a + s, b}, {a + s, b + s}, {a, b + s}, {a, b}};
    p->FOutlineCount = 5;
    p->FDeviceOutline.resize(5);
    p->SetFillKind(FillKindSolid);
    p->SetFillColor(0, 0x00FFFF);
    p->SetLineStyle(1);
    p->FDisplayMode = 1;
    NoActions(*p);
    return p;
}

// The action data has to exist before FEnabled can be set through it. Tests call this after
// NoActions, so the object then acts with this data alone.
void GiveAction(CData &o) {
    o.FTouchAction.FData.Ptr() = std::make_unique<ActionData>();
    o.FTouchAction.FData->FEnabled = 1;
}

// The name is stored in a part that is created here and switched on by its own flag. A second call
// replaces the earlier part.
void Name(CData &o, const std::string &name) {
    o.FIdentity.FNamePart.Ptr() = std::make_unique<IdentityName>();
    o.FIdentity.FNamePart->FEnabled = 1;
    o.FIdentity.FNamePart->FName = name;
}

// A live control as the group sees one: its class code says so.
class TControlStandIn : public CData {
public:
    // The group is expected to take this object for a control although it derives straight from
    // CData, so the answer rests on the runtime class returned here and not on the C++ type.
    static const CRuntimeClass classCKvCtlPush;
    const CRuntimeClass *GetRuntimeClass() const override { return &classCKvCtlPush; }
    void Draw(TCanvas &, int pass) override { Passes.push_back(pass); }
    std::vector<int> Passes;
};
const CRuntimeClass TControlStandIn::classCKvCtlPush = {"CKvCtlPush", 100, &CData::classCData, nullptr};

// Each request is recorded before it is answered, so a refused key still shows up in Registered.
// The default of -1 matches none of the key codes used here, so at first every key is granted.
class TRecordingWindow : public THotKeyWindow {
public:
    bool RegisterHotKey(int id, int key) override {
        Registered.push_back({id, key});
        return key != Refused;
    }
    void UnregisterHotKey(int id) override { Unregistered.push_back(id); }
    std::vector<std::pair<int, int>> Registered;
    std::vector<int> Unregistered;
    int Refused = -1;
};

} // namespace

// Members are told apart by their dynamic type, which is remembered: asking again, in either
// order, gives the same answers, and a class derived from a picture is one.
TEST(Group, MembersAreTakenAsPicturesByTheirClass) {
    CGroup group;
    CPolygon polygon;
    CPolyLine line;
    TControlStandIn control;
    // The second round repeats the same questions once the classes are known, so a remembered
    // answer that differed from the first one would fail here. The control checks that a negative
    // answer is remembered as well.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(AsPicture(static_cast<CData *>(&control)), nullptr);
        EXPECT_EQ(AsPicture(static_cast<CData *>(&polygon)), &polygon);
        EXPECT_EQ(AsPicture(static_cast<const CData *>(&line)), &line);
        EXPECT_EQ(AsPicture(static_cast<CData *>(&group)), &group);
    }
    // A null member is answered with null, so it must be caught before its class is asked for.
    EXPECT_EQ(AsPicture(static_cast<CData *>(nullptr)), nullptr);
}

TEST(Group, BoxFollowsTheMembersOfANestedGroup) {
    CGroup root;
    auto inner = std::make_unique<CGroup>();
    // The raw pointer stays valid after the move, because moving the unique_ptr hands over
    // ownership and leaves the object where it is. The tests below rely on this throughout.
    CGroup *g = inner.get();
    root.InsertMember(std::move(inner), -1);
    g->InsertMember(Square(10, 10, 20), -1);
    g->InsertMember(Square(50, 40, 10), -1);
    // Each edge lies one pixel outside the squares' own corners: the left is 10 - 1 = 9, the right
    // 50 + 10 + 1 = 61 and the bottom 40 + 10 + 1 = 51.
    EXPECT_EQ(g->FBounds, (TRect{9, 9, 61, 51}));
    // A member that moves widens every enclosing box.
    TRect a, b;
    // The shift is given in sixteenths, so 16 * 30 is 30 pixels and the right edge goes from 61 to
    // 91. The move is made on the member, yet the group's box must follow without a call to
    // RecomputeBox.
    g->Member(1)->MoveBy(16 * 30, 0, a, b);
    EXPECT_EQ(g->FBounds.Right, 91);
    EXPECT_EQ(root.IndexOfMember(g), 0);
    // An object that is not a member gives -1; the enclosing group is not found from inside.
    EXPECT_EQ(g->IndexOfMember(&root), -1);
    // Mapped corners are rounded to whole document units: 160 x 1.004 is 160.64, so 161; the
    // height 160 x 1.003 is 160.48, so 160.
    g->Member(0)->FLocal.A = 1.004;
    g->Member(0)->FLocal.D = 1.003;
    // Writing to FLocal directly tells the group nothing, so its box has to be recomputed by hand
    // here, unlike after MoveBy.
    g->RecomputeBox();
    EXPECT_EQ(g->FLocal.Corners[0], (TPoint{161, 160}));
}

TEST(Group, HitTestsFromTheTopWithTheActionOwner) {
    CGroup root;
    auto group = std::make_unique<CGroup>();
    CGroup *g = group.get();
    g->FDisplayMode = 1;
    NoActions(*g);
    NoActions(root);
    // The lower square covers 10 to 50 and the upper one 30 to 70 on both axes. So (40, 40) lies
    // in both, (15, 15) in the lower alone and (100, 100) in neither.
    group->InsertMember(Square(10, 10, 40), -1);
    root.InsertMember(std::move(group), -1);
    g->InsertMember(Square(30, 30, 40), -1);
    CData *lower = g->Member(0), *upper = g->Member(1);
    root.RecalcGeometry();
    TBitmap test(128, 128);
    // Every probe starts on fresh paper, so nothing that an earlier hit test left on the bitmap
    // can decide the next answer.
    const auto hit = [&](int x, int y, CData **owner, bool live) {
        Paper(test);
        return root.HitTest(test.Canvas(), x, y, owner, live);
    };
    CData *owner = nullptr;
    EXPECT_EQ(hit(40, 40, &owner, true), upper) << "the topmost member wins";
    EXPECT_EQ(owner, nullptr) << "no member and no group acts";
    EXPECT_EQ(hit(15, 15, nullptr, true), lower);
    // Just beyond the bounding rectangle the point's neighbourhood still reaches the edge.
    EXPECT_EQ(hit(lower->FBounds.Right, 15, nullptr, true), lower);
    // One pixel past the right edge is the limit of the neighbourhood. The row 15 keeps clear of
    // the upper square, which starts at 30, so a hit there could not come from it.
    EXPECT_EQ(hit(lower->FBounds.Right + 1, 15, nullptr, true), nullptr);
    EXPECT_EQ(hit(100, 100, &owner, true), nullptr);
    EXPECT_EQ(hit(40, 40, nullptr, false), g) << "in design the direct member of the group asked";

    GiveAction(*g);
    // The owner is cleared before the call so that a value left by an earlier probe cannot pass
    // for a fresh answer.
    owner = nullptr;
    EXPECT_EQ(hit(40, 40, &owner, true), upper);
    EXPECT_EQ(owner, g) << "the group acts for its members";
    GiveAction(*upper);
    owner = nullptr;
    hit(40, 40, &owner, true);
    EXPECT_EQ(owner, upper) << "the member's own action comes first";
    // At this point both the group and the upper member have an action. Mode 3 on the group has to
    // silence both, although the member itself is still in mode 1.
    g->FDisplayMode = 3;
    owner = nullptr;
    hit(40, 40, &owner, true);
    EXPECT_EQ(owner, nullptr) << "nothing acts inside a disabled group";
    g->FDisplayMode = 1;
    // Modes 0 and 5 both take the member out of live hit tests, so the square beneath answers. In
    // design the answer is the direct member of root, which is g whichever of the two squares is
    // found.
    for (uint8_t hidden : {0, 5}) {
        upper->FDisplayMode = hidden;
        EXPECT_EQ(hit(40, 40, &owner, true), lower) << "hidden members are skipped live: " << int(hidden);
        EXPECT_EQ(hit(40, 40, nullptr, false), g);
    }

    upper->FDisplayMode = 1;
    Paper(test);
    // The search goes on downwards from the object given, and when nothing lies below that one it
    // starts again at the top. These calls bypass the hit helper, so each needs its own fresh
    // paper.
    EXPECT_EQ(g->HitTestNext(test.Canvas(), 40, 40, upper), lower);
    Paper(test);
    EXPECT_EQ(g->HitTestNext(test.Canvas(), 40, 40, lower), upper) << "after the last, the topmost again";
    g->InsertMember(Square(35, 35, 10), -1);
    Paper(test);
    // A third square covering 35 to 45 is now on top. The search must still start from the given
    // object: below upper comes lower, not the new topmost one.
    EXPECT_EQ(g->HitTestNext(test.Canvas(), 40, 40, upper), lower) << "the next below the current one";
}

TEST(Group, ABlinkingGroupShowsOnlyInTheOnPhase) {
    CGroup group;
    group.InsertMember(Square(0, 0, 10), -1);
    // Mode 2 makes the group blink, so the phase in the run flags decides whether its members are
    // drawn.
    group.FDisplayMode = 2;
    TPictureDrawArgs args;
    args.UpdateRect = {0, 0, 32, 32};
    args.Pass = PassNormal;
    // This is a reference, so the comparisons below read the member's time as it stands after each
    // drawing and not a copy from before the first.
    const int64_t &cost = dynamic_cast<CPicture *>(group.Member(0))->FDrawTime;
    // The on phase first, so that the member keeps a cost of its last drawing.
    for (uint8_t phase : {1, 0}) {
        const TRunFlags run{1, phase, 0};
        args.RunFlags = &run;
        TBitmap b(32, 32);
        Paper(b);
        group.Draw(b.Canvas(), args);
        EXPECT_EQ(PixelAt(b, 5, 5), phase ? 0x00FFFF : clWhite) << "phase " << int(phase);
        // In the off phase the member still holds the time of its last drawing, yet the group must
        // report 0 because it draws nothing.
        EXPECT_EQ(group.DrawCost(&run), phase ? cost : 0) << "phase " << int(phase);
    }
    // Without this check a draw time that stayed at 0 would make both cost comparisons above hold
    // without proving anything.
    EXPECT_GT(cost, 0);
}

TEST(Group, HiddenGroupPassesPassThreeToItsControlsOnly) {
    CGroup group;
    auto control = std::make_unique<TControlStandIn>();
    TControlStandIn *c = control.get();
    group.InsertMember(std::move(control), -1);
    group.InsertMember(Square(0, 0, 10), -1);
    // One control among the members is enough to make the whole group count as a control; the
    // group of plain shapes at the end of the test does not.
    EXPECT_TRUE(group.IsControl());
    group.FDisplayMode = 0;
    TBitmap b(32, 32);
    Paper(b);
    TPictureDrawArgs args;
    args.RunFlags = &Live;
    args.UpdateRect = {0, 0, 32, 32};
    // Both passes are offered, and the control may record just the normal one. That pass comes
    // last in the list, so args.Pass still holds PassNormal when the group is shown and drawn
    // again below.
    for (int pass : {PassFront, PassNormal}) {
        args.Pass = pass;
        group.Draw(b.Canvas(), args);
    }
    EXPECT_EQ(c->Passes, (std::vector<int>{PassNormal}));
    EXPECT_EQ(group.DrawCost(&Live), 0) << "a hidden group costs nothing";
    EXPECT_EQ(PixelAt(b, 5, 5), clWhite) << "the square stays hidden";
    group.FDisplayMode = 1;
    group.Draw(b.Canvas(), args);
    EXPECT_EQ(PixelAt(b, 5, 5), 0x00FFFF);
    // Once shown, the group costs exactly the draw time of its square; the control adds nothing to
    // the sum.
    EXPECT_EQ(group.DrawCost(&Live), dynamic_cast<CPicture *>(group.Member(1))->FDrawTime);
    CGroup plain;
    plain.InsertMember(Square(0, 0, 10), -1);
    EXPECT_FALSE(plain.IsControl());
}

TEST(Group, UpdateCycleReachesEveryMemberAndTheGroupsLook) {
    TagValueTable tags, variables;
    tags.Init();
    variables.Init();
    ExprContext context;
    const std::string path;
    CGroup root;
    root.FDisplayMode = 1;
    auto group = std::make_unique<CGroup>();
    CGroup *g = group.get();
    g->FDisplayMode = 1;
    auto lines = std::make_unique<LineStateTable>();
    // The first entry has no condition and holds the basic look. The second applies while Alarm is
    // set, and its width of 4 is what the test later reads back from the group.
    lines->FEntries.resize(2);
    lines->FEntries[0].FLook = {0x000000, 1, 1, 0, 0};
    lines->FEntries[1].FLook = {0x0000FF, 1, 4, 0, 0};
    lines->FEntries[1].FCondition = "[Alarm]";
    lines->FEnabled = 1;
    g->SetLineStates(TDeepPtr<LineStateTable>(std::move(lines)));
    auto square = Square(100, 100, 20);
    auto fills = std::make_unique<FillStateTable>();
    fills->FEntries.resize(2);
    // Both entries start from the square's own fill and differ in the first colour alone, so a
    // changed colour shows that the second entry was chosen.
    fills->FEntries[0].FFill = square->FFill;
    fills->FEntries[1].FFill = square->FFill;
    fills->FEntries[1].FFill.FFirstColour = 0x0000FF;
    fills->FEntries[1].FCondition = "[Level]>50";
    fills->FEnabled = 1;
    square->SetFillStates(TDeepPtr<FillStateTable>(std::move(fills)));
    CPolygon *member = square.get();
    root.InsertMember(std::move(group), -1);
    g->InsertMember(std::move(square), -1);
    // The test adds neither Level nor Alarm to the tables itself, and it dereferences the results
    // of Find unchecked. Binding therefore has to come before the lookups.
    root.BindExpressions(tags, variables, 0, 1, 0);
    root.BindExpressions(tags, variables, 0, 0, 0);
    // With 60 the condition [Level]>50 holds, and 1 sets Alarm, so one update must switch both the
    // member's fill and the group's line.
    tags.Find("Level")->FCurrentNumber = 60;
    tags.Find("Alarm")->FCurrentNumber = 1;
    UpdateRegion region(16);
    root.UpdateDynamics(tags, variables, context, region, 0, 0, path);
    EXPECT_EQ(member->GetFillColor(0), 0x0000FF) << "the member's own state";
    EXPECT_EQ(g->GetLineWidth(), 4) << "the group's look";
    // An intersection equal to the member's box means that the box lies wholly inside the region;
    // a mere overlap would not pass.
    EXPECT_TRUE(IntersectRect(region.Union(), member->FBounds) == member->FBounds) << "the member is repainted";
    // Nothing changed: nothing to repaint.
    UpdateRegion quiet(16);
    root.UpdateDynamics(tags, variables, context, quiet, 0, 0, path);
    EXPECT_EQ(quiet.Count(), 0);
}

// With no member to ask, the group answers with fixed values: 255 for the text flag and the
// alignment, -1 for the colour and for the display text.
TEST(Group, TextAnswersOfAnEmptyGroup) {
    CGroup empty;
    EXPECT_EQ(empty.GetTextFlag(0), 255);
    EXPECT_EQ(empty.GetTextAlignment(), 255);
    EXPECT_EQ(empty.GetTextColorValue(), -1);
    std::string text;
    EXPECT_EQ(empty.GetDisplayText(text), -1);
}

TEST(Group, FunctionKeysGoToTheFirstMarkedNames) {
    CGroup root;
    auto a = Square(0, 0, 10), b = Square(0, 0, 10), u = Square(0, 0, 10), t = Square(0, 0, 10);
    Name(*a, "@a@pump");
    Name(*b, "@a@valve");
    // The letters a to t stand for F1 to F20, so u is one past the end and must take no key.
    Name(*u, "@u@none");
    Name(*t, "@t@last");
    CData *first = a.get(), *last = t.get();
    auto nested = std::make_unique<CGroup>();
    Name(*nested, "@c@area");
    CData *area = nested.get();
    nested->InsertMember(std::move(t), -1);
    root.InsertMember(std::move(a), -1);
    root.InsertMember(std::move(b), -1);
    root.InsertMember(std::move(u), -1);
    root.InsertMember(std::move(nested), -1);
    TRecordingWindow window;
    // The table keeps a pointer to the window. Declaring the window first means that it is
    // destroyed after the table.
    HotKeyTable keys(&window);
    keys.Rebuild(root, true);
    // Two objects carry the letter a, and the one inserted first gets the key. The later one is
    // passed over and does not replace it.
    EXPECT_EQ(keys.Entry(0), first) << "F1: the first in document order";
    EXPECT_EQ(keys.Entry(2), area);
    EXPECT_EQ(keys.Entry(19), last);
    EXPECT_EQ(keys.ObjectOf(4019), last);
    EXPECT_EQ(keys.ObjectOf(4020), nullptr);
    // The letter's position n gives id 4000 + n and key 0x70 + n. For t, n is 19, which gives id
    // 4019 and key 0x83. That object sits in the nested group, so the search must go down into
    // groups.
    EXPECT_EQ(window.Registered, (std::vector<std::pair<int, int>>{{4000, 0x70}, {4002, 0x72}, {4019, 0x83}}));
    keys.Rebuild(root, true);
    // A rebuild gives back every id of the previous one; without that the window would keep ids
    // whose objects may have changed.
    EXPECT_EQ(window.Unregistered, (std::vector<int>{4000, 4002, 4019}));
    // A key the window cannot have leaves its entry empty.
    window.Refused = 0x72;
    keys.Rebuild(root, true);
    EXPECT_EQ(keys.Entry(2), nullptr);
}

TEST(Group, FunctionKeyMarkerIsAtLetterAt) {
    // The rejected names sit right at the limits: the backquote is the character just before a, u
    // is the one just after t, and a capital letter does not count. Two characters between the
    // signs, or a missing sign, also make no marker.
    const struct {
        const char *FName;
        int FKey; // the function key taken, -1 for none
    } cases[] = {
        {"@a@", 0}, {"@a@pump", 0}, {"@t@", 19}, {"@b#pump", -1}, {"@bb@", -1}, {"#b@pump", -1},
        {"@b", -1}, {"@`@", -1},    {"@u@", -1}, {"@A@", -1},     {"", -1},
    };
    for (const auto &c : cases) {
        CGroup root;
        auto object = Square(0, 0, 10);
        Name(*object, c.FName);
        CData *marked = object.get();
        root.InsertMember(std::move(object), -1);
        TRecordingWindow window;
        HotKeyTable keys(&window);
        keys.Rebuild(root, true);
        // A name without a valid marker must cause no request at all, so an empty list is expected
        // and not a refused key.
        const std::vector<std::pair<int, int>> expected =
            c.FKey < 0 ? std::vector<std::pair<int, int>>{}
                       : std::vector<std::pair<int, int>>{{4000 + c.FKey, 0x70 + c.FKey}};
        EXPECT_EQ(window.Registered, expected) << c.FName;
        if (c.FKey >= 0) {
            EXPECT_EQ(keys.Entry(c.FKey), marked) << c.FName;
        }
    }
}

TEST(Group, FunctionKeyMarkerIsAtOneCharacterAt) {
    // The size is counted in bytes and covers both signs with the one UTF-8 character between
    // them. A two-byte character gives 1 + 2 + 1 = 4 and a three-byte one gives 5, while a
    // four-byte character gives 0. A lone continuation byte, or a lead byte without its
    // continuation, gives 0 too.
    const struct {
        const char *FText;
        size_t FSize;
    } cases[] = {
        {"@a@", 3},         {"@z@tip", 3},
        {"@@@", 3},         {"@a#", 0},
        {"@a", 0},          {"a@@", 0},
        {"@ab@", 0},        {"", 0},
        {"@\xC3\xA9@x", 4}, {"@\xE3\x81\x82@", 5},
        {"@\xC3\xA9#", 0},  {"@\xF0\x9F\x98\x80@", 0},
        {"@\xA9@", 0},      {"@\xC3@", 0},
    };
    // The marker is wider than what takes a function key: z and even a third @ are accepted here,
    // though just a to t lead to a key.
    for (const auto &c : cases) {
        EXPECT_EQ(HotKeyMarkerSize(c.FText), c.FSize) << c.FText;
    }
}

TEST(Group, FunctionKeyPressedOnTheWindowReachesItsObject) {
    CGroup root;
    auto pump = Square(0, 0, 10);
    Name(*pump, "@e@pump");
    CData *object = pump.get();
    root.InsertMember(std::move(pump), -1);
    QWidget window;
    window.resize(100, 60);
    std::vector<CData *> pressed;
    // The callback needs the table and the table needs the shortcuts, so the callback reaches the
    // table through this pointer. It is filled in before any key is pressed.
    HotKeyTable *table = nullptr;
    TShortcutHotKeys shortcuts(&window, [&](int id) { pressed.push_back(table->ObjectOf(id)); });
    HotKeyTable keys(&shortcuts);
    table = &keys;
    keys.Rebuild(root, true);
    window.show();
    QApplication::setActiveWindow(&window);
    // Window shortcuts fire only while their window is active. If it does not become active in
    // time, the test stops here, as the key presses below would tell nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The letter e is the fifth, so the object answers to F5. F6 has no object and must leave the
    // list unchanged.
    QTest::keyClick(&window, Qt::Key_F5);
    QTest::keyClick(&window, Qt::Key_F6);
    EXPECT_EQ(pressed, (std::vector<CData *>{object}));
    keys.Clear();
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_EQ(pressed.size(), 1u) << "a cleared table holds no key";
}

namespace {

// A square whose fill table holds entries of these kinds, patterns and pictures, and whose line
// table holds entries of these styles.
std::unique_ptr<CPolygon> SquareWithStates(const std::vector<TFillBlock> &fills, const std::vector<int16_t> &styles) {
    // The tables are put straight into the fields, without the setters. An empty list gives a
    // table that is enabled but has no entries.
    auto square = Square(0, 0, 10);
    auto fillTable = std::make_unique<FillStateTable>();
    for (const TFillBlock &f : fills)
        fillTable->FEntries.push_back(FillStateEntry{f, {}, {}});
    fillTable->FEnabled = 1;
    square->FFillStates = TDeepPtr<FillStateTable>(std::move(fillTable));
    auto lineTable = std::make_unique<LineStateTable>();
    for (int16_t style : styles) {
        LineStateEntry e;
        e.FLook.FStyle = style;
        lineTable->FEntries.push_back(std::move(e));
    }
    lineTable->FEnabled = 1;
    square->FLineStates = TDeepPtr<LineStateTable>(std::move(lineTable));
    return square;
}

// Fields not named here keep the defaults of TFillBlock.
TFillBlock Fill(uint8_t kind, int16_t pattern, int16_t picture) {
    TFillBlock f;
    f.FKind = kind;
    f.FPattern = pattern;
    f.FPictureIndex = picture;
    return f;
}

} // namespace

TEST(Group, StateTablePassesReachMembersOfNestedGroups) {
    // Patterns 0 to 9 of the pattern kind, a picture fill, and a solid fill of pattern 3.
    std::vector<TFillBlock> fills;
    for (int16_t n = 0; n < 10; ++n)
        fills.push_back(Fill(FillKindPattern, n, 1));
    fills.push_back(Fill(FillKindPicture, 0, 3));
    fills.push_back(Fill(FillKindSolid, 3, 7));
    fills.push_back(Fill(FillKindPattern, 2, -2));
    CGroup root;
    auto inner = std::make_unique<CGroup>();
    auto square = SquareWithStates(fills, {1, 3, 4, 2});
    CPolygon *shape = square.get();
    inner->InsertMember(std::move(square), -1);
    root.InsertMember(std::move(inner), -1);
    // This second square, outside the nested group, uses picture 3 again and picture 9 for the
    // first time, which the counting below depends on.
    root.InsertMember(SquareWithStates({Fill(FillKindPicture, 0, 3), Fill(FillKindPicture, 0, 9)}, {0}), -1);

    EXPECT_FALSE(root.UsesExtendedLineStyles());
    // Style 4 is still an ordinary style and 5 is the first extended one, so the limit is checked
    // from both sides.
    for (int16_t style : {4, 5}) {
        CGroup single;
        single.InsertMember(SquareWithStates({}, {1, style}), -1);
        EXPECT_EQ(single.UsesExtendedLineStyles(), style == 5) << style;
    }
    root.UpgradeLineStyles();
    std::vector<int16_t> styles;
    for (const LineStateEntry &e : shape->FLineStates->FEntries)
        styles.push_back(e.FLook.FStyle);
    // Styles 3 and 4 move up by two, to 5 and 6, while 1 and 2 stay as they are. That is why the
    // group reports extended styles from here on.
    EXPECT_EQ(styles, (std::vector<int16_t>{1, 5, 6, 2}));
    EXPECT_TRUE(root.UsesExtendedLineStyles());

    root.UpgradeFillPatterns();
    // Old and new numbers overlap: old 2 becomes 6, while old 6 becomes the solid fill. A number
    // alone thus does not tell whether it has been converted. Entries 10 and 11, a picture and a
    // solid fill, keep their patterns 0 and 3; entry 12 is converted like entry 2.
    const std::vector<int16_t> patterns = {12, 11, 6, 5, 17, 18, 1, 2, 3, 4, 0, 3, 6};
    for (size_t i = 0; i < patterns.size(); ++i) {
        EXPECT_EQ(shape->FFillStates->FEntries[i].FFill.FPattern, patterns[i]) << "entry " << i;
    }
    EXPECT_EQ(shape->FFillStates->FEntries[6].FFill.FKind, FillKindSolid) << "old pattern 6 was the solid fill";
    EXPECT_EQ(shape->FFillStates->FEntries[5].FFill.FKind, FillKindPattern);

    // Picture 3 is used twice, picture 9 lies beyond the counters; the other kinds fall back to 1.
    std::vector<int> counts(5, 0);
    root.CountPixmapUse(counts);
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 2, 0}));
    // Counting also changes the entries. The solid fill's index 7 is replaced by 1, yet counter 1
    // stays at 0, because that replacement is not a use.
    EXPECT_EQ(shape->FFillStates->FEntries[11].FFill.FPictureIndex, 1);
    EXPECT_EQ(shape->FFillStates->FEntries[10].FFill.FPictureIndex, 3);

    // Counting has already turned the earlier -2 into 1, so it is set again to give the
    // renumbering a negative index.
    shape->FFillStates->FEntries[12].FFill.FPictureIndex = -2;
    shape->FFillStates->FEntries[0].FFill.FPictureIndex = 5;
    // Each row holds the old index, the picture fit and the new index. The first turns picture 3
    // into 8 with fit 2, and -999 ends the list before the row for 5.
    root.RenumberPixmaps({{3, 2, 8}, {-999, 0, 0}, {5, 1, 6}});
    EXPECT_EQ(shape->FFillStates->FEntries[10].FFill.FPictureIndex, 8);
    EXPECT_EQ(shape->FFillStates->FEntries[10].FFill.FPictureFit, 2);
    EXPECT_EQ(shape->FFillStates->FEntries[12].FFill.FPictureIndex, 1) << "a negative index becomes 1";
    EXPECT_EQ(shape->FFillStates->FEntries[0].FFill.FPictureIndex, 5) << "rows after -999 are not read";
}

namespace {

// An object that records what its group asks of it, in one log shared by several objects.
class TProbe : public CData {
public:
    // The log is held by reference, so it must outlive the probe; the tests declare it before the
    // groups that own the probes.
    TProbe(std::string name, std::vector<std::string> &log) : Name(std::move(name)), Log(log) {}
    void Draw(TCanvas &, int) override { Log.push_back("draw " + Name); }
    void DrawOverlay(TCanvas &, const TRect &rect) override {
        Log.push_back("overlay " + Name);
        Overlays.push_back(rect);
    }
    void CollectLinkTargets(std::vector<std::string> &list) override { list.push_back(Name); }
    void RefreshLayout() override { Log.push_back("layout " + Name); }
    // The number after the last one used is taken and returned, so the caller can pass it to the
    // next object. Real numbers start above 0 in the tests, so an Id of 0 means that the object
    // was not asked.
    int AssignControlId(int last) override { return Id = last + 1; }
    int CreateControlWindow(QWidget *, int, int, bool) override {
        Log.push_back("window " + Name);
        return 0;
    }
    void UpdateControlWindow() override { Log.push_back("place " + Name); }
    void CreateControlFont() override { Log.push_back("font " + Name); }
    void ApplyControlFont() override { Log.push_back("apply " + Name); }
    void UncheckRadioGroup(int, int) override { Log.push_back("uncheck " + Name); }
    void ShowByState(int) override { Log.push_back("show " + Name); }
    std::string Name;
    std::vector<std::string> &Log;
    std::vector<TRect> Overlays;
    int Id = 0;
};

} // namespace

TEST(Group, DrawAllDrawsEveryMemberThenTheOverlays) {
    std::vector<std::string> log;
    CGroup root;
    auto a = std::make_unique<TProbe>("a", log);
    auto nested = std::make_unique<CGroup>();
    auto near = std::make_unique<TProbe>("near", log), corner = std::make_unique<TProbe>("corner", log),
         far = std::make_unique<TProbe>("far", log);
    TProbe *pa = a.get(), *pNear = near.get(), *pCorner = corner.get(), *pFar = far.get();
    CGroup *g = nested.get();
    nested->InsertMember(std::move(near), -1);
    nested->InsertMember(std::move(corner), -1);
    nested->InsertMember(std::move(far), -1);
    root.InsertMember(std::move(a), -1);
    root.InsertMember(std::move(nested), -1);
    // The boxes are set by hand once everything is inserted, since an insertion recomputes the
    // group's box. Edges on the right and bottom are exclusive: near grown by 1 ends at 21 and
    // takes in pixel 20, while corner grown by 1 ends at 20 and misses it.
    pa->FBounds = {20, 20, 30, 30};
    pNear->FBounds = {10, 10, 20, 20};
    pCorner->FBounds = {0, 0, 19, 19};
    pFar->FBounds = {40, 40, 50, 50};
    g->FBounds = {0, 0, 50, 50};
    TBitmap b(64, 64);
    // Grown by 1, near meets the rectangle's corner pixel; corner only touches it.
    g->DrawOverlay(b.Canvas(), {20, 20, 30, 30});
    EXPECT_EQ(log, (std::vector<std::string>{"overlay near"}));
    log.clear();
    root.DrawAll(b.Canvas(), nullptr, 0, 0);
    // All members are drawn before the first overlay, nested ones included, so no later member can
    // paint over an overlay.
    EXPECT_EQ(log, (std::vector<std::string>{"draw a", "draw near", "draw corner", "draw far", "overlay a",
                                             "overlay near", "overlay corner", "overlay far"}));
    EXPECT_EQ(pa->Overlays, (std::vector<TRect>{{0, 0, 50, 50}})) << "the members' box is the update rectangle";
}

TEST(Group, LinkTargetsAndLayoutReachNestedMembers) {
    std::vector<std::string> log;
    CGroup root;
    auto nested = std::make_unique<CGroup>();
    nested->InsertMember(std::make_unique<TProbe>("b", log), -1);
    nested->InsertMember(std::make_unique<TProbe>("c", log), -1);
    root.InsertMember(std::make_unique<TProbe>("a", log), -1);
    root.InsertMember(std::move(nested), -1);
    root.InsertMember(std::make_unique<TProbe>("d", log), -1);
    // The entry already in the list must survive, since the targets are appended. Nested members
    // come in their group's place, between a and d.
    std::vector<std::string> targets{"kept"};
    root.CollectLinkTargets(targets);
    EXPECT_EQ(targets, (std::vector<std::string>{"kept", "a", "b", "c", "d"}));
    root.RefreshLayout();
    EXPECT_EQ(log, (std::vector<std::string>{"layout a", "layout b", "layout c", "layout d"}));
}

TEST(Group, PointBoundsAreTheUnionOfTheMembers) {
    std::vector<std::string> log;
    CGroup empty;
    // The rectangle starts with arbitrary values, so the checks show that the answer is written
    // even when there are no points.
    TRect r{1, 2, 3, 4};
    empty.GetPointBounds(r);
    EXPECT_EQ(r, TRect{}) << "no members";

    CGroup root;
    auto nested = std::make_unique<CGroup>();
    nested->InsertMember(Square(50, 40, 10), -1);
    root.InsertMember(Square(10, 10, 20), -1);
    root.InsertMember(std::move(nested), -1);
    // An object with no points answers nothing and adds nothing.
    root.InsertMember(std::make_unique<TProbe>("none", log), -1);
    root.RecalcGeometry();
    root.Member(0)->GetPointBounds(r);
    // Point bounds follow the corners exactly and lack the one-pixel margin that FBounds has
    // around the same square.
    EXPECT_EQ(r, (TRect{10, 10, 30, 30}));
    root.GetPointBounds(r);
    // The union of 10..30 with 50..60 across and 40..50 down is {10, 10, 60, 50}. Had the probe's
    // empty answer been joined in, the left and top would have dropped to 0.
    EXPECT_EQ(r, (TRect{10, 10, 60, 50}));
    CPolygon pointless;
    pointless.GetPointBounds(r);
    EXPECT_EQ(r, TRect{}) << "a shape without display points";
}

TEST(Group, PictureUsesMoveWithTheFillStatesOfEveryMember) {
    TImageRecord red, blue;
    red.Width = blue.Width = 1;
    red.Height = blue.Height = 1;
    red.Pixels = {0xF800};
    blue.Pixels = {0x001F};
    CPixmaps source, target;
    ASSERT_EQ(source.AddImageRecord(red), 8);
    ASSERT_EQ(source.AddImageRecord(blue), 9);
    // Blue is picture 9 in the source but 8 in the target, so an index copied over unchanged would
    // show the wrong picture.
    ASSERT_EQ(target.AddImageRecord(blue), 8);
    // Entries: none, the blank picture, red, blue, a free source entry, the preview.
    const std::vector<int16_t> indexes = {-1, 1, 8, 9, 12, 0};
    std::vector<TFillBlock> fills;
    for (int16_t i : indexes)
        fills.push_back(Fill(FillKindPicture, 0, i));
    CGroup root;
    auto nested = std::make_unique<CGroup>();
    auto square = SquareWithStates(fills, {1});
    CPolygon *shape = square.get();
    // Entry 2, the red picture, is made the current one, so the fill in force has to change
    // together with that entry.
    shape->FFillStates->FCurrent = 2;
    nested->InsertMember(std::move(square), -1);
    root.InsertMember(std::move(nested), -1);
    auto other = SquareWithStates({Fill(FillKindPicture, 0, 8)}, {1});
    CPolygon *second = other.get();
    root.InsertMember(std::move(other), -1);

    root.CopyPixmaps(target, source);
    std::vector<int16_t> copied;
    for (const FillStateEntry &e : shape->FFillStates->FEntries)
        copied.push_back(e.FFill.FPictureIndex);
    // Entries without a usable picture, -1 and the free entry 12, become 1. The indexes 1 and 0
    // pass through unchanged.
    EXPECT_EQ(copied, (std::vector<int16_t>{1, 1, 9, 8, 1, 0})) << "blue is found in the target, red is added";
    EXPECT_EQ(shape->GetPictureIndex(), 9) << "the fill in force follows the current entry";
    EXPECT_EQ(second->FFillStates->FEntries[0].FFill.FPictureIndex, 9);
    EXPECT_EQ(*target.GetImage(9), red);
    // Blue has one use from being added to the target and one from the copied entry. Red has two
    // because an entry in each square refers to it, although the picture is stored once.
    EXPECT_EQ(target.UseCount(8), 2);
    EXPECT_EQ(target.UseCount(9), 2);

    // The fill in force is put out of step with its table on purpose; adding the references must
    // bring it back to the current entry's picture, 9.
    shape->FFill.FPictureIndex = 0;
    root.AddPixmapRefs(target);
    // Blue gains one use, from 2 to 3, and red gains two, from 2 to 4, one for each entry that
    // refers to it.
    EXPECT_EQ(target.UseCount(8), 3);
    EXPECT_EQ(target.UseCount(9), 4);
    EXPECT_EQ(target.UseCount(PicturePreview), 1) << "only pictures above 1 are added";
    EXPECT_EQ(shape->GetPictureIndex(), 9);

    root.ReleasePixmapRefs(target);
    // Releasing takes back the same uses, 3 to 2 and 4 to 2, but also counts the entry with index
    // 0, which adding had passed over. So the preview drops from 1 to 0.
    EXPECT_EQ(target.UseCount(8), 2);
    EXPECT_EQ(target.UseCount(9), 2);
    EXPECT_EQ(target.UseCount(PicturePreview), 0) << "every index but -1 is released";
}

TEST(Group, FrontLayerKeepsEverythingInsideWithoutWindowsToAnyDepth) {
    std::vector<std::string> log;
    std::map<std::string, TProbe *> probes;
    // The map keeps plain pointers while the groups own the probes, so the entries are valid for
    // as long as root lives.
    const auto probe = [&](const char *name, bool front = false) {
        auto p = std::make_unique<TProbe>(name, log);
        p->FObjectFlag = front ? 1 : 0;
        probes[name] = p.get();
        return p;
    };
    // root: a, front group [b, group [c]], d on the front layer itself, group [e, f on the front layer].
    CGroup root;
    auto front = std::make_unique<CGroup>();
    front->FObjectFlag = 1;
    auto inner = std::make_unique<CGroup>();
    inner->InsertMember(probe("c"), -1);
    front->InsertMember(probe("b"), -1);
    front->InsertMember(std::move(inner), -1);
    auto plain = std::make_unique<CGroup>();
    plain->InsertMember(probe("e"), -1);
    plain->InsertMember(probe("f", true), -1);
    root.InsertMember(probe("a"), -1);
    root.InsertMember(std::move(front), -1);
    root.InsertMember(probe("d", true), -1);
    root.InsertMember(std::move(plain), -1);

    // The running number starts after 1000 and the last one used comes back. Just a and e receive
    // one: b and c lie in the front group, and d and f are on the front layer themselves.
    EXPECT_EQ(root.AssignControlId(1000), 1002);
    EXPECT_EQ(probes["a"]->Id, 1001);
    EXPECT_EQ(probes["e"]->Id, 1002);
    for (const char *still : {"b", "c", "d", "f"}) {
        EXPECT_EQ(probes[still]->Id, 0) << still;
    }
    using TCall = std::function<void()>;
    // Each name is also the word that the probes write to the log, so one loop can check every
    // pass against the same two receivers.
    const std::vector<std::pair<std::string, TCall>> calls = {
        {"window", [&] { EXPECT_EQ(root.CreateControlWindow(nullptr, 0, 0, false), 1); }},
        {"place", [&] { root.UpdateControlWindow(); }},
        {"font", [&] { root.CreateControlFont(); }},
        {"apply", [&] { root.ApplyControlFont(); }},
        {"uncheck", [&] { root.UncheckRadioGroup(1, 0); }},
    };
    for (const auto &[verb, call] : calls) {
        log.clear();
        call();
        EXPECT_EQ(log, (std::vector<std::string>{verb + " a", verb + " e"}));
    }
    log.clear();
    root.ShowByState(0);
    EXPECT_EQ(log, (std::vector<std::string>{"show a", "show b", "show c", "show d", "show e", "show f"}))
        << "the display state reaches every member";
    // A group on the front layer passes nothing on, whoever asks it.
    auto *frontGroup = static_cast<CGroup *>(root.Member(1));
    log.clear();
    // The number passed in comes back unchanged, so the numbering of later objects would go on
    // without a gap.
    EXPECT_EQ(frontGroup->AssignControlId(7), 7);
    frontGroup->CreateControlWindow(nullptr, 0, 0, false);
    frontGroup->CreateControlFont();
    EXPECT_TRUE(log.empty());
}
