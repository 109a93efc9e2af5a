// The walkers that rewrite a formula's references in place when the record layer inserts or
// deletes rows and columns, copies or moves a block, copies a sheet or takes formulas to another
// workbook: references keep pointing at the same cells, follow the copy, or turn into #REF!.
#pragma once

#include "sheet/formula/adjust/AdjustContext.h"
#include "sheet/formula/tokens/ParsedToken.h"

namespace sheet {

class TAreaToken;
class TBaseRefToken;
class TNameToken;
class TNameXToken;
class TRefToken;
class TStructRefToken;

// value brought into 0..max by whole turns of max + 1.
int WrapPosition(long long value, int max);

class TInsertOrMovetokens {
public:
    virtual ~TInsertOrMovetokens() = default;
    // Visits every token from the first to the last.
    void Execute(TParsedTokenList &list, bool active);

protected:
    virtual void Adjust3dSheet(TBaseParsedToken &token, bool &pointsAtInsSheet) = 0;
    virtual void AdjustName(TNameToken &token) = 0;
    virtual void AdjustNameX(TNameXToken &token) = 0;
    virtual void AdjustStructRef(TStructRefToken &token) = 0;
    virtual void AdjustRef(TRefToken &token, bool active) = 0;
    virtual void AdjustArea(TAreaToken &token, bool active) = 0;
    virtual void AdjustMemArea(TParsedTokenList &list);
    virtual void AdjustTable(int &row, int &col) = 0;
    virtual void AdjustArrayFormula(int &row, int &col) = 0;
    // The newer functions are called through names that must exist where the formula goes.
    virtual IAdjustNameList *DestNames() = 0;

    // One row or column coordinate moved; the new absolute position.
    static int ShiftCoordinate(TBaseRefToken &token, int &stored, int position, int blockStart, int count,
                               int formulaPos, bool relative, bool refMoves, bool formulaMoves, int max,
                               bool checkDelete);
    // The sheets of an external-sheet entry into the bounds, when they are collected.
    static void AddSheetBounds(IExternSheetReferences &references, int externIndex, TFormulaBounds *bounds);
    // Adapter error 71 where a data table or an array formula would lose its anchor.
    static void ShiftAnchorCoordinate(int &value, int blockStart, int count, bool checkDelete, int max);
};

class TInsertTokens : public TInsertOrMovetokens {
public:
    // block is 1-based; rowCount and colCount are copies of the block inserted (negative: deleted).
    TInsertTokens(const TXlsCellRange &block, int formulaRow, int formulaCol, int rowCount, int colCount, int rowOffset,
                  int colOffset, const TTokenSheetInfo &sheetInfo, bool sheetCopyMode, bool keepAbsoluteRefs,
                  TFormulaBounds *bounds);

protected:
    void Adjust3dSheet(TBaseParsedToken &token, bool &pointsAtInsSheet) override;
    void AdjustName(TNameToken &token) override;
    void AdjustNameX(TNameXToken &token) override;
    void AdjustStructRef(TStructRefToken &token) override;
    void AdjustRef(TRefToken &token, bool active) override;
    void AdjustArea(TAreaToken &token, bool active) override;
    void AdjustTable(int &row, int &col) override { AdjustAnchor(row, col); }
    void AdjustArrayFormula(int &row, int &col) override { AdjustAnchor(row, col); }
    IAdjustNameList *DestNames() override;

private:
    TXlsCellRange Block;
    int FormulaRow, FormulaCol, RowCount, ColCount, ColOffset, RowOffset;
    const TTokenSheetInfo &SheetInfo;
    bool SheetCopyMode, KeepAbsoluteRefs;
    TFormulaBounds *Bounds;
    bool AbsoluteRefsFollowBlock;

    bool SameWorkbook() const;
    void ApplyCopyOffset(TBaseRefToken &token, int &stored, bool inBlock, bool absolute, int max, int offset);
    void AdjustAnchor(int &row, int &col);
    int BlockRows() const;
    int BlockCols() const;
};

class TMoveTokens : public TInsertOrMovetokens {
public:
    // block is 1-based, newRow and newCol the 1-based top-left cell it moves to.
    TMoveTokens(const TXlsCellRange &block, int formulaRow, int formulaCol, int newRow, int newCol,
                const TTokenSheetInfo &sheetInfo, TFormulaBounds *bounds);

protected:
    void Adjust3dSheet(TBaseParsedToken &token, bool &pointsAtInsSheet) override;
    void AdjustName(TNameToken &) override {}
    void AdjustNameX(TNameXToken &) override {}
    void AdjustStructRef(TStructRefToken &) override {}
    void AdjustRef(TRefToken &token, bool active) override;
    void AdjustArea(TAreaToken &token, bool active) override;
    void AdjustTable(int &row, int &col) override { AdjustAnchor(row, col); }
    void AdjustArrayFormula(int &row, int &col) override { AdjustAnchor(row, col); }
    IAdjustNameList *DestNames() override { return nullptr; }

private:
    TXlsCellRange Block;
    int FormulaRow, FormulaCol, NewRow, NewCol;
    const TTokenSheetInfo &SheetInfo;
    TFormulaBounds *Bounds;

    void AdjustAnchor(int &row, int &col);
};

} // namespace sheet
