// Document protection of the binary format: the flag records of sheet and workbook protection,
// the 16-bit password verifiers, write reservation (WRITEPROT, FILESHARING), the enhanced sheet
// protection options of the SHEETPROTECTION feature header, and the containers that keep and
// write them per sheet and per workbook. Passwords themselves are never kept: only verifiers,
// and the hashes that package files carry.
#pragma once

#include <memory>
#include <span>

#include "sheet/model/formats/records/Protection.h"
#include "sheet/workbook/records/BaseRecordList.h"

namespace sheet {

constexpr int ProtectRecordId = 0x0012;
constexpr int PasswordRecordId = 0x0013;
constexpr int WindowProtectRecordId = 0x0019;
constexpr int ObjProtectRecordId = 0x0063;
constexpr int ScenProtectRecordId = 0x00DD;
constexpr int Prot4RevRecordId = 0x01AF;
constexpr int Prot4RevPassRecordId = 0x01BC;
constexpr int WriteProtRecordId = 0x0086;
constexpr int FileSharingRecordId = 0x005B;
constexpr int FeatHdrRecordId = 0x0867;
constexpr int FeatRecordId = 0x0868;

class TBaseProtectRecord : public TxBaseRecord {
public:
    // A new record: the flag clear.
    explicit TBaseProtectRecord(int id) : TxBaseRecord(id, TBytes(2, 0)) {}
    // Adapter error 4 naming the record for a body shorter than 2 bytes.
    TBaseProtectRecord(int id, TBytes data);
    std::u16string ClassName() const override { return u"TBaseProtectRecord"; }
    // Set only for a value of exactly 1.
    bool IsSet() const { return UInt16At(0) == 1; }
    void SetFlag(bool value) { SetUInt16At(0, value ? 1 : 0); }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TBaseProtectRecord>(*this); }
};

// PROTECT, WINDOWPROTECT, OBJPROTECT, SCENPROTECT and PROT4REV share the flag record.
using TProtectRecord = TBaseProtectRecord;
using TWindowProtectRecord = TBaseProtectRecord;
using TObjProtectRecord = TBaseProtectRecord;
using TScenProtectRecord = TBaseProtectRecord;
using TProt4RevRecord = TBaseProtectRecord;

class TPasswordRecord : public TxBaseRecord {
public:
    explicit TPasswordRecord(int id = PasswordRecordId) : TxBaseRecord(id, TBytes(2, 0)) {}
    // Adapter error 4 naming the record for a body shorter than 2 bytes.
    TPasswordRecord(int id, TBytes data);
    std::u16string ClassName() const override { return u"TPasswordRecord"; }
    // The verifier of the password (0 for none); the package hash goes. Adapter error 53 past 15
    // characters.
    void SetPassword(std::u16string_view password);
    std::uint16_t Verifier() const { return UInt16At(0); }
    bool HasVerifier() const { return Verifier() != 0; }
    bool HasPassword() const { return HasVerifier() || !HashValue.empty(); }

    // The hashed form of package files.
    std::u16string AlgorithmName, HashValue, SaltValue;
    std::int32_t SpinCount = 0;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TPasswordRecord>(*this); }
};

class TProt4RevPassRecord : public TxBaseRecord {
public:
    TProt4RevPassRecord() : TxBaseRecord(Prot4RevPassRecordId, TBytes(2, 0)) {}
    TProt4RevPassRecord(int id, TBytes data);
    std::u16string ClassName() const override { return u"TProt4RevPassRecord"; }
    void SetPassword(std::u16string_view password);
    std::uint16_t Verifier() const { return UInt16At(0); }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TProt4RevPassRecord>(*this); }
};

class TWriteProtRecord : public TxBaseRecord {
public:
    TWriteProtRecord() : TxBaseRecord(WriteProtRecordId, {}) {}
    using TxBaseRecord::TxBaseRecord;
    std::u16string ClassName() const override { return u"TWriteProtRecord"; }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TWriteProtRecord>(*this); }
};

