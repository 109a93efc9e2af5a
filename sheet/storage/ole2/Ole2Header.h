// The 512-byte header of a compound file: the first 76 bytes kept as read (the 109 DIFAT entries
// after them are read and written separately), with accessors that work in place.
#pragma once

#include <array>
#include <cstdint>

namespace sheet {

// Keeps the header bytes raw and decodes little-endian numbers from fixed offsets on demand, so a
// setter changes the stored bytes directly. The geometry fields are separate copies with defaults
// for 512-byte sectors; TakeGeometry refreshes them from the bytes. Sector positions and entry
// counts are computed from those copies, so the geometry has to be taken before they are used on a
// header just read.
constexpr std::uint32_t FREESECT = 0xFFFFFFFF;
constexpr std::uint32_t ENDOFCHAIN = 0xFFFFFFFE;
constexpr std::uint32_t FATSECT = 0xFFFFFFFD;
constexpr std::uint32_t DIFSECT = 0xFFFFFFFC;
// Same value as FREESECT: whether it means no entry or a free sector depends on the table it
// stands in.
constexpr std::uint32_t NOSTREAM = 0xFFFFFFFF;

// Sector numbers with the high bit set are the markers above, never sectors.
inline bool IsSectorNumber(std::uint32_t n) {
    return n < 0x80000000u;
}

class TOle2Header {
public:
    static constexpr int HeaderBytes = 76;
    static constexpr int DifatBytes = 436;
    static constexpr int HeaderDifatEntries = 109;
    static constexpr std::array<std::uint8_t, 8> Signature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

    std::array<std::uint8_t, HeaderBytes> Data{};
    std::int64_t StartPosition = 0;
    int SectorShift = 9;
    int MiniSectorShift = 6;
    int SectorSize = 512;
    std::uint32_t MiniStreamCutoff = 4096;

    bool HasSignature() const;
    // Takes sector shift, size and cutoff from the bytes.
    void TakeGeometry();
    std::uint16_t MajorVersion() const { return U16(26); }
    std::uint16_t RawSectorShift() const { return U16(30); }
    std::uint16_t RawMiniSectorShift() const { return U16(32); }
    std::uint32_t DirectorySectorCount() const { return U32(40); }
    void SetDirectorySectorCount(std::uint32_t v) { SetU32(40, v); }
    std::uint32_t FatSectorCount() const { return U32(44); }
    void SetFatSectorCount(std::uint32_t v) { SetU32(44, v); }
    std::uint32_t FirstDirectorySector() const { return U32(48); }
    void SetFirstDirectorySector(std::uint32_t v) { SetU32(48, v); }
    std::uint32_t FirstMiniFatSector() const { return U32(60); }
    void SetFirstMiniFatSector(std::uint32_t v) { SetU32(60, v); }
    std::uint32_t MiniFatSectorCount() const { return U32(64); }
    void SetMiniFatSectorCount(std::uint32_t v) { SetU32(64, v); }
    std::uint32_t FirstDifatSector() const { return U32(68); }
    void SetFirstDifatSector(std::uint32_t v) { SetU32(68, v); }
    std::uint32_t DifatSectorCount() const { return U32(72); }
    void SetDifatSectorCount(std::uint32_t v) { SetU32(72, v); }

    // Sector 0 follows the 512-byte header: with shift 9, sector 3 starts at StartPosition + 512 +
    // 1536. Widening before the shift keeps large sector numbers from overflowing 32 bits.
    std::int64_t SectorPosition(std::uint32_t sector) const {
        return StartPosition + 512 + (static_cast<std::int64_t>(sector) << SectorShift);
    }
    // Table entries take 4 bytes, so a 512-byte sector holds 128.
    int EntriesPerSector() const { return SectorSize / 4; }

private:
    std::uint16_t U16(int at) const { return static_cast<std::uint16_t>(Data[at] | (Data[at + 1] << 8)); }
    // Each byte is widened to unsigned first, since a top byte of 0x80 or more shifted by 24 would
    // not fit a signed int.
    std::uint32_t U32(int at) const {
        return static_cast<std::uint32_t>(Data[at]) | (static_cast<std::uint32_t>(Data[at + 1]) << 8) |
               (static_cast<std::uint32_t>(Data[at + 2]) << 16) | (static_cast<std::uint32_t>(Data[at + 3]) << 24);
    }
    void SetU32(int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            Data[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
};

} // namespace sheet
