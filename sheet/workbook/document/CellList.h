// The cell store of one worksheet: rows of cell entries with each row's ROW record, the sheet's
// formula cache, and the rules by which a value written through the file API becomes a cell record
// (numbers inline as RK or as NUMBER, texts as shared strings, Booleans and errors as BOOLERR,
// formats without value as the shared blank). Rows and columns are 0-based.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "sheet/formula/calc/FormulaCache.h"
#include "sheet/model/values/CellAddressWithFileName.h"
#include "sheet/model/values/TokenList.h"
#include "sheet/model/values/WorkbookRecords.h"
#include "sheet/workbook/cells/CellListInterface.h"
#include "sheet/workbook/records/BaseRecord.h"
#include "sheet/workbook/sheetdata/RowColList.h"

namespace sheet {

class TCalcState;
class TColInfoList;
class TExcelFile;
class TFormulaRecord;
class TFunctionCache;
struct TFormula;
class TGutsRecord;
class TMultipleValueRecord;
class TPxlStream;
class TSaveData;
class TSheet;
class TWorkbookGlobals;

class TCellList : public TBaseRowColList, public ICellList {
public:
    // globals and sheet (source of the default row height; may be null) are not owned.
    TCellList(TWorkbookGlobals *globals, const TSheet *sheet, bool macroSheet);
    ~TCellList() override;
    std::u16string ClassName() const override { return u"TCellList"; }

    // The sheet's column information (not owned, may be null): column formats and widths.
    void SetColumns(TColInfoList *columns) { FColumns = columns; }
    bool MacroSheet() const { return FMacroSheet; }
    TFormulaCache &FormulaCache() { return FFormulaCache; }
    TCellAndRowRecordList *CellRow(int row) const;

    // Loading: cells arrive row by row; a row's array is trimmed when loading moves on.
    void AddLoadedCell(const TCell &entry, int row) { StoreLoadedCell(entry, row, false); }
    // merge: a value for a position holding a formula becomes the formula's cached result.
    void StoreLoadedCell(const TCell &entry, int row, bool merge);
    // The cells of a MULRK or MULBLANK record, one by one at its row.
    void AddLoadedMulCells(TMultipleValueRecord &record);
    // The first ROW record of a row wins; later ones are dropped.
    void AddRowRecord(int row, std::unique_ptr<TRowRecord> record);
    // Appends every row of other; other keeps empty slots.
    void TakeAllRows(TCellList &other);
    // The formulas kept as read become the model's formulas, once the workbook's names are read.
    // Adapter error 4 naming the cell for a formula that cannot be read.
    void ParseKeptFormulas();
    // Adapter error 4 naming the cell for a formula that points at an array formula or a data
    // table the sheet does not hold: it has no text, and a save would keep only its value.
    void CheckFormulaAnchors() const;
    // A copy of every row for another sheet; texts go to the destination's string table.
    void CopyFrom(const TCellList &other, const TSheetInfo *sheetInfo);

    // Rows. The operations that change a row create its ROW record on demand.
    bool HasRowRecord(int row) const;
    // For reading: a row holding the record a new row gets shares one copy of it.
    const TRowRecord *ReadRowRecord(int row) const;
    // For changing: the row's own record (null without one).
    TRowRecord *RowRecordOf(int row) const;
    void EnsureRowRecord(int row);
    TRowRecord &EnsuredRowRecord(int row);
    std::unique_ptr<TRowRecord> NewDefaultRowRecord() const;
    int DefaultRowHeight() const;
    bool DefaultRowAutoHeight() const;
    // The options byte + 256; 0 without a ROW record.
    int GetRowOptions(int row) const;
    void SetRowOptions(int row, int options);
    // -1 without a ROW record; 0 for a hidden row when hiddenAsZero.
    int GetRowHeight(int row, bool hiddenAsZero) const;
    void SetRowHeight(int row, int twips);
    void SetRowAutoHeight(int row, bool autoHeight);
    bool IsRowAutoHeight(int row) const;
    // kind 1 marks the collapsed rows, 2 clears that mark.
    void CollapseRowsToLevel(int row, int level, bool collapsing, int kind);
    void SetRowAutofitInfo(int row, bool mark, bool secondMark, int maximum, int minimum, int addedHeight,
                           double adjustment);
    bool IsRowAutofitMarked(int row) const;
    // endRow is exclusive; level 0 only touches rows that exist.
    void KeepRowsTogether(int firstRow, int endRow, bool replace, int level);
    int GetKeepRowsTogether(int row) const;
    bool HasKeepRowsTogether() const;
    void UpdateGutsRowLevels(TGutsRecord &guts) const;
    void EnsureRowRecordsFrom(int firstRow);
    // Rows with cells get a ROW record; rows that say nothing beyond the defaults lose theirs, and
    // such rows at the end are removed.
    void PrepareRowsForSave(int defaultHeight, int defaultOptions);

