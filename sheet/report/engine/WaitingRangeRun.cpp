// The band filler's deferred work: the nested bands and the waiting ranges of a band copy in one
// list, applied from the bottom-right to the top-left, and the cell formats of each written cell.
#include <algorithm>

#include "sheet/report/engine/WaitingRanges.h"
#include "sheet/report/engine/ZoduVerReport.h"

namespace sheet {

void TZoduVerReport::RunCopyDetails(TBand *band, const std::vector<TBand *> &nested, TWaitingRangeList &waiting,
                                    TFormatRangeList &rangeFormats, int copyRow, int copyCol, int copy, int copies,
                                    TSheetState &state, const std::vector<std::pair<TBand *, int>> *catchUp) {
    std::vector<ITopLeft *> items(nested.begin(), nested.end());
    for (int i = 0; i < waiting.Count(); ++i)
        items.push_back(waiting.Items(i));
    for (int i = 0; i < rangeFormats.Count(); ++i)
        items.push_back(rangeFormats.Items(i));
    std::stable_sort(items.begin(), items.end(),
                     [](ITopLeft *a, ITopLeft *b) { return TRowColComparer::Compare(*a, *b) < 0; });
    // Places past the band have moved by the copies still to come and by what the details grew.
    const bool rowBand = IsRowBandType(band->BandType), columnBand = IsColumnBandType(band->BandType);
    const int laterRows = rowBand ? band->Range.RowCount() * (copies - 1 - copy) : 0;
    const int laterCols = columnBand ? band->Range.ColCount() * (copies - 1 - copy) : 0;
    int grownRows = 0, grownCols = 0;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (auto *child = dynamic_cast<TBand *>(*it)) {
            if (catchUp && !child->IsCrossed)
                CatchUpFixedColumns(band, *catchUp, false, copyRow, copyCol, child);
            RunBand(child, copyRow, copyCol, state);
            grownRows += child->AddedRows;
            grownCols += child->AddedColumns;
            continue;
        }
        TWaitingCoords coords;
        coords.RowOffset = copyRow;
        coords.ColOffset = copyCol;
        // The band's edges as this copy has them: a place inside the copy moves with the copy only.
        coords.LastRow = band->Bottom() + copyRow;
        coords.LastCol = band->Right() + copyCol;
        coords.RowsInserted = laterRows + grownRows;
        coords.ColsInserted = laterCols + grownCols;
        static_cast<TWaitingRange *>(*it)->Execute(*Workbook, coords, band);
    }
}

void TZoduVerReport::ApplyCellFormats(TFormatRangeList &cellFormats, int templateRow, int templateCol, int rowOffset,
                                      int colOffset) {
    const int first = cellFormats.FixedCount;
    cellFormats.FixNewEntries(templateRow, templateCol);
    for (int i = first; i < cellFormats.Count(); ++i)
        ApplyFormatRange(*cellFormats.Items(i), *Workbook, rowOffset, colOffset);
}

} // namespace sheet
