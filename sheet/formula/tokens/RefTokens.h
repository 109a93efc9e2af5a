// Tokens that are not functions and not constants: the ones that only decorate the sub-expression
// before them (attributes, memory markers, parentheses, the shared-formula marker) and the cell
// references in their plain, relative (N) and 3-D forms, with the rules they share: the id carries
// the class, absolute flags, resolution against the calculation cell, wrapping and #REF! forms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/values/CellAddress.h"

namespace sheet {

class TExcelFile;

class TIgnoreInCalcToken : public TBaseParsedToken {
public:
    using TBaseParsedToken::TBaseParsedToken;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState) override;
    bool SkipArgs(TParsedTokenList &list) override;
};

class TAttrToken : public TIgnoreInCalcToken {
public:
    TAttrToken() : TIgnoreInCalcToken(0) {}
    int GetId() const override { return tkAttr; }
};

class TAttrGotoToken : public TAttrToken {
public:
    explicit TAttrGotoToken(int target) : JumpTarget(target) {}
    int JumpTarget;
    TBaseParsedToken *CopyToken() const override { return new TAttrGotoToken(JumpTarget); }
    bool SameToken(const TBaseParsedToken *other) const override;
};

class TAttrOptIfToken : public TAttrGotoToken {
public:
    using TAttrGotoToken::TAttrGotoToken;
    TBaseParsedToken *CopyToken() const override { return new TAttrOptIfToken(JumpTarget); }
};

class TAttrOptChooseToken : public TAttrToken {
public:
    TAttrOptChooseToken(std::shared_ptr<std::vector<int>> targets) : ChooseTargets(std::move(targets)) {}
    std::shared_ptr<std::vector<int>> ChooseTargets; // may be absent
    TBaseParsedToken *CopyToken() const override { return new TAttrOptChooseToken(ChooseTargets); }
    bool SameToken(const TBaseParsedToken *other) const override;
};

class TSimpleMemToken : public TIgnoreInCalcToken {
public:
    TSimpleMemToken(int id, int memEnd) : TIgnoreInCalcToken(0), Id(id), MemEnd(memEnd) {}
    int Id;
    int MemEnd;
    int GetId() const override { return Id; }
    TBaseParsedToken *WithId(int newId, TFunctionCache *) override {
        Id = newId;
        return this;
    }
    TBaseParsedToken *CopyToken() const override { return new TSimpleMemToken(Id, MemEnd); }
    bool SameToken(const TBaseParsedToken *other) const override;
};

// Marker of a cell that uses a shared or array formula whose master cell it names (0-based).
class TExp_Token : public TIgnoreInCalcToken {
public:
    TExp_Token(int masterRow, int masterCol) : TIgnoreInCalcToken(0), MasterRow(masterRow), MasterCol(masterCol) {}
    int MasterRow, MasterCol;
    int GetId() const override { return tkExp; }
    TBaseParsedToken *CopyToken() const override { return new TExp_Token(MasterRow, MasterCol); }
    bool SameToken(const TBaseParsedToken *other) const override;
};

// Lowers jump targets after a token was deleted from the list: targets above limit go down by one.
void AdjustJumpAfterDelete(TBaseParsedToken *token, int limit);

// Coordinate routines; fileFormat 0 the oldest binary grid, 1 the later binary grid, 2 the active limits.
int MaxRowForFormat(int fmt);
int MaxColForFormat(int fmt);
int WrapRow(int row, int fmt);
int WrapRowSigned(int value, bool absolute, int fmt);
int WrapCol(int col, int fmt);
int WrapColSigned(int value, bool absolute, int fmt);
int WrapSigned(int value, int max);
// A coordinate of a relative form: an offset from the base cell unless it is absolute.
int RelativeFormRow(int row, bool absolute, int offset, int baseRow);
int RelativeFormCol(int col, bool absolute, int offset, int baseCol);
// Moves the offset of a relative coordinate; absolute ones stay.
void ShiftRelativeRow(std::int32_t &row, bool absolute, int delta, int fileFormat);
void ShiftRelativeCol(std::int16_t &col, bool absolute, int delta, int fileFormat);
// Sheet 1-based; row and col 0-based.
bool IsCellInWorkbook(TWorkbookInfo *info, int sheet, int row, int col);

