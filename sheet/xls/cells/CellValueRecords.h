// The plain cell records: blank, RK number, label and rich label, and the RK encoding of numbers
// that every number cell uses when its value fits. Row, column and XF are the cell list's; the
// records write their body from offset 6 on.
#pragma once

#include <memory>

#include "sheet/model/core/Streams.h"
#include "sheet/xls/cells/CellRecords.h"

namespace sheet {

class IWorkbookFonts;
struct TRichString;

constexpr int BlankRecordId = 0x0201;
constexpr int RKRecordId = 0x027E;
constexpr int LabelRecordId = 0x0204;
constexpr int RStringRecordId = 0x00D6;
constexpr int MulBlankRecordId = 0x00BE;
constexpr int MulRKRecordId = 0x00BD;

enum TCellKind : int { ckOther = 0, ckRK = 1, ckBlank = 2 };

// A cell that carries only its XF. One instance serves every blank cell of the program.
class TBlankRecord : public TCellRecord {
public:
    static TBlankRecord &Shared();
    std::u16string ClassName() const override { return u"TBlankRecord"; }
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *) const override { return ShallowCopy(); }
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return std::make_unique<TBlankRecord>(); }
    int RecordId() const override { return BlankRecordId; }
    // The shared instance is never freed.
    void Release() override;
    void WriteBiff(IDataStream &, TSaveData *, int) override {}
    std::int64_t BodySize() const override { return 6; }
    int PocketId() const override { return 1; }
    int CellKind() const override { return ckBlank; }
    TNumericCellValue NumericValue() const override { return {0, fvEmpty, 255}; }

    std::int64_t RunFirstSize() const override { return 10; }
    std::int64_t RunMiddleSize() const override { return 2; }
    std::int64_t RunLastSize() const override { return 4; }
    void WriteRunFirst(IDataStream &stream, TSaveData *saveData, int totalSize, int xf, int row,
                       int firstCol) override;
    void WriteRunMiddle(IDataStream &stream, int xf, TSaveData *saveData) override;
    // Adapter error 50 for a last column past 255.
    void WriteRunLast(IDataStream &stream, int lastCol, TSaveData *saveData, int xf) override;
};

class TRKRecord : public TCellRecord {
public:
    explicit TRKRecord(std::int32_t rk) : RK(rk) {}
    // The RK value at offset 6; adapter error 4 naming the record when the body is short.
    static std::unique_ptr<TRKRecord> FromData(std::span<const std::uint8_t> body);
    // Core error 1 with the value when it has no RK form.
    static std::unique_ptr<TRKRecord> FromDouble(double value);
    // x as a truncated double, x as a 30-bit integer, 100x as a truncated double, 100x as a 30-bit
    // integer: the first form that holds x exactly.
    static bool Encode(double value, std::int32_t &rk);
    static bool CanEncode(double value) {
        std::int32_t rk;
        return Encode(value, rk);
    }
    static double Decode(std::int32_t rk);

    // The parts of a MULRK record for cells that the cell list keeps as bare RK values.
    static constexpr int RunFirstBytes = 14, RunMiddleBytes = 6, RunLastBytes = 8;
    static void WriteRunFirstOf(IDataStream &stream, TSaveData *saveData, int totalSize, int xf, int row,
                                int firstCol, std::int32_t rk);
    static void WriteRunMiddleOf(IDataStream &stream, int xf, TSaveData *saveData, std::int32_t rk);
    // Adapter error 50 for a last column past 255.
    static void WriteRunLastOf(IDataStream &stream, int lastCol, TSaveData *saveData, int xf, std::int32_t rk);
    static void WriteXlsxOf(TOpenXmlWriter &writer, std::int32_t rk, bool dates1904, bool isDateFormat);

    std::u16string ClassName() const override { return u"TRKRecord"; }
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *) const override { return ShallowCopy(); }
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return std::make_unique<TRKRecord>(RK); }
    int RecordId() const override { return RKRecordId; }
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    // The value as an 8-byte double.
    void WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) override;
    std::int64_t BodySize() const override { return 10; }
    int PocketId() const override { return 3; }
    int CellKind() const override { return ckRK; }
    TCellValue CellValue() const override { return TCellValue::FromNumber(Decode(RK)); }
    TNumericCellValue NumericValue() const override { return {Decode(RK), fvNumber, 255}; }
    void WriteXlsx(TOpenXmlWriter &writer, bool dates1904, bool isDateFormat) const override {
        WriteXlsxOf(writer, RK, dates1904, isDateFormat);
    }
    std::int64_t RunFirstSize() const override { return RunFirstBytes; }
    std::int64_t RunMiddleSize() const override { return RunMiddleBytes; }
    std::int64_t RunLastSize() const override { return RunLastBytes; }

    std::int32_t RK;
};

// A label's whole body (row, column and XF in the first 6 bytes, not used), shared by copies: a
// BIFF8 string with a 16-bit count from offset 6.
class TLabelRecord : public TCellRecord {
public:
    // Adapter error 4 naming the record when the string does not fit the body.
    explicit TLabelRecord(TBytes data);
    std::u16string ClassName() const override { return u"TLabelRecord"; }
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *) const override { return ShallowCopy(); }
    std::unique_ptr<TBaseRecord> ShallowCopy() const override;
    int RecordId() const override { return LabelRecordId; }
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    std::int64_t BodySize() const override { return static_cast<std::int64_t>(FData->size()); }
    int PocketId() const override { return 4; }
    TCellValue CellValue() const override { return TCellValue::FromText(FText); }
    TNumericCellValue NumericValue() const override { return {FText.empty() ? 0.0 : 1.0, fvStringValue, 255}; }
    // An inline string.
    void WriteXlsx(TOpenXmlWriter &writer, bool dates1904, bool isDateFormat) const override;

    const std::u16string &Text() const { return FText; }
    const TBytes &Data() const { return *FData; }

protected:
    TLabelRecord(std::shared_ptr<const TBytes> data, std::u16string text)
        : FData(std::move(data)), FText(std::move(text)) {}
    std::shared_ptr<const TBytes> FData;
    std::u16string FText;
};

// A label with formatting runs: after the string a 16-bit run count and that many (first
// character, font index) pairs.
class TRStringRecord : public TLabelRecord {
public:
    // Adapter error 4 naming the record when the string or its runs do not fit the body.
    explicit TRStringRecord(TBytes data);
    std::u16string ClassName() const override { return u"TRStringRecord"; }
    std::unique_ptr<TBaseRecord> ShallowCopy() const override;
    int RecordId() const override { return RStringRecordId; }
    // The value with the runs' fonts taken from the workbook's font table (the plain value and the
    // package cell carry the text alone).
    TRichString RichText(IWorkbookFonts &fonts) const;

private:
    TRStringRecord(std::shared_ptr<const TBytes> data, std::u16string text, std::size_t runsAt)
        : TLabelRecord(std::move(data), std::move(text)), FRunsAt(runsAt) {}
    std::span<const std::uint8_t> RunBytes() const;
    std::size_t FRunsAt = 0;
};

} // namespace sheet
