// Cell values: constructors, checked access, display text and conversions.
#include "sheet/formula/workbook/CellValue.h"

#include "sheet/formula/core/ReferenceText.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Expect indexes this table by kind, so the order has to follow the numeric values of the cv
// constants.
const char16_t *const KindNames[] = {u"Empty", u"Number", u"DateTime", u"String", u"Boolean", u"Error", u"Formula"};

} // namespace

TCellValue TCellValue::FromNumber(double x) {
    TCellValue v;
    v.Kind = cvNumber;
    v.Number = x;
    return v;
}
TCellValue TCellValue::FromDateTime(double x) {
    // The serial number stays in Number, and only the kind tells a date from a plain number.
    // Booleans and errors are built the same way.
    TCellValue v = FromNumber(x);
    v.Kind = cvDateTime;
    return v;
}
TCellValue TCellValue::FromString(std::u16string text) {
    TCellValue v;
    v.Kind = cvString;
    // Only the plain text is set; the rest of the rich string keeps its defaults.
    v.Text.Text = std::move(text);
    return v;
}
TCellValue TCellValue::FromRichString(TRichString text) {
    TCellValue v;
    v.Kind = cvString;
    v.Text = std::move(text);
    return v;
}
TCellValue TCellValue::FromBoolean(bool b) {
    TCellValue v = FromNumber(b ? 1 : 0);
    v.Kind = cvBoolean;
    return v;
}
TCellValue TCellValue::FromError(int code) {
    TCellValue v = FromNumber(code);
    v.Kind = cvError;
    return v;
}
TCellValue TCellValue::FromFormula(TFormula formula) {
    TCellValue v;
    v.Kind = cvFormula;
    v.Formula = std::move(formula);
    return v;
}

// The kind has to be exactly the one asked for, and nothing is converted: AsNumber raises on a
// date-time, and on a formula even when its last value is a number.
void TCellValue::Expect(int kind) const {
    if (Kind != kind)
        throw EZoduVerCoreException(FormatMessageText(u"Cell value is of type {0} and should be of type {1}",
                                                      {KindNames[Kind], KindNames[kind]}));
}
double TCellValue::AsNumber() const {
    Expect(cvNumber);
    return Number;
}
double TCellValue::AsDateTime() const {
    Expect(cvDateTime);
    return Number;
}
// The reference points into this value, so it is good only while the value lives and its text is
// unchanged.
const std::u16string &TCellValue::AsString() const {
    Expect(cvString);
    return Text.Text;
}
bool TCellValue::AsBoolean() const {
    Expect(cvBoolean);
    return Number != 0;
}
int TCellValue::AsError() const {
    Expect(cvError);
    return static_cast<int>(Number);
}
const TFormula &TCellValue::AsFormula() const {
    Expect(cvFormula);
    return Formula;
}

std::u16string TCellValue::ToString(const TCellValue &value) {
    switch (value.Kind) {
    case cvEmpty:
        return u"";
    case cvNumber:
        return DoubleToText(1, value.Number);
    case cvDateTime:
        // Goes through the formula value type, so a date reads the same here as it does in an
        // evaluated result.
        return TSingleFormulaValue::FromDateTime(value.Number).ToString();
    case cvString:
        return value.Text.Text;
    case cvBoolean:
        return BooleanToText(value.Number != 0);
    case cvError:
        return FormulaErrorToText(static_cast<int>(value.Number));
    default:
        // Shows the value stored with the formula; nothing is calculated here.
        return value.Formula.Value.ToString();
    }
}

// Values of different kinds are never equal: the number 1 differs from TRUE, and a date from a
// number with the same serial.
bool TCellValue::operator==(const TCellValue &o) const {
    if (Kind != o.Kind)
        return false;
    switch (Kind) {
    case cvEmpty:
        return true;
    case cvString:
        // Compares the characters only; two rich strings that differ just in formatting are equal.
        return Text.Text == o.Text.Text;
    case cvFormula:
        return Formula == o.Formula;
    default:
        return Number == o.Number;
    }
}

