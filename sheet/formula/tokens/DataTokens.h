// Operands and pass-through tokens: constants, defined names, the missing argument, parentheses,
// and the reference operators (intersection, union, range).
#pragma once

#include <string>

#include "sheet/formula/tokens/OperatorTokens.h"
#include "sheet/formula/tokens/RefTokens.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

// Defines the operand tokens of a formula and the operators that build references. Constants
// ignore the token list and turn their stored value straight into a result, while a name evaluates
// the token list that the workbook keeps for it. The intersection and range operators share one
// evaluation path and differ only in how they combine two address lists; union has its own path.
// Constants and names are copied as new objects, whereas parentheses, the missing argument and the
// operators are handed out as shared instances.
class TDataToken : public TBaseParsedToken {
public:
    TDataToken() : TBaseParsedToken(0) {}
};

class TIntDataToken : public TDataToken {
public:
    explicit TIntDataToken(int value) : Value(value) {}
    int Value;
    int GetId() const override { return tkInt; }
    void EvalValue(TParsedTokenList &, TWorkbookInfo *, TFormulaValue &result, std::uint8_t, TCalcState *,
                   TBaseAggregate *) override {
        result = TFormulaValue::FromNumber(Value);
    }
    // The copy is a new heap object that the caller has to own; the other constants and the name
    // token work the same way.
    TBaseParsedToken *CopyToken() const override { return new TIntDataToken(Value); }
    bool SameToken(const TBaseParsedToken *other) const override;
};

class TNumDataToken : public TDataToken {
public:
    explicit TNumDataToken(double value) : Value(value) {}
    double Value;
    int GetId() const override { return tkNum; }
    void EvalValue(TParsedTokenList &, TWorkbookInfo *, TFormulaValue &result, std::uint8_t, TCalcState *,
                   TBaseAggregate *) override {
        result = TFormulaValue::FromNumber(Value);
    }
    TBaseParsedToken *CopyToken() const override { return new TNumDataToken(Value); }
    bool SameToken(const TBaseParsedToken *other) const override;
};

class TStrDataToken : public TDataToken {
public:
    // With check set, a text over 255 characters raises core error 167.
    TStrDataToken(std::u16string value, bool check = false, const std::u16string &formula = u"");
    std::u16string Value;
    int GetId() const override { return tkStr; }
    void EvalValue(TParsedTokenList &, TWorkbookInfo *, TFormulaValue &result, std::uint8_t, TCalcState *,
                   TBaseAggregate *) override {
        result = TFormulaValue::FromString(Value);
    }
    // The copy is made without the length check, so a text over 255 characters that was accepted
    // once can be copied without raising the error.
    TBaseParsedToken *CopyToken() const override { return new TStrDataToken(Value); }
    bool SameToken(const TBaseParsedToken *other) const override;
};

class TBoolDataToken : public TDataToken {
public:
    explicit TBoolDataToken(bool value) : Value(value) {}
    bool Value;
    int GetId() const override { return tkBool; }
    void EvalValue(TParsedTokenList &, TWorkbookInfo *, TFormulaValue &result, std::uint8_t, TCalcState *,
                   TBaseAggregate *) override {
        result = TFormulaValue::FromBoolean(Value);
    }
    TBaseParsedToken *CopyToken() const override { return new TBoolDataToken(Value); }
    bool SameToken(const TBaseParsedToken *other) const override;
};

class TErrDataToken : public TDataToken {
public:
    explicit TErrDataToken(int value) : Value(value) {}
    int Value;
    int GetId() const override { return tkErr; }
    void EvalValue(TParsedTokenList &, TWorkbookInfo *, TFormulaValue &result, std::uint8_t, TCalcState *,
                   TBaseAggregate *) override {
        result = TFormulaValue::FromError(Value);
    }
    // An error constant gives its own error where a reference is asked for as well, so both
    // evaluation paths agree.
    void EvalRef(TParsedTokenList &, TWorkbookInfo *, TFormulaValue &result, std::uint8_t, TCalcState *) override {
        result = TFormulaValue::FromError(Value);
    }
    TBaseParsedToken *CopyToken() const override { return new TErrDataToken(Value); }
    bool SameToken(const TBaseParsedToken *other) const override;
};

// A file's formula that could not be read: its text stays for the formula text and the package
// save; it evaluates as #NAME? and reports why it was not read (an unsupported formula of kind 0).
class TUnreadFormulaToken : public TErrDataToken {
public:
    // The base class receives #NAME? as its Value, which is what both evaluation paths return.
    TUnreadFormulaToken(std::u16string text, std::u16string reason)
        : TErrDataToken(ErrName), Text(std::move(text)), Reason(std::move(reason)) {}
    std::u16string Text; // without the leading "="
    // Passed on with each evaluation that has a workbook info; it plays no part in SameToken.
    std::u16string Reason;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState) override;
    // Needed although the base class can copy itself: the inherited version would create a plain
    // error token and lose the text.
    TBaseParsedToken *CopyToken() const override { return new TUnreadFormulaToken(Text, Reason); }
    bool SameToken(const TBaseParsedToken *other) const override;
};

