// The end record is searched backwards in windows of at most 1,024 bytes; the directory is read
// header by header, each within the bytes before the end records.
#include "sheet/storage/zip/ZippyReader.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/zip/ZipMessages.h"
#include "sheet/storage/zip/ZipNames.h"
#include "sheet/storage/zip/ZipStreams.h"

namespace sheet {

namespace {

// Finds the directory of a zip archive from its tail, turns each header in it into a record in
// FFiles, and later opens single entries from those records. Open drives the first part:
// FindEndRecord locates the end record, ReadDirectory settles the entry count and the start of the
// directory, and ReadCentralHeader then runs once per entry. These steps share the position of
// FStream, since each header is read where the previous one left it. OpenEntry reads the local
// header to find the data and passes FStream on to the stream it returns.
constexpr std::uint32_t LocalSignature = 0x04034B50;
constexpr std::uint32_t CentralSignature = 0x02014B50;
constexpr std::uint32_t EndSignature = 0x06054B50;
constexpr std::uint32_t Zip64EndSignature = 0x06064B50;
constexpr std::uint32_t Zip64LocatorSignature = 0x07064B50;
// Sizes of the fixed parts only; names, extra fields or comments of variable length may follow
// EndSize, CentralSize and LocalSize.
constexpr int EndSize = 22, LocatorSize = 20, Zip64EndSize = 56, CentralSize = 46, LocalSize = 30;
constexpr int SearchWindow = 1024;

[[noreturn]] void InvalidZip() {
    throw Exception(ZipMessages::InvalidZipFile);
}

std::uint16_t Get16(const std::uint8_t *p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// The cast is needed because Get16 promotes to a signed int, where shifting 0x8000 or more by 16
// leaves the positive range. Get64 widens first because a 32-bit value cannot be shifted by 32.
std::uint32_t Get32(const std::uint8_t *p) {
    return Get16(p) | static_cast<std::uint32_t>(Get16(p + 2)) << 16;
}

std::uint64_t Get64(const std::uint8_t *p) {
    return Get32(p) | static_cast<std::uint64_t>(Get32(p + 4)) << 32;
}

// Reads exactly `count` bytes at `at` when they lie within [0, limit); false otherwise.
bool ReadRange(TStream &stream, std::int64_t at, std::uint8_t *buffer, std::int64_t count, std::int64_t limit) {
    // Compared by subtraction, so a huge count cannot overflow at + count. With limit 100 and at
    // 90, a count of 10 passes and 11 fails.
    if (at < 0 || count < 0 || at > limit || count > limit - at)
        return false;
    if (stream.Position() != at && stream.Seek(at, 0) != at)
        return false;
    // Read may deliver less than asked, so the loop goes on until the whole count has arrived.
    while (count > 0) {
        std::int64_t got = stream.Read(buffer, count);
        if (got <= 0)
            return false;
        buffer += got;
        count -= got;
    }
    return true;
}

// If the code page conversion reports failure, ASCII bytes are kept and each other byte becomes
// U+FFFD, so the entry still gets a name. Backslashes become slashes in both cases, so a lookup
// has to use slashes.
std::u16string DecodeName(std::string_view bytes, bool utf8) {
    std::u16string name;
    if (utf8) {
        name = Utf8ToUtf16(bytes);
    } else if (CodePageToUtf16(437, bytes, name) < 0) {
        name.clear();
        for (unsigned char b : bytes)
            name += b < 0x80 ? static_cast<char16_t>(b) : u'\xFFFD';
    }
    for (char16_t &c : name)
        if (c == u'\\')
            c = u'/';
    return name;
}

} // namespace

TZippyReader::TZippyReader(bool ignoreCase) : FFiles(ignoreCase) {}

// Entry streams work directly on FStream, so with an owned stream none of them may be used after
// Close, or after another Open, which begins with Close.
void TZippyReader::Close() {
    FFiles.Clear();
    if (FOwnsStream)
        delete FStream;
    FStream = nullptr;
    FOwnsStream = false;
}

// Ownership passes before anything is read: if ReadDirectory throws, an owned stream is deleted
// here and the caller must not delete it again.
void TZippyReader::Open(TStream *stream, bool ownsStream) {
    Close();
    FStream = stream;
    FOwnsStream = ownsStream;
    try {
        ReadDirectory();
    } catch (...) {
        Close();
        throw;
    }
}

std::int64_t TZippyReader::FindEndRecord(std::int64_t size) {
    if (size < EndSize)
        InvalidZip();
    // The archive comment has a 16-bit length, so the end record cannot start more than 22 +
    // 65,535 bytes before the end.
    const std::int64_t lowest = std::max<std::int64_t>(0, size - EndSize - 0xFFFF);
    std::uint8_t window[SearchWindow];
    std::int64_t windowEnd = size;
    for (;;) {
        std::int64_t windowStart = std::max(lowest, windowEnd - SearchWindow);
        if (!ReadRange(*FStream, windowStart, window, windowEnd - windowStart, size))
            InvalidZip();
        // For 3,000 bytes the first window tests positions 2,978 down to 1,976 and the second
        // 1,975 down to 973, so none is skipped or tested twice.
        for (std::int64_t p = windowEnd - EndSize; p >= windowStart; --p) {
            const std::uint8_t *at = window + (p - windowStart);
            // The signature may also occur by chance, so the comment length must reach exactly to
            // the end of the archive. In 1,000 bytes, a record at 968 must state a comment of 10
            // bytes.
            if (Get32(at) == EndSignature && Get16(at + 20) == size - EndSize - p)
                return p;
        }
        if (windowStart == lowest)
            InvalidZip();
        // Overlap by 21 bytes so that a record across the window border is seen whole.
        windowEnd = windowStart + EndSize - 1;
    }
}

void TZippyReader::ReadDirectory() {
    const std::int64_t size = FStream->Size();
    if (size >= (std::int64_t(1) << 31))
        throw Exception(ZipMessages::ArchiveTooLarge);
    const std::int64_t end = FindEndRecord(size);
    std::uint8_t record[Zip64EndSize];
    if (!ReadRange(*FStream, end, record, EndSize, size))
        InvalidZip();
    std::uint64_t count = Get16(record + 10);
    std::uint64_t directory = Get32(record + 16);
    std::int64_t limit = end;
    // These two values mean that the real number is in the zip64 end record. Its locator sits
    // directly before the end record and holds the offset of that record at byte 8.
    if (count == 0xFFFF || directory == 0xFFFFFFFF) {
        std::uint8_t locator[LocatorSize];
        if (!ReadRange(*FStream, end - LocatorSize, locator, LocatorSize, end) ||
            Get32(locator) != Zip64LocatorSignature)
            InvalidZip();
        std::uint64_t zip64At = Get64(locator + 8);
        if (zip64At > static_cast<std::uint64_t>(end - LocatorSize) ||
            !ReadRange(*FStream, static_cast<std::int64_t>(zip64At), record, Zip64EndSize, end - LocatorSize) ||
            Get32(record) != Zip64EndSignature)
            InvalidZip();
        // Only a marked field is replaced; the other keeps its value from the end record.
        if (count == 0xFFFF)
            count = Get64(record + 32);
        if (directory == 0xFFFFFFFF)
            directory = Get64(record + 48);
        limit = static_cast<std::int64_t>(zip64At);
    }
    // An empty directory starts where the end records do.
    if (directory > static_cast<std::uint64_t>(limit))
        InvalidZip();
    if (FStream->Seek(static_cast<std::int64_t>(directory), 0) != static_cast<std::int64_t>(directory))
        InvalidZip();
    FFiles.Clear();
    // The count comes from the archive: nothing is reserved for it, every header must be there.
    for (std::uint64_t i = 0; i < count; ++i)
        ReadCentralHeader(limit);
}

void TZippyReader::ReadCentralHeader(std::int64_t limit) {
    std::uint8_t h[CentralSize];
    const std::int64_t at = FStream->Position();
    if (!ReadRange(*FStream, at, h, CentralSize, limit) || Get32(h) != CentralSignature)
        InvalidZip();
    const std::uint16_t versionNeeded = Get16(h + 6);
    const std::uint16_t flags = Get16(h + 8);
    const std::uint16_t nameLength = Get16(h + 28), extraLength = Get16(h + 30), commentLength = Get16(h + 32);
    auto info = std::make_unique<TZipFileInfo>();
    info->Method = Get16(h + 10);
    info->DateTime = DosDateTimeToDateTime(Get16(h + 14), Get16(h + 12));
    info->Crc32 = Get32(h + 16);
    const std::uint32_t compressed = Get32(h + 20), uncompressed = Get32(h + 24), offset = Get32(h + 42);

    std::vector<std::uint8_t> tail(nameLength + extraLength);
    if (!ReadRange(*FStream, at + CentralSize, tail.data(), static_cast<std::int64_t>(tail.size()), limit))
        InvalidZip();
    info->Name = DecodeName(std::string_view(reinterpret_cast<const char *>(tail.data()), nameLength), flags & 0x0800);

    std::uint64_t zip64Values[3] = {uncompressed, compressed, offset};
    const std::uint8_t *extra = tail.data() + nameLength;
    // Extra data is a chain of records, each with a 2-byte id, a 2-byte length and its data. A
    // record longer than what is left ends the walk without an error.
    for (std::size_t p = 0; p + 5 <= extraLength;) {
        std::uint16_t id = Get16(extra + p), length = Get16(extra + p + 2);
        if (p + 4 + length > extraLength)
            break;
        if (id == 0x0001) {
            std::size_t q = p + 4, recordEnd = p + 4 + length;
            const std::uint32_t fields[3] = {uncompressed, compressed, offset};
            // The record holds only the values whose 32-bit field is marked, in this fixed order,
            // so q advances for those alone. If just the offset is marked, it is in the first 8
            // bytes.
            for (int k = 0; k < 3; ++k)
                if (fields[k] == 0xFFFFFFFF && q + 8 <= recordEnd) {
                    zip64Values[k] = Get64(extra + q);
                    q += 8;
                }
            break;
        }
        p += 4 + length;
    }
    const bool zip64 = versionNeeded >= 45;
    info->UncompressedSize = zip64 && uncompressed == 0xFFFFFFFF ? zip64Values[0] : uncompressed;
    info->CompressedSize = zip64 && compressed == 0xFFFFFFFF ? zip64Values[1] : compressed;
    info->LocalHeaderOffset = zip64 && offset == 0xFFFFFFFF ? zip64Values[2] : offset;

    // The entry comment is not read, but it too must end within the limit. A header at 100 with an
    // 8-byte name and nothing else puts the next one at 154.
    const std::int64_t next = at + CentralSize + nameLength + extraLength + commentLength;
    if (next > limit || FStream->Seek(next, 0) != next)
        InvalidZip();
    FFiles.Add(std::move(info));
}

std::unique_ptr<TStream> TZippyReader::OpenEntry(const std::u16string &name) {
    return OpenEntry(FFiles.Find(name));
}

std::unique_ptr<TStream> TZippyReader::OpenEntryAt(int index) {
    return OpenEntry(FFiles.Items(index));
}

std::unique_ptr<TStream> TZippyReader::OpenEntry(const TZipFileInfo &info) {
    const std::int64_t size = FStream->Size();
    std::uint8_t h[LocalSize];
    if (info.LocalHeaderOffset > static_cast<std::uint64_t>(size) ||
        !ReadRange(*FStream, static_cast<std::int64_t>(info.LocalHeaderOffset), h, LocalSize, size) ||
        Get32(h) != LocalSignature)
        throw Exception(ZipMessages::InvalidLocalHeader);
    // The local header has its own name and extra lengths, which may differ from those in the
    // directory, so the start of the data is computed from the local ones.
    const std::int64_t data =
        static_cast<std::int64_t>(info.LocalHeaderOffset) + LocalSize + Get16(h + 26) + Get16(h + 28);
    if (data > size)
        throw Exception(ZipMessages::InvalidLocalHeader);
    if (info.Method != 0 && info.Method != 8)
        throw Exception(ZipMessages::CompressionNotSupported);
    // Data that would run past the end of the archive cannot be what the directory says.
    if (info.CompressedSize > static_cast<std::uint64_t>(size - data))
        throw Exception(FormatMessageText(ZipMessages::DamagedEntry, {info.Name}));
    if (info.Method == 0)
        return std::make_unique<TStoredStream>(*FStream, data, static_cast<std::int64_t>(info.CompressedSize),
                                               info.Crc32, info.Name);
    return std::make_unique<TXDecompressStream>(*FStream, data, info.CompressedSize, info.UncompressedSize, info.Crc32,
                                                info.Name);
}

} // namespace sheet
