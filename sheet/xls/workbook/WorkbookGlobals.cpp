/*
 * Holds the workbook-wide records of an XLS stream, fills them through a loader and writes them
 * back in one fixed order. Many record kinds sit in per-kind slot lists, while fonts, formats,
 * XFs, styles, sheets and strings have tables of their own. LoadSubstream reads up to the EOF,
 * applies XF extensions if their checksum matches, adds missing essentials and then normalises
 * border and fill indexes. WriteRecords expects that completed state, and RecordsSize runs the
 * same write to measure it.
 */
#include "sheet/xls/workbook/WorkbookGlobals.h"

#include <cstring>

#include "sheet/model/core/StrUtils.h"
#include "sheet/xls/workbook/BaseRecordLoader.h"
#include "sheet/xls/workbook/ByteCounter.h"
#include "sheet/xls/workbook/SaveData.h"
#include "sheet/xlsx/package/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int Window1RecordId = 0x003D;
constexpr int TemplateRecordId = 0x0060;
constexpr int DsfRecordId = 0x0161;
constexpr int BackupRecordId = 0x0040;
constexpr int HideObjRecordId = 0x008D;
constexpr int DateModeRecordId = 0x0022;
constexpr int PrecisionRecordId = 0x000E;
constexpr int RefreshAllRecordId = 0x01B7;
constexpr int UsesElfsRecordId = 0x0160;
constexpr int CountryRecordId = 0x008C;

TBytes DefaultWindow1Body() {
    // Position and size of the window, tabs and both scroll bars shown, first sheet active.
    return {0x68, 0x01, 0x0E, 0x01, 0x5C, 0x3A, 0xBE, 0x23, 0x38, 0x00, 0, 0, 0, 0, 1, 0, 0x58, 0x02};
}

void WriteWordRecord(IDataStream &stream, int id, int value) {
    stream.WriteRecordHeader(static_cast<std::uint16_t>(id), 2);
    stream.WriteUInt16(static_cast<std::uint16_t>(value));
}

// Copies the bit pattern instead of converting the value, then sends the low 32 bits before the
// high ones: 1.0 goes out as 0 followed by 0x3FF00000.
void WriteDoubleRecord(IDataStream &stream, int id, double value) {
    stream.WriteRecordHeader(static_cast<std::uint16_t>(id), 8);
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    stream.WriteUInt32(static_cast<std::uint32_t>(bits));
    stream.WriteUInt32(static_cast<std::uint32_t>(bits >> 32));
}

} // namespace

// Place appends for any kind not named here. gsWindow1 is one of those, so several window records
// can coexist, and the Window1 accessors work on the first.
bool IsSingleRecordGlobalsSlot(TGlobalsSlot slot) {
    switch (slot) {
    case gsWriteProt: case gsWriteAccess: case gsFileSharing: case gsCodePage: case gsExcel9File: case gsObProj:
    case gsObNoMacros: case gsCodeName: case gsOleSize: case gsWinProtect: case gsProtect: case gsPassword:
    case gsProt4Rev: case gsProt4RevPass: case gsBookBool: case gsClrtClient: case gsMtrSettings:
    case gsForceFullCalc: case gsCountry: case gsRecalcId: case gsWOpt: case gsBookExt: case gsTheme:
    case gsCompressPictures: case gsCompat12: case gsGuidTypeLib:
        return true;
    default:
        return false;
    }
}

TWorkbookGlobals::TWorkbookGlobals() {
    // Every slot gets its list up front, which lets Place and WriteSlot dereference it without a
    // null check.
    for (auto &slot : FSlots)
        slot = std::make_unique<TMiscRecordList>();
}

TWorkbookGlobals::~TWorkbookGlobals() = default;

void TWorkbookGlobals::Place(TGlobalsSlot slot, std::unique_ptr<TBaseRecord> record) {
    TMiscRecordList &list = *FSlots[slot];
    if (IsSingleRecordGlobalsSlot(slot))
        list.ClearRecords();
    list.AddRecord(std::move(record));
}

// Gives the newest record of the slot, or null when it is empty. The list keeps ownership, so the
// pointer goes stale once Place replaces the record.
TBaseRecord *TWorkbookGlobals::SingleRecord(TGlobalsSlot slot) const {
    const TMiscRecordList &list = *FSlots[slot];
    return list.Count() ? list[list.Count() - 1] : nullptr;
}

