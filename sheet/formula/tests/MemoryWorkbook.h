// An in-memory workbook for the engine's tests (and those of the function tokens built on it):
// sparse columns walked in bulk, formula cells calculated on read, hidden rows and columns, names, tables,
// external sheets and a recalculation that scopes the caches.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/formats/records/ZvFormat.h"

namespace sheet {

class TMemoryWorkbook : public TExcelFile {
public:
    explicit TMemoryWorkbook(int sheetCount = 1);
    ~TMemoryWorkbook() override;

    // Building the workbook (sheets, rows and columns 1-based).
    void AddSheet(std::u16string name);
    void SetCell(int sheet, int row, int col, const TCellValue &value);
    void SetNumber(int sheet, int row, int col, double x) { SetCell(sheet, row, col, TCellValue::FromNumber(x)); }
    void SetText(int sheet, int row, int col, std::u16string text) {
        SetCell(sheet, row, col, TCellValue::FromString(std::move(text)));
    }
    void SetFormula(int sheet, int row, int col, const std::u16string &text);
    // Formats (index 0 is the Normal style) and column widths in 1/256 of a character.
    int AddFormat(const TZvFormat &format);
    void SetCellFormat(int sheet, int row, int col, int formatIndex);
    void SetColumnWidth(int sheet, int col, int width);
    void SetRowHidden(int sheet, int row, bool hidden);
    void SetColHidden(int sheet, int col, bool hidden);
    // A name over a formula text ("=Sheet1!$A$1:$A$3"); scope 0 is the workbook.
    int AddNamedFormula(const std::u16string &name, int scopeSheet, const std::u16string &formulaText);
    void AddTable(int sheet, std::shared_ptr<TTableDefinition> table);
    void LinkWorkbook(std::u16string fileName, TExcelFile *book) { FLinked[std::move(fileName)] = book; }
    void SetFileName(std::u16string name) { FFileName = std::move(name); }
    void SetDates1904(bool value) { FDates1904 = value; }
    void SetR1C1(bool value) { FR1C1 = value; }
    void RegisterUserFunction(const std::u16string &name) { FUserFunctions.insert(name); }
    // A what-if table over range (its formula in the row above and the column left of it); every
    // cell of the range gets the TABLE formula.
    void SetDataTable(int sheet, TXlsCellRange range, TCellAddress rowInput, TCellAddress colInput);
    bool DataTableAt(int sheet, int row, int col, TXlsCellRange &range, TCellAddress &rowInput,
                     TCellAddress &colInput) override;

    // Calculation.
    TCellValue GetCell(int sheet, int row, int col); // calculates a formula cell when needed
    TCellValue ReadCellOnSheet(int sheet, int row, int col) override;
    void Recalc();
    // Evaluates a formula text as if it stood in the cell (0-based row and column are derived).
    TFormulaValue Evaluate(const std::u16string &text, int sheet, int row, int col, bool arrayFormula = false);
    long long CellReads = 0;
    std::vector<std::pair<int, std::u16string>> Unsupported;

    // The workbook API.
    int SheetCount() override { return static_cast<int>(FSheets.size()); }
    int SheetIndexByName(std::u16string_view name, bool raiseIfMissing) override;
    std::u16string SheetNameAt(int sheet) override;
    bool Dates1904() override { return FDates1904; }
    int R1C1ReferenceMode() override { return FR1C1 ? rsR1C1 : rsA1; }
    std::u16string CurrentFileName() override { return FFileName; }
    TCellValue ReadCellValueForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState,
                                    int cellIndexHint) override;
    double ReadCellNumberForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState,
                                 int cellIndexHint, int &errCode, int &kind) override;
    void ReadCellViewForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState, TCellView &view,
                             TCellValue &holder) override;
    int RowCountOnSheet(int sheet) override;
    int PositionInRowFromColOnSheet(int sheet, int row, int col) override;
    int ColFromPositionInRowOnSheet(int sheet, int row, int index) override;
    int CellCountInRowOnSheet(int sheet, int row) override;
    bool RowHiddenOnSheet(int sheet, int row) override;
    bool ColHiddenOnSheet(int sheet, int col) override;
    bool VisitStoredCellsForCalc(int sheet, int row1, int row2, int col1, int col2, std::uint8_t calcFlag,
                                 TCalcState *calcState, bool skipHiddenRows, bool checkStop,
                                 ICellVisitor &visitor) override;
    int NamedRangeCount() override { return static_cast<int>(FNames.size()); }
    int FindNameIndexForSheet(std::u16string_view name, int sheet) override;
    int AddDefinedName(std::u16string_view name) override;
    TParsedTokenList *NamedRangeTokens(int nameIndex) override;
    std::u16string NamedRangeName(int nameIndex) override;
    bool GetNamedRange(std::u16string_view name, int scopeSheet, TXls3DRange &range) override;
    int FindOrAddFunctionName(std::u16string_view name, int flag) override;
    bool FindUserFunctionByStoredName(std::u16string_view name, std::u16string &registeredName, int &location) override;
    std::shared_ptr<ITableDefinition> TableByName(std::u16string_view name) override;
    int TableSheet(std::u16string_view name) override;
    bool TableExists(std::u16string_view name) override { return TableByName(name) != nullptr; }
    std::u16string TableNameAtCell(int sheet, int row, int col) override;
    int ResolveQualifier(std::u16string_view qualifier) override;
    bool ExternalBookInfo(int index, bool &isExternal, std::u16string &fileName, std::u16string &firstSheet,
                          std::u16string &lastSheet) override;
    TExcelFile *LinkedWorkbookByName(std::u16string_view fileName) override;
    void AddUnsupportedFormula(int kind, const std::u16string &text) override {
        Unsupported.push_back({kind, text});
        TExcelFile::AddUnsupportedFormula(kind, text);
    }
    void RecalcAndReport(bool force, TUnsupportedFormulaList *list, TCalcTrace *trace) override;
    TFunctionCache *FunctionCache() override { return &FCache; }
    int CellFormatIndex(int sheet, int row, int col) override;
    TZvFormat FormatByIndex(int index) override;
    int ColumnWidth(int sheet, int col) override;

