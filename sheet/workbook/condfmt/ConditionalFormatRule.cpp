/*
 * Decides for single cells whether a conditional-format rule applies and works out what it paints.
 * Prepare runs first for each evaluation: it turns the numbers of the format's ranges into
 * thresholds, a top or bottom limit and average figures stored in the rule. Matches then tests one
 * cell against that stored state, and ApplyDxf, ApplyColorScale, BuildIconSet or BuildDataBar
 * produce the visual result. Thresholds are shared by all cells of the evaluation, while a rule's
 * own formulas are evaluated anew at the cell under test. The remaining methods keep the formulas
 * right through inserts, moves and copies, and tell which file part a rule belongs to.
 */
#include "sheet/workbook/condfmt/ConditionalFormatRule.h"

#include "sheet/formula/adjust/TokenManipulator.h"

#include <algorithm>
#include <cmath>

#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/Wildcards.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/numfmt/DateCodes.h"

namespace sheet {

namespace {

constexpr int CaseInsensitive = 3; // comparison mode of the string routines
constexpr double Days1904 = 1462;  // 1904-01-01 in the 1900 system

// Dates count as numbers here, so they take part in thresholds, scales and averages. Text that
// merely looks like a number does not.
bool IsNumeric(const TFormulaValue &v) {
    return v.ValueKind() == fvNumber || v.ValueKind() == fvDateTime;
}

TFormulaValue First(const TFormulaValue &v) {
    TFormulaValue out;
    UnboxFirst(v, out);
    return out;
}

// The number a threshold's formula gives: none is 0, an empty result 0, anything but a number fails.
bool FormulaNumber(ICondFmtCells &cells, const TParsedTokenList *formula, double &out) {
    out = 0;
    if (!formula)
        return true;
    // A threshold holds for the whole format, so its relative references are taken from the
    // sheet's first cell and not from the cell being painted.
    const TFormulaValue v = First(cells.Evaluate(*formula, 0, 0));
    if (v.IsEmpty())
        return true;
    if (!IsNumeric(v))
        return false;
    out = v.ToSingle().Number;
    return true;
}

// A missing list equals only another missing list; an empty list is not the same as none.
bool TokenListsEqual(const TParsedTokenList *a, const TParsedTokenList *b) {
    if (!a || !b)
        return !a && !b;
    return a->SameTokens(b);
}

// The result is a separate list owned by the caller. A missing formula stays missing, so "no
// formula" and "empty formula" remain distinct in copies.
std::unique_ptr<TParsedTokenList> CopyTokens(const TParsedTokenList *list) {
    return list ? std::unique_ptr<TParsedTokenList>(list->CopyList(false, nullptr)) : nullptr;
}

// -1, 0 or 1 for a against b; false when either is an error.
bool CompareSign(const TFormulaValue &a, const TFormulaValue &b, int &sign) {
    TFormulaValue result;
    CompareLookupValues(a, b, result);
    if (!result.IsNumber())
        return false;
    const double d = result.ToSingle().Number;
    sign = d < 0 ? -1 : d > 0 ? 1 : 0;
    return true;
}

// Dropping the top byte leaves 24 bits, so the value fits a signed 32-bit integer without turning
// negative.
std::int32_t RgbOf(ICondFmtCells &cells, const TExcelColor &c) {
    return static_cast<std::int32_t>(cells.Rgb(c) & 0xFFFFFF);
}

TDisplayColorPair ColorPair(ICondFmtCells &cells, const TExcelColor &c) {
    const std::int32_t rgb = RgbOf(cells, c);
    return {rgb, rgb};
}

} // namespace

bool HasExternalRefTokens(const TParsedTokenList *formula) {
    if (!formula)
        return false;
    for (int i = 0; i < formula->Count(); ++i) {
        const int id = BaseIdOf(formula->GetItem(i)->GetId());
        if (id == tkNameX || id == tkRef3d || id == tkArea3d)
            return true;
    }
    return false;
}

// Value and ValueValid stay out of the comparison: they are results of the last Compute, not part
// of the definition.
bool TConditionalFormatValueObjectDXF::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TConditionalFormatValueObjectDXF *>(other);
    return o && TokenListsEqual(Formula.get(), o->Formula.get()) && Gte == o->Gte && ValueType == o->ValueType;
}

int TConditionalFormatValueObjectDXF::GetHashCode() const {
    // Only the length of the formula enters the hash, so different formulas of equal length
    // collide and Equals has to tell them apart. The -1 keeps a missing formula distinct from an
    // empty one.
    return HashIntegers({HashBoolean(Gte), ValueType, Formula ? Formula->Count() : -1});
}

std::unique_ptr<TConditionalFormatValueObjectDXF> TConditionalFormatValueObjectDXF::Copy() const {
    auto copy = std::make_unique<TConditionalFormatValueObjectDXF>();
    copy->Value = Value;
    copy->ValueValid = ValueValid;
    copy->Gte = Gte;
    copy->ValueType = ValueType;
    copy->Formula = CopyTokens(Formula.get());
    copy->HasExternalRefs = HasExternalRefs;
    return copy;
}

