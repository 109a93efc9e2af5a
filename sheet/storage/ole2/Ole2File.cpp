// Reading, template-copy writing and storage extraction of compound files.
#include "sheet/storage/ole2/Ole2File.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "sheet/biff/RangeGuards.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int EntriesPerDirSector = 4;

std::u16string Num(std::int64_t n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

void PutU32(std::uint8_t *p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Rounds up for a non-negative a and a positive b: 513 over 512 gives 2, and 0 gives 0.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return (a + b - 1) / b;
}

// Writes count bytes of value.
void WriteFill(TStream &out, std::uint8_t value, std::int64_t count) {
    std::uint8_t block[512];
    std::memset(block, value, sizeof block);
    while (count > 0) {
        std::int64_t n = std::min<std::int64_t>(count, sizeof block);
        WriteFully(out, block, n);
        count -= n;
    }
}

[[noreturn]] void RaiseNewStreamIoError() {
    throw Exception(u"New Stream IO Error");
}

// The FAT, DIFAT and header of a written file: fat describes the sectors written so far, the next
// pendingSectors sectors (already written) are chained after them; the output stands at the sector
// after those.
void WriteTables(TBufferedWriteStream &out, TOle2Header &header, const TOle2FAT &fat, std::int64_t pendingSectors) {
    const std::int64_t perSector = header.EntriesPerSector();
    const std::int64_t n = static_cast<std::int64_t>(fat.Count());
    const std::int64_t p = pendingSectors;
    std::int64_t f = 0, d = 0;
    // The FAT has to describe its own sectors and those of the DIFAT, so both counts are raised
    // until they agree. With 128 data sectors, one FAT sector would be full before it lists
    // itself; 129 entries need two, and 130 still fit in two.
    for (;;) {
        std::int64_t t = n + p + d;
        f = CeilDiv(t, perSector);
        for (std::int64_t next = CeilDiv(t + f, perSector); next > f; next = CeilDiv(t + f, perSector))
            f = next;
        // The header lists the first 109 FAT sectors and each DIFAT sector lists 127 more, so 110
        // FAT sectors need one DIFAT sector.
        std::int64_t newD = f <= TOle2Header::HeaderDifatEntries
                                ? 0
                                : CeilDiv(f - TOle2Header::HeaderDifatEntries, perSector - 1);
        if (newD == d)
            break;
        d = newD;
    }
    // All numbers below assume that exactly n + p sectors have been written. The DIFAT follows
    // them and the FAT comes last.
    if (out.Position() != header.SectorPosition(static_cast<std::uint32_t>(n + p)))
        RaiseNewStreamIoError();
    const std::uint32_t firstDifat = static_cast<std::uint32_t>(n + p);
    const std::uint32_t firstFat = static_cast<std::uint32_t>(n + p + d);
    header.SetFatSectorCount(static_cast<std::uint32_t>(f));
    header.SetDifatSectorCount(static_cast<std::uint32_t>(d));
    header.SetFirstDifatSector(d > 0 ? firstDifat : ENDOFCHAIN);

    std::vector<std::uint8_t> sector(static_cast<std::size_t>(header.SectorSize));
    std::int64_t fatIndex = TOle2Header::HeaderDifatEntries;
    for (std::int64_t i = 0; i < d; ++i) {
        // The index runs on across DIFAT sectors, starting behind the 109 entries kept in the
        // header. Slots past the last FAT sector are marked free.
        for (std::int64_t j = 0; j < perSector - 1; ++j, ++fatIndex)
            PutU32(sector.data() + 4 * j, fatIndex < f ? firstFat + static_cast<std::uint32_t>(fatIndex) : FREESECT);
        PutU32(sector.data() + header.SectorSize - 4, i + 1 < d ? firstDifat + static_cast<std::uint32_t>(i + 1) : ENDOFCHAIN);
        WriteFully(out, sector.data(), header.SectorSize);
    }

    std::vector<std::uint8_t> table;
    table.reserve(static_cast<std::size_t>(f * header.SectorSize));
    auto add = [&](std::uint32_t v) {
        std::uint8_t b[4];
        PutU32(b, v);
        table.insert(table.end(), b, b + 4);
    };
    // The entries must be added in the order in which the sectors lie in the file: written
    // sectors, pending sectors, DIFAT, FAT.
    for (std::uint32_t v : fat.Entries())
        add(v);
    // With n = 10 and p = 3 this adds 11, 12 and ENDOFCHAIN for the sectors 10, 11 and 12.
    for (std::int64_t j = 0; j < p; ++j)
        add(j + 1 < p ? static_cast<std::uint32_t>(n + j + 1) : ENDOFCHAIN);
    for (std::int64_t j = 0; j < d; ++j)
        add(DIFSECT);
    for (std::int64_t j = 0; j < f; ++j)
        add(FATSECT);
    table.resize(static_cast<std::size_t>(f * header.SectorSize), 0xFF);
    WriteFully(out, table.data(), static_cast<std::int64_t>(table.size()));

    std::uint8_t difat[TOle2Header::DifatBytes];
    std::memset(difat, 0xFF, sizeof difat);
    for (std::int64_t i = 0; i < std::min<std::int64_t>(f, TOle2Header::HeaderDifatEntries); ++i)
        PutU32(difat + 4 * i, firstFat + static_cast<std::uint32_t>(i));
    // The header goes out last, because its counts and start sectors are known only now. It fills
    // the 512 bytes that the callers reserved at StartPosition.
    out.Seek(header.StartPosition, 0);
    WriteFully(out, header.Data.data(), TOle2Header::HeaderBytes);
    WriteFully(out, difat, sizeof difat);
}

// Appends sectors to an output FAT as one chain; returns the first new sector number.
class TChainBuilder {
public:
    // The chain begins at the length the FAT has at construction. Create the builder only when its
    // first sector is next in line, and add nothing else to the same FAT until the chain is
    // complete.
    explicit TChainBuilder(TOle2FAT &fat) : FFat(fat), FStart(static_cast<std::uint32_t>(fat.Count())) {}
    void AddSector() {
        std::size_t index = FFat.Count();
        FFat.Add(ENDOFCHAIN);
        // The entry before the first new one belongs to another chain and must not be linked to
        // this one.
        if (index > FStart)
            FFat.Set(index - 1, static_cast<std::uint32_t>(index));
    }
    bool Empty() const { return FFat.Count() == FStart; }
    // An empty chain has no start sector, and ENDOFCHAIN is what the header and directory entries
    // store in that case.
    std::uint32_t Start() const { return Empty() ? ENDOFCHAIN : FStart; }

private:
    TOle2FAT &FFat;
    std::uint32_t FStart;
};

} // namespace

