// Criteria of the conditional functions (SUMIF, COUNTIF, the multi-criteria and database
// functions): a criterion value such as ">=10", "<>", "a*", "~*", TRUE or an empty cell becomes a
// criteria object that tests values cell by cell.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "sheet/formula/workbook/CellView.h"
#include "sheet/model/values/FormulaValue.h"

namespace sheet {

class TCalcState;
class TExcelFile;

enum class TCriteriaType : std::uint8_t {
    Equal = 0,
    NotEqual = 1,
    Greater = 2,
    GreaterOrEqual = 3,
    Less = 4,
    LessOrEqual = 5
};

// The criterion against the value: negative when the value is greater, 0 when equal within a
// relative 1e-12, positive when smaller.
inline int CompareDoubleReversed(double value, double criterion) {
    double scale = std::max(std::fabs(value), std::fabs(criterion));
    if (std::fabs(value - criterion) <= 1e-12 * scale)
        return 0;
    return criterion < value ? -1 : 1;
}

class ICriteria {
public:
    virtual ~ICriteria() = default;
    virtual bool MatchesRow(TExcelFile *workbook, TCalcState *calcState, int row, int sheet, std::uint8_t calcFlag) = 0;
};

class IValueCriteria : public ICriteria {
public:
    // sign: negative when value is greater than the criterion, 0 equal, positive smaller.
    virtual bool TryOrder(const TFormulaValue &value, int &sign) const = 0;
    virtual bool IsEqualTo(const TFormulaValue &value) const = 0;
    virtual bool IsNotEqualTo(const TFormulaValue &value) const = 0;
    virtual bool Matches(const TFormulaValue &value) const = 0;
};

using TValueCriteriaRef = std::shared_ptr<IValueCriteria>;

class TValueCriteria : public IValueCriteria {
public:
    TValueCriteria(TCriteriaType op, int column) : Operator(op), Column(column) {}
    const TCriteriaType Operator;
    const int Column; // -1 where no column applies

    bool MatchesRow(TExcelFile *workbook, TCalcState *calcState, int row, int sheet, std::uint8_t calcFlag) override;
    bool IsNotEqualTo(const TFormulaValue &value) const override;
    bool Matches(const TFormulaValue &value) const final;
};

class TNullCriteria : public TValueCriteria {
public:
    using TValueCriteria::TValueCriteria;
    bool TryOrder(const TFormulaValue &, int &) const override { return false; }
    bool IsEqualTo(const TFormulaValue &value) const override;
};

class TDoubleCriteria : public TValueCriteria {
public:
    TDoubleCriteria(TCriteriaType op, int column, double value) : TValueCriteria(op, column), Value(value) {}
    const double Value;
    bool TryOrder(const TFormulaValue &value, int &sign) const override;
    bool IsEqualTo(const TFormulaValue &value) const override;
};

class TBoolCriteria : public TValueCriteria {
public:
    TBoolCriteria(TCriteriaType op, int column, bool value) : TValueCriteria(op, column), Value(value) {}
    const bool Value;
    bool TryOrder(const TFormulaValue &value, int &sign) const override;
    bool IsEqualTo(const TFormulaValue &value) const override;
};

class TStringCriteria : public TValueCriteria {
public:
    TStringCriteria(TCriteriaType op, int column, std::u16string text,
                    double dateSerial = std::numeric_limits<double>::quiet_NaN())
        : TValueCriteria(op, column), Text(std::move(text)), DateSerial(dateSerial) {}
    const std::u16string Text;
    // The serial of a date or time text ("2024-03-01", "12:30"), which numbers compare with; NaN
    // for any other text.
    const double DateSerial;
    bool TryOrder(const TFormulaValue &value, int &sign) const override;
    bool IsEqualTo(const TFormulaValue &value) const override;
};

class TStringWithWildcardsCriteria : public TStringCriteria {
public:
    using TStringCriteria::TStringCriteria;
    bool IsEqualTo(const TFormulaValue &value) const override;
    bool IsNotEqualTo(const TFormulaValue &value) const override { return !IsEqualTo(value); }
};

// A criterion tested on prepared cell views (PrepareCellView), with the answer Matches gives for the
// cell's value; the common numeric, boolean and text cases compare in place instead of building
// values.
class TCellCriteriaMatcher {
public:
    explicit TCellCriteriaMatcher(const IValueCriteria &criterion);
    // Not for cvFormula views.
    bool Matches(const TCellView &cell) const {
        if (FClass == TClass::Double && cell.Kind == cvNumber && FOperator != TCriteriaType::Equal)
            return MatchesSign(true, CompareDoubleReversed(cell.Number, FValue));
        return MatchesCell(cell);
    }

private:
    enum class TClass : std::uint8_t { Other, Null, Double, Bool, String, Wildcards };
    const IValueCriteria &FCriterion;
    TClass FClass = TClass::Other;
    TCriteriaType FOperator = TCriteriaType::Equal;
    double FValue = 0;
    const std::u16string *FText = nullptr;
    bool FEmptyMatches = false;

    bool MatchesCell(const TCellView &cell) const;
    bool MatchesByValue(const TCellView &cell) const;
    bool MatchesSign(bool ordered, int sign) const {
        switch (FOperator) {
        case TCriteriaType::NotEqual:
            return !ordered || sign != 0;
        case TCriteriaType::Greater:
            return ordered && sign < 0;
        case TCriteriaType::GreaterOrEqual:
            return ordered && sign <= 0;
        case TCriteriaType::Less:
            return ordered && sign > 0;
        case TCriteriaType::LessOrEqual:
            return ordered && sign >= 0;
        default:
            return false;
        }
    }
};

// Takes the operator prefix off text.
TCriteriaType ParseCriteriaOperator(std::u16string &text);
// date1904: the date system in which a date text of the criterion ("<1/3/2024") becomes a serial.
TValueCriteriaRef NewValueCriteria(TCriteriaType op, int column, const TFormulaValue &operand, bool allowWildcards,
                                   bool date1904);
TValueCriteriaRef CreateValueCriteria(const TFormulaValue &value, int column, bool allowWildcards, bool date1904);

} // namespace sheet
