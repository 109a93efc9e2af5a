// The worksheet the suite's dialogs exchange tables with: a named sheet whose cells hold text,
// a number or nothing, read one at a time or as a block and written a block in one operation.
// Behind it a sheet of a workbook file (TWorkbookWorksheet) or, in tests, the in-memory sheet below.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class EWorksheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TCell {
public:
    enum TKind { ckEmpty, ckText, ckNumber };
    TCell() = default;
    // An empty text is an empty cell, as a spreadsheet stores it.
    TCell(std::string text) : FKind(text.empty() ? ckEmpty : ckText), FText(std::move(text)) {}
    TCell(const char *text) : TCell(std::string(text)) {}
    TCell(double number) : FKind(ckNumber), FNumber(number) {}
    TCell(int number) : TCell(static_cast<double>(number)) {}

    TKind Kind() const { return FKind; }
    bool IsEmpty() const { return FKind == ckEmpty; }
    bool IsText() const { return FKind == ckText; }
    bool IsNumber() const { return FKind == ckNumber; }
    const std::string &Text() const { return FText; }
    double Number() const { return FNumber; }
    // What a spreadsheet shows in a general cell: the text, the number in up to 15 significant
    // digits ("1", "0.1", "1E+20"), or "".
    std::string AsText() const;
    bool operator==(const TCell &other) const;

private:
    TKind FKind = ckEmpty;
    std::string FText;
    double FNumber = 0;
};

using TCellRow = std::vector<TCell>;
using TCellBlock = std::vector<TCellRow>;

// Rows and columns count from 1, to the limits of the file format.
constexpr int MaxSheetRows = 1048576;
constexpr int MaxSheetColumns = 16384;
// A block read in one call holds at most this many cells.
constexpr long long MaxBlockCells = 1LL << 24;

// The cells of one sheet in row, then column order; empty cells are not kept.
class TSheetCells {
public:
    using TKey = std::pair<int, int>;
    TCell Get(int row, int col) const;
    // Raises EWorksheetError for a place outside the sheet.
    void Set(int row, int col, const TCell &cell);
    void SetBlock(int row, int col, const TCellBlock &block);
    TCellBlock Block(int row, int col, int rows, int cols) const;
    const std::map<TKey, TCell> &All() const { return FCells; }
    bool Empty() const { return FCells.empty(); }

private:
    std::map<TKey, TCell> FCells;
};

class TWorksheet {
public:
    virtual ~TWorksheet() = default;
    virtual std::string Name() const = 0;
    virtual TCell Cell(int row, int col) const = 0;
    virtual TCellBlock Block(int row, int col, int rows, int cols) const = 0;
    // Rows may differ in length; the block lands with its first cell at (row, col).
    virtual void SetBlock(int row, int col, const TCellBlock &block) = 0;
};

// The in-memory sheet of tests: keeps its cells and counts the block writes.
class TMemoryWorksheet : public TWorksheet {
public:
    explicit TMemoryWorksheet(std::string name) : FName(std::move(name)) {}
    std::string Name() const override { return FName; }
    TCell Cell(int row, int col) const override { return Cells.Get(row, col); }
    TCellBlock Block(int row, int col, int rows, int cols) const override { return Cells.Block(row, col, rows, cols); }
    void SetBlock(int row, int col, const TCellBlock &block) override {
        Cells.SetBlock(row, col, block);
        ++BlockWrites;
    }

    TSheetCells Cells;
    int BlockWrites = 0;

private:
    std::string FName;
};

// EWorksheetError for a place outside the sheet.
void CheckSheetPlace(int row, int col);
// The block a read of rows x cols from (row, col) gets, cut at the sheet's edge; EWorksheetError
// for a place outside the sheet or more than MaxBlockCells cells. False for an empty block.
bool FitBlockRead(int row, int col, int &rows, int &cols);
// EWorksheetError unless the whole block lands inside the sheet.
void CheckBlockWrite(int row, int col, const TCellBlock &block);

// "A1" names of places: column letters from 1 ("A") to 16384 ("XFD").
std::string ColumnName(int col);
std::string CellName(int row, int col);
// Reads "B12" (absolute "$B$12" too); false for anything else or a place outside the sheet.
bool TryParseCellName(std::string_view name, int &row, int &col);
