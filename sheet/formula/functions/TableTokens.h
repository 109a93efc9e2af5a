// Tokens of the compact and special formula forms of the binary format: the attribute SUM (a
// one-argument SUM stored as an attribute), and the cell formula of a what-if data table
// ({=TABLE(row input, column input)}), which calculates the table's formula cell with the input
// cells replaced.
#pragma once

#include "sheet/formula/functions/SumToken.h"

namespace sheet {

class TAttrSumToken : public TSumToken {
public:
    TAttrSumToken();
    int GetId() const override { return tkAttr; }
    TBaseParsedToken *WithId(int, TFunctionCache *) override { return this; }
    TBaseParsedToken *CopyWithCache(TFunctionCache *) override { return this; }

protected:
    TBaseFunctionToken *CloneFunction() const override { return const_cast<TAttrSumToken *>(this); }
};

// The one process-wide instance.
TAttrSumToken *AttrSumToken();

class TTableToken : public TBaseParsedToken {
public:
    TTableToken(int row, int col) : TBaseParsedToken(0), Row(row), Col(col) {}
    int Row, Col; // 0-based anchor of the TABLE record
    int GetId() const override { return tkTable; }
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    TBaseParsedToken *CopyToken() const override { return new TTableToken(Row, Col); }
    bool SameToken(const TBaseParsedToken *other) const override;
};

// The same marker where no data table can be calculated: #N/A.
class TTableObjToken : public TBaseParsedToken {
public:
    TTableObjToken(int row, int col) : TBaseParsedToken(0), Row(row), Col(col) {}
    int Row, Col;
    int GetId() const override { return tkTable; }
    void EvalValue(TParsedTokenList &, TWorkbookInfo *, TFormulaValue &result, std::uint8_t, TCalcState *,
                   TBaseAggregate *) override;
    TBaseParsedToken *CopyToken() const override { return new TTableObjToken(Row, Col); }
    bool SameToken(const TBaseParsedToken *other) const override;
};

} // namespace sheet