    // Writing cells: adapter error 37 for a row and 38 for a column outside the grid, nothing
    // changed then. xf -1 keeps the cell's format (or takes the position's default).
    // An empty text is stored as a text cell only with keepEmptyText; else as a blank, or as no cell
    // where the cell would keep the default format.
    void SetCellValue(int row, int col, std::unique_ptr<TParsedTokenList> tokens, int xf, const TCellValue &value,
                      bool keepEmptyText = false);
    void SetCellString(int row, int col, int xf, const std::u16string &text);
    void SetCellNumber(int row, int col, int xf, double value);
    void SetCellFormat(int row, int col, int xf);
    void ClearCell(int row, int col);
    // Blanks in the range go; other cells take their position's default format.
    void ClearFormats(const TXlsCellRange &range);
    // Copy modes as the row lists take them; 2 copies nothing, 5 only the format.
    void CopyCell(const TCellList &source, int sourceRow, int sourceCol, int targetRow, int targetCol, int copyMode,
                  const TSheetInfo *sheetInfo);
    void CopyCellFormat(const TCellList &source, int sourceRow, int sourceCol, int targetRow, int targetCol);

    // Reading. index >= 0 is the entry's index in its row (adapter error 38 past the row's count).
    // No cell gives an empty value and XF -1.
    TCellValue GetCellValue(int row, int col, int index, int &xf) const;
    int GetCellXF(int row, int col, int index) const;
    TCell GetEntry(int row, int col) const;
    TParsedTokenList *GetCellFormulaTokens(int row, int col) const;
    // The formula of the cell as presentation tokens (rows and columns 1-based), an empty list for a
    // cell without formula; adapter error 37 for a row outside the grid.
    std::shared_ptr<ITokenList> GetFormulaTokenObjects(TExcelFile *file, int row, int col) const;
    int UsedColCount() const;
    // The rows from the first ROW record to the last row and the columns used.
    TXlsCellRange ComputeDimensions();
    TXlsCellRange GetDimensions() { return ComputeDimensions(); }
    // Every cell of the span (top, left and the formula's span) refers to the anchor and shows the
    // formula's value; the anchor's formula owns arrayFormula, the formula's text parsed at the
    // anchor.
    void SetArrayFormula(int top, int left, int xf, const TFormula &formula,
                         std::unique_ptr<TParsedTokenList> arrayFormula);
    // Every cell of the range refers to the table at its top-left cell; an input without value is
    // absent (the first is the row input of a one-input table).
    void SetDataTable(const TXlsCellRange &range, const TCellAddress &firstInput, int xf,
                      const TCellAddress &secondInput);
    // The 1-based range and inputs of the data table anchored at the cell; cleared for any other.
    void GetDataTable(int row, int col, TXlsCellRange &range, TCellAddress &firstInput,
                      TCellAddress &secondInput) const;
    // 1-based positions of the data-table formulas.
    std::vector<TCellAddress> ListDataTables() const { return FFormulaCache.DataTableCells(); }

    // The formulas of the sheet, through its formula cache.
    void RecalculateFormulas(TExcelFile *workbook, int sheet) { FFormulaCache.Recalculate(workbook, sheet); }
    void NextCalcStamp() { FFormulaCache.NextCalcStamp(); }
    void ClearFormulaValues() { FFormulaCache.ClearValues(); }
    void RenameTableInFormulas(const std::u16string &oldName, const std::u16string &newName) {
        FFormulaCache.RenameTable(oldName, newName);
    }

    // Reads of a calculation (sheet 1-based, row and column 0-based; adapter errors 37 and 38):
    // while a data table calculates, its input cells give their substitutes; a formula is
    // calculated against file before its result is used. hint > 0 is the entry's 1-based index in
    // its row, tried before the search by column.
    TCellValue GetCalcCellValue(int sheet, int row, int col, TExcelFile *file, TCalcState *state, int hint);
    // The number of that value with the kind it came from and the error code; a missing cell gives
    // 0 with the codes of an empty one.
    double GetCalcCellNumber(int sheet, int row, int col, TExcelFile *file, TCalcState *state, int hint,
                             int &errCode, int &kind);
    // The value of the array formula anchored at the cell, evaluated once per recalculation; false
    // when none is anchored there.
    bool ArrayFormulaValue(int sheet, int row, int col, TExcelFile *file, TCalcState *state, TFormulaValue &value);
    // Formula text evaluated (or rendered back) as if it stood in the 1-based cell of the sheet;
    // an empty text gives an empty value or text.
    static TCellValue EvaluateFormulaText(TExcelFile *file, int sheet, const std::u16string &text, int col, int row);
    static std::u16string RenderFormulaText(TExcelFile *file, int sheet, const std::u16string &text, int row,
                                            int col);
    // The ranges a reference text stands for from the 1-based cell, their corners 1-based and
    // carrying the sheet names; none when the text is empty or not a reference. With relative
    // references the text's relative references are kept as offsets from the cell, as a
    // validation's formula keeps them, and move by the offsets given.
    static std::vector<TCellAddressRange> ResolveRangeText(TExcelFile *file, int sheet, const std::u16string &text,
                                                           int row, int col, int rowOffset = 0, int colOffset = 0,
                                                           bool relativeReferences = false);

