/*
 * Holds a sheet as slots of records beside its cells, rules and drawing, and takes it through
 * load, edit, copy and save. Loading feeds records until Eof is set, adds the records a sheet
 * needs but lacked, and then turns the drawing records into a TDrawing. Saving follows WriteOrder:
 * cells, rules and a loaded drawing are written from their own objects, most other items from
 * their slots. Once the drawing is loaded its slot is empty, so code that edits or copies a sheet
 * must handle FDrawing as well.
 */
#include "sheet/xls/workbook/Sheet.h"

#include <random>

#include "sheet/xls/condfmt/CondFmtWriter.h"
#include "sheet/xls/records/SheetInfo.h"
#include "sheet/xls/records/SheetSettingRecords.h"
#include "sheet/xls/shapes/KeptDrawingRecords.h"
#include "sheet/xls/workbook/BaseRecordLoader.h"
#include "sheet/xls/records/SaveData.h"
#include "sheet/xls/workbook/ByteCounter.h"
#include "sheet/xls/workbook/WorkbookGlobals.h"
#include "sheet/xlsx/package/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int Window2RecordId = 0x023E;
constexpr int IntlRecordId = 0x0061;
constexpr std::uint16_t Window2Selected = 0x0200;
constexpr std::uint16_t SetupNoPrinterData = 0x0004;
constexpr std::size_t SetupOptionsOffset = 10;