// Value may be read only when ValueValid is true. The flag is cleared first, so every early return
// below leaves the threshold invalid even if an earlier evaluation had succeeded.
void TConditionalFormatValueObjectDXF::Compute(ICondFmtCells &cells, const TCondFmtRangeStats &stats) {
    ValueValid = false;
    double p = 0;
    switch (ValueType) {
    case cfvoNum:
    case cfvoFormula:
        if (!FormulaNumber(cells, Formula.get(), p))
            return;
        Value = p;
        break;
    case cfvoPercent:
        if (!FormulaNumber(cells, Formula.get(), p) || p < 0 || p > 100)
            return;
        // The percentage runs along the span between the extremes, not along the count of cells:
        // with lowest 20, highest 120 and p = 30 the threshold is 20 + 30 * 100 / 100 = 50.
        Value = stats.Lowest + p * (stats.Highest - stats.Lowest) / 100;
        break;
    case cfvoMax: Value = stats.Highest; break;
    case cfvoMin: Value = stats.Lowest; break;
    case cfvoPercentile: {
        if (!FormulaNumber(cells, Formula.get(), p) || p < 0 || p > 100 || stats.Sorted.empty())
            return;
        // The position falls between two sorted numbers and is interpolated. For 10, 20, 30, 40
        // and p = 50, x = 1.5 and k = 1, which gives 20 * 0.5 + 30 * 0.5 = 25.
        const double x = p * (stats.Count() - 1) / 100;
        const int k = static_cast<int>(std::trunc(x));
        const auto &v = stats.Sorted;
        // At p = 100 k is the last index, and the test on it keeps v[k + 1] from being read past
        // the end.
        Value = x == k || k == stats.Count() - 1 ? v[k] : v[k] * (k + 1 - x) + v[k + 1] * (x - k);
        break;
    }
    // The automatic ends stretch the range to include zero: a lowest of 5 gives 0, a lowest of -3
    // stays -3. The upper end mirrors this.
    case cfvoAutoMin: Value = std::min(stats.Lowest, 0.0); break;
    case cfvoAutoMax: Value = std::max(stats.Highest, 0.0); break;
    default: return;
    }
    ValueValid = true;
}

// The method is const but hands out a modifiable item, because constness of the list covers the
// pointers and not what they point to. ForEachFormula relies on this to edit threshold formulas in
// place.
TConditionalFormatValueObjectDXF &TConditionalFormatValueListDXF::ItemAt(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return *FItems[static_cast<std::size_t>(index)];
}

// Order matters: the same thresholds in another sequence make a different list.
bool TConditionalFormatValueListDXF::Equals(const TConditionalFormatValueListDXF &other) const {
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (!ItemAt(i).Equals(&other.ItemAt(i)))
            return false;
    return true;
}

int TConditionalFormatValueListDXF::Hash() const {
    int h = Count();
    // Each step folds the previous hash into the next, so the result depends on the order of the
    // items, in line with Equals.
    for (const auto &item : FItems)
        h = HashIntegers({h, item->GetHashCode()});
    return h;
}

// Items are uniquely owned, so the list cannot be copied by plain assignment; each threshold is
// cloned together with its formula.
TConditionalFormatValueListDXF TConditionalFormatValueListDXF::Copy() const {
    TConditionalFormatValueListDXF copy;
    for (const auto &item : FItems)
        copy.Add(item->Copy());
    return copy;
}

bool TConditionalFormatValueListDXF::AnyExternalRefs() const {
    return std::any_of(FItems.begin(), FItems.end(), [](auto &item) { return item->HasExternalRefs; });
}

void TConditionalFormatValueListDXF::Compute(ICondFmtCells &cells, const TCondFmtRangeStats &stats) {
    for (auto &item : FItems)
        item->Compute(cells, stats);
}

bool TConditionalFormatDefDataBarDXF::Equals(const TConditionalFormatDefDataBarDXF &o) const {
    return Values.Equals(o.Values) && MinLength == o.MinLength && MaxLength == o.MaxLength && ShowValue == o.ShowValue;
}

int TConditionalFormatDefDataBarDXF::Hash() const {
    // Covers the same fields as Equals, so equal definitions give equal hashes. A field added to
    // the hash must be added to Equals too.
    return HashIntegers({Values.Hash(), MaxLength, MinLength, HashBoolean(ShowValue)});
}

bool TConditionalFormatDefIconSetDXF::Equals(const TConditionalFormatDefIconSetDXF &o) const {
    return Values.Equals(o.Values) && IconSetKind == o.IconSetKind && Reverse == o.Reverse && ShowValue == o.ShowValue;
}

int TConditionalFormatDefIconSetDXF::Hash() const {
    return HashIntegers({Values.Hash(), IconSetKind, HashBoolean(Reverse), HashBoolean(ShowValue)});
}

