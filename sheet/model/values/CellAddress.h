// Cells and blocks of cells on a worksheet and their A1 and R1C1 texts with sheet prefixes. The
// formula engine, the file readers and writers, the report engine and the sheet view all build and
// parse these plain value records.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "sheet/model/values/CoreExcelFile.h"
#include "sheet/model/values/FormatLimits.h"

namespace sheet {

// One cell, 1-based. A default record is "not set".
class TCellAddress {
public:
    TCellAddress() = default;
    TCellAddress(int row, int col, bool rowAbsolute = false, bool colAbsolute = false);
    TCellAddress(std::u16string sheet, int row, int col, bool rowAbsolute, bool colAbsolute);
    static TCellAddress CreateFromText(std::u16string_view text); // core error 26 when not A1

    std::u16string Sheet;
    int Row = 0;
    int Col = 0;
    bool RowAbsolute = false;
    bool ColAbsolute = false;

    void Clear() { *this = TCellAddress(); }
    bool IsNull() const { return !FIsSet; }
    bool HasValue() const { return FIsSet; }
    void SetRow(int n); // core error 3 outside 0..MaxRowCount
    void SetCol(int n); // core error 4 outside 0..MaxColCount

    std::u16string ToString() const;
    // R1C1 text relative to the 0-based position of the referring cell.
    std::u16string ToR1C1Text(int baseRow, int baseCol) const;
    std::u16string SheetPrefix() const;

    bool TryParse(std::u16string_view text);
    // mode 0 = A1, 1 = R1C1; curRow and curCol are the 1-based referring cell. A missing R1C1 part
    // leaves -1 in Row or Col.
    bool TryParse(std::u16string_view text, int mode, bool allowTrailing, int curCol, int curRow, bool &restEmpty,
                  bool &rowMissing, bool &colMissing);

    bool operator==(const TCellAddress &o) const {
        return Row == o.Row && Col == o.Col && RowAbsolute == o.RowAbsolute && ColAbsolute == o.ColAbsolute &&
               Sheet == o.Sheet;
    }
    int GetHashCode() const;

private:
    bool FIsSet = false;
};

std::u16string ColumnLetters(int col);
std::u16string QuoteSheetName(std::u16string_view name);
bool NeedsQuotes(std::u16string_view name);
// The sheet comes back upper-cased (ASCII letters), as the cell text does.
void SplitSheet(std::u16string_view text, std::u16string &sheet, std::u16string &cellText);
bool UnquoteSheetName(std::u16string_view text, std::u16string &name, int &endPos);
std::u16string UnquoteText(std::u16string_view text, char16_t quoteChar);
void SplitExternalReference(std::u16string_view text, std::u16string &fileName, std::u16string &rest);
// Both advance pos past what they read.
bool ParseColumnLetters(std::u16string_view text, std::size_t &pos, int &col);
bool ParseRowNumber(std::u16string_view text, std::size_t &pos, int &row);
// One R1C1 part ("R[-2]", "C3", "R"); false when a relative part is not closed.
bool ParseR1C1Part(std::u16string_view text, std::size_t &pos, char16_t letter, int cur, int limit, int &value,
                   bool &absolute, bool &missing);

struct TRangeTextResult {
    int Top = 0, Left = 0, Bottom = 0, Right = 0;
    int FirstSheet = -1, LastSheet = -1;
    TCoreExcelFile *Workbook = nullptr;
};

// "A1:B2", "Sheet1!A:C", "'My Sheet'!5:3", "Sheet1:Sheet3!B2", "[Book.xlsx]Sheet1!A1", R1C1 forms.
bool ParseRangeText(TCoreExcelFile *workbook, std::u16string_view text, int defaultSheet, int curCol, int curRow,
                    bool r1c1, TRangeTextResult &result);
TRangeTextResult ParseRangeTextOrRaise(TCoreExcelFile *workbook, std::u16string_view text, int defaultSheet, int curCol,
                                       int curRow, bool r1c1); // core error 26

// A rectangle; 1-based in the workbook API, 0-based in the file layers.
struct TXlsCellRange {
    bool HasValue = false;
    int Top = 0, Left = 0, Bottom = 0, Right = 0;

    static TXlsCellRange Create(int top, int left, int bottom, int right) { return {true, top, left, bottom, right}; }
    static TXlsCellRange CreateEmpty() { return {true, 0, 0, 0, 0}; }
    static TXlsCellRange CreateFromText(std::u16string_view text); // core errors 26 and 28
    static TXlsCellRange FullRange() { return {true, 1, 1, MaxRowCount, MaxColCount}; }
    void Clear() { *this = {false, -1, -1, -1, -1}; }

    int RowCount() const;
    int ColCount() const;
    bool IsNull() const { return !HasValue; }
    bool IsOneCell() const { return Top == Bottom && Left == Right; }
    bool HasRow(int row) const { return Top <= row && row <= Bottom; }
    bool HasCol(int col) const { return Left <= col && col <= Right; }
    bool Contains(int row, int col) const { return HasRow(row) && HasCol(col); }
    TXlsCellRange OffsetTo(int newTop, int newLeft) const;
    TXlsCellRange OffsetForInsertMode(int newTop, int newLeft, int insertMode) const;
    TXlsCellRange Transpose() const { return {HasValue, Left, Top, Right, Bottom}; }
    // Rows and columns in order, top-left first.
    TXlsCellRange Ordered() const;
    TXlsCellRange ToZeroBased() const;
    TXlsCellRange ToOneBased() const;

    bool operator==(const TXlsCellRange &) const = default;
    int GetHashCode() const;
};

// Smallest top and smallest left of the ranges (plus one each when oneBased).
TCellAddress TopLeftOfRanges(std::span<const TXlsCellRange> ranges, bool oneBased);

// A rectangle over a span of sheets.
struct TXls3DRange {
    bool HasValue = false;
    int Top = 0, Left = 0, Bottom = 0, Right = 0;
    int Sheet1 = 0, Sheet2 = 0;

    static TXls3DRange Create(int sheet1, int sheet2, int top, int left, int bottom, int right) {
        return {true, top, left, bottom, right, sheet1, sheet2};
    }
    void Clear() { *this = TXls3DRange(); }
    bool IsOneCell() const { return HasValue && Top == Bottom && Left == Right && Sheet1 == Sheet2; }
    bool operator==(const TXls3DRange &) const = default;
};

} // namespace sheet
