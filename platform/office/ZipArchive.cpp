// Zip archives in memory over zlib's raw deflate. Every offset and size read from the archive
// is checked against the bytes that are there before it is used.
#include "platform/office/ZipArchive.h"

#include <zlib.h>

#include <ctime>
#include <limits>

namespace {

// Reads and writes zip archives held in one string. Opening finds the end record from the back and
// turns the central directory into entries; reading an entry then goes through its local header to
// the data, unpacks it and compares the CRC. The writer works the other way: Add appends header
// and data to FOut and remembers the entry, and Finish writes the directory from those entries.
// Both sides share the little-endian helpers, and failures are raised as EZipError.
constexpr std::uint32_t SigLocal = 0x04034b50;
constexpr std::uint32_t SigCentral = 0x02014b50;
constexpr std::uint32_t SigEnd = 0x06054b50;
// Sizes of the fixed parts only; names, extra fields and comments follow them.
constexpr std::size_t LocalSize = 30, CentralSize = 46, EndSize = 22;

// The caller must have checked that both bytes exist. Going through unsigned char keeps bytes
// above 0x7F from being sign-extended into the high half.
std::uint16_t Get16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// Low half first: the bytes 50 4B 03 04 read as 0x04034b50.
std::uint32_t Get32(std::string_view b, std::size_t at) {
    return Get16(b, at) | static_cast<std::uint32_t>(Get16(b, at + 2)) << 16;
}

// Only the low 16 bits are written, so callers check the range of sizes and counts beforehand.
void Put16(std::string &out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8 & 0xFF));
}

void Put32(std::string &out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::uint32_t Crc32(std::string_view data) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes lengths as uInt; feed large data in pieces.
    while (!data.empty()) {
        uInt piece = static_cast<uInt>(std::min<std::size_t>(data.size(), 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef *>(data.data()), piece);
        data.remove_prefix(piece);
    }
    return static_cast<std::uint32_t>(crc);
}

[[noreturn]] void Fail(const std::string &what) {
    throw EZipError("damaged zip archive: " + what);
}

// Unpacks into a buffer of exactly the size the directory gives, and returns only when the stream
// ends at that very byte.
std::string Inflate(std::string_view in, std::uint32_t size, const std::string &name) {
    std::string out(size, '\0');
    z_stream z{};
    // Negative window bits select raw deflate, without the zlib header and checksum, which is how
    // zip stores it.
    if (inflateInit2(&z, -15) != Z_OK)
        throw EZipError("zip: cannot start inflating " + name);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    // One spare byte shows an entry that inflates to more than its directory says.
    char spare;
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = size;
    int rc = inflate(&z, Z_FINISH);
    // A full buffer does not yet prove the end of the stream. The second call must reach the end
    // while leaving the spare byte unused.
    if ((rc == Z_OK || rc == Z_BUF_ERROR) && z.avail_out == 0) {
        z.next_out = reinterpret_cast<Bytef *>(&spare);
        z.avail_out = 1;
        rc = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        if (rc == Z_STREAM_END && z.avail_out == 1)
            return out;
        Fail("entry \"" + name + "\" inflates to more than its size " + std::to_string(size));
    }
    // Taken before inflateEnd, after which the stream's state should not be relied on.
    uLong produced = z.total_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END) {
        if (rc == Z_DATA_ERROR)
            Fail("entry \"" + name + "\" has bad deflate data");
        Fail("entry \"" + name + "\" is truncated");
    }
    if (produced != size)
        Fail("entry \"" + name + "\" inflates to " + std::to_string(produced) + " bytes, not " + std::to_string(size));
    return out;
}