bool TConditionalFormatDefColorScaleDXF::Equals(const TConditionalFormatDefColorScaleDXF &o) const {
    return Values.Equals(o.Values) && Colors == o.Colors;
}

int TConditionalFormatDefColorScaleDXF::Hash() const {
    int h = Values.Hash();
    for (const TExcelColor &c : Colors)
        h = HashIntegers({h, ExcelColorHash(c)});
    return h;
}

TConditionalFormatRuleDXF::TConditionalFormatRuleDXF(int kind, bool stopIfTrue, int priority, int dxfId,
                                                     std::u16string id)
    : Kind(kind), DxfId(dxfId), Priority(priority), StopIfTrue(stopIfTrue), Id(std::move(id)) {}

// Has to run before Matches or the painting methods, and again whenever the numbers of the ranges
// change, since they read only what is stored here.
void TConditionalFormatRuleDXF::Prepare(ICondFmtCells &cells, const TCondFmtRangeStats &stats) {
    // Only the pointer is kept. The set belongs to the caller and must outlive the Matches calls
    // that follow.
    Duplicates = stats.Duplicates;
    if (ColorScale && Kind == cfkColorScale)
        ColorScale->Values.Compute(cells, stats);
    if (DataBar && Kind == cfkDataBar)
        DataBar->Values.Compute(cells, stats);
    if (IconSet && Kind == cfkIconSet)
        IconSet->Values.Compute(cells, stats);
    if (Kind == cfkTopN) {
        // Without any number in the ranges there is no limit to take, and the flag makes Matches
        // refuse every cell.
        TopNValid = !stats.Sorted.empty();
        if (!TopNValid)
            return;
        const int count = stats.Count();
        // A percentage is cut down to whole cells: a rank of 10 percent among 25 numbers gives 2,
        // so index 1. Among 5 numbers it gives 0, so index -1, which the clamp lifts to 0 and at
        // least one cell still qualifies.
        int p = Percent ? static_cast<int>(std::trunc(Rank / 100.0 * count)) - 1 : Rank - 1;
        p = std::clamp(p, 0, count - 1);
        // Sorted is ascending, so the top is counted from its end: index 1 of 25 becomes 23, the
        // second largest. Only the value there is kept, so cells tied with it match as well and
        // more than Rank cells may qualify.
        if (!Bottom)
            p = count - 1 - p;
        TopNThreshold = stats.Sorted[static_cast<std::size_t>(p)];
    }
    if (Kind == cfkAboveAverage) {
        // Guards the division below when the ranges hold no numbers.
        StatsValid = stats.Count() != 0;
        Average = StatsValid ? stats.Sum / stats.Count() : 0;
        StdDeviation = stats.StdDeviation;
    }
}

// When the cell holds no number, x is left as it was. Callers must test the result before they use
// x.
bool TConditionalFormatRuleDXF::NumberAt(ICondFmtCells &cells, int row, int col, double &x) const {
    const TFormulaValue v = cells.CellValue(row, col);
    if (!IsNumeric(v))
        return false;
    x = v.ToSingle().Number;
    return true;
}

// An error, or a result that cannot be read as a boolean, counts as not true and does not reach
// the caller as an error.
bool TConditionalFormatRuleDXF::FormulaIsTrue(ICondFmtCells &cells, const TParsedTokenList &formula, int row,
                                              int col) const {
    const TFormulaValue v = First(cells.Evaluate(formula, row, col));
    bool result = false;
    return !v.IsError() && ValueToBoolean(v, result) && result;
}

// The text is optional: pass null to ask only whether the operand is a literal.
bool TConditionalFormatRuleDXF::LiteralText(std::u16string *text) const {
    if (!Formula1 || Formula1->Count() != 1 || Formula1->GetItem(0)->GetId() != tkStr)
        return false;
    if (text)
        *text = static_cast<const TStrDataToken *>(Formula1->GetItem(0))->Value;
    return true;
}

bool TConditionalFormatRuleDXF::TextMatches(ICondFmtCells &cells, int row, int col) const {
    const TFormulaValue v = cells.CellValue(row, col);
    // With no operand formula, a contains rule accepts any cell that is neither blank nor an
    // error.
    if (!Formula1)
        return Kind == cfkContainsText ? !v.IsError() && !v.IsEmpty() : true;
    const std::u16string operand = ValueToText(First(cells.Evaluate(*Formula1, row, col)));
    // This test stands before the one for an empty operand, so a contains rule with an empty text
    // still passes over blanks and errors. A begins-with or ends-with rule with an empty text
    // accepts them.
    if (Kind == cfkContainsText && (v.IsError() || v.IsEmpty()))
        return false;
    if (operand.empty())
        return true;
    if (v.IsError() || v.IsEmpty())
        return false;
    const std::u16string text = ValueToText(v);
    // The operand is a pattern here, so wildcards work in a contains rule; the begins-with and
    // ends-with comparison below takes its characters literally.
    if (Kind == cfkContainsText)
        return WildcardFind(operand, text, 0, CaseInsensitive) >= 0;
    // Must come before the cut: with a longer operand the unsigned subtraction of sizes would wrap
    // round.
    if (operand.size() > text.size())
        return false;
    const std::u16string part = Kind == cfkBeginsWith ? text.substr(0, operand.size())
                                                      : text.substr(text.size() - operand.size());
    return StrToLowerInvariant(part) == StrToLowerInvariant(operand);
}

