// A screen updated in parts side by side gives the update region, the value types and the
// picture of the same screen updated one member after another: a screen of several hundred
// shapes whose expressions read tags, number variables and text variables, cycle after cycle,
// with and without an overflow of the changed rectangles.
#include "testing/TempFolder.h"

#include "platform/ui/BandPainting.h"
#include "web/viewer/model/UpdateRegion.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/shapes/CChar.h"
#include "web/viewer/model/shapes/CFan.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/CLineGrap.h"
#include "web/viewer/model/shapes/CPolySpline.h"
#include "web/viewer/model/shapes/CPolygon.h"
#include "web/viewer/model/shapes/ScreenLayers.h"
#include "web/viewer/model/shapes/UpdateInParts.h"

#include <gtest/gtest.h>

#include <QImage>

#include <numbers>
#include <random>

namespace {

// A cell of 30 pixels gives 960 / 30 = 32 columns and 720 / 30 = 24 rows, so the screen holds 768
// shapes.
constexpr int Width = 960, Height = 720;
constexpr int Cell = 30;
// The counts are far below the number of shapes, so many shapes share a tag or a variable.
// VariableCount holds for each of the two variable kinds, which makes 24 table entries.
constexpr int TagCount = 60, VariableCount = 12;

// Tags, number variables and text variables in turn.
std::string Reference(int i) {
    // The remainder picks the kind and i / 3 % 12 the number of a variable: 3 gives [T3], 40 gives
    // {v1} because 40 / 3 is 13, and 41 gives {$s1}. Neighbouring values of i give different
    // kinds, so Reference(i) and Reference(i + 1) in one shape mix two of them.
    switch (i % 3) {
    case 0:
        return "[T" + std::to_string(i % TagCount) + "]";
    case 1:
        return "{v" + std::to_string(i / 3 % VariableCount) + "}";
    default:
        return "{$s" + std::to_string(i / 3 % VariableCount) + "}";
    }
}

// A negative fill stands for no fill; colour 0 is then stored in place of the negative number.
// Call this before FillState, which copies the fill set here.
void Look(CPicture &p, TColor line, int style, TColor fill) {
    p.SetLineColor(line);
    p.SetLineStyle(static_cast<int16_t>(style));
    p.SetLineWidth(1);
    p.SetFillKind(fill >= 0 ? FillKindSolid : FillKindNone);
    p.SetFillColor(0, fill >= 0 ? fill : 0);
    p.FDisplayMode = 1;
}

// Builds a shape from points given in pixels relative to its cell. Points and corners are
// multiplied by 16, so a stored unit is a sixteenth of a pixel: pixel 24 in a cell at 30 becomes
// (24 + 30) * 16 = 864.
template <class T> std::unique_ptr<T> Through(std::vector<TPoint> pixels, TPoint at) {
    auto s = std::make_unique<T>();
    for (TPoint &p : pixels)
        p = {(p.X + at.X) * 16, (p.Y + at.Y) * 16};
    s->SetCornersFromPoints({at.X * 16, at.Y * 16}, {(at.X + Cell - 4) * 16, (at.Y + Cell - 4) * 16});
    // The count is taken before the resize below, so it covers the real points and not the padding
    // up to the capacity. The maximum in the resize keeps the points when the capacity is smaller
    // than their number.
    s->FOutlineCount = static_cast<int32_t>(pixels.size());
    pixels.resize(std::max<size_t>(pixels.size(), static_cast<size_t>(s->FOutlineCapacity)));
    s->FUnitOutline = pixels;
    s->FDeviceOutline.resize(pixels.size());
    return s;
}

void FillState(CPicture &p, const std::string &condition) {
    auto fills = std::make_unique<FillStateTable>();
    fills->FEntries.resize(2);
    // Both states start as copies of the present fill; state 1 then differs in its first colour,
    // red, and in having a condition. Called before Look, this would copy a fill the shape no
    // longer has.
    fills->FEntries[0].FFill = p.FFill;
    fills->FEntries[1].FFill = p.FFill;
    fills->FEntries[1].FFill.FFirstColour = RGB(255, 0, 0);
    fills->FEntries[1].FCondition = condition;
    fills->FEnabled = 1;
    p.SetFillStates(TDeepPtr<FillStateTable>(std::move(fills)));
}

std::unique_ptr<CData> Shape(int i, TPoint at) {
    // The remainder by 6 chooses the class below and also settles the kinds of the two references,
    // because 6 is a multiple of 3. Reordering the cases here or in Reference therefore changes
    // which kind of value each class reads.
    const std::string ref = Reference(i), other = Reference(i + 1);
    switch (i % 6) {
    case 0: {
        auto fan = std::make_unique<CFan>();
        fan->SetCornersFromPoints({-1000, -1000}, {1000, 1000});
        fan->FLocal.X = (at.X + 13) * 16;
        fan->FLocal.Y = (at.Y + 13) * 16;
        // The floating divisor matters: 12 * 16 / 1000.0 is 0.192, while whole numbers would give
        // 0.
        fan->FLocal.A = fan->FLocal.D = 12 * 16 / 1000.0;
        fan->PrepareOutline();
        fan->FEndAngle = std::numbers::pi;
        fan->FDynamicEnabled = 1;
        // Tag values run from 0 to 100 in Change, so the factor 3.6 spreads them over 0 to 360.
        fan->FSweepExpr = "[T" + std::to_string(i % TagCount) + "]*3.6";
        fan->BuildOutline();
        Look(*fan, RGB(0, 0, 0), 1, RGB(0, 200, 0));
        FillState(*fan, other + ">50");
        return fan;
    }
    case 1: {
        auto s = Through<CPolySplinegon>({{0, 24}, {0, 0}, {24, 0}, {24, 24}}, at);
        Look(*s, RGB(128, 0, 0), 2, RGB(255, 255, 0));
        // A number variable and a text variable meet in one expression here: i = 1 gives
        // {v0}+{$s0}>50.
        FillState(*s, ref + "+" + other + ">50");
        return s;
    }
    case 2: {
        auto p = Through<CPolyLine>({{0, 0}, {8, 22}, {16, 4}, {24, 24}}, at);
        Look(*p, RGB(0, 0, 255), 3, -1);
        p->FMoveX.Ptr() = std::make_unique<MoveRecord>();
        p->FMoveX->FEnabled = 1;
        // For these shapes ref is a text variable, so the expression names a tag directly: i = 62
        // reads [T2].
        p->FMoveX->FExpression = "[T" + std::to_string(i % TagCount) + "]";
        p->FMoveX->FEndOffset = 3;
        return p;
    }
    case 3: {
        auto g = std::make_unique<CLineGrap>();
        g->FCornerA = {at.X * 16, at.Y * 16};
        g->FCornerB = {(at.X + 26) * 16, (at.Y + 26) * 16};
        g->SetCornersFromPoints(g->FCornerA, g->FCornerB);
        g->BuildRoundedOutline(true, 0, 0);
        g->FSettings->FEnabled = 1;
        g->FSettings->FValueText = ref;
        g->FSettings->FElementCount = 12;
        Look(*g, RGB(0, 0, 160), 1, -1);
        return g;
    }
    case 4: {
        auto group = std::make_unique<CGroup>();
        group->FDisplayMode = 1;
        group->FTouchAction.FData.Ptr() = nullptr;
        // The squares of 8 pixels start at 0, 9 and 18, so the last one ends at 26, inside the
        // cell. They read a number variable, a text variable and a tag in this order: {v1}, {$s1}
        // and [T6] for i = 4.
        for (int k = 0; k < 3; ++k) {
            auto p = Through<CPolygon>({{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0}}, {at.X + 9 * k, at.Y + 9 * k});
            Look(*p, RGB(0, 0, 0), 1, RGB(200, 200, 200));
            FillState(*p, Reference(i + k) + ">50");
            group->InsertMember(std::move(p), -1);
        }
        return group;
    }
    default: {
        auto p = Through<CPolygon>({{0, 0}, {24, 0}, {24, 24}, {0, 24}, {0, 0}}, at);
        Look(*p, RGB(0, 0, 0), 1, RGB(220, 220, 255));
        p->FLevel->FEnabled = 1;
        // The level reads a text variable and the fill condition the tag after it: {$s1} and [T6]
        // for i = 5.
        p->FLevel->FValueText = ref;
        FillState(*p, other + ">50");
        return p;
    }
    }
}

// Keeps the update on one thread: the context has an outside library (never called here).
class TNoIp : public IExprIpSource {
public:
    int32_t LocalIpNumber() override { return 0; }
};

// The structure points into itself: Layers holds the addresses of Root and Live, and Context may
// hold that of NoIp. A screen must stay where it was built, since a copy would still point at the
// members of the old one.
struct TPartsScreen {
    CGroup Root;
    TagValueTable Tags, Variables;
    ExprContext Context;
    TRunFlags Live{1, 1, 0};
    TScreenLayers Layers;
    TNoIp NoIp;

