// Function tokens, attribute-space tokens, constant arrays and the cache that owns them.
#include "sheet/formula/tokens/FunctionTokens.h"

#include <cstring>
#include <typeinfo>

#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/Hash.h"

namespace sheet {

// Lets many formulas share one token object instead of each holding its own. Function tokens are
// found by function id, token id and argument count, whitespace tokens by a slot in a fixed table,
// and constant arrays by a hash that a full comparison confirms. CopyWithCache and WithId on a
// function token look in the cache first, and clone and register only on a miss. CopyWithCache on
// an array token makes a new one even when an equal one exists; ShareArrayData is what looks for
// it. A shared token must not be altered, since other lists may point at it.
TBaseFunctionToken::TBaseFunctionToken(int argCount, int id, const TFunctionTokenSource &source)
    : TBaseParsedToken(argCount), Id(id), FunctionData(source.Data) {
    if (source.Cache)
        source.Cache->AddFunctionToken(FunctionData->FunctionId, id, this, argCount);
}

TBaseParsedToken *TBaseFunctionToken::CopyWithCache(TFunctionCache *cache) {
    // Lists share function tokens and only a cache owns them: without one the copy shares this
    // token, which stays with the cache it came from.
    if (!cache)
        return this;
    TBaseFunctionToken *found = nullptr;
    if (cache->FindFunctionToken(FunctionData->FunctionId, Id, found, ArgCount))
        return found;
    TBaseFunctionToken *copy = CloneFunction();
    cache->AddFunctionToken(FunctionData->FunctionId, Id, copy, ArgCount);
    return copy;
}

// The token itself is left unchanged, as other formulas may hold it; the new id goes to a cached
// token or to a clone. Without a cache the clone is returned unregistered.
TBaseParsedToken *TBaseFunctionToken::WithId(int newId, TFunctionCache *cache) {
    if (newId == Id)
        return this;
    TBaseFunctionToken *found = nullptr;
    if (cache && cache->FindFunctionToken(FunctionData->FunctionId, newId, found, ArgCount))
        return found;
    TBaseFunctionToken *copy = CloneFunction();
    copy->Id = newId;
    if (cache)
        cache->AddFunctionToken(FunctionData->FunctionId, newId, copy, ArgCount);
    return copy;
}

// Null and tokens of other kinds fail the cast. FunctionData is compared by address, so both must
// use the same table entry.
bool TBaseFunctionToken::SameToken(const TBaseParsedToken *other) const {
    auto *o = dynamic_cast<const TBaseFunctionToken *>(other);
    return o && o->Id == Id && o->ArgCount == ArgCount && o->FunctionData == FunctionData;
}

int TFunctionKey::GetHashCode() const {
    return HashIntegers({FunctionId, Id, ArgCount});
}

// The count has to fit the cache's 256 slots per kind, 0 to 255; the kind is checked later, in
// Slot. A cache is required here.
TBaseParsedToken *TAttrSpaceToken::CopyWithCache(TFunctionCache *cache) {
    if (SpaceCount > 255 || SpaceCount < 0)
        throw ERangeError();
    return cache->GetAttrSpaceToken(SpaceKind, SpaceCount, SpaceVolatile);
}

bool TAttrSpaceToken::SameToken(const TBaseParsedToken *other) const {
    if (!TBaseParsedToken::SameToken(other))
        return false;
    auto *o = static_cast<const TAttrSpaceToken *>(other);
    return o->SpaceKind == SpaceKind && o->SpaceCount == SpaceCount && o->SpaceVolatile == SpaceVolatile;
}

TAttrSpaceCache::TAttrSpaceCache() : FPlain(std::make_unique<TTable>()), FVolatile(std::make_unique<TTable>()) {
    FPlain->fill(nullptr);
    FVolatile->fill(nullptr);
}

TAttrSpaceCache::~TAttrSpaceCache() {
    for (auto *table : {FPlain.get(), FVolatile.get()})
        if (table)
            for (TAttrSpaceToken *t : *table)
                delete t;
}

// Kind selects a block of 256 and count the place in it: kind 2 with count 3 is 2 * 256 + 3 = 515,
// and the last slot is 6 * 256 + 255 = 1791.
int TAttrSpaceCache::Slot(int kind, int count) {
    if (kind < 0 || kind >= KindCount || count < 0 || count >= CountLimit)
        throw ERangeError();
    return kind * CountLimit + count;
}

bool TAttrSpaceCache::FindSpace(int kind, int count, TAttrSpaceToken *&token, bool isVolatile) const {
    const TTable &table = isVolatile ? *FVolatile : *FPlain;
    token = table[Slot(kind, count)];
    return token != nullptr;
}

// The table takes ownership; a different token already in the slot is freed, while storing the
// same pointer again leaves it alive.
void TAttrSpaceCache::StoreSpace(int kind, int count, TAttrSpaceToken *token, bool isVolatile) {
    TTable &table = isVolatile ? *FVolatile : *FPlain;
    TAttrSpaceToken *&slot = table[Slot(kind, count)];
    if (slot != token)
        delete slot;
    slot = token;
}

void TArrayDataToken::EvalValue(TParsedTokenList &, TWorkbookInfo *, TFormulaValue &result, std::uint8_t, TCalcState *,
                                TBaseAggregate *aggregate) {
    if (!ArrayData || ArrayData->empty()) {
        result = TFormulaValue::FromError(ErrValue);
        return;
    }
    // The aggregate gets a copy, so whatever it does to the values leaves the constant shared by
    // other formulas intact.
    aggregate->ReduceArray(CopyValueArray(ArrayData), result);
}

TBaseParsedToken *TArrayDataToken::WithId(int newId, TFunctionCache *cache) {
    if (newId == Id)
        return this;
    // The new token refers to the same values; only the id differs. It is unowned until
    // AddArrayData takes it.
    auto *token = new TArrayDataToken(newId, ArrayData);
    if (cache)
        cache->AddArrayData(token);
    return token;
}

TBaseParsedToken *TArrayDataToken::CopyWithCache(TFunctionCache *cache) {
    auto *token = new TArrayDataToken(Id, ArrayData);
    if (cache)
        cache->AddArrayData(token);
    return token;
}

bool TArrayDataToken::SameToken(const TBaseParsedToken *other) const {
    if (!TBaseParsedToken::SameToken(other))
        return false;
    auto *o = static_cast<const TArrayDataToken *>(other);
    if (!ArrayData || !o->ArrayData)
        return !ArrayData && !o->ArrayData;
    if (ArrayData->size() != o->ArrayData->size())
        return false;
    for (std::size_t r = 0; r < ArrayData->size(); ++r) {
        const auto &a = (*ArrayData)[r], &b = (*o->ArrayData)[r];
        if (a.size() != b.size())
            return false;
        for (std::size_t c = 0; c < a.size(); ++c)
            if (!a[c].Equals(b[c]))
                return false;
    }
    return true;
}

TFunctionCache::TFunctionCache() = default;

TFunctionCache::~TFunctionCache() {
    // FArrays alone decides what is freed here; FArraysByHash points at the same tokens and
    // FSpaces frees its own.
    for (TArrayDataToken *t : FArrays)
        delete t;
}

bool TFunctionCache::FindFunctionToken(int functionId, int id, TBaseFunctionToken *&token, int argCount) const {
    token = nullptr;
    return FFunctions.TryGetValue({functionId, id, argCount}, token);
}

void TFunctionCache::AddFunctionToken(int functionId, int id, TBaseFunctionToken *token, int argCount) {
    FFunctions.Add({functionId, id, argCount}, token);
}

TAttrSpaceToken *TFunctionCache::GetAttrSpaceToken(int kind, int count, bool isVolatile) {
    TAttrSpaceToken *token = nullptr;
    if (FSpaces.FindSpace(kind, count, token, isVolatile))
        return token;
    token = new TAttrSpaceToken(kind, count, isVolatile);
    FSpaces.StoreSpace(kind, count, token, isVolatile);
    return token;
}

namespace {

// Comparing bits keeps 0 and -0 apart and lets a NaN equal itself, which == on doubles would not.
std::uint64_t NumberBits(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

int ArrayHash(const TArrayDataToken &token) {
    int h = HashCombine(0, token.Id);
    if (!token.ArrayData)
        return h;
    for (const TSingleFormulaValueArray &row : *token.ArrayData) {
        h = HashCombine(h, static_cast<int>(row.size()));
        for (const TSingleFormulaValue &v : row) {
            // Small whole numbers have only zeros in their low half, so the upper half is folded
            // in: 1.0 is 0x3FF0000000000000 and gives 0x3FF00000.
            std::uint64_t bits = NumberBits(v.Number);
            h = HashCombine(HashCombine(HashCombine(h, v.Kind), static_cast<int>(bits ^ (bits >> 32))),
                            StrHash(v.Text));
        }
    }
    return h;
}

// Equal as constants: kinds, number bits and texts; constants hold nothing else.
bool SameConstants(const TArrayDataToken &a, const TArrayDataToken &b) {
    if (a.Id != b.Id || !a.ArrayData || !b.ArrayData)
        return false;
    if (a.ArrayData->size() != b.ArrayData->size())
        return false;
    for (std::size_t r = 0; r < a.ArrayData->size(); ++r) {
        const TSingleFormulaValueArray &x = (*a.ArrayData)[r], &y = (*b.ArrayData)[r];
        if (x.size() != y.size())
            return false;
        for (std::size_t c = 0; c < x.size(); ++c)
            if (x[c].Kind != y[c].Kind || NumberBits(x[c].Number) != NumberBits(y[c].Number) ||
                x[c].Text != y[c].Text || !x[c].Addresses.empty() || !y[c].Addresses.empty())
                return false;
    }
    return true;
}

} // namespace

// The caller must go on with the returned pointer: when an equal constant exists, token is
// deleted. It must therefore be a heap token that no list or cache holds yet.
TArrayDataToken *TFunctionCache::ShareArrayData(TArrayDataToken *token) {
    int hash = ArrayHash(*token);
    auto [first, last] = FArraysByHash.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (SameConstants(*it->second, *token)) {
            delete token;
            return it->second;
        }
    // Ownership comes first: a token that is refused throws here and never reaches the hash index.
    AddArrayData(token);
    FArraysByHash.emplace(hash, token);
    return token;
}

void TFunctionCache::AddArrayData(TArrayDataToken *token) {
    // A token in FArrays twice, or in two caches, would be deleted twice.
    if (token->Owner)
        RaiseDuplicatedKey();
    token->Owner = this;
    FArrays.push_back(token);
}

} // namespace sheet
