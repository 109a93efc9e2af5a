// The value records of worksheet cells: the base the cell list stores, a number (NUMBER) and a
// Boolean or error (BOOLERR). Row, column and XF are the cell list's: it writes them before the
// record's own part of the body.
#pragma once

#include <span>

#include "sheet/model/values/CellValue.h"
#include "sheet/workbook/records/RowColRecord.h"

namespace sheet {

class TExcelFile;
class TOpenXmlWriter;

// What a package cell writes its value with: the workbook's 1904 calendar, whether the cell's
// format shows dates (strict saves only), and the workbook and 1-based sheet that formula texts
// name sheets, names and tables through (none gives placeholders).
struct TXlsxCellContext {
    bool Dates1904 = false;
    bool IsDateFormat = false;
    TExcelFile *Workbook = nullptr;
    int Sheet = 1;
    bool SheetMetadata = false; // the package has the cell-metadata part that cm attributes index
};

// A cell value as a number, its kind (1 number, 4 Boolean, 5 error) and error code (255 none).
struct TNumericCellValue {
    double Value = 0;
    int Kind = fvEmpty;
    int Error = 255;
};

class TCellRecord : public TBaseRowColRecord {
public:
    std::u16string ClassName() const override { return u"TCellRecord"; }
    TCellRecord *AsCellRecord() override { return this; }
    virtual TCellValue CellValue() const { return {}; }
    virtual TNumericCellValue NumericValue() const { return {}; }
    // The value of a package cell, after the caller opened "c" and wrote its reference and style.
    virtual void WriteXlsx(TOpenXmlWriter &, const TXlsxCellContext &) const {}
};

class TNumberRecord : public TCellRecord {
public:
    static constexpr int Id = 0x0203;
    // What CellKind says of a plain number record: the row lists keep its value inline.
    static constexpr int NumberKind = 3;
    explicit TNumberRecord(double value) : Value(value) {}
    // The value at offset 6; adapter error 4 naming the record when the body is short.
    static std::unique_ptr<TNumberRecord> CreateFromBiff(std::span<const std::uint8_t> body);
    std::u16string ClassName() const override { return u"TNumberRecord"; }
    bool IsPlainValue() const override { return true; }

    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *) const override { return ShallowCopy(); }
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return std::make_unique<TNumberRecord>(Value); }
    int RecordId() const override { return Id; }
    bool IsInvalidNumber() const override;
    // The 8 bytes as they are, NaN and infinities included.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    void WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) override;
    std::int64_t BodySize() const override { return 14; }
    int PocketId() const override { return 3; }
    int CellKind() const override { return NumberKind; }
    TCellValue CellValue() const override { return ValueOf(Value); }
    TNumericCellValue NumericValue() const override { return NumericOf(Value); }
    void WriteXlsx(TOpenXmlWriter &writer, const TXlsxCellContext &context) const override {
        WriteXlsxValue(writer, Value, context);
    }

    // The value of a number wherever it is kept. NaN and infinities read as #NUM!, which is what
    // every save makes of them.
    static bool IsInvalid(double value);
    static TCellValue ValueOf(double value);
    static TNumericCellValue NumericOf(double value);
    // NaN and infinities as #NUM!; dates of a date format as ISO text.
    static void WriteXlsxValue(TOpenXmlWriter &writer, double value, const TXlsxCellContext &context);
    static void WritePocketValue(TPxlStream &stream, double value);

    double Value;
};

class TBoolErrRecord : public TCellRecord {
public:
    static constexpr int Id = 0x0205;
    TBoolErrRecord(std::uint8_t value, std::uint8_t isError) : Value(value), IsError(isError) {}
    // Bytes 6 and 7; adapter error 4 naming the record when the body holds fewer than 8.
    static std::unique_ptr<TBoolErrRecord> CreateFromBiff(std::span<const std::uint8_t> body);
    static std::unique_ptr<TBoolErrRecord> FromBoolean(bool value) {
        return std::make_unique<TBoolErrRecord>(value ? 1 : 0, 0);
    }
    static std::unique_ptr<TBoolErrRecord> FromError(int code) {
        return std::make_unique<TBoolErrRecord>(static_cast<std::uint8_t>(code), 1);
    }
    std::u16string ClassName() const override { return u"TBoolErrRecord"; }
    bool IsPlainValue() const override { return true; }

    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *) const override { return ShallowCopy(); }
    std::unique_ptr<TBaseRecord> ShallowCopy() const override {
        return std::make_unique<TBoolErrRecord>(Value, IsError);
    }
    int RecordId() const override { return Id; }
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    void WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) override;
    std::int64_t BodySize() const override { return 8; }
    int PocketId() const override { return 5; }
    // Unknown error codes read as #N/A; any nonzero Boolean byte is TRUE.
    TCellValue CellValue() const override;
    TNumericCellValue NumericValue() const override;
    void WriteXlsx(TOpenXmlWriter &writer, const TXlsxCellContext &context) const override;

    std::uint8_t Value;
    std::uint8_t IsError;
};

// The code itself when it is one of the file format's error values, else #N/A.
int KnownErrorOrNA(int code);
// A number as a package value: ISO text with t="d" for a date format and a date in the calendar.
void WriteXlsxNumber(TOpenXmlWriter &writer, double value, bool dates1904, bool isDateFormat, bool typed);

} // namespace sheet
