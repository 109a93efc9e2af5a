// Autofilter records of sheets and custom views, and the table autofilter.
#include "sheet/workbook/records/AutoFilter.h"

#include <algorithm>

namespace sheet {

// Copies, writes, measures, reads and clears the autofilter of a sheet or view, and makes a
// shifted copy of the table autofilter. DropDownCount carries the state: -1 for no autofilter, 0
// or more for one that exists, and only a count above 0 gets an info record. WriteRecords and
// StoredSize rest on the same condition, so a change to one needs the same change in the other.
std::unique_ptr<TAutoFilter> TAutoFilter::Copy(const TSheetInfo *sheetInfo) const {
    auto copy = std::make_unique<TAutoFilter>();
    copy->DropDownCount = DropDownCount;
    copy->FilterRecords.CopyRecordsFrom(&FilterRecords, sheetInfo);
    copy->SecondRecords.CopyRecordsFrom(&SecondRecords, sheetInfo);
    copy->FutureRecords = TFutureStorage::CopyOrNil(FutureRecords.get());
    return copy;
}

void TAutoFilter::WriteRecords(IDataStream &stream, TSaveData *saveData) {
    if (DropDownCount > 0) {
        stream.WriteRecordHeader(AutoFilterInfoRecordId, 2);
        stream.WriteUInt16(static_cast<std::uint16_t>(DropDownCount));
    }
    FilterRecords.WriteBiff(stream, saveData, 0);
    SecondRecords.WriteBiff(stream, saveData, 0);
}

std::int64_t TAutoFilter::StoredSize() const {
    // 6 is the 4-byte record header plus the 2-byte count.
    return (DropDownCount > 0 ? 6 : 0) + FilterRecords.FullSize() + SecondRecords.FullSize();
}

void TAutoFilter::ReadInfo(std::span<const std::uint8_t> body) {
    // The result is never negative, so Exists is true after this call even for a short body.
    DropDownCount = body.size() >= 2 ? ReadUInt16LE(body, 0) : 0;
}

void TAutoFilter::Remove() {
    DropDownCount = -1;
    FilterRecords.ClearRecords();
    SecondRecords.ClearRecords();
    FutureRecords.reset();
}

bool AutoFilter12ViewGuid(std::span<const std::uint8_t> body, std::array<std::uint8_t, 16> &guid) {
    // The GUID fills bytes 44 to 59, hence the 60; on false, guid keeps its old content.
    if (body.size() < 60 || ReadUInt32LE(body, 40) != 0xFFFFFFFFu)
        return false;
    std::copy(body.begin() + 44, body.begin() + 60, guid.begin());
    return true;
}

std::unique_ptr<TXlsxAutoFilter> TXlsxAutoFilter::CopyOffset(const TXlsxAutoFilter &source, int rowOffset,
                                                             int colOffset) {
    auto copy = std::make_unique<TXlsxAutoFilter>();
    if (source.Range.HasValue)
        copy->Range = TXlsCellRange::Create(source.Range.Top + rowOffset, source.Range.Left + colOffset,
                                            source.Range.Bottom + rowOffset, source.Range.Right + colOffset);
    // TXlsxFilterColumn has no fields, so the number of columns is all there is to carry over.
    copy->Columns.resize(source.Columns.size());
    if (source.SortState)
        copy->SortState = std::make_unique<TXlsxSortState>();
    copy->FutureRecords = TFutureStorage::CopyOrNil(source.FutureRecords.get());
    return copy;
}

} // namespace sheet
