/*
 * Holds one sheet as a row of record slots plus typed parts for what gets edited: cells, columns,
 * notes, drawings, rules, links and page breaks. Place decides where an incoming record goes, so
 * data lives either in its slot or in a typed part, and CompleteAfterLoad supplies the records a
 * sheet can't do without. Range edits pass the same change to one part after another, in an order
 * that matters because chart frames, notes and copied charts depend on the steps before them.
 * Saving walks WriteOrder and has WriteItem turn each entry back into records, from the typed part
 * where there is one and from the slot otherwise. Copies run through CopyContentTo, which carries
 * either the whole sheet or just its settings.
 */
#include "sheet/workbook/document/Sheet.h"

#include <algorithm>
#include <typeinfo>

#include "sheet/model/core/FileNotices.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/values/Trace.h"
#include "sheet/workbook/condfmt/CondFmtWriter.h"
#include "sheet/workbook/document/BaseRecordLoader.h"
#include "sheet/workbook/document/ByteCounter.h"
#include "sheet/workbook/document/ChartFrameAnchors.h"
#include "sheet/workbook/document/ChartFrameCopies.h"
#include "sheet/workbook/document/SheetReferenceAdjust.h"
#include "sheet/workbook/document/SortAndFilterRecords.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/workbook/formats/ColInfoRecord.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/FormulaHelpers.h"
#include "sheet/workbook/records/SaveData.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/records/SheetSettingRecords.h"
#include "sheet/workbook/records/Window.h"
#include "sheet/workbook/shapes/KeptDrawingRecords.h"
#include "sheet/workbook/shapes/MsObj.h"
#include "sheet/workbook/shapes/NoteList.h"
#include "sheet/workbook/sheetdata/RowColList.h"

