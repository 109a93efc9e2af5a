// The screen expression language: any text parses or is refused; a compiled text binds to the
// tag and variable tables and evaluates to a number, a text or a failure.
#include "fuzz/FuzzInput.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/expr/ExpressionCompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    ClassifyExpression(text);
    std::string names;
    CollectVariableNames(text, names);

    TagValueTable tags, variables;
    tags.Init();
    variables.Init();
    tags.Register("T")->FCurrentNumber = 13;
    TagValueEntry *textTag = tags.Register("S");
    textTag->FValueType = kTextValueType;
    textTag->FCurrentText = "abc";
    variables.Register("n")->FCurrentNumber = 5;
    variables.Register("$s")->FCurrentText = "xyz";

    std::unique_ptr<CompiledExpression> compiled;
    std::string registered = text;
    CompileExpression(registered, compiled, tags, variables, cmRegister);
    CompileExpression(registered, compiled, tags, variables, cmBind);
    if (!compiled)
        return 0;
    ClassifyCompiled(compiled.get());
    ExprContext context;
    std::string result;
    double number = 0;
    EvaluateExpression(result, number, compiled.get(), tags, variables, context, "/screens/fuzz.kda");
    return 0;
}
