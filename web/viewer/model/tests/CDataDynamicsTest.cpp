// The update cycle of screen objects bound to a tag table: state and condition lists pick their
// entries, move, scale and rotation give their geometry in sixteenths of a pixel, hidden objects
// are left alone, markers follow their expression, and the update region covers old and new
// bounds.
#include "ScreenFixtures.h"

#include "web/viewer/model/ConditionLists.h"
#include "web/viewer/model/ConditionSelection.h"
#include "web/viewer/model/UpdateRegion.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/expr/ExpressionCompiler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Records what the cycle asks of the subclass.
class TRecordingShape : public TTestShape {
public:
    // Keeps the force value that reaches the subclass, so a test can tell from the vector's size
    // how often the cycle got as far as the contents, and from its last element with which force.
    int UpdateContents(TagValueTable &, TagValueTable &, ExprContext &, UpdateRegion &, int force, int,
                       const std::string &) override {
        FContentsForce.push_back(force);
        return 0;
    }
    void OnDynamicsChanged() override { ++FChanges; }

    std::vector<int> FContentsForce;
    int FChanges = 0;
};

// A shape under a parent with its saved geometry, and the tables its expressions bind to.
struct TDynamicsBench {
    // The parent is computed before the shape, because a child's world block is composed from its
    // parent's. The block is saved last, once it is complete, since Cycle starts from that saved
    // copy.
    TDynamicsBench() {
        FTags.Init();
        FVariables.Init();
        FParent.RecalcGeometry();
        // 30 x 40 pixels with its origin at (10, 20) pixels.
        FShape.SetParent(1, &FParent);
        FShape.FLocal.X = 10 * 16;
        FShape.FLocal.Y = 20 * 16;
        FShape.FLocal.Corners = {TPoint{0, 0}, TPoint{480, 0}, TPoint{480, 640}, TPoint{0, 640}};
        FShape.RecalcGeometry();
        FShape.SaveGeometry();
        // As a loaded object without a state list shows.
        FShape.FDisplayMode = 1;
    }

    // Binding takes two passes that differ in the fourth argument, like the register and bind
    // passes in Compile. Expressions have to be in their records before this runs, and a test that
    // changes a limit text afterwards binds again.
    void Bind() {
        FShape.BindExpressions(FTags, FVariables, 0, 1, 0);
        FShape.BindExpressions(FTags, FVariables, 0, 0, 0);
    }

    // Find's result is used directly, so the tag must already be in the table. The tests therefore
    // bind first, which enters the tags their expressions name.
    void Set(const std::string &tag, double value) { FTags.Find(tag)->FCurrentNumber = value; }

    // One refresh as the control runs it: the saved block restored, then the cycle.
    UpdateRegion Cycle(int force = 0) {
        // The capacity is far above what one object adds. A region beyond its capacity merges
        // rectangles, and Count would then no longer tell one repainted area from two.
        UpdateRegion region(200);
        // Move, scale and rotation work on the saved block. Without this step a second cycle would
        // add its offset to the result of the first.
        FShape.RestoreGeometry();
        EXPECT_EQ(FShape.UpdateDynamics(FTags, FVariables, FContext, region, force, 0, "s.kda"), 1);
        return region;
    }

    std::unique_ptr<CompiledExpression> Compile(std::string text) {
        std::unique_ptr<CompiledExpression> compiled;
        // The same text and the same pointer go through both passes: the first enters the names in
        // the tables, the second ties the expression to them.
        CompileExpression(text, compiled, FTags, FVariables, cmRegister);
        CompileExpression(text, compiled, FTags, FVariables, cmBind);
        return compiled;
    }

    TagValueTable FTags;
    TagValueTable FVariables;
    ExprContext FContext;
    // Declared before the shape that points to it, so it is destroyed after that shape.
    TTestShape FParent;
    TRecordingShape FShape;
};

class DynamicsTest : public ::testing::Test, protected TDynamicsBench {};

// Entries are appended behind the one the list already holds. That entry, index 0, is the fallback
// when no condition is true, so the first pair given here gets index 1.
void AddStates(StateList &list, std::initializer_list<std::pair<uint8_t, const char *>> entries) {
    list.FEnabled = 1;
    for (const auto &[mode, condition] : entries) {
        StateEntry e;
        e.FMode = mode;
        e.FCondition = condition;
        list.FEntries.push_back(std::move(e));
    }
}

} // namespace

