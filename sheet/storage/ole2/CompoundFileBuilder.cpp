/*
 * Builds a whole compound file in one byte buffer from a flat list of storages and streams. Stream
 * contents are first packed into 64-byte mini sectors with their chains, which fixes the size of
 * every section. The FAT is then laid out by chaining directory, mini FAT and mini stream one
 * after another behind the FAT sector itself. Only then is the buffer allocated and each section
 * written at the sector number its chain returned. Entry i of the list becomes directory entry i +
 * 1, because the root takes number 0.
 */
#include "sheet/storage/ole2/CompoundFileBuilder.h"

#include <algorithm>
#include <cstring>

#include "sheet/storage/ole2/Ole2Directory.h"

namespace sheet {

namespace {

void Put32At(TBytes &b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t FreeSector = 0xFFFFFFFF;
constexpr std::uint32_t FatSector = 0xFFFFFFFD;

} // namespace

TBytes BuildCompoundFile(const std::vector<TCompoundEntry> &entries) {
    const std::size_t n = entries.size() + 1; // with the root
    TBytes mini;
    // Storages and empty streams own no mini sector and keep the EndOfChain start set here.
    std::vector<std::uint32_t> miniFat, start(entries.size(), EndOfChain);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TCompoundEntry &e = entries[i];
        if (e.Type != 2 || e.Data.empty())
            continue;
        // A 100-byte stream takes (100 + 63) / 64 = 2 mini sectors and 28 bytes of padding. If
        // three mini sectors are already in use, its start is 3 and it adds the links 4 and
        // EndOfChain.
        const std::size_t count = (e.Data.size() + 63) / 64;
        start[i] = static_cast<std::uint32_t>(miniFat.size());
        for (std::size_t k = 0; k < count; ++k)
            miniFat.push_back(k + 1 < count ? start[i] + static_cast<std::uint32_t>(k) + 1 : EndOfChain);
        mini.insert(mini.end(), e.Data.begin(), e.Data.end());
        mini.resize(mini.size() + (count * 64 - e.Data.size()), 0);
    }
    const std::size_t dirSectors = (n + 3) / 4;
    const std::size_t miniFatSectors = (miniFat.size() * 4 + 511) / 512;
    const std::size_t miniSectors = (mini.size() + 511) / 512;
    // One FAT sector covers the whole file (a few sectors).
    std::vector<std::uint32_t> fat = {FatSector};
    // Sections get consecutive sectors in the order of the calls, so that order is the file
    // layout. With 1, 1 and 2 sectors the starts are 1, 2 and 3, and the table reads FatSector,
    // EndOfChain, EndOfChain, 4, EndOfChain. A section without sectors adds nothing.
    auto chain = [&](std::size_t sectors) {
        const std::uint32_t first = static_cast<std::uint32_t>(fat.size());
        for (std::size_t i = 0; i < sectors; ++i)
            fat.push_back(i + 1 < sectors ? first + static_cast<std::uint32_t>(i) + 1 : EndOfChain);
        return sectors ? first : EndOfChain;
    };
    const std::uint32_t dirStart = chain(dirSectors);
    const std::uint32_t miniFatStart = chain(miniFatSectors);
    const std::uint32_t miniStart = chain(miniSectors);

    // The table has one entry per sector, its own included, so its length gives the file size
    // behind the 512-byte header.
    TBytes file(512 + fat.size() * 512, 0);
    const std::uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(file.data(), signature, 8);
    file[24] = 0x3E; // minor version
    file[26] = 3;    // major version: 512-byte sectors
    file[28] = 0xFE; // little-endian
    file[29] = 0xFF;
    file[30] = 9;
    file[32] = 6;
    Put32At(file, 44, 1);
    Put32At(file, 48, dirStart);
    Put32At(file, 56, 4096);
    Put32At(file, 60, miniFatSectors ? miniFatStart : EndOfChain);
    Put32At(file, 64, static_cast<std::uint32_t>(miniFatSectors));
    Put32At(file, 68, EndOfChain);
    for (int i = 0; i < 109; ++i)
        Put32At(file, 76 + 4 * i, i == 0 ? 0 : FreeSector);
    auto sector = [](std::uint32_t s) { return 512 + static_cast<std::size_t>(s) * 512; };
    // Filling with 0xFF first makes the table entries past the last sector read as free.
    std::fill(file.begin() + 512, file.begin() + 1024, 0xFF);
    for (std::size_t i = 0; i < fat.size(); ++i)
        Put32At(file, sector(0) + 4 * i, fat[i]);

