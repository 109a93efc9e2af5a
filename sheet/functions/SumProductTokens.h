// SUMPRODUCT and the paired and moment statistics CORREL, COVAR, KURT and SKEW.
#pragma once

#include "sheet/functions/StatTokens.h"

namespace sheet {

class TBaseSumProductToken : public TPlainFunctionToken {
public:
    TBaseSumProductToken(int id, const TFunctionTokenSource &source, int argCount, bool pairInReadingOrder)
        : TPlainFunctionToken(id, source, argCount), PairInReadingOrder(pairInReadingOrder) {}
    const bool PairInReadingOrder;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    virtual double FirstFactor(double x) { return x; }
    virtual double CombineFactor(double x, double factor) { return factor * x; }
};

class TSumProductToken : public TBaseSumProductToken {
public:
    TSumProductToken(int id, const TFunctionTokenSource &source, int argCount)
        : TBaseSumProductToken(id, source, argCount, false) {}

protected:
    TBaseFunctionToken *CloneFunction() const override {
        return new TSumProductToken(Id, {nullptr, FunctionData}, ArgCount);
    }
};

// Two arguments (the last read first) as arrays of one shape or of transposed shapes, else #N/A;
// xs and ys get the pairs of positions, in reading order, where both hold numbers. A non-array
// argument gives nonArrayError unless it is a number and acceptNumber is set. With errorElements
// the first error at a position (the second argument's first) is the result.
bool PairedArrays(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                  bool acceptNumber, int nonArrayError, std::vector<double> &xs, std::vector<double> &ys,
                  TFormulaValue &result, bool errorElements = false);
// Sums of squared deviations and of cross products about the means.
void PairSums(const std::vector<double> &xs, const std::vector<double> &ys, double &sxx, double &syy, double &sxy);

#define KV_MOMENT_TOKEN(Class)                                                                                         \
    class Class : public TStatToken {                                                                                  \
        KV_FUNCTION_TOKEN(Class, TStatToken)                                                                           \
        void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,      \
                       TCalcState *calcState, TBaseAggregate *aggregate) override;                                     \
    };

KV_MOMENT_TOKEN(TCorrelToken)
KV_MOMENT_TOKEN(TCoVarToken)
KV_MOMENT_TOKEN(TKurtToken)
KV_MOMENT_TOKEN(TSkewToken)

void RegisterSumProductTokens();

} // namespace sheet
