// A formula cell as the workbook API hands it out: text, last result and the array (or data-table)
// block the cell belongs to. The span is stored so that an all-zero record is a one-cell master.
#pragma once

#include <string>

#include "sheet/model/values/FormulaValue.h"

namespace sheet {

struct TFormulaSpan {
    int FRowCountMinus1 = 0;
    int FColCountMinus1 = 0;
    std::uint8_t FNotMaster = 0;

    static TFormulaSpan Create(int rowCount, int colCount, bool isMaster) {
        TFormulaSpan s;
        s.SetRowCount(rowCount);
        s.SetColCount(colCount);
        s.SetIsMaster(isMaster);
        return s;
    }
    static TFormulaSpan Default() { return Create(1, 1, true); }
    void Clear() { *this = TFormulaSpan(); }

    int RowCount() const { return FRowCountMinus1 + 1; }
    int ColCount() const { return FColCountMinus1 + 1; }
    bool IsMaster() const { return FNotMaster == 0; }
    void SetRowCount(int n) { FRowCountMinus1 = n - 1; }
    void SetColCount(int n) { FColCountMinus1 = n - 1; }
    void SetIsMaster(bool b) { FNotMaster = b ? 0 : 1; }
    bool IsOneCell() const { return RowCount() <= 1 && ColCount() <= 1; }

    bool operator==(const TFormulaSpan &) const = default;
};

struct TFormula {
    TSingleFormulaValue Value;
    std::u16string Text;
    TFormulaSpan Span;

    static TFormula Create(std::u16string text) { return {TSingleFormulaValue(), std::move(text), {}}; }
    static TFormula Create(std::u16string text, TSingleFormulaValue value) {
        return {std::move(value), std::move(text), {}};
    }
    static TFormula Create(std::u16string text, TSingleFormulaValue value, TFormulaSpan span) {
        return {std::move(value), std::move(text), span};
    }
    void Clear() { *this = TFormula(); }
    void SetText(std::u16string text) { Text = std::move(text); }
    void ClearText() { Text.clear(); }

    // The value takes no part: two cells with the same formula are equal.
    bool operator==(const TFormula &o) const { return Span == o.Span && Text == o.Text; }
};

} // namespace sheet
