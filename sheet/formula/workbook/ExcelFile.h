// The workbook as the formula engine reaches it: the abstract workbook API with the operations the
// engine calls (cell reads that calculate formula cells on demand, the stored cells of a row, hidden
// rows and columns, sheets, names, tables, external sheets, user functions, unsupported formulas),
// and the caches it owns. The concrete workbook models implement it; sheets, rows and columns are
// 1-based.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "sheet/formula/calc/AggregateCache.h"
#include "sheet/formula/calc/LookupCache.h"
#include "sheet/model/values/CellValue.h"
#include "sheet/formula/workbook/CellView.h"
#include "sheet/formula/workbook/TableDefinition.h"
#include "sheet/formula/workbook/UserFunctions.h"
#include "sheet/model/core/DropoutStack.h"
#include "sheet/model/values/CoreExcelFile.h"
#include "sheet/model/values/UnsupportedFormulas.h"

namespace sheet {

class TCalcState;
class TFunctionCache;
class TParsedTokenList;
class TWorkbookSet;
struct TZvFormat;

using TCalcTrace = TDropoutStack<TCellAddressWithFileName>;

// 0 = A1, 1 = R1C1.
enum TReferenceStyle : int { rsA1 = 0, rsR1C1 = 1 };

// Where a user-defined function lives: 0 an add-in, 1 the workbook.
enum TUserDefinedFunctionLocation : int { udfAddIn = 0, udfInternal = 1 };

class TExcelFile : public TCoreExcelFile {
public:
    TExcelFile();
    ~TExcelFile() override;
    std::u16string ClassName() const override { return u"TExcelFile"; }

    // Sheets.
    virtual int SheetCount() = 0;
    // -1 when absent and !raiseIfMissing, else core error 9.
    virtual int SheetIndexByName(std::u16string_view name, bool raiseIfMissing) = 0;
    virtual std::u16string SheetNameAt(int sheet) = 0; // core error 5 outside 1..SheetCount

    // Workbook settings the engine follows.
    virtual bool Dates1904() = 0;
    virtual int R1C1ReferenceMode() = 0; // TReferenceStyle
    virtual std::u16string CurrentFileName() = 0;
    bool AcceptUnrecognisedIdentifiers = false;

