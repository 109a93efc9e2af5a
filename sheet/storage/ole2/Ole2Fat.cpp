// Loading and following the FAT and the mini FAT. Every link is checked against the table before
// it is followed, so a damaged chain fails with an error instead of reading elsewhere.
#include "sheet/storage/ole2/Ole2Fat.h"

#include <string>

#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

std::uint32_t U32At(const std::uint8_t *p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::u16string Num(std::uint64_t n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

[[noreturn]] void BadLink(const char16_t *table, std::uint32_t n) {
    RaiseInvalidFile(std::u16string(table) + u" link of sector " + Num(n) + u" is damaged");
}

} // namespace

TOleCycleDetector::TOleCycleDetector(std::size_t size, const TOle2Header *header) : FLinked(size, false) {
    if (header) {
        Mark(header->FirstDirectorySector());
        // As signed numbers the end and free marks are negative, so a header without such a chain
        // marks nothing.
        if (static_cast<std::int32_t>(header->FirstDifatSector()) > 0)
            Mark(header->FirstDifatSector());
        if (static_cast<std::int32_t>(header->FirstMiniFatSector()) > 0)
            Mark(header->FirstMiniFatSector());
    }
}

void TOleCycleDetector::Mark(std::uint32_t sector) {
    if (sector < FLinked.size())
        FLinked[sector] = true;
}

// Lets each sector be the target of one link at most. When 5 links to 7 and later 9 links to 7 as
// well, 9 is recorded as bad and the chain through 5 stays usable. Nothing is raised here; the
// error comes when NextSector is asked to follow the link of 9.
void TOleCycleDetector::AddLink(std::uint32_t next, std::uint32_t current) {
    if (!IsSectorNumber(next))
        return;
    if (next == current) {
        FBadLinks.insert(current);
        return;
    }
    // A target outside the table counts as bad too.
    if (next < FLinked.size() && !FLinked[next])
        FLinked[next] = true;
    else
        FBadLinks.insert(current);
}

void TOle2FAT::AddFatSector(std::uint32_t sector, const TOle2Header &header, TSectorReader &reader,
                            TOleCycleDetector &detector) {
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(header.SectorSize));
    reader.ReadSector(sector, buffer.data());
    for (int i = 0; i < header.SectorSize; i += 4) {
        std::uint32_t v = U32At(buffer.data() + i);
        // The current length of FEntries is the number of the sector that v belongs to, so the
        // link must be registered before v is pushed.
        detector.AddLink(v, static_cast<std::uint32_t>(FEntries.size()));
        FEntries.push_back(v);
    }
}

void TOle2FAT::LoadFat(const TOle2Header &header, TSectorReader *reader) {
    FEntries.clear();
    FBadLinks.clear();
    // The cached walk belongs to the old table and would give wrong sectors in the new one.
    FCacheStart = FCacheSteps = -1;
    FCacheSector = 0;
    if (!reader)
        return;
    const std::size_t perSector = static_cast<std::size_t>(header.EntriesPerSector());
    // The shift multiplies by the entries per sector: with 512-byte sectors it is 7, so two FAT
    // sectors account for 256 entries.
    const std::size_t size = (static_cast<std::size_t>(header.FatSectorCount()) << (header.SectorShift - 2)) + 125;
    TOleCycleDetector detector(size, &header);
    FEntries.reserve(size);

    // A FREESECT slot still takes one FAT sector's worth of entry numbers.
    auto processEntries = [&](const std::uint8_t *entries, int count) {
        for (int i = 0; i < count; ++i) {
            std::uint32_t v = U32At(entries + 4 * i);
            if (v == ENDOFCHAIN)
                return;
            // Free slots keep the numbering of later FAT sectors aligned. They also make Count()
            // larger than the number of real sectors: a header with one FAT sector and 108 free
            // slots gives 109 * 128 = 13952 entries.
            if (v == FREESECT)
                FEntries.insert(FEntries.end(), perSector, FREESECT);
            else
                AddFatSector(v, header, *reader, detector);
        }
    };
    std::uint8_t difat[TOle2Header::DifatBytes];
    reader->ReadHeaderDifat(difat);
    processEntries(difat, TOle2Header::HeaderDifatEntries);

    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(header.SectorSize));
    std::uint32_t current = header.FirstDifatSector();
    for (std::uint32_t k = 0; k < header.DifatSectorCount(); ++k) {
        if (current == ENDOFCHAIN)
            RaiseInvalidFile(u"the DIFAT chain ends after " + Num(k) + u" of " + Num(header.DifatSectorCount()) +
                             u" sectors");
        reader->ReadSector(current, buffer.data());
        // The last four bytes of a DIFAT sector hold the number of the next one, so a 512-byte
        // sector lists 127 FAT sectors and not 128.
        processEntries(buffer.data(), header.EntriesPerSector() - 1);
        current = U32At(buffer.data() + header.SectorSize - 4);
    }
    FBadLinks = detector.TakeBadLinks();
}