    explicit TPartsScreen(bool inParts) {
        Tags.Init();
        Variables.Init();
        Root.FDisplayMode = 1;
        // i counts row by row and each shape goes in behind the last, so member i of the root is
        // Shape(i). The second test relies on this to find a group at member 4.
        int i = 0;
        for (int y = 0; y + Cell <= Height; y += Cell)
            for (int x = 0; x + Cell <= Width; x += Cell, ++i)
                Root.InsertMember(Shape(i, {x, y}), -1);
        Root.FinishLoad();
        Root.RecalcGeometry();
        Root.SaveGeometry();
        // The first pass enters the names in the tables, the second binds the references to them.
        // Both need the shapes in place, and the loop over the variables below needs the names.
        Root.BindExpressions(Tags, Variables, 0, 1, 0);
        Root.BindExpressions(Tags, Variables, 0, 0, 0);
        // This pointer is the one difference between the two screens, so a differing result comes
        // from the way of updating.
        if (!inParts)
            Context.FIpSource = &NoIp;
        Layers.Root = &Root;
        Layers.Client = QSize(Width, Height);
        Layers.Background = Qt::white;
        Layers.Args.RunFlags = &Live;
        Layers.Args.UpdateRect = {0, 0, Width, Height};
        Layers.Args.Pass = PassNormal;
        // Every variable starts with the other kind's type, so that the references change it.
        for (int v = 0; v < Variables.Count(); ++v)
            Variables.At(v).FValueType = Variables.At(v).FName.starts_with("$") ? 0 : kTextValueType;
    }
    QImage Painted() {
        QImage frame(Width, Height, QImage::Format_RGB32);
        // A new QImage has undefined pixels, which would upset the comparison of two frames
        // wherever nothing is painted.
        frame.fill(Qt::white);
        PaintScreenArea(frame, frame.rect(), Layers, 1);
        return frame;
    }
};

// The same values into both screens: every tag and variable, or only a few tags.
void Change(TPartsScreen &a, TPartsScreen &b, std::mt19937 &random, bool few) {
    // One draw feeds both screens. A draw for each would advance the generator and give them
    // different values.
    std::uniform_real_distribution<double> value(0, 100);
    if (few) {
        for (int k = 0; k < 3; ++k) {
            // The draws can hit the same tag again, so one to three tags change; the variables
            // keep their values.
            const int i = static_cast<int>(random() % static_cast<unsigned>(a.Tags.Count()));
            a.Tags.At(i).FCurrentNumber = b.Tags.At(i).FCurrentNumber = value(random);
        }
        return;
    }
    for (int i = 0; i < a.Tags.Count(); ++i)
        a.Tags.At(i).FCurrentNumber = b.Tags.At(i).FCurrentNumber = value(random);
    for (int i = 0; i < a.Variables.Count(); ++i) {
        const double v = value(random);
        a.Variables.At(i).FCurrentNumber = b.Variables.At(i).FCurrentNumber = v;
        // The text holds the same value cut to a whole number: 73.9 becomes "73".
        a.Variables.At(i).FCurrentText = b.Variables.At(i).FCurrentText = std::to_string(static_cast<int>(v));
    }
}

void ExpectSameRegion(const UpdateRegion &parts, const UpdateRegion &serial, int cycle) {
    // A failed ASSERT leaves this function only, and the calling test goes on. It keeps the loop
    // below from indexing past the shorter list.
    ASSERT_EQ(parts.Count(), serial.Count()) << "cycle " << cycle;
    if (serial.Count() == 0)
        return;
    const TRect &u = parts.Union(), &v = serial.Union();
    EXPECT_TRUE(u.Left == v.Left && u.Top == v.Top && u.Right == v.Right && u.Bottom == v.Bottom) << "cycle " << cycle;
    ASSERT_EQ(parts.Rects().size(), serial.Rects().size()) << "cycle " << cycle;
    // Rectangles are compared index by index, so their order has to agree as well as their extent.
    for (size_t k = 0; k < serial.Rects().size(); ++k) {
        const TRect &r = parts.Rects()[k], &s = serial.Rects()[k];
        EXPECT_TRUE(r.Left == s.Left && r.Top == s.Top && r.Right == s.Right && r.Bottom == s.Bottom)
            << "cycle " << cycle << ", rectangle " << k;
    }
}

} // namespace

