// The value of one cell as the workbook stores and reports it, and its conversions to and from the
// values that formula evaluation passes around.
#pragma once

#include <string>

#include "sheet/formula/calc/Formula.h"
#include "sheet/model/values/CellValueKind.h"
#include "sheet/model/values/FormulaValue.h"
#include "sheet/model/values/RichString.h"

namespace sheet {

class TCellValue {
public:
    int Kind = cvEmpty;
    double Number = 0; // number, date-time, 1/0 for a Boolean, the error code
    TRichString Text;
    TFormula Formula;

    static TCellValue Empty() { return {}; }
    static TCellValue FromNumber(double x);
    static TCellValue FromDateTime(double x);
    static TCellValue FromString(std::u16string text);
    static TCellValue FromRichString(TRichString text);
    static TCellValue FromBoolean(bool b);
    static TCellValue FromError(int code);
    static TCellValue FromFormula(TFormula formula);

    bool IsEmpty() const { return Kind == cvEmpty; }
    // Each raises the kind-mismatch core exception on another kind.
    double AsNumber() const;
    double AsDateTime() const;
    const std::u16string &AsString() const;
    bool AsBoolean() const;
    int AsError() const;
    const TFormula &AsFormula() const;

    // The display text of any kind (a formula shows its last value).
    static std::u16string ToString(const TCellValue &value);
    bool operator==(const TCellValue &o) const;

private:
    void Expect(int kind) const;
};

void CellValueToFormulaValue(const TCellValue &cell, TFormulaValue &value);
void CellValueToSingleFormulaValue(const TCellValue &cell, TSingleFormulaValue &value);
void FormulaValueToCellValue(const TFormulaValue &value, TCellValue &cell);
TCellValue SingleFormulaValueToCellValue(const TSingleFormulaValue &value);

// The text that text functions receive: booleans as the TRUE and FALSE symbols.
std::u16string CellValueToText(const TCellValue &cell);

} // namespace sheet
