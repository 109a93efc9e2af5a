// The fixture workbook every worksheet-function test evaluates against, and a table runner that
// reports each formula whose value differs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet/formula/tests/MemoryWorkbook.h"

namespace sheet {

struct TFormulaCase {
    const char *Formula;
    const char *Expected; // the value as FormulaValue::ToString shows it
};

// A formula and the scipy expression (scipy.stats as st, scipy.special as sp, scipy.optimize as
// opt, math) of the number it must give.
struct TScipyCase {
    const char *Formula;
    const char *Expression;
};

class FunctionTest : public ::testing::Test {
protected:
    TMemoryWorkbook Book{2};
    void SetUp() override;
    TFormulaValue Eval(const std::string &formula, bool array = false);
    std::string Show(const std::string &formula, bool array = false);
    void CheckAll(const std::vector<TFormulaCase> &cases, bool array = false);
    // Within 1e-9 relative; skips the test when python3-scipy is missing.
    void CheckAgainstScipy(const std::vector<TScipyCase> &cases);
};

std::u16string Utf16(const std::string &text);
std::string Utf8(const std::u16string &text);

} // namespace sheet
