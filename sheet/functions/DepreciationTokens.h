// Depreciation: DB (fixed-declining balance), SLN (straight line), SYD (sum of years' digits) and
// DDB (double-declining balance). Arguments are lifted over arrays element by element.
#pragma once

#include "sheet/functions/NumberArgTokens.h"

namespace sheet {

// The cost, salvage, life and period arguments in formula order; with checks, a period <= 0, a
// negative life or a negative salvage gives #NUM!.
class TDeprBaseToken : public TNDoubleArgToken {
public:
    using TNDoubleArgToken::TNDoubleArgToken;

protected:
    struct TDeprArguments {
        double Cost = 0, Salvage = 0, Life = 0, Period = 0;
    };
    bool ReadDeprArguments(const std::vector<double> &values, bool check, TDeprArguments &args,
                           TFormulaValue &result) const;
};

class TDBToken : public TDeprBaseToken {
    KV_FUNCTION_TOKEN(TDBToken, TDeprBaseToken)
    void CalcFromNumbers(const std::vector<double> &values, bool date1904, TFormulaValue &result) override;
};

class TSlnToken : public TDeprBaseToken {
    KV_FUNCTION_TOKEN(TSlnToken, TDeprBaseToken)
    void CalcFromNumbers(const std::vector<double> &values, bool date1904, TFormulaValue &result) override;
};

class TSydToken : public TDeprBaseToken {
    KV_FUNCTION_TOKEN(TSydToken, TDeprBaseToken)
    void CalcFromNumbers(const std::vector<double> &values, bool date1904, TFormulaValue &result) override;
};

class TDDBToken : public TDeprBaseToken {
    KV_FUNCTION_TOKEN(TDDBToken, TDeprBaseToken)
    void SetDefaultArgs(std::vector<double> &values) override;
    void CalcFromNumbers(const std::vector<double> &values, bool date1904, TFormulaValue &result) override;
};

double DbDepreciation(double cost, double salvage, double life, int period, int month);
double SlnDepreciation(double cost, double salvage, double life);
double SydDepreciation(double cost, double salvage, double life, double period);
double DdbDepreciation(double cost, double salvage, double life, double period, double factor);

void RegisterDepreciationTokens();

} // namespace sheet
