// The 32-bit packed number of RK cells: bit 0 says the value was multiplied by 100, bit 1 says the
// upper 30 bits are a signed integer; otherwise they are the upper 30 bits of the double.
#pragma once

#include <cstdint>
#include <span>

#include "sheet/workbook/cells/CellRecords.h"

namespace sheet {

double RkToDouble(std::uint32_t rk);
// True when value decodes back from an RK number bit for bit; rk receives it.
bool TryEncodeRk(double value, std::uint32_t &rk);

// An RK cell as the file gives it; the row lists keep its number inline and drop the object.
class TRKRecord : public TCellRecord {
public:
    static constexpr int Id = 0x027E;
    explicit TRKRecord(std::uint32_t rk) : Rk(rk) {}
    // Adapter error 4 naming the record when the body holds fewer than 10 bytes.
    static std::unique_ptr<TRKRecord> CreateFromBiff(std::span<const std::uint8_t> body);
    // Null when the number has no RK form.
    static std::unique_ptr<TRKRecord> CreateFromDouble(double value);
    static bool CanEncode(double value) {
        std::uint32_t unused;
        return TryEncodeRk(value, unused);
    }
    std::u16string ClassName() const override { return u"TRKRecord"; }
    bool IsPlainValue() const override { return true; }

    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return std::make_unique<TRKRecord>(Rk); }
    int RecordId() const override { return Id; }
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    void WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) override;
    std::int64_t BodySize() const override { return 10; }
    int PocketId() const override { return 3; }
    int CellKind() const override { return 1; }
    TCellValue CellValue() const override { return TCellValue::FromNumber(RkToDouble(Rk)); }
    TNumericCellValue NumericValue() const override { return {RkToDouble(Rk), fvNumber, 255}; }
    void WriteXlsx(TOpenXmlWriter &writer, const TXlsxCellContext &context) const override {
        WriteXlsxNumber(writer, RkToDouble(Rk), context.Dates1904, context.IsDateFormat, true);
    }
    // The Pocket form of a number: the 8 bytes of the double.
    static void WritePocketNumber(TPxlStream &stream, std::uint32_t rk);

    std::uint32_t Rk;
};

} // namespace sheet
