// The XF checksum and the XFCRC record.
#include "sheet/workbook/formats/XFChecksum.h"

#include <array>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/biff/ExcelString.h"

namespace sheet {

namespace {

// Computes a running 32-bit CRC over byte spans and stores it with a record count in a fixed
// 20-byte body. The table is built on first use and then shared. Each call to Add goes on from the
// value the last one left, so the order of the spans matters. The parsed record only holds the two
// values: its sheet copy, write and size methods raise.
const std::array<std::uint32_t, 256> &CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t value = i << 24;
            for (int bit = 0; bit < 8; ++bit) {
                // The top bit must be read before the shift drops it. Entry 1 loses its only set
                // bit at the eighth shift and so ends as 0xAF.
                const bool carry = value & 0x80000000u;
                value <<= 1;
                if (carry)
                    value ^= 0xAF;
            }
            t[i] = value & 0xFFFF;
        }
        return t;
    }();
    return table;
}

} // namespace

void TXFChecksum::Add(std::span<const std::uint8_t> bytes) {
    const auto &table = CrcTable();
    std::uint32_t crc = FCrc;
    for (std::uint8_t b : bytes)
        crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF];
    FCrc = crc;
}

TBytes XFCRCBody(int xfCount, std::uint32_t crc) {
    TBytes body(XFCRCBodySize);
    body[0] = XFCRCRecordId & 0xFF;
    body[1] = XFCRCRecordId >> 8;
    // The count keeps its low 16 bits, low byte first: 300 is stored as 0x2C 0x01.
    body[14] = static_cast<std::uint8_t>(xfCount);
    body[15] = static_cast<std::uint8_t>(xfCount >> 8);
    for (int i = 0; i < 4; ++i)
        body[16 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    return body;
}

std::unique_ptr<TXFCRCRecord> TXFCRCRecord::CreateFromBiff8(std::span<const std::uint8_t> body) {
    CheckBodyHolds(body, 0, XFCRCBodySize, u"XFCRC");
    auto r = std::make_unique<TXFCRCRecord>();
    r->XFCount = ReadUInt16LE(body, 14);
    r->Crc = ReadUInt32LE(body, 16);
    return r;
}

std::unique_ptr<TBaseRecord> TXFCRCRecord::CopyForSheet(const TSheetInfo *) const {
    RaiseCoreError(0);
}

void TXFCRCRecord::WriteBiff(IDataStream &, TSaveData *, int) {
    RaiseCoreError(0);
}

std::int64_t TXFCRCRecord::FullSize() const {
    RaiseCoreError(0);
}

std::int64_t TXFCRCRecord::BodySize() const {
    RaiseCoreError(0);
}

} // namespace sheet