    // Calculation reads. A formula cell is calculated first when needed, with calcState.
    virtual TCellValue ReadCellValueForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState,
                                            int cellIndexHint) = 0;
    // Kind 0 empty, 1 number, 3 text (1 when not empty, else 0), 4 Boolean, 5 error; errCode 255
    // for none.
    virtual double ReadCellNumberForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState,
                                         int cellIndexHint, int &errCode, int &kind) = 0;

    // One cell read as ReadCellValueForCalc reads it, as a view: a text points into the workbook's
    // store or into holder, which must outlive the use of the view; a value the view cannot carry
    // gives the kind cvFormula with the full value in holder. Workbooks that can answer from their
    // storage without building the full value override the read done here.
    virtual void ReadCellViewForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState,
                                     TCellView &view, TCellValue &holder);

    // The cell as stored, without calculating it: a formula cell gives the cvFormula kind with its
    // text and last result. Workbooks that keep formulas override this read of the values alone.
    virtual TCellValue ReadCellOnSheet(int sheet, int row, int col);

    // Stored cells. RowCountOnSheet is the last used row.
    virtual int RowCountOnSheet(int sheet) = 0;
    // 1-based index in the row's sorted stored cells of the cell at col or the last one before it;
    // 0 when the row stores nothing before it.
    virtual int PositionInRowFromColOnSheet(int sheet, int row, int col) = 0;
    virtual int ColFromPositionInRowOnSheet(int sheet, int row, int index) = 0; // 0 when none
    virtual int CellCountInRowOnSheet(int sheet, int row) = 0;
    virtual bool RowHiddenOnSheet(int sheet, int row) = 0;
    virtual bool ColHiddenOnSheet(int sheet, int col) = 0;
    // The stored cells of a block of one sheet (1-based, ordered), each read as ReadCellValueForCalc
    // reads it: rows top to bottom down to the sheet's last used row, right to left within a row.
    // skipHiddenRows passes over hidden rows; checkStop ends the walk at the start of a row once the
    // calculation state says stop. False when the visitor or a stop ended the walk. Workbooks that
    // can walk their storage directly override the per-cell reads done here.
    virtual bool VisitStoredCellsForCalc(int sheet, int row1, int row2, int col1, int col2, std::uint8_t calcFlag,
                                         TCalcState *calcState, bool skipHiddenRows, bool checkStop,
                                         ICellVisitor &visitor);

    // Names. Indexes are 0-based here; name tokens store them 1-based.
    virtual int NamedRangeCount() = 0;
    // Index of the name visible from the sheet (its local name first, then the workbook's); -1.
    virtual int FindNameIndexForSheet(std::u16string_view name, int sheet) = 0;
    // Adds a name without a definition and gives its index.
    virtual int AddDefinedName(std::u16string_view name) = 0;
    // The parsed definition of a name; null for a name without one (a macro or function name).
    virtual TParsedTokenList *NamedRangeTokens(int nameIndex) = 0;
    virtual std::u16string NamedRangeName(int nameIndex) = 0;
    // The rectangle of the name in scope (sheet, or 0 for the workbook); false when there is none.
    virtual bool GetNamedRange(std::u16string_view name, int scopeSheet, TXls3DRange &range) = 0;
    virtual int FindOrAddFunctionName(std::u16string_view name, int flag) = 0;

    // User-defined functions: the stored name of a registered function (false when unknown).
    virtual bool FindUserFunctionByStoredName(std::u16string_view name, std::u16string &registeredName,
                                              int &location);
    // Registration in scope 0 (every workbook) or 1 (this one); lookups search the analysis
    // functions, then this workbook's, then those of every workbook.
    virtual void AddUserFunction(int scope, int kind, std::unique_ptr<TUserDefinedFunction> function) {
        FUserFunctions.AddUserFunction(scope, kind, std::move(function));
    }
    virtual TUserFunctionEntry FindUserFunctionByStoredName(std::u16string_view name) {
        return FUserFunctions.FindUserFunctionByStoredName(name);
    }
    virtual TUserFunctionEntry FindUserFunctionByDisplayName(std::u16string_view name) {
        return FUserFunctions.FindUserFunctionByDisplayName(name);
    }
    virtual TFormulaValue EvaluateUserFunction(std::u16string_view storedName, const TUdfEventArgs &arguments,
                                               const std::vector<TFormulaValue> &parameters) {
        return FUserFunctions.EvaluateUserFunction(storedName, arguments, parameters);
    }
    virtual void ClearUserFunctions(int scope) { FUserFunctions.ClearUserFunctions(scope); }
    virtual bool RemoveUserFunction(int scope, std::u16string_view storedName) {
        return FUserFunctions.RemoveUserFunction(scope, storedName);
    }
    virtual bool IsUserFunction(std::u16string_view storedName, int &kind) {
        return FUserFunctions.IsUserFunction(storedName, kind);
    }

    // Tables.
    virtual std::shared_ptr<ITableDefinition> TableByName(std::u16string_view name) = 0;
    virtual int TableSheet(std::u16string_view name) = 0;
    virtual bool TableExists(std::u16string_view name) = 0;
    virtual std::u16string TableNameAtCell(int sheet, int row, int col) = 0;

    // External sheets: index of a sheet, sheet range or book qualifier (added when new); core
    // errors 26 and 9 for qualifiers that name nothing.
    virtual int ResolveQualifier(std::u16string_view qualifier) = 0;
    virtual bool ExternalBookInfo(int index, bool &isExternal, std::u16string &fileName, std::u16string &firstSheet,
                                  std::u16string &lastSheet) = 0;
    // Another workbook of the workspace: the name as given, then without its folder, then what the
    // workspace's load handler supplies; null when none matches or there is no workspace.
    virtual TExcelFile *LinkedWorkbookByName(std::u16string_view fileName);
    // The set of linked workbooks this one belongs to (not owned); set by the set itself.
    TWorkbookSet *Workspace() const { return FWorkspace; }
    void SetWorkspace(TWorkbookSet *workspace) { FWorkspace = workspace; }
    // Capacity of the calculation trace of a recalculation.
    int TraceCapacity = 512;

    // Unsupported formulas (kind 0 engine, 1 name, 2 function number, 3 self-reference, 4 link to
    // a closed file). Recorded only while a list is attached; a self-reference takes the chain of
    // the attached trace.
    virtual void AddUnsupportedFormula(int kind, const std::u16string &text);
    bool HasUnsupportedFormulaList() const { return FUnsupported != nullptr; }
    // Neither is owned; null detaches.
    void AttachUnsupportedFormulaList(TUnsupportedFormulaList *list, TCalcTrace *trace) {
        FUnsupported = list;
        FTrace = trace;
    }
    TCalcTrace *CalcTrace() const { return FTrace; }

    // Recalculation across a workspace: the per-sheet marks are reset first, and the flag is set
    // while the whole set recalculates.
    virtual void PrepareSheetsForRecalc() {}
    bool WorkspaceRecalcFlag() const { return FWorkspaceRecalc; }
    void SetWorkspaceRecalcFlag(bool on) { FWorkspaceRecalc = on; }
    // Recalculates the workbook with the list and trace attached for the time of the call.
    virtual void RecalcAndReport(bool force, TUnsupportedFormulaList *list, TCalcTrace *trace) = 0;
    // The calculation state of the evaluation under way; null outside one.
    virtual TCalcState *TopCalcState() { return nullptr; }

    virtual TFunctionCache *FunctionCache() = 0;

    // Iterative calculation of circular formulas.
    virtual bool IterativeCalculation() { return false; }
    virtual int MaxIterations() { return 100; }
    virtual double MaxIterationChange() { return 0.001; }
    // The cell that unsupported-formula records are attributed to while a sheet recalculates.
    virtual void SetUnsupportedFormulaCell(const std::u16string &sheetName, int row, int col);

    // The what-if table whose TABLE record is anchored at the cell: its data range and input cells
    // (1-based; a null address when the input is absent). False when there is none.
    virtual bool DataTableAt(int sheet, int row, int col, TXlsCellRange &range, TCellAddress &rowInput,
                             TCellAddress &colInput);

    // Cell formats and column widths, as CELL reads them. A workbook that keeps none answers with the
    // Normal style (index 0) and the default width.
    virtual int CellFormatIndex(int sheet, int row, int col);
    virtual TZvFormat FormatByIndex(int index);
    // In 1/256 of a character, padding included (8.43 characters show as 2340).
    virtual int ColumnWidth(int sheet, int col);

    // Calculation caches. The aggregate cache is enabled only inside a recalculation; writes to
    // cells call InvalidateCalcCaches.
    TAggregateCache &AggregateCache() { return FAggregateCache; }
    TLookupCache *LookupCache() { return FLookupCache.get(); }
    void BeginCalcCaches();
    void EndCalcCaches();
    void InvalidateCalcCaches();

    // The model-core questions, answered through the operations above.
    TCoreExcelFile *GetLinkedWorkbook(std::u16string_view fileName) override { return LinkedWorkbookByName(fileName); }
    int GetSheetIndex(std::u16string_view sheetName, bool raiseIfMissing) override {
        return SheetIndexByName(sheetName, raiseIfMissing);
    }
    std::u16string GetSheetName(int sheetIndex) override { return SheetNameAt(sheetIndex); }

