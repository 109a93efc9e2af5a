// The function-token factory: binds function numbers to token classes and hands out the shared
// token of a workbook for (number, id, argument count). Worksheet functions plug in here with
// RegisterFunctionToken; a number without a registered class gets TUnsupportedFunction, which
// evaluates to #N/A. Macro-sheet and library functions (CALL, REGISTER, EXECUTE, RUN, ...) are
// never registered: they are parsed, shown and written, but never run.
#pragma once

#include <functional>

#include "sheet/formula/tokens/FunctionTokens.h"

namespace sheet {

// Builds a token with (id, source, argCount); the constructor registers it in source.Cache.
using TFunctionTokenCreator = TBaseFunctionToken *(*)(int id, const TFunctionTokenSource &source, int argCount);

// Binds a function number to a token class; call at start-up, before any formula is parsed.
// Returns false (and changes nothing) for the functions that must never run.
bool RegisterFunctionToken(int functionId, TFunctionTokenCreator creator);
// True for the macro and library functions that are only ever shown and written.
bool IsNeverEvaluatedFunction(const TCellFunctionData &data);

TBaseFunctionToken *CreateFunctionToken(int id, const TFunctionTokenSource &source, int argCount);
// The cache's token for the key, or a new one registered there. Without a cache the caller owns it.
TBaseFunctionToken *FunctionTokenFor(int id, const TCellFunctionData &data, int argCount, TFunctionCache *cache);

template <class T> TBaseFunctionToken *MakeFunctionToken(int id, const TFunctionTokenSource &source, int argCount) {
    return new T(id, source, argCount);
}

// A function the engine does not evaluate: it steps over its arguments, records an unsupported
// formula with the function's name and gives #N/A.
class TUnsupportedFunction : public TBaseFunctionToken {
public:
    TUnsupportedFunction(int id, const TFunctionTokenSource &source, int argCount)
        : TBaseFunctionToken(argCount, id, source) {}
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;

protected:
    TBaseFunctionToken *CloneFunction() const override {
        return new TUnsupportedFunction(Id, {nullptr, FunctionData}, ArgCount);
    }
};

} // namespace sheet
