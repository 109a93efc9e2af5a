// Small mathematical and financial analysis functions: ISODD, ISEVEN, DELTA, GESTEP, DOLLARDE,
// DOLLARFR, EFFECT, NOMINAL, FACTDOUBLE, GCD, LCM, MROUND, MULTINOMIAL, QUOTIENT, RANDBETWEEN,
// SERIESSUM, SQRTPI and WEEKNUM.
#pragma once

#include "sheet/functions/AnalysisFramework.h"

namespace sheet {

KV_ANALYSIS_FUNCTION(TIsOddImpl, u"ISODD")
KV_ANALYSIS_FUNCTION(TIsEvenImpl, u"ISEVEN")
KV_ANALYSIS_FUNCTION(TDeltaImpl, u"DELTA")
KV_ANALYSIS_FUNCTION(TGeStepImpl, u"GESTEP")
KV_ANALYSIS_FUNCTION(TDollarDeImpl, u"DOLLARDE")
KV_ANALYSIS_FUNCTION(TDollarFrImpl, u"DOLLARFR")
KV_ANALYSIS_FUNCTION(TEffectImpl, u"EFFECT")
KV_ANALYSIS_FUNCTION(TNominalImpl, u"NOMINAL")
KV_ANALYSIS_FUNCTION(TFactDoubleImpl, u"FACTDOUBLE")
KV_ANALYSIS_FUNCTION(TMRoundImpl, u"MROUND")
KV_ANALYSIS_FUNCTION(TMultinomialImpl, u"MULTINOMIAL")
KV_ANALYSIS_FUNCTION(TQuotientImpl, u"QUOTIENT")
KV_ANALYSIS_FUNCTION(TRandBetweenImpl, u"RANDBETWEEN")
KV_ANALYSIS_FUNCTION(TSeriesSumImpl, u"SERIESSUM")
KV_ANALYSIS_FUNCTION(TSqrtPiImpl, u"SQRTPI")
KV_ANALYSIS_FUNCTION(TWeekNumImpl, u"WEEKNUM")

// GCD and LCM of every number of the parameters.
class TGcdLcmAgg {
public:
    virtual ~TGcdLcmAgg() = default;
    bool AddNumber(int &error, double x);
    TFormulaValue GetResult() const;

protected:
    virtual double Combine(double a, double b) const = 0;

private:
    double FValue = 0;
    bool FHasValue = false;
    bool FError = false;
};

class TGcdAgg : public TGcdLcmAgg {
protected:
    double Combine(double a, double b) const override;
};

class TLcmAgg : public TGcdLcmAgg {
protected:
    double Combine(double a, double b) const override;
};

class TBaseGCDLCM : public TUserDefinedFunction {
public:
    using TUserDefinedFunction::TUserDefinedFunction;
    TFormulaValue Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &parameters) override;
    virtual std::unique_ptr<TGcdLcmAgg> NewAccumulator() const = 0;
};

class TGcdImpl : public TBaseGCDLCM {
public:
    TGcdImpl() : TBaseGCDLCM(u"GCD") {}
    std::unique_ptr<TGcdLcmAgg> NewAccumulator() const override { return std::make_unique<TGcdAgg>(); }
};

class TLcmImpl : public TBaseGCDLCM {
public:
    TLcmImpl() : TBaseGCDLCM(u"LCM") {}
    std::unique_ptr<TGcdLcmAgg> NewAccumulator() const override { return std::make_unique<TLcmAgg>(); }
};

// Whole numbers of at most 53 bits, 0 when both are 0.
double GcdOfIntegers(double a, double b);

} // namespace sheet