class TFileSharingRecord : public TxBaseRecord {
public:
    // Adapter error 4 naming the record when the body is too short for its user name.
    TFileSharingRecord(int id, TBytes data);
    // With verifierGiven the text is the verifier in hexadecimal (up to 4 digits; longer texts give
    // 0, other characters the conversion error), otherwise the password whose verifier is stored.
    static std::unique_ptr<TFileSharingRecord> Create(bool readOnlyRecommended, bool verifierGiven,
                                                      std::u16string_view userName, std::u16string_view passwordOrVerifier);
    std::u16string ClassName() const override { return u"TFileSharingRecord"; }
    bool ReadOnlyRecommended() const { return UInt16At(0) == 1; }
    void SetReadOnlyRecommended(bool value) { SetUInt16At(0, value ? 1 : 0); }
    std::uint16_t Verifier() const { return UInt16At(2); }
    std::u16string UserName() const;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TFileSharingRecord>(*this); }
};

class TFeatHdrRecord : public TxBaseRecord {
public:
    using TxBaseRecord::TxBaseRecord;
    std::u16string ClassName() const override { return u"TFeatHdrRecord"; }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TFeatHdrRecord>(*this); }
};

// FEATHDR of the enhanced sheet protection: 23 bytes, the option flags at offset 19.
class TSheetProtectRecord : public TFeatHdrRecord {
public:
    static constexpr int Size = 23;
    TSheetProtectRecord();
    // Shorter bodies are completed; the header fields are written as the format has them.
    TSheetProtectRecord(int id, TBytes data);
    std::u16string ClassName() const override { return u"TSheetProtectRecord"; }
    bool GetOption(int bit) const { return (UInt16At(19) >> bit) & 1; }
    void SetOption(int bit, bool value);

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TSheetProtectRecord>(*this); }

private:
    void Normalize();
};

// The loader's choice: bodies of more than 13 bytes with isf 2 are sheet protection.
std::unique_ptr<TFeatHdrRecord> MakeFeatHdrRecord(int id, TBytes data);

// A protected range as its FEAT record holds it, 0-based: a last row of 65535 and a last column of
// 255 stand for the last ones of the sheet. Adapter error 4 naming the record when a field runs
// past the body.
TProtectedRange ProtectedRangeFromFeat(std::span<const std::uint8_t> body);
// Adapter errors 49 and 50 for ranges the format cannot hold.
void WriteProtectedRangeFeat(IDataStream &stream, const TProtectedRange &range);
std::int64_t ProtectedRangeFeatSize(const TProtectedRange &range);

class TSheetProtection : public TZoduVerObject {
public:
    static constexpr int DialogSheetKind = 2;
    std::u16string ClassName() const override { return u"TSheetProtection"; }
    std::unique_ptr<TSheetProtection> Duplicate(const TSheetInfo *sheetInfo) const;
    // A record the loader read takes its place by id: the flag records, PASSWORD, the
    // sheet-protection FEATHDR, the FEAT of a protected range; any other protection feature record
    // is kept as read. Adapter error 4 naming the record for a body too short for its fields, core
    // errors 172 and 173 for a range name the list cannot take.
    void Place(std::unique_ptr<TBaseRecord> record);
    // PROTECT if set, SCENPROTECT if present, OBJPROTECT if set, PASSWORD with a verifier.
    void WriteRecords(IDataStream &stream, TSaveData *saveData);
    void WriteDialogRecords(IDataStream &stream, TSaveData *saveData);
    void WriteFeatureRecords(IDataStream &stream, TSaveData *saveData);
    std::int64_t StoredSize() const;
    std::int64_t DialogStoredSize() const;
    std::int64_t FeaturesStoredSize() const;

    TSheetProtectionOptions Options() const;
    void SetOptions(const TSheetProtectionOptions &options);
    // The password's verifier (none for an empty one); a password held only as a package hash
    // writes no PASSWORD record.
    void SetPassword(std::u16string_view password);

