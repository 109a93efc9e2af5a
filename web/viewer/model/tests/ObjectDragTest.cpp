// Dragging screen objects into tag values, driven headless through a recording control: moves
// along either axis and in reverse, turning past the 180-degree line, the confirmation, and the
// clean-up of a drag whose capture was lost.
#include "ScreenFixtures.h"

#include "platform/system/MessageBox.h"
#include "web/viewer/model/ObjectDrag.h"
#include "web/viewer/model/expr/ExpressionCompiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Stands in for the control. Root, hot object and scroll origin are plain fields that a test sets
// before BeginDrag, and the callbacks only store a flag, a count or a copy, so the checks can read
// back what the drag asked for.
class TRecordingHost : public TDragHost {
public:
    CData *RootGroup() override { return Root; }
    CData *HotObject() override { return Hot; }
    TPoint ScrollOrigin() override { return Scroll; }
    void SetMouseCapture(bool on) override { Captured = on; }
    void SetWriteInProgress(bool on) override { Writing = on; }
    void ClearPendingClickObjects() override { ++PendingCleared; }
    void UpdateFromValues() override { ++Updates; }
    void RunActions(const std::vector<TDragWrite> &writes, const std::string &user,
                    const std::string &comment) override {
        // Copies the text behind the pointer, so Written can still be read once the drag's write
        // list is gone.
        for (const TDragWrite &w : writes)
            Written.push_back(*w.TargetText);
        // The slash joins both arguments in one field: "op" and "why" read back as "op/why", and
        // an empty comment leaves the slash at the end.
        User = user + "/" + comment;
    }
    void RefreshFromValues() override { ++Refreshes; }

    CData *Root = nullptr;
    CData *Hot = nullptr;
    TPoint Scroll{};
    bool Captured = false, Writing = false;
    int PendingCleared = 0, Updates = 0, Refreshes = 0;
    std::vector<std::string> Written;
    std::string User;
};

class ObjectDrag : public ::testing::Test {
protected:
    // The geometry is computed after the corners and offsets are set, because it is derived from
    // them, and saved only then. Root and hot object go to the host last, pointing at members of
    // this fixture.
    ObjectDrag() : FDrag(FHost) {
        FTags.Init();
        FVariables.Init();
        FObject.SetParent(1, &FRoot);
        FObject.SetCornersFromPoints({0, 0}, {320, 320});
        FObject.FLocal.X = 1600;
        FObject.FLocal.Y = 1600;
        FObject.RecalcGeometry();
        FObject.SaveGeometry();
        FHost.Root = &FRoot;
        FHost.Hot = &FObject;
    }

    // The action of the kind; confirm asks before writing.
    void Action(int kind, bool confirm = false) {
        // A new record for each call, so confirmation texts and options of an earlier round do not
        // leak into the next one.
        FObject.FTouchAction.FData.Ptr() = std::make_unique<ActionData>();
        FObject.FTouchAction.FData->FEnabled = 1;
        FObject.FTouchAction.FData->FKind = static_cast<uint8_t>(kind);
        FObject.FTouchAction.FData->FOptions[0] = confirm ? 1 : 0;
    }
    // Puts a fresh enabled record in place and compiles its expression twice into the same
    // compiled value: cmRegister first, then cmBind. Tests look a tag up by name only after this
    // call, since the tables get the names of the expression here.
    template <class R> R &Bind(TDeepPtr<R> &record, const std::string &expression, double lo, double hi) {
        record.Ptr() = std::make_unique<R>();
        record->FEnabled = 1;
        record->FExpression = expression;
        record->FMinimum = lo;
        record->FMaximum = hi;
        CompileExpression(record->FExpression, record->FCompiledValue.Ptr(), FTags, FVariables, cmRegister);
        CompileExpression(record->FExpression, record->FCompiledValue.Ptr(), FTags, FVariables, cmBind);
        return *record;
    }
    // The offsets from and to belong to the values lo and hi, so 0..160 for 0..100 makes 80 pixels
    // worth 50. The last argument is the input the object stands at when the drag begins; tests
    // give the tag the same number.
    MoveRecord &Move(TDeepPtr<MoveRecord> &record, const std::string &expression, double lo, double hi, int from,
                     int to, double value) {
        MoveRecord &m = Bind(record, expression, lo, hi);
        m.FStartOffset = from;
        m.FEndOffset = to;
        m.FCurrentInput = value;
        return m;
    }
    // Call it after Bind or Move, when the name is in the table. Both numbers start equal, so a
    // test can tell them apart afterwards: a drag moves FSecondNumber and leaves FCurrentNumber as
    // it was.
    TagValueEntry &Tag(const std::string &name, double value) {
        TagValueEntry *e = FTags.Find(name);
        EXPECT_NE(e, nullptr) << name;
        e->FSecondNumber = e->FCurrentNumber = value;
        return *e;
    }

