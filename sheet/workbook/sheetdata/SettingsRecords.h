// The small settings records of workbooks and sheets: the future records of calculation and
// compatibility settings (RECALCID, MTRSETTINGS, FORCEFULLCALCULATION, COMPRESSPICTURES, COMPAT12),
// NAMECMT, AUTOFILTER12's custom-view link, WSBOOL, the one-value records the globals write, and
// the records kept as their bytes only.
#pragma once

#include <array>
#include <span>

#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

// A record the model keeps without reading it: its bytes go back to the file as they came.
class TKeptRecord : public TxBaseRecord {
public:
    TKeptRecord(int id, TBytes data, std::u16string className)
        : TxBaseRecord(id, std::move(data)), FClassName(std::move(className)) {}
    TKeptRecord(int id, TBytes data, std::unique_ptr<TContinueRecord> &continueRecord, std::u16string className)
        : TxBaseRecord(id, std::move(data), continueRecord), FClassName(std::move(className)) {}
    std::u16string ClassName() const override { return FClassName; }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TKeptRecord>(*this); }

private:
    std::u16string FClassName;
};

// The class a kept record id belongs to ("TPivotCacheRecord" for 0x00CD ...), empty for other ids.
std::u16string_view KeptRecordClassName(int id);
// A kept record of that class taking the continue chain; null for an id that is no kept record.
std::unique_ptr<TKeptRecord> CreateKeptRecord(int id, TBytes data, std::unique_ptr<TContinueRecord> &continueRecord);
// A pivot or query-table record id that can continue a query-table definition.
bool IsQueryTableRecordId(int id);

// Future records: the 12-byte header (type, 16-bit flags, 8 reserved bytes) and a body.
class TFutureSettingRecord : public TxBaseRecord {
public:
    using TxBaseRecord::TxBaseRecord;
    static constexpr std::size_t HeaderSize = 12;

protected:
    // A default body: the header with the type, then size - 12 zero bytes.
    static TBytes DefaultBody(int type, std::size_t size);
};

class TRecalcIdRecord : public TxBaseRecord {
public:
    static constexpr int Id = 0x01C1;
    using TxBaseRecord::TxBaseRecord;
    static std::unique_ptr<TRecalcIdRecord> CreateForBuild(std::uint32_t build);
    std::u16string ClassName() const override { return u"TRecalcIdRecord"; }
    // Grows a shorter body to 8 bytes with the type first.
    void SetBuild(std::uint32_t build);

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TRecalcIdRecord>(*this); }
};

// The build of a record of at least 8 bytes, else 0 (also for none).
std::uint32_t ReadRecalcBuild(const TRecalcIdRecord *record);
// Settings 2..8; core error 0 for any other.
std::uint32_t RecalcBuildForFormat(int recalcVersion);
void WriteRecalcIdRecord(IDataStream &stream, std::uint32_t build);
// Setting 0 writes none, 1 the record read (if any) unchanged, others a fresh record.
void WriteRecalcId(IDataStream &stream, int recalcVersion, TRecalcIdRecord *recordRead);
std::int64_t RecalcIdSize(int recalcVersion, const TRecalcIdRecord *recordRead);
// The calcId of a package by the same rule; 0 means none is written.
std::uint32_t XlsxCalcId(int recalcVersion, const TRecalcIdRecord *recordRead);

class TMTRSettingsRecord : public TFutureSettingRecord {
public:
    static constexpr int Id = 0x089A;
    // A record from a file; a thread count of 0 reads as 1.
    TMTRSettingsRecord(int id, TBytes data);
    static std::unique_ptr<TMTRSettingsRecord> CreateDefault();
    std::u16string ClassName() const override { return u"TMTRSettingsRecord"; }
    // 0 single-threaded, -1 automatic, else the count.
    int ThreadCount() const;
    // Counts above 1024 are 1024.
    void SetThreadCount(int count);

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override {
        return std::make_unique<TMTRSettingsRecord>(*this);
    }
};

// A future record whose setting is the 32-bit flag word after the header.
class TFlagWordRecord : public TFutureSettingRecord {
public:
    using TFutureSettingRecord::TFutureSettingRecord;
    bool FlagIsOne() const { return UInt32At(HeaderSize) == 1; }
    void SetFlag(bool on) { SetUInt32At(HeaderSize, on ? 1 : 0); }

protected:
    static TBytes DefaultFlagBody(int type) { return DefaultBody(type, 16); }
};

class TForceFullCalculationRecord : public TFlagWordRecord {
public:
    static constexpr int Id = 0x08A3;
    using TFlagWordRecord::TFlagWordRecord;
    static std::unique_ptr<TForceFullCalculationRecord> CreateDefault() {
        return std::make_unique<TForceFullCalculationRecord>(Id, DefaultFlagBody(Id));
    }
    std::u16string ClassName() const override { return u"TForceFullCalculationRecord"; }
    bool ForceFull() const { return FlagIsOne(); }
    void SetForceFull(bool on) { SetFlag(on); }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override {
        return std::make_unique<TForceFullCalculationRecord>(*this);
    }
};

