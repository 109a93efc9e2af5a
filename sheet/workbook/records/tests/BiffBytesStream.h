// A record writer into memory for the record and format tests: headers and bodies in one byte
// array, as a stream. Tests that watch headers or column checks override those writes.
#pragma once

#include <utility>
#include <vector>

#include "sheet/model/core/Exceptions.h"
#include "sheet/biff/DataStream.h"

namespace sheet {

class TBiffBytesStream : public IDataStream {
public:
    TBytes Bytes;
    void WriteRecordHeader(std::uint16_t id, std::uint16_t size) override {
        WriteUInt16(id);
        WriteUInt16(size);
    }
    void WriteRow(int v) override { WriteUInt16(static_cast<std::uint16_t>(v)); }
    void WriteCol(int v) override { WriteUInt16(static_cast<std::uint16_t>(v)); }
    void WriteColByte(int v) override { WriteByte(static_cast<std::uint8_t>(v)); }
    void WriteByte(std::uint8_t v) override { Bytes.push_back(v); }
    void WriteUInt16(std::uint16_t v) override {
        WriteByte(static_cast<std::uint8_t>(v));
        WriteByte(static_cast<std::uint8_t>(v >> 8));
    }
    void WriteUInt32(std::uint32_t v) override {
        WriteUInt16(static_cast<std::uint16_t>(v));
        WriteUInt16(static_cast<std::uint16_t>(v >> 16));
    }
    void WriteInt32(std::int32_t v) override { WriteUInt32(static_cast<std::uint32_t>(v)); }
    void WriteMemory(const void *d, int n) override {
        Bytes.insert(Bytes.end(), static_cast<const std::uint8_t *>(d), static_cast<const std::uint8_t *>(d) + n);
    }
    void WriteBytes(const TBytes &b, int n) override { WriteBytesRange(b, 0, n); }
    void WriteBytesRange(const TBytes &b, int o, int n) override { WriteMemory(b.data() + o, n); }
    void WritePlainBytes(const TBytes &b, int n) override { WriteBytes(b, n); }
    void WritePlainBytesRange(const TBytes &b, int o, int n) override { WriteBytesRange(b, o, n); }
    std::int64_t CurrentPosition() override { return static_cast<std::int64_t>(Bytes.size()); }
    std::u16string SourceFileName() override { return {}; }
    TEncryptionData &EncryptionData() override { throw Exception(u"no encryption in tests"); }
};

// Keeps the headers apart: one (id, size) entry per header, only the bodies in Bytes.
class THeaderRecordingStream : public TBiffBytesStream {
public:
    std::vector<std::pair<int, int>> Headers;
    void WriteRecordHeader(std::uint16_t id, std::uint16_t size) override { Headers.emplace_back(id, size); }
};

} // namespace sheet
