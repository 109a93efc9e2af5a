// The cells of one sheet for the rule tests: values in a map, formulas of one data token evaluating
// to their constant, colours as their own RGB value.
#pragma once

#include <map>

#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/workbook/condfmt/ConditionalFormatRule.h"

namespace sheet {

class TSheetCells : public ICondFmtCells {
public:
    // Keyed by row, then column, so a walk over the map goes row by row.
    std::map<std::pair<int, int>, TFormulaValue> Values;
    double TodaySerial = 45000; // 2023-03-15, a Wednesday
    bool Rtl = false;
    int Collected = 0; // calls of CollectValues

    // A cell that was not set reads as an empty value, and looking it up does not add it to the
    // map.
    TFormulaValue CellValue(int row, int col) override {
        auto it = Values.find({row, col});
        return it == Values.end() ? TFormulaValue() : it->second;
    }
    // Looks at the first token alone and ignores the cell position. A token that is not a number,
    // string or boolean constant gives error 7.
    TFormulaValue Evaluate(const TParsedTokenList &formula, int, int) override {
        const TBaseParsedToken *t = formula.GetItem(0);
        if (auto *n = dynamic_cast<const TNumDataToken *>(t))
            return TFormulaValue::FromNumber(n->Value);
        if (auto *s = dynamic_cast<const TStrDataToken *>(t))
            return TFormulaValue::FromString(s->Value);
        if (auto *b = dynamic_cast<const TBoolDataToken *>(t))
            return TFormulaValue::FromBoolean(b->Value);
        return TFormulaValue::FromError(7);
    }
    bool Dates1904() const override { return false; }
    double Today() const override { return TodaySerial; }
    // Ignores the colour's type and drops the top byte: 0xFF112233 gives 0x112233.
    std::uint32_t Rgb(const TExcelColor &c) const override { return c.Value & 0xFFFFFF; }
    bool RightToLeft() const override { return Rtl; }
    void CollectValues(int top, int left, int bottom, int right,
                       const std::function<void(int, int, const TFormulaValue &)> &each) override {
        // Counted once per call, not per cell, so a test can tell whether values were gathered
        // again. The bounds are inclusive and cells never set are not reported.
        ++Collected;
        for (const auto &[cell, value] : Values)
            if (cell.first >= top && cell.first <= bottom && cell.second >= left && cell.second <= right)
                each(cell.first, cell.second, value);
    }

    // Both setters write to column 0 and replace what the row held there.
    void Set(int row, double x) { Values[{row, 0}] = TFormulaValue::FromNumber(x); }
    void SetText(int row, std::u16string text) { Values[{row, 0}] = TFormulaValue::FromString(std::move(text)); }
};

} // namespace sheet
