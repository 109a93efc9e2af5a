/*
 * Keeps the web-extension frames of a worksheet in step with its cells by turning their stored
 * placements into picture anchors, changing those and writing them back. Anchors and frames are
 * paired by index, so whatever removes one must remove the other. Shift and Move end by storing
 * the anchors, while dropping frames only erases pairs. For a sheet of another kind no anchors are
 * built, and the later calls leave its frames untouched.
 */
#include "sheet/workbook/document/ChartFrameAnchors.h"

#include <algorithm>

#include "sheet/model/values/SheetKind.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/document/Sheet.h"

namespace sheet {

TChartFrameAnchors::TChartFrameAnchors(TSheet &sheet) : FSheet(sheet), FFrames(sheet.Xlsx.WebExtensions) {
    // Only a worksheet's frames have cells to follow.
    if (sheet.SheetKind() != skWorksheet)
        return;
    FCache.Sheet = &sheet;
    for (const TXlsxSheetChart &frame : FFrames) {
        // The null entry holds the frame's position, so the indexes of later frames still match.
        if (frame.Anchor.IsNull()) {
            FAnchors.emplace_back();
            continue;
        }
        FAnchors.push_back(TEscherImageAnchorRecord::CreateFromClientAnchor(frame.Anchor.ToZeroBased(), nullptr,
                                                                            false, true, &sheet, nullptr, &FCache));
    }
}

template <class F> void TChartFrameAnchors::DropFrames(F &&picked) {
    // Going backwards keeps the indexes still to be visited valid: after frame 1 of 0 to 2 is
    // erased, frame 0 comes next. Frames without an anchor are never picked.
    for (std::size_t i = FAnchors.size(); i-- > 0;)
        if (FAnchors[i] && picked(*FAnchors[i])) {
            FAnchors.erase(FAnchors.begin() + static_cast<std::ptrdiff_t>(i));
            FFrames.erase(FFrames.begin() + static_cast<std::ptrdiff_t>(i));
        }
}

void TChartFrameAnchors::StoreAnchors() {
    for (std::size_t i = 0; i < FAnchors.size() && i < FFrames.size(); ++i)
        if (FAnchors[i])
            FFrames[i].Anchor = FAnchors[i]->ToClientAnchor().ToOneBased();
}

void TChartFrameAnchors::DropDeletedFrames(const TXlsCellRange &range) {
    DropFrames([&](const TEscherImageAnchorRecord &anchor) {
        return anchor.GoesWithDeletedCells(range.Top, range.Bottom, range.Left, range.Right);
    });
}

void TChartFrameAnchors::Shift(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo, int colCount) {
    // An edit whose source and target sheets differ shifts nothing; without sheet info the shift
    // goes ahead.
    if (sheetInfo && sheetInfo->SourceIndex != sheetInfo->DestIndex)
        return;
    for (const std::unique_ptr<TEscherImageAnchorRecord> &anchor : FAnchors)
        if (anchor)
            anchor->ShiftForInsert(range, rowCount, false, sheetInfo, colCount);
    StoreAnchors();
}

void TChartFrameAnchors::Move(const TXlsCellRange &range, int destRow, int destCol, const TSheetInfo *sheetInfo) {
    const TXlsCellRange dest = range.OffsetTo(destRow, destCol);
    // Picked before any moves, so a frame carried into the landing cells stays.
    std::vector<TEscherImageAnchorRecord *> moving;
    for (const std::unique_ptr<TEscherImageAnchorRecord> &anchor : FAnchors) {
        bool inside = false;
        if (anchor && anchor->GoesWithCopiedCells(false, range.Top, range.Left, range.Bottom, range.Right, inside))
            moving.push_back(anchor.get());
    }
    // Erasing moves the owning pointers, not the anchors themselves, and no anchor in the moving
    // list is dropped, so its raw pointers stay valid for the loop below.
    DropFrames([&](const TEscherImageAnchorRecord &anchor) {
        return std::find(moving.begin(), moving.end(), &anchor) == moving.end() &&
               anchor.GoesWithDeletedCells(dest.Top, dest.Bottom, dest.Left, dest.Right);
    });
    for (TEscherImageAnchorRecord *anchor : moving) {
        // A range with Top 2 going to row 10 moves its frames by 8 rows. Widening before the
        // subtraction keeps the difference from overflowing an int.
        anchor->OffsetCells(std::int64_t(destRow) - range.Top, std::int64_t(destCol) - range.Left, sheetInfo);
        anchor->ReapplyPlacement(&FSheet);
    }
    StoreAnchors();
}

} // namespace sheet
