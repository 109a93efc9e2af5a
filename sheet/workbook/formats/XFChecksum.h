// The checksum over the XF record bodies of a workbook, written in the XFCRC record (id 0x087C)
// before the XF extensions so that a reader can tell whether the extensions still belong to the
// XFs: a CRC with polynomial 0xAF over a 256-entry table of 16-bit entries.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

constexpr int XFCRCRecordId = 0x087C;
constexpr int XFCRCBodySize = 20;

class TXFChecksum {
public:
    void Add(std::span<const std::uint8_t> bytes);
    std::uint32_t Value() const { return FCrc; }
    void Clear() { FCrc = 0; }

private:
    std::uint32_t FCrc = 0;
};

// The 20-byte XFCRC body for a count of XF records and their checksum.
TBytes XFCRCBody(int xfCount, std::uint32_t crc);

// Read only: the XF table writer makes a fresh one on every save.
class TXFCRCRecord : public TBaseRecord {
public:
    // Adapter error 4 naming the record for a body shorter than 20 bytes.
    static std::unique_ptr<TXFCRCRecord> CreateFromBiff8(std::span<const std::uint8_t> body);
    std::u16string ClassName() const override { return u"TXFCRCRecord"; }
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *sheetInfo) const override;
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return std::make_unique<TXFCRCRecord>(*this); }
    int RecordId() const override { return -1; }
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    std::int64_t FullSize() const override;
    std::int64_t BodySize() const override;

    std::uint16_t XFCount = 0;
    std::uint32_t Crc = 0;
};

} // namespace sheet