TEST(UpdateInParts, GivesTheRegionTypesAndPictureOfTheUpdateAtOnce) {
    TPartsScreen parts(true), serial(false);
    // Without this the first screen would not be updated in parts, and the test would compare two
    // updates of the same sort.
    ASSERT_TRUE(UpdatesAlone(parts.Root));
    ASSERT_EQ(parts.Variables.Count(), 2 * VariableCount);
    // The fixed seed repeats the same values in each run, so a failing cycle can be reproduced.
    std::mt19937 random(5);
    for (int cycle = 0; cycle < 8; ++cycle) {
        // True for cycles 2 and 5, so a small change meets the large capacity once and the small
        // one once.
        const bool few = cycle % 3 == 2;
        Change(parts, serial, random, few);
        // A small capacity overflows at a point of the member order; the large one does not.
        const int capacity = cycle % 2 ? 40 : 4000;
        UpdateRegion a(capacity), b(capacity);
        parts.Root.UpdateDynamics(parts.Tags, parts.Variables, parts.Context, a, cycle == 0, 0, "parts.kda");
        serial.Root.UpdateDynamics(serial.Tags, serial.Variables, serial.Context, b, cycle == 0, 0, "parts.kda");
        ExpectSameRegion(a, b, cycle);
        // After a small change an empty region is allowed: a tag going from 60 to 70 leaves a
        // condition such as [T6]>50 as it was.
        if (!few) {
            EXPECT_NE(b.Count(), 0) << "cycle " << cycle;
        }
        // Updating also writes the types of the variables, which shapes in different parts share;
        // the result must not depend on the part that got there first.
        for (int v = 0; v < serial.Variables.Count(); ++v)
            EXPECT_EQ(parts.Variables.At(v).FValueType, serial.Variables.At(v).FValueType)
                << serial.Variables.At(v).FName << ", cycle " << cycle;
        const QImage picture = parts.Painted();
        if (const std::string folder = PictureFolder("shapes-png"); cycle == 0 && !folder.empty())
            picture.save(QString::fromStdString(folder + "/update-in-parts.png"));
        EXPECT_TRUE(picture == serial.Painted()) << "cycle " << cycle;
    }
    // The references gave their variables their own kind's type.
    for (int v = 0; v < parts.Variables.Count(); ++v)
        EXPECT_EQ(parts.Variables.At(v).FValueType,
                  parts.Variables.At(v).FName.starts_with("$") ? kTextValueType : uint8_t{0});
}

