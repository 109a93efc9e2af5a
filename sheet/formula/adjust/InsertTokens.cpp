// Insert, delete, copy offsets, sheet copy and copy to another workbook.
#include <limits>

#include "sheet/formula/adjust/InsertOrMoveTokens.h"
#include "sheet/model/core/Limits.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/NameXToken.h"
#include "sheet/formula/tokens/StructRefToken.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Adjusts a formula's tokens for inserted or deleted blocks, copy offsets, sheet copies and copies
// to another workbook. For a reference, the shift caused by the inserted or deleted cells comes
// first and applies only when it points at the changed sheet; the copy offset is added afterwards,
// whether or not that shift took place. Sheet entries and names follow a separate choice:
// SameWorkbook decides between re-pointing them inside one workbook and translating them into the
// destination's tables. Block is 1-based while token and formula coordinates are 0-based, hence
// the many Top - 1 and Left - 1.
int CheckedProduct(int a, int b) {
    const long long p = static_cast<long long>(a) * b;
    if (p > std::numeric_limits<int>::max() || p < std::numeric_limits<int>::min())
        throw EIntOverflow();
    return static_cast<int>(p);
}

// 0-based tests against a 1-based block.
bool HasRow0(const TXlsCellRange &b, int row) {
    return row + 1 >= b.Top && row + 1 <= b.Bottom;
}
bool HasCol0(const TXlsCellRange &b, int col) {
    return col + 1 >= b.Left && col + 1 <= b.Right;
}

} // namespace

// SheetInfo is kept as a reference and must outlive the walker, but AbsoluteRefsFollowBlock is
// copied here and later changes to it have no effect.
TInsertTokens::TInsertTokens(const TXlsCellRange &block, int formulaRow, int formulaCol, int rowCount, int colCount,
                             int rowOffset, int colOffset, const TTokenSheetInfo &sheetInfo, bool sheetCopyMode,
                             bool keepAbsoluteRefs, TFormulaBounds *bounds)
    : Block(block), FormulaRow(formulaRow), FormulaCol(formulaCol), RowCount(rowCount), ColCount(colCount),
      ColOffset(colOffset), RowOffset(rowOffset), SheetInfo(sheetInfo), SheetCopyMode(sheetCopyMode),
      KeepAbsoluteRefs(keepAbsoluteRefs), Bounds(bounds), AbsoluteRefsFollowBlock(sheetInfo.AbsoluteRefsFollowBlock) {}

// Signed number of rows the cells shift by: a block of 2 rows gives 4 for RowCount 2 and -2 for
// RowCount -1. A product outside int throws instead of wrapping round.
int TInsertTokens::BlockRows() const {
    return CheckedProduct(Block.RowCount(), RowCount);
}

int TInsertTokens::BlockCols() const {
    return CheckedProduct(Block.ColCount(), ColCount);
}

// Workbooks are told apart by their external-sheet tables, and two missing tables count as the
// same. A change inside one workbook therefore has to fill DestGlobals as well as SourceGlobals.
bool TInsertTokens::SameWorkbook() const {
    IExternSheetReferences *source = SheetInfo.SourceGlobals ? SheetInfo.SourceGlobals->References() : nullptr;
    IExternSheetReferences *dest = SheetInfo.DestGlobals ? SheetInfo.DestGlobals->References() : nullptr;
    return source == dest;
}

// Falls back to the source workbook's names when the destination has none; null only when neither
// side offers a list.
IAdjustNameList *TInsertTokens::DestNames() {
    IAdjustNameList *names = SheetInfo.DestGlobals ? SheetInfo.DestGlobals->Names() : nullptr;
    if (!names && SheetInfo.SourceGlobals)
        names = SheetInfo.SourceGlobals->Names();
    return names;
}

void TInsertTokens::Adjust3dSheet(TBaseParsedToken &token, bool &pointsAtInsSheet) {
    pointsAtInsSheet = false;
    IExternSheetReferences *source = SheetInfo.SourceGlobals ? SheetInfo.SourceGlobals->References() : nullptr;
    if (!source) {
        // Without a table the sheets of the reference can't be recorded, and incomplete bounds
        // could let a later update be skipped wrongly.
        if (Bounds)
            RaiseCoreError(0);
        return;
    }
    if (SameWorkbook()) {
        const int sheet = source->GetLocalSheet(token.GetExternSheet());
        // Decided from the entry before it is re-pointed below. In a sheet copy a reference to the
        // source sheet thus gets no insert shift, only the copy offsets.
        pointsAtInsSheet = sheet >= 0 && sheet == SheetInfo.InsSheet;
        // A copied sheet's references to itself point at the copy.
        if (SheetCopyMode && sheet >= 0 && sheet == SheetInfo.SourceFormulaSheet)
            token.SetExternSheet(source->AddLocalSheet(SheetInfo.InsSheet));
        // Reads the entry again from the token, so the bounds hold the copy's sheet rather than
        // the original one.
        AddSheetBounds(*source, token.GetExternSheet(), Bounds);
        return;
    }
    IExternSheetReferences *dest = SheetInfo.DestGlobals->References();
    const int translated = dest->TranslateExternSheet(token.GetExternSheet(), SheetInfo);
    // The sheets have no counterpart in the destination, so the token gets a local entry for
    // 0xFFFF and adds nothing to the bounds.
    if (translated == -1) {
        token.SetExternSheet(dest->AddLocalSheet(0xFFFF));
        return;
    }
    token.SetExternSheet(translated);
    if (translated == 0xFFFF)
        return;
    AddSheetBounds(*dest, translated, Bounds);
}

