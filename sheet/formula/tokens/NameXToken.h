// A name reached through an external-sheet entry: a name of another workbook, computed in that
// book when it is open (a closed one's formula keeps its stored result); an add-in function name;
// or a name of this workbook through one of its sheets, which computes as that name.
#pragma once

#include <memory>

#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/ParsedToken.h"

namespace sheet {

class TNameXToken : public TBaseParsedToken {
public:
    TNameXToken(int id, int externSheet, int nameIndex)
        : TBaseParsedToken(0), TokenId(id), ExternSheet(externSheet), NameIndex(nameIndex) {}
    int TokenId;
    int ExternSheet;
    int NameIndex; // 1-based in the external book's names

    int GetId() const override { return TokenId; }
    int GetExternSheet() const override { return ExternSheet; }
    void SetExternSheet(int index) override { ExternSheet = index; }
    TBaseParsedToken *WithId(int newId, TFunctionCache *) override {
        TokenId = newId;
        return this;
    }
    void SetId(int newId) override { TokenId = newId; }
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState) override;
    TBaseParsedToken *CopyToken() const override { return new TNameXToken(TokenId, ExternSheet, NameIndex); }
    bool SameToken(const TBaseParsedToken *other) const override;

private:
    // The name of this workbook the token stands for, or null for a name of another book. One
    // token per instance, so that a name whose formula reaches itself is caught as with a bare name.
    TNameToken *LocalName(TWorkbookInfo *info);
    // False when the token names no name of another book; else the result is set (evaluate computes
    // the name's list there).
    template <class F>
    bool EvaluateInOtherBook(TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &result, F evaluate);
    std::unique_ptr<TNameToken> FLocalName;
    bool FInUse = false;
};

} // namespace sheet
