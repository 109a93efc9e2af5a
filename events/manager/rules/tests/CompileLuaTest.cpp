// Compiling rules and points in Lua mode: the generated functions are loaded into a real Lua
// state and called by name as the engine calls them; texts that do not load fail the pass.
#include "events/manager/rules/ExpCompiler.h"
#include "events/manager/rules/PointList.h"
#include "events/manager/rules/RuleList.h"

#include "events/manager/rules/tests/LuaCall.h"

#include "shared/services/expr/ExpressionParser.h"

#include <gtest/gtest.h>

namespace {

// Holds one complete set of records, lists, tag table and Lua state. A test fills the records,
// calls CompileAll, sets tag values and then calls the generated functions by name.
class LuaModeTest : public testing::Test {
protected:
    // Runs the rules and then the points through a pass without a parser, and then both through a
    // pass with one. A message ends the sequence, and line keeps the position reported by the pass
    // that failed. The first passes bring in the tag names; since an insertion shifts later
    // indexes, functions have their final tag indexes only after the second passes.
    std::string CompileAll(int &line) {
        Rules.RecToList(false, RuleRecs);
        Rules.SortList();
        Points.RecToList(PointRecs);
        std::string message = Rules.SetExps(Tags, nullptr, line, &Lua);
        if (message.empty())
            message = Points.SetExps(Tags, nullptr, line, &Lua);
        // The engine hands its parser to the compile pass in Lua mode too; it stays unused.
        if (message.empty())
            message = Rules.SetExps(Tags, &Par, line, &Lua);
        if (message.empty()) {
            Points.SetStatusCount(Rules);
            message = Points.SetExps(Tags, &Par, line, &Lua);
        }
        // Checked on failure too, so every test using this fixture also proves that Lua mode adds
        // nothing to the parser.
        EXPECT_EQ(Par.ExpressionCount(), 0);
        return message;
    }
    std::string CompileAll() {
        int line = 0;
        return CompileAll(line);
    }

    // Call it after CompileAll: the tag must already be in the list, since IndexOf gives -1 for an
    // unknown name and that is no valid place in the table. Resizing keeps the values set before,
    // and Lua holds the address of the vector itself, which a resize does not change.
    void SetValue(const std::string &tag, double value) {
        Table.resize(static_cast<size_t>(Tags.Count()));
        TTagValue &v = Table[static_cast<size_t>(Tags.IndexOf(tag))];
        v.ty = tyDouble;
        v.val0 = value;
        Lua.fpTagValues = &Table;
    }

    TExpressionParser Par{'.'};
    TMyLua Lua;
    TTagValueArray Table;
    TTagList Tags;
    TRuleRecords RuleRecs;
    TPointRecords PointRecs;
    TRuleList Rules;
    TPointList Points;
};

// Enabled is set to "1" here, so a test with its own enable expression must assign it after this
// call.
void SetRuleFields(TRuleRecord &r, int group, int number) {
    r[RuleField::Enabled] = "1";
    r[RuleField::RuleID] = std::to_string(group);
    r[RuleField::RuleID2] = std::to_string(number);
}

} // namespace

TEST(LuaTextTest, SourceNamesBecomeCallsOutsideTagReferences) {
    TTagList tags;
    tags.Insert("SRC1X");
    TMyLua lua;
    TExpCompiler c(tags, nullptr, &lua);
    // Letter case is ignored and the whole number is read, so SRC12 does not turn into SRC(1)
    // followed by a 2.
    EXPECT_EQ(c.LuaText("src2 + SRC12"), "SRC(2) + SRC(12)");
    EXPECT_EQ(c.LuaText("Src10*SRC1"), "SRC(10)*SRC(1)");
    // The bracketed name begins like a source but is a tag, the only one in the list, hence index
    // 0.
    EXPECT_EQ(c.LuaText("[SRC1X] + SRC1"), " TAG(0,0) + SRC(1)");
    EXPECT_EQ(c.LuaText("SRC"), "SRC");
}

TEST(LuaNamesTest, GeneratedFunctionNames) {
    // Rule numbers are padded to four digits, point numbers to six, and slot and item numbers to
    // two.
    EXPECT_EQ(RuleFunctionName(3, 11), "exp_Rule0003_11");
    EXPECT_EQ(DesFunctionName(12, 4, 2), "exp_Des0012_04_02");
    EXPECT_EQ(PointFunctionName(9, 13), "exp_Point000009_13");
}

