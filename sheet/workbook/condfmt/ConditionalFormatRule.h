// One conditional-format rule as the engine holds it: its formulas as token lists relative to the
// sheet's first cell, its differential format by position in the workbook's list, and the
// thresholds of its colour scale, data bar or icon set. It decides for one cell whether it matches
// and what it gives: a format, a colour, a bar or an icon.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sheet/formula/adjust/AdjustContext.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/formats/records/ConditionalFormatDefs.h"
#include "sheet/model/formats/records/ConditionalFormatRules.h"
#include "sheet/model/values/FormulaValue.h"
#include "sheet/workbook/condfmt/DXFRecord.h"

namespace sheet {

// What a rule asks of the workbook for the cells of one sheet.
class ICondFmtCells {
public:
    virtual ~ICondFmtCells() = default;
    virtual TFormulaValue CellValue(int row, int col) = 0;
    // The formula evaluated with its relative references taken from (row, col).
    virtual TFormulaValue Evaluate(const TParsedTokenList &formula, int row, int col) = 0;
    virtual bool Dates1904() const = 0;
    virtual double Today() const = 0; // in the workbook's date system
    virtual std::uint32_t Rgb(const TExcelColor &color) const = 0;
    virtual bool RightToLeft() const = 0;
    // Every cell of the range that holds a value, in rows then columns.
    virtual void CollectValues(int top, int left, int bottom, int right,
                               const std::function<void(int row, int col, const TFormulaValue &value)> &each) = 0;
};

// The numbers of the format's ranges, gathered once for all its rules.
struct TCondFmtRangeStats {
    std::vector<double> Sorted; // ascending
    double Sum = 0, Lowest = 0, Highest = 0, StdDeviation = 0;
    const std::set<std::pair<int, int>> *Duplicates = nullptr; // cells whose value repeats
    int Count() const { return static_cast<int>(Sorted.size()); }
};

// True when a formula holds a name of another workbook, a 3-D reference or a 3-D area.
bool HasExternalRefTokens(const TParsedTokenList *formula);

class TConditionalFormatValueObjectDXF : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TConditionalFormatValueObjectDXF"; }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    std::unique_ptr<TConditionalFormatValueObjectDXF> Copy() const;
    // Sets Value and ValueValid for one evaluation over the format's numbers.
    void Compute(ICondFmtCells &cells, const TCondFmtRangeStats &stats);

    double Value = 0;
    bool ValueValid = false;
    bool Gte = false;
    int ValueType = cfvoNum;
    std::unique_ptr<TParsedTokenList> Formula;
    bool HasExternalRefs = false;
};

class TConditionalFormatValueListDXF {
public:
    void Add(std::unique_ptr<TConditionalFormatValueObjectDXF> item) { FItems.push_back(std::move(item)); }
    int Count() const { return static_cast<int>(FItems.size()); }
    TConditionalFormatValueObjectDXF &ItemAt(int index) const; // "Index out of bounds"
    bool Equals(const TConditionalFormatValueListDXF &other) const;
    int Hash() const;
    TConditionalFormatValueListDXF Copy() const;
    bool AnyExternalRefs() const;
    void Compute(ICondFmtCells &cells, const TCondFmtRangeStats &stats);

private:
    std::vector<std::unique_ptr<TConditionalFormatValueObjectDXF>> FItems;
};

struct TConditionalFormatDefDataBarDXF {
    TConditionalFormatValueListDXF Values; // lower end, upper end
    TDataBarColors Colors;
    int MaxLength = 100, MinLength = 0;
    bool ShowValue = true, Border = false, Gradient = true;
    int Direction = dbdContext;
    bool NegativeBarColorSameAsPositive = false, NegativeBarBorderColorSameAsPositive = false;
    int AxisPosition = dbaAutomatic;
    bool Equals(const TConditionalFormatDefDataBarDXF &o) const;
    int Hash() const;
};

struct TConditionalFormatDefIconSetDXF {
    TConditionalFormatValueListDXF Values; // the first is the lower bound of icon 0
    int IconSetKind = cisNone;
    std::vector<TConditionalFormatCustomIconDef> CustomIcons;
    bool Reverse = false, ShowValue = true;
    bool Equals(const TConditionalFormatDefIconSetDXF &o) const;
    int Hash() const;
};

