// The formula that stands for a rule kind a CF record cannot state (top 10, duplicates, text,
// blanks, errors, dates, averages), so that a reader of CF records alone formats the same cells.
// CF12 records carry the same formula for the kinds that have one.
#pragma once

#include <memory>

#include "sheet/workbook/condfmt/ConditionalFormatRule.h"
#include "sheet/workbook/records/ExcelRange.h"

namespace sheet {

class TFunctionCache;

// Expression rules give their own Formula1 (owned gets null); cellIs and the values rules give
// null; every other kind a new list (owned holds it). firstRange is the format's first range.
const TParsedTokenList *BuildCompatFormula(const TConditionalFormatRuleDXF &rule, TFunctionCache *cache,
                                           const TExcelRange &firstRange,
                                           std::unique_ptr<TParsedTokenList> &owned);

} // namespace sheet
