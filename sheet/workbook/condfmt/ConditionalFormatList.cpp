/*
 * Answers which formatting a cell gets and keeps ranges, rule formulas and priorities in step when
 * the sheet is edited. Adding, removing, shifting or copying formats only marks the index dirty;
 * the next ApplyToCell then renumbers priorities, has each format gather its range statistics, and
 * refills the spatial index. Index entries and cached rules are raw pointers into the formats, so
 * a change to the set of formats or their ranges has to go through Changed() before another cell
 * is asked for. A change of cell values alone repeats just the gathering.
 */
#include "sheet/workbook/condfmt/ConditionalFormatList.h"

#include <algorithm>
#include <cmath>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// The first test relies on the enumerators from cfvoPercent to cfvoMin being contiguous and in
// that order; the automatic ends lie outside that run and are tested by name.
bool NeedsMinMax(int type) {
    return (type >= cfvoPercent && type <= cfvoMin) || type == cfvoAutoMin || type == cfvoAutoMax;
}

// A null list counts as having no matching threshold, so rules without a scale, bar or icon set
// can be passed straight through from ThresholdsOf.
bool AnyThreshold(const TConditionalFormatValueListDXF *values, bool (*test)(int)) {
    if (values)
        for (int i = 0; i < values->Count(); ++i)
            if (test(values->ItemAt(i).ValueType))
                return true;
    return false;
}

// The result points into the rule and is null when it has none of the three visual parts.
const TConditionalFormatValueListDXF *ThresholdsOf(const TConditionalFormatRuleDXF &rule) {
    if (rule.ColorScale)
        return &rule.ColorScale->Values;
    if (rule.DataBar)
        return &rule.DataBar->Values;
    if (rule.IconSet)
        return &rule.IconSet->Values;
    return nullptr;
}

// The value as duplicate detection compares it: numbers by value, texts without regard to case.
std::u16string DuplicateKey(const TFormulaValue &v) {
    if (v.ValueKind() == fvNumber || v.ValueKind() == fvDateTime) {
        // Minus zero equals zero but has different bits, and the key is built from the bits, so
        // both must become the same zero first.
        const double x = v.ToSingle().Number == 0 ? 0.0 : v.ToSingle().Number; // one zero
        // The prefixes keep numbers and texts apart: the number 1 gets "n" plus the four 16-bit
        // units of its double, the text "1" gets "s1". "Abc" and "ABC" both become "sabc".
        std::u16string key(u"n");
        key.append(reinterpret_cast<const char16_t *>(&x), sizeof x / sizeof(char16_t));
        return key;
    }
    return u"s" + StrToLowerInvariant(v.AsString());
}

} // namespace

TConditionalFormatDXF::TConditionalFormatDXF(bool pivot, std::unique_ptr<TRangeValuesList> ranges,
                                             TConditionalFormatRules rules)
    : Rules(std::move(rules)), Pivot(pivot), Ranges(std::move(ranges)) {
    // A null list becomes an empty one, because the other methods dereference Ranges without a
    // check.
    if (!Ranges)
        Ranges = std::make_unique<TRangeValuesList>(TRangeListSettings::ConditionalFormat());
    RecomputeBounds();
}

// Bounds is the smallest rectangle around all ranges: rows 3-5 and 10-12 give rows 3-12. Its top
// left cell is the base that rule formulas are shifted against, so this has to run after each
// change of Ranges. With no ranges it stays a default rectangle.
void TConditionalFormatDXF::RecomputeBounds() {
    Bounds = TExcelRange();
    for (int i = 0; i < Ranges->Count(); ++i) {
        const TExcelRange &r = Ranges->Items(i);
        // The first range replaces the default rectangle instead of being merged with it, so the
        // default corners can't leak into the minimum and maximum.
        if (i == 0) {
            Bounds = TExcelRange(r.R1, r.C1, r.R2, r.C2);
            continue;
        }
        Bounds.R1 = std::min(Bounds.R1, r.R1), Bounds.C1 = std::min(Bounds.C1, r.C1);
        Bounds.R2 = std::max(Bounds.R2, r.R2), Bounds.C2 = std::max(Bounds.C2, r.C2);
    }
}

