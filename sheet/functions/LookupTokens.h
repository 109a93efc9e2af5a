// Lookup functions HLOOKUP, VLOOKUP, MATCH and LOOKUP over ranges and arrays, and the shared
// searches: a linear scan with a nearest candidate and a binary search that splits around items
// it cannot compare. Items are read through an accessor (sheet ranges as light cell views), so
// ranges are read cell by cell only as far as a search needs them.
#pragma once

#include <functional>

#include "sheet/functions/FunctionTokenBase.h"

namespace sheet {

class TExcelFile;

// 0 exact, 2 exact with wildcards, -1 exact or next smaller, 1 exact or next larger.
using TLookupItem = std::function<TFormulaValue(int position)>;

// Position of the match (first..last inclusive), or -1. emptyIncomparable: empty items (cells)
// cannot be compared.
int LinearLookup(const TLookupItem &item, int first, int last, const TFormulaValue &lookup, int mode, bool reverse);
int BinaryLookup(const TLookupItem &item, int first, int last, const TFormulaValue &lookup, int mode, bool preferLast,
                 bool descending, bool emptyIncomparable, int &error);
bool LookupValuesMatch(const TFormulaValue &item, const TFormulaValue &lookup, bool wildcards);
// Linear search down one sheet column (col, the other bound col2 only naming the span) from row1 to
// min(row2, last used row + 1), through the workbook's lookup cache when a recalculation has one:
// recorded values are answered at once and a scan resumes where the last one over the span
// stopped. The lookup value is prepared. Gives the row found, or -1.
int LinearSearchInColumn(TExcelFile *book, int sheet, int row1, int row2, int col, int col2, int mode, bool reverse,
                         std::uint8_t calcFlag, TCalcState *calcState, const TFormulaValue &lookup, bool date1904);
// The numbers of the stored cells of a block of one sheet as the lookups and criteria compare them
// (date-times as serial numbers, formula cells by their prepared value): visit(number, row) in the
// walk's order. False when the walk stopped (an array result or an aborted calculation).
bool VisitLookupNumbers(TExcelFile &book, int sheet, int top, int bottom, int left, int right, std::uint8_t calcFlag,
                        TCalcState *calcState, bool date1904, const std::function<void(double, int)> &visit);
// The cache answers mode 2 only for lookup texts without wildcard characters.
bool LookupCacheUsable(int mode, const TFormulaValue &lookup);
bool HasWildcardChars(const std::u16string &text);
// MATCH over a vector of items; 1-based position or an error.
TFormulaValue MatchInVector(const TLookupItem &item, int count, const TFormulaValue &lookup, int matchType,
                            bool skipEmpty);

class TBaseLookupToken : public TPlainFunctionToken {
public:
    TBaseLookupToken(int id, const TFunctionTokenSource &source, int argCount, bool horizontal)
        : TPlainFunctionToken(id, source, argCount), Horizontal(horizontal) {}
    const bool Horizontal;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
};

class THLookupToken : public TBaseLookupToken {
public:
    THLookupToken(int id, const TFunctionTokenSource &source, int argCount)
        : TBaseLookupToken(id, source, argCount, true) {}

protected:
    TBaseFunctionToken *CloneFunction() const override {
        return new THLookupToken(Id, {nullptr, FunctionData}, ArgCount);
    }
};

class TVLookupToken : public TBaseLookupToken {
public:
    TVLookupToken(int id, const TFunctionTokenSource &source, int argCount)
        : TBaseLookupToken(id, source, argCount, false) {}

protected:
    TBaseFunctionToken *CloneFunction() const override {
        return new TVLookupToken(Id, {nullptr, FunctionData}, ArgCount);
    }
};

#define KV_LOOKUP_TOKEN(Class)                                                                                         \
    class Class : public TPlainFunctionToken {                                                                         \
        KV_FUNCTION_TOKEN(Class, TPlainFunctionToken)                                                                  \
        void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,      \
                       TCalcState *calcState, TBaseAggregate *aggregate) override;                                     \
    };

KV_LOOKUP_TOKEN(TMatchToken)
KV_LOOKUP_TOKEN(TLookupToken)

void RegisterLookupTokens();

} // namespace sheet
