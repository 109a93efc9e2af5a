// Settings records of workbooks and sheets.
#include "sheet/workbook/sheetdata/SettingsRecords.h"

#include <algorithm>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Holds settings as raw little-endian record bodies and edits single words in them, so the bytes
// around a changed word stay as they were. Ids found in the kept table get a record that carries
// only bytes and a class name. The calculation settings are turned on and off through
// TCalcSettingRecords, which creates, edits or drops the matching record. For the recalculation
// id, writing, sizing and the package value branch on the same setting number and have to stay in
// step. NAMECMT and WSBOOL are decoded into plain fields, and the one-value records are written
// straight to the stream.
struct TKeptClass {
    int FirstId, LastId;
    std::u16string_view Name;
};

// Id ranges include both ends. The rows are not sorted by id (0x00DC stands before 0x00D0), so the
// lookup has to walk them in turn, and the first match wins. Some ids here, such as 0x01C1 and
// 0x089A, also have a class of their own in the header; CreateKeptRecord still gives a plain
// TKeptRecord for them.
constexpr TKeptClass KeptClasses[] = {
    {0x0017, 0x0017, u"TExternSheetRecord"},
    {0x0050, 0x0050, u"TDConRecord"},
    {0x0051, 0x0051, u"TDConRefRecord"},
    {0x0052, 0x0052, u"TDConNameRecord"},
    {0x009A, 0x009A, u"TFnGroupRecord"},
    {0x009C, 0x009C, u"TFnGroupRecord"},
    {0x0898, 0x0898, u"TFnGroupRecord"},
    {0x009E, 0x009E, u"TAutoFilterRecord"},
    {0x00AE, 0x00AE, u"TScenManRecord"},
    {0x00AF, 0x00AF, u"TScenarioRecord"},
    {0x00B8, 0x00B8, u"TDocRouteRecord"},
    {0x00B9, 0x00B9, u"TRecipNameRecord"},
    {0x00CD, 0x00CD, u"TPivotCacheRecord"},
    {0x00DC, 0x00DC, u"TPivotCacheRecord"},
    {0x0864, 0x0864, u"TPivotCacheRecord"},
    {0x0881, 0x0881, u"TPivotCacheRecord"},
    {0x00D0, 0x00D2, u"TPivotCacheRecord"},
    {0x00D5, 0x00D5, u"TPivotCacheRecord"},
    {0x00E3, 0x00E3, u"TPivotCacheRecord"},
    {0x00B1, 0x00B2, u"TPivotSheetRecord"},
    {0x00B4, 0x00B6, u"TPivotSheetRecord"},
    {0x00C5, 0x00C5, u"TPivotSheetRecord"},
    {0x00F0, 0x00F2, u"TPivotSheetRecord"},
    {0x00F4, 0x00F5, u"TPivotSheetRecord"},
    {0x00F7, 0x00F7, u"TPivotSheetRecord"},
    {0x00FB, 0x00FB, u"TPivotSheetRecord"},
    {0x0100, 0x0100, u"TPivotSheetRecord"},
    {0x080C, 0x0810, u"TPivotSheetRecord"},
    {0x0802, 0x0807, u"TPivotSheetRecord"},
    {0x080A, 0x080A, u"TPivotSheetRecord"},
    {0x00DE, 0x00DE, u"TOleObjectSizeRecord"},
    {0x013F, 0x013F, u"TRRSortRecord"},
    {0x015F, 0x015F, u"TLRngRecord"},
    {0x01A9, 0x01A9, u"TUserBViewRecord"},
    {0x01AD, 0x01AD, u"TQSIRecord"},
    {0x01B5, 0x01B5, u"TDConBinRecord"},
    {0x01B9, 0x01B9, u"TLelRecord"},
    {0x01BD, 0x01BD, u"TObNoMacrosRecord"},
    {0x01BE, 0x01BE, u"TDVRecord"},
    {0x01C0, 0x01C0, u"TExcel9FileRecord"},
    {0x01C1, 0x01C1, u"TRecalcIdRecord"},
    {0x0418, 0x0418, u"TBigNameRecord"},
    {0x043C, 0x043C, u"TBigNameRecord"},
    {0x0801, 0x0801, u"TWebPubRecord"},
    {0x080B, 0x080B, u"TWOptRecord"},
    {0x0813, 0x0813, u"TRTDRecord"},
    {0x0868, 0x0868, u"TFeatRecord"},
    {0x0871, 0x0871, u"TFeatHdr11Record"},
    {0x0872, 0x0872, u"TFeat1112Record"},
    {0x0878, 0x0878, u"TFeat1112Record"},
    {0x0876, 0x0876, u"TDConnRecord"},
    {0x0877, 0x0877, u"TList12Record"},
    {0x087E, 0x087E, u"TAutoFilter12Record"},
    {0x0884, 0x088A, u"TMetaDataRecord"},
    {0x088C, 0x088C, u"TCompat12Record"},
    {0x0897, 0x0897, u"TGUIDTypeLibRecord"},
    {0x089A, 0x089A, u"TMTRSettingsRecord"},
    {0x089B, 0x089B, u"TCompressPicturesRecord"},
    {0x08A3, 0x08A3, u"TForceFullCalculationRecord"},
};

