// The number-argument bases of the numeric functions: one number (TOneDoubleArgToken) or several
// (TNDoubleArgToken, values[0] holding the last argument), both lifting array arguments element
// by element.
#pragma once

#include "sheet/functions/FunctionTokenBase.h"

namespace sheet {

class TOneDoubleArgToken : public TPlainFunctionToken {
public:
    using TPlainFunctionToken::TPlainFunctionToken;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    virtual void CalcFromNumber(bool date1904, TFormulaValue &result, double value) = 0;
};

class TNDoubleArgToken : public TPlainFunctionToken {
public:
    using TPlainFunctionToken::TPlainFunctionToken;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    virtual void SetDefaultArgs(std::vector<double> &) {}
    virtual void CalcFromNumbers(const std::vector<double> &values, bool date1904, TFormulaValue &result) = 0;
};

} // namespace sheet
