/*
 * Creates Lua states whose allocations are counted against a fixed limit, and fills a state with a
 * reduced set of standard libraries. The two steps are separate calls: the state comes first, and
 * the libraries are then opened in it.
 */
#include "events/manager/rules/LuaSandbox.h"

#include <lua.hpp>

#include <cstdlib>
#include <initializer_list>

namespace {

void *Allocate(void *ud, void *block, size_t oldSize, size_t newSize) {
    size_t &held = static_cast<TLuaMemory *>(ud)->Held;
    // For a new block Lua passes the kind of object in oldSize, not a size, so it counts as 0.
    const size_t had = block ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        held -= had;
        return nullptr;
    }
    // Only growth is refused, since Lua relies on shrinking to succeed. With 60 MiB held, growing
    // a 4 MiB block to 10 MiB would make 66 and fails; the old block and the count stay.
    if (newSize > had && held - had + newSize > LuaMemoryLimit)
        return nullptr;
    void *grown = std::realloc(block, newSize);
    if (grown)
        held = held - had + newSize;
    return grown;
}

} // namespace

lua_State *NewBoundedLuaState(TLuaMemory &memory) {
    memory.Held = 0;
    return lua_newstate(&Allocate, &memory);
}

// Documents may come from a web server, so their expressions get no way to run programs, touch
// files or load precompiled chunks; the calendar functions of "os" stay for time-based rules.
void OpenSandboxedLibraries(lua_State *L) {
    static const luaL_Reg libs[] = {{"_G", luaopen_base},
                                    {LUA_COLIBNAME, luaopen_coroutine},
                                    {LUA_TABLIBNAME, luaopen_table},
                                    {LUA_STRLIBNAME, luaopen_string},
                                    {LUA_MATHLIBNAME, luaopen_math},
                                    {LUA_UTF8LIBNAME, luaopen_utf8}};
    for (const luaL_Reg &lib : libs) {
        luaL_requiref(L, lib.name, lib.func, 1);
        lua_pop(L, 1);
    }
    // The base library has just set these globals, so they are cleared after it is opened.
    for (const char *name : {"dofile", "loadfile", "load"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    // The last argument 0 keeps the full table out of the globals; it stays on the stack only to
    // copy four functions from.
    luaL_requiref(L, LUA_OSLIBNAME, luaopen_os, 0);
    lua_newtable(L);
    for (const char *name : {"clock", "date", "difftime", "time"}) {
        lua_getfield(L, -2, name);
        lua_setfield(L, -2, name);
    }
    lua_setglobal(L, LUA_OSLIBNAME);
    lua_pop(L, 1);
}
