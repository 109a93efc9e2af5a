#include "sheet/workbook/document/ChartFrameCopies.h"

#include <optional>

#include "sheet/model/values/FormatLimits.h"
#include "sheet/model/values/SheetKind.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/shapes/ClientAnchors.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/SheetReferenceAdjust.h"
#include "sheet/workbook/drawing/DrawingObject.h"

namespace sheet {

void CopyChartFrames(TSheet &from, TSheet &to, const TXlsCellRange &range, bool copyAbsolute,
                     const std::vector<TFrameCopyOffset> &offsets) {
    if (from.SheetKind() != skWorksheet || to.SheetKind() != skWorksheet || offsets.empty())
        return;
    // Measures the source for the anchors; declared first so it outlives them.
    TEscherDwgCache cache;
    cache.Sheet = &from;
    // Every copy is made before any is added: within one sheet they land in the list being read,
    // and a copy that cannot be placed leaves the list as it was.
    TXlsxSheetCharts copies;
    for (const TXlsxSheetChart &frame : from.Xlsx.WebExtensions) {
        if (frame.Anchor.IsNull())
            continue;
        for (const TFrameCopyOffset &offset : offsets) {
            std::unique_ptr<TEscherImageAnchorRecord> anchor = TEscherImageAnchorRecord::CreateFromClientAnchor(
                frame.Anchor.ToZeroBased(), nullptr, false, true, &from, nullptr, &cache);
            bool inside = false;
            if (!anchor->GoesWithCopiedCells(copyAbsolute, range.Top, range.Left, range.Bottom, range.Right, inside))
                break;
            anchor->Row1 += offset.Rows;
            anchor->Row2 += offset.Rows;
            anchor->Col1 += offset.Cols;
            anchor->Col2 += offset.Cols;
            // As a copied picture: one that keeps its place on the sheet takes its place where
            // the cells go, the others keep their size there.
            if (anchor->AnchorBehaviour() == atDontMoveDontResize && (offset.Rows != 0 || offset.Cols != 0))
                anchor->RememberPlacement(&to);
            else
                anchor->ReapplyPlacement(&to);
            // Cells copied past the sheet's edge are left out, and so is a frame that would go there.
            if (anchor->Row1 < 0 || anchor->Col1 < 0 || anchor->Row2 > MaxRowIndex || anchor->Col2 > MaxColIndex)
                continue;
            // A web extension's part tree is kept as read; each copy writes it out as its own part.
            TXlsxSheetChart &copy = copies.emplace_back(frame);
            copy.Anchor = anchor->ToClientAnchor().ToOneBased();
        }
    }
    for (TXlsxSheetChart &copy : copies)
        to.Xlsx.WebExtensions.push_back(std::move(copy));
}

void ArrangeCopiedCharts(const std::vector<TCopiedChartSpace> &copies, const TSheetInfo *sheetInfo) {
    if (copies.empty())
        return;
    // Cells copied to another sheet take their charts along as a copied sheet does: the references
    // to the source sheet go to the target, which the charts now live on, in the target's workbook;
    // then the references follow the copy there.
    const bool otherSheet =
        sheetInfo && (sheetInfo->CrossesWorkbooks() || sheetInfo->SourceIndex != sheetInfo->DestIndex);
    const TRangeEditTokens sheetTokens(sheetInfo);
    TTokenSheetInfo sheetChange = sheetTokens.Info();
    if (sheetInfo && !sheetInfo->CrossesWorkbooks())
        sheetChange.InsSheet = sheetInfo->DestIndex;
    std::optional<TSheetInfo> onTarget;
    if (otherSheet)
        onTarget.emplace(sheetInfo->DestIndex, sheetInfo->DestIndex, sheetInfo->DestIndex, sheetInfo->DestGlobals,
                         sheetInfo->DestGlobals, sheetInfo->DestSheet, sheetInfo->DestSheet, false);
    const TRangeEditTokens tokens(onTarget ? &*onTarget : sheetInfo);
    for (const TCopiedChartSpace &copy : copies) {
        if (otherSheet)
            copy.Space->ArrangeCopySheet(sheetChange);
        copy.Space->ArrangeCopyRange(static_cast<int>(copy.Rows), static_cast<int>(copy.Cols), tokens.Info());
    }
}

void CopyChartFramesOfInsertedCopies(TSheet &sheet, const TXlsCellRange &source, int copyMode, int colCopies,
                                     int rowCopies, int destCol, int destRow) {
    if (copyMode == 2 || copyMode == 3 || (rowCopies <= 0 && colCopies <= 0))
        return;
    // The source's cells moved on when the copies went in before them.
    const int height = source.RowCount(), width = source.ColCount();
    TXlsCellRange moved = source;
    if (source.Top >= destRow) {
        moved.Top += rowCopies * height;
        moved.Bottom += rowCopies * height;
    }
    if (source.Left >= destCol) {
        moved.Left += colCopies * width;
        moved.Right += colCopies * width;
    }
    std::vector<TFrameCopyOffset> offsets;
    for (int k = 0; k < rowCopies; ++k)
        offsets.push_back({destRow + k * height - moved.Top, destCol - source.Left});
    for (int k = 0; k < colCopies; ++k)
        offsets.push_back({destRow - source.Top, destCol + k * width - moved.Left});
    CopyChartFrames(sheet, sheet, moved, copyMode == 4, offsets);
}

} // namespace sheet
