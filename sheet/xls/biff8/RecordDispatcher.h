// Where each record read from a binary workbook stream enters the model: one operation per record
// kind puts it into the workbook globals, the current sheet, the open custom view or the chart, and
// keeps the loading state that records referring to earlier ones need. Sheets read inside other
// sheets (embedded substreams) stack their state.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "sheet/xls/biff8/DispatchTable.h"
#include "sheet/workbook/condfmt/CondFmtLoader.h"
#include "sheet/workbook/records/BaseRecord.h"
#include "sheet/workbook/virtual/VirtualCellSink.h"

namespace sheet {

class TCell;
class TExternalSheetData;
class TKeptFormulaRecord;
class TSheet;
class TWorkbookGlobals;
class TXlsRecordLoader;

// What a substream being read remembers of the records before the current one.
struct TLoaderInfo {
    // The FORMULA most recently read (owned by the cell list), null once a later cell replaced it.
    TKeptFormulaRecord *LastFormula = nullptr;
    int LastFormulaRow = -1, LastFormulaCol = -1;
    // The last formula only points at a shared formula.
    bool LastFormulaShared = false;
    bool CustomViewOpen = false;
    int LastRecordId = 0;
    bool QueryTableRun = false;
    // Made by the first CONDFMT, CONDFMT12 or CFEX of the sheet.
    std::unique_ptr<TXlsConditionalFormatLoader> ConditionalFormats;
};

class RecordDispatcher {
public:
    RecordDispatcher(TXlsRecordLoader &loader, TWorkbookGlobals &globals) : FLoader(&loader), FGlobals(globals) {}
    // For the loaders of older formats, which rebuild each record as BIFF8 and hand it over: the
    // drawing, chart and series-cell records that pull the records behind them are theirs to refuse.
    explicit RecordDispatcher(TWorkbookGlobals &globals) : FLoader(nullptr), FGlobals(globals) {}

    void EnterSheet(TSheet *sheet);
    // Index-out-of-bounds error on an empty stack.
    void LeaveSheet();
    void SetLastRecordId(int id) { FInfo.LastRecordId = id; }
    TSheet *CurrentSheet() const { return FSheet; }
    const TLoaderInfo &Info() const { return FInfo; }
    // BIFF2 COLUMNDEFAULT: column firstCol + i of the current sheet takes the format xfs[i] when
    // it is above 0; the cells keep theirs. Nothing outside a sheet.
    void SetColumnFormats(int firstCol, const std::vector<int> &xfs);
    // GCW: a body of 34 bytes (count 32, then one bit per column 0..255) clears the custom-width
    // option of every column item whose first column has its bit set; other bodies change nothing.
    void ApplyStandardWidthFlags(std::span<const std::uint8_t> body);
    // The conditional-format records read become the sheet's conditional formats.
    void FlushConditionalFormats();
    // In virtual mode cells go to sink (not owned; null ends it) and ROW records are dropped.
    void SetVirtualSink(IVirtualCellSink *sink) { FVirtualCells = sink; }

    // Hands the record to the operation; error 4 for records out of order (an ARRAY, SHRFMLA, STRING
    // or TABLE without a formula before it, HLINKTOOLTIP not right after HLINK, CHART outside a chart
    // sheet, an out-of-range shared string), error 33 for a CF before any CONDFMT.
    void Dispatch(TDispatchOp op, std::unique_ptr<TxBaseRecord> record);

private:
    void DispatchGlobals(TDispatchOp op, std::unique_ptr<TxBaseRecord> record);
    // False when op is no sheet operation.
    bool DispatchSheet(TDispatchOp op, std::unique_ptr<TxBaseRecord> &record);
    bool DispatchCell(TDispatchOp op, std::unique_ptr<TxBaseRecord> &record);
    // Row, column and the model XF of a cell body; error 4 for a body too short or a column
    // past the grid.
    void ReadCellPosition(const TxBaseRecord &record, int &row, int &col, int &xf) const;
    TCell CellFromRecord(const TxBaseRecord &record, int col, int xf);
    void AddLoadedCell(const TCell &entry, int row);
    void AttachToLastFormula(std::unique_ptr<TxBaseRecord> record);
    void AddTextCell(std::unique_ptr<TxBaseRecord> record, bool rich);
    void PullDrawingRecords(int slot);
    void LoadChartBlock();
    void PullSeriesCells();

    TXlsRecordLoader *FLoader;
    TWorkbookGlobals &FGlobals;
    TSheet *FSheet = nullptr;
    TLoaderInfo FInfo;
    // The external sheet whose cached cells the CRN records being read hold; none outside an XCT.
    TExternalSheetData *FCachedSheet = nullptr;
    std::vector<std::pair<TSheet *, TLoaderInfo>> FStack;
    IVirtualCellSink *FVirtualCells = nullptr;
};

} // namespace sheet
