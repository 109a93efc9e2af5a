/*
 * Sorts the records of a BIFF8 stream into a workbook model: Dispatch takes a record with its
 * operation and offers it to the cells, then to the open sheet, then to the globals, and the first
 * taker ends the search. Some records are parsed into typed objects; others are kept whole in a
 * numbered slot of the sheet or the globals. What one record must remember for a later one, such
 * as the last formula or an open custom view, lives in FInfo, which EnterSheet and LeaveSheet save
 * and restore so that sheets can nest. Drawings, charts and chart series read on from FLoader
 * themselves, so the records they pull bypass Dispatch. Conditional formats gather in FInfo, so
 * FlushConditionalFormats has to run before LeaveSheet replaces that state.
 */
#include "sheet/xls/biff8/RecordDispatcher.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/xls/biff8/RecordLoader.h"
#include "sheet/workbook/cells/KeptFormulaRecord.h"
#include "sheet/workbook/condfmt/DXFRecord.h"
#include "sheet/workbook/formats/ColInfoRecord.h"
#include "sheet/workbook/formats/XFChecksum.h"
#include "sheet/workbook/records/BackgroundPicture.h"
#include "sheet/workbook/records/Hyperlinks.h"
#include "sheet/workbook/records/SheetSettingRecords.h"
#include "sheet/workbook/records/TableRecord.h"
#include "sheet/workbook/sheetdata/BlankRecord.h"
#include "sheet/workbook/sheetdata/ExternalCachedCells.h"
#include "sheet/workbook/sheetdata/MultipleValueRecords.h"
#include "sheet/workbook/sheetdata/RkNumber.h"
#include "sheet/workbook/document/SheetKinds.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

using Op = TDispatchOp;

constexpr int ObjId = 0x005D;
constexpr int ImDataId = 0x007F;

// An OBJ whose common data (its first subrecord) says picture.
bool IsPictureObj(const TxBaseRecord &obj) {
    constexpr int CommonData = 0x15, Picture = 8;
    const TBytes &d = obj.Data;
    // Three little-endian words are looked at: the subrecord type, its length (not checked) and
    // the object type. A body starting 15 00 12 00 08 00 is a picture; one shorter than 6 bytes is
    // taken as no picture instead of being an error.
    return d.size() >= 6 && d[0] == CommonData && d[1] == 0 && d[4] == Picture && d[5] == 0;
}

// LoadChartBlock counts these two ids to find where a chart's block ends.
constexpr int BeginId = 0x1033, EndId = 0x1034;
// The word at offset 12 of a feature record that sends it to ssProtectionFeatures instead of
// ssFeatures.
constexpr int FeatProtectionKind = 2;

bool IsQueryTableId(int id) {
    // These ids may carry on a query table, but the operation that brings them serves pivot tables
    // too. The id alone therefore does not decide; DispatchSheet also looks at the records that
    // came before.
    switch (id) {
    case 0x00CD: case 0x00DC: case 0x01AD: case 0x0802: case 0x0803: case 0x0804: case 0x0805: case 0x0806:
    case 0x0807: case 0x080A: case 0x0864: case 0x0895:
        return true;
    default:
        return false;
    }
}

// Cell records keep the CONTINUE records read behind them.
std::unique_ptr<TContinueRecord> CopyChain(const TxBaseRecord &record) {
    // Gives a copy, so the source record keeps its own chain; null when no CONTINUE record
    // follows.
    return record.Continue() ? std::make_unique<TContinueRecord>(*record.Continue()) : nullptr;
}

// The body with the bodies of its CONTINUE records behind it.
TBytes RecordBody(const TxBaseRecord &record) {
    TBytes body = record.Data;
    // The CONTINUE records form a linked list, each reached through the one before. A body of 8224
    // bytes with one CONTINUE of 100 gives 8324 bytes. The boundaries are lost here, so a reader
    // that needs them has to walk the chain itself, as LoadSharedStrings does.
    for (const TxBaseRecord *c = record.Continue(); c; c = c->Continue())
        body.insert(body.end(), c->Data.begin(), c->Data.end());
    return body;
}

bool IsChartCellId(int id) { return id == 0x0201 || id == 0x0203 || id == 0x0204 || id == 0x0205; }

// True for the word 1 alone: 0, 2 and a body too short for a word all give false.
bool FlagValue(const TxBaseRecord &r) { return r.DataLength() >= 2 && r.UInt16At(0) == 1; }
int WordValue(const TxBaseRecord &r) { return r.DataLength() >= 2 ? r.UInt16At(0) : 0; }
double NumberValue(const TxBaseRecord &r) {
    // A short body gives 0 instead of an error, as WordValue does.
    if (r.DataLength() < 8)
        return 0;
    double value;
    // Copied bytewise because the body need not be aligned for a double.
    std::memcpy(&value, r.Data.data(), 8);
    return value;
}

