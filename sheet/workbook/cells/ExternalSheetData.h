// Cached cell values of the sheets of another workbook, as an external-link part of a package
// or the XCT and CRN records of a binary file carry them: one position-to-cell dictionary per
// external sheet.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "sheet/workbook/cells/CellRecords.h"
#include "sheet/workbook/records/SupBookRecord.h"

namespace sheet {

class TExternalSheetData : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TExternalSheetData"; }
    // Replaces (and frees) an earlier cell at the position (row and column 0-based).
    void AddCell(int row, int col, std::unique_ptr<TCellRecord> cell) { FCells[{row, col}] = std::move(cell); }
    const TCellRecord *CellAt(int row, int col) const;
    int Count() const { return static_cast<int>(FCells.size()); }
    // By row, then column.
    const std::map<std::pair<int, int>, std::unique_ptr<TCellRecord>> &Cells() const { return FCells; }

private:
    std::map<std::pair<int, int>, std::unique_ptr<TCellRecord>> FCells;
};

class TSheetVozoFeeder : public TExternalSheetCache {
public:
    static constexpr int MaxSheetIndex = 65530;
    std::u16string ClassName() const override { return u"TSheetVozoFeeder"; }
    // None outside 0..65530; creates the sheet's data (and empty positions before it) when missing.
    TExternalSheetData *SheetData(int sheetIndex);
    int Count() const { return static_cast<int>(FSheets.size()); }
    const TExternalSheetData *SheetAt(int index) const { return FSheets.at(index).get(); }
    // Per sheet with cells, an XCT record and the CRN records of its rows' runs of cells; cells
    // outside the binary grid are left out (no formula of the file reaches them).
    std::int64_t BiffSize() const override;
    void WriteBiff(IDataStream &stream) const override;

private:
    std::vector<std::unique_ptr<TExternalSheetData>> FSheets;
};

// The cached cells of sheet n of the book, created with the book's set on first request; none
// outside 0..65530.
TExternalSheetData *SupBookSheetData(TSupBookRecord &book, int n);
const TSheetVozoFeeder *SupBookSheetDataSet(const TSupBookRecord &book);

} // namespace sheet
