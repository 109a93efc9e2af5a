// What touch actions may write, the enable condition checked through the user-security
// interface, the screen commands rewritten by a parameter load, and the group member lists.
#include "ScreenFixtures.h"

#include "web/viewer/model/CStrObject.h"
#include "web/viewer/model/ScreenCommands.h"
#include "web/viewer/model/expr/ExprEvaluator.h"

#include <gtest/gtest.h>

namespace {

// Grants exactly one right and ignores the handle: built with 5 it passes AUTH(5), built with 3 it
// does not.
class TRightsDouble : public IExprUserSecurity {
public:
    explicit TRightsDouble(int32_t granted) : FGranted(granted) {}
    int32_t CheckAuthRight(intptr_t *, int32_t right) override { return right == FGranted ? 1 : 0; }
    std::string LoggedInUserName(intptr_t *) override { return "oper"; }

private:
    int32_t FGranted;
};

// Owns the two tables an object is bound to. Keep it alive as long as the object's expressions are
// evaluated, since evaluation reads the values from these tables.
struct TBound {
    TBound() {
        Tags.Init();
        Variables.Init();
    }
    // Two passes over the same tables, differing in the fourth argument, 1 and then 0. Tests look
    // up tags or ask CanWriteTargets only after both.
    void Bind(CData &o) {
        o.BindExpressions(Tags, Variables, 0, 1, 0);
        o.BindExpressions(Tags, Variables, 0, 0, 0);
    }
    TagValueTable Tags;
    TagValueTable Variables;
};

using Strings = std::vector<std::string>;

} // namespace

// Kind 1 takes [T] or {n} but neither a dotted tag nor a {$s}; kind 2 is the reverse for local
// tags. After a percent sign the target is a list, and one unfit entry refuses the whole. Kind 6
// is content with one writable axis, while 7, 8 and 9 look only at x, y and rotation. Kinds 11 and
// 99 need no target.
TEST(TouchActionRules, WritableTargetsPerKind) {
    struct TCase {
        int FKind;
        const char *FTarget;
        const char *FMoveX, *FMoveY, *FRotation;
        int FWritable;
    } const cases[] = {
        {1, "[T]", "", "", "", 1},      {1, "[Tank.3]", "", "", "", 0},
        {1, "{n}", "", "", "", 1},      {1, "{$s}", "", "", "", 0},
        {1, "%[A];{n}", "", "", "", 1}, {1, "%[A];{$s}", "", "", "", 0},
        {2, "{$s}", "", "", "", 1},     {2, "{n}", "", "", "", 0},
        {5, "[T]", "", "", "", 1},      {4, "{n}", "", "", "", 1},
        {10, "{$s}", "", "", "", 0},    {0, "[Tank.3]", "", "", "", 1},
        {0, "[A] + 1", "", "", "", 0},  {3, "%[A];[Bits.2];{$s}", "", "", "", 1},
        {3, "%[A];1", "", "", "", 0},   {6, "", "{x}", "", "", 1},
        {6, "", "[Tank.3]", "", "", 0}, {6, "", "[Tank.3]", "[Y]", "", 1},
        {7, "", "{x}", "", "", 1},      {7, "", "", "{y}", "", 0},
        {8, "", "", "{y}", "", 1},      {9, "", "", "", "[R]", 1},
        {9, "", "", "", "", 0},         {11, "", "", "", "", 1},
        {99, "", "", "", "", 1},        {4, "", "", "", "", 0},
    };
    for (const TCase &c : cases) {
        CData o;
        ActionData &d = *o.FTouchAction.FData;
        d.FEnabled = 1;
        d.FKind = static_cast<uint8_t>(c.FKind);
        d.FTarget = c.FTarget;
        // Holds pointers to the records inside o, so the loop below changes the object itself.
        const std::pair<TDeepPtr<MoveRecord> *, const char *> moves[] = {{&o.FMoveX, c.FMoveX}, {&o.FMoveY, c.FMoveY}};
        for (const auto &[record, text] : moves) {
            (*record)->FExpression = text;
            (*record)->FEnabled = *text ? 1 : 0;
            if (!*text)
                record->reset(); // a record read disabled is gone
        }
        // Unlike the moves, an empty rotation stays in place as a disabled record, and kind 9 must
        // refuse it in that state.
        o.FRotation->FExpression = c.FRotation;
        o.FRotation->FEnabled = *c.FRotation ? 1 : 0;
        TBound b;
        b.Bind(o);
        EXPECT_EQ(o.CanWriteTargets(c.FKind), c.FWritable)
            << "kind " << c.FKind << " target " << c.FTarget << " move " << c.FMoveX << "/" << c.FMoveY;
    }
}