void CellValueToSingleFormulaValue(const TCellValue &cell, TSingleFormulaValue &value) {
    switch (cell.Kind) {
    case cvNumber:
        value = TSingleFormulaValue::FromNumber(cell.Number);
        break;
    case cvDateTime:
        value = TSingleFormulaValue::FromDateTime(cell.Number);
        break;
    case cvString:
        // Formula values carry plain text, so the formatting of a rich string is lost from here
        // on.
        value = TSingleFormulaValue::FromString(cell.Text.Text);
        break;
    case cvBoolean:
        value = TSingleFormulaValue::FromBoolean(cell.Number != 0);
        break;
    case cvError:
        value = TSingleFormulaValue::FromError(static_cast<int>(cell.Number));
        break;
    case cvFormula:
        // Takes the last stored value, so a caller that needs a current result has to calculate
        // the cell first.
        value = cell.Formula.Value;
        break;
    default:
        value = TSingleFormulaValue();
        break;
    }
}

void CellValueToFormulaValue(const TCellValue &cell, TFormulaValue &value) {
    switch (cell.Kind) {
    case cvEmpty:
        value = TFormulaValue();
        break;
    case cvNumber:
        value = TFormulaValue::FromNumber(cell.Number);
        break;
    case cvDateTime:
        value = TFormulaValue::FromDateTime(cell.Number);
        break;
    case cvBoolean:
        value = TFormulaValue::FromBoolean(cell.Number != 0);
        break;
    case cvError:
        value = TFormulaValue::FromError(static_cast<int>(cell.Number));
        break;
    // Strings and formulas are left. They go through the single value, which keeps the unwrapping
    // of a formula in one place.
    default: {
        TSingleFormulaValue single;
        CellValueToSingleFormulaValue(cell, single);
        value = TFormulaValue::FromSingle(single);
        break;
    }
    }
}

// Never yields a formula, so a formula cell converted to a formula value and back comes out as a
// constant.
TCellValue SingleFormulaValueToCellValue(const TSingleFormulaValue &value) {
    switch (value.Kind) {
    case fvNumber:
        return TCellValue::FromNumber(value.Number);
    case fvDateTime:
        return TCellValue::FromDateTime(value.Number);
    case fvStringValue:
        return TCellValue::FromString(value.Text);
    case fvBoolean:
        return TCellValue::FromBoolean(value.Number != 0);
    case fvError:
        return TCellValue::FromError(static_cast<int>(value.Number));
    case fvAverage:
        // An average travels as a sum and a count and is divided only here: a sum of 10 with a
        // count of 4 gives 2.5. A count of zero becomes the #DIV/0! error instead of a division by
        // zero.
        if (value.Count == 0)
            return TCellValue::FromError(ErrDiv0);
        return TCellValue::FromNumber(value.Number / static_cast<double>(value.Count));
    case fvCellAddress:
    case fvCellRange:
    case fvRange3D:
        // A cell cannot hold a reference, so one that was not resolved earlier turns into #VALUE!.
        return TCellValue::FromError(ErrValue);
    default:
        return TCellValue();
    }
}

void FormulaValueToCellValue(const TFormulaValue &value, TCellValue &cell) {
    if (value.IsArray()) {
        TFormulaValueArray2 a = value.AsArray();
        // A cell takes the top-left element of an array. The tests run from the outside in, so a
        // null array, one without rows or one with an empty first row gives an empty cell.
        cell = a && !a->empty() && !(*a)[0].empty() ? SingleFormulaValueToCellValue((*a)[0][0]) : TCellValue();
        return;
    }
    cell = SingleFormulaValueToCellValue(value.ToSingle());
}

std::u16string CellValueToText(const TCellValue &cell) {
    if (cell.Kind == cvEmpty)
        return u"";
    // Booleans use the formula symbols, whereas TCellValue::ToString uses BooleanToText; the other
    // kinds read the same in both.
    if (cell.Kind == cvBoolean)
        return GetFormulaSymbolText(cell.Number != 0 ? ftkTrue : ftkFalse);
    return TCellValue::ToString(cell);
}

} // namespace sheet