// An end mark is returned like any other value; the caller has to test for it before using the
// result as a sector.
std::uint32_t TOle2FAT::NextSector(std::uint32_t n) const {
    if (n >= FEntries.size() || FBadLinks.count(n))
        BadLink(u"FAT", n);
    return FEntries[n];
}

// Returns the sector reached after the given number of links. In a chain of three sectors, 2 steps
// give the last sector, 3 steps give ENDOFCHAIN and 4 steps raise an error.
std::uint32_t TOle2FAT::WalkChain(std::int64_t steps, std::uint32_t start) const {
    std::uint32_t sector = start;
    std::int64_t done = 0;
    // Resumes from the previous walk when it had the same start and was not longer, so sequential
    // reading does not follow the chain from its beginning each time. After a walk of 5 steps, one
    // of 6 follows a single link. The unset start of -1 is 64 bits wide and equals no sector
    // number.
    if (FCacheStart == start && steps >= FCacheSteps) {
        sector = FCacheSector;
        done = FCacheSteps;
    }
    for (; done < steps; ++done) {
        if (sector >= FEntries.size())
            BadLink(u"FAT", sector);
        sector = FEntries[sector];
    }
    FCacheStart = start;
    FCacheSteps = steps;
    FCacheSector = sector;
    return sector;
}

// The sectors of the mini FAT are themselves chained through the FAT, so the FAT has to be loaded
// first.
void TOle2MiniFAT::LoadMiniFat(const TOle2Header &header, TSectorReader *reader, const TOle2FAT &fat) {
    FEntries.clear();
    FBadLinks.clear();
    if (!reader)
        return;
    const std::size_t size =
        (static_cast<std::size_t>(header.MiniFatSectorCount()) << (header.SectorShift - 2)) + 16;
    // The chain starts in the header are numbers of full sectors and mean nothing among mini
    // sectors, so the detector gets no header.
    TOleCycleDetector detector(size, nullptr);
    FEntries.reserve(size);
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(header.SectorSize));
    std::uint32_t current = header.FirstMiniFatSector();
    for (std::uint32_t k = 0; k < header.MiniFatSectorCount(); ++k) {
        if (current == ENDOFCHAIN)
            throw Exception(std::u16string(XlsAdapterMessageText(4)) + u" (the mini FAT chain ends after " + Num(k) +
                            u" of " + Num(header.MiniFatSectorCount()) + u" sectors)");
        reader->ReadSector(current, buffer.data());
        for (int i = 0; i < header.SectorSize; i += 4) {
            std::uint32_t v = U32At(buffer.data() + i);
            detector.AddLink(v, static_cast<std::uint32_t>(FEntries.size()));
            FEntries.push_back(v);
        }
        current = fat.NextSector(current);
    }
    FBadLinks = detector.TakeBadLinks();
}

std::uint32_t TOle2MiniFAT::NextSector(std::uint32_t n) const {
    if (n >= FEntries.size() || FBadLinks.count(n))
        BadLink(u"Mini FAT", n);
    return FEntries[n];
}

std::uint32_t TOle2MiniFAT::WalkChain(std::int64_t steps, std::uint32_t start) const {
    std::uint32_t sector = start;
    for (std::int64_t done = 0; done < steps; ++done) {
        if (sector >= FEntries.size())
            BadLink(u"Mini FAT", sector);
        sector = FEntries[sector];
    }
    return sector;
}

} // namespace sheet