void TWorkbookGlobals::CreateXFMap() { FXFMap = std::make_unique<TBiff8XFMap>(StyleXFs, CellXFs); }

void TWorkbookGlobals::AddXF(std::span<const std::uint8_t> body) {
    // The map is needed before the record exists, because its parent map goes into the record's
    // creation.
    if (!FXFMap)
        CreateXFMap();
    FXFMap->AddLoadedXF(TXFRecord::CreateFromBiff8(XFRecordId, body, Borders, Fills, FXFMap->ParentMap()));
}

void TWorkbookGlobals::SetXFCRC(int count, std::uint32_t crc) {
    FHasXFCRC = true;
    FXFCRCCount = count;
    FXFCRC = crc;
}

// The context borrows pointers to the members. Its palette is null until one exists, so a context
// taken before SetPaletteColor creates the palette does not see it; take a fresh one for each use.
TXFContext TWorkbookGlobals::XFContext() {
    TXFContext context;
    context.Fonts = &Fonts;
    context.Borders = &Borders;
    context.Fills = &Fills;
    context.Formats = &Formats;
    context.Palette = FPalette.get();
    return context;
}

void TWorkbookGlobals::LoadSubstream(TBaseRecordLoader &loader, std::unique_ptr<TBOFRecord> bof) {
    // Noted now because bof has been moved from, and so is null, by the time CompleteAfterLoad
    // needs the answer.
    const bool addBof = !bof;
    if (!FXFMap)
        CreateXFMap();
    FXFExts.clear();
    FHasXFCRC = false;
    while (!Eof) {
        // Identifier and offset are taken before the load, since afterwards the loader's next
        // record is a different one and the error text would name the wrong place.
        const int id = loader.NextRecordId();
        const std::int64_t position = loader.NextRecordPosition();
        try {
            loader.LoadRecord(true);
        } catch (const EZoduVerXlsAdapterException &e) {
            throw EZoduVerXlsAdapterException(e.Message() + u" (workbook globals, record " + loader.RecordLabel(id) +
                                                  u" at stream offset " + IntToString(position) + u")",
                                              e.ErrorCode());
        }
    }
    // Extensions count only if the recorded XF count and checksum both match what the loader read.
    // A recorded count of 21 against 22 loaded XFs drops them all and leaves the XFs as read.
    if (FHasXFCRC && FXFCRCCount == loader.XFCount() && FXFCRC == loader.XFChecksum() && !FXFExts.empty() &&
        loader.LoaderOption() != 1)
        FXFMap->ApplyXFExts(FXFExts, XFContext());
    FXFExts.clear();
    if (bof)
        SetBof(std::move(bof));
    CompleteAfterLoad(addBof);
    // Comes last so that XFs added by the completion are normalised too.
    MakeAllXFsUnique();
}

// Adds only what is absent, so records that were read are kept. The fallback font is added before
// the default XFs, whose context points at the font table.
void TWorkbookGlobals::CompleteAfterLoad(bool addBof) {
    if (addBof && !Bof)
        SetBof(CreateGlobalsBof(4, -1));
    if (!Eof)
        SetEof(std::make_unique<TEOFRecord>());
    if (!FSlots[gsWindow1]->Count())
        Place(gsWindow1, std::make_unique<TxBaseRecord>(Window1RecordId, DefaultWindow1Body()));
    if (!Fonts.Count())
        Fonts.AddFont(TFontRecord::CreateFromFont(TZvFont::InitDefault()));
    const TXFContext context = XFContext();
    CellXFs.EnsureDefaultXF(context, Styles, StyleXFs);
    StyleXFs.EnsureNormalStyle(Styles);
    Styles.AddOutlinePlaceholders();
}

// No XF is merged or removed here; only indexes change. If Canonical maps border 5 to 2, an XF
// using border 5 is switched to 2, and XFs already on canonical indexes are not modified at all.
void TWorkbookGlobals::MakeAllXFsUnique() {
    for (TXFRecordList *list : {&CellXFs, &StyleXFs}) {
        for (int i = 0; i < list->Count(); ++i) {
            TXFRecord *xf = list->ItemAt(i);
            const int border = Borders.Canonical(xf->BorderIndex);
            const int fill = Fills.Canonical(xf->FillIndex);
            if (border != xf->BorderIndex || fill != xf->FillIndex)
                list->ModifyInPlace(i, [border, fill](TXFRecord &changed) {
                    changed.BorderIndex = border;
                    changed.FillIndex = fill;
                });
        }
    }
}

