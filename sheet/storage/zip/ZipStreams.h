// The entry streams of the zip container: a window over the archive for stored entries (read or
// write), raw deflate into the archive, and raw inflate out of it. Read streams check the CRC-32
// and the sizes of the directory once the data has been read to its end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/Streams.h"

namespace sheet {

// CRC-32 of the zip format, continued from `crc`.
std::uint32_t ZipCrc32(std::uint32_t crc, const void *data, std::size_t count);

class TStoredStream : public TStream {
public:
    // Reading an entry of `size` bytes at `start`; its CRC is checked when the last byte is read.
    TStoredStream(TStream &archive, std::int64_t start, std::int64_t size, std::uint32_t crc, std::u16string name);
    // Writing a new entry at `start`.
    TStoredStream(TStream &archive, std::int64_t start);

    std::int64_t Read(void *buffer, std::int64_t count) override;
    std::int64_t Write(const void *buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, int origin) override;

    std::uint32_t Crc() const { return FCrc; }
    std::int64_t EntrySize() const { return FSize; }

private:
    TStream &FArchive;
    std::int64_t FStart;
    std::int64_t FOffset = 0;
    std::int64_t FSize;
    bool FWriteMode;
    std::uint32_t FCrc = 0;
    // Reading: the bytes from the start that went into FCrc, and the CRC they must give.
    std::int64_t FCheckedBytes = 0;
    std::uint32_t FExpectedCrc = 0;
    std::u16string FName;
};

class TXCompressStream : public TStream {
public:
    explicit TXCompressStream(TStream &archive);
    ~TXCompressStream() override;
    TXCompressStream(const TXCompressStream &) = delete;
    TXCompressStream &operator=(const TXCompressStream &) = delete;

    std::int64_t Read(void *buffer, std::int64_t count) override;
    std::int64_t Write(const void *buffer, std::int64_t count) override;
    // Only asks for the position (the uncompressed count); moving raises.
    std::int64_t Seek(std::int64_t offset, int origin) override;

    // Flushes the compressor; nothing may be written afterwards.
    void Finish();
    std::uint32_t Crc() const { return FCrc; }
    std::uint64_t UncompressedCount() const { return FCount; }
    std::int64_t StartPosition() const { return FStart; }

private:
    void Deflate(const std::uint8_t *bytes, std::size_t count, int flush);
    void WorkerLoop();
    void AwaitWorker();
    void HandOver();
    void StopWorker();

    struct TZState;
    std::unique_ptr<TZState> FZ;
    TStream &FArchive;
    std::int64_t FStart;
    std::uint64_t FCount = 0;
    std::uint32_t FCrc = 0;
    bool FFinished = false;
};

class TXDecompressStream : public TStream {
public:
    TXDecompressStream(TStream &archive, std::int64_t start, std::uint64_t compressedSize,
                       std::uint64_t uncompressedSize, std::uint32_t crc, std::u16string name);
    ~TXDecompressStream() override;
    TXDecompressStream(const TXDecompressStream &) = delete;
    TXDecompressStream &operator=(const TXDecompressStream &) = delete;

    std::int64_t Read(void *buffer, std::int64_t count) override;
    std::int64_t Write(const void *, std::int64_t) override { return 0; }
    // Moves lazily: the data is inflated (from the start again when moving back) by the next Read.
    std::int64_t Seek(std::int64_t offset, int origin) override;

private:
    void Restart();
    void LoadInput();
    bool Step(std::uint8_t *buffer, std::size_t count);
    void Inflate(std::uint8_t *buffer, std::size_t count);
    void CheckEnd();
    [[noreturn]] void Damaged() const;

    struct TZState;
    std::unique_ptr<TZState> FZ;
    TStream &FArchive;
    std::int64_t FStart;
    std::uint64_t FCompressedSize;
    std::uint64_t FUncompressedSize;
    std::uint32_t FExpectedCrc;
    std::u16string FName;
    std::vector<std::uint8_t> FInput;
    std::uint64_t FInputOffset = 0;
    std::uint64_t FProduced = 0;
    std::uint64_t FPosition = 0;
    std::uint32_t FCrc = 0;
    bool FEnded = false;
    bool FChecked = false;
};

} // namespace sheet
