// A parsed formula: tokens in reverse Polish order (the order of the binary file format) and the
// base class of every token. Evaluation uses no value stack: the list keeps a position, a token
// asks the list for each of its arguments (last argument first) and the native call stack holds
// the intermediate values.
#pragma once

#include <cstdint>
#include <vector>

#include "sheet/model/values/FormulaValue.h"

namespace sheet {

class TBaseAggregate;
class TCalcState;
class TFunctionCache;
class TParsedTokenList;
class TWorkbookInfo;

// Folds the class bits away: 0x24, 0x44 and 0x64 all give 0x24; -1 stays -1.
int BaseIdOf(int id);

// Token ids that the engine creates or tests.
constexpr int tkExp = 0x01;
constexpr int tkTable = 0x02;
constexpr int tkAdd = 0x03;
constexpr int tkIsect = 0x0F;
constexpr int tkUnion = 0x10;
constexpr int tkRange = 0x11;
constexpr int tkUPlus = 0x12;
constexpr int tkUMinus = 0x13;
constexpr int tkPercent = 0x14;
constexpr int tkParen = 0x15;
constexpr int tkMissArg = 0x16;
constexpr int tkStr = 0x17;
constexpr int tkAttr = 0x19;
constexpr int tkErr = 0x1C;
constexpr int tkBool = 0x1D;
constexpr int tkInt = 0x1E;
constexpr int tkNum = 0x1F;
constexpr int tkArray = 0x20;
constexpr int tkFunc = 0x21;
constexpr int tkFuncVar = 0x22;
constexpr int tkName = 0x23;
constexpr int tkRef = 0x24;
constexpr int tkArea = 0x25;
constexpr int tkRefErr = 0x2A;
constexpr int tkAreaErr = 0x2B;
constexpr int tkRefN = 0x2C;
constexpr int tkAreaN = 0x2D;
constexpr int tkNameX = 0x39;
constexpr int tkRef3d = 0x3A;
constexpr int tkArea3d = 0x3B;
constexpr int tkRefErr3d = 0x3C;
constexpr int tkAreaErr3d = 0x3D;

// "No error" in routines that return an error code as an integer.
constexpr int NoError = 255;

class TBaseParsedToken {
public:
    explicit TBaseParsedToken(int argCount = 0) : ArgCount(argCount) {}
    TBaseParsedToken(const TBaseParsedToken &) = delete;
    TBaseParsedToken &operator=(const TBaseParsedToken &) = delete;
    virtual ~TBaseParsedToken() = default;

    std::int32_t ArgCount;

    // Slots in the order every token class follows.
    virtual void CalcFromArgs(TWorkbookInfo *info, std::vector<TFormulaValue> &argValues, TFormulaValue &result);
    virtual TBaseParsedToken *CopyToken() const = 0;
    virtual int GetId() const = 0;
    virtual int GetBaseId() const { return BaseIdOf(GetId()); }
    virtual int GetParsedId() const { return GetId(); }
    virtual int GetExternSheet() const { return -1; }
    virtual void SetExternSheet(int) {}
    virtual bool SkipArgs(TParsedTokenList &list);
    virtual void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                           TCalcState *calcState, TBaseAggregate *aggregate) = 0;
    virtual void EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                         TCalcState *calcState);
    virtual void ReplaceTableName(const std::u16string &, const std::u16string &) {}
    virtual TBaseParsedToken *CopyForList() { return CopyToken(); }
    virtual TBaseParsedToken *CopyWithCache(TFunctionCache *) { return CopyToken(); }
    virtual bool UsesCache() const { return false; }
    virtual bool IsShared() const { return false; }
    virtual TBaseParsedToken *WithId(int, TFunctionCache *) { return this; }
    virtual void SetId(int) {}
    virtual bool SameToken(const TBaseParsedToken *other) const;

    // Frees the token unless it is shared (then its cache or unit owns it).
    static void FreeToken(TBaseParsedToken *token);
    // positions[i] is where argument ArgCount-1-i ends; failed when the list runs out.
    void CollectArgStarts(TParsedTokenList &list, std::vector<int> &positions, bool &failed) const;
};

class TParsedTokenList {
public:
    TParsedTokenList() = default;
    explicit TParsedTokenList(std::vector<TBaseParsedToken *> tokens) : FTokens(std::move(tokens)) {}
    TParsedTokenList(const TParsedTokenList &) = delete;
    TParsedTokenList &operator=(const TParsedTokenList &) = delete;
    // Takes the other's tokens, which it is left without.
    TParsedTokenList(TParsedTokenList &&other) noexcept
        : TextLength(other.TextLength), FTokens(std::move(other.FTokens)), FPosition(other.FPosition) {}
    ~TParsedTokenList();

    int TextLength = 0;

    void DetachTokens() { FTokens.clear(); }
    int Count() const { return static_cast<int>(FTokens.size()); }
    bool IsEmpty() const { return FTokens.empty(); }
    TBaseParsedToken *GetItem(int i) const;
    int GetPosition() const { return FPosition; }
    void SetPosition(int i) { FPosition = i; }
    void GoToEnd() { FPosition = Count(); }
    void GoBeforeStart() { FPosition = -1; }
    bool AtStart() const { return FTokens.empty() || FPosition <= 0; }
    bool AtLast() const { return FTokens.empty() || FPosition >= Count() - 1; }
    TBaseParsedToken *Back();
    TBaseParsedToken *Forward();
    void StepBack() { --FPosition; }

    void EvalFormula(TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &result, std::uint8_t calcFlag);
    void EvalFormulaWithAgg(TWorkbookInfo *info, TBaseAggregate *aggregate, TFormulaValue &result,
                            std::uint8_t calcFlag, TCalcState *calcState);
    void EvalFormulaRef(TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &result, std::uint8_t calcFlag);
    void EvalPrevious(TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &result, std::uint8_t calcFlag);
    void EvalPreviousWithAgg(TWorkbookInfo *info, TBaseAggregate *aggregate, TFormulaValue &result,
                             std::uint8_t calcFlag, TCalcState *calcState);
    void EvalPreviousRef(TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &result, std::uint8_t calcFlag);
    bool SkipPrevious();
    void CheckComplete();

    TParsedTokenList *CopyList(bool useCache, TFunctionCache *cache) const;
    bool SameTokens(const TParsedTokenList *other) const;
    void DeleteCurrent();
    void MakeCurrentAbsolute(int baseRow, int baseCol, int fileFormat);
    void ShiftCurrent(int rowDelta, int colDelta, int fileFormat);
    void ReplaceCurrentWithRefError();
    bool IsSingleExp() const;
    void ReplaceTableNames(const std::u16string &oldName, const std::u16string &newName);

    // Direct access for builders and writers.
    const std::vector<TBaseParsedToken *> &Tokens() const { return FTokens; }
    void SetItem(int i, TBaseParsedToken *token) { FTokens.at(i) = token; }

private:
    std::vector<TBaseParsedToken *> FTokens;
    int FPosition = 0;
};

// How deep token evaluations may nest (across formula cells read on the way) before the
// evaluation gives up with #N/A instead of exhausting the stack.
constexpr int MaxCalcDepth = 4000;

} // namespace sheet