class TBaseRefToken : public TBaseParsedToken {
public:
    explicit TBaseRefToken(int id) : TBaseParsedToken(0), Id(id) {}
    int Id;

    int GetId() const override { return Id; }
    TBaseParsedToken *WithId(int newId, TFunctionCache *) override {
        Id = newId;
        return this;
    }
    void SetId(int newId) override { Id = newId; }
    bool SameToken(const TBaseParsedToken *other) const override;

    virtual bool IsRelativeForm() const { return false; }
    virtual int ResolveRow(int row, bool rowAbsolute, int rowOffset, int baseRow) const;
    virtual int ResolveCol(int col, bool colAbsolute, int colOffset, int baseCol) const;
    virtual TBaseRefToken *ToAbsoluteForm(int baseRow, int baseCol, int fileFormat) const;
    virtual void ShiftRelative(int, int, int) {}
    virtual void MakeRefError() = 0;

    bool IsRefError() const;
    int RowAt(int row, bool rowAbsolute, TWorkbookInfo *info) const;
    int ColAt(int col, bool colAbsolute, TWorkbookInfo *info) const;
    // Insert and delete adjustment of one coordinate; the token turns into its #REF! form when the
    // coordinate falls into a deleted block or leaves 0..maxValue.
    void MoveCoord(int &coord, int windowStart, bool isDelete, int maxValue, int delta);
};

class TRefToken : public TBaseRefToken {
public:
    TRefToken(int id, int row, int col, bool rowAbsolute, bool colAbsolute)
        : TBaseRefToken(id), Row(row), Col(static_cast<std::int16_t>(col)), RowAbsolute(rowAbsolute),
          ColAbsolute(colAbsolute) {}
    std::int32_t Row;
    std::int16_t Col;
    bool RowAbsolute, ColAbsolute;

    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState) override;
    TBaseParsedToken *CopyToken() const override { return new TRefToken(Id, Row, Col, RowAbsolute, ColAbsolute); }
    bool SameToken(const TBaseParsedToken *other) const override;
    void MakeRefError() override;
    int RowFrom(int baseRow) const { return ResolveRow(Row, RowAbsolute, 0, baseRow); }
    int ColFrom(int baseCol) const { return ResolveCol(Col, ColAbsolute, 0, baseCol); }

protected:
    // 0-based resolved cell, false for the #REF! form or a cell outside the sheet.
    virtual bool ResolveCell(TWorkbookInfo *info, int &row, int &col) const;
};

// Relative form: relative coordinates hold offsets from the formula's cell.
class TRefNToken : public TRefToken {
public:
    TRefNToken(int id, int rowOffset, int colOffset, bool rowAbsolute, bool colAbsolute, int fileFormat);
    bool IsRelativeForm() const override { return true; }
    int ResolveRow(int row, bool rowAbsolute, int rowOffset, int baseRow) const override;
    int ResolveCol(int col, bool colAbsolute, int colOffset, int baseCol) const override;
    TBaseRefToken *ToAbsoluteForm(int baseRow, int baseCol, int fileFormat) const override;
    void ShiftRelative(int rowDelta, int colDelta, int fileFormat) override;
    TBaseParsedToken *CopyToken() const override;
    void MakeRefError() override;
};