// DOS time and date of now, as the directory keeps them.
std::uint32_t DosNow() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    // tm_year counts from 1900 and DOS dates from 1980, so an earlier year would make the year
    // field negative.
    if (t.tm_year < 80)
        return 0x00210000; // 1980-01-01
    // Seconds are kept in steps of two to fit 5 bits: 13:45:30 becomes 13 << 11 | 45 << 5 | 15 =
    // 28079.
    std::uint32_t time = static_cast<std::uint32_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    std::uint32_t date = static_cast<std::uint32_t>((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
    // With the date in the high half, Put32 writes the time first and the date after it, the order
    // both headers use.
    return date << 16 | time;
}

} // namespace

// Replaces any archive opened before, so entry pointers and references obtained earlier are no
// longer valid.
void TZipReader::Open(std::string bytes) {
    FBytes = std::move(bytes);
    FEntries.clear();
    std::string_view b = FBytes;
    // Also keeps the subtractions of EndSize below from wrapping.
    if (b.size() < EndSize)
        Fail("too short (" + std::to_string(b.size()) + " bytes)");
    // The end record sits in the last 22 bytes plus at most a 64 KiB comment.
    std::size_t lowest = b.size() > EndSize + 0xFFFF ? b.size() - EndSize - 0xFFFF : 0;
    std::size_t end = std::string_view::npos;
    // Walks backwards, testing size - 22 first and lowest last. A signature counts only when its
    // comment length fits in the file, which passes over many chance matches inside data or a
    // comment.
    for (std::size_t at = b.size() - EndSize + 1; at-- > lowest;)
        if (Get32(b, at) == SigEnd && at + EndSize + Get16(b, at + 20) <= b.size()) {
            end = at;
            break;
        }
    if (end == std::string_view::npos)
        Fail("no end of central directory");
    std::uint16_t disk = Get16(b, end + 4), dirDisk = Get16(b, end + 6);
    std::uint16_t onDisk = Get16(b, end + 8), count = Get16(b, end + 10);
    std::uint32_t dirSize = Get32(b, end + 12), dirOffset = Get32(b, end + 16);
    // These all-ones values are the zip64 markers that send a reader to a wider record for the
    // real number.
    if (count == 0xFFFF || dirSize == 0xFFFFFFFF || dirOffset == 0xFFFFFFFF)
        throw EZipError("zip64 archives are not supported");
    if (disk != 0 || dirDisk != 0 || onDisk != count)
        throw EZipError("archives split over several disks are not supported");
    // Added in 64 bits so that two large fields cannot wrap to a small sum. The directory has to
    // end at or before the end record.
    if (static_cast<std::uint64_t>(dirOffset) + dirSize > end)
        Fail("central directory outside the file");
    // Every entry takes at least 46 bytes, so 10 entries need 460. Checked before the count is
    // used to reserve memory.
    if (static_cast<std::uint64_t>(count) * CentralSize > dirSize)
        Fail("central directory too small for " + std::to_string(count) + " entries");
    FEntries.reserve(count);
    std::size_t at = dirOffset;
    const std::size_t dirEnd = static_cast<std::size_t>(dirOffset) + dirSize;
    for (std::uint16_t i = 0; i < count; ++i) {
        // The bounds test comes first, since Get32 does no checking of its own.
        if (at + CentralSize > dirEnd || Get32(b, at) != SigCentral)
            Fail("central directory entry " + std::to_string(i) + " is broken");
        TZipEntry e;
        e.Flags = Get16(b, at + 8);
        e.Method = Get16(b, at + 10);
        e.Crc = Get32(b, at + 16);
        e.CompressedSize = Get32(b, at + 20);
        e.Size = Get32(b, at + 24);
        std::size_t nameLength = Get16(b, at + 28), extra = Get16(b, at + 30), comment = Get16(b, at + 32);
        e.LocalOffset = Get32(b, at + 42);
        // Checked before the name is copied; it also keeps the next step of at within dirEnd.
        if (at + CentralSize + nameLength + extra + comment > dirEnd)
            Fail("central directory entry " + std::to_string(i) + " runs past the directory");
        e.Name.assign(b.substr(at + CentralSize, nameLength));
        // Steps over the extra field and comment unread: an 11-byte name with neither gives 46 +
        // 11 = 57 bytes.
        at += CentralSize + nameLength + extra + comment;
        FEntries.push_back(std::move(e));
    }
}

