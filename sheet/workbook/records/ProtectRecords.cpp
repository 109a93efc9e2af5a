// Protection records, their containers and write reservation.
#include "sheet/workbook/records/ProtectRecords.h"

#include <cstdio>
#include <cstring>

#include "sheet/model/core/Limits.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/storage/crypto/XlsEncryption.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/workbook/records/GlobalsRecords.h"
#include "sheet/biff/RangeGuards.h"

namespace sheet {

namespace {

template <class T> std::unique_ptr<T> CopyOf(const std::unique_ptr<T> &record) {
    return record ? std::make_unique<T>(*record) : nullptr;
}

template <class T> void WriteIf(const std::unique_ptr<T> &record, bool condition, IDataStream &stream, TSaveData *saveData) {
    if (record && condition)
        record->WriteBiff(stream, saveData, 0);
}

template <class T> std::int64_t SizeIf(const std::unique_ptr<T> &record, bool condition) {
    return record && condition ? record->FullSize() : 0;
}

template <class T> T &Ensure(std::unique_ptr<T> &record, int id) {
    if (!record)
        record = std::make_unique<T>(id);
    return *record;
}

// Option k + 1 of the public record, for k = 2..14 (formatting cells .. selecting unlocked cells).
bool *AllowedOption(TSheetProtectionOptions &o, int bit) {
    bool *options[] = {&o.FormatCells, &o.FormatColumns, &o.FormatRows,        &o.InsertColumns, &o.InsertRows,
                       &o.InsertHyperlinks, &o.DeleteColumns, &o.DeleteRows, &o.SelectLockedCells, &o.Sort,
                       &o.AutoFilter, &o.PivotTables, &o.SelectUnlockedCells};
    return options[bit - 2];
}

} // namespace

TBaseProtectRecord::TBaseProtectRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {
    CheckBodyHolds(Data, 0, 2, u"PROTECT");
}

TPasswordRecord::TPasswordRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {
    CheckBodyHolds(Data, 0, 2, u"PASSWORD");
}

void TPasswordRecord::SetPassword(std::u16string_view password) {
    const std::uint16_t verifier = password.empty() ? 0 : TXorEncryption::PasswordVerifier(password);
    AlgorithmName.clear();
    HashValue.clear();
    SaltValue.clear();
    SpinCount = 0;
    SetUInt16At(0, verifier);
}

TProt4RevPassRecord::TProt4RevPassRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {
    CheckBodyHolds(Data, 0, 2, u"PROT4REVPASS");
}

void TProt4RevPassRecord::SetPassword(std::u16string_view password) {
    SetUInt16At(0, password.empty() ? 0 : TXorEncryption::PasswordVerifier(password));
}

TFileSharingRecord::TFileSharingRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {
    CheckBodyHolds(Data, 0, 4, u"FILESHARING");
}

std::unique_ptr<TFileSharingRecord> TFileSharingRecord::Create(bool readOnlyRecommended, bool verifierGiven,
                                                               std::u16string_view userName,
                                                               std::u16string_view passwordOrVerifier) {
    std::uint16_t verifier = 0;
    if (!verifierGiven)
        verifier = passwordOrVerifier.empty() ? 0 : TXorEncryption::PasswordVerifier(passwordOrVerifier);
    else if (!passwordOrVerifier.empty() && passwordOrVerifier.size() <= 4)
        verifier = static_cast<std::uint16_t>(HexToInt(passwordOrVerifier));
    TExcelString name;
    name.Init(std::u16string(userName), 2);
    TBytes data(4 + static_cast<std::size_t>(name.TotalSize()), 0);
    data[0] = readOnlyRecommended ? 1 : 0;
    data[2] = static_cast<std::uint8_t>(verifier);
    data[3] = static_cast<std::uint8_t>(verifier >> 8);
    name.WriteTo(data, 4);
    return std::make_unique<TFileSharingRecord>(FileSharingRecordId, std::move(data));
}

std::u16string TFileSharingRecord::UserName() const {
    std::u16string name;
    if (Data.size() > 4)
        TExcelString::ReadFrom(Data, 4, 2, u"FILESHARING", name);
    return name;
}

TSheetProtectRecord::TSheetProtectRecord() : TFeatHdrRecord(FeatHdrRecordId, TBytes(Size, 0)) {
    Data[19] = 0x44;
    Normalize();
}

TSheetProtectRecord::TSheetProtectRecord(int id, TBytes data) : TFeatHdrRecord(id, TBytes(Size, 0)) {
    Data[19] = 0x44;
    if (data.size() > Data.size())
        Data.resize(data.size());
    std::copy(data.begin(), data.end(), Data.begin());
    Normalize();
}

void TSheetProtectRecord::Normalize() {
    SetUInt16At(0, FeatHdrRecordId);
    Data[11] = 0;
    SetUInt16At(12, 2);
    Data[14] = 1;
    SetUInt32At(15, 0xFFFFFFFFu);
}

void TSheetProtectRecord::SetOption(int bit, bool value) {
    const std::uint16_t flags = UInt16At(19);
    SetUInt16At(19, static_cast<std::uint16_t>(value ? flags | (1u << bit) : flags & ~(1u << bit)));
}

namespace {

constexpr std::size_t FeatRangeCountAt = 19, FeatRangesAt = 27;
constexpr std::uint16_t FeatProtectionKind = 2;

std::u16string PasswordHashText(std::uint32_t hash) {
    if (hash == 0)
        return {};
    char text[16];
    std::snprintf(text, sizeof text, "%04X", hash);
    return std::u16string(text, text + std::strlen(text));
}

// The conversion error for a text that is no hexadecimal number.
std::uint32_t PasswordHashValue(const std::u16string &text) {
    return text.empty() ? 0 : static_cast<std::uint32_t>(HexToInt(text));
}

TxBaseRecord ProtectedRangeFeat(const TProtectedRange &range) {
    TBytes body(FeatRangesAt, 0);
    body[0] = FeatRecordId & 0xFF;
    body[1] = FeatRecordId >> 8;
    body[12] = FeatProtectionKind;
    body[FeatRangeCountAt] = static_cast<std::uint8_t>(range.Ranges.size());
    body[FeatRangeCountAt + 1] = static_cast<std::uint8_t>(range.Ranges.size() >> 8);
    auto put16 = [&body](int value) {
        body.push_back(static_cast<std::uint8_t>(value));
        body.push_back(static_cast<std::uint8_t>(value >> 8));
    };
    auto put32 = [&put16](std::uint32_t value) {
        put16(static_cast<int>(value & 0xFFFF));
        put16(static_cast<int>(value >> 16));
    };
    for (const TXlsCellRange &r : range.Ranges) {
        const int lastRow = !OldLimits() && r.Bottom == MaxRowIndex ? 65535 : r.Bottom;
        const int lastCol = !OldLimits() && r.Right == MaxColIndex ? 255 : r.Right;
        for (int row : {r.Top, lastRow})
            CheckRange0To65535(row);
        for (int col : {r.Left, lastCol})
            CheckRange0To255(col);
        put16(r.Top);
        put16(lastRow);
        put16(r.Left);
        put16(lastCol);
    }
    put32(range.SecurityDescriptor.empty() ? 0 : 1);
    put32(PasswordHashValue(range.PasswordHash));
    TExcelString title;
    title.Init(range.Name, 2);
    const std::size_t at = body.size();
    body.resize(at + static_cast<std::size_t>(title.TotalSize()));
    title.WriteTo(body, at);
    body.insert(body.end(), range.SecurityDescriptor.begin(), range.SecurityDescriptor.end());
    return TxBaseRecord(FeatRecordId, std::move(body));
}

} // namespace

TProtectedRange ProtectedRangeFromFeat(std::span<const std::uint8_t> body) {
    CheckBodyHolds(body, 0, FeatRangesAt, u"FEAT");
    const std::size_t count = ReadUInt16LE(body, FeatRangeCountAt);
    CheckBodyHolds(body, FeatRangesAt, 8 * count + 8, u"FEAT");
    TProtectedRange range;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = FeatRangesAt + 8 * i;
        int lastRow = ReadUInt16LE(body, at + 2), lastCol = ReadUInt16LE(body, at + 6);
        if (lastRow == 65535)
            lastRow = ActiveMaxRowIndex();
        if (lastCol == 255)
            lastCol = ActiveMaxColIndex();
        range.Ranges.push_back(
            TXlsCellRange::Create(ReadUInt16LE(body, at), ReadUInt16LE(body, at + 4), lastRow, lastCol));
    }
    const std::size_t after = FeatRangesAt + 8 * count;
    range.SetPasswordHash(PasswordHashText(ReadUInt32LE(body, after + 4)));
    const std::size_t title = after + 8;
    const std::size_t end = title + TExcelString::ReadFrom(body, title, 2, u"FEAT", range.Name);
    range.SecurityDescriptor.assign(body.begin() + static_cast<std::ptrdiff_t>(end), body.end());
    return range;
}

