// Directory entries of a compound file: the raw 128-byte entry with in-place accessors, the entry
// as the tree algorithms see it, and the owning list of all entries by number. Siblings of one
// storage form a binary search tree in compound-file name order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sheet {

enum TStgType : std::uint8_t { stgUnused = 0, stgStorage = 1, stgStream = 2, stgRoot = 5 };

class TOle2Directory {
public:
    static constexpr int Size = 128;
    explicit TOle2Directory(const std::uint8_t *bytes);

    std::array<std::uint8_t, Size> Data{};
    std::int64_t StreamSize = 0;

    std::u16string Name() const;
    std::uint8_t ObjectType() const { return Data[66]; }
    std::uint8_t Colour() const { return Data[67]; }
    void SetColour(std::uint8_t c) { Data[67] = c; }
    std::int32_t Left() const { return I32(68); }
    std::int32_t Right() const { return I32(72); }
    std::int32_t Child() const { return I32(76); }
    void SetLeft(std::int32_t v) { SetU32(68, static_cast<std::uint32_t>(v)); }
    void SetRight(std::int32_t v) { SetU32(72, static_cast<std::uint32_t>(v)); }
    void SetChild(std::int32_t v) { SetU32(76, static_cast<std::uint32_t>(v)); }
    std::uint32_t StartSector() const { return static_cast<std::uint32_t>(I32(116)); }
    void SetStartSector(std::uint32_t v) { SetU32(116, v); }
    void SetSize(std::int64_t size); // low 32 bits; the high word stays as found
    void Clear();                    // an unused entry with no links

private:
    std::int32_t I32(int at) const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Data[at]) |
                                         (static_cast<std::uint32_t>(Data[at + 1]) << 8) |
                                         (static_cast<std::uint32_t>(Data[at + 2]) << 16) |
                                         (static_cast<std::uint32_t>(Data[at + 3]) << 24));
    }
    void SetU32(int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            Data[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
};

struct TOneDirEntry {
    std::u16string Name;
    std::int32_t Left = -1;
    std::int32_t Right = -1;
    std::int32_t Child = -1;
    bool Deleted = false;
    std::uint8_t Colour = 1;
    std::uint8_t ObjectType = 0;
    std::unique_ptr<TOle2Directory> Raw;
};

class TDirEntryList {
public:
    TDirEntryList() { FItems.reserve(4); }
    int Count() const { return static_cast<int>(FItems.size()); }
    TOneDirEntry &operator[](int index);
    void Add(TOneDirEntry entry) { FItems.push_back(std::move(entry)); }
    bool Contains(std::int32_t index) const { return index >= 0 && index < Count(); }

private:
    std::vector<TOneDirEntry> FItems;
};

// Compound-file name order: the shorter name first, then unit by unit after upper-casing.
int CompareOle2Names(std::u16string_view a, std::u16string_view b);
bool SameOle2Name(std::u16string_view a, std::u16string_view b); // case-insensitive

} // namespace sheet
