// The token list builder.
#include "sheet/formula/convert/TokenListBuilder.h"

#include "sheet/model/core/Exceptions.h"

namespace sheet {

// Holds the raw token pointers of one formula in the order they were added. Add appends and gives
// back the index, Delete and Clear release tokens through FreeToken, and ToTokenList hands them on
// and empties the vector, so the Clear in the destructor then finds nothing to free.
int TParsedTokenListBuilder::Add(TBaseParsedToken *token) {
    FTokens.push_back(token);
    return Count() - 1;
}

void TParsedTokenListBuilder::Delete(int index) {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    TBaseParsedToken::FreeToken(FTokens[index]);
    // Erase drops just the pointer, hence the FreeToken before it; later tokens move down by one.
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

} // namespace sheet
