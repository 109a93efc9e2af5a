// Time value of money: PV, FV, NPER, PMT, RATE, IPMT, PPMT, NPV, MIRR, IRR, CUMIPMT and CUMPRINC.
// The scalar ones are lifted over arrays element by element; the iterations run a fixed number of
// rounds and end in an error value when they do not converge.
#pragma once

#include <vector>

#include "sheet/functions/NumberArgTokens.h"

namespace sheet {

// The cores, shared with the dated cash flows and the cumulative payments. Each gives a number or
// an error value.
TFormulaValue PvFormula(double rate, double nper, double pmt, double fv, bool typeAtStart);
TFormulaValue FvFormula(double rate, double nper, double pmt, double pv, bool typeAtStart);
TFormulaValue PmtFormula(double rate, double nper, double pv, double fv, bool typeAtStart);
TFormulaValue NperFormula(double rate, double pmt, double pv, double fv, bool typeAtStart);
void IpmtFormula(bool typeAtStart, TFormulaValue &result, double fv, double pv, double nper, double per,
                 double rate);
void PpmtFormula(bool typeAtStart, TFormulaValue &result, double fv, double pv, double nper, double per, double rate);
// The net present value SolveIrr zeroes: dates (days) of the same length as values, or empty.
double IrrNpv(const std::vector<double> &dates, const std::vector<double> &values, double rate);
void SolveIrr(const std::vector<double> &dates, const std::vector<double> &values, TFormulaValue &result,
              double guess);

// The numbers of one cash-flow argument before the list position, in sheet order (areas row by
// row); false with the error in result. indirect tells whether it was a reference or an array.
bool CollectCashFlows(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                      std::vector<double> &numbers, bool &indirect, TFormulaValue &result);

// Reads the arguments of PV, FV, PMT, NPER, IPMT and PPMT in formula order.
class TPVBaseToken : public TNDoubleArgToken {
public:
    using TNDoubleArgToken::TNDoubleArgToken;

protected:
    struct TTvmArguments {
        double Rate = 0, Second = 0, Third = 0, Optional = 0, Period = 0;
        bool TypeAtStart = false;
    };
    bool ReadTvmArguments(const std::vector<double> &values, bool perPeriod, TTvmArguments &args,
                          TFormulaValue &result) const;
};

#define KV_TVM_TOKEN(Class)                                                                                            \
    class Class : public TPVBaseToken {                                                                                \
        KV_FUNCTION_TOKEN(Class, TPVBaseToken)                                                                         \
        void CalcFromNumbers(const std::vector<double> &values, bool date1904, TFormulaValue &result) override;        \
    };

KV_TVM_TOKEN(TPVToken)
KV_TVM_TOKEN(TFVToken)
KV_TVM_TOKEN(TNPerToken)
KV_TVM_TOKEN(TPMTToken)
KV_TVM_TOKEN(TIPMTToken)
KV_TVM_TOKEN(TPPMTToken)

class TRateToken : public TPVBaseToken {
    KV_FUNCTION_TOKEN(TRateToken, TPVBaseToken)
    void SetDefaultArgs(std::vector<double> &values) override;
    void CalcFromNumbers(const std::vector<double> &values, bool date1904, TFormulaValue &result) override;
};

// The cash-flow functions read lists of numbers, not lifted scalars.
class TNPVToken : public TPlainFunctionToken {
    KV_FUNCTION_TOKEN(TNPVToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
};

class TMIRRToken : public TPlainFunctionToken {
    KV_FUNCTION_TOKEN(TMIRRToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
};

class TIRRToken : public TPlainFunctionToken {
public:
    TIRRToken(int id, const TFunctionTokenSource &source, int argCount) : TPlainFunctionToken(id, source, argCount) {}
    // The array arguments in front of the optional guess.
    int ValueArgCount = 1;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;

protected:
    TBaseFunctionToken *CloneFunction() const override {
        auto *copy = new TIRRToken(Id, {nullptr, FunctionData}, ArgCount);
        copy->ValueArgCount = ValueArgCount;
        return copy;
    }
};

// CUMIPMT and CUMPRINC(rate, nper, pv, start_period, end_period, type).
class TCumBaseToken : public TNDoubleArgToken {
public:
    using TNDoubleArgToken::TNDoubleArgToken;
    void CalcFromNumbers(const std::vector<double> &values, bool date1904, TFormulaValue &result) override;

protected:
    virtual void PeriodValue(bool typeAtStart, TFormulaValue &result, double pv, double nper, double per,
                             double rate) = 0;
};

class TCumIPMTToken : public TCumBaseToken {
    KV_FUNCTION_TOKEN(TCumIPMTToken, TCumBaseToken)

protected:
    void PeriodValue(bool typeAtStart, TFormulaValue &result, double pv, double nper, double per,
                     double rate) override;
};

class TCumPrincToken : public TCumBaseToken {
    KV_FUNCTION_TOKEN(TCumPrincToken, TCumBaseToken)

protected:
    void PeriodValue(bool typeAtStart, TFormulaValue &result, double pv, double nper, double per,
                     double rate) override;
};

void RegisterTimeValueTokens();

} // namespace sheet