    // Statistics over 1-based ranges; a range without value is skipped. numbers receives every
    // number; duplicates receives the cells (0-based) whose value occurs more than once, each once,
    // formulas taken by their result and texts compared ignoring ASCII case.
    double SumRanges(const std::vector<TXlsCellRange> &ranges, std::vector<double> *numbers,
                     std::vector<TCellRowAndCol> *duplicates) const;
    // Minimum and maximum stay 0 without numbers.
    void MinMaxCountSum(const std::vector<TXlsCellRange> &ranges, double &minimum, double &maximum,
                        std::int64_t &count, double &sum) const;

    // ICellList.
    bool TryGetArrayRecord(int row, int col, TArrayRecord *&array) const override;
    TParsedTokenList &ArrayFormulaTokens(int row, int col) const override;
    bool TryGetTableRecord(int row, int col, TTableRecord *&table) const override;
    TTableRecord &TableRecordAt(int row, int col) const override;
    TWorkbookGlobals *Globals() const override { return FGlobals; }

    // DIMENSIONS, then the rows in blocks of 32: the block's ROW records, then its cells. A range
    // with a value replaces the computed dimensions.
    void WriteSheetCells(IDataStream &stream, TSaveData *saveData, const TXlsCellRange &range);
    std::int64_t SheetCellsSize(TSaveData *saveData, const TXlsCellRange &range);
    void WritePocketRows(TPxlStream &stream, const TCellSaveState &state);

    std::unique_ptr<TBaseRowColRecordList> NewRowList(int capacity) const override;
    void Clear() override;
    void WriteRows(IDataStream &stream, const TCellSaveState &state, const TXlsCellRange &range) override;
    std::int64_t SaveSizeAll() const override;
    std::int64_t SaveSizeInRange(const TXlsCellRange &range) const override;
    void InsertAndCopyCells(const TXlsCellRange &range, int insertMode, const TSheetInfo *sheetInfo, int copyMode,
                            int colCopies, int rowCopies, int destCol, int destRow) override;
    void RemoveRange(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo, int colCount) override;
    void BeforeRowsDeleted(int firstRow, int count) override;
    void MoveCells(const TXlsCellRange &range, int newTop, bool updateReferences, const TSheetInfo *sheetInfo,
                   int newLeft) override;
    void AdjustForMove(const TXlsCellRange &range, int newTop, const TSheetInfo *sheetInfo, int newLeft) override;
    void AdjustForInsert(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo,
                         int colCount) override;
    // A copied formula's relative references (and its array and data table) follow the copy.
    void AdjustCopiedEntry(const TCell &entry, const TXlsCellRange &source, int row, const TSheetInfo *sheetInfo,
                           int colOffset, int rowOffset) override;
    // The format a new cell of the position takes: the row's when it has one of its own, else the
    // column's, else 0.
    virtual int DefaultXF(int row, int col) const;

private:
    static void CheckPosition(int row, int col);
    TCellAndRowRecordList &RowForWrite(int row);
    void MergeIntoFormula(const TCell &entry, TCellAndRowRecordList &row);
    // The TABLE record of a formula entry; isFormula tells whether the entry is a formula at all.
    static TTableRecord *TableOf(const TCell &entry, bool &isFormula);
    // The formula record at a position held, with the errors of TableRecordAt.
    TFormulaRecord *FormulaRecordAt(int row, int col) const;
    // The record the value becomes, null for none; inline RK numbers come back in rk.
    TBaseRowColRecord *RecordForValue(const TCellValue &value, bool &inlineRk, std::uint32_t &rk);
    // visit(row, entry) for every entry inside the 1-based ranges, row by row.
    template <class F> void ForEachInRanges(const std::vector<TXlsCellRange> &ranges, F visit) const;
    // The entry at the position, tried first at the 1-based hint; null without one.
    std::optional<TCell> CalcEntry(int row, int col, int hint) const;
    TCellValue CalcEntryValue(int sheet, int row, const TCell &entry, TExcelFile *file, TCalcState *state);
    // A cell of an array formula's block reads as the array formula in braces, with the block's size
    // and whether it is the anchor; a cell of a data table with the table's size and the same mark.
    void AddTextRuns(const TCell &entry, TCellValue &value) const;
    void DescribeArrayCell(const TCell &entry, TCellValue &value) const;
    // The columns the rows with a ROW record use in the 16-row block from top: the first and the one
    // after the last (0 and 0 without any).
    std::pair<int, int> BlockColumns(int top) const;
    void WriteRowsAndCells(IDataStream &stream, const TCellSaveState &state, const TXlsCellRange &dims);
    // visit(formula) for every formula record of the sheet.
    template <class F> void ForEachFormula(F visit);

    TWorkbookGlobals *FGlobals;
    const TSheet *FSheet;
    TColInfoList *FColumns = nullptr;
    bool FMacroSheet;
    int FLastLoadedRow = -1;
    TFormulaCache FFormulaCache;
};

} // namespace sheet