// Opens the container that begins at the stream's current position, which need not be 0. The steps
// depend on each other: the geometry is needed to count sectors, the count to read the FAT, the
// FAT to read the mini FAT, and FAT and sector cache to read the root entry.
TOle2File::TOle2File(TStream &stream, bool tolerateNonOle2)
    : FSource(stream), FEncryptionData(std::make_unique<TEncryptionData>()) {
    const std::int64_t start = stream.Position();
    FReadStream = std::make_unique<TBufferedReadStream>(stream);
    FHeader.StartPosition = start;
    // Input shorter than a header is treated like input with the wrong signature.
    const std::int64_t available = FReadStream->Size() - start;
    bool isOle2 = available >= TOle2Header::HeaderBytes;
    if (isOle2) {
        ReadFully(*FReadStream, FHeader.Data.data(), TOle2Header::HeaderBytes);
        isOle2 = FHeader.HasSignature();
    }
    if (!isOle2) {
        // The position is put back so that the caller can read the data as another format. The
        // tables, the sector cache and the root entry stay unset in this case.
        if (tolerateNonOle2) {
            FNotOle2 = true;
            stream.Seek(start, 0);
            return;
        }
        throw Exception(std::u16string(XlsAdapterMessageText(7)));
    }
    FHeader.TakeGeometry();
    // Only 512-byte sectors with 64-byte mini sectors (version 3 files) are read.
    if (FHeader.SectorShift != 9 || FHeader.MiniSectorShift != 6)
        RaiseXlsAdapterError(7);
    // Saving pads a new stream up to the cutoff, so a damaged one would cost gigabytes.
    if (FHeader.MiniStreamCutoff != 4096)
        RaiseInvalidFile(u"the header's mini stream cutoff is " + Num(FHeader.MiniStreamCutoff) + u", not 4096");
    // A last sector that is cut short still counts: 1100 available bytes leave 588 after the
    // header, which makes 2 sectors.
    FSectorsInFile = available > 512 ? CeilDiv(available - 512, 512) : 0;
    // The table loaders reserve memory according to these counts, so they are compared with the
    // real file size before anything is loaded.
    auto checkCount = [&](std::uint32_t count, const char16_t *what) {
        if (static_cast<std::int64_t>(count) > FSectorsInFile)
            RaiseInvalidFile(u"the header declares " + Num(count) + u" " + what + u" sectors, the file holds " +
                             Num(FSectorsInFile));
    };
    checkCount(FHeader.FatSectorCount(), u"FAT");
    checkCount(FHeader.DifatSectorCount(), u"DIFAT");
    checkCount(FHeader.MiniFatSectorCount(), u"mini FAT");
    // The loader calls back into ReadSector and ReadHeaderDifat of this object, which need the
    // header, the read stream and FSectorsInFile, all set by now.
    FFat.LoadFat(FHeader, this);
    FMiniFat.LoadMiniFat(FHeader, this, FFat);
    FSectorCache = std::make_unique<TSectorBuffer>(FHeader, *FReadStream, FSectorsInFile);
    // Entry 0 is the root. Its start sector and size describe the mini stream, which every read of
    // a small stream goes through.
    FRootEntry = ReadEntry(0);
}

TOle2File::~TOle2File() {
    // A write still open is completed here, unless the object is destroyed while an exception
    // unwinds; then the output is left without its tables and header.
    if (FWriting && std::uncaught_exceptions() == 0)
        FinishWrite();
}

// Reads straight from the stream, past the sector cache. A sector cut short by the end of the file
// is filled up with zeros, and one with no bytes at all raises an error.
void TOle2File::ReadSector(std::uint32_t sector, std::uint8_t *buffer) {
    if (static_cast<std::int64_t>(sector) >= FSectorsInFile || !IsSectorNumber(sector))
        RaiseInvalidFile(u"sector " + Num(sector) + u" lies beyond the end of the file");
    FReadStream->Seek(FHeader.SectorPosition(sector), 0);
    std::int64_t got = 0;
    while (got < FHeader.SectorSize) {
        std::int64_t n = FReadStream->Read(buffer + got, FHeader.SectorSize - got);
        if (n <= 0)
            break;
        got += n;
    }
    if (got == 0)
        throw EReadError(u"Stream read error");
    std::memset(buffer + got, 0, static_cast<std::size_t>(FHeader.SectorSize - got));
}

void TOle2File::ReadHeaderDifat(std::uint8_t *buffer) {
    FReadStream->Seek(FHeader.StartPosition + TOle2Header::HeaderBytes, 0);
    std::int64_t got = FReadStream->Read(buffer, TOle2Header::DifatBytes);
    if (got < TOle2Header::DifatBytes)
        RaiseInvalidFile(u"the header is cut short");
}

std::u16string TOle2File::StreamLabel() const {
    return FCurrentName.empty() ? std::u16string(u"directory") : u"stream \"" + FCurrentName + u"\"";
}

// The directory sector holding an entry, or ENDOFCHAIN when the directory ends before it.
std::uint32_t TOle2File::DirectorySector(std::int64_t index) {
    // Each directory sector holds four entries, so entry 9 is in the third one, k = 2. The sectors
    // found so far are kept in FDirectoryChain, which is extended only as far as needed, so going
    // through the entries in order follows each link once.
    const std::size_t k = static_cast<std::size_t>(index / EntriesPerDirSector);
    if (FDirectoryChain.empty()) {
        std::uint32_t first = FHeader.FirstDirectorySector();
        if (!IsSectorNumber(first))
            RaiseInvalidFile(u"the directory has no first sector");
        FDirectoryChain.push_back(first);
    }
    while (FDirectoryChain.size() <= k) {
        std::uint32_t next = FFat.NextSector(FDirectoryChain.back());
        if (next == ENDOFCHAIN)
            return ENDOFCHAIN;
        // A chain that already has as many sectors as the FAT has entries must be going in
        // circles.
        if (!IsSectorNumber(next) || FDirectoryChain.size() >= FFat.Count())
            RaiseInvalidFile(u"the directory chain is damaged after sector " + Num(FDirectoryChain.back()));
        FDirectoryChain.push_back(next);
    }
    return FDirectoryChain[k];
}

