// Streams, byte buffers, Base64, encodings and URIs of the spreadsheet component.
#include "sheet/model/core/Streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FileInPlace.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

// Moves bytes between memory, files and text: streams, little-endian numbers, Base64, two
// encodings and URI helpers. Read and Write of a stream may handle fewer bytes than asked, so
// ReadFully and WriteFully repeat them and turn a call without progress into an exception.
// WriteFileInPlace fills a temporary neighbour through a TFileStream, syncs and closes it, and
// then gives it the final name. TZoduVerBufferedStream gathers small writes in front of another
// stream and has to be flushed before that target's content is complete.
std::int64_t TStream::Size() {
    std::int64_t here = Seek(0, 1);
    std::int64_t end = Seek(0, 2);
    // Measuring moves the position, so it is put back; a reader in the middle of the stream would
    // otherwise go on at the end.
    Seek(here, 0);
    return end;
}

std::int64_t TMemoryStream::Read(void *buffer, std::int64_t count) {
    // A Seek may have left the position past the end, which makes the difference negative; it then
    // counts as 0 bytes.
    std::int64_t n = std::max<std::int64_t>(0, std::min<std::int64_t>(count, FData.size() - FPosition));
    if (n > 0)
        std::memcpy(buffer, FData.data() + FPosition, n);
    FPosition += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void *buffer, std::int64_t count) {
    if (count <= 0)
        return 0;
    // Growing from a position past the end fills the gap with zeros: 4 bytes of data, position 10
    // and a write of 2 give 12 bytes, with 4 to 9 zero.
    if (FPosition + count > static_cast<std::int64_t>(FData.size()))
        FData.resize(FPosition + count);
    std::memcpy(FData.data() + FPosition, buffer, count);
    FPosition += count;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, int origin) {
    std::int64_t base = origin == 0 ? 0 : (origin == 1 ? FPosition : static_cast<std::int64_t>(FData.size()));
    // Stops at 0 but has no upper limit; the data grows at the next Write, not here.
    FPosition = std::max<std::int64_t>(0, base + offset);
    return FPosition;
}