// The sheet member of the operations that only keep their record.
int KeptSheetSlot(Op op) {
    // DispatchSheet asks here after its own cases, so an operation handled there needs no entry.
    // Several operations may share a slot when their records belong together, such as the sort and
    // filter group; the slot then holds them in the order read.
    switch (op) {
    case Op::SetHeaderText: return ssHeader;
    case Op::SetFooterText: return ssFooter;
    case Op::SetLeftMargin: return ssLeftMargin;
    case Op::SetRightMargin: return ssRightMargin;
    case Op::SetTopMargin: return ssTopMargin;
    case Op::SetBottomMargin: return ssBottomMargin;
    case Op::SetPageSetup: return ssSetup;
    case Op::SetPrinterSettings: return ssPls;
    case Op::SetHCenter: return ssHCenter;
    case Op::SetVCenter: return ssVCenter;
    case Op::SetPrintSize: return ssPrintSize;
    case Op::SetPrintRowCol: return ssPrintHeaders;
    case Op::SetPrintGrid: return ssPrintGridLines;
    case Op::SetGridSet: return ssGridSet;
    case Op::SetSync: return ssSync;
    case Op::SetLpr: return ssLpr;
    case Op::AddHPageBreaks: return ssHPageBreaks;
    case Op::AddVPageBreaks: return ssVPageBreaks;
    case Op::SetDefColWidth: return ssDefColWidth;
    case Op::SetStandardWidth: return ssStandardWidth;
    case Op::SetWindow2: return ssWindow2;
    case Op::SetPane: return ssPane;
    case Op::SetPlv: return ssPlv;
    case Op::SetZoom: return ssScl;
    case Op::AddSelection: return ssSelection;
    case Op::SetSort: case Op::SetDropDownObjIds: case Op::SetFilterMode: case Op::SetAutoFilterInfo:
    case Op::AddAutoFilter:
        return ssSortAndFilter;
    case Op::SetSheetProtect: return ssProtect;
    case Op::SetSheetPassword: return ssPassword;
    case Op::SetObjProtect: return ssObjProtect;
    case Op::SetScenProtect: return ssScenProtect;
    case Op::AddFeatHdr11: case Op::AddFeature1112: case Op::AddList12: return ssFeatures11;
    case Op::AddMergedCells: return ssMergedCells;
    case Op::AddHyperlink: return ssHyperlinks;
    case Op::SetScenMan: case Op::AddScenario: return ssScenarios;
    case Op::AddPivotViewRecord: case Op::AddSheetPivotRecord: return ssPivotViews;
    case Op::SetDCon: case Op::AddSheetDConName: case Op::AddSheetDConBin: case Op::AddSheetDConRef:
        return ssDataConnection;
    case Op::AddSheetHeaderImage: return ssHeaderImages;
    case Op::SetSheetCodeName: return ssCodeName;
    case Op::SetSheetExt: return ssSheetExt;
    case Op::SetLRng: return ssLinkedRange;
    case Op::AddBigName: return ssBigNames;
    case Op::AddRRSort: return ssSorts;
    case Op::AddSheetWebPub: return ssWebPublish;
    case Op::AddNote: return ssNotes;
    case Op::AddSheetOpaqueRecord: case Op::AddCrtLayout12: return ssTrailingRecords;
    default:
        // No slot: DispatchSheet then returns false and the record goes on to the globals.
        return -1;
    }
}

// The globals member of the operations that only keep their record.
int KeptGlobalsSlot(Op op) {
    // Asked by DispatchGlobals after its own cases. It also sees operations that were offered to
    // an open sheet and refused there, so a sheet operation missing from KeptSheetSlot can still
    // find its place here.
    switch (op) {
    case Op::AddTableStyles: case Op::AddTableStyle: case Op::AddTableStyleElement: return gsTableStyles;
    case Op::SetTheme: return gsTheme;
    case Op::SetWorkbookClrtClient: return gsClrtClient;
    case Op::AddDrawingGroup: return gsDrawingGroup;
    case Op::AddHeaderImageGroup: return gsHeaderImageGroup;
    case Op::SetCountry: return gsCountry;
    case Op::SetRecalcId: return gsRecalcId;
    case Op::SetCodePage: return gsCodePage;
    case Op::SetExcel9File: return gsExcel9File;
    case Op::SetObNoMacros: return gsObNoMacros;
    case Op::SetOleObjectSize: return gsOleSize;
    case Op::SetObProj: return gsObProj;
    case Op::SetBookBool: return gsBookBool;
    case Op::SetMTRSettings: return gsMtrSettings;
    case Op::SetForceFullCalculation: return gsForceFullCalc;
    case Op::SetWOpt: return gsWOpt;
    case Op::SetBookExt: return gsBookExt;
    case Op::SetCompressPictures: return gsCompressPictures;
    case Op::SetCompat12: return gsCompat12;
    case Op::SetGuidTypeLib: return gsGuidTypeLib;
    case Op::SetWorkbookCodeName: return gsCodeName;
    case Op::AddLel: return gsLel;
    case Op::AddFnGroup: return gsFnGroups;
    case Op::AddMetaData: return gsMetaData;
    case Op::AddRealTimeData: return gsRtd;
    case Op::AddDConn: return gsDConn;
    case Op::AddDocRoute: case Op::AddRecipName: return gsRouting;
    case Op::AddUserBView: return gsUserViews;
    case Op::AddGlobalsWebPub: return gsWebPub;
    case Op::AddGlobalsFeatHdr: return gsFeatHdr;
    case Op::AddPivotCacheRecord: case Op::AddGlobalsPivotRecord: case Op::AddGlobalsDConName:
    case Op::AddGlobalsDConBin: case Op::AddGlobalsDConRef:
        return gsPivot;
    case Op::AddWorkbookWindow: return gsWindow1;
    case Op::SetWorkbookProtect: return gsProtect;
    case Op::SetWorkbookPassword: return gsPassword;
    case Op::SetProt4Rev: return gsProt4Rev;
    case Op::SetProt4RevPass: return gsProt4RevPass;
    case Op::SetWindowProtect: return gsWinProtect;
    case Op::SetWriteProtect: return gsWriteProt;
    case Op::SetFileSharing: return gsFileSharing;
    // SetSheetWriteAccess has no sheet slot, so the record passes through an open sheet and ends
    // beside the workbook's own.
    case Op::SetWriteAccess: case Op::SetSheetWriteAccess: return gsWriteAccess;
    default:
        // No slot: DispatchGlobals then keeps the record in gsInterface or gsOther.
        return -1;
    }
}