// A linear, case-sensitive search; of duplicate names the first in the directory wins. The pointer
// refers into FEntries and lasts until the next Open.
const TZipEntry *TZipReader::Find(std::string_view name) const {
    for (const TZipEntry &e : FEntries)
        if (e.Name == name)
            return &e;
    return nullptr;
}

// The entry must come from this reader, as its offset and sizes are applied to FBytes. Sizes and
// CRC are taken from the directory, not from the local header.
std::string TZipReader::Read(const TZipEntry &entry) const {
    std::string_view b = FBytes;
    const std::string &name = entry.Name;
    // Bit 0 of the flags marks an encrypted entry.
    if (entry.Flags & 1)
        throw EZipError("zip entry \"" + name + "\" is encrypted");
    if (entry.Method != 0 && entry.Method != 8)
        throw EZipError("zip entry \"" + name + "\" uses compression method " + std::to_string(entry.Method));
    if (entry.Size > MaxEntrySize)
        throw EZipError("zip entry \"" + name + "\" is too large (" + std::to_string(entry.Size) + " bytes)");
    std::size_t at = entry.LocalOffset;
    if (static_cast<std::uint64_t>(at) + LocalSize > b.size() || Get32(b, at) != SigLocal)
        Fail("local header of \"" + name + "\" is missing");
    // The local header has its own name and extra lengths, which may differ from the directory's.
    // At offset 0 with an 11-byte name and no extra field the data starts at 41.
    std::size_t data = at + LocalSize + Get16(b, at + 26) + Get16(b, at + 28);
    if (static_cast<std::uint64_t>(data) + entry.CompressedSize > b.size())
        Fail("entry \"" + name + "\" is truncated");
    // Deflate never packs better than about 1032 to 1: a larger claim is a lie, refused
    // before its room is taken.
    if (entry.Method == 8 && entry.Size / 1032 > entry.CompressedSize + 1)
        Fail("entry \"" + name + "\" claims " + std::to_string(entry.Size) + " bytes from " +
             std::to_string(entry.CompressedSize));
    std::string_view packed = b.substr(data, entry.CompressedSize);
    std::string out;
    if (entry.Method == 0) {
        // Stored data is copied as it is, so the two sizes must agree.
        if (entry.CompressedSize != entry.Size)
            Fail("stored entry \"" + name + "\" has two sizes");
        out.assign(packed);
    } else {
        out = Inflate(packed, entry.Size, name);
    }
    // The CRC covers the unpacked bytes, so stored and deflated entries are checked alike.
    if (Crc32(out) != entry.Crc)
        Fail("CRC of \"" + name + "\" does not match");
    return out;
}

std::string TZipReader::Read(std::string_view name) const {
    const TZipEntry *entry = Find(name);
    if (!entry)
        throw EZipError("zip archive has no entry \"" + std::string(name) + "\"");
    return Read(*entry);
}

