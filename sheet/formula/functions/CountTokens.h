// COUNT, COUNTA and COUNTBLANK: the counting aggregates (areas through the workbook with the
// aggregate cache, and array elements) and their range-argument tokens. SUBTOTAL and AGGREGATE
// reuse the aggregates.
#pragma once

#include "sheet/formula/functions/RangeToken.h"

namespace sheet {

// Provides aggregates that add no changing state of their own, so one shared instance of each can
// serve many formulas, and the range tokens that select them. TCountAAggregate inherits AggPair
// from TCountAggregate and replaces only the counting of areas and arrays. The tokens differ in
// the aggregate their EvalValue passes on and in one flag given to the base constructor.
class TCountAggregate : public TBaseAggregate {
public:
    void AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag, TCalcState *calcState,
                  int col2, int row2, int col1, int row1, int sheet2) override;
    void AggPair(const TFormulaValue &rightValue, const TFormulaValue &leftValue, TFormulaValue &result,
                 bool date1904) override;
    void ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) override;
};

class TCountAAggregate : public TCountAggregate {
public:
    explicit TCountAAggregate(bool countBlanks) : CountBlanks(countBlanks) {}
    // Fixed at construction because the instances are shared; it selects the test as well as the
    // cache slot, and a change between evaluations would mix the two counts.
    const bool CountBlanks;
    void AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag, TCalcState *calcState,
                  int col2, int row2, int col1, int row1, int sheet2) override;
    void ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) override;
};

extern TCountAggregate *const CountAggregate;
extern TCountAAggregate *const CountAAggregate;
extern TCountAAggregate *const CountBlankAggregate;

class TCountToken : public TRangeParsedToken {
public:
    // MakeFunctionToken calls this with id, source and argCount in that order, so a token class
    // must keep the signature even though the base constructor orders them differently.
    TCountToken(int id, const TFunctionTokenSource &source, int argCount)
        : TRangeParsedToken(argCount, false, false, 0, source, id) {}
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;

protected:
    // The copy shares the function entry but gets a null cache, so it does not register itself as
    // a workbook's shared token.
    TBaseFunctionToken *CloneFunction() const override {
        return new TCountToken(Id, {nullptr, FunctionData}, ArgCount);
    }
};

class TCountAToken : public TRangeParsedToken {
public:
    TCountAToken(int id, const TFunctionTokenSource &source, int argCount)
        : TRangeParsedToken(argCount, false, true, 0, source, id) {}
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;

protected:
    // Must create this same class; a copy of another token class would evaluate with that class's
    // aggregate.
    TBaseFunctionToken *CloneFunction() const override {
        return new TCountAToken(Id, {nullptr, FunctionData}, ArgCount);
    }
};

class TCountBlankToken : public TRangeParsedToken {
public:
    TCountBlankToken(int id, const TFunctionTokenSource &source, int argCount)
        : TRangeParsedToken(argCount, false, true, 0, source, id) {}
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;

protected:
    TBaseFunctionToken *CloneFunction() const override {
        return new TCountBlankToken(Id, {nullptr, FunctionData}, ArgCount);
    }
};

} // namespace sheet
