// COUNTIFS, SUMIFS, AVERAGEIFS, MINIFS and MAXIFS: criteria pairs tested together over ranges of one
// shape, the cells of matching positions folded into one accumulator per result element.
#pragma once

#include <vector>

#include "sheet/functions/RangeIfTokens.h"

namespace sheet {

// One range argument as the result positions see it: a plain reference is one entry for every
// position, an array of references one entry per position (an error element an error entry).
struct TAddressOrError {
    TAddress First, Last; // ordered corners on one sheet
    int Error = 255;      // none
    int Rows() const { return Last.Row - First.Row + 1; }
    int Cols() const { return Last.Col - First.Col + 1; }
};

struct TAddressOrErrorMatrix {
    int Rows = 1, Cols = 1;
    std::vector<TAddressOrError> Entries; // row-major
    // A one-row or one-column matrix repeats along that dimension; outside it is #N/A.
    TAddressOrError At(int i, int j) const;
};

struct TCriteriaAndAddress {
    TAddressOrErrorMatrix Range;
    int CriteriaRows = 1, CriteriaCols = 1;
    std::vector<TValueCriteriaRef> Criteria; // row-major
    // The criterion of a result position; null where the position lies outside the criteria array.
    const IValueCriteria *CriterionAt(int i, int j) const;
};

using TCriteriaAndAddressList = std::vector<TCriteriaAndAddress>;

class TRangeIfsToken : public TBaseRangeIfToken {
public:
    TRangeIfsToken(int id, const TFunctionTokenSource &source, int argCount, int valueRangeCount)
        : TBaseRangeIfToken(id, source, argCount), ValueRangeCount(valueRangeCount) {}
    // Leading value ranges before the pairs: 0 (the first pair's range is the value range) or 1.
    const int ValueRangeCount;

    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    virtual void AddUnvisitedCells(TRangeIfAccumulator &, int, const TCriteriaAndAddressList &, int, std::int64_t,
                                   std::int64_t) {}

private:
    TFormulaValue ComputeOne(TWorkbookInfo *info, const TAddressOrErrorMatrix &valueRange,
                             const TCriteriaAndAddressList &pairs, std::uint8_t calcFlag, TCalcState *calcState,
                             int resultCol, int resultRow);
};

#define KV_RANGE_IFS_TOKEN(Class, ValueRanges)                                                                         \
public:                                                                                                                \
    Class(int id, const TFunctionTokenSource &source, int argCount)                                                    \
        : TRangeIfsToken(id, source, argCount, ValueRanges) {}                                                         \
                                                                                                                       \
protected:                                                                                                             \
    TBaseFunctionToken *CloneFunction() const override {                                                               \
        return new Class(Id, {nullptr, FunctionData}, ArgCount);                                                       \
    }                                                                                                                  \
                                                                                                                       \
public:

class TCountIfsToken : public TRangeIfsToken {
    KV_RANGE_IFS_TOKEN(TCountIfsToken, 0)
    void AccumulateMatch(bool isNumber, TRangeIfAccumulator &acc, double value) override;
    TFormulaValue MakeResult(const TRangeIfAccumulator &acc) override;
    void AddUnvisitedCells(TRangeIfAccumulator &acc, int resultRow, const TCriteriaAndAddressList &pairs,
                           int resultCol, std::int64_t positions, std::int64_t visited) override;
};

class TSumIfsToken : public TRangeIfsToken {
    KV_RANGE_IFS_TOKEN(TSumIfsToken, 1)
    void AccumulateMatch(bool isNumber, TRangeIfAccumulator &acc, double value) override;
    TFormulaValue MakeResult(const TRangeIfAccumulator &acc) override;
};

class TAverageIfsToken : public TRangeIfsToken {
    KV_RANGE_IFS_TOKEN(TAverageIfsToken, 1)
    void AccumulateMatch(bool isNumber, TRangeIfAccumulator &acc, double value) override;
    TFormulaValue MakeResult(const TRangeIfAccumulator &acc) override;
};

class TMinIfsToken : public TRangeIfsToken {
    KV_RANGE_IFS_TOKEN(TMinIfsToken, 1)
    void AccumulateMatch(bool isNumber, TRangeIfAccumulator &acc, double value) override;
    TFormulaValue MakeResult(const TRangeIfAccumulator &acc) override;
};

class TMaxIfsToken : public TRangeIfsToken {
    KV_RANGE_IFS_TOKEN(TMaxIfsToken, 1)
    void AccumulateMatch(bool isNumber, TRangeIfAccumulator &acc, double value) override;
    TFormulaValue MakeResult(const TRangeIfAccumulator &acc) override;
};

#undef KV_RANGE_IFS_TOKEN

void RegisterRangeIfsTokens();

} // namespace sheet
