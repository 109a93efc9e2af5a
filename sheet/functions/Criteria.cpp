// Criteria objects of the conditional functions.
#include "sheet/functions/Criteria.h"

#include <cmath>
#include <limits>
#include <typeinfo>

#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/tokens/Wildcards.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/NumberText.h"

namespace sheet {

namespace {

// Tests values and cells against the criteria of the conditional functions. CreateValueCriteria
// splits a leading operator off a text, and NewValueCriteria picks a class for the operand: null,
// number, boolean or text. TValueCriteria::Matches combines the operator with the class's
// IsEqualTo or TryOrder, whose sign compares criterion with value, so a negative sign means the
// value is the greater. TCellCriteriaMatcher unpacks a finished criterion once and tests cell
// views directly, falling back to Matches where it has no short path. The two paths are meant to
// agree, so a change to a class's comparison also belongs in MatchesCell.
TFormulaValue Unboxed(const TFormulaValue &v) {
    TFormulaValue u;
    UnboxSingleArray(v, u);
    return u;
}

bool TextAsNumber(const std::u16string &text, double &x) {
    return TryParseNumber(text, true, x);
}

} // namespace

// Reads the cell where the given row meets the criterion's own Column. The value that gets matched
// is the one prepared by PrepareLookupValue for the workbook's date system, not the raw cell
// value.
bool TValueCriteria::MatchesRow(TExcelFile *workbook, TCalcState *calcState, int row, int sheet,
                                std::uint8_t calcFlag) {
    TFormulaValue v, p;
    CellValueToFormulaValue(workbook->ReadCellValueForCalc(sheet, row, Column, calcFlag, calcState, -1), v);
    PrepareLookupValue(v, workbook->Dates1904(), p);
    return Matches(p);
}

// This is not simply the opposite of IsEqualTo: a value that TryOrder refuses counts as different,
// as a text does for a numeric criterion.
bool TValueCriteria::IsNotEqualTo(const TFormulaValue &value) const {
    int sign = 0;
    return !TryOrder(value, sign) || sign != 0;
}

bool TValueCriteria::Matches(const TFormulaValue &value) const {
    int sign = 0;
    switch (Operator) {
    case TCriteriaType::Equal:
        return IsEqualTo(value);
    case TCriteriaType::NotEqual:
        return IsNotEqualTo(value);
    case TCriteriaType::Greater:
        // For ">5" and a value of 7, the criterion is the smaller side, so the sign is negative
        // and the value matches. A value without an order fails all four comparisons.
        return TryOrder(value, sign) && sign < 0;
    case TCriteriaType::GreaterOrEqual:
        return TryOrder(value, sign) && sign <= 0;
    case TCriteriaType::Less:
        return TryOrder(value, sign) && sign > 0;
    case TCriteriaType::LessOrEqual:
        return TryOrder(value, sign) && sign >= 0;
    }
    return false;
}

// A criterion made from an empty operand acts as the number 0.
bool TNullCriteria::IsEqualTo(const TFormulaValue &value) const {
    TFormulaValue v = Unboxed(value);
    return v.IsNumber() && v.ToSingle().Number == 0;
}

bool TDoubleCriteria::TryOrder(const TFormulaValue &value, int &sign) const {
    TFormulaValue v = Unboxed(value);
    if (!v.IsNumber())
        return false;
    sign = CompareDoubleReversed(v.ToSingle().Number, Value);
    return true;
}

bool TDoubleCriteria::IsEqualTo(const TFormulaValue &value) const {
    TFormulaValue v = Unboxed(value);
    if (v.IsNumber())
        return v.ToSingle().Number == Value;
    double x = 0;
    // Equality reaches further than order: a text that reads as the number matches too, although
    // TryOrder refuses it. Empty values are ruled out before the conversion to text.
    return !v.IsEmpty() && TextAsNumber(ValueToText(v), x) && x == Value;
}

bool TBoolCriteria::TryOrder(const TFormulaValue &value, int &sign) const {
    TFormulaValue v = Unboxed(value);
    if (!v.IsBoolean())
        return false;
    bool b = v.ToSingle().Number != 0;
    // False sorts below true. With criterion true and value false the sign is 1, so "<TRUE"
    // accepts false.
    sign = b == Value ? 0 : (Value ? 1 : -1);
    return true;
}

bool TBoolCriteria::IsEqualTo(const TFormulaValue &value) const {
    TFormulaValue v = Unboxed(value);
    return v.IsBoolean() && (v.ToSingle().Number != 0) == Value;
}

bool TStringCriteria::TryOrder(const TFormulaValue &value, int &sign) const {
    TFormulaValue v = Unboxed(value);
    // DateSerial is NaN unless the criterion text reads as a date or time. Only with a serial can
    // a number be ordered against a text criterion.
    if (v.IsNumber() && !std::isnan(DateSerial)) {
        sign = CompareDoubleReversed(v.ToSingle().Number, DateSerial);
        return true;
    }
    if (!v.IsString())
        return false;
    // The criterion goes first, which gives the reversed sign that Matches expects.
    int c = StrCompareByMode(Text, v.ToSingle().Text, 3);
    sign = c < 0 ? -1 : (c > 0 ? 1 : 0);
    return true;
}

bool TStringCriteria::IsEqualTo(const TFormulaValue &value) const {
    TFormulaValue v = Unboxed(value);
    if (v.IsNumber() && !std::isnan(DateSerial))
        return v.ToSingle().Number == DateSerial;
    return StrEqualsByMode(ValueToText(v), Text, 3);
}

bool TStringWithWildcardsCriteria::IsEqualTo(const TFormulaValue &value) const {
    TFormulaValue v = Unboxed(value);
    if (v.IsNumber() && !std::isnan(DateSerial))
        return v.ToSingle().Number == DateSerial;
    // An empty criterion text stands for the empty cell; a pattern does not match it, so "*"
    // counts the cells that hold something, not every cell of the range.
    if (v.IsEmpty() && !Text.empty())
        return false;
    return WildcardMatch(Text, ValueToText(v), 3, false);
}

// The answer for empty cells is the same for the life of the criterion, so it is worked out once
// here. FText points into the criterion's own text, so the criterion has to outlive the matcher
// and keep that text unchanged.
TCellCriteriaMatcher::TCellCriteriaMatcher(const IValueCriteria &criterion)
    : FCriterion(criterion), FEmptyMatches(criterion.Matches(TFormulaValue())) {
    auto *value = dynamic_cast<const TValueCriteria *>(&criterion);
    if (!value)
        return;
    FOperator = value->Operator;
    if (dynamic_cast<const TNullCriteria *>(value))
        FClass = TClass::Null;
    else if (auto *d = dynamic_cast<const TDoubleCriteria *>(value)) {
        FClass = TClass::Double;
        FValue = d->Value;
    } else if (auto *b = dynamic_cast<const TBoolCriteria *>(value)) {
        FClass = TClass::Bool;
        FValue = b->Value ? 1 : 0;
    } else if (auto *t = dynamic_cast<const TStringCriteria *>(value)) {
        FText = &t->Text;
        // The cast also accepts subclasses, so the exact type decides. Another class derived from
        // TStringCriteria may compare in its own way, and it gets no short path here.
        if (typeid(*t) == typeid(TStringWithWildcardsCriteria))
            FClass = TClass::Wildcards;
        else if (typeid(*t) == typeid(TStringCriteria))
            FClass = TClass::String;
    }
}

// The slower path: it builds a full value so that the criterion's own virtual methods decide.
bool TCellCriteriaMatcher::MatchesByValue(const TCellView &cell) const {
    TFormulaValue v;
    CellViewToFormulaValue(cell, v);
    return FCriterion.Matches(v);
}

bool TCellCriteriaMatcher::MatchesCell(const TCellView &cell) const {
    // Empty cells are settled before the switch, so none of the branches below has to consider
    // them.
    if (cell.Kind == cvEmpty)
        return FEmptyMatches;
    switch (FClass) {
    case TClass::Null:
        if (FOperator == TCriteriaType::Equal)
            return cell.Kind == cvNumber && cell.Number == 0;
        // A null criterion has no order, so the operators other than Equal are answered as for a
        // value that cannot be compared.
        return MatchesSign(false, 0);
    case TClass::Double:
        if (cell.Kind == cvNumber) {
            if (FOperator == TCriteriaType::Equal)
                return cell.Number == FValue;
            return MatchesSign(true, CompareDoubleReversed(cell.Number, FValue));
        }
        // Equality reads the display text of other values as a number.
        return FOperator == TCriteriaType::Equal ? MatchesByValue(cell) : MatchesSign(false, 0);
    case TClass::Bool:
        if (cell.Kind == cvBoolean) {
            bool b = cell.Number != 0, criterion = FValue != 0;
            if (FOperator == TCriteriaType::Equal)
                return b == criterion;
            return MatchesSign(true, b == criterion ? 0 : (criterion ? 1 : -1));
        }
        // A cell that is not boolean never equals a boolean criterion; the other operators treat
        // it as having no order.
        return FOperator != TCriteriaType::Equal && MatchesSign(false, 0);
    case TClass::String:
    case TClass::Wildcards:
        // Numbers may still match through the criterion's date serial, and other kinds through
        // their display text, so these cells take the full path.
        if (cell.Kind != cvString)
            return MatchesByValue(cell);
        // For a pattern, "<>" has to be the negated match: ordering the cell against "a*" would
        // compare it with the literal star. A plain text can leave "<>" to the ordered comparison
        // below.
        if (FOperator == TCriteriaType::Equal ||
            (FClass == TClass::Wildcards && FOperator == TCriteriaType::NotEqual)) {
            bool equal = FClass == TClass::Wildcards ? WildcardMatch(*FText, *cell.Text, 3, false)
                                                     : StrEqualsByMode(*cell.Text, *FText, 3);
            return FOperator == TCriteriaType::Equal ? equal : !equal;
        } else {
            int c = StrCompareByMode(*FText, *cell.Text, 3);
            return MatchesSign(true, c < 0 ? -1 : (c > 0 ? 1 : 0));
        }
    default:
        return MatchesByValue(cell);
    }
}

// Removes the operator from text in place and returns it: ">=10" becomes "10" with GreaterOrEqual.
// Two-character operators are tested before their first character alone, or ">=10" would leave
// "=10". A text without an operator stays untouched and means Equal.
TCriteriaType ParseCriteriaOperator(std::u16string &text) {
    if (text.empty())
        return TCriteriaType::Equal;
    // A text of one character leaves d at 0, which matches none of the second characters tested
    // below.
    char16_t c = text[0], d = text.size() > 1 ? text[1] : 0;
    if (c == u'=') {
        text.erase(0, 1);
        return TCriteriaType::Equal;
    }
    if (c == u'<') {
        if (d == u'>' || d == u'=') {
            text.erase(0, 2);
            return d == u'>' ? TCriteriaType::NotEqual : TCriteriaType::LessOrEqual;
        }
        text.erase(0, 1);
        return TCriteriaType::Less;
    }
    if (c == u'>') {
        if (d == u'=') {
            text.erase(0, 2);
            return TCriteriaType::GreaterOrEqual;
        }
        text.erase(0, 1);
        return TCriteriaType::Greater;
    }
    return TCriteriaType::Equal;
}

// The order of the tests decides the class. Numeric text is tried before booleans and dates, so
// "5" and the number 5 give the same criterion, and only what fits no earlier case is kept as
// text.
TValueCriteriaRef NewValueCriteria(TCriteriaType op, int column, const TFormulaValue &operand, bool allowWildcards,
                                   bool date1904) {
    TFormulaValue v = Unboxed(operand);
    if (v.IsEmpty())
        return std::make_shared<TNullCriteria>(op, column);
    if (v.IsNumber())
        return std::make_shared<TDoubleCriteria>(op, column, v.ToSingle().Number);
    std::u16string text = ValueToText(v);
    double x = 0;
    std::u16string trimmed = StrTrim(text);
    if (TextAsNumber(trimmed, x))
        return std::make_shared<TDoubleCriteria>(op, column, x);
    if (v.IsBoolean())
        return std::make_shared<TBoolCriteria>(op, column, v.ToSingle().Number != 0);
    // The words TRUE and FALSE typed as text give the same criterion as the boolean values.
    if (StrEqualsByMode(text, u"TRUE", 3) || StrEqualsByMode(text, u"FALSE", 3))
        return std::make_shared<TBoolCriteria>(op, column, StrEqualsByMode(text, u"TRUE", 3));
    // A date or time text meets the numbers of date cells as its serial; texts still compare as text.
    const double none = std::numeric_limits<double>::quiet_NaN();
    double dateTime = 0, serial = none;
    // A failed conversion resets serial to NaN, since the comparisons take any other value to be a
    // usable date.
    if (v.IsString() && TryParseDateText(trimmed, dateTime) && !TryDateTimeToSerial(date1904, serial, dateTime))
        serial = none;
    // With wildcards allowed, every remaining text takes this class, whether or not it contains a
    // pattern character.
    if (allowWildcards)
        return std::make_shared<TStringWithWildcardsCriteria>(op, column, text, serial);
    return std::make_shared<TStringCriteria>(op, column, text, serial);
}

// Only a text is searched for an operator; any other value means equality. For ">5" the operand
// "5" goes on as text, and NewValueCriteria turns it into the number 5.
TValueCriteriaRef CreateValueCriteria(const TFormulaValue &value, int column, bool allowWildcards, bool date1904) {
    TFormulaValue v = Unboxed(value);
    if (v.IsString()) {
        std::u16string text = v.ToSingle().Text;
        // Has to run before text is wrapped as the operand below, because it cuts the operator off
        // in place.
        TCriteriaType op = ParseCriteriaOperator(text);
        return NewValueCriteria(op, column, TFormulaValue::FromString(text), allowWildcards, date1904);
    }
    return NewValueCriteria(TCriteriaType::Equal, column, v, allowWildcards, date1904);
}

} // namespace sheet
