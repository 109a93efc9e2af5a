// The values TAG and SRC hand to Lua against the lua5.3 interpreter given the same values as
// literals: the same type (integer, float, boolean, string, nil), the same text and the same
// arithmetic, for integers past 2^53 and at the ends of 64 bits, booleans, no value, and texts
// with NUL bytes and Japanese (as their Shift_JIS bytes).
#include "events/manager/rules/MyLua.h"

#include "events/manager/rules/tests/LuaCall.h"

#include "platform/system/CodePage.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>

namespace {

const char *const Describe =
    "function Describe(v)\n"
    "  local kind = math.type(v) or type(v)\n"
    "  local more = ''\n"
    "  if type(v) == 'number' then\n"
    "    more = tostring(v + 1) .. ' ' .. tostring(v // 3) .. ' ' .. string.format('%.17g', v)\n"
    "  elseif type(v) == 'string' then\n"
    "    more = #v .. ' ' .. v:gsub('.', function(c) return string.format('%02X', c:byte()) end)\n"
    "  end\n"
    "  return kind .. '|' .. tostring(v) .. '|' .. more\n"
    "end\n";

// A Lua literal of a text's bytes.
std::string Quoted(std::string_view bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes)
        out += "\\" + std::to_string(int(c));
    return out + "\"";
}

struct TCase {
    TValueType ty;
    double number;
    std::string text;
    std::string literal; // the same value written for lua5.3
};

} // namespace

TEST(MyLuaPeer, TagAndSrcGiveWhatLuaItselfHolds) {
    if (access("/usr/bin/lua5.3", X_OK) != 0)
        GTEST_SKIP() << "no /usr/bin/lua5.3";
    const std::string pump = Utf8ToAnsi("ポンプ停止");
    const TCase cases[] = {
        {tyInt, 7.9, "", "7"},
        {tyInt, -7.9, "", "-7"},
        {tyInt, 9007199254740993.0, "", "9007199254740992"},
        {tyInt, 4611686018427387904.0, "", "4611686018427387904"},
        {tyInt, -9223372036854775808.0, "", "math.mininteger"},
        {tyInt, 9223372036854775808.0, "", "9223372036854775808.0"},
        {tyBoolean, 0.4, "", "false"},
        {tyBoolean, -2, "", "true"},
        {tyDouble, 0.1, "", "0.1"},
        {tyDouble, 9007199254740994.0, "", "9007199254740994.0"},
        {tyDouble, -0.0, "", "-0.0"},
        {tyDouble, 4.9e-324, "", "4.9e-324"},
        {tyString, 0, pump, Quoted(pump)},
        {tyString, 0, std::string("a\0b", 3), Quoted(std::string("a\0b", 3))},
        {tyString, 0, "", "\"\""},
    };
    TTagValueArray table;
    for (const TCase &c : cases) {
        TTagValue v;
        v.ty = c.ty;
        v.val0 = c.number;
        v.str0.Assign(c.text);
        table.push_back(v);
    }
    TMyLua lua;
    lua.fpTagValues = &table;
    ASSERT_EQ(lua.DoString(Describe), LUA_OK) << lua.LastError();
    std::string peer = Describe;
    std::vector<std::string> ours;
    for (size_t i = 0; i < std::size(cases); ++i) {
        ours.push_back(EvalLua(lua, "Describe(TAG(" + std::to_string(i) + ", 0))").text);
        peer += "print(Describe(" + cases[i].literal + "))\n";
    }
    // Sources carry UTF-8 texts in the engine and reach Lua as the same bytes as a tag's.
    lua.fSRC[1] = std::make_unique<TPVal>();
    lua.fSRC[1]->fTy = tyString;
    lua.fSRC[1]->fstr = "ポンプ停止";
    lua.fSRC[2] = std::make_unique<TPVal>();
    lua.fSRC[2]->fTy = tyInt;
    lua.fSRC[2]->fdbl = -9007199254740993.0;
    for (const char *call : {"SRC(1)", "SRC(2)", "SRC(13)", "TAG(99, 0)"})
        ours.push_back(EvalLua(lua, std::string("Describe(") + call + ")").text);
    peer += "print(Describe(" + Quoted(pump) +
            "))\nprint(Describe(-9007199254740992))\n"
            "print(Describe(nil))\nprint(Describe(nil))\n";

    TTempFolder folder;
    folder.Write("peer.lua", peer);
    std::string output;
    ASSERT_EQ(RunProgram({"/usr/bin/lua5.3", folder.File("peer.lua")}, &output), 0) << output;
    std::istringstream lines(output);
    for (size_t i = 0; i < ours.size(); ++i) {
        std::string expected;
        std::getline(lines, expected);
        EXPECT_EQ(ours[i], expected) << "case " << i;
    }
}
