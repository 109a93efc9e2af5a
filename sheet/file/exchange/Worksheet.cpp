// Cells, the cell map of a sheet, and "A1" place names.
#include "sheet/file/exchange/Worksheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Holds places to the sheet's limits for the in-memory cells and the workbook files alike. Block
// reads come here through FitBlockRead, which cuts what hangs over the edge, and block writes
// through CheckBlockWrite, which refuses it instead.
void CheckSheetPlace(int row, int col) {
    if (row < 1 || row > MaxSheetRows || col < 1 || col > MaxSheetColumns)
        throw EWorksheetError("cell row " + std::to_string(row) + ", column " + std::to_string(col) +
                              " is outside the sheet");
}

bool FitBlockRead(int row, int col, int &rows, int &cols) {
    // An empty request returns before the place is looked at, so it raises nothing even for a
    // place outside the sheet.
    if (rows <= 0 || cols <= 0)
        return false;
    CheckSheetPlace(row, col);
    // Multiplied as long long, since the product may not fit an int. The size asked for counts,
    // not the size after the cut: 1048576 x 16 is just allowed, 1048576 x 17 is refused.
    if (static_cast<long long>(rows) * cols > MaxBlockCells)
        throw EWorksheetError("block of " + std::to_string(rows) + " x " + std::to_string(cols) +
                              " cells is too large");
    // From row 1048570, ten rows are cut to 7.
    rows = std::min(rows, MaxSheetRows - row + 1);
    cols = std::min(cols, MaxSheetColumns - col + 1);
    return true;
}

void CheckBlockWrite(int row, int col, const TCellBlock &block) {
    std::size_t widest = 0;
    for (const TCellRow &cells : block)
        widest = std::max(widest, cells.size());
    // A block without cells writes nothing, so its place does not matter.
    if (block.empty() || widest == 0)
        return;
    CheckSheetPlace(row, col);
    // The sizes are limited before the casts so that they fit an int. A block of 1048577 rows at
    // row 1 therefore passes here, and the test below catches it.
    CheckSheetPlace(row + static_cast<int>(std::min<std::size_t>(block.size(), MaxSheetRows)) - 1,
                    col + static_cast<int>(std::min<std::size_t>(widest, MaxSheetColumns)) - 1);
    if (block.size() > static_cast<std::size_t>(MaxSheetRows) || widest > MaxSheetColumns)
        throw EWorksheetError("block is larger than the sheet");
}

std::string TCell::AsText() const {
    if (FKind == ckText)
        return FText;
    if (FKind == ckEmpty)
        return {};
    // Spelled out here so that the text does not depend on how the C library prints these values.
    if (std::isnan(FNumber))
        return "NAN";
    if (std::isinf(FNumber))
        return FNumber > 0 ? "INF" : "-INF";
    char text[40];
    std::snprintf(text, sizeof text, "%.15G", FNumber);
    return text;
}

bool TCell::operator==(const TCell &other) const {
    if (FKind != other.FKind)
        return false;
    // Only the field that belongs to the kind is compared. A NaN cell equals no cell, not even
    // itself.
    return FKind == ckEmpty || (FKind == ckText ? FText == other.FText : FNumber == other.FNumber);
}

TCell TSheetCells::Get(int row, int col) const {
    auto found = FCells.find({row, col});
    return found == FCells.end() ? TCell() : found->second;
}

void TSheetCells::Set(int row, int col, const TCell &cell) {
    CheckSheetPlace(row, col);
    // Writing an empty cell removes the entry, so Empty and All see filled cells only.
    if (cell.IsEmpty())
        FCells.erase({row, col});
    else
        FCells[{row, col}] = cell;
}

void TSheetCells::SetBlock(int row, int col, const TCellBlock &block) {
    // Checked first, so that a block that does not fit changes nothing.
    CheckBlockWrite(row, col, block);
    for (std::size_t r = 0; r < block.size(); ++r)
        for (std::size_t c = 0; c < block[r].size(); ++c)
            Set(row + static_cast<int>(r), col + static_cast<int>(c), block[r][c]);
}

TCellBlock TSheetCells::Block(int row, int col, int rows, int cols) const {
    if (!FitBlockRead(row, col, rows, cols))
        return {};
    TCellBlock block(static_cast<std::size_t>(rows), TCellRow(static_cast<std::size_t>(cols)));
    // Keys sort by row, then column, so the walk starts at the first key not before the corner and
    // ends after the last row. Cells beside the block in those rows are met as well, hence the
    // column test.
    for (auto it = FCells.lower_bound({row, col}); it != FCells.end() && it->first.first < row + rows; ++it) {
        auto [r, c] = it->first;
        if (c >= col && c < col + cols)
            block[static_cast<std::size_t>(r - row)][static_cast<std::size_t>(c - col)] = it->second;
    }
    return block;
}

std::string ColumnName(int col) {
    std::string name;
    // The letters have no zero, so one is taken off before each division: 28 gives 'B' (27 % 26 =
    // 1), then 27 / 26 = 1 gives 'A', together "AB".
    for (; col > 0; col = (col - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (col - 1) % 26));
    return name;
}

std::string CellName(int row, int col) {
    return ColumnName(col) + std::to_string(row);
}

bool TryParseCellName(std::string_view name, int &row, int &col) {
    std::size_t i = 0;
    if (i < name.size() && name[i] == '$')
        ++i;
    long long c = 0, r = 0;
    std::size_t letters = i;
    // Four letters at most keep the number small; even "AAAA", 18279, is past the last column and
    // is refused below.
    for (; i < name.size() && i - letters < 4; ++i) {
        char ch = name[i];
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
        if (ch < 'A' || ch > 'Z')
            break;
        c = c * 26 + (ch - 'A' + 1);
    }
    if (i == letters)
        return false;
    if (i < name.size() && name[i] == '$')
        ++i;
    std::size_t digits = i;
    // Stops after eight digits, so r cannot overflow; a ninth digit leaves the name unread to its
    // end and fails the test below.
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && i - digits < 8; ++i)
        r = r * 10 + (name[i] - '0');
    // The name must be used up completely. "$B$12" arrives with c = 2 and r = 12; on failure row
    // and col keep their old values.
    if (i == digits || i != name.size() || r < 1 || r > MaxSheetRows || c > MaxSheetColumns)
        return false;
    row = static_cast<int>(r);
    col = static_cast<int>(c);
    return true;
}
