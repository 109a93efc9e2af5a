// The workbook globals substream: fonts, number formats, cell and style XFs, styles, bound sheets,
// palette, windows, calculation settings and shared strings interpreted; every other globals record
// kept in the member of its kind and written back unchanged, all in one fixed order.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "sheet/workbook/cells/NameRecordList.h"
#include "sheet/workbook/document/GlobalsAdjust.h"
#include "sheet/workbook/document/Sections.h"
#include "sheet/workbook/document/SharedStrings.h"
#include "sheet/workbook/document/XlsxGlobals.h"
#include "sheet/workbook/document/XlsxKept.h"
#include "sheet/workbook/formats/BorderFillLists.h"
#include "sheet/workbook/formats/FontRecord.h"
#include "sheet/workbook/formats/FormatRecord.h"
#include "sheet/workbook/formats/PaletteRecord.h"
#include "sheet/workbook/formats/StyleRecord.h"
#include "sheet/workbook/formats/XFRecordList.h"
#include "sheet/workbook/records/BoundSheets.h"
#include "sheet/workbook/records/ProtectRecords.h"
#include "sheet/workbook/records/References.h"

namespace sheet {

class TDrawingGroup;
class TExcelFile;
class TFunctionCache;

class TBaseRecordLoader;
class TEncryptionData;
class TSaveData;

// The kept record families of the globals.
enum TGlobalsSlot : int {
    gsWriteProt, gsInterface, gsWriteAccess, gsFileSharing, gsCodePage, gsLel, gsExcel9File, gsObProj,
    gsObNoMacros, gsCodeName, gsFnGroups, gsOleSize, gsWinProtect, gsProtect, gsPassword, gsProt4Rev,
    gsProt4RevPass, gsWindow1, gsBookBool, gsTableStyles, gsClrtClient, gsPivot, gsRouting, gsUserViews,
    gsMetaData, gsMtrSettings, gsForceFullCalc, gsCountry, gsRtd, gsRecalcId,
    gsHeaderImageGroup, gsDrawingGroup, gsWebPub, gsWOpt, gsBookExt, gsFeatHdr, gsDConn, gsTheme,
    gsCompressPictures, gsCompat12, gsGuidTypeLib, gsOther,
    GlobalsSlotCount
};

bool IsSingleRecordGlobalsSlot(TGlobalsSlot slot);

// An empty name is valid. Otherwise, checked in this order: adapter error 107 when the name does not
// start with an ASCII letter, 109 for 32 characters or more, 108 for a later character other than
// ASCII letters, digits and "_" (with its 0-based position); false instead when not raise.
bool ValidateCodeName(const std::u16string &name, bool raise);
// A code name made of a text: from its first ASCII letter up to its 25th character, every other
// character but digits and "_" turned into "_"; "Sheet" for a text without an ASCII letter.
std::u16string MakeValidCodeName(std::u16string_view text);
// A CODENAME record holding the name in 16-bit characters.
std::unique_ptr<TxBaseRecord> CodeNameRecord(const std::u16string &text);

struct TCalcOptions {
    int CalcMode = 1; // 0 manual, 1 automatic, -1 automatic except tables
    int CalcCount = 100;
    bool A1 = true;
    bool Iteration = false;
    double Delta = 0.001;
    bool SaveRecalc = true;
};

class TWorkbookGlobals : public TBaseSection, public INameListOwner {
public:
    TWorkbookGlobals();
    ~TWorkbookGlobals() override;
    std::u16string ClassName() const override { return u"TWorkbookGlobals"; }

    // Reads up to the globals' EOF, then applies the XF extensions (when XFCRC agrees), completes
    // what is missing and makes equal XFs compare equal.
    void LoadSubstream(TBaseRecordLoader &loader, std::unique_ptr<TBOFRecord> bof);
    void CompleteAfterLoad(bool addBof);
    // Adapter error 4 for a name local to a sheet past the first sheetCount.
    void CheckNameScopes(int sheetCount) const;
    void MakeAllXFsUnique();
    void CreateXFMap();
    void FreeXFMap() { FXFMap.reset(); }
    TBiff8XFMap *XFMap() const { return FXFMap.get(); }

