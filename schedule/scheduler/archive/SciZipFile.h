// The zip archives both schedule document formats are: the names and decompressed bytes of
// their entries, over the suite's zip container (stored and deflated entries, CRC-32 and sizes
// checked), and the writing of an archive of deflated entries.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace sheet {
class TZippyReader;
}

namespace scheduler {

// An archive or entry that cannot be read; the message names the cause.
class EZipFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// An entry whose data does not give its CRC-32: "CRC Error in "NAME".".
class EZipFileCRCError : public EZipFileError {
public:
    using EZipFileError::EZipFileError;
};

struct TArchiveEntry {
    std::string Name; // as stored
    std::string Data; // the entry's bytes
};

class TZipFile {
public:
    TZipFile();
    ~TZipFile();

    // Entries larger than this are refused: schedule documents are small texts.
    static constexpr std::uint64_t MaxEntrySize = 64u << 20;

    // Bytes without any local header give an empty archive; an archive that cannot be read
    // raises EZipFileError.
    void LoadFromStream(const std::string &bytes);
    int Count() const { return static_cast<int>(FNames.size()); }
    // Letter case as stored.
    const std::string &GetName(int index) const;
    // "Index out of range." for a bad index; EZipFileCRCError for data that fails its CRC.
    std::string GetData(int index) const;

private:
    std::unique_ptr<sheet::TZippyReader> FReader;
    std::vector<std::string> FNames;
};

// The CRC-32 of the zip format.
std::uint32_t ZipCrc32(const std::string &text);

// Every entry of the archive in stored order, each read and checked; EZipFileError naming the
// first that fails.
std::vector<TArchiveEntry> ReadArchiveEntries(const std::string &bytes);
// An archive of the entries, deflated, in the order given.
std::string WriteArchive(const std::vector<TArchiveEntry> &entries);

} // namespace scheduler
