// Function number to token class, and the shared tokens per workbook.
#include "sheet/formula/functions/FunctionFactory.h"

#include <array>
#include <map>
#include <mutex>
#include <string>

#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/functions/CountTokens.h"
#include "sheet/formula/functions/IndirectToken.h"
#include "sheet/formula/functions/SumToken.h"
#include "sheet/formula/tokens/UserDefinedToken.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

namespace {

// Worksheet functions that reach outside the workbook (load libraries, run commands, talk to
// other programs). They stay unsupported whatever is registered.
const std::array<const char16_t *, 9> NeverEvaluated = {u"CALL", u"REGISTER", u"REGISTER.ID", u"INITIATE", u"REQUEST",
                                                        u"POKE", u"EXECUTE",  u"TERMINATE",   u"EVALUATE"};

// Holds the creators by function number. Lock guards Creators, which can be changed and read after
// construction.
struct TRegistry {
    std::mutex Lock;
    std::map<int, TFunctionTokenCreator> Creators;
    // The built-in bindings are in place before the first outside registration, because Registry()
    // finishes this constructor before it returns. A later registration can therefore replace
    // them.
    TRegistry() {
        Creators[FnCount] = &MakeFunctionToken<TCountToken>;
        Creators[FnSum] = &MakeFunctionToken<TSumToken>;
        Creators[FnCountA] = &MakeFunctionToken<TCountAToken>;
        Creators[FnCountBlank] = &MakeFunctionToken<TCountBlankToken>;
        Creators[FnIndirect] = &MakeFunctionToken<TIndirectToken>;
        Creators[FnUserDefined] = &MakeFunctionToken<TUserDefinedToken>;
    }
};

TRegistry &Registry() {
    // A local static is built on first use and only once, even with several threads, so
    // registering from another file's static initialiser does not depend on initialisation order.
    static TRegistry registry;
    return registry;
}

} // namespace

bool IsNeverEvaluatedFunction(const TCellFunctionData &data) {
    // Macro commands are numbered 0x8000 plus their slot, so the bit alone identifies them. The
    // name list below catches functions that have ordinary numbers.
    if (data.FunctionId & 0x8000)
        return true;
    for (const char16_t *name : NeverEvaluated)
        if (data.FunctionName == name)
            return true;
    return false;
}

bool RegisterFunctionToken(int functionId, TFunctionTokenCreator creator) {
    bool found = false;
    const TCellFunctionData *data = FindFunctionById(functionId, found);
    // A number without a table entry is accepted, so a class can be bound to an unknown function;
    // data is read only when found is true.
    if (found && IsNeverEvaluatedFunction(*data))
        return false;
    TRegistry &r = Registry();
    std::lock_guard<std::mutex> lock(r.Lock);
    // Replaces an earlier binding. Tokens that already exist keep their class.
    r.Creators[functionId] = creator;
    return true;
}

TBaseFunctionToken *CreateFunctionToken(int id, const TFunctionTokenSource &source, int argCount) {
    TFunctionTokenCreator creator = nullptr;
    // Checked again at creation, so the refusal does not rest on the registry's contents alone.
    // The lock covers only the lookup; the creator runs after it is released. source.Data must not
    // be null.
    if (!IsNeverEvaluatedFunction(*source.Data)) {
        TRegistry &r = Registry();
        std::lock_guard<std::mutex> lock(r.Lock);
        auto it = r.Creators.find(source.Data->FunctionId);
        if (it != r.Creators.end())
            creator = it->second;
    }
    // Reached for a refused function, a number with no binding and a binding to a null creator.
    if (!creator)
        creator = &MakeFunctionToken<TUnsupportedFunction>;
    return creator(id, source, argCount);
}

TBaseFunctionToken *FunctionTokenFor(int id, const TCellFunctionData &data, int argCount, TFunctionCache *cache) {
    TBaseFunctionToken *token = nullptr;
    // The key includes the argument count, since a token keeps its ArgCount: the same function
    // with two and with three arguments needs two tokens.
    if (cache && cache->FindFunctionToken(data.FunctionId, id, token, argCount))
        return token;
    return CreateFunctionToken(id, MakeFunctionTokenSource(&data, cache), argCount);
}

void TUnsupportedFunction::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t,
                                     TCalcState *, TBaseAggregate *) {
    // Comes first so that the list has moved past the arguments even though none is evaluated; the
    // caller can then go on behind them.
    SkipArgs(list);
    if (info)
        info->ReportUnsupported(1, FunctionData ? FunctionData->FunctionName : u"Unknown Function");
    result = TFormulaValue::FromError(ErrNA);
}

} // namespace sheet
