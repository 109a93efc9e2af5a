// Entries stream through the compressor into the archive; the price is one seek back per entry
// to patch its local header.
#include "sheet/storage/zip/ZippyWriter.h"

#include <exception>
#include <string>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/storage/zip/ZipMessages.h"
#include "sheet/storage/zip/ZipNames.h"
#include "sheet/storage/zip/ZipStreams.h"

namespace sheet {

namespace {

// Writes a zip archive front to back: each entry gets a local header with placeholder sizes, then
// its data, then a patch of that header, and the directory follows the last entry. NewEntry and
// Close both call FinishEntry first, so at most one entry stream is open at a time. FinishEntry
// stores the CRC and sizes in the last item of FFiles, from which WriteCentralDirectory later
// builds its headers. All of this shares the position of FStream, which must be at the end of the
// written data whenever an entry or the directory begins.
constexpr std::uint64_t Limit32 = 0xFFFFFFFF;
constexpr std::uint16_t Utf8Flag = 0x0800;
// Each entry carries this same date, the earliest the DOS format can hold, so the headers do not
// depend on the clock.
const std::uint16_t EntryDate = DosDate(1980, 1, 1);
const std::uint16_t EntryTime = DosTime(0, 0, 0);

// Collects the fields of a record in memory, low byte first, so that WriteTo can write them
// together. Bits above the width of a field are dropped, so callers must keep values in range.
// U32(0x04034B50) appends the bytes 50 4B 03 04.
class TRecord {
public:
    void U16(std::uint32_t v) {
        FBytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        FBytes.push_back(static_cast<std::uint8_t>(v >> 8 & 0xFF));
    }
    void U32(std::uint64_t v) {
        U16(static_cast<std::uint32_t>(v & 0xFFFF));
        U16(static_cast<std::uint32_t>(v >> 16 & 0xFFFF));
    }
    void U64(std::uint64_t v) {
        U32(v & Limit32);
        U32(v >> 32);
    }
    void Bytes(const std::string &s) { FBytes.insert(FBytes.end(), s.begin(), s.end()); }
    void Zeros(int n) { FBytes.insert(FBytes.end(), n, 0); }
    void WriteTo(TStream &stream) const { WriteFully(stream, FBytes.data(), static_cast<std::int64_t>(FBytes.size())); }

private:
    std::vector<std::uint8_t> FBytes;
};

// Names ending in a slash and formats that are already compressed are stored, since deflate would
// gain little. The extension is compared in lower case: "A.PNG" gives 0, "a.xml" gives 8.
int MethodFromName(const std::u16string &name) {
    if (StrEndsWith(name, u"/"))
        return 0;
    std::u16string lower = StrToLowerInvariant(name);
    for (std::u16string_view ext :
         {u".png", u".jpg", u".jpeg", u".xlsx", u".xlsm", u".xlsb", u".xltx", u".xltm", u".7z", u".rar", u".zip"})
        if (StrEndsWith(lower, ext))
            return 0;
    return 8;
}

// The limit itself counts as too large, because 0xFFFFFFFF in a 32-bit field is the zip64 marker.
bool NeedsZip64(const TZipFileInfo &info) {
    return info.UncompressedSize >= Limit32 || info.CompressedSize >= Limit32 || info.LocalHeaderOffset >= Limit32;
}

} // namespace

TZippyWriter::TZippyWriter() : FFiles(false) {}

// While an exception is unwinding, the archive is not completed, only released.
TZippyWriter::~TZippyWriter() {
    if (std::uncaught_exceptions() == 0) {
        try {
            Close();
            return;
        } catch (...) {
            // A destructor cannot report it; Close does.
        }
    }
    Release();
}

// The entry stream goes first because it holds a reference to the archive stream.
void TZippyWriter::Release() {
    FEntry.reset();
    FFiles.Clear();
    if (FOwnsStream)
        delete FStream;
    FStream = nullptr;
    FOwnsStream = false;
}

void TZippyWriter::Open(TStream *stream, bool ownsStream) {
    Close();
    FStream = stream;
    FOwnsStream = ownsStream;
}

// Open must have been called before. The returned stream belongs to the writer and is destroyed by
// the next NewEntry or by Close, so the reference must not be kept longer.
TStream &TZippyWriter::NewEntry(const std::u16string &name, int method) {
    FinishEntry();
    if (method == MethodByName)
        method = MethodFromName(name);
    if (method != 0 && method != 8)
        throw Exception(ZipMessages::CompressionNotSupported);
    // The length field has 16 bits and counts UTF-8 bytes, not characters. This check and the one
    // on the method come before the header is written, so a refused name leaves no partial entry.
    const std::string utf8 = Utf16ToUtf8(name);
    if (utf8.size() > 0xFFFF)
        throw Exception(ZipMessages::FileNameTooLong);

    auto created = std::make_unique<TZipFileInfo>();
    created->Name = name;
    created->Method = method;
    created->DateTime = DosDateTimeToDateTime(EntryDate, EntryTime);
    created->LocalHeaderOffset = static_cast<std::uint64_t>(FStream->Position());
    // Written as zip64 until the sizes are known; patched when the entry is finished.
    TRecord header;
    header.U32(0x04034B50);
    header.U16(45);
    header.U16(Utf8Flag);
    header.U16(static_cast<std::uint32_t>(method));
    header.U16(EntryTime);
    header.U16(EntryDate);
    header.U32(0);
    header.U32(Limit32);
    header.U32(Limit32);
    header.U16(static_cast<std::uint32_t>(utf8.size()));
    // These 20 bytes are two 2-byte fields and two 8-byte sizes. FinishEntry overwrites them in
    // place, so their number must stay the same there.
    header.U16(20);
    header.Bytes(utf8);
    header.U16(0x0001);
    header.U16(16);
    header.U64(0);
    header.U64(0);
    header.WriteTo(*FStream);
    FFiles.Add(std::move(created));

    const std::int64_t dataStart = FStream->Position();
    if (method == 0)
        FEntry = std::make_unique<TStoredStream>(*FStream, dataStart);
    else
        FEntry = std::make_unique<TXCompressStream>(*FStream);
    return *FEntry;
}

void TZippyWriter::FinishEntry() {
    if (!FEntry)
        return;
    TZipFileInfo &info = FFiles.Last();
    if (auto *stored = dynamic_cast<TStoredStream *>(FEntry.get())) {
        info.Crc32 = stored->Crc();
        info.UncompressedSize = static_cast<std::uint64_t>(stored->EntrySize());
        info.CompressedSize = info.UncompressedSize;
    } else if (auto *deflated = dynamic_cast<TXCompressStream *>(FEntry.get())) {
        // Finish must come before the position is read, as the compressor may still hold output
        // that counts towards the compressed size.
        deflated->Finish();
        info.Crc32 = deflated->Crc();
        info.UncompressedSize = deflated->UncompressedCount();
        info.CompressedSize = static_cast<std::uint64_t>(FStream->Position() - deflated->StartPosition());
    } else {
        throw Exception(ZipMessages::CompressionNotSupported);
    }
    FEntry.reset();

    const std::int64_t dataEnd = FStream->Position();
    const auto at = static_cast<std::int64_t>(info.LocalHeaderOffset);
    const std::size_t nameLength = Utf16ToUtf8(info.Name).size();
    // The offset plays no part here, unlike in NeedsZip64, because a local header has no field for
    // it.
    const bool zip64 = info.UncompressedSize >= Limit32 || info.CompressedSize >= Limit32;
    TRecord sizes;
    sizes.U32(info.Crc32);
    sizes.U32(zip64 ? Limit32 : info.CompressedSize);
    sizes.U32(zip64 ? Limit32 : info.UncompressedSize);
    TRecord extra;
    if (zip64) {
        extra.U16(0x0001);
        extra.U16(16);
        extra.U64(info.UncompressedSize);
        extra.U64(info.CompressedSize);
    } else {
        // The growth hint keeps the 20 bytes reserved for a zip64 record.
        extra.U16(0xA220);
        extra.U16(16);
        extra.U16(0xA028);
        extra.Zeros(14);
        // The version was written as 45 and goes down to 20 when no zip64 record remains.
        FStream->Seek(at + 4, 0);
        TRecord version;
        version.U16(20);
        version.WriteTo(*FStream);
    }
    // The CRC and both sizes lie at byte 14 of the local header; the extra field follows the 30
    // fixed bytes and the name.
    FStream->Seek(at + 14, 0);
    sizes.WriteTo(*FStream);
    FStream->Seek(at + 30 + static_cast<std::int64_t>(nameLength), 0);
    extra.WriteTo(*FStream);
    // Back to the end of the data, or the next header would overwrite this entry.
    FStream->Seek(dataEnd, 0);
}

void TZippyWriter::WriteCentralDirectory() {
    const auto start = static_cast<std::uint64_t>(FStream->Position());
    for (int i = 0; i < FFiles.Count(); ++i) {
        const TZipFileInfo &info = FFiles.Items(i);
        const std::string name = Utf16ToUtf8(info.Name);
        const bool zip64 = NeedsZip64(info);
        TRecord h;
        h.U32(0x02014B50);
        h.U16(45);
        h.U16(zip64 ? 45 : 20);
        h.U16(Utf8Flag);
        h.U16(static_cast<std::uint32_t>(info.Method));
        h.U16(EntryTime);
        h.U16(EntryDate);
        h.U32(info.Crc32);
        // One value over the limit moves all three to the extra field, so its length is fixed: 4 +
        // 3 * 8 = 28 bytes.
        h.U32(zip64 ? Limit32 : info.CompressedSize);
        h.U32(zip64 ? Limit32 : info.UncompressedSize);
        h.U16(static_cast<std::uint32_t>(name.size()));
        h.U16(zip64 ? 28 : 0);
        h.U16(0);
        h.U16(0);
        h.U16(0);
        h.U32(0);
        h.U32(zip64 ? Limit32 : info.LocalHeaderOffset);
        h.Bytes(name);
        if (zip64) {
            h.U16(0x0001);
            h.U16(24);
            h.U64(info.UncompressedSize);
            h.U64(info.CompressedSize);
            h.U64(info.LocalHeaderOffset);
        }
        h.WriteTo(*FStream);
    }
    const auto zip64At = static_cast<std::uint64_t>(FStream->Position());
    const std::uint64_t size = zip64At - start;
    const auto count = static_cast<std::uint64_t>(FFiles.Count());
    TRecord end;
    // A count of 65,535 already needs zip64, because 0xFFFF is the marker in the 16-bit field.
    if (start >= Limit32 || size >= Limit32 || count > 65534) {
        end.U32(0x06064B50);
        // The size leaves out the signature and this field itself: 56 - 12 = 44.
        end.U64(44);
        end.U16(20);
        end.U16(45);
        end.U32(0);
        end.U32(0);
        end.U64(count);
        end.U64(count);
        end.U64(size);
        end.U64(start);
        end.U32(0x07064B50);
        end.U32(0);
        end.U64(zip64At);
        end.U32(1);
    }
    end.U32(0x06054B50);
    end.U16(0);
    end.U16(0);
    end.U16(count > 65534 ? 0xFFFF : static_cast<std::uint32_t>(count));
    end.U16(count > 65534 ? 0xFFFF : static_cast<std::uint32_t>(count));
    end.U32(std::min(size, Limit32));
    end.U32(std::min(start, Limit32));
    end.U16(0);
    end.WriteTo(*FStream);
}

// Without an open stream only Release runs, so a second Close writes nothing. An archive without
// entries still gets its end record.
void TZippyWriter::Close() {
    if (FStream) {
        FinishEntry();
        WriteCentralDirectory();
    }
    Release();
}

} // namespace sheet