TEST_F(DynamicsTest, StateListSelectsTheFirstTrueEntry) {
    AddStates(*FShape.FStateList, {{2, "[A]"}, {3, "[B]"}});
    Bind();
    // The rows depend on their order. The selection runs 1, 2, 0, 2, so every row differs from the
    // one before and repaints once; two neighbouring rows with the same selection would break the
    // count of 1. The last row also shows that a negative value, -2, counts as true.
    struct TCase {
        double FA, FB;
        int FSelected;
        uint8_t FMode;
    } const cases[] = {
        {1, 1, 1, 2},              // both true: the first wins
        {kInvalidNumber, 1, 2, 3}, // a tag not received yet is not true
        {0, 0, 0, 1},
        {0, -2, 2, 3},
    };
    for (const TCase &c : cases) {
        Set("A", c.FA);
        Set("B", c.FB);
        const UpdateRegion region = Cycle();
        EXPECT_EQ(FShape.FSelectedState, c.FSelected) << c.FA << " " << c.FB;
        EXPECT_EQ(FShape.FDisplayMode, c.FMode);
        EXPECT_EQ(region.Count(), 1) << "the unmoved object's area is repainted";
    }
    // Nothing changed: nothing to repaint.
    EXPECT_EQ(Cycle().Count(), 0);
    // Four rows changed the selection, and the extra cycle after them did not notify the subclass
    // again.
    EXPECT_EQ(FShape.FChanges, 4);
}

TEST(Dynamics, ModesFourAndFiveCountEveryChangeOfTheEntry) {
    for (const uint8_t mode : {4, 5}) {
        TDynamicsBench d;
        // Both entries carry the same mode, so the display mode stays put when the selection goes
        // from 1 to 2. The repaint expected below can come only from the changed entry index.
        AddStates(*d.FShape.FStateList, {{mode, "[A]"}, {mode, "[B]"}});
        d.Bind();
        d.Set("A", 1);
        d.Set("B", 0);
        d.Cycle();
        ASSERT_EQ(d.FShape.FDisplayMode, mode);
        d.Set("A", 0);
        d.Set("B", 1);
        EXPECT_EQ(d.Cycle().Count(), 1) << +mode;
        EXPECT_EQ(d.FShape.FSelectedState, 2);
    }
}

TEST_F(DynamicsTest, AHiddenObjectWithAnUnchangedStateEvaluatesNothingElse) {
    FShape.FStateList->FEnabled = 1;
    // With no further entries the fallback is selected, and its mode 0 hides the object.
    FShape.FStateList->FEntries[0].FMode = 0;
    FShape.FMoveX->FEnabled = 1;
    FShape.FMoveX->FExpression = "[X]";
    Bind();
    Set("X", 30);
    Cycle(); // the first cycle hides the object
    ASSERT_EQ(FShape.FDisplayMode, 0);
    Set("X", 40);
    const UpdateRegion region = Cycle();
    // The first cycle still ran in full, because the selection went from its unset value to 0. The
    // second finds the object hidden and its state unchanged and stops before the move record, so
    // the input stays 30 although the tag holds 40. The contents were likewise updated just once.
    EXPECT_EQ(FShape.FMoveX->FCurrentInput, 30);
    EXPECT_EQ(region.Count(), 0);
    EXPECT_EQ(FShape.FContentsForce.size(), 1u);
    // The rectangle covers the object's place at (10, 20), so the miss is due to the hidden mode
    // alone.
    EXPECT_FALSE(FShape.HitTestRect({0, 0, 100, 100}, HitCheckMode));
}