// Remote is set to 1, so the outcome of the AND hangs on the right alone. CanWriteTargets answers
// 1 before any user is known: it judges the target, and the condition is evaluated separately.
TEST(TouchActionRules, TheEnableConditionAsksForTheRight) {
    CData o;
    ActionData &d = *o.FTouchAction.FData;
    d.FEnabled = 1;
    d.FKind = 4;
    d.FTarget = "[Setpoint]";
    d.FEnableCondition = "AUTH(5) AND [Remote]";
    TBound b;
    b.Bind(o);
    b.Tags.Find("Remote")->FCurrentNumber = 1;
    ASSERT_EQ(o.CanWriteTargets(d.FKind), 1);

    const auto enabled = [&](IExprUserSecurity *security) {
        intptr_t handle = 0;
        ExprContext context;
        context.FSecurityHandle = &handle;
        context.FUserSecurity = security;
        std::string text;
        // Starts at -1, so an evaluation that left it untouched would count as enabled and fail
        // the two cases that expect false.
        double number = -1;
        EXPECT_EQ(EvaluateExpression(text, number, d.FCompiledEnable.get(), b.Tags, b.Variables, context, "s.kda"),
                  kExprResultNumber);
        return number != 0;
    };
    TRightsDouble holder(5), other(3);
    EXPECT_TRUE(enabled(&holder));
    EXPECT_FALSE(enabled(&other));
    EXPECT_FALSE(enabled(nullptr)) << "nobody logged in";
}

// The right-hand names go through the outer pair B to C and the left-hand names stay: "A=B"
// becomes "[A=[C;". Pairs without a match, such as D=E, still take the bracketed form. ShowModal,
// in any letter case shown here, OtherWindow and ShowFile are rewritten, Open is not, and only the
// first quoted list changes. Blanks at the end go only when something was rewritten.
TEST(TouchActionRules, ScreenCommandsTakeTheOuterRenames) {
    RenamePairList outer;
    PrecisionMap precision;
    ParseLoadParameters("B=C", outer, precision);
    struct TCase {
        std::string FCommands;
        std::string FResult;
    } const cases[] = {
        {"ShowModal screen2.kda \"A=B\"", "ShowModal screen2.kda \"[A=[C;\""},
        {"showmodal s.kda \"A=B;D=E\"  ", "showmodal s.kda \"[A=[C;[D=[E;\""},
        {"OtherWindow x.kda \"X=Y\"\tOpen z \t", "OtherWindow x.kda \"[X=[Y;\"\tOpen z"},
        {"ShowFile \"P=B\" more \"Q=R\"", "ShowFile \"[P=[C;\" more \"Q=R\""},
        {"Open a.kda \"A=B\" ", "Open a.kda \"A=B\" "},
        {"ShowModal s.kda \"\"", "ShowModal s.kda \"\""},
        {"ShowModal s.kda", "ShowModal s.kda"},
    };
    for (const TCase &c : cases) {
        std::string commands = c.FCommands;
        const bool rewritten = RewriteScreenCommands(commands, outer);
        // The answer must agree with the text: true exactly when the commands changed.
        EXPECT_EQ(rewritten, commands != c.FCommands);
        EXPECT_EQ(commands, c.FResult) << c.FCommands;
    }

    // The rewritten list gives the opened screen the pair A -> C.
    RenamePairList nested;
    ParseLoadParameters("[A=[C;", nested, precision);
    ASSERT_EQ(nested.size(), 1u);
    // The opening bracket is part of both stored names, with no closing one.
    EXPECT_EQ(nested[0].FOld, "[A");
    EXPECT_EQ(nested[0].FNew, "[C");
}

