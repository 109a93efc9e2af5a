/*
 * Keeps one anchor per DrawingML chart of a worksheet, index for index with Xlsx.Charts, while
 * cells are inserted or deleted. The constructor measures the anchors, DropDeletedFrames erases
 * from both lists together, and Shift moves the remaining anchors and writes them back to the
 * charts. For a chart sheet the list stays empty, so both methods do nothing.
 */
#include "sheet/xls/workbook/ChartFrameAnchors.h"

#include "sheet/model/values/SheetKind.h"
#include "sheet/xls/records/SheetInfo.h"
#include "sheet/xls/workbook/Sheet.h"

namespace sheet {

TChartFrameAnchors::TChartFrameAnchors(TSheet &sheet) : FSheet(sheet) {
    // A chart sheet's frame fills the sheet; it has no cells to follow.
    if (sheet.SheetKind() != skWorksheet)
        return;
    FCache.Sheet = &sheet;
    for (const TXlsxSheetChart &chart : sheet.Xlsx.Charts) {
        if (chart.Anchor.IsNull()) {
            // The null entry keeps later anchors at the index of their chart.
            FAnchors.emplace_back();
            continue;
        }
        FAnchors.push_back(TEscherImageAnchorRecord::CreateFromClientAnchor(chart.Anchor.ToZeroBased(), nullptr, false,
                                                                            true, &sheet, nullptr, &FCache));
    }
}

void TChartFrameAnchors::DropDeletedFrames(const TXlsCellRange &range) {
    std::vector<TXlsxSheetChart> &charts = FSheet.Xlsx.Charts;
    // Runs backwards so that an erase does not move entries still to be visited.
    for (std::size_t i = FAnchors.size(); i-- > 0;)
        if (FAnchors[i] && FAnchors[i]->GoesWithDeletedCells(range.Top, range.Bottom, range.Left, range.Right)) {
            FAnchors.erase(FAnchors.begin() + static_cast<std::ptrdiff_t>(i));
            charts.erase(charts.begin() + static_cast<std::ptrdiff_t>(i));
        }
}

void TChartFrameAnchors::Shift(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo, int colCount) {
    if (sheetInfo && sheetInfo->SourceIndex != sheetInfo->DestIndex)
        return;
    std::vector<TXlsxSheetChart> &charts = FSheet.Xlsx.Charts;
    for (std::size_t i = 0; i < FAnchors.size() && i < charts.size(); ++i) {
        if (!FAnchors[i])
            continue;
        FAnchors[i]->ShiftForInsert(range, rowCount, false, sheetInfo, colCount);
        // The charts hold one-based anchors, the records here zero-based ones.
        charts[i].Anchor = FAnchors[i]->ToClientAnchor().ToOneBased();
    }
}

} // namespace sheet