TEST_F(DynamicsTest, MoveOffsetsFollowTheInputRange) {
    MoveRecord &m = *FShape.FMoveX;
    m.FEnabled = 1;
    m.FExpression = "[X]";
    m.FStartOffset = 5;
    m.FEndOffset = 105;
    m.FMaximumText = "50";
    Bind();
    // The input range 0 to 50 maps linearly to offsets 5 to 105 pixels. For 25 this is 5 + 100 *
    // 25 / 50 = 55, which puts the origin at (10 + 55) * 16 = 1040. Inputs of 80 and -5 are held
    // to the ends of the range and give 105 and 5.
    struct TCase {
        double FValue;
        int FOriginX; // sixteenths
    } const cases[] = {{25, (10 + 55) * 16}, {80, (10 + 105) * 16}, {-5, (10 + 5) * 16}, {50, (10 + 105) * 16}};
    for (const TCase &c : cases) {
        Set("X", c.FValue);
        // A copy, as the cycle overwrites the bounds. From the second row on it holds the place
        // the previous row moved the object to.
        const TRect before = FShape.FBounds;
        const UpdateRegion region = Cycle();
        EXPECT_EQ(FShape.FLocal.X, c.FOriginX) << c.FValue;
        EXPECT_EQ(FShape.FLocal.Y, 20 * 16);
        EXPECT_EQ(FShape.FMoveBase, FShape.FLocal);
        // Old and new areas are both repainted.
        const TRect &u = region.Union();
        EXPECT_EQ(u.Left, std::min(before.Left, FShape.FBounds.Left));
        EXPECT_EQ(u.Right, std::max(before.Right, FShape.FBounds.Right));
        EXPECT_EQ(u.Top, before.Top);
        EXPECT_EQ(u.Bottom, before.Bottom);
    }
    // The restored block is moved again, never twice.
    Cycle(1);
    // The input is still 50. Had the offset been added to the moved block, the origin would be at
    // 10 + 105 + 105 = 220 pixels instead of 115.
    EXPECT_EQ(FShape.FLocal.X, (10 + 105) * 16);
    EXPECT_EQ(FShape.FContentsForce.back(), 1);
}

TEST_F(DynamicsTest, MoveLimitsMayBeExpressions) {
    MoveRecord &m = *FShape.FMoveY;
    m.FEnabled = 1;
    m.FExpression = "[Y]";
    m.FEndOffset = 100;
    m.FMaximumText = "[Top]";
    Bind();
    Set("Top", 200);
    Set("Y", 100);
    Cycle();
    // The numeric limit is refreshed from its expression during the cycle. With 100 in a range of
    // 0 to 200 the offset is half of 100 pixels.
    EXPECT_EQ(m.FMaximum, 200);
    EXPECT_EQ(FShape.FLocal.Y, (20 + 50) * 16);
    // A changed limit moves the object even when the value stays.
    Set("Top", 100);
    Cycle();
    EXPECT_EQ(FShape.FLocal.Y, (20 + 100) * 16);
}

TEST(Dynamics, ForcedMoveLimitsCountWithoutAValue) {
    // A value that gives no number, and one unchanged limit: a change only when forced, and the
    // offset is then that of 0.
    for (const bool minimum : {true, false}) {
        // The loop variable names the limit that keeps its text; the other one is cleared below. A
        // new bench for each pass keeps the first cycle free of earlier values.
        TDynamicsBench d;
        MoveRecord &m = *d.FShape.FMoveY;
        m.FEnabled = 1;
        m.FExpression = "\"text\"";
        m.FStartOffset = 10;
        m.FEndOffset = 100;
        (minimum ? m.FMaximumText : m.FMinimumText).clear();
        d.Bind();
        EXPECT_EQ(d.Cycle(0).Count(), 0) << minimum;
        EXPECT_EQ(d.Cycle(1).Count(), 2) << "the old and the new place";
        // The start offset of 10 belongs to input 0, so the object ends at 30 pixels, or 480
        // sixteenths.
        EXPECT_EQ(d.FShape.FLocal.Y, (20 + 10) * 16);
    }
}