    // Adapter error 29 without BOF or EOF. For a save of the one sheet sheetIndex: a single
    // default WINDOW1, only that sheet's BOUNDSHEET (adapter error 34 for a bad index), no TABID,
    // metadata or drawing groups.
    void WriteRecords(IDataStream &stream, TSaveData &saveData, int sheetIndex = -1);
    // Adapter error 29 without BOF or EOF. BOF, the WINDOW1s, fonts, number formats, cell formats,
    // the worksheets' bound sheets, the names Pocket Excel can hold and EOF, as Pocket Excel has them.
    void WritePocket(TPxlStream &stream, TPxlSaveData &saveData);
    // encryption: that of the stream the records go to.
    std::int64_t RecordsSize(TSaveData &saveData, int sheetIndex = -1, TEncryptionData *encryption = nullptr);
    // CALCMODE, CALCCOUNT, REFMODE, ITERATION, DELTA, SAVERECALC: 42 bytes, written by every sheet.
    void WriteCalcBlock(IDataStream &stream) const;
    void WriteWriteProtect(IDataStream &stream, TSaveData &saveData);

    // Record placement by the dispatcher: list members append, single members replace.
    void Place(TGlobalsSlot slot, std::unique_ptr<TBaseRecord> record);
    const TMiscRecordList &Slot(TGlobalsSlot slot) const { return *FSlots[slot]; }
    TMiscRecordList &EditSlot(TGlobalsSlot slot) { return *FSlots[slot]; }
    TBaseRecord *SingleRecord(TGlobalsSlot slot) const;
    void AddXF(std::span<const std::uint8_t> body);
    void AddXFExt(std::unique_ptr<TXFExtRecord> record) { FXFExts.push_back(std::move(record)); }
    void SetXFCRC(int count, std::uint32_t crc);
    void SetPalette(std::unique_ptr<TPaletteRecord> palette) { FPalette = std::move(palette); }
    const TPaletteRecord *Palette() const { return FPalette.get(); }

    // Bound sheets and windows.
    int SheetCount() const { return BoundSheets.Count(); }
    std::u16string SheetName(int index) const { return BoundSheets.Sheets.SheetName(index); }
    // The name is made valid first; adapter error 35 when another sheet has it.
    void RenameSheet(int index, const std::u16string &name);
    // 0 hidden, 1 very hidden, 2 visible.
    int SheetVisibility(int index) const { return BoundSheets.Sheets.SheetVisibility(index); }
    void SetSheetVisibility(int index, int visibility) { BoundSheets.Sheets.SetSheetVisibility(index, visibility); }
    int SheetOptions(int index) const { return BoundSheets.Sheets[index]->Options; }
    void SetSheetStreamPosition(int index, std::int64_t position);
    int ActiveSheet() const { return Window1Word(10); }
    void SetActiveSheet(int index);
    int FirstVisibleTab() const { return Window1Word(12); }
    void SetFirstVisibleTab(int index) { SetWindow1Word(12, index); }
    int WindowOptions() const { return Window1Word(8) & 0x3B; }
    void SetWindowOptions(int bits) { SetWindow1Word(8, (Window1Word(8) & 0xC4) | (bits & 0x3B)); }

    // Formats and palette.
    TXFContext XFContext();
    // Entry 0 for an index outside the list.
    TZvFormat CellXFFormat(int index);
    TZvFormat StyleXFFormat(int index);
    // Adapter error 31 outside 0..55.
    std::uint32_t PaletteColor(int index) const;
    void SetPaletteColor(int index, std::uint32_t color);
    // Adapter error 31 outside 0..55.
    TUIColor PaletteColorInfo(int index) const;
    bool PaletteHasColor(std::uint32_t color) const;
    std::uint32_t PaletteRgbOrDefault(int index, std::uint32_t fallback) const;
    // The 0-based palette entry nearest to the colour.
    int NearestPaletteEntry(TUIColor color) const;
    // The font of the "Normal" style's XF (XF 0 without one, font 0 without style XFs).
    TZvFont DefaultFont() const;