TEST_F(LuaModeTest, RuleFunctionsEvaluateOverTheTagTable) {
    // Slot 5 sorts first in its group and becomes rule 1.
    SetRuleFields(RuleRecs[5], 1, 1);
    RuleRecs[5][RuleField::Enabled] = "[Run] == 1";
    // One dash reads the value of the scan before. With 7 now and 4 before, 7 > 5 and 4 <= 5 both
    // hold.
    RuleRecs[5][RuleField::Rule] = "[Level] > 5 and [-Level] <= 5";
    RuleRecs[5][RuleField::DbExp1] = "[Level] * 2";
    // The leading "=" makes a caption, user text or program an expression. Without it, as in
    // UserStr and RepRunProgram below, the text is literal and its slot stays at -1.
    RuleRecs[5][RuleField::LogCaption] = "=string.format('Level %d', [Level])";
    RuleRecs[5][RuleField::UserStr] = "literal";
    RuleRecs[5][RuleField::RunProgram] = "='alarm.sh ' .. math.floor([Level])";
    RuleRecs[5][RuleField::RepRunProgram] = "plain.sh";
    // This rule leaves its conditions and texts empty, to show what is generated for them.
    SetRuleFields(RuleRecs[6], 1, 2);
    ASSERT_EQ(CompileAll(), "");

    SetValue("Run", 1);
    SetValue("Level", 7);
    // SetValue fills val0 only, so the earlier value is written straight into the record.
    Table[static_cast<size_t>(Tags.IndexOf("Level"))].oldVal0 = 4;
    // Functions are numbered by sorted position, not by slot: slot 5 is found under 0001 and slot
    // 6 under 0002.
    const TRule1 &r = Rules[0];
    // In Lua mode 0 says that a function was loaded for the slot, and -1 that there is none.
    EXPECT_EQ(r.fiExps[RuleSlot::Enable], 0);
    EXPECT_TRUE(CallLua(Lua, "exp_Rule0001_01").boolean);
    EXPECT_TRUE(CallLua(Lua, "exp_Rule0001_03").boolean);
    EXPECT_EQ(CallLua(Lua, "exp_Rule0001_07").number, 14);
    EXPECT_EQ(CallLua(Lua, "exp_Rule0001_11").text, "Level 7");
    // Tag values reach Lua as floats; without math.floor the text would end in "7.0".
    EXPECT_EQ(CallLua(Lua, "exp_Rule0001_14").text, "alarm.sh 7");
    EXPECT_EQ(r.fiExps[RuleSlot::UserStr], -1);
    EXPECT_EQ(r.fiExps[RuleSlot::RepRunProgram], -1);
    EXPECT_EQ(r.fiRunExps.Count(), 0);
    // An empty condition is "1"; empty texts load nothing.
    EXPECT_EQ(CallLua(Lua, "exp_Rule0002_03").number, 1);
    EXPECT_EQ(Rules[1].fiExps[RuleSlot::RepRule], -1);
    // No function was loaded for the empty recovery condition, so calling its name fails.
    EXPECT_NE(CallLua(Lua, "exp_Rule0002_05").status, LUA_OK);
}

TEST_F(LuaModeTest, DescriptionListsNameTheirFunctions) {
    SetRuleFields(RuleRecs[1], 1, 1);
    // The three items are an expression, a text reference and a source, so each kind has a known
    // place in the list.
    RuleRecs[1][RuleField::DESEXP1S] = "[A]*2;$[B];SRC1";
    RuleRecs[1][RuleField::DESEXP2S] = ";'text'";
    ASSERT_EQ(CompileAll(), "");
    const TRule1 &r = Rules[0];
    ASSERT_EQ(r.fDesExpLc0.size(), 3u);
    EXPECT_EQ(r.fDesExpLc0[0].fText, "exp_Des0001_02_01");
    // The text reference gets no function. Its tag index goes to fisExps, and the item stays in
    // the list with an empty name.
    EXPECT_EQ(r.fDesExpLc0[1].fText, "");
    // The last number is the item's place, so the third item is 03 although only two functions
    // were loaded.
    EXPECT_EQ(r.fDesExpLc0[2].fText, "exp_Des0001_02_03");
    EXPECT_EQ(r.fisExps[RuleSlot::DesExp1], Tags.IndexOf("B"));
    SetValue("A", 3);
    EXPECT_EQ(CallLua(Lua, "exp_Des0001_02_01").number, 6);
    // SRC(1) reads this entry, which the test fills in place of a computed source.
    Lua.fSRC[1] = std::make_unique<TPVal>();
    Lua.fSRC[1]->fTy = tyDouble;
    Lua.fSRC[1]->fdbl = 8;
    EXPECT_EQ(CallLua(Lua, "exp_Des0001_02_03").number, 8);
    // An empty list item is loaded too and gives no value.
    ASSERT_EQ(r.fDesExpLe0.size(), 2u);
    TLuaResult empty = CallLua(Lua, r.fDesExpLe0[0].fText);
    EXPECT_EQ(empty.status, LUA_OK);
    EXPECT_EQ(empty.type, LUA_TNIL);
    EXPECT_EQ(CallLua(Lua, r.fDesExpLe0[1].fText).text, "text");
}