TEST_F(DynamicsTest, ScaleKeepsTheCentreOfTheBounds) {
    ScaleRecord &s = *FShape.FScaleX;
    s.FEnabled = 1;
    s.FExpression = "[S]";
    // Scales are stored in thousandths: 50 on the input range 0 to 100 gives 2000, a factor of
    // 2.0.
    s.FMinimumScale = 1000;
    s.FMaximumScale = 3000;
    Bind();
    Set("S", 50);
    Cycle();
    EXPECT_DOUBLE_EQ(FShape.FLocal.A, 2.0);
    EXPECT_EQ(Cycle(0).Count(), 0) << "the same value changes nothing";
    EXPECT_EQ(Cycle(1).Count(), 1) << "unless forced";
    EXPECT_DOUBLE_EQ(FShape.FLocal.D, 1.0);
    EXPECT_DOUBLE_EQ(FShape.FCurrentScaleX, 2.0);
    // The bounds' centre (25, 40) pixels, 240 sixteenths right of the origin, stays in place.
    EXPECT_EQ(FShape.FLocal.X, 160 - 240);
    // The world origin is rounded by adding 0.5, so -80 lands on -79.
    EXPECT_EQ(FShape.FWorld.Corners[0].X, -79);
    // The right corner is the rounded world origin plus the scaled width: -79 + 2 * 480 = 881.
    EXPECT_EQ(FShape.FWorld.Corners[1].X, 881);
    EXPECT_EQ(FShape.FWorld.Corners[2].Y, 960);

    Set("S", 500); // clamped to the maximum input
    Cycle();
    EXPECT_DOUBLE_EQ(FShape.FLocal.A, 3.0);

    s.FMinimumText = s.FMaximumText = "10"; // an empty input range gives factor 1
    // The limits are compiled texts, so the new ones take effect after another bind.
    Bind();
    Set("S", 7);
    Cycle();
    EXPECT_DOUBLE_EQ(FShape.FLocal.A, 1.0);
    // Factor 1 needs no shift to hold the centre, so the origin is back at its saved 10 pixels.
    EXPECT_EQ(FShape.FLocal.X, 160);
}

TEST_F(DynamicsTest, RotationTurnsAboutTheCentre) {
    RotationRecord &r = *FShape.FRotation;
    r.FEnabled = 1;
    r.FExpression = "[R]";
    r.FEndAngle = 90;
    Bind();
    Set("R", 50);
    Cycle();
    EXPECT_DOUBLE_EQ(FShape.FCurrentRotation, 45);
    // The sine and cosine of 45 degrees. A positive angle puts the negative sine in B and the
    // positive one in C.
    const double h = std::sqrt(0.5);
    EXPECT_NEAR(FShape.FLocal.A, h, 1e-12);
    EXPECT_NEAR(FShape.FLocal.B, -h, 1e-12);
    EXPECT_NEAR(FShape.FLocal.C, h, 1e-12);
    EXPECT_NEAR(FShape.FLocal.D, h, 1e-12);
    TPoint centre;
    ASSERT_TRUE(FShape.GetRotationCentre(centre));
    EXPECT_EQ(centre.X, 25 * 16);
    EXPECT_EQ(centre.Y, 40 * 16);
    const auto &w = FShape.FWorld.Corners;
    // The midpoint of two opposite corners is the centre of the turned figure. The tolerance
    // allows for world corners being rounded to whole sixteenths.
    EXPECT_NEAR((w[0].X + w[2].X) / 2.0, 400, 1.5);
    EXPECT_NEAR((w[0].Y + w[2].Y) / 2.0, 640, 1.5);
    EXPECT_EQ(r.FClampedInput, 50);
}

TEST(Dynamics, RotationAnglesPerDirectionAndTurns) {
    // Direction 0 sweeps upwards from start to end, direction 1 downwards. From 0 to 90 downwards
    // is a sweep of -270. From 270 to 90 upwards is 180, so half of it reaches 360, which is
    // reported as 0. One extra turn adds 360 degrees, a quarter of which is 90. Equal angles
    // without extra turns give no sweep in either direction.
    struct TCase {
        int16_t FStart, FEnd;
        uint8_t FDirection, FTurns;
        double FValue, FAngle;
    } const cases[] = {
        {0, 90, 0, 0, 50, 45},  {90, 0, 1, 0, 50, 45}, {0, 90, 1, 0, 100, -270},
        {270, 90, 0, 0, 50, 0}, {0, 0, 0, 1, 25, 90},  {10, 10, 1, 0, 100, 10},
    };
    for (const TCase &c : cases) {
        TTestShape parent, shape;
        parent.RecalcGeometry();
        shape.SetParent(1, &parent);
        shape.FLocal.Corners = {TPoint{0, 0}, TPoint{160, 0}, TPoint{160, 160}, TPoint{0, 160}};
        shape.RecalcGeometry();
        RotationRecord &r = *shape.FRotation;
        r.FEnabled = 1;
        r.FStartAngle = c.FStart;
        r.FEndAngle = c.FEnd;
        r.FDirection = c.FDirection;
        r.FExtraTurns = c.FTurns;
        shape.ApplyRotation(c.FValue, true);
        EXPECT_DOUBLE_EQ(shape.FCurrentRotation, c.FAngle) << c.FStart << "->" << c.FEnd << " dir " << +c.FDirection;
        // An empty input range turns to 0 degrees, not to the start angle.
        r.FMinimum = r.FMaximum = 10;
        shape.ApplyRotation(c.FValue, true);
        EXPECT_EQ(shape.FCurrentRotation, 0);
    }
}

