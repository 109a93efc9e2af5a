// The relative forms of the 3-D references, as shared formulas, conditional formats and data
// validations of binary files store them: a non-absolute coordinate is an offset from the cell
// the formula is computed for.
#pragma once

#include "sheet/formula/tokens/RefTokens.h"

namespace sheet {

class TRef3dNToken : public TRef3dToken {
public:
    TRef3dNToken(int id, int externSheet, int rowOffset, int colOffset, bool rowAbsolute, bool colAbsolute);
    bool IsRelativeForm() const override { return true; }
    int ResolveRow(int row, bool rowAbsolute, int rowOffset, int baseRow) const override;
    int ResolveCol(int col, bool colAbsolute, int colOffset, int baseCol) const override;
    TBaseRefToken *ToAbsoluteForm(int baseRow, int baseCol, int fileFormat) const override;
    void ShiftRelative(int rowDelta, int colDelta, int fileFormat) override;
    TBaseParsedToken *CopyToken() const override;
};

class TArea3dNToken : public TArea3dToken {
public:
    TArea3dNToken(int id, int externSheet, int row1, int row2, int col1, int col2, bool row1Absolute, bool col1Absolute,
                  bool row2Absolute, bool col2Absolute);
    bool IsRelativeForm() const override { return true; }
    int ResolveRow(int row, bool rowAbsolute, int rowOffset, int baseRow) const override;
    int ResolveCol(int col, bool colAbsolute, int colOffset, int baseCol) const override;
    TBaseRefToken *ToAbsoluteForm(int baseRow, int baseCol, int fileFormat) const override;
    void ShiftRelative(int rowDelta, int colDelta, int fileFormat) override;
    TBaseParsedToken *CopyToken() const override;
};

} // namespace sheet