private:
    struct TFormulaState {
        std::unique_ptr<TParsedTokenList> Tokens;
        TSingleFormulaValue Result;
        unsigned Stamp = 0;
        bool Calculating = false;
    };
    // Cells are kept by column, sorted by row, as the views that walks hand on (a formula cell's
    // view has the kind cvFormula), with texts and formulas aside; each row keeps the sorted columns
    // it stores for the row-wise questions.
    struct TCellExtra {
        std::unique_ptr<TCellValue> Value;      // texts and formulas
        std::unique_ptr<TFormulaState> Formula; // formulas
    };
    struct TColumn {
        std::vector<TCellView> Cells;
        std::vector<TCellExtra> Extras; // alongside Cells
        int Formulas = 0;               // cells of kind cvFormula
    };
    struct TCell {
        TCellView *View = nullptr;
        TCellExtra *Extra = nullptr;
        TCellValue Stored() const;
    };
    struct TSheet {
        std::u16string Name;
        std::vector<TColumn> Columns;          // index col - 1
        std::vector<std::vector<int>> RowCols; // index row - 1, the row's columns in order
        std::set<int> HiddenRows, HiddenCols;
    };
    struct TName {
        std::u16string Name;
        int Scope = 0;
        std::unique_ptr<TParsedTokenList> Tokens;
    };
    struct TTableEntry {
        int Sheet;
        std::shared_ptr<TTableDefinition> Table;
    };
    struct TExternSheet {
        bool IsExternal;
        std::u16string File, First, Last;
    };

    struct TDataTable {
        int Sheet;
        TXlsCellRange Range;
        TCellAddress RowInput, ColInput;
    };
    std::vector<TDataTable> FDataTables;
    std::vector<TZvFormat> FFormats;
    std::map<std::tuple<int, int, int>, int> FCellFormats;
    std::map<std::pair<int, int>, int> FColumnWidths;
    TFunctionCache FCache;
    std::vector<TSheet> FSheets;
    std::vector<TName> FNames;
    std::vector<TTableEntry> FTables;
    std::vector<TExternSheet> FExternSheets;
    std::map<std::u16string, TExcelFile *> FLinked;
    std::set<std::u16string> FUserFunctions;
    std::u16string FFileName = u"Book1.xlsx";
    bool FDates1904 = false, FR1C1 = false;
    unsigned FStamp = 1;

    TCell FindCell(int sheet, int row, int col); // null views when absent
    void StoreCell(int sheet, int row, int col, int kind, double number, std::unique_ptr<TCellValue> value,
                   std::unique_ptr<TFormulaState> formula);
    void CheckSheet(int sheet);
    void Changed(); // a write: formulas are out of date, cached folds are gone
    TCellValue CellValueFor(int sheet, int row, int col, const TCell &cell, std::uint8_t calcFlag,
                            TCalcState *calcState);
    bool VisitColumn(TSheet &data, int sheet, int col, int row1, int last, std::uint8_t calcFlag, TCalcState *calcState,
                     bool skipHiddenRows, bool checkStop, ICellVisitor &visitor);
};

// The same workbook walked and read through its full single-cell reads, as a workbook without a walk
// or a light read of its own is: the reference that the bulk walks and the cell views are checked
// against.
class TPerCellWorkbook : public TMemoryWorkbook {
public:
    using TMemoryWorkbook::TMemoryWorkbook;
    void ReadCellViewForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState, TCellView &view,
                             TCellValue &holder) override {
        TExcelFile::ReadCellViewForCalc(sheet, row, col, calcFlag, calcState, view, holder);
    }
    bool VisitStoredCellsForCalc(int sheet, int row1, int row2, int col1, int col2, std::uint8_t calcFlag,
                                 TCalcState *calcState, bool skipHiddenRows, bool checkStop,
                                 ICellVisitor &visitor) override {
        return TExcelFile::VisitStoredCellsForCalc(sheet, row1, row2, col1, col2, calcFlag, calcState, skipHiddenRows,
                                                   checkStop, visitor);
    }
};

} // namespace sheet