void TInsertTokens::ApplyCopyOffset(TBaseRefToken &token, int &stored, bool inBlock, bool absolute, int max,
                                    int offset) {
    if (offset == 0)
        return;
    // A relative coordinate follows the formula by itself and is left alone. With KeepAbsoluteRefs
    // an absolute one stays too, unless inBlock says that its target is copied along. In a token
    // that isn't in relative form, coordinates without the absolute flag move as well.
    if ((!token.IsRelativeForm() || absolute) && (inBlock || !(KeepAbsoluteRefs && absolute)))
        token.MoveCoord(stored, -1, false, max, offset);
}

void TInsertTokens::AdjustRef(TRefToken &token, bool active) {
    const int maxRow = ActiveMaxRowIndex(), maxCol = ActiveMaxColIndex();
    const bool relative = token.IsRelativeForm();
    int row = token.Row, col = token.Col;
    // Turns a stored distance into a real position, since the block tests need one: distance -3 in
    // a formula at row 10 gives row 7.
    int rowPos = relative && !token.RowAbsolute ? WrapPosition(row + static_cast<long long>(FormulaRow), maxRow) : row;
    int colPos = relative && !token.ColAbsolute ? WrapPosition(col + static_cast<long long>(FormulaCol), maxCol) : col;
    if (active) {
        // Whether the formula's own cell shifts matters as much as the reference, because a
        // relative distance changes when just one of them moves. All four flags are taken before
        // either coordinate is shifted.
        const bool formulaDown = FormulaRow >= Block.Top - 1 && HasCol0(Block, FormulaCol);
        const bool formulaRight = FormulaCol >= Block.Left - 1 && HasRow0(Block, FormulaRow);
        const bool refDown = rowPos >= Block.Top - 1 && HasCol0(Block, colPos);
        const bool refRight = colPos >= Block.Left - 1 && HasRow0(Block, rowPos);
        const int newRow = ShiftCoordinate(token, row, rowPos, Block.Top - 1, BlockRows(), FormulaRow,
                                           relative && !token.RowAbsolute, refDown, formulaDown, maxRow, true);
        const int newCol = ShiftCoordinate(token, col, colPos, Block.Left - 1, BlockCols(), FormulaCol,
                                           relative && !token.ColAbsolute, refRight, formulaRight, maxCol, true);
        rowPos = newRow;
        colPos = newCol;
    }
    // Tested against the block with the positions left by the shift above.
    const bool inBlock = AbsoluteRefsFollowBlock && HasRow0(Block, rowPos) && HasCol0(Block, colPos);
    ApplyCopyOffset(token, row, inBlock, token.RowAbsolute, maxRow, RowOffset);
    ApplyCopyOffset(token, col, inBlock, token.ColAbsolute, maxCol, ColOffset);
    token.Row = row;
    token.Col = static_cast<std::int16_t>(col);
    if (Bounds) {
        Bounds->AddRow(token.Row);
        Bounds->AddCol(token.Col);
    }
}