TEST_F(LuaModeTest, PointFunctionsAndTextSources) {
    SetRuleFields(RuleRecs[1], 2, 1);
    TPointRecord &p = PointRecs[9];
    p[PointField::Enabled] = "1";
    p[PointField::RuleID] = "2";
    p[PointField::COMMENT] = "=[Name] .. ' pump'";
    p[PointField::SRC1] = "[In] + 1";
    p[PointField::SRC1 + 1] = "$[Txt]";
    p[PointField::CV] = "SRC1 * 10";
    p[PointField::STR_CV] = "tostring([In])";
    // The copy is taken once the fields are set, so the two points differ in their comment alone.
    // Without a leading "=" the second comment is plain text, brackets included.
    PointRecs[10] = p;
    PointRecs[10][PointField::COMMENT] = "Plain [name]";
    ASSERT_EQ(CompileAll(), "");
    EXPECT_EQ(Tags.Names(), (std::vector<std::string>{"In", "Name", "Txt"}));

    // The item is first in the list, yet its functions carry 000009: points are named by record
    // number, unlike rules.
    const TPointItem1 &item = Points[0];
    EXPECT_EQ(item.fiSrc[1], 0);
    EXPECT_EQ(item.fiSrc[2], -1);
    // A text source leaves fiSrc at -1 and puts its tag index in fisSrc.
    EXPECT_EQ(item.fisSrc[2], Tags.IndexOf("Txt"));
    EXPECT_EQ(item.fiSrc[3], -1);
    EXPECT_EQ(item.fiCV, 0);
    EXPECT_EQ(item.fiStrCV, 0);
    EXPECT_EQ(item.fisComment, 0);
    EXPECT_EQ(Points[1].fisComment, -1);

    SetValue("In", 41);
    // SetValue marks a tag as a number; a text tag needs tyString and its text in str0.
    Table[static_cast<size_t>(Tags.IndexOf("Name"))].ty = tyString;
    Table[static_cast<size_t>(Tags.IndexOf("Name"))].str0.Assign("P-7");
    EXPECT_EQ(CallLua(Lua, "exp_Point000009_01").number, 42);
    EXPECT_EQ(CallLua(Lua, "exp_Point000009_15").text, "P-7 pump");
    // tostring shows that the tag value is a float: 41 comes out as "41.0".
    EXPECT_EQ(CallLua(Lua, "exp_Point000009_14").text, "41.0");
    // The call of function 01 above only returned its 42; CV reads the stored source, so the test
    // stores the value itself.
    Lua.fSRC[1] = std::make_unique<TPVal>();
    Lua.fSRC[1]->fTy = tyInt;
    Lua.fSRC[1]->fdbl = 42;
    EXPECT_EQ(CallLua(Lua, "exp_Point000009_13").number, 420);
}

TEST_F(LuaModeTest, ARuleThatDoesNotLoadFailsWithLuasMessage) {
    SetRuleFields(RuleRecs[1], 1, 1);
    RuleRecs[1][RuleField::Rule] = "[A] > 1";
    SetRuleFields(RuleRecs[2], 1, 2);
    // The operator without a right side is a syntax error, found when the function is loaded and
    // not when it is called.
    RuleRecs[2][RuleField::Rule] = "[A] >";
    int line = 0;
    std::string message = CompileAll(line);
    // The position counts from 0, so 1 is the second rule, whose function name has the number
    // 0002.
    EXPECT_EQ(line, 1);
    EXPECT_NE(message.find("exp_Rule0002_03:"), std::string::npos) << message;
    EXPECT_NE(message.find("unexpected symbol"), std::string::npos) << message;
    EXPECT_EQ(Rules[1].fiExps[RuleSlot::Rule], -1);
}

