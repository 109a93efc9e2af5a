// Binding screen objects to the tag and variable tables: the registering and binding passes,
// renames of a parameter load, target lists with comment companions, the collected texts, and
// the renaming of tags and variables in an object's expressions.
#include "ScreenFixtures.h"

#include "web/viewer/model/CommentCompanion.h"
#include "web/viewer/model/expr/ExprEvaluator.h"

#include <gtest/gtest.h>

namespace {

// Gives each test its own initialised tables and context, so names registered by one test cannot
// show up in the lists of another.
class BindingTest : public ::testing::Test {
protected:
    BindingTest() {
        FTags.Init();
        FVariables.Init();
    }

    // The two passes of a screen load: names registered, then references bound.
    void Bind(CData &object, int force = 0) {
        // The fourth argument tells the passes apart: 1 registers names, 0 binds. With force 0 the
        // disabled records are passed over.
        object.BindExpressions(FTags, FVariables, force, 1, 0);
        object.BindExpressions(FTags, FVariables, force, 0, 0);
    }

    // Lists the names in table order. The expected lists in the tests are sorted by name and not
    // by registration: "Alarm" comes before "MoveX" although the move record is set up first.
    std::vector<std::string> Names(const TagValueTable &table) const {
        std::vector<std::string> names;
        for (int32_t i = 0; i < table.Count(); ++i)
            names.push_back(table.At(i).FName);
        return names;
    }

    double Value(const CompiledSlot &slot) {
        std::string text;
        double number = -1;
        // EXPECT is used because the ASSERT macros cannot return from a function with a result.
        // The -1 above is what the caller sees if the evaluation writes no number.
        EXPECT_EQ(EvaluateExpression(text, number, slot.get(), FTags, FVariables, FContext, "s.kda"),
                  kExprResultNumber);
        return number;
    }

    TagValueTable FTags;
    TagValueTable FVariables;
    ExprContext FContext;
};

// An enabled record with the value expression.
template <class R> void Enable(TDeepPtr<R> &record, const std::string &expression) {
    record->FEnabled = 1;
    record->FExpression = expression;
}

using Strings = std::vector<std::string>;

} // namespace

TEST_F(BindingTest, RegisteringThenBindingReachesEveryEnabledRecord) {
    CData o;
    Enable(o.FMoveX, "[MoveX] + {speed}");
    o.FMoveX->FMaximumText = "[Max]";
    Enable(o.FRotation, "[Angle]");
    // The record has an expression but is not enabled, so its name must be absent until the forced
    // binding at the end.
    o.FScaleY->FExpression = "[NotEnabled]";
    o.FStateList->FEnabled = 1;
    o.FStateList->FEntries.resize(3);
    o.FStateList->FEntries[1].FCondition = "[Alarm.3]";
    o.FStateList->FEntries[2].FCondition = "{$mode} = \"run\"";
    Enable(o.FMarker, "[Mark]");
    o.FTouchAction.FData->FEnabled = 1;
    o.FTouchAction.FData->FKind = 4;
    o.FTouchAction.FData->FTarget = "[Set]";
    o.FTouchAction.FData->FMaximumText = "[SetMax]";
    o.FTouchAction.FData->FEnableCondition = "{allowed}";
    Bind(o);

    EXPECT_EQ(Names(FTags), (Strings{"Alarm", "Angle", "Mark", "Max", "MoveX", "Set", "SetMax"}));
    EXPECT_EQ(Names(FVariables), (Strings{"$mode", "allowed", "speed"}));
    FTags.Find("MoveX")->FCurrentNumber = 40;
    FVariables.Find("speed")->FCurrentNumber = 2;
    // 40 from the tag plus 2 from the variable: the compiled expression reads the table entries at
    // evaluation, since both values are set after the binding.
    EXPECT_EQ(Value(o.FMoveX->FCompiledValue), 42);
    EXPECT_FALSE(o.FScaleY->FCompiledValue);
    // "[Alarm.3]" registers the tag "Alarm" alone; the 3 goes into the token as a bit shift.
    const ExprToken &bit = o.FStateList->FEntries[1].FCompiled->FTokens.front();
    EXPECT_EQ(bit.FEntry, FTags.Find("Alarm"));
    EXPECT_EQ(bit.FBitShift, 3);
    EXPECT_TRUE(o.FTouchAction.FData->FCompiledTarget && o.FTouchAction.FData->FCompiledMaximum &&
                o.FTouchAction.FData->FCompiledEnable && o.FMarker->FCompiled);

    // Force compiles the disabled record too.
    Bind(o, 1);
    ASSERT_TRUE(o.FScaleY->FCompiledValue);
    EXPECT_NE(FTags.Find("NotEnabled"), nullptr);
}

