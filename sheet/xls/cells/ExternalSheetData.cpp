// Cached external sheet data.
#include "sheet/xls/cells/ExternalSheetData.h"

#include "sheet/xls/records/SupBookRecord.h"

namespace sheet {

// Keeps cached cells of external workbooks by sheet, row and column. Looking up a cell gives null
// when none is stored, while asking for a sheet through the non-const path creates the container
// and the sheet on demand.
const TCellRecord *TExternalSheetData::CellAt(int row, int col) const {
    auto it = FCells.find({row, col});
    return it == FCells.end() ? nullptr : it->second.get();
}

TExternalSheetData *TSheetVozoFeeder::SheetData(int sheetIndex) {
    if (sheetIndex < 0 || sheetIndex > MaxSheetIndex)
        return nullptr;
    // Growing may move the vector's elements, but pointers already handed out stay valid because
    // each sheet is its own heap object.
    if (sheetIndex >= Count())
        FSheets.resize(static_cast<std::size_t>(sheetIndex) + 1);
    auto &data = FSheets[static_cast<std::size_t>(sheetIndex)];
    if (!data)
        data = std::make_unique<TExternalSheetData>();
    return data.get();
}

TExternalSheetData *SupBookSheetData(TSupBookRecord &book, int n) {
    if (!book.SheetData)
        book.SheetData = std::make_unique<TSheetVozoFeeder>();
    return static_cast<TSheetVozoFeeder *>(book.SheetData.get())->SheetData(n);
}

const TSheetVozoFeeder *SupBookSheetDataSet(const TSupBookRecord &book) {
    return static_cast<const TSheetVozoFeeder *>(book.SheetData.get());
}

} // namespace sheet