    std::unique_ptr<TProtectRecord> Protect;
    std::unique_ptr<TScenProtectRecord> ScenProtect;
    std::unique_ptr<TObjProtectRecord> ObjProtect;
    std::unique_ptr<TPasswordRecord> Password;
    std::unique_ptr<TSheetProtectRecord> SheetProtect;
    // The ranges users may still edit, 0-based.
    TProtectedRangeList ProtectedRanges;
    // Protection feature records of no known form, written back after the ranges.
    TMiscRecordList KeptFeatures;
};

class TWorkbookProtection : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TWorkbookProtection"; }
    // A record the loader read takes its place by id (WINDOWPROTECT, PROTECT, PASSWORD, PROT4REV,
    // PROT4REVPASS). Adapter error 4 naming the record for a body shorter than 2 bytes.
    void Place(std::unique_ptr<TBaseRecord> record);
    // Every present record: WINDOWPROTECT, PROTECT, PASSWORD, PROT4REV, PROT4REVPASS.
    void WriteRecords(IDataStream &stream, TSaveData *saveData);
    std::int64_t StoredSize() const;

    TWorkbookProtectionOptions Options() const;
    void SetOptions(const TWorkbookProtectionOptions &options);
    void SetPassword(std::u16string_view password);
    void SetSharedPassword(std::u16string_view password, bool sharingWithTrackChanges);
    // A verifier that is not 0 with PROTECT or WINDOWPROTECT set.
    bool ProtectedWithPassword() const;
    // PROT4REV set.
    bool SharingWithTrackChanges() const { return Prot4Rev && Prot4Rev->IsSet(); }
    void SetSharingWithTrackChanges(bool value);
    // A PROT4REVPASS verifier that is not 0 with PROT4REV set.
    bool SharedProtectedWithPassword() const;

    std::unique_ptr<TWindowProtectRecord> WindowProtect;
    std::unique_ptr<TProtectRecord> Protect;
    std::unique_ptr<TPasswordRecord> Password;
    std::unique_ptr<TProt4RevRecord> Prot4Rev;
    std::unique_ptr<TProt4RevPassRecord> Prot4RevPass;
};

// Write reservation and what the loader keeps of the opening part of the globals.
class TFileEncryption : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TFileEncryption"; }
    // WRITEPROT, FILESHARING or WRITEACCESS as the loader read it; adapter error 4 naming the
    // record for a FILESHARING too short for its user name.
    void Place(std::unique_ptr<TBaseRecord> record);
    // Both WRITEPROT and FILESHARING.
    bool HasWriteReservation() const { return WriteProt && FileSharing; }
    // The WRITEACCESS user name, empty without the record; setting without one does nothing, and
    // keeps the first 31 characters.
    std::u16string WriteAccessUser() const;
    void SetWriteAccessUser(std::u16string_view name);
    // A WRITEACCESS record without a name when there is none.
    void EnsureWriteAccess();
    void SetFileSharing(std::unique_ptr<TFileSharingRecord> record) { FileSharing = std::move(record); }
    void SetWriteProt(std::unique_ptr<TWriteProtRecord> record) { WriteProt = std::move(record); }
    // With a password: new WRITEPROT and FILESHARING records; without: both go.
    void SetWriteReservation(std::u16string_view password, bool readOnlyRecommended, std::u16string_view userName);
    void SetReadOnlyRecommended(bool value);
    void WriteWriteProt(IDataStream &stream, TSaveData *saveData);
    // The kept records, WRITEACCESS, then FILESHARING.
    void WriteRecords(IDataStream &stream, TSaveData *saveData);
    std::int64_t StoredSize() const;

    std::unique_ptr<TFileSharingRecord> FileSharing;
    std::unique_ptr<TWriteProtRecord> WriteProt;
    std::unique_ptr<TxBaseRecord> WriteAccess;
    TMiscRecordList Records;
};

} // namespace sheet
