/*
 * Converts a column's totals function between the enum, the file's text and the formula in the
 * totals cell. A formula is recognised only by its exact token shape; any other is custom, which
 * tells the caller to keep the formula itself.
 */
#include "sheet/workbook/tables/TableTotals.h"

#include "sheet/formula/functions/FunctionTable.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/formula/tokens/StructRefToken.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/tables/XlsxTable.h"

namespace sheet {

namespace {

// Indexed by TTotalsRowFunction, so the order must follow the enum.
const char16_t *const TotalsFunctionTexts[] = {u"",      u"sum",       u"min",    u"max", u"average",
                                               u"count", u"countNums", u"stdDev", u"var", u"custom"};

// SUBTOTAL's 102 is COUNT and 103 is COUNTA, hence trfCountNums and trfCount. 106 and 108 have no
// totals function and become custom.
TTotalsRowFunction SubtotalFunction(int v) {
    switch (v) {
    case 101: return trfAverage;
    case 102: return trfCountNums;
    case 103: return trfCount;
    case 104: return trfMax;
    case 105: return trfMin;
    case 107: return trfStdDev;
    case 109: return trfSum;
    case 110: return trfVar;
    default: return trfCustom;
    }
}

bool IsSubtotalCall(const TBaseParsedToken *token) {
    const auto *function = dynamic_cast<const TBaseFunctionToken *>(token);
    return function && function->FunctionData && function->FunctionData->FunctionId == FnSubtotal;
}

bool RefersToColumn(const TStructRefToken &ref, const TXlsxTable &table, const std::u16string &columnName) {
    if (ref.ReferenceIndex != -1 || !(ref.TableName.empty() || ref.TableName == table.Name))
        return false;
    int error = NoError;
    std::u16string text;
    try {
        text = ref.StructRefSpecifierText(false, nullptr, error);
    } catch (const Exception &) {
        return false;
    }
    if (error != NoError)
        return false;
    // Only the outer pair of brackets goes: "[Sales]" becomes "Sales", while a specifier with
    // several parts keeps its inner brackets and does not match.
    if (text.size() >= 2 && text.front() == u'[' && text.back() == u']')
        text = text.substr(1, text.size() - 2);
    return text == columnName;
}

} // namespace

std::u16string TotalsRowFunctionText(TTotalsRowFunction function) {
    return TotalsFunctionTexts[function];
}

TTotalsRowFunction TotalsRowFunctionFromText(std::u16string_view text) {
    // Starts after trfNone, so an empty text falls through to none. The comparison is
    // case-sensitive.
    for (int i = trfSum; i <= trfCustom; ++i)
        if (text == TotalsFunctionTexts[i])
            return static_cast<TTotalsRowFunction>(i);
    return trfNone;
}

TTotalsRowFunction TotalsFunctionOfFormula(const TParsedTokenList &formula, const TXlsxTable &table,
                                           const std::u16string &columnName) {
    // Tokens are in postfix order: SUBTOTAL(109,[Sales]) is the number, the reference, then the
    // call. SUBTOTAL(9,[Sales]) has the same shape but is custom, as 9 is below 100.
    if (formula.Count() != 3)
        return trfCustom;
    const auto *number = dynamic_cast<const TIntDataToken *>(formula.GetItem(0));
    const auto *ref = dynamic_cast<const TStructRefToken *>(formula.GetItem(1));
    if (!number || !ref || !IsSubtotalCall(formula.GetItem(2)) || number->Value < 100 ||
        number->Value >= 200 || !RefersToColumn(*ref, table, columnName))
        return trfCustom;
    return SubtotalFunction(number->Value);
}

} // namespace sheet
