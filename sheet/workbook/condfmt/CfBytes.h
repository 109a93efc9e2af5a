// Little-endian cursors over the data of one conditional-format or validation record: the reader
// checks every read against the data and names the record when it runs short; the writer appends.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "sheet/model/core/Streams.h"
#include "sheet/biff/ExcelString.h"

namespace sheet {

// Does not own the data: the buffer must outlive the reader and the spans it hands out. The record
// name is copied.
class TCfReader {
public:
    TCfReader(std::span<const std::uint8_t> data, std::size_t position, std::u16string_view recordName)
        : FData(data), FPosition(position), FName(recordName) {}

    std::size_t Position() const { return FPosition; }
    // A start position past the end gives 0 here, where the plain unsigned subtraction would wrap
    // to a huge count.
    std::size_t Left() const { return FPosition >= FData.size() ? 0 : FData.size() - FPosition; }
    std::u16string_view Name() const { return FName; }
    std::span<const std::uint8_t> Data() const { return FData; }

    void Need(std::size_t count) const { CheckBodyHolds(FData, FPosition, count, FName); }
    void Skip(std::size_t count) {
        // The check comes before the move, here and in the reads below, so a read that fails
        // leaves the position where it was.
        Need(count);
        FPosition += count;
    }
    std::uint8_t U8() {
        Need(1);
        return FData[FPosition++];
    }
    std::uint16_t U16() {
        Need(2);
        const std::uint16_t v = ReadUInt16LE(FData, FPosition);
        FPosition += 2;
        return v;
    }
    std::uint32_t U32() {
        Need(4);
        const std::uint32_t v = ReadUInt32LE(FData, FPosition);
        FPosition += 4;
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    double Double() {
        Need(8);
        const double v = ReadDoubleAt(FData, FPosition);
        FPosition += 8;
        return v;
    }
    // Returns a view into the record data, not a copy.
    std::span<const std::uint8_t> Bytes(std::size_t count) {
        Need(count);
        auto s = FData.subspan(FPosition, count);
        FPosition += count;
        return s;
    }
    // A string with a 16-bit character count.
    std::u16string String() {
        std::u16string text;
        // ReadFrom gets the record name for its own length check and returns the bytes the string
        // took up, which depend on how it is stored and not just on its character count.
        FPosition += TExcelString::ReadFrom(FData, FPosition, 2, FName, text);
        return text;
    }

private:
    std::span<const std::uint8_t> FData;
    std::size_t FPosition;
    std::u16string FName;
};

// Grows Data as it goes, so Size is also the offset of the next write.
class TCfWriter {
public:
    TBytes Data;
    std::size_t Size() const { return Data.size(); }
    void U8(unsigned v) { Data.push_back(static_cast<std::uint8_t>(v)); }
    void U16(unsigned v) {
        U8(v & 0xFF);
        U8(v >> 8 & 0xFF);
    }
    // Low word first: 0x12345678 is stored as 78 56 34 12.
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Double(double v) {
        std::uint8_t b[8];
        std::memcpy(b, &v, 8);
        Data.insert(Data.end(), b, b + 8);
    }
    void Zeros(std::size_t count) { Data.insert(Data.end(), count, 0); }
    void Append(std::span<const std::uint8_t> bytes) { Data.insert(Data.end(), bytes.begin(), bytes.end()); }
    void String(const std::u16string &text) {
        TExcelString s;
        s.Init(text, 2);
        const std::size_t at = Data.size();
        // Room is made first, because WriteTo fills existing bytes and does not append.
        Data.resize(at + static_cast<std::size_t>(s.TotalSize()));
        s.WriteTo(Data, at);
    }
    // Overwrites two bytes already written, for a value known only later. Both must exist: at()
    // throws past the end and does not grow Data.
    void Put16At(std::size_t at, unsigned v) {
        Data.at(at) = static_cast<std::uint8_t>(v & 0xFF);
        Data.at(at + 1) = static_cast<std::uint8_t>(v >> 8 & 0xFF);
    }
};

} // namespace sheet
