// Variance and standard deviation: every argument is evaluated once and its counted values kept,
// so the mean and the squared deviations come from the same values (a RAND() among the arguments
// stays one number) and nested calls are not evaluated twice.
#pragma once

#include <vector>

#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/functions/AggregateTokens.h"
#include "sheet/functions/FunctionTokenBase.h"

namespace sheet {

// Walks ranges like the average aggregates and keeps each counted number; one per evaluation.
// Pairs and arrays combine as the average's do; ranges are walked without the average cache.
class TValueCollectAggregate : public TAverageAggregate {
public:
    explicit TValueCollectAggregate(bool aFlag) : TAverageAggregate(aFlag) {}
    std::vector<double> Values;

    void AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag, TCalcState *calcState,
                  int col2, int row2, int col1, int row1, int sheet2) override;
    void AggAverageStep(TAverageValue &value, double x) override;
};

// How a direct (non-range) argument counts.
enum class TStatArgRule { StdDev, Variance };

// Collects the counted values of argCount arguments before the list position; false with the
// error in result when an argument fails.
bool CollectStatValues(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                       int argCount, bool aFlag, TStatArgRule rule, std::vector<double> &values, TFormulaValue &result);
// The same through a collector of the caller's, whose array rule may differ.
bool CollectStatValues(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                       int argCount, TValueCollectAggregate &collector, TStatArgRule rule, std::vector<double> &values,
                       TFormulaValue &result);

// Mean and the sum of squared deviations from it (two passes over the values).
void MeanAndSquaredDeviations(const std::vector<double> &values, double &mean, double &sumSquares);

void StdDevOfArguments(int argCount, bool aFlag, int sampleCorrection, TFormulaValue &result, std::uint8_t calcFlag,
                       TCalcState *calcState, TWorkbookInfo *info, TParsedTokenList &list);
void VarianceOfArguments(int argCount, int fixedArgCount, TFormulaValue &result, std::uint8_t calcFlag,
                         TCalcState *calcState, TWorkbookInfo *info, TParsedTokenList &list, int sampleCorrection,
                         bool aFlag);

class TStatToken : public TPlainFunctionToken {
public:
    using TPlainFunctionToken::TPlainFunctionToken;
};

template <int Correction, bool AFlag> class TStDevTokenOf : public TStatToken {
public:
    TStDevTokenOf(int id, const TFunctionTokenSource &source, int argCount) : TStatToken(id, source, argCount) {}
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *) override {
        StdDevOfArguments(ArgCount, AFlag, Correction, result, calcFlag, calcState, info, list);
    }

protected:
    TBaseFunctionToken *CloneFunction() const override {
        return new TStDevTokenOf(Id, {nullptr, FunctionData}, ArgCount);
    }
};

template <int Correction, bool AFlag> class TVarTokenOf : public TStatToken {
public:
    TVarTokenOf(int id, const TFunctionTokenSource &source, int argCount) : TStatToken(id, source, argCount) {}
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *) override {
        VarianceOfArguments(ArgCount, 0, result, calcFlag, calcState, info, list, Correction, AFlag);
    }

protected:
    TBaseFunctionToken *CloneFunction() const override {
        return new TVarTokenOf(Id, {nullptr, FunctionData}, ArgCount);
    }
};

using TStDevToken = TStDevTokenOf<1, false>;
using TStDevPToken = TStDevTokenOf<0, false>;
using TStDevAToken = TStDevTokenOf<1, true>;
using TStDevPAToken = TStDevTokenOf<0, true>;
using TVarToken = TVarTokenOf<1, false>;
using TVarPToken = TVarTokenOf<0, false>;
using TVarAToken = TVarTokenOf<1, true>;
using TVarPAToken = TVarTokenOf<0, true>;

void RegisterStatTokens();

} // namespace sheet
