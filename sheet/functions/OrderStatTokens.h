// Order statistics (MEDIAN, MODE, SMALL, LARGE, PERCENTILE, QUARTILE and their .INC/.EXC forms),
// SUBTOTAL, and the trigonometric and hyperbolic functions with PI. The order statistics gather
// the numbers of all their arguments once and work on them sorted, so a union of areas is one
// set of numbers and no buffer is sized by k.
#pragma once

#include <vector>

#include "sheet/formula/functions/RangeToken.h"
#include "sheet/functions/NumberArgTokens.h"

namespace sheet {

// The numbers of argCount arguments, sorted ascending; false with the error (or #NUM! when there
// is none) in result. With typed, the last single value met that is neither a range nor an array
// (a number, text or boolean written as the argument) goes there as well.
bool GatherSortedNumbers(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, int argCount,
                         std::uint8_t calcFlag, std::vector<double> &numbers, TFormulaValue &result,
                         TSingleFormulaValue *typed = nullptr);
TFormulaValue MedianOfSorted(const std::vector<double> &sorted);
TFormulaValue ModeOfSorted(const std::vector<double> &sorted);
TFormulaValue PercentileOfSorted(bool quartile, bool exclusive, const std::vector<double> &sorted, double k);

void EvaluateMedian(int argCount, TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                    std::uint8_t calcFlag, TCalcState *calcState);
void EvaluateMode(int argCount, TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                  std::uint8_t calcFlag, TCalcState *calcState);
void EvaluateSmallLarge(bool large, TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                        std::uint8_t calcFlag, TCalcState *calcState);
void EvaluatePercentile(bool quartile, bool exclusive, TParsedTokenList &list, TFormulaValue &result,
                        std::uint8_t calcFlag, TCalcState *calcState, TWorkbookInfo *info);

class TMedianToken : public TPlainFunctionToken {
    KV_FUNCTION_TOKEN(TMedianToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *) override {
        EvaluateMedian(ArgCount, list, info, result, calcFlag, calcState);
    }
};

class TModeToken : public TPlainFunctionToken {
    KV_FUNCTION_TOKEN(TModeToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *) override {
        EvaluateMode(ArgCount, list, info, result, calcFlag, calcState);
    }
};

template <bool Large> class TSmallLargeTokenOf : public TPlainFunctionToken {
public:
    TSmallLargeTokenOf(int id, const TFunctionTokenSource &source, int argCount)
        : TPlainFunctionToken(id, source, argCount) {}
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *) override {
        EvaluateSmallLarge(Large, list, info, result, calcFlag, calcState);
    }

protected:
    TBaseFunctionToken *CloneFunction() const override {
        return new TSmallLargeTokenOf(Id, {nullptr, FunctionData}, ArgCount);
    }
};
using TSmallToken = TSmallLargeTokenOf<false>;
using TLargeToken = TSmallLargeTokenOf<true>;

template <bool Quartile, bool Exclusive> class TPercentileTokenOf : public TPlainFunctionToken {
public:
    TPercentileTokenOf(int id, const TFunctionTokenSource &source, int argCount)
        : TPlainFunctionToken(id, source, argCount) {}
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *) override {
        EvaluatePercentile(Quartile, Exclusive, list, result, calcFlag, calcState, info);
    }

protected:
    TBaseFunctionToken *CloneFunction() const override {
        return new TPercentileTokenOf(Id, {nullptr, FunctionData}, ArgCount);
    }
};

class TSubTotalToken : public TRangeParsedToken {
public:
    TSubTotalToken(int id, const TFunctionTokenSource &source, int argCount)
        : TRangeParsedToken(argCount, false, false, 1, source, id) {}
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void AccumulateNumber(double &accumulator, bool firstValue, TBaseAggregate *aggregate, double number) override;
    void EvaluateFunctionNumber(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, TCalcState *state,
                                int functionNumber, std::uint8_t calcFlag);

protected:
    TBaseFunctionToken *CloneFunction() const override {
        return new TSubTotalToken(Id, {nullptr, FunctionData}, ArgCount);
    }
};

// One-number trigonometric and hyperbolic functions, computed in extended precision.
class TTrigToken : public TOneDoubleArgToken {
public:
    using TFunction = long double (*)(long double x, bool &domainError);
    TTrigToken(int id, const TFunctionTokenSource &source, int argCount, TFunction function)
        : TOneDoubleArgToken(id, source, argCount), Function(function) {}
    const TFunction Function;
    void CalcFromNumber(bool date1904, TFormulaValue &result, double value) override;

protected:
    TBaseFunctionToken *CloneFunction() const override {
        return new TTrigToken(Id, {nullptr, FunctionData}, ArgCount, Function);
    }
};

class TPiToken : public TPlainFunctionToken {
    KV_FUNCTION_TOKEN(TPiToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &, TWorkbookInfo *, TFormulaValue &result, std::uint8_t, TCalcState *,
                   TBaseAggregate *) override;
};

class TAtan2Token : public TNDoubleArgToken {
    KV_FUNCTION_TOKEN(TAtan2Token, TNDoubleArgToken)
    void CalcFromNumbers(const std::vector<double> &values, bool date1904, TFormulaValue &result) override;
};

void RegisterOrderStatTokens();

} // namespace sheet
