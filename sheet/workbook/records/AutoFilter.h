// The autofilter of a sheet or of a custom view as the file keeps it: the number of columns with a
// drop-down, and the AUTOFILTER and AUTOFILTER12 records kept raw and written back. The range is
// the sheet's filter-database name and the drop-downs are drawing objects. The table autofilter
// of the package files keeps only its range and what the reader does not know.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "sheet/model/values/CellAddress.h"
#include "sheet/workbook/records/BaseRecordList.h"
#include "sheet/storage/package/FutureStorage.h"

namespace sheet {

constexpr int AutoFilterInfoRecordId = 0x009D;
constexpr int AutoFilterRecordId = 0x009E;
constexpr int AutoFilter12RecordId = 0x087E;

class TAutoFilter : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TAutoFilter"; }
    std::unique_ptr<TAutoFilter> Copy(const TSheetInfo *sheetInfo) const;
    // AUTOFILTERINFO with the count when it is above 0, then the first and the second list.
    void WriteRecords(IDataStream &stream, TSaveData *saveData);
    std::int64_t StoredSize() const;
    bool Exists() const { return DropDownCount >= 0; }
    // What the loader reads from AUTOFILTERINFO: 0 for a body shorter than 2 bytes.
    void ReadInfo(std::span<const std::uint8_t> body);
    // No autofilter: count -1, lists and future records dropped.
    void Remove();

    int DropDownCount = -1;
    TMiscRecordList FilterRecords;
    TMiscRecordList SecondRecords;
    std::unique_ptr<TFutureStorage> FutureRecords;
};

// Whether an AUTOFILTER12 body names a custom view, and that view's GUID (at offset 44).
bool AutoFilter12ViewGuid(std::span<const std::uint8_t> body, std::array<std::uint8_t, 16> &guid);

struct TXlsxFilterColumn {};
struct TXlsxSortState {};

class TXlsxAutoFilter : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TXlsxAutoFilter"; }
    // The source's range moved by the offsets, fresh placeholders for its columns and sort state.
    static std::unique_ptr<TXlsxAutoFilter> CopyOffset(const TXlsxAutoFilter &source, int rowOffset, int colOffset);

    TXlsCellRange Range = {false, 0, 0, 0, 0};
    std::vector<TXlsxFilterColumn> Columns;
    std::unique_ptr<TXlsxSortState> SortState;
    std::unique_ptr<TFutureStorage> FutureRecords;
};

} // namespace sheet
