// The rule expression language: "[name]", "[-name]" and "[--name]" tag references rewritten to
// " TAG(i,c)", SRC1..SRC12 turned into Lua calls, and the two ways of compiling a text (the
// expression parser's handle, or a generated Lua function loaded into the state). One object
// serves one pass: without a parser it only collects the referenced names into the tag list.
#pragma once

#include "events/manager/rules/TagList.h"

#include <stdexcept>
#include <string>
#include <string_view>

class TExpressionParser;
class TMyLua;

// A generated Lua function that does not load.
class ERuleCompileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A source text reference "$SRCn" stands for 1,000,000 + n.
constexpr int SourceTextRef = 1000000;

// Names of the generated Lua functions, which the engine calls.
std::string RuleFunctionName(int rulePos, int slot);          // "exp_Rule%.04d_%.02d"
std::string DesFunctionName(int rulePos, int slot, int item); // "exp_Des%.04d_%.02d_%.02d"
std::string PointFunctionName(int pointPos, int slot);        // "exp_Point%.06d_%.02d"

class TExpCompiler {
public:
    TExpCompiler(TTagList &sl, TExpressionParser *Par, TMyLua *MyLua) : FTags(sl), FParser(Par), FLua(MyLua) {}

    bool Collecting() const { return FParser == nullptr; }
    bool LuaMode() const { return FLua != nullptr; }
    TTagList &Tags() { return FTags; }

    // Collection pass: inserts the name of every "[...]" of the text.
    void CollectNames(std::string_view text);
    // Every "[...]" becomes " TAG(" index "," count of leading "-" ")"; the rest stays.
    std::string RewriteTags(std::string_view text) const;
    // Lua mode: SRC1..SRC12 (any letter case, outside tag references) become SRC(n), then the tags
    // are rewritten.
    std::string LuaText(std::string_view text) const;

    // Adds the text to the parser: its handle, -1 for an empty text. Parser errors propagate.
    int AddToParser(const std::string &text);
    // Loads "function name()" CR LF "return " LuaText(text) CR LF "end"; 0 when loaded. A chunk that
    // does not load raises ERuleCompileError with Lua's message and the text.
    int LoadLuaFunction(const std::string &name, const std::string &text);

    // Index of the name in a whole-text reference "$[name]", -1 when absent.
    int TextRefIndex(std::string_view text) const;
    // 1,000,000 + n for "$SRCn" with n in 1..12, -1 for any other number.
    static int SourceRefIndex(std::string_view text);

private:
    TTagList &FTags;
    TExpressionParser *FParser;
    TMyLua *FLua;
};
