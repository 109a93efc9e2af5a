// SUMIF, COUNTIF and AVERAGEIF: a criterion tested over the stored cells of one area, the cells the sheet does
// not store accounted for without being read.
#pragma once

#include "sheet/functions/Criteria.h"
#include "sheet/functions/FunctionTokenBase.h"

namespace sheet {

// Running totals and the token classes that fill them, arranged so that one shared evaluation
// serves three functions. TRangeIfToken finds the matching cells and hands each to
// AccumulateMatch, then reports the cells it did not read to AddUnvisitedCells and asks MakeResult
// for the value. The totals start at zero for each criterion and area. Their meaning is up to the
// function: MINIFS and MAXIFS keep the best number so far in Sum and use Count only to tell that
// there is one.
struct TRangeIfAccumulator {
    double Sum = 0;
    std::int64_t Count = 0;
};

// AVERAGEIF and AVERAGEIFS: the numbers of the matching cells, #DIV/0! without any.
void AddAverageMatch(bool isNumber, TRangeIfAccumulator &acc, double value);
TFormulaValue AverageOfMatches(const TRangeIfAccumulator &acc);

class TBaseRangeIfToken : public TPlainFunctionToken {
public:
    using TPlainFunctionToken::TPlainFunctionToken;
    // value may be nonzero with isNumber false, as for a boolean, so overrides that use it must
    // test isNumber.
    virtual void AccumulateMatch(bool isNumber, TRangeIfAccumulator &acc, double value) = 0;
    virtual TFormulaValue MakeResult(const TRangeIfAccumulator &acc) = 0;
};

class TRangeIfToken : public TBaseRangeIfToken {
public:
    using TBaseRangeIfToken::TBaseRangeIfToken;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    // Called once, after the walk over an area.
    virtual void AddUnvisitedCells(TRangeIfAccumulator &acc, const IValueCriteria &criterion, std::int64_t totalCells,
                                   std::int64_t visitedCells) = 0;

    TFormulaValue AggregateRange(TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                                 const std::vector<TAddress> &range, const TFormulaValue &criteria,
                                 const std::vector<TAddress> *sum);
    // criteria must be a single value that is already prepared; AggregateRange sees to both.
    TFormulaValue AggregateArea(TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag, TAddress first,
                                TAddress last, const TFormulaValue &criteria, const TAddress &sumCorner);
};

class TSumIfToken : public TRangeIfToken {
    KV_FUNCTION_TOKEN(TSumIfToken, TRangeIfToken)
    void AccumulateMatch(bool isNumber, TRangeIfAccumulator &acc, double value) override;
    TFormulaValue MakeResult(const TRangeIfAccumulator &acc) override;
    // Nothing to add: sum cells beside empty criteria cells that match were already read by the
    // walk.
    void AddUnvisitedCells(TRangeIfAccumulator &, const IValueCriteria &, std::int64_t, std::int64_t) override {}
};

// AggregateArea tests for exactly this class before it takes the sorted count, so a derived class
// gets the ordinary walk.
class TCountIfToken : public TRangeIfToken {
    KV_FUNCTION_TOKEN(TCountIfToken, TRangeIfToken)
    void AccumulateMatch(bool isNumber, TRangeIfAccumulator &acc, double value) override;
    TFormulaValue MakeResult(const TRangeIfAccumulator &acc) override;
    void AddUnvisitedCells(TRangeIfAccumulator &acc, const IValueCriteria &criterion, std::int64_t totalCells,
                           std::int64_t visitedCells) override;
};

class TAverageIfToken : public TRangeIfToken {
    KV_FUNCTION_TOKEN(TAverageIfToken, TRangeIfToken)
    void AccumulateMatch(bool isNumber, TRangeIfAccumulator &acc, double value) override {
        AddAverageMatch(isNumber, acc, value);
    }
    TFormulaValue MakeResult(const TRangeIfAccumulator &acc) override { return AverageOfMatches(acc); }
    // Empty cells hold no number and so change neither the sum nor the count.
    void AddUnvisitedCells(TRangeIfAccumulator &, const IValueCriteria &, std::int64_t, std::int64_t) override {}
};

void RegisterRangeIfTokens();

} // namespace sheet
