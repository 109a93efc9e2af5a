// The newer logical functions: the error catchers IFERROR and IFNA, XOR, and the lazy choosers IFS
// and SWITCH, which compute only the arguments they need.
#pragma once

#include <vector>

#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/functions/FunctionTokenBase.h"

namespace sheet {

// IFERROR and IFNA: the value, with its errors (or only its #N/A) replaced element by element.
class TBaseErrorCatchToken : public TPlainFunctionToken {
public:
    using TPlainFunctionToken::TPlainFunctionToken;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    virtual bool Catches(int errorCode) const = 0;
};

class TIfErrorToken : public TBaseErrorCatchToken {
    KV_FUNCTION_TOKEN(TIfErrorToken, TBaseErrorCatchToken)
    bool Catches(int) const override { return true; }
};

class TIfNAToken : public TBaseErrorCatchToken {
    KV_FUNCTION_TOKEN(TIfNAToken, TBaseErrorCatchToken)
    bool Catches(int errorCode) const override;
};

// XOR's fold of references, unions and arrays into one logical value (#VALUE! when nothing in them
// is logical).
class TXorAggregate : public TBaseAggregate {
public:
    void AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag, TCalcState *calcState,
                  int col2, int row2, int col1, int row1, int sheet2) override;
    void AggPair(const TFormulaValue &rightValue, const TFormulaValue &leftValue, TFormulaValue &result,
                 bool date1904) override;
    void ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) override;
};

class TXORToken : public TPlainFunctionToken {
    KV_FUNCTION_TOKEN(TXORToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
};

// IFS and SWITCH: a scalar test computes only the chosen value (as a reference when asked, or with
// the caller's aggregate); an array test fills an array of the test's shape element by element.
class TLazyChoiceToken : public TPlainFunctionToken {
public:
    using TPlainFunctionToken::TPlainFunctionToken;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState) override;

protected:
    // Argument k (0-based, formula order) computed as a value, with the aggregate or as a reference.
    struct TArgs {
        TParsedTokenList &List;
        TWorkbookInfo *Info;
        std::uint8_t CalcFlag;
        TCalcState *CalcState;
        std::vector<int> Ends;
        int Count;
        TFormulaValue Value(int k);
        TFormulaValue Chosen(int k, TBaseAggregate *aggregate, bool asRef);
    };
    virtual void Choose(TArgs &args, TFormulaValue &result, TBaseAggregate *aggregate, bool asRef) = 0;

private:
    void Compute(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState, TBaseAggregate *aggregate, bool asRef);
};

class TIfsToken : public TLazyChoiceToken {
    KV_FUNCTION_TOKEN(TIfsToken, TLazyChoiceToken)
protected:
    void Choose(TArgs &args, TFormulaValue &result, TBaseAggregate *aggregate, bool asRef) override;
};

class TSwitchToken : public TLazyChoiceToken {
    KV_FUNCTION_TOKEN(TSwitchToken, TLazyChoiceToken)
protected:
    void Choose(TArgs &args, TFormulaValue &result, TBaseAggregate *aggregate, bool asRef) override;
};

void RegisterLogicalTokens();

} // namespace sheet
