// The libraries a Lua state gets when its chunks come with documents: no way to run programs,
// touch files or load precompiled chunks. The event manager's rules and the report templates'
// query scripts open their states with it, and with a bound on the memory a state may hold.
#pragma once

#include <cstddef>

struct lua_State;

// Bytes a state may hold: far more than expressions and query scripts need, and the end of one
// that doubles a text until it asks for a terabyte, which a few instructions do.
constexpr size_t LuaMemoryLimit = size_t(64) << 20;

// The bytes a state holds; growth past LuaMemoryLimit fails, which Lua turns into its memory error.
struct TLuaMemory {
    size_t Held = 0;
};

// A new state whose allocations count in memory (which must outlive it); nullptr when none could
// be made.
lua_State *NewBoundedLuaState(TLuaMemory &memory);

void OpenSandboxedLibraries(lua_State *L);