namespace {

int CreateFile(const std::string &fileName) {
    return ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

} // namespace

TFileStream::TFileStream(const std::string &fileName, bool create) {
    FHandle = create ? CreateFile(fileName) : ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (FHandle < 0) {
        std::u16string message = u"Cannot open file \"" + Utf8ToUtf16(fileName) + u"\"";
        if (create)
            throw EWriteError(message);
        throw EReadError(message);
    }
}

// Takes over an open handle: the destructor closes it, so the caller must not.
TFileStream::TFileStream(int handle) : FHandle(handle) {}

TFileStream::~TFileStream() {
    Close();
}

// Returns 0 or the errno of the close, which the destructor would drop. A second call finds -1 and
// does nothing, so the handle is not closed twice.
int TFileStream::Close() {
    if (FHandle < 0)
        return 0;
    const int closed = ::close(FHandle);
    FHandle = -1;
    return closed == 0 ? 0 : errno;
}

std::int64_t TFileStream::Read(void *buffer, std::int64_t count) {
    ssize_t n = ::read(FHandle, buffer, count);
    // A failed read reports 0 bytes, which ReadFully turns into EReadError.
    return n < 0 ? 0 : n;
}

std::int64_t TFileStream::Write(const void *buffer, std::int64_t count) {
    ssize_t n = ::write(FHandle, buffer, count);
    // Keeps the first error. The 0 returned makes WriteFully throw a general EWriteError, and
    // WriteFileInPlace fetches the reason from here.
    if (n < 0 && FWriteError == 0)
        FWriteError = errno;
    return n < 0 ? 0 : n;
}

std::int64_t TFileStream::Seek(std::int64_t offset, int origin) {
    return ::lseek(FHandle, offset, origin == 0 ? SEEK_SET : (origin == 1 ? SEEK_CUR : SEEK_END));
}

void ReadFully(TStream &stream, void *buffer, std::int64_t count) {
    auto *p = static_cast<std::uint8_t *>(buffer);
    while (count > 0) {
        std::int64_t n = stream.Read(p, count);
        // Zero bytes mean that no progress is possible; without this exit the loop would run
        // forever.
        if (n < 1)
            throw EReadError(u"Stream read error");
        p += n;
        count -= n;
    }
}

void WriteFully(TStream &stream, const void *buffer, std::int64_t count) {
    const auto *p = static_cast<const std::uint8_t *>(buffer);
    while (count > 0) {
        std::int64_t n = stream.Write(p, count);
        if (n < 1)
            throw EWriteError(u"Stream write Error");
        p += n;
        count -= n;
    }
}

// The offset applies to the buffer, not to the stream. This is a single Read, so the result may be
// less than count.
std::int64_t ReadAt(TStream &stream, std::uint8_t *buffer, std::int64_t offset, std::int64_t count) {
    return stream.Read(buffer + offset, count);
}

void WriteFullyAt(TStream &stream, const std::uint8_t *buffer, std::int64_t offset, std::int64_t count) {
    WriteFully(stream, buffer + offset, count);
}

// Gives 0 at the end of the stream, the same as for a zero byte.
std::uint8_t StreamReadByte(TStream &stream) {
    std::uint8_t b = 0;
    stream.Read(&b, 1);
    return b;
}

void StreamWriteByte(TStream &stream, std::uint8_t value) {
    WriteFully(stream, &value, 1);
}

TBytes StreamToBytes(const TMemoryStream &stream) {
    return stream.Data();
}

std::unique_ptr<TMemoryStream> BytesToStream(const TBytes &bytes) {
    return std::make_unique<TMemoryStream>(bytes);
}

std::unique_ptr<TMemoryStream> BytesToStreamPart(const TBytes &bytes, std::size_t offset, std::size_t count) {
    // Tests offset first and then compares with the remainder, since offset + count could wrap
    // around.
    if (offset > bytes.size() || count > bytes.size() - offset)
        throw ERangeError();
    return std::make_unique<TMemoryStream>(TBytes(bytes.begin() + offset, bytes.begin() + offset + count));
}

TBytes ReadAllBytes(const std::string &fileName) {
    TFileStream file(fileName, false);
    TBytes bytes;
    std::uint8_t chunk[65536];
    for (;;) {
        std::int64_t n = file.Read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

bool DeleteFileIfPossible(const std::string &fileName) {
    return ::unlink(fileName.c_str()) == 0;
}

void WriteFileInPlace(const std::u16string &fileName, bool allowOverwrite,
                      const std::function<void(TStream &)> &write) {
    const std::string path = Utf16ToUtf8(fileName);
    // An early refusal before anything is written. The file can still appear later, which the link
    // below detects.
    if (!allowOverwrite && ::access(path.c_str(), F_OK) == 0)
        throw EWriteError(u"Cannot create file \"" + fileName + u"\": the file exists.");
    // Next to the target and therefore normally on the same file system, which both rename and
    // link require.
    const std::string temp = path + ".part";
    // The system's reason, told with the name the caller asked for rather than the one written.
    auto fail = [&](const char16_t *what, int error) {
        return EWriteError(u"Cannot " + std::u16string(what) + u" file \"" + fileName + u"\": " +
                           Utf8ToUtf16(std::strerror(error)));
    };
    try {
        {
            const int handle = CreateFile(temp);
            if (handle < 0)
                throw fail(u"create", errno);
            TFileStream stream(handle);
            try {
                write(stream);
            } catch (const EWriteError &) {
                // A recorded errno means the file itself failed, and the message gets the system's
                // reason. Otherwise the EWriteError came from elsewhere in the callback and passes
                // unchanged.
                if (stream.WriteError() != 0)
                    throw fail(u"write", stream.WriteError());
                throw;
            }
            // On the disk before its name replaces the file: a power cut leaves the old file or
            // the new one, never an empty one.
            if (::fsync(handle) != 0)
                throw fail(u"write", errno);
            // Closed explicitly, because some write errors appear only at close and the file must
            // not get its final name after one.
            if (const int error = stream.Close())
                throw fail(u"write", error);
        }
        // Without overwriting, the link fails when another writer created the file meanwhile.
        const bool placed =
            allowOverwrite ? std::rename(temp.c_str(), path.c_str()) == 0 : ::link(temp.c_str(), path.c_str()) == 0;
        if (!placed)
            throw errno == EEXIST ? EWriteError(u"Cannot create file \"" + fileName + u"\": the file exists.")
                                  : fail(u"create", errno);
        // After a link the file has two names, and the temporary one goes here. After a rename it
        // is already gone, and the failed unlink does not matter.
        DeleteFileIfPossible(temp);
    } catch (...) {
        // Covers exceptions from the callback as well, so no partial file stays behind and the
        // target keeps its old content.
        DeleteFileIfPossible(temp);
        throw;
    }
}

void CopyBytes(std::span<const std::uint8_t> source, std::size_t sourceOffset, std::span<std::uint8_t> target,
               std::size_t count, std::size_t targetOffset) {
    // Comes before the range test, so copying nothing is allowed even with an offset at the end or
    // an empty span.
    if (count == 0)
        return;
    if (sourceOffset >= source.size() || targetOffset >= target.size() || count > source.size() - sourceOffset ||
        count > target.size() - targetOffset)
        throw ERangeError();
    // memmove, because source and target may overlap in the same buffer.
    std::memmove(target.data() + targetOffset, source.data() + sourceOffset, count);
}

TBytes BytesFromBuffer(const void *buffer, std::size_t count) {
    const auto *p = static_cast<const std::uint8_t *>(buffer);
    return TBytes(p, p + count);
}

namespace {

template <class T> T ReadLE(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // The offset is tested first, so the subtraction cannot wrap below zero.
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        throw ERangeError();
    T value;
    // A copy instead of a cast pointer, because the offset need not be aligned for T.
    std::memcpy(&value, bytes.data() + offset, sizeof(T)); // the host is little-endian
    return value;
}

template <class T> TBytes ToBytes(T value) {
    TBytes b(sizeof(T));
    std::memcpy(b.data(), &value, sizeof(T));
    return b;
}

} // namespace

std::uint16_t ReadUInt16LE(std::span<const std::uint8_t> b, std::size_t o) {
    return ReadLE<std::uint16_t>(b, o);
}
std::int16_t ReadInt16LE(std::span<const std::uint8_t> b, std::size_t o) {
    return ReadLE<std::int16_t>(b, o);
}
std::uint32_t ReadUInt32LE(std::span<const std::uint8_t> b, std::size_t o) {
    return ReadLE<std::uint32_t>(b, o);
}
std::int32_t ReadInt32LE(std::span<const std::uint8_t> b, std::size_t o) {
    return ReadLE<std::int32_t>(b, o);
}
std::int64_t ReadInt64LE(std::span<const std::uint8_t> b, std::size_t o) {
    return ReadLE<std::int64_t>(b, o);
}
float ReadSingleAt(std::span<const std::uint8_t> b, std::size_t o) {
    return ReadLE<float>(b, o);
}
double ReadDoubleAt(std::span<const std::uint8_t> b, std::size_t o) {
    return ReadLE<double>(b, o);
}
TBytes Int16ToBytes(std::int16_t value) {
    return ToBytes(value);
}
TBytes Int32ToBytes(std::int32_t value) {
    return ToBytes(value);
}
TBytes Int64ToBytes(std::int64_t value) {
    return ToBytes(value);
}

void WriteInt64At(std::span<std::uint8_t> bytes, std::size_t offset, std::int64_t value) {
    if (offset > bytes.size() || bytes.size() - offset < 8)
        throw ERangeError();
    std::memcpy(bytes.data() + offset, &value, 8);
}

void WriteBase64(std::u16string &writer, std::span<const std::uint8_t> bytes) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t groups = 0, i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6)
            writer += static_cast<char16_t>(alphabet[(v >> s) & 63]);
        // 19 groups of 4 characters make a line of 76, from 57 bytes. The break follows at once,
        // even when no more bytes come.
        if (++groups == 19) {
            writer += u"\r\n";
            groups = 0;
        }
    }
    std::size_t rest = bytes.size() - i;
    // One or two bytes left over are padded with '=' to four characters: the single byte 0x4D
    // gives "TQ==".
    if (rest > 0) {
        std::uint32_t v = bytes[i] << 16;
        if (rest == 2)
            v |= bytes[i + 1] << 8;
        writer += static_cast<char16_t>(alphabet[(v >> 18) & 63]);
        writer += static_cast<char16_t>(alphabet[(v >> 12) & 63]);
        writer += rest == 2 ? static_cast<char16_t>(alphabet[(v >> 6) & 63]) : u'=';
        writer += u'=';
    }
}