// The text of a LABEL or RSTRING body, with the font runs of an RSTRING.
std::u16string ReadCellText(const TxBaseRecord &record, bool rich, std::vector<TSSTRun> &runs) {
    const TBytes &b = record.Data;
    // The header is 9 bytes: row, column and format in 0 to 5, the character count in 6 and 7, the
    // flags in 8.
    if (b.size() < 9)
        RaiseInvalidFile(u"a text cell shorter than its header");
    const std::size_t count = ReadUInt16LE(b, 6);
    // Bit 0 of the flags chooses two bytes per character; without it one byte gives the UTF-16
    // unit of the same value.
    const bool wide = (b[8] & 0x01) != 0;
    std::size_t at = 9;
    // Checked before the text is reserved and read. With 3 wide characters the body must hold 9 +
    // 6 = 15 bytes, with 3 narrow ones 12. The count is at most 65535, so the sum cannot overflow.
    if (at + count * (wide ? 2 : 1) > b.size())
        RaiseInvalidFile(u"a text cell whose characters run past the record");
    std::u16string text;
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        text.push_back(wide ? static_cast<char16_t>(ReadUInt16LE(b, at)) : static_cast<char16_t>(b[at]));
        at += wide ? 2 : 1;
    }
    // The runs start right behind the last character, where the loop left the position. For a
    // LABEL the list stays as the caller passed it.
    if (rich) {
        if (at + 2 > b.size())
            RaiseInvalidFile(u"a rich text cell without its run count");
        const std::size_t runCount = ReadUInt16LE(b, at);
        at += 2;
        // A run is two words, 4 bytes. With the run count ending at offset 14, two runs need a
        // body of at least 22 bytes.
        if (at + 4 * runCount > b.size())
            RaiseInvalidFile(u"a rich text cell whose runs run past the record");
        for (std::size_t i = 0; i < runCount; ++i, at += 4)
            runs.push_back({ReadUInt16LE(b, at), ReadUInt16LE(b, at + 2)});
    }
    return text;
}

int SortDataKind(const TxBaseRecord &record) {
    // The kind is in bits 3 to 5 of the word at offset 12: 0x0010 gives 16 >> 3 = 2, the
    // AutoFilter, and 0x0008 gives 1. A body under 14 bytes counts as kind 0, which is filed with
    // the sheet's own sort.
    return record.DataLength() >= 14 ? (record.UInt16At(12) >> 3) & 7 : 0;
}

bool IsZeroGuid(std::span<const std::uint8_t> guid) {
    // An empty span would count as zero too; the callers pass 16 bytes.
    return std::all_of(guid.begin(), guid.end(), [](std::uint8_t b) { return b == 0; });
}

// The custom view a record names by the GUID at offset, if the sheet has read one with it.
bool NamesKnownView(const TSheet &sheet, const TxBaseRecord &record, std::size_t offset) {
    // The caller must have checked that the body holds the 16 bytes from offset on, since nothing
    // here does. Views are found only once they have been read, so a record ahead of its view does
    // not match.
    TViewGuid guid;
    std::copy(record.Data.begin() + static_cast<std::ptrdiff_t>(offset),
              record.Data.begin() + static_cast<std::ptrdiff_t>(offset + guid.size()), guid.begin());
    return sheet.CustomViews().FindByGuid(guid) != nullptr;
}

// A FORMULA whose tokens are only a pointer to the cell holding the shared or array formula.
bool IsSharedFormulaReference(const TxBaseRecord &formula) {
    // The token length is the word at offset 20 and the tokens start at 22. A length of 5 with
    // first token 0x01 is that lone pointer: one token byte, then the row and column words. The
    // minimum of 23 bytes covers just what is read here.
    return formula.DataLength() >= 23 && formula.UInt16At(20) == 5 && formula.Data[22] == 0x01;
}

} // namespace

void RecordDispatcher::EnterSheet(TSheet *sheet) {
    // The outer sheet waits on the stack with its reading state, since a sheet may open inside
    // another. FInfo is moved from here and must be given a new value below, or the inner sheet
    // would start with leftovers, such as a formula of the outer one.
    FStack.emplace_back(FSheet, std::move(FInfo));
    FSheet = sheet;
    FInfo = TLoaderInfo();
}

void RecordDispatcher::LeaveSheet() {
    // Calls must pair with EnterSheet; one too many raises before anything is changed.
    if (FStack.empty())
        RaiseIndexOutOfBounds();
    FSheet = FStack.back().first;
    // The state of the sheet being left is overwritten. Conditional formats still waiting in it
    // would be lost, hence FlushConditionalFormats first.
    FInfo = std::move(FStack.back().second);
    FStack.pop_back();
}

void RecordDispatcher::SetColumnFormats(int firstCol, const std::vector<int> &xfs) {
    if (!FSheet)
        return;
    // Entry i belongs to column firstCol + i, and 0 or less means no format for that column. With
    // firstCol 3 and {0, 21, 0, 22}, column 4 gets 21 and column 6 gets 22, while 3 and 5 are left
    // alone.
    for (std::size_t i = 0; i < xfs.size(); ++i)
        if (xfs[i] > 0)
            FSheet->SetColFormat(firstCol + static_cast<int>(i), xfs[i], false);
}

void RecordDispatcher::ApplyStandardWidthFlags(std::span<const std::uint8_t> body) {
    // Two bytes, then 32 bytes with one bit for each of 256 columns. A body of another size is
    // ignored.
    constexpr std::size_t GcwSize = 34, BitsOffset = 2;
    if (!FSheet || body.size() != GcwSize)
        return;
    TColInfoList &columns = FSheet->Columns;
    for (int i = 0; i < columns.ItemCount(); ++i) {
        TColInfo &info = *columns.ItemAt(i);
        const int c = info.First;
        // A set bit marks a column of standard width, so the custom width flag is taken away.
        // Column 10 is bit 2 of byte 2 + 1 = 3. The bit of the first column decides for the whole
        // range of the COLINFO.
        if (c >= 0 && c <= 255 && (body[BitsOffset + static_cast<std::size_t>(c / 8)] >> (c % 8) & 1))
            info.Options &= ~TColInfoList::CustomWidthBit;
    }
}

void RecordDispatcher::FlushConditionalFormats() {
    // A sheet without conditional formats has no loader here, so the call does nothing.
    if (!FInfo.ConditionalFormats)
        return;
    FInfo.ConditionalFormats->Finish(FSheet->ConditionalFormatDxfs);
    // Dropped once finished, so a second call does not hand over the same formats again.
    FInfo.ConditionalFormats.reset();
}