// The caller gets its own copy of the entry, so changes to it do not reach the file.
std::unique_ptr<TOle2Directory> TOle2File::ReadEntry(std::int64_t index) {
    std::uint32_t sector = index < 0 ? ENDOFCHAIN : DirectorySector(index);
    if (sector == ENDOFCHAIN)
        RaiseInvalidFile(u"directory entry " + Num(index) + u" lies beyond the directory");
    FSectorCache->Load(sector);
    std::uint8_t bytes[TOle2Directory::Size];
    FSectorCache->CopyOut(bytes, static_cast<int>(index % EntriesPerDirSector) * TOle2Directory::Size,
                          TOle2Directory::Size);
    return std::make_unique<TOle2Directory>(bytes);
}

// Once writing has begun, the source can no longer be read: FFat then describes the output and the
// sector cache is gone. The reading methods call this first.
void TOle2File::CheckReading(std::u16string_view name) {
    if (FWriting)
        RaiseXlsAdapterError(12, {name});
}

// A name that begins with a zero unit is a path from the root down; any other name is looked up
// among all entries. The old selection is dropped before the search, so nothing is selected after
// a failed one.
bool TOle2File::SelectStream(std::u16string_view name, bool tolerateMissing) {
    CheckReading(name);
    FCurrentEntry.reset();
    FCurrentName.clear();
    std::int32_t index = -1;
    if (!name.empty() && name[0] == u'\0') {
        index = FindPath(name);
    } else {
        // Goes through the entries by number and ignores the tree, so a stream in a nested storage
        // is found too. With equal names the lowest number wins, whatever the type of the entry.
        for (std::int64_t i = 0; DirectorySector(i) != ENDOFCHAIN; ++i) {
            if (SameOle2Name(ReadEntry(i)->Name(), name)) {
                index = static_cast<std::int32_t>(i);
                break;
            }
        }
    }
    if (index < 0) {
        if (tolerateMissing)
            return false;
        RaiseXlsAdapterError(7);
    }
    FCurrentEntry = ReadEntry(index);
    FCurrentName = std::u16string(name);
    FPosition = 0;
    // Callers size their buffers by the stream's size, so a size no chain in this file could hold
    // is refused here.
    if (StreamSize() > FSectorsInFile * FHeader.SectorSize) {
        // The label is built from FCurrentName and has to be taken before the name is cleared.
        // Clearing the selection makes later calls of ReadFromStream return without reading.
        std::u16string label = StreamLabel();
        FCurrentEntry.reset();
        FCurrentName.clear();
        RaiseInvalidFile(label + u" declares " + Num(StreamSize()) + u" bytes, the file holds " +
                         Num(FSectorsInFile * FHeader.SectorSize));
    }
    return true;
}

// Splits the path at its zero units and resolves one element per level. The first element is
// compared with entry 0, so a path has to include the root's own name, as those from StreamNames
// do.
std::int32_t TOle2File::FindPath(std::u16string_view path) {
    std::vector<std::u16string_view> elements;
    for (std::size_t from = 1; from <= path.size();) {
        std::size_t to = path.find(u'\0', from);
        if (to == std::u16string_view::npos)
            to = path.size();
        elements.push_back(path.substr(from, to - from));
        from = to + 1;
    }
    if (elements.empty())
        return -1;
    // The set is shared by all levels, because an entry may hang in one place of the directory
    // only. A second visit means a loop or two trees that meet.
    std::unordered_set<std::int32_t> visited;
    std::int32_t tree = 0;
    for (std::size_t level = 0;; ++level) {
        std::int32_t found = -1;
        // Searches the whole sibling tree instead of descending by name order, so an entry is
        // found even if the tree is not sorted.
        std::vector<std::int32_t> pending{tree};
        while (!pending.empty() && found < 0) {
            std::int32_t n = pending.back();
            pending.pop_back();
            if (n < 0)
                continue;
            if (!visited.insert(n).second)
                RaiseInvalidFile(u"directory entry " + Num(n) + u" is linked twice");
            auto entry = ReadEntry(n);
            if (SameOle2Name(entry->Name(), elements[level])) {
                found = n;
                // The next element is looked for among the children of this entry. If it has none,
                // the link is -1 and the next level ends with -1.
                tree = entry->Child();
            } else {
                pending.push_back(entry->Right());
                pending.push_back(entry->Left());
            }
        }
        if (found < 0 || level + 1 == elements.size())
            return found;
    }
}

// Walks the directory tree from the root and returns paths in the form that SelectStream accepts.
// Storages are not returned themselves but extend the prefix of what lies below them.
std::vector<std::u16string> TOle2File::StreamNames() {
    CheckReading();
    std::vector<std::u16string> names;
    std::unordered_set<std::int32_t> visited;
    std::vector<std::pair<std::int32_t, std::u16string>> pending{{0, std::u16string()}};
    while (!pending.empty()) {
        auto [n, prefix] = std::move(pending.back());
        pending.pop_back();
        if (n < 0)
            continue;
        if (!visited.insert(n).second)
            RaiseInvalidFile(u"directory entry " + Num(n) + u" is linked twice");
        auto entry = ReadEntry(n);
        std::u16string path = prefix + u'\0' + entry->Name();
        if (entry->ObjectType() == stgStream)
            names.push_back(path);
        pending.emplace_back(entry->Child(), path);
        // Siblings are in the same storage and share its prefix; only the child link goes one
        // level down.
        pending.emplace_back(entry->Right(), prefix);
        pending.emplace_back(entry->Left(), prefix);
    }
    return names;
}

// No selection and a selected storage both count as size 0, so reading one byte from a storage
// already fails the range check.
std::int64_t TOle2File::StreamSize() const {
    return FCurrentEntry && FCurrentEntry->ObjectType() == stgStream ? FCurrentEntry->StreamSize : 0;
}