// Writes 4 header bytes and 2 value bytes, the 6 of BoolRecordSize. Only the low 16 bits of the
// value are kept, and a bool passed in becomes 0 or 1.
void WriteValueRecord(IDataStream &stream, int id, int value) {
    stream.WriteRecordHeader(static_cast<std::uint16_t>(id), 2);
    stream.WriteUInt16(static_cast<std::uint16_t>(value));
}

// Low byte first: 0x0000089A is stored as 9A 08 00 00. The buffer must already reach at + 4;
// nothing is grown here.
void PutUInt32(TBytes &bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The characters of a BIFF8 string without its count: the width flag, then the characters.
std::size_t ReadStringChars(std::span<const std::uint8_t> body, std::size_t at, int count, std::u16string &text) {
    // Two checks are needed: the flag byte must exist before it can tell how many bytes the
    // characters take.
    CheckBodyHolds(body, at, 1, u"NAMECMT");
    // Only bit 0 decides the width; the other bits of the flag byte are ignored.
    const bool wide = body[at] & 1;
    const std::size_t bytes = static_cast<std::size_t>(count) * (wide ? 2 : 1);
    CheckBodyHolds(body, at + 1, bytes, u"NAMECMT");
    text.clear();
    text.reserve(count);
    // A narrow byte is widened with a zero high byte, so E9 becomes U+00E9; a wide character is
    // read low byte first, so 41 30 becomes 0x3041.
    for (int i = 0; i < count; ++i)
        text.push_back(wide ? static_cast<char16_t>(body[at + 1 + 2 * i] | body[at + 2 + 2 * i] << 8)
                            : static_cast<char16_t>(body[at + 1 + i]));
    // The flag byte counts as consumed, so the caller can add the result to its offset: 3 wide
    // characters give 1 + 6 = 7.
    return 1 + bytes;
}

} // namespace

// The view points at a string literal of the table and stays valid for the whole run.
std::u16string_view KeptRecordClassName(int id) {
    for (const auto &kept : KeptClasses)
        if (id >= kept.FirstId && id <= kept.LastId)
            return kept.Name;
    return {};
}

// The id is looked up before anything is built, so for an unknown id the continue chain stays with
// the caller. The data is taken by value, so a caller that moved it in has given it up even when
// the result is null.
std::unique_ptr<TKeptRecord> CreateKeptRecord(int id, TBytes data, std::unique_ptr<TContinueRecord> &continueRecord) {
    std::u16string_view name = KeptRecordClassName(id);
    if (name.empty())
        return nullptr;
    return std::make_unique<TKeptRecord>(id, std::move(data), continueRecord, std::u16string(name));
}