// The same bytes are loaded twice, and only the current parameter set differs, so the rewrite is
// shown to happen on loading and not on storing.
TEST(TouchActionRules, CommandsAreRewrittenWhileLoadingWithParameters) {
    CData o;
    ActionData &d = *o.FTouchAction.FData;
    d.FEnabled = 1;
    d.FText2 = "ShowModal s.kda \"A=B\"";
    const std::string bytes = StoreObject(o, 0);
    EXPECT_EQ(LoadObject<CData>(bytes, 0)->FTouchAction.FData->FText2, d.FText2) << "no parameters, no rewrite";

    LoadParameterSet parameters;
    ParseLoadParameters("B=C", parameters.FPairs, parameters.FPrecision);
    // The current set is shared state and points to a local variable here. The previous one is put
    // back straight after the load, before any check, so that later loads do not see this set.
    LoadParameterSet *const previous = SetCurrentLoadParameters(&parameters);
    const auto loaded = LoadObject<CData>(bytes, 0);
    SetCurrentLoadParameters(previous);
    EXPECT_EQ(loaded->FTouchAction.FData->FText2, "ShowModal s.kda \"[A=[C;\"");
}

// Group names match regardless of case and keep the spelling met first, so "PUMPS" and "pumps"
// join "Pumps". The third object brings P1 again and adds nothing. Members compare with case, so
// p1 and P1 both stay in "Valves".
TEST(TouchActionRules, GroupMembersAreCollectedOncePerGroupAndMember) {
    const auto member = [](uint8_t kind, uint8_t option2, const char *group, const char *text) {
        auto o = std::make_unique<CData>();
        ActionData &d = *o->FTouchAction.FData;
        d.FEnabled = 1;
        d.FKind = kind;
        d.FOptions[2] = option2;
        d.FText2 = group;
        d.FText3 = text;
        return o;
    };
    std::vector<std::unique_ptr<CData>> objects;
    objects.push_back(member(1, 1, "Pumps", "P1"));
    objects.push_back(member(5, 1, "PUMPS", "P2"));
    objects.push_back(member(2, 1, "pumps", "P1"));
    objects.push_back(member(6, 1, "Pumps", "P3"));  // kinds above 5 join nothing
    objects.push_back(member(1, 0, "Pumps", "P4"));  // nor actions without option 2
    objects.push_back(member(0, 1, "Valves", "p1")); // members compare exactly
    // The last object also joins through its extension, where FFlag2 does the work of option 2. It
    // therefore gives two members, p1 from the action first and P1 from the extension after it.
    objects.back()->FTouchAction.FExtension->FEnabled = 1;
    objects.back()->FTouchAction.FExtension->FFlag2 = 1;
    objects.back()->FTouchAction.FExtension->FText2 = "Valves";
    objects.back()->FTouchAction.FExtension->FText3 = "P1";

    // One list is passed to all objects in turn, so each call finds the groups made before it and
    // adds to them.
    std::vector<std::unique_ptr<CStrObject>> groups;
    for (const auto &o : objects)
        o->CollectGroupMembers(groups);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->FName, "Pumps");
    EXPECT_EQ(groups[0]->FStrings, (Strings{"P1", "P2"}));
    EXPECT_EQ(groups[1]->FName, "Valves");
    EXPECT_EQ(groups[1]->FStrings, (Strings{"p1", "P1"}));
}