bool TConditionalFormatRuleDXF::InTimePeriod(double value, ICondFmtCells &cells) const {
    // Calendar parts are decomposed in the 1900 system, so serials of a 1904 workbook are shifted
    // first. The plain day differences below need no shift, as it would cancel out.
    const double shift = cells.Dates1904() ? Days1904 : 0;
    // The time of day is dropped, so 18:00 today still counts as today.
    const double d = std::floor(value), t = std::floor(cells.Today());
    const TDateParts day = DecomposeDateTime(d + shift), today = DecomposeDateTime(t + shift);
    const int w = today.DayOfWeek + 1; // 1 Sunday .. 7 Saturday
    // Counting in months makes year ends need no special case: December 2023 seen from January
    // 2024 is -12 + 12 - 1 = -1, last month.
    const int months = (day.Year - today.Year) * 12 + day.Month - today.Month;
    switch (TimePeriod) {
    case tpToday: return d == t;
    case tpYesterday: return d == t - 1;
    case tpTomorrow: return d == t + 1;
    case tpLast7Days: return t - d >= 0 && t - d <= 6;
    case tpThisMonth: return months == 0;
    case tpLastMonth: return months == -1;
    case tpNextMonth: return months == 1;
    // Weeks run from Sunday to Saturday. On a Wednesday w = 4, so this week reaches from 3 days
    // back to 3 days ahead, last week covers 4 to 10 days back and next week 4 to 10 days ahead.
    case tpThisWeek: return t - d <= w - 1 && d - t <= 7 - w;
    case tpLastWeek: return t - d >= w && t - d <= w + 6;
    case tpNextWeek: return d - t > 7 - w && d - t <= 14 - w;
    default: return false;
    }
}

// Kinds that depend on range statistics (top N, unique, duplicate, average) answer false until
// Prepare has supplied them. The others read only the cell and the rule's own formulas.
bool TConditionalFormatRuleDXF::Matches(ICondFmtCells &cells, int row, int col) {
    double x = 0;
    switch (Kind) {
    case cfkExpression:
        return Formula1 && FormulaIsTrue(cells, *Formula1, row, col);
    case cfkCellIs: {
        const TFormulaValue v = cells.CellValue(row, col);
        if (v.IsError() || !Formula1)
            return false;
        int c1 = 0, c2 = 0;
        // The sign is that of the operand against the cell, so the operators below look reversed:
        // for a cell of 7 and an operand of 5, c1 is -1, and "greater than" tests c1 < 0.
        if (!CompareSign(First(cells.Evaluate(*Formula1, row, col)), v, c1))
            return false;
        if (Operator == cfoBetween || Operator == cfoNotBetween) {
            if (!Formula2 || !CompareSign(First(cells.Evaluate(*Formula2, row, col)), v, c2))
                return false;
            // The product makes the order of the two limits irrelevant. A cell of 5 between 10 and
            // 1 gives 1 * -1 = -1, so it is inside. A cell equal to a limit gives 0 and counts as
            // between.
            return Operator == cfoBetween ? c1 * c2 <= 0 : c1 * c2 > 0;
        }
        switch (Operator) {
        case cfoEqual: return c1 == 0;
        case cfoNotEqual: return c1 != 0;
        case cfoGreaterThan: return c1 < 0;
        case cfoLessThan: return c1 > 0;
        case cfoGreaterThanOrEqual: return c1 <= 0;
        case cfoLessThanOrEqual: return c1 >= 0;
        default: return false;
        }
    }
    case cfkColorScale:
    case cfkDataBar:
    case cfkIconSet:
        // For scales, bars and icons Formula1 is an extra condition on the cell; none, or an empty
        // one, lets every cell through. Whether the cell can be painted is settled later by the
        // painting methods.
        return !Formula1 || Formula1->IsEmpty() || FormulaIsTrue(cells, *Formula1, row, col);
    case cfkTopN:
        return TopNValid && NumberAt(cells, row, col, x) && (Bottom ? x <= TopNThreshold : x >= TopNThreshold);
    case cfkUniqueValues:
        // Blank cells are neither duplicates nor unique, so they have to be excluded here.
        return Duplicates && !Duplicates->count({row, col}) && !cells.CellValue(row, col).IsEmpty();
    case cfkDuplicateValues:
        return Duplicates && Duplicates->count({row, col}) > 0;
    case cfkContainsText:
        return TextMatches(cells, row, col);
    case cfkNotContainsText:
        return !TextMatches(cells, row, col);
    case cfkBeginsWith:
    case cfkEndsWith:
        return TextMatches(cells, row, col);
    case cfkContainsBlanks:
        return cells.CellValue(row, col).IsEmpty();
    case cfkNotContainsBlanks:
        return !cells.CellValue(row, col).IsEmpty();
    case cfkContainsErrors:
        return cells.CellValue(row, col).IsError();
    case cfkNotContainsErrors:
        return !cells.CellValue(row, col).IsError();
    case cfkTimePeriod:
        return NumberAt(cells, row, col, x) && InTimePeriod(x, cells);
    case cfkAboveAverage: {
        if (!StatsValid || !NumberAt(cells, row, col, x))
            return false;
        const double spread = StdDevCount * StdDeviation;
        // A distance in standard deviations includes its limit: with average 50, deviation 10 and
        // a count of 1, a value of 60 matches. The plain average is a strict limit unless
        // EqualAverage is set.
        const bool inclusive = EqualAverage || StdDevCount != 0;
        if (Below)
            return inclusive ? x <= Average - spread : x < Average;
        return inclusive ? x >= Average + spread : x > Average;
    }
    default:
        return false;
    }
}

