// Thresholds, colour lists and conditional-format definitions: copies, equality and validity.
#include "sheet/model/formats/records/ConditionalFormatDefs.h"

#include <array>
#include <cmath>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Hash.h"

namespace sheet {

namespace {

const std::array<const char16_t *, 8> CfvoWords = {u"num",     u"percent",    u"max",     u"min",
                                                   u"formula", u"percentile", u"autoMin", u"autoMax"};

struct TIconSetEntry {
    const char16_t *Word;
    int Icons;
};

const std::array<TIconSetEntry, CondFmtIconSetCount> IconSets = {{{u"", 0},
                                                                  {u"3Arrows", 3},
                                                                  {u"3ArrowsGray", 3},
                                                                  {u"3Flags", 3},
                                                                  {u"3TrafficLights1", 3},
                                                                  {u"3TrafficLights2", 3},
                                                                  {u"3Signs", 3},
                                                                  {u"3Symbols", 3},
                                                                  {u"3Symbols2", 3},
                                                                  {u"4Arrows", 4},
                                                                  {u"4ArrowsGray", 4},
                                                                  {u"4RedToBlack", 4},
                                                                  {u"4Rating", 4},
                                                                  {u"4TrafficLights", 4},
                                                                  {u"5Arrows", 5},
                                                                  {u"5ArrowsGray", 5},
                                                                  {u"5Rating", 5},
                                                                  {u"5Quarters", 5},
                                                                  {u"3Triangles", 3},
                                                                  {u"3Stars", 3},
                                                                  {u"5Boxes", 5}}};

} // namespace

std::u16string CfvoTypeWord(int type) {
    return type >= 0 && type < static_cast<int>(CfvoWords.size()) ? CfvoWords[type] : u"";
}

int CfvoTypeFromWord(std::u16string_view word) {
    for (std::size_t i = 0; i < CfvoWords.size(); ++i)
        if (word == CfvoWords[i])
            return static_cast<int>(i);
    return -1;
}

std::u16string IconSetWord(int iconSet) {
    return iconSet > 0 && iconSet < CondFmtIconSetCount ? IconSets[iconSet].Word : u"";
}

int IconSetFromWord(std::u16string_view word) {
    for (int i = 1; i < CondFmtIconSetCount; ++i)
        if (word == IconSets[i].Word)
            return i;
    return cisNone;
}

std::optional<double> ResolveThreshold(int valueType, double p, const std::vector<double> &sorted) {
    if (valueType == cfvoNum || valueType == cfvoFormula)
        return p;
    if (sorted.empty())
        return std::nullopt;
    const double low = sorted.front(), high = sorted.back();
    switch (valueType) {
    case cfvoPercent:
        if (p < 0 || p > 100)
            return std::nullopt;
        return low + p * (high - low) / 100;
    case cfvoMax:
        return high;
    case cfvoMin:
        return low;
    case cfvoPercentile: {
        if (p < 0 || p > 100)
            return std::nullopt;
        const double q = p * static_cast<double>(sorted.size() - 1) / 100;
        const auto k = static_cast<std::size_t>(std::floor(q));
        if (q == std::floor(q) || k + 1 >= sorted.size())
            return sorted[std::min(k, sorted.size() - 1)];
        return sorted[k] * (static_cast<double>(k) + 1 - q) + sorted[k + 1] * (q - static_cast<double>(k));
    }
    case cfvoAutoMin:
        return std::min(low, 0.0);
    case cfvoAutoMax:
        return std::max(high, 0.0);
    default:
        return std::nullopt;
    }
}

int IconIndexFor(double x, const std::vector<double> &thresholds, const std::vector<bool> &greaterOrEqual) {
    for (std::size_t i = thresholds.size(); i-- > 0;) {
        const bool gte = i < greaterOrEqual.size() ? greaterOrEqual[i] : true;
        if (gte ? x >= thresholds[i] : x > thresholds[i])
            return static_cast<int>(i) + 1;
    }
    return 0;
}

std::uint32_t ColorScaleRgbFor(double x, const std::vector<double> &thresholds, const std::vector<std::uint32_t> &rgb) {
    const std::size_t n = std::min(thresholds.size(), rgb.size());
    if (n == 0)
        return 0;
    if (x < thresholds[0])
        return rgb[0];
    if (x >= thresholds[n - 1])
        return rgb[n - 1];
    std::size_t i = 1;
    while (i < n - 1 && thresholds[i] <= x)
        ++i;
    const double span = thresholds[i] - thresholds[i - 1];
    const double f = span > 0 ? (x - thresholds[i - 1]) / span : 0;
    if (f <= 0)
        return rgb[i - 1];
    if (f >= 1)
        return rgb[i];
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const double a = (rgb[i - 1] >> shift) & 0xFF, b = (rgb[i] >> shift) & 0xFF;
        out |= static_cast<std::uint32_t>(static_cast<int>((1 - f) * a + f * b)) << shift;
    }
    return out;
}

