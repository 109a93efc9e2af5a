// The workbook object itself: construction, the guards every operation uses, opening and saving,
// and the settings it keeps beside the model.
#include "sheet/file/XlsFile.h"

#include <algorithm>

#include "platform/system/CodePage.h"
#include "sheet/file/EmptyTemplates.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/workbook/WorkbookSet.h"
#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FileInPlace.h"
#include "sheet/model/core/Limits.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/model/shapes/SheetMetrics.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/storage/crypto/XlsEncryption.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/storage/package/OpenXmlNamespaces.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/storage/packagecrypto/EncryptedPackage.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/records/DocumentProperties.h"
#include "sheet/workbook/records/SaveData.h"
#include "sheet/workbook/shapes/MsObj.h"
#include "sheet/workbook/virtual/VirtualReader.h"
#include "sheet/xls/biff8/RecordLoader.h"
#include "sheet/xls/biff8/VirtualLoad.h"
#include "sheet/xls/oldformats/OldFormatOpen.h"
#include "sheet/xls/text/DelimitedText.h"
#include "sheet/xls/text/FixedWidthText.h"
#include "sheet/xlsx/loader/XlsxRecordLoader.h"
#include "sheet/xlsx/loader/XlsxWorkbookLoad.h"
#include "sheet/xlsx/writer/XlsxRecordWriter.h"