void TOle2File::ReadFromStream(void *buffer, std::int64_t count) {
    if (count == 0 || !FCurrentEntry)
        return;
    CheckReading();
    const std::int64_t size = StreamSize();
    // The error carries the number of bytes asked for beyond the end: 20 bytes at position 90 of a
    // 100-byte stream give 10.
    if (count < 0 || FPosition + count > size)
        RaiseXlsAdapterError(13, {FPosition + count - size});
    // Without a buffer the position moves on but no sector is read. The range check above has been
    // applied already.
    if (!buffer) {
        FPosition += count;
        return;
    }
    auto *target = static_cast<std::uint8_t *>(buffer);
    const std::uint32_t start = FCurrentEntry->StartSector();
    // A small stream is found in two steps: the mini FAT gives the mini sector, and the root's
    // chain in the FAT gives the sector holding it. With 8 mini sectors to a sector, mini sector
    // 19 lies 2 links along the root's chain at offset 3 * 64 = 192.
    if (size < FHeader.MiniStreamCutoff) {
        const int miniShift = FHeader.MiniSectorShift;
        const int miniSize = 1 << miniShift;
        const int perSector = 1 << (FHeader.SectorShift - miniShift);
        const std::uint32_t rootStart = FRootEntry->StartSector();
        const std::int64_t rootSize = FRootEntry->StreamSize;
        std::uint32_t m = FMiniFat.WalkChain(FPosition >> miniShift, start);
        for (;;) {
            // The whole mini sector has to fit into the size that the root entry declares. The
            // test is repeated for each link, as NextSector may return an end mark.
            if (!IsSectorNumber(m) || (static_cast<std::int64_t>(m) + 1) * miniSize > rootSize)
                RaiseInvalidFile(StreamLabel() + u", offset " + Num(FPosition) + u": mini sector " + Num(m) +
                                 u" lies outside the mini stream");
            FSectorCache->Load(FFat.WalkChain(m / perSector, rootStart));
            int offset = static_cast<int>((m % perSector) << miniShift) + static_cast<int>(FPosition % miniSize);
            int n = static_cast<int>(std::min<std::int64_t>(((m % perSector) + 1) * miniSize - offset, count));
            FSectorCache->CopyOut(target, offset, n);
            target += n;
            FPosition += n;
            count -= n;
            // Leaving before the link is followed matters: a read that finishes at the end of the
            // stream would otherwise run into the end mark and fail.
            if (count == 0)
                break;
            m = FMiniFat.NextSector(m);
        }
        return;
    }
    // Large streams have their own chain in the FAT, so one walk leads to the sector of FPosition
    // and each further sector costs one link.
    std::uint32_t s = FFat.WalkChain(FPosition >> FHeader.SectorShift, start);
    for (;;) {
        if (!IsSectorNumber(s))
            RaiseInvalidFile(StreamLabel() + u", offset " + Num(FPosition) + u": the sector chain ends early");
        FSectorCache->Load(s);
        int offset = static_cast<int>(FPosition % FHeader.SectorSize);
        int n = static_cast<int>(std::min<std::int64_t>(FHeader.SectorSize - offset, count));
        FSectorCache->CopyOut(target, offset, n);
        target += n;
        FPosition += n;
        count -= n;
        if (count == 0)
            break;
        s = FFat.NextSector(s);
    }
}

// True when count more bytes would reach or pass the end; with count 0 it tells whether the stream
// is used up.
bool TOle2File::EndReachedAfter(std::int64_t count) {
    CheckReading();
    return FPosition + count >= StreamSize();
}

// Moves forward only and raises an error for an earlier position, while SeekTo goes both ways. A
// target beyond the end is refused by the range check in ReadFromStream.
void TOle2File::SkipTo(std::int64_t position) {
    if (position < FPosition)
        RaiseXlsAdapterError(4);
    ReadFromStream(nullptr, position - FPosition);
}

void TOle2File::SeekTo(std::int64_t position) {
    CheckReading();
    // The position just behind the last byte is allowed; reading anything from there fails.
    if (position < 0 || position > StreamSize())
        RaiseXlsAdapterError(12, {u""});
    FPosition = position;
}

// Overwrites bytes at FPosition without moving it. They go into the sector that the cache holds at
// the moment, so the caller must have the sector of FPosition loaded; SkipTo and SeekTo do not
// load one.
void TOle2File::PatchAtPosition(const TBytes &bytes) {
    CheckReading();
    if (!FCurrentEntry || bytes.empty() || FSectorCache->Sector() < 0)
        return;
    // For a small stream the offset is that of the mini sector within its sector plus the position
    // within the mini sector. If the mini sector is 19 and the position 70, this is 3 * 64 + 6 =
    // 198.
    std::int64_t inSector = StreamSize() < FHeader.MiniStreamCutoff
                                ? ((FMiniFat.WalkChain(FPosition >> FHeader.MiniSectorShift, FCurrentEntry->StartSector()) %
                                    (1 << (FHeader.SectorShift - FHeader.MiniSectorShift)))
                                   << FHeader.MiniSectorShift) +
                                      FPosition % (1 << FHeader.MiniSectorShift)
                                : FPosition % FHeader.SectorSize;
    // A patch that would cross the end of the sector is dropped without an error.
    if (inSector + static_cast<std::int64_t>(bytes.size()) > FHeader.SectorSize)
        return;
    FSectorCache->WriteAt(bytes.data(), static_cast<int>(inSector), static_cast<int>(bytes.size()));
    FSectorCache->Flush();
}

// Adds every entry, unused ones included, so that the index in the list equals the directory entry
// number and the links can serve as indexes.
void TOle2File::ReadAllEntries(TDirEntryList &list, bool keepRaw) {
    for (std::int64_t i = 0; DirectorySector(i) != ENDOFCHAIN; ++i) {
        auto raw = ReadEntry(i);
        TOneDirEntry entry;
        entry.Name = raw->Name();
        entry.Left = raw->Left();
        entry.Right = raw->Right();
        entry.Child = raw->Child();
        entry.Colour = raw->Colour();
        entry.ObjectType = raw->ObjectType();
        // The raw entry is moved away last, after all fields have been copied from it.
        if (keepRaw)
            entry.Raw = std::move(raw);
        list.Add(std::move(entry));
    }
    // Links to entries that do not exist are damage, not "no entry".
    for (int i = 0; i < list.Count(); ++i)
        for (std::int32_t link : {list[i].Left, list[i].Right, list[i].Child})
            if (link >= list.Count())
                RaiseInvalidFile(u"directory entry " + Num(i) + u" links to entry " + Num(link) + u" of " +
                                 Num(list.Count()));
}

// Descends by name order like a binary search and looks only at the direct children of the root.
// Unlike FindPath, it depends on the siblings being sorted.
std::int32_t TOle2File::FindRootChild(std::u16string_view name) {
    std::unordered_set<std::int32_t> visited;
    std::int32_t n = FRootEntry->Child();
    while (n >= 0) {
        if (!visited.insert(n).second)
            RaiseInvalidFile(u"directory entry " + Num(n) + u" is linked twice");
        auto entry = ReadEntry(n);
        int c = CompareOle2Names(name, entry->Name());
        if (c == 0)
            return n;
        n = c < 0 ? entry->Left() : entry->Right();
    }
    return -1;
}

