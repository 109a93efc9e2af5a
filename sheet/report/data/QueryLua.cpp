// The query functions and the guarded calls into the script.
#include "sheet/report/data/QueryLua.h"

#include "events/manager/rules/LuaSandbox.h"
#include "platform/system/DateTimeLabel.h"

#include <lua.hpp>

#include <cmath>
#include <new>

namespace sheet {

namespace {

// Works only for functions set up by Register, which stores the object as their first upvalue.
TMyLua &Self(lua_State *L) {
    return *static_cast<TMyLua *>(lua_touserdata(L, lua_upvalueindex(1)));
}

// A script that loops for ever would hang the report window.
void CountHook(lua_State *L, lua_Debug *) {
    // luaL_error does not return: it unwinds to the lua_pcall in DoString or Call, and the text
    // ends up in LastError. The hook is set to fire after InstructionLimit instructions, so its
    // first firing is already the limit.
    luaL_error(L, "the script ran more than %d instructions", TMyLua::InstructionLimit);
}

// Lua keeps the bare address of self, so the object must stay where it is while its state lives;
// the deleted copy operations help to ensure that.
void Register(lua_State *L, TMyLua *self, const char *name, lua_CFunction f) {
    lua_pushlightuserdata(L, self);
    lua_pushcclosure(L, f, 1);
    lua_setglobal(L, name);
}

} // namespace

TMyLua::TMyLua() {
    FLuaState = NewBoundedLuaState(FMemory);
    if (!FLuaState)
        throw std::bad_alloc();
    OpenSandboxedLibraries(FLuaState);
    Register(FLuaState, this, "KX9_YEAR", &TMyLua::KX9_YEAR);
    Register(FLuaState, this, "KX9_MONTH", &TMyLua::KX9_MONTH);
    Register(FLuaState, this, "KX9_DAY", &TMyLua::KX9_DAY);
    Register(FLuaState, this, "KX9_NOW", &TMyLua::KX9_NOW);
    Register(FLuaState, this, "KX9_VAR", &TMyLua::KX9_VAR);
    Register(FLuaState, this, "KX9_DBDATE", &TMyLua::KX9_DBDATE);
}

TMyLua::~TMyLua() {
    // Closed in the destructor's body, while FMemory, which the state was created with, still
    // exists.
    lua_close(FLuaState);
}

TDateTime TMyLua::Now() const {
    return fClock ? fClock() : ::Now();
}

// The common end of each run. It takes the instruction hook off, leaves the results on the stack
// after a success, and after a failure copies the message before clearing the stack, as Lua may
// free the string once it is popped.
bool TMyLua::Protected(int status) {
    lua_sethook(FLuaState, nullptr, 0, 0);
    if (status == LUA_OK)
        return true;
    // A script can raise an error value that is no text, such as a table; lua_tostring then gives
    // null.
    const char *message = lua_tostring(FLuaState, -1);
    FLastError = message ? message : "the script failed without a message";
    lua_settop(FLuaState, 0);
    return false;
}

bool TMyLua::DoString(std::string_view text, std::string_view chunkName) {
    // Drops the results of the previous call, so they must be read before the next DoString or
    // Call.
    lua_settop(FLuaState, 0);
    // The leading "=" makes Lua show the name as it stands in its messages, as in "exp001:2:" for
    // an error on the second line.
    const std::string name = "=" + std::string(chunkName);
    int status = luaL_loadbufferx(FLuaState, text.data(), text.size(), name.c_str(), "t");
    if (status == LUA_OK) {
        lua_sethook(FLuaState, &CountHook, LUA_MASKCOUNT, InstructionLimit);
        status = lua_pcall(FLuaState, 0, 0, 0);
    }
    return Protected(status);
}

bool TMyLua::Call(const std::string &name) {
    lua_settop(FLuaState, 0);
    if (lua_getglobal(FLuaState, name.c_str()) != LUA_TFUNCTION) {
        lua_settop(FLuaState, 0);
        FLastError = "the script has no function " + name;
        return false;
    }
    lua_sethook(FLuaState, &CountHook, LUA_MASKCOUNT, InstructionLimit);
    // Asking for two results makes Lua pad with nil or cut, so the stack holds exactly two after a
    // success.
    return Protected(lua_pcall(FLuaState, 0, 2, 0));
}

std::string TMyLua::ResultText() const {
    if (lua_gettop(FLuaState) < 1)
        return std::string();
    size_t n = 0;
    // Turns a number on the stack into its text in place; ResultNumber can still read it
    // afterwards, because Lua converts numeric texts back. Tables and other kinds give null and so
    // an empty text.
    const char *s = lua_tolstring(FLuaState, 1, &n);
    return s ? std::string(s, n) : std::string();
}

double TMyLua::ResultNumber(bool &isNumber) const {
    int ok = 0;
    const double v = lua_gettop(FLuaState) < 1 ? 0 : lua_tonumberx(FLuaState, 1, &ok);
    isNumber = ok != 0;
    return isNumber ? v : 0;
}

// A DO_OK that returns "... WHERE a = ? AND b = ?" and {5, "x"} gives that text with the integer 5
// and the text "x" as values. Without a second result the list is empty. After a false return
// query may be half filled and should be dropped.
bool TMyLua::ResultQuery(TReportQuery &query) {
    query.fText = ResultText();
    query.fValues.clear();
    if (lua_gettop(FLuaState) < 2 || lua_isnil(FLuaState, 2))
        return true;
    if (!lua_istable(FLuaState, 2)) {
        FLastError = "DO_OK's second result is not a list of values";
        return false;
    }
    const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(FLuaState, 2));
    for (lua_Integer i = 1; i <= n; ++i) {
        switch (lua_rawgeti(FLuaState, 2, i)) {
        case LUA_TNUMBER:
            // Keeps Lua's two number kinds apart: 5 goes on as a 64-bit integer, exact at any
            // size, and 5.0 as a double.
            if (lua_isinteger(FLuaState, -1))
                query.fValues.emplace_back(static_cast<long long>(lua_tointeger(FLuaState, -1)));
            else
                query.fValues.emplace_back(lua_tonumber(FLuaState, -1));
            break;
        case LUA_TSTRING: {
            size_t len = 0;
            const char *s = lua_tolstring(FLuaState, -1, &len);
            query.fValues.emplace_back(std::string(s, len));
            break;
        }
        // A nil within the counted length takes its place as NULL, so the values after it keep
        // their own markers.
        case LUA_TNIL:
            query.fValues.emplace_back(TSqlNull{});
            break;
        default:
            lua_pop(FLuaState, 1);
            FLastError = "DO_OK's value " + std::to_string(i) + " is neither a number nor a text";
            return false;
        }
        lua_pop(FLuaState, 1);
    }
    return true;
}

