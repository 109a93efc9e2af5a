// What links a chart to cells: the AI records (series name, values, categories, bubble sizes and
// label texts, each a formula, a literal text or nothing), the SERIES records with the error-bar
// and trendline series linked to them, and the chart cache that reaches every one of them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sheet/formula/adjust/AdjustContext.h"
#include "sheet/formula/biff8/FormulaNames.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/values/CellValue.h"
#include "sheet/workbook/charts/ChartRecords.h"

namespace sheet {

class TFunctionCache;
class TExcelFile;
class TChartSeries;

// The cells a series formula names, row by row, each with its text as the sheet shows it, and
// which of the area's rows and columns the sheet hides (none when the result is no area of cells).
struct TChartRangeValues {
    std::vector<TCellValue> Values;
    std::vector<std::u16string> Texts;
    int Columns = 1;
    std::vector<bool> HiddenRows, HiddenColumns;
};

// What the chart formulas are read and shown with; nothing is owned.
struct TChartFormulaContext {
    const IFormulaNameList *Names = nullptr;
    TFunctionCache *FunctionCache = nullptr;
    const IExternSheetTable *ExternalRefs = nullptr;
    TExcelFile *Workbook = nullptr; // sheet and name texts of the references
    // The format string of a workbook number-format index; none gives "General".
    std::function<std::u16string(int)> NumberFormat;
    // The values of a series formula in the workbook; without it the chart's cached data serves.
    std::function<TChartRangeValues(const TParsedTokenList &)> Evaluate;

    std::u16string FormatString(int index) const;
    // The workbook as the drawing fills and lines see it; nil without one.
    const IFormatsWorkbook *FormatsWorkbook() const;
};

enum TChartReferenceKind : int { crkName = 0, crkValues = 1, crkCategories = 2, crkBubbles = 3 };

// The points of an area: along its one row, or down its rows unless it has two columns or more
// and byRows is clear; values (not categories) leave in byRows whether they ran down the rows.
// A point of several cells is a label of levels: each further level's text, two line feeds, then
// the text so far. Without showHidden the hidden rows and columns are left out first.
std::vector<TCellValue> ChartPoints(const TChartRangeValues &area, bool &byRows, bool categories,
                                    bool showHidden = true);
enum TChartReferenceType : int { crtNone = 0, crtText = 1, crtFormula = 2 };

class TChartAIRecord : public TChartBaseRecord {
public:
    // Adapter error 4 naming the record when the data is short or the formula does not fit it; the
    // formula reader's error, naming the record, when the formula does not read.
    TChartAIRecord(TBytes data, const TChartFormulaContext &context);
    TChartAIRecord(const TChartAIRecord &other);
    // A new reference of a kind: nothing for an empty text, a formula for a text that starts with
    // "=" (core error 10 when it encodes to more than 1024 bytes), else a literal text, held in a
    // SERIESTEXT written right after the record. The values use the cells' number formats.
    static std::unique_ptr<TChartAIRecord> NewReference(int kind, const std::u16string &text,
                                                        const TChartFormulaContext &context, TChartCache *cache);
    std::u16string ClassName() const override { return u"TChartAIRecord"; }

    // Takes the reference of NewReference; the literal texts of its own block give way.
    void SetReference(const std::u16string &text, const TChartFormulaContext &context, TChartCache *cache);

    int Kind() const { return Data[0]; }
    int ReferenceType() const { return Data[1]; }
    int Flags() const { return UInt16At(2); }
    bool OwnNumberFormat() const { return (Flags() & 1) != 0; }
    int FormatIndex() const { return UInt16At(4); }
    // Empty when the reference holds no formula.
    const TParsedTokenList &Tokens() const { return *FTokens; }
    // The formula's token part and its extra data, as read.
    std::span<const std::uint8_t> FormulaBytes() const;
    // Type 1: the literal text (in the record's own block, else in textBlock: the series' block
    // for series references as files hold them);
    // type 2: the formula as text; else empty.
    std::u16string ReferenceText(const TChartBaseRecord *textBlock, const TChartFormulaContext &context) const;

    // The formula follows cells of a sheet that are inserted (counts of copies of block, 1-based),
    // deleted (negative counts) or moved, and sheets that are inserted, deleted or copied; its bytes
    // are written again with the names. A reference that cannot follow is adapter error 28 naming
    // its token; a formula grown past 1024 bytes is core error 10. Nothing for an empty formula.
    void InsertRowsOrColumns(const TXlsCellRange &block, int rowCount, int colCount, const TTokenSheetInfo &info,
                             const IFormulaNameList *names);
    void MoveCells(const TXlsCellRange &block, int newRow, int newCol, const TTokenSheetInfo &info,
                   const IFormulaNameList *names);
    void AdjustSheetIndexes(const TTokenSheetInfo &info, const IFormulaNameList *names);
    // Marks the names the formula uses, or renumbers them once unused names went.
    void MarkDeletedRanges(IDeletedRanges &ranges, const IFormulaNameList *names);
    // 3-D references or external names.
    bool RefersToOtherSheets() const;