namespace sheet {

namespace {

constexpr int IntlRecordId = 0x0061;
constexpr std::uint16_t WsBoolDialog = 0x0010;
constexpr int ScenManRecordId = 0x00AE;
constexpr int DConRecordId = 0x0050;

TBytes DefaultWindow2Body() {
    // Grid lines, headers, zeros, outline symbols and automatic grid colour shown; 18 bytes.
    return {0xB6, 0x06, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

} // namespace

// Place hands the answer on to PlaceRecord, and a slot missing from this list counts as one that
// collects several records. Some listed slots, such as ssDefColWidth and ssPassword, never get
// that far, because Place gives their records to a typed part first.
bool IsSingleRecordSlot(TSheetSlot slot) {
    switch (slot) {
    case ssPrintHeaders: case ssPrintGridLines: case ssGridSet: case ssGuts: case ssDefaultRowHeight:
    case ssWsBool: case ssSync: case ssLpr: case ssHeader: case ssFooter: case ssHCenter: case ssVCenter:
    case ssLeftMargin: case ssRightMargin: case ssTopMargin: case ssBottomMargin: case ssSetup:
    case ssPrintSize: case ssHeaderFooter: case ssBackgroundPicture: case ssProtect: case ssScenProtect:
    case ssObjProtect: case ssPassword: case ssDefColWidth: case ssWindow2: case ssPlv: case ssScl:
    case ssPane: case ssStandardWidth: case ssLinkedRange: case ssPhoneticInfo: case ssCodeName:
    case ssSheetExt: case ssChartFrtInfo: case ssChartClrtClient: case ssChartPalette: case ssSxViewLink:
    case ssPivotChartBits: case ssSBaseRef: case ssUnits:
        return true;
    default:
        return false;
    }
}

// A settings-only copy leaves these slots empty in the target. Slots not listed, ssWindow2 for
// example, are copied by CloneSheet and CloneSettingsOnly alike, so a new slot holding content has
// to be added here or it will travel with the settings.
bool IsContentSlot(TSheetSlot slot) {
    switch (slot) {
    case ssColInfo: case ssDrawing: case ssHeaderImages: case ssNotes: case ssPivotViews: case ssCustomViews:
    case ssSorts: case ssMergedCells: case ssConditionalFormats: case ssHyperlinks: case ssDataValidations:
        return true;
    default:
        return false;
    }
}

TSheet::TSheet(TWorkbookGlobals *globals, const TGuid &guid, bool macroCells, bool standardWidthMode)
    : Guid(guid), Globals(globals), Columns(standardWidthMode), FCells(globals, this, macroCells),
      FDrawingFonts(globals->Fonts), FNotes(std::make_unique<TNoteList>()),
      FProtection(std::make_unique<TSheetProtection>()) {
    // Every slot gets its list here and keeps it: later code clears or fills the lists but doesn't
    // replace them, which is why FSlots[slot] is dereferenced everywhere without a null test.
    for (auto &slot : FSlots)
        slot = std::make_unique<TMiscRecordList>();
    FCells.SetColumns(&Columns);
}

// The body runs before any member is destroyed, so the tables and both drawings hear of the
// teardown while cells, notes and fonts still exist.
TSheet::~TSheet() {
    ForgetTables();
    if (FDrawing)
        FDrawing->BeginDestroy();
    if (FHeaderDrawing)
        FHeaderDrawing->BeginDestroy();
}

// Gives a raw record the class that can interpret it. The exact typeid test matters: a
// dynamic_cast alone would also accept classes derived from TxBaseRecord, and a record that is
// already typed would be built again from its bytes. SYNC and SETUP bodies that are too short stay
// raw; a 3-byte SYNC, for instance, comes back as it was. The new record is built from kept before
// the old one is released at return.
std::unique_ptr<TBaseRecord> TSheet::TypedRecord(TSheetSlot slot, std::unique_ptr<TBaseRecord> record) {
    const auto *kept = dynamic_cast<const TxBaseRecord *>(record.get());
    if (!kept || typeid(*kept) != typeid(TxBaseRecord))
        return record;
    switch (slot) {
    case ssWindow2:
        return std::make_unique<TWindow2Record>(kept->Id, kept->Data);
    case ssPane:
        return std::make_unique<TPaneRecord>(kept->Id, kept->Data);
    case ssScl:
        return std::make_unique<TSCLRecord>(kept->Id, kept->Data);
    case ssPlv:
        return std::make_unique<TPlvRecord>(kept->Id, kept->Data);
    case ssGuts:
        return std::make_unique<TGutsRecord>(kept->Id, kept->Data);
    case ssSync:
        if (kept->DataLength() >= 4)
            return TSyncRecord::CreateFromBiff(kept->Data);
        return record;
    case ssSetup:
        if (kept->DataLength() >= TSetupRecord::Size)
            return std::make_unique<TSetupRecord>(kept->Id, kept->Data);
        return record;
    default:
        return record;
    }
}

// Routes one record. Cases that return have taken its content into a typed part and let the record
// go, so its slot stays empty; cases that break fall through to PlaceRecord and keep the record
// itself in the slot. The defaults added by CompleteAfterLoad come through here too, so they get
// the same typing.
void TSheet::Place(TSheetSlot slot, std::unique_ptr<TBaseRecord> record) {
    record = TypedRecord(slot, std::move(record));
    // Must follow TypedRecord, which may have replaced the record. It is null for a record that is
    // not a TxBaseRecord, and the typed parts below that need its bytes then ignore the record.
    const auto *kept = dynamic_cast<const TxBaseRecord *>(record.get());
    switch (slot) {
    case ssColInfo:
        if (const auto *colInfo = dynamic_cast<const TColInfoRecord *>(record.get()))
            Columns.ReadColInfoRecord(*colInfo);
        return;
    case ssDefColWidth:
        // The width is a 16-bit value at the start of the body. A body of 0 or 1 bytes can't hold
        // it, so the width already in Columns stays.
        if (kept && kept->DataLength() >= 2)
            Columns.DefaultColWidth = kept->UInt16At(0);
        return;
    case ssStandardWidth:
        if (kept && kept->DataLength() >= 2)
            Columns.StandardWidth = kept->UInt16At(0);
        return;
    case ssMergedCells:
        if (kept)
            TCellMergingRecord::AddRecordRanges(*kept, MergedCells);
        return;
    case ssHPageBreaks:
    case ssVPageBreaks:
        if (kept) {
            TPageBreakList &breaks = slot == ssHPageBreaks ? static_cast<TPageBreakList &>(HPageBreaks) : VPageBreaks;
            breaks.LoadFromBiff8(TPageBreakRecord(kept->Id, kept->Data));
        }
        return;
    case ssProtect: case ssScenProtect: case ssObjProtect: case ssPassword: case ssProtectionFeatures:
        FProtection->Place(std::move(record));
        return;
    case ssHyperlinks:
        if (kept && kept->Id == HLinkRecordId) {
            // Remembers what became of the latest HLINK, for the tooltip that may follow. Take a
            // good link, then a 6-byte HLINK, then its tooltip: Hyperlinks.Count() is 1, but this
            // flag is true, so the tooltip goes into the slot behind its own record instead of
            // overwriting the tooltip of the good link.
            FLinkKeptAsRecord = kept->DataLength() < 8;
            if (!FLinkKeptAsRecord) {
                Hyperlinks.AppendLink(THLinkRecord::FromData(kept->Data));
                return;
            }
            // No cell to hang it on: it stays a record of the sheet, written back as it came.
            if (TZoduVerTrace::HasListeners())
                TZoduVerTrace::Write(std::make_unique<TRecoveryInvalidHyperlink>(
                    FormatXlsAdapterMessage(79), u"",
                    u"HLINK record of " + IntToString(kept->DataLength()) + u" bytes holds no cell range"));
            break;
        }
        // The loader lets a tooltip in only right behind its link.
        if (kept && kept->Id == ScreenTipRecordId && Hyperlinks.Count() > 0 && !FLinkKeptAsRecord) {
            Hyperlinks.LinkAt(Hyperlinks.Count() - 1).ScreenTip = TScreenTipRecord::FromData(kept->Data);
            return;
        }
        break;
    case ssWsBool:
        // Dialog sheets measure their columns in their own units.
        if (kept && kept->DataLength() >= 2 && (kept->UInt16At(0) & WsBoolDialog)) {
            // No return here: besides changing how columns are measured, the record stays in its
            // slot and is written from there.
            Columns.StandardWidthMode = false;
            Columns.DialogSheetWidths = false;
        }
        break;
    default:
        break;
    }
    PlaceRecord(*FSlots[slot], IsSingleRecordSlot(slot), std::move(record));
}

// Returns the last record of the slot, or null when the slot is empty; callers use the null to
// tell that the sheet has no such record.
TBaseRecord *TSheet::SingleRecord(TSheetSlot slot) const { return LastRecord(*FSlots[slot]); }

// Reads records until one of them sets Eof. The loader is told to leave the sheet on success and
// on failure alike, so it never keeps pointing at a sheet that failed to load. Drawing and notes
// are built last, from records the loop only collected in slots.
void TSheet::LoadSubstream(TBaseRecordLoader &loader, std::unique_ptr<TBOFRecord> bof,
                           const std::u16string &sheetName) {
    loader.EnterSheet(this);
    try {
        while (!Eof) {
            // Id and position are taken before the call because they describe the upcoming record;
            // once LoadRecord has run or failed, the loader may already stand elsewhere and the
            // message would name the wrong record.
            const int id = loader.NextRecordId();
            const std::int64_t position = loader.NextRecordPosition();
            try {
                loader.LoadRecord(false);
            } catch (const EZoduVerXlsAdapterException &e) {
                // Only the message grows, by sheet name, record label and stream offset. The error
                // code is passed on unchanged, so callers that test the code still recognise the
                // error.
                throw EZoduVerXlsAdapterException(e.Message() + u" (sheet \"" + sheetName + u"\", record " +
                                                      loader.RecordLabel(id) + u" at stream offset " +
                                                      IntToString(position) + u")",
                                                  e.ErrorCode());
            }
        }
        loader.FlushConditionalFormats();
    } catch (...) {
        loader.LeaveSheet();
        throw;
    }
    // Comes before CompleteAfterLoad, which would otherwise find no BOF and make one from the
    // sheet kind.
    if (bof)
        SetBof(std::move(bof));
    CompleteAfterLoad();
    loader.LeaveSheet();
    LoadDrawing();
    LoadNotes();
}

// Turns the collected drawing records into a TDrawing. When the workbook has no drawing group, the
// records stay in their slot, and WriteItem writes them back from there because FDrawing is null.
// The member is set only after loading succeeded, and the slot is emptied so that the shapes
// aren't held twice. Header pictures go the same way, with a group of their own.
void TSheet::LoadDrawing() {
    if (TDrawingGroup *group = FSlots[ssDrawing]->Count() > 0 ? Globals->SheetDrawingGroup(false) : nullptr) {
        std::unique_ptr<TDrawing> drawing = NewDrawing(*group);
        LoadDrawingFromRecords(*drawing, *FSlots[ssDrawing]);
        FSlots[ssDrawing]->ClearRecords();
        FDrawing = std::move(drawing);
        FDrawing->RememberPlacements();
    }
    if (TDrawingGroup *group = FSlots[ssHeaderImages]->Count() > 0 ? Globals->HeaderDrawingGroup(false) : nullptr) {
        std::unique_ptr<TDrawing> drawing = NewHeaderDrawing(*group);
        LoadDrawingFromRecords(*drawing, *FSlots[ssHeaderImages]);
        FSlots[ssHeaderImages]->ClearRecords();
        FHeaderDrawing = std::move(drawing);
    }
}

// Has to run after LoadDrawing, since RelinkAll ties each note to its shape in FDrawing. FDrawing
// may be null here. The second argument is null because no copy is under way; CopyContentTo passes
// its copy pass instead.
void TSheet::LoadNotes() {
    TMiscRecordList &records = *FSlots[ssNotes];
    for (int i = 0; i < records.Count(); ++i)
        FNotes->AddLoaded(BiffRecordOf(*records[i]).Body);
    records.ClearRecords();
    FNotes->RelinkAll(FDrawing.get(), nullptr);
}

std::unique_ptr<TDrawing> TSheet::NewDrawing(TDrawingGroup &group) {
    auto drawing = std::make_unique<TDrawing>(&group.GroupCache(), nullptr);
    drawing->SetSheet(this);
    drawing->SetFonts(&FDrawingFonts);
    drawing->Cache().ChartCoords = IsChartKind();
    return drawing;
}

// Header pictures get the sheet's fonts but, unlike the shapes of NewDrawing, neither a sheet nor
// chart coordinates.
std::unique_ptr<TDrawing> TSheet::NewHeaderDrawing(TDrawingGroup &group) {
    auto drawing = std::make_unique<TDrawing>(&group.GroupCache(), nullptr, HeaderPicturePrefixLength,
                                              HeaderFooterPictureId);
    drawing->SetFonts(&FDrawingFonts);
    return drawing;
}

TDrawing &TSheet::EnsuredHeaderDrawing() {
    TDrawingGroup &group = *Globals->HeaderDrawingGroup(true);
    if (!FHeaderDrawing)
        FHeaderDrawing = NewHeaderDrawing(group);
    return *FHeaderDrawing;
}

int TSheet::ColumnWidthForAnchor(int column) const { return GetColWidth(column, true); }

// Only a negative height falls back to the sheet's default. A height of 0 is a real answer and is
// kept, so an anchor across such a row gains nothing from it.
int TSheet::RowHeightForAnchor(int row) const {
    const int height = FCells.GetRowHeight(row, true);
    return height >= 0 ? height : DefaultRowHeight();
}

// Copies range to destRow and destCol and, depending on insertMode, makes room first. Mode 2 works
// on whole rows and mode 3 on whole columns; modes 0 and 1 leave drawing formulas, pivot tables
// and single-cell mappings unshifted. The chart frame anchors are set up before the cells change
// and shifted after them. tokens has to live to the end, since several parts borrow its Info().
void TSheet::InsertAndCopyRange(const TXlsCellRange &range, int insertMode, TSheetInfo *sheetInfo, int copyMode,
                                int colCopies, int rowCopies, int destCol, int destRow) {
    const TRangeEditTokens tokens(sheetInfo);
    TChartFrameAnchors frames(*this);
    FCells.InsertAndCopyCells(range, insertMode, sheetInfo, copyMode, colCopies, rowCopies, destCol, destRow);
    FNotes->InsertAndCopyCells(range, insertMode, sheetInfo, copyMode, colCopies, rowCopies, destCol, destRow);
    MergedCells.InsertAndCopyRange(range, insertMode, sheetInfo, copyMode, colCopies, rowCopies, destCol, destRow);
    // The rule lists take destRow before destCol and rowCopies before colCopies, the reverse of
    // the calls around them, and DataValidations also wants copyMode before insertMode. All of
    // these are plain ints, so the compiler accepts a swapped pair without a word.
    ConditionalFormats.InsertAndCopyRange(range, destRow, destCol, rowCopies, colCopies, insertMode, copyMode,
                                          tokens.Info(), sheetInfo);
    DataValidations.InsertAndCopyRange(range, destRow, destCol, rowCopies, colCopies, copyMode, insertMode,
                                       tokens.Info(), sheetInfo);
    std::vector<TCopiedChartSpace> copiedCharts;
    if (FDrawing) {
        {
            // The list gathers the charts that get copied while it exists, so its scope covers
            // just the copying call. Its content is moved out before the scope ends, because the
            // charts can be arranged only after all references have followed the insert.
            TChartCopyList copies(FDrawing->Cache());
            FDrawing->InsertCellsWithCopies(copyMode == 4, range, sheetInfo, copyMode, colCopies, rowCopies, destCol,
                                            destRow, insertMode);
            copiedCharts = std::move(copies.Copies);
        }
        if (insertMode != 0 && insertMode != 1) {
            // A whole-row insert starts at column 0 and adds no columns; a whole-column insert
            // starts at row 0 and adds no rows. With Top 2, Bottom 4, destRow 10 and mode 2 the
            // block covers rows 10 to 12, and rowCopies says how many such blocks go in.
            const int row = insertMode == 3 ? 0 : destRow, col = insertMode == 2 ? 0 : destCol;
            FDrawing->AdjustFormulasForInsert(TXlsCellRange::Create(row, col, row + range.Bottom - range.Top,
                                                                    col + range.Right - range.Left),
                                              insertMode == 3 ? 0 : rowCopies, insertMode == 2 ? 0 : colCopies,
                                              tokens.Info());
        }
    }
    // The destination block, stretched to the last row for whole columns or the last column for
    // whole rows, so that frames and kept parts anywhere along them move too. The pane and the
    // charts further down get dest, which keeps the size that OffsetForInsertMode gave it.
    TXlsCellRange block = range.OffsetForInsertMode(destRow, destCol, insertMode);
    if (insertMode == 3)
        block.Bottom = MaxRowIndex;
    if (insertMode == 2)
        block.Right = MaxColIndex;
    frames.Shift(block, rowCopies, sheetInfo, colCopies);
    Hyperlinks.InsertAndCopyRange(range, insertMode, sheetInfo, copyMode, colCopies, rowCopies, destCol, destRow);
    // Copies of the cells are not copies of a pivot table or of a mapping: these only make room.
    if (insertMode != 0 && insertMode != 1)
        ArrangeKeptPartsForInsert(block, rowCopies, sheetInfo, colCopies);
    InsertTablesForRange(range, insertMode, sheetInfo, copyMode, colCopies, rowCopies, destCol, destRow);
    const TXlsCellRange dest = range.OffsetForInsertMode(destRow, destCol, insertMode);
    if (TPaneRecord *pane = Pane())
        pane->AdjustForInsert(dest, rowCopies, Window2().Frozen(), colCopies);
    // The number of rows to shift is copies times height: a 3-row range inserted twice shifts
    // breaks by 6 rows from destRow on. ShiftPageBreaks itself ignores ranges that don't span full
    // rows or columns.
    ShiftPageBreaks(range, rowCopies * range.RowCount(), destRow, colCopies * range.ColCount(), destCol);
    AdjustChartsForInsert(dest, rowCopies, sheetInfo, colCopies);
    // The copies took the references their originals had before the insert; now both followed it.
    ArrangeCopiedCharts(copiedCharts, sheetInfo);
    CopyChartFramesOfInsertedCopies(*this, range, copyMode, colCopies, rowCopies, destCol, destRow);
}

// Names the source sheet for the pivot table edit. Without a sheet info, or with a SourceIndex
// outside the workbook's sheets, the name keeps its default, so SheetName is not asked for a sheet
// that isn't there.
TPivotSheetEdit TSheet::PivotEdit(const TSheetInfo *sheetInfo) const {
    TPivotSheetEdit edit;
    edit.SheetInfo = sheetInfo;
    if (sheetInfo && Globals && sheetInfo->SourceIndex >= 0 && sheetInfo->SourceIndex < Globals->SheetCount())
        edit.SheetName = Globals->SheetName(sheetInfo->SourceIndex);
    return edit;
}

// Serves inserts and deletions: DeleteRange passes both counts negated, so the sign tells whether
// room is made or closed.
void TSheet::ArrangeKeptPartsForInsert(const TXlsCellRange &block, int rowCount, const TSheetInfo *sheetInfo,
                                       int colCount) {
    Xlsx.PivotTables.ArrangeInsertRange(block, rowCount, PivotEdit(sheetInfo), colCount);
    Xlsx.SingleCells.ArrangeInsertRange(block, rowCount, sheetInfo, colCount);
}

// Creates the drawing on first use, and the workbook's drawing group with it if needed. Code that
// only reads should test FDrawing instead, or it would give the sheet an empty drawing.
TDrawing &TSheet::EnsuredDrawing() {
    TDrawingGroup &group = *Globals->SheetDrawingGroup(true);
    if (!FDrawing)
        FDrawing = NewDrawing(group);
    return *FDrawing;
}

// Moves the parts tied to the range, again with the chart frame anchors set up before the cells
// change. adjustOthers goes to the cells and notes and decides whether AdjustChartsForMove runs;
// formulas inside the sheet's own drawing follow the move either way.
void TSheet::MoveRange(const TXlsCellRange &range, int newRow, bool adjustOthers, TSheetInfo *sheetInfo, int newCol) {
    const TRangeEditTokens tokens(sheetInfo);
    TChartFrameAnchors frames(*this);
    FCells.MoveCells(range, newRow, adjustOthers, sheetInfo, newCol);
    FNotes->MoveCells(range, newRow, adjustOthers, sheetInfo, newCol);
    if (FDrawing) {
        FDrawing->MoveCells(range, newRow, sheetInfo, newCol);
        FDrawing->AdjustFormulasForMove(range, newRow, newCol, tokens.Info());
    }
    frames.Move(range, newRow, newCol, sheetInfo);
    MergedCells.ShiftForMove(range, newRow, newCol, sheetInfo);
    ConditionalFormats.MoveRange(range, newRow, newCol, tokens.Info(), sheetInfo);
    DataValidations.MoveRange(range, newRow, newCol, tokens.Info(), sheetInfo);
    Hyperlinks.MoveRange(range, newRow, sheetInfo, newCol);
    Xlsx.SingleCells.MoveRange(range, newRow, sheetInfo, newCol);
    // A pivot table whose cells all moved goes with them; else its location would name other cells.
    Xlsx.PivotTables.ArrangeMoveRange(range, newRow, PivotEdit(sheetInfo), newCol);
    if (adjustOthers)
        AdjustChartsForMove(range, newRow, sheetInfo, newCol);
}

// Empties cells without shifting anything. Merged cells, conditional formats, validations and page
// breaks in the range stay as they are.
void TSheet::ClearRange(const TXlsCellRange &range) {
    FCells.ClearRange(range);
    FNotes->ClearRange(range);
    if (FDrawing)
        FDrawing->ClearCells(range);
    Hyperlinks.DeleteLinksInRange(range);
}

void TSheet::ReapplyObjectPlacements() {
    if (FDrawing)
        FDrawing->ReapplyPlacements();
}

void TSheet::CopyRulesInRange(const TXlsCellRange &range, int destRow, int destCol, bool down, int copyMode,
                              TSheetInfo *sheetInfo) {
    const TRangeEditTokens tokens(sheetInfo);
    // The copy is a single one in one direction: down gives mode 0 with one row copy and no column
    // copy, otherwise mode 1 with one column copy and no row copy. Neither mode makes room for the
    // copy.
    const int insertMode = down ? 0 : 1;
    ConditionalFormats.InsertAndCopyRange(range, destRow, destCol, down ? 1 : 0, down ? 0 : 1, insertMode, copyMode,
                                          tokens.Info(), sheetInfo);
    DataValidations.InsertAndCopyRange(range, destRow, destCol, down ? 1 : 0, down ? 0 : 1, copyMode, insertMode,
                                       tokens.Info(), sheetInfo);
}

// Follows an insert through the cells, drawing formulas and charts alone; notes, links, merged
// cells and rules are not touched. Drawing formulas are skipped when both counts are 0, while
// cells and charts are still called.
void TSheet::AdjustForInsertedRange(const TXlsCellRange &range, int rowCount, TSheetInfo *sheetInfo, int colCount) {
    FCells.AdjustForInsert(range, rowCount, sheetInfo, colCount);
    if (FDrawing && (rowCount != 0 || colCount != 0))
        FDrawing->AdjustFormulasForInsert(range, rowCount, colCount, TRangeEditTokens(sheetInfo).Info());
    AdjustChartsForInsert(range, rowCount, sheetInfo, colCount);
}

void TSheet::AdjustForMovedRange(const TXlsCellRange &range, int newRow, TSheetInfo *sheetInfo, int newCol) {
    FCells.AdjustForMove(range, newRow, sheetInfo, newCol);
    if (FDrawing)
        FDrawing->AdjustFormulasForMove(range, newRow, newCol, TRangeEditTokens(sheetInfo).Info());
    AdjustChartsForMove(range, newRow, sheetInfo, newCol);
}

// Describes a copy inside one workbook, hence the same globals as source and destination. Copying
// sheet 2 to position 5 gives SourceFormulaSheet 2 and both InsSheet and DestFormulaSheet 5, so
// references to the source sheet can be turned to the copy. Copies into another workbook are
// adjusted in CopyContentTo.
void TSheet::AdjustForCopiedSheet(int sourceSheet, int copySheet) {
    TTokenSheetInfo info;
    info.InsSheet = copySheet;
    info.SourceFormulaSheet = sourceSheet;
    info.DestFormulaSheet = copySheet;
    info.SourceGlobals = info.DestGlobals = Globals->Adjust();
    if (FDrawing)
        FDrawing->AdjustForSheetCopy(info);
    AdjustChartsForSheetCopy(info);
}

void TSheet::AdjustForDeletedNames(IDeletedRanges &ranges) {
    if (FDrawing)
        FDrawing->AdjustForDeletedNames(ranges);
    MarkChartDeletedRanges(ranges);
}

int TSheet::AddPicture(const TBytes &image, int imageType, const TClientAnchor &anchor,
                       const std::u16string &name, const TBaseImageProperties *props) {
    return EnsuredDrawing().AddPicture(image, imageType, anchor, name, props);
}

TNoteRecord &TSheet::AddComment(int row, int column, const TClientAnchor &anchor, const std::u16string &author,
                                const std::u16string &text) {
    // The comment's box is a shape in the sheet's drawing, so the drawing and its root must exist
    // before the note is added.
    TDrawing &drawing = EnsuredDrawing();
    drawing.EnsureRoot();
    return FNotes->AddComment(row, column, drawing, anchor, author, text, false);
}

bool TSheet::DeleteComment(int row, int column) { return FNotes->DeleteNote(row, column); }

// Runs as an insert with negative counts wherever a part has no deletion of its own. Parts with a
// DeleteRange, RemoveRange or DeleteCells take the counts as positive numbers; the shared adjust
// methods take them negated. Mixing the two up would open a gap instead of closing one.
void TSheet::DeleteRange(const TXlsCellRange &range, int rowCount, TSheetInfo *sheetInfo, int colCount) {
    const TRangeEditTokens tokens(sheetInfo);
    TChartFrameAnchors frames(*this);
    FCells.RemoveRange(range, rowCount, sheetInfo, colCount);
    FNotes->RemoveRange(range, rowCount, sheetInfo, colCount);
    if (FDrawing) {
        FDrawing->DeleteCells(range, rowCount, sheetInfo, colCount);
        FDrawing->AdjustFormulasForInsert(range, -rowCount, -colCount, tokens.Info());
    }
    // Frames inside the deleted cells go first; after the shift, frames from beyond the range
    // could stand at the same place and be dropped with them.
    frames.DropDeletedFrames(range);
    frames.Shift(range, -rowCount, sheetInfo, -colCount);
    ConditionalFormats.DeleteRange(range, rowCount, colCount, tokens.Info(), sheetInfo);
    DataValidations.DeleteRange(range, rowCount, colCount, tokens.Info(), sheetInfo);
    ArrangeKeptPartsForInsert(range, -rowCount, sheetInfo, -colCount);
    Hyperlinks.DeleteRange(range, rowCount, sheetInfo, colCount);
    DeleteTablesInRange(range, rowCount, sheetInfo, colCount);
    if (TPaneRecord *pane = Pane())
        pane->AdjustForInsert(range, -rowCount, Window2().Frozen(), -colCount);
    MergedCells.DeleteRange(range, rowCount, sheetInfo, colCount);
    // For one deletion of rows 5 to 7 this passes -1 * 3 = -3, so three rows of breaks are taken
    // out at row 5. With colCount 0 the column part is 0 and ShiftPageBreaks skips it.
    ShiftPageBreaks(range, -rowCount * range.RowCount(), range.Top, -colCount * range.ColCount(), range.Left);
    AdjustChartsForInsert(range, -rowCount, sheetInfo, -colCount);
}

// A positive count inserts and a negative one deletes, with the sign removed for the delete call.
// Breaks belong to whole rows or columns, so a range narrower than that leaves them where they
// are.
void TSheet::ShiftPageBreaks(const TXlsCellRange &range, int rows, int atRow, int cols, int atCol) {
    if (rows != 0 && TBaseRowColList::SpansFullRows(range)) {
        if (rows > 0)
            HPageBreaks.InsertRows(atRow, rows);
        else
            HPageBreaks.DeleteRows(atRow, -rows);
    }
    if (cols != 0 && TBaseRowColList::SpansFullColumns(range)) {
        if (cols > 0)
            VPageBreaks.InsertColumns(atCol, cols);
        else
            VPageBreaks.DeleteColumns(atCol, -cols);
    }
}

// Also serves sheets that were never read: ClearSheet builds an empty sheet with it. Records
// already present are left alone, so running it again adds nothing. Chart kinds need just BOF and
// EOF.
void TSheet::CompleteAfterLoad() {
    if (!Bof)
        SetBof(CreateBofForKind(SheetKind()));
    if (!Eof)
        SetEof(std::make_unique<TEOFRecord>());
    if (IsChartKind())
        return;
    if (!SingleRecord(ssGuts))
        Place(ssGuts, std::make_unique<TGutsRecord>());
    if (!SingleRecord(ssDefaultRowHeight))
        Place(ssDefaultRowHeight, std::make_unique<TDefaultRowHeightRecord>());
    // Placed as a raw record on purpose: Place turns it into a TWindow2Record, the class that
    // IsSelected and SetSelected look for.
    if (!SingleRecord(ssWindow2))
        Place(ssWindow2, std::make_unique<TxBaseRecord>(Window2RecordId, DefaultWindow2Body()));
}

void TSheet::WritePocketSheet(TPxlStream &stream, TPxlSaveData &saveData) {
    constexpr int UpperLeftPane = 3;
    CheckLoaded();
    Bof->WritePocket(stream, 0, &saveData);
    // The slot may hold the typed record, as CompleteAfterLoad makes it, or a raw one, since
    // TypedRecord has no case for this slot. A raw one is wrapped in a temporary of the right
    // class, which knows the pocket form.
    if (auto *kept = dynamic_cast<TxBaseRecord *>(SingleRecord(ssDefaultRowHeight))) {
        if (auto *typed = dynamic_cast<TDefaultRowHeightRecord *>(kept))
            typed->WritePocket(stream, 0, &saveData);
        else
            TDefaultRowHeightRecord(kept->Id, kept->Data).WritePocket(stream, 0, &saveData);
    }
    // The pocket save data is set and the BIFF one is null; WriteItem fills the same struct the
    // other way round.
    const TCellSaveState state{nullptr, &saveData};
    Columns.WritePxlColInfos(stream, state);
    FCells.WritePocketRows(stream, state);
    for (TSheetSlot slot : {ssWindow2, ssPane})
        if (TBaseRecord *record = SingleRecord(slot))
            record->WritePocket(stream, 0, &saveData);
    // At most one selection is written, the first one for the upper left pane. Selections of other
    // panes are passed over, and without a match none is written.
    for (int i = 0; i < FSlots[ssSelection]->Count(); ++i) {
        const auto *record = dynamic_cast<const TBiff8SelectionRecord *>((*FSlots[ssSelection])[i]);
        if (record && record->Pane() == UpperLeftPane) {
            TPaneSelection selection;
            selection.LoadFromRecord(*record);
            selection.WritePxl(stream);
            break;
        }
    }
    stream.WriteByte(EofRecordId);
}

// Notes are placed before anything is written because their boxes are shapes, and those go out
// with the drawing, possibly ahead of the notes themselves.
void TSheet::WriteRecords(IDataStream &stream, TSaveData &saveData) {
    CheckLoaded();
    // Comment boxes keep their distance from their cells, however rows and columns changed.
    FNotes->PlaceAll();
    for (int item : WriteOrder())
        WriteItem(stream, saveData, item);
}

// Runs the real writer into a counter, so the size can't drift from what is written. The pass has
// the writer's side effects as well: notes are placed, and outline levels that were due are
// computed and their flag cleared.
std::int64_t TSheet::RecordsSize(TSaveData &saveData) {
    TByteCounter counter;
    WriteRecords(counter, saveData);
    return counter.Count();
}

// Slot numbers and the sw items share one number space, so one switch handles both. Slots without
// a case of their own are written from their list by the default branch, whose range test keeps
// any other number from indexing FSlots.
void TSheet::WriteItem(IDataStream &stream, TSaveData &saveData, int item) {
    switch (item) {
    case swBof:
        Bof->WriteBiff(stream, &saveData, 0);
        break;
    case swIntl:
        if (HasIntlRecord()) {
            stream.WriteRecordHeader(IntlRecordId, 2);
            stream.WriteUInt16(0);
        }
        break;
    case swCalcBlock:
        Globals->WriteCalcBlock(stream);
        break;
    case ssGuts:
        // Outline levels are worked out again only when something asked for it; otherwise the GUTS
        // record goes out with the values it has. Both updates must come before the WriteBiff
        // below.
        if (auto *guts = dynamic_cast<TGutsRecord *>(SingleRecord(ssGuts)); guts && guts->Recompute) {
            FCells.UpdateGutsRowLevels(*guts);
            Columns.UpdateGuts(*guts);
            guts->Recompute = false;
        }
        FSlots[item]->WriteBiff(stream, &saveData, 0);
        break;
    case swCells: {
        const auto *defaults = dynamic_cast<const TxBaseRecord *>(SingleRecord(ssDefaultRowHeight));
        // Rows are prepared before they are written and get the first word of DEFAULTROWHEIGHT, or
        // 0 when the record is absent or shorter than 2 bytes.
        FCells.PrepareRowsForSave(FCells.DefaultRowHeight(),
                                  defaults && defaults->DataLength() >= 2 ? defaults->UInt16At(0) : 0);
        FCells.WriteSheetCells(stream, &saveData, {});
        break;
    }
    case swWorkbookWriteProt:
        Globals->WriteWriteProtect(stream, saveData);
        break;
    case swEof:
        Eof->WriteBiff(stream, &saveData, 0);
        break;
    case ssConditionalFormats:
        WriteConditionalFormats(
            stream, BuildConditionalFormatRecords(ConditionalFormats, ConditionalFormatDxfs, ConditionalFormatContext()));
        break;
    case ssDataValidations:
        DataValidations.Write(stream);
        break;
    case ssHyperlinks:
        // Links come first, then what Place left in the slot: HLINK records too short for a cell
        // range and the tooltips behind them. These therefore follow all real links, wherever they
        // stood when read.
        Hyperlinks.WriteRecords(stream, &saveData, nullptr);
        FSlots[item]->WriteBiff(stream, &saveData, 0);
        break;
    case ssProtect:
        if (SheetKind() == skDialog)
            FProtection->WriteDialogRecords(stream, &saveData);
        else
            FProtection->WriteRecords(stream, &saveData);
        break;
    case ssScenProtect: case ssObjProtect: case ssPassword:
        break; // written with PROTECT
    case ssProtectionFeatures:
        FProtection->WriteFeatureRecords(stream, &saveData);
        break;
    case ssMergedCells:
        MergedCells.WriteRecords(stream, nullptr);
        break;
    case ssHPageBreaks:
        HPageBreaks.WriteBiff(stream, {saveData.ErrorOnTooManyPageBreaks(), {}}, TXlsCellRange());
        break;
    case ssVPageBreaks:
        VPageBreaks.WriteBiff(stream, {saveData.ErrorOnTooManyPageBreaks(), {}}, TXlsCellRange());
        break;
    case ssDrawing:
    case ssHeaderImages:
        if (TDrawing *drawing = item == ssDrawing ? FDrawing.get() : FHeaderDrawing.get())
            drawing->Write(stream, &saveData);
        else
            FSlots[item]->WriteBiff(stream, &saveData, 0);
        break;
    case ssNotes:
        FNotes->WriteRows(stream, TCellSaveState{&saveData, nullptr}, TXlsCellRange());
        break;
    case ssScenarios:
        WriteRecordsInOrder(stream, saveData, ssScenarios, {ScenManRecordId}, -1);
        break;
    case ssSortAndFilter:
        // Macro sheets have no filter mode.
        WriteRecordsInOrder(stream, saveData, ssSortAndFilter, {SortRecordId, SortDataRecordId, FilterModeRecordId,
                                                                 DropDownObjIdsRecordId},
                            SheetKind() == skMacro ? FilterModeRecordId : -1);
        break;
    case ssDataConnection:
        // The connection's names and references mean nothing without its DCON.
        if (FindRecord(ssDataConnection, DConRecordId))
            WriteRecordsInOrder(stream, saveData, ssDataConnection, {DConRecordId}, -1);
        break;
    case ssDefColWidth:
        // The width is read as a 16-bit number but written within 0 to 255, so 300 goes out as
        // 255.
        WriteDefColWidth(stream, std::clamp(Columns.DefaultColWidth, 0, 255));
        break;
    case ssColInfo:
        Columns.WriteColInfosInside(stream, TCellSaveState{&saveData, nullptr}, TXlsCellRange());
        break;
    case ssStandardWidth:
        Columns.WriteStandardWidth(stream);
        break;
    default:
        if (item >= 0 && item < SheetSlotCount)
            FSlots[item]->WriteBiff(stream, &saveData, 0);
        break;
    }
}

const TxBaseRecord *TSheet::FindRecord(TSheetSlot slot, int id) const {
    const TMiscRecordList &records = *FSlots[slot];
    for (int i = 0; i < records.Count(); ++i)
        if (const auto *record = dynamic_cast<const TxBaseRecord *>(records[i]); record && record->Id == id)
            return record;
    return nullptr;
}

// Writes the records named in leadingIds first, in the order of that list and not of the slot,
// then the other BIFF records in slot order. A slot holding FILTERMODE, SORT and an AutoFilter's
// SORTDATA thus gives SORT, FILTERMODE, SORTDATA. Records with leftOutId are written in neither
// pass; -1 matches no real record id.
void TSheet::WriteRecordsInOrder(IDataStream &stream, TSaveData &saveData, TSheetSlot slot,
                                 std::initializer_list<int> leadingIds, int leftOutId) {
    TMiscRecordList &records = *FSlots[slot];
    auto idOf = [&records](int i) {
        const auto *record = dynamic_cast<const TxBaseRecord *>(records[i]);
        return record ? record->Id : -1;
    };
    // A SORTDATA of the AutoFilter belongs to the AutoFilter's records, after the leading ones.
    auto leading = [&](int i, int id) {
        if (idOf(i) != id)
            return false;
        // The cast can't give null here: the id matched a real record id, and idOf returns -1 for
        // anything that is not a TxBaseRecord.
        const auto *record = dynamic_cast<const TxBaseRecord *>(records[i]);
        return id != SortDataRecordId || SortDataScope(*record) == 0;
    };
    for (int id : leadingIds)
        for (int i = 0; i < records.Count(); ++i)
            if (id != leftOutId && leading(i, id))
                records[i]->WriteBiff(stream, &saveData, 0);
    for (int i = 0; i < records.Count(); ++i) {
        const int id = idOf(i);
        const bool wasLeading = std::any_of(leadingIds.begin(), leadingIds.end(), [&](int l) { return leading(i, l); });
        if (!wasLeading && id != leftOutId)
            records[i]->WriteBiff(stream, &saveData, 0);
    }
}

// The context borrows pointers into the workbook's globals, so it must not outlive them; WriteItem
// builds a fresh one for each save.
TCondFmtContext TSheet::ConditionalFormatContext() const {
    TCondFmtContext context;
    context.Palette = Globals->Palette();
    context.Formats = &Globals->Formats;
    context.Names = &Globals->Names;
    context.FunctionCache = Globals->FunctionCache.get();
    context.ExternalRefs = &Globals->References;
    return context;
}

TValidationContext TSheet::ValidationContext() const {
    TValidationContext context;
    context.Names = &Globals->Names;
    context.FunctionCache = Globals->FunctionCache.get();
    context.ExternalRefs = &Globals->References;
    return context;
}

bool TSheet::IsSelected() const {
    const auto *window = dynamic_cast<const TWindow2Record *>(SingleRecord(ssWindow2));
    return window && window->Selected();
}

// Changes the one bit and keeps the other window options. A sheet without a WINDOW2 record is left
// as it is and IsSelected reports false for it; CompleteAfterLoad adds none to chart kinds.
void TSheet::SetSelected(bool selected) {
    auto *window = dynamic_cast<TWindow2Record *>(SingleRecord(ssWindow2));
    if (!window)
        return;
    const int options = window->OptionFlags();
    window->SetOptionFlags(selected ? options | TWindow2Record::SelectedBit : options & ~TWindow2Record::SelectedBit);
}

// Reads two words: options, then the height. Options 0 with height 300 gives 300; with bit 0x0002
// set the answer is 0 whatever the height says; a missing record or one shorter than 4 bytes gives
// 255.
int TSheet::DefaultRowHeight() const {
    const auto *record = dynamic_cast<const TxBaseRecord *>(SingleRecord(ssDefaultRowHeight));
    if (!record || record->DataLength() < 4)
        return 255;
    if (record->UInt16At(0) & 0x0002)
        return 0;
    return record->UInt16At(2);
}

void TSheet::DropPrinterData() {
    FSlots[ssPls]->ClearRecords();
    // Tested first so that only a SETUP the sheet already has is reset.
    if (SingleRecord(ssSetup))
        EnsuredSetup().ResetPrinterFields();
}

// Overwrites target, which is expected to be a sheet of the same kind. Without full, it gets slots
// other than content slots, page breaks, protection and default widths, while its cells, rules,
// notes and drawings are not touched. With full, drawings are copied before notes are linked to
// them, and references are adjusted last.
void TSheet::CopyContentTo(TSheet &target, const TSheetInfo *sheetInfo, bool full) const {
    if (Bof)
        target.Bof.reset(static_cast<TBOFRecord *>(Bof->CopyForSheet(sheetInfo).release()));
    target.Eof.reset(Eof ? static_cast<TxBaseRecord *>(Eof->CopyForSheet(sheetInfo).release()) : nullptr);
    for (int i = 0; i < SheetSlotCount; ++i) {
        // Cleared even when nothing is copied into it, so the target keeps no content or code name
        // of its own from before.
        target.FSlots[i]->ClearRecords();
        // A copied sheet has no code name of its own.
        if (i != ssCodeName && (full || !IsContentSlot(static_cast<TSheetSlot>(i))))
            target.FSlots[i]->CopyRecordsFrom(FSlots[i].get(), sheetInfo);
    }
    target.HPageBreaks.Clear();
    target.HPageBreaks.CopyBreaksFrom(HPageBreaks);
    target.VPageBreaks.Clear();
    target.VPageBreaks.CopyBreaksFrom(VPageBreaks);
    target.MergedCells.Clear();
    if (full)
        target.MergedCells.CopyFrom(MergedCells);
    target.FProtection = FProtection->Duplicate(sheetInfo);
    target.Hyperlinks.Clear();
    if (full)
        target.Hyperlinks.CopyLinksFrom(Hyperlinks, sheetInfo);
    if (full) {
        target.Columns.CopyFrom(Columns);
    } else {
        // The columns' own settings are content, but the sheet-wide default and standard widths
        // are settings, so those two are carried over after the clear.
        target.Columns.Clear();
        target.Columns.DefaultColWidth = Columns.DefaultColWidth;
        target.Columns.StandardWidth = Columns.StandardWidth;
    }
    target.Columns.StandardWidthMode = Columns.StandardWidthMode;
    target.Columns.DialogSheetWidths = Columns.DialogSheetWidths;
    if (full) {
        target.FCells.CopyFrom(FCells, sheetInfo);
        CopyRulesTo(target, sheetInfo);
        target.FNotes = std::make_unique<TNoteList>();
        target.FDrawing.reset();
        target.FHeaderDrawing.reset();
        target.FNotes->CopyRowsFrom(*FNotes, sheetInfo);
        // The copy marks its pass in a sheet info of its own.
        TSheetInfo pass = sheetInfo ? *sheetInfo
                                    : TSheetInfo(0, 0, 0, Globals, target.Globals, nullptr, &target, false);
        // The drawing group comes from the target's globals, since the copy may be in another
        // workbook. An empty drawing is not copied, so the target then has none at all.
        if (FDrawing && !FDrawing->Empty()) {
            target.FDrawing = target.NewDrawing(*target.Globals->SheetDrawingGroup(true));
            target.FDrawing->CopyAll(0, 0, &pass, *FDrawing);
        }
        if (FHeaderDrawing && !FHeaderDrawing->Empty()) {
            target.FHeaderDrawing = target.NewHeaderDrawing(*target.Globals->HeaderDrawingGroup(true));
            target.FHeaderDrawing->CopyAll(0, 0, &pass, *FHeaderDrawing);
        }
        // Needs the same pass that CopyAll used: its CopyPass is what leads from an original shape
        // to its copy. Linked earlier, the notes would find no shapes in the new drawing.
        target.FNotes->RelinkAll(target.FDrawing.get(), &pass.CopyPass);
        // Kept package content goes with the sheet inside its workbook; pivot tables name the
        // workbook's caches, which another workbook does not have.
        if (!sheetInfo || !sheetInfo->CrossesWorkbooks())
            Xlsx.CopyTo(target.Xlsx);
        else
            Xlsx.CopyWebExtensionsTo(target.Xlsx);
        target.FXlsxChart = FXlsxChart ? FXlsxChart->Clone() : nullptr;
        CopyTablesTo(target, &pass);
        // Another workbook has its own names and sheets, so references in drawings and charts must
        // be rewritten against it. This comes after drawing and charts are in the target, as it
        // works on the copies.
        if (sheetInfo && sheetInfo->CrossesWorkbooks()) {
            const TRangeEditTokens tokens(sheetInfo);
            if (target.FDrawing)
                target.FDrawing->AdjustForSheetCopy(tokens.Info());
            target.AdjustChartsForSheetCopy(tokens.Info());
            if (sheetInfo->SourceGlobals)
                target.AdjustChartsForWorkbookCopy(*sheetInfo->SourceGlobals);
        }
    }
    target.SetHasIntlRecord(HasIntlRecord());
}

// Empties the target's rules and formats before copying, so ids given out by mapDxf start from an
// empty list. Without a sheet info the token info keeps its defaults.
void TSheet::CopyRulesTo(TSheet &target, const TSheetInfo *sheetInfo) const {
    target.ConditionalFormats.Clear();
    target.ConditionalFormatDxfs.ClearRecords();
    target.DataValidations.Clear();
    TTokenSheetInfo tokens;
    if (sheetInfo) {
        tokens.InsSheet = sheetInfo->DestIndex;
        tokens.SourceFormulaSheet = sheetInfo->SourceFormulaSheet;
        tokens.DestFormulaSheet = sheetInfo->DestIndex;
    }
    // The copied rules point at copies of their differential formats in the target's list.
    auto mapDxf = [&](int id) {
        // An id outside the source list becomes -1. Valid ids are renumbered: if the rules use
        // formats 3 and 7 in that order and the two differ, the target gets them as 0 and 1, while
        // equal formats share one entry.
        if (id < 0 || id >= ConditionalFormatDxfs.Count())
            return -1;
        std::unique_ptr<TDXFRecord> copy = ConditionalFormatDxfs.ItemAt(id)->DeepCopy();
        bool present = false;
        return target.ConditionalFormatDxfs.FindOrAdd(copy, present);
    };
    target.ConditionalFormats.CopyFrom(const_cast<TConditionalFormatDXFList &>(ConditionalFormats), tokens, mapDxf);
    target.DataValidations.CopyFrom(DataValidations, sheetInfo);
}

// Null globals mean a copy within the same workbook. The copy has a new Guid, and its selection is
// cleared because the copied WINDOW2 would otherwise leave it selected together with the original.
std::unique_ptr<TSheet> TSheet::CloneSheet(const TSheetInfo *sheetInfo, TWorkbookGlobals *globals) const {
    std::unique_ptr<TSheet> copy = CreateSameKind(globals ? globals : Globals, NewGuid());
    CopyContentTo(*copy, sheetInfo, true);
    copy->SetSelected(false);
    return copy;
}

std::unique_ptr<TSheet> TSheet::CloneSettingsOnly(const TSheetInfo *sheetInfo) const {
    std::unique_ptr<TSheet> copy = CreateSameKind(Globals, NewGuid());
    CopyContentTo(*copy, sheetInfo, false);
    return copy;
}

// Returns a new, empty sheet and leaves this one unchanged. It keeps the identity of the old
// sheet, with the same Guid and code name, whereas the clones get a new Guid and no code name.
// Everything else starts from the defaults of CompleteAfterLoad.
std::unique_ptr<TSheet> TSheet::ClearSheet() const {
    std::unique_ptr<TSheet> cleared = CreateSameKind(Globals, Guid);
    cleared->CompleteAfterLoad();
    if (const TBaseRecord *codeName = SingleRecord(ssCodeName))
        cleared->Place(ssCodeName, codeName->CopyForSheet(nullptr));
    return cleared;
}

} // namespace sheet
