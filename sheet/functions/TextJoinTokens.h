// TEXTJOIN and CONCAT, which join their arguments (areas cell by cell) with delimiters taken in
// turn, and FORMULATEXT.
#pragma once

#include <string>
#include <vector>

#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/functions/FunctionTokenBase.h"

namespace sheet {

// Made for one join: the delimiters in turn, and whether empty pieces are left out.
class TTextJoinAggregate : public TBaseAggregate {
public:
    TTextJoinAggregate(std::vector<std::u16string> delimiters, bool ignoreEmpty);
    int DelimiterIndex = -1;
    std::vector<std::u16string> Delimiters;
    bool IgnoreEmpty;
    bool SkipEmptyCells; // IgnoreEmpty, or every delimiter is empty

    // The next delimiter in turn; the empty text when there are none.
    std::u16string NextDelimiter();
    void AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag, TCalcState *calcState,
                  int col2, int row2, int col1, int row1, int sheet2) override;
    void AggPair(const TFormulaValue &rightValue, const TFormulaValue &leftValue, TFormulaValue &result,
                 bool date1904) override;
    void ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) override;
};

class TTextJoinAndConcatToken : public TPlainFunctionToken {
public:
    TTextJoinAndConcatToken(int id, const TFunctionTokenSource &source, int argCount, bool isConcat)
        : TPlainFunctionToken(id, source, argCount), IsConcat(isConcat) {}
    const bool IsConcat;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;

protected:
    TBaseFunctionToken *CloneFunction() const override {
        return new TTextJoinAndConcatToken(Id, {nullptr, FunctionData}, ArgCount, IsConcat);
    }

private:
    TFormulaValue JoinArguments(TParsedTokenList &list, TWorkbookInfo *info, std::uint8_t calcFlag,
                                TCalcState *calcState, const std::vector<int> &ends,
                                const std::vector<std::u16string> &delimiters, bool ignoreEmpty);
};

class TFormulaTextToken : public TPlainFunctionToken {
    KV_FUNCTION_TOKEN(TFormulaTextToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
};

void RegisterTextJoinTokens();

} // namespace sheet
