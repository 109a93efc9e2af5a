#pragma once
// Copies of a worksheet's DrawingML chart and web-extension frames that go with copied cells, as
// pictures go: a frame lying wholly inside the copied range (one that keeps its place only when
// every part of the cells is copied) is placed again on the target, moved by the copy's offsets,
// a chart with records of its own whose references follow the copy, to the target sheet when the
// cells go to another sheet.
#include <vector>

#include "sheet/model/values/CellAddress.h"

namespace sheet {

class TSheet;
class TSheetInfo;

struct TFrameCopyOffset {
    int Rows = 0, Cols = 0;
};

// One copy per offset of the frames in the 0-based range of from, added to to.
void CopyChartFrames(TSheet &from, TSheet &to, const TXlsCellRange &range, bool copyAbsolute,
                     const std::vector<TFrameCopyOffset> &offsets, const TSheetInfo *sheetInfo);

// The copies of a sheet's own cells inserted with copies, after the sheet's frames and chart
// references have followed the inserted cells: the arguments of TSheet::InsertAndCopyRange.
void CopyChartFramesOfInsertedCopies(TSheet &sheet, const TXlsCellRange &source, const TSheetInfo *sheetInfo,
                                     int copyMode, int colCopies, int rowCopies, int destCol, int destRow);

} // namespace sheet