TEST_F(BindingTest, LoadParametersRenameEveryExpressionOfTheScreen) {
    LoadParameterSet parameters;
    ParseLoadParameters("Area1=Area2", parameters.FPairs, parameters.FPrecision);
    // The set is a local variable and only its address is handed over, so the previous pointer is
    // put back before the test ends.
    LoadParameterSet *const previous = SetCurrentLoadParameters(&parameters);
    CData o;
    Enable(o.FMoveY, "[Area1.Level] * 2");
    o.FStateList->FEnabled = 1;
    o.FStateList->FEntries.resize(2);
    o.FStateList->FEntries[1].FCondition = "[Area10] > 5";
    o.FTouchAction.FData->FEnabled = 1;
    o.FTouchAction.FData->FKind = 1;
    o.FTouchAction.FData->FTarget = "%[Area1.A];[Area1.B]";
    o.BindExpressions(FTags, FVariables, 0, 1, 0);
    // Taking the parameters away before the second pass shows that the first pass has done the
    // renaming and written it into the texts.
    SetCurrentLoadParameters(previous);
    o.BindExpressions(FTags, FVariables, 0, 0, 0);

    EXPECT_EQ(o.FMoveY->FExpression, "[Area2.Level] * 2");
    // The old text is replaced wherever it occurs, not just as a whole name, so Area10 becomes
    // Area20.
    EXPECT_EQ(o.FStateList->FEntries[1].FCondition, "[Area20] > 5");
    EXPECT_EQ(o.FTouchAction.FData->FTarget, "%[Area2.A];[Area2.B]");
    EXPECT_EQ(Names(FTags), (Strings{"Area2.A", "Area2.B", "Area2.Level", "Area20"}));
    // The semicolon separates two targets, and the leading percent sign stays in the text without
    // becoming part of a name.
    ASSERT_EQ(o.FTouchAction.FData->FTargetList.size(), 2u);
    EXPECT_EQ(o.FTouchAction.FData->FTargetList[1].first->FTokens.front().FEntry, FTags.Find("Area2.B"));
}

TEST_F(BindingTest, ARenameWhoseNewTextHoldsTheOldOneIsAppliedOnce) {
    LoadParameterSet parameters;
    ParseLoadParameters("Tank=Tank1", parameters.FPairs, parameters.FPrecision);
    LoadParameterSet *const previous = SetCurrentLoadParameters(&parameters);
    CData o;
    o.FTouchAction.FData->FEnabled = 1;
    o.FTouchAction.FData->FKind = 4;
    o.FTouchAction.FData->FTarget = "[Tank.Level]";
    o.BindExpressions(FTags, FVariables, 0, 1, 0);
    SetCurrentLoadParameters(previous);
    o.BindExpressions(FTags, FVariables, 0, 0, 0);
    // "Tank1" contains "Tank", so a second replacement would give "[Tank11.Level]".
    EXPECT_EQ(o.FTouchAction.FData->FTarget, "[Tank1.Level]");
    ASSERT_TRUE(o.FTouchAction.FData->FCompiledTarget);
    EXPECT_EQ(o.FTouchAction.FData->FCompiledTarget->FTokens.front().FEntry, FTags.Find("Tank1.Level"));
}