namespace {

// Marks an entry and everything under it deleted; its own siblings stay.
void MarkDeleted(TDirEntryList &list, int index) {
    list[index].Deleted = true;
    // Starting at the child link keeps the entry's own siblings out. Below it the sibling links
    // are followed as well, since everything there belongs to the deleted storage.
    std::vector<std::int32_t> pending{list[index].Child};
    std::unordered_set<std::int32_t> visited;
    while (!pending.empty()) {
        std::int32_t n = pending.back();
        pending.pop_back();
        if (n < 0)
            continue;
        if (!visited.insert(n).second)
            RaiseInvalidFile(u"directory entry " + Num(n) + u" is linked twice");
        list[n].Deleted = true;
        pending.push_back(list[n].Left);
        pending.push_back(list[n].Right);
        pending.push_back(list[n].Child);
    }
}

// Takes the deleted entries out of the sibling trees: a deleted node is replaced by its only
// sibling, or by the smallest node of its right subtree.
void UnlinkDeleted(TDirEntryList &list) {
    // Works on pointers to the link fields, so a replacement is written right where the link is
    // stored, be it left, right or child. No entry may be added to the list meanwhile, as that
    // could move the fields.
    std::vector<std::int32_t *> pending;
    std::unordered_set<std::int32_t> visited{0};
    pending.push_back(&list[0].Left);
    pending.push_back(&list[0].Right);
    pending.push_back(&list[0].Child);
    while (!pending.empty()) {
        std::int32_t *link = pending.back();
        pending.pop_back();
        int guard = 0;
        // The replacement may itself be deleted, so the link is tested again until it leads to a
        // kept entry or to none.
        while (*link > 0 && list[*link].Deleted) {
            if (++guard > list.Count())
                RaiseInvalidFile(u"the directory tree holds a cycle");
            TOneDirEntry &gone = list[*link];
            if (gone.Left < 0 && gone.Right < 0) {
                *link = -1;
            } else if (gone.Left < 0 || gone.Right < 0) {
                *link = gone.Left < 0 ? gone.Right : gone.Left;
            } else {
                // The smallest entry of the right subtree follows the removed one directly in name
                // order, so putting it in its place keeps the tree sorted. If 3 has left 2 and
                // right 5, and 5 has left 4, then 4 takes over with left 2 and right 5.
                std::int32_t parent = -1, m = gone.Right;
                for (int steps = 0; list[m].Left >= 0; ++steps) {
                    if (steps > list.Count())
                        RaiseInvalidFile(u"the directory tree holds a cycle");
                    parent = m;
                    m = list[m].Left;
                }
                list[m].Left = gone.Left;
                // The right subtree of m goes to its old parent before m gets a new right link;
                // the other order would lose that subtree. If m is the direct right neighbour, it
                // keeps its own right link.
                if (m != gone.Right) {
                    list[parent].Left = list[m].Right;
                    list[m].Right = gone.Right;
                }
                *link = m;
            }
        }
        if (*link <= 0)
            continue;
        if (!visited.insert(*link).second)
            RaiseInvalidFile(u"directory entry " + Num(*link) + u" is linked twice");
        TOneDirEntry &entry = list[*link];
        pending.push_back(&entry.Left);
        pending.push_back(&entry.Right);
        pending.push_back(&entry.Child);
    }
}

} // namespace

// Copies a chain sector by sector to the end of the output and returns its new start. Sectors are
// copied whole, with whatever follows the last byte of the stream, and are consecutive in the
// output even if they were scattered in the source.
std::uint32_t TOle2File::CopyChain(std::uint32_t start, std::int64_t size, TStream &out, TOle2FAT &outFat) {
    TChainBuilder chain(outFat);
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(FHeader.SectorSize));
    std::int64_t copied = 0;
    for (std::uint32_t s = start; IsSectorNumber(s) && copied < size;) {
        // Stops a looping chain whose declared size would keep the copy going long past the real
        // file.
        if (copied / FHeader.SectorSize >= FSectorsInFile)
            RaiseInvalidFile(u"the sector chain from " + Num(start) + u" is longer than the file");
        ReadSector(s, buffer.data());
        WriteFully(out, buffer.data(), FHeader.SectorSize);
        chain.AddSector();
        copied += FHeader.SectorSize;
        // The link of the last sector needed is not followed, so it does not matter what it holds.
        if (copied < size)
            s = FFat.NextSector(s);
    }
    return chain.Start();
}

