// The libraries a Lua state gets when its chunks come with documents: no way to run programs,
// touch files or load precompiled chunks. The event manager's rules and the report templates'
// query scripts open their states with it.
#pragma once

struct lua_State;

void OpenSandboxedLibraries(lua_State *L);
