// The record cipher of an encrypted XLS stream (XOR obfuscation, RC4, RC4 CryptoAPI): what the
// compound file and the loaders ask of it; the concrete engines hold the keys.
#pragma once

#include <cstdint>
#include <string_view>

#include "sheet/model/core/Streams.h"
#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

class TEncryptionEngine : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TEncryptionEngine"; }
    virtual bool VerifyPassword(std::u16string_view password) = 0;
    // position is the stream offset of the bytes, recordLength the size of their record.
    virtual TBytes DecryptBytes(const TBytes &data, int offset, int recordLength, int count,
                                std::int64_t position) = 0;
    virtual TBytes EncryptBytes(const TBytes &data, int offset, int recordLength, int count,
                                std::int64_t position) = 0;
    virtual std::uint8_t EncryptByte(std::uint8_t value, int recordLength, std::int64_t position) = 0;
    virtual std::uint16_t EncryptUInt16(std::uint16_t value, int recordLength, std::int64_t position) = 0;
    virtual std::uint32_t EncryptUInt32(std::uint32_t value, int recordLength, std::int64_t position) = 0;
    virtual void EncryptBuffer(std::uint8_t *buffer, int count, int recordLength, std::int64_t position) = 0;
    virtual TBytes MakeFilePassRecord() = 0;
    virtual int FilePassRecordSize() = 0;
};

} // namespace sheet