// Copies the container to the output without the contents of one root-level stream, then leaves
// the object ready to receive the new contents. Those are added by the Write methods, and
// FinishWrite completes the file. The new stream comes last, so its length need not be known
// beforehand.
void TOle2File::PrepareForWrite(TStream &output, std::u16string_view streamName,
                                const std::vector<std::u16string> &deleteNames) {
    if (FWriting)
        RaiseXlsAdapterError(12, {u""});
    TOle2FAT outFat;
    FDirEntryOffset = -1;
    TDirEntryList list;
    const bool haveList = !deleteNames.empty();
    bool recolour = false;
    if (haveList) {
        ReadAllEntries(list, false);
        for (int i = 1; i < list.Count(); ++i) {
            // Names to delete are compared exactly, case included, at every depth of the
            // directory. The loop starts at 1, so the root is never deleted.
            if (std::find(deleteNames.begin(), deleteNames.end(), list[i].Name) == deleteNames.end())
                continue;
            MarkDeleted(list, i);
            // Taking a black entry out upsets the balance of a red-black tree. With all copied
            // entries set to black, no red entry can have a red child.
            if (list[i].Colour == 1)
                recolour = true;
        }
        UnlinkDeleted(list);
    }
    // The search is done before the first byte is written, so an unknown stream name leaves the
    // output untouched.
    const std::int32_t replace = FindRootChild(streamName);
    if (replace < 0)
        RaiseXlsAdapterError(12, {streamName});

    // The output gets its own header, since FHeader is still needed for reading the source until
    // the copy is done.
    TOle2Header header = FHeader;
    header.StartPosition = output.Position();
    auto out = std::make_unique<TBufferedWriteStream>(output);
    // Reserves the space of the header, which WriteTables fills in at the end.
    WriteFill(*out, 0, 512);
    auto checkPosition = [&] {
        // The number of FAT entries must always equal the number of sectors written; a mismatch
        // would shift every later sector number.
        if (out->Position() != header.SectorPosition(static_cast<std::uint32_t>(outFat.Count())))
            RaiseNewStreamIoError();
    };

    std::unique_ptr<TOle2Directory> current;
    std::vector<std::uint8_t> sector(static_cast<std::size_t>(FHeader.SectorSize));
    std::int64_t previousDir = -1;
    for (std::int64_t k = 0; DirectorySector(k * EntriesPerDirSector) != ENDOFCHAIN; ++k) {
        ReadSector(DirectorySector(k * EntriesPerDirSector), sector.data());
        int replacedAt = -1;
        for (int j = 0; j < EntriesPerDirSector; ++j) {
            const std::int32_t index = static_cast<std::int32_t>(k * EntriesPerDirSector + j);
            std::uint8_t *bytes = sector.data() + j * TOle2Directory::Size;
            TOle2Directory entry(bytes);
            if (recolour)
                entry.SetColour(1);
            if (haveList && list.Contains(index)) {
                // Clearing also resets the type, so the test for streams below does not match and
                // the sectors of a deleted large stream are not copied.
                if (list[index].Deleted) {
                    entry.Clear();
                } else {
                    entry.SetLeft(list[index].Left);
                    entry.SetRight(list[index].Right);
                    entry.SetChild(list[index].Child);
                }
            }
            if (index == replace) {
                // The old contents are left behind. Start and size are provisional, and the
                // finished entry is written over this place by FinishWrite.
                entry.SetStartSector(ENDOFCHAIN);
                entry.SetSize(0);
                current = std::make_unique<TOle2Directory>(entry);
                replacedAt = j * TOle2Directory::Size;
            } else if ((entry.ObjectType() == stgRoot ||
                        (entry.ObjectType() == stgStream && entry.StreamSize >= FHeader.MiniStreamCutoff)) &&
                       entry.StartSector() != ENDOFCHAIN) {
                // The data has to be written before the directory sector, because the entry must
                // hold the new start sector. Small streams need no change: the root's mini stream
                // and the mini FAT are copied whole, so their mini sector numbers stay valid.
                entry.SetStartSector(CopyChain(entry.StartSector(), entry.StreamSize, *out, outFat));
                checkPosition();
            }
            std::memcpy(bytes, entry.Data.data(), TOle2Directory::Size);
        }
        // The entry's place in the output is taken just before its sector is written, while the
        // position still points to the beginning of that sector.
        if (replacedAt >= 0)
            FDirEntryOffset = out->Position() + replacedAt;
        WriteFully(*out, sector.data(), FHeader.SectorSize);
        // Copied streams lie between the directory sectors, so these are not consecutive and have
        // to be linked one by one; a TChainBuilder would link neighbours.
        const std::uint32_t written = static_cast<std::uint32_t>(outFat.Count());
        outFat.Add(ENDOFCHAIN);
        if (previousDir < 0)
            header.SetFirstDirectorySector(written);
        else
            outFat.Set(static_cast<std::size_t>(previousDir), written);
        previousDir = written;
        checkPosition();
    }

    std::uint32_t miniFat = FHeader.FirstMiniFatSector();
    // Created after the last directory sector has been added, so that the chain starts at the
    // right number.
    TChainBuilder miniChain(outFat);
    for (std::uint32_t k = 0; k < FHeader.MiniFatSectorCount(); ++k) {
        ReadSector(miniFat, sector.data());
        WriteFully(*out, sector.data(), FHeader.SectorSize);
        miniChain.AddSector();
        if (k + 1 < FHeader.MiniFatSectorCount())
            miniFat = FFat.NextSector(miniFat);
    }
    header.SetFirstMiniFatSector(miniChain.Start());
    checkPosition();

    // From here on the object describes the output and no longer the source. FWriting is set last,
    // so an exception during the copy leaves it false and the destructor does not try to finish
    // the file.
    FSectorCache.reset();
    FRootEntry.reset();
    FWriteStream = std::move(out);
    FHeader = header;
    FFat = std::move(outFat);
    FDirectoryChain.clear();
    FCurrentEntry = std::move(current);
    // The next free sector number becomes the start of the new stream. Its sectors enter the FAT
    // only in WriteTables, as the pending ones.
    FCurrentEntry->SetStartSector(static_cast<std::uint32_t>(FFat.Count()));
    FCurrentEntry->SetSize(0);
    FCurrentName = std::u16string(streamName);
    FWriting = true;
}

// Pads the new stream, adds the tables and the header, and then corrects the directory entry.
// Further calls do nothing.
void TOle2File::FinishWrite() {
    if (!FWriting)
        return;
    // Reset before any output, so that the destructor does not start again after a failure in
    // here.
    FWriting = false;
    std::int64_t size = FCurrentEntry->StreamSize;
    // The new stream is always a regular stream, never a mini stream.
    if (size < FHeader.MiniStreamCutoff) {
        // A smaller size would make readers look for the contents in the mini stream. So 100 bytes
        // are followed by 3996 zeros, and the entry records 4096.
        WriteFill(*FWriteStream, 0, FHeader.MiniStreamCutoff - size);
        size = FHeader.MiniStreamCutoff;
        FCurrentEntry->SetSize(size);
    }
    // This padding only completes the sector and is not added to the size: 5000 bytes get 120
    // zeros and take 10 sectors.
    if (size % FHeader.SectorSize)
        WriteFill(*FWriteStream, 0, FHeader.SectorSize - size % FHeader.SectorSize);
    const std::int64_t pending = CeilDiv(size, FHeader.SectorSize);
    WriteTables(*FWriteStream, FHeader, FFat, pending);
    // WriteTables checks that the output stands behind the last sector, so the directory entry can
    // be corrected only after it.
    FWriteStream->Seek(FDirEntryOffset, 0);
    WriteFully(*FWriteStream, FCurrentEntry->Data.data(), TOle2Directory::Size);
    FWriteStream->Flush();
}