class TAreaToken : public TBaseRefToken {
public:
    TAreaToken(int id, int row1, int row2, int col1, int col2, bool row1Absolute, bool col1Absolute, bool row2Absolute,
               bool col2Absolute)
        : TBaseRefToken(id), Row1(row1), Row2(row2), Col1(static_cast<std::int16_t>(col1)),
          Col2(static_cast<std::int16_t>(col2)), Row1Absolute(row1Absolute), Col1Absolute(col1Absolute),
          Row2Absolute(row2Absolute), Col2Absolute(col2Absolute) {}
    std::int32_t Row1, Row2;
    std::int16_t Col1, Col2;
    bool Row1Absolute, Col1Absolute, Row2Absolute, Col2Absolute;

    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState) override;
    TBaseParsedToken *CopyToken() const override;
    bool SameToken(const TBaseParsedToken *other) const override;
    void MakeRefError() override;
    // Rows (or columns) of a block deleted: count is negative, block 1-based; the area shrinks,
    // moves up, or turns into its #REF! form when all of it was deleted.
    void DeleteRows(int formulaRow, int count, const TXlsCellRange &block);
    void DeleteCols(int formulaCol, int count, const TXlsCellRange &block);
    int ResolvedRow1(int baseRow) const { return ResolveRow(Row1, Row1Absolute, 0, baseRow); }
    int ResolvedRow2(int baseRow) const { return ResolveRow(Row2, Row2Absolute, 0, baseRow); }
    int ResolvedCol1(int baseCol) const { return ResolveCol(Col1, Col1Absolute, 0, baseCol); }
    int ResolvedCol2(int baseCol) const { return ResolveCol(Col2, Col2Absolute, 0, baseCol); }

protected:
    bool ResolveArea(TWorkbookInfo *info, int &row1, int &col1, int &row2, int &col2) const;
};

class TAreaNToken : public TAreaToken {
public:
    TAreaNToken(int id, int row1, int row2, int col1, int col2, bool row1Absolute, bool col1Absolute, bool row2Absolute,
                bool col2Absolute, int fileFormat);
    bool IsRelativeForm() const override { return true; }
    int ResolveRow(int row, bool rowAbsolute, int rowOffset, int baseRow) const override;
    int ResolveCol(int col, bool colAbsolute, int colOffset, int baseCol) const override;
    TBaseRefToken *ToAbsoluteForm(int baseRow, int baseCol, int fileFormat) const override;
    void ShiftRelative(int rowDelta, int colDelta, int fileFormat) override;
    TBaseParsedToken *CopyToken() const override;
    void MakeRefError() override;
};

// External sheet of a 3-D token: the file (empty for this workbook) and the 1-based sheets, -1
// when a sheet does not exist; result 255, or 42 for a file that is not open (recorded as an
// unsupported formula of kind 4).
int ResolveExternSheetIndex(TExcelFile *file, int index, std::u16string &fileName, TExcelFile *&book, int &firstSheet,
                            int &lastSheet);

class TRef3dToken : public TRefToken {
public:
    TRef3dToken(int id, int externSheet, int row, int col, bool rowAbsolute, bool colAbsolute)
        : TRefToken(id, row, col, rowAbsolute, colAbsolute), ExternSheet(externSheet) {}
    int ExternSheet;
    int GetExternSheet() const override { return ExternSheet; }
    void SetExternSheet(int index) override { ExternSheet = index; }
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState) override;
    TBaseParsedToken *CopyToken() const override;
    bool SameToken(const TBaseParsedToken *other) const override;
    void MakeRefError() override;
};

class TArea3dToken : public TAreaToken {
public:
    TArea3dToken(int id, int externSheet, int row1, int row2, int col1, int col2, bool row1Absolute, bool col1Absolute,
                 bool row2Absolute, bool col2Absolute)
        : TAreaToken(id, row1, row2, col1, col2, row1Absolute, col1Absolute, row2Absolute, col2Absolute),
          ExternSheet(externSheet) {}
    int ExternSheet;
    int GetExternSheet() const override { return ExternSheet; }
    void SetExternSheet(int index) override { ExternSheet = index; }
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState) override;
    TBaseParsedToken *CopyToken() const override;
    bool SameToken(const TBaseParsedToken *other) const override;
    void MakeRefError() override;
};

} // namespace sheet
