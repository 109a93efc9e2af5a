// Small helpers of the cell and formula records: records that are read but never kept, the
// loaders' row/column/index context, one-word bodies and the default column width record.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

// A record that may be read but never goes into a written file.
class TNotStorableRecord : public TBaseRecord {
public:
    std::u16string ClassName() const override { return u"TNotStorableRecord"; }
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *) const override; // core error 0
    std::unique_ptr<TBaseRecord> ShallowCopy() const override;                   // core error 0
    int RecordId() const override { return -1; }
    void WriteBiff(IDataStream &, TSaveData *, int) override; // core error 0
    std::int64_t FullSize() const override;                   // core error 0
    std::int64_t BodySize() const override;                   // core error 0
};

// Handed by the sheet and chart loaders to every record they read.
class TRCX : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TRCX"; }
    std::int32_t Row = 0, Col = 0, Index = 0;
};

// The 16-bit word at 0 when the body has more than one byte, else 0.
int FirstWordOrZero(std::span<const std::uint8_t> body);

constexpr int SmallRecordSize = 6; // a record with a 2-byte body, header included

// DEFCOLWIDTH (0x0055) with the width clamped to 0..255.
void WriteDefColWidth(IDataStream &stream, int width);
void WritePocketDefColWidth(TPxlStream &stream, int width);

// The text of a Pocket Excel label: a 16-bit count and the UTF-16 units, cut to the 255 units a
// Pocket Excel cell holds.
constexpr std::size_t PocketTextLimit = 255;
void WritePxlString(TPxlStream &stream, std::u16string_view text);

} // namespace sheet