void TInsertTokens::AdjustArea(TAreaToken &token, bool active) {
    const int maxRow = ActiveMaxRowIndex(), maxCol = ActiveMaxColIndex();
    const bool relative = token.IsRelativeForm();
    // Reads a corner as a position; used again below after a deletion has rewritten the token.
    auto rowPos = [&](int v, bool a) {
        return relative && !a ? WrapPosition(v + static_cast<long long>(FormulaRow), maxRow) : v;
    };
    auto colPos = [&](int v, bool a) {
        return relative && !a ? WrapPosition(v + static_cast<long long>(FormulaCol), maxCol) : v;
    };
    int r1 = rowPos(token.Row1, token.Row1Absolute), r2 = rowPos(token.Row2, token.Row2Absolute);
    int c1 = colPos(token.Col1, token.Col1Absolute), c2 = colPos(token.Col2, token.Col2Absolute);
    if (active) {
        // Both corners must lie within the block's columns. An area that is only partly covered
        // does not shift along the rows.
        const bool colsCovered = HasCol0(Block, c1) && HasCol0(Block, c2);
        if (colsCovered && RowCount < 0) {
            // A deletion is applied to the area as a whole rather than corner by corner, so both
            // positions have to be read again from the token.
            token.DeleteRows(FormulaRow, RowCount, Block);
            r1 = rowPos(token.Row1, token.Row1Absolute);
            r2 = rowPos(token.Row2, token.Row2Absolute);
        } else if (RowCount > 0) {
            const bool formulaDown = FormulaRow >= Block.Top - 1 && HasCol0(Block, FormulaCol);
            // An area that reaches the last row keeps it: whole columns stay whole.
            const bool moves1 = r1 >= Block.Top - 1 && colsCovered;
            const bool moves2 = r2 >= Block.Top - 1 && r2 != maxRow && colsCovered;
            int s1 = token.Row1, s2 = token.Row2;
            r1 = ShiftCoordinate(token, s1, r1, Block.Top - 1, BlockRows(), FormulaRow, relative && !token.Row1Absolute,
                                 moves1, formulaDown, maxRow, true);
            r2 = ShiftCoordinate(token, s2, r2, Block.Top - 1, BlockRows(), FormulaRow, relative && !token.Row2Absolute,
                                 moves2, formulaDown, maxRow, true);
            token.Row1 = s1;
            token.Row2 = s2;
        }
        // Uses r1 and r2 as the row step left them, so a change along both axes works on the rows
        // first.
        const bool rowsCovered = HasRow0(Block, r1) && HasRow0(Block, r2);
        if (rowsCovered && ColCount < 0) {
            token.DeleteCols(FormulaCol, ColCount, Block);
            c1 = colPos(token.Col1, token.Col1Absolute);
            c2 = colPos(token.Col2, token.Col2Absolute);
        } else if (ColCount > 0) {
            const bool formulaRight = FormulaCol >= Block.Left - 1 && HasRow0(Block, FormulaRow);
            const bool moves1 = c1 >= Block.Left - 1 && rowsCovered;
            // The same rule as for the last row: an area that reaches the last column keeps that
            // edge.
            const bool moves2 = c2 >= Block.Left - 1 && c2 != maxCol && rowsCovered;
            int s1 = token.Col1, s2 = token.Col2;
            c1 = ShiftCoordinate(token, s1, c1, Block.Left - 1, BlockCols(), FormulaCol,
                                 relative && !token.Col1Absolute, moves1, formulaRight, maxCol, true);
            c2 = ShiftCoordinate(token, s2, c2, Block.Left - 1, BlockCols(), FormulaCol,
                                 relative && !token.Col2Absolute, moves2, formulaRight, maxCol, true);
            token.Col1 = static_cast<std::int16_t>(s1);
            token.Col2 = static_cast<std::int16_t>(s2);
        }
    }
    // Each corner is tested on its own, so one absolute corner can follow the copy while the other
    // stays.
    const bool inBlock1 = AbsoluteRefsFollowBlock && HasRow0(Block, r1) && HasCol0(Block, c1);
    const bool inBlock2 = AbsoluteRefsFollowBlock && HasRow0(Block, r2) && HasCol0(Block, c2);
    int row1 = token.Row1, row2 = token.Row2, col1 = token.Col1, col2 = token.Col2;
    ApplyCopyOffset(token, row1, inBlock1, token.Row1Absolute, maxRow, RowOffset);
    ApplyCopyOffset(token, col1, inBlock1, token.Col1Absolute, maxCol, ColOffset);
    ApplyCopyOffset(token, row2, inBlock2, token.Row2Absolute, maxRow, RowOffset);
    ApplyCopyOffset(token, col2, inBlock2, token.Col2Absolute, maxCol, ColOffset);
    token.Row1 = row1;
    token.Row2 = row2;
    token.Col1 = static_cast<std::int16_t>(col1);
    token.Col2 = static_cast<std::int16_t>(col2);
    if (Bounds) {
        Bounds->AddRow(token.Row1);
        Bounds->AddRow(token.Row2);
        Bounds->AddCol(token.Col1);
        Bounds->AddCol(token.Col2);
    }
}