// InsertAndCopyRange asks this to decide whether pasted copies may share the format or need one of
// their own.
bool TConditionalFormatDXF::UsesRangeStatistics() const {
    return std::any_of(Rules.begin(), Rules.end(), [](auto &rule) { return rule->UsesRangeStatistics(); });
}

// First finds out which statistics the rules ask for, then reads the cells once for all of them.
// If no rule needs any, the cells aren't read, but the rules are still prepared, with empty
// statistics.
void TConditionalFormatDXF::Prepare(ICondFmtCells &cells) {
    DuplicatesSet.reset();
    bool list = false, set = false, minMax = false, deviation = false;
    for (const auto &rule : Rules) {
        if (list && set)
            break;
        switch (rule->Kind) {
        case cfkColorScale:
        case cfkDataBar:
        case cfkIconSet:
            minMax |= AnyThreshold(ThresholdsOf(*rule), NeedsMinMax);
            list |= AnyThreshold(ThresholdsOf(*rule), [](int type) { return type == cfvoPercentile; });
            break;
        case cfkTopN:
            // A ranking needs the sorted numbers themselves, not just their ends.
            minMax = list = true;
            break;
        case cfkUniqueValues:
        case cfkDuplicateValues:
            set = true;
            break;
        case cfkAboveAverage:
            minMax = true;
            if (rule->StdDevCount != 0)
                list = deviation = true;
            break;
        default:
            break;
        }
    }
    TCondFmtRangeStats stats;
    if (list || set || deviation || minMax) {
        std::map<std::u16string, std::vector<std::pair<int, int>>> seen;
        for (int i = 0; i < Ranges->Count(); ++i) {
            const TExcelRange &r = Ranges->Items(i);
            // Dates count as numbers here. Texts, blanks and errors add nothing to the sum or the
            // count, so they don't pull an average down.
            cells.CollectValues(r.R1, r.C1, r.R2, r.C2, [&](int row, int col, const TFormulaValue &v) {
                const bool number = v.ValueKind() == fvNumber || v.ValueKind() == fvDateTime;
                if (number) {
                    const double x = v.ToSingle().Number;
                    stats.Sorted.push_back(x); // also the count of the rules that only average
                    stats.Sum += x;
                }
                // Blank and error cells never enter the map, so they are not reported as repeated.
                if (set && !v.IsEmpty() && !v.IsError())
                    seen[DuplicateKey(v)].emplace_back(row, col);
            });
        }
        std::sort(stats.Sorted.begin(), stats.Sorted.end());
        if (!stats.Sorted.empty())
            stats.Lowest = stats.Sorted.front(), stats.Highest = stats.Sorted.back();
        if (deviation && !stats.Sorted.empty()) {
            const double mean = stats.Sum / stats.Count();
            double squares = 0;
            for (double x : stats.Sorted)
                squares += (x - mean) * (x - mean);
            // Divides by the full count, not the count less one: 2, 4, 4, 4, 5, 5, 7, 9 have mean
            // 5 and squares adding up to 32, so the deviation is sqrt(32 / 8) = 2.
            stats.StdDeviation = std::sqrt(squares / stats.Count());
        }
        if (set) {
            DuplicatesSet = std::make_unique<std::set<std::pair<int, int>>>();
            // Every cell of a repeated value goes in, the first occurrence included. Rules for
            // unique and for duplicate values share this one set.
            for (const auto &[key, where] : seen)
                if (where.size() > 1)
                    DuplicatesSet->insert(where.begin(), where.end());
        }
    }
    // The set is owned by the format rather than by this call, so the pointer handed to the rules
    // outlives it, until the next Prepare resets the set.
    stats.Duplicates = DuplicatesSet.get();
    for (auto &rule : Rules)
        rule->Prepare(cells, stats);
}

