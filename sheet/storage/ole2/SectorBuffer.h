// The one-sector cache in front of the container stream: it serves the loader's many small reads
// and takes in-place patches of the sector last read.
#pragma once

#include <array>
#include <cstdint>

#include "sheet/model/core/Streams.h"
#include "sheet/storage/ole2/Ole2Header.h"

namespace sheet {

class TSectorBuffer {
public:
    TSectorBuffer(const TOle2Header &header, TStream &stream, std::int64_t sectorsInFile);
    ~TSectorBuffer();
    void Load(std::uint32_t sector); // adapter error 4 for a sector outside the file
    void Flush();
    void CopyOut(std::uint8_t *target, int offset, int count) const;
    void WriteAt(const std::uint8_t *bytes, int offset, int count);
    std::int64_t Sector() const { return FSector; }

private:
    std::array<std::uint8_t, 512> FData{};
    bool FDirty = false;
    std::int64_t FSector = -1;
    const TOle2Header &FHeader;
    TStream &FStream;
    std::int64_t FSectorsInFile;
};

} // namespace sheet
