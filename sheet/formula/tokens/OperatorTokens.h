// The operators of a formula as shared, stateless tokens (one instance per class), and the token
// that stands where the engine meets something it cannot evaluate.
#pragma once

#include "sheet/formula/tokens/ParsedToken.h"

namespace sheet {

class TStaticToken : public TBaseParsedToken {
public:
    using TBaseParsedToken::TBaseParsedToken;
    TBaseParsedToken *CopyForList() override { return this; }
    TBaseParsedToken *CopyWithCache(TFunctionCache *) override { return this; }
    bool IsShared() const override { return true; }
    TBaseParsedToken *CopyToken() const override { return const_cast<TStaticToken *>(this); }
};

class TBaseArithOpToken : public TStaticToken {
public:
    using TStaticToken::TStaticToken;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    virtual void ApplyOperator(TFormulaValue &result, double right, double left) const = 0;
};

class TEqualityToken : public TStaticToken {
public:
    TEqualityToken() : TStaticToken(2) {}
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    virtual bool OrderMatches(int order) const = 0;
};

class TUnsupportedToken : public TBaseParsedToken {
public:
    TUnsupportedToken(int argCount, int id) : TBaseParsedToken(argCount), Id(id) {}
    int Id;
    int GetId() const override { return Id; }
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    TBaseParsedToken *CopyToken() const override { return new TUnsupportedToken(ArgCount, Id); }
    TBaseParsedToken *WithId(int newId, TFunctionCache *) override {
        Id = newId;
        return this;
    }
    bool SameToken(const TBaseParsedToken *other) const override;
};

// The shared operator token for an operator code (3..14, 18..20); null for any other code.
TBaseParsedToken *SharedOperatorToken(int code);
// The shared token, or a new TUnsupportedToken (argument count 2, the code as id) the caller owns.
TBaseParsedToken *OperatorToken(int code);

// Element-wise arithmetic of two arrays (the right one first), broadcasting dimensions of 1.
void ArrayArithmetic(const TBaseArithOpToken &op, const TFormulaValueArray2 &right, const TFormulaValueArray2 &left,
                     TFormulaValue &result, bool date1904);

} // namespace sheet