void RecordDispatcher::Dispatch(TDispatchOp op, std::unique_ptr<TxBaseRecord> record) {
    // Goes to the globals before any sheet is considered, so an open sheet or view cannot take it.
    if (op == Op::SetGlobalsEof) {
        FGlobals.SetEof(std::move(record));
        return;
    }
    // The sheet's EOF is let through, so it still reaches the sheet when a view was not closed.
    // The END record clears the flag and then falls through, so it is stored as the last record of
    // its view.
    if (FSheet && FInfo.CustomViewOpen && op != Op::SetSheetEof) {
        // Everything between USERSVIEWBEGIN and USERSVIEWEND belongs to that view.
        if (op == Op::EndCustomView)
            FInfo.CustomViewOpen = false;
        // The AutoFilter's sort state is the sheet's alone: a view's copy is dropped.
        if (op == Op::AddSortData && SortDataKind(*record) == 2)
            return;
        FSheet->Place(ssCustomViews, std::move(record));
        return;
    }
    // Both take the pointer by reference and must leave it untouched when they return false,
    // because the next one down still needs the record. A handler that moved it and then refused
    // would pass on a null pointer.
    if (DispatchCell(op, record) || DispatchSheet(op, record))
        return;
    DispatchGlobals(op, std::move(record));
}

void RecordDispatcher::ReadCellPosition(const TxBaseRecord &record, int &row, int &col, int &xf) const {
    // Row, column and format are a word each. This check lets the callers read those 6 bytes; what
    // follows them they check themselves.
    if (record.DataLength() < 6)
        RaiseInvalidFile(FormatMessageTextInvariant(u"cell record 0x{0:X4} of {1} bytes, shorter than its row, column and format",
                                                    {record.Id, record.DataLength()}));
    row = record.UInt16At(0);
    col = record.UInt16At(2);
    // The row needs no such check, as a word cannot go past 65535. The message counts rows and
    // columns from 1, the record from 0.
    if (col > MaxColIndex)
        RaiseInvalidFile(FormatMessageTextInvariant(u"cell record 0x{0:X4} at row {1}: column {2} is past the last column",
                                                    {record.Id, row + 1, col + 1}));
    const TBiff8XFMap *map = FGlobals.XFMap();
    // The file's format index is translated when a map exists; without one the number is used as
    // it stands.
    xf = map ? map->CellXFIndexOf(record.UInt16At(4)) : record.UInt16At(4);
}

TCell RecordDispatcher::CellFromRecord(const TxBaseRecord &record, int col, int xf) {
    switch (record.Id) {
    case LabelSSTRecordId:
        // The string index is the 4 bytes behind the 6 of the position, hence 10.
        if (record.DataLength() < 10)
            RaiseInvalidFile(u"a LABELSST record shorter than 10 bytes");
        // The cell refers to an entry of the shared string table. The index is the position in the
        // file's table, which is why the SST must be read before the cells.
        return TCell::FromRecord(col, xf, FGlobals.SST.EntryAtLoadIndex(record.UInt32At(6)));
    case TBlankRecord::Id:
        return TCell::MakeBlank(col, xf);
    case TNumberRecord::Id:
        // release() hands the new record over to the cell; the unique_ptr no longer frees it.
        return TCell::FromRecord(col, xf, TNumberRecord::CreateFromBiff(record.Data).release());
    case TRKRecord::Id:
        return TCell::FromRecord(col, xf, TRKRecord::CreateFromBiff(record.Data).release());
    case TBoolErrRecord::Id:
        return TCell::FromRecord(col, xf, TBoolErrRecord::CreateFromBiff(record.Data).release());
    default:
        RaiseInvalidFile(u"a cell record of an unknown kind");
    }
}

// A cell that lands on the last formula's place frees it: records after it can no longer attach.
void RecordDispatcher::AddLoadedCell(const TCell &entry, int row) {
    // With FVirtualCells set, cells are reported one at a time and not stored in the sheet.
    if (FVirtualCells) {
        // Cells reported are freed: only the formula still pending takes the records behind it.
        const bool pendingFormula = entry.EntryRecord() == FInfo.LastFormula;
        FVirtualCells->AddVirtualCell(entry, row);
        // A cell other than the pending formula ends its turn, and so does a stop request. Later
        // records that belong to a formula then raise an error in AttachToLastFormula instead of
        // reaching a freed object.
        if (!pendingFormula || FVirtualCells->StopRequested())
            FInfo.LastFormula = nullptr;
        return;
    }
    // AddFormula sets LastFormula before it comes here, so the formula's own cell matches the
    // place too. Comparing the records keeps it from clearing its own pointer.
    if (row == FInfo.LastFormulaRow && entry.Column() == FInfo.LastFormulaCol &&
        entry.EntryRecord() != FInfo.LastFormula)
        FInfo.LastFormula = nullptr;
    // The list takes the cell after the pointer has been cleared, since it may free the formula
    // that was there.
    FSheet->Cells().AddLoadedCell(entry, row);
}

void RecordDispatcher::AttachToLastFormula(std::unique_ptr<TxBaseRecord> record) {
    // The pointer is null before the first formula of a sheet and after its cell was replaced or,
    // with virtual cells, reported and followed by another.
    if (!FInfo.LastFormula)
        RaiseInvalidFile(FormatMessageTextInvariant(u"record 0x{0:X4} belongs to a formula, but no formula comes before it",
                                                    {record->Id}));
    // A TABLE record is parsed into its own type; the others are attached as they were read.
    if (record->Id == TTableRecord::DefaultId) {
        FInfo.LastFormula->Attach(TTableRecord::CreateFromBiff(record->Id, record->Data));
        return;
    }
    FInfo.LastFormula->Attach(std::move(record));
}

