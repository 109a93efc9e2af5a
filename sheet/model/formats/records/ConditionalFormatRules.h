// The public conditional-format rules a caller builds or receives: one class per kind, each with
// its own settings, copies (a shallow copy shares the definition, a deep copy owns its own),
// equality by value and the validity check; and the XLSX words of kinds, operators and periods.
#pragma once

#include <memory>
#include <string>

#include "sheet/model/core/Hash.h"
#include "sheet/model/formats/records/ConditionalFormatDefs.h"
#include "sheet/model/formats/records/ConditionalFormats.h"

namespace sheet {

enum TCfOperator : int {
    cfoNone = 0,
    cfoBetween,
    cfoNotBetween,
    cfoEqual,
    cfoNotEqual,
    cfoGreaterThan,
    cfoLessThan,
    cfoGreaterThanOrEqual,
    cfoLessThanOrEqual
};

enum TTimePeriod : int {
    tpToday = 0,
    tpYesterday,
    tpTomorrow,
    tpLast7Days,
    tpThisMonth,
    tpLastMonth,
    tpNextMonth,
    tpThisWeek,
    tpLastWeek,
    tpNextWeek
};

constexpr int LastConditionType = cfkAboveAverage;

// XLSX words ("expression" .. "aboveAverage", "between" .. "lessThanOrEqual", "today" .. "nextWeek");
// codes outside give an empty word (operator 0 has none), unknown words give -1.
std::u16string ConditionTypeWord(int kind);
int ConditionTypeFromWord(std::u16string_view word);
std::u16string CfOperatorWord(int op);
int CfOperatorFromWord(std::u16string_view word);
std::u16string TimePeriodWord(int period);
int TimePeriodFromWord(std::u16string_view word);

// The copy and typed deep copy every concrete rule shares.
template <class Self, class Base> class TConditionalRuleOf : public Base {
public:
    using Base::Base;
    IConditionalFormatRule DuplicateFields() const override {
        return std::make_shared<Self>(static_cast<const Self &>(*this));
    }
    std::shared_ptr<Self> DeepCopy() const { return std::static_pointer_cast<Self>(this->CopyRule()); }
};

class TConditionalFormatValuesRule : public TConditionalFormatRule {
public:
    TConditionalFormatValuesRule(int kind, int priority, std::u16string formula)
        : TConditionalFormatRule(kind, false, priority), FFormula(std::move(formula)) {}
    std::u16string ClassName() const override { return u"TConditionalFormatValuesRule"; }
    bool Equals(const TZoduVerObject *other) const override; // formula ignoring case
    int GetHashCode() const override;
    const std::u16string &Formula() const { return FFormula; }
    void SetFormula(std::u16string formula) { FFormula = std::move(formula); }

private:
    std::u16string FFormula;
};

// A values rule that owns a definition of type Def.
template <class Def> class TConditionalDefRule : public TConditionalFormatValuesRule {
public:
    TConditionalDefRule(int kind, int priority, std::u16string formula)
        : TConditionalFormatValuesRule(kind, priority, std::move(formula)) {}
    IConditionalFormatRule CopyRule() const override {
        auto copy = std::static_pointer_cast<TConditionalDefRule>(DuplicateFields());
        copy->FDef = std::static_pointer_cast<Def>(FDef->DeepCopy());
        return copy;
    }
    int Validate() const override {
        if (int code = TConditionalFormatValuesRule::Validate())
            return code;
        return FDef ? FDef->ValidityError() : 0;
    }
    bool Equals(const TZoduVerObject *other) const override {
        auto *o = dynamic_cast<const TConditionalDefRule *>(other);
        return o && TConditionalFormatValuesRule::Equals(other) && DefsEqual(FDef.get(), o->FDef.get());
    }
    int GetHashCode() const override {
        return HashIntegers({TConditionalFormatValuesRule::GetHashCode(), FDef ? FDef->GetHashCode() : 0});
    }

protected:
    std::shared_ptr<Def> FDef = std::make_shared<Def>();
};

// The drawn rules: one definition each, built from (priority, formula).
template <class Self, class Def, int Kind>
class TConditionalDrawnRuleOf : public TConditionalRuleOf<Self, TConditionalDefRule<Def>> {
public:
    TConditionalDrawnRuleOf(int priority, std::u16string formula)
        : TConditionalRuleOf<Self, TConditionalDefRule<Def>>(Kind, priority, std::move(formula)) {}
    static std::shared_ptr<Self> CreateRule(int priority, std::u16string formula) {
        return std::make_shared<Self>(priority, std::move(formula));
    }
};

#define KV_CONDITIONAL_DRAWN_RULE(Name, Def, Kind, Getter)                                                           \
    class Name : public TConditionalDrawnRuleOf<Name, Def, Kind> {                                                    \
    public:                                                                                                           \
        using TConditionalDrawnRuleOf::TConditionalDrawnRuleOf;                                                       \
        std::u16string ClassName() const override { return u## #Name; }                                              \
        Def &Getter() const { return *FDef; }                                                                         \
    };
KV_CONDITIONAL_DRAWN_RULE(TConditionalDataBarRule, TConditionalFormatDefDataBar, cfkDataBar, DataBar)
KV_CONDITIONAL_DRAWN_RULE(TConditionalIconSetRule, TConditionalFormatDefIconSet, cfkIconSet, IconSet)
KV_CONDITIONAL_DRAWN_RULE(TConditionalColorScaleRule, TConditionalFormatDefColorScale, cfkColorScale, ColorScale)
#undef KV_CONDITIONAL_DRAWN_RULE

// Rules that change the cell format when they match.
class TConditionalFormatStandardDefRule : public TConditionalFormatRule {
public:
    TConditionalFormatStandardDefRule(int kind, int priority, bool stopIfTrue)
        : TConditionalFormatRule(kind, stopIfTrue, priority) {}
    std::u16string ClassName() const override { return u"TConditionalFormatStandardDefRule"; }
    IConditionalFormatRule CopyRule() const override;
    int Validate() const override;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    TConditionalFormatDefStandard &Format() const { return *FFormat; }

private:
    std::shared_ptr<TConditionalFormatDefStandard> FFormat = std::make_shared<TConditionalFormatDefStandard>();
};

class TConditionalExpressionRule
    : public TConditionalRuleOf<TConditionalExpressionRule, TConditionalFormatStandardDefRule> {
public:
    TConditionalExpressionRule(int priority, bool stopIfTrue, std::u16string formula)
        : TConditionalRuleOf(cfkExpression, priority, stopIfTrue), FFormula(std::move(formula)) {}
    static std::shared_ptr<TConditionalExpressionRule> CreateRule(int priority, bool stopIfTrue,
                                                                  std::u16string formula) {
        return std::make_shared<TConditionalExpressionRule>(priority, stopIfTrue, std::move(formula));
    }
    std::u16string ClassName() const override { return u"TConditionalExpressionRule"; }
    bool Equals(const TZoduVerObject *other) const override; // formula ignoring case
    int GetHashCode() const override;
    const std::u16string &Formula() const { return FFormula; }
    void SetFormula(std::u16string formula) { FFormula = std::move(formula); }

private:
    std::u16string FFormula;
};

class TConditionalCellIsRule : public TConditionalRuleOf<TConditionalCellIsRule, TConditionalFormatStandardDefRule> {
public:
    TConditionalCellIsRule(int priority, bool stopIfTrue, int op, std::u16string formula1, std::u16string formula2)
        : TConditionalRuleOf(cfkCellIs, priority, stopIfTrue), FOperator(op), FFormula1(std::move(formula1)),
          FFormula2(std::move(formula2)) {}
    static std::shared_ptr<TConditionalCellIsRule> CreateRule(int priority, bool stopIfTrue, int op,
                                                              std::u16string formula1, std::u16string formula2) {
        return std::make_shared<TConditionalCellIsRule>(priority, stopIfTrue, op, std::move(formula1),
                                                        std::move(formula2));
    }
    std::u16string ClassName() const override { return u"TConditionalCellIsRule"; }
    bool Equals(const TZoduVerObject *other) const override; // formulas ignoring case
    int GetHashCode() const override;
    int Operator() const { return FOperator; }
    void SetOperator(int op) { FOperator = op; }
    const std::u16string &Formula1() const { return FFormula1; }
    void SetFormula1(std::u16string formula) { FFormula1 = std::move(formula); }
    const std::u16string &Formula2() const { return FFormula2; }
    void SetFormula2(std::u16string formula) { FFormula2 = std::move(formula); }

private:
    int FOperator;
    std::u16string FFormula1, FFormula2;
};

class TConditionalTopNRule : public TConditionalRuleOf<TConditionalTopNRule, TConditionalFormatStandardDefRule> {
public:
    TConditionalTopNRule(int priority, bool stopIfTrue, int rank, bool bottom, bool percent)
        : TConditionalRuleOf(cfkTopN, priority, stopIfTrue), FBottom(bottom), FPercent(percent), FRank(rank) {}
    static std::shared_ptr<TConditionalTopNRule> CreateRule(int priority, bool stopIfTrue, int rank, bool bottom,
                                                            bool percent) {
        return std::make_shared<TConditionalTopNRule>(priority, stopIfTrue, rank, bottom, percent);
    }
    std::u16string ClassName() const override { return u"TConditionalTopNRule"; }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    int Rank() const { return FRank; }
    void SetRank(int rank) { FRank = rank; }
    bool Bottom() const { return FBottom; }
    void SetBottom(bool value) { FBottom = value; }
    bool Percent() const { return FPercent; }
    void SetPercent(bool value) { FPercent = value; }

private:
    bool FBottom, FPercent;
    int FRank;
};

class TConditionalBaseTextRule : public TConditionalFormatStandardDefRule {
public:
    TConditionalBaseTextRule(int kind, int priority, bool stopIfTrue, std::u16string text)
        : TConditionalFormatStandardDefRule(kind, priority, stopIfTrue), FText(std::move(text)) {}
    std::u16string ClassName() const override { return u"TConditionalBaseTextRule"; }
    bool Equals(const TZoduVerObject *other) const override; // text case-sensitive
    int GetHashCode() const override;
    const std::u16string &Text() const { return FText; }
    void SetText(std::u16string text) { FText = std::move(text); }

private:
    std::u16string FText;
};

// The four text rules differ only in their kind.
template <class Self, int Kind> class TConditionalTextRuleOf : public TConditionalRuleOf<Self, TConditionalBaseTextRule> {
public:
    TConditionalTextRuleOf(int priority, bool stopIfTrue, std::u16string text)
        : TConditionalRuleOf<Self, TConditionalBaseTextRule>(Kind, priority, stopIfTrue, std::move(text)) {}
    static std::shared_ptr<Self> CreateRule(int priority, bool stopIfTrue, std::u16string text) {
        return std::make_shared<Self>(priority, stopIfTrue, std::move(text));
    }
};

class TConditionalContainsTextRule : public TConditionalTextRuleOf<TConditionalContainsTextRule, cfkContainsText> {
public:
    using TConditionalTextRuleOf::TConditionalTextRuleOf;
    std::u16string ClassName() const override { return u"TConditionalContainsTextRule"; }
};

class TConditionalNotContainsTextRule
    : public TConditionalTextRuleOf<TConditionalNotContainsTextRule, cfkNotContainsText> {
public:
    using TConditionalTextRuleOf::TConditionalTextRuleOf;
    std::u16string ClassName() const override { return u"TConditionalNotContainsTextRule"; }
};

class TConditionalBeginsWithTextRule : public TConditionalTextRuleOf<TConditionalBeginsWithTextRule, cfkBeginsWith> {
public:
    using TConditionalTextRuleOf::TConditionalTextRuleOf;
    std::u16string ClassName() const override { return u"TConditionalBeginsWithTextRule"; }
};

class TConditionalEndsWithTextRule : public TConditionalTextRuleOf<TConditionalEndsWithTextRule, cfkEndsWith> {
public:
    using TConditionalTextRuleOf::TConditionalTextRuleOf;
    std::u16string ClassName() const override { return u"TConditionalEndsWithTextRule"; }
};

class TConditionalTimePeriodRule
    : public TConditionalRuleOf<TConditionalTimePeriodRule, TConditionalFormatStandardDefRule> {
public:
    TConditionalTimePeriodRule(int priority, bool stopIfTrue, int period)
        : TConditionalRuleOf(cfkTimePeriod, priority, stopIfTrue), FTimePeriod(period) {}
    static std::shared_ptr<TConditionalTimePeriodRule> CreateRule(int priority, bool stopIfTrue, int period) {
        return std::make_shared<TConditionalTimePeriodRule>(priority, stopIfTrue, period);
    }
    std::u16string ClassName() const override { return u"TConditionalTimePeriodRule"; }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    int TimePeriod() const { return FTimePeriod; }
    void SetTimePeriod(int period) { FTimePeriod = period; }

private:
    int FTimePeriod;
};

class TConditionalAboveAverageRule
    : public TConditionalRuleOf<TConditionalAboveAverageRule, TConditionalFormatStandardDefRule> {
public:
    TConditionalAboveAverageRule(int priority, bool stopIfTrue, bool belowAverage, bool equalAverage, int stdDev)
        : TConditionalRuleOf(cfkAboveAverage, priority, stopIfTrue), FBelowAverage(belowAverage),
          FEqualAverage(equalAverage), FStdDev(stdDev) {}
    static std::shared_ptr<TConditionalAboveAverageRule> CreateRule(int priority, bool stopIfTrue, bool belowAverage,
                                                                    bool equalAverage, int stdDev) {
        return std::make_shared<TConditionalAboveAverageRule>(priority, stopIfTrue, belowAverage, equalAverage,
                                                              stdDev);
    }
    std::u16string ClassName() const override { return u"TConditionalAboveAverageRule"; }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    bool BelowAverage() const { return FBelowAverage; }
    void SetBelowAverage(bool value) { FBelowAverage = value; }
    bool EqualAverage() const { return FEqualAverage; }
    void SetEqualAverage(bool value) { FEqualAverage = value; }
    int StdDev() const { return FStdDev; }
    void SetStdDev(int value) { FStdDev = value; }

private:
    bool FBelowAverage, FEqualAverage;
    int FStdDev;
};

// The six rules that match by their kind alone.
template <class Self, int Kind>
class TConditionalKindRuleOf : public TConditionalRuleOf<Self, TConditionalFormatStandardDefRule> {
public:
    TConditionalKindRuleOf(int priority, bool stopIfTrue)
        : TConditionalRuleOf<Self, TConditionalFormatStandardDefRule>(Kind, priority, stopIfTrue) {}
    static std::shared_ptr<Self> CreateRule(int priority, bool stopIfTrue) {
        return std::make_shared<Self>(priority, stopIfTrue);
    }
};

#define KV_CONDITIONAL_KIND_RULE(Name, Kind)                                                                          \
    class Name : public TConditionalKindRuleOf<Name, Kind> {                                                          \
    public:                                                                                                           \
        using TConditionalKindRuleOf::TConditionalKindRuleOf;                                                         \
        std::u16string ClassName() const override { return u## #Name; }                                              \
    };
KV_CONDITIONAL_KIND_RULE(TConditionalUniqueValuesRule, cfkUniqueValues)
KV_CONDITIONAL_KIND_RULE(TConditionalDuplicateValuesRule, cfkDuplicateValues)
KV_CONDITIONAL_KIND_RULE(TConditionalContainsBlanksRule, cfkContainsBlanks)
KV_CONDITIONAL_KIND_RULE(TConditionalNotContainsBlanksRule, cfkNotContainsBlanks)
KV_CONDITIONAL_KIND_RULE(TConditionalContainsErrorsRule, cfkContainsErrors)
KV_CONDITIONAL_KIND_RULE(TConditionalNotContainsErrorsRule, cfkNotContainsErrors)
#undef KV_CONDITIONAL_KIND_RULE

using IConditionalFormatValuesRule = std::shared_ptr<TConditionalFormatValuesRule>;
using IConditionalDataBarRule = std::shared_ptr<TConditionalDataBarRule>;
using IConditionalIconSetRule = std::shared_ptr<TConditionalIconSetRule>;
using IConditionalColorScaleRule = std::shared_ptr<TConditionalColorScaleRule>;
using IConditionalFormatStandardDefRule = std::shared_ptr<TConditionalFormatStandardDefRule>;
using IConditionalExpressionRule = std::shared_ptr<TConditionalExpressionRule>;
using IConditionalCellIsRule = std::shared_ptr<TConditionalCellIsRule>;
using IConditionalTopNRule = std::shared_ptr<TConditionalTopNRule>;
using IConditionalBaseTextRule = std::shared_ptr<TConditionalBaseTextRule>;
using IConditionalContainsTextRule = std::shared_ptr<TConditionalContainsTextRule>;
using IConditionalNotContainsTextRule = std::shared_ptr<TConditionalNotContainsTextRule>;
using IConditionalBeginsWithTextRule = std::shared_ptr<TConditionalBeginsWithTextRule>;
using IConditionalEndsWithTextRule = std::shared_ptr<TConditionalEndsWithTextRule>;
using IConditionalTimePeriodRule = std::shared_ptr<TConditionalTimePeriodRule>;
using IConditionalAboveAverageRule = std::shared_ptr<TConditionalAboveAverageRule>;
using IConditionalUniqueValuesRule = std::shared_ptr<TConditionalUniqueValuesRule>;
using IConditionalDuplicateValuesRule = std::shared_ptr<TConditionalDuplicateValuesRule>;
using IConditionalContainsBlanksRule = std::shared_ptr<TConditionalContainsBlanksRule>;
using IConditionalNotContainsBlanksRule = std::shared_ptr<TConditionalNotContainsBlanksRule>;
using IConditionalContainsErrorsRule = std::shared_ptr<TConditionalContainsErrorsRule>;
using IConditionalNotContainsErrorsRule = std::shared_ptr<TConditionalNotContainsErrorsRule>;

} // namespace sheet
