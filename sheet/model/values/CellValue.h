// The value of one cell as the workbook hands it out and takes it in: empty, a number, a date-time,
// a rich string, a Boolean, an error code, or a formula with its last calculated value. One record
// serves the workbook API, the formula engine's bridges and the number-format renderer.
#pragma once

#include <string>
#include <vector>

#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/values/CellValueKind.h"
#include "sheet/model/values/Formula.h"
#include "sheet/model/values/FormulaValue.h"
#include "sheet/model/values/RichString.h"

namespace sheet {

// The names that conversion errors print for each kind.
std::u16string CellValueKindName(int kind);

class TCellValue {
public:
    int Kind = cvEmpty;
    double Number = 0;                 // number, date-time serial, 1/0 for a Boolean, the error code
    TRichString RichText;              // a string with its runs; the text of a formula
    TSingleFormulaValue FormulaResult; // a formula's last value
    TFormulaSpan Span;                 // a formula's array or table block

    // Clear changes the kind only; Reset clears every field.
    void Clear() { Kind = cvEmpty; }
    void Reset();

    static TCellValue Empty() { return {}; }
    static TCellValue FromNumber(double x);
    static TCellValue FromInt64(std::int64_t x) { return FromNumber(static_cast<double>(x)); }
    static TCellValue FromDateTime(double x);
    static TCellValue FromText(std::u16string text);
    static TCellValue FromString(std::u16string text) { return FromText(std::move(text)); }
    static TCellValue FromRichString(TRichString text);
    static TCellValue FromBoolean(bool b);
    static TCellValue FromError(int code);
    static TCellValue FromFormula(const TFormula &formula);
    // A date outside the calendar becomes a number.
    static TCellValue FromVariant(const TZvVariant &value);

    bool IsEmpty() const { return Kind == cvEmpty; }
    bool IsNotEmpty() const { return Kind != cvEmpty; }
    bool IsNumber() const { return Kind == cvNumber; }
    bool IsDateTime() const { return Kind == cvDateTime; }
    bool IsString() const { return Kind == cvString; }
    bool IsBoolean() const { return Kind == cvBoolean; }
    bool IsError() const { return Kind == cvError; }
    bool IsFormula() const { return Kind == cvFormula; }

    // Checked access: the conversion error on another kind, no conversion tried.
    double AsNumber() const;
    double AsDouble() const { return AsNumber(); }
    int AsInteger() const; // truncated; ERangeError outside 32 bits
    double AsDateTime() const;
    const TRichString &AsRichString() const;
    const std::u16string &AsText() const;
    bool AsBoolean() const;
    int AsError() const;
    TFormula AsFormula() const;

    // Tolerant conversions: never raise.
    double ToNumber() const;
    double ToDateTime(bool dates1904) const;
    std::u16string ToString() const;
    std::u16string ToString(const TFormatSettingsRecord &settings) const;
    TRichString ToRichString() const;
    TRichString ToRichStringInvariant() const;
    TZvVariant ToVariant() const;

    // A formula gives its last value as a cell value; every other value itself.
    TCellValue Resolved() const;

    static bool SameAs(const TCellValue &a, const TCellValue &b);
    static bool Differs(const TCellValue &a, const TCellValue &b) { return !SameAs(a, b); }
    bool operator==(const TCellValue &o) const { return SameAs(*this, o); }
    int HashCode() const;
    // Sort order: numbers and date-times, strings, Booleans, errors, empty.
    static int Compare(const TCellValue &left, const TCellValue &right);
    // The order of a range sort, formulas by their last value: numbers, strings (ignoring case),
    // Booleans, errors, then empty; a date-time on the left compares equal to anything.
    static int CompareForSort(const TCellValue &a, const TCellValue &b);

private:
    void Expect(int kind) const;
};

TSingleFormulaValue CellValueToSingleFormulaValue(const TCellValue &cell);
TFormulaValue CellValueToFormulaValue(const TCellValue &cell);
TCellValue SingleFormulaValueToCellValue(const TSingleFormulaValue &value);
TCellValue FormulaValueToCellValue(const TFormulaValue &value);

// The same with the result in a caller's variable, for the engine's cell walks.
inline void CellValueToSingleFormulaValue(const TCellValue &cell, TSingleFormulaValue &value) {
    value = CellValueToSingleFormulaValue(cell);
}
inline void CellValueToFormulaValue(const TCellValue &cell, TFormulaValue &value) {
    value = CellValueToFormulaValue(cell);
}
inline void FormulaValueToCellValue(const TFormulaValue &value, TCellValue &cell) {
    cell = FormulaValueToCellValue(value);
}

// The text that text functions receive: Booleans as the TRUE and FALSE symbols.
std::u16string CellValueToText(const TCellValue &cell);

} // namespace sheet