TEST_F(BindingTest, AssignmentListsPairTheirSidesAndSkipTheEnableCondition) {
    CData o;
    ActionData &d = *o.FTouchAction.FData;
    d.FEnabled = 1;
    d.FKind = 0;
    // Of the four lines two are assignments. The line without := is dropped, and so is the last
    // one, which has no left side; its tag C is not even registered. The \r before a line break
    // does no harm.
    d.FTarget = "*[A] := [B] + 1\n no assignment here\n{v}:=2\r\n:= [C]";
    d.FEnableCondition = "[Enable]";
    Bind(o);
    EXPECT_EQ(Names(FTags), (Strings{"A", "B"}));
    ASSERT_EQ(d.FTargetList.size(), 2u);
    FTags.Find("B")->FCurrentNumber = 4;
    // The first pair's right side is [B] + 1, which gives 5 with B at 4.
    EXPECT_EQ(Value(d.FTargetList[0].second), 5);
    EXPECT_EQ(d.FTargetList[1].first->FTokens.front().FEntry, FVariables.Find("v"));
    // With an assignment list the enable condition is neither compiled nor registered, which is
    // why "Enable" is absent from the names above.
    EXPECT_FALSE(d.FCompiledEnable);

    // A second binding pass rebuilds the list instead of adding to it.
    o.BindExpressions(FTags, FVariables, 0, 0, 0);
    EXPECT_EQ(d.FTargetList.size(), 2u);
}

TEST_F(BindingTest, CommentCompanionsAreRegisteredAndNotedWhenTheLinkAsksForThem) {
    // The companion is the same four-part name with its last part replaced by WLCMT and a bit
    // number dropped. A tag without these parts and a variable have none and give an empty text.
    EXPECT_EQ(CommentCompanion("[A$B.C$D]"), "[A$B.C$WLCMT]");
    EXPECT_EQ(CommentCompanion("[A$B.C$D.3]"), "[A$B.C$WLCMT]");
    EXPECT_EQ(CommentCompanion("[Plain]"), "");
    EXPECT_EQ(CommentCompanion("{a$b}"), "");

    CData o;
    o.FIdentity.FLinkPart->FEnabled = 1;
    // This value switches the companions on for the object's target; the end of the test sets it
    // back to 0.
    o.FIdentity.FLinkPart->FValues[2] = 1;
    ActionData &d = *o.FTouchAction.FData;
    d.FEnabled = 1;
    d.FKind = 1;
    d.FTarget = "[A$B.C$D]";
    Bind(o);
    EXPECT_EQ(Names(FTags), (Strings{"A$B.C$D", "A$B.C$WLCMT"}));
    ASSERT_EQ(d.FCommentedTargets.size(), 1u);
    EXPECT_EQ(d.FCommentedTargets[0].FTarget, FTags.Find("A$B.C$D"));
    EXPECT_EQ(d.FCommentedTargets[0].FComment->FTokens.front().FEntry, FTags.Find("A$B.C$WLCMT"));

    // Without the link value no companion is registered.
    TagValueTable tags, variables;
    // New tables are needed here, because the fixture's table already holds the companion from the
    // binding above.
    tags.Init();
    variables.Init();
    o.FIdentity.FLinkPart->FValues[2] = 0;
    o.BindExpressions(tags, variables, 0, 1, 0);
    EXPECT_EQ(tags.Count(), 1);
}

TEST_F(BindingTest, ListKindsBindTheirEntries) {
    CData o;
    ActionData &d = *o.FTouchAction.FData;
    d.FEnabled = 1;
    d.FKind = 99;
    // The first number of an entry decides how its texts are used. Entry 5 has the form of entry
    // 1, a lone tag, yet it is not bound, and the second text of entry 3 is ignored while that of
    // entry 6 is taken.
    d.FEntries = {{1, "[P$Q.R$S]", ""}, {2, "[X] + 1", ""}, {3, "", "[Skipped]"},
                  {4, "{n}", ""},       {5, "[Fifth]", ""}, {6, "[Sixth]", "[SixthValue]"}};
    d.FEnableCondition = "[On]";
    Bind(o);
    // The companion P$Q.R$WLCMT appears although this test sets no link value, unlike the single
    // target of the test before.
    EXPECT_EQ(Names(FTags), (Strings{"On", "P$Q.R$S", "P$Q.R$WLCMT", "Sixth", "SixthValue", "X"}));
    // Entries that are not bound keep their place, so an index means the same entry in both lists.
    ASSERT_EQ(d.FBoundEntries.size(), d.FEntries.size());
    EXPECT_EQ(d.FBoundEntries[0].FSimpleReference, 1);
    EXPECT_TRUE(d.FBoundEntries[0].FCompiledCompanion);
    // "[X] + 1" is a calculation and not a lone reference, so it does not count as simple; the
    // lone variable {n} does.
    EXPECT_EQ(d.FBoundEntries[1].FSimpleReference, 0);
    EXPECT_EQ(d.FBoundEntries[3].FSimpleReference, 1);
    EXPECT_FALSE(d.FBoundEntries[4].FCompiled1);
    EXPECT_TRUE(d.FBoundEntries[5].FCompiled2);
    EXPECT_TRUE(d.FCompiledEnable);
}

