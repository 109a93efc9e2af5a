// The writing interface through which every BIFF record writes its header and body. The compound
// file implements it over the stream being replaced; the record cipher, when one is set in the
// encryption data, transforms every body value on the way (never the headers).
#pragma once

#include <cstdint>
#include <string>

#include "sheet/model/core/Streams.h"

namespace sheet {

class TEncryptionData;

class IDataStream {
public:
    virtual ~IDataStream() = default;
    virtual void WriteRecordHeader(std::uint16_t id, std::uint16_t size) = 0;
    virtual void WriteRow(int value) = 0;     // adapter error 49 outside 0..65535
    virtual void WriteCol(int value) = 0;     // adapter error 50 outside 0..255, as 16 bits
    virtual void WriteColByte(int value) = 0; // as WriteCol, one byte
    virtual void WriteByte(std::uint8_t value) = 0;
    virtual void WriteUInt16(std::uint16_t value) = 0;
    virtual void WriteUInt32(std::uint32_t value) = 0;
    virtual void WriteInt32(std::int32_t value) = 0;
    // At most 21 bytes while encrypting.
    virtual void WriteMemory(const void *data, int count) = 0;
    virtual void WriteBytes(const TBytes &bytes, int count) = 0;
    virtual void WriteBytesRange(const TBytes &bytes, int offset, int count) = 0;
    virtual void WritePlainBytes(const TBytes &bytes, int count) = 0;
    virtual void WritePlainBytesRange(const TBytes &bytes, int offset, int count) = 0;
    virtual std::int64_t CurrentPosition() = 0;
    virtual std::u16string SourceFileName() = 0;
    virtual TEncryptionData &EncryptionData() = 0;
};

} // namespace sheet
