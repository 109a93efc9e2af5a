// The Lua state against the real Lua 5.3 library: TAG over the tag value table, SRC over the
// point's sources, chunks and their errors, and the sandbox of the standard libraries.
#include "events/manager/rules/MyLua.h"

#include "events/manager/rules/tests/LuaCall.h"

#include "platform/system/CodePage.h"
#include "shared/services/expr/ExpressionParser.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TTagValue Tag(TValueType ty, double now, double old = 0, double oldOld = 0) {
    TTagValue v;
    v.ty = ty;
    v.val0 = now;
    v.oldVal0 = old;
    v.oldOldVal0 = oldOld;
    return v;
}

class MyLuaTest : public testing::Test {
protected:
    MyLuaTest() {
        Table.push_back(Tag(tyInt, 7.9, -3.2));
        Table.push_back(Tag(tyBoolean, 0.4, 2));
        Table.push_back(Tag(tyDouble, 2.5, 1.5, 0.5));
        TTagValue text = Tag(tyString, NoTagValue);
        text.str0.Assign(Utf8ToAnsi("ポンプ停止"));
        text.oldStr0.Assign("before");
        text.oldOldStr0.Assign("long ago");
        Table.push_back(text);
        Table.push_back(Tag(tyNone, 5));
        Table.push_back(Tag(tyInt, 1e300)); // not read yet
        Lua.fpTagValues = &Table;
    }

    TTagValueArray Table;
    TMyLua Lua;
};

} // namespace

TEST_F(MyLuaTest, TagGivesTheValueByTypeAndScan) {
    TLuaResult r = EvalLua(Lua, "TAG(0, 0)");
    EXPECT_TRUE(r.isInteger);
    EXPECT_EQ(r.number, 7);
    r = EvalLua(Lua, "TAG(0, 1)");
    EXPECT_TRUE(r.isInteger);
    EXPECT_EQ(r.number, -3);

    r = EvalLua(Lua, "TAG(1, 0)");
    EXPECT_EQ(r.type, LUA_TBOOLEAN);
    EXPECT_FALSE(r.boolean);
    EXPECT_TRUE(EvalLua(Lua, "TAG(1, 1)").boolean);

    EXPECT_EQ(EvalLua(Lua, "TAG(2, 0)").number, 2.5);
    EXPECT_EQ(EvalLua(Lua, "TAG(2, 1)").number, 1.5);
    EXPECT_EQ(EvalLua(Lua, "TAG(2, 2)").number, 0.5);
    EXPECT_EQ(EvalLua(Lua, "TAG(2, 7)").number, 2.5); // any other count reads the current value
    EXPECT_FALSE(EvalLua(Lua, "TAG(2, 0)").isInteger);

    EXPECT_EQ(EvalLua(Lua, "TAG(3, 1)").text, "before");
    EXPECT_EQ(EvalLua(Lua, "TAG(3, 2)").text, "long ago");
    EXPECT_EQ(AnsiToUtf8(EvalLua(Lua, "TAG(3, 0)").text), "ポンプ停止");
    // Chunks are ANSI too, so a literal in an expression matches the tag's text.
    EXPECT_TRUE(EvalLua(Lua, "TAG(3, 0) == 'ポンプ停止'").boolean);

    // No such tag: nil. A tag without a value (of no type, or not read yet) fails the expression.
    EXPECT_EQ(EvalLua(Lua, "TAG(6, 0)").type, LUA_TNIL);
    EXPECT_EQ(EvalLua(Lua, "TAG(-1, 0)").type, LUA_TNIL);
    for (const char *none : {"TAG(4, 0)", "TAG(5, 0)", "TAG(5, 0) == nil"}) {
        const TLuaResult r = EvalLua(Lua, none);
        EXPECT_NE(r.status, LUA_OK) << none;
        EXPECT_NE(r.text.find("has no value"), std::string::npos) << none << ": " << r.text;
    }
    // Extra arguments are dropped: the result is the one value.
    EXPECT_EQ(EvalLua(Lua, "select('#', TAG(2, 0, 9, 9))").number, 1);
}

// The same rule over a tag not read yet, as the parser's rule and as Lua's: both tell the same,
// by the truth each mode gives its results (the parser: nonzero and below 1e200; Lua: nil and
// a failed call false).
TEST_F(MyLuaTest, ATagWithoutAValueReadsAlikeInBothModes) {
    TExpressionParser parser('.');
    parser.DefineFunctionOfObject(
        "tag", [this](PExpressionRec r) { r->Res = Table[static_cast<size_t>(*r->Args[0])].val0; }, 2, true);
    const struct {
        const char *Parser, *Lua;
    } rules[] = {
        {"tag(5, 0) > 3", "TAG(5, 0) > 3"},   {"tag(5, 0) < 3", "TAG(5, 0) < 3"},
        {"tag(5, 0) <> 0", "TAG(5, 0) ~= 0"}, {"tag(5, 0) + 1 > 0", "TAG(5, 0) + 1 > 0"},
        {"tag(5, 0)", "TAG(5, 0)"},           {"tag(2, 0) > 2", "TAG(2, 0) > 2"},
        {"tag(5, 0) > 5 or 10 > 5", "TAG(5, 0) > 5 or 10 > 5"}, {"not tag(5, 0)", "not TAG(5, 0)"},
        {"tag(5, 0) = 0", "TAG(5, 0) == 0"}, {"10 > 5 and tag(5, 0) > 5", "10 > 5 and TAG(5, 0) > 5"},
        {"iif(tag(5, 0) > 5, 1, 2)", "TAG(5, 0) > 5 and 1 or 2"},
    };
    for (const auto &rule : rules) {
        const double value = parser.Evaluate(rule.Parser);
        const bool parserTrue = (value != 0 || std::isnan(value)) && !(value >= 1e200);
        const TLuaResult r = EvalLua(Lua, rule.Lua);
        const bool luaTrue = r.status == LUA_OK && (r.type == LUA_TBOOLEAN ? r.boolean
                                                    : r.type == LUA_TNUMBER ? r.number != 0 && r.number < 1e200
                                                                            : r.type == LUA_TSTRING && !r.text.empty());
        EXPECT_EQ(luaTrue, parserTrue) << rule.Lua << " / " << rule.Parser << " = " << value;
    }
}

