/*
 * Copies bytes into and out of one string at a shared position, which neither method moves beyond
 * the end of the data.
 */
#include "panel/download/MemFile.h"

#include <algorithm>
#include <cstring>

void CMemFile::Write(const void *data, std::size_t length) {
    if (length == 0)
        return;
    std::size_t end = FPosition + length;
    // Rounds up to whole steps: with a step of 1024, an end of 2000 reserves 2048.
    if (end > FBytes.capacity())
        FBytes.reserve((end + FGrowBytes - 1) / FGrowBytes * FGrowBytes);
    if (end > FBytes.size())
        FBytes.resize(end);
    std::memcpy(FBytes.data() + FPosition, data, length);
    FPosition = end;
}

std::size_t CMemFile::Read(void *buffer, std::size_t length) {
    std::size_t n = std::min(length, FBytes.size() - std::min(FPosition, FBytes.size()));
    std::memcpy(buffer, FBytes.data() + FPosition, n);
    FPosition += n;
    return n;
}