void TConditionalFormatRuleDXF::ApplyDxf(const TDXFRecordList &dxfs, TZvFont &font, TZvBorders &borders,
                                         TZvFillPattern &fill, std::u16string &numberFormat) const {
    // Scales, bars and icon sets paint by their own means and take no differential format. An
    // index outside the list leaves all four outputs untouched.
    if (IsValuesRule() || DxfId < 0 || DxfId >= dxfs.Count())
        return;
    const TDXFRecord *dxf = dxfs[DxfId];
    if (!dxf)
        return;
    dxf->ApplyFontTo(font);
    dxf->ApplyBordersTo(borders);
    dxf->ApplyFillTo(fill);
    dxf->ApplyNumberFormatTo(numberFormat);
}

bool TConditionalFormatRuleDXF::ApplyColorScale(ICondFmtCells &cells, int row, int col, TZvFillPattern &fill) const {
    double x = 0;
    if (!ColorScale || !NumberAt(cells, row, col, x))
        return false;
    const TConditionalFormatValueListDXF &values = ColorScale->Values;
    const int n = values.Count();
    if (n == 0)
        return false;
    // Starts at the last colour, which stays in force when the loop finds no threshold above x.
    int lower = n - 1, upper = n - 1;
    double f = 0;
    for (int i = 0; i < n; ++i) {
        if (!values.ItemAt(i).ValueValid)
            return false;
        // The first threshold above x closes the segment. With thresholds 0, 50, 100 and x = 75, i
        // is 2, so colours 1 and 2 are mixed at f = 0.5. A value below the first threshold takes
        // the first colour unmixed.
        if (x < values.ItemAt(i).Value) {
            if (i == 0) {
                lower = upper = 0;
            } else {
                lower = i - 1, upper = i;
                const double a = values.ItemAt(i - 1).Value, b = values.ItemAt(i).Value;
                f = a < b ? (x - a) / (b - a) : 0;
            }
            break;
        }
    }
    // Colours and thresholds are separate lists, and nothing here makes their lengths agree, so
    // both indices are checked before use.
    const int colors = static_cast<int>(ColorScale->Colors.size());
    if (lower >= colors || upper >= colors)
        return false;
    const std::uint32_t lo = cells.Rgb(ColorScale->Colors[lower]), hi = cells.Rgb(ColorScale->Colors[upper]);
    std::uint32_t rgb;
    if (f >= 1)
        rgb = hi;
    else if (f <= 0)
        rgb = lo;
    else {
        rgb = 0;
        // Each 8-bit channel is mixed separately so that none carries into its neighbour;
        // fractions are cut off, so 0 and 255 at f = 0.5 give 127.
        for (int shift = 0; shift <= 16; shift += 8) {
            const double a = lo >> shift & 0xFF, b = hi >> shift & 0xFF;
            rgb |= static_cast<std::uint32_t>(std::trunc((1 - f) * a + f * b)) << shift;
        }
    }
    fill.Pattern = psSolid;
    // A gradient already on the cell's fill is removed so that the solid colour stands alone.
    fill.Gradient = nullptr;
    fill.FgColor = TExcelColor::FromArgb(0xFF000000u | (rgb & 0xFFFFFF));
    return true;
}

