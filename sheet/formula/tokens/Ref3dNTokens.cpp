// Relative 3-D references.
#include "sheet/formula/tokens/Ref3dNTokens.h"

namespace sheet {

// Holds 3-D references whose row and column are offsets from a base cell unless flagged absolute.
// The constructors pass the offsets through the signed wrap, ResolveRow and ResolveCol hand a
// stored value and the base to the RelativeForm helpers, and ShiftRelative works on the stored
// values in place. ToAbsoluteForm instead builds a plain 3-D token and leaves this one untouched.
// The area class does the same for two corners, each coordinate with its own flag.
TRef3dNToken::TRef3dNToken(int id, int externSheet, int rowOffset, int colOffset, bool rowAbsolute, bool colAbsolute)
    : TRef3dToken(id, externSheet, WrapRowSigned(rowOffset, rowAbsolute, 2), WrapColSigned(colOffset, colAbsolute, 2),
                  rowAbsolute, colAbsolute) {}

int TRef3dNToken::ResolveRow(int row, bool rowAbsolute, int rowOffset, int baseRow) const {
    return RelativeFormRow(row, rowAbsolute, rowOffset, baseRow);
}

int TRef3dNToken::ResolveCol(int col, bool colAbsolute, int colOffset, int baseCol) const {
    return RelativeFormCol(col, colAbsolute, colOffset, baseCol);
}

TBaseRefToken *TRef3dNToken::ToAbsoluteForm(int baseRow, int baseCol, int fileFormat) const {
    // A relative Row of 3 with a baseRow of 10 gives WrapRow(13); an absolute Row is taken as
    // stored. The flags go along, so the result still tells which parts were relative.
    int row = RowAbsolute ? Row : WrapRow(Row + baseRow, fileFormat);
    int col = ColAbsolute ? Col : WrapCol(Col + baseCol, fileFormat);
    return new TRef3dToken(Id, ExternSheet, row, col, RowAbsolute, ColAbsolute);
}

void TRef3dNToken::ShiftRelative(int rowDelta, int colDelta, int fileFormat) {
    ShiftRelativeRow(Row, RowAbsolute, rowDelta, fileFormat);
    ShiftRelativeCol(Col, ColAbsolute, colDelta, fileFormat);
}

TBaseParsedToken *TRef3dNToken::CopyToken() const {
    // The constructor would run its arguments through the signed wrap with format 2, so it gets
    // zeros and the stored values are then copied unchanged.
    auto *copy = new TRef3dNToken(Id, ExternSheet, 0, 0, RowAbsolute, ColAbsolute);
    copy->Row = Row;
    copy->Col = Col;
    return copy;
}

TArea3dNToken::TArea3dNToken(int id, int externSheet, int row1, int row2, int col1, int col2, bool row1Absolute,
                             bool col1Absolute, bool row2Absolute, bool col2Absolute)
    : TArea3dToken(id, externSheet, WrapRowSigned(row1, row1Absolute, 2), WrapRowSigned(row2, row2Absolute, 2),
                   WrapColSigned(col1, col1Absolute, 2), WrapColSigned(col2, col2Absolute, 2), row1Absolute,
                   col1Absolute, row2Absolute, col2Absolute) {}

int TArea3dNToken::ResolveRow(int row, bool rowAbsolute, int rowOffset, int baseRow) const {
    return RelativeFormRow(row, rowAbsolute, rowOffset, baseRow);
}

int TArea3dNToken::ResolveCol(int col, bool colAbsolute, int colOffset, int baseCol) const {
    return RelativeFormCol(col, colAbsolute, colOffset, baseCol);
}

TBaseRefToken *TArea3dNToken::ToAbsoluteForm(int baseRow, int baseCol, int fileFormat) const {
    auto row = [&](int v, bool a) { return a ? v : WrapRow(v + baseRow, fileFormat); };
    auto col = [&](int v, bool a) { return a ? v : WrapCol(v + baseCol, fileFormat); };
    // The constructor takes both rows, then both columns, but its flags run corner by corner: row
    // 1, column 1, row 2, column 2.
    return new TArea3dToken(Id, ExternSheet, row(Row1, Row1Absolute), row(Row2, Row2Absolute), col(Col1, Col1Absolute),
                            col(Col2, Col2Absolute), Row1Absolute, Col1Absolute, Row2Absolute, Col2Absolute);
}

void TArea3dNToken::ShiftRelative(int rowDelta, int colDelta, int fileFormat) {
    ShiftRelativeRow(Row1, Row1Absolute, rowDelta, fileFormat);
    ShiftRelativeRow(Row2, Row2Absolute, rowDelta, fileFormat);
    ShiftRelativeCol(Col1, Col1Absolute, colDelta, fileFormat);
    ShiftRelativeCol(Col2, Col2Absolute, colDelta, fileFormat);
}

TBaseParsedToken *TArea3dNToken::CopyToken() const {
    // Zeros again keep the four stored values out of the constructor's wrap.
    auto *copy = new TArea3dNToken(Id, ExternSheet, 0, 0, 0, 0, Row1Absolute, Col1Absolute, Row2Absolute, Col2Absolute);
    copy->Row1 = Row1;
    copy->Row2 = Row2;
    copy->Col1 = Col1;
    copy->Col2 = Col2;
    return copy;
}

} // namespace sheet