// Writes the contents of one storage as a compound file of its own, in which the storage's
// children hang directly under the root. Stream data goes first, then the mini stream, the mini
// FAT and the directory, and the tables last. An unknown path writes nothing and raises no error.
void TOle2File::ExtractStorage(std::u16string_view path, TStream &output) {
    CheckReading();
    TDirEntryList list;
    ReadAllEntries(list, true);
    const std::int32_t storage = FindPath(path);
    if (storage < 0)
        return;
    if (list[storage].ObjectType != stgStorage)
        throw Exception(u"This method must be called only for a directory");

    // The storage's child tree, each entry once.
    std::vector<std::int32_t> subtree;
    {
        // The numbering pass further down keeps no such set and relies on this one having refused
        // entries that are linked twice.
        std::unordered_set<std::int32_t> visited;
        std::vector<std::int32_t> pending{list[storage].Child};
        while (!pending.empty()) {
            std::int32_t n = pending.back();
            pending.pop_back();
            if (n < 0)
                continue;
            if (!visited.insert(n).second)
                RaiseInvalidFile(u"directory entry " + Num(n) + u" is linked twice");
            subtree.push_back(n);
            pending.push_back(list[n].Right);
            pending.push_back(list[n].Left);
            pending.push_back(list[n].Child);
        }
    }

    TOle2Header header = FHeader;
    header.StartPosition = output.Position();
    TBufferedWriteStream out(output);
    WriteFill(out, 0, 512);
    TOle2FAT outFat;
    std::vector<std::uint32_t> outMini;
    TBytes miniStream;
    const int miniSize = 1 << FHeader.MiniSectorShift;
    const int perSector = FHeader.SectorSize / miniSize;
    std::vector<std::uint8_t> sector(static_cast<std::size_t>(FHeader.SectorSize));

    for (std::int32_t n : subtree) {
        TOle2Directory &raw = *list[n].Raw;
        raw.SetColour(1);
        if (raw.ObjectType() != stgStream)
            continue;
        if (raw.StreamSize >= FHeader.MiniStreamCutoff) {
            raw.SetStartSector(CopyChain(raw.StartSector(), raw.StreamSize, out, outFat));
            continue;
        }
        // Small streams are packed anew: outMini holds the new links and miniStream the bytes, and
        // both grow together, so mini sector k begins at byte k * 64. Streams of 100 and 60 bytes
        // get the mini sectors 0 and 1, and 2.
        const std::size_t newStart = outMini.size();
        const std::int64_t need = CeilDiv(raw.StreamSize, miniSize);
        std::uint32_t m = raw.StartSector();
        for (std::int64_t k = 0; IsSectorNumber(m) && k < need; ++k) {
            if ((static_cast<std::int64_t>(m) + 1) * miniSize > FRootEntry->StreamSize)
                RaiseInvalidFile(u"directory entry " + Num(n) + u": mini sector " + Num(m) +
                                 u" lies outside the mini stream");
            ReadSector(FFat.WalkChain(m / perSector, FRootEntry->StartSector()), sector.data());
            const std::uint8_t *from = sector.data() + (m % perSector) * miniSize;
            miniStream.insert(miniStream.end(), from, from + miniSize);
            // Before the push, the length of outMini is the number of the new mini sector, which
            // is what the previous one has to link to.
            if (outMini.size() > newStart)
                outMini.back() = static_cast<std::uint32_t>(outMini.size());
            outMini.push_back(ENDOFCHAIN);
            if (k + 1 < need)
                m = FMiniFat.NextSector(m);
        }
        raw.SetStartSector(outMini.size() > newStart ? static_cast<std::uint32_t>(newStart) : ENDOFCHAIN);
    }

    // The copy keeps the name and type of the source's root; links, start and size are replaced.
    TOle2Directory root = *FRootEntry;
    root.SetColour(1);
    root.SetLeft(-1);
    root.SetRight(-1);
    if (miniStream.empty()) {
        root.SetStartSector(ENDOFCHAIN);
        root.SetSize(0);
    } else {
        TChainBuilder chain(outFat);
        WriteFully(out, miniStream.data(), static_cast<std::int64_t>(miniStream.size()));
        if (miniStream.size() % FHeader.SectorSize)
            WriteFill(out, 0, FHeader.SectorSize - static_cast<std::int64_t>(miniStream.size() % FHeader.SectorSize));
        for (std::int64_t k = 0; k < CeilDiv(static_cast<std::int64_t>(miniStream.size()), FHeader.SectorSize); ++k)
            chain.AddSector();
        root.SetStartSector(chain.Start());
        root.SetSize(static_cast<std::int64_t>(miniStream.size()));
    }

    TChainBuilder miniFatChain(outFat);
    if (!outMini.empty()) {
        std::vector<std::uint8_t> table(outMini.size() * 4);
        for (std::size_t i = 0; i < outMini.size(); ++i)
            PutU32(table.data() + 4 * i, outMini[i]);
        // Unused entries of the last mini FAT sector are filled with 0xFF and so read as free.
        table.resize(static_cast<std::size_t>(CeilDiv(static_cast<std::int64_t>(table.size()), FHeader.SectorSize) *
                                              FHeader.SectorSize),
                     0xFF);
        WriteFully(out, table.data(), static_cast<std::int64_t>(table.size()));
        for (std::size_t k = 0; k < table.size() / static_cast<std::size_t>(FHeader.SectorSize); ++k)
            miniFatChain.AddSector();
    }
    header.SetFirstMiniFatSector(miniFatChain.Start());
    // The header was copied from the source and still has the old count. PrepareForWrite needs no
    // such step, because it copies the whole mini FAT.
    header.SetMiniFatSectorCount(static_cast<std::uint32_t>(CeilDiv(static_cast<std::int64_t>(outMini.size()) * 4,
                                                                    FHeader.SectorSize)));

    // Post-order numbers: a node after its child tree, its left tree and its right tree.
    std::vector<std::int32_t> order;
    std::vector<std::int32_t> number(static_cast<std::size_t>(list.Count()), -1);
    {
        std::vector<std::pair<std::int32_t, bool>> pending{{list[storage].Child, false}};
        while (!pending.empty()) {
            auto [n, expanded] = pending.back();
            pending.pop_back();
            if (n < 0)
                continue;
            if (expanded) {
                // Numbers start at 1, as the new root takes 0.
                number[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(order.size()) + 1;
                order.push_back(n);
                continue;
            }
            // The entry goes onto the stack beneath its subtrees and comes up again, marked as
            // expanded, once they are numbered. An entry with one child and one left sibling gets
            // 3, the child 1 and the sibling 2.
            pending.emplace_back(n, true);
            pending.emplace_back(list[n].Right, false);
            pending.emplace_back(list[n].Left, false);
            pending.emplace_back(list[n].Child, false);
        }
    }
    auto renumber = [&](std::int32_t link) { return link < 0 ? -1 : number[static_cast<std::size_t>(link)]; };
    root.SetChild(renumber(list[storage].Child));
    std::vector<std::uint8_t> directory(TOle2Directory::Size);
    std::memcpy(directory.data(), root.Data.data(), TOle2Directory::Size);
    // Entries are appended in numbering order, so entry k lies at byte k * 128, where the
    // renumbered links expect it.
    for (std::int32_t n : order) {
        TOle2Directory entry = *list[n].Raw;
        entry.SetLeft(renumber(entry.Left()));
        entry.SetRight(renumber(entry.Right()));
        entry.SetChild(renumber(entry.Child()));
        directory.insert(directory.end(), entry.Data.begin(), entry.Data.end());
    }
    // Zero bytes fill the last sector and have the type of unused entries. A root with five
    // entries takes 768 bytes and is extended to 1024.
    directory.resize(static_cast<std::size_t>(CeilDiv(static_cast<std::int64_t>(directory.size()), FHeader.SectorSize) *
                                              FHeader.SectorSize),
                     0);
    TChainBuilder dirChain(outFat);
    WriteFully(out, directory.data(), static_cast<std::int64_t>(directory.size()));
    for (std::size_t k = 0; k < directory.size() / static_cast<std::size_t>(FHeader.SectorSize); ++k)
        dirChain.AddSector();
    header.SetFirstDirectorySector(dirChain.Start());
    // Files with 512-byte sectors do not use this count and keep it at 0.
    header.SetDirectorySectorCount(0);
    // Every sector written here is already in outFat, so none are pending.
    WriteTables(out, header, outFat, 0);
    out.Flush();
}

// While writing, the position is the number of bytes appended so far, which is also what the
// encryption engine is given.
std::int64_t TOle2File::CurrentPosition() {
    return FWriting ? FCurrentEntry->StreamSize : FPosition;
}

// Without a selected entry the answer is false and the Write methods drop their data silently. An
// entry selected for reading raises an error instead.
bool TOle2File::CanWrite() {
    if (!FCurrentEntry)
        return false;
    if (!FWriting)
        RaiseXlsAdapterError(12, {u""});
    return true;
}

// The single point where new contents reach the output. The size in the entry grows only after the
// write succeeded and serves as the position for the next one.
void TOle2File::Append(const void *data, std::int64_t count) {
    if (count <= 0)
        return;
    WriteFully(*FWriteStream, data, count);
    FCurrentEntry->SetSize(FCurrentEntry->StreamSize + count);
}

void TOle2File::WriteEncrypted(const std::uint8_t *data, int count) {
    TEncryptionEngine *engine = FEncryptionData->Engine.get();
    if (!engine) {
        Append(data, count);
        return;
    }
    // Encryption works in place, so it is done on a copy and the caller's data stays as it was.
    TBytes buffer(data, data + count);
    engine->EncryptBuffer(buffer.data(), count, FEncryptionData->RecordLength, CurrentPosition());
    Append(buffer.data(), count);
}

// The header bytes are appended without encryption even if an engine is set. It has to be written
// before the record's data, because the length stored here is passed to the engine for everything
// that follows. The id 0x0809 with size 16 gives the bytes 09 08 10 00.
void TOle2File::WriteRecordHeader(std::uint16_t id, std::uint16_t size) {
    if (!CanWrite())
        return;
    std::uint8_t bytes[4] = {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
                             static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8)};
    FEncryptionData->RecordLength = size;
    Append(bytes, 4);
}

