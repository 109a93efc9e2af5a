// Equality, hashes and copies of the conditional-format rules, and their XLSX words.
#include "sheet/model/formats/records/ConditionalFormatRules.h"

#include <array>

#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

const std::array<const char16_t *, LastConditionType + 1> KindWords = {
    u"expression",      u"cellIs",         u"colorScale",   u"dataBar",           u"iconSet",
    u"top10",           u"uniqueValues",   u"duplicateValues", u"containsText",   u"notContainsText",
    u"beginsWith",      u"endsWith",       u"containsBlanks",  u"notContainsBlanks", u"containsErrors",
    u"notContainsErrors", u"timePeriod",   u"aboveAverage"};

const std::array<const char16_t *, 9> OperatorWords = {u"",         u"between",     u"notBetween",
                                                       u"equal",    u"notEqual",    u"greaterThan",
                                                       u"lessThan", u"greaterThanOrEqual", u"lessThanOrEqual"};

const std::array<const char16_t *, 10> PeriodWords = {u"today",     u"yesterday", u"tomorrow", u"last7Days",
                                                      u"thisMonth", u"lastMonth", u"nextMonth", u"thisWeek",
                                                      u"lastWeek",  u"nextWeek"};

template <std::size_t N> std::u16string WordOf(const std::array<const char16_t *, N> &words, int code) {
    return code >= 0 && code < static_cast<int>(N) ? words[code] : u"";
}

template <std::size_t N> int CodeOf(const std::array<const char16_t *, N> &words, std::u16string_view word) {
    if (word.empty())
        return -1;
    for (std::size_t i = 0; i < N; ++i)
        if (word == words[i])
            return static_cast<int>(i);
    return -1;
}

bool SameIgnoringCase(const std::u16string &a, const std::u16string &b) {
    return CaseInsensitiveComparer()->Equals(a, b);
}

int HashIgnoringCase(const std::u16string &text) {
    return CaseInsensitiveComparer()->GetHashCode(text);
}

} // namespace

std::u16string ConditionTypeWord(int kind) {
    return WordOf(KindWords, kind);
}
int ConditionTypeFromWord(std::u16string_view word) {
    return CodeOf(KindWords, word);
}
std::u16string CfOperatorWord(int op) {
    return WordOf(OperatorWords, op);
}
int CfOperatorFromWord(std::u16string_view word) {
    return CodeOf(OperatorWords, word);
}
std::u16string TimePeriodWord(int period) {
    return WordOf(PeriodWords, period);
}
int TimePeriodFromWord(std::u16string_view word) {
    return CodeOf(PeriodWords, word);
}

bool TConditionalFormatValuesRule::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TConditionalFormatValuesRule *>(other);
    return o && TConditionalFormatRule::Equals(other) && SameIgnoringCase(o->FFormula, FFormula);
}

int TConditionalFormatValuesRule::GetHashCode() const {
    return HashIntegers({TConditionalFormatRule::GetHashCode(), HashIgnoringCase(FFormula)});
}

IConditionalFormatRule TConditionalFormatStandardDefRule::CopyRule() const {
    auto copy = std::static_pointer_cast<TConditionalFormatStandardDefRule>(DuplicateFields());
    copy->FFormat = std::static_pointer_cast<TConditionalFormatDefStandard>(FFormat->DeepCopy());
    return copy;
}

int TConditionalFormatStandardDefRule::Validate() const {
    if (int code = TConditionalFormatRule::Validate())
        return code;
    return FFormat ? FFormat->ValidityError() : 0;
}

bool TConditionalFormatStandardDefRule::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TConditionalFormatStandardDefRule *>(other);
    return o && TConditionalFormatRule::Equals(other) && DefsEqual(FFormat.get(), o->FFormat.get());
}

int TConditionalFormatStandardDefRule::GetHashCode() const {
    return HashIntegers({TConditionalFormatRule::GetHashCode(), FFormat ? FFormat->GetHashCode() : 0});
}

bool TConditionalExpressionRule::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TConditionalExpressionRule *>(other);
    return o && TConditionalFormatStandardDefRule::Equals(other) && SameIgnoringCase(o->FFormula, FFormula);
}

int TConditionalExpressionRule::GetHashCode() const {
    return HashIntegers({TConditionalFormatStandardDefRule::GetHashCode(), HashIgnoringCase(FFormula)});
}

bool TConditionalCellIsRule::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TConditionalCellIsRule *>(other);
    return o && TConditionalFormatStandardDefRule::Equals(other) && o->FOperator == FOperator &&
           SameIgnoringCase(o->FFormula1, FFormula1) && SameIgnoringCase(o->FFormula2, FFormula2);
}

int TConditionalCellIsRule::GetHashCode() const {
    return HashIntegers({TConditionalFormatStandardDefRule::GetHashCode(), FOperator, HashIgnoringCase(FFormula1),
                         HashIgnoringCase(FFormula2)});
}

bool TConditionalTopNRule::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TConditionalTopNRule *>(other);
    return o && TConditionalFormatStandardDefRule::Equals(other) && o->FRank == FRank && o->FBottom == FBottom &&
           o->FPercent == FPercent;
}

int TConditionalTopNRule::GetHashCode() const {
    return HashIntegers({TConditionalFormatStandardDefRule::GetHashCode(), FRank, FBottom, FPercent});
}

bool TConditionalBaseTextRule::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TConditionalBaseTextRule *>(other);
    return o && TConditionalFormatStandardDefRule::Equals(other) && o->FText == FText;
}

int TConditionalBaseTextRule::GetHashCode() const {
    return HashIntegers({TConditionalFormatStandardDefRule::GetHashCode(), StrHash(FText)});
}

bool TConditionalTimePeriodRule::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TConditionalTimePeriodRule *>(other);
    return o && TConditionalFormatStandardDefRule::Equals(other) && o->FTimePeriod == FTimePeriod;
}

int TConditionalTimePeriodRule::GetHashCode() const {
    return HashIntegers({TConditionalFormatStandardDefRule::GetHashCode(), FTimePeriod});
}

bool TConditionalAboveAverageRule::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TConditionalAboveAverageRule *>(other);
    return o && TConditionalFormatStandardDefRule::Equals(other) && o->FBelowAverage == FBelowAverage &&
           o->FEqualAverage == FEqualAverage && o->FStdDev == FStdDev;
}

int TConditionalAboveAverageRule::GetHashCode() const {
    return HashIntegers(
        {TConditionalFormatStandardDefRule::GetHashCode(), FBelowAverage, FEqualAverage, FStdDev});
}

} // namespace sheet
