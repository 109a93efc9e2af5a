// The zip container under the office file formats: reading the entries of an archive held in
// memory (stored or deflated, CRC checked, sizes checked against limits before anything is
// allocated) and writing a new archive. Raw deflate through zlib; no zip64, no encryption.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class EZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TZipEntry {
    std::string Name;
    std::uint16_t Method = 0; // 0 stored, 8 deflated
    std::uint16_t Flags = 0;
    std::uint32_t Crc = 0;
    std::uint32_t CompressedSize = 0;
    std::uint32_t Size = 0;
    std::uint32_t LocalOffset = 0;
};

class TZipReader {
public:
    // A larger entry is refused before its room is taken: office parts stay far below this.
    static constexpr std::uint32_t MaxEntrySize = 256u << 20;
    static constexpr std::size_t MaxEntries = 65535;

    // Reads the central directory; a damaged or truncated archive raises EZipError.
    void Open(std::string bytes);

    const std::vector<TZipEntry> &Entries() const { return FEntries; }
    const TZipEntry *Find(std::string_view name) const;
    // The entry's uncompressed bytes, CRC and size checked.
    std::string Read(const TZipEntry &entry) const;
    // Raises EZipError when the archive has no such entry.
    std::string Read(std::string_view name) const;

private:
    std::string FBytes;
    std::vector<TZipEntry> FEntries;
};

class TZipWriter {
public:
    // Entries are written in the order added; names are UTF-8.
    void Add(const std::string &name, std::string_view data, bool compress = true);
    // The whole archive; the writer is empty afterwards.
    std::string Finish();

private:
    std::string FOut;
    std::vector<TZipEntry> FEntries;
};