struct TConditionalFormatDefColorScaleDXF {
    TConditionalFormatValueListDXF Values;
    std::vector<TExcelColor> Colors; // one per value
    bool Equals(const TConditionalFormatDefColorScaleDXF &o) const;
    int Hash() const;
};

class TConditionalFormatRuleDXF : public TZoduVerObject {
public:
    TConditionalFormatRuleDXF(int kind, bool stopIfTrue, int priority, int dxfId, std::u16string id);
    std::u16string ClassName() const override { return u"TConditionalFormatRuleDXF"; }

    // Per-evaluation values from the numbers of the format's ranges.
    void Prepare(ICondFmtCells &cells, const TCondFmtRangeStats &stats);
    bool Matches(ICondFmtCells &cells, int row, int col);
    // The differential format laid over the cell's font, borders, fill and number format.
    void ApplyDxf(const TDXFRecordList &dxfs, TZvFont &font, TZvBorders &borders, TZvFillPattern &fill,
                  std::u16string &numberFormat) const;
    // False when the cell gets no colour, icon or bar.
    bool ApplyColorScale(ICondFmtCells &cells, int row, int col, TZvFillPattern &fill) const;
    bool BuildIconSet(ICondFmtCells &cells, int row, int col, TDrawingConditionalFormatIconSet &icon) const;
    bool BuildDataBar(ICondFmtCells &cells, int row, int col, TDrawingConditionalFormatDataBar &bar) const;

    bool NeedsExtension() const;
    bool BelongsToPart(bool extension) const;
    bool IsValuesRule() const { return Kind >= cfkColorScale && Kind <= cfkIconSet; }
    bool UsesRangeStatistics() const;
    bool HasDxfNumberFormat(const TDXFRecordList &dxfs) const;
    // Data bars and icon sets take what only the extension part of the other rule holds.
    void TakeExtensionFrom(TConditionalFormatRuleDXF &other);

    // Every formula of the rule and of its thresholds follows cells inserted (negative counts:
    // deleted) or moved; block and destination 1-based, the base cell (the format's top-left) 0-based.
    void InsertRowsCols(const TXlsCellRange &block, int baseRow, int baseCol, int rowCount, int colCount,
                        const TTokenSheetInfo &sheetInfo);
    void MoveRange(const TXlsCellRange &block, int baseRow, int baseCol, int newRow, int newCol,
                   const TTokenSheetInfo &sheetInfo);
    void ArrangeDeletedRanges(IDeletedRanges &ranges);
    // Relative references shifted by the amounts: formulas written for another first cell (the
    // XLSX reader's) into the model's form.
    void OffsetFormulas(int rows, int cols);
    void ForEachFormula(const std::function<void(TParsedTokenList &)> &each);
    // A deep copy for another sheet or workbook: formulas re-targeted through sheetInfo, the DXF
    // index through mapDxf. The copy takes the Id; this rule's is cleared.
    std::unique_ptr<TConditionalFormatRuleDXF> CopyToSheet(const TTokenSheetInfo &sheetInfo,
                                                           const std::function<int(int)> &mapDxf);

    bool HasExternalRefs = false;
    double TopNThreshold = 0;
    bool TopNValid = false;
    double Average = 0;
    bool StatsValid = false;
    double StdDeviation = 0;
    const std::set<std::pair<int, int>> *Duplicates = nullptr;
    int Kind;
    int DxfId;
    int Priority;
    bool StopIfTrue;
    std::unique_ptr<TConditionalFormatDefDataBarDXF> DataBar;
    std::unique_ptr<TConditionalFormatDefIconSetDXF> IconSet;
    std::unique_ptr<TConditionalFormatDefColorScaleDXF> ColorScale;
    std::unique_ptr<TParsedTokenList> Formula1, Formula2;
    int Operator = 0;
    bool Bottom = false, Percent = false;
    int Rank = 10;
    int TimePeriod = tpToday;
    bool Below = false, EqualAverage = false;
    int StdDevCount = 0;
    std::u16string Id;

private:
    bool NumberAt(ICondFmtCells &cells, int row, int col, double &x) const;
    bool FormulaIsTrue(ICondFmtCells &cells, const TParsedTokenList &formula, int row, int col) const;
    bool TextMatches(ICondFmtCells &cells, int row, int col) const;
    bool InTimePeriod(double value, ICondFmtCells &cells) const;
    // Formula1 is one string constant (a literal text operand).
    bool LiteralText(std::u16string *text = nullptr) const;
};

} // namespace sheet
