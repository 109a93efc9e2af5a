// Label and rich-label cell records.
#include "sheet/workbook/cells/CellValueRecords.h"

#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/values/FontRuns.h"
#include "sheet/model/values/RichString.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/FormulaHelpers.h"
#include "sheet/workbook/records/SaveData.h"

namespace sheet {

namespace {

// Decodes the string behind the 6 cell bytes and sets end to the offset just after it. The rich
// label finds its runs there, while the plain label ignores it.
std::u16string LabelText(const TBytes &data, std::u16string_view name, std::size_t &end) {
    std::u16string text;
    CheckBodyHolds(data, 0, 6, name);
    end = 6 + TExcelString::ReadFrom(data, 6, 2, name, text);
    return text;
}

} // namespace

TLabelRecord::TLabelRecord(TBytes data) {
    std::size_t end = 0;
    // The text must be decoded before data is moved into the shared buffer.
    FText = LabelText(data, u"LABEL", end);
    FData = std::make_shared<const TBytes>(std::move(data));
}

std::unique_ptr<TBaseRecord> TLabelRecord::ShallowCopy() const {
    // The copy shares the immutable body and takes the decoded text along, so nothing is parsed
    // again.
    return std::unique_ptr<TLabelRecord>(new TLabelRecord(FData, FText));
}

void TLabelRecord::WriteBiff(IDataStream &stream, TSaveData *, int) {
    // Skips the 6 position bytes, which the cell list writes itself.
    stream.WriteBytesRange(*FData, 6, static_cast<int>(FData->size()) - 6);
}

void TLabelRecord::WritePocket(TPxlStream &stream, int, TPxlSaveData *) {
    WritePxlString(stream, FText);
}

void TLabelRecord::WriteXlsx(TOpenXmlWriter &writer, const TXlsxCellContext &) const {
    writer.WriteAttrText(u"t", u"inlineStr");
    writer.OpenElement(u"is");
    writer.WriteTElement(FText);
    writer.CloseElement();
}

// The base starts with no body because its public constructor would check under the LABEL name;
// text and body are filled in here.
TRStringRecord::TRStringRecord(TBytes data) : TLabelRecord(nullptr, {}) {
    std::size_t end = 0;
    FText = LabelText(data, u"RSTRING", end);
    CheckBodyHolds(data, end, 2, u"RSTRING");
    FRunsAt = end;
    // Each run takes 4 bytes, so a count of 3 needs 12 bytes after the 2-byte count. RunBytes
    // relies on this check and slices without testing again.
    CheckBodyHolds(data, end + 2, std::size_t(ReadUInt16LE(data, end)) * 4, u"RSTRING");
    FData = std::make_shared<const TBytes>(std::move(data));
}

std::unique_ptr<TBaseRecord> TRStringRecord::ShallowCopy() const {
    // The run offset must travel with the body, as the copy does not parse it again.
    return std::unique_ptr<TRStringRecord>(new TRStringRecord(FData, FText, FRunsAt));
}

// The returned view points into the shared body and is valid only while a record still holds it.
std::span<const std::uint8_t> TRStringRecord::RunBytes() const {
    const std::size_t count = ReadUInt16LE(*FData, FRunsAt);
    return std::span<const std::uint8_t>(*FData).subspan(FRunsAt + 2, count * 4);
}

TRichString TRStringRecord::RichText(IWorkbookFonts &fonts) const {
    return TRichString::CreateFromFontIndexes(FText, RunBytes(), fonts);
}

} // namespace sheet