TConditionalFormatDXFList::TConditionalFormatDXFList() = default;
TConditionalFormatDXFList::~TConditionalFormatDXFList() = default;

void TConditionalFormatDXFList::Add(std::unique_ptr<TConditionalFormatDXF> format) {
    FFormats.push_back(std::move(format));
    FPrioritiesDirty = true;
    Changed();
}

void TConditionalFormatDXFList::AddRules(bool pivot, TConditionalFormatRules rules,
                                         std::unique_ptr<TRangeValuesList> ranges) {
    Add(std::make_unique<TConditionalFormatDXF>(pivot, std::move(ranges), std::move(rules)));
}

TConditionalFormatDXF &TConditionalFormatDXFList::Items(int position) const {
    if (position < 0 || position >= Count())
        RaiseIndexOutOfBounds();
    return *FFormats[static_cast<std::size_t>(position)];
}

void TConditionalFormatDXFList::Delete(int position) {
    // Called only for its bounds check, which raises before the vector is touched.
    Items(position);
    FFormats.erase(FFormats.begin() + position);
    Changed();
}

void TConditionalFormatDXFList::SetItem(int position, std::unique_ptr<TConditionalFormatDXF> format) {
    Items(position);
    FFormats[static_cast<std::size_t>(position)] = std::move(format);
    Changed();
}

void TConditionalFormatDXFList::Clear() {
    FFormats.clear();
    FPrioritiesDirty = false;
    Changed();
}

// The map holds plain pointers, so the rules must outlive the lookups. Rules without an id are
// left out, and a repeated id leads to the rule registered last.
void TConditionalFormatDXFList::RegisterIds(const TConditionalFormatRules &rules) {
    for (const auto &rule : rules)
        if (!rule->Id.empty())
            FIdRules[rule->Id] = rule.get();
}

void TConditionalFormatDXFList::MergeExtensionRules(bool pivot, TConditionalFormatRules rules,
                                                    std::unique_ptr<TRangeValuesList> ranges) {
    TConditionalFormatRules rest;
    for (auto &rule : rules) {
        // An empty id never matches, so such a rule always lands in a new format.
        auto known = rule->Id.empty() ? FIdRules.end() : FIdRules.find(rule->Id);
        if (known != FIdRules.end())
            known->second->TakeExtensionFrom(*rule);
        else
            rest.push_back(std::move(rule));
    }
    // When every rule found its partner there is nothing left to attach the ranges to, and they
    // are dropped with the emptied arguments.
    if (!rest.empty())
        AddRules(pivot, std::move(rest), std::move(ranges));
}

void TConditionalFormatDXFList::NormalizePriorities() {
    if (!FPrioritiesDirty)
        return;
    FPrioritiesDirty = false;
    std::vector<TConditionalFormatRuleDXF *> all;
    for (const auto &format : FFormats)
        for (const auto &rule : format->Rules)
            all.push_back(rule.get());
    // Stable, so rules of equal priority keep the order of the formats and of the rules within
    // them.
    std::stable_sort(all.begin(), all.end(), [](auto *a, auto *b) { return a->Priority < b->Priority; });
    // Each rule is raised just enough to pass its predecessor: 0, 0, 3, 3, 10 become 1, 2, 3, 4,
    // 10. Gaps remain, as nothing is lowered.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i == 0) {
            if (all[0]->Priority <= 0)
                all[0]->Priority = 1;
        } else if (all[i - 1]->Priority >= all[i]->Priority) {
            all[i]->Priority = all[i - 1]->Priority + 1;
        }
    }
}

bool TConditionalFormatDXFList::NeedsExtension(int position) const {
    const auto &rules = Items(position).Rules;
    return std::any_of(rules.begin(), rules.end(), [](auto &rule) { return rule->NeedsExtension(); });
}

