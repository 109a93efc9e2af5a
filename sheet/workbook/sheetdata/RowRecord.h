// The ROW record of one sheet row: height, row format, outline and visibility options, the thick
// border and phonetic flags, the report engine's autofit settings, the keep-together level, and the
// package elements of a row that the model does not read.
#pragma once

#include <span>

#include "sheet/workbook/records/BaseRecord.h"
#include "sheet/storage/package/FutureStorage.h"

namespace sheet {

struct TCellSaveState;

class TBiff8XFMap;

class TRowRecord : public TBaseRecord {
public:
    static constexpr int Id = 0x0208;
    static constexpr int BodyBytes = 16;
    // Options byte.
    static constexpr std::uint8_t LevelMask = 0x07, Collapsed = 0x10, Hidden = 0x20, CustomHeight = 0x40,
                                  CustomFormat = 0x80;
    // Further flags.
    static constexpr std::uint32_t ThickTop = 0x02, ThickBottom = 0x04, Phonetic = 0x10, FirstAutofitMark = 0x100,
                                   SecondAutofitMark = 0x10000;

    // Options 0 when autoHeight, else the custom-height bit.
    TRowRecord(int height, bool autoHeight);
    // Adapter error 4 naming the record when the body holds fewer than 16 bytes. With an XF map the
    // row's XF is translated while it has a format of its own (else 0); without one it is kept as read.
    static std::unique_ptr<TRowRecord> CreateFromBiff(std::span<const std::uint8_t> body,
                                                      const TBiff8XFMap *xfMap = nullptr);
    // A row of a package sheet; an XF outside the grid's XF range is dropped.
    static std::unique_ptr<TRowRecord> CreateFromXlsx(int xf, bool thickBottom, bool thickTop, bool phonetic,
                                                      int outlineLevel, bool hidden, bool collapsed,
                                                      bool customHeight, int heightTwips, bool customFormat);
    TRowRecord(const TRowRecord &other);
    TRowRecord &operator=(const TRowRecord &) = delete;
    std::u16string ClassName() const override { return u"TRowRecord"; }

    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *) const override { return ShallowCopy(); }
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return std::make_unique<TRowRecord>(*this); }
    std::unique_ptr<TRowRecord> Clone() const { return std::make_unique<TRowRecord>(*this); }
    int RecordId() const override { return Id; }
    // Columns 0..0 and the row format written as it is stored; the row lists write with WriteRow.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    std::int64_t FullSize() const override { return BodyBytes + 4; }
    std::int64_t BodySize() const override { return BodyBytes; }
    void WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) override {
        WritePocketRow(stream, row, saveData);
    }
    // Nothing for rows beyond the Pocket Excel grid; heights above 8190 twips are cut to it.
    void WritePocketRow(TPxlStream &stream, int row, const TPxlSaveData *saveData) const;
    // firstCol and lastCol (exclusive) as the row's block spans them. Adapter error 49 for a row past
    // 65535, 74 for a row format past XF 4000.
    void WriteRow(IDataStream &stream, const TCellSaveState &state, int row, int firstCol, int lastCol) const;

    int Height() const { return FHeight; }
    void SetHeight(int twips); // capped at 8190
    // 0 unless the custom-format bit is set.
    int XF() const { return (FOptions & CustomFormat) ? FXF : 0; }
    int StoredXF() const { return FXF; }
    void SetXF(int xf) { FXF = xf; }
    std::uint8_t Options() const { return FOptions; }
    void SetOptions(std::uint8_t options) { FOptions = options; }
    int OutlineLevel() const { return FOptions & LevelMask; }
    bool IsHidden() const { return FOptions & Hidden; }
    bool HasCustomHeight() const { return FOptions & CustomHeight; }
    bool HasCustomFormat() const { return FOptions & CustomFormat; }
    std::uint32_t Flags() const { return FFlags; }
    void SetFlags(std::uint32_t flags) { FFlags = flags; }
    bool HasFlag(std::uint32_t flag) const { return FFlags & flag; }
    void SetFlag(std::uint32_t flag, bool on) { FFlags = on ? (FFlags | flag) : (FFlags & ~flag); }

    // Whether the record holds only what TRowRecord(Height(), !HasCustomHeight()) makes.
    bool IsPlain() const;
    // Whether the row says more than a row of that height and hidden state without a record.
    bool DiffersFromDefault(int height, bool hidden) const;
    // Mode 1 marks the rows of the collapsed level, mode 2 clears that mark.
    void ApplyOutlineCollapse(int level, int mode, bool collapsing);

    double AutofitAdjustment = 0;
    int AutofitAddedHeight = 0, AutofitMinimum = 0, AutofitMaximum = 0;
    int KeepTogetherLevel = 0;
    std::unique_ptr<TFutureStorage> UnknownXml;
    // Bytes 10 and 11 of the body, kept as read.
    std::uint16_t Reserved = 0;

private:
    // Beside Reserved, so that a sheet's many rows carry no padding.
    std::uint8_t FOptions = 0;
    int FHeight = 0;
    int FXF = 0;
    std::uint32_t FFlags = 0;
};

static_assert(sizeof(TRowRecord) <= 56);

} // namespace sheet
