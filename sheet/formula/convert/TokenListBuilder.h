// Collects the tokens of one formula before they become a TParsedTokenList; frees only the tokens
// that are not shared.
#pragma once

#include <vector>

#include "sheet/formula/tokens/ParsedToken.h"

namespace sheet {

class TParsedTokenListBuilder {
public:
    explicit TParsedTokenListBuilder(int capacity = 4) { FTokens.reserve(static_cast<std::size_t>(capacity)); }
    ~TParsedTokenListBuilder() { Clear(); }
    TParsedTokenListBuilder(const TParsedTokenListBuilder &) = delete;
    TParsedTokenListBuilder &operator=(const TParsedTokenListBuilder &) = delete;

    int Add(TBaseParsedToken *token);
    void Delete(int index); // "Index out of bounds" outside 0..Count-1
    void Clear();
    // The builder is emptied; the list owns the tokens (held without spare capacity).
    TParsedTokenList *ToTokenList();
    // A list over the same tokens; the builder keeps them too, so only one of the two may be freed
    // with its tokens (detach the other).
    TParsedTokenList *SnapshotTokenList() const { return new TParsedTokenList(FTokens); }
    int Count() const { return static_cast<int>(FTokens.size()); }
    TBaseParsedToken *Item(int index) const;
    // Replaces the reference; the caller frees or keeps the old token.
    void SetItem(int index, TBaseParsedToken *token);

private:
    std::vector<TBaseParsedToken *> FTokens;
};

// The classed id of a base id: kind 1 keeps it, 0 adds 0x20 (value), 2 adds 0x40 (array).
inline int MakeClassedId(int baseId, int kind) {
    if (kind == 0)
        return baseId + 0x20;
    if (kind == 2)
        return baseId + 0x40;
    return baseId;
}
// 1 for reference class (and the reference operators and -1), 2 for array class, else 0.
inline int ClassKindOfId(int id) {
    if (id == 15 || id == 16 || id == 17 || id == -1)
        return 1;
    if ((id & 0x60) == 0x20)
        return 1;
    if ((id & 0x60) == 0x60)
        return 2;
    return 0;
}
// The id with another class; -1 and ids without class bits stay as they are.
inline int WithClass(int id, int kind) {
    if (id == -1 || (id & 0x60) == 0)
        return id;
    if (kind == 0)
        return (id & 0x9F) | 0x40;
    if (kind == 1)
        return (id & 0x9F) | 0x20;
    return id | 0x60;
}

} // namespace sheet