bool TConditionalFormatDXFList::AnyNeedsExtension() const {
    for (int i = 0; i < Count(); ++i)
        if (NeedsExtension(i))
            return true;
    return false;
}

bool TConditionalFormatDXFList::HasRulesForPart(int position, bool extension) const {
    const auto &rules = Items(position).Rules;
    return std::any_of(rules.begin(), rules.end(), [&](auto &rule) { return rule->BelongsToPart(extension); });
}

TCellConditionalFormat TConditionalFormatDXFList::ApplyToCell(ICondFmtCells &cells, const TDXFRecordList &dxfs, int row,
                                                              int col, const TZvFormat &base) {
    TCellConditionalFormat out;
    if (FFormats.empty())
        return out;
    if (FIndexDirty) {
        // Has to come before the rules are cached, since the cache is sorted by Priority.
        NormalizePriorities();
        FIndex.Clear();
        for (const auto &format : FFormats) {
            format->Prepare(cells);
            for (int i = 0; i < format->Ranges->Count(); ++i)
                FIndex.Add(new TRangeAndRules(format->Ranges->Items(i), &format->Rules));
        }
        // The cached entries may point to rules of formats that are gone, so they can't survive a
        // rebuild.
        FCachedRegion.reset();
        FCachedRules.clear();
        FIndexDirty = false;
    } else if (FValuesDirty) {
        // New values move neither ranges nor priorities, so the index and the cached rules stay
        // usable and only the statistics are gathered again.
        for (const auto &format : FFormats)
            format->Prepare(cells);
    }
    FValuesDirty = false;

    // Neighbouring cells usually fall into the same region, so drawing a block of cells pays for
    // the query and the sort once.
    if (!FCachedRegion || !FCachedRegion->HoldsCell(row, col)) {
        FCachedRegion.reset();
        FCachedRules.clear();
        std::vector<TRangeAndRules *> candidates;
        TQuadRect region;
        if (!FIndex.Query(row, col, candidates, region) || candidates.empty())
            return out;
        if (!region.HoldsCell(row, col))
            RaiseXlsAdapterError(0); // the index gave a region without the cell
        FCachedRegion = std::make_unique<TQuadRect>(region);
        // The list serves the whole region, not just this cell, so a range that touches only part
        // of it is kept too. Each rule is stored with its range, and a format with two ranges here
        // contributes its rules twice.
        for (const TRangeAndRules *candidate : candidates)
            if (candidate->IntersectsArea(region.R1, region.C1, region.R2, region.C2))
                for (const auto &rule : *candidate->Rules)
                    FCachedRules.push_back({*candidate, rule.get()});
        std::stable_sort(FCachedRules.begin(), FCachedRules.end(), [](const TRuleAndRange &a, const TRuleAndRange &b) {
            return a.Rule->Priority < b.Rule->Priority;
        });
    }

    std::vector<TConditionalFormatRuleDXF *> kept;
    for (const TRuleAndRange &entry : FCachedRules) {
        // The range is tested per cell because the cached list covers the region. It comes first,
        // which spares evaluating the rule for cells outside it.
        if (!entry.Range.Contains(row, col) || !entry.Rule->Matches(cells, row, col))
            continue;
        kept.push_back(entry.Rule);
        // The stopping rule itself still applies; only those after it are cut off. If priorities
        // 1, 2 and 3 all match and 2 stops, 2 is applied and then 1.
        if (entry.Rule->StopIfTrue)
            break;
    }
    // The smallest priority goes last, so it wins where two rules set the same thing.
    auto format = [&]() -> TZvFormat & {
        // The base is copied on first use, so cells that get only drawings, or nothing, avoid the
        // deep copy.
        if (!out.HasFormat) {
            TZvFormat::DeepCopy(base, out.Format);
            out.HasFormat = true;
        }
        return out.Format;
    };
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        TConditionalFormatRuleDXF &rule = **it;
        switch (rule.Kind) {
        case cfkColorScale: {
            // Works on a copy of the current fill, so a scale that yields no colour leaves the
            // cell without a format of its own.
            TZvFillPattern fill = out.HasFormat ? out.Format.FillPattern : base.FillPattern;
            if (rule.ApplyColorScale(cells, row, col, fill))
                format().FillPattern = fill;
            break;
        }
        case cfkDataBar:
            // The |= still calls the builder when a drawing exists already, and keeps the flag set
            // if this rule draws nothing.
            out.HasDrawing |= rule.BuildDataBar(cells, row, col, out.DataBar);
            break;
        case cfkIconSet:
            out.HasDrawing |= rule.BuildIconSet(cells, row, col, out.Icon);
            break;
        default: {
            TZvFormat &f = format();
            rule.ApplyDxf(dxfs, f.Font, f.Borders, f.FillPattern, f.Format);
            break;
        }
        }
    }
    return out;
}