// Apart from 0x0895, these ids are also in the kept table.
bool IsQueryTableRecordId(int id) {
    return id == 0x00CD || id == 0x00DC || id == 0x01AD || (id >= 0x0802 && id <= 0x0807) || id == 0x080A ||
           id == 0x0864 || id == 0x0895;
}

// The size must be at least 2, as the type goes into the first two bytes, low byte first: 0x08A3
// gives A3 08.
TBytes TFutureSettingRecord::DefaultBody(int type, std::size_t size) {
    TBytes body(size, 0);
    body[0] = static_cast<std::uint8_t>(type);
    body[1] = static_cast<std::uint8_t>(type >> 8);
    return body;
}

// Starts from an empty body and lets SetBuild lay out the 8 bytes.
std::unique_ptr<TRecalcIdRecord> TRecalcIdRecord::CreateForBuild(std::uint32_t build) {
    auto record = std::make_unique<TRecalcIdRecord>(Id, TBytes());
    record->SetBuild(build);
    return record;
}

// The build sits at offset 4. A body of 8 bytes or more changes only there; a shorter one is
// padded with zeros and its first two bytes are overwritten with the type.
void TRecalcIdRecord::SetBuild(std::uint32_t build) {
    if (Data.size() < 8) {
        Data.resize(8, 0);
        SetUInt16At(0, Id);
    }
    SetUInt32At(4, build);
}

std::uint32_t ReadRecalcBuild(const TRecalcIdRecord *record) {
    return record && record->DataLength() >= 8 ? record->UInt32At(4) : 0;
}

// Settings 2 and 8 give the same build. The default branch has no return, so it relies on
// RaiseCoreError not coming back.
std::uint32_t RecalcBuildForFormat(int recalcVersion) {
    switch (recalcVersion) {
    case 2:
        return 179021;
    case 3:
        return 114210;
    case 4:
        return 125725;
    case 5:
        return 145621;
    case 6:
        return 152511;
    case 7:
        return 171027;
    case 8:
        return 179021;
    default:
        RaiseCoreError(0);
    }
}

// The id appears twice, in the record header and again at the start of the body, which is the
// layout SetBuild gives a grown record.
void WriteRecalcIdRecord(IDataStream &stream, std::uint32_t build) {
    stream.WriteRecordHeader(TRecalcIdRecord::Id, 8);
    stream.WriteUInt16(TRecalcIdRecord::Id);
    stream.WriteUInt16(0);
    stream.WriteUInt32(build);
}

void WriteRecalcId(IDataStream &stream, int recalcVersion, TRecalcIdRecord *recordRead) {
    if (recalcVersion == 0)
        return;
    if (recalcVersion == 1) {
        if (recordRead)
            recordRead->WriteBiff(stream, nullptr, 0);
        return;
    }
    WriteRecalcIdRecord(stream, RecalcBuildForFormat(recalcVersion));
}

// Must follow the branches of WriteRecalcId, since it states the bytes that function will write.
std::int64_t RecalcIdSize(int recalcVersion, const TRecalcIdRecord *recordRead) {
    if (recalcVersion == 0)
        return 0;
    if (recalcVersion == 1)
        return recordRead ? recordRead->FullSize() : 0;
    // The result is dropped; the call is made for its error, so an unsupported setting fails here
    // just as it does when writing.
    RecalcBuildForFormat(recalcVersion);
    // 4 header bytes and the 8-byte body of WriteRecalcIdRecord.
    return 12;
}

std::uint32_t XlsxCalcId(int recalcVersion, const TRecalcIdRecord *recordRead) {
    if (recalcVersion == 0)
        return 0;
    return recalcVersion == 1 ? ReadRecalcBuild(recordRead) : RecalcBuildForFormat(recalcVersion);
}

