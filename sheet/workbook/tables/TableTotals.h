// The totals functions of table columns, and the one a totals formula computes.
#pragma once

#include <string>

namespace sheet {

class TParsedTokenList;
class TXlsxTable;

enum TTotalsRowFunction {
    trfNone, trfSum, trfMin, trfMax, trfAverage, trfCount, trfCountNums, trfStdDev, trfVar, trfCustom
};
// The file's text for a function ("" for none); unknown texts read as none.
std::u16string TotalsRowFunctionText(TTotalsRowFunction function);
TTotalsRowFunction TotalsRowFunctionFromText(std::u16string_view text);

// SUBTOTAL(v, this column) with v of 101..110 gives its function; every other formula is custom.
TTotalsRowFunction TotalsFunctionOfFormula(const TParsedTokenList &formula, const TXlsxTable &table,
                                           const std::u16string &columnName);

} // namespace sheet