std::u16string BytesToBase64Text(std::span<const std::uint8_t> bytes) {
    std::u16string text;
    WriteBase64(text, bytes);
    return text;
}

TZoduVerBufferedStream::TZoduVerBufferedStream(TStream *target, bool flushOnDestroy)
    : FFlushOnDestroy(flushOnDestroy), FTarget(target) {
    // A target in memory gets no buffer, and writes go straight through. A null target is allowed
    // too: bytes are then only counted.
    if (target && !target->KeepsDataInMemory())
        FBuffer.reset(new std::uint8_t[BufferSize]);
}

TZoduVerBufferedStream::~TZoduVerBufferedStream() {
    if (FFlushOnDestroy) {
        try {
            Flush();
        } catch (...) {
            // A destructor cannot report the failure; the caller's own Flush does.
        }
    }
}

std::int64_t TZoduVerBufferedStream::Write(const void *data, std::int64_t count) {
    if (count <= 0)
        return 0;
    // Flushing before a block that does not fit keeps the order of the bytes, since a large block
    // bypasses the buffer below.
    if (FUsed + count > BufferSize - 1)
        Flush();
    if (FBuffer && count < BufferSize) {
        std::memcpy(FBuffer.get() + FUsed, data, count);
        FUsed += count;
    } else if (FTarget) {
        WriteFully(*FTarget, data, count);
    }
    FPosition += count;
    return count;
}

