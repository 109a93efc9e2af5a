// The analysis functions over coupon schedules and day counts: COUPDAYBS, COUPDAYS, COUPDAYSNC,
// COUPNCD, COUPNUM, COUPPCD, DURATION, MDURATION, YEARFRAC, EDATE and EOMONTH.
#pragma once

#include "sheet/functions/AnalysisFramework.h"

namespace sheet {

// (settlement, maturity, frequency [, basis]); the parameters after the fourth are ignored.
class TBaseBondsImpl : public TUserDefinedFunction {
public:
    using TUserDefinedFunction::TUserDefinedFunction;
    TFormulaValue Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &parameters) override;
    // Dates are date-times, maturity after settlement; frequency is 1, 2 or 4.
    virtual TFormulaValue ComputeBond(int basis, double settlement, double maturity, int frequency) = 0;
};

#define KV_BOND_FUNCTION(Class, Name)                                                                                  \
    class Class : public TBaseBondsImpl {                                                                              \
    public:                                                                                                            \
        Class() : TBaseBondsImpl(Name) {}                                                                              \
        TFormulaValue ComputeBond(int basis, double settlement, double maturity, int frequency) override;              \
    };

KV_BOND_FUNCTION(TCoupDaysBSImpl, u"COUPDAYBS")
KV_BOND_FUNCTION(TCoupDaysImpl, u"COUPDAYS")
KV_BOND_FUNCTION(TCoupDaysNCImpl, u"COUPDAYSNC")
KV_BOND_FUNCTION(TCoupNCDImpl, u"COUPNCD")
KV_BOND_FUNCTION(TCoupNumImpl, u"COUPNUM")
KV_BOND_FUNCTION(TCoupPCDImpl, u"COUPPCD")

// DURATION and MDURATION(settlement, maturity, coupon, yield, frequency [, basis]).
class TDurationImpl : public TUserDefinedFunction {
public:
    explicit TDurationImpl(bool modified)
        : TUserDefinedFunction(modified ? u"MDURATION" : u"DURATION"), IsModified(modified) {}
    TFormulaValue Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &parameters) override;
    const bool IsModified;
};

KV_ANALYSIS_FUNCTION(TYearFracImpl, u"YEARFRAC")
KV_ANALYSIS_FUNCTION(TEDateImpl, u"EDATE")
KV_ANALYSIS_FUNCTION(TEOMonthImpl, u"EOMONTH")

} // namespace sheet