int TMyLua::KX9_YEAR(lua_State *L) {
    lua_pushinteger(L, DecodeDateTime(Self(L).Now()).Year);
    return 1;
}

int TMyLua::KX9_MONTH(lua_State *L) {
    lua_pushinteger(L, DecodeDateTime(Self(L).Now()).Month);
    return 1;
}

int TMyLua::KX9_DAY(lua_State *L) {
    lua_pushinteger(L, DecodeDateTime(Self(L).Now()).Day);
    return 1;
}

int TMyLua::KX9_NOW(lua_State *L) {
    lua_pushnumber(L, Self(L).Now());
    return 1;
}

int TMyLua::KX9_DBDATE(lua_State *L) {
    const double t = lua_tonumber(L, -1);
    // The ODBC timestamp escape, in which "nn" stands for the minutes: 2.75 becomes {ts
    // '1900-01-01 18:00:00'}.
    const std::string text = "{ts '" + FormatDateTimeLabel("yyyy-mm-dd hh:nn:ss", t) + "'}";
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// Looks the name up among the first and second variables of the lines, in order. A match of
// another type or without a readable input is passed over and the search goes on; nil is the
// answer when nothing is left. Dates come back as day numbers, text and number inputs as text.
int TMyLua::KX9_VAR(lua_State *L) {
    TMyLua &self = Self(L);
    size_t len = 0;
    const char *s = lua_gettop(L) > 0 ? lua_tolstring(L, -1, &len) : nullptr;
    const std::string name = s ? std::string(s, len) : std::string();
    if (!name.empty() && self.fCore && self.fNotify) {
        const auto &lines = self.fCore->fLines;
        for (size_t r = 0; r < lines.size(); ++r)
            for (int c = 0; c < 2; ++c) {
                if (lines[r].fStr[static_cast<size_t>(2 + 2 * c)] != name)
                    continue;
                std::string str;
                double dbl = 0;
                const TQueryLineType type = lines[r].fType;
                if (type != TQueryLineType::tyText && type != TQueryLineType::tyDate && type != TQueryLineType::tyNum)
                    continue;
                if (self.fNotify(static_cast<int>(r), c, str, dbl) != 2)
                    continue;
                if (type == TQueryLineType::tyDate)
                    lua_pushnumber(L, dbl);
                else
                    lua_pushlstring(L, str.data(), str.size());
                return 1;
            }
    }
    lua_pushnil(L);
    return 1;
}

} // namespace sheet
