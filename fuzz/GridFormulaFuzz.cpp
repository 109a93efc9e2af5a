// The grid's formula engine over expression texts from settings documents: any text compiles or
// fails with its error, and a compiled one runs or fails with a run-time error. Runs are stepped
// and stopped after a budget of instructions, as loops in formulas need not end; texts asking
// for a repeated character are skipped, since their size is the formula's to choose.
#include "fuzz/FuzzInput.h"
#include "grid/formula/KvFormula.h"
#include "platform/system/CodePage.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t options = input.Byte();
    std::string text(input.Rest());
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (upper.find("STRINGOFCHAR") != std::string::npos)
        return 0;
    kvgrid::TKvFormula f;
    f.ExternGetVar = options & 1;
    f.UnQuotedString = options & 2;
    f.AutoCreateVars = options & 4;
    f.CaseSensitiveString = options & 8;
    f.StoreLines = options & 16;
    f.Step = true;
    int steps = 0;
    f.OnStep = [&](kvgrid::TKvFormula &e) {
        if (++steps > 20000)
            e.SetStop();
    };
    f.GetVarValue = [](const std::u16string &, int n, std::u16string &val, bool) { val = n ? u"x" : u"2"; };
    f.GetVarsCount = [](const std::u16string &name, int &count, bool) { count = int(name.size() % 3); };
    kvgrid::TCalcArray vals{kvgrid::TCalcItem::Number(1), kvgrid::TCalcItem::Text(u"a")};
    try {
        if (options & 32)
            f.CompileProgram(Utf8ToUtf16(text));
        else if (f.Test(Utf8ToUtf16(text), 2, {u"x", u"y"})) {
            f.Compile(Utf8ToUtf16(text), 2, {u"x", u"y"});
            f.Compute(2, &vals);
        }
    } catch (const std::exception &) {
    }
    return 0;
}
