// The conditional formats of one sheet: each a set of ranges with its rules, the priorities kept
// strictly increasing, and the one question rendering asks for every visible cell, answered
// through a spatial index of the ranges and a cache of the rules sorted for the last region.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "sheet/common/QuadTree.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/workbook/condfmt/ConditionalFormatRule.h"
#include "sheet/workbook/records/RangeValuesList.h"

namespace sheet {

using TConditionalFormatRules = std::vector<std::unique_ptr<TConditionalFormatRuleDXF>>;

class TConditionalFormatDXF : public TZoduVerObject {
public:
    TConditionalFormatDXF(bool pivot, std::unique_ptr<TRangeValuesList> ranges, TConditionalFormatRules rules);
    std::u16string ClassName() const override { return u"TConditionalFormatDXF"; }

    void RecomputeBounds();
    // Gathers the numbers and repeated values of the ranges that the rules need and gives them
    // to every rule.
    void Prepare(ICondFmtCells &cells);
    bool UsesRangeStatistics() const;
    bool IntersectsBounds(const TExcelRange &range) const { return Bounds.Intersects(range); }

    TConditionalFormatRules Rules;
    bool Pivot;
    std::unique_ptr<TRangeValuesList> Ranges;
    TExcelRange Bounds;
    std::unique_ptr<std::set<std::pair<int, int>>> DuplicatesSet;
};

// What conditional formatting does to one cell.
struct TCellConditionalFormat {
    bool HasFormat = false; // else the cell keeps its base format
    TZvFormat Format;
    bool HasDrawing = false;
    TDrawingConditionalFormatDataBar DataBar;
    TDrawingConditionalFormatIconSet Icon;
};

class TConditionalFormatDXFList : public TZoduVerObject {
public:
    TConditionalFormatDXFList();
    ~TConditionalFormatDXFList() override;
    std::u16string ClassName() const override { return u"TConditionalFormatDXFList"; }

    void Add(std::unique_ptr<TConditionalFormatDXF> format);
    void AddRules(bool pivot, TConditionalFormatRules rules, std::unique_ptr<TRangeValuesList> ranges);
    void Delete(int position);
    void SetItem(int position, std::unique_ptr<TConditionalFormatDXF> format);
    void Clear();
    int Count() const { return static_cast<int>(FFormats.size()); }
    TConditionalFormatDXF &Items(int position) const; // "Index out of bounds"

    // The reader of XLSX sheets: rules by id, extension rules given to them or kept as new formats.
    void RegisterIds(const TConditionalFormatRules &rules);
    void MergeExtensionRules(bool pivot, TConditionalFormatRules rules, std::unique_ptr<TRangeValuesList> ranges);
    void FreeIds() { FIdRules.clear(); }

    void MarkValuesChanged() { FValuesDirty = true; }
    // Sorted by priority (stable), then made strictly increasing from at least 1; none lowered.
    void NormalizePriorities();
    bool AnyNeedsExtension() const;
    bool NeedsExtension(int position) const;
    bool HasRulesForPart(int position, bool extension) const;

    // Range operations of the sheet, areas 0-based. Insert modes 0 and 1 only copy; 2 inserts
    // whole rows, 3 whole columns, 4 and 5 shift cells down or right. Copy mode 2 copies nothing.
    void InsertAndCopyRange(const TXlsCellRange &source, int destRow, int destCol, int rowCount, int colCount,
                            int insertMode, int copyMode, const TTokenSheetInfo &tokens, const TSheetInfo *info);
    // A deletion of rowCount (colCount) copies of the range's height (width); formats left without
    // ranges go.
    void DeleteRange(const TXlsCellRange &range, int rowCount, int colCount, const TTokenSheetInfo &tokens,
                     const TSheetInfo *info);
    void MoveRange(const TXlsCellRange &range, int newRow, int newCol, const TTokenSheetInfo &tokens,
                   const TSheetInfo *info);
    void ArrangeDeletedRanges(IDeletedRanges &ranges);
    // Copies of the source's formats for this sheet (see TConditionalFormatRuleDXF::CopyToSheet);
    // adapter error 0 for the list itself.
    void CopyFrom(TConditionalFormatDXFList &source, const TTokenSheetInfo &sheetInfo,
                  const std::function<int(int)> &mapDxf);

    // Cells 0-based; the base format is the cell's own, table styles applied.
    TCellConditionalFormat ApplyToCell(ICondFmtCells &cells, const TDXFRecordList &dxfs, int row, int col,
                                       const TZvFormat &base);

private:
    // One range of a format, with the format's rules (not owned).
    struct TRangeAndRules : TExcelRange {
        TRangeAndRules(const TExcelRange &r, const TConditionalFormatRules *rules)
            : TExcelRange(r.R1, r.C1, r.R2, r.C2), Rules(rules) {}
        const TConditionalFormatRules *Rules;
    };
    struct TRuleAndRange {
        TExcelRange Range;
        TConditionalFormatRuleDXF *Rule;
    };
    void Changed() { FIndexDirty = true; }
    // The ranges of the format and the formulas of its rules follow an insertion at block.
    void ShiftFormat(TConditionalFormatDXF &format, const TXlsCellRange &block, int rowCount, int colCount,
                     const TTokenSheetInfo &tokens, const TSheetInfo *info);

    std::vector<std::unique_ptr<TConditionalFormatDXF>> FFormats;
    std::map<std::u16string, TConditionalFormatRuleDXF *> FIdRules;
    bool FPrioritiesDirty = false;
    bool FIndexDirty = true;
    bool FValuesDirty = true;
    TQuadTree<TRangeAndRules> FIndex{true};
    std::unique_ptr<TQuadRect> FCachedRegion;
    std::vector<TRuleAndRange> FCachedRules;
};

} // namespace sheet