    TTestShape FRoot, FObject;
    TagValueTable FTags, FVariables;
    // Declared before FDrag, which is built on it: members are constructed in this order and
    // destroyed in reverse, so the host outlives the drag.
    TRecordingHost FHost;
    TObjectDrag FDrag;
};

} // namespace

// Kind 7 follows x and kind 8 follows y. The expected value is Start + pixels / (To - From) * (Hi
// - Lo), kept within Lo..Hi. The vertical case gives 2 + 50 / 100 * 10 = 7, 400 pixels of 160 stop
// at 100, and with To at -160 a move of -80 counts upwards to 50.
TEST_F(ObjectDrag, MovesBecomeValuesAlongTheAxis) {
    struct TCase {
        const char *Name;
        int Kind;
        double Lo, Hi;
        int From, To;
        double Start;
        int Dx, Dy;
        double Expected;
    };
    const TCase cases[] = {
        {"half way", 7, 0, 100, 0, 160, 0, 80, 0, 50},
        {"past the end", 7, 0, 100, 0, 160, 0, 400, 0, 100},
        {"before the start", 7, 0, 100, 0, 160, 0, -30, 0, 0},
        {"offset range", 7, 20, 120, 0, 160, 20, 80, 0, 70},
        {"end left of the start", 7, 0, 100, 0, -160, 0, -80, 0, 50},
        {"vertical", 8, 0, 10, 0, 100, 2, 0, 50, 7},
        {"vertical ignores x", 8, 0, 10, 0, 100, 2, 500, 0, 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Action(c.Kind);
        auto &record = c.Kind == 7 ? FObject.FMoveX : FObject.FMoveY;
        Move(record, "[Level]", c.Lo, c.Hi, c.From, c.To, c.Start);
        TagValueEntry &tag = Tag("Level", c.Start);
        // The cases share the tag "Level", so the mark left by the case before is cleared; the 1
        // checked below then comes from this DragStep.
        tag.FFlag = 0;
        // Pressing away from the origin shows that distances count from the press point and not
        // from 0.
        FDrag.BeginDrag(20, 20);
        EXPECT_TRUE(FHost.Captured);
        EXPECT_TRUE(FHost.Writing);
        FDrag.DragStep(20 + c.Dx, 20 + c.Dy);
        EXPECT_NEAR(tag.FSecondNumber, c.Expected, 1e-9);
        EXPECT_EQ(tag.FFlag, 1) << "marked changed";
        EXPECT_EQ(tag.FCurrentNumber, c.Start) << "the current value waits for the server";
        // Drops both records, so the vertical cases do not run with a horizontal record left over.
        // No EndDrag comes between the cases; the next BeginDrag starts afresh on the same FDrag.
        FObject.FMoveX.Ptr() = nullptr;
        FObject.FMoveY.Ptr() = nullptr;
    }
    EXPECT_GT(FHost.Updates, 0);
}

// Kind 6 moves along both axes at once, each with its own scale: 50 pixels are 50 of 100 on x but
// only 25 on y, whose range spans 200 pixels. The scroll origin is the same at press and step, so
// it must cancel out of the distance.
TEST_F(ObjectDrag, ScrollOriginAndBothAxes) {
    Action(6);
    Move(FObject.FMoveX, "[X]", 0, 100, 0, 100, 0);
    Move(FObject.FMoveY, "{y}", 0, 100, 0, 200, 0);
    Tag("X", 0);
    FVariables.Find("y")->FSecondNumber = 0;
    // A type other than 0, so the 0 checked after BeginDrag is the drag's own doing.
    FVariables.Find("y")->FValueType = 5;
    FHost.Scroll = {300, 300};
    FDrag.BeginDrag(0, 0);
    EXPECT_EQ(FVariables.Find("y")->FValueType, 0) << "a local tag is made numeric";
    EXPECT_EQ(FDrag.DragWriteObject(), nullptr) << "local tags need no clean-up on the vertical axis";
    FDrag.DragStep(50, 50);
    EXPECT_DOUBLE_EQ(FTags.Find("X")->FSecondNumber, 50);
    EXPECT_DOUBLE_EQ(FVariables.Find("y")->FSecondNumber, 25);
}

// Equal start and end angles with one extra turn spread 0..360 over a full circle, so one degree
// is worth one unit. The pointer goes from the right of the centre to below it, then to the left
// and just above the centre line.
TEST_F(ObjectDrag, TurningPastTheHalfTurnKeepsCounting) {
    Action(9);
    RotationRecord &r = Bind(FObject.FRotation, "[Angle]", 0, 360);
    r.FStartAngle = 0;
    r.FEndAngle = 0;
    r.FExtraTurns = 1;
    r.FLastInput = 0;
    Tag("Angle", 0);
    const TRect &b = FObject.FBounds;
    const int cx = (b.Left + b.Right) / 2, cy = (b.Top + b.Bottom) / 2;
    FDrag.BeginDrag(cx + 50, cy);
    FDrag.DragStep(cx, cy + 50);
    EXPECT_NEAR(FTags.Find("Angle")->FSecondNumber, 90, 1e-9);
    // One pixel below the centre line on the left is about 178.9 degrees, the last stop before
    // atan2 changes its sign.
    FDrag.DragStep(cx - 50, cy + 1);
    const double before = FTags.Find("Angle")->FSecondNumber;
    // Here atan2 alone would answer about -168.7. Counted on from the step before, the angle is
    // about 191.3, which is the 180 + 11.3 expected below.
    FDrag.DragStep(cx - 50, cy - 10);
    const double after = FTags.Find("Angle")->FSecondNumber;
    EXPECT_GT(after, before);
    EXPECT_NEAR(after, 180 + std::atan2(10, 50) * 180 / 3.14159265358979, 1e-6);
}

TEST_F(ObjectDrag, TurnsPerDirectionAndAcrossTheZeroLine) {
    struct TCase {
        const char *Name;
        uint8_t Direction;
        int16_t Start, End;
        int PressDy, StepDy; // pixels off the centre line, 50 pixels right of the centre
        double Expected;
    };
    const TCase cases[] = {
        {"a small turn across 0 degrees is no half turn", 0, 0, 90, 4, -4, 0},
        {"and back the other way", 0, 0, 90, -4, 4, 2 * std::atan2(4, 50) * 180 / std::numbers::pi / 90 * 100},
        {"clockwise from 90 down to 0", 1, 90, 0, 0, -50, 50},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Action(9);
        RotationRecord &r = Bind(FObject.FRotation, "[Angle]", 0, 100);
        r.FDirection = c.Direction;
        r.FStartAngle = c.Start;
        r.FEndAngle = c.End;
        r.FLastInput = 0;
        Tag("Angle", 0);
        const TRect &b = FObject.FBounds;
        const int cx = (b.Left + b.Right) / 2, cy = (b.Top + b.Bottom) / 2;
        FDrag.BeginDrag(cx + 50, cy + c.PressDy);
        FDrag.DragStep(cx + 50, cy + c.StepDy);
        EXPECT_NEAR(FTags.Find("Angle")->FSecondNumber, c.Expected, 1e-9);
    }
}

TEST_F(ObjectDrag, ConfirmationDecidesTheWrite) {
    // Cancel goes first, so the checks after the loop see the list and the user left by the OK
    // round.
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        ClearRecordedMessages();
        FHost.Written.clear();
        Action(7, true);
        Move(FObject.FMoveX, "[Level]", 0, 100, 0, 160, 0);
        Tag("Level", 0);
        FDrag.BeginDrag(0, 0);
        FDrag.DragStep(80, 0);
        // Queued before EndDrag, because the box is opened and answered inside that call.
        PushMessageBoxAnswer(answer);
        FDrag.EndDrag("op", "why");
        const auto messages = RecordedMessages();
        ASSERT_EQ(messages.size(), 1u);
        // The fresh action has no texts of its own, so message and caption both show the default.
        EXPECT_EQ(messages[0].Text, "Write ?");
        EXPECT_EQ(messages[0].Caption, "Write ?");
        EXPECT_EQ(FHost.Written.size(), answer == IDOK ? 1u : 0u);
        EXPECT_FALSE(FHost.Captured);
        EXPECT_EQ(FDrag.DragWriteObject(), nullptr);
    }
    EXPECT_EQ(FHost.Written, (std::vector<std::string>{"[Level]"}));
    EXPECT_EQ(FHost.User, "op/why");
    // The texts the click evaluated into the action, with their line breaks.
    ClearRecordedMessages();
    // The literal holds a backslash followed by an n, two characters, which must reach the box as
    // CR LF. EndDrag is called again without a new BeginDrag.
    FObject.FTouchAction.FData->FConfirmMessage = "Open\\nvalve?";
    FObject.FTouchAction.FData->FConfirmCaption = "Valve";
    PushMessageBoxAnswer(IDOK);
    FDrag.EndDrag("op", "");
    EXPECT_EQ(RecordedMessages().at(0).Text, "Open\r\nvalve?");
    EXPECT_EQ(RecordedMessages().at(0).Caption, "Valve");
    // The extra-values byte is no confirm flag: with option 0 clear nothing is asked.
    ClearRecordedMessages();
    FObject.FTouchAction.FData->FOptions[0] = 0;
    FObject.FTouchAction.FData->FUsesExtraValues = 1;
    FDrag.EndDrag("op", "");
    EXPECT_TRUE(RecordedMessages().empty());
}