TEST_F(MyLuaTest, TagWithoutTableGivesNil) {
    Lua.fpTagValues = nullptr;
    EXPECT_EQ(EvalLua(Lua, "TAG(0, 0)").type, LUA_TNIL);
}

TEST_F(MyLuaTest, SrcGivesThePointSources) {
    Lua.fSRC[1] = std::make_unique<TPVal>();
    Lua.fSRC[1]->fTy = tyDouble;
    Lua.fSRC[1]->fdbl = 4.25;
    Lua.fSRC[2] = std::make_unique<TPVal>();
    Lua.fSRC[2]->fTy = tyString;
    Lua.fSRC[2]->fstr = "弁開";
    Lua.fSRC[3] = std::make_unique<TPVal>();
    Lua.fSRC[3]->fTy = tyBoolean;
    Lua.fSRC[3]->fdbl = 3;
    Lua.fSRC[12] = std::make_unique<TPVal>(); // no value yet: tyNone
    EXPECT_EQ(EvalLua(Lua, "SRC(1)").number, 4.25);
    EXPECT_TRUE(EvalLua(Lua, "SRC(2) == '弁開'").boolean);
    EXPECT_TRUE(EvalLua(Lua, "SRC(3)").boolean);
    for (const char *call : {"SRC(13)", "SRC(0)"})
        EXPECT_EQ(EvalLua(Lua, call).type, LUA_TNIL) << call;
    // A source not computed, or without a value yet, fails the expression as the parser's SRC4 is none.
    for (const char *call : {"SRC(4)", "SRC(12)", "SRC(12) ~= 0"})
        EXPECT_NE(EvalLua(Lua, call).status, LUA_OK) << call;
}

TEST_F(MyLuaTest, ChunkErrorsComeBackAsStatusAndMessage) {
    EXPECT_EQ(Lua.DoString("x = 1"), LUA_OK);
    EXPECT_EQ(Lua.DoString("x = = 1", "exp_Rule0001_03"), LUA_ERRSYNTAX);
    EXPECT_NE(Lua.LastError().find("exp_Rule0001_03:1:"), std::string::npos) << Lua.LastError();
    EXPECT_EQ(Lua.DoString("error('ゲート異常')"), LUA_ERRRUN);
    EXPECT_NE(Lua.LastError().find("ゲート異常"), std::string::npos) << Lua.LastError();
    // The stack is left empty and the state usable.
    EXPECT_EQ(lua_gettop(Lua.LuaState()), 0);
    EXPECT_EQ(EvalLua(Lua, "x").number, 1);
}

TEST_F(MyLuaTest, DocumentsReachNoFilesOrPrograms) {
    for (const char *name : {"io", "dofile", "loadfile", "load", "require", "package", "debug", "os.execute",
                             "os.remove", "os.rename", "os.exit", "os.getenv", "os.tmpname"})
        EXPECT_EQ(EvalLua(Lua, name).type, LUA_TNIL) << name;
    EXPECT_EQ(EvalLua(Lua, "type(os.time())").text, "number");
    EXPECT_EQ(EvalLua(Lua, "os.date('%Y', 0) ~= nil").boolean, true);
    EXPECT_EQ(EvalLua(Lua, "string.format('%d', math.floor(2.7))").text, "2");
    EXPECT_EQ(EvalLua(Lua, "table.concat({1, 2}, ',')").text, "1,2");
}

TEST_F(MyLuaTest, CloseForgetsTheStateAndTheNextUseOpensAnother) {
    ASSERT_EQ(Lua.DoString("x = 5"), LUA_OK);
    EXPECT_TRUE(Lua.IsOpen());
    Lua.Close();
    EXPECT_FALSE(Lua.IsOpen());
    EXPECT_EQ(EvalLua(Lua, "x").type, LUA_TNIL);
    EXPECT_EQ(EvalLua(Lua, "TAG(2, 0)").number, 2.5);
}

TEST_F(MyLuaTest, AnExpressionThatAsksForTooMuchMemoryFails) {
    // Forty doublings ask for a terabyte in a few instructions.
    TLuaResult r = EvalLua(Lua, "(function() local s = 'x' for i = 1, 40 do s = s .. s end return #s end)()");
    EXPECT_EQ(r.status, LUA_ERRMEM);
    EXPECT_EQ(EvalLua(Lua, "#string.rep('x', 1000000)").number, 1000000); // the state goes on
}
