/*
 * Writes calculation options as separate records, each a header with id and data length followed
 * by the data; five share one helper for a 2-byte value, while the maximum change goes out as the
 * 8 bytes of a double.
 */
#include "sheet/workbook/misc/CalcOptionRecords.h"

#include <cstring>

#include "sheet/biff/DataStream.h"

namespace sheet {

namespace {

void WriteWord(IDataStream &stream, int id, int value) {
    stream.WriteRecordHeader(static_cast<std::uint16_t>(id), 2);
    stream.WriteUInt16(static_cast<std::uint16_t>(value));
}

} // namespace

void WriteCalcMode(IDataStream &stream, int mode) {
    WriteWord(stream, 0x000D, mode);
}

void WriteCalcCount(IDataStream &stream, int count) {
    WriteWord(stream, 0x000C, count);
}

void WriteRefMode(IDataStream &stream, bool a1) {
    WriteWord(stream, 0x000F, a1 ? 1 : 0);
}

void WriteIteration(IDataStream &stream, bool iteration) {
    WriteWord(stream, 0x0011, iteration ? 1 : 0);
}

void WriteDelta(IDataStream &stream, double maxChange) {
    std::uint64_t bits;
    std::memcpy(&bits, &maxChange, 8);
    TBytes data(8);
    // Lowest byte first whatever the host's byte order: 1.0 gives six zero bytes, then F0 3F.
    for (int i = 0; i < 8; ++i)
        data[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    stream.WriteRecordHeader(0x0010, 8);
    stream.WriteBytes(data, 8);
}

void WriteSaveRecalc(IDataStream &stream, bool recalcBeforeSave) {
    WriteWord(stream, 0x005F, recalcBeforeSave ? 1 : 0);
}

} // namespace sheet
