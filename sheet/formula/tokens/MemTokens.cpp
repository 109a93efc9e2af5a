// The volatile attribute and the mem tokens.
#include "sheet/formula/tokens/MemTokens.h"

namespace sheet {

// Supplies the one shared volatile attribute and the copying and comparing of mem tokens, where
// the base comparison has to run first because the casts after it rely on both tokens being of one
// class.
TAttrVolatileToken *AttrVolatileToken() {
    static TAttrVolatileToken token;
    return &token;
}

TBaseParsedToken *TMemAreaToken::CopyForList() {
    return new TMemAreaToken(Id, MemEnd, std::make_shared<std::vector<TRefRange>>(*Ranges));
}

bool TMemAreaToken::SameToken(const TBaseParsedToken *other) const {
    return TSimpleMemToken::SameToken(other) &&
           static_cast<const TMemAreaToken *>(other)->Ranges->size() == Ranges->size();
}

bool TMemErrToken::SameToken(const TBaseParsedToken *other) const {
    return TSimpleMemToken::SameToken(other) && static_cast<const TMemErrToken *>(other)->ErrorCode == ErrorCode;
}

} // namespace sheet