void WriteProtectedRangeFeat(IDataStream &stream, const TProtectedRange &range) {
    ProtectedRangeFeat(range).WriteBiff(stream, nullptr, 0);
}

std::int64_t ProtectedRangeFeatSize(const TProtectedRange &range) {
    return ProtectedRangeFeat(range).FullSize();
}

std::unique_ptr<TFeatHdrRecord> MakeFeatHdrRecord(int id, TBytes data) {
    if (data.size() > 13 && data[12] == 2)
        return std::make_unique<TSheetProtectRecord>(id, std::move(data));
    return std::make_unique<TFeatHdrRecord>(id, std::move(data));
}

std::unique_ptr<TSheetProtection> TSheetProtection::Duplicate(const TSheetInfo *sheetInfo) const {
    auto copy = std::make_unique<TSheetProtection>();
    copy->Protect = CopyOf(Protect);
    copy->ScenProtect = CopyOf(ScenProtect);
    copy->ObjProtect = CopyOf(ObjProtect);
    copy->Password = CopyOf(Password);
    copy->SheetProtect = CopyOf(SheetProtect);
    for (int i = 0; i < ProtectedRanges.Count(); ++i)
        copy->ProtectedRanges.Add(ProtectedRanges.Item(i));
    copy->KeptFeatures.CopyRecordsFrom(&KeptFeatures, sheetInfo);
    return copy;
}