// A defined name; NameIndex is 1-based into the workbook's names.
class TNameToken : public TBaseParsedToken {
public:
    TNameToken(int id, int nameIndex) : TBaseParsedToken(0), TokenId(id), NameIndex(nameIndex) {}
    int TokenId;
    // Set while the name's list is being evaluated, to detect a name that leads back to itself.
    // CopyToken does not carry it over, so a copy made during an evaluation starts free.
    bool InUse = false;
    int NameIndex;

    int GetId() const override { return TokenId; }
    // Changes this token in place and returns it instead of creating another, so everyone who
    // holds the pointer sees the new id.
    TBaseParsedToken *WithId(int newId, TFunctionCache *) override {
        TokenId = newId;
        return this;
    }
    void SetId(int newId) override { TokenId = newId; }
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState) override;
    TBaseParsedToken *CopyToken() const override { return new TNameToken(TokenId, NameIndex); }
    bool SameToken(const TBaseParsedToken *other) const override;

private:
    // Either a finished value (true) or the list to evaluate.
    bool ResolveNameRange(TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &value, TParsedTokenList *&tokens);
    // Shared frame of EvalValue and EvalRef: it resolves the name, guards against re-entry and
    // keeps the list position, and the functor does the actual evaluation. The body is in the .cpp
    // file, so only code there can instantiate it.
    template <class F> void Evaluate(TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &result, F evaluate);
};

class TMissingArgDataToken : public TStaticToken {
public:
    TMissingArgDataToken() : TStaticToken(0) {}
    int GetId() const override { return tkMissArg; }
    void EvalValue(TParsedTokenList &, TWorkbookInfo *, TFormulaValue &result, std::uint8_t, TCalcState *,
                   TBaseAggregate *) override {
        // A missing argument is a kind of its own, distinct from an empty value: in F(1,,2) the
        // fetcher of the second argument then leaves the caller's default in place.
        result = TFormulaValue::MissingArg();
    }
};

// One object serves every list that holds parentheses, so the copy methods return the object
// itself and it must not be deleted through any of those lists.
class TParenToken : public TIgnoreInCalcToken {
public:
    TParenToken() : TIgnoreInCalcToken(0) {}
    int GetId() const override { return tkParen; }
    // The cast only removes the const of this method; the shared instance itself is not a const
    // object.
    TBaseParsedToken *CopyToken() const override { return const_cast<TParenToken *>(this); }
    TBaseParsedToken *CopyForList() override { return this; }
    TBaseParsedToken *CopyWithCache(TFunctionCache *) override { return this; }
    bool IsShared() const override { return true; }
};

// Fixed sequence for operators that turn two references into one: evaluate right, then left, stop
// at the first error, then call CombineRanges. EvalValue runs EvalRef first and folds the
// resulting areas through the aggregate.
class TBaseRefOpToken : public TStaticToken {
public:
    // The 2 matches the two operands that EvalRef takes from the list.
    TBaseRefOpToken() : TStaticToken(2) {}
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState) override;
    // Called only when both operands gave address lists. Both hold first/last pairs, and the right
    // operand comes first. An implementation may set an error or leave the result empty; in a
    // value context empty becomes #REF!.
    virtual void CombineRanges(const std::vector<TAddress> &right, const std::vector<TAddress> &left,
                               TFormulaValue &result) const = 0;
};

// Keeps the cells common to both operands, one area for each overlapping pair, and gives #NULL!
// when there is none.
class TISectToken : public TBaseRefOpToken {
public:
    int GetId() const override { return tkIsect; }
    void CombineRanges(const std::vector<TAddress> &right, const std::vector<TAddress> &left,
                       TFormulaValue &result) const override;
};

// Yields one rectangle that encloses both operands, including cells that belong to neither: A1 and
// C3 give A1:C3, nine cells.
class TRangeToken : public TBaseRefOpToken {
public:
    int GetId() const override { return tkRange; }
    void CombineRanges(const std::vector<TAddress> &right, const std::vector<TAddress> &left,
                       TFormulaValue &result) const override;
};

// Does not use CombineRanges. As a reference it joins the two lists; as a value it never builds a
// list but aggregates each operand and combines the two results.
class TUnionToken : public TStaticToken {
public:
    TUnionToken() : TStaticToken(2) {}
    int GetId() const override { return tkUnion; }
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState) override;
};

// Shared instances.
TParenToken *ParenToken();
TMissingArgDataToken *MissingArgToken();
// The result points to a static object that the caller must not delete, and a null has to be
// handled for other codes.
TBaseParsedToken *ReferenceOperatorToken(int code); // 15, 16, 17; null for others

// A reference value folded through an aggregate: one area, or several combined with AggPair.
void AggregateReferenceValue(TWorkbookInfo *info, TBaseAggregate *aggregate, TCalcState *calcState,
                             TFormulaValue &result, const TFormulaValue &reference, std::uint8_t calcFlag);

} // namespace sheet