bool RecordDispatcher::DispatchCell(TDispatchOp op, std::unique_ptr<TxBaseRecord> &record) {
    // Cells without an open sheet are refused, and the record goes on to the globals.
    if (!FSheet)
        return false;
    TCellList &cells = FSheet->Cells();
    int row, col, xf;
    switch (op) {
    case Op::AddCell:
        ReadCellPosition(*record, row, col, xf);
        AddLoadedCell(CellFromRecord(*record, col, xf), row);
        return true;
    case Op::AddMultipleCells: {
        std::unique_ptr<TContinueRecord> chain = CopyChain(*record);
        std::unique_ptr<TMultipleValueRecord> run;
        if (record->Id == TCell::MulRkId)
            run = std::make_unique<TMulRKRecord>(record->Id, record->Data, chain, FGlobals.XFMap());
        else
            run = std::make_unique<TMulBlankRecord>(record->Id, record->Data, chain, FGlobals.XFMap());
        // The run may cover the last formula's cell. Its row alone is compared, so a run elsewhere
        // in that row also ends the formula's turn.
        if (run->Row() == FInfo.LastFormulaRow)
            FInfo.LastFormula = nullptr;
        if (FVirtualCells) {
            // Cells are taken out one by one, as the virtual reader gets them singly. Stored cells
            // go to the list as one run instead.
            while (!run->AtEnd())
                AddLoadedCell(run->TakeNextCell(), run->Row());
        } else {
            cells.AddLoadedMulCells(*run);
        }
        return true;
    }
    case Op::AddRow:
        if (record->DataLength() < 2)
            RaiseInvalidFile(u"a ROW record shorter than its row");
        // Row settings have no receiver when cells are only reported. The length was checked
        // first, so a broken record is an error in both ways of reading.
        if (FVirtualCells)
            return true;
        cells.AddRowRecord(record->UInt16At(0), TRowRecord::CreateFromBiff(record->Data, FGlobals.XFMap()));
        return true;
    case Op::AddFormula: {
        ReadCellPosition(*record, row, col, xf);
        // Worked out before the record is moved into the formula below.
        FInfo.LastFormulaShared = IsSharedFormulaReference(*record);
        auto *formula = new TKeptFormulaRecord(std::move(record));
        // A bare pointer: the cell made below carries the formula, and AddLoadedCell clears the
        // pointer when another cell lands on it. It must be set before that call, which recognises
        // the pending formula by it.
        FInfo.LastFormula = formula;
        FInfo.LastFormulaRow = row;
        FInfo.LastFormulaCol = col;
        AddLoadedCell(TCell::FromRecord(col, xf, formula), row);
        return true;
    }
    case Op::AddSharedFormula:
        // Having a formula is not enough: its tokens must be the bare pointer. A shared definition
        // behind an ordinary formula is an invalid file.
        if (!FInfo.LastFormula || !FInfo.LastFormulaShared)
            RaiseInvalidFile(u"a shared formula without a formula that points at it");
        AttachToLastFormula(std::move(record));
        return true;
    case Op::AttachArrayFormula:
    case Op::AttachTable:
        AttachToLastFormula(std::move(record));
        if (FVirtualCells)
            FVirtualCells->KeepLastFormula();
        return true;
    case Op::SetFormulaStringResult:
        AttachToLastFormula(std::move(record));
        return true;
    case Op::AddLabel:
    case Op::AddRString:
        AddTextCell(std::move(record), op == Op::AddRString);
        return true;
    case Op::SetDimensions:
        // A worksheet's dimensions are computed again when it is written.
        if (FSheet->IsChartKind())
            FSheet->Place(ssSeriesData, std::move(record));
        return true;
    case Op::AddColInfo:
        // The format index inside is translated through the XF map while the record is built.
        FSheet->Place(ssColInfo, std::make_unique<TColInfoRecord>(record->Id, record->Data, FGlobals.XFMap()));
        return true;
    default:
        return false;
    }
}

void RecordDispatcher::AddTextCell(std::unique_ptr<TxBaseRecord> record, bool rich) {
    int row, col, xf;
    ReadCellPosition(*record, row, col, xf);
    std::vector<TSSTRun> runs;
    const std::u16string text = ReadCellText(*record, rich, runs);
    // The text goes into the shared string table, so the cell ends up referring to an entry there,
    // as one read from a LABELSST does.
    AddLoadedCell(TCell::FromRecord(col, xf, FGlobals.SST.AddString(text, runs)), row);
}