void TSheetProtection::Place(std::unique_ptr<TBaseRecord> record) {
    if (auto *password = dynamic_cast<TPasswordRecord *>(record.get())) {
        record.release();
        Password.reset(password);
        return;
    }
    const auto *kept = dynamic_cast<const TxBaseRecord *>(record.get());
    if (!kept) {
        KeptFeatures.AddRecord(std::move(record));
        return;
    }
    switch (kept->Id) {
    case ProtectRecordId:
        Protect = std::make_unique<TProtectRecord>(kept->Id, kept->Data);
        return;
    case ScenProtectRecordId:
        ScenProtect = std::make_unique<TScenProtectRecord>(kept->Id, kept->Data);
        return;
    case ObjProtectRecordId:
        ObjProtect = std::make_unique<TObjProtectRecord>(kept->Id, kept->Data);
        return;
    case PasswordRecordId:
        Password = std::make_unique<TPasswordRecord>(kept->Id, kept->Data);
        return;
    case FeatHdrRecordId:
        if (std::unique_ptr<TFeatHdrRecord> header = MakeFeatHdrRecord(kept->Id, kept->Data);
            dynamic_cast<TSheetProtectRecord *>(header.get())) {
            SheetProtect.reset(static_cast<TSheetProtectRecord *>(header.release()));
        } else {
            KeptFeatures.AddRecord(std::move(header));
        }
        return;
    case FeatRecordId:
        if (kept->DataLength() >= 14 && kept->UInt16At(0) == FeatRecordId && kept->UInt16At(12) == 2) {
            ProtectedRanges.Add(ProtectedRangeFromFeat(kept->Data));
            return;
        }
        KeptFeatures.AddRecord(std::move(record));
        return;
    default:
        KeptFeatures.AddRecord(std::move(record));
        return;
    }
}

void TSheetProtection::WriteRecords(IDataStream &stream, TSaveData *saveData) {
    WriteIf(Protect, Protect && Protect->IsSet(), stream, saveData);
    WriteIf(ScenProtect, true, stream, saveData);
    WriteIf(ObjProtect, ObjProtect && ObjProtect->IsSet(), stream, saveData);
    WriteIf(Password, Password && Password->HasVerifier(), stream, saveData);
}

void TSheetProtection::WriteDialogRecords(IDataStream &stream, TSaveData *saveData) {
    WriteIf(Protect, Protect && Protect->IsSet(), stream, saveData);
    WriteIf(Password, Password && Password->HasVerifier(), stream, saveData);
}

