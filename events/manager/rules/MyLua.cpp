// Opening the sandboxed Lua state, running chunks, and the TAG and SRC host functions.
#include "events/manager/rules/MyLua.h"

#include "platform/system/CodePage.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Above this a number is no value (a tag not read yet, a source not computed), as the parser's
// comparisons and sums take it.
constexpr double NoValueAbove = 1e200;

// A tag or source without a value fails the expression that reads it, as the parser's
// expression comes out as no value whatever it does with it (compares, negates, adds): a nil
// would read as "not equal" and "not" true in Lua, so a rule would raise in one mode only.
bool HasValue(TValueType ty, double number) {
    switch (ty) {
    case tyBoolean:
    case tyInt:
    case tyDouble:
        return !(number > NoValueAbove);
    case tyString:
        return true;
    default:
        return false;
    }
}

void PushTyped(lua_State *L, TValueType ty, double number, std::string_view text) {
    switch (ty) {
    case tyBoolean:
        lua_pushboolean(L, std::trunc(number) != 0);
        break;
    case tyInt: {
        double t = std::trunc(number);
        // Beyond 64 bits (or not a number) there is no integer to give; the number itself goes.
        if (t >= -9223372036854775808.0 && t < 9223372036854775808.0)
            lua_pushinteger(L, static_cast<lua_Integer>(t));
        else
            lua_pushnumber(L, number);
        break;
    }
    case tyDouble:
        lua_pushnumber(L, number);
        break;
    case tyString:
        lua_pushlstring(L, text.data(), text.size());
        break;
    default:
        lua_pushnil(L);
    }
}

// An error outside a protected call: Lua aborts after this.
int Panic(lua_State *L) {
    std::fprintf(stderr, "Lua: unprotected error: %s\n", lua_tostring(L, -1));
    return 0; // Lua aborts
}

void BudgetHook(lua_State *L, lua_Debug *) {
    luaL_error(L, "the expression ran more than %d instructions", TMyLua::InstructionLimit);
}

TMyLua &Self(lua_State *L) {
    return *static_cast<TMyLua *>(lua_touserdata(L, lua_upvalueindex(1)));
}

} // namespace

TMyLua::~TMyLua() {
    Close();
}

void TMyLua::Open() {
    FLuaState = NewBoundedLuaState(FMemory);
    if (!FLuaState)
        throw std::bad_alloc();
    lua_atpanic(FLuaState, &Panic);
    OpenSandboxedLibraries(FLuaState);
    lua_pushlightuserdata(FLuaState, this);
    lua_pushcclosure(FLuaState, &TMyLua::TAG, 1);
    lua_setglobal(FLuaState, "TAG");
    lua_pushlightuserdata(FLuaState, this);
    lua_pushcclosure(FLuaState, &TMyLua::SRC, 1);
    lua_setglobal(FLuaState, "SRC");
}

lua_State *TMyLua::LuaState() {
    if (!FLuaState)
        Open();
    return FLuaState;
}

void TMyLua::Close() {
    if (FLuaState)
        lua_close(FLuaState);
    FLuaState = nullptr;
}

int TMyLua::DoString(std::string_view text, std::string_view chunkName) {
    lua_State *L;
    try {
        L = LuaState();
    } catch (const std::bad_alloc &) {
        FLastError = "not enough memory for the Lua state";
        return LUA_ERRMEM;
    }
    std::string chunk = Utf8ToAnsi(text);
    std::string name = chunkName.empty() ? chunk : "=" + Utf8ToAnsi(chunkName);
    int status = luaL_loadbuffer(L, chunk.data(), chunk.size(), name.c_str());
    if (status == LUA_OK)
        status = Call(0);
    else
        FLastError = ErrorText(L);
    lua_settop(L, 0);
    return status;
}

int TMyLua::Compiles(std::string_view text, std::string_view chunkName) {
    lua_State *L;
    try {
        L = LuaState();
    } catch (const std::bad_alloc &) {
        FLastError = "not enough memory for the Lua state";
        return LUA_ERRMEM;
    }
    const std::string chunk = Utf8ToAnsi(text);
    const std::string name = "=" + Utf8ToAnsi(chunkName);
    const int status = luaL_loadbufferx(L, chunk.data(), chunk.size(), name.c_str(), "t");
    if (status != LUA_OK)
        FLastError = ErrorText(L);
    lua_settop(L, 0);
    return status;
}

int TMyLua::Call(int results) {
    lua_State *L = LuaState();
    lua_sethook(L, &BudgetHook, LUA_MASKCOUNT, InstructionLimit);
    const int status = lua_pcall(L, 0, results, 0);
    lua_sethook(L, nullptr, 0, 0);
    if (status != LUA_OK)
        FLastError = ErrorText(L);
    return status;
}

std::string TMyLua::ErrorText(lua_State *L) {
    const char *message = lua_tostring(L, -1);
    return message ? AnsiToUtf8(message) : "Lua error object is not a string";
}

int TMyLua::TAG(lua_State *L) {
    const TMyLua &self = Self(L);
    lua_Integer i = lua_tointeger(L, 1);
    lua_Integer c = lua_tointeger(L, 2);
    lua_settop(L, 0);
    const TTagValueArray *table = self.fpTagValues;
    if (!table || i < 0 || static_cast<size_t>(i) >= table->size()) {
        lua_pushnil(L);
        return 1;
    }
    const TTagValue &v = (*table)[static_cast<size_t>(i)];
    const double number = c == 1 ? v.oldVal0 : c == 2 ? v.oldOldVal0 : v.val0;
    if (!HasValue(v.ty, number))
        return luaL_error(L, "tag %d has no value", static_cast<int>(i));
    PushTyped(L, v.ty, number, c == 1 ? v.oldStr0.View() : c == 2 ? v.oldOldStr0.View() : v.str0.View());
    return 1;
}

int TMyLua::SRC(lua_State *L) {
    const TMyLua &self = Self(L);
    lua_Integer n = lua_tointeger(L, 1);
    lua_settop(L, 0);
    if (n < 1 || n > SourceCount) {
        lua_pushnil(L);
        return 1;
    }
    const TPVal *source = self.fSRC[static_cast<size_t>(n)].get();
    if (!source || !HasValue(source->fTy, source->fdbl))
        return luaL_error(L, "SRC%d has no value", static_cast<int>(n));
    std::string text = source->fTy == tyString ? Utf8ToAnsi(source->fstr) : std::string();
    PushTyped(L, source->fTy, source->fdbl, text);
    return 1;
}
