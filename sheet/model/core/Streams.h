// Binary and text I/O helpers of the spreadsheet component: streams read and written completely,
// little-endian numbers in byte buffers, Base64, a 64 KiB write buffer in front of a file stream,
// encodings without byte-order mark and code page names, and the URI record of package part names.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {

using TBytes = std::vector<std::uint8_t>;

// The stream interface the readers and writers work on.
class TStream {
public:
    virtual ~TStream() = default;
    virtual std::int64_t Read(void *buffer, std::int64_t count) = 0;
    virtual std::int64_t Write(const void *buffer, std::int64_t count) = 0;
    virtual std::int64_t Seek(std::int64_t offset, int origin) = 0; // origin 0 begin, 1 current, 2 end
    // True for streams whose whole content is already in memory (no buffer in front of them pays).
    virtual bool KeepsDataInMemory() const { return false; }
    std::int64_t Position() { return Seek(0, 1); }
    std::int64_t Size();
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(TBytes bytes) : FData(std::move(bytes)) {}
    std::int64_t Read(void *buffer, std::int64_t count) override;
    std::int64_t Write(const void *buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, int origin) override;
    bool KeepsDataInMemory() const override { return true; }
    const TBytes &Data() const { return FData; }

private:
    TBytes FData;
    std::int64_t FPosition = 0;
};

// A file opened for reading (shared) or created for writing.
class TFileStream : public TStream {
public:
    TFileStream(const std::string &fileName, bool create); // EReadError / EWriteError when it cannot open
    explicit TFileStream(int handle);                      // takes over a file the caller opened
    ~TFileStream() override;
    std::int64_t Read(void *buffer, std::int64_t count) override;
    std::int64_t Write(const void *buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, int origin) override;
    // Closes the file; the system's reason when the last data could not be kept, else 0.
    int Close();
    // The system's reason of the first write that failed, 0 while none did.
    int WriteError() const { return FWriteError; }

private:
    int FHandle = -1;
    int FWriteError = 0;
};

void ReadFully(TStream &stream, void *buffer, std::int64_t count);        // EReadError "Stream read error"
void WriteFully(TStream &stream, const void *buffer, std::int64_t count); // EWriteError "Stream write Error"
std::int64_t ReadAt(TStream &stream, std::uint8_t *buffer, std::int64_t offset, std::int64_t count);
void WriteFullyAt(TStream &stream, const std::uint8_t *buffer, std::int64_t offset, std::int64_t count);
std::uint8_t StreamReadByte(TStream &stream); // 0 at the end
void StreamWriteByte(TStream &stream, std::uint8_t value);
TBytes StreamToBytes(const TMemoryStream &stream);
std::unique_ptr<TMemoryStream> BytesToStream(const TBytes &bytes);
std::unique_ptr<TMemoryStream> BytesToStreamPart(const TBytes &bytes, std::size_t offset, std::size_t count);
TBytes ReadAllBytes(const std::string &fileName);
bool DeleteFileIfPossible(const std::string &fileName);

// Copies check only that the start positions lie inside the arrays (ERangeError otherwise).
void CopyBytes(std::span<const std::uint8_t> source, std::size_t sourceOffset, std::span<std::uint8_t> target,
               std::size_t count, std::size_t targetOffset);
TBytes BytesFromBuffer(const void *buffer, std::size_t count);
std::uint16_t ReadUInt16LE(std::span<const std::uint8_t> bytes, std::size_t offset);
std::int16_t ReadInt16LE(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint32_t ReadUInt32LE(std::span<const std::uint8_t> bytes, std::size_t offset);
std::int32_t ReadInt32LE(std::span<const std::uint8_t> bytes, std::size_t offset);
std::int64_t ReadInt64LE(std::span<const std::uint8_t> bytes, std::size_t offset);
float ReadSingleAt(std::span<const std::uint8_t> bytes, std::size_t offset);
double ReadDoubleAt(std::span<const std::uint8_t> bytes, std::size_t offset);
TBytes Int16ToBytes(std::int16_t value);
TBytes Int32ToBytes(std::int32_t value);
TBytes Int64ToBytes(std::int64_t value);
void WriteInt64At(std::span<std::uint8_t> bytes, std::size_t offset, std::int64_t value);

// Base64 with "\r\n" after every 76 characters (also when the data ends there).
std::u16string BytesToBase64Text(std::span<const std::uint8_t> bytes);
void WriteBase64(std::u16string &writer, std::span<const std::uint8_t> bytes);

// Write-only, forward-only buffer of 64 KiB in front of another stream. While an exception is
// propagating, buffered bytes are dropped instead of written, so a failed save leaves no tail.
class TZoduVerBufferedStream : public TStream {
public:
    static constexpr std::int64_t BufferSize = 65536;
    TZoduVerBufferedStream(TStream *target, bool flushOnDestroy);
    ~TZoduVerBufferedStream() override;
    std::int64_t Read(void *, std::int64_t) override { return 0; }
    std::int64_t Write(const void *data, std::int64_t count) override;
    // Only reports how much was written.
    std::int64_t Seek(std::int64_t, int) override { return FPosition; }
    bool KeepsDataInMemory() const override { return true; }
    void Flush();

private:
    bool FFlushOnDestroy;
    std::unique_ptr<std::uint8_t[]> FBuffer;
    std::int64_t FUsed = 0;
    std::int64_t FPosition = 0;
    TStream *FTarget;
};

// Text encodings by code page; the NoBom forms write no preamble.
class TEncoding {
public:
    virtual ~TEncoding() = default;
    virtual int CodePage() const = 0;
    virtual TBytes Preamble() const = 0;
    virtual TBytes GetBytes(std::u16string_view text) const = 0;
    virtual std::u16string GetString(std::span<const std::uint8_t> bytes) const = 0;
    std::size_t GetByteCount(std::u16string_view text) const { return GetBytes(text).size(); }
    std::size_t GetCharCount(std::span<const std::uint8_t> bytes) const { return GetString(bytes).size(); }
};

class TUTF8Encoding : public TEncoding {
public:
    int CodePage() const override { return 65001; }
    TBytes Preamble() const override { return {0xEF, 0xBB, 0xBF}; }
    TBytes GetBytes(std::u16string_view text) const override;
    std::u16string GetString(std::span<const std::uint8_t> bytes) const override;
};

class TUnicodeEncoding : public TEncoding {
public:
    int CodePage() const override { return 1200; }
    TBytes Preamble() const override { return {0xFF, 0xFE}; }
    TBytes GetBytes(std::u16string_view text) const override;
    std::u16string GetString(std::span<const std::uint8_t> bytes) const override;
};

class TUTF8EncodingNoBom : public TUTF8Encoding {
public:
    TBytes Preamble() const override { return {}; }
};

class TUnicodeEncodingNoBom : public TUnicodeEncoding {
public:
    TBytes Preamble() const override { return {}; }
};

std::u16string EncodingWebName(int codePage);
std::u16string EncodingMimeName(int codePage);

struct TUri {
    std::u16string Text;
    int Kind = 2; // relative or absolute

    static TUri Create(std::u16string text, int kind = 2) { return {std::move(text), kind}; }
    void Clear() { Text.clear(); }
    bool IsEmpty() const { return Text.empty(); }
    const std::u16string &ToString() const { return Text; }
};

inline TUri UriFromText(std::u16string text) {
    return TUri::Create(std::move(text));
}
std::u16string UriEscape(std::u16string_view text);
std::u16string UriUnescape(std::u16string_view text); // EConvertError on a bad "%"
std::u16string MakeRelativePath(std::u16string_view basePath, std::u16string_view target);

} // namespace sheet