void TSheetProtection::WriteFeatureRecords(IDataStream &stream, TSaveData *saveData) {
    WriteIf(SheetProtect, true, stream, saveData);
    for (int i = 0; i < ProtectedRanges.Count(); ++i)
        WriteProtectedRangeFeat(stream, ProtectedRanges.Item(i));
    KeptFeatures.WriteBiff(stream, saveData, 0);
}

std::int64_t TSheetProtection::StoredSize() const {
    return SizeIf(Protect, Protect && Protect->IsSet()) + SizeIf(ScenProtect, true) +
           SizeIf(ObjProtect, ObjProtect && ObjProtect->IsSet()) + SizeIf(Password, Password && Password->HasVerifier());
}

std::int64_t TSheetProtection::DialogStoredSize() const {
    return SizeIf(Protect, Protect && Protect->IsSet()) + SizeIf(Password, Password && Password->HasVerifier());
}

std::int64_t TSheetProtection::FeaturesStoredSize() const {
    std::int64_t size = SizeIf(SheetProtect, true) + KeptFeatures.FullSize();
    for (int i = 0; i < ProtectedRanges.Count(); ++i)
        size += ProtectedRangeFeatSize(ProtectedRanges.Item(i));
    return size;
}

TSheetProtectionOptions TSheetProtection::Options() const {
    TSheetProtectionOptions o;
    o.Contents = Protect && Protect->IsSet();
    o.Objects = !ObjProtect || ObjProtect->IsSet();
    o.Scenarios = !ScenProtect || ScenProtect->IsSet();
    if (SheetProtect) {
        o.Objects = !SheetProtect->GetOption(0);
        o.Scenarios = !SheetProtect->GetOption(1);
        for (int bit = 2; bit <= 14; ++bit)
            *AllowedOption(o, bit) = SheetProtect->GetOption(bit);
    } else {
        o.SelectLockedCells = o.SelectUnlockedCells = true;
    }
    return o;
}

void TSheetProtection::SetOptions(const TSheetProtectionOptions &options) {
    Ensure(Protect, ProtectRecordId).SetFlag(options.Contents);
    Ensure(ObjProtect, ObjProtectRecordId).SetFlag(options.Objects);
    Ensure(ScenProtect, ScenProtectRecordId).SetFlag(options.Scenarios);
    if (!SheetProtect)
        SheetProtect = std::make_unique<TSheetProtectRecord>();
    SheetProtect->SetOption(0, !options.Objects);
    SheetProtect->SetOption(1, !options.Scenarios);
    TSheetProtectionOptions copy = options;
    for (int bit = 2; bit <= 14; ++bit)
        SheetProtect->SetOption(bit, *AllowedOption(copy, bit));
}

void TSheetProtection::SetPassword(std::u16string_view password) {
    Ensure(Password, PasswordRecordId).SetPassword(password);
}

void TWorkbookProtection::Place(std::unique_ptr<TBaseRecord> record) {
    const auto *kept = dynamic_cast<const TxBaseRecord *>(record.get());
    if (!kept)
        return;
    switch (kept->Id) {
    case WindowProtectRecordId:
        WindowProtect = std::make_unique<TWindowProtectRecord>(kept->Id, kept->Data);
        break;
    case ProtectRecordId:
        Protect = std::make_unique<TProtectRecord>(kept->Id, kept->Data);
        break;
    case PasswordRecordId:
        Password = std::make_unique<TPasswordRecord>(kept->Id, kept->Data);
        break;
    case Prot4RevRecordId:
        Prot4Rev = std::make_unique<TProt4RevRecord>(kept->Id, kept->Data);
        break;
    case Prot4RevPassRecordId:
        Prot4RevPass = std::make_unique<TProt4RevPassRecord>(kept->Id, kept->Data);
        break;
    default:
        break;
    }
}

void TWorkbookProtection::WriteRecords(IDataStream &stream, TSaveData *saveData) {
    WriteIf(WindowProtect, true, stream, saveData);
    WriteIf(Protect, true, stream, saveData);
    WriteIf(Password, true, stream, saveData);
    WriteIf(Prot4Rev, true, stream, saveData);
    WriteIf(Prot4RevPass, true, stream, saveData);
}

std::int64_t TWorkbookProtection::StoredSize() const {
    return SizeIf(WindowProtect, true) + SizeIf(Protect, true) + SizeIf(Password, true) + SizeIf(Prot4Rev, true) +
           SizeIf(Prot4RevPass, true);
}

