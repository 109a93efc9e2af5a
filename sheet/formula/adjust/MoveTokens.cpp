// Moving a block: references into it follow, references to the cells it lands on break.
#include "sheet/formula/adjust/InsertOrMoveTokens.h"
#include "sheet/model/core/Limits.h"
#include "sheet/formula/tokens/RefTokens.h"
#include "sheet/model/core/CoreMessages.h"

namespace sheet {

namespace {

// Adjusts references when a block of cells moves to a new top-left cell. Each reference is first
// turned into a 0-based position and compared with the 1-based block and its destination: inside
// the block it follows, inside the destination only it becomes an error, and elsewhere it keeps
// its target. Relative distances are also corrected when the formula itself is in the block.
// References to sheets other than the changed one return early, and an anchor that would be
// overwritten raises an error instead.
bool Contains0(const TXlsCellRange &b, int row, int col) {
    return row + 1 >= b.Top && row + 1 <= b.Bottom && col + 1 >= b.Left && col + 1 <= b.Right;
}

} // namespace

// Block, NewRow and NewCol are 1-based, but FormulaRow and FormulaCol are compared as 0-based.
// SheetInfo is held by reference and must outlive the walker.
TMoveTokens::TMoveTokens(const TXlsCellRange &block, int formulaRow, int formulaCol, int newRow, int newCol,
                         const TTokenSheetInfo &sheetInfo, TFormulaBounds *bounds)
    : Block(block), FormulaRow(formulaRow), FormulaCol(formulaCol), NewRow(newRow), NewCol(newCol),
      SheetInfo(sheetInfo), Bounds(bounds) {}

void TMoveTokens::Adjust3dSheet(TBaseParsedToken &token, bool &pointsAtInsSheet) {
    pointsAtInsSheet = false;
    IExternSheetReferences *source = SheetInfo.SourceGlobals ? SheetInfo.SourceGlobals->References() : nullptr;
    if (!source) {
        if (Bounds)
            RaiseCoreError(0);
        return;
    }
    const int sheet = source->GetLocalSheet(token.GetExternSheet());
    // The token's sheet entry is never changed by a move. An entry spanning several sheets gives
    // -1 here, so its coordinates stay, though its sheets still count in the bounds.
    pointsAtInsSheet = sheet >= 0 && sheet == SheetInfo.InsSheet;
    AddSheetBounds(*source, token.GetExternSheet(), Bounds);
}

void TMoveTokens::AdjustRef(TRefToken &token, bool active) {
    if (!active)
        return;
    const int maxRow = ActiveMaxRowIndex(), maxCol = ActiveMaxColIndex();
    const bool relative = token.IsRelativeForm();
    const TXlsCellRange dest = Block.OffsetTo(NewRow, NewCol);
    int row = token.Row, col = token.Col;
    const int rowPos =
        relative && !token.RowAbsolute ? WrapPosition(row + static_cast<long long>(FormulaRow), maxRow) : row;
    const int colPos =
        relative && !token.ColAbsolute ? WrapPosition(col + static_cast<long long>(FormulaCol), maxCol) : col;
    const bool refIn = Contains0(Block, rowPos, colPos);
    const bool formulaIn = Contains0(Block, FormulaRow, FormulaCol);
    // The block is tested first because it may overlap its destination: a cell in both moves away
    // before it is overwritten, so its reference follows.
    if (!refIn && Contains0(dest, rowPos, colPos)) {
        token.MakeRefError(); // its cell is overwritten
        return;
    }
    // A move deletes nothing, hence -1 and false. For Top 3 and NewRow 8 the count is 5: a formula
    // in row 10 outside the block with distance -8 (row 2) gets -3, which is row 7. If the formula
    // moves along, the distance stays.
    const int newRow = ShiftCoordinate(token, row, rowPos, -1, NewRow - Block.Top, FormulaRow,
                                       relative && !token.RowAbsolute, refIn, formulaIn, maxRow, false);
    const int newCol = ShiftCoordinate(token, col, colPos, -1, NewCol - Block.Left, FormulaCol,
                                       relative && !token.ColAbsolute, refIn, formulaIn, maxCol, false);
    token.Row = row;
    token.Col = static_cast<std::int16_t>(col);
    if (Bounds) {
        Bounds->AddRow(newRow);
        Bounds->AddCol(newCol);
    }
}

void TMoveTokens::AdjustArea(TAreaToken &token, bool active) {
    if (!active)
        return;
    const int maxRow = ActiveMaxRowIndex(), maxCol = ActiveMaxColIndex();
    const bool relative = token.IsRelativeForm();
    const TXlsCellRange dest = Block.OffsetTo(NewRow, NewCol);
    auto rowPos = [&](int v, bool a) {
        return relative && !a ? WrapPosition(v + static_cast<long long>(FormulaRow), maxRow) : v;
    };
    auto colPos = [&](int v, bool a) {
        return relative && !a ? WrapPosition(v + static_cast<long long>(FormulaCol), maxCol) : v;
    };
    const int r1 = rowPos(token.Row1, token.Row1Absolute), r2 = rowPos(token.Row2, token.Row2Absolute);
    const int c1 = colPos(token.Col1, token.Col1Absolute), c2 = colPos(token.Col2, token.Col2Absolute);
    // An area follows only when both corners are in the block; a partly covered one keeps its
    // cells. The one flag serves both corners, so the area keeps its size.
    const bool refIn = Contains0(Block, r1, c1) && Contains0(Block, r2, c2);
    const bool formulaIn = Contains0(Block, FormulaRow, FormulaCol);
    // Breaks only when the destination covers the whole area. One that is partly overwritten stays
    // valid.
    if (!refIn && Contains0(dest, r1, c1) && Contains0(dest, r2, c2)) {
        token.MakeRefError();
        return;
    }
    // Works on int copies because ShiftCoordinate takes an int reference while the columns are
    // stored in 16 bits.
    int s[4] = {token.Row1, token.Row2, token.Col1, token.Col2};
    const int rows = NewRow - Block.Top, cols = NewCol - Block.Left;
    // Runs even if the area stays, since relative corners need the opposite correction when the
    // formula alone moves: from row 2 to 7, distance 18 becomes 13 and still means row 20.
    const int n1 = ShiftCoordinate(token, s[0], r1, -1, rows, FormulaRow, relative && !token.Row1Absolute, refIn,
                                   formulaIn, maxRow, false);
    const int n2 = ShiftCoordinate(token, s[1], r2, -1, rows, FormulaRow, relative && !token.Row2Absolute, refIn,
                                   formulaIn, maxRow, false);
    const int n3 = ShiftCoordinate(token, s[2], c1, -1, cols, FormulaCol, relative && !token.Col1Absolute, refIn,
                                   formulaIn, maxCol, false);
    const int n4 = ShiftCoordinate(token, s[3], c2, -1, cols, FormulaCol, relative && !token.Col2Absolute, refIn,
                                   formulaIn, maxCol, false);
    token.Row1 = s[0];
    token.Row2 = s[1];
    token.Col1 = static_cast<std::int16_t>(s[2]);
    token.Col2 = static_cast<std::int16_t>(s[3]);
    if (Bounds) {
        Bounds->AddRow(n1);
        Bounds->AddRow(n2);
        Bounds->AddCol(n3);
        Bounds->AddCol(n4);
    }
}

void TMoveTokens::AdjustAnchor(int &row, int &col) {
    if (Bounds)
        Bounds->FirstSheet = -2;
    if (SheetInfo.SourceFormulaSheet != SheetInfo.InsSheet)
        return;
    // Both coordinates are tested before either changes, so shifting the row can't affect the
    // column. A result outside the sheet raises error 71.
    if (Contains0(Block, row, col)) {
        ShiftAnchorCoordinate(row, -1, NewRow - Block.Top, false, ActiveMaxRowIndex());
        ShiftAnchorCoordinate(col, -1, NewCol - Block.Left, false, ActiveMaxColIndex());
    } else if (Contains0(Block.OffsetTo(NewRow, NewCol), row, col))
        RaiseCoreError(0);
}

} // namespace sheet