private:
    TAggregateCache FAggregateCache;
    std::unique_ptr<TLookupCache> FLookupCache;
    TWorkbookUserFunctions FUserFunctions;
    TWorkbookSet *FWorkspace = nullptr;
    TUnsupportedFormulaList *FUnsupported = nullptr;
    TCalcTrace *FTrace = nullptr;
    bool FWorkspaceRecalc = false;
};

// Keeps a cell on the attached calculation trace for the time of its read.
class TCalcTraceEntry {
public:
    TCalcTraceEntry(TExcelFile &file, int sheet, int row, int col);
    ~TCalcTraceEntry();
    TCalcTraceEntry(const TCalcTraceEntry &) = delete;
    TCalcTraceEntry &operator=(const TCalcTraceEntry &) = delete;

private:
    TCalcTrace *FTrace;
};

// VisitStoredCellsForCalc with a callable visitor: bool(const TCellView &).
template <class F>
bool VisitStoredCells(TExcelFile &file, int sheet, int row1, int row2, int col1, int col2, std::uint8_t calcFlag,
                      TCalcState *calcState, bool skipHiddenRows, bool checkStop, F &&visit) {
    struct TAdapter final : ICellVisitor {
        explicit TAdapter(F &v) : Fn(v) {}
        F &Fn;
        bool Visit(const TCellView *cells, int count) override {
            for (int i = 0; i < count; ++i)
                if (!Fn(cells[i]))
                    return false;
            return true;
        }
    } adapter(visit);
    return file.VisitStoredCellsForCalc(sheet, row1, row2, col1, col2, calcFlag, calcState, skipHiddenRows, checkStop,
                                        adapter);
}

// Enables the caches for one recalculation and releases them at the end, also on an exception.
class TRecalcCacheScope {
public:
    explicit TRecalcCacheScope(TExcelFile &file) : FFile(file) { FFile.BeginCalcCaches(); }
    ~TRecalcCacheScope() { FFile.EndCalcCaches(); }
    TRecalcCacheScope(const TRecalcCacheScope &) = delete;
    TRecalcCacheScope &operator=(const TRecalcCacheScope &) = delete;

private:
    TExcelFile &FFile;
};

} // namespace sheet