TWorkbookProtectionOptions TWorkbookProtection::Options() const {
    return TWorkbookProtectionOptions::FromNumber((Protect && Protect->IsSet() ? 256 : 0) |
                                                  (WindowProtect && WindowProtect->IsSet() ? 1 : 0));
}

void TWorkbookProtection::SetOptions(const TWorkbookProtectionOptions &options) {
    const int value = options.ToNumber();
    Ensure(Protect, ProtectRecordId).SetUInt16At(0, static_cast<std::uint16_t>(value >> 8));
    Ensure(WindowProtect, WindowProtectRecordId).SetUInt16At(0, static_cast<std::uint16_t>(value & 0xFF));
}

void TWorkbookProtection::SetPassword(std::u16string_view password) {
    Ensure(Password, PasswordRecordId).SetPassword(password);
}

void TWorkbookProtection::SetSharedPassword(std::u16string_view password, bool sharingWithTrackChanges) {
    if (!Prot4RevPass)
        Prot4RevPass = std::make_unique<TProt4RevPassRecord>();
    Prot4RevPass->SetPassword(password);
    SetSharingWithTrackChanges(sharingWithTrackChanges);
}

void TWorkbookProtection::SetSharingWithTrackChanges(bool value) {
    Ensure(Prot4Rev, Prot4RevRecordId).SetFlag(value);
}

bool TWorkbookProtection::SharedProtectedWithPassword() const {
    return Prot4RevPass && Prot4RevPass->Verifier() != 0 && SharingWithTrackChanges();
}

bool TWorkbookProtection::ProtectedWithPassword() const {
    return Password && Password->HasVerifier() &&
           ((Protect && Protect->IsSet()) || (WindowProtect && WindowProtect->IsSet()));
}

void TFileEncryption::Place(std::unique_ptr<TBaseRecord> record) {
    const auto *kept = dynamic_cast<const TxBaseRecord *>(record.get());
    if (!kept)
        return;
    switch (kept->Id) {
    case WriteProtRecordId:
        WriteProt = std::make_unique<TWriteProtRecord>(kept->Id, kept->Data);
        break;
    case FileSharingRecordId:
        FileSharing = std::make_unique<TFileSharingRecord>(kept->Id, kept->Data);
        break;
    case WriteAccessRecordId:
        WriteAccess = std::make_unique<TWriteAccessRecord>(kept->Id, kept->Data);
        break;
    default:
        break;
    }
}

std::u16string TFileEncryption::WriteAccessUser() const {
    const auto *record = dynamic_cast<const TWriteAccessRecord *>(WriteAccess.get());
    return record ? record->UserName() : std::u16string();
}

void TFileEncryption::SetWriteAccessUser(std::u16string_view name) {
    if (auto *record = dynamic_cast<TWriteAccessRecord *>(WriteAccess.get()))
        record->SetUserName(name);
}

void TFileEncryption::EnsureWriteAccess() {
    if (!WriteAccess)
        WriteAccess = std::make_unique<TWriteAccessRecord>();
}

void TFileEncryption::SetWriteReservation(std::u16string_view password, bool readOnlyRecommended,
                                          std::u16string_view userName) {
    if (password.empty()) {
        FileSharing.reset();
        WriteProt.reset();
        return;
    }
    WriteProt = std::make_unique<TWriteProtRecord>();
    FileSharing = TFileSharingRecord::Create(readOnlyRecommended, false, userName, password);
}

void TFileEncryption::SetReadOnlyRecommended(bool value) {
    if (FileSharing)
        FileSharing->SetReadOnlyRecommended(value);
    else
        FileSharing = TFileSharingRecord::Create(value, true, u"", u"");
}

void TFileEncryption::WriteWriteProt(IDataStream &stream, TSaveData *saveData) {
    WriteIf(WriteProt, true, stream, saveData);
}

void TFileEncryption::WriteRecords(IDataStream &stream, TSaveData *saveData) {
    Records.WriteBiff(stream, saveData, 0);
    WriteIf(WriteAccess, true, stream, saveData);
    WriteIf(FileSharing, true, stream, saveData);
}

std::int64_t TFileEncryption::StoredSize() const {
    return SizeIf(WriteProt, true) + Records.FullSize() + SizeIf(WriteAccess, true) + SizeIf(FileSharing, true);
}

} // namespace sheet