TEST_F(BindingTest, CollectedTextsFollowTheRecordsAndTheActionKind) {
    CData o;
    Enable(o.FScaleX, "[S]");
    o.FScaleX->FMaximumText = "[Top]";
    o.FScaleX->FMinimumText = "0";
    // An enabled record with an empty expression adds no text, not even an empty one.
    Enable(o.FMoveY, "");
    o.FStateList->FEnabled = 1;
    o.FStateList->FEntries.resize(3);
    o.FStateList->FEntries[2].FCondition = "[C2]";
    ActionData &d = *o.FTouchAction.FData;
    d.FEnabled = 1;
    d.FKind = 6;
    d.FUsesExtraValues = 1;
    d.FTarget = "[T]";
    d.FExtra1 = "[E1]";
    d.FExtra1IsExpression = 1;
    // FExtra2IsExpression is not set, so this text is left out of the collected list.
    d.FExtra2 = "plain";
    d.FEnableCondition = "[En]";
    Enable(o.FMarker, "[M]");
    Strings texts;
    o.CollectExpressionTexts(texts);
    // The order is fixed: the value text, then maximum and minimum, the state conditions, the
    // action's texts and the marker last. A plain constant such as "0" is collected as well.
    EXPECT_EQ(texts, (Strings{"[S]", "[Top]", "0", "[C2]", "[T]", "[E1]", "[En]", "[M]"}));

    // Turning the target into an assignment list gives its two sides as separate texts; the extra
    // values and the enable condition then drop out, although their fields are unchanged.
    d.FTarget = "*[L]:=[R]";
    texts.clear();
    o.CollectExpressionTexts(texts);
    EXPECT_EQ(texts, (Strings{"[S]", "[Top]", "0", "[C2]", "[L]", "[R]", "[M]"}));
}

TEST(TagRenaming, OneNameByEachMode) {
    CData o;
    // FList holds the names that may be renamed, and FNew the new parts, the new name or an old
    // and new text, depending on the mode.
    struct TCase {
        std::string FName;
        Strings FList;
        Strings FNew;
        int FMode;
        std::string FResult;
    };
    // Mode 0 replaces the four parts of a name, an empty or absent new part keeping the old one.
    // Mode 1 swaps the whole name. Modes 2 and 3 replace a text at each place it occurs. From 1000
    // on, the rest is a new number: 1003 turns Tank07 into Tank03, keeping two digits, and 1012
    // turns Tank7a into Tank12a. A bit number is set aside for a four-part name, but "Pump1.2"
    // does not match "Pump1".
    const TCase cases[] = {
        {"A$B.C$D", {"A$B.C$D"}, {"", "B2", "", "D2"}, 0, "A$B2.C$D2"},
        {"A$B.C$D.3", {"A$B.C$D"}, {"X"}, 0, "X$B.C$D.3"},
        {"A$B.C$D", {"Other"}, {"X"}, 0, "A$B.C$D"},
        {"NoParts", {"NoParts"}, {"X"}, 0, "NoParts"},
        {"Pump1", {"Pump1"}, {"Motor7"}, 1, "Motor7"},
        {"Pump1", {"Pump2"}, {"Motor7"}, 1, "Pump1"},
        {"L1$B.C$L1.5", {"L1$B.C$L1"}, {"L1", "L9"}, 2, "L9$B.C$L9.5"},
        {"L1L1", {"L1L1"}, {"L1", "K"}, 3, "KK"},
        {"Pump1", {"Pump1"}, {"mp", "MP"}, 2, "PuMP1"},
        {"Pump1.2", {"Pump1"}, {"mp", "MP"}, 2, "Pump1.2"},
        {"Tank07", {"Tank07"}, {}, 1012, "Tank12"},
        {"Tank07", {"Tank07"}, {}, 1003, "Tank03"},
        {"Tank7a", {"Tank7a"}, {}, 1012, "Tank12a"},
        {"Tank", {"Tank"}, {}, 1012, "Tank"},
    };
    for (const TCase &c : cases) {
        std::string name = c.FName;
        const int renamed = o.RenameTagName(name, c.FList, c.FNew, c.FMode);
        // The result reports a real change: a listed name that comes out the same, such as "Tank"
        // without digits, counts as 0.
        EXPECT_EQ(renamed, name != c.FName ? 1 : 0);
        EXPECT_EQ(name, c.FResult) << c.FName << " mode " << c.FMode;
    }
}