namespace {

TXlsCellRange OneBased(const TXlsCellRange &r) {
    return TXlsCellRange::Create(r.Top + 1, r.Left + 1, r.Bottom + 1, r.Right + 1);
}

} // namespace

void TConditionalFormatDXFList::ShiftFormat(TConditionalFormatDXF &format, const TXlsCellRange &block, int rowCount,
                                            int colCount, const TTokenSheetInfo &tokens, const TSheetInfo *info) {
    // Read before the ranges move: the formulas are relative to the old top left cell. The areas
    // here are 0-based while the rules take 1-based ones, hence OneBased. Negative counts make
    // this a deletion.
    const int baseRow = format.Bounds.R1, baseCol = format.Bounds.C1;
    format.Ranges->ShiftForInsert(block, rowCount, colCount, info);
    for (auto &rule : format.Rules)
        rule->InsertRowsCols(OneBased(block), baseRow, baseCol, rowCount, colCount, tokens);
    format.RecomputeBounds();
}

void TConditionalFormatDXFList::InsertAndCopyRange(const TXlsCellRange &source, int destRow, int destCol, int rowCount,
                                                   int colCount, int insertMode, int copyMode,
                                                   const TTokenSheetInfo &tokens, const TSheetInfo *info) {
    // Inserting whole rows makes no copies sideways, and whole columns none downwards. The block
    // then starts at column 0 or row 0, but keeps the source's height and width.
    const int rows = insertMode == 3 ? 0 : rowCount, cols = insertMode == 2 ? 0 : colCount;
    const int height = source.Bottom - source.Top, width = source.Right - source.Left;
    const int blockRow = insertMode == 3 ? 0 : destRow, blockCol = insertMode == 2 ? 0 : destCol;
    const TXlsCellRange block = TXlsCellRange::Create(blockRow, blockCol, blockRow + height, blockCol + width);
    const bool copies = copyMode != 2 && (rows > 0 || cols > 0);
    // Copies pasted away from their source get a format of their own, so that rankings and
    // averages stay those of the cells each format was made for.
    const bool destOutside = !source.Contains(destRow, destCol) ||
                             ((insertMode == 2 || insertMode == 4) && destRow == source.Top) ||
                             ((insertMode == 3 || insertMode == 5) && destCol == source.Left);
    const TExcelRange sourceArea(source.Top, source.Left, source.Bottom, source.Right);
    for (std::size_t i = 0; i < FFormats.size(); ++i) {
        TConditionalFormatDXF &format = *FFormats[i];
        // Decided before ShiftFormat, which may move the bounds away from the source. Inserting
        // right at the source's top or left also counts as outside, because the source itself is
        // pushed on: rows 5-7 inserted at row 5 move to 8-10.
        const bool apart = copies && destOutside && format.UsesRangeStatistics() && format.IntersectsBounds(sourceArea);
        if (insertMode != 0 && insertMode != 1)
            ShiftFormat(format, block, rows, cols, tokens, info);
        if (!copies)
            continue;
        if (!apart) {
            // Other formats just gain the copies as further ranges and keep a single set of rules.
            format.Ranges->InsertCopies(source, destRow, destCol, rows, cols);
            format.RecomputeBounds();
            continue;
        }
        TConditionalFormatRules rules;
        for (auto &rule : format.Rules)
            rules.push_back(rule->CopyToSheet(tokens, nullptr));
        auto ranges = std::make_unique<TRangeValuesList>(format.Ranges->Settings());
        ranges->CopyFrom(format.Ranges.get());
        // Starts from the full ranges and keeps only what the paste creates. If no range gave a
        // copy, no format is added.
        ranges->ReplaceWithCopies(source, destRow, destCol, rows, cols);
        if (ranges->Count() == 0)
            continue;
        // The copy goes in front of its original, so the extra increment below steps over the
        // original, which would otherwise be handled a second time. The reference named format
        // stays valid because the vector moves only the owning pointers.
        FFormats.insert(FFormats.begin() + static_cast<std::ptrdiff_t>(i),
                        std::make_unique<TConditionalFormatDXF>(format.Pivot, std::move(ranges), std::move(rules)));
        FPrioritiesDirty = true;
        ++i;
    }
    Changed();
}

