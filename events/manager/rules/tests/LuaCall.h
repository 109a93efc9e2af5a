// Test helper: calls a global Lua function of the state with no arguments and reads its one
// result, as the engine does with the generated rule and point functions.
#pragma once

#include "events/manager/rules/MyLua.h"

#include <lua.hpp>

#include <string>

struct TLuaResult {
    int status = LUA_OK; // of the call
    int type = LUA_TNONE;
    bool isInteger = false;
    bool boolean = false;
    double number = 0;
    std::string text; // raw bytes, or the error message
};

inline TLuaResult CallLua(TMyLua &lua, const std::string &name) {
    lua_State *L = lua.LuaState();
    TLuaResult result;
    lua_getglobal(L, name.c_str());
    result.status = lua_pcall(L, 0, 1, 0);
    result.type = lua_type(L, -1);
    if (result.status == LUA_OK) {
        result.isInteger = lua_isinteger(L, -1);
        result.boolean = lua_toboolean(L, -1);
        if (result.type == LUA_TNUMBER)
            result.number = lua_tonumber(L, -1);
    }
    if (result.type == LUA_TSTRING) {
        size_t length = 0;
        const char *bytes = lua_tolstring(L, -1, &length);
        result.text.assign(bytes, length);
    }
    lua_settop(L, 0);
    return result;
}

// Runs "result = <expression>" and reads the global result.
inline TLuaResult EvalLua(TMyLua &lua, const std::string &expression) {
    TLuaResult result;
    result.status = lua.DoString("function evaluated() return " + expression + " end");
    if (result.status != LUA_OK) {
        result.text = lua.LastError();
        return result;
    }
    return CallLua(lua, "evaluated");
}
