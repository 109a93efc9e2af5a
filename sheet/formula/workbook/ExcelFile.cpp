// Cache ownership of the workbook API object.
#include "sheet/formula/workbook/ExcelFile.h"

namespace sheet {

TExcelFile::TExcelFile() = default;
TExcelFile::~TExcelFile() = default;

bool TExcelFile::DataTableAt(int, int, int, TXlsCellRange &range, TCellAddress &rowInput, TCellAddress &colInput) {
    range.Clear();
    rowInput.Clear();
    colInput.Clear();
    return false;
}

void TExcelFile::BeginCalcCaches() {
    FAggregateCache.ClearAggregateCache();
    FAggregateCache.EnableAggregateCache();
    FLookupCache = std::make_unique<TLookupCache>();
}

void TExcelFile::EndCalcCaches() {
    FAggregateCache.ClearAggregateCache();
    FLookupCache.reset();
}

void TExcelFile::InvalidateCalcCaches() {
    bool enabled = FAggregateCache.Enabled();
    FAggregateCache.ClearAggregateCache();
    if (enabled)
        FAggregateCache.EnableAggregateCache();
    if (FLookupCache)
        FLookupCache = std::make_unique<TLookupCache>();
}

} // namespace sheet
