// Virtual-mode reading: instead of building its sheets, a load hands every cell it reads, one at a
// time, to the cell-read event of the file object, whose handler picks the sheet read next and when
// reading stops. Each cell is reported one step late (when the next cell of the sheet arrives or the
// sheet ends), so that the STRING, ARRAY or TABLE records behind a formula have joined it.
#pragma once

#include <string>
#include <vector>

#include "sheet/workbook/virtual/VirtualReadEvents.h"
#include "sheet/workbook/sheetdata/PackedCell.h"
#include "sheet/workbook/virtual/SharedRangeList.h"
#include "sheet/workbook/virtual/VirtualCellList.h"
#include "sheet/workbook/virtual/VirtualCellSink.h"

namespace sheet {

class TFormulaRecord;
class TWorkbook;

class TVirtualReader : public TZoduVerObject, public IVirtualCellSink {
public:
    // events are the file object's, workbook is the one being loaded; neither is owned.
    TVirtualReader(IVirtualReadEvents &events, TWorkbook &workbook);
    ~TVirtualReader() override;
    TVirtualReader(const TVirtualReader &) = delete;
    TVirtualReader &operator=(const TVirtualReader &) = delete;
    std::u16string ClassName() const override { return u"TVirtualReader"; }

    // Once, after the globals and before the first sheet: the handler names the first sheet to read.
    void StartReading();
    // sheet and row are 1-based.
    void AcceptCell(int sheet, int row, const TCell &cell);
    // Reports the pending cell, if any, and presets the sheet read next to the one at the 0-based
    // index (none past the last).
    void FlushPending(int index);
    bool StopRequested() const override { return Finished || StopSheet; }
    // A new sheet begins.
    void ClearSheetLists() {
        VirtualCells.Clear();
        FSharedRanges.Clear();
    }
    // The shared formula of a package sheet (not owned) for the 0-based range but its first cell.
    void AddSharedRange(const TXlsCellRange &range, TFormulaRecord *formula) { FSharedRanges.AddRange(range, formula); }
    // A new formula of the cell with the tokens and options of the shared formula covering it and
    // no result, or none outside every shared range.
    std::unique_ptr<TFormulaRecord> SharedFormulaAt(int row, int col) const;
    // False while the pending cell's formula is held by the virtual cell list.
    bool PendingMayBeFreed() const;
    void EnsureSheetNames();

    // The cell list's virtual add: an empty entry is dropped, the others wait for their report.
    void AddVirtualCell(const TCell &entry, int row) override { AddVirtualCell(entry, row, false); }
    // The same for a package sheet's cell, which with maybeShared takes the shared formula covering
    // it, keeping its column and XF and with its value as the formula's result.
    void AddVirtualCell(const TCell &entry, int row, bool maybeShared);
    void KeepLastFormula() override { FKeepPending = true; }

    int PendingSheet = 0;
    int PendingRow = 0;
    TCell PendingCell;
    std::vector<std::u16string> SheetNames;
    TVirtualCellReadEventArgs EventArgs;
    bool Finished = false;
    bool StopSheet = false;
    std::u16string NextSheetName;
    TVirtualCellList VirtualCells;

private:
    IVirtualReadEvents &FEvents;
    TWorkbook &FWorkbook;
    bool FSheetNamesRead = false;
    T2dCellList FSharedRanges;
    // The pending formula carries an array formula or a data table.
    bool FKeepPending = false;
};

} // namespace sheet