// The word at 20 is the thread count. It is known to be zero here, so setting its low byte alone
// makes the whole word 1. Shorter bodies are left as they are.
TMTRSettingsRecord::TMTRSettingsRecord(int id, TBytes data) : TFutureSettingRecord(id, std::move(data)) {
    if (DataLength() >= 24 && UInt32At(20) == 0)
        Data[20] = 1;
}

std::unique_ptr<TMTRSettingsRecord> TMTRSettingsRecord::CreateDefault() {
    TBytes body = DefaultBody(Id, 24);
    PutUInt32(body, 12, 1); // multi-threaded
    PutUInt32(body, 16, 0); // thread count chosen automatically
    PutUInt32(body, 20, 1);
    return std::make_unique<TMTRSettingsRecord>(Id, std::move(body));
}

// The word at 12 turns threading on, the one at 16 says the count is set by hand, and the one at
// 20 is that count. Words 1, 1, 4 give 4; words 1, 0, 1 give -1.
int TMTRSettingsRecord::ThreadCount() const {
    if (UInt32At(12) != 1)
        return 0;
    if (UInt32At(16) != 1)
        return -1;
    return UInt16At(20);
}

// The count word is set to 1 in the two modes that do not read it, so the constructor has no zero
// to replace when the record is read again.
void TMTRSettingsRecord::SetThreadCount(int count) {
    if (count == 0) {
        SetUInt32At(12, 0);
        SetUInt32At(16, 0);
        SetUInt32At(20, 1);
    } else if (count == -1) {
        SetUInt32At(12, 1);
        SetUInt32At(16, 0);
        SetUInt32At(20, 1);
    } else {
        SetUInt32At(12, 1);
        SetUInt32At(16, 1);
        SetUInt32At(20, static_cast<std::uint32_t>(std::min(count, 1024)));
    }
}

// Zero needs a record, because a missing one reads as automatic. An existing record is edited in
// place, which keeps its other bytes.
void TCalcSettingRecords::SetThreadCount(int count) {
    if (count < 0) {
        MTRSettings.reset();
        return;
    }
    if (!MTRSettings)
        MTRSettings = TMTRSettingsRecord::CreateDefault();
    MTRSettings->SetThreadCount(count);
}

void TCalcSettingRecords::SetForceFullCalculation(bool on) {
    if (!on) {
        ForceFull.reset();
        return;
    }
    if (!ForceFull)
        ForceFull = TForceFullCalculationRecord::CreateDefault();
    ForceFull->SetForceFull(true);
}

void TCalcSettingRecords::SetAutoCompressPictures(bool on) {
    if (!on) {
        CompressPictures.reset();
        return;
    }
    if (!CompressPictures)
        CompressPictures = TCompressPicturesRecord::CreateDefault();
    CompressPictures->SetAutoCompress(true);
}

// The other way round from the two setters above: the check is on when no record exists, so
// turning it on drops the record.
void TCalcSettingRecords::SetCheckCompatibility(bool on) {
    if (on) {
        Compat12.reset();
        return;
    }
    if (!Compat12)
        Compat12 = TCompat12Record::CreateDefault();
    Compat12->SetCheckCompatibility(false);
}

// The counts at 12 and 14 are in characters, not bytes. The comment has no offset of its own and
// starts where the name ends: a narrow name of 3 characters takes 4 bytes from 16, so the
// comment's flag byte is at 20.
std::unique_ptr<TNameCmtRecord> TNameCmtRecord::CreateFromBiff(std::span<const std::uint8_t> body) {
    CheckBodyHolds(body, 12, 4, u"NAMECMT");
    const int nameCount = body[12] | body[13] << 8;
    const int commentCount = body[14] | body[15] << 8;
    std::u16string name, comment;
    std::size_t at = 16 + ReadStringChars(body, 16, nameCount, name);
    ReadStringChars(body, at, commentCount, comment);
    return std::make_unique<TNameCmtRecord>(std::move(name), std::move(comment));
}