bool TConditionalFormatRuleDXF::BuildIconSet(ICondFmtCells &cells, int row, int col,
                                             TDrawingConditionalFormatIconSet &icon) const {
    double x = 0;
    if (!IconSet || !NumberAt(cells, row, col, x))
        return false;
    const TConditionalFormatValueListDXF &values = IconSet->Values;
    int position = 0;
    // Searches from the highest threshold down, so the first one met decides. Item 0 is not
    // tested: a value that meets no other threshold gets icon 0.
    for (int i = values.Count() - 1; i >= 1; --i) {
        const TConditionalFormatValueObjectDXF &t = values.ItemAt(i);
        if (!t.ValueValid)
            return false;
        // Each threshold says for itself whether a value equal to it belongs to the upper icon.
        if (t.Gte ? x >= t.Value : x > t.Value) {
            position = i;
            break;
        }
    }
    TConditionalFormatCustomIconDef def;
    // Custom icons are looked up by position as they stand. Reverse applies only to a built-in
    // set, where position 0 of three becomes icon 2.
    if (position < static_cast<int>(IconSet->CustomIcons.size()))
        def = IconSet->CustomIcons[static_cast<std::size_t>(position)];
    else
        def = TConditionalFormatCustomIconDef::Create(IconSet->IconSetKind,
                                                      IconSet->Reverse ? values.Count() - 1 - position : position);
    icon = TDrawingConditionalFormatIconSet::Create(true, def, IconSet->ShowValue);
    return true;
}

bool TConditionalFormatRuleDXF::BuildDataBar(ICondFmtCells &cells, int row, int col,
                                             TDrawingConditionalFormatDataBar &result) const {
    double x = 0;
    if (!DataBar || DataBar->Values.Count() != 2 || !NumberAt(cells, row, col, x))
        return false;
    const TConditionalFormatValueObjectDXF &v0 = DataBar->Values.ItemAt(0), &v1 = DataBar->Values.ItemAt(1);
    if (!v0.ValueValid || !v1.ValueValid)
        return false;
    const TConditionalFormatDefDataBarDXF &d = *DataBar;
    double lo = v0.Value, hi = v1.Value;
    // The two ends are computed independently and may come out in the wrong order; the clamp and
    // the spans below need lo <= hi.
    if (lo > hi)
        std::swap(lo, hi);
    const bool negative = x < 0;
    const TDisplayColorPair fillColor =
        ColorPair(cells, !negative || d.NegativeBarColorSameAsPositive ? d.Colors.FillColor : d.Colors.NegativeFillColor);
    TDisplayColorPair borderColor;
    if (d.Border)
        borderColor = ColorPair(cells, !negative || d.NegativeBarBorderColorSameAsPositive ? d.Colors.BorderColor
                                                                                          : d.Colors.NegativeBorderColor);
    TDisplayColorPair axisColor;
    // The automatic axis shows only when zero lies strictly between the ends.
    const bool axis = !(d.AxisPosition == dbaNone || (d.AxisPosition == dbaAutomatic && !(lo < 0 && 0 < hi)));
    if (axis)
        axisColor = ColorPair(cells, d.Colors.AxisColor);
    const bool barRightToLeft = d.Direction == dbdRightToLeft || (d.Direction == dbdContext && cells.RightToLeft());
    // Two directions are kept apart: barRightToLeft mirrors the finished extent, while rightToLeft
    // is the flag handed on with the bar and turns round for a negative value, which grows away
    // from the axis the other way.
    bool rightToLeft = barRightToLeft;
    if (negative && d.AxisPosition != dbaNone)
        rightToLeft = !rightToLeft;

    // m and e are fractions of the cell's width for the shortest and longest bar. Lengths 10 and
    // 90 give 0.05 and 0.85; the defaults 0 and 100 give 0 and 1.
    double m = d.MinLength / 200.0, e = d.MaxLength / 100.0 - m;
    if (lo < 0 && 0 < hi && d.AxisPosition != dbaNone) {
        // With zero inside the range, bars grow to both sides, so the margins become symmetric: a
        // maximum length of 90 gives 0.05 and 0.95, and MinLength plays no part.
        m = (1 - d.MaxLength / 100.0) / 2;
        e = 1 - m;
    }
    const double span = e - m;
    const double cx = std::clamp(x, lo, hi);
    double a = 0, b = 0;
    bool hasBar = true;
    // Both ends at one value v: half a bar at v, a full bar past it on its own side of zero.
    auto equalCase = [&] {
        // Tests the raw x, because cx is always lo when both ends coincide. With both ends at 5, a
        // value of 5 fills 0 to 0.5, 9 fills the cell and 3 gets no bar.
        if (x == lo) {
            a = lo >= 0 ? 0 : 0.5;
            b = lo >= 0 ? 0.5 : 1;
        } else {
            hasBar = x < lo ? lo < 0 : lo > 0;
            a = 0, b = 1;
        }
    };
    switch (d.AxisPosition) {
    case dbaMiddle: {
        // The axis sits at the centre, so both sides share the scale of the larger end. With ends
        // -50 and 100, default lengths and x = 50, at = 150 / 200 = 0.75 and the bar runs from 0.5
        // to 0.75.
        const double h = std::max(std::fabs(lo), std::fabs(hi));
        // Equal ends are handled apart, since two zero ends would make h zero and the division
        // meaningless.
        const double at = lo == hi ? (cx < 0 ? m : e) : m + span * (cx + h) / (2 * h);
        if (cx < 0)
            a = at, b = 0.5;
        else
            a = 0.5, b = at;
        break;
    }
    case dbaNone:
        if (lo == hi)
            equalCase();
        else
            a = m, b = m + span * (cx - lo) / (hi - lo);
        break;
    default:
        if (lo == hi) {
            equalCase();
        } else {
            // z is where zero falls in the range, held to an edge when the range lies on one side
            // of it. With ends -50 and 150 and default lengths, z = 0.25; x = 50 gives a bar from
            // 0.25 to 0.5, and x = -25 one from 0.125 to 0.25.
            const double z = lo >= 0 ? 0 : hi <= 0 ? 1 : -lo / (hi - lo);
            const double at = m + span * (cx - lo) / (hi - lo);
            if (cx < 0)
                a = at, b = z;
            else
                a = z, b = at;
        }
        break;
    }
    if (!hasBar)
        return false;
    // Everything above is laid out from left to right and mirrored once here: 0.25 to 0.5 becomes
    // 0.5 to 0.75. The new left edge is saved first because b is overwritten before a.
    if (barRightToLeft) {
        const double left = 1 - b;
        b = 1 - a;
        a = left;
    }
    result = TDrawingConditionalFormatDataBar::Create(true, d.ShowValue, TBarExtent{a, 0, b, 1},
                                                      static_cast<std::uint8_t>(rightToLeft ? 1 : 0),
                                                      static_cast<std::uint8_t>(d.Gradient ? 1 : 0), axisColor,
                                                      borderColor, fillColor);
    return true;
}