void TOle2File::WriteRow(int value) {
    // An invalid row raises an error before any byte is appended.
    CheckRange0To65535(value);
    WriteUInt16(static_cast<std::uint16_t>(value));
}

void TOle2File::WriteCol(int value) {
    CheckRange0To255(value);
    WriteUInt16(static_cast<std::uint16_t>(value));
}

void TOle2File::WriteColByte(int value) {
    CheckRange0To255(value);
    WriteBytes(TBytes{static_cast<std::uint8_t>(value)}, 1);
}

void TOle2File::WriteByte(std::uint8_t value) {
    if (!CanWrite())
        return;
    if (auto *engine = FEncryptionData->Engine.get())
        value = engine->EncryptByte(value, FEncryptionData->RecordLength, CurrentPosition());
    Append(&value, 1);
}

void TOle2File::WriteUInt16(std::uint16_t value) {
    if (!CanWrite())
        return;
    // The value is encrypted as a number, at the position of its first byte, and only then split
    // with the low byte first.
    if (auto *engine = FEncryptionData->Engine.get())
        value = engine->EncryptUInt16(value, FEncryptionData->RecordLength, CurrentPosition());
    std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    Append(bytes, 2);
}

void TOle2File::WriteUInt32(std::uint32_t value) {
    if (!CanWrite())
        return;
    if (auto *engine = FEncryptionData->Engine.get())
        value = engine->EncryptUInt32(value, FEncryptionData->RecordLength, CurrentPosition());
    std::uint8_t bytes[4];
    PutU32(bytes, value);
    Append(bytes, 4);
}

void TOle2File::WriteInt32(std::int32_t value) {
    WriteUInt32(static_cast<std::uint32_t>(value));
}

void TOle2File::WriteMemory(const void *data, int count) {
    if (!CanWrite())
        return;
    // With an engine set, a longer block is refused here; WriteBytes has no such limit.
    if (FEncryptionData->Engine && count > 21)
        RaiseXlsAdapterError(4);
    WriteEncrypted(static_cast<const std::uint8_t *>(data), count);
}

void TOle2File::WriteBytes(const TBytes &bytes, int count) {
    WriteBytesRange(bytes, 0, count);
}

void TOle2File::WriteBytesRange(const TBytes &bytes, int offset, int count) {
    if (!CanWrite() || count <= 0)
        return;
    // The sign is tested first, since a negative offset would turn into a huge number in the cast.
    if (offset < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > bytes.size())
        throw ERangeError();
    WriteEncrypted(bytes.data() + offset, count);
}

void TOle2File::WritePlainBytes(const TBytes &bytes, int count) {
    WritePlainBytesRange(bytes, 0, count);
}

// Skips the encryption, but the bytes still count towards the position, so encrypted data written
// afterwards gets the position it really has in the stream.
void TOle2File::WritePlainBytesRange(const TBytes &bytes, int offset, int count) {
    if (!CanWrite() || count <= 0)
        return;
    if (offset < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > bytes.size())
        throw ERangeError();
    Append(bytes.data() + offset, count);
}

} // namespace sheet