void TWorkbookGlobals::WriteSlot(IDataStream &stream, TSaveData &saveData, TGlobalsSlot slot) {
    FSlots[slot]->WriteBiff(stream, &saveData, 0);
}

void TWorkbookGlobals::WriteWriteProtect(IDataStream &stream, TSaveData &saveData) {
    WriteSlot(stream, saveData, gsWriteProt);
}

// WriteRecords does not emit these settings; the sheet write order has its own item for them,
// swCalcBlock.
void TWorkbookGlobals::WriteCalcBlock(IDataStream &stream) const {
    WriteWordRecord(stream, 0x000D, CalcOptions.CalcMode);
    WriteWordRecord(stream, 0x000C, CalcOptions.CalcCount);
    WriteWordRecord(stream, 0x000F, CalcOptions.A1 ? 1 : 0);
    WriteWordRecord(stream, 0x0011, CalcOptions.Iteration ? 1 : 0);
    WriteDoubleRecord(stream, 0x0010, CalcOptions.Delta);
    WriteWordRecord(stream, 0x005F, CalcOptions.SaveRecalc ? 1 : 0);
}

void TWorkbookGlobals::WriteRecords(IDataStream &stream, TSaveData &saveData) {
    CheckLoaded();
    Bof->WriteBiff(stream, &saveData, 0);
    WriteSlot(stream, saveData, gsWriteProt);
    if (IsTemplate)
        stream.WriteRecordHeader(TemplateRecordId, 0);
    for (TGlobalsSlot slot : {gsInterface, gsWriteAccess, gsFileSharing, gsCodePage, gsLel})
        WriteSlot(stream, saveData, slot);
    WriteWordRecord(stream, DsfRecordId, 0);
    WriteSlot(stream, saveData, gsExcel9File);
    BoundSheets.WriteTabIds(stream);
    for (TGlobalsSlot slot : {gsObProj, gsObNoMacros, gsCodeName, gsFnGroups, gsOleSize, gsWinProtect, gsProtect,
                              gsPassword, gsProt4Rev, gsProt4RevPass, gsWindow1})
        WriteSlot(stream, saveData, slot);
    WriteWordRecord(stream, BackupRecordId, Backup ? 1 : 0);
    WriteWordRecord(stream, HideObjRecordId, HideObj);
    WriteWordRecord(stream, DateModeRecordId, Date1904 ? 1 : 0);
    // The record stores the opposite sense, 1 for full precision, so PrecisionAsDisplayed set to
    // true writes 0.
    WriteWordRecord(stream, PrecisionRecordId, PrecisionAsDisplayed ? 0 : 1);
    WriteWordRecord(stream, RefreshAllRecordId, RefreshAll ? 1 : 0);
    WriteSlot(stream, saveData, gsBookBool);

    for (int i = 0; i < Fonts.Count(); ++i) {
        // Set at each write because the palette may have been created or replaced since the font
        // was added; null means no custom palette.
        Fonts[i]->SetWritePalette(FPalette.get());
        Fonts[i]->WriteBiff(stream, &saveData, 0);
    }
    Formats.WriteBiff(stream, &saveData);
    const TXFContext context = XFContext();
    // Shares saveData.XFState with WriteStyles below, so the XF table has to be written before the
    // styles.
    StyleXFs.SaveBiff8XFTable(stream, context, CellXFs, Styles.OutlineStyles(), saveData.XFState);
    WriteSlot(stream, saveData, gsDxfs);
    Styles.WriteStyles(stream, saveData.XFState);
    WriteSlot(stream, saveData, gsTableStyles);
    if (FPalette)
        FPalette->WriteBiff(stream, &saveData, 0);
    for (TGlobalsSlot slot : {gsClrtClient, gsPivot, gsRouting, gsUserViews})
        WriteSlot(stream, saveData, slot);
    WriteWordRecord(stream, UsesElfsRecordId, UsesElfs ? 1 : 0);

    BoundSheets.WriteAll(stream, &saveData);
    for (TGlobalsSlot slot : {gsMetaData, gsMtrSettings, gsForceFullCalc})
        WriteSlot(stream, saveData, slot);
    // A workbook without a country record still gets one, with both words set to 1.
    if (SingleRecord(gsCountry)) {
        WriteSlot(stream, saveData, gsCountry);
    } else {
        stream.WriteRecordHeader(CountryRecordId, 4);
        stream.WriteUInt16(1);
        stream.WriteUInt16(1);
    }
    for (TGlobalsSlot slot : {gsReferences, gsNames, gsRtd, gsRecalcId, gsHeaderImageGroup, gsDrawingGroup})
        WriteSlot(stream, saveData, slot);
    SST.WriteSST(stream, saveData.Repeatable);
    for (TGlobalsSlot slot : {gsWebPub, gsWOpt, gsBookExt, gsFeatHdr, gsDConn, gsTheme, gsCompressPictures,
                              gsCompat12, gsGuidTypeLib, gsOther})
        WriteSlot(stream, saveData, slot);
    Eof->WriteBiff(stream, &saveData, 0);
}

