// IF and the text functions: the lazy IF, the one-text-argument base and its members, LEFT and
// RIGHT, MID, REPLACE, FIND, SEARCH, CONCATENATE, EXACT, REPT, SUBSTITUTE, and CHAR.
#pragma once

#include "sheet/functions/FunctionTokenBase.h"
#include "sheet/functions/NumberArgTokens.h"

namespace sheet {

// The public overrides have different signatures, since only EvalValue is given an aggregate. The
// private Evaluate takes the parameters of both, plus asRef to tell a reference request from a
// value request, so one routine can serve the two.
class TIFToken : public TPlainFunctionToken {
    KV_FUNCTION_TOKEN(TIFToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState) override;

private:
    void Evaluate(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                  TCalcState *calcState, TBaseAggregate *aggregate, bool asRef);
};

// The argument handling sits in the one EvalValue here, and a derived class supplies only the text
// step. ApplyToText is pure virtual, so this class is abstract and can't be registered itself.
class TOneStringArgToken : public TPlainFunctionToken {
public:
    using TPlainFunctionToken::TPlainFunctionToken;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    // The outcome goes into a TFormulaValue and not a string, so a member may answer with
    // something other than text. The date system is passed to every member, whether it needs it or
    // not.
    virtual void ApplyToText(const std::u16string &text, bool date1904, TFormulaValue &result) = 0;
};

// The macro only declares ApplyToText, so each class made with it needs its own definition in a
// source file or the link fails. The expansion already ends in a semicolon, which is why the uses
// below have none.
#define KV_TEXT_TOKEN(Class)                                                                                           \
    class Class : public TOneStringArgToken {                                                                          \
        KV_FUNCTION_TOKEN(Class, TOneStringArgToken)                                                                   \
        void ApplyToText(const std::u16string &text, bool date1904, TFormulaValue &result) override;                   \
    };

KV_TEXT_TOKEN(TLengthToken)
KV_TEXT_TOKEN(TLowerToken)
KV_TEXT_TOKEN(TUpperToken)
KV_TEXT_TOKEN(TTrimToken)
KV_TEXT_TOKEN(TProperToken)
KV_TEXT_TOKEN(TCleanToken)
KV_TEXT_TOKEN(TAscToken)
KV_TEXT_TOKEN(TCodeToken)

class TLeftRightToken : public TPlainFunctionToken {
public:
    using TPlainFunctionToken::TPlainFunctionToken;
    // EvalValue works from the token list and CalcFromArgs from values already gathered in a
    // vector. A change to how the count or the text is treated has to hold for both ways in.
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void CalcFromArgs(TWorkbookInfo *info, std::vector<TFormulaValue> &argValues, TFormulaValue &result) override;
    // This is the only step in which the two derived classes differ, since neither declares an
    // evaluation method of its own.
    virtual std::u16string CutText(const std::u16string &text, int count) = 0;
};

class TLeftToken : public TLeftRightToken {
    KV_FUNCTION_TOKEN(TLeftToken, TLeftRightToken)
    std::u16string CutText(const std::u16string &text, int count) override;
};

class TRightToken : public TLeftRightToken {
    KV_FUNCTION_TOKEN(TRightToken, TLeftRightToken)
    std::u16string CutText(const std::u16string &text, int count) override;
};

// This fits only classes that override EvalValue and nothing else. One that also overrides
// CalcFromArgs has to be written out, as TReplaceToken and TConcatenateToken are below.
#define KV_PLAIN_TOKEN(Class)                                                                                          \
    class Class : public TPlainFunctionToken {                                                                         \
        KV_FUNCTION_TOKEN(Class, TPlainFunctionToken)                                                                  \
        void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,      \
                       TCalcState *calcState, TBaseAggregate *aggregate) override;                                     \
    };

KV_PLAIN_TOKEN(TMidToken)
KV_PLAIN_TOKEN(TFindToken)
KV_PLAIN_TOKEN(TSearchToken)
KV_PLAIN_TOKEN(TExactToken)
KV_PLAIN_TOKEN(TReptToken)
KV_PLAIN_TOKEN(TSubstituteToken)

class TReplaceToken : public TPlainFunctionToken {
    KV_FUNCTION_TOKEN(TReplaceToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void CalcFromArgs(TWorkbookInfo *info, std::vector<TFormulaValue> &argValues, TFormulaValue &result) override;
};

class TConcatenateToken : public TPlainFunctionToken {
    KV_FUNCTION_TOKEN(TConcatenateToken, TPlainFunctionToken)
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void CalcFromArgs(TWorkbookInfo *info, std::vector<TFormulaValue> &argValues, TFormulaValue &result) override;
};

// No EvalValue is declared here: the number argument is handled by the base, and this class
// supplies only the step from number to result.
class TCharToken : public TOneDoubleArgToken {
    KV_FUNCTION_TOKEN(TCharToken, TOneDoubleArgToken)
    void CalcFromNumber(bool date1904, TFormulaValue &result, double value) override;
};

void RegisterTextTokens();

} // namespace sheet