TEST_F(LuaModeTest, APointThatDoesNotLoadFailsWithLuasMessage) {
    PointRecs[3][PointField::Enabled] = "1";
    // SRC1 + 4 is the fifth source, hence the 05 in the function name below.
    PointRecs[3][PointField::SRC1 + 4] = "[A] +* 2";
    int line = 0;
    std::string message = CompileAll(line);
    // The record number is 3, but line is the position in the point list, where this item comes
    // first.
    EXPECT_EQ(line, 0);
    EXPECT_NE(message.find("exp_Point000003_05:"), std::string::npos) << message;
}

TEST_F(LuaModeTest, ExpressionsCannotRunPrograms) {
    SetRuleFields(RuleRecs[1], 1, 1);
    RuleRecs[1][RuleField::Rule] = "os.execute('false')";
    // Loading does not look up os.execute, so compilation succeeds and the failure shows at the
    // call.
    ASSERT_EQ(CompileAll(), "");
    TLuaResult r = CallLua(Lua, "exp_Rule0001_03");
    EXPECT_EQ(r.status, LUA_ERRRUN);
    EXPECT_NE(r.text.find("execute"), std::string::npos) << r.text;
}

TEST_F(LuaModeTest, ARuleTextIsOneExpressionOnly) {
    // Each of these would leave the generated function or add statements to it.
    const char *texts[] = {
        "1 end os.exit() function g() return 1",
        "1 end x = 1 function g() return (1",
        "1, 2",
        "1; x = 2",
        "1 --[[",
    };
    for (const char *text : texts) {
        // The Lua state lives on through all rounds, while records and rules start empty in each,
        // so an error can come only from the current text.
        RuleRecs.Clear();
        Rules.Clear();
        SetRuleFields(RuleRecs[1], 1, 1);
        RuleRecs[1][RuleField::Rule] = text;
        // Starting at -1 makes the 0 expected below proof that the failing rule was reported.
        int line = -1;
        const std::string message = CompileAll(line);
        EXPECT_EQ(line, 0) << text;
        EXPECT_NE(message.find(std::string("exp_Rule0001_03: \"") + text + "\" is not one expression"),
                  std::string::npos)
            << message;
        lua_State *L = Lua.LuaState();
        // Two of the texts would define g and two would set x. Both must still be nil, which shows
        // that no added statement took effect.
        EXPECT_EQ(lua_getglobal(L, "g"), LUA_TNIL) << text;
        EXPECT_EQ(lua_getglobal(L, "x"), LUA_TNIL) << text;
        // Each round pushes two values; emptying the stack keeps them from piling up.
        lua_settop(L, 0);
    }
    // A trailing comment stays inside the expression.
    RuleRecs.Clear();
    Rules.Clear();
    SetRuleFields(RuleRecs[1], 1, 1);
    // A Lua comment runs to the end of its line, so the text must be placed where it cannot
    // swallow the code that closes the function.
    RuleRecs[1][RuleField::Rule] = "[A] > 1 -- high";
    EXPECT_EQ(CompileAll(), "");
}

TEST_F(LuaModeTest, AnEndlessExpressionEndsWithTheBudget) {
    SetRuleFields(RuleRecs[1], 1, 1);
    // The loop sits in a function called on the spot, which makes it a single valid expression: it
    // loads and has to be stopped while running.
    RuleRecs[1][RuleField::Rule] = "(function() while true do end end)()";
    ASSERT_EQ(CompileAll(), "");
    lua_State *L = Lua.LuaState();
    lua_getglobal(L, "exp_Rule0001_03");
    // The call must come back with an error instead of hanging; the message names the limit of
    // 1000000 instructions.
    EXPECT_EQ(Lua.Call(1), LUA_ERRRUN);
    EXPECT_NE(Lua.LastError().find("ran more than 1000000 instructions"), std::string::npos) << Lua.LastError();
    lua_settop(L, 0);
}