class TCompressPicturesRecord : public TFlagWordRecord {
public:
    static constexpr int Id = 0x089B;
    using TFlagWordRecord::TFlagWordRecord;
    static std::unique_ptr<TCompressPicturesRecord> CreateDefault() {
        return std::make_unique<TCompressPicturesRecord>(Id, DefaultFlagBody(Id));
    }
    std::u16string ClassName() const override { return u"TCompressPicturesRecord"; }
    bool AutoCompress() const { return FlagIsOne(); }
    void SetAutoCompress(bool on) { SetFlag(on); }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override {
        return std::make_unique<TCompressPicturesRecord>(*this);
    }
};

// Its flag word is 1 when the compatibility check is off.
class TCompat12Record : public TFlagWordRecord {
public:
    static constexpr int Id = 0x088C;
    using TFlagWordRecord::TFlagWordRecord;
    static std::unique_ptr<TCompat12Record> CreateDefault() {
        return std::make_unique<TCompat12Record>(Id, DefaultFlagBody(Id));
    }
    std::u16string ClassName() const override { return u"TCompat12Record"; }
    bool CheckCompatibility() const { return UInt32At(HeaderSize) == 0; }
    void SetCheckCompatibility(bool on) { SetFlag(!on); }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TCompat12Record>(*this); }
};

// The workbook's calculation and compatibility settings: each record exists only while its
// setting differs from the default.
class TCalcSettingRecords {
public:
    // -1 (automatic) without a record; a negative count removes it.
    int ThreadCount() const { return MTRSettings ? MTRSettings->ThreadCount() : -1; }
    void SetThreadCount(int count);
    bool ForceFullCalculation() const { return ForceFull && ForceFull->ForceFull(); }
    void SetForceFullCalculation(bool on);
    bool AutoCompressPictures() const { return CompressPictures && CompressPictures->AutoCompress(); }
    void SetAutoCompressPictures(bool on);
    bool CheckCompatibility() const { return !Compat12 || Compat12->CheckCompatibility(); }
    void SetCheckCompatibility(bool on);

    std::unique_ptr<TMTRSettingsRecord> MTRSettings;
    std::unique_ptr<TForceFullCalculationRecord> ForceFull;
    std::unique_ptr<TCompressPicturesRecord> CompressPictures;
    std::unique_ptr<TCompat12Record> Compat12;
};

// NAMECMT: a defined name and its comment. The names write it themselves; it writes nothing.
class TNameCmtRecord : public TBaseRecord {
public:
    static constexpr int Id = 0x0894;
    // Adapter error 4 naming the record when the counts or the texts do not fit the body.
    static std::unique_ptr<TNameCmtRecord> CreateFromBiff(std::span<const std::uint8_t> body);
    TNameCmtRecord(std::u16string name, std::u16string comment)
        : Name(std::move(name)), Comment(std::move(comment)) {}
    std::u16string ClassName() const override { return u"TNameCmtRecord"; }
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *) const override { return nullptr; }
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return nullptr; }
    int RecordId() const override { return Id; }
    void WriteBiff(IDataStream &, TSaveData *, int) override {}
    std::int64_t FullSize() const override { return 0; }
    std::int64_t BodySize() const override { return 0; }

    std::u16string Name, Comment;
};

class TAutoFilter12Record : public TxBaseRecord {
public:
    static constexpr int Id = 0x087E;
    using TxBaseRecord::TxBaseRecord;
    std::u16string ClassName() const override { return u"TAutoFilter12Record"; }
    // Its list id is 0xFFFFFFFF: it belongs to the custom view of CustomViewGuid.
    bool BelongsToCustomView() const { return DataLength() >= 44 && UInt32At(40) == 0xFFFFFFFFu; }
    // Range error when the body is too short for it.
    std::array<std::uint8_t, 16> CustomViewGuid() const;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override {
        return std::make_unique<TAutoFilter12Record>(*this);
    }
};

// The sheet options of WSBOOL.
struct TWsBoolFlags {
    bool ShowAutoBreaks = true;
    bool DialogSheet = false;
    bool ApplyStyles = false;
    bool RowSumsBelow = true;
    bool ColSumsRight = true;
    bool FitToPage = false;
    bool ShowOutlineSymbols = true;
    bool SyncHorizontal = false;
    bool SyncVertical = false;
    bool AltExpressionEval = false;
    bool AltFormulaEntry = false;
    bool operator==(const TWsBoolFlags &) const = default;
};

constexpr int WsBoolRecordId = 0x0081;
// Range error for a body shorter than 2 bytes.
TWsBoolFlags ReadWsBool(std::span<const std::uint8_t> body);
std::uint16_t WsBoolValue(const TWsBoolFlags &flags);
void WriteWsBoolRecord(IDataStream &stream, const TWsBoolFlags &flags);

// Records of one 16-bit value; each takes BoolRecordSize bytes.
constexpr int BoolRecordSize = 6;
void WritePrintHeadersRecord(IDataStream &stream, bool on);
void WritePrintGridlinesRecord(IDataStream &stream, bool on);
void WriteGridSetRecord(IDataStream &stream, bool on);
void WriteDateModeRecord(IDataStream &stream, bool dates1904);
void WriteBackupRecord(IDataStream &stream, bool on);
void WriteHideObjRecord(IDataStream &stream, int value);
void WriteUsesElfsRecord(IDataStream &stream, bool on);
void WriteRefreshAllRecord(IDataStream &stream, bool on);
// PRECISION stores full precision: the inverse of precision as displayed.
void WritePrecisionRecord(IDataStream &stream, bool precisionAsDisplayed);
void WriteUnitsRecord(IDataStream &stream, int value);

} // namespace sheet
