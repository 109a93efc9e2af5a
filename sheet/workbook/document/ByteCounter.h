// A record writer that only counts: sections report their exact size by running their own writer
// into it, so that a size can never drift from the bytes written.
#pragma once

#include "sheet/biff/DataStream.h"

namespace sheet {

class TByteCounter : public IDataStream {
public:
    void WriteRecordHeader(std::uint16_t, std::uint16_t) override { Add(4); }
    void WriteRow(int) override { Add(2); }
    void WriteCol(int) override { Add(2); }
    void WriteColByte(int) override { Add(1); }
    void WriteByte(std::uint8_t) override { Add(1); }
    void WriteUInt16(std::uint16_t) override { Add(2); }
    void WriteUInt32(std::uint32_t) override { Add(4); }
    void WriteInt32(std::int32_t) override { Add(4); }
    void WriteMemory(const void *, int count) override { Add(count); }
    void WriteBytes(const TBytes &, int count) override { Add(count); }
    void WriteBytesRange(const TBytes &, int, int count) override { Add(count); }
    void WritePlainBytes(const TBytes &, int count) override { Add(count); }
    void WritePlainBytesRange(const TBytes &, int, int count) override { Add(count); }
    std::int64_t CurrentPosition() override { return FStart + FCount; }
    std::u16string SourceFileName() override { return {}; }
    TEncryptionData &EncryptionData() override;

    // Writers that split records by stream position see the position the real write will have;
    // with the encryption of the real stream they write the records that encryption adds.
    explicit TByteCounter(std::int64_t start = 0, TEncryptionData *encryption = nullptr)
        : FStart(start), FEncryption(encryption) {}
    std::int64_t Count() const { return FCount; }

private:
    void Add(std::int64_t n);
    std::int64_t FStart;
    TEncryptionData *FEncryption;
    std::int64_t FCount = 0;
};

} // namespace sheet
