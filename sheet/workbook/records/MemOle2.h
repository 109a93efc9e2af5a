// The record writer into memory: what a record writes into the workbook stream, written into a
// byte buffer instead (a hyperlink property, a part of a conditional-format record). Little-endian,
// no record splitting, no continuations and never any encryption.
#pragma once

#include <memory>

#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/biff/DataStream.h"

namespace sheet {

class MemOle2 : public TZoduVerObject, public IDataStream {
public:
    // Into a memory stream of its own.
    MemOle2();
    // Into the caller's stream, which outlives the writer.
    explicit MemOle2(TStream &stream);
    ~MemOle2() override;
    std::u16string ClassName() const override { return u"MemOle2"; }

    void WriteRecordHeader(std::uint16_t id, std::uint16_t size) override;
    void WriteRow(int value) override;
    void WriteCol(int value) override;
    void WriteColByte(int value) override;
    void WriteByte(std::uint8_t value) override;
    void WriteUInt16(std::uint16_t value) override;
    void WriteUInt32(std::uint32_t value) override;
    void WriteInt32(std::int32_t value) override;
    void WriteMemory(const void *data, int count) override;
    void WriteBytes(const TBytes &bytes, int count) override;
    void WriteBytesRange(const TBytes &bytes, int offset, int count) override;
    void WritePlainBytes(const TBytes &bytes, int count) override;
    void WritePlainBytesRange(const TBytes &bytes, int offset, int count) override;
    std::int64_t CurrentPosition() override;
    std::u16string SourceFileName() override { return {}; }
    TEncryptionData &EncryptionData() override { return *FEncryption; }

    // Core error 0 unless the writer writes into a memory stream.
    TBytes GetBytes() const;
    // The whole content from the start of the stream into bytes at offset.
    void ReadInto(TBytes &bytes, std::size_t offset);
    std::int64_t Size() const;

private:
    void Put(const void *data, std::int64_t count);

    std::unique_ptr<TMemoryStream> FOwned;
    TStream &FStream;
    std::unique_ptr<TEncryptionData> FEncryption;
};

} // namespace sheet
