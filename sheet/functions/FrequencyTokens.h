// FREQUENCY, PERCENTRANK (and PERCENTRANK.INC) and BAHTTEXT.
#pragma once

#include <cstdint>
#include <string>

#include "sheet/functions/NumberArgTokens.h"

namespace sheet {

// One bin of FREQUENCY: its position among the bins in reading order and its value.
struct TDoubleInt {
    std::int32_t Position = 0;
    double Value = 0;
    static TDoubleInt Create(std::int32_t position, double value) { return {position, value}; }
    void Clear() { *this = {}; }
};

// Orders by value; values equal within the shared double tolerance compare equal.
int CompareDoubleIntValues(const TDoubleInt &a, const TDoubleInt &b);

class TFrequencyToken : public TPlainFunctionToken {
    KV_FUNCTION_TOKEN(TFrequencyToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
};

class TPercentRankToken : public TPlainFunctionToken {
    KV_FUNCTION_TOKEN(TPercentRankToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
};

class TBahtTextToken : public TOneDoubleArgToken {
    KV_FUNCTION_TOKEN(TBahtTextToken, TOneDoubleArgToken)
    void CalcFromNumber(bool date1904, TFormulaValue &result, double value) override;
};

// The amount in Thai words; false when the formatted number is not digits around a point.
bool BahtText(double x, std::u16string &text);

void RegisterFrequencyTokens();

} // namespace sheet