// Performs a full write into a counting stream, so the result holds only while the workbook stays
// unchanged, and saveData goes through the write as well.
std::int64_t TWorkbookGlobals::RecordsSize(TSaveData &saveData) {
    TByteCounter counter;
    WriteRecords(counter, saveData);
    return counter.Count();
}

void TWorkbookGlobals::RenameSheet(int index, const std::u16string &name) {
    // The name is made valid first, so the stored name can differ from the one passed in.
    BoundSheets.RenameSheet(index, MakeValidSheetName(name));
}

void TWorkbookGlobals::SetSheetStreamPosition(int index, std::int64_t position) {
    // With 3 sheets, index 3 raises the error with the values 3, 0 and 2: the index and its
    // allowed bounds.
    if (index < 0 || index >= SheetCount())
        RaiseXlsAdapterError(34, {index, 0, SheetCount() - 1});
    BoundSheets.Sheets[index]->SetStreamPosition(position);
}

int TWorkbookGlobals::Window1Word(std::size_t offset) const {
    const auto *window = dynamic_cast<const TxBaseRecord *>(Slot(gsWindow1).Count() ? Slot(gsWindow1)[0] : nullptr);
    if (!window)
        throw ERangeError();
    return window->UInt16At(offset);
}

void TWorkbookGlobals::SetWindow1Word(std::size_t offset, int value) {
    auto *window = dynamic_cast<TxBaseRecord *>(Slot(gsWindow1).Count() ? Slot(gsWindow1)[0] : nullptr);
    if (!window)
        throw ERangeError();
    // Only the low 16 bits are kept, so 65536 would be stored as 0.
    window->SetUInt16At(offset, static_cast<std::uint16_t>(value));
}

// In WINDOW1 these words are the active tab, the first tab shown and the number of selected tabs.
// Activating a sheet therefore scrolls the tabs back to the start and leaves one selected; the
// sheets' own selection flags are not touched here.
void TWorkbookGlobals::SetActiveSheet(int index) {
    SetWindow1Word(10, index);
    SetWindow1Word(12, 0);
    SetWindow1Word(14, 1);
}

TZvFormat TWorkbookGlobals::CellXFFormat(int index) {
    TZvFormat result;
    if (!CellXFs.Count())
        return result;
    // An index outside the table falls back to XF 0: with 20 cell XFs, index 25 gives the format
    // of the first. An empty table gives a default format instead.
    if (index < 0 || index >= CellXFs.Count())
        index = 0;
    CellXFs[index]->ToFormat(Styles, XFContext(), result);
    return result;
}

TZvFormat TWorkbookGlobals::StyleXFFormat(int index) {
    TZvFormat result;
    if (!StyleXFs.Count())
        return result;
    if (index < 0 || index >= StyleXFs.Count())
        index = 0;
    StyleXFs[index]->ToFormat(Styles, XFContext(), result);
    return result;
}

std::uint32_t TWorkbookGlobals::PaletteColor(int index) const {
    if (index < 0 || index > 55)
        RaiseXlsAdapterError(31, {u"Palette Color Index"});
    // Reading falls back to the default palette without creating one, so a lookup does not add a
    // palette record to the output.
    return (FPalette ? *FPalette : DefaultPalette()).PaletteColor(index);
}

void TWorkbookGlobals::SetPaletteColor(int index, std::uint32_t color) {
    // The first change starts from a copy of the defaults, so the other colours keep their values.
    // From then on WriteRecords emits a palette record.
    if (!FPalette)
        FPalette = std::make_unique<TPaletteRecord>(DefaultPalette());
    FPalette->SetPaletteColor(index, color);
}

} // namespace sheet