bool TConditionalFormatValueObject::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TConditionalFormatValueObject *>(other);
    return o && o->GreaterOrEqual == GreaterOrEqual && o->ValueType == ValueType && o->Value == Value;
}

int TConditionalFormatValueObject::GetHashCode() const {
    return HashArguments({GreaterOrEqual, ValueType, StrHash(Value)});
}

bool ValueObjectsEqual(const TConditionalFormatValueObject *a, const TConditionalFormatValueObject *b) {
    return a == nullptr || b == nullptr ? a == b : a->Equals(b);
}

void TConditionalFormatValueList::Add(TCfValuePtr item) {
    if (item)
        FItems.push_back(std::move(item));
}

TConditionalFormatValueObject *TConditionalFormatValueList::ItemAt(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return FItems[index].get();
}

std::shared_ptr<TConditionalFormatValueList> TConditionalFormatValueList::Duplicate() const {
    auto copy = std::make_shared<TConditionalFormatValueList>();
    for (const TCfValuePtr &item : FItems)
        copy->Add(item->Duplicate());
    return copy;
}

bool TConditionalFormatValueList::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TConditionalFormatValueList *>(other);
    if (!o || o->Count() != Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (!FItems[i]->Equals(o->FItems[i].get()))
            return false;
    return true;
}

int TConditionalFormatValueList::GetHashCode() const {
    int h = Count();
    for (const TCfValuePtr &item : FItems)
        h = HashIntegers({h, item->GetHashCode()});
    return h;
}

int TConditionalFormatColorList::Add(const TExcelColor &color) {
    FColors.push_back(color);
    return Count() - 1;
}

const TExcelColor &TConditionalFormatColorList::ItemAt(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return FColors[index];
}

bool TConditionalFormatColorList::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TConditionalFormatColorList *>(other);
    return o && o->FColors == FColors;
}

int TConditionalFormatColorList::GetHashCode() const {
    int h = Count();
    for (const TExcelColor &c : FColors)
        h = HashIntegers({h, ExcelColorHash(c)});
    return h;
}

std::shared_ptr<TConditionalFormatValueAndColorList> TConditionalFormatValueAndColorList::Duplicate() const {
    auto copy = ShallowCopy();
    copy->Values = Values->Duplicate();
    copy->Colors = Colors->Duplicate();
    return copy;
}

bool TConditionalFormatValueAndColorList::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TConditionalFormatValueAndColorList *>(other);
    return o && Values->Equals(o->Values.get()) && Colors->Equals(o->Colors.get());
}

int TConditionalFormatValueAndColorList::GetHashCode() const {
    return HashIntegers({Values->GetHashCode(), Colors->GetHashCode()});
}

bool DefsEqual(const TConditionalFormatDef *a, const TConditionalFormatDef *b) {
    return a == nullptr || b == nullptr ? a == b : a->Equals(b);
}

IConditionalFormatDef TConditionalFormatDefDataBar::DeepCopy() const {
    auto copy = std::make_shared<TConditionalFormatDefDataBar>(*this);
    if (MinValue)
        copy->MinValue = MinValue->Duplicate();
    if (MaxValue)
        copy->MaxValue = MaxValue->Duplicate();
    copy->Colors = Colors->ShallowCopy();
    return copy;
}

bool TConditionalFormatDefDataBar::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TConditionalFormatDefDataBar *>(other);
    return o && ValueObjectsEqual(MinValue.get(), o->MinValue.get()) &&
           ValueObjectsEqual(MaxValue.get(), o->MaxValue.get()) && o->MinLength == MinLength &&
           o->MaxLength == MaxLength && o->ShowValue == ShowValue;
}

int TConditionalFormatDefDataBar::GetHashCode() const {
    return HashArguments({MinValue ? MinValue->GetHashCode() : 0, MaxValue ? MaxValue->GetHashCode() : 0, MinLength,
                          MaxLength, ShowValue});
}

IConditionalFormatDef TConditionalFormatDefIconSet::DeepCopy() const {
    auto copy = std::make_shared<TConditionalFormatDefIconSet>(*this);
    copy->Values = Values->Duplicate();
    if (CustomIcons)
        copy->CustomIcons = std::make_shared<std::vector<TConditionalFormatCustomIconDef>>(*CustomIcons);
    return copy;
}

int TConditionalFormatDefIconSet::IconCountOf(int iconSet) {
    return iconSet >= 0 && iconSet < CondFmtIconSetCount ? IconSets[iconSet].Icons : 0;
}