TEST(UpdateInParts, TextsAndSmallScreensUpdateAtOnce) {
    TPartsScreen screen(true);
    EXPECT_TRUE(UpdatesAlone(*screen.Root.Member(0)));
    UpdateRegion region(200);
    // With a single worker there is nothing to share out, and the function is expected to decline
    // by returning false.
    const bool parts = BandWorkerCount() > 1;
    EXPECT_EQ(UpdateMembersInParts(screen.Root, screen.Tags, screen.Variables, screen.Context, region, 0, "t.kda"),
              parts);
    // A text taken in later by a member group: the screen's kept answer follows.
    auto *group = static_cast<CGroup *>(screen.Root.Member(4));
    // Confirms the static_cast above before the pointer is used: 4 % 6 is 4, the case that builds
    // a group.
    ASSERT_TRUE(typeid(*group) == typeid(CGroup));
    group->InsertMember(std::make_unique<CChar>(), -1);
    EXPECT_FALSE(UpdatesAlone(*group));
    EXPECT_FALSE(UpdatesAlone(screen.Root));
    // False whatever the number of workers: one text inside a nested group holds back the whole
    // screen.
    EXPECT_FALSE(UpdateMembersInParts(screen.Root, screen.Tags, screen.Variables, screen.Context, region, 0, "t.kda"));
    // Removing the text must bring the first answer back, so the kept answer has to follow
    // deletions as well as insertions.
    group->DeleteMemberAt(group->MemberCount() - 1);
    EXPECT_EQ(UpdateMembersInParts(screen.Root, screen.Tags, screen.Variables, screen.Context, region, 0, "t.kda"),
              parts);
    CGroup small;
    // One shape is too few to divide, although a fan alone passes UpdatesAlone.
    small.InsertMember(Shape(0, {0, 0}), -1);
    UpdateRegion none(200);
    EXPECT_FALSE(UpdateMembersInParts(small, screen.Tags, screen.Variables, screen.Context, none, 0, "t.kda"));
    // Declining leaves the region untouched.
    EXPECT_EQ(none.Count(), 0);
}
