// The expression parser of computed pens and settings: any text compiles or raises its
// compile error (a malformed number its conversion error), and a compiled text evaluates or
// raises an arithmetic error.
#include "fuzz/FuzzInput.h"
#include "platform/system/DateTime.h"
#include "shared/services/expr/ExpressionParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static double x = 3, y = -0.5;
    static std::string name = "pump";
    TFuzzInput input(data, size);
    const char separator = input.Byte() & 1 ? ',' : '.';
    std::string text(input.Rest());
    TExpressionParser parser(separator);
    parser.DefineVariable("x", &x);
    parser.DefineVariable("y", &y);
    parser.DefineStringVariable("name", &name);
    try {
        int index = parser.AddExpression(text);
        if (index >= 0) {
            parser.GetExprSize(index);
            parser.GetExpression(index);
            parser.GetResults(index);
            parser.GetAsString(index);
            parser.GetAsHexadecimal(index);
            parser.Evaluate(text);
        }
    } catch (const EParserException &) {
    } catch (const EConvertError &) {
    } catch (const EMathError &) {
    }
    return 0;
}