    // Workbook structure, window and revision protection.
    TWorkbookProtection &Protection() { return *FProtection; }
    const TWorkbookProtection &Protection() const { return *FProtection; }
    // Write reservation, read-only recommendation and the WRITEACCESS user.
    TFileEncryption &FileEncryption() { return *FFileEncryption; }
    const TFileEncryption &FileEncryption() const { return *FFileEncryption; }

    // Workbook settings kept in single records: a getter answers the default when its record is
    // missing, a setter creates the record when needed and removes it for the default.
    bool HasMacros() const { return SingleRecord(gsObProj) != nullptr; }
    // The flags of the BOOKEXT record, the defaults without one. A flag of the record's last two
    // bytes reads false, and is not set, in a record too short to hold it.
    bool HasBookExt() const { return SingleRecord(gsBookExt) != nullptr; }
    TXlsxBookExt BookExtFlags() const;
    // Sets the flags in the record, made with its defaults when the workbook has none.
    void SetBookExtFlags(const TXlsxBookExt &flags);
    void SetHasMacros(bool value);
    std::u16string CodeName() const;
    // Adapter errors 107 to 109 for a code name that is not one, when validate is set.
    void SetCodeName(const std::u16string &text, bool validate);
    bool SaveExternalLinkValues() const { return !(BookBool() & 0x0001); }
    void SetSaveExternalLinkValues(bool value) { SetBookBoolBits(0x0001, !value); }
    bool HideUnselectedTableBorders() const { return (BookBool() & 0x0100) != 0; }
    void SetShowUnselectedTableBorders(bool value) { SetBookBoolBits(0x0100, !value); }
    int UpdateLinksMode() const { return (BookBool() >> 5) & 3; }
    // Modes 0 (ask), 1 (never) and 2 (always); others are ignored.
    void SetUpdateLinksMode(int mode);
    void EnsureBookBool();
    // 0 multithreading off, -1 automatic, else the number of threads.
    int CalcThreadCount() const;
    // Negative for automatic; counts above 1024 are stored as 1024.
    void SetCalcThreadCount(int count);
    bool ForceFullCalculation() const { return FutureFlag(gsForceFullCalc, false); }
    void SetForceFullCalculation(bool value) { SetFutureFlag(gsForceFullCalc, 0x08A3, value, false); }
    bool AutoCompressPictures() const { return FutureFlag(gsCompressPictures, false); }
    void SetAutoCompressPictures(bool value) { SetFutureFlag(gsCompressPictures, 0x089B, value, false); }
    // COMPAT12 stores the opposite: that checking is off.
    bool CheckCompatibility() const { return !FutureFlag(gsCompat12, false); }
    void SetCheckCompatibility(bool value) { SetFutureFlag(gsCompat12, 0x088C, !value, false); }
    void ClearCountry() override { FSlots[gsCountry]->ClearRecords(); }
    bool IsTableName(const std::u16string &text) override { return Xlsx.TableCache.Contains(text); }
    bool RecoverInvalidFormulas() const override { return RecoverFormulas; }
    std::u16string WorkbookFileName() const override { return FileName; }
    // Through the file object: the table's area on the sheet of its external-sheet entry, which
    // an .xls save makes for every sheet holding a table beforehand.
    bool TableReferenceArea(TStructRefToken &token, int formulaRow, TTableReferenceArea &area) const override;
    // What formulas being adjusted ask of this workbook.
    IAdjustGlobals *Adjust() { return &FAdjust; }
    // The sheet names and defined names as the reference texts read them.
    TLocalSheets LocalSheets() const;

    // Range changes of a sheet (0-based: the block where cells are inserted or deleted, and the
    // counts of its height or width) passed on to the defined names and the pivot caches' sources.
    void InsertAndCopyRange(const TXlsCellRange &range, int rowCount, int colCount, int sheet);
    void DeleteRange(const TXlsCellRange &range, int rowCount, int colCount, int sheet);
    void MoveRange(const TXlsCellRange &range, int newRow, int newCol, int sheet);