int TConditionalFormatDefIconSet::ValidityError() const {
    if (IconSet == cisNone)
        return 11;
    if (IconCountOf(IconSet) != Values->Count() + 1)
        return 10;
    return 0;
}

bool TConditionalFormatDefIconSet::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TConditionalFormatDefIconSet *>(other);
    return o && Values->Equals(o->Values.get()) && o->IconSet == IconSet && o->Reverse == Reverse &&
           o->ShowValue == ShowValue;
}

int TConditionalFormatDefIconSet::GetHashCode() const {
    return HashArguments({Values->GetHashCode(), IconSet, Reverse, ShowValue});
}

IConditionalFormatDef TConditionalFormatDefColorScale::DeepCopy() const {
    auto copy = std::make_shared<TConditionalFormatDefColorScale>(*this);
    copy->ValuesAndColors = ValuesAndColors->Duplicate();
    return copy;
}

int TConditionalFormatDefColorScale::ValidityError() const {
    if (ValuesAndColors->Values->Count() < 2)
        return 12;
    if (ValuesAndColors->Colors->Count() != ValuesAndColors->Values->Count())
        return 13;
    return 0;
}

bool TConditionalFormatDefColorScale::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TConditionalFormatDefColorScale *>(other);
    return o && ValuesAndColors->Equals(o->ValuesAndColors.get());
}

int TConditionalFormatDefColorScale::GetHashCode() const {
    return ValuesAndColors->GetHashCode();
}

bool TConditionalFormatDefStandard::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TConditionalFormatDefStandard *>(other);
    if (!o || !(o->ApplyFont == ApplyFont))
        return false;
    if (ApplyFont.Size && o->Font.Size20 != Font.Size20)
        return false;
    if (ApplyFont.Color && !(o->Font.Color == Font.Color))
        return false;
    if ((ApplyFont.BoldItalic || ApplyFont.StrikeOut || ApplyFont.SubSuperscript) && o->Font.Style != Font.Style)
        return false;
    if (ApplyFont.Underline && o->Font.Underline != Font.Underline)
        return false;
    if (o->ApplyNumberFormat != ApplyNumberFormat || (ApplyNumberFormat && o->NumberFormat != NumberFormat))
        return false;
    if (!(o->ApplyFill == ApplyFill) || !TZvFillPattern::Equal(o->Fill, Fill))
        return false;
    if (!(o->ApplyBorders == ApplyBorders))
        return false;
    return (!ApplyBorders.Left || TZvOneBorder::Equal(o->Borders.Left, Borders.Left)) &&
           (!ApplyBorders.Top || TZvOneBorder::Equal(o->Borders.Top, Borders.Top)) &&
           (!ApplyBorders.Right || TZvOneBorder::Equal(o->Borders.Right, Borders.Right)) &&
           (!ApplyBorders.Bottom || TZvOneBorder::Equal(o->Borders.Bottom, Borders.Bottom));
}

// Hashes only what equality compares, so equal definitions hash alike.
int TConditionalFormatDefStandard::GetHashCode() const {
    const TCondFmtApplyFont &f = ApplyFont;
    int fontFlags = f.Size | f.Color << 1 | f.BoldItalic << 2 | f.StrikeOut << 3 | f.SubSuperscript << 4 |
                    f.Underline << 5;
    int fillFlags = ApplyFill.Pattern | ApplyFill.FgColor << 1 | ApplyFill.BgColor << 2;
    const TCondFmtApplyBorders &b = ApplyBorders;
    int borderFlags = b.Left | b.Top << 1 | b.Right << 2 | b.Bottom << 3;
    return HashArguments({fontFlags, f.Size ? Font.Size20 : 0, f.Color ? ExcelColorHash(Font.Color) : 0,
                          f.BoldItalic || f.StrikeOut || f.SubSuperscript ? Font.Style : 0,
                          f.Underline ? Font.Underline : 0, ApplyNumberFormat,
                          ApplyNumberFormat ? StrHash(NumberFormat) : 0, fillFlags, Fill.Hash(), borderFlags,
                          b.Left ? Borders.Left.Hash() : 0, b.Top ? Borders.Top.Hash() : 0,
                          b.Right ? Borders.Right.Hash() : 0, b.Bottom ? Borders.Bottom.Hash() : 0});
}

int TZvApplyCellAlignment::Hash() const {
    return Horizontal | Vertical << 1 | Rotation << 2 | Wrap << 3 | Indent << 4 | Unused << 5 | Shrink << 6 |
           ReadingOrder << 7 | RelativeIndent << 8;
}

} // namespace sheet
