// Small helpers every worksheet-function token here uses: the clone boilerplate, the mapping of an
// exception inside one array element to its error, and array results that collapse to a scalar.
#pragma once

#include <cmath>
#include <functional>

#include "sheet/formula/functions/FunctionFactory.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

// Declares the constructor and clone of a function token class without fields of its own.
#define KV_FUNCTION_TOKEN(Class, Base)                                                                                 \
public:                                                                                                                \
    Class(int id, const TFunctionTokenSource &source, int argCount) : Base(id, source, argCount) {}                    \
                                                                                                                       \
protected:                                                                                                             \
    TBaseFunctionToken *CloneFunction() const override {                                                               \
        return new Class(Id, {nullptr, FunctionData}, ArgCount);                                                       \
    }                                                                                                                  \
                                                                                                                       \
public:

// A function token base that keeps the factory's constructor shape.
class TPlainFunctionToken : public TBaseFunctionToken {
public:
    TPlainFunctionToken(int id, const TFunctionTokenSource &source, int argCount)
        : TBaseFunctionToken(argCount, id, source) {}
};

// A number result, #NUM! when it is infinite or not a number.
inline TFormulaValue FiniteNumber(double x) {
    return std::isfinite(x) ? TFormulaValue::FromNumber(x) : TFormulaValue::FromError(ErrNum);
}

inline TFormulaValue ErrorValue(int code) {
    return TFormulaValue::FromError(code);
}

// Runs compute for one array element: engine and other exceptions give #N/A, arithmetic and
// conversion faults #NUM!, a non-finite number #NUM!.
TSingleFormulaValue ComputeElement(const std::function<TFormulaValue()> &compute);

// The array as the result, or its one element when it is 1 by 1.
TFormulaValue ArrayOrScalar(const TFormulaValueArray2 &array);

bool Date1904(TWorkbookInfo *info);

class TExcelFile;
// The workbook an address lies in: its own, or the formula's.
TExcelFile *BookOf(const TAddress &address, TWorkbookInfo *info);

// One value per cell of the rectangle (1-based, ordered corners): the single value for one cell,
// else an array; #NUM! past the largest array a function builds.
TFormulaValue ValuesOfArea(int top, int left, int bottom, int right,
                           const std::function<TSingleFormulaValue(int row, int col)> &cell);

// The argument before the list position as the areas (first/last pairs) of a reference, or, when
// it is none, computed again as a value (areas left empty; an array stays an array).
void FetchAreasOrValue(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                       std::vector<TAddress> &areas, TFormulaValue &value);

// Steps over the next count arguments, as a token that stops early must.
void StepOverArgs(TParsedTokenList &list, int count);

} // namespace sheet
