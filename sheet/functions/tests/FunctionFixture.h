// The fixture workbook every worksheet-function test evaluates against, and a table runner that
// reports each formula whose value differs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet/formula/workbook/MemoryWorkbook.h"

namespace sheet {

struct TFormulaCase {
    const char *Formula;
    const char *Expected; // the value as FormulaValue::ToString shows it
};

class FunctionTest : public ::testing::Test {
protected:
    TMemoryWorkbook Book{2};
    void SetUp() override;
    TFormulaValue Eval(const std::string &formula, bool array = false);
    std::string Show(const std::string &formula, bool array = false);
    void CheckAll(const std::vector<TFormulaCase> &cases, bool array = false);
};

std::u16string Utf16(const std::string &text);
std::string Utf8(const std::u16string &text);

} // namespace sheet
