// The sector allocation tables of a compound file: the FAT (entry i = next sector of sector i),
// the mini FAT of the mini stream, and the cycle detector that marks, while a table loads, every
// sector whose outgoing link would make two chains meet or a chain loop.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/storage/ole2/Ole2Header.h"

namespace sheet {

class TOleCycleDetector {
public:
    // With a header, the chain starts it names are marked as already linked to.
    TOleCycleDetector(std::size_t size, const TOle2Header *header);
    void AddLink(std::uint32_t next, std::uint32_t current);
    std::unordered_set<std::uint32_t> TakeBadLinks() { return std::move(FBadLinks); }

private:
    void Mark(std::uint32_t sector);
    std::vector<bool> FLinked;
    std::unordered_set<std::uint32_t> FBadLinks;
};

class TSectorReader; // reads one sector of the container into a buffer

class TOle2FAT {
public:
    // With no reader: an empty FAT for a writer.
    void LoadFat(const TOle2Header &header, TSectorReader *reader);
    std::uint32_t NextSector(std::uint32_t n) const; // adapter error 4 on a bad link or outside the table
    std::uint32_t WalkChain(std::int64_t steps, std::uint32_t start) const;
    int EntriesPerSectorShift(const TOle2Header &header) const { return header.SectorShift - 2; }
    std::size_t Count() const { return FEntries.size(); }
    std::uint32_t operator[](std::size_t i) const { return FEntries[i]; }
    void Add(std::uint32_t value) { FEntries.push_back(value); }
    void Set(std::size_t i, std::uint32_t value) { FEntries[i] = value; }
    const std::vector<std::uint32_t> &Entries() const { return FEntries; }

private:
    void AddFatSector(std::uint32_t sector, const TOle2Header &header, TSectorReader &reader,
                      TOleCycleDetector &detector);
    std::vector<std::uint32_t> FEntries;
    std::unordered_set<std::uint32_t> FBadLinks;
    mutable std::int64_t FCacheStart = -1;
    mutable std::int64_t FCacheSteps = -1;
    mutable std::uint32_t FCacheSector = 0;
};

class TOle2MiniFAT {
public:
    void LoadMiniFat(const TOle2Header &header, TSectorReader *reader, const TOle2FAT &fat);
    std::uint32_t NextSector(std::uint32_t n) const;
    std::uint32_t WalkChain(std::int64_t steps, std::uint32_t start) const;
    std::size_t Count() const { return FEntries.size(); }
    std::uint32_t operator[](std::size_t i) const { return FEntries[i]; }
    void Add(std::uint32_t value) { FEntries.push_back(value); }
    const std::vector<std::uint32_t> &Entries() const { return FEntries; }

private:
    std::vector<std::uint32_t> FEntries;
    std::unordered_set<std::uint32_t> FBadLinks;
};

// Reads whole sectors for the table loaders; sectors outside the file fail with adapter error 4.
class TSectorReader {
public:
    virtual ~TSectorReader() = default;
    virtual void ReadSector(std::uint32_t sector, std::uint8_t *buffer) = 0;
    virtual void ReadHeaderDifat(std::uint8_t *buffer) = 0; // the 436 bytes after the first 76
};

} // namespace sheet