TEST_F(DynamicsTest, UnchangedAxesKeepTheirCurrentValues) {
    FShape.FScaleY->FEnabled = 1;
    FShape.FScaleY->FExpression = "[S]";
    FShape.FScaleY->FMaximumScale = 2000;
    FShape.FMoveX->FEnabled = 1;
    FShape.FMoveX->FExpression = "[X]";
    FShape.FMoveX->FEndOffset = 100;
    Bind();
    Set("S", 100);
    Set("X", 10);
    Cycle();
    const GeometryBlock first = FShape.FLocal;
    // Only the move input changes, but restoring the block has also removed the scale. An axis
    // whose input stays the same must therefore be applied again with its current value.
    Set("X", 20);
    Cycle();
    EXPECT_DOUBLE_EQ(FShape.FLocal.D, 2.0) << "the scale is applied again to the restored block";
    EXPECT_EQ(FShape.FLocal.X, first.X + 10 * 16);
    // Doubling the height about the centre shifts the origin up by 320 sixteenths, and that shift
    // has to be the same in both cycles.
    EXPECT_EQ(FShape.FLocal.Y, first.Y);
}

TEST_F(DynamicsTest, MarkerFollowsItsExpression) {
    FShape.FMarker->FEnabled = 1;
    FShape.FMarker->FExpression = "[M]";
    Bind();
    Set("M", 3);
    EXPECT_EQ(Cycle().Count(), 1);
    EXPECT_EQ(FShape.FMarkerState, 1);
    EXPECT_EQ(Cycle().Count(), 0);
    Set("M", 0);
    Cycle();
    EXPECT_EQ(FShape.FMarkerState, 0);
    Set("M", kInvalidNumber); // counts as not 0
    Cycle();
    EXPECT_EQ(FShape.FMarkerState, 1);
    // The marker has to fall back to 0 first; otherwise the state of 1 left by the invalid number
    // would hide a failure to react to -2.
    Set("M", 0);
    Cycle();
    Set("M", -2);
    Cycle();
    EXPECT_EQ(FShape.FMarkerState, 1) << "a negative value is not 0 either";
    // The state went 1, 0, 1, 0, 1. The one cycle with an unchanged value added nothing.
    EXPECT_EQ(FShape.FChanges, 5);
}

TEST_F(DynamicsTest, ColourValueAndTextListsPickTheirEntries) {
    FTags.Register("Level")->FCurrentNumber = 70;
    const TEvalScope scope{FTags, FVariables, FContext, "s.kda"};

    // With the level at 70 the conditions at index 2 and 3 both hold, and the lower index wins.
    // The entry at index 0 has no condition and is the result when nothing matches.
    LineColourList lines;
    lines.AddEntry();
    lines.AddEntry().FCondition = "[Level] > 80";
    lines.AddEntry().FCondition = "[Level] > 50";
    lines.AddEntry().FCondition = "[Level] > 10";
    for (LineColourEntry &e : lines.FEntries)
        e.FCompiled.Ptr() = Compile(e.FCondition);
    EXPECT_EQ(SelectByConditions(lines.FEntries, scope), 2);

    ValueList values;
    values.FEntries.resize(3);
    values.FEntries[1].FCompiled.Ptr() = Compile("[Missing]");
    values.FEntries[2].FCompiled.Ptr() = Compile("\"text\"");
    EXPECT_EQ(SelectByConditions(values.FEntries, scope), 0) << "invalid and text results select nothing";

    // Here a text result selects by not being empty, so the entry giving an empty text is passed
    // over and index 2 is taken. Once that entry has no compiled expression, the search stops
    // there with 0 and does not reach index 2.
    TextList texts;
    texts.FEntries.resize(4);
    texts.FEntries[1].FCompiled.Ptr() = Compile("\"\"");
    texts.FEntries[2].FCompiled.Ptr() = Compile("\"on\"");
    EXPECT_EQ(SelectTextByConditions(texts.FEntries, scope), 2);
    texts.FEntries[1].FCompiled.reset(); // a failed evaluation ends the search
    EXPECT_EQ(SelectTextByConditions(texts.FEntries, scope), 0);
}