void TZipWriter::Add(const std::string &name, std::string_view data, bool compress) {
    if (data.size() > TZipReader::MaxEntrySize || name.size() > 0xFFFF || FEntries.size() >= TZipReader::MaxEntries)
        throw EZipError("zip entry \"" + name + "\" is too large for the archive");
    TZipEntry e;
    e.Name = name;
    e.Crc = Crc32(data);
    e.Size = static_cast<std::uint32_t>(data.size());
    e.Flags = 0x0800; // UTF-8 names
    std::string packed;
    // Empty data skips deflate and is stored with both sizes 0.
    if (compress && !data.empty()) {
        z_stream z{};
        if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw EZipError("zip: cannot start deflating " + name);
        // deflateBound gives the worst-case size, so one Z_FINISH call has room for the whole
        // stream.
        packed.resize(deflateBound(&z, static_cast<uLong>(data.size())));
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = reinterpret_cast<Bytef *>(packed.data());
        z.avail_out = static_cast<uInt>(packed.size());
        int rc = deflate(&z, Z_FINISH);
        // Cuts the worst-case buffer down to the bytes produced, which the size comparison below
        // depends on.
        packed.resize(z.total_out);
        deflateEnd(&z);
        if (rc != Z_STREAM_END)
            throw EZipError("zip: deflating " + name + " failed");
    }
    // Deflate is kept only when it saves space: 10 bytes that pack to 12 are stored instead.
    if (!packed.empty() && packed.size() < data.size()) {
        e.Method = 8;
    } else {
        e.Method = 0;
        packed.assign(data);
    }
    e.CompressedSize = static_cast<std::uint32_t>(packed.size());
    // Local offsets have 32 bits. The test runs before anything is appended, so a refused entry
    // leaves FOut as it was.
    if (FOut.size() + LocalSize + name.size() + packed.size() > std::numeric_limits<std::uint32_t>::max())
        throw EZipError("zip archive grows past 4 GiB at \"" + name + "\"");
    // Must be taken before the header is appended, because the directory points at the header's
    // first byte.
    e.LocalOffset = static_cast<std::uint32_t>(FOut.size());
    std::uint32_t when = DosNow();
    // From here to the extra length the fields make up the 30 bytes of LocalSize, in the order the
    // format fixes; when fills both the time and date fields.
    Put32(FOut, SigLocal);
    Put16(FOut, 20);
    Put16(FOut, e.Flags);
    Put16(FOut, e.Method);
    Put32(FOut, when);
    Put32(FOut, e.Crc);
    Put32(FOut, e.CompressedSize);
    Put32(FOut, e.Size);
    Put16(FOut, static_cast<std::uint32_t>(name.size()));
    Put16(FOut, 0);
    FOut += name;
    FOut += packed;
    // Remembered for Finish, which repeats these values in the directory.
    FEntries.push_back(std::move(e));
}

// Without any entries the result is just the 22-byte end record, which Open accepts as an empty
// archive.
std::string TZipWriter::Finish() {
    std::uint32_t when = DosNow();
    std::size_t dirOffset = FOut.size();
    for (const TZipEntry &e : FEntries) {
        Put32(FOut, SigCentral);
        Put16(FOut, 20); // made by: MS-DOS attributes, version 2.0
        Put16(FOut, 20);
        Put16(FOut, e.Flags);
        Put16(FOut, e.Method);
        Put32(FOut, when);
        Put32(FOut, e.Crc);
        Put32(FOut, e.CompressedSize);
        Put32(FOut, e.Size);
        Put16(FOut, static_cast<std::uint32_t>(e.Name.size()));
        Put16(FOut, 0); // extra
        Put16(FOut, 0); // comment
        Put16(FOut, 0); // disk
        Put16(FOut, 0); // internal attributes
        Put32(FOut, 0); // external attributes
        Put32(FOut, e.LocalOffset);
        FOut += e.Name;
    }
    // Measured before the end record is appended, as that is not part of the directory.
    std::size_t dirSize = FOut.size() - dirOffset;
    if (FOut.size() > std::numeric_limits<std::uint32_t>::max())
        throw EZipError("zip archive grows past 4 GiB");
    Put32(FOut, SigEnd);
    Put16(FOut, 0);
    Put16(FOut, 0);
    // The count goes in twice, for this disk and for the whole archive; Open refuses an archive
    // where they differ.
    Put16(FOut, static_cast<std::uint32_t>(FEntries.size()));
    Put16(FOut, static_cast<std::uint32_t>(FEntries.size()));
    Put32(FOut, static_cast<std::uint32_t>(dirSize));
    Put32(FOut, static_cast<std::uint32_t>(dirOffset));
    Put16(FOut, 0);
    std::string out = std::move(FOut);
    // A moved-from string has an unspecified value, so it is cleared explicitly to let the next
    // archive start at offset 0.
    FOut.clear();
    FEntries.clear();
    return out;
}
