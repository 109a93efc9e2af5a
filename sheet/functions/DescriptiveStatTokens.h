// Descriptive and paired statistics: GEOMEAN, HARMEAN, AVEDEV, DEVSQ, RANK (RANK.EQ, RANK.AVG),
// SUMXMY2, SUMX2MY2, SUMX2PY2, MMULT, INTERCEPT, PEARSON, RSQ, STEYX, SLOPE, FISHER and FISHERINV.
#pragma once

#include "sheet/functions/MathTokens.h"
#include "sheet/functions/StatTokens.h"

namespace sheet {

// For classes that add nothing but their own EvalValue. The closing semicolon is part of the
// macro, so uses are written without one.
#define KV_STAT_PLAIN_TOKEN(Class, Base)                                                                               \
    class Class : public Base {                                                                                        \
        KV_FUNCTION_TOKEN(Class, Base)                                                                                 \
        void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,      \
                       TCalcState *calcState, TBaseAggregate *aggregate) override;                                     \
    };

// The second macro argument picks the base class: AVEDEV and DEVSQ derive from TStatToken, the
// others in this group from TPlainFunctionToken.
KV_STAT_PLAIN_TOKEN(TGeoMeanToken, TPlainFunctionToken)
KV_STAT_PLAIN_TOKEN(THarMeanToken, TPlainFunctionToken)
KV_STAT_PLAIN_TOKEN(TAveDevToken, TStatToken)
KV_STAT_PLAIN_TOKEN(TDevSqToken, TStatToken)
KV_STAT_PLAIN_TOKEN(TMMultToken, TPlainFunctionToken)

class TRankToken : public TPlainFunctionToken {
public:
    // Written out instead of using the macro because the tie rule depends on which function id the
    // token was made for. Without FunctionData the flag stays false and ties get the plain rank.
    TRankToken(int id, const TFunctionTokenSource &source, int argCount) : TPlainFunctionToken(id, source, argCount) {
        AverageTies = FunctionData && FunctionData->FunctionId == 547;
    }
    // RANK.AVG: ties share the mean of their ranks.
    bool AverageTies = false;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;

protected:
    // The copy shares the FunctionData pointer, from which its constructor derives AverageTies
    // anew. The flag is then copied as well, since it is public and may have been set after
    // construction. The new object is handed over as a raw pointer, and nothing here keeps hold of
    // it.
    TBaseFunctionToken *CloneFunction() const override {
        auto *copy = new TRankToken(Id, {nullptr, FunctionData}, ArgCount);
        copy->AverageTies = AverageTies;
        return copy;
    }
};

// The sums over the positions where both arguments hold numbers: the last argument y is
// transformed first, then combined with x.
class TPairSumToken : public TPlainFunctionToken {
public:
    using TPlainFunctionToken::TPlainFunctionToken;
    // Fixed frame for the subclasses: for each pair TransformLast runs first and its result goes
    // into CombinePair.
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    // Sees y alone, without the x it is paired with; anything that needs both belongs in
    // CombinePair.
    virtual double TransformLast(double y) = 0;
    // v is the transformed y, not y itself. A subclass that squares in TransformLast must not
    // square again here.
    virtual double CombinePair(double x, double v) = 0;
};

#define KV_PAIR_SUM_TOKEN(Class)                                                                                       \
    class Class : public TPairSumToken {                                                                               \
        KV_FUNCTION_TOKEN(Class, TPairSumToken)                                                                        \
        double TransformLast(double y) override;                                                                       \
        double CombinePair(double x, double v) override;                                                               \
    };

// For a pair x = 5, y = 3 the three classes add 4, 16 and 34 in this order.
KV_PAIR_SUM_TOKEN(TSumXmY2Token)
KV_PAIR_SUM_TOKEN(TSumX2mY2Token)
KV_PAIR_SUM_TOKEN(TSumX2pY2Token)

// Regression statistics of known_y's (first argument) on known_x's.
class TBaseXYStatToken : public TPlainFunctionToken {
public:
    using TPlainFunctionToken::TPlainFunctionToken;
    // Does the collecting and the checks common to the group, so a subclass holds just its closing
    // formula.
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;

protected:
    // Sxx, Syy and Sxy are used by the formulas as sums of products of deviations from the means,
    // not of raw values. N is a double so that N - 2 and the means are computed in floating point.
    struct TMoments {
        double MeanX = 0, MeanY = 0, Sxy = 0, Sxx = 0, Syy = 0, N = 0;
    };
    // Called with at least one pair and with an Sxy that is not infinite. Zero Sxx or Syy is not
    // filtered beforehand; each formula has to decide what a constant x or y means for it.
    virtual TFormulaValue FromMoments(const TMoments &m) = 0;
};

// FromMoments stays protected, because it is meant to be reached through EvalValue, which prepares
// the moments.
#define KV_XY_STAT_TOKEN(Class)                                                                                        \
    class Class : public TBaseXYStatToken {                                                                            \
        KV_FUNCTION_TOKEN(Class, TBaseXYStatToken)                                                                     \
                                                                                                                       \
    protected:                                                                                                         \
        TFormulaValue FromMoments(const TMoments &m) override;                                                         \
    };

KV_XY_STAT_TOKEN(TInterceptToken)
KV_XY_STAT_TOKEN(TPearsonToken)
KV_XY_STAT_TOKEN(TRsqToken)
KV_XY_STAT_TOKEN(TSteyxToken)
KV_XY_STAT_TOKEN(TSlopeToken)

KV_ONE_NUMBER_TOKEN(TFisherToken)
KV_ONE_NUMBER_TOKEN(TFisherInvToken)

void RegisterDescriptiveStatTokens();

} // namespace sheet