// For a local tag under rotation BeginDrag notes the object as one to clean up. CancelDrag takes
// that object, puts the tag back to 40, ends the write state, refreshes once and forgets the
// object.
TEST_F(ObjectDrag, LostCaptureGivesALocalRotationItsStartValue) {
    Action(9);
    RotationRecord &r = Bind(FObject.FRotation, "{turn}", 0, 100);
    r.FEndAngle = 270;
    r.FLastInput = 40;
    TagValueEntry *turn = FVariables.Find("turn");
    turn->FSecondNumber = 40;
    FDrag.BeginDrag(100, 100);
    ASSERT_EQ(FDrag.DragWriteObject(), &FObject);
    FDrag.DragStep(10, 140);
    EXPECT_NE(turn->FSecondNumber, 40);
    FDrag.CancelDrag(FDrag.DragWriteObject());
    EXPECT_EQ(turn->FSecondNumber, 40);
    EXPECT_FALSE(FHost.Writing);
    EXPECT_EQ(FHost.Refreshes, 1);
    EXPECT_EQ(FDrag.DragWriteObject(), nullptr);
}

TEST_F(ObjectDrag, ServerTagWithoutValueOrOfTextNeedsNoCleanUp) {
    Action(7);
    Move(FObject.FMoveX, "[Name]", 0, 100, 0, 160, 0);
    // Set after Move, because the entry exists only once the expression is bound.
    FTags.Find("Name")->FValueType = kTextValueType;
    FDrag.BeginDrag(0, 0);
    EXPECT_EQ(FDrag.DragWriteObject(), nullptr);
    FDrag.DragStep(80, 0);
    EXPECT_EQ(FTags.Find("Name")->FSecondNumber, kInvalidNumber) << "a text tag gets no number";
    // The second half binds a tag and gives it no value: there is nothing to clean up, and the
    // drag counts from 0.
    Action(8);
    Move(FObject.FMoveY, "[Unset]", 0, 100, 0, 160, 0);
    FDrag.BeginDrag(0, 0);
    EXPECT_EQ(FDrag.DragWriteObject(), nullptr);
    EXPECT_EQ(FDrag.State().FStartValueY, 0);
}
