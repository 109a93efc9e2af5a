#pragma once
// The anchors of a worksheet's DrawingML chart frames through a row or column insert or delete:
// measured on the sheet before its cells move and placed again afterwards, so a frame moves,
// stretches or shrinks with its cells exactly as a picture with the same anchor does.
#include <memory>
#include <vector>

#include "sheet/model/values/CellAddress.h"
#include "sheet/xls/drawing/EscherRecord.h"
#include "sheet/xls/shapes/ClientAnchors.h"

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

private:
    TSheet &FSheet;
    // Measures the sheet for the anchors; declared first so it outlives them.
    TEscherDwgCache FCache;
    // One per frame of the sheet, nil for a frame without an anchor.
    std::vector<std::unique_ptr<TEscherImageAnchorRecord>> FAnchors;
};

} // namespace sheet