bool TConditionalFormatRuleDXF::NeedsExtension() const {
    if (HasExternalRefs)
        return true;
    switch (Kind) {
    case cfkColorScale:
        return ColorScale && ColorScale->Values.AnyExternalRefs();
    case cfkDataBar:
        return true;
    case cfkIconSet:
        // The comparison with cis3Triangles depends on the order of the icon-set constants, so a
        // new set must be placed on the proper side of it.
        return IconSet && (IconSet->Values.AnyExternalRefs() || !IconSet->CustomIcons.empty() ||
                           IconSet->IconSetKind == cisNone || IconSet->IconSetKind >= cis3Triangles);
    case cfkContainsText:
    case cfkNotContainsText:
    case cfkBeginsWith:
    case cfkEndsWith: {
        std::u16string text;
        // An operand that is not a single string constant needs the extension, and so does a
        // literal that begins with an equals sign.
        return Formula1 && (!LiteralText(&text) || (!text.empty() && text[0] == u'='));
    }
    default:
        return false;
    }
}

// A data bar can belong to both parts: always to the extension, and to the regular part too unless
// it has external references. Every other kind belongs to exactly one.
bool TConditionalFormatRuleDXF::BelongsToPart(bool extension) const {
    if (Kind != cfkDataBar)
        return extension == NeedsExtension();
    return extension || !(HasExternalRefs || (DataBar && DataBar->Values.AnyExternalRefs()));
}

bool TConditionalFormatRuleDXF::UsesRangeStatistics() const {
    // The range test relies on the constants from cfkContainsText to cfkTimePeriod being
    // contiguous. Any kind not excluded here is taken to need the statistics.
    return !(Kind == cfkExpression || Kind == cfkCellIs || (Kind >= cfkContainsText && Kind <= cfkTimePeriod));
}

bool TConditionalFormatRuleDXF::HasDxfNumberFormat(const TDXFRecordList &dxfs) const {
    return DxfId >= 0 && DxfId < dxfs.Count() && dxfs[DxfId] && dxfs[DxfId]->NumberFormat;
}

// Nothing is taken from a rule of another kind. The fill colour and ShowValue of this data bar are
// kept.
void TConditionalFormatRuleDXF::TakeExtensionFrom(TConditionalFormatRuleDXF &other) {
    if (Kind != other.Kind)
        return;
    if (DataBar && other.DataBar) {
        TConditionalFormatDefDataBarDXF &o = *other.DataBar;
        DataBar->Border = o.Border;
        DataBar->Gradient = o.Gradient;
        DataBar->Direction = o.Direction;
        DataBar->NegativeBarColorSameAsPositive = o.NegativeBarColorSameAsPositive;
        DataBar->NegativeBarBorderColorSameAsPositive = o.NegativeBarBorderColorSameAsPositive;
        DataBar->AxisPosition = o.AxisPosition;
        DataBar->Colors.BorderColor = o.Colors.BorderColor;
        DataBar->Colors.NegativeFillColor = o.Colors.NegativeFillColor;
        DataBar->Colors.NegativeBorderColor = o.Colors.NegativeBorderColor;
        DataBar->Colors.AxisColor = o.Colors.AxisColor;
        // The thresholds are moved, not copied, so the other rule ends up with an empty list and
        // can no longer build a bar.
        DataBar->Values = std::move(o.Values);
        o.Values = TConditionalFormatValueListDXF();
        DataBar->MinLength = o.MinLength;
        DataBar->MaxLength = o.MaxLength;
    }
    if (IconSet && other.IconSet) {
        IconSet->IconSetKind = other.IconSet->IconSetKind;
        IconSet->CustomIcons = other.IconSet->CustomIcons;
    }
}

