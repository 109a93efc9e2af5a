#pragma once
// The anchors of a worksheet's web-extension frames, kept beside its drawing, through a row or
// column insert or delete or a moved range: measured on the sheet before its cells move and placed
// again afterwards, so a frame moves, stretches or shrinks with its cells exactly as a picture
// with the same anchor does.
#include <memory>
#include <vector>

#include "sheet/model/values/CellAddress.h"
#include "sheet/workbook/escher/EscherRecord.h"
#include "sheet/workbook/shapes/ClientAnchors.h"
#include "sheet/workbook/document/XlsxSheetCharts.h"

namespace sheet {

class TSheet;
class TSheetInfo;

class TChartFrameAnchors {
public:
    // Takes the frames' placements; call before the cells move.
    explicit TChartFrameAnchors(TSheet &sheet);
    // Frames inside the deleted 0-based range go with its cells, unless they keep their place.
    void DropDeletedFrames(const TXlsCellRange &range);
    // The frames follow cells inserted (negative counts: deleted) in the 0-based range.
    void Shift(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo, int colCount);
    // The frames inside the 0-based range go with its cells to the 0-based corner; the frames the
    // moved cells land on go as pictures there do.
    void Move(const TXlsCellRange &range, int destRow, int destCol, const TSheetInfo *sheetInfo);

private:
    // Drops the frames whose anchor the test picks.
    template <class F> void DropFrames(F &&picked);
    void StoreAnchors();

    TSheet &FSheet;
    // Measures the sheet for the anchors; declared first so it outlives them.
    TEscherDwgCache FCache;
    TXlsxSheetCharts &FFrames;
    // One per frame, nil for a frame without an anchor.
    std::vector<std::unique_ptr<TEscherImageAnchorRecord>> FAnchors;
};

} // namespace sheet
