// Protection records, their containers and write reservation.
#include "sheet/xls/records/ProtectRecords.h"

#include "sheet/model/core/StrUtils.h"
#include "sheet/xls/crypto/XlsEncryption.h"
#include "sheet/xls/records/ExcelString.h"
#include "sheet/xls/records/GlobalsRecords.h"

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
    copy->ProtectedRanges.CopyRecordsFrom(&ProtectedRanges, sheetInfo);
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
        ProtectedRanges.AddRecord(std::move(record));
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
            ProtectedRanges.AddRecord(std::move(header));
        }
        return;
    default:
        ProtectedRanges.AddRecord(std::move(record));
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
    ProtectedRanges.WriteBiff(stream, saveData, 0);
}

std::int64_t TSheetProtection::StoredSize() const {
    return SizeIf(Protect, Protect && Protect->IsSet()) + SizeIf(ScenProtect, true) +
           SizeIf(ObjProtect, ObjProtect && ObjProtect->IsSet()) + SizeIf(Password, Password && Password->HasVerifier());
}

std::int64_t TSheetProtection::DialogStoredSize() const {
    return SizeIf(Protect, Protect && Protect->IsSet()) + SizeIf(Password, Password && Password->HasVerifier());
}

std::int64_t TSheetProtection::FeaturesStoredSize() const {
    return SizeIf(SheetProtect, true) + ProtectedRanges.FullSize();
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