// The single walk over all formulas, used by every structural edit and by CopyToSheet. A new
// formula member has to be added here, or its references would go stale. Missing formulas are
// skipped, so the callback always gets a real list.
void TConditionalFormatRuleDXF::ForEachFormula(const std::function<void(TParsedTokenList &)> &each) {
    if (Formula1)
        each(*Formula1);
    if (Formula2)
        each(*Formula2);
    auto values = [&](TConditionalFormatValueListDXF &list) {
        for (int i = 0; i < list.Count(); ++i)
            if (list.ItemAt(i).Formula)
                each(*list.ItemAt(i).Formula);
    };
    if (DataBar)
        values(DataBar->Values);
    if (IconSet)
        values(IconSet->Values);
    if (ColorScale)
        values(ColorScale->Values);
}

void TConditionalFormatRuleDXF::InsertRowsCols(const TXlsCellRange &block, int baseRow, int baseCol, int rowCount,
                                               int colCount, const TTokenSheetInfo &sheetInfo) {
    ForEachFormula([&](TParsedTokenList &f) {
        TTokenManipulator::UpdateTokensForInsert(f, block, baseRow, baseCol, rowCount, colCount, 0, 0, sheetInfo, false,
                                                 nullptr);
    });
}

void TConditionalFormatRuleDXF::MoveRange(const TXlsCellRange &block, int baseRow, int baseCol, int newRow, int newCol,
                                          const TTokenSheetInfo &sheetInfo) {
    ForEachFormula([&](TParsedTokenList &f) {
        TTokenManipulator::UpdateTokensForMove(f, block, baseRow, baseCol, newRow, newCol, sheetInfo, nullptr);
    });
}

std::unique_ptr<TConditionalFormatRuleDXF> TConditionalFormatRuleDXF::CopyToSheet(const TTokenSheetInfo &sheetInfo,
                                                                              const std::function<int(int)> &mapDxf) {
    // The Id is copied into the new rule before it is cleared below; the order must stay. A
    // negative index, or an empty mapDxf, passes the format index on unchanged.
    auto copy = std::make_unique<TConditionalFormatRuleDXF>(Kind, StopIfTrue, Priority,
                                                            DxfId >= 0 && mapDxf ? mapDxf(DxfId) : DxfId, Id);
    Id.clear();
    copy->HasExternalRefs = HasExternalRefs;
    copy->Formula1 = CopyTokens(Formula1.get());
    copy->Formula2 = CopyTokens(Formula2.get());
    if (DataBar) {
        // The values are matched to the struct's fields by position. Reordering the fields, such
        // as the two neighbouring int lengths, would still compile but swap their meaning.
        copy->DataBar = std::make_unique<TConditionalFormatDefDataBarDXF>(TConditionalFormatDefDataBarDXF{
            DataBar->Values.Copy(), DataBar->Colors, DataBar->MaxLength, DataBar->MinLength, DataBar->ShowValue,
            DataBar->Border, DataBar->Gradient, DataBar->Direction, DataBar->NegativeBarColorSameAsPositive,
            DataBar->NegativeBarBorderColorSameAsPositive, DataBar->AxisPosition});
    }
    if (IconSet)
        copy->IconSet = std::make_unique<TConditionalFormatDefIconSetDXF>(TConditionalFormatDefIconSetDXF{
            IconSet->Values.Copy(), IconSet->IconSetKind, IconSet->CustomIcons, IconSet->Reverse, IconSet->ShowValue});
    if (ColorScale)
        copy->ColorScale = std::make_unique<TConditionalFormatDefColorScaleDXF>(
            TConditionalFormatDefColorScaleDXF{ColorScale->Values.Copy(), ColorScale->Colors});
    // Results of Prepare, such as the top limit, the average and the Duplicates pointer, are not
    // carried over, so the copy needs its own Prepare before use.
    copy->Operator = Operator;
    copy->Bottom = Bottom, copy->Percent = Percent, copy->Rank = Rank;
    copy->TimePeriod = TimePeriod;
    copy->Below = Below, copy->EqualAverage = EqualAverage, copy->StdDevCount = StdDevCount;
    // Runs last, when all formulas of the copy are in place, and changes only the copy's lists;
    // this rule's formulas stay as they are.
    copy->ForEachFormula([&](TParsedTokenList &f) { TTokenManipulator::UpdateTokensForSheetChange(f, sheetInfo); });
    return copy;
}

void TConditionalFormatRuleDXF::OffsetFormulas(int rows, int cols) {
    ForEachFormula([&](TParsedTokenList &f) { TTokenManipulator::ShiftRelativeTokens(f, rows, cols, 2); });
}

void TConditionalFormatRuleDXF::ArrangeDeletedRanges(IDeletedRanges &ranges) {
    ForEachFormula([&](TParsedTokenList &f) { TTokenManipulator::UpdateTokensForDeletedRanges(f, ranges); });
}

} // namespace sheet
