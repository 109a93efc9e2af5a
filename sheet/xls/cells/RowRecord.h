// The ROW record: height, outline level, hidden and collapsed flags and the row's own format.
#pragma once

#include <array>
#include <memory>

#include "sheet/xls/records/RowColRecord.h"
#include "sheet/xlsx/package/FutureStorage.h"

namespace sheet {

class TBiff8XFMap;

constexpr int RowRecordId = 0x0208;

class TRowRecord : public TBaseRowColRecord {
public:
    static constexpr std::uint8_t OutlineMask = 0x07, CollapsedFlag = 0x10, HiddenFlag = 0x20,
                                  CustomHeightFlag = 0x40, HasFormatFlag = 0x80;
    // Members of Options.
    static constexpr int ThickTopOption = 1, ThickBottomOption = 2, PhoneticOption = 4, CellListOptionA = 8,
                         CellListOptionB = 16;
    static constexpr int MaxHeight = 8190;
    static constexpr int DefaultRowXF = 15;

    TRowRecord() = default;
    TRowRecord(const TRowRecord &other);
    // A BIFF3-8 ROW body; adapter error 4 naming the record when it is shorter than 16 bytes. With
    // an XF map the row's XF is translated while it has a format of its own (else 0); without one
    // it is kept as read.
    static std::unique_ptr<TRowRecord> FromData(std::span<const std::uint8_t> data, const TBiff8XFMap *xfMap);
    // A row of a package sheet; an XF outside the grid's XF range is dropped.
    static std::unique_ptr<TRowRecord> FromXlsx(int xf, bool thickBottom, bool thickTop, bool phonetic,
                                                int outlineLevel, bool hidden, bool collapsed, bool customHeight,
                                                int heightTwips, bool customFormat);
    // The row that the cell list makes when it needs one the file did not have.
    static std::unique_ptr<TRowRecord> WithHeight(int heightTwips, bool automatic);

    std::u16string ClassName() const override { return u"TRowRecord"; }
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return std::make_unique<TRowRecord>(*this); }
    int RecordId() const override { return RowRecordId; }
    // Rows are written by WriteRow only: core error 0.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    void WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) override;
    std::int64_t BodySize() const override { return 16; }
    int PocketId() const override { return 8; }

    int Height() const { return FHeight; }
    void SetHeight(int twips);
    bool CustomHeight() const { return Flags & CustomHeightFlag; }
    void SetCustomHeight(bool value) { SetFlag(CustomHeightFlag, value); }
    bool Hidden() const { return Flags & HiddenFlag; }
    void SetHidden(bool value) { SetFlag(HiddenFlag, value); }
    bool Collapsed() const { return Flags & CollapsedFlag; }
    void SetCollapsed(bool value) { SetFlag(CollapsedFlag, value); }
    int OutlineLevel() const { return Flags & OutlineMask; }
    void SetOutlineLevel(int level) {
        Flags = static_cast<std::uint8_t>((Flags & ~OutlineMask) | (level & OutlineMask));
    }
    bool HasFormat() const { return Flags & HasFormatFlag; }
    int FormatXF() const { return HasFormat() ? XF : 0; }
    void SetFormat(int xf) {
        Flags |= HasFormatFlag;
        XF = xf;
    }
    bool ThickTop() const { return Options & ThickTopOption; }
    void SetThickTop(bool value) { SetOption(ThickTopOption, value); }
    bool ThickBottom() const { return Options & ThickBottomOption; }
    void SetThickBottom(bool value) { SetOption(ThickBottomOption, value); }
    bool Phonetic() const { return Options & PhoneticOption; }
    void SetPhonetic(bool value) { SetOption(PhoneticOption, value); }
    std::uint8_t FlagsByte() const { return Flags; }
    void SetFlagsByte(std::uint8_t value) { Flags = value; }

    // Whether the row says more than a row of that height and hidden state without a record.
    bool DiffersFromDefault(int height, bool hidden) const;
    // Mode 1 marks the rows of the collapsed level, mode 2 clears that mark.
    void ApplyOutlineCollapse(int level, int mode, bool collapsing);
    // Adapter error 49 for a row past 65535, 74 for a row XF past 4000.
    void WriteRow(IDataStream &stream, TSaveData *saveData, int columnBound, int firstCol, int row, int rangeLastCol,
                  int rangeFirstCol) const;

    std::uint8_t Flags = 0;
    int XF = 0;
    int Options = 0; // set of ThickTopOption, ThickBottomOption, PhoneticOption and the cell list's two
    std::uint16_t Unused1 = 0;
    std::unique_ptr<TFutureStorage> FutureRecords;
    // What the cell list keeps with its two options; never written to a file.
    std::array<int, 5> CellListValues{};

private:
    void SetFlag(std::uint8_t flag, bool value) { Flags = value ? Flags | flag : Flags & ~flag; }
    void SetOption(int option, bool value) { Options = value ? Options | option : Options & ~option; }
    std::uint16_t FHeight = 0;
};

} // namespace sheet