bool RecordDispatcher::DispatchSheet(TDispatchOp op, std::unique_ptr<TxBaseRecord> &record) {
    // True from here on means the record is dealt with, even where it is dropped; false sends it
    // on to DispatchGlobals.
    if (!FSheet)
        return false;
    const bool chart = FSheet->IsChartKind();
    switch (op) {
    case Op::SetSheetEof:
        FSheet->SetEof(std::move(record));
        return true;
    case Op::AddImData:
        // A picture's data travels with its OBJ (PullDrawingRecords); here it has no picture to
        // belong to.
        return true;
    case Op::SetGuts:
        FSheet->Place(ssGuts, std::make_unique<TGutsRecord>(record->Id, record->Data));
        return true;
    case Op::SetDefaultRowHeight:
        FSheet->Place(ssDefaultRowHeight, std::make_unique<TDefaultRowHeightRecord>(record->Id, record->Data));
        return true;
    case Op::SetBackgroundPicture:
        FSheet->SetBackgroundPicture(TBgPicRecord::CreateFromFile(record->Data, record->Continue()));
        return true;
    case Op::SetWsBool:
        // Later readers of the kept record need its options word, so a body without one is
        // refused.
        if (record->DataLength() < 2)
            throw ERangeError();
        FSheet->Place(ssWsBool, std::move(record));
        return true;
    case Op::SetHeaderFooterExt: {
        constexpr int ViewGuidOffset = 12, ViewGuidSize = 16;
        // The GUID takes bytes 12 to 27. A record under 28 bytes is dropped, not treated as an
        // error.
        if (record->DataLength() < ViewGuidOffset + ViewGuidSize)
            return true;
        // A view's GUID gives the header and footer of that custom view, kept beside the views;
        // one naming no view read is dropped.
        const bool sheetOwn = IsZeroGuid(std::span(record->Data).subspan(ViewGuidOffset, ViewGuidSize));
        if (!sheetOwn && !NamesKnownView(*FSheet, *record, ViewGuidOffset))
            return true;
        FSheet->Place(sheetOwn ? ssHeaderFooter : ssCustomViews, std::move(record));
        return true;
    }
    case Op::BeginCustomView:
        FInfo.CustomViewOpen = true;
        FSheet->Place(ssCustomViews, std::move(record));
        return true;
    case Op::EndCustomView:
        FSheet->Place(ssCustomViews, std::move(record));
        return true;
    case Op::AddAutoFilter12: {
        // Only a record of no table belongs to an AutoFilter: the sheet's for no view GUID, else
        // that custom view's (kept beside the views), dropped when no view has the GUID.
        constexpr int ViewGuidOffset = 44, ViewGuidSize = 16;
        // The word at offset 40 is the table's id, with 0xFFFFFFFF for no table. A record too
        // short to hold it is filed with the tables.
        const bool filter = record->DataLength() >= 44 && record->UInt32At(40) == 0xFFFFFFFF;
        if (!filter) {
            FSheet->Place(ssFeatures11, std::move(record));
            return true;
        }
        // A body of 44 to 59 bytes has no full GUID and counts as the sheet's own. Because the
        // length is tested first, subspan and NamesKnownView stay inside the body.
        const bool sheetOwn = record->DataLength() < ViewGuidOffset + ViewGuidSize ||
                              IsZeroGuid(std::span(record->Data).subspan(ViewGuidOffset, ViewGuidSize));
        if (!sheetOwn && !NamesKnownView(*FSheet, *record, ViewGuidOffset))
            return true;
        FSheet->Place(sheetOwn ? ssSortAndFilter : ssCustomViews, std::move(record));
        return true;
    }
    case Op::AddSortData: {
        const int kind = SortDataKind(*record);
        // The AutoFilter keeps one sort state; a second is dropped.
        if (kind == 2) {
            // The slot also holds sorts and filters of other kinds, so id and kind are both
            // compared. The first AutoFilter sort state read is the one that stays.
            const TMiscRecordList &filter = FSheet->Slot(ssSortAndFilter);
            for (int i = 0; i < filter.Count(); ++i) {
                const auto *kept = dynamic_cast<const TxBaseRecord *>(filter[i]);
                if (kept && kept->Id == record->Id && SortDataKind(*kept) == 2)
                    return true;
            }
        }
        // Kind 0 is the sheet, 1 a table, 2 the AutoFilter and 3 a query table. Values 4 to 7 are
        // kept among the trailing records, so nothing is lost. The kind was read before the record
        // is moved.
        FSheet->Place(kind == 0 || kind == 2 ? ssSortAndFilter
                      : kind == 1            ? ssFeatures11
                      : kind == 3            ? ssQueryTables
                                             : ssTrailingRecords,
                      std::move(record));
        return true;
    }
    case Op::AddSheetFeatHdr:
    case Op::AddFeat: {
        // A body under 14 bytes has no kind and is filed as an ordinary feature.
        const bool protection = record->DataLength() >= 14 && record->UInt16At(12) == FeatProtectionKind;
        FSheet->Place(protection ? ssProtectionFeatures : ssFeatures, std::move(record));
        return true;
    }
    case Op::AddCondFmt:
    case Op::AddCF:
    case Op::AddCF12:
    case Op::AddCFEx:
        // The loader sits in FInfo because a format is spread over a header and its rules;
        // FlushConditionalFormats completes it. CONTINUE bodies are joined first, so a rule is
        // handed over in one piece.
        TXlsConditionalFormatLoader::Dispatch(FInfo.ConditionalFormats, FSheet->ConditionalFormats,
                                              FSheet->ConditionalFormatContext(), record->Id, RecordBody(*record));
        return true;
    case Op::SetDataValidationHeader:
    case Op::AddDataValidation:
        FSheet->DataValidations.LoadRecord(record->Id, RecordBody(*record), FSheet->ValidationContext());
        return true;
    case Op::SetHyperlinkTooltip:
        // FInfo.LastRecordId must still hold the id of the record before this one when Dispatch is
        // called.
        if (FInfo.LastRecordId != HLinkRecordId)
            RaiseInvalidFile(u"a hyperlink tooltip that does not follow its hyperlink");
        FSheet->Place(ssHyperlinks, std::move(record));
        return true;
    case Op::AddQsi:
        // Opens a run: the records that follow directly belong to this query table.
        FInfo.QueryTableRun = true;
        FSheet->Place(ssQueryTables, std::move(record));
        return true;
    case Op::AddQueryOrPivotRecord:
        // Three things must hold: a run is open, this id may continue it, and so could the one
        // just before. A first record that fails closes the run, so even an 0x0802 behind it goes
        // to the pivot views until the next AddQsi.
        if (FInfo.QueryTableRun && IsQueryTableId(record->Id) && IsQueryTableId(FInfo.LastRecordId)) {
            FSheet->Place(ssQueryTables, std::move(record));
        } else {
            FInfo.QueryTableRun = false;
            FSheet->Place(ssPivotViews, std::move(record));
        }
        return true;
    case Op::AddSheetDrawing:
        FSheet->Place(ssDrawing, std::move(record));
        // Placed first, so the drawing stays ahead of the object records pulled behind it.
        PullDrawingRecords(ssDrawing);
        return true;
    case Op::MarkInternational:
        FSheet->SetHasIntlRecord(true);
        return true;
    case Op::AddSheetWindow1:
        // Sheets of a workbook stream have no window of their own.
        return true;
    case Op::SetSheetPalette:
        FSheet->Place(chart ? ssChartPalette : ssTrailingRecords, std::move(record));
        return true;
    case Op::LoadChart:
        if (!chart)
            RaiseInvalidFile(u"a chart record outside a chart sheet");
        FSheet->Place(ssChartDef, std::move(record));
        // Reads the whole BEGIN to END block at once, so the records inside are not dispatched one
        // by one.
        LoadChartBlock();
        return true;
    case Op::SetChartClrtClient:
        FSheet->Place(chart ? ssChartClrtClient : ssTrailingRecords, std::move(record));
        return true;
    case Op::SetChartFrtInfo:
        FSheet->Place(chart ? ssChartFrtInfo : ssTrailingRecords, std::move(record));
        return true;
    case Op::AddCrtMlFrt:
        FSheet->Place(chart ? ssChartRecords : ssTrailingRecords, std::move(record));
        return true;
    case Op::SetSxViewLink:
        FSheet->Place(chart ? ssSxViewLink : ssPivotViews, std::move(record));
        return true;
    case Op::SetPivotChartBits:
        FSheet->Place(chart ? ssPivotChartBits : ssPivotViews, std::move(record));
        return true;
    case Op::SetChartSBaseRef:
        FSheet->Place(chart ? ssSBaseRef : ssPivotViews, std::move(record));
        return true;
    case Op::SetChartUnits:
        if (chart)
            FSheet->Place(ssUnits, std::move(record));
        return true;
    case Op::AddSeriesIndex:
        FSheet->Place(chart ? ssSeriesData : ssTrailingRecords, std::move(record));
        // The cell records behind the index hold series values. They are pulled here and stay with
        // the series instead of joining the cell list.
        if (chart)
            PullSeriesCells();
        return true;
    case Op::SetCalcMode:
        // The options belong to the workbook, so a later sheet's record replaces the value of an
        // earlier one. The cast brings the sign back: the word 0xFFFF becomes -1.
        FGlobals.CalcOptions.CalcMode = static_cast<std::int16_t>(WordValue(*record));
        return true;
    case Op::SetCalcCount:
        FGlobals.CalcOptions.CalcCount = WordValue(*record);
        return true;
    case Op::SetRefMode:
        FGlobals.CalcOptions.A1 = FlagValue(*record);
        return true;
    case Op::SetIteration:
        FGlobals.CalcOptions.Iteration = FlagValue(*record);
        return true;
    case Op::SetDelta:
        FGlobals.CalcOptions.Delta = NumberValue(*record);
        return true;
    case Op::SetSaveRecalc:
        FGlobals.CalcOptions.SaveRecalc = FlagValue(*record);
        return true;
    default:
        break;
    }
    const int slot = KeptSheetSlot(op);
    if (slot < 0)
        return false;
    FSheet->Place(static_cast<TSheetSlot>(slot), std::move(record));
    return true;
}

