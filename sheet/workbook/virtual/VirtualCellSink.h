// What the record dispatcher of a virtual-mode load hands cells to in place of the sheet's cell list.
#pragma once

namespace sheet {

class TCell;

class IVirtualCellSink {
public:
    virtual ~IVirtualCellSink() = default;
    // entry (its record now the sink's) of the 0-based row of the sheet being read.
    virtual void AddVirtualCell(const TCell &entry, int row) = 0;
    // An ARRAY or TABLE record joined the formula cell added last: the formula outlives its report.
    virtual void KeepLastFormula() = 0;
    // No more records of the current sheet are wanted.
    virtual bool StopRequested() const = 0;
};

} // namespace sheet
