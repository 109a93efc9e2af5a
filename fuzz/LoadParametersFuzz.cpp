// The load parameter (rename) list of a screen, from screen documents and commands: the first
// byte picks the use, the list runs up to the first line feed and the rest is an expression text
// that the renames apply to or a command whose quoted list gets the outer renames.
#include "fuzz/FuzzInput.h"
#include "web/viewer/model/expr/ExpressionCompiler.h"
#include "web/viewer/model/expr/LoadParameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const int32_t kind = input.Byte() % 4;
    const std::string_view rest = input.Rest();
    const size_t newline = rest.find('\n');
    const std::string list(rest.substr(0, newline));
    std::string text(newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1));

    LoadParameterSet parameters;
    ParseLoadParameters(list, parameters.FPairs, parameters.FPrecision);
    if (kind != 0) {
        RewriteNestedParameters(text, kind, parameters.FPairs);
        return 0;
    }
    LoadParameterSet *previous = SetCurrentLoadParameters(&parameters);
    TagValueTable tags, variables;
    tags.Init();
    variables.Init();
    std::unique_ptr<CompiledExpression> compiled;
    CompileExpression(text, compiled, tags, variables, cmRegister);
    CompileExpression(text, compiled, tags, variables, cmBind);
    SetCurrentLoadParameters(previous);
    return 0;
}