TBytes DefaultWindow2Body() {
    // Grid lines, headers, zeros, outline symbols and automatic grid colour shown; 18 bytes.
    return {0xB6, 0x06, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

} // namespace

// Place passes this answer to PlaceRecord. A slot not listed here is treated as one that may hold
// several records.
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

// CopyContentTo leaves these slots out when only the settings are copied. A slot not listed counts
// as a setting and goes along.
bool IsContentSlot(TSheetSlot slot) {
    switch (slot) {
    case ssColInfo: case ssDrawing: case ssHeaderImages: case ssNotes: case ssPivotViews: case ssCustomViews:
    case ssSorts: case ssMergedCells: case ssConditionalFormats: case ssHyperlinks: case ssDataValidations:
        return true;
    default:
        return false;
    }
}

TGuid NewSheetGuid() {
    // One generator per thread, seeded on first use, so threads share no state.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    TGuid guid;
    const std::uint64_t a = rng(), b = rng();
    guid.D1 = static_cast<std::uint32_t>(a);
    guid.D2 = static_cast<std::uint16_t>(a >> 32);
    // Version 4, variant 1.
    guid.D3 = static_cast<std::uint16_t>(((a >> 48) & 0x0FFF) | 0x4000);
    for (int i = 0; i < 8; ++i)
        guid.D4[i] = static_cast<std::uint8_t>(b >> (8 * i));
    // Has to follow the loop, which fills this byte with random bits. The top two become binary
    // 10: 0xFF turns into 0xBF.
    guid.D4[0] = static_cast<std::uint8_t>((guid.D4[0] & 0x3F) | 0x80);
    return guid;
}

TSheet::TSheet(TWorkbookGlobals *globals, const TGuid &guid, bool macroCells)
    : Guid(guid), Globals(globals), FCells(globals, this, macroCells), FDrawingFonts(globals->Fonts) {
    // Every slot gets a list, so the rest of the class uses FSlots without null checks.
    for (auto &slot : FSlots)
        slot = std::make_unique<TMiscRecordList>();
}

TSheet::~TSheet() = default;

void TSheet::Place(TSheetSlot slot, std::unique_ptr<TBaseRecord> record) {
    PlaceRecord(*FSlots[slot], IsSingleRecordSlot(slot), std::move(record));
}

TBaseRecord *TSheet::SingleRecord(TSheetSlot slot) const { return LastRecord(*FSlots[slot]); }

void TSheet::LoadSubstream(TBaseRecordLoader &loader, std::unique_ptr<TBOFRecord> bof,
                           const std::u16string &sheetName) {
    // The loader works on this sheet until LeaveSheet, which is therefore called on the failing
    // path too.
    loader.EnterSheet(this);
    try {
        while (!Eof) {
            // Taken before the record is loaded, since the loader then moves on and the error
            // message needs the place of the failing record.
            const int id = loader.NextRecordId();
            const std::int64_t position = loader.NextRecordPosition();
            try {
                loader.LoadRecord(false);
            } catch (const EZoduVerXlsAdapterException &e) {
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
    // Without a BOF from the caller, CompleteAfterLoad creates one for the sheet's kind if none is
    // set.
    if (bof)
        SetBof(std::move(bof));
    CompleteAfterLoad();
    loader.LeaveSheet();
    // Comes last, when the column, row and default-height records that the anchor measures read
    // are in place.
    LoadDrawing();
}

void TSheet::LoadDrawing() {
    // Passing false asks for the group without creating it. With no group the records stay in
    // their slot, and WriteItem writes them from there.
    TDrawingGroup *group = FSlots[ssDrawing]->Count() > 0 ? Globals->SheetDrawingGroup(false) : nullptr;
    if (!group)
        return;
    std::unique_ptr<TDrawing> drawing = NewDrawing(*group);
    LoadDrawingFromRecords(*drawing, *FSlots[ssDrawing]);
    // From here on the drawing is held only by FDrawing, which WriteItem prefers to the slot.
    FSlots[ssDrawing]->ClearRecords();
    FDrawing = std::move(drawing);
    FDrawing->RememberPlacements();
}

std::unique_ptr<TDrawing> TSheet::NewDrawing(TDrawingGroup &group) {
    auto drawing = std::make_unique<TDrawing>(&group.GroupCache(), nullptr);
    drawing->SetSheet(this);
    drawing->SetFonts(&FDrawingFonts);
    drawing->Cache().ChartCoords = IsChartKind();
    return drawing;
}

// Widths are in 1/256 of a character. The first COLINFO covering the column wins, then the
// standard width, then the default character count, then the constant.
int TSheet::ColumnWidthForAnchor(int column) const {
    constexpr int DefaultColumnWidth = 2340; // 8.43 characters
    for (int i = 0; i < Slot(ssColInfo).Count(); ++i) {
        const auto *info = dynamic_cast<const TxBaseRecord *>(Slot(ssColInfo).ItemAt(i));
        // First and last column are at 0 and 2, both inclusive, the width at 4 and the options at
        // 8, whose low bit hides the column and makes its width 0.
        if (info && info->DataLength() >= 10 && column >= info->UInt16At(0) && column <= info->UInt16At(2))
            return info->UInt16At(8) & 0x0001 ? 0 : info->UInt16At(4);
    }
    if (const auto *standard = dynamic_cast<const TxBaseRecord *>(SingleRecord(ssStandardWidth));
        standard && standard->DataLength() >= 2)
        return standard->UInt16At(0);
    if (const auto *chars = dynamic_cast<const TxBaseRecord *>(SingleRecord(ssDefColWidth));
        chars && chars->DataLength() >= 2)
        return chars->UInt16At(0) * 256;
    return DefaultColumnWidth;
}

int TSheet::RowHeightForAnchor(int row) const {
    // A negative height means the row has none to offer, and the sheet's default is used.
    const int height = FCells.GetRowHeight(row, true);
    return height >= 0 ? height : DefaultRowHeight();
}

void TSheet::InsertAndCopyRange(const TXlsCellRange &range, int insertMode, TSheetInfo *sheetInfo, int copyMode,
                                int colCopies, int rowCopies, int destCol, int destRow) {
    // Cells and drawing are given the same range, counts and destination, so the shapes follow the
    // cells they lie on.
    FCells.InsertAndCopyCells(range, insertMode, sheetInfo, copyMode, colCopies, rowCopies, destCol, destRow);
    if (FDrawing)
        FDrawing->InsertCellsWithCopies(copyMode == 4, range, sheetInfo, copyMode, colCopies, rowCopies, destCol,
                                        destRow, insertMode);
}

int TSheet::AddPicture(const TBytes &image, int imageType, const TClientAnchor &anchor,
                       const std::u16string &name) {
    // Passing true creates the workbook's drawing group when there is none; the sheet's own
    // drawing is likewise made with its first picture.
    TDrawingGroup &group = *Globals->SheetDrawingGroup(true);
    if (!FDrawing)
        FDrawing = NewDrawing(group);
    return FDrawing->AddPicture(image, imageType, anchor, name);
}

void TSheet::DeleteRange(const TXlsCellRange &range, int rowCount, TSheetInfo *sheetInfo, int colCount) {
    FCells.RemoveRange(range, rowCount, sheetInfo, colCount);
    if (FDrawing)
        FDrawing->DeleteCells(range, rowCount, sheetInfo, colCount);
}

// Adds only what is absent, so records that were read are kept. WriteItem uses Bof and Eof without
// a null check and relies on this. ClearSheet also calls it, to give an empty sheet its defaults.
void TSheet::CompleteAfterLoad() {
    if (!Bof)
        SetBof(CreateBofForKind(SheetKind()));
    if (!Eof)
        SetEof(std::make_unique<TEOFRecord>());
    // A chart sheet gets no grid records, only its BOF and EOF.
    if (IsChartKind())
        return;
    if (!SingleRecord(ssGuts))
        Place(ssGuts, std::make_unique<TGutsRecord>());
    if (!SingleRecord(ssDefaultRowHeight))
        Place(ssDefaultRowHeight, std::make_unique<TDefaultRowHeightRecord>());
    if (!SingleRecord(ssWindow2))
        Place(ssWindow2, std::make_unique<TxBaseRecord>(Window2RecordId, DefaultWindow2Body()));
}

void TSheet::WriteRecords(IDataStream &stream, TSaveData &saveData) {
    CheckLoaded();
    for (int item : WriteOrder())
        WriteItem(stream, saveData, item);
}

// Runs the real write into a counter, so the size follows the same paths as the save. It costs a
// full pass over the sheet and prepares the rows as a save does.
std::int64_t TSheet::RecordsSize(TSaveData &saveData) {
    TByteCounter counter;
    WriteRecords(counter, saveData);
    return counter.Count();
}

// item is either one of the sw codes or a slot number. Slots whose content lives in an object of
// its own need a case here, or their plain record list would be written instead.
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
    case swCells: {
        const auto *defaults = dynamic_cast<const TxBaseRecord *>(SingleRecord(ssDefaultRowHeight));
        // The second argument is the options word of the default row height record, or 0 when that
        // is missing or too short. The rows must be prepared before the cells are written.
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
    case ssDrawing:
        if (FDrawing)
            FDrawing->Write(stream, &saveData);
        else
            FSlots[item]->WriteBiff(stream, &saveData, 0);
        break;
    default:
        // A number outside the slot array writes nothing.
        if (item >= 0 && item < SheetSlotCount)
            FSlots[item]->WriteBiff(stream, &saveData, 0);
        break;
    }
}

TCondFmtContext TSheet::ConditionalFormatContext() const {
    TCondFmtContext context;
    context.Palette = Globals->Palette();
    context.Formats = &Globals->Formats;
    return context;
}

TValidationContext TSheet::ValidationContext() const { return TValidationContext(); }

bool TSheet::IsSelected() const {
    const auto *window = dynamic_cast<const TxBaseRecord *>(SingleRecord(ssWindow2));
    return window && window->DataLength() >= 2 && (window->UInt16At(0) & Window2Selected);
}

void TSheet::SetSelected(bool selected) {
    auto *window = dynamic_cast<TxBaseRecord *>(SingleRecord(ssWindow2));
    // Without a usable WINDOW2 record there is nowhere to keep the flag, and the call does
    // nothing.
    if (!window || window->DataLength() < 2)
        return;
    const std::uint16_t options = window->UInt16At(0);
    // Only the selected bit changes: clearing it in 0x06B6 gives 0x04B6.
    window->SetUInt16At(0, selected ? options | Window2Selected : options & ~Window2Selected);
}

int TSheet::DefaultRowHeight() const {
    const auto *record = dynamic_cast<const TxBaseRecord *>(SingleRecord(ssDefaultRowHeight));
    // Heights are in twentieths of a point, so the fallback is 12.75 points.
    if (!record || record->DataLength() < 4)
        return 255;
    // This bit marks rows without a record of their own as hidden, so they count as zero height
    // whatever the record's second word says.
    if (record->UInt16At(0) & 0x0002)
        return 0;
    return record->UInt16At(2);
}

void TSheet::DropPrinterData() {
    FSlots[ssPls]->ClearRecords();
    auto *setup = dynamic_cast<TxBaseRecord *>(SingleRecord(ssSetup));
    // The options are at bytes 10 and 11, so a shorter record is left alone. The other option bits
    // are kept.
    if (setup && setup->DataLength() >= static_cast<int>(SetupOptionsOffset) + 2)
        setup->SetUInt16At(SetupOptionsOffset, setup->UInt16At(SetupOptionsOffset) | SetupNoPrinterData);
}

void TSheet::CopyContentTo(TSheet &target, const TSheetInfo *sheetInfo, bool full) const {
    // A source without a BOF leaves the target's in place, whereas a missing EOF clears the
    // target's.
    if (Bof)
        target.Bof.reset(static_cast<TBOFRecord *>(Bof->CopyForSheet(sheetInfo).release()));
    target.Eof.reset(Eof ? static_cast<TxBaseRecord *>(Eof->CopyForSheet(sheetInfo).release()) : nullptr);
    for (int i = 0; i < SheetSlotCount; ++i) {
        // Cleared even when nothing is copied into it, so the target keeps no old content or code
        // name.
        target.FSlots[i]->ClearRecords();
        // A copied sheet has no code name of its own.
        if (i != ssCodeName && (full || !IsContentSlot(static_cast<TSheetSlot>(i))))
            target.FSlots[i]->CopyRecordsFrom(FSlots[i].get(), sheetInfo);
    }
    if (full) {
        target.FCells.CopyFrom(FCells, sheetInfo);
        CopyRulesTo(target, sheetInfo);
        // The target's old drawing goes even when the source has none to copy.
        target.FDrawing.reset();
        if (FDrawing && !FDrawing->Empty()) {
            // The group comes from the target's globals, which can belong to another workbook than
            // this sheet's.
            target.FDrawing = target.NewDrawing(*target.Globals->SheetDrawingGroup(true));
            // The copy marks its pass in a sheet info of its own.
            TSheetInfo pass = sheetInfo ? *sheetInfo
                                        : TSheetInfo(0, 0, 0, Globals, target.Globals, nullptr, &target, false);
            target.FDrawing->CopyAll(0, 0, &pass, *FDrawing);
        }
    }
    target.SetHasIntlRecord(HasIntlRecord());
}

// Replaces the target's rules instead of adding to them. Without a sheetInfo the conditional
// formats' tokens are copied with default sheet numbers.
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
        // An id outside the list maps to -1, so the copied rule refers to no format.
        if (id < 0 || id >= ConditionalFormatDxfs.Count())
            return -1;
        std::unique_ptr<TDXFRecord> copy = ConditionalFormatDxfs.ItemAt(id)->DeepCopy();
        bool present = false;
        // The result is an index into the target's list, which can differ from id.
        return target.ConditionalFormatDxfs.FindOrAdd(copy, present);
    };
    target.ConditionalFormats.CopyFrom(const_cast<TConditionalFormatDXFList &>(ConditionalFormats), tokens, mapDxf);
    target.DataValidations.CopyFrom(DataValidations, sheetInfo);
}

std::unique_ptr<TSheet> TSheet::CloneSheet(const TSheetInfo *sheetInfo, TWorkbookGlobals *globals) const {
    // Null globals keep the copy in the same workbook. The new GUID tells the copy from its
    // source.
    std::unique_ptr<TSheet> copy = CreateSameKind(globals ? globals : Globals, NewSheetGuid());
    CopyContentTo(*copy, sheetInfo, true);
    // The copied WINDOW2 record carries the source's selected flag, which would leave both sheets
    // selected.
    copy->SetSelected(false);
    return copy;
}

std::unique_ptr<TSheet> TSheet::CloneSettingsOnly(const TSheetInfo *sheetInfo) const {
    std::unique_ptr<TSheet> copy = CreateSameKind(Globals, NewSheetGuid());
    // Cells, rules, drawing and the content slots stay behind. The WINDOW2 record is a setting, so
    // the selected flag comes along.
    CopyContentTo(*copy, sheetInfo, false);
    return copy;
}

std::unique_ptr<TSheet> TSheet::ClearSheet() const {
    // Keeps this sheet's GUID, unlike the clones, because the result stands for the same sheet.
    std::unique_ptr<TSheet> cleared = CreateSameKind(Globals, Guid);
    cleared->CompleteAfterLoad();
    // The code name is carried over for the same reason; other settings start from the defaults.
    if (const TBaseRecord *codeName = SingleRecord(ssCodeName))
        cleared->Place(ssCodeName, codeName->CopyForSheet(nullptr));
    return cleared;
}

} // namespace sheet