void TInsertTokens::AdjustName(TNameToken &token) {
    IAdjustNameList *source = SheetInfo.SourceGlobals ? SheetInfo.SourceGlobals->Names() : nullptr;
    if (!source || !SheetInfo.SourceGlobals->References())
        return;
    // NameIndex is 1-based and the list 0-based. An index outside the source list leaves the token
    // unchanged.
    const int index = token.NameIndex - 1;
    if (index < 0 || index >= source->Count())
        return;
    const std::u16string text = source->NameText(index);
    const int scope = source->NameSheet(index);
    IAdjustNameList *dest = DestNames();
    // Searches from the end, so the last match wins if a sheet holds several names of this text.
    auto findLocal = [&](int sheet) {
        for (int i = dest->Count() - 1; i >= 0; --i)
            if (dest->NameSheet(i) == sheet && StrEqualsByMode(dest->NameText(i), text, 5))
                return i;
        return -1;
    };
    if (SameWorkbook()) {
        // Within one workbook only a sheet copy changes names, and names local to a sheet other
        // than the copied one keep their index.
        if (!SheetCopyMode || (scope >= 0 && scope != SheetInfo.SourceFormulaSheet))
            return;
        // A workbook-wide name is also replaced when the new sheet has a local name of that text;
        // otherwise the token keeps the old name.
        const int found = findLocal(SheetInfo.InsSheet);
        if (found >= 0)
            token.NameIndex = found + 1;
        return;
    }
    // A name already local to the destination sheet is reused and its formula is not compared with
    // the source's.
    int found = findLocal(SheetInfo.DestFormulaSheet);
    if (found < 0) {
        int destScope = SheetInfo.DestFormulaSheet;
        // Workbook-wide macro functions and names without a formula stay workbook-wide; other
        // names become local to the formula's new sheet.
        if (scope < 0 && (source->IsMacroFunction(index) || source->HasEmptyFormula(index)))
            destScope = -1;
        // The placeholder comes first, so that a name whose formula uses itself finds its own entry.
        if (dest->AddIfMissing(text, destScope, found))
            dest->ReplaceWithCopy(found, *source, index, destScope, RowOffset, ColOffset, SheetInfo);
    }
    token.NameIndex = found + 1;
}

void TInsertTokens::AdjustNameX(TNameXToken &token) {
    IExternSheetReferences *source = SheetInfo.SourceGlobals ? SheetInfo.SourceGlobals->References() : nullptr;
    if (!source)
        return;
    // An entry of this workbook makes the token an ordinary name with a sheet, so a temporary name
    // token goes through AdjustName and the entry through Adjust3dSheet. The flag is dropped
    // because a name has no coordinates to shift.
    if (source->IsLocalBook(token.ExternSheet)) {
        TNameToken name(tkName, token.NameIndex);
        AdjustName(name);
        token.NameIndex = name.NameIndex;
        bool pointsAtInsSheet = false;
        Adjust3dSheet(token, pointsAtInsSheet);
        return;
    }
    if (SameWorkbook())
        return;
    int nameIndex = token.NameIndex;
    token.ExternSheet =
        SheetInfo.DestGlobals->References()->TranslateExternName(token.ExternSheet, nameIndex, SheetInfo);
    token.NameIndex = nameIndex;
}

void TInsertTokens::AdjustStructRef(TStructRefToken &token) {
    if (!SheetInfo.DestSheet)
        return;
    if (!SheetCopyMode && SheetInfo.DestSheet == SheetInfo.SourceSheet) {
        // On the same sheet the copied table is looked for where the block lands: block rows 3 to
        // 5 with RowOffset 10 search rows 13 to 15. Without a positive offset the name stays.
        if (SheetInfo.InsSheet == SheetInfo.DestFormulaSheet && (RowOffset > 0 || ColOffset > 0))
            token.TableName = SheetInfo.DestSheet->NameOfCopyInRange(
                token.TableName, TXlsCellRange::Create(Block.Top + RowOffset, Block.Left + ColOffset,
                                                       Block.Bottom + RowOffset, Block.Right + ColOffset));
        return;
    }
    token.TableName = SheetInfo.DestSheet->NameOfCopy(token.TableName);
}

void TInsertTokens::AdjustAnchor(int &row, int &col) {
    // OutBounds answers false for a first sheet of -2, so the formula isn't skipped on account of
    // its bounds.
    if (Bounds)
        Bounds->FirstSheet = -2;
    // The anchor lies on the formula's own sheet: changes to other sheets don't reach it, and a
    // sheet copy keeps it at the same cell.
    if (SheetInfo.SourceFormulaSheet != SheetInfo.InsSheet || SheetCopyMode)
        return;
    // An anchor inside deleted rows raises error 71, as there is no #REF! form for it here.
    if (row >= Block.Top - 1 && HasCol0(Block, col))
        ShiftAnchorCoordinate(row, Block.Top - 1, BlockRows(), true, ActiveMaxRowIndex());
    // The copy offset has no deleted block, hence -1 and false; only the sheet's limits are
    // checked.
    ShiftAnchorCoordinate(row, -1, RowOffset, false, ActiveMaxRowIndex());
    if (col >= Block.Left - 1 && HasRow0(Block, row))
        ShiftAnchorCoordinate(col, Block.Left - 1, BlockCols(), true, ActiveMaxColIndex());
    ShiftAnchorCoordinate(col, -1, ColOffset, false, ActiveMaxColIndex());
}

} // namespace sheet
