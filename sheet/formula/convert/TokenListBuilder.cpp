// The token list builder and the operand-class helpers.
#include "sheet/formula/convert/TokenListBuilder.h"

#include "sheet/model/core/Exceptions.h"

namespace sheet {

int TParsedTokenListBuilder::Add(TBaseParsedToken *token) {
    FTokens.push_back(token);
    return Count() - 1;
}

void TParsedTokenListBuilder::Delete(int index) {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    TBaseParsedToken::FreeToken(FTokens[index]);
    FTokens.erase(FTokens.begin() + index);
}

void TParsedTokenListBuilder::Clear() {
    for (TBaseParsedToken *token : FTokens)
        TBaseParsedToken::FreeToken(token);
    FTokens.clear();
}

TParsedTokenList *TParsedTokenListBuilder::ToTokenList() {
    auto *list = new TParsedTokenList(std::vector<TBaseParsedToken *>(FTokens.begin(), FTokens.end()));
    FTokens.clear();
    return list;
}

TBaseParsedToken *TParsedTokenListBuilder::Item(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return FTokens[index];
}

void TParsedTokenListBuilder::SetItem(int index, TBaseParsedToken *token) {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    FTokens[index] = token;
}

int MakeClassedId(int baseId, int kind) {
    if (kind == 0)
        return baseId + 0x20;
    if (kind == 2)
        return baseId + 0x40;
    return baseId;
}

int ClassKindOfId(int id) {
    if (id == 15 || id == 16 || id == 17 || id == -1)
        return 1;
    if ((id & 0x60) == 0x20)
        return 1;
    if ((id & 0x60) == 0x60)
        return 2;
    return 0;
}

int WithClass(int id, int kind) {
    if (id == -1 || (id & 0x60) == 0)
        return id;
    if (kind == 0)
        return (id & 0x9F) | 0x40;
    if (kind == 1)
        return (id & 0x9F) | 0x20;
    return id | 0x60;
}

} // namespace sheet