    // The reference kept as the bytes of an AI record, parsed with context, changed by update and
    // written back; bytes without a formula stay as they are.
    template <class F> static void UpdateKept(TBytes &data, const TChartFormulaContext &context, F &&update) {
        if (data.size() < 8 || (data[6] | data[7]) == 0)
            return;
        TChartAIRecord record(std::move(data), context);
        update(record);
        data = std::move(record.Data);
    }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override;

private:
    template <class F> void Update(const IFormulaNameList *names, F &&change);
    // The formula of FTokens into Data after the 8-byte head; text names it in core error 10
    // (empty: the formula's own text).
    void Encode(const IFormulaNameList *names, std::u16string text = {});

    std::shared_ptr<TParsedTokenList> FTokens; // shared by shallow copies
    // The cells the formula touches, filled by the last insert; none until then.
    std::shared_ptr<TFormulaBounds> FBounds;
};

class TChartSeriesTextRecord : public TChartRecordOf<TChartSeriesTextRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    std::u16string Text() const;
};

// The literal text of the last SERIESTEXT among block's children; empty without one.
std::u16string LastSeriesText(const TChartBaseRecord &block);

class TChartSeriesRecord : public TChartRecordOf<TChartSeriesRecord> {
public:
    using TChartRecordOf::TChartRecordOf;
    int CategoryDataKind() const { return UInt16At(0); } // 1 numbers, 3 texts
    int ValueDataKind() const { return UInt16At(2); }
    int CategoryCount() const { return UInt16At(4); }
    int ValueCount() const { return UInt16At(6); }
    int BubbleDataKind() const { return UInt16At(8); }
    int BubbleCount() const { return UInt16At(10); }
    // The parent series number - 1 from the last SERPARENT, -1 without one.
    int ParentSeries() const;
    // The AI record of a kind in the block, nil without one.
    TChartAIRecord *Reference(int kind) const;
    std::unique_ptr<TChartBaseRecord> CopyToList(TChartCache *cache, const TSheetInfo *sheetInfo) const override;
    // A complete series of the name, values and categories texts, chart group, index and order
    // of definition; its counts and data kinds from the values the context evaluates.
    static std::unique_ptr<TChartSeriesRecord> CreateFromDefinition(const TChartSeries &definition,
                                                                    const TChartFormulaContext &context,
                                                                    TChartCache *cache);

    // Changes the name, values and categories references and the chart group; the counts and data
    // kinds stay.
    void SetDefinition(const TChartSeries &definition, const TChartFormulaContext &context, TChartCache *cache);

    // Error-bar and trendline series whose SERPARENT names this one; not owned.
    std::vector<TChartSeriesRecord *> LinkedSeries;
};

// Every AI and SERIES record of one chart, in the order they entered its lists.
class TChartCache : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TChartCache"; }

    void Add(TBaseRecord *record);
    void Remove(TBaseRecord *record);
    const std::vector<TChartAIRecord *> &References() const { return FReferences; }
    int SeriesCount() const { return static_cast<int>(FSeries.size()); }
    TChartSeriesRecord *SeriesAt(int index) const; // range error outside 0..count - 1
    int IndexOfSeries(const TChartSeriesRecord *series) const;
    // Moves every series with a parent inside the cache into its parent's linked series: what is
    // left are the chart's top-level series in file order.
    void RegroupLinkedSeries();

    // The updates of TChartAIRecord on every reference, in the order they were added.
    void InsertRowsOrColumns(const TXlsCellRange &block, int rowCount, int colCount, const TTokenSheetInfo &info,
                             const IFormulaNameList *names);
    void MoveCells(const TXlsCellRange &block, int newRow, int newCol, const TTokenSheetInfo &info,
                   const IFormulaNameList *names);
    void AdjustSheetIndexes(const TTokenSheetInfo &info, const IFormulaNameList *names);
    void MarkDeletedRanges(IDeletedRanges &ranges, const IFormulaNameList *names);
    bool RefersToOtherSheets() const;

private:
    std::vector<TChartAIRecord *> FReferences;
    std::vector<TChartSeriesRecord *> FSeries;
};

} // namespace sheet
