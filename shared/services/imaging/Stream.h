// Byte streams of the imaging unit: the interface the bitmap reader and writer work on, a
// memory stream, and the shifted stream that shows a clipboard block as a bitmap file by
// putting a made-up file header in front of it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

class EStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream {
public:
    virtual ~TStream() = default;
    // Moves at most count bytes; answers the count moved.
    virtual std::int64_t Read(void *buffer, std::int64_t count) = 0;
    virtual std::int64_t Write(const void *buffer, std::int64_t count) = 0;
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
    std::int64_t Position() { return Seek(0, soCurrent); }
    std::int64_t Size();
    // All count bytes or EStreamError "Stream read error" / "Stream write error".
    void ReadBuffer(void *buffer, std::int64_t count);
    void WriteBuffer(const void *buffer, std::int64_t count);
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<std::uint8_t> bytes) : FData(std::move(bytes)) {}
    std::int64_t Read(void *buffer, std::int64_t count) override;
    std::int64_t Write(const void *buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    const std::vector<std::uint8_t> &Data() const { return FData; }

private:
    std::vector<std::uint8_t> FData;
    std::int64_t FPosition = 0;
};

// A file read or written whole through a memory stream.
std::vector<std::uint8_t> ReadFileBytes(const char *path); // EStreamError naming the file
void WriteFileBytes(const char *path, const std::vector<std::uint8_t> &bytes);

// Two fixed memory parts seen as one stream of their summed size; it never grows.
class TShiftedMemoryStream : public TStream {
public:
    TShiftedMemoryStream(void *shiftBuffer, std::int64_t shiftLength, void *memory, std::int64_t memorySize);
    std::int64_t Read(void *buffer, std::int64_t count) override;
    std::int64_t Write(const void *buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

private:
    std::int64_t Clip(std::int64_t count) const;
    std::uint8_t *At(std::int64_t position) const;

    std::uint8_t *FBufferForShift;
    std::int64_t FShiftLength;
    std::uint8_t *FMemPtr;
    std::int64_t FMemSize;
    std::int64_t FPosition = 0;
};