    // Siblings of a parent chained by right links in name order.
    std::vector<std::int32_t> right(n, -1), child(n, -1);
    for (int parent = -1; parent < static_cast<int>(entries.size()); ++parent) {
        std::vector<int> kids;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].Parent == parent)
                kids.push_back(static_cast<int>(i) + 1);
        // A chain of right links in ascending order, with no left links, is still a valid search
        // tree, so a lookup that descends by name finds every entry.
        std::sort(kids.begin(), kids.end(),
                  [&](int a, int b) { return CompareOle2Names(entries[a - 1].Name, entries[b - 1].Name) < 0; });
        if (kids.empty())
            continue;
        child[parent + 1] = kids[0];
        for (std::size_t k = 0; k + 1 < kids.size(); ++k)
            right[kids[k]] = kids[k + 1];
    }
    for (std::size_t i = 0; i < dirSectors * 4; ++i) {
        const std::size_t at = sector(dirStart) + i * 128;
        if (i >= n) { // unused entries: no siblings, no child
            Put32At(file, at + 68, FreeSector);
            Put32At(file, at + 72, FreeSector);
            Put32At(file, at + 76, FreeSector);
            continue;
        }
        const std::u16string name = i == 0 ? u"Root Entry" : entries[i - 1].Name;
        for (std::size_t c = 0; c < name.size(); ++c) {
            file[at + 2 * c] = static_cast<std::uint8_t>(name[c]);
            file[at + 2 * c + 1] = static_cast<std::uint8_t>(name[c] >> 8);
        }
        // The length is in bytes and counts the terminating zero unit: "Root Entry" gives (10 + 1)
        // * 2 = 22. The name field has 64 bytes, so a name may have at most 31 units.
        file[at + 64] = static_cast<std::uint8_t>((name.size() + 1) * 2);
        file[at + 66] = static_cast<std::uint8_t>(i == 0 ? 5 : entries[i - 1].Type);
        file[at + 67] = 1; // black
        Put32At(file, at + 68, FreeSector);
        // A link of -1 becomes 0xFFFFFFFF, the mark for no entry.
        Put32At(file, at + 72, static_cast<std::uint32_t>(right[i]));
        Put32At(file, at + 76, static_cast<std::uint32_t>(child[i]));
        if (i == 0) {
            Put32At(file, at + 116, mini.empty() ? EndOfChain : miniStart);
            Put32At(file, at + 120, static_cast<std::uint32_t>(mini.size()));
        } else if (entries[i - 1].Type == 2) {
            Put32At(file, at + 116, start[i - 1]);
            Put32At(file, at + 120, static_cast<std::uint32_t>(entries[i - 1].Data.size()));
        }
    }
    if (miniFatSectors) {
        std::fill(file.begin() + static_cast<std::ptrdiff_t>(sector(miniFatStart)),
                  file.begin() + static_cast<std::ptrdiff_t>(sector(miniFatStart) + miniFatSectors * 512), 0xFF);
        for (std::size_t i = 0; i < miniFat.size(); ++i)
            Put32At(file, sector(miniFatStart) + 4 * i, miniFat[i]);
    }
    if (!mini.empty())
        std::copy(mini.begin(), mini.end(), file.begin() + static_cast<std::ptrdiff_t>(sector(miniStart)));
    return file;
}

} // namespace sheet
