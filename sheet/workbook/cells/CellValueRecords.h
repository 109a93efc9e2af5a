// The label cell records: a plain label and a label with formatting runs. Row, column and XF are
// the cell list's; the records write their body from offset 6 on.
#pragma once

#include <memory>

#include "sheet/model/core/Streams.h"
#include "sheet/workbook/cells/CellRecords.h"

namespace sheet {

class IWorkbookFonts;
struct TRichString;

constexpr int LabelRecordId = 0x0204;
constexpr int RStringRecordId = 0x00D6;

// A label's whole body (row, column and XF in the first 6 bytes, not used), shared by copies: a
// BIFF8 string with a 16-bit count from offset 6.
class TLabelRecord : public TCellRecord {
public:
    // Adapter error 4 naming the record when the string does not fit the body.
    explicit TLabelRecord(TBytes data);
    std::u16string ClassName() const override { return u"TLabelRecord"; }
    bool IsPlainValue() const override { return true; }
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *) const override { return ShallowCopy(); }
    std::unique_ptr<TBaseRecord> ShallowCopy() const override;
    int RecordId() const override { return LabelRecordId; }
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    // The text, cut to what a Pocket Excel cell holds.
    void WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) override;
    std::int64_t BodySize() const override { return static_cast<std::int64_t>(FData->size()); }
    int PocketId() const override { return 4; }
    TCellValue CellValue() const override { return TCellValue::FromText(FText); }
    TNumericCellValue NumericValue() const override { return {FText.empty() ? 0.0 : 1.0, fvStringValue, 255}; }
    // An inline string.
    void WriteXlsx(TOpenXmlWriter &writer, const TXlsxCellContext &context) const override;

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
