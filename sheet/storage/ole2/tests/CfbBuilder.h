// Builds small, valid compound files for the tests: a root, storages and streams laid out as
// header, FAT, directory, mini FAT, mini stream and large streams, siblings chained by right links
// in name order. Tests patch the bytes afterwards to make damaged files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sheet/storage/ole2/Ole2Directory.h"

namespace cfbtest {

using Bytes = std::vector<std::uint8_t>;

// Turns a flat list of entries into the bytes of a compound file with 512-byte sectors and 64-byte
// mini sectors. Build first sizes the parts, then hands out sector numbers by appending chains to
// the FAT, and at last copies header, tables and data to the positions those numbers give. The
// order of the chain calls therefore fixes the layout. Entry i of the list becomes directory entry
// i + 1, since the root takes entry 0. The result also carries the directory sectors and stream
// starts, so tests can aim their damage.
struct Entry {
    std::u16string Name;
    int Type;   // 1 storage, 2 stream
    int Parent; // index into the entry list, -1 for the root
    Bytes Data;
};

// Writes the low byte first; the caller must have sized the buffer to at least at + 4 bytes.
inline void Put32(Bytes &b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct Built {
    Bytes File;
    std::vector<std::uint32_t> DirSectors;
    // For a stream below 4096 bytes this is a mini sector number, not a FAT sector. Storages and
    // empty streams hold 0xFFFFFFFE.
    std::vector<std::uint32_t> StreamStart; // per entry (directory order = entry index + 1)
};

inline Built Build(const std::vector<Entry> &entries) {
    const std::size_t n = entries.size() + 1; // plus root
    std::vector<std::uint32_t> fat;
    // Appends one run of consecutive sectors to the FAT and returns its first number. With 4
    // entries present, a chain of 3 adds 5, 6 and the end mark and returns 4. A length of 0 adds
    // nothing and returns the end mark.
    auto chain = [&](std::size_t sectors) {
        std::uint32_t start = static_cast<std::uint32_t>(fat.size());
        for (std::size_t i = 0; i < sectors; ++i)
            fat.push_back(i + 1 < sectors ? start + static_cast<std::uint32_t>(i) + 1 : 0xFFFFFFFE);
        return sectors ? start : 0xFFFFFFFE;
    };
    Bytes mini;
    std::vector<std::uint32_t> miniFat;
    std::vector<std::uint32_t> start(entries.size(), 0xFFFFFFFE);
    std::size_t bigSectors = 0;
    for (const auto &e : entries)
        if (e.Type == 2 && e.Data.size() >= 4096)
            bigSectors += (e.Data.size() + 511) / 512;
    // Small streams go into the mini stream. Its bytes and the mini FAT grow in step, so mini
    // sector k lies at byte k * 64.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto &e = entries[i];
        if (e.Type != 2 || e.Data.size() >= 4096 || e.Data.empty())
            continue;
        // 100 bytes take (100 + 63) / 64 = 2 mini sectors and are padded to 128 bytes, so the next
        // stream starts on a boundary.
        std::size_t count = (e.Data.size() + 63) / 64;
        start[i] = static_cast<std::uint32_t>(miniFat.size());
        for (std::size_t k = 0; k < count; ++k)
            miniFat.push_back(k + 1 < count ? start[i] + static_cast<std::uint32_t>(k) + 1 : 0xFFFFFFFE);
        Bytes padded = e.Data;
        padded.resize(count * 64, 0);
        mini.insert(mini.end(), padded.begin(), padded.end());
    }
    // Four 128-byte entries fit a sector: 7 entries including the root need (7 + 3) / 4 = 2.
    const std::size_t dirSectors = (n + 3) / 4;
    const std::size_t miniFatSectors = (miniFat.size() * 4 + 511) / 512;
    const std::size_t miniSectors = (mini.size() + 511) / 512;
    const std::size_t dataSectors = dirSectors + miniFatSectors + miniSectors + bigSectors;
    // The FAT also describes its own sectors, so its size is raised until it fits: 127 data
    // sectors need one FAT sector (128 entries), 128 need two.
    std::size_t fatSectors = 1;
    while (fatSectors * 128 < dataSectors + fatSectors)
        ++fatSectors;
    // Pushed before the chains, so the FAT takes sectors 0 to fatSectors - 1; the header's list
    // and the copy to sector 0 rely on that.
    for (std::size_t i = 0; i < fatSectors; ++i)
        fat.push_back(0xFFFFFFFD);
    Built out;
    std::uint32_t dirStart = chain(dirSectors);
    for (std::size_t i = 0; i < dirSectors; ++i)
        out.DirSectors.push_back(dirStart + static_cast<std::uint32_t>(i));
    std::uint32_t miniFatStart = chain(miniFatSectors);
    std::uint32_t miniStart = chain(miniSectors);
    // Must run in list order after the other chains; the size test matches the one that counted
    // bigSectors.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Type == 2 && entries[i].Data.size() >= 4096)
            start[i] = chain((entries[i].Data.size() + 511) / 512);
    const std::size_t total = fat.size();
    Bytes file(512 + ((total + 127) / 128 * 128 > 0 ? 0 : 0));
    file.assign(512 + total * 512, 0);
    const std::uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(file.data(), sig, 8);
    // Single-byte stores are enough for these 16-bit fields, as the rest of the file is already
    // zero.
    file[24] = 0x3E;
    file[26] = 3;
    file[28] = 0xFE;
    file[29] = 0xFF;
    file[30] = 9;
    file[32] = 6;
    Put32(file, 44, static_cast<std::uint32_t>(fatSectors));
    Put32(file, 48, dirStart);
    Put32(file, 56, 4096);
    Put32(file, 60, miniFatStart);
    Put32(file, 64, static_cast<std::uint32_t>(miniFatSectors));
    Put32(file, 68, 0xFFFFFFFE);
    Put32(file, 72, 0);
    // The FAT sectors are listed in the header alone, without further DIFAT sectors, so a built
    // file can have at most 109 of them.
    for (int i = 0; i < 109; ++i)
        Put32(file, 76 + 4 * i, i < static_cast<int>(fatSectors) ? static_cast<std::uint32_t>(i) : 0xFFFFFFFF);
    auto sectorAt = [](std::uint32_t s) { return 512 + static_cast<std::size_t>(s) * 512; };
    // Filling with 0xFF makes the entries past the last sector read as free.
    Bytes fatBytes(fatSectors * 512, 0xFF);
    for (std::size_t i = 0; i < fat.size(); ++i)
        Put32(fatBytes, 4 * i, fat[i]);
    std::memcpy(file.data() + sectorAt(0), fatBytes.data(), fatBytes.size());
    // Directory: siblings of one parent chained by right links in name order.
    std::vector<std::int32_t> left(n, -1), right(n, -1), child(n, -1);
    // Parent -1 stands for the root, so parent + 1 is the directory index in each case. An entry
    // without children keeps -1 as its child link.
    for (int parent = -1; parent < static_cast<int>(entries.size()); ++parent) {
        std::vector<int> kids;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].Parent == parent)
                kids.push_back(static_cast<int>(i) + 1);
        // The numbers in kids are directory indexes, one above the entry's place in the list.
        std::sort(kids.begin(), kids.end(), [&](int a, int b) {
            return sheet::CompareOle2Names(entries[a - 1].Name, entries[b - 1].Name) < 0;
        });
        if (kids.empty())
            continue;
        // The parent points at the first name in order and each sibling at the next, a tree
        // leaning wholly to the right; left links stay -1.
        child[parent + 1] = kids[0];
        for (std::size_t k = 0; k + 1 < kids.size(); ++k)
            right[kids[k]] = kids[k + 1];
    }
    Bytes dir(dirSectors * 512, 0);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t at = i * 128;
        std::u16string name = i == 0 ? u"Root Entry" : entries[i - 1].Name;
        // Two bytes per character, low byte first. The field ends at offset 64, so a name may have
        // at most 31 characters plus its terminator.
        for (std::size_t c = 0; c < name.size(); ++c) {
            dir[at + 2 * c] = static_cast<std::uint8_t>(name[c]);
            dir[at + 2 * c + 1] = static_cast<std::uint8_t>(name[c] >> 8);
        }
        // The length is in bytes and counts the terminator: "Root Entry" gives (10 + 1) * 2 = 22.
        dir[at + 64] = static_cast<std::uint8_t>((name.size() + 1) * 2);
        dir[at + 66] = static_cast<std::uint8_t>(i == 0 ? 5 : entries[i - 1].Type);
        dir[at + 67] = 1;
        Put32(dir, at + 68, static_cast<std::uint32_t>(left[i]));
        Put32(dir, at + 72, static_cast<std::uint32_t>(right[i]));
        Put32(dir, at + 76, static_cast<std::uint32_t>(child[i]));
        // The root's start and size describe the mini stream that holds all small streams.
        if (i == 0) {
            Put32(dir, at + 116, mini.empty() ? 0xFFFFFFFE : miniStart);
            Put32(dir, at + 120, static_cast<std::uint32_t>(mini.size()));
        } else if (entries[i - 1].Type == 2) {
            Put32(dir, at + 116, start[i - 1]);
            Put32(dir, at + 120, static_cast<std::uint32_t>(entries[i - 1].Data.size()));
        }
    }
    // A chain is consecutive, so a single copy fills all of its sectors; the same holds for the
    // copies below.
    std::memcpy(file.data() + sectorAt(dirStart), dir.data(), dir.size());
    if (miniFatSectors) {
        Bytes mf(miniFatSectors * 512, 0xFF);
        for (std::size_t i = 0; i < miniFat.size(); ++i)
            Put32(mf, 4 * i, miniFat[i]);
        std::memcpy(file.data() + sectorAt(miniFatStart), mf.data(), mf.size());
    }
    if (!mini.empty())
        std::memcpy(file.data() + sectorAt(miniStart), mini.data(), mini.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Type == 2 && entries[i].Data.size() >= 4096)
            std::memcpy(file.data() + sectorAt(start[i]), entries[i].Data.data(), entries[i].Data.size());
    out.File = std::move(file);
    out.StreamStart = start;
    return out;
}

// i * 7 alone repeats every 256 bytes, which would make all sectors alike; i >> 9 adds the sector
// index. With seed 3, byte 0 is 3 and byte 512 is 4, so a reader that mixes up neighbouring
// sectors is noticed.
inline Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 9));
    return b;
}

} // namespace cfbtest