TEST(TagRenaming, ReferencesOfATextAndEveryExpressionOfAnObject) {
    CData o;
    std::string text = "[Tank07] + {Tank07} + \"{Tank07}\"";
    Strings undo;
    // Mode 1012 renames variables in an expression, so the tag of the same name stays. The text
    // before the change goes into the undo list.
    EXPECT_EQ(o.RenameInExpression(text, {"Tank07"}, {}, 1012, &undo), 1);
    EXPECT_EQ(text, "[Tank07] + {Tank12} + \"{Tank07}\"") << "a string literal holds no reference";
    EXPECT_EQ(undo, Strings{"[Tank07] + {Tank07} + \"{Tank07}\""});
    std::string replaced = "[L1] + {L1}";
    // The undo list may be left out by passing null.
    EXPECT_EQ(o.RenameInExpression(replaced, {"L1"}, {"L1", "K"}, 2, nullptr), 1);
    EXPECT_EQ(replaced, "[K] + {L1}") << "mode 2 renames tags";
    // No name matches, so the result is 0 and the undo list keeps its single entry.
    EXPECT_EQ(o.RenameInExpression(text, {"Tank99"}, {}, 1012, &undo), 0);
    EXPECT_EQ(undo.size(), 1u);

    // None of these records is enabled by the test, so renaming has to reach disabled ones too.
    o.FMoveX->FExpression = "[A$B.C$D]";
    o.FStateList->FEntries.resize(2);
    o.FStateList->FEntries[1].FCondition = "[A$B.C$D.2] = 1";
    o.FMarker->FExpression = "[A$B.C$D]";
    ActionData &d = *o.FTouchAction.FData;
    d.FKind = 99;
    d.FEntries = {{1, "[A$B.C$D]", ""}};
    o.FIdentity.FLinkPart->FExpressions[0] = "[A$B.C$D]";
    d.FExtra1 = "[A$B.C$D]";
    d.FExtra1IsExpression = false;
    d.FExtra2 = "[A$B.C$D]";
    d.FExtra2IsExpression = true;
    // Three empty parts keep A, B and C, and only D becomes E.
    o.RenameAllExpressions({"A$B.C$D"}, {"", "", "", "E"}, 0, nullptr);
    EXPECT_EQ(d.FExtra1, "[A$B.C$D]") << "an extra value that is no expression is kept";
    EXPECT_EQ(d.FExtra2, "[A$B.C$E]");
    EXPECT_EQ(o.FMoveX->FExpression, "[A$B.C$E]");
    // The bit number 2 survives the renaming, and so does the rest of the condition.
    EXPECT_EQ(o.FStateList->FEntries[1].FCondition, "[A$B.C$E.2] = 1");
    EXPECT_EQ(o.FMarker->FExpression, "[A$B.C$E]");
    EXPECT_EQ(d.FEntries[0].FText1, "[A$B.C$E]");
    EXPECT_EQ(o.FIdentity.FLinkPart->FExpressions[0], "[A$B.C$E]");
}
