#pragma once
// Copies of a worksheet's web-extension frames that go with copied cells, as pictures go: a frame
// lying wholly inside the copied range (one that keeps its place only when every part of the cells
// is copied) is placed again on the target, moved by the copy's offsets. And the chart spaces that
// copied chart objects got: their references follow the copy, to the target sheet when the cells
// go to another sheet.
#include <vector>

#include "sheet/model/values/CellAddress.h"
#include "sheet/workbook/escher/EscherRecord.h"

namespace sheet {

class TSheet;
class TSheetInfo;

struct TFrameCopyOffset {
    int Rows = 0, Cols = 0;
};

// One copy per offset of the frames in the 0-based range of from, added to to.
void CopyChartFrames(TSheet &from, TSheet &to, const TXlsCellRange &range, bool copyAbsolute,
                     const std::vector<TFrameCopyOffset> &offsets);

// The copies of a sheet's own cells inserted with copies, after the sheet's frames have followed
// the inserted cells: the arguments of TSheet::InsertAndCopyRange.
void CopyChartFramesOfInsertedCopies(TSheet &sheet, const TXlsCellRange &source, int copyMode, int colCopies,
                                     int rowCopies, int destCol, int destRow);

// The references of the chart spaces copied with cells follow the copy of sheetInfo.
void ArrangeCopiedCharts(const std::vector<TCopiedChartSpace> &copies, const TSheetInfo *sheetInfo);

// While it lives, the drawing lists the chart spaces its copied objects get.
class TChartCopyList {
public:
    explicit TChartCopyList(TEscherDwgCache &cache) : FCache(cache), FSaved(cache.CopiedCharts) {
        cache.CopiedCharts = &Copies;
    }
    ~TChartCopyList() { FCache.CopiedCharts = FSaved; }
    TChartCopyList(const TChartCopyList &) = delete;
    TChartCopyList &operator=(const TChartCopyList &) = delete;

    std::vector<TCopiedChartSpace> Copies;

private:
    TEscherDwgCache &FCache;
    std::vector<TCopiedChartSpace> *FSaved;
};

} // namespace sheet
