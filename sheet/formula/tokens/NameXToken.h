// A name of another workbook (or an add-in function name), reached through an external-sheet
// entry. The engine has no link to compute it through: it is kept to be written back and
// computes to #N/A, recorded as unsupported.
#pragma once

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
    TBaseParsedToken *CopyToken() const override { return new TNameXToken(TokenId, ExternSheet, NameIndex); }
    bool SameToken(const TBaseParsedToken *other) const override;
};

} // namespace sheet
