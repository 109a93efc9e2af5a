// TMyLua: the Lua state of a template's query dialog. Opened with the sandboxed libraries of
// the event manager's rules, chunks only as text, and limits on the instructions one call may
// run and the memory the state may hold; offers the script KX9_YEAR, KX9_MONTH, KX9_DAY, KX9_NOW, KX9_VAR and KX9_DBDATE.
#pragma once

#include "events/manager/rules/LuaSandbox.h"
#include "sheet/report/data/QueryDefinition.h"

#include <functional>
#include <string>
#include <string_view>

namespace sheet {

class TMyLua {
public:
    // The value of dialog line rr's input cc: 2 with str (text, number) or dbl (date) set, else 0.
    using TParamNotify = std::function<int(int rr, int cc, std::string &str, double &dbl)>;
    // Instructions one chunk or call may run before it fails.
    static constexpr int InstructionLimit = 10'000'000;

    TParamNotify fNotify;
    const TQueryDefinition *fCore = nullptr;
    // The local date and time that KX9_NOW and the others read; tests set their own.
    std::function<TDateTime()> fClock;

    TMyLua();
    ~TMyLua();
    TMyLua(const TMyLua &) = delete;
    TMyLua &operator=(const TMyLua &) = delete;

    // Runs a chunk; false with LastError() set when it does not load or fails.
    bool DoString(std::string_view text, std::string_view chunkName);
    // Calls the global function name with no arguments and keeps its first two results on the
    // stack (read them with the Result functions); false with LastError() set.
    bool Call(const std::string &name);
    // The first result as text (nil gives ""), as a number (0 when it is none).
    std::string ResultText() const;
    double ResultNumber(bool &isNumber) const;
    // The first result as query text and the second, a sequence, as the values of its "?" markers.
    bool ResultQuery(TReportQuery &query);
    const std::string &LastError() const { return FLastError; }

    static int KX9_YEAR(lua_State *L);
    static int KX9_MONTH(lua_State *L);
    static int KX9_DAY(lua_State *L);
    static int KX9_NOW(lua_State *L);
    static int KX9_VAR(lua_State *L);
    static int KX9_DBDATE(lua_State *L);

private:
    TLuaMemory FMemory;
    lua_State *FLuaState = nullptr;
    std::string FLastError;
    TDateTime Now() const;
    bool Protected(int status);
};

} // namespace sheet
