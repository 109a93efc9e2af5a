/*
 * Holds the workbook-wide records and settings and turns them back into the globals substream. Raw
 * records arrive through Place in numbered slots, while parsed parts such as fonts, XFs and names
 * live in typed members; LoadSubstream then supplies what the file left out. WriteRecords puts
 * slots and members out in one fixed order, and RecordsSize runs that same method against a
 * counter, so sizes and bytes agree. Several settings have no field: their getters and setters
 * read and patch the raw record kept in a slot, and an absent record stands for a default.
 */
#include "sheet/workbook/document/WorkbookGlobals.h"

#include <cstring>
#include <limits>

#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/formula/tokens/StructRefToken.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/workbook/cells/KeptFormulaRecord.h"
#include "sheet/workbook/document/BaseRecordLoader.h"
#include "sheet/workbook/document/ByteCounter.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/workbook/misc/CalcOptionRecords.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/SaveData.h"
#include "sheet/workbook/shapes/KeptDrawingRecords.h"
#include "sheet/workbook/sheetdata/SettingsRecords.h"

namespace sheet {

namespace {

// WriteRecords builds these records itself from fields or fixed values, so they have no slot to be
// written from.
constexpr int TemplateRecordId = 0x0060;
constexpr int DsfRecordId = 0x0161;
constexpr int BackupRecordId = 0x0040;
constexpr int HideObjRecordId = 0x008D;
constexpr int DateModeRecordId = 0x0022;
constexpr int PrecisionRecordId = 0x000E;
constexpr int RefreshAllRecordId = 0x01B7;
constexpr int UsesElfsRecordId = 0x0160;

// Stands in when the file had no window record, and in the globals written for a single sheet,
// where the workbook's own window could name a tab that is not there. The 18 bytes cover the words
// at 10, 12 and 14 that SetActiveSheet writes.
TBytes DefaultWindow1Body() {
    // Position and size of the window, tabs and both scroll bars shown, first sheet active.
    return {0x68, 0x01, 0x0E, 0x01, 0x5C, 0x3A, 0xBE, 0x23, 0x38, 0x00, 0, 0, 0, 0, 1, 0, 0x58, 0x02};
}

// The value is cut to its low 16 bits, and the length of 2 in the header must match the one word
// that follows.
void WriteWordRecord(IDataStream &stream, int id, int value) {
    stream.WriteRecordHeader(static_cast<std::uint16_t>(id), 2);
    stream.WriteUInt16(static_cast<std::uint16_t>(value));
}

} // namespace

// Place hands this answer on to PlaceRecord. A slot missing here is treated as a list of records,
// as for window records. The protection and file sharing slots are named as well, although Place
// passes those records to their own holders before it asks.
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

TWorkbookGlobals::TWorkbookGlobals()
    : FunctionCache(std::make_shared<TFunctionCache>()), FProtection(std::make_unique<TWorkbookProtection>()),
      FFileEncryption(std::make_unique<TFileEncryption>()) {
    // The slots get their lists here, so the other methods use FSlots[slot] without a test for
    // null.
    for (auto &slot : FSlots)
        slot = std::make_unique<TMiscRecordList>();
}

TWorkbookGlobals::~TWorkbookGlobals() = default;

// Takes ownership of the record. Protection and file sharing records go to the objects that write
// them, so their slots in FSlots stay empty and must not be read for them.
void TWorkbookGlobals::Place(TGlobalsSlot slot, std::unique_ptr<TBaseRecord> record) {
    switch (slot) {
    case gsWinProtect: case gsProtect: case gsPassword: case gsProt4Rev: case gsProt4RevPass:
        FProtection->Place(std::move(record));
        return;
    case gsWriteProt: case gsFileSharing: case gsWriteAccess:
        FFileEncryption->Place(std::move(record));
        return;
    default:
        break;
    }
    PlaceRecord(*FSlots[slot], IsSingleRecordGlobalsSlot(slot), std::move(record));
}

// Gives the last record of the slot; callers test for null, which stands for a slot without one.
TBaseRecord *TWorkbookGlobals::SingleRecord(TGlobalsSlot slot) const { return LastRecord(*FSlots[slot]); }

void TWorkbookGlobals::CreateXFMap() { FXFMap = std::make_unique<TBiff8XFMap>(StyleXFs, CellXFs); }

// Makes the map when XFs come in without LoadSubstream having run. Borders and fills are handed
// over because an XF record carries them inline, while the model keeps them in shared tables by
// index.
void TWorkbookGlobals::AddXF(std::span<const std::uint8_t> body) {
    if (!FXFMap)
        CreateXFMap();
    FXFMap->AddLoadedXF(TXFRecord::CreateFromBiff8(XFRecordId, body, Borders, Fills, FXFMap->ParentMap()));
}

// Only stores the values. LoadSubstream compares them once all XFs have been read.
void TWorkbookGlobals::SetXFCRC(int count, std::uint32_t crc) {
    FHasXFCRC = true;
    FXFCRCCount = count;
    FXFCRC = crc;
}

// The context holds pointers into this object, so it must not outlive it. The palette pointer is
// null until the workbook has a palette of its own; a context made before SetPaletteColor creates
// one does not see it.
TXFContext TWorkbookGlobals::XFContext() {
    TXFContext context;
    context.Fonts = &Fonts;
    context.Borders = &Borders;
    context.Fills = &Fills;
    context.Formats = &Formats;
    context.Palette = FPalette.get();
    return context;
}

// Reads records until one of them sets Eof. The BOF passed in is kept only after a complete read;
// without one, CompleteAfterLoad makes a default BOF.
void TWorkbookGlobals::LoadSubstream(TBaseRecordLoader &loader, std::unique_ptr<TBOFRecord> bof) {
    const bool addBof = !bof;
    if (!FXFMap)
        CreateXFMap();
    // Extensions and checksum of an earlier load must not be matched with the XFs read now.
    FXFExts.clear();
    FHasXFCRC = false;
    while (!Eof) {
        // Id and position are read before the record is loaded, so that an error can name the
        // record that caused it.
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
    // The extensions belong to XFs by number. They are applied only when the stored count and
    // checksum match the XFs just read: a program that knows only the older records may have
    // changed the XFs and left the extensions behind. Loader option 1 leaves them out altogether.
    if (FHasXFCRC && FXFCRCCount == loader.XFCount() && FXFCRC == loader.XFChecksum() && !FXFExts.empty() &&
        loader.LoaderOption() != 1)
        FXFMap->ApplyXFExts(FXFExts, XFContext());
    FXFExts.clear();
    if (bof)
        SetBof(std::move(bof));
    CompleteAfterLoad(addBof);
    // Comes last, so that it also covers the XFs that CompleteAfterLoad adds.
    MakeAllXFsUnique();
}

// Sheet indexes count from 0 and the message from 1: with 3 sheets, a name with Sheet 3 is
// reported as local to sheet 4. A negative Sheet passes, as it names no sheet.
void TWorkbookGlobals::CheckNameScopes(int sheetCount) const {
    for (int i = 0; i < Names.Count(); ++i) {
        const TNameRecord &name = *Names.ItemAt(i);
        if (name.Sheet >= sheetCount)
            RaiseInvalidFile(u"the name \"" + name.Text + u"\" (workbook globals, record NAME number " +
                             IntToString(i + 1) + u") is local to sheet " + IntToString(name.Sheet + 1) +
                             u", but the workbook has " + IntToString(sheetCount) + u" sheets");
    }
}

// Adds only what is missing, so a complete file keeps its own records. Later methods lean on this:
// WriteRecords uses Bof and Eof without a test, and FirstWindow1 throws when there is no window
// record.
void TWorkbookGlobals::CompleteAfterLoad(bool addBof) {
    if (addBof && !Bof)
        SetBof(CreateGlobalsBof(4, -1));
    if (!Eof)
        SetEof(std::make_unique<TEOFRecord>());
    if (!FSlots[gsWindow1]->Count())
        Place(gsWindow1, std::make_unique<TxBaseRecord>(Window1RecordId, DefaultWindow1Body()));
    const TXFContext context = XFContext();
    CellXFs.EnsureDefaultXF(context, Styles, StyleXFs);
    StyleXFs.EnsureNormalStyle(Styles);
    if (!Fonts.Count())
        Fonts.AddFont(TFontRecord::CreateFromFont(TZvFont::InitDefault()));
    Styles.AddOutlinePlaceholders();
}

// Equal borders or fills may stand in their tables more than once; Canonical gives one index for
// them. If it gives 3 for border 7, an XF with border 7 is changed to 3, so equal XFs also have
// equal indexes. The change goes through the list, not through xf, so that the list takes part in
// it.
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

// Once a drawing group object exists, KeptDrawingGroup has emptied the slot, so the group is
// written in place of the records. Pictures are numbered just before, because they may have
// changed since loading.
void TWorkbookGlobals::WriteSlot(IDataStream &stream, TSaveData &saveData, TGlobalsSlot slot) {
    TDrawingGroup *group = slot == gsDrawingGroup        ? FDrawingGroup.get()
                           : slot == gsHeaderImageGroup ? FHeaderDrawingGroup.get()
                                                        : nullptr;
    if (group) {
        group->NumberBlips();
        group->Write(stream, &saveData);
        return;
    }
    FSlots[slot]->WriteBiff(stream, &saveData, 0);
}

// The records are parsed only when somebody asks for the group; until then they are written back
// as read. Without create and without records the result is null, and callers have to test for it.
TDrawingGroup *TWorkbookGlobals::KeptDrawingGroup(std::unique_ptr<TDrawingGroup> &group, TGlobalsSlot slot,
                                                  int recordId, int prefixLength, bool create) {
    if (!group && (create || FSlots[slot]->Count() > 0)) {
        auto made = std::make_unique<TDrawingGroup>(recordId, prefixLength);
        LoadDrawingGroupFromRecords(*made, *FSlots[slot]);
        // The records go once the group has been filled from them, or the same drawings would be
        // held twice. If the parsing throws, group stays null and the records stay in the slot.
        FSlots[slot]->ClearRecords();
        group = std::move(made);
    }
    // New objects need the picture store and the rest of a drawing group, whatever the file held.
    if (create)
        group->EnsureDefaults();
    return group.get();
}

TDrawingGroup *TWorkbookGlobals::SheetDrawingGroup(bool create) {
    return KeptDrawingGroup(FDrawingGroup, gsDrawingGroup, MsoDrawingGroupId, 0, create);
}

TDrawingGroup *TWorkbookGlobals::HeaderDrawingGroup(bool create) {
    return KeptDrawingGroup(FHeaderDrawingGroup, gsHeaderImageGroup, HeaderFooterPictureId,
                            HeaderPicturePrefixLength, create);
}

void TWorkbookGlobals::WriteFilePass(IDataStream &stream) {
    TEncryptionEngine *engine = stream.EncryptionData().Engine.get();
    if (!engine)
        return;
    const TBytes record = engine->MakeFilePassRecord();
    // Written without encryption, since a reader needs this record before it can decrypt the ones
    // that follow.
    stream.WritePlainBytes(record, static_cast<int>(record.size()));
}

void TWorkbookGlobals::WriteWriteProtect(IDataStream &stream, TSaveData &saveData) {
    FFileEncryption->WriteWriteProt(stream, &saveData);
}

// WriteRecords does not call this: in BIFF8 the calculation settings stand in the sheet
// substreams, not in the globals.
void TWorkbookGlobals::WriteCalcBlock(IDataStream &stream) const {
    WriteCalcMode(stream, CalcOptions.CalcMode);
    WriteCalcCount(stream, CalcOptions.CalcCount);
    WriteRefMode(stream, CalcOptions.A1);
    WriteIteration(stream, CalcOptions.Iteration);
    WriteDelta(stream, CalcOptions.Delta);
    WriteSaveRecalc(stream, CalcOptions.SaveRecalc);
}

void TWorkbookGlobals::WritePocket(TPxlStream &stream, TPxlSaveData &saveData) {
    CheckLoaded();
    Bof->WritePocket(stream, 0, &saveData);
    // A window record may be held parsed or as raw bytes; a raw one is wrapped in a TWindow1Record
    // here because that class knows the Pocket form.
    TMiscRecordList &windows = *FSlots[gsWindow1];
    for (int i = 0; i < windows.Count(); ++i) {
        if (auto *window = dynamic_cast<TWindow1Record *>(windows[i]))
            window->WritePocket(stream, 0, &saveData);
        else if (auto *kept = dynamic_cast<TxBaseRecord *>(windows[i]))
            TWindow1Record(kept->Id, kept->Data).WritePocket(stream, 0, &saveData);
    }
    for (int i = 0; i < Fonts.Count(); ++i) {
        Fonts[i]->SetWritePalette(FPalette.get());
        Fonts[i]->WritePocket(stream, 0, &saveData);
    }
    Formats.WritePocket(stream, &saveData);
    const TXFContext context = XFContext();
    for (int i = 0; i < CellXFs.Count(); ++i)
        CellXFs[i]->WritePocketXF(stream, context);
    BoundSheets.WriteAllPocket(stream, &saveData);
    Names.WritePocket(stream, 0, &saveData);
    stream.WriteByte(EofRecordId);
}

// Serves both the count and the real write, so two calls with the same state must give the same
// number of bytes. A sheetIndex below 0 writes the whole workbook. Otherwise the tab ids, the
// metadata and the drawing groups are left out, and only that sheet's BOUNDSHEET8 goes in.
void TWorkbookGlobals::WriteRecords(IDataStream &stream, TSaveData &saveData, int sheetIndex) {
    CheckLoaded();
    const bool whole = sheetIndex < 0;
    Bof->WriteBiff(stream, &saveData, 0);
    WriteWriteProtect(stream, saveData);
    // BOF and WRITEPROT stand before FILEPASS, which tells a reader that the records after it are
    // encrypted.
    WriteFilePass(stream);
    if (IsTemplate)
        stream.WriteRecordHeader(TemplateRecordId, 0);
    WriteSlot(stream, saveData, gsInterface);
    // WRITEACCESS, then FILESHARING.
    FFileEncryption->WriteRecords(stream, &saveData);
    for (TGlobalsSlot slot : {gsCodePage, gsLel})
        WriteSlot(stream, saveData, slot);
    WriteWordRecord(stream, DsfRecordId, 0);
    WriteSlot(stream, saveData, gsExcel9File);
    if (whole)
        BoundSheets.WriteTabIds(stream);
    for (TGlobalsSlot slot : {gsObProj, gsObNoMacros, gsCodeName, gsFnGroups, gsOleSize})
        WriteSlot(stream, saveData, slot);
    FProtection->WriteRecords(stream, &saveData);
    if (whole)
        WriteSlot(stream, saveData, gsWindow1);
    else
        TxBaseRecord(Window1RecordId, DefaultWindow1Body()).WriteBiff(stream, &saveData, 0);
    WriteWordRecord(stream, BackupRecordId, Backup ? 1 : 0);
    WriteWordRecord(stream, HideObjRecordId, HideObj);
    WriteWordRecord(stream, DateModeRecordId, Date1904 ? 1 : 0);
    // The record has the opposite sense of the field: 1 means full precision, so
    // PrecisionAsDisplayed writes 0.
    WriteWordRecord(stream, PrecisionRecordId, PrecisionAsDisplayed ? 0 : 1);
    WriteWordRecord(stream, RefreshAllRecordId, RefreshAll ? 1 : 0);
    WriteSlot(stream, saveData, gsBookBool);

    for (int i = 0; i < Fonts.Count(); ++i) {
        // A font refers to colours through the palette, so it gets the current one before it is
        // written; null means the default palette.
        Fonts[i]->SetWritePalette(FPalette.get());
        Fonts[i]->WriteBiff(stream, &saveData, 0);
    }
    Formats.WriteBiff(stream, &saveData);
    const TXFContext context = XFContext();
    TXFSaveState xfState;
    // Fills xfState, which WriteStyles reads below to find where a style's XF was put. The XF
    // table must therefore be written before the styles.
    StyleXFs.SaveBiff8XFTable(stream, context, CellXFs, Styles.OutlineStyles(), xfState);
    // Fillers count as well: 16 positions and 5 fillers give 21. The value is known only from here
    // on, so code that reads it from saveData has to run after the globals.
    saveData.StyleXFCount = static_cast<int>(xfState.StylePositions.size()) + xfState.FillerCount;
    // The differential formats read from either file format, in their order: table style elements
    // refer to them by position.
    for (int i = 0; i < Xlsx.DifferentialFormats.Count(); ++i)
        Xlsx.DifferentialFormats[i]->WriteBiff(stream, &saveData, 0);
    Styles.WriteStyles(stream, xfState);
    WriteSlot(stream, saveData, gsTableStyles);
    if (FPalette)
        FPalette->WriteBiff(stream, &saveData, 0);
    for (TGlobalsSlot slot : {gsClrtClient, gsPivot, gsRouting, gsUserViews})
        WriteSlot(stream, saveData, slot);
    WriteWordRecord(stream, UsesElfsRecordId, UsesElfs ? 1 : 0);

    if (whole) {
        BoundSheets.WriteAll(stream, &saveData);
        WriteSlot(stream, saveData, gsMetaData);
    } else {
        BoundSheets.WriteSheetRecord(stream, &saveData, sheetIndex);
    }
    for (TGlobalsSlot slot : {gsMtrSettings, gsForceFullCalc})
        WriteSlot(stream, saveData, slot);
    if (SingleRecord(gsCountry)) {
        WriteSlot(stream, saveData, gsCountry);
    } else {
        // A file without a COUNTRY record gets one with 1 in both words.
        stream.WriteRecordHeader(CountryRecordId, 4);
        stream.WriteUInt16(1);
        stream.WriteUInt16(1);
    }
    References.WriteRecords(stream);
    Names.WriteBiff(stream, &saveData, 0);
    WriteSlot(stream, saveData, gsRtd);
    // The record read is kept as it came; the other settings write their own (or none).
    if (RecalcVersion == 1)
        WriteSlot(stream, saveData, gsRecalcId);
    else
        WriteRecalcId(stream, RecalcVersion, nullptr);
    // The drawing groups hold what the drawings of all sheets share, and a stream for one sheet
    // goes without them.
    if (whole) {
        WriteSlot(stream, saveData, gsHeaderImageGroup);
        WriteSlot(stream, saveData, gsDrawingGroup);
    }
    SST.WriteSST(stream, saveData.Repeatable);
    // gsOther collects what has no place of its own and comes last before EOF.
    for (TGlobalsSlot slot : {gsWebPub, gsWOpt, gsBookExt, gsFeatHdr, gsDConn, gsTheme, gsCompressPictures,
                              gsCompat12, gsGuidTypeLib, gsOther})
        WriteSlot(stream, saveData, slot);
    Eof->WriteBiff(stream, &saveData, 0);
}

// A full dry run, with the cost and the side effects of a write, such as numbering the pictures;
// this is why it is not const. The encryption goes to the counter so that FILEPASS is counted too.
std::int64_t TWorkbookGlobals::RecordsSize(TSaveData &saveData, int sheetIndex, TEncryptionData *encryption) {
    TByteCounter counter(0, encryption);
    WriteRecords(counter, saveData, sheetIndex);
    return counter.Count();
}

// The functions hold this and look a name up when called, but the two counts are fixed now. Ask
// for a new object after sheets or names have been added or removed, and do not keep one longer
// than the globals.
TLocalSheets TWorkbookGlobals::LocalSheets() const {
    TLocalSheets sheets;
    sheets.Count = SheetCount();
    sheets.Name = [this](int i) { return SheetName(i); };
    sheets.NameCount = Names.Count();
    sheets.DefinedName = [this](int i) { return Names.ItemAt(i)->Text; };
    sheets.DefinedNameSheet = [this](int i) { return Names.ItemAt(i)->Sheet; };
    sheets.Recover = RecoverFormulas;
    sheets.FileName = FileName;
    return sheets;
}

// Source and destination are the same because the edit stays within this workbook.
TTokenSheetInfo TWorkbookGlobals::ChangeOnSheet(int sheet) {
    TTokenSheetInfo info;
    info.InsSheet = sheet;
    info.SourceGlobals = info.DestGlobals = &FAdjust;
    return info;
}

// The main list is there from the start, while the two extension lists may be null and are then
// passed over.
template <class F> void TWorkbookGlobals::ForEachPivotCacheList(F visit) {
    visit(XlsxKept.PivotCaches);
    for (TXlsxPivotCacheList *list : {XlsxKept.X14PivotCaches.get(), XlsxKept.X15PivotCaches.get()})
        if (list)
            visit(*list);
}

// A pivot cache reads its source by sheet name, wherever its tables stand.
TPivotSheetEdit TWorkbookGlobals::PivotSourceEdit(int sheet) const {
    TPivotSheetEdit edit;
    // For an index outside the sheets the name stays empty.
    if (sheet >= 0 && sheet < SheetCount())
        edit.SheetName = SheetName(sheet);
    return edit;
}

// Names count rows and columns from 1, hence ToOneBased, while the pivot caches take the range as
// it is, counted from 0.
void TWorkbookGlobals::InsertAndCopyRange(const TXlsCellRange &range, int rowCount, int colCount, int sheet) {
    Names.InsertRange(range.ToOneBased(), rowCount, colCount, ChangeOnSheet(sheet));
    const TPivotSheetEdit edit = PivotSourceEdit(sheet);
    ForEachPivotCacheList(
        [&](TXlsxPivotCacheList &caches) { caches.ArrangeInsertRange(range, rowCount, edit, colCount); });
}

void TWorkbookGlobals::DeleteRange(const TXlsCellRange &range, int rowCount, int colCount, int sheet) {
    // A deletion is passed on as an insertion of a negative count, 3 rows as -3. The smallest int
    // has no positive counterpart, so negating it would overflow.
    if (rowCount == std::numeric_limits<int>::min() || colCount == std::numeric_limits<int>::min())
        throw EIntOverflow();
    Names.InsertRange(range.ToOneBased(), -rowCount, -colCount, ChangeOnSheet(sheet));
    const TPivotSheetEdit edit = PivotSourceEdit(sheet);
    ForEachPivotCacheList(
        [&](TXlsxPivotCacheList &caches) { caches.ArrangeInsertRange(range, -rowCount, edit, -colCount); });
}

void TWorkbookGlobals::MoveRange(const TXlsCellRange &range, int newRow, int newCol, int sheet) {
    // The target is moved to counting from 1 like the range: row 4 here is row 5 for the names.
    Names.MoveRange(range.ToOneBased(), newRow + 1, newCol + 1, ChangeOnSheet(sheet));
    const TPivotSheetEdit edit = PivotSourceEdit(sheet);
    ForEachPivotCacheList([&](TXlsxPivotCacheList &caches) { caches.ArrangeMoveRange(range, newRow, edit, newCol); });
}

// The name stored may differ from the one passed in, because it is made valid first.
void TWorkbookGlobals::RenameSheet(int index, const std::u16string &name) {
    BoundSheets.RenameSheet(index, MakeValidSheetName(name));
}

// PlaceSheetStreams calls this for one sheet after another, between the count and the write.
void TWorkbookGlobals::SetSheetStreamPosition(int index, std::int64_t position) {
    if (index < 0 || index >= SheetCount())
        RaiseXlsAdapterError(34, {index, 0, SheetCount() - 1});
    BoundSheets.Sheets[index]->SetStreamPosition(position);
}

// CompleteAfterLoad puts a window record in when the file has none, so a loaded workbook gets past
// the test. Before that, ERangeError tells that there is nothing to read.
TxBaseRecord &TWorkbookGlobals::FirstWindow1() const {
    auto *window = dynamic_cast<TxBaseRecord *>(Slot(gsWindow1).Count() ? Slot(gsWindow1)[0] : nullptr);
    if (!window)
        throw ERangeError();
    return *window;
}

int TWorkbookGlobals::Window1Word(std::size_t offset) const { return FirstWindow1().UInt16At(offset); }

void TWorkbookGlobals::SetWindow1Word(std::size_t offset, int value) {
    FirstWindow1().SetUInt16At(offset, static_cast<std::uint16_t>(value));
}

// The words are the active sheet, the first tab shown and the number of selected tabs. A new
// active sheet thus also moves the tab bar back to the start and leaves a selection of one.
void TWorkbookGlobals::SetActiveSheet(int index) {
    SetWindow1Word(10, index);
    SetWindow1Word(12, 0);
    SetWindow1Word(14, 1);
}

// An index outside the list falls back to XF 0, and an empty list gives a default format, so a bad
// index in a cell does not stop the reading.
TZvFormat TWorkbookGlobals::CellXFFormat(int index) {
    TZvFormat result;
    if (!CellXFs.Count())
        return result;
    if (index < 0 || index >= CellXFs.Count())
        index = 0;
    CellXFs[index]->ToFormat(Styles, XFContext(), result);
    return result;
}

// Follows the same fallback as CellXFFormat, but the index counts in the list of style XFs.
TZvFormat TWorkbookGlobals::StyleXFFormat(int index) {
    TZvFormat result;
    if (!StyleXFs.Count())
        return result;
    if (index < 0 || index >= StyleXFs.Count())
        index = 0;
    StyleXFs[index]->ToFormat(Styles, XFContext(), result);
    return result;
}

// Without a palette of its own the workbook answers from the default one. The lookups here and
// below do not create a palette; only a changed colour does.
std::uint32_t TWorkbookGlobals::PaletteColor(int index) const {
    return (FPalette ? *FPalette : DefaultPalette()).PaletteColor(index);
}

TUIColor TWorkbookGlobals::PaletteColorInfo(int index) const {
    return (FPalette ? *FPalette : DefaultPalette()).PaletteUIColor(index);
}

int TWorkbookGlobals::NearestPaletteEntry(TUIColor color) const {
    return (FPalette ? *FPalette : DefaultPalette()).NearestColorIndex(color);
}

bool TWorkbookGlobals::PaletteHasColor(std::uint32_t color) const {
    return (FPalette ? *FPalette : DefaultPalette()).PaletteHasColor(color);
}

// The palette has 56 entries, 0 to 55. The fallback covers an index outside them, such as 56 or
// -1.
std::uint32_t TWorkbookGlobals::PaletteRgbOrDefault(int index, std::uint32_t fallback) const {
    return index >= 0 && index <= 55 ? PaletteColor(index) : fallback;
}

// The default font is that of the XF behind the style "Normal". When the style has no usable XF,
// style XF 0 decides, and without style XFs font 0 is taken.
TZvFont TWorkbookGlobals::DefaultFont() const {
    TZvFont font;
    if (!Fonts.Count())
        return font;
    int fontIndex = 0;
    if (StyleXFs.Count()) {
        int xf = Styles.StyleXFOf(u"Normal");
        if (xf < 0 || xf >= StyleXFs.Count())
            xf = 0;
        fontIndex = StyleXFs[xf]->FontIndex;
    }
    Fonts.GetFont(fontIndex, font);
    return font;
}

// Setting it to true keeps an existing record and otherwise adds one with an empty body, as its
// presence is the whole message. Setting it to false clears both macro slots, so that gsObNoMacros
// does not stay behind alone.
void TWorkbookGlobals::SetHasMacros(bool value) {
    if (value) {
        if (!HasMacros())
            Place(gsObProj, std::make_unique<TxBaseRecord>(0x00D3, TBytes{}));
        return;
    }
    if (HasMacros()) {
        FSlots[gsObProj]->ClearRecords();
        FSlots[gsObNoMacros]->ClearRecords();
    }
}

std::u16string TWorkbookGlobals::CodeName() const {
    const auto *record = dynamic_cast<const TxBaseRecord *>(SingleRecord(gsCodeName));
    return record ? CountedText(record->Data) : std::u16string();
}

// An empty text removes the record. Validation throws before anything is stored, so a refused name
// leaves the old one in place.
void TWorkbookGlobals::SetCodeName(const std::u16string &text, bool validate) {
    if (text.empty()) {
        FSlots[gsCodeName]->ClearRecords();
        return;
    }
    if (validate)
        ValidateCodeName(text, true);
    Place(gsCodeName, CodeNameRecord(text));
}

// The length is counted in characters, low byte first, and the 1 after it marks 16-bit characters.
// "Ab" becomes 02 00 01 41 00 62 00.
std::unique_ptr<TxBaseRecord> CodeNameRecord(const std::u16string &text) {
    TBytes body;
    body.push_back(static_cast<std::uint8_t>(text.size()));
    body.push_back(static_cast<std::uint8_t>(text.size() >> 8));
    body.push_back(1);
    for (char16_t c : text) {
        body.push_back(static_cast<std::uint8_t>(c));
        body.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return std::make_unique<TxBaseRecord>(0x01BA, std::move(body));
}

// An absent record and one too short for a word both read as 0, that is, with no bit set.
int TWorkbookGlobals::BookBool() const {
    const auto *record = dynamic_cast<const TxBaseRecord *>(SingleRecord(gsBookBool));
    return record && record->DataLength() >= 2 ? record->UInt16At(0) : 0;
}

void TWorkbookGlobals::EnsureBookBool() {
    if (!SingleRecord(gsBookBool))
        Place(gsBookBool, std::make_unique<TxBaseRecord>(0x00DA, TBytes{0, 0}));
}

// Changes only the bits given and keeps the others of the word. A record that is too short grows
// with zero bytes first, so that the word can be read and written.
void TWorkbookGlobals::SetBookBoolBits(std::uint16_t bits, bool set) {
    EnsureBookBool();
    auto *record = static_cast<TxBaseRecord *>(SingleRecord(gsBookBool));
    if (record->DataLength() < 2)
        record->Data.resize(2);
    const std::uint16_t value = record->UInt16At(0);
    record->SetUInt16At(0, set ? value | bits : value & ~bits);
}

// A mode outside 0 to 2 is ignored. The mode fills bits 5 and 6, and both are cleared first: going
// from 1 (0x20) to 2 (0x40) by setting alone would give 0x60, which is 3.
void TWorkbookGlobals::SetUpdateLinksMode(int mode) {
    if (mode < 0 || mode > 2)
        return;
    SetBookBoolBits(0x0060, false);
    SetBookBoolBits(static_cast<std::uint16_t>(mode << 5), true);
}

namespace {

// The 12-byte header of the records added after BIFF8, followed by a 32-bit value each.
TBytes FutureRecordBody(int id, std::initializer_list<std::uint32_t> values) {
    // The id is repeated in the first two bytes and the next ten stay 0. Each value follows low
    // byte first, so three values make 24 bytes, the length CalcThreadCount asks for.
    TBytes body(12, 0);
    body[0] = static_cast<std::uint8_t>(id);
    body[1] = static_cast<std::uint8_t>(id >> 8);
    for (std::uint32_t v : values)
        for (int i = 0; i < 4; ++i)
            body.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return body;
}

} // namespace

// The flag is bit 0 of the value after the 12-byte header, so a record needs 16 bytes to hold it.
// A missing or shorter record gives the caller's default.
bool TWorkbookGlobals::FutureFlag(TGlobalsSlot slot, bool absent) const {
    const auto *record = dynamic_cast<const TxBaseRecord *>(SingleRecord(slot));
    if (!record || record->DataLength() < 16)
        return absent;
    return (record->UInt32At(12) & 1) != 0;
}

// The default is stored as no record at all. With absent false, setting false clears the slot and
// setting true writes a record whose value is 1. The same absent must be passed to FutureFlag, or
// the setting reads back wrongly.
void TWorkbookGlobals::SetFutureFlag(TGlobalsSlot slot, int id, bool value, bool absent) {
    if (value == absent) {
        FSlots[slot]->ClearRecords();
        return;
    }
    Place(slot, std::make_unique<TxBaseRecord>(id, FutureRecordBody(id, {value ? 1u : 0u})));
}

// The results mirror SetCalcThreadCount: 0 when threads are switched off, -1 when no number is
// fixed, otherwise the number itself. A record shorter than 24 bytes counts as none.
int TWorkbookGlobals::CalcThreadCount() const {
    const auto *record = dynamic_cast<const TxBaseRecord *>(SingleRecord(gsMtrSettings));
    if (!record || record->DataLength() < 24)
        return -1;
    if (!record->UInt32At(12))
        return 0;
    if (!record->UInt32At(16))
        return -1;
    return static_cast<int>(record->UInt32At(20));
}

namespace {

constexpr int BookExtRecordId = 0x0863;
constexpr std::size_t BookExtFlagsOffset = 16, BookExtFlags2Offset = 20, BookExtFlags3Offset = 21;

// A byte beyond the end of the record reads as a clear flag, since records of this kind come in
// different lengths.
bool FlagAt(const TxBaseRecord &record, std::size_t offset, int bit) {
    return offset < record.Data.size() && (record.Data[offset] >> bit & 1);
}

// The record is not made longer: a flag whose byte is not there is left out.
void SetFlagAt(TxBaseRecord &record, std::size_t offset, int bit, bool value) {
    if (offset >= record.Data.size())
        return;
    const auto mask = static_cast<std::uint8_t>(1u << bit);
    record.Data[offset] = static_cast<std::uint8_t>(value ? record.Data[offset] | mask : record.Data[offset] & ~mask);
}

} // namespace

// Without a record the defaults of TXlsxBookExt apply, not a set of cleared flags.
TXlsxBookExt TWorkbookGlobals::BookExtFlags() const {
    const auto *record = dynamic_cast<const TxBaseRecord *>(SingleRecord(gsBookExt));
    if (!record)
        return {};
    TXlsxBookExt flags;
    flags.HidePivotFieldList = FlagAt(*record, BookExtFlagsOffset, 1);
    flags.FilterPrivacy = FlagAt(*record, BookExtFlagsOffset, 2);
    flags.PromptedSolutions = FlagAt(*record, BookExtFlags2Offset, 0);
    flags.ShowInkAnnotation = FlagAt(*record, BookExtFlags2Offset, 1);
    flags.PublishItems = FlagAt(*record, BookExtFlags3Offset, 1);
    flags.ShowPivotChartFilter = FlagAt(*record, BookExtFlags3Offset, 2);
    return flags;
}

// Patches the record in place, so bits that TXlsxBookExt does not know keep their values.
void TWorkbookGlobals::SetBookExtFlags(const TXlsxBookExt &flags) {
    auto *record = dynamic_cast<TxBaseRecord *>(SingleRecord(gsBookExt));
    if (!record) {
        constexpr std::uint32_t RecordSize = 22;
        TBytes body(RecordSize, 0);
        body[0] = BookExtRecordId & 0xFF;
        body[1] = BookExtRecordId >> 8;
        body[12] = RecordSize;
        body[BookExtFlags2Offset] = 2; // ink annotations shown
        auto made = std::make_unique<TxBaseRecord>(BookExtRecordId, std::move(body));
        // The pointer is taken before Place receives the record, because made is empty after the
        // move.
        record = made.get();
        Place(gsBookExt, std::move(made));
    }
    SetFlagAt(*record, BookExtFlagsOffset, 1, flags.HidePivotFieldList);
    SetFlagAt(*record, BookExtFlagsOffset, 2, flags.FilterPrivacy);
    SetFlagAt(*record, BookExtFlags2Offset, 0, flags.PromptedSolutions);
    SetFlagAt(*record, BookExtFlags2Offset, 1, flags.ShowInkAnnotation);
    SetFlagAt(*record, BookExtFlags3Offset, 1, flags.PublishItems);
    SetFlagAt(*record, BookExtFlags3Offset, 2, flags.ShowPivotChartFilter);
}

// A negative count removes the record, 0 switches threads off, and 4 is stored as 1, 1, 4. Counts
// above 1024 are stored as 1024.
void TWorkbookGlobals::SetCalcThreadCount(int count) {
    constexpr int MtrSettingsRecordId = 0x089A;
    if (count < 0) {
        FSlots[gsMtrSettings]->ClearRecords();
        return;
    }
    const auto stored = static_cast<std::uint32_t>(std::min(count, 1024));
    const TBytes body = count == 0 ? FutureRecordBody(MtrSettingsRecordId, {0, 0, 0})
                                   : FutureRecordBody(MtrSettingsRecordId, {1, 1, stored});
    Place(gsMtrSettings, std::make_unique<TxBaseRecord>(MtrSettingsRecordId, body));
}

namespace {

bool AsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool CodeNameChar(char16_t c) {
    return AsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

} // namespace

// An empty name passes, so a caller that needs a name has to test for that itself. The first
// character must be an ASCII letter and the length at most 31. With raise, the error for a bad
// character carries its position counted from 0.
bool ValidateCodeName(const std::u16string &name, bool raise) {
    if (name.empty())
        return true;
    if (!AsciiLetter(name[0])) {
        if (raise)
            RaiseXlsAdapterError(107, {name});
        return false;
    }
    if (name.size() >= 32) {
        if (raise)
            RaiseXlsAdapterError(109, {name});
        return false;
    }
    for (std::size_t i = 1; i < name.size(); ++i)
        if (!CodeNameChar(name[i])) {
            if (raise)
                RaiseXlsAdapterError(108, {name, static_cast<std::int64_t>(i)});
            return false;
        }
    return true;
}

// Skips to the first ASCII letter and turns unfit characters after it into underscores: "2024
// Sales-Q1" gives "Sales_Q1". Without a letter the result is "Sheet". LastKept is an index in
// text, so at most 25 characters remain and a number can be added within the limit of 31.
std::u16string MakeValidCodeName(std::u16string_view text) {
    constexpr std::size_t LastKept = 24;
    std::size_t first = 0;
    while (first < text.size() && !AsciiLetter(text[first]))
        ++first;
    if (first >= text.size())
        return u"Sheet";
    std::u16string name(1, text[first]);
    for (std::size_t i = first + 1; i < text.size() && i <= LastKept; ++i)
        name += CodeNameChar(text[i]) ? text[i] : u'_';
    return name;
}

// The first change copies the default palette, so the other entries keep their colours and the
// default itself is not altered.
void TWorkbookGlobals::SetPaletteColor(int index, std::uint32_t color) {
    if (!FPalette)
        FPalette = std::make_unique<TPaletteRecord>(DefaultPalette());
    FPalette->SetPaletteColor(index, color);
}

// False means that the reference cannot be written as an area. True with an ErrorCode other than
// NoError means that the error is to be used and the coordinates were not set, so callers look at
// the code first.
bool TWorkbookGlobals::TableReferenceArea(TStructRefToken &token, int formulaRow, TTableReferenceArea &area) const {
    // A formula of no cell (a name) has no row of its own for the table's.
    if (!File || ((token.Args.SpecialItems & srThisRow) && formulaRow < 0))
        return false;
    TExcelFile *book = nullptr;
    int sheet = 0, row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    area.ErrorCode = token.ResolveArea(File, formulaRow, book, sheet, row1, col1, row2, col2);
    // A table this workbook does not hold (one of another book) has nothing to be written as.
    if (area.ErrorCode == ErrNA || book != File)
        return false;
    if (area.ErrorCode != NoError)
        return true;
    // ResolveArea counts from 1 and the record from 0: B3:D10 on sheet 2 becomes rows 2 to 9 and
    // columns 1 to 3 on sheet 1. FindRef only looks the sheet up, which is why PrepareForSave adds
    // an entry for sheets with tables beforehand; without one the result is false.
    area.ExternSheet = References.FindRef(References.LocalSupBook(), sheet - 1, sheet - 1);
    area.Row1 = row1 - 1;
    area.Col1 = col1 - 1;
    area.Row2 = row2 - 1;
    area.Col2 = col2 - 1;
    return area.ExternSheet >= 0;
}

} // namespace sheet
