// A file in memory, as the download target: written at the position, grown in steps, read back
// from its start.
#pragma once

#include <cstddef>
#include <string>

class CMemFile {
public:
    explicit CMemFile(std::size_t growBytes = 1024) : FGrowBytes(growBytes ? growBytes : 1) {}

    void Write(const void *data, std::size_t length);
    std::size_t Read(void *buffer, std::size_t length);
    void SeekToBegin() { FPosition = 0; }
    std::size_t GetLength() const { return FBytes.size(); }
    const std::string &Bytes() const { return FBytes; }

private:
    std::size_t FGrowBytes;
    std::string FBytes;
    std::size_t FPosition = 0;
};