void TZoduVerBufferedStream::Flush() {
    if (!FBuffer || FUsed == 0)
        return;
    std::int64_t used = FUsed;
    // Reset before the write, so that after a failure the destructor does not send the same bytes
    // again.
    FUsed = 0;
    // While an exception unwinds the stack, the buffered bytes are dropped instead of written.
    if (std::uncaught_exceptions() == 0)
        WriteFully(*FTarget, FBuffer.get(), used);
}

TBytes TUTF8Encoding::GetBytes(std::u16string_view text) const {
    std::string utf8 = Utf16ToUtf8(text);
    return TBytes(utf8.begin(), utf8.end());
}

std::u16string TUTF8Encoding::GetString(std::span<const std::uint8_t> bytes) const {
    return Utf8ToUtf16(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
}

TBytes TUnicodeEncoding::GetBytes(std::u16string_view text) const {
    return BytesFromBuffer(text.data(), text.size() * 2);
}

std::u16string TUnicodeEncoding::GetString(std::span<const std::uint8_t> bytes) const {
    // A trailing odd byte is ignored: 5 bytes give 2 units.
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return text;
}

std::u16string UriEscape(std::u16string_view text) {
    std::string utf8 = Utf16ToUtf8(text);
    std::u16string out;
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char b : utf8) {
        // '%' lies between '#' and ';', so escapes already present stay as they are. A space
        // becomes %20, and a character outside ASCII gets one escape per UTF-8 byte.
        bool keep = b == '!' || (b >= '#' && b <= ';') || b == '=' || (b >= '?' && b <= '[') || b == ']' ||
                    (b >= '_' && b <= 'z') || b == '~';
        if (b == '\\')
            out += u'/';
        else if (keep)
            out += static_cast<char16_t>(b);
        else {
            out += u'%';
            out += static_cast<char16_t>(hex[b >> 4]);
            out += static_cast<char16_t>(hex[b & 15]);
        }
    }
    return out;
}

std::u16string UriUnescape(std::u16string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            out += text[i];
            continue;
        }
        int hi = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
        int lo = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
        // A '%' without two hexadecimal digits after it, also at the end of the text, is refused
        // rather than copied.
        if (hi < 0 || lo < 0)
            throw EConvertError(u"Invalid URI escape in \"" + std::u16string(text) + u"\"");
        out += static_cast<char16_t>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// Drops the shared folders and climbs one level for each slash left in basePath. From
// "xl/worksheets/sheet1.xml" to "xl/media/image1.png" the shared part is "xl/", one slash remains,
// and the result is "../media/image1.png".
std::u16string MakeRelativePath(std::u16string_view basePath, std::u16string_view target) {
    std::size_t common = 0;
    while (common < basePath.size() && common < target.size() && basePath[common] == target[common])
        ++common;
    // Goes back to the last shared slash, because names may share letters without being the same
    // folder, as "sheetA" and "sheetB" do.
    std::size_t slash = basePath.substr(0, common).rfind(u'/');
    std::size_t i = slash == std::u16string_view::npos ? 0 : slash + 1;
    std::u16string result(target.substr(i));
    // Without a shared folder a leading slash is removed, so the result does not turn into an
    // absolute path.
    if (i == 0 && !result.empty() && result[0] == u'/')
        result.erase(0, 1);
    std::u16string up;
    for (std::size_t p = i; p < basePath.size(); ++p)
        if (basePath[p] == u'/')
            up += u"../";
    return up + result;
}

} // namespace sheet