void TConditionalFormatDXFList::DeleteRange(const TXlsCellRange &range, int rowCount, int colCount,
                                            const TTokenSheetInfo &tokens, const TSheetInfo *info) {
    // Runs backwards so that erasing a format doesn't shift the positions still to be visited.
    for (int i = Count() - 1; i >= 0; --i) {
        TConditionalFormatDXF &format = *FFormats[static_cast<std::size_t>(i)];
        ShiftFormat(format, range, -rowCount, -colCount, tokens, info);
        if (format.Ranges->Count() == 0)
            FFormats.erase(FFormats.begin() + i);
    }
    Changed();
}

void TConditionalFormatDXFList::MoveRange(const TXlsCellRange &range, int newRow, int newCol,
                                          const TTokenSheetInfo &tokens, const TSheetInfo *info) {
    for (auto &format : FFormats) {
        // As in ShiftFormat, the old corner is saved before the ranges move, since the formulas
        // are still relative to it.
        const int baseRow = format->Bounds.R1, baseCol = format->Bounds.C1;
        format->Ranges->ShiftForMove(range, newRow, newCol, info);
        for (auto &rule : format->Rules)
            rule->MoveRange(OneBased(range), baseRow, baseCol, newRow + 1, newCol + 1, tokens);
        format->RecomputeBounds();
    }
    Changed();
}

void TConditionalFormatDXFList::CopyFrom(TConditionalFormatDXFList &source, const TTokenSheetInfo &sheetInfo,
                                         const std::function<int(int)> &mapDxf) {
    // Copying from itself would append to the vector that the loop below is walking through.
    if (&source == this)
        RaiseXlsAdapterError(0);
    for (auto &format : source.FFormats) {
        TConditionalFormatRules rules;
        for (auto &rule : format->Rules)
            rules.push_back(rule->CopyToSheet(sheetInfo, mapDxf));
        auto ranges = std::make_unique<TRangeValuesList>(format->Ranges->Settings());
        ranges->CopyFrom(format->Ranges.get());
        FFormats.push_back(std::make_unique<TConditionalFormatDXF>(format->Pivot, std::move(ranges), std::move(rules)));
    }
    FPrioritiesDirty = source.FPrioritiesDirty;
    Changed();
}

// Only passes the collector on to the rules; ranges, bounds and the index are not touched here.
void TConditionalFormatDXFList::ArrangeDeletedRanges(IDeletedRanges &ranges) {
    for (auto &format : FFormats)
        for (auto &rule : format->Rules)
            rule->ArrangeDeletedRanges(ranges);
}

} // namespace sheet