    // The sheets' drawing group, read from its records on first use; with create, completed for new
    // objects and made when the workbook has none (else nil).
    TDrawingGroup *SheetDrawingGroup(bool create);
    // The same for the drawing group of the header and footer pictures.
    TDrawingGroup *HeaderDrawingGroup(bool create);

    TFontRecordList Fonts;
    TFormatRecordList Formats;
    TXFRecordList StyleXFs;
    TXFRecordList CellXFs;
    TStyleRecordList Styles;
    TBorderList Borders;
    TPatternList Fills;
    TBoundSheetList BoundSheets;
    TSST SST;
    TReferences References;
    // What the tokens of the names and of every formula point at; it outlives them.
    std::shared_ptr<TFunctionCache> FunctionCache;
    TNameRecordList Names{this};
    // A formula of a token the reader does not know loads empty instead of failing the load.
    bool RecoverFormulas = false;
    std::u16string FileName;
    // The file object over the workbook (not owned; may be null), set with the workbook's.
    TExcelFile *File = nullptr;
    TCalcOptions CalcOptions;
    bool IsTemplate = false;
    bool Backup = false;
    // Whether an .xlsx save may write the compatibility check at all: off in a new workbook, on once
    // asked for or read from a package that holds it.
    bool WriteCheckCompatibility = false;
    // How an .xlsx save writes fullCalcOnLoad: 0 the flag read, 1 always on, other values not at all.
    int FullCalcOnLoadPolicy = 0;
    int HideObj = 0;
    bool Date1904 = false;
    bool PrecisionAsDisplayed = false;
    bool RefreshAll = false;
    bool UsesElfs = false;
    // How RECALCID is written: 0 none, 1 the record read (if any), 2 to 8 a fresh one for that engine.
    int RecalcVersion = 1;
    // Set by every change through the workbook object; the caller clears it.
    bool Modified = false;
    // What a package load keeps for the package save.
    TXlsxWorkbookKept XlsxKept;
    // Set by INTERFACEHDR, cleared after INTERFACEEND: the records between belong to the block.
    bool InInterfaceBlock = false;
    // What a package read gave that the records above have no place for.
    TXlsxGlobals Xlsx;

private:
    template <class F> void ForEachPivotCacheList(F visit);
    TPivotSheetEdit PivotSourceEdit(int sheet) const;
    // The 3-D references of names into sheet follow; their other references belong to the
    // formula that uses the name.
    TTokenSheetInfo ChangeOnSheet(int sheet);

    TGlobalsAdjust FAdjust{*this};
    std::unique_ptr<TDrawingGroup> FDrawingGroup;
    std::unique_ptr<TDrawingGroup> FHeaderDrawingGroup;
    // The group of slot, read from its records on first use.
    TDrawingGroup *KeptDrawingGroup(std::unique_ptr<TDrawingGroup> &group, TGlobalsSlot slot, int recordId,
                                    int prefixLength, bool create);
    int BookBool() const;
    void SetBookBoolBits(std::uint16_t bits, bool set);
    bool FutureFlag(TGlobalsSlot slot, bool absent) const;
    void SetFutureFlag(TGlobalsSlot slot, int id, bool value, bool absent);
    // Range error without a WINDOW1.
    TxBaseRecord &FirstWindow1() const;
    int Window1Word(std::size_t offset) const;
    void SetWindow1Word(std::size_t offset, int value);
    void WriteSlot(IDataStream &stream, TSaveData &saveData, TGlobalsSlot slot);
    // FILEPASS, plain, when the stream encrypts.
    static void WriteFilePass(IDataStream &stream);

    std::array<std::unique_ptr<TMiscRecordList>, GlobalsSlotCount> FSlots;
    std::unique_ptr<TWorkbookProtection> FProtection;
    std::unique_ptr<TFileEncryption> FFileEncryption;
    std::unique_ptr<TPaletteRecord> FPalette;
    std::unique_ptr<TBiff8XFMap> FXFMap;
    std::vector<std::unique_ptr<TXFExtRecord>> FXFExts;
    bool FHasXFCRC = false;
    int FXFCRCCount = 0;
    std::uint32_t FXFCRC = 0;
};

} // namespace sheet