namespace sheet {

namespace {

// The largest sheet count CreateEmptyWorkbook accepts.
constexpr int MaxSheetCount = 65531;

// Peeks at the stream from where it stands, not from byte 0, and puts the position back, so
// callers can test one format after another on the same stream. Fewer than 8 bytes left answers
// false.
bool HasCompoundSignature(TStream &stream) {
    static constexpr std::uint8_t Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    const std::int64_t start = stream.Position();
    std::uint8_t head[8] = {};
    const std::int64_t got = stream.Read(head, 8);
    stream.Seek(start, 0);
    return got == 8 && std::equal(head, head + 8, Signature);
}

// The same kind of peek for a zip package, with the position put back. A stream with fewer than 4
// bytes left is no package.
bool HasZipSignature(TStream &stream) {
    static constexpr std::uint8_t Signature[4] = {'P', 'K', 3, 4};
    const std::int64_t start = stream.Position();
    std::uint8_t head[4] = {};
    const std::int64_t got = stream.Read(head, 4);
    stream.Seek(start, 0);
    return got == 4 && std::equal(head, head + 4, Signature);
}

// Goes by the extension alone. The automatic open uses it to send a file that is named as a
// package but has neither signature to the package reader, whose error then says that it is not a
// zip.
bool IsPackageName(const std::u16string &fileName) {
    const int format = FileFormatFromExtension(fileName);
    return format == ffXlsx || format == ffXlsm;
}

// "file "name": " before the cause, or nothing for a stream without a name.
std::u16string InFile(const std::u16string &fileName) {
    return fileName.empty() ? std::u16string() : u"file \"" + fileName + u"\": ";
}

// A load error with the file it came from appended, for a stream that has a name.
EZoduVerXlsAdapterException NamingFile(const EZoduVerXlsAdapterException &e, const std::u16string &fileName) {
    // The error code is carried over unchanged, so whoever catches the new exception can still
    // tell the cause by its number.
    return EZoduVerXlsAdapterException(fileName.empty() ? e.Message() : e.Message() + u" (file \"" + fileName + u"\")",
                                       e.ErrorCode());
}

} // namespace

// The object starts with a workbook model that has no file loaded: FWorkbook is set from here on,
// and RequireWorkbook tells a loaded model from an empty one.
TXlsFile::TXlsFile(bool allowOverwrite)
    : FWorkbook(std::make_shared<TWorkbook>()), FFileProps(std::make_shared<TFileProps>()) {
    // Formulas read or written through the file object find every worksheet function.
    RegisterWorksheetFunctions();
    AllowOverwritingFiles = allowOverwrite;
}

// The overwrite flag is set only after the read. Since the delegated constructor has finished by
// then, a read that throws still runs the destructor.
TXlsFile::TXlsFile(const std::u16string &fileName, bool allowOverwrite) : TXlsFile(false) {
    ReadWorkbookFile(fileName);
    AllowOverwritingFiles = allowOverwrite;
}

TXlsFile::TXlsFile(TStream &stream, bool allowOverwrite) : TXlsFile(allowOverwrite) {
    ReadWorkbookStream(stream);
}

TXlsFile::~TXlsFile() = default;

// Only the overwrite flag goes to the new object; its other settings start at their defaults.
std::unique_ptr<TExcelFile> TXlsFile::NewWorkbookObject() {
    return std::make_unique<TXlsFile>(AllowOverwritingFiles);
}

// The clone must be a TXlsFile, as the cast is not checked at run time. The workbook and the file
// properties are shared pointers, so an edit through one object shows in the other, while the
// active sheet, opened format and recalculation mode are copied and may differ afterwards. Opening
// a file in either object replaces the workbook pointer of that object alone.
void TXlsFile::ShareModelWith(TExcelFile &clone) {
    auto &other = static_cast<TXlsFile &>(clone);
    other.FWorkbook = FWorkbook;
    other.FContainer = FContainer;
    other.FFileProps = FFileProps;
    other.FPropertySets[0] = FPropertySets[0];
    other.FPropertySets[1] = FPropertySets[1];
    other.FActiveSheet = FActiveSheet;
    other.FOpenedFormat = FOpenedFormat;
    other.FRecalcMode = FRecalcMode;
    other.FFunctionCache = FFunctionCache;
    other.FWorkbookIntegerSetting = FWorkbookIntegerSetting;
}

TXlsFile *TXlsFile::AsXlsFile() {
    return this;
}

// --- Guards.

void TXlsFile::RequireActiveSheet() const {
    // FActiveSheet is 1-based, so anything below 1 means that no sheet is there to work on.
    if (FActiveSheet < 1)
        RaiseCoreError(2);
}

void TXlsFile::RequireWorkbook() const {
    if (!FWorkbook || !FWorkbook->Loaded())
        RaiseCoreError(2);
}

// Both indexes are 1-based and the upper limits come from the active limits, not from fixed
// numbers. The row is tested first, so with both out of range the error names the row.
void TXlsFile::CheckRowCol(int row, int col) {
    if (row < 1 || row > ActiveMaxRowCount())
        RaiseCoreError(3, {row});
    if (col < 1 || col > ActiveMaxColCount())
        RaiseCoreError(4, {col});
}

// As CheckRowCol, but 0 passes for either index: (0, 5) is accepted here and raises error 3 there.
void TXlsFile::CheckRowColAllowZero(int row, int col) {
    if (row < 0 || row > ActiveMaxRowCount())
        RaiseCoreError(3, {row});
    if (col < 0 || col > ActiveMaxColCount())
        RaiseCoreError(4, {col});
}

// Takes a 1-based index and answers the sheet count, so a caller that needs both asks once. The
// error carries the bad index and the valid bounds: sheet 4 of 3 reports 4, 1 and 3.
int TXlsFile::CheckSheetIndex(int sheet) const {
    RequireActiveSheet();
    const int count = FWorkbook->Sheets().Count();
    if (sheet < 1 || sheet > count)
        RaiseXlsAdapterError(34, {sheet, 1, count});
    return count;
}

// The step from the 1-based sheet numbers of this object to the 0-based list of the model: sheet 1
// is Item(0). The check before it keeps a bad number from reaching the list.
TSheet &TXlsFile::SheetModel(int sheet) const {
    CheckSheetIndex(sheet);
    return FWorkbook->Sheets().Item(sheet - 1);
}

TCellList &TXlsFile::CellsOf(int sheet) const {
    return SheetModel(sheet).Cells();
}

// With rmOnEveryChange the recalculation runs inside MarkNeedsRecalc, so the conditional formats
// are marked stale after the new results are in, not before.
void TXlsFile::Changed() {
    FWorkbook->Globals().Modified = true;
    MarkNeedsRecalc(true);
    // What conditional formats gathered from the cells (averages, ranks, duplicates) is stale.
    for (int i = 0; i < FWorkbook->Sheets().Count(); ++i)
        FWorkbook->Sheets().Item(i).ConditionalFormats.MarkValuesChanged();
}

// --- New files and opening.

void TXlsFile::CreateEmptyWorkbook(int sheetCount, TExcelFileFormat version) {
    // Checked before anything is touched, so a bad count leaves the current workbook and its file
    // name as they were.
    EnsureInRange(sheetCount, 1, MaxSheetCount, zpSheetCount);
    FFileName.clear();
    TMemoryStream file(EmptyTemplateFile(version));
    // The template goes through the ordinary .xls load; the last argument marks it as a new file,
    // which keeps virtual reading out of it and gives it a fresh container.
    OpenXlsStream(file, false, true);
    // Has to follow the open, which resets the level to 0.
    FSheetTemplateLevel = static_cast<int>(version);
    // The template supplies the first sheet, so only the rest are added: for 3 sheets, 2 copies.
    if (sheetCount > 1)
        InsertSheetCopies(0, 2, sheetCount - 1, nullptr);
    // The sheets added to the template are part of the new file, not a change to it.
    FWorkbook->Globals().Modified = false;
    AfterOpen(false);
}

// Tells an empty stream (84) from one whose position is already at its end (85), as happens when a
// stream was just written and not rewound. Nothing is read, so the position stays.
void TXlsFile::CheckStreamHasData(TStream &stream) {
    const std::int64_t size = stream.Size();
    if (size == 0)
        RaiseXlsAdapterError(84);
    if (stream.Position() >= size)
        RaiseXlsAdapterError(85);
}

// Builds the model that a load fills while FWorkbook still holds the current one; the loaders swap
// it in once they succeed.
std::shared_ptr<TWorkbook> TXlsFile::NewLoadingWorkbook() {
    auto book = std::make_shared<TWorkbook>();
    // The result is dropped on purpose: the call comes first so that FFunctionCache is set up when
    // the next line hands it to the new workbook.
    FunctionCache();
    book->Globals().FunctionCache = FFunctionCache;
    book->Globals().RecoverFormulas = ReaderOption;
    book->SetFile(this);
    return book;
}

// Reads the BIFF forms of a workbook: a bare BIFF2-4 sheet, or a compound file with a BIFF5 or
// BIFF8 stream. In test mode an unrecognised stream answers false so that the caller can try
// another format; otherwise it raises. The cells go into a separate book, so a load that throws
// leaves FWorkbook in place.
bool TXlsFile::OpenXlsStream(TStream &stream, bool testMode, bool newFile) {
    const std::int64_t start = stream.Position();
    std::shared_ptr<TWorkbook> book = NewLoadingWorkbook();
    TExcelFileReadEvents events(*this);
    std::unique_ptr<TVirtualReader> reader;
    // A new file is read from a template, whose cells are not data to report to the caller's
    // virtual reading events.
    if (VirtualMode && !newFile)
        reader = std::make_unique<TVirtualReader>(events, *book);
    TOldFormatContent content;
    bool keepContainer = false;
    // Only the BIFF8 load hands over the password that opened the file; the older forms are read
    // unencrypted and keep none.
    bool biff8 = false;
    if (!HasCompoundSignature(stream)) {
        // A stream without the compound signature is tried as BIFF2-4 only while probing; a caller
        // that asked for the .xls format gets the error at once.
        if (!testMode)
            throw Exception(std::u16string(XlsAdapterMessageText(7)));
        if (!LoadBiff2To4Worksheet(stream, *book, FOpeningFileName, nullptr, &content, reader.get()))
            return false;
    } else {
        TOle2File file(stream);
        // The stream named Workbook is preferred. Book is looked for only when it is absent, and
        // then the file's own container is not kept.
        keepContainer = file.SelectStream(u"Workbook", true);
        if (!keepContainer && !file.SelectStream(u"Book", true)) {
            if (!testMode)
                RaiseXlsAdapterError(7);
            // Selecting streams has moved the position, and the next format probed must start from
            // the same byte.
            stream.Seek(start, 0);
            return false;
        }
        try {
            // A Workbook stream is taken as BIFF8 without looking further; a Book stream is
            // examined, since it may hold either form.
            if (keepContainer || !IsBiff5BookStream(file)) {
                biff8 = true;
                TEncryptionData encryption(&Protection());
                book->Globals().CreateXFMap();
                TXlsRecordLoader loader(file, encryption, book->Globals());
                if (reader)
                    LoadBiffVirtually(*book, loader, *reader, &Protection());
                else
                    book->LoadBiff(loader, &Protection());
            } else {
                LoadBiff5Workbook(file, *book, nullptr, &content, reader.get());
            }
        } catch (const EZoduVerXlsAdapterException &e) {
            throw NamingFile(e, FOpeningFileName);
        }
        // Keeps the opened compound file as the container for later saves, with its Workbook
        // stream prepared for new content. FinishWrite has to run before the bytes are taken.
        if (keepContainer && !newFile) {
            TMemoryStream copy;
            file.PrepareForWrite(copy, u"Workbook", {});
            file.FinishWrite();
            FContainer = copy.Data();
        }
    }
    // FContainer has to be filled on every path, because WriteFormat refuses to save while it is
    // empty.
    if (!keepContainer || newFile)
        FContainer = FreshContainerTemplate();
    if (!biff8)
        Protection().ClearOpenPassword();
    TakeLoadedWorkbook(std::move(book));
    // Follows the swap because it works on this object, whose FWorkbook must already be the loaded
    // one.
    AddOldFormatContent(content);
    FOpenedFormat = ffXls;
    FSheetTemplateLevel = 0;
    // The printer settings stored in the template do not belong to the new file.
    if (newFile)
        FWorkbook->Sheets().Item(0).DropPrinterData();
    return true;
}

// Makes a loaded book the current one. This is the point after which the old model is gone from
// this object, so callers set whatever must survive, such as the properties of a package, after
// the call.
void TXlsFile::TakeLoadedWorkbook(std::shared_ptr<TWorkbook> book) {
    FWorkbook = std::move(book);
    // A new set rather than a reset one: a view sharing the model keeps the file it shares.
    FFileProps = std::make_shared<TFileProps>();
    // The cached properties were read for the previous file.
    DropPropertyCaches();
    const int stored = FWorkbook->ActiveSheet();
    int active = stored;
    // The stored index is 0-based and may point past the sheets. In a book of 3 sheets a stored 2
    // gives FActiveSheet 3, while a stored 7 is reset to 0, in the book as well, and gives
    // FActiveSheet 1.
    if (active < 0 || active >= FWorkbook->Sheets().Count()) {
        active = 0;
        FWorkbook->Globals().SetActiveSheet(0);
    }
    FActiveSheet = active + 1;
}

// Follows the contract of OpenXlsStream: in test mode a stream that is not Pocket Excel is put
// back to its start and answers false, otherwise error 65 is raised.
bool TXlsFile::OpenPocketExcelStream(TStream &stream, bool testMode) {
    const std::int64_t start = stream.Position();
    // The column widths of the first version are pixels of the default font of a new file.
    TXlsFile fresh;
    // A separate object supplies the default font's measure, so the workbook open in this one is
    // not disturbed should the load fail.
    fresh.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    const double pixelToWidth = ColMult(fresh);
    std::shared_ptr<TWorkbook> book = NewLoadingWorkbook();
    TExcelFileReadEvents events(*this);
    std::unique_ptr<TVirtualReader> reader;
    if (VirtualMode)
        reader = std::make_unique<TVirtualReader>(events, *book);
    if (!LoadPocketExcelWorkbook(stream, *book, pixelToWidth, reader.get())) {
        if (!testMode)
            RaiseXlsAdapterError(65);
        stream.Seek(start, 0);
        return false;
    }
    // This format brings no compound container of its own, and a later save needs one.
    FContainer = FreshContainerTemplate();
    // A Pocket Excel file is never encrypted: a password set for opening is not its own.
    Protection().ClearOpenPassword();
    TakeLoadedWorkbook(std::move(book));
    FOpenedFormat = ffPxl;
    FSheetTemplateLevel = 0;
    return true;
}

// Opens the embedded template as a compound file and rewrites it with its Workbook stream prepared
// for new content. The bytes are complete only after FinishWrite.
TBytes TXlsFile::FreshContainerTemplate() {
    TMemoryStream source(EmptyTemplateFile(TExcelFileFormat::v2007));
    TOle2File file(source);
    TMemoryStream copy;
    file.PrepareForWrite(copy, u"Workbook", {});
    file.FinishWrite();
    return copy.Data();
}

void TXlsFile::ImportTextOnOpen(TStream &stream, char16_t delimiter, int firstRow, int firstCol,
                                const std::vector<int> *columnFormats, const TEncoding *encoding, bool detectBom) {
    // The whole rest of the stream is gathered before decoding, so a character whose bytes fall
    // across two 8192-byte reads is still decoded in one piece. Reading stops at the first result
    // of 0 or less.
    TBytes bytes;
    std::uint8_t buffer[8192];
    for (std::int64_t n; (n = stream.Read(buffer, sizeof buffer)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    TStringTextReader reader(DecodeText(bytes, encoding, detectBom));
    // Comes after the decoding, so a text that cannot be decoded does not cost the caller the
    // current workbook.
    CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    ImportDelimitedText(reader, *this, delimiter, nullptr, columnFormats ? *columnFormats : std::vector<int>(),
                        firstCol, firstRow, u'"');
    FOpenedFormat = ffXls;
}

// The common end of an open. The running flag is cleared first because MarkNeedsRecalc does not
// recalculate while it is set. When no new calculation is needed the call passes false, which also
// clears a mark left by the loading itself.
void TXlsFile::AfterOpen(bool formulasWithoutResults) {
    FRecalculating = false;
    // A package asking for a full calculation on load holds placeholder results.
    MarkNeedsRecalc(formulasWithoutResults || FWorkbook->Globals().ForceFullCalculation() ||
                    FWorkbook->Globals().XlsxKept.FullCalcOnLoad);
    // In manual mode the results that came with the file are dropped; formulas then have values
    // only once a calculation is asked for.
    if (FRecalcMode == rmManual)
        for (int i = 0; i < FWorkbook->Sheets().Count(); ++i)
            FWorkbook->Sheets().Item(i).Cells().ClearFormulaValues();
}

// The file name becomes current only after a successful read, so after a failed open it is empty.
// FOpeningFileName lives only during the read and is cleared on both ways out: left set, it would
// put a wrong name into the errors of a later stream open and sway its choice of format.
void TXlsFile::ReadWorkbookFile(const std::u16string &fileName, int fileFormat, char16_t delimiter, int firstRow,
                                int firstCol, const std::vector<int> *columnFormats, int textImportOption,
                                const TEncoding *encoding, bool detectByteOrderMarks) {
    FFileName.clear();
    TFileStream stream(Utf16ToUtf8(fileName), false);
    // A bare BIFF2-4 worksheet takes its sheet name from the file.
    FOpeningFileName = fileName;
    try {
        ReadWorkbookStream(stream, fileFormat, delimiter, firstRow, firstCol, columnFormats, textImportOption, encoding,
                           detectByteOrderMarks);
    } catch (...) {
        FOpeningFileName.clear();
        throw;
    }
    FOpeningFileName.clear();
    FFileName = fileName;
}

// Chooses the loader by the given format or, for ffAutomatic, by content, with the file name as a
// fallback. The stream is read from its current position, and the steps common to all formats run
// after the switch.
void TXlsFile::ReadWorkbookStream(TStream &stream, int fileFormat, char16_t delimiter, int firstRow, int firstCol,
                                  const std::vector<int> *columnFormats, int, const TEncoding *encoding,
                                  bool detectByteOrderMarks) {
    FFileName.clear();
    // Relies on the order of the format constants: ffAutomatic is the lowest valid value and
    // ffXlsm the highest.
    if (fileFormat < ffAutomatic || fileFormat > ffXlsm)
        RaiseXlsAdapterError(65);
    switch (fileFormat) {
    case ffAutomatic:
        CheckStreamHasData(stream);
        // By content: a zip package or an encrypted one is a package whatever the name says.
        if (HasZipSignature(stream) || IsEncryptedPackage(stream) ||
            (IsPackageName(FOpeningFileName) && !HasCompoundSignature(stream))) {
            OpenXlsxStream(stream);
            break;
        }
        // Both loaders run in test mode, so an unrecognised stream moves on to the next one and
        // error 65 comes only when neither accepts it. An error inside a recognised file still
        // goes straight to the caller.
        if (!OpenXlsStream(stream, true, false) && !OpenPocketExcelStream(stream, true))
            RaiseXlsAdapterError(65);
        break;
    case ffXls:
        CheckStreamHasData(stream);
        OpenXlsStream(stream, false, false);
        break;
    case ffText:
        // Text has no data check, so an empty stream is not refused here as it is for the other
        // formats.
        ImportTextOnOpen(stream, delimiter, firstRow, firstCol, columnFormats, encoding, detectByteOrderMarks);
        break;
    case ffPxl:
        CheckStreamHasData(stream);
        OpenPocketExcelStream(stream, false);
        break;
    // Only the two package formats are left here. Which of them FOpenedFormat becomes is decided
    // by the content, not by the value passed.
    default:
        CheckStreamHasData(stream);
        OpenXlsxStream(stream);
    }
    // Formulas typed in a text file come without results, so they are marked for calculation.
    AfterOpen(fileFormat == ffText);
    // Once per open: the new workbook a text open starts from raises none.
    TVirtualCellEndReadingEventArgs args;
    RaiseVirtualCellEndReading(args);
}

// Opens the package, decrypting it if needed, and loads it into a new book that stands in as
// FWorkbook during the load. On failure the previous book and active sheet are put back; on
// success the properties, password and format of the package are taken over.
void TXlsFile::OpenXlsxStream(TStream &stream) {
    const std::u16string fileName = FOpeningFileName;
    const bool encrypted = IsEncryptedPackage(stream);
    if (!encrypted && !HasZipSignature(stream))
        RaiseInvalidFile(InFile(fileName) + u"not a zip package, which every xlsx, xlsm, xltx and xltm file is");
    std::unique_ptr<TEncryptionData> encryption;
    bool givenPassword = false;
    if (encrypted) {
        // The decrypting stream under the package reader takes the password from here.
        encryption = std::make_unique<TEncryptionData>(&Protection());
        encryption->Password.Set(Protection().GetOpenPassword());
        // A handler counts as a given password, since it can supply one when asked. The flag
        // separates a missing password from one that did not work.
        givenPassword = !encryption->Password.View().empty() || encryption->HasPasswordHandler();
    }
    std::shared_ptr<TWorkbook> book = NewLoadingWorkbook();
    std::unique_ptr<TOpenXmlReader> reader;
    bool strict = false;
    try {
        reader = TOpenXmlReader::CreateOnPackage(stream, strict, false, false, OptionSet, fileName,
                                                 std::move(encryption), false);
    } catch (const EZoduVerXlsAdapterException &e) {
        // Error 52 with neither password nor handler is turned into error 5, which asks for a
        // password; when one was given, the error keeps its code.
        if (e.ErrorCode() == 52 && !givenPassword)
            RaiseXlsAdapterError(5, {fileName});
        // These two codes pass through so that callers can react to them; other failures of the
        // package reader are reported as an invalid file.
        if (e.ErrorCode() == 52 || e.ErrorCode() == 54)
            throw NamingFile(e, fileName);
        RaiseInvalidFile(InFile(fileName) + u"the zip package does not read: " + e.Message());
    } catch (const Exception &e) {
        RaiseInvalidFile(InFile(fileName) + u"the zip package does not read: " + e.Message());
    }
    if (reader->WorkbookPart().empty())
        RaiseInvalidFile(InFile(fileName) + u"a zip package without a workbook part, so not a spreadsheet");

    // Formulas read while loading look up sheets and names in the workbook being loaded.
    std::shared_ptr<TWorkbook> previous = FWorkbook;
    const int previousActive = FActiveSheet;
    FWorkbook = book;
    // A provisional sheet number, so that calls made during the load pass RequireActiveSheet.
    // TakeLoadedWorkbook sets the real one later.
    FActiveSheet = 1;
    TExcelFileReadEvents events(*this);
    std::unique_ptr<TVirtualReader> virtualReader;
    if (VirtualMode)
        virtualReader = std::make_unique<TVirtualReader>(events, *book);
    bool macroEnabled = false;
    auto properties = std::make_shared<TFileProps>();
    try {
        TXlsxRecordLoader loader(*reader, virtualReader.get(), &book->Globals().SST, *this);
        macroEnabled = LoadXlsxWorkbook(*book, loader, virtualReader.get(), *properties);
        // Runs after the whole workbook is read, because a formula may refer to a table that is
        // loaded after it.
        loader.ResolvePendingStructRefs();
    } catch (const Exception &e) {
        // Without this the object would be left on a half-loaded book.
        FWorkbook = std::move(previous);
        FActiveSheet = previousActive;
        const std::u16string part = reader->CurrentPartName();
        const std::u16string where = InFile(fileName) + (part.empty() ? std::u16string() : u"part \"" + part + u"\": ");
        // An exception of another type has no code of its own and is reported with 4.
        const int code = dynamic_cast<const EZoduVerXlsAdapterException *>(&e)
                             ? static_cast<const EZoduVerXlsAdapterException &>(e).ErrorCode()
                             : 4;
        throw EZoduVerXlsAdapterException(e.Message() + u" (" + where + u"while reading the package)", code);
    } catch (...) {
        // The same restoring for anything thrown that is not derived from Exception; it is passed
        // on unchanged.
        FWorkbook = std::move(previous);
        FActiveSheet = previousActive;
        throw;
    }
    // A zip package has no compound container to keep, but WriteFormat requires one, and an .xls
    // save is built on it.
    FContainer = FreshContainerTemplate();
    TakeLoadedWorkbook(std::move(book));
    // As an .xls open: a save encrypts with the password that opened the package, and a plain
    // package keeps none, so that a password given only for reading never encrypts a plain file.
    if (const TEncryptionData *opened = reader->EncryptionData())
        Protection().SetOpenPassword(opened->Password.View());
    else
        Protection().ClearOpenPassword();
    // Has to follow TakeLoadedWorkbook, which installs an empty property set.
    FFileProps = std::move(properties);
    // Remembered so that a save uses the namespaces of the same form; while it is set, saving as
    // ffXlsm is refused.
    FStrictXml = strict;
    FOpenedFormat = macroEnabled ? ffXlsm : ffXlsx;
    FSheetTemplateLevel = 0;
}

// The tab delimiter and the start at row 1, column 1 matter only when the format is ffText.
void TXlsFile::ReadStreamFromBytes(const TBytes &bytes, int fileFormat) {
    TMemoryStream stream(bytes);
    ReadWorkbookStream(stream, fileFormat, u'\t', 1, 1, nullptr);
}

// Replaces the current workbook with a new one-sheet workbook holding the text, which is already
// decoded, so no encoding is involved. Null columnFormats are passed on as an empty list.
void TXlsFile::ImportText(std::u16string_view text, char16_t delimiter, int firstRow, int firstCol,
                          const std::vector<int> *columnFormats) {
    TStringTextReader reader{std::u16string(text)};
    CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    // The import takes the first column before the first row, the reverse of this method's own
    // parameters.
    ImportDelimitedText(reader, *this, delimiter, nullptr, columnFormats ? *columnFormats : std::vector<int>(),
                        firstCol, firstRow, u'"');
    FOpenedFormat = ffXls;
}

void TXlsFile::ImportFixedWidthText(std::u16string_view text, const std::vector<int> &columnWidths, int firstRow,
                                    int firstCol, const std::vector<int> *columnFormats) {
    TStringTextReader reader{std::u16string(text)};
    CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    // The qualification is needed: inside the class the plain name finds this method, which hides
    // the free function. Here too the column goes before the row.
    sheet::ImportFixedWidthText(reader, *this, columnWidths, nullptr,
                                columnFormats ? *columnFormats : std::vector<int>(), firstCol, firstRow);
    FOpenedFormat = ffXls;
}

// --- Saving.

int TXlsFile::ResolveSaveFormat(const std::u16string &fileName, int fileFormat, bool &templateFlag) const {
    // The extension settles the template flag even when the format is given explicitly; an unknown
    // or missing one leaves the flag as passed in. The format comes from the argument, then the
    // extension, then DefaultFileFormat, then the format last opened. A workbook opened as .xlsm
    // and saved to a stream with ffAutomatic and no default is written as ffXlsm.
    const std::u16string lower = StrToLowerInvariant(fileName);
    auto endsWith = [&](std::u16string_view ext) {
        return lower.size() >= ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0;
    };
    if (endsWith(u".xls") || endsWith(u".xlsx") || endsWith(u".xlsm"))
        templateFlag = false;
    else if (endsWith(u".xlt") || endsWith(u".xltx") || endsWith(u".xltm"))
        templateFlag = true;
    if (fileFormat != ffAutomatic)
        return fileFormat;
    if (const int byName = FileFormatFromExtension(fileName); byName != ffAutomatic)
        return byName;
    return DefaultFileFormat != ffAutomatic ? DefaultFileFormat : FOpenedFormat;
}

void TXlsFile::WriteWorkbookFile(const std::u16string &fileName, int fileFormat, const TEncoding *encoding,
                                 char16_t delimiter) {
    RequireActiveSheet();
    // The flag is changed only for the duration of the write and restored on both ways out, so
    // saving a copy as .xltx does not turn the open workbook into a template.
    const bool keepTemplate = FWorkbook->IsTemplate();
    bool templateFlag = keepTemplate;
    const int format = ResolveSaveFormat(fileName, fileFormat, templateFlag);
    FWorkbook->SetIsTemplate(templateFlag);
    try {
        WriteFileInPlace(fileName, AllowOverwritingFiles,
                         [&](TStream &stream) { WriteFormat(stream, format, delimiter, encoding); });
    } catch (...) {
        FWorkbook->SetIsTemplate(keepTemplate);
        throw;
    }
    FWorkbook->SetIsTemplate(keepTemplate);
    // Reached only after the write succeeded, so a failed save keeps the former name.
    FFileName = fileName;
}

void TXlsFile::WriteWorkbookStream(TStream &stream, int fileFormat, const TEncoding *encoding, char16_t delimiter) {
    RequireActiveSheet();
    const bool keepTemplate = FWorkbook->IsTemplate();
    bool templateFlag = keepTemplate;
    // The empty name has no extension, so the template flag stays as it is and the format comes
    // from the argument or the defaults. The current file name is not changed by a stream save.
    const int format = ResolveSaveFormat(u"", fileFormat, templateFlag);
    FWorkbook->SetIsTemplate(templateFlag);
    try {
        WriteFormat(stream, format, delimiter, encoding);
    } catch (...) {
        FWorkbook->SetIsTemplate(keepTemplate);
        throw;
    }
    FWorkbook->SetIsTemplate(keepTemplate);
}

// Brings the workbook's window state and formula results up to date, then hands it to the writer
// of the format. An empty container means that nothing was ever opened or created.
void TXlsFile::WriteFormat(TStream &stream, int fileFormat, char16_t delimiter, const TEncoding *encoding) {
    if (FContainer.empty())
        RaiseCoreError(2);
    // A selection of several sheets is reduced to the active one, apart from sheets whose
    // visibility is 1, which keep their state.
    for (int i = 0; i < FWorkbook->Sheets().Count(); ++i)
        if (FWorkbook->Globals().SheetVisibility(i) != 1)
            FWorkbook->Sheets().Item(i).SetSelected(i == FActiveSheet - 1);
    // The window names the active sheet; where its tabs start is the workbook's, kept as set or read.
    const int firstTab = FWorkbook->Globals().FirstVisibleTab();
    FWorkbook->Globals().SetActiveSheet(FActiveSheet - 1);
    FWorkbook->Globals().SetFirstVisibleTab(firstTab);
    // Runs before any format is written, so the file gets current results. Not being forced, it
    // follows the recalculation mode and does nothing in manual mode.
    Recalc(false);
    switch (fileFormat) {
    case ffAutomatic:
        // Reached when neither the argument, the name, the default nor the opened file gave a
        // format.
        RaiseXlsAdapterError(0);
    case ffXls:
        WriteXls(stream);
        break;
    case ffText: {
        // UTF-8 text starts with its byte-order mark, as with an encoding given.
        TStreamTextWriter writer(stream, EncodingOrUtf8(encoding), true);
        ExportDelimitedText(writer, *this, delimiter, true, TXlsCellRange());
        // Text still held by the writer has to reach the stream before the writer goes out of
        // scope.
        writer.Flush();
        break;
    }
    case ffPxl:
        FWorkbook->WritePocketExcel(stream, this);
        break;
    case ffXlsm:
        // Refused before anything is written to the stream.
        if (FStrictXml)
            RaiseCoreError(204);
        WriteXlsx(stream, true);
        break;
    case ffXlsx:
        WriteXlsx(stream, false);
        break;
    default:
        RaiseXlsAdapterError(65);
    }
}

void TXlsFile::WriteXlsx(TStream &stream, bool macroEnabled) {
    if (Protection().GetOpenPassword().empty()) {
        WriteXlsxPackage(stream, macroEnabled);
        return;
    }
    // A workbook with an open password is never written in the clear: the package goes through
    // the encrypting stream, which writes the compound file once the package is complete.
    TXlsxCryptoStreamWriter encrypted(stream, Protection());
    WriteXlsxPackage(encrypted, macroEnabled);
    // Only here is the encrypted file completed; without this call the destination would not hold
    // a readable workbook.
    encrypted.Finish();
}

void TXlsFile::WriteXlsxPackage(TStream &stream, bool macroEnabled) {
    // The theme has to be ready before the record writer starts on the parts.
    PrepareThemeForSave();
    ThemeRecord();
    TOpenXmlWriter writer(&stream, OpenXmlNamespaceTable(FStrictXml), true);
    TXlsxRecordWriter records(writer, FWriteIndexedColorsAsRgb, *FWorkbook, *this, PropertiesForSave());
    records.Save(macroEnabled, FWorkbook->IsTemplate());
    // A zip keeps its directory at the end, so the package is not readable until the writer is
    // closed.
    writer.Close();
}

void TXlsFile::WriteXls(TStream &stream) {
    TMemoryStream container(ContainerWithProperties());
    TOle2File file(container);
    file.PrepareForWrite(stream, u"Workbook", {});
    // A workbook opened with its password is saved encrypted with it again, not in the clear. One whose
    // structure or windows are locked with a password is encrypted with the format's default password,
    // so that it opens without asking but its records are not in the clear either.
    std::u16string_view password = Protection().GetOpenPassword();
    if (password.empty() && FWorkbook->Globals().Protection().ProtectedWithPassword())
        password = DefaultOpenPassword();
    // The engine must be in place before the first record goes out, as the records pass through it
    // on their way into the file. With no password at all the records are written plain.
    if (!password.empty())
        file.EncryptionData().Engine = EngineForSave(Protection().EncryptionType, password);
    WriteBiffRecords(file, false, 0);
    file.FinishWrite();
}

void TXlsFile::WriteBiffRecords(IDataStream &output, bool repeatable, std::uint8_t flags) {
    TSaveData saveData;
    saveData.InitWithFlags(this, &FWorkbook->Globals().Borders, &FWorkbook->Globals(), OptionSet, 0, repeatable, flags);
    // Converts colours to the palette indexes that BIFF stores, for the whole of this save. It
    // holds this object by pointer, so it must not outlive it.
    saveData.PaletteIndex = [this](const TExcelColor &color) {
        return ExcelColorToBiffIndex(color, this, ackDefaultForeground);
    };
    PrepareThemeForSave();
    CompleteChartsSeriesData();
    // Charts held in package form go into the file as substreams made for this save only, so
    // that they follow every later change of their package form.
    struct TForget {
        // The destructor clears the temporary chart records, so they are also dropped when
        // WriteBiff throws. Left in place, they would go stale as soon as the package form
        // changes.
        std::vector<TEmbeddedChart *> Charts;
        ~TForget() {
            for (TEmbeddedChart *chart : Charts)
                chart->Records.clear();
        }
    } forget{MakeXlsxChartSubstreams()};
    FWorkbook->WriteBiff(output, saveData);
}

std::u16string TXlsFile::ExportText(char16_t delimiter) {
    RequireActiveSheet();
    TStringTextWriter writer;
    ExportDelimitedText(writer, *this, delimiter, true, TXlsCellRange());
    return writer.Text();
}

std::u16string TXlsFile::ExportFixedWidthText(const std::vector<int> &columnWidths) {
    RequireActiveSheet();
    TStringTextWriter writer;
    // Qualified because the method of the same name hides the free function.
    sheet::ExportFixedWidthText(writer, *this, TXlsCellRange(), true, true, 0, columnWidths);
    return writer.Text();
}

// --- Settings kept by the object.

int TXlsFile::LoadedFileFormat() {
    return FOpenedFormat;
}

std::u16string TXlsFile::CurrentFileName() {
    return FFileName;
}

// Changes only the name this object reports; no file is renamed or written.
void TXlsFile::SetCurrentFileName(std::u16string name) {
    FFileName = std::move(name);
}

bool TXlsFile::TemplateFileFlag() {
    return FWorkbook->IsTemplate();
}

// The flag is kept in the workbook model, so objects that share the model through ShareModelWith
// see the change too.
void TXlsFile::SetTemplateFileFlag(bool value) {
    FWorkbook->SetIsTemplate(value);
}

bool TXlsFile::StandardRelationshipIds() {
    return FStandardRelationshipIds;
}

void TXlsFile::SetStandardRelationshipIds(bool value) {
    FStandardRelationshipIds = value;
}

int TXlsFile::XlsxWriterOption() {
    return FXlsxWriterOption;
}

void TXlsFile::SetXlsxWriterOption(int value) {
    FXlsxWriterOption = value;
}

bool TXlsFile::StrictXml() {
    return FStrictXml;
}

void TXlsFile::SetStrictXml(bool value) {
    FStrictXml = value;
}

int TXlsFile::RecalcMode() {
    return FRecalcMode;
}

void TXlsFile::SetRecalcMode(int mode) {
    // The mode must be chosen before a workbook is opened or created, because AfterOpen uses it to
    // decide whether the stored results are kept.
    if (FWorkbook->Sheets().Count() > 0)
        RaiseCoreError(59);
    FRecalcMode = mode;
}

bool TXlsFile::NeedsRecalc() {
    return FNeedsRecalc;
}

// The calculation caches are dropped whichever value is passed. The answer tells whether a
// recalculation ran at once, which needs rmOnEveryChange and no calculation in progress; the
// latter keeps a change made while calculating from starting another round.
bool TXlsFile::MarkNeedsRecalc(bool value) {
    InvalidateCalcCaches();
    FNeedsRecalc = value;
    if (value && FRecalcMode == rmOnEveryChange && !FRecalculating) {
        Recalc(true);
        return true;
    }
    return false;
}

void TXlsFile::Recalc(bool force) {
    // In a workspace the whole set is recalculated, since formulas may refer to its other
    // workbooks. With the workspace flag set, or a calculation already running here, the call
    // stays with this object's own sheets.
    if (Workspace() && !WorkspaceRecalcFlag() && !FRecalculating) {
        Workspace()->RecalcAll(force);
        return;
    }
    RecalcOwnSheets(force);
}

// Recalculates the sheets of this workbook. Without an active sheet, or when called again from
// inside a calculation, it returns quietly.
void TXlsFile::RecalcOwnSheets(bool force) {
    if (FActiveSheet < 1 || FRecalculating)
        return;
    if (!force && !NeedsRecalcNow())
        return;
    FRecalculating = true;
    try {
        TRecalcCacheScope caches(*this);
        // The stamps move on before any cell is calculated, so that results of an earlier round
        // are not taken for current ones. Advancing them midway would mix two rounds.
        PrepareSheetsForRecalc();
        CalculateIndependentCells(1, FWorkbook->Sheets().Count());
        for (int i = 0; i < FWorkbook->Sheets().Count(); ++i)
            FWorkbook->Sheets().Item(i).Cells().RecalculateFormulas(this, i + 1);
    } catch (...) {
        // The needs-recalculation mark is left alone here, so after a failure the next call in
        // rmWhenChanged mode tries again.
        FRecalculating = false;
        throw;
    }
    FRecalculating = false;
    FNeedsRecalc = false;
}

// rmManual matches none of the cases, so there only a forced call calculates. In rmWhenChanged a
// second save without a change in between skips the work.
bool TXlsFile::NeedsRecalcNow() const {
    return FRecalcMode == rmAlways || FRecalcMode == rmOnEveryChange || (FRecalcMode == rmWhenChanged && FNeedsRecalc);
}

// Calculates one formula cell, with whatever it depends on, and answers what is then stored there.
// Without force and with nothing due, the stored result is returned as it is. A cell that holds no
// formula gives an empty value.
void TXlsFile::RecalcCell(int sheet, int row, int col, TCellValue &value, bool force) {
    CheckRowCol(row, col);
    TCellList &cells = CellsOf(sheet);
    if (force || NeedsRecalcNow()) {
        TRecalcCacheScope caches(*this);
        // Inside a series the stamps were advanced once by BeginCellRecalcSeries; advancing them
        // for each cell would discard what the earlier cells had worked out.
        if (!FInCellRecalcSeries)
            PrepareSheetsForRecalc();
        TCalcState state;
        // Row and column become 0-based here, while the sheet number stays 1-based: B3 on the
        // first sheet goes in as 1, 2, 1.
        cells.GetCalcCellValue(sheet, row - 1, col - 1, this, &state, -1);
    }
    int format;
    TCellValue stored = ReadCellOnSheet(sheet, row, col, format);
    value = stored.Kind == cvFormula ? stored : TCellValue();
}

// Starts a run of RecalcCell calls that share one round of calculation. The cells should not be
// edited until EndCellRecalcSeries, which has to be called even after an error, or later single
// calls would go on using the old stamps.
void TXlsFile::BeginCellRecalcSeries() {
    PrepareSheetsForRecalc();
    FInCellRecalcSeries = true;
}

void TXlsFile::EndCellRecalcSeries() {
    FInCellRecalcSeries = false;
}

// Calculates one sheet whatever the mode says. Only the stamp of that sheet advances, and the
// workbook's needs-recalculation mark is not cleared, as the other sheets may still be due.
void TXlsFile::RecalcSheet(int sheet) {
    TCellList &cells = CellsOf(sheet);
    TRecalcCacheScope caches(*this);
    cells.NextCalcStamp();
    CalculateIndependentCells(sheet, sheet);
    cells.RecalculateFormulas(this, sheet);
}

void TXlsFile::RecalcAllSheets() {
    Recalc(true);
}

void TXlsFile::PrepareSheetsForRecalc() {
    for (int i = 0; i < FWorkbook->Sheets().Count(); ++i)
        FWorkbook->Sheets().Item(i).Cells().NextCalcStamp();
}

// The stack holds plain pointers and does not own the states, so each state must live until its
// matching PopCalcState.
void TXlsFile::PushCalcState(TCalcState *state) {
    FCalcStates.push_back(state);
}

void TXlsFile::PopCalcState() {
    // Popping an empty vector is undefined behaviour, so an unbalanced call raises an error
    // instead.
    if (FCalcStates.empty())
        RaiseIndexOutOfBounds();
    FCalcStates.pop_back();
}

// Answers null when no calculation state has been pushed, which callers have to allow for.
TCalcState *TXlsFile::TopCalcState() {
    return FCalcStates.empty() ? nullptr : FCalcStates.back();
}

double TXlsFile::ColWidthScale() {
    return FColWidthScale;
}

void TXlsFile::SetColWidthScale(double value) {
    // A scale outside the open range from 0 to 2 is ignored without an error and the former one
    // stays: 1.5 is taken, 0 and 2 are not. A NaN fails both comparisons and is ignored as well.
    if (value > 0 && value < 2)
        FColWidthScale = value;
}

double TXlsFile::RowHeightScale() {
    return FRowHeightScale;
}

void TXlsFile::SetRowHeightScale(double value) {
    // The same limits as for the column scale, with values outside them silently ignored.
    if (value > 0 && value < 2)
        FRowHeightScale = value;
}

int TXlsFile::LayoutValueC() {
    return FLayoutValueC;
}

void TXlsFile::SetLayoutValueC(int value) {
    FLayoutValueC = value;
}

int TXlsFile::LayoutValueD() {
    return FLayoutValueD;
}

void TXlsFile::SetLayoutValueD(int value) {
    FLayoutValueD = value;
}

bool TXlsFile::LayoutOptionE() {
    return FLayoutOptionE;
}

void TXlsFile::SetLayoutOptionE(bool value) {
    FLayoutOptionE = value;
}

int TXlsFile::RowHeadingWidth() {
    return FRowHeadingWidth;
}

void TXlsFile::SetRowHeadingWidth(int value) {
    FRowHeadingWidth = value;
}

int TXlsFile::ColHeadingHeight() {
    return FColHeadingHeight;
}

void TXlsFile::SetColHeadingHeight(int value) {
    FColHeadingHeight = value;
}

int TXlsFile::ScreenScaling() {
    return FScreenScaling;
}

void TXlsFile::SetScreenScaling(int percent) {
    // Unlike the two scales, a percentage outside 100 to 500 is reported as an error, and the
    // former value stays.
    EnsureInRange(percent, 100, 500, zpScreenScaling);
    FScreenScaling = percent;
}

bool TXlsFile::OptionFlagD() {
    return FOptionFlagD;
}

void TXlsFile::SetOptionFlagD(bool value) {
    FOptionFlagD = value;
}

bool TXlsFile::OptionFlagE() {
    return FOptionFlagE;
}

void TXlsFile::SetOptionFlagE(bool value) {
    FOptionFlagE = value;
}

bool TXlsFile::Dates1904() {
    return FWorkbook->Globals().Date1904;
}

// Switches only how serial days are read; numbers already in the cells are not converted. The same
// serial stands for a date 1462 days later in the 1904 system than in the 1900 one.
void TXlsFile::SetDates1904(bool value) {
    FWorkbook->Globals().Date1904 = value;
}

} // namespace sheet
