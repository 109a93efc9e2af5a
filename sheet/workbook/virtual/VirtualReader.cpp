#include "sheet/workbook/virtual/VirtualReader.h"

#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/cells/KeptFormulaRecord.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

TVirtualReader::TVirtualReader(IVirtualReadEvents &events, TWorkbook &workbook)
    : VirtualCells(&workbook.Globals()), FEvents(events), FWorkbook(workbook) {}

TVirtualReader::~TVirtualReader() {
    if (PendingMayBeFreed())
        PendingCell.ReleaseRecord();
}

void TVirtualReader::EnsureSheetNames() {
    if (FSheetNamesRead)
        return;
    const TWorkbookGlobals &globals = FWorkbook.Globals();
    SheetNames.clear();
    for (int i = 0; i < globals.SheetCount(); ++i)
        SheetNames.push_back(globals.SheetName(i));
    EventArgs.SetSheetNames(SheetNames);
    FSheetNamesRead = true;
}

void TVirtualReader::StartReading() {
    EnsureSheetNames();
    std::u16string first = SheetNames.empty() ? std::u16string() : SheetNames.front();
    FEvents.RaiseStartReading(SheetNames, first);
    Finished = first.empty();
    NextSheetName = first;
}

std::unique_ptr<TFormulaRecord> TVirtualReader::SharedFormulaAt(int row, int col) const {
    const TFormulaRecord *shared = FSharedRanges.FormulaAt(row, col);
    if (!shared)
        return nullptr;
    return std::make_unique<TFormulaRecord>(row, col, shared->TokensCopy(nullptr), TSingleFormulaValue(),
                                            shared->OptionFlags(), shared->BxFlag(), shared->Names());
}

void TVirtualReader::AddVirtualCell(const TCell &source, int row, bool maybeShared) {
    TCell entry = source;
    if (maybeShared && !entry.IsHole()) {
        if (std::unique_ptr<TFormulaRecord> formula = SharedFormulaAt(row, entry.Column())) {
            formula->SetCachedValue(CellValueToSingleFormulaValue(entry.GetValue()));
            entry.ReleaseRecord();
            entry = TCell::FromRecord(source.Column(), source.FormatIndex(), formula.release());
        }
    }
    if (entry.IsHole())
        return;
    // A package cell brings its array formula or data table with it (asked before the cell may go).
    const TFormulaRecord *formula = entry.FormulaRecord();
    const bool keep = formula && (formula->ArrayRecord() || formula->TableRecord());
    // A sheet joins the workbook before its records are read, so the count is its number.
    AcceptCell(FWorkbook.Sheets().Count(), row + 1, entry);
    if (keep && !StopSheet)
        FKeepPending = true;
}

void TVirtualReader::AcceptCell(int sheet, int row, const TCell &cell) {
    // Once the sheet is stopped nothing is pending, and a flush would undo the handler's next sheet.
    // The cell is this reader's from here on: a flush that fails frees it.
    if (!StopSheet) {
        try {
            FlushPending(sheet - 1);
        } catch (...) {
            cell.ReleaseRecord();
            throw;
        }
    }
    if (StopSheet) {
        cell.ReleaseRecord();
        return;
    }
    PendingSheet = sheet;
    PendingRow = row;
    PendingCell = cell;
    FKeepPending = false;
}

bool TVirtualReader::PendingMayBeFreed() const {
    auto *record = dynamic_cast<const TCellRecord *>(PendingCell.EntryRecord());
    return !record || !VirtualCells.Holds(PendingRow - 1, PendingCell.Column(), record);
}

void TVirtualReader::FlushPending(int index) {
    EnsureSheetNames();
    if (PendingCell.IsEmpty()) {
        NextSheetName = index < static_cast<int>(SheetNames.size()) ? SheetNames[index] : std::u16string();
        return;
    }
    const int col = PendingCell.Column();
    EventArgs.SetCell(PendingSheet, PendingRow, index, PendingCell.FormatIndex(), PendingCell.GetValue(), col + 1);
    FEvents.RaiseCellRead(EventArgs);
    NextSheetName = EventArgs.NextSheet;
    if (EventArgs.LeaveSheet)
        StopSheet = true;
    if (StopSheet && NextSheetName.empty())
        Finished = true;
    // Formulas of the sheet's later cells may still look up an array formula or a data table.
    if (FKeepPending) {
        if (auto *kept = dynamic_cast<TKeptFormulaRecord *>(PendingCell.EntryRecord())) {
            VirtualCells.AddArrayOrTable(PendingRow - 1, col, kept);
            if (kept->Table())
                VirtualCells.AddTable(PendingRow - 1, col, kept);
        } else if (TFormulaRecord *formula = PendingCell.FormulaRecord()) {
            VirtualCells.AddArrayOrTable(PendingRow - 1, col, formula);
            if (formula->TableRecord())
                VirtualCells.AddTable(PendingRow - 1, col, formula);
        }
    }
    if (PendingMayBeFreed())
        PendingCell.ReleaseRecord();
    PendingCell.Reset();
    FKeepPending = false;
}

} // namespace sheet