// The 16 bytes follow directly after the list id word at 40 that BelongsToCustomView tests.
std::array<std::uint8_t, 16> TAutoFilter12Record::CustomViewGuid() const {
    TBytes bytes = CopyDataRange(44, 16);
    std::array<std::uint8_t, 16> guid{};
    std::copy(bytes.begin(), bytes.end(), guid.begin());
    return guid;
}

TWsBoolFlags ReadWsBool(std::span<const std::uint8_t> body) {
    if (body.size() < 2)
        throw ERangeError();
    const int v = body[0] | body[1] << 8;
    TWsBoolFlags flags;
    flags.ShowAutoBreaks = v & 0x0001;
    flags.DialogSheet = v & 0x0010;
    flags.ApplyStyles = v & 0x0020;
    flags.RowSumsBelow = v & 0x0040;
    flags.ColSumsRight = v & 0x0080;
    flags.FitToPage = v & 0x0100;
    // Either of the two bits turns the symbols on, but WsBoolValue writes only 0x0400, so 0x0CC1
    // read and written again becomes 0x04C1.
    flags.ShowOutlineSymbols = v & 0x0C00;
    flags.SyncHorizontal = v & 0x1000;
    flags.SyncVertical = v & 0x2000;
    flags.AltExpressionEval = v & 0x4000;
    flags.AltFormulaEntry = v & 0x8000;
    return flags;
}

// Bits without a field, such as 0x0200, come out as 0. Default flags give 0x0001 + 0x0040 + 0x0080
// + 0x0400 = 0x04C1.
std::uint16_t WsBoolValue(const TWsBoolFlags &f) {
    return static_cast<std::uint16_t>((f.ShowAutoBreaks ? 0x0001 : 0) | (f.DialogSheet ? 0x0010 : 0) |
                                      (f.ApplyStyles ? 0x0020 : 0) | (f.RowSumsBelow ? 0x0040 : 0) |
                                      (f.ColSumsRight ? 0x0080 : 0) | (f.FitToPage ? 0x0100 : 0) |
                                      (f.ShowOutlineSymbols ? 0x0400 : 0) | (f.SyncHorizontal ? 0x1000 : 0) |
                                      (f.SyncVertical ? 0x2000 : 0) | (f.AltExpressionEval ? 0x4000 : 0) |
                                      (f.AltFormulaEntry ? 0x8000 : 0));
}

void WriteWsBoolRecord(IDataStream &stream, const TWsBoolFlags &flags) {
    WriteValueRecord(stream, WsBoolRecordId, WsBoolValue(flags));
}

void WritePrintHeadersRecord(IDataStream &stream, bool on) {
    WriteValueRecord(stream, 0x002A, on);
}
void WritePrintGridlinesRecord(IDataStream &stream, bool on) {
    WriteValueRecord(stream, 0x002B, on);
}
void WriteGridSetRecord(IDataStream &stream, bool on) {
    WriteValueRecord(stream, 0x0082, on);
}
void WriteDateModeRecord(IDataStream &stream, bool dates1904) {
    WriteValueRecord(stream, 0x0022, dates1904);
}
void WriteBackupRecord(IDataStream &stream, bool on) {
    WriteValueRecord(stream, 0x0040, on);
}
void WriteHideObjRecord(IDataStream &stream, int value) {
    WriteValueRecord(stream, 0x008D, value);
}
void WriteUsesElfsRecord(IDataStream &stream, bool on) {
    WriteValueRecord(stream, 0x0160, on);
}
void WriteRefreshAllRecord(IDataStream &stream, bool on) {
    WriteValueRecord(stream, 0x01B7, on);
}
void WritePrecisionRecord(IDataStream &stream, bool precisionAsDisplayed) {
    WriteValueRecord(stream, 0x000E, !precisionAsDisplayed);
}
void WriteUnitsRecord(IDataStream &stream, int value) {
    WriteValueRecord(stream, 0x1001, value);
}

} // namespace sheet