void RecordDispatcher::DispatchGlobals(TDispatchOp op, std::unique_ptr<TxBaseRecord> record) {
    switch (op) {
    case Op::AddImData:
        return;
    case Op::AddFont:
        FGlobals.Fonts.AddFont(TFontRecord::CreateFromBiff(record->Id, record->Data));
        return;
    case Op::AddFormat:
        FGlobals.Formats.AddFormat(TFormatRecord::CreateFromBiff8(record->Data));
        return;
    case Op::AddXF:
        FGlobals.AddXF(record->Data);
        return;
    case Op::AddDXF: {
        // Table style elements refer to these by position: every record is kept, equal ones too.
        const TBytes body = RecordBody(*record);
        // The body stays outside the try because the message gives its length. A range error of
        // the parser is turned into an invalid file error, like the other checks on records.
        try {
            FGlobals.Xlsx.DifferentialFormats.AddRecord(TDXFRecord::CreateFromData(body));
        } catch (const EArgumentOutOfRangeException &e) {
            RaiseInvalidFile(u"DXF record of " + IntToString(static_cast<std::int64_t>(body.size())) + u" bytes: " +
                             e.Message());
        }
        return;
    }
    case Op::AddStyle: {
        // A style refers to a parent format, so the map must exist by now. The first STYLE builds
        // it, and later ones find it ready.
        if (!FGlobals.XFMap())
            FGlobals.CreateXFMap();
        FGlobals.Styles.AddRecord(TStyleRecord::CreateFromBiff(record->Id, record->Data, FGlobals.XFMap()->ParentMap()));
        return;
    }
    case Op::AddStyleExt:
        FGlobals.Styles.ApplyStyleEx(TStyleExRecord(record->Id, record->Data));
        return;
    case Op::AddXFExt:
        FGlobals.AddXFExt(std::make_unique<TXFExtRecord>(record->Id, record->Data));
        return;
    case Op::SetXFCRC: {
        const auto crc = TXFCRCRecord::CreateFromBiff8(record->Data);
        FGlobals.SetXFCRC(crc->XFCount, crc->Crc);
        return;
    }
    case Op::SetWorkbookPalette: {
        std::unique_ptr<TContinueRecord> chain;
        FGlobals.SetPalette(std::make_unique<TPaletteRecord>(record->Id, record->Data, chain));
        return;
    }
    case Op::AddBoundSheet:
        FGlobals.BoundSheets.AddLoadedSheet(TBoundSheetRecord::CreateFromBiff(record->Data));
        return;
    case Op::SetTabIds:
        FGlobals.BoundSheets.LoadTabIds(record->Data);
        return;
    case Op::LoadSharedStrings: {
        // The bodies are passed separately, not joined as in RecordBody. In BIFF8 a string cut by
        // a record boundary goes on in the CONTINUE with a new flag byte, so the reader must know
        // where the boundaries are.
        std::vector<TBytes> bodies{record->Data};
        for (const TxBaseRecord *c = record->Continue(); c; c = c->Continue())
            bodies.push_back(c->Data);
        FGlobals.SST.ReadSST(bodies);
        return;
    }
    case Op::AddSupBook: {
        // The chain is detached while the record is whole; its data is moved out just after.
        std::unique_ptr<TContinueRecord> chain = record->DetachContinue();
        FGlobals.References.AddSupBook(std::make_unique<TSupBookRecord>(record->Id, std::move(record->Data), chain));
        // Otherwise a CRN record read before the next XCT would write into a sheet of the previous
        // book.
        FCachedSheet = nullptr;
        return;
    }
    case Op::AddXct: {
        // The CRN records after it hold cells of this sheet of the last book.
        const TBytes &body = record->Data;
        // The sheet index is the little-endian word at offset 2: bytes 02 01 give 2 + 256 = 258.
        // All 4 bytes must be there before it is read.
        CheckBodyHolds(body, 0, 4, u"XCT");
        const int count = FGlobals.References.SupBooks().Count();
        FCachedSheet =
            count == 0 ? nullptr : SupBookSheetData(FGlobals.References.SupBook(count - 1), body[2] | (body[3] << 8));
        return;
    }
    case Op::AddCrn:
        if (FCachedSheet)
            ReadCrnRecord(*FCachedSheet, record->Data);
        return;
    case Op::AddExternName:
        FGlobals.References.AddExternName(TExternNameRecord::CreateFromBiff(record->Id, RecordBody(*record)));
        return;
    case Op::AddExternSheet:
        FGlobals.References.LoadExternSheet(*record);
        return;
    case Op::AddName:
        FGlobals.Names.AddRecord(TNameRecord::LoadFromBytes(&FGlobals.Names, FGlobals.FunctionCache.get(),
                                                            RecordBody(*record), record->Id));
        return;
    case Op::AddNameComment:
        FGlobals.Names.AddComment(RecordBody(*record));
        return;
    case Op::SetTemplate:
        FGlobals.IsTemplate = true;
        return;
    case Op::SetHideObj:
        FGlobals.HideObj = WordValue(*record);
        return;
    case Op::SetDate1904:
        FGlobals.Date1904 = FlagValue(*record);
        return;
    case Op::SetBackup:
        FGlobals.Backup = FlagValue(*record);
        return;
    case Op::SetRefreshAll:
        FGlobals.RefreshAll = FlagValue(*record);
        return;
    case Op::SetUsesELFs:
        FGlobals.UsesElfs = FlagValue(*record);
        return;
    case Op::SetPrecision:
        // The record states the opposite of the member: the word 1 means full precision, so it
        // gives false here, and the word 0 gives true.
        FGlobals.PrecisionAsDisplayed = !FlagValue(*record);
        return;
    case Op::SetCalcMode: case Op::SetCalcCount: case Op::SetRefMode: case Op::SetIteration: case Op::SetDelta:
    case Op::SetSaveRecalc: {
        // Calculation settings have their place in the sheets; read in the globals they are kept.
        FGlobals.Place(gsOther, std::move(record));
        return;
    }
    case Op::BeginInterface:
        // Records without a slot of their own go to gsInterface while this is set, between the two
        // interface records, so the block keeps its order. Those with a slot still go there.
        FGlobals.InInterfaceBlock = true;
        FGlobals.Place(gsInterface, std::move(record));
        return;
    case Op::EndInterface:
        FGlobals.Place(gsInterface, std::move(record));
        FGlobals.InInterfaceBlock = false;
        return;
    default:
        break;
    }
    const int slot = KeptGlobalsSlot(op);
    if (slot >= 0) {
        // The slot is tried before the block flag is looked at.
        FGlobals.Place(static_cast<TGlobalsSlot>(slot), std::move(record));
        return;
    }
    // Unknown globals records, and sheet records met where no sheet is open, stay with the globals.
    FGlobals.Place(FGlobals.InInterfaceBlock ? gsInterface : gsOther, std::move(record));
}

