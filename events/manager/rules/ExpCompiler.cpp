// Tag reference rewriting and the parser and Lua compilation of rule and point texts.
#include "events/manager/rules/ExpCompiler.h"

#include "events/manager/rules/MyLua.h"
#include "events/manager/rules/RecordText.h"

#include "shared/services/expr/ExpressionParser.h"

#include <cstdio>

namespace {

std::string Format(const char *format, int a, int b, int c = 0) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x -= 'a' - 'A';
        if (y >= 'a' && y <= 'z')
            y -= 'a' - 'A';
        if (x != y)
            return false;
    }
    return true;
}

// SRC12 is tried before SRC1 so that it is not read as SRC1 followed by "2".
std::string ReplaceSourceNames(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        if (i + 4 <= text.size() && EqualsNoCase(text.substr(i, 3), "SRC")) {
            for (int n = TMyLua::SourceCount; n >= 1 && !replaced; --n) {
                std::string number = std::to_string(n);
                if (text.substr(i + 3, number.size()) == number) {
                    out += "SRC(" + number + ")";
                    i += 3 + number.size();
                    replaced = true;
                }
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

} // namespace

std::string RuleFunctionName(int rulePos, int slot) {
    return Format("exp_Rule%.04d_%.02d", rulePos, slot);
}

std::string DesFunctionName(int rulePos, int slot, int item) {
    return Format("exp_Des%.04d_%.02d_%.02d", rulePos, slot, item);
}

std::string PointFunctionName(int pointPos, int slot) {
    return Format("exp_Point%.06d_%.02d", pointPos, slot);
}

void TExpCompiler::CollectNames(std::string_view text) {
    size_t open;
    while ((open = text.find('[')) != std::string_view::npos) {
        size_t close = text.find(']', open + 1);
        if (close == std::string_view::npos)
            break;
        FTags.Insert(text.substr(open, close - open + 1));
        text.remove_prefix(close + 1);
    }
}

std::string TExpCompiler::RewriteTags(std::string_view text) const {
    std::string out;
    size_t open;
    while ((open = text.find('[')) != std::string_view::npos) {
        size_t close = text.find(']', open + 1);
        if (close == std::string_view::npos)
            break;
        std::string_view inner = text.substr(open + 1, close - open - 1);
        int count = 0;
        while (count < 2 && count < static_cast<int>(inner.size()) && inner[static_cast<size_t>(count)] == '-')
            ++count;
        out += text.substr(0, open);
        out += " TAG(" + std::to_string(FTags.IndexOf(inner)) + "," + std::to_string(count) + ")";
        text.remove_prefix(close + 1);
    }
    out += text;
    return out;
}

std::string TExpCompiler::LuaText(std::string_view text) const {
    // Source names are replaced only outside the tag references, so that tag names keep their text.
    std::string replaced;
    size_t open;
    while ((open = text.find('[')) != std::string_view::npos) {
        size_t close = text.find(']', open + 1);
        if (close == std::string_view::npos)
            break;
        replaced += ReplaceSourceNames(text.substr(0, open));
        replaced += text.substr(open, close - open + 1);
        text.remove_prefix(close + 1);
    }
    replaced += ReplaceSourceNames(text);
    return RewriteTags(replaced);
}

int TExpCompiler::AddToParser(const std::string &text) {
    return FParser->AddExpression(text);
}

int TExpCompiler::LoadLuaFunction(const std::string &name, const std::string &text) {
    // The text goes into the generated function as it stands, so a text that closes the function
    // would run its own statements when the chunk loads. It must be one expression: a list of
    // them or any statement does not compile inside the parentheses. An empty list item loads
    // as a function without a value.
    const std::string body = LuaText(text);
    const bool blank = body.find_first_not_of(" \t\r\n") == std::string::npos;
    if (FLua->Compiles("return " + body, name) != 0 ||
        (!blank && FLua->Compiles("return (" + body + "\r\n)", name) != 0))
        throw ERuleCompileError(name + ": \"" + text + "\" is not one expression (" + FLua->LastError() + ")");
    int status = FLua->DoString("function " + name + "()\r\nreturn " + body + "\r\nend", name);
    if (status != 0)
        throw ERuleCompileError(FLua->LastError() + " in \"" + text + "\"");
    return status;
}

int TExpCompiler::TextRefIndex(std::string_view text) const {
    if (text.size() < 3)
        return -1;
    return FTags.IndexOf(text.substr(2, text.size() - 3));
}

int TExpCompiler::SourceRefIndex(std::string_view text) {
    int n = RecordToInt(text.substr(4));
    return n >= 1 && n <= TMyLua::SourceCount ? SourceTextRef + n : -1;
}
