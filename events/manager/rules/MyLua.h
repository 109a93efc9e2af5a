// The Lua state of the event manager in Lua mode: the standard libraries without file, process
// and chunk-loading access, plus the host functions TAG(i, c) over the window's tag value table and
// SRC(n) over the sources of the point being evaluated. The state sees the ANSI code page (CP932)
// throughout: chunks are converted on loading and tag texts go in as the table holds them.
#pragma once

#include "events/manager/rules/LuaSandbox.h"
#include "events/manager/rules/RunRecords.h"
#include "events/manager/rules/TagValue.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

struct lua_State;

class TMyLua {
public:
    static constexpr int SourceCount = 12;
    // Instructions one chunk or one call may run: ample for a rule's expression, and the end of
    // one that loops, which would otherwise hang the engine.
    static constexpr int InstructionLimit = 1'000'000;
    TMyLua() = default;
    ~TMyLua();
    TMyLua(const TMyLua &) = delete;
    TMyLua &operator=(const TMyLua &) = delete;

    // Sources 1..12 of the point being evaluated (entry 0 unused); set by the engine, owned here.
    std::array<std::unique_ptr<TPVal>, SourceCount + 1> fSRC;
    // The window's tag value table, set once it is allocated.
    TTagValueArray *fpTagValues = nullptr;

    // Converts the UTF-8 text to ANSI, loads it as a chunk (named chunkName in messages when given)
    // and runs it protected. 0 on success, else the Lua status code with LastError() set. Never throws.
    int DoString(std::string_view text, std::string_view chunkName = {});
    // Converts the UTF-8 text to ANSI and only compiles it: 0 when it would load, else the Lua
    // status code with LastError() set. Nothing runs.
    int Compiles(std::string_view text, std::string_view chunkName);
    // Calls the function on top of the stack without arguments, protected and within
    // InstructionLimit, leaving its results (or the error) there. 0 or the Lua status code, with
    // LastError() set on failure.
    int Call(int results);
    // The message of the last failed DoString, Compiles or Call, in UTF-8.
    const std::string &LastError() const { return FLastError; }

    // The raw state for the engine's own calls; opened on first use.
    lua_State *LuaState();
    bool IsOpen() const { return FLuaState != nullptr; }
    void Close();

    // Host functions, registered as the globals of the same names.
    static int TAG(lua_State *L);
    static int SRC(lua_State *L);

private:
    void Open();
    // The error message on top of the stack, in UTF-8.
    static std::string ErrorText(lua_State *L);

    lua_State *FLuaState = nullptr;
    TLuaMemory FMemory;
    std::string FLastError;
};
