// Function tokens and the per-workbook cache that shares them: every SUM with two arguments in
// value class is one object, as are whitespace attributes of one kind and count and each constant
// array. Lists point at these tokens and never free them; the cache owns them.
#pragma once

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "sheet/formula/functions/FunctionTable.h"
#include "sheet/formula/tokens/RefTokens.h"
#include "sheet/model/core/Dictionary.h"

namespace sheet {

class TBaseFunctionToken : public TBaseParsedToken {
public:
    // With a cache in source the token registers itself there, so the cache owns it from birth.
    TBaseFunctionToken(int argCount, int id, const TFunctionTokenSource &source);

    int Id;
    const TCellFunctionData *FunctionData;

    const TCellFunctionData *GetFunctionData() const { return FunctionData; }
    int GetId() const override { return Id; }
    TBaseParsedToken *CopyForList() override { return this; }
    TBaseParsedToken *CopyWithCache(TFunctionCache *cache) override;
    bool UsesCache() const override { return true; }
    bool IsShared() const override { return true; }
    TBaseParsedToken *WithId(int newId, TFunctionCache *cache) override;
    void SetId(int newId) override { Id = newId; }
    bool SameToken(const TBaseParsedToken *other) const override;

protected:
    // A new token of the same class and fields, not registered anywhere.
    virtual TBaseFunctionToken *CloneFunction() const = 0;

public:
    TBaseParsedToken *CopyToken() const override { return CloneFunction(); }
};

struct TFunctionKey {
    int FunctionId = 0, Id = 0, ArgCount = 0;
    bool operator==(const TFunctionKey &) const = default;
    int GetHashCode() const;
};

class TAttrSpaceToken : public TAttrToken {
public:
    TAttrSpaceToken(int kind, int count, bool isVolatile)
        : SpaceVolatile(isVolatile), SpaceKind(kind), SpaceCount(count) {}
    bool SpaceVolatile;
    int SpaceKind;
    int SpaceCount;

    TBaseParsedToken *CopyToken() const override { return new TAttrSpaceToken(SpaceKind, SpaceCount, SpaceVolatile); }
    TBaseParsedToken *CopyForList() override { return this; }
    TBaseParsedToken *CopyWithCache(TFunctionCache *cache) override;
    bool UsesCache() const override { return true; }
    bool IsShared() const override { return true; }
    bool SameToken(const TBaseParsedToken *other) const override;
};

class TAttrSpaceCache {
public:
    static constexpr int KindCount = 7;
    static constexpr int CountLimit = 256;

    TAttrSpaceCache();
    ~TAttrSpaceCache();
    bool FindSpace(int kind, int count, TAttrSpaceToken *&token, bool isVolatile) const;
    void StoreSpace(int kind, int count, TAttrSpaceToken *token, bool isVolatile);

private:
    using TTable = std::array<TAttrSpaceToken *, KindCount * CountLimit>;
    std::unique_ptr<TTable> FPlain, FVolatile;
    static int Slot(int kind, int count);
};

class TArrayDataToken : public TBaseParsedToken {
public:
    TArrayDataToken(int id, TFormulaValueArray2 data) : TBaseParsedToken(0), Id(id), ArrayData(std::move(data)) {}
    int Id;
    TFormulaValueArray2 ArrayData;
    const TFunctionCache *Owner = nullptr; // the cache that took the token, if any

    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    TBaseParsedToken *CopyToken() const override { return new TArrayDataToken(Id, ArrayData); }
    int GetId() const override { return Id; }
    TBaseParsedToken *WithId(int newId, TFunctionCache *cache) override;
    // Only for a token no formula shares yet.
    void SetId(int newId) override { Id = newId; }
    TBaseParsedToken *CopyForList() override { return this; }
    TBaseParsedToken *CopyWithCache(TFunctionCache *cache) override;
    bool UsesCache() const override { return true; }
    bool IsShared() const override { return true; }
    bool SameToken(const TBaseParsedToken *other) const override;
};

class TFunctionCache : public TZoduVerObject {
public:
    TFunctionCache();
    ~TFunctionCache() override;
    std::u16string ClassName() const override { return u"TFunctionCache"; }

    bool FindFunctionToken(int functionId, int id, TBaseFunctionToken *&token, int argCount) const;
    void AddFunctionToken(int functionId, int id, TBaseFunctionToken *token, int argCount);
    TAttrSpaceToken *GetAttrSpaceToken(int kind, int count, bool isVolatile);
    // Takes ownership; a token some cache owns already raises "Duplicated key in uDictionary".
    void AddArrayData(TArrayDataToken *token);
    // The cache's token of the same id and values (the same texts, numbers to the bit), freeing
    // token; else token, taken as AddArrayData does. Formulas with one constant array share it.
    TArrayDataToken *ShareArrayData(TArrayDataToken *token);
    int FunctionTokenCount() const { return FFunctions.Count(); }

private:
    TFVDictionary<TFunctionKey, TBaseFunctionToken> FFunctions;
    TAttrSpaceCache FSpaces;
    std::vector<TArrayDataToken *> FArrays;
    std::unordered_multimap<int, TArrayDataToken *> FArraysByHash; // those parsed
};

} // namespace sheet