void RecordDispatcher::PullDrawingRecords(int slot) {
    // Reading ahead needs the loader; the dispatcher cannot take a drawing without one.
    if (!FLoader)
        RaiseXlsAdapterError(0);
    // The OBJ and TXO records of the shapes, and the chart substream an OBJ of a chart opens.
    const auto target = static_cast<TSheetSlot>(slot);
    // The end is tested first on each round. The loop stops at the first record of another kind,
    // which stays in the stream for the normal reading.
    while (!FLoader->AtEnd() && (FLoader->NextRecordId() == ObjId || FLoader->NextRecordId() == TxoRecordId)) {
        const int id = FLoader->NextRecordId();
        std::unique_ptr<TxBaseRecord> placed = FLoader->ReadRawRecord();
        // Looked up now because the record is moved away on the next line.
        const bool picture = id == ObjId && IsPictureObj(*placed);
        FSheet->Place(target, std::move(placed));
        // A picture's IMDATA stays behind its OBJ, where the drawing keeps it and writes it back.
        if (picture && FLoader->NextRecordId() == ImDataId)
            FSheet->Place(target, FLoader->ReadRawRecord());
        // A BOF right behind an OBJ opens the chart's own substream. Left in the stream, it would
        // be read as a new sheet instead of part of this drawing.
        if (id == ObjId && FLoader->NextRecordId() == BofRecordId) {
            TMiscRecordList records;
            int depth = 0;
            // Runs at least once, to take the BOF, and goes on until depth is back at 0, so
            // substreams nested inside come along whole.
            do {
                if (FLoader->AtEnd())
                    RaiseInvalidFile(u"an embedded chart that ends with the stream");
                FLoader->CopyRawRecord(records, depth);
            } while (depth > 0);
            // Placed only after the whole substream was read: a stream that ends too early raises
            // before any of it reaches the sheet.
            for (int i = 0; i < records.Count(); ++i)
                FSheet->Place(target, records.DetachRecord(i));
        }
    }
}

void RecordDispatcher::LoadChartBlock() {
    if (!FLoader)
        RaiseXlsAdapterError(0);
    // A chart without a block is just its one record, already placed by the caller.
    if (FLoader->NextRecordId() != BeginId)
        return;
    int depth = 0;
    do {
        const int id = FLoader->NextRecordId();
        // Checked before the record is taken. Without it, a chart lacking an END would swallow the
        // sheet's EOF and run on into what follows.
        if (id == EofRecordId || FLoader->AtEnd())
            RaiseInvalidFile(u"a chart whose BEGIN has no matching END");
        if (id == BeginId)
            ++depth;
        else if (id == EndId)
            --depth;
        // BEGIN and END are stored too, as they mark the nesting. For BEGIN, BEGIN, END, END the
        // depth goes 1, 2, 1, 0, and the last END is placed before the loop ends.
        FSheet->Place(ssChartDef, FLoader->ReadRawRecord());
    } while (depth > 0);
}

void RecordDispatcher::PullSeriesCells() {
    if (!FLoader)
        RaiseXlsAdapterError(0);
    // Stops at the first record that is not a cell, leaving it in the stream. With no cells behind
    // the index nothing is placed.
    while (!FLoader->AtEnd() && IsChartCellId(FLoader->NextRecordId()))
        FSheet->Place(ssSeriesData, FLoader->ReadRawRecord());
}

} // namespace sheet
